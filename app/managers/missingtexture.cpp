// The missing-texture question.
#include "managers/missingtexture.h"

#include <string>

#include "managers/imagepool.h"
#include "panels/notebook.h"
#include "platform/events.h"
#include "platform/filedialogs.h"
#include "platform/interface.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "view/check.h"
#include "windowing/dialog.h"
#include "windowing/strings.h"

// Asks the user what to do about an image file that was not found and turns the answer into a
// replacement file or none. The modal dialog's handler ends the loop with the signature of the
// pressed button, and the question then branches on that signature to a file dialog, a disk search
// or going on without the image. The skip-all answer is kept in a flag for later calls, which
// write a line in the notebook and never open the dialog.
unsigned char bIgnoreAllMissingTextures = 0;

namespace {

ControlRef ctl(HWND d, const char (&sig)[5]) { return GrabCRef(d, plat::FourCC(sig), 0); }

// Any button ends the loop with its signature.
plat::OSStatus hit(plat::HandlerCall*, plat::Event& e, void* data)
{
    HWND d = static_cast<HWND>(data);
    auto* c = reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef)));
    // Hits on other kinds of control are left to the next handler, so the question stays up.
    if (!c || plat::GetControlKind(c) != plat::ControlKind::PushButton)
        return plat::eventNotHandledErr;
    UTIL_EndModalDialog(d, int(plat::GetControlSignature(c)));
    return plat::noErr;
}

// The input that came while the question was up (a double click's second press, keys) is not for the window under it.
void discardInput()
{
    plat::RemovePendingEvents([](const plat::Event& e, plat::EventTarget*) {
        return e.eventClass() == plat::kEventClassMouse || e.eventClass() == plat::kEventClassKeyboard;
    });
}

}  // namespace

int ImagePool_MissingTexture(const char* name, FSRef* found)
{
    const std::string shown = name ? name : "";
    // The bold red style is set for this one line and put back at once, so later notebook text
    // looks normal.
    if (bIgnoreAllMissingTextures) {
        Model_SetNoteBookStyle_REDBOLD();
        NoteBook_DisplayText(NoteBook.hwndBar, ("File missing: " + shown).c_str(), 1, 1);
        Model_SetNoteBookStyle_Normal();
        return 0;
    }
    HWND d = nullptr;
    // If the dialog cannot be loaded, the texture simply counts as not replaced.
    if (!UTIL_GetDialogFromNIB("OsMissingTexture", "OsMissingTexture", &d))
        return 0;
    UTIL_MoveDialogWindowWithinVisibleArea(d);
    if (hwndMain)
        CenterDialog(d, hwndMain);
    if (ControlRef t = ctl(d, "INam"))
        plat::SetControlText(t, plat::MacRomanToUtf8(shown));
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(d),
                                                   {{plat::kEventClassControl, plat::kEventControlHit}}, hit, d);
    const int chosen = UTIL_ShowModalDialog(d, false);
    plat::RemoveEventHandler(h);
    UTIL_CloseModalDialog(d, false);
    int result = 0;
    if (chosen == int(plat::FourCC("IKno"))) {
        plat::FileDialogSpec spec;
        spec.prompt = plat::MacRomanToUtf8(LS(594));
        spec.kinds = {{"Images", {"png", "jpg", "jpeg", "jp2", "tif", "tiff", "gif", "bmp"}}, {"All files", {}}};
        const plat::FileDialogResult r = plat::RunFileDialog(spec);
        FSRef ref{};
        // The strict comparison leaves room for the terminating zero in the fixed path field. A
        // path that is too long, a cancelled dialog or an unsupported image type gives 0, and the
        // question is not asked again.
        if (r.accepted && r.path.size() < sizeof ref.path) {
            UTIL_SetFSRef(&ref, r.path);
            if (ImagePool_IsTextureOfSupportedTypes(&ref)) {
                if (found)
                    *found = ref;
                result = 1;
            }
        }
        discardInput();
    } else if (chosen == int(plat::FourCC("Srch"))) {
        FSRef ref{};
        result = FILE_SearchForFileOnAllVolumes(shown.c_str(), &ref) ? 1 : 0;
        if (result && found)
            *found = ref;
    } else if (chosen == int(plat::FourCC("TBal"))) {
        bIgnoreAllMissingTextures = 1;
    } else if (chosen != int(plat::FourCC("TBad"))) {
        discardInput();
    }
    plat::LogLine("Missing texture " + plat::MacRomanToUtf8(shown) + ": " + (result ? found ? found->path : "found" : "none"));
    return result;
}
