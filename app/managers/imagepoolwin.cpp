/*
 * Shows the image pool in a floating bar and turns mouse events, drops and commands into changes
 * of the pool's desk. ImagePool_InstallWindow registers the bar's creator and the command
 * handlers; createBar then ties the window to the desk, and windowProc sends its events to the
 * mouse, menu and paint functions. A drag begins in onMouseDown and ends in receiveDrop, the two
 * sharing the press record g. Commands mostly act on the desk last context-clicked and on the
 * selection globals, which therefore have to be set first. Icon positions are kept relative to the
 * bar's bottom edge, so the desk's height must follow the window's.
 */
#include "managers/imagepoolwin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "documents/byteorder.h"
#include "documents/filestate.h"
#include "drawing/drawwin.h"
#include "managers/imagepool.h"
#include "model/block.h"
#include "platform/drag.h"
#include "platform/filedialogs.h"
#include "platform/files.h"
#include "platform/menus.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/windows.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/menus.h"
#include "drawing/cursor.h"
#include "windowing/clipboard.h"
#include "windowing/dialog.h"
#include "windowing/dialogbar.h"
#include "windowing/drag.h"
#include "windowing/files.h"
#include "windowing/gdi.h"
#include "windowing/interface.h"
#include "windowing/messages.h"
#include "windowing/progress.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"
#include "windowing/tbdrag.h"
#include "windowing/tooltips.h"

// Null until createBar has made the window; barShown and toggleBar accept it in that state.
HWND hwndImagePoolDialogbar = nullptr;

