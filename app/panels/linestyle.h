// Line styles and the pen table: the style that the line-style bar shows and new vectors receive, the document's
// table of pen widths, the effective style of a vector, the pen table's stored form and the transposition of pen
// indices between tables. Also the line-style bar, the pen sizes dialog and the selection by line style.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "windowing/window.h"

// A line style (24 bytes, stored as such in the preferences and in curve objects).
struct LINESTYLE {
    int32_t iColor;       // colour index
    int32_t iPen;         // pen index into tabUserPens; -1 when the bar shows none
    int32_t iLineType;    // 0 solid, k the k-th line type; -1 when the bar shows none
    int32_t iKind;        // rays: 1 none, 2 one, 3 both, 5 one (construction), 6 both (construction), 4 undetermined
    int32_t iLayerStyle;  // 1 the vector follows its layer, 0 its own style, 4 undetermined
    uint32_t dwFlags;     // bit 0 visible
};
static_assert(sizeof(LINESTYLE) == 24, "a line style is 24 bytes");
using PENSTYLE = LINESTYLE;

extern LINESTYLE csCurrentStyle;
// The current (front) colour index, given to new geometry.
extern int iFrontColor;

// The pen table: a count (0 to 16), then 16 entries of a system-pen byte and a width in hundredths of a millimetre.
// A vector's pen index i selects entry i; entries at and past the count are not in use.
struct USERPEN {
    uint8_t bSystemPen;
    uint8_t pad[3];
    float flWidth;
};
struct USERPENSIZE {
    int32_t iNb;
    USERPEN pen[16];
};
static_assert(sizeof(USERPEN) == 8 && sizeof(USERPENSIZE) == 132, "the pen table is 132 bytes");
extern USERPENSIZE tabUserPens;

// The default style: the front colour, pen 4, solid, no ray, following the layer, visible.
void LineStyle_SetDefaultStyle(LINESTYLE* style);
// The default pens: eight system pens of 10, 15, 20, 25, 30, 50, 80 and 100 hundredths of a millimetre; with
// `alternative`, the last one is a user pen of 20. Slots 8 to 15 are left as they are.
void LineStyle_SetDefaultSizes(USERPENSIZE* pens, int alternative);
// Removes the user pens, the following ones moving down; the same table.
USERPENSIZE* LineStyle_RemoveNonSystemUserPens(USERPENSIZE* pens);
// The index of the pen nearest in width (the lower index of equally near ones); 0 for an empty table.
int LineStyle_FindNearest(float width, const USERPENSIZE* pens);

struct LAYER;
struct VECTOR;
// The effective style of a vector of a layer (nothing for an index outside the layer). An explicit pen at or past
// the pen count reads as the last pen (0 for an empty table); the vector itself is not changed. The bits of
// dwFlags other than bit 0 are kept.
void LineStyle_SetStyleFromVector(const LAYER* layer, int vector, LINESTYLE* style);
// The rays of a style word (bits 2 to 4) and back.
int LineStyle_RaysOfStyleWord(uint32_t style);

// The stored pen table ("UPEN"): a big-endian count, then per pen its flag byte, 3 padding bytes and a big-endian
// width. Reading: counts above 16 keep the first 16 pens; a payload shorter than its count fails after keeping
// the pens read so far; a short count leaves the table as it was.
bool LineStyle_NatifLoadBytes(const uint8_t* data, size_t size, USERPENSIZE* pens);
std::vector<uint8_t> LineStyle_NatifSaveBytes(const USERPENSIZE* pens);

// The explicit pen of every vector of the layer (of one vector), read against `source`, becomes the pen of
// `destination` nearest in width. A pen past the source count is read as the source's last pen; an empty source
// or destination gives pen 0. Neither table changes.
void LineStyle_TransposePensOfLayer(LAYER* layer, const USERPENSIZE* source, const USERPENSIZE* destination);
void LineStyle_TransposePenOfVector(VECTOR* vector, const USERPENSIZE* source, const USERPENSIZE* destination);

// ---- Selection by line style.
// Bits 0 to 5: same layer-or-own style, pen, line type, colour, rays, hidden vectors only; bit 28: whole style.
extern int32_t iLineStyleSelectCriteria;
// 1 when the candidate matches the wanted style under the criteria.
int LineStyle_CompareStyles(const LINESTYLE* wanted, const LINESTYLE* candidate, int32_t criteria);
// Selects the end nodes of every vector in scope (unlocked user layers) whose style matches the bar's.
void LineStyle_SelectFromStyle();
// The criteria dialog; 0.
int LineStyle_Filter_SelectFromStyle();

// ---- The line-style bar (dialog bar 1701) and the pen sizes dialog.
// Creates the bar (unplaced, not shown) through the dialog-bar table, from its interface file, and fills it; the
// bar's window (the existing one when there is one), or null.
HWND LineStyle_CreateBar();
// Registers the bar's creator (id 1701), so that environment files make it at its stored place.
void LineStyle_Install();
// The creation function the toolkit calls on a new bar window: fills the controls from csCurrentStyle; 1.
int LineStyle_OnCreate(HWND bar);
// Gives the bar's controls their help tags.
void LineStyle_ToolTipInit(HWND bar);
void LineStyle_On();
void LineStyle_Off();
bool LineStyle_IsVisible();
HWND LineStyle_Bar();
// Shows a style in the bar's controls, and reads the controls back (dwFlags is left as it is).
void LineStyle_SetStyle(const LINESTYLE* style);
void LineStyle_GetStyle(LINESTYLE* style);
// The bar's control actions, by the control's signature (the shell posts the commands they name).
void LineStyle_OnCommand(HWND bar, uint32_t signature, int id, uint32_t modifiers);
// Refills the pen pop-up (code 112) or the line-type pop-up (code 113).
void LineStyle_ComboNotify(int code);
// The pen sizes dialog; the exit item (1 OK, 2 Cancel). On OK the table takes the edited pens and every explicit
// vector keeps its width as nearly as the new table allows.
int PenSize_DialogMain();
// After a new document (its user pens removed, the defaults when none is left) or an opened one: the bar's pop-ups
// are refilled and the current style is reset.
void LineStyle_AfterDocument(bool newDocument);
// Applies the current style to the selected vectors of the unlocked layers, with undo.
void LineStyle_ApplyToSelection();
