/*
 * Extrudes the chosen facets of the current layer and shows the result as a ghost over the view
 * until it is written into the layer. One PUSH3D record holds the settings, the cage built from
 * the layer and that cage's node list. Script steps reach PUSH3D_Push3DServices, which opens the
 * palette, takes a measure, generates or closes. Controls, keys and the wheel change the record
 * and then call PUSH3D_DrawGhost. Preview and final write share compute(), which needs a cage that
 * has not failed, so PUSH3D_BuildCage has to succeed before either.
 */
#include "sculpt/pushtool.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/scene.h"
#include "drawing/drawwin.h"
#include "drawing/mouse.h"
#include "drawing/overlay.h"
#include "interactive/script.h"
#include "managers/objectmanager.h"
#include "meshlib/nusko.h"
#include "model/facet.h"
#include "model/facetedge.h"
#include "model/heap.h"
#include "model/hierarchy.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "panels/linestyle.h"
#include "panels/palette.h"
#include "platform/controlstyle.h"
#include "platform/events.h"
#include "platform/interface.h"
#include "platform/windows.h"
#include "sculpt/meshbridge.h"
#include "sculpt/meshdraw.h"
#include "sculpt/toolscript.h"
#include "shell/bigendian.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/help.h"
#include "view/extrema.h"
#include "view/optimize.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/seltransform.h"
#include "view/undo.h"
#include "viewpoints/pov.h"
#include "windowing/colorctl.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

PUSH3D Push3D{};
// 1 while the palette has its larger size. openPalette resets it to 0 before it may call
// toggleSize, so the flag and the new window start out in step.
uint8_t bWinDeployed = 0;
SCRIPT scriptExtrudeMesh[24];

