#include "drawing/drop.h"

#include <cmath>
#include <cstring>
#include <string>

#include "documents/fileclass.h"
#include "documents/filecmds.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "managers/desk.h"
#include "managers/objectbib.h"
#include "managers/objectbibtab.h"
#include "platform/windows.h"
#include "windowing/toolbar.h"
#include "model/bloc.h"
#include "model/layer.h"
#include "platform/drag.h"
#include "platform/events.h"
#include "platform/system.h"
#include "sculpt/sculpttool.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "windowing/drag.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"

int32_t iDragDroppedInDrawWIn = 0;

namespace {

constexpr int16_t kAccepted = 0, kNotAccepted = -1857;

// Whether a file from the desktop is one the drawing window opens: a plain file of a format the program reads (a
// pipe or a device is never read to find out), outside paper space.
bool opensDroppedFile(const std::string& path) {
    FSRef ref{};
    if (path.empty() || path.size() >= sizeof ref.path || bPaperSpaceActive) return false;
    if (File_NamesNothing(path) || !File_NotAFileOfDocuments(path).empty()) return false;
    std::memcpy(ref.path, path.c_str(), path.size() + 1);
    return File_ProbeKind(&ref) != 0;
}

// The files another program's drag brings ('hfs '), one of which the drawing window opens.
bool bringsAFileItOpens(const plat::DropRequest& request) {
    // Asked at every move of the drag: the answer for the same files is kept.
    static std::string lastFiles;
    static bool lastAnswer = false;
    std::string files;
    for (const plat::DragFlavour& f : request.flavours)
        if (f.type == plat::FourCC("hfs ")) files.append(f.data.begin(), f.data.end()).push_back('\0');
    if (files != lastFiles) {
        lastFiles = files;
        lastAnswer = false;
        for (const plat::DragFlavour& f : request.flavours)
            if (f.type == plat::FourCC("hfs ") && opensDroppedFile(std::string(f.data.begin(), f.data.end())))
                lastAnswer = true;
    }
    return lastAnswer;
}

// A dropped file that is no document is told why, in the words Open uses, once the drop is answered: its source
// learns at once that the drop was refused, and the message does not hold it while the user reads.
std::string g_refused;

void tellRefused(plat::TimerRef timer, void*) {
    plat::RemoveTimer(timer);
    const std::string path = std::move(g_refused);
    g_refused.clear();
    if (!path.empty()) File_NotADocumentAlert(path);
}

void tellRefusedLater(const std::string& path) {
    plat::LogLine("Dropped file refused: " + path);
    const bool pending = !g_refused.empty();
    g_refused = path;
    if (!pending) plat::InstallTimer(0, 0, tellRefused, nullptr);
}

bool bringsFiles(const plat::DropRequest& request) {
    for (const plat::DragFlavour& f : request.flavours)
        if (f.type == plat::FourCC("hfs ")) return true;
    return false;
}

// A drag of files the window does not open that ends with the pointer on the window was let go there (one that
// moves away leaves with the pointer outside it, or over another window): the first of its files is told why it is
// not opened.
void tellRefusedFilesLetGo(HWND window, const plat::DropRequest& request) {
    if (bPaperSpaceActive || bringsAFileItOpens(request) || !plat::WindowShownAt(window, request.location)) return;
    for (const plat::DragFlavour& f : request.flavours)
        if (f.type == plat::FourCC("hfs ")) {
            tellRefusedLater(std::string(f.data.begin(), f.data.end()));
            return;
        }
}

// A file from the desktop: opened when it is of a format the program reads, outside paper space, after the
// save question for the document it replaces (an open mesh palette is left before it); any other is told why it
// is not opened. The document stays as it was until the new file is read. 0 opened, 1 refused.
int openDroppedFile(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    SBAR_Action(0x800000, 3, name.c_str(), 0, nullptr, 0, nullptr);
    FSRef ref{};
    if (path.empty() || path.size() >= sizeof ref.path) {
        SBAR_Action(0x800000, 3, "Cannot open that file", 0, nullptr, 0, nullptr);
        return 1;
    }
    std::memcpy(ref.path, path.c_str(), path.size() + 1);
    if (bPaperSpaceActive) return 1;
    if (!opensDroppedFile(path)) {
        tellRefusedLater(path);
        return 1;
    }
    // An open mesh palette is left first, so the question and the save see the document's own layers.
    SCULPT3D_LeaveMeshPalettes();
    // The open document's own file is not read over it: the user is told it is open (and offered to revert to a
    // file changed on disk).
    if (File_TellIfAlreadyOpen(path)) return 0;
    if (!File_IsDocumentEmpty() && File_SaveAsNeeded(0) != 1) return 1;
    if (File_Open(-1, &ref) != 1) {
        SBAR_Action(0x800000, 3, "Cannot open that file", 0, nullptr, 0, nullptr);
        return 1;
    }
    Model_CalculGroupExtrema(&globalModelExtrema);
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
    return 0;
}

}  // namespace

