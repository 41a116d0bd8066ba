// Desks: open areas of a window on which the user keeps objects for later use. The layer window's desk holds
// library objects, blocks, toolbar buttons and palettes; the image pool's desk holds images. A desk is a DESK record
// that its window finds through its 'DESK' property; each object on it is a DeskObject that owns a payload record
// of its kind. Objects are referred to by their position in the desk's array, which moves when objects are added
// or deleted, so pointers into it are used only right after they are taken.
//
// The stored form of one object is the desk blob: a 36-byte big-endian header (position, scale, size, kind, combo
// selection, payload size) followed by the payload in its own stored form. Environment files keep the objects of
// both desks as blobs, each preceded by its length.
#pragma once

#include <cstdint>
#include <vector>

#include "model/layer.h"
#include "platform/events.h"
#include "platform/graphics.h"
#include "windowing/window.h"

struct BIBOBJECT;
struct DESK;
struct DeskObject;
struct TBButton;
struct PALETTE;
struct PICTPOOLENTRY;
namespace plat {
struct HelpTagContent;
}

constexpr uint32_t kDeskBIBO = 0x4249424fu;  // 'BIBO' a library object
constexpr uint32_t kDeskBLOK = 0x424c4f4bu;  // 'BLOK' a block
constexpr uint32_t kDeskBUTN = 0x4255544eu;  // 'BUTN' a toolbar button
constexpr uint32_t kDeskIMAG = 0x494d4147u;  // 'IMAG' an image of the image pool
constexpr uint32_t kDeskPALO = 0x50414c4fu;  // 'PALO' a palette

// Source kinds of ObjOnDesk_Make besides the resulting kinds.
constexpr uint32_t kSourcePLET = 0x504c4554u;  // 'PLET' a palette record
constexpr uint32_t kSourceBOBJ = 0x424f424au;  // 'BOBJ' a library object (BIBOBJECT)
constexpr uint32_t kSourceCOMB = 0x434f4d42u;  // 'COMB' a combo toolbar button (a BUTN source is a plain one)
// Where a library object comes from: a library tab or a block ('LIBI', icon 32 at its longer side), a drop on
// the layer window ('BIBI', a tenth of its picture) or with palettes ('PALI').
constexpr uint32_t kOriginPALI = 0x50414c49u;  // 'PALI'
constexpr uint32_t kOriginLIBI = 0x4c494249u;  // 'LIBI'
constexpr uint32_t kOriginBIBI = 0x42494249u;  // 'BIBI'

using DESKDRAWPROC = void (*)(DeskObject* object, plat::Context* context, DESK* desk);
// The icon rectangle of an object in the window's client pixels.
using DESKRECTPROC = void (*)(const DeskObject* object, LAYERRECT* rect, const DESK* desk);
using DESKLAYOUTPROC = void (*)(DESK* desk);
// The help tag of the desk for the pointer (global): nonzero when it filled the content.
using DESKTIPPROC = int (*)(HWND window, plat::PointF mouse, DESK* desk, plat::HelpTagContent* content);

struct DeskObject {
    DESKDRAWPROC draw = nullptr;
    uint32_t reserved = 0;
    int16_t y = 0, x = 0;       // icon's top-left, relative to the desk's origin
    float scale = 1;            // 0 or less is repaired to 1 where it is read
    int16_t height = 0, width = 0;  // unscaled icon size
    uint32_t kind = 0;
    int32_t comboSelection = 0;
    int32_t payloadSize = 0;    // 556 images, 48 palettes, 504 library objects and blocks, 60 buttons
    // The kind's record, owned by the object: PICTPOOLENTRY for images, PALETTE (calloc'd, with its palette) for
    // palettes; library objects, blocks and buttons are kept in their stored form (std::vector<uint8_t>) and written
    // back as they were read.
    void* payload = nullptr;
};

