#include "shell/cmddocs.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "documents/autosave.h"
#include "documents/filecmds.h"
#include "documents/filemerge.h"
#include "drawing/drawwin.h"
#include "platform/interface.h"
#include "platform/text.h"
#include "platform/windows.h"
#include "sculpt/sculpttool.h"
#include "shell/appevents.h"
#include "shell/command.h"
#include "shell/run.h"
#include "shell/startwin.h"
#include "shell/globals.h"
#include "windowing/dialogbar.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

namespace {

int32_t acted(COMMANDCALL& call) { return Command_Finish(call, CommandOutcome::ActedRedraw); }

// New (300): the save question, then the project chooser, where the document is given up for what the user chooses
// (its Cancel leaves it as it was), or straight an empty document when the user asked to go without the chooser; a
// cancelled question leaves the document as it was. The commands that give up the document leave the mesh palettes
// first: the question and the save see the user's layers.
int32_t newDocument(COMMANDCALL& call)
{
    if (Command_Gate(call, 0))
        return call.state;
    SCULPT3D_LeaveMeshPalettes();
    if (File_SaveAsNeeded(0) == 1) {
        if (bIgnoreStartUpServices)
            File_New();
        else
            STARTSERVICES_DialogMain();
    }
    return acted(call);
}

// Open (301): the save question, then the panel; the document is replaced only once the new file is read.
int32_t openDocument(COMMANDCALL& call)
{
    if (Command_Gate(call, 0))
        return call.state;
    SCULPT3D_LeaveMeshPalettes();
    // An open that read the file has drawn its picture and shown it: drawn again here, a large model's picture
    // would come twice as late. What a cancelled or refused open leaves is drawn anew.
    if (File_SaveAsNeeded(0) == 1 && File_Open(-1, nullptr) != 1)
        RedrawWindow(hwndDraw, nullptr, 0, 13);
    return acted(call);
}

// The recent document that p2 names from 10000 on (as the start window posts it): true with its reference. Any
// other value names none, and the command asks for the document.
bool recentOfParameter(uint32_t p2, FSRef* ref)
{
    const MRUENTRY* recent = p2 >= 10000 && p2 < 11000 ? File_MRUEntry(int(p2) - 10000) : nullptr;
    if (!recent || recent->path.empty())
        return false;
    const std::string& path = recent->path;
    if (path.size() >= sizeof ref->path)
        return false;
    *ref = FSRef{};
    std::snprintf(ref->path, sizeof ref->path, "%s", path.c_str());
    return true;
}

// Runs a command's dialog on the document that p2 names, or on one it asks for, with quitting refused meanwhile.
int32_t runOnDocument(COMMANDCALL& call, void (*run)(const FSRef*))
{
    FSRef ref;
    const bool named = recentOfParameter(call.p2, &ref);
    bQuitForbidden = 1;
    run(named ? &ref : nullptr);
    bQuitForbidden = 0;
    RedrawWindow(hwndDraw, nullptr, 0, 13);
    return acted(call);
}

// Merge (303): parts of another document come into this one through the merge dialog.
int32_t mergeDocument(COMMANDCALL& call)
{
    if (Command_Gate(call, 0))
        return call.state;
    return runOnDocument(call, File_Merge);
}

// Reorganise (1178), for an untitled document: a document's layers moved back a group at a time under new numbers.
int32_t reorganizeDocument(COMMANDCALL& call)
{
    bool untitled = std::string(szCurFileName) == LS(3);
    if (Command_Gate(call, untitled ? 0 : kCmdDisabled))
        return call.state;
    XDialog_HideAuxiliaryDialogs();
    STARTSERVICES_Quit();
    return runOnDocument(call, File_Reorganize);
}

int32_t saveDocument(COMMANDCALL& call)
{
    if (Command_Gate(call, 0))
        return call.state;
    File_Save();
    return acted(call);
}

// Save As (499) and Save a Copy (811).
int32_t saveAs(COMMANDCALL& call)
{
    if (Command_Gate(call, 0))
        return call.state;
    File_SaveAs(0, call.id == 811 ? 0 : 1);
    return acted(call);
}

// Save a version (810): the previous file goes into the versions folder first.
int32_t saveVersion(COMMANDCALL& call)
{
    bool untitled = std::string(szCurFileName) == LS(3);
    int32_t bits = untitled ? Command_Off("the document has never been saved: save it first") : 0;
    if (!bits && bDocMustBeSavedAsNatif)
        bits = Command_Off("the document is not in the program's own format: save it as one");
    if (Command_Gate(call, bits))
        return call.state;
    File_SaveVersion();
    return acted(call);
}

// Revert (500): the document's own file read again; the changes since it was saved are given up, as asked.
int32_t revert(COMMANDCALL& call)
{
    bool untitled = std::string(szCurFileName) == LS(3);
    const char* why = "the document has never been saved: there is no file to go back to";
    if (Command_Gate(call, untitled ? Command_Off(why) : 0))
        return call.state;
    SCULPT3D_LeaveMeshPalettes();
    File_Revert();
    return acted(call);
}

// Quit (504): the save question first; the run ends only when nothing is lost. Asked by the system, the work is
// already kept in a recovery copy and nothing is asked: the run ends.
int32_t quit(COMMANDCALL& call)
{
    if (call.execute && Shell_QuitAskedBySystem()) {
        Shell_RequestQuit();
        return call.state;
    }
    if (Command_Gate(call, 0))
        return call.state;
    if (!bApplicationOK)
        std::_Exit(0);
    SCULPT3D_LeaveMeshPalettes();
    File_Quit(1);
    return Command_Finish(call, CommandOutcome::Acted);
}

// The recent documents' popup (586).
int32_t recentPopup(COMMANDCALL& call)
{
    if (Command_Gate(call, File_MRUCount() == 0 ? kCmdDisabled : 0))
        return call.state;
    File_PurgeMRU(0);
    std::vector<std::string> items;
    for (int i = 0; i < File_MRUCount(); ++i) {
        const MRUENTRY* e = File_MRUEntry(i);
        std::time_t t = std::time_t(e->time + 978307200.0);
        char when[100];
        std::strftime(when, sizeof when, "%x %X", std::localtime(&t));
        items.push_back("(" + std::string(when) + ") " + plat::PathDisplayText(e->path));
    }
    if (items.empty()) {
        Sound(1);
        return acted(call);
    }
    plat::PointF mouseAt = plat::GetGlobalMouse();
    int chosen = plat::PopUpMenuAt(items, int(mouseAt.x) - 50, int(mouseAt.y), 0);
    if (chosen >= 0)
        Command_Post(10000 + chosen);
    return acted(call);
}

// 10000 to 10999: reopen recent document id - 10000, after the save question.
int32_t openRecent(COMMANDCALL& call)
{
    int index = call.id - 10000;
    if (Command_Gate(call, index >= File_MRUCount() ? kCmdDisabled : 0))
        return call.state;
    SCULPT3D_LeaveMeshPalettes();
    if (File_SaveAsNeeded(1) == 1)
        File_Open(index, nullptr);
    return acted(call);
}

}  // namespace

void Command_InstallDocumentHandlers()
{
    Command_SetHandler(300, newDocument);
    Command_SetHandler(301, openDocument);
    Command_SetHandler(302, saveDocument);
    Command_SetHandler(303, mergeDocument);
    Command_SetHandler(1178, reorganizeDocument);
    Command_SetHandler(499, saveAs);
    Command_SetHandler(811, saveAs);
    Command_SetHandler(810, saveVersion);
    Command_SetHandler(500, revert);
    Command_SetHandler(504, quit);
    Command_SetHandler(586, recentPopup);
    Command_SetRangeHandler(10000, 10999, openRecent);
}
