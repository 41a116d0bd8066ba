// The thick-polyline tool: a band of a given width along a clicked polyline, written into the current layer as
// the two offset lines of its outline, with mitred corners and width steps where the width changes.
#pragma once

#include <cstdint>

#include "drawing/drawwin.h"
#include "interactive/script.h"
#include "platform/graphics.h"
#include "platform/interface.h"
#include "platform/windows.h"

// The settings, kept in the preferences under "ThickPoly" as 32 bytes in this layout (each field big-endian).
// The window slot is stored as 0 and never taken back.
struct THICKPOLY {
    uint32_t hwnd;            // the palette window, 0 when none (not a pointer on this machine: a flag)
    int16_t rectWindow[4];    // the palette's last bounds: top, left, bottom, right
    float flWidthStart;       // width at the start of each new segment
    float flWidthEnd;         // width at the end of the segment being drawn
    float flElevation;        // the outline's coordinate along the normal of the drawing plane
    float flJoinAngle;        // degrees: largest turn at which a change of width makes a step, not a mitre
    uint8_t bChainWidths;     // after each click the start width takes the end width
    uint8_t reserved29;
    uint8_t bCrossLines;      // cross edges at the start, at every inner node and at the end
    uint8_t reserved31;
};
static_assert(sizeof(THICKPOLY) == 32, "the stored record is 32 bytes");
extern THICKPOLY ThickPoly;

void THICKPOLY_Init(THICKPOLY* record);
// The stored form and back; a value of another size, or with widths that are not numbers or negative, is
// refused (false) and the record is left as it was.
void THICKPOLY_Store(const THICKPOLY& record, uint8_t out[32]);
bool THICKPOLY_Load(THICKPOLY* record, const uint8_t* data, int size);

// The service of the tool's script: the code in p1, the record in p2. Always 1.
uint8_t THICKPOLY_ThickPolyServices(const SCRIPT* step);
void THICKPOLY_Generate(THICKPOLY* record);
uint8_t THICKPOLY_ThickPolyScanner(const SCRIPT* step, int32_t command);

// The outline point at the start (Begin) or end (End) of segment i of the picked axis on side 1 (right) or 0
// (left); trailing stands for the point after the last picked node. Begin answers 1 when its point is the end
// point of the previous segment on that side, 0 when the callers join the two by an edge. final: the last picked
// node ends the band (the generator), else the band goes on to the trailing node (the ghost).
uint8_t DRAW_ThickPolyGetNodeAtPointBegin(uint8_t side, int i, CLICKNODE* out, const CLICKNODE* trailing);
void DRAW_ThickPolyGetNodeAtPointEnd(uint8_t side, int i, CLICKNODE* out, const CLICKNODE* trailing, uint8_t final);
// The band as it will be made, its last segment running to the mouse.
void DRAW_ThickPolyGhost(plat::Context* c, const CLICKNODE* mouse, float widthStart, float widthEnd, float elevation);

// The palette (non-modal, while the tool runs) and the same window as the modal settings dialog (command 515).
// Show: nothing when it is visible; a hidden one is shown again where it was; else it is made.
void THICKPOLY_DialogShow(THICKPOLY* record, bool modal);
void THICKPOLY_DialogMain(THICKPOLY* record, bool modal);
void THICKPOLY_DialogClose(THICKPOLY* record);
// The palette's fields from the record, when it exists.
void THICKPOLY_FillPalette(THICKPOLY* record);
void THICKPOLY_OnInitDialog(THICKPOLY* record);
// What a control of the window does (null: nothing but the ghost redrawn).
void THICKPOLY_OnCommand(THICKPOLY* record, plat::Window* window, plat::Control* control);
// The wheel over a field: its value less step x notches (0.05; 0.1 with Option, 1 with Command), then applied.
void THICKPOLY_OnWheelMove(THICKPOLY* record, plat::Window* window, uint32_t axis, int32_t delta,
                           plat::Control* control, uint32_t modifiers);
void THICKPOLY_InstallCommand();
// The palette's window while it exists, else null.
plat::Window* THICKPOLY_PaletteWindow();