struct DESK {
    HWND window = nullptr;
    DESKLAYOUTPROC relayout = nullptr;
    DESKTIPPROC tooltip = nullptr;  // the image pool's; none on the layer window
    DESKRECTPROC iconRect = nullptr;
    int16_t trashOffsetV = 0, trashLeft = 0;  // the image pool's trash: top = height + offset
    uint8_t trashLocked = 0;
    int32_t height = 0;                       // the content's height, the image pool's vertical origin
    std::vector<DeskObject> objects;
};

// The object of the last click and the desk of the last contextual click (read by the desk commands).
extern DeskObject* pObjOnDeskSelect;
extern int32_t iObjOnDeskSelectIndex;
extern DESK* pDeskOfContextualClic;

// Which kinds the layer window's desk shows: library objects, palettes and buttons (on at every launch), blocks
// (bDisplayBlocksOnDesk, a preference). Images are always shown. A hidden kind is neither drawn nor picked.
extern uint8_t bDisplayObjsOnDesk, bDisplayPalsOnDesk, bDisplayButsOnDesk;
bool ObjOnDesk_KindShown(const DESK* desk, uint32_t kind);

// The layer window's desk; it lives as long as the run and takes the window when the layer window is made.
DESK* ObjOnDesk_LayerDesk();

// The scaled size of an object: width x scale by height x scale, each rounded to the nearest integer.
int ObjOnDesk_ScaledWidth(const DeskObject& o);
int ObjOnDesk_ScaledHeight(const DeskObject& o);

// Appends the object (the desk now owns its payload) and returns the new slot.
DeskObject* ObjOnDesk_Add(const DeskObject& object, DESK* desk);
// Releases the object at index and closes the gap; 0 for an index outside the array.
int ObjOnDesk_Delete(int index, DESK* desk);
// Releases every object.
void ObjOnDesk_AllDelete(DESK* desk);
// Releases what the payload owns, then the payload.
void ObjOnDesk_PurgeBlocks(DeskObject* object);
void ObjOnDesk_FreeExternalPtrs(DeskObject* object);
void ObjOnDesk_FreeExternalPtrsOfPictPoolEntry(PICTPOOLENTRY* entry);

// The display name, at most 39 characters, into name (40 bytes); unchanged for a kind without one.
void ObjOnDesk_GetObjectName(const DeskObject* object, char* name);
// The display name as the user reads it, UTF-8: an image's as its file's name is written (any letters, cut to 39
// characters), any other object's from the program's text above; empty for a kind without one.
std::string ObjOnDesk_ShownName(const DeskObject* object);
// The desk's block of that name (exact case): its index, -1 when the desk holds none.
int ObjOnDesk_FindBlock(const DESK* desk, const char* name);
// The notice that the desk holds a block of that name already: the headline and "name: ..." over the drawing
// window for a second, with a beep.
void ObjOnDesk_BlockClashNotice(const char* headline, const char* name);
// Renames the object. An image whose file exists is renamed on disk too, inside its folder only, together with the
// textures and image dimensions that name it. False when the name cannot be taken (empty once cleaned, or a file
// of that name is already there); the object is then unchanged.
bool ObjOnDesk_SetObjectName(DeskObject* object, const char* name);

// The desk blob of an object; empty for a kind that has no stored form.
std::vector<uint8_t> ObjOnDesk_Serialize(const DeskObject* object);
// An object rebuilt from a blob of size bytes; false when the blob is damaged (nothing is then made).
bool ObjOnDesk_DeSerialize(const uint8_t* blob, size_t size, DeskObject* out);

// Every object of the desk as a blob (those of a kind without stored form left out), and a desk's objects
// replaced by those of blobs (a damaged blob is left out, the others kept).
std::vector<std::vector<uint8_t>> ObjOnDesk_SaveAll(const DESK* desk);
void ObjOnDesk_LoadAll(const std::vector<std::vector<uint8_t>>& blobs, DESK* desk);