int16_t DRAW_DragReceiveProc(HWND window, void* refCon, void* drag) {
    (void)window, (void)refCon;
    const auto* request = static_cast<const plat::DropRequest*>(drag);
    if (!request) return kNotAccepted;
    if (pLayerCur && LAY_IsLocked(pLayerCur)) {
        SetCursorNotAllowed();
        Sound(2);
        return kNotAccepted;
    }
    int16_t result = kNotAccepted;
    for (const plat::DragFlavour& f : request->flavours) {
        if (f.type == plat::FourCC("ATOB")) {
            iDragDroppedInDrawWIn = int32_t(plat::FourCC("INDW"));
            result = kAccepted;
        } else if (f.type == plat::FourCC("OODK") || f.type == plat::FourCC("MODK")) {
            // A desk object: a palette becomes the current palette; an image an image dimension under the pointer
            // (the drop itself counts as not taken, the image staying in the pool); other kinds are not taken.
            DeskObject* o = request->fromThisProgram ? ObjOnDesk_DraggedObject(f.data) : nullptr;
            DESK* desk = ObjOnDesk_LayerDesk();
            if (o && o->kind == kDeskPALO) {
                ObjOnDesk_ExtractPALOToCurPal(o);
                result = kAccepted;
            } else if (o && o->kind == kDeskBUTN && f.type == plat::FourCC("OODK")) {
                // A desk button let go over the drawing: its command runs.
                TBButton b;
                if (ObjOnDesk_Button(o, &b) && !(b.uFlags & kBtnCombo)) ObjOnDesk_FireButton(o, desk, plat::CurrentModifiers());
                ObjOnDesk_DropTaken();
                result = kAccepted;
            } else if (o && (o->kind == kDeskBIBO || o->kind == kDeskBLOK) && f.type == plat::FourCC("MODK")) {
                // Every library object of the desk into the current layer, one undo step each.
                std::vector<BIBOBJECT> entries;
                for (const DeskObject& k : desk->objects) {
                    BIBOBJECT e;
                    if (k.kind == o->kind && ObjOnDesk_LibraryObject(&k, &e)) entries.push_back(std::move(e));
                }
                for (const BIBOBJECT& e : entries)
                    if (pLayerCur) ObjOnDesk_ExtractBIBOToLayer(nullptr, &e, pLayerCur->iNum, true);
                Model_CalculGroupExtrema(&globalModelExtrema);
                if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
                ObjOnDesk_DropTaken();
                result = kAccepted;
            } else if (o && o->kind == kDeskIMAG) {
                Point p{int16_t(std::lround(request->location.y)), int16_t(std::lround(request->location.x))};
                ScreenToClient(window, &p);
                ObjOnDesk_DropImageOnDrawing(o, p.h, p.v);
            } else {
                result = kNotAccepted;
            }
        } else if (f.type == plat::FourCC("PKOB") || f.type == plat::FourCC("BKOB") || f.type == plat::FourCC("PKOL")) {
            // A library object or block: inserted into the current layer and put down by the next click.
            if (request->insideSender) continue;
            if (ObjOnDesk_DropLibraryObjectOnDrawing(f.data, f.type == plat::FourCC("BKOB"))) {
                ObjOnDesk_DropTaken();
                result = kAccepted;
            }
        } else if (f.type == plat::FourCC("BOBJ")) {
            // A row of the object library's list: its entry into the current layer, put down by the next click.
            if (request->insideSender) continue;
            if (ObjectBib_DropRecordOnDrawing(f.data)) result = kAccepted;
        } else if (f.type == plat::FourCC("hfs ")) {
            if (openDroppedFile(std::string(f.data.begin(), f.data.end())) == 0) return kAccepted;
        }
    }
    return result;
}