namespace {

// The library's codes of the operation that made a facet.
constexpr int32_t kKern = int32_t(plat::FourCC("KERN")), kPasf = int32_t(plat::FourCC("PASF")),
                  kPa1m = int32_t(plat::FourCC("PA1M"));
// Texts of the palette's refusal: its title and the reason.
constexpr int kRefusedTitle = 2502, kRefusedText = 2503;

uint32_t sig(const char (&s)[5]) { return plat::FourCC(s); }
// A null window gives a null control, so helpers can be written without testing the window before
// each lookup.
ControlRef ctl(HWND w, const char (&s)[5]) { return w ? GrabCRef(w, sig(s), 0) : nullptr; }

// The operation on the cage, appended as a level of the current context; the result read back into the cage's
// arrays (model winding when reverse), its box kept for the model's extents. False for an empty result.
bool compute(PUSH3D* s, int reverse)
{
    if (!s->cage || s->cage->failed)
        return false;
    int ok = 0;
    // Mode 3 extrudes by the distance, mode 2 pushes along the stored direction, and any other
    // mode builds a shell. Only mode 2 reads the direction; the other two use the distance alone.
    if (s->mode == 3) {
        ok = NkExtrude(s->distance);
    } else if (s->mode == 2) {
        const float d[3] = {float(s->direction[0]), float(s->direction[1]), float(s->direction[2])};
        ok = NkPushPull(d, s->distance);
    } else {
        ok = NkShell(s->distance);
    }
    // The operation's result is the last level, so it is read at index levels - 1: with a cage at
    // level 0 and the result at level 1, the count is 2 and level 1 is read.
    const int32_t levels = NkGetLevelCount();
    if (!ok || levels <= 0)
        return false;
    MESH* m = s->cage;
    MESH_FreePointers(m, 1);
    uint32_t nn = 0, nt = 0, nq = 0, np = 0;
    if (!NkGetMesh(uint32_t(levels - 1), s->mergePolygons, 0, s->sameMaker, m->presetB, reverse, &m->meshNodes, &nn,
                   &m->triangles, &nt, &m->quads, &nq, &m->polygons, &np)) {
        // A level that cannot be read back is taken off again, so the next attempt starts from the
        // same last level as this one did.
        NkPopMeshes(1);
        return false;
    }
    m->meshNodeCount = int32_t(nn), m->triangleCount = int32_t(nt), m->quadCount = int32_t(nq);
    m->polygonCount = int32_t(np);
    MESH_SetPreviewBox(m);
    // Nodes without a face count as an empty result. Two quads and one polygon give 3 and pass; 8
    // nodes with no face give 0 and fail.
    return nt + nq + np > 0;
}

// Tells whether faces of this origin are wanted, one switch for each of the three codes. A face
// with another code is refused, so it is neither filled in the ghost nor added as a facet. The
// switches do not affect its sides: outlines and vectors are made without asking here.
bool written(const PUSH3D* s, int32_t madeBy)
{
    return (madeBy == kKern && s->withMovedFaces) || (madeBy == kPa1m && s->withBorderWalls) ||
           (madeBy == kPasf && s->withInnerWalls);
}

// The check boxes and the settings they show, in the record's order.
struct Box {
    uint32_t code;
    uint8_t PUSH3D::*field;
};
// Used both ways: showValues sets the boxes from it and the last branch of PUSH3D_OnCommand reads
// them back. "HidO" and "ShoV" have branches of their own there, because they must also refresh
// the layer's lines or rebuild the cage, so that loop is not reached for them.
const Box kBoxes[] = {{sig("ShoK"), &PUSH3D::withMovedFaces},   {sig("ShWE"), &PUSH3D::withBorderWalls},
                      {sig("ShWI"), &PUSH3D::withInnerWalls},   {sig("ShoP"), &PUSH3D::showNodes},
                      {sig("HidO"), &PUSH3D::hideVectors},      {sig("ShoV"), &PUSH3D::hideVirtualEdges},
                      {sig("Merg"), &PUSH3D::mergePolygons},    {sig("Resp"), &PUSH3D::sameMaker},
                      {sig("Soud"), &PUSH3D::weld},             {sig("Hole"), &PUSH3D::removeBase}};

void showDirection(PUSH3D* s)
{
    Edit_SetFloatCtrl(ctl(s->window, "On_X"), float(s->direction[0]), 1, 4);
    Edit_SetFloatCtrl(ctl(s->window, "On_Y"), float(s->direction[1]), 1, 4);
    Edit_SetFloatCtrl(ctl(s->window, "On_Z"), float(s->direction[2]), 1, 4);
}

void showValues(PUSH3D* s)
{
    HWND w = s->window;
    // List rows count from 0 and modes from 1, so mode 2 selects row 1. The clamp keeps a mode
    // outside 1 to 3 from selecting a row that does not exist.
    ComboBox_SetCurSel(ctl(w, "DTyp"), std::clamp(s->mode, 1, 3) - 1);
    Edit_SetFloatCtrl(ctl(w, "Bord"), s->distance, 1, 4);
    showDirection(s);
    for (const Box& b : kBoxes)
        Button_SetCheckCtl(GrabCRef(w, b.code, 0), s->*b.field);
    Button_SetCheckCtl(ctl(w, "Rac1"), !s->withNeighbours);
    Button_SetCheckCtl(ctl(w, "Rac2"), s->withNeighbours);
}

// The palette's other size: the larger shows the push-pull direction.
void toggleSize(PUSH3D* s)
{
    // This flips the size and does not look at the mode, so callers may use it only when the mode
    // enters or leaves 2. Going from mode 1 to 2 enlarges, 2 to 3 shrinks, and 1 to 3 must not
    // call it.
    bWinDeployed = bWinDeployed ? 0 : 1;
    int minW = 0, minH = 0, maxW = 0, maxH = 0;
    if (s->window && plat::GetWindowResizeLimits(s->window, &minW, &minH, &maxW, &maxH))
        plat::SizeWindow(s->window, bWinDeployed ? maxW : minW, bWinDeployed ? maxH : minH);
}

// The cage again after a change of what takes part, as the settings say.
void rebuildCage(PUSH3D* s)
{
    // Without a layer the cage stays null and the ghost is simply not drawn. Unlike
    // PUSH3D_BuildCage there is no second try without neighbours: a failed cage is kept, and
    // PUSH3D_DrawGhost then shows the warning and hides the OK button.
    PUSH3D_FreeCage(s);
    if (!pLayerCur)
        return;
    s->cage = MESH_GenerateCage(pLayerCur, s->hideVirtualEdges ? 0 : 1, s->withNeighbours, 0, &s->cageNodes,
                                &s->cageNodeCount);
}

// The direction's length as the distance; a zero direction becomes (1, 1, 1).
bool takeDirectionLength(PUSH3D* s)
{
    const float len = std::sqrt(float(s->direction[0] * s->direction[0] + s->direction[1] * s->direction[1] +
                                      s->direction[2] * s->direction[2]));
    // A direction of (3, 0, 4) gives length and distance 5. For a zero direction the distance is
    // set to 0 here, and only the direction and its length are replaced below. The false result
    // tells the caller that the fields no longer show what the record holds.
    s->directionLength = len;
    s->distance = len;
    if (s->direction[0] != 0 || s->direction[1] != 0 || s->direction[2] != 0)
        return true;
    s->direction[0] = s->direction[1] = s->direction[2] = 1;
    s->directionLength = std::sqrt(3.0);
    return false;
}

void onWheel(PUSH3D* s, ControlRef c, uint32_t axis, int32_t delta)
{
    const uint32_t code = plat::GetControlSignature(c);
    // k is the direction component under the wheel, or -1. The three components share one wheel
    // digit, while distance and tolerance have their own. A control that is none of the five
    // fields leaves digit null and the wheel does nothing.
    int k = code == sig("On_X") ? 0 : code == sig("On_Y") ? 1 : code == sig("On_Z") ? 2 : -1;
    int8_t* digit = code == sig("Bord")   ? &s->distanceDigit
                    : code == sig("Plan") ? &s->toleranceDigit
                    : k >= 0              ? &s->directionDigit
                                          : nullptr;
    double v = 0;
    if (!digit || !Edit_GetFloat(c, -1, &v, 0, 0))
        return;
    // PUSH3D_WheelValue subtracts the step, so the sign is turned for axis 0: with value 2.5,
    // digit -1 and delta 1, axis 0 gives 2.6 and another axis gives 2.4.
    v = PUSH3D_WheelValue(v, axis != 0 ? delta : -delta, *digit, code);
    Edit_SetFloatCtrl(c, float(v), 0, 4);
    UTIL_EditFielSelectDigit(s->window, c, *digit);
    if (code == sig("Bord")) {
        s->distance = float(v);
    } else if (code == sig("Plan")) {
        // The tolerance lives in the cage and not in the record, so it can be changed only while a
        // cage exists.
        if (s->cage)
            s->cage->presetB = float(v);
    } else {
        s->direction[k] = v;
        takeDirectionLength(s);
        Edit_SetFloatCtrl(ctl(s->window, "Bord"), s->distance, 1, 4);
        showDirection(s);
        // showDirection has just rewritten the field under the wheel along with the other two, so
        // its digit has to be selected again for the next wheel step.
        UTIL_EditFielSelectDigit(s->window, c, *digit);
    }
    PUSH3D_DrawGhost(0);
}

void storeBounds(PUSH3D* s)
{
    Rect r;
    if (!s->window || !GetWindowRect(s->window, &r))
        return;
    // The order is top, left, bottom, right. openPalette reads element 1 as the horizontal and
    // element 0 as the vertical position, so both places must keep to it.
    s->rect[0] = int16_t(r.top), s->rect[1] = int16_t(r.left), s->rect[2] = int16_t(r.bottom),
    s->rect[3] = int16_t(r.right);
}

plat::OSStatus wndProc(plat::HandlerCall* next, plat::Event& e, void* user)
{
    auto* s = static_cast<PUSH3D*>(user);
    // Whoever closes the palette sets the window to null before destroying it, so events that
    // arrive during the teardown stop here and do not reach controls that are going away.
    if (!s->window)
        return plat::eventNotHandledErr;
    if (e.eventClass() == plat::kEventClassControl) {
        if (auto* c = reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef))))
            PUSH3D_OnCommand(s, plat::GetControlSignature(c));
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassWindow) {
        if (e.eventKind() == plat::kEventWindowClose) {
            // Closing the window only posts the cancel command. The cage, the ghost and the
            // layer's lines are put back by closePalette, which a direct close from here would
            // bypass.
            Command_Post(kCommandCancelTool);
            return plat::noErr;
        }
        storeBounds(s);
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassMouse) {
        ControlRef c = UTIL_ControlUnderMouse(s->window, e);
        if (!c || !plat::IsControlEnabled(c)) {
            SetCursorArrow();
            return plat::eventNotHandledErr;
        }
        onWheel(s, c, e.value<uint32_t>(plat::kParamWheelAxis), e.value<int32_t>(plat::kParamWheelDelta));
        return plat::noErr;
    }
    // A key goes to its field first; then the focused field applies at once (Return and Escape are the buttons').
    plat::CallNextEventHandler(next, e);
    // Tested again because the handler called just above may have closed the palette, for instance
    // on a key that stands for a button.
    if (s->window)
        if (ControlRef c = plat::GetKeyboardFocus(s->window)) {
            const uint32_t code = plat::GetControlSignature(c);
            for (uint32_t field : {sig("Bord"), sig("Plan"), sig("On_X"), sig("On_Y"), sig("On_Z")})
                if (code == field)
                    PUSH3D_OnCommand(s, code);
        }
    return plat::eventNotHandledErr;
}