// Fills an object from a source: 'IMAG' an image entry, 'PLET' a palette record (both owned by the object from
// then on), 'BOBJ' a library object (cloned; the clone's model block made self-contained by the current colours,
// line types and pens when it has no style prefix yet), 'BUTN' or 'COMB' a toolbar button (copied; a combo's
// icon is its own rectangle 3 pixels less tall and 5 wider). The position is a window point (vertical,
// horizontal); dx and dy bring it into the desk's coordinates (for images dx shifts it to the right instead).
int ObjOnDesk_Make(DeskObject* out, uint32_t sourceKind, void* source, int32_t payloadSize, int v, int h,
                   uint32_t originKind, int dx, int dy);

// Paints every object of the desk in array order.
void ObjOnDesk_PaintAll(plat::Context* context, DESK* desk);
void ObjOnDesk_DrawIMAG(DeskObject* object, plat::Context* context, DESK* desk);
void ObjOnDesk_DrawPALO(DeskObject* object, plat::Context* context, DESK* desk);
// A library object or block: its picture in its icon, framed (in red for a block).
void ObjOnDesk_DrawBIBO(DeskObject* object, plat::Context* context, DESK* desk);
// A toolbar button as the toolbars draw it (its state asked from its command), a combo as a pop-up box showing
// its command's name; framed with rounded corners.
void ObjOnDesk_DrawBUTN(DeskObject* object, plat::Context* context, DESK* desk);

// The library object a library object or block holds, and the toolbar button a button object holds; false for
// another kind or a damaged payload.
bool ObjOnDesk_LibraryObject(const DeskObject* object, BIBOBJECT* out);
bool ObjOnDesk_Button(const DeskObject* object, TBButton* out);
// The index of the first object whose icon holds the client point, -1 when none.
int ObjOnDesk_ObjectAt(const DESK* desk, int x, int y);
// Invalidates the object's icon in the desk's window.
void ObjOnDesk_InvalIcon(const DeskObject* object, const DESK* desk);

// Shows the object enlarged in a borderless window whose top-left corner is at the client point of the desk's
// window (kept on the screen): an image at its thumbnail's size, a palette at 160 x 160; nothing for an object
// without a picture. It stays until ObjOnDesk_HideImage, which the release of the mouse button calls.
void ObjOnDesk_ShowImage(const DeskObject* object, int x, int y, const DESK* desk);
void ObjOnDesk_HideImage();
// A library object's model rendered as its stored point of view shows it, by the display engine in the 3D view's
// own context when that view renders with it; null when nothing could be drawn. The caller disposes of it.
plat::PixelMap* ObjOnDesk_ShowImageinOGL(const BIBOBJECT& entry, int width, int height);
// The window of the object shown enlarged, null when none is.
HWND ObjOnDesk_EnlargedWindow();

// A press on the object at index starts its drag (flavour 'OODK', or 'MODK' for a group) with its picture under
// the pointer; the flavour carries the object's 36-byte stored header. Without a picture a beep, no drag.
void ObjOnDesk_StartDrag(HWND window, const plat::Event& mouseDown, DESK* desk, int index, bool group);
// A press in the layer window: on one of its desk's objects it selects the object and, with the first button, starts
// its drag, or, with Option and Command held, scales every object of its kind live until the release. True when
// the press was taken.
bool ObjOnDesk_LayerPress(HWND window, const plat::Event& mouseDown, int x, int y, uint32_t modifiers);
// The wheel over one of the layer desk's objects: with the third button held it scales that object by 1.05 a notch
// (with Option every object of its kind, spread out from the mouse by as much); without, nothing. True when the
// wheel was over an object (the layers then do not shift).
bool ObjOnDesk_LayerWheel(HWND window, int x, int y, int delta, uint32_t modifiers, bool thirdButtonDown);
// A right click in the layer window: on one of its desk's objects it selects the object and pops up the desk
// object's menu. True when the click was taken.
bool ObjOnDesk_LayerContextualClick(HWND window, int x, int y);
// The object a drag of this program carries (its header's kind checked against the object), null when none.
DeskObject* ObjOnDesk_DraggedObject(const std::vector<uint8_t>& header, DESK** desk = nullptr);
// Told by a window of this program that took the desk object's drag under way.
void ObjOnDesk_DropTaken();
// The desk object whose drag is under way (whatever its flavour), null when none.
DeskObject* ObjOnDesk_DraggedDeskObject(DESK** desk = nullptr);
// The global point where the desk object's drag under way was taken.
plat::PointF ObjOnDesk_DragOrigin();
// A picture of the object for drags: the thumbnail of an image, the colour grid of a palette, the picture of a
// library object or block, the face of a button; null when it has none.
plat::PixelMap* ObjOnDesk_GetObjecImage(const DeskObject* object, int width, int height);