int16_t DRAW_DragTrackProc(int16_t message, HWND window, void* refCon, void* drag) {
    (void)window, (void)refCon;
    const auto* request = static_cast<const plat::DropRequest*>(drag);
    if (!request || request->insideSender) return 0;
    // A drag from another program (a file manager) is taken only when it brings a file that a drop here opens: its
    // source is never told that a drop was taken when nothing was done. Files let go over the window that it does
    // not open (the drag ends over it, refused) are told why, as every other way in tells it.
    // The window takes the drag's entry when it brings files at all, so that it hears it leave.
    if (!request->fromThisProgram) {
        if (message == plat::kDragTrackingLeaveWindow) tellRefusedFilesLetGo(window, *request);
        if (message == plat::kDragTrackingEnterWindow) return bringsFiles(*request) ? 0 : kNotAccepted;
        return message == plat::kDragTrackingInWindow && !bringsAFileItOpens(*request) ? kNotAccepted : 0;
    }
    if (message == 4 || message == 5) {
        SetCursorArrow();
    } else if (message == 3 && !request->flavours.empty() &&
               (request->flavours[0].type == plat::FourCC("BOBJ") || request->flavours[0].type == plat::FourCC("BIBO"))) {
        // A library object over the drawing: the copy cursor, since the drop puts a copy of it into the layer.
        SetCursorCopy();
    }
    return 0;
}

int DRAW_DragSelection(plat::Event* event) {
    if (!event || !hwndDraw) return 0;
    BIBOBJECT entry;
    MODELRECT box{};
    if (!ObjOnDesk_EntryOfSelection("Model snippet", &entry, &box)) return 0;
    iDragSelectionState = 1;
    SetCursorClosedHand();
    const std::vector<uint8_t> data = ObjectBib_ObjectSerialize(entry);
    entry.model.clear();
    DragPicture picture;
    if (plat::PixelMap* map = ObjectBib_PictureImage(entry)) {
        picture.image.width = plat::PixelMapWidth(map);
        picture.image.height = plat::PixelMapHeight(map);
        picture.image.rgba = plat::PixelMapRGBA(map);
        plat::DisposePixelMap(map);
        picture.data = entry.picture;
    }
    const Point topLeft{box.top, box.left};
    const Rect rect{box.top, box.left, box.bottom, box.right};
    // Named after the entry, the drag also carries it as a clipping: its picture, a line of text and its name.
    const std::string name(entry.rec.name, strnlen(entry.rec.name, sizeof entry.rec.name));
    UTIL_MyDoDragWithPict(*event, hwndDraw, &topLeft, picture.image.width > 0 ? &picture : nullptr, &rect, nullptr,
                          kDragDarkerTranslucency, plat::FourCC("PKOB"), data.data(), data.size(), &rect, 0,
                          name.c_str(), false);
    iDragSelectionState = 0;
    SetCursorArrow();
    return 1;
}