void openPalette(PUSH3D* s)
{
    if (s->window) {
        _ShowWindow(s->window, 1);
        return;
    }
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_Push", "Push3D", &w))
        return;
    // The record must know the window before showValues runs, since the fields are looked up
    // through it. The cage comes later, so a refusal below has to take down a palette that is
    // already filled in.
    s->window = w;
    MESH_InstallToolPalette(w, wndProc, s);
    plat::SetStaticTextReportsClicks(ctl(w, "TBor"));  // a click on "Distance" sets it to 0
    plat::SetControlSystemFont(ctl(w, "DTyp"), 0, true);  // the application's font, in bold
    bWinDeployed = 0;
    showValues(s);
    const RGBColor colour = PALETTEINDEX(s->wallColour & 0xFF);
    UTIL_InstallColorControl(w, ctl(w, "LClr"), &colour, s->wallColour & 0xFF);
    plat::ShowControl(ctl(w, "Warn"), false);
    plat::ShowControl(ctl(w, "2Pts"), false);
    if (!pLayerCur || !PUSH3D_BuildCage(s, pLayerCur)) {
        // The failed cage is drawn before it is freed, because the drawing reads the cage's own
        // data.
        if (s->cage && s->cage->failed)
            MESH_DrawDubiousMesh(s->cage, 0, nullptr, nullptr);
        PUSH3D_FreeCage(s);
        Sound(11);
        MessageBox(w, LS(kRefusedText), LS(kRefusedTitle), 1185);
        Command_Post(kCommandCancelTool);
        // Cleared before the handler is removed and the window destroyed, so that wndProc ignores
        // the events this causes and a later opening does not find a dead window.
        s->window = nullptr;
        InstallMyEditdEventHandler(w, 0);
        DestroyWindow(w);
        return;
    }
    // Set a second time because PUSH3D_BuildCage may have switched the neighbours off to get a
    // usable cage, after showValues had already shown the old choice.
    Button_SetCheckCtl(ctl(w, "Rac1"), !s->withNeighbours);
    Button_SetCheckCtl(ctl(w, "Rac2"), s->withNeighbours);
    // A stored record may hold a zero direction, for which PUSH3D_Load computes length 0. It gets
    // the default (1, 1, 1) here, as there would be nothing to push along otherwise.
    if (s->direction[0] == 0 && s->directionLength == 0) {
        s->direction[0] = s->direction[1] = s->direction[2] = 1;
        s->directionLength = std::sqrt(3.0);
    }
    // Shown only now because the tolerance belongs to the cage, which did not exist when
    // showValues filled the other fields.
    Edit_SetFloatCtrl(ctl(w, "Plan"), s->cage->presetB, 1, 4);
    showDirection(s);
    if (s->mode == 2)
        toggleSize(s);
    MESH_ShowLayerLines(!s->hideVectors);
    // A top and bottom that are both non-zero count as a remembered place. A fresh record holds
    // zeros and is centred on the drawing window instead. The move into the visible area comes
    // afterwards and covers both cases.
    if (s->rect[0] != 0 && s->rect[2] != 0)
        plat::MoveWindowTo(w, s->rect[1], s->rect[0]);
    else if (hwndDraw)
        CenterDialog(w, hwndDraw);
    UTIL_MoveDialogWindowWithinVisibleArea(w);
    MESH_RedrawDrawing();
    _ShowWindow(w, 1);
    plat::ReportDialogShown(w);
    PUSH3D_DrawGhost(0);
}

void closePalette(PUSH3D* s)
{
    PUSH3D_FreeCage(s);
    MESH_SetPreviewBox(nullptr);
    if (HWND w = s->window) {
        // The bounds are read through the record's window, so they must be stored before that
        // pointer is cleared. The next opening puts the palette back at this place.
        storeBounds(s);
        s->window = nullptr;
        InstallMyEditdEventHandler(w, 0);
        DestroyWindow(w);
    }
    MESH_ShowLayerLines(true);
    MESH_ClearToolGhost();
}

}  // namespace

void PUSH3D_Init(PUSH3D* s)
{
    if (!s)
        return;
    // y and z are taken aside because the memset clears the whole record. It also drops the
    // window, cage and node list pointers without freeing them, so the record must own none of
    // these when it is initialised.
    const double y = s->direction[1], z = s->direction[2];
    std::memset(s, 0, sizeof *s);
    s->distance = 1.0f;
    s->mode = 1;
    s->directionLength = 1.7320508075688772;
    s->direction[0] = 1.0;
    s->direction[1] = y;
    s->direction[2] = z;
    s->withMovedFaces = s->withBorderWalls = s->withInnerWalls = 1;
    s->showNodes = 1;
    s->hideVirtualEdges = 1;
    s->weld = 1;
    s->removeBase = 1;
    s->toleranceDigit = -3;
    s->wallColour = iFrontColor & 0xFF;
}