// An image object dropped on the drawing window at a client point: the image becomes an image dimension of the
// current layer (with an undo step), on its selected nodes or on a new node under the point. False when the image
// is lost or the layer takes nothing.
bool ObjOnDesk_DropImageOnDrawing(const DeskObject* object, int x, int y);

// Inserts a library object into the layer of that number at the place it was stored, scaled and turned about the
// origin by the insertion settings (flScaleX… flRotZ) and from its own unit, the inserted nodes becoming
// the selection (facets too in facet mode); with `recordUndo` the layer is recorded first. The entry is the one
// given, else the desk object's. 1 on success; a damaged model block, a missing or locked layer insert nothing.
int ObjOnDesk_ExtractBIBOToLayer(const DeskObject* object, const BIBOBJECT* entry, int layerNumber, bool recordUndo);
// A library object or block dropped on the drawing window (the flavour's serialised library object): inserted
// into the current layer, a block's part becoming an instance of it, then moved with the mouse until a click puts
// it down. False when nothing was inserted.
bool ObjOnDesk_DropLibraryObjectOnDrawing(const std::vector<uint8_t>& blob, bool block);
// The part the selection designates (or an object made over the selected nodes of the current layer) becomes
// an instance of the block, under a name of its own.
void ObjOnDesk_MakeInstanceOfSelection(const BIBOBJECT& entry);
// A button object let go where it was taken: its command runs (with the modifiers held); a combo pops up its
// menu in the desk's window.
void ObjOnDesk_FireButton(const DeskObject* object, const DESK* desk, uint32_t modifiers);
// Gives the entry a picture of the selection as it lies on the screen, 10 pixels around it (the drawing window
// whole when that is larger, or without `selected`); `area` (when given) receives that box in the drawing
// window's coordinates.
void ObjOnDesk_PictureOfSelection(BIBOBJECT* entry, bool selected, MODELRECT* area = nullptr);
// The selection of the user layers as a library object, as the object library makes one it adds: named after the
// one object the selection designates, else `name`, with the picture of the selection (its box into `area`).
// False when nothing is selected.
bool ObjOnDesk_EntryOfSelection(const char* name, BIBOBJECT* entry, MODELRECT* area = nullptr);
// The model snippet: the selection (or, with none, the current layer whole) put on the layer window's desk as a
// library object with its picture, named after the one object the selection designates, else `name`. False
// (a beep) when there is nothing to take.
bool ObjectBib_Object_PutOnDesk(const char* name);

// The desk commands 1051 to 1059, 1088 and 1147 (a block made of a library object) on the selected object of the
// desk.
void ObjOnDesk_ExecuteFunc(int32_t id, DESK* desk);
// The rename dialog; false when it was cancelled.
bool ObjOnDesk_Rename(DeskObject* object);
// Makes a palette object's colours the current palette's and recolours the views.
void ObjOnDesk_ExtractPALOToCurPal(const DeskObject* object);