namespace {

// Drag flavours that receiveDrop tells apart: the first two carry a dragged image and are handled
// alike, the third carries the trash, and the last carries a file's path.
constexpr uint32_t kOODK = 0x4f4f444bu, kMODK = 0x4d4f444bu, kPOUB = 0x504f5542u, kHFS = 0x68667320u;
constexpr int kBarWidth = 420, kBarHeight = 150;
constexpr int kTrashW = 15, kTrashH = 19;

const plat::Colour kBackground{0.80, 0.81, 0.84, 1}, kBlack{0, 0, 0, 1};

// What the press under way picked.
struct PRESS {
    int index = -1;      // the image pressed, -1 none
    bool trash = false;
    bool group = false;  // option held: the whole pool moves or goes
    plat::PointF down;   // where it was pressed, global
};
// Reset at the start of a left press and read again when the drop arrives, so it must keep its
// values for the whole drag.
PRESS g;

void hideTip();

DESK* pool() { return ImagePool_GetDesk(); }

// Without a window the default bar width is used, so that arranging still has a width to wrap at.
int clientWidth(HWND w) { return w ? plat::GetWindowContentBounds(w).width() : kBarWidth; }

// The right and bottom edges lie outside: a rectangle from 7 to 22 takes x = 7 to 21.
bool inRect(const LAYERRECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Repaints two pixels more on each side than the rectangle given. Does nothing while the pool has
// no window.
void invalRect(const LAYERRECT& r) {
    if (DESK* d = pool(); d->window) plat::InvalidateWindowRect(d->window, plat::Rect{r.left - 2, r.top - 2, r.right + 2, r.bottom + 2});
}

void invalAll() {
    if (DESK* d = pool(); d->window) plat::InvalidateWindow(d->window);
}

// A message in the status bar's message pane, in UTF-8 (it may name a file).
void status(const std::string& text) {
    SBAR_Action(SBAR_BACKCOLOR, 3, nullptr, 0, &COLOR_TIPYELLOW, 0, nullptr);
    SBAR_SetPaneTextUtf8(3, text);
}

void drawTrash(plat::Context* c, const DESK* d) {
    LAYERRECT r;
    ImagePool_TrashRect(d, &r);
    const plat::Colour body = d->trashLocked ? plat::Colour{0.33, 0.33, 0.33, 1} : plat::Colour{0.62, 0.64, 0.67, 1};
    // The half-pixel inset centres the one-pixel strokes on whole pixels: with left 7 and right 22
    // the lines run at 7.5 and 21.5, filling columns 7 and 21.
    const double l = r.left + 0.5, t = r.top + 0.5, rt = r.right - 0.5, b = r.bottom - 0.5;
    plat::SetLineWidth(c, 1);
    plat::SetStrokeColour(c, kBlack);
    plat::SetFillColour(c, body);
    plat::FillRect(c, plat::RectF{l, t + 3, rt, t + 5});
    plat::StrokeRect(c, plat::RectF{l, t + 3, rt, t + 5});
    plat::FillRect(c, plat::RectF{l + 2, t + 5, rt - 2, b});
    plat::StrokeRect(c, plat::RectF{l + 2, t + 5, rt - 2, b});
    plat::StrokeRect(c, plat::RectF{l + 5, t, rt - 5, t + 3});
}

// A file chosen or dropped: refused with a beep when it is already in the pool or is not an image that reads.
bool importFile(const std::string& path, int dx, int* width) {
    FSRef ref{};
    // The path must leave room for its terminating zero in the reference's fixed buffer. An empty
    // or too long path is refused here without a beep or message.
    if (path.empty() || path.size() >= sizeof ref.path) return false;
    UTIL_SetFSRef(&ref, path);
    if (ImagePool_Locate(&ref, POOLLOC_FILE, pool())) {
        Sound(2);
        return false;
    }
    std::unique_ptr<PICTPOOLENTRY> e = ImportPicture(&ref);
    if (!e) {
        status(UTIL_ShownParamText(LS(3830), plat::PathDisplayText(UTIL_CFFileNameFromFSRef(&ref))));
        Sound(2);
        return false;
    }
    ImagePool_Add(pool(), std::move(e), dx);
    // Measured after the entry is in the pool, because the rectangle comes from the desk object,
    // which is taken to be the last in the array. Callers that do not place anything pass null.
    if (width) {
        LAYERRECT r;
        ImagePool_IconObjectGetRect(&pool()->objects.back(), &r, pool());
        *width = r.right - r.left;
    }
    File_FileNeedSave(1);
    return true;
}

// Returns an empty string when the user cancels, which callers take as the sign to do nothing. The
// prompt is a string number, not the text.
std::string chooseFolder(int prompt, bool save) {
    plat::FileDialogSpec spec;
    spec.folders = true;
    spec.save = save;
    spec.prompt = plat::MacRomanToUtf8(LS(prompt));
    plat::FileDialogResult r = plat::RunFileDialog(spec);
    return r.accepted ? r.path : std::string();
}

void addFile() {
    plat::FileDialogSpec spec;
    spec.prompt = plat::MacRomanToUtf8(LS(594));
    spec.kinds = {{"Images", {"png", "jpg", "jpeg", "tif", "tiff", "gif", "bmp", "pdf"}}, {"All files", {}}};
    plat::FileDialogResult r = plat::RunFileDialog(spec);
    if (r.accepted) importFile(r.path, 0, nullptr);
}

void addFolder() {
    const std::string path = chooseFolder(595, false);
    if (!path.empty()) {
        FSRef folder{};
        UTIL_SetFSRef(&folder, path);
        // Counted before the import, so that the total in the message is the sum: 12 before and 5
        // added gives 17.
        const int before = ImagePool_Count(pool());
        const int added = Image_ImportImagesFromFolderRef(&folder, pool());
        char n[32], total[32];
        std::snprintf(n, sizeof n, "%d", added);
        std::snprintf(total, sizeof total, "%d", before + added);
        status(UTIL_MacRomanToUtf8(_ParamText(LS(3834), n, total)));
        plat::LogLine(std::string("Image pool: ") + n + " images imported, " + total + " in the pool");
        if (added) File_FileNeedSave(1);
    }
    ImagePool_Arrange(pool(), clientWidth(pool()->window));
}

// The image files copied into a folder; an image whose name is already there is copied under a numbered name.
void copyOut() {
    const std::string path = chooseFolder(596, false);
    if (path.empty()) return;
    DESK* d = pool();
    // From here on the loop is left by its end or by a break, so Cancel_Destroy below is reached
    // in either case.
    Cancel_Create();
    const int n = ImagePool_Count(d);
    for (int i = 0; i < n; ++i) {
        // Percentage including the image about to be copied: of 4 images the first shows 25 and
        // the last 100. With no images the loop body does not run, so n is not 0 in the division.
        // A stop is noticed between images and leaves the copies already made in the folder.
        Cancel_SetPos(int32_t((i + 1) * 100 / n));
        if (Cancel_Get()) break;
        const PICTPOOLENTRY* e = ImagePool_EntryAt(d, i);
        // An image without a valid file, such as one known just by its stored data, is passed
        // over, as is a file that cannot be read.
        if (!e || !UTIL_FSRefIsValid(&e->ref)) continue;
        std::vector<uint8_t> bytes;
        int16_t err = 0;
        if (!plat::ReadWholeFile(e->ref.path, bytes, &err)) continue;
        const std::string name = UTIL_CFFileNameFromFSRef(&e->ref);  // the file's own name
        std::string target = path + "/" + name;
        const size_t dot = name.find_last_of('.');
        // Tries numbers from 2 until a name is free, putting the number before the last dot: with
        // "a.b.png" and "a.b 2.png" present the copy becomes "a.b 3.png". A name without a dot
        // gets the number at its end.
        for (int k = 2; plat::FileExists(target); ++k)
            target = path + "/" + (dot == std::string::npos ? name + " " + std::to_string(k)
                                                            : name.substr(0, dot) + " " + std::to_string(k) + name.substr(dot));
        plat::WriteFileSafely(target, bytes.data(), bytes.size(), &err);
    }
    Cancel_Destroy();
}

// Deletes the whole pool after an option drag, otherwise the selected image. onMouseDown sets the
// selection to the image pressed, so the selection index stands for g.index here.
void dropOnTrash(const DESK* d) {
    if (g.group) {
        while (!pool()->objects.empty()) {
            LAYERRECT r;
            // The rectangle is read before the deletion, because the object it comes from is gone
            // afterwards. The front object is deleted again and again, so the loop ends only if
            // ObjOnDesk_Delete really shortens the array.
            ImagePool_IconObjectGetRect(&pool()->objects.front(), &r, d);
            ObjOnDesk_Delete(0, pool());
            invalRect(r);
        }
    } else if (iObjOnDeskSelectIndex >= 0 && iObjOnDeskSelectIndex < int(d->objects.size())) {
        LAYERRECT r;
        ImagePool_IconObjectGetRect(&d->objects[size_t(iObjOnDeskSelectIndex)], &r, d);
        ObjOnDesk_Delete(iObjOnDeskSelectIndex, pool());
        invalRect(r);
    }
    File_FileNeedSave(1);
    invalAll();
}

// Handles the drop flavour by flavour, so one drop can bring in several files. A drop with no
// flavour known here is answered with the initial refusal.
plat::OSStatus receiveDrop(HWND w, const plat::DropRequest& req) {
    DESK* d = pool();
    // A Point takes the vertical coordinate first. The drop location is global and is converted to
    // the bar's own coordinates for hit tests and for placing files.
    Point p{int16_t(std::lround(req.location.y)), int16_t(std::lround(req.location.x))};
    ScreenToClient(w, &p);
    const int x = p.h, y = p.v;
    LAYERRECT trash;
    ImagePool_TrashRect(d, &trash);
    const bool onTrash = inRect(trash, x, y);
    plat::OSStatus result = plat::dragNotAcceptedErr;
    int offset = 0;
    for (const plat::DragFlavour& f : req.flavours) {
        // An image drag is accepted only from this program, since the press record that tells
        // which image moves has a meaning only here. The index is checked again in case the array
        // has become shorter since the press.
        if ((f.type == kOODK || f.type == kMODK) && req.fromThisProgram && g.index >= 0 && g.index < int(d->objects.size())) {
            if (onTrash) {
                // A locked trash refuses the drop before anything is deleted.
                if (d->trashLocked) return plat::dragNotAcceptedErr;
                dropOnTrash(d);
                result = plat::noErr;
                continue;
            }
            // Moved by where it was let go minus where it was taken.
            const plat::PointF down = g.down;
            // Taken at (100, 200) and let go at (130, 190), the image moves by 30 and -10. Both
            // points are global, so the bar's position drops out, and the difference applies
            // unchanged to y although y counts from the bottom edge.
            const int dx = int(std::lround(req.location.x - down.x)), dy = int(std::lround(req.location.y - down.y));
            for (size_t i = 0; i < d->objects.size(); ++i) {
                DeskObject& o = d->objects[i];
                if (!g.group && int(i) != g.index) continue;
                // This one rectangle serves for the old place and then, computed again, for the
                // new one; both need repainting, or the icon would leave its old picture behind.
                LAYERRECT before;
                ImagePool_IconObjectGetRect(&o, &before, d);
                invalRect(before);
                o.x = int16_t(o.x + dx);
                o.y = int16_t(o.y + dy);
                ImagePool_IconObjectGetRect(&o, &before, d);
                invalRect(before);
            }
            File_FileNeedSave(1);
            result = plat::noErr;
        } else if (f.type == kPOUB && req.fromThisProgram) {
            const plat::PointF down = g.down;
            // The trash moves by the same difference as an image. Its old rectangle is invalidated
            // before the offsets change, and the new one after they have been recomputed.
            invalRect(trash);
            d->trashLeft = int16_t(d->trashLeft + std::lround(req.location.x - down.x));
            d->trashOffsetV = int16_t(d->trashOffsetV + std::lround(req.location.y - down.y));
            ImagePool_TrashRect(d, &trash);
            invalRect(trash);
            File_FileNeedSave(1);
            result = plat::noErr;
        } else if (f.type == kHFS) {
            // A file dropped on the trash is refused outright and ends the handling of the drop.
            if (onTrash) return plat::dragNotAcceptedErr;
            int width = 0;
            const std::string path(f.data.begin(), f.data.end());
            if (!importFile(path, x + offset, &width)) {
                result = plat::dragNotAcceptedErr;
                continue;
            }
            // Placed where it was dropped, the next ones of the same drop to its right.
            DeskObject& o = d->objects.back();
            o.x = int16_t(x + offset);
            // The inverse of ImagePool_IconObjectGetRect: in a bar 150 high a drop at y = 40
            // stores -110, and 150 - 110 gives 40 again.
            o.y = int16_t(y - d->height);
            ObjOnDesk_InvalIcon(&o, d);
            // Advances by the icon's full rectangle: three files dropped at x = 50 with icons 83
            // wide land at 50, 133 and 216. A file that is refused takes no room.
            offset += width;
            result = plat::noErr;
        }
    }
    return result;
}

void showMenu(HWND w, int x, int y, bool overObject) {
    plat::Menu* m =
        UTIL_GetMenuFromNIB("VRKNibRes", overObject ? "PopUpImageCollection" : "PopUpImageDesk", nullptr);
    if (!m) return;
    // The items as their commands' states give them: enabled, checked, and the text that the state chooses (the
    // trash's lock item names what choosing it does).
    Main_OnMenuEnableItems(m, false);
    // Copying out and arranging need images.
    if (!overObject && pool()->objects.empty())
        for (int i : {2, 4})
            if (i < plat::MenuItemCount(m)) plat::EnableMenuItem(m, i, false);
    if (!overObject) {
        // The list of the pool's images, to find one among many.
        plat::AppendMenuItem(m, "-", 0);
        plat::AppendMenuItem(m, "Images", kImageListCommand);
        // Finds its place by the command kImageListCommand, so the "Images" item has to be
        // appended before this call.
        Image_Pool_BuildImageListinMenu(m);
    }
    Point p{int16_t(y), int16_t(x)};
    ClientToScreen(w, &p);
    plat::PopUpMenuObjectAt(m, p.h, p.v, 0);
    plat::DisposeMenu(m);
}

void onMouseDown(HWND w, plat::Event& e, int x, int y, uint32_t modifiers, int clicks) {
    DESK* d = pool();
    // Forgets the last status text, so that the next pointer move writes it anew.
    hideTip();
    g = PRESS{};
    // Kept in global coordinates because receiveDrop subtracts it from a global drop location.
    g.down = plat::GetGlobalMouse();
    LAYERRECT trash;
    ImagePool_TrashRect(d, &trash);
    // The trash is tested before the images, so it gets the press even where an icon lies over it.
    if (inRect(trash, x, y)) {
        g.trash = true;
        const uint32_t data = kPOUB;
        uint8_t be[4];
        Endian_PutBE32(be, data);
        Point topLeft{trash.top, trash.left};
        Rect r{trash.top, trash.left, trash.bottom, trash.right};
        UTIL_MyDoDragWithCGImage(e, w, &topLeft, nullptr, &r, nullptr, kPOUB, be, 4, nullptr, 0, true);
        return;
    }
    const int i = ObjOnDesk_ObjectAt(d, x, y);
    if (i < 0) return;
    // The selection is held twice, as a pointer and as an index. The functions called from here
    // and from the menus read one or the other, so both are set together.
    pObjOnDeskSelect = &d->objects[size_t(i)];
    iObjOnDeskSelectIndex = i;
    g.index = i;
    // A double click or a command press starts no drag. The enlarged picture goes away on the
    // mouse-up event in windowProc.
    if (clicks == 2 || (modifiers & plat::kModCmd)) {
        // Shown enlarged while the button is held.
        ObjOnDesk_ShowImage(&d->objects[size_t(i)], x, y, d);
        return;
    }
    // Must be set before the drag starts, since receiveDrop uses it to decide between one image
    // and the whole pool.
    g.group = modifiers & plat::kModOption;
    hwndDragOrigin = w;
    ObjOnDesk_StartDrag(w, e, d, i, g.group);
}

// ---- Help tags.

int iLastTip = -2;  // the image (twice its index, plus one with the command key) the status bar tells of, -1 none

// The value -2 equals no tip that onMouseMove can compute, so its next comparison fails and the
// text is written again. It would not do to use -1, which stands for the pointer being off the
// images.
void hideTip() { iLastTip = -2; }

// The status bar tells of the image under the pointer (its help tag tells the same).
void onMouseMove(HWND, int x, int y, uint32_t modifiers) {
    DESK* d = pool();
    const int i = ObjOnDesk_ObjectAt(d, x, y);
    // Image 3 gives 6, or 7 with the command key, so that pressing the key changes the value and
    // the text follows at the next move.
    const int tip = i >= 0 ? i * 2 + ((modifiers & plat::kModCmd) ? 1 : 0) : -1;
    // The status bar is written only on a change, not at each pointer move over the same image.
    if (tip == iLastTip) return;
    iLastTip = tip;
    if (i < 0) {
        status(UTIL_MacRomanToUtf8(LS(3831)));
        return;
    }
    if (const PICTPOOLENTRY* e = ImagePool_EntryAt(d, i)) status(ImagePool_ToolTipText(e, modifiers & plat::kModCmd));
}

void onContextualClick(HWND w, int x, int y) {
    DESK* d = pool();
    // Recorded before the menu opens, because the command handlers take their desk from this
    // global. A click beside the images leaves the earlier selection as it was.
    pDeskOfContextualClic = d;
    const int i = ObjOnDesk_ObjectAt(d, x, y);
    if (i >= 0) {
        pObjOnDeskSelect = &d->objects[size_t(i)];
        iObjOnDeskSelectIndex = i;
    }
    showMenu(w, x, y, i >= 0);
}

void onPaint(HWND w) {
    PAINT paint;
    // When BeginPaint fails there is nothing to end. Once it has succeeded, EndPaint is called
    // even if no drawing context could be had.
    if (!BeginPaint(w, &paint)) return;
    if (plat::Context* c = BeginPortContext(paint.port)) {
        const plat::Rect b = plat::GetWindowContentBounds(w);
        ImagePool_PaintAll(c, pool(), b.width(), b.height());
        plat::EndContext(c);
    }
    EndPaint(w, &paint);
}

plat::OSStatus windowProc(plat::HandlerCall*, plat::Event& e, void* window) {
    HWND w = static_cast<HWND>(window);
    const uint32_t cls = e.eventClass(), kind = e.eventKind();
    // Stays at the origin for events that carry no mouse location.
    plat::PointF p{};
    e.get(plat::kParamWindowMouseLocation, p);
    // Rounds down rather than towards zero: -0.5 becomes -1 and stays outside the bar, where a
    // plain conversion would give 0 and hit the first column.
    const int x = int(std::floor(p.x)), y = int(std::floor(p.y));
    const uint32_t modifiers = e.value<uint32_t>(plat::kParamKeyModifiers, 0);
    if (cls == plat::kEventClassMouse) {
        switch (kind) {
            case plat::kEventMouseDown: {
                const uint32_t button = e.value<uint32_t>(plat::kParamMouseButton, 1);
                // The second button and a control click are the same request, and are taken out
                // here before onMouseDown could start a drag.
                if (button == 2 || (modifiers & plat::kModControl)) {
                    onContextualClick(w, x, y);
                    return plat::noErr;
                }
                onMouseDown(w, e, x, y, modifiers, int(e.value<uint32_t>(plat::kParamClickCount, 1)));
                return plat::noErr;
            }
            case plat::kEventMouseMoved: onMouseMove(w, x, y, modifiers); return plat::noErr;
            case plat::kEventMouseUp: ObjOnDesk_HideImage(); return plat::noErr;
            case plat::kEventMouseDragged: return plat::noErr;
            default: return plat::eventNotHandledErr;
        }
    }
    if (cls != plat::kEventClassWindow) return plat::eventNotHandledErr;
    switch (kind) {
        case plat::kEventWindowDrawContent: onPaint(w); return plat::noErr;
        case plat::kEventWindowBoundsChanging: return XDialog_SnapToNearestBar(w, e) ? plat::noErr : plat::eventNotHandledErr;
        case plat::kEventWindowBoundsChanged: {
            if (DbInfoBar* desc = GetWindowDescriptor(w)) {
                plat::Rect c = plat::GetWindowContentBounds(w);
                // Its last row and column, as the bar is made right - left + 1 wide again.
                desc->rcBounds = Rect{int16_t(c.top), int16_t(c.left), int16_t(c.bottom - 1), int16_t(c.right - 1)};
            }
            // Icon and trash positions are added to this height. When the bar grows from 150 to
            // 200, an icon with y = -87 goes from top 63 to top 113 and keeps its distance from
            // the bottom edge. A stale height would misplace both drawing and hit tests.
            pool()->height = plat::GetWindowContentBounds(w).height();
            plat::InvalidateWindow(w);
            return plat::eventNotHandledErr;
        }
        default: return XDialog_CommonBarEvent(w, e);
    }
}

// Makes the bar from its stored description, working on a copy because the title, flags and event
// procedure are replaced. Null when the window cannot be created, and the desk is then left
// untouched.
HWND createBar(const DbInfoBar& stored) {
    DbInfoBar d = stored;
    d.uFlags &= ~kDbFromInterfaceFile;
    std::snprintf(d.szTitle, sizeof d.szTitle, "%s", LS(593));
    d.pfnEvent = windowProc;
    const bool visible = d.bVisible == 1;
    // Created hidden whatever was stored, and given its stored visibility at the very end, once
    // the desk, drop handler and help tag are in place.
    d.bVisible = 0;
    HWND w = XDialog_Create(hwndMain, &d);
    if (!w) return nullptr;
    hwndImagePoolDialogbar = w;
    DESK* desk = pool();
    desk->window = w;
    desk->iconRect = ImagePool_IconObjectGetRect;
    desk->height = plat::GetWindowContentBounds(w).height();
    // The property holds the desk's address, not the desk: the size passed is that of a pointer.
    // This works because the desk lives as long as the run.
    DESK* property = desk;
    plat::SetWindowProperty(w, kXWKR, kPropDesk, &property, sizeof property);
    plat::SetWindowDropHandler(w, [w](const plat::DropRequest& r) { return receiveDrop(w, r); });
    desk->tooltip = ImagePool_ToolTipSet;
    plat::SetWindowHelpTag(w, HelpTagWndUPP);
    XDialog_SetVisible(w, visible ? 1 : 0);
    return w;
}

bool barShown() { return hwndImagePoolDialogbar && XDialog_IsVisible(hwndImagePoolDialogbar) == 1; }

int32_t toggleBar(COMMANDCALL& call) {
    // The gate is given the state bits first; when it returns true the handler hands back the
    // state without acting. The other handlers here follow the same pattern.
    if (Command_Gate(call, barShown() ? kCmdChecked : 0)) return call.state;
    // Receives the creator along with a window handle that may still be null, so the first showing
    // can make the bar.
    XDialog_ToggleBar(hwndImagePoolDialogbar, call.p2, XDialog_CreatorOf(kImagePoolBarId), kImagePoolBarId,
                      kDbKeepInside, kBarWidth, kBarHeight);
    if (barShown()) plat::LogLine("Image pool shown");
    return Command_Finish(call, CommandOutcome::Acted);
}

int32_t modalGate() { return CommonDialog_IsModal() ? kCmdDisabled : 0; }

int32_t objectCommand(COMMANDCALL& call) {
    if (Command_Gate(call, modalGate() | (bInteractive ? kCmdDisabled : 0))) return call.state;
    DESK* d = pDeskOfContextualClic;
    // A block with instances in the model goes only when the user agrees.
    if (call.id == 1058 && d && iObjOnDeskSelectIndex >= 0 && iObjOnDeskSelectIndex < int(d->objects.size()) &&
        !BLOCKS_MayDelete(&d->objects[size_t(iObjOnDeskSelectIndex)], d->window))
        return Command_Finish(call, CommandOutcome::Declined);
    ObjOnDesk_ExecuteFunc(call.id, pDeskOfContextualClic);
    return Command_Finish(call, CommandOutcome::Acted);
}

// A block made of the library object chosen on the layer desk (blocks, palettes and buttons make none).
int32_t blockCommand(COMMANDCALL& call) {
    DESK* d = pDeskOfContextualClic;
    // True only for a selected object of kind kDeskBIBO; a missing desk or an index out of range
    // counts as none, and the command is then disabled.
    const bool library = d && iObjOnDeskSelectIndex >= 0 && iObjOnDeskSelectIndex < int(d->objects.size()) &&
                         d->objects[size_t(iObjOnDeskSelectIndex)].kind == kDeskBIBO;
    if (Command_Gate(call, modalGate() | (library && !bInteractive ? 0 : kCmdDisabled))) return call.state;
    ObjOnDesk_ExecuteFunc(call.id, d);
    return Command_Finish(call, CommandOutcome::Acted);
}

// The model snippet on the layer desk: offered while something is selected or the current layer holds nodes.
int32_t snippetCommand(COMMANDCALL& call) {
    bool any = pLayerCur && pLayerCur->iNbNode > 0;
    // Looks at the selections only when the current layer has no nodes, and stops at the first
    // layer with one. The layer table and its single slots may be null.
    for (int s = iFirstLayer; pLayer && !any && s <= iLastLayer; ++s) any = pLayer[s] && pLayer[s]->selNode.iNb > 0;
    // The first reason that applies is the one given: with nothing to put on the desk, a running
    // tool is not mentioned.
    const int32_t off = !any ? Command_Off("the current layer has no node and nothing is selected")
                        : bInteractive ? Command_Off("not while a tool runs: end it first")
                                       : 0;
    if (Command_Gate(call, modalGate() | off)) return call.state;
    ObjectBib_Object_PutOnDesk("Model snippet");
    return Command_Finish(call, CommandOutcome::Acted);
}

int32_t poolCommand(COMMANDCALL& call) {
    int32_t bits = modalGate();
    if (call.id == 1069) bits |= kCmdSecondText | (pool()->trashLocked ? kCmdChecked : 0);
    // An untitled document is known by its name being the same as string 3. Commands 1180 and 1185
    // are disabled for it: the first needs a titled document to compare with, the second imports
    // into the document's companion folder.
    const bool untitled = std::strcmp(szCurFileName, LS(3)) == 0;
    if ((call.id == 1180 || call.id == 1185) && untitled) bits |= kCmdDisabled;
    if (call.id == 1185 && !IsPasteboardFormatAvailable("public.png")) bits |= kCmdDisabled;
    if (Command_Gate(call, bits)) return call.state;
    // Until a desk has been context-clicked, the command goes to the pool itself.
    ImagePool_ExecuteFunc(call.id, pDeskOfContextualClic ? pDeskOfContextualClic : pool());
    return Command_Finish(call, CommandOutcome::Acted);
}

}  // namespace

// The text of an image's help tag: its name, size in pixels, resolution and file size; with the command key held,
// the file's full path (or why there is none).
std::string ImagePool_ToolTipText(const PICTPOOLENTRY* e, bool extended) {
    const std::string name = plat::StoredNameToUtf8(e->szName);
    if (extended) {
        // With the command key a lost image gets its own message first; an open one without a
        // valid file gets the other, which names the image.
        if (!(e->flags & POOLF_OPEN)) return UTIL_MacRomanToUtf8(LS(442));
        if (UTIL_FSRefIsValid(&e->ref)) return plat::PathDisplayText(e->ref.path);
        return UTIL_ShownParamText(LS(441), name);
    }
    char size[160];
    // A size of 0 means unknown, and is left out rather than shown. Kilobytes are of 1000 bytes
    // and the resolution is cut to a whole number: 153600 bytes at 299.9 dpi read "299 dpi, 153.60
    // Kb".
    if (e->dataSize > 0)
        std::snprintf(size, sizeof size, " - %i x %i, %i dpi, %.2f Kb", e->width, e->height, int(e->dpi),
                      e->dataSize * 0.001);
    else
        std::snprintf(size, sizeof size, " - %i x %i, %i dpi", e->width, e->height, int(e->dpi));
    return name + size;
}

int ImagePool_ToolTipSet(HWND w, plat::PointF mouse, DESK* d, plat::HelpTagContent* content) {
    const plat::Rect c = plat::GetWindowContentBounds(w);
    const int gx = int(std::floor(mouse.x)), gy = int(std::floor(mouse.y));
    // The pointer comes in global coordinates while icons are placed in the bar's, so the
    // content's corner is subtracted here and added back for the hot rectangle.
    const int i = ObjOnDesk_ObjectAt(d, gx - c.left, gy - c.top);
    const PICTPOOLENTRY* e = i >= 0 ? ImagePool_EntryAt(d, i) : nullptr;
    if (e) {
        // The image's tag, under its icon; with the command key, where its file is.
        LAYERRECT r;
        ImagePool_IconObjectGetRect(&d->objects[size_t(i)], &r, d);
        content->hot = plat::Rect{c.left + r.left, c.top + r.top, c.left + r.right, c.top + r.bottom};
        content->textUtf8 = ImagePool_ToolTipText(e, false) + " (+)";
        content->extendedUtf8 = ImagePool_ToolTipText(e, true);
    } else {
        // Elsewhere the pool's name, for as long as the pointer stays near.
        content->hot = plat::Rect{gx - 5, gy - 5, gx + 5, gy + 5};
        content->textUtf8 = content->extendedUtf8 = UTIL_MacRomanToUtf8(LS(593));
    }
    return 1;
}

// The one place that turns a stored position into bar coordinates; it is also installed as the
// desk's iconRect. With height 150, y = -87 and a scaled height of 80, the icon runs from 63 to
// 146, the extra 3 pixels included.
void ImagePool_IconObjectGetRect(const DeskObject* o, LAYERRECT* r, const DESK* d) {
    r->left = o->x;
    r->top = int16_t(o->y + d->height);
    r->right = int16_t(r->left + 3 + ObjOnDesk_ScaledWidth(*o));
    r->bottom = int16_t(r->top + 3 + ObjOnDesk_ScaledHeight(*o));
}

// The offset is negative for a trash inside the bar: height 150 and offset -26 give top 124 and
// bottom 143.
void ImagePool_TrashRect(const DESK* d, LAYERRECT* r) {
    r->left = d->trashLeft;
    r->top = int16_t(d->height + d->trashOffsetV);
    r->right = int16_t(r->left + kTrashW);
    r->bottom = int16_t(r->top + kTrashH);
}

// Fills rows from the bottom upwards. The first starts at x = 30 to clear the trash, which goes
// back to its corner at 7 to 22; later rows start at 7.
void ImagePool_Arrange(DESK* d, int width) {
    if (!d) return;
    d->trashOffsetV = -26;
    d->trashLeft = 7;
    int x = 30, baseline = d->height - 7, rowHeight = 0;
    for (DeskObject& o : d->objects) {
        const int w = ObjOnDesk_ScaledWidth(o), h = ObjOnDesk_ScaledHeight(o);
        // With width 420 and icons 80 x 60, four fit at x = 30, 115, 200 and 285. The fifth would
        // end at 370 + 80 = 450, so it starts a new row at 7, with the baseline up by 64. An icon
        // wider than the bar is still placed, at 7.
        if (x + w > width) {
            x = 7;
            baseline -= rowHeight + 4;
            rowHeight = 0;
        }
        rowHeight = std::max(rowHeight, h);
        o.x = int16_t(x);
        // The height inside baseline cancels out: a 60-pixel icon of the first row gets y = -67 in
        // a bar of any height.
        o.y = int16_t(baseline - d->height - h);
        x += w + 5;
    }
    if (d->window) plat::InvalidateWindow(d->window);
}

void ImagePool_PaintAll(plat::Context* c, DESK* d, int W, int H) {
    plat::SetFillColour(c, kBackground);
    plat::FillRect(c, plat::RectF{0, 0, double(W), double(H)});
    // Drawn after the background and before the images, which can therefore cover it.
    drawTrash(c, d);
    ObjOnDesk_PaintAll(c, d);
}

// Carries out a pool command without checking whether it is allowed; poolCommand does that. A null
// desk is ignored.
void ImagePool_ExecuteFunc(int32_t id, DESK* d) {
    if (!d) return;
    switch (id) {
        case 1065: addFile(); break;
        case 1066: addFolder(); break;
        case 1067: copyOut(); break;
        case 1068: ImagePool_Arrange(d, clientWidth(d->window)); break;
        case 1069: {
            d->trashLocked = d->trashLocked ? 0 : 1;
            LAYERRECT r;
            ImagePool_TrashRect(d, &r);
            invalRect(r);
            break;
        }
        case 1141:
            for (int i = 0; i < ImagePool_Count(d); ++i) {
                PICTPOOLENTRY* e = ImagePool_EntryAt(d, i);
                if (!e || (e->flags & POOLF_OPEN)) continue;
                FSRef found{};
                // Only an invalid reference is replaced by a file found by name; a valid one is
                // kept, and the search over the volumes is not made. The entry is then reopened
                // either way, since it may hold its own picture data.
                if (!UTIL_FSRefIsValid(&e->ref) && FILE_SearchForFileOnAllVolumes(e->szName, &found)) e->ref = found;
                ImagePool_UpdatePictPoolEntry(e);
            }
            invalAll();
            break;
        case 1180:
            ImagePool_DeleteImagesNotInProject();
            File_FileNeedSave(1);
            break;
        case 1185: {
            FSRef folder{};
            // The folder is needed before the clipboard can be written to it; if either step
            // fails, the command beeps and the document is not marked as changed.
            if (!FILE_GetCompanionSubFolderRef(14, &folder) || !Image_ImportClipboard(&folder)) {
                Sound(2);
                break;
            }
            File_FileNeedSave(1);
            // The new image is named by the user at once (its file follows).
            ObjOnDesk_ExecuteFunc(1059, d);
            invalAll();
            break;
        }
        case 1142:
            invalAll();
            for (int i = 0; i < ImagePool_Count(d);) {
                const PICTPOOLENTRY* e = ImagePool_EntryAt(d, i);
                // After a deletion the next object moves into position i, so i advances only when
                // nothing was deleted. With two lost images in front, both go at i = 0; stepping
                // on would skip the second.
                if (e && !(e->flags & POOLF_OPEN)) ObjOnDesk_Delete(i, d);
                else ++i;
            }
            File_FileNeedSave(1);
            break;
        default: break;
    }
}

// ---- The list of images in menus.

namespace {
constexpr uint32_t kIndexTag = 0x494e4458u;  // 'INDX'
}  // namespace

// Fills the submenu of each item that has the image list's command, making the submenu when there
// is none. An existing one is emptied and filled again, so the call may be repeated as the pool
// changes.
void Image_Pool_BuildImageListinMenu(plat::Menu* menu) {
    if (!menu) return;
    DESK* d = pool();
    for (int item = 0; item < plat::MenuItemCount(menu); ++item) {
        if (plat::MenuItemAt(menu, item).command != kImageListCommand) continue;
        plat::Menu* sub = plat::MenuItemSubmenu(menu, item);
        if (!sub) {
            sub = plat::NewMenu();
            plat::SetMenuTitle(sub, plat::MenuItemAt(menu, item).title);
            plat::SetMenuItemSubmenuOwned(menu, item, sub);
        }
        plat::DeleteMenuItems(sub, 0, -1);
        // Two items an image: its name and, while Option is held in its place, its file's path.
        for (int i = 0; i < ImagePool_Count(d); ++i) {
            const PICTPOOLENTRY* e = ImagePool_EntryAt(d, i);
            if (!e) continue;
            // Judged by the file, not by POOLF_OPEN: an entry that has its picture data but no
            // valid file is listed as lost.
            const bool found = UTIL_FSRefIsValid(&e->ref);
            const std::string name = plat::StoredNameToUtf8(e->szName);
            const std::string lost = "Lost or invalid image file: " + name;
            const int head = plat::AppendMenuItem(sub, (found ? name : lost) + " ~", kImageChoiceCommand);
            // The name item holds 2i + 1 and the path item 2i + 2, so (value - 1) / 2 gives the
            // image back for both: image 3 has 7 and 8, and each yields 3. No item holds 0.
            plat::SetMenuItemProperty(sub, head, kIndexTag, 2 * i + 1);
            std::string alternate = found ? plat::PathDisplayText(e->ref.path) : lost;
            const int alt = plat::AppendMenuItem(sub, alternate, kImageChoiceCommand);
            plat::SetMenuItemProperty(sub, alt, kIndexTag, 2 * i + 2);
            // An alternate stands in for the item before it, so the path must be appended directly
            // after its name.
            plat::SetMenuItemAlternate(sub, alt, plat::kModOption);
        }
        plat::UpdateMenuAlternates(sub, plat::CurrentModifiers());  // the paths while Option is held
        plat::EnableMenuItem(menu, item, ImagePool_Count(d) > 0);
    }
}

// Enlarges the image chosen from the list and rearranges the pool around it. An index outside the
// pool changes nothing.
void Image_Pool_HighlightImageAtIndex(int index) {
    DESK* d = pool();
    if (index < 0 || index >= ImagePool_Count(d)) return;
    // The image chosen before goes back to its natural size.
    for (int i = 0; i < ImagePool_Count(d); ++i) {
        PICTPOOLENTRY* e = ImagePool_EntryAt(d, i);
        if (!e || !(e->flags & POOLF_HIGHLIGHT)) continue;
        // ObjOnDesk_ExecuteFunc works on the selection, so it is pointed at the old image for the
        // reset and at the new one further down.
        iObjOnDeskSelectIndex = i;
        pObjOnDeskSelect = &d->objects[size_t(i)];
        ObjOnDesk_ExecuteFunc(1053, d);
    }
    PICTPOOLENTRY* e = ImagePool_EntryAt(d, index);
    if (!e) return;
    e->flags |= POOLF_HIGHLIGHT;
    iObjOnDeskSelectIndex = index;
    pObjOnDeskSelect = &d->objects[size_t(index)];
    ObjOnDesk_ExecuteFunc(1054, d);
    // Icon sizes have changed, so the rows are laid out again; this must come after both size
    // commands.
    ImagePool_ExecuteFunc(1068, d);
}

// To be called before the bar is toggled or a command is sent, as it provides the creator and the
// handlers for both.
void ImagePool_InstallWindow() {
    XDialog_RegisterCreator(kImagePoolBarId, createBar);
    DESK* d = pool();
    // Set here as well as in createBar, so that icon rectangles can be asked of the desk before
    // its window exists.
    d->iconRect = ImagePool_IconObjectGetRect;
    Command_SetHandler(730, toggleBar);
    Command_SetHandler(1034, snippetCommand);
    // These act on whichever desk was last context-clicked, not just on the pool.
    for (int id : {1051, 1052, 1053, 1054, 1055, 1056, 1057, 1058, 1059, 1088}) Command_SetHandler(id, objectCommand);
    Command_SetHandler(1147, blockCommand);
    for (int id : {1065, 1066, 1067, 1068, 1069, 1141, 1142, 1180, 1185}) Command_SetHandler(id, poolCommand);
}