// Stored layout: 0 window slot, 4 rect, 12 distance, 16 cage slot, 20 mode, 24 direction length, 32 the direction
// (three doubles), 56 72 unused bytes, 128 node list slot, 132 its count, 136 the eleven switches, 147 the three
// wheel digits, 150 the wall colour (unaligned), 154 two unused bytes.
void PUSH3D_Store(const PUSH3D& s, uint8_t out[PUSH3D_STOREDSIZE])
{
    // The window, cage and node list slots are never filled in below and stay zero, so no pointer
    // reaches the stored bytes and equal settings give equal bytes.
    std::memset(out, 0, PUSH3D_STOREDSIZE);
    for (int i = 0; i < 4; ++i)
        BE_Put16(out + 4 + 2 * i, uint16_t(s.rect[i]));
    BE_PutFloat(out + 12, s.distance);
    BE_Put32(out + 20, uint32_t(s.mode));
    BE_PutDouble(out + 24, s.directionLength);
    for (int k = 0; k < 3; ++k)
        BE_PutDouble(out + 32 + 8 * k, s.direction[k]);
    // The order must match the field table in PUSH3D_Load byte for byte. The eleven switches take
    // bytes 136 to 146, and the digits follow at 147, so a further switch would not fit without
    // moving them.
    const uint8_t switches[11] = {s.withNeighbours, s.withMovedFaces,   s.withBorderWalls, s.withInnerWalls,
                                  s.showNodes,      s.hideVectors,      s.hideVirtualEdges, s.mergePolygons,
                                  s.sameMaker,      s.weld,             s.removeBase};
    std::memcpy(out + 136, switches, 11);
    out[147] = uint8_t(s.distanceDigit), out[148] = uint8_t(s.toleranceDigit), out[149] = uint8_t(s.directionDigit);
    BE_Put32(out + 150, uint32_t(s.wallColour));
}

bool PUSH3D_Load(PUSH3D* s, const uint8_t* in, int size)
{
    if (!s || !in || size != PUSH3D_STOREDSIZE)
        return false;
    const int32_t mode = int32_t(BE_Get32(in + 20));
    const float distance = BE_GetFloat(in + 12);
    double direction[3];
    for (int k = 0; k < 3; ++k)
        direction[k] = BE_GetDouble(in + 32 + 8 * k);
    // Everything that can refuse the data is tested before the first write to the record, so a
    // false result leaves the record as it was.
    if (mode < 1 || mode > 3 || !std::isfinite(distance))
        return false;
    for (double c : direction)
        if (!std::isfinite(c))
            return false;
    // Pointers mean nothing in stored data and are cleared, not freed. Load only into a record
    // whose palette is closed, or its cage and node list are lost.
    s->window = nullptr;
    s->cage = nullptr;
    s->cageNodes = nullptr;
    s->cageNodeCount = 0;
    for (int i = 0; i < 4; ++i)
        s->rect[i] = int16_t(BE_Get16(in + 4 + 2 * i));
    s->distance = distance;
    s->mode = mode;
    std::copy(direction, direction + 3, s->direction);
    // Worked out from the direction and not read from byte 24, so length and direction agree: (1,
    // 2, 2) gives 3.
    s->directionLength = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    const uint8_t* b = in + 136;
    uint8_t PUSH3D::*const fields[11] = {&PUSH3D::withNeighbours, &PUSH3D::withMovedFaces,  &PUSH3D::withBorderWalls,
                                         &PUSH3D::withInnerWalls, &PUSH3D::showNodes,       &PUSH3D::hideVectors,
                                         &PUSH3D::hideVirtualEdges, &PUSH3D::mergePolygons, &PUSH3D::sameMaker,
                                         &PUSH3D::weld,           &PUSH3D::removeBase};
    // Any non-zero byte becomes 1, so a stored 7 reads as on and later comparisons with 0 or 1
    // hold.
    for (int k = 0; k < 11; ++k)
        s->*fields[k] = b[k] != 0;
    // A digit beyond any length the fields show is taken as the units digit.
    auto digit = [](uint8_t v) { return int8_t(v) >= -6 && int8_t(v) <= 6 ? int8_t(v) : int8_t(0); };
    // The byte is taken as signed: 0xFD is -3 and is kept, while 20 is out of range and becomes 0.
    s->distanceDigit = digit(in[147]), s->toleranceDigit = digit(in[148]), s->directionDigit = digit(in[149]);
    s->wallColour = int32_t(BE_Get32(in + 150)) & 0xFF;
    return true;
}

double PUSH3D_WheelValue(double value, int step, int8_t digit, uint32_t field)
{
    // The digit is a power of ten: 0.05 with step 1 and digit -3 gives 0.049. Only the tolerance
    // is bounded, so 0.0005 with the same step stops at 0 where a distance would go on to -0.0005.
    const double v = value - double(step) * std::pow(10.0, double(digit));
    return field == plat::FourCC("Plan") ? std::clamp(v, 0.0, 10.0) : v;
}

void PUSH3D_TakeMeasure(PUSH3D* s)
{
    const double v[3] = {flMesureX, flMesureY, flMesureZ};
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // Two measured points that coincide give no direction, so the default (1, 1, 1) is used and,
    // unlike with a typed zero direction, the distance becomes the square root of 3 and not 0.
    if (length == 0) {
        s->direction[0] = s->direction[1] = s->direction[2] = 1;
        s->directionLength = std::sqrt(3.0);
    } else {
        std::copy(v, v + 3, s->direction);
        s->directionLength = length;
    }
    s->distance = float(s->directionLength);
    if (s->window) {
        Edit_SetFloatCtrl(ctl(s->window, "Bord"), s->distance, 1, 4);
        showDirection(s);
    }
}

