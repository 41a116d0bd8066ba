#include "shell/cmdprint.h"

#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "platform/printing.h"
#include "shell/command.h"
#include "viewpoints/pov.h"
#include "viewpoints/layoutedit.h"
#include "viewpoints/print.h"
#include "viewpoints/printpreview.h"

namespace {

// Print (304): straight to the destination of the print settings. Before any print dialog was answered, or with
// no printer to print to, the dialog comes first, so that a print is never lost to a destination that is not there.
int32_t print(COMMANDCALL& call) {
    // The 3D view prints its picture as the window shows it.
    if (Command_Gate(call, Command_PaperGate())) return call.state;
    const DOCUMENTPRINTDATA& d = DocumentPrintData;
    const bool needsDialog = !d.hasSettings || (d.settings.destination == plat::PrintDestination::Printer &&
                                                plat::PrinterNames().empty());
    Print_Print(needsDialog ? 1 : 0, 0, "");
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

// Print with the dialog (665).
int32_t printWithDialog(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate())) return call.state;
    Print_Print(1, 0, "");
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

// Page set-up (502); a preview closed for it opens again afterwards.
int32_t pageSetup(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    if (bPaperSpaceActive) {
        Layout_ChangePageSetUp(&PaperSpace);  // the page set-up of the layout being edited
        return Command_Finish(call, CommandOutcome::ActedRedraw);
    }
    Print_Setup(1, 0, nullptr, &DocumentPrintData);
    if (bReshow) {
        bReshow = 0;
        Command_Post(305);
    }
    if (bReshowLayout) {
        bReshowLayout = 0;
        Command_Post(728, 1);
    }
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

// Print preview (305): the saved print parameters come back, the preview edits them, and they are saved as they
// stand when it closes, whatever its result; then the output it chose. The display engine's image has no layers
// to lay out here: while the display engine renders the view, the picture goes onto a layout of its own.
int32_t printPreview(COMMANDCALL& call) {
    const bool engine = pCurPov && pCurPov->iRenderType == 11;
    if (Command_Gate(call, Command_PaperGate())) return call.state;
    if (engine) {  // the display engine's picture is laid out on a layout of its own
        Print_GLViewPrint(&PaperSpace);
        return Command_Finish(call, CommandOutcome::ActedRedraw);
    }
    UTIL_SavPrintPreviewParams(1);
    const int result = Print_Preview(300);
    UTIL_SavPrintPreviewParams(0);
    switch (result) {
        case kPreviewPageSetup: bReshow = 1; break;
        case kPreviewPdf: Print_Print(0, 2, ""); break;
        case kPreviewRobot: Print_Print(0, 3, ""); break;
        case kPreviewSystem: Print_Print(0, 1, ""); break;
        default: break;  // print has posted the print command itself
    }
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

}  // namespace

void Command_InstallPrintHandlers() {
    Command_SetHandler(304, print);
    Command_SetHandler(665, printWithDialog);
    Command_SetHandler(502, pageSetup);
    Command_SetHandler(305, printPreview);
}