void PUSH3D_OnCommand(PUSH3D* s, uint32_t code)
{
    HWND w = s ? s->window : nullptr;
    if (!w)
        return;
    ControlRef c = GrabCRef(w, code, 0);
    double v = 0;
    // Branches clear this when a redraw has no use, such as after posting a command that ends the
    // tool. All others fall through to a single redraw at the end.
    bool ghost = true;
    // Reads a field into v and, if asked, remembers the digit chosen in it for the wheel. On
    // unreadable text it changes neither the digit nor the record, so a half-typed number leaves
    // the last good value in force.
    auto read = [&](ControlRef field, uint8_t units, uint8_t beep, int8_t* digit) {
        if (!field || !Edit_GetFloat(field, -1, &v, units, beep))
            return false;
        if (digit)
            *digit = UTIL_EditFielGetDigitSelector(w, field);
        return true;
    };
    const int component = code == sig("On_X") ? 0 : code == sig("On_Y") ? 1 : code == sig("On_Z") ? 2 : -1;
    if (code == sig("Bord")) {
        if (read(c, 1, 0, &s->distanceDigit))
            s->distance = float(v);
    } else if (code == sig("TBor")) {
        s->distance = 0;
        Edit_SetFloatCtrl(ctl(w, "Bord"), 0, 0, 3);
    } else if (code == sig("Min1")) {
        // The sign is turned on what the field shows and not on the stored distance: 2.5 becomes
        // -2.5, and a second click brings it back.
        if (read(ctl(w, "Bord"), 0, 0, nullptr)) {
            s->distance = float(-v);
            Edit_SetFloatCtrl(ctl(w, "Bord"), s->distance, 0, 3);
        }
    } else if (code == sig("Plan")) {
        if (read(c, 1, 1, &s->toleranceDigit) && s->cage)
            s->cage->presetB = float(v);
    } else if (component >= 0) {
        if (read(c, 1, 0, &s->directionDigit)) {
            s->direction[component] = v;
            // Each typed component changes the distance too: with (3, 0, 0), typing 4 in "On_Y"
            // gives distance 5. The direction fields are rewritten only when the direction was
            // replaced, because this runs after each key and would otherwise overwrite the text
            // being typed.
            const bool usable = takeDirectionLength(s);
            Edit_SetFloatCtrl(ctl(w, "Bord"), s->distance, 1, 4);
            if (!usable) {
                showDirection(s);
                Sound(11);
            }
        }
    } else if (code == sig("Meas")) {
        PUSH3D_TakeMeasure(s);
    } else if (code == sig("TMes")) {
        // Two clicks in the view measure the direction: a posted long click leads the tool's script there.
        plat::ShowControl(ctl(w, "2Pts"), true);
        // The button stays disabled and the hint visible until script step 3 arrives with the
        // measure and turns both back.
        plat::EnableControl(ctl(w, "TMes"), false);
        DRAW_PostLongClick(plat::CurrentModifiers());
        ghost = false;
    } else if (code == sig("DTyp")) {
        // The selected row counts from 0, so row 1 is mode 2. No selection, if reported as -1, is
        // clamped to mode 1.
        const int32_t mode = std::clamp(ComboBox_GetCurSel(c) + 1, 1, 3);
        const bool resize = (mode == 2) != (s->mode == 2);
        s->mode = mode;
        if (resize)
            toggleSize(s);
    } else if (code == sig("Rac1") || code == sig("Rac2")) {
        const uint8_t with = code == sig("Rac2") ? 1 : 0;
        // Both buttons are set even when the choice is unchanged, so a second click on the active
        // one cannot leave the pair showing none or both. Only a real change pays for a new cage.
        Button_SetCheckCtl(ctl(w, "Rac1"), !with);
        Button_SetCheckCtl(ctl(w, "Rac2"), with);
        if (s->withNeighbours == with)
            return;
        s->withNeighbours = with;
        rebuildCage(s);
    } else if (code == sig("ShoV")) {
        const uint8_t hide = Button_GetCheckCtl(c) ? 1 : 0;
        if (hide != s->hideVirtualEdges) {
            s->hideVirtualEdges = hide;
            rebuildCage(s);
        }
    } else if (code == sig("HidO")) {
        s->hideVectors = Button_GetCheckCtl(c) ? 1 : 0;
        MESH_ShowLayerLines(!s->hideVectors);
        MESH_RedrawDrawing();
    } else if (code == sig("OK__")) {
        // The distance is read once more so that what is written matches what the field shows. If
        // the text is no number, nothing is posted and the palette stays open. Nothing reaches the
        // layer here: PUSH3D_Generate runs from script step 6.
        if (read(ctl(w, "Bord"), 1, 1, nullptr)) {
            s->distance = float(v);
            RGBColor rgb{};
            int32_t index = -1;
            if (UTIL_GetColorControl(ctl(w, "LClr"), &rgb, &index) && index >= 0)
                s->wallColour = index;
            Command_Post(kCommandValidateTool);
            ghost = false;
        }
    } else if (code == sig("Canc")) {
        Command_Post(kCommandCancelTool);
        ghost = false;
    } else if (code == sig("Help")) {
        Help_OpenPage("C20-1SCL.htm", "PushPull");
        ghost = false;
    } else {
        for (const Box& b : kBoxes)
            if (code == b.code)
                s->*b.field = Button_GetCheckCtl(c) ? 1 : 0;
    }
    if (ghost)
        PUSH3D_DrawGhost(0);
}

int PUSH3D_BuildCage(PUSH3D* s, LAYER* layer)
{
    PUSH3D_FreeCage(s);
    // The virtual flags are set before the cage is made, for both attempts below. When the cage
    // fails with neighbours it is tried again without them, and withNeighbours is cleared to
    // match, so the caller must show the setting again. A cage that fails at the end is kept in
    // the record for the caller to draw and free.
    Facet_SetLayerVirtualFlag(layer);
    const int strip = s->hideVirtualEdges ? 0 : 1;
    s->cage = MESH_GenerateCage(layer, strip, s->withNeighbours, 0, &s->cageNodes, &s->cageNodeCount);
    if ((!s->cage || s->cage->failed) && s->withNeighbours) {
        PUSH3D_FreeCage(s);
        s->withNeighbours = 0;
        s->cage = MESH_GenerateCage(layer, strip, 0, 0, &s->cageNodes, &s->cageNodeCount);
    }
    return s->cage && !s->cage->failed;
}

void PUSH3D_FreeCage(PUSH3D* s)
{
    // The cage and its node list are separate allocations that belong together: PUSH3D_Generate
    // welds to the listed nodes, so a list outliving its cage would name the wrong ones. Clearing
    // both also lets this be called again.
    s->cage = MESH_Destroy(s->cage);
    if (s->cageNodes)
        AllocPtr2_(&s->cageNodes, 0, 0);
    s->cageNodes = nullptr;
    s->cageNodeCount = 0;
}

uint8_t PUSH3D_DrawGhost(int)
{
    PUSH3D* s = &Push3D;
    if (!s->cage || !hwndDraw)
        return 0;
    HWND w = s->window;
    // A failed cage is reported and not computed: the warning replaces the OK button, so the
    // result cannot be confirmed until a rebuild gives a usable cage.
    if (s->cage->failed) {
        plat::ShowControl(ctl(w, "Warn"), true);
        plat::ShowControl(ctl(w, "OK__"), false);
        MESH_DrawDubiousMesh(s->cage, 2, nullptr, nullptr);
        return 1;
    }
    plat::ShowControl(ctl(w, "Warn"), false);
    plat::ShowControl(ctl(w, "OK__"), true);
    OVERLAY_EraseOverlayOfWindow(hwndDraw, 2);
    plat::Context* c = OVERLAY_GetOverlayContext(hwndDraw, 2);
    // The overlay was erased above, so flushing it even on failure removes the previous ghost from
    // the screen. The preview uses the library's winding (reverse 0); only PUSH3D_Generate asks
    // for the model's.
    if (!c || !compute(s, 0)) {
        OVERLAY_FlushOverlayOfWindow(hwndDraw, 2);
        MESH_Free(s->cage, 1, 1);
        return 0;
    }
    MESH* m = s->cage;
    MESH_ProjectForGhost(m);
    plat::SaveState(c);
    plat::SetAntialias(c, true);
    // A face's path over its corners that have a screen place; false when all must and one has none.
    auto path = [&](const uint32_t* index, uint32_t n, bool all) {
        float x, y;
        bool first = true;
        // With all set, every corner is tested before the path is begun, so a refused face leaves
        // no half-built path in the context. Without it, corners that have no screen place are
        // skipped and the path joins the remaining ones.
        for (uint32_t j = 0; j < n; ++j)
            if (!MESH_GhostPoint(m, index[j], &x, &y) && all)
                return false;
        plat::BeginPath(c);
        for (uint32_t j = 0; j < n; ++j) {
            if (!MESH_GhostPoint(m, index[j], &x, &y))
                continue;
            if (first)
                plat::MoveTo(c, x, y);
            else
                plat::LineTo(c, x, y);
            first = false;
        }
        plat::ClosePath(c);
        // False when no corner could be placed, so that an empty path is not filled.
        return !first;
    };
    // Each face filled on its own: faces turned away must not cancel the others.
    auto fill = [&](const uint32_t* index, uint32_t n, int32_t madeBy, bool polygon) {
        // Triangles, quads and polygons made by kKern need all their corners on screen. Only the
        // other polygons are filled from the corners that remain.
        if (!written(s, madeBy) || !path(index, n, !polygon || madeBy == kKern))
            return;
        const bool kern = madeBy == kKern;
        plat::SetFillColour(c, kern ? (polygon ? plat::Colour{1, 0, 0, 0.25} : plat::Colour{0, 1, 1, 0.25})
                                    : plat::Colour{0, 0, 1, 0.25});
        plat::FillPath(c);
    };
    for (int32_t t = 0; t < m->triangleCount; ++t)
        fill(m->triangles[t].index, 3, m->triangles[t].madeBy, false);
    for (int32_t q = 0; q < m->quadCount; ++q)
        fill(m->quads[q].index, 4, m->quads[q].madeBy, false);
    for (int32_t p = 0; p < m->polygonCount; ++p)
        fill(m->polygons[p].index, m->polygons[p].count, m->polygons[p].madeBy, true);
    plat::SetLineDash(c, {2, 2});
    plat::SetLineWidth(c, 0.5);
    plat::SetStrokeColour(c, MESH_GhostContrastColour());
    // Triangles and quads are outlined only when all corners have a screen place; polygons go to
    // MESH_GhostOutline directly. The written() switches are not asked, in keeping with
    // PUSH3D_Generate, which adds vectors for unwanted faces as well.
    auto outline = [&](const uint32_t* index, uint32_t n) {
        float x, y;
        for (uint32_t j = 0; j < n; ++j)
            if (!MESH_GhostPoint(m, index[j], &x, &y))
                return;
        MESH_GhostOutline(c, m, index, n, s->hideVirtualEdges != 0);
    };
    for (int32_t t = 0; t < m->triangleCount; ++t)
        outline(m->triangles[t].index, 3);
    for (int32_t q = 0; q < m->quadCount; ++q)
        outline(m->quads[q].index, 4);
    for (int32_t p = 0; p < m->polygonCount; ++p)
        MESH_GhostOutline(c, m, m->polygons[p].index, m->polygons[p].count, s->hideVirtualEdges != 0);
    if (s->showNodes)
        MESH_GhostKeptNodes(c, m);
    plat::RestoreState(c);
    OVERLAY_FlushOverlayOfWindow(hwndDraw, 2);
    // The result arrays are released after each drawing and every ghost is computed afresh, so
    // nothing may rely on them between two calls.
    MESH_Free(s->cage, 1, 1);
    return 1;
}

namespace {

// The first cage object of the layer that holds every node of the facets, or -1.
int cageObjectOfFacets(const LAYER* layer, const std::vector<int32_t>& facets)
{
    // Without facets the test below would hold for the first cage object it meets, so an empty
    // list is answered at once.
    if (facets.empty())
        return -1;
    std::vector<uint8_t> held(size_t(layer->iNbNode), 0);
    for (int i = 0; i < layer->iNbObject; ++i) {
        const OBJECT& o = layer->pObject[i];
        if (o.iDrawType != DRAWTYPE_CAGE || !o.pNodeList)
            continue;
        std::fill(held.begin(), held.end(), 0);
        for (int k = 0; k < o.iNbNode; ++k)
            if (o.pNodeList[k] >= 0 && o.pNodeList[k] < layer->iNbNode)
                held[size_t(o.pNodeList[k])] = 1;
        bool all = true;
        for (size_t f = 0; f < facets.size() && all; ++f) {
            const FACET* facet = &layer->pFacet[facets[f]];
            const uint32_t* words = FACET_NodeWords(facet);
            for (int k = 0; words && k < FACET_NodeCount(facet) && all; ++k) {
                // The word carries flag bits beside the node number, so it is masked before it is
                // used as an index. The range test comes first in the next line and guards the
                // lookup in held.
                const uint32_t node = words[k] & NODEWORD_INDEX;
                all = node < uint32_t(layer->iNbNode) && held[node];
            }
        }
        if (all)
            return i;
    }
    return -1;
}

// The cage object's node set as it stands after the weld's renumbering, sorted, to find it again.
std::vector<int32_t> renumberedSet(const std::vector<int32_t>& nodes, const std::vector<int32_t>& map)
{
    // Takes the nodes to their new numbers, leaving out those outside the map. With nodes 4, 7 and
    // 9, where 7 was merged into 4 and 9 became 8, the set is 4, 8. Sorted and without repeats,
    // two sets can be compared directly.
    std::vector<int32_t> set;
    for (int32_t n : nodes)
        if (n >= 0 && size_t(n) < map.size())
            set.push_back(map[size_t(n)]);
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    return set;
}

}  // namespace

int PUSH3D_Generate(PUSH3D* s, LAYER* layer)
{
    if (!s || !layer || !s->cage || s->cage->failed)
        return 0;
    // Read back in the model's winding whatever becomes of the base: the body then joins the mesh side to side.
    if (!compute(s, 1)) {
        Sound(11);
        return 0;
    }
    const MESH* m = s->cage;
    // The undo step is taken after compute() has succeeded and before the layer is touched, so an
    // empty result leaves no step behind and the step holds the layer unchanged.
    Undo_AddToUndo(layer->iNum, 1, 849, 1, -1);
    // Room is made for one vector per face side, the most the loop below can add: 2 triangles, 1
    // quad and a pentagon need 6 + 4 + 5 = 15.
    int corners = 0;
    for (int32_t p = 0; p < m->polygonCount; ++p)
        corners += int(m->polygons[p].count);
    if (!Node_AddNb(layer, m->meshNodeCount) || !Facet_AddNb(layer, m->triangleCount + m->quadCount + m->polygonCount) ||
        !Vector_AddNb(layer, 3 * m->triangleCount + 4 * m->quadCount + corners))
        return 0;
    // The base facets, set aside.
    std::vector<int32_t> base;
    // Selected facets come first; without them, the facets spanned by the selected nodes are
    // taken. The list is copied because both selections are freed before the base is used.
    if (layer->selFacet.iNb > 0 && layer->selFacet.pList) {
        base.assign(layer->selFacet.pList, layer->selFacet.pList + layer->selFacet.iNb);
    } else {
        int count = 0;
        if (int32_t* list = Facet_FacetListFromNodeList(layer, layer->selNode.pList, layer->selNode.iNb, &count)) {
            base.assign(list, list + count);
            AllocPtr2_(&list, 0, 0);
        }
    }
    // Faces of a cage object pushed out of it, welded to it and in place of the base: the body is part of the
    // cage's mesh, so it joins the cage object (and the objects above it), and the smooth surface takes it in.
    const int cageObject = s->weld && s->removeBase ? cageObjectOfFacets(layer, base) : -1;
    std::vector<int32_t> cageNodes;
    // The nodes are copied and not just the object's index, because the weld may renumber nodes
    // and drop objects before the object is needed again.
    if (cageObject >= 0)
        cageNodes.assign(layer->pObject[cageObject].pNodeList,
                         layer->pObject[cageObject].pNodeList + layer->pObject[cageObject].iNbNode);
    Selection_Free(layer);
    Facet_SelectionFree(layer);
    // A new body: every result node is a new node.
    const int B = layer->iNbNode;
    for (int32_t k = 0; k < m->meshNodeCount; ++k) {
        Node_AddLone(layer, m->meshNodes[k].x, m->meshNodes[k].y, m->meshNodes[k].z, 1);
        Model_CalculNode(layer, B + k);
    }
    // A node where moved faces and walls meet is marked in both, so it belongs to both objects.
    // The marks are set whether or not the face is written.
    std::vector<uint8_t> skin(size_t(m->meshNodeCount), 0), wall(size_t(m->meshNodeCount), 0);
    auto facet = [&](const uint32_t* index, uint32_t n, uint32_t word, int32_t madeBy) {
        if (madeBy == kKern || madeBy == kPasf || madeBy == kPa1m)
            for (uint32_t j = 0; j < n; ++j)
                (madeBy == kKern ? skin : wall)[index[j] & NK_INDEX_MASK] = 1;
        if (written(s, madeBy) && n >= 3) {
            // Moved faces take their colour from the low 30 bits of the face's word, and walls
            // take the palette's wall colour. The top two bits of the word are flags, which are
            // applied further down.
            const int colour = madeBy == kKern ? int(word & 0x3fffffffu) : (s->wallColour & 0xFF);
            bool added = false;
            if (n > 4) {
                // A polygon over a copy of its corners, each keeping its hidden mark.
                uint32_t* list = nullptr;
                if (AllocPtr2_(&list, 0, int(n) * 4)) {
                    for (uint32_t j = 0; j < n; ++j)
                        list[j] = (uint32_t(B) + (index[j] & NK_INDEX_MASK)) | (index[j] & NK_HIDDEN_SIDE);
                    // Once added, the facet holds the corner list. It is freed here only when the
                    // facet was refused; freeing it after success would leave the facet with a
                    // dead pointer.
                    added = Facet_Add(layer, 1, colour, int(n), 0, 0, 0, 0, list, 1, 0) != 0;
                    if (!added)
                        AllocPtr2_(&list, 0, 0);
                }
            } else {
                uint32_t c[4] = {0, 0, 0, 0};
                for (uint32_t j = 0; j < n; ++j)
                    c[j] = uint32_t(B) + (index[j] & NK_INDEX_MASK);
                added = Facet_Add(layer, 1, colour, int(n), c[0], c[1], c[2], c[3], nullptr, 1, 0) != 0;
            }
            if (added) {
                // The new facet is the last one in the layer, so the flags must be set before
                // another is added.
                FACET& f = layer->pFacet[layer->iNbFacet - 1];
                if (word & 0x80000000u)
                    f.wFlags |= FACET_TRANSPARENT;
                if (word & 0x40000000u)
                    f.wFlags |= FACET_CAGEMARK;
            }
        }
        // Each visible side becomes a vector, the last running back to corner 0: in a triangle,
        // side 2 joins corners 2 and 0. Hidden sides are left out. This also runs for faces that
        // are not written, so their edges remain as lines.
        for (uint32_t j = 0; j < n; ++j)
            if (!(index[j] & NK_HIDDEN_SIDE))
                Vector_Add(layer, B + int(index[j] & NK_INDEX_MASK), B + int(index[(j + 1) % n] & NK_INDEX_MASK), 0,
                           nullptr, 1, 1);
    };
    for (int32_t t = 0; t < m->triangleCount; ++t)
        facet(m->triangles[t].index, 3, m->triangles[t].userWord, m->triangles[t].madeBy);
    for (int32_t q = 0; q < m->quadCount; ++q)
        facet(m->quads[q].index, 4, m->quads[q].userWord, m->quads[q].madeBy);
    for (int32_t p = 0; p < m->polygonCount; ++p)
        facet(m->polygons[p].index, m->polygons[p].count, m->polygons[p].userWord, m->polygons[p].madeBy);
    // The objects of the new body.
    auto object = [&](const char* name, const std::vector<uint8_t>& mark) {
        std::vector<int32_t> nodes;
        for (size_t k = 0; k < mark.size(); ++k)
            if (mark[k])
                nodes.push_back(B + int32_t(k));
        return !nodes.empty() && Object_AddCopy(layer, name, nodes.data(), int(nodes.size()), DRAWTYPE_PLAIN, 0) != nullptr;
    };
    bool made = false;
    // The call stands to the left of the || so that it runs even when made is already true. If
    // neither object could be made, "EXTR" takes all the new nodes, so the body does not go
    // without an object.
    if (s->withMovedFaces)
        made = object("SKIN", skin) || made;
    if (s->withBorderWalls || s->withInnerWalls)
        made = object("WALL", wall) || made;
    if (!made)
        object("EXTR", std::vector<uint8_t>(size_t(m->meshNodeCount), 1));
    Selection_Free(layer);
    if (s->removeBase && !base.empty()) {
        // Deleted from the highest index down, so that removing one facet does not shift those
        // still to go: with 3, 7 and 9, deleting 3 first would move the other two. The new facets
        // come after the base, so the base indexes still hold here.
        std::sort(base.begin(), base.end());
        for (auto it = base.rbegin(); it != base.rend(); ++it)
            Facet_Del(layer, *it, 0);
    }
    // The new nodes, and with welding the cage's, merged where they meet.
    std::vector<int32_t> chosen;
    for (int k = B; k < layer->iNbNode; ++k)
        chosen.push_back(k);
    if (s->weld)
        for (int k = 0; k < s->cageNodeCount; ++k)
            chosen.push_back(s->cageNodes[k]);
    const int nodesBefore = layer->iNbNode;
    // Starts as the identity, so that without welding, or if the selection cannot be made, each
    // node still maps to itself. It is sized by the count before the weld because it is looked up
    // by old numbers.
    std::vector<int32_t> map(static_cast<size_t>(nodesBefore));
    for (int k = 0; k < nodesBefore; ++k)
        map[size_t(k)] = k;
    // The selection is filled even without welding: it limits the merge to these nodes when there
    // is one, and the facet selection made at the end is derived from it.
    if (Selection_AddNodeNb(layer, int(chosen.size()))) {
        for (int32_t n : chosen)
            layer->selNode.pList[layer->selNode.iNb++] = n;
        if (s->weld)
            Model_OptimizeALayerSelection(layer, map.data(), 0.001f, nullptr, nullptr);
    }
    if (cageObject >= 0) {
        // Found again by its nodes: the weld may have dropped objects that became equal to others.
        const std::vector<int32_t> set = renumberedSet(cageNodes, map);
        // The objects' lists already hold the new numbers, so they go through an identity map:
        // renumberedSet then only sorts them and removes repeats, for the comparison with the
        // translated set.
        std::vector<int32_t> identity(size_t(layer->iNbNode));
        for (int k = 0; k < layer->iNbNode; ++k)
            identity[size_t(k)] = k;
        OBJECT* target = nullptr;
        for (int i = 0; i < layer->iNbObject && !target; ++i) {
            const OBJECT& o = layer->pObject[i];
            if (o.iDrawType != DRAWTYPE_CAGE || o.iNbNode <= 0 || !o.pNodeList)
                continue;
            if (renumberedSet(std::vector<int32_t>(o.pNodeList, o.pNodeList + o.iNbNode), identity) == set)
                target = &layer->pObject[i];
        }
        std::vector<int32_t> body;
        // The body's old numbers run from B to nodesBefore - 1 and are translated by the map.
        // Several may land on one node after the weld, hence the sorting and the removal of
        // repeats.
        for (int k = B; k < nodesBefore; ++k)
            body.push_back(map[size_t(k)]);
        std::sort(body.begin(), body.end());
        body.erase(std::unique(body.begin(), body.end()), body.end());
        if (target && !body.empty()) {
            // The hierarchy is built anew so that the fathers found in the next call match the
            // objects left after the weld. target points into the layer's object array, so no
            // object may be added or removed between finding it and using it.
            Object_DeleteHierarchy(layer);
            Object_RebuildHierarchyOfLayer(layer);
            Object_AddNodesToObjectAndFathers(layer, target, body.data(), int(body.size()));
        }
    }
    Facet_SelectionCreateWithNodeSelectionForLayer(layer);
    // Built once more because the cage object and its fathers may have gained nodes since the last
    // time.
    Object_DeleteHierarchy(layer);
    Object_RebuildHierarchyByQZR(layer);
    ObjectManager_ResetNeeded(0xffff);
    Model_CalculLayerGeometryExtrema(layer, 0);  // the new body is part of what the views fit
    return 1;
}

uint8_t PUSH3D_Push3DServices(const SCRIPT* step)
{
    // A step may carry its own record in the second parameter; without one the palette's global is
    // used. PUSH3D_DrawGhost works on the global in either case.
    PUSH3D* s = step && step->i64Param2 ? reinterpret_cast<PUSH3D*>(intptr_t(step->i64Param2)) : &Push3D;
    switch (step ? step->i64Param1 : 0) {
        case 2: openPalette(s); break;
        case 3:
            if (s->window) {
                // Ends the state that "TMes" began: the hint is hidden and the button enabled
                // before the measure is taken over. Without an open palette the step is ignored.
                plat::ShowControl(ctl(s->window, "2Pts"), false);
                plat::EnableControl(ctl(s->window, "TMes"), true);
                PUSH3D_OnCommand(s, sig("Meas"));
            }
            break;
        case 6:
            if (pLayerCur)
                PUSH3D_Generate(s, pLayerCur);
            break;
        case 4: closePalette(s); break;
        default: break;
    }
    return 1;
}

void PUSH3D_InstallScripts()
{
    // Ties the ghost, the services and the global record to the script table, which is how the
    // steps above come to be called.
    MESHTOOL_InstallScript(scriptExtrudeMesh, &PUSH3D_DrawGhost, &PUSH3D_Push3DServices, &Push3D, 445, true);
}
