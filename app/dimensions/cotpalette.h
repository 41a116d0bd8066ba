// The dimension palette: the dialog bar (id 1301) that holds the settings of the next dimension and shows those of
// the selected ones. Its controls are the numbered items "CDLG_n" of the interface file "VRKNib_DimStyle", grouped
// into panes ("CPAN_n", n the pane's first item) that are stacked for the dimension type shown; the colours of its
// wells live in the globals below while it is open. Cotation_GetStyle and Cotation_SetStyle (cotstyle.h) move a
// style between those items and a CDS; the item handlers, the swatches and the preview are in cotpanes.cpp.
#pragma once

#include <cstdint>
#include <string>

#include "dimensions/cotops.h"
#include "dimensions/cotstyle.h"
#include "windowing/dialog.h"
#include "windowing/window.h"

extern HWND hwndCotationDialogbar;   // the bar's window
extern HWND hwndCotationDialogRef;   // the window whose items the style exchange reads (the same window)

// The colour words of the wells while the palette is open (layouts of the blocks they show).
extern int32_t iTextColor, iTCoteColor, iTRappelColor, iFillColor, iFillBrush, iFillMotifColor, iFillContourColor,
    iHachuresColor, iDesignColor, iHabillPenColor, iHabillFillColor, iHabillFillBrush, iImageContourColor;
extern uint16_t rgbImageTransparencyColor[3];
extern uint8_t bTransparencyColorDeterminate;
extern uint8_t bTextIndeterminate;
extern uint8_t bShowPreview, bTextMore, bTCoteMore, bTRappelMore, bDesignMore;
extern int32_t iLastSelectedLinearUnit1, iLastSelectedLinearUnit2, iLastSelectedAngularUnit1,
    iLastSelectedAngularUnit2;

// The list positions of item 1 and back: iCotHach[position] is the type (-1 the blank entry), iTypeHach[type] the
// position of a type 0 to 12.
extern const int32_t iCotHach[14];
extern const int32_t iTypeHach[13];

// The palette's half of Cotation_GetStyle, Cotation_GetCurrentType and Cotation_SetStyle: the first item whose
// mixed value keeps the style from making a dimension of its type (0: none), the type of item 1.
int Cotation_PaletteGetStyle(CDS* style);
int32_t Cotation_PaletteCurrentType();
void Cotation_PaletteSetStyle(const CDS* style);
// True while the exchange sets the items (their hits are then not the user's).
bool Cotation_ExchangeBusy();
// Merges the style N into M: every setting on which they differ becomes mixed (firstRgb: the first style's image
// transparency colour).
void Cotation_MergeStyles(CDS* M, const CDS* N, const uint16_t firstRgb[3]);
// Loads the palette from the selected dimensions of every layer; nothing when none is selected.
int Cotation_ResetDialog();

// An item of the palette (null when the palette does not exist or has no such item).
ControlRef Cotation_Item(int item);

// The bar: made from its stored descriptor by the environment loader, or shown and hidden by command 467.
void Cotation_InstallPalette();
HWND Cotation_CreateBar();
bool Cotation_PaletteVisible();
void Cotation_TogglePalette(uint32_t value);
void Cotation_OnCreate(HWND window);
// Gives the palette's controls their help tags.
void Cotation_ToolTipInit(HWND window);
void Cotation_OnDelete();
// Writes the palette's settings into the preferences domain (read again when the palette is made).
void Cotation_SaveLastStyle(const std::string& domain);

// Lays the panes out for the type shown (hide flag: the panes are hidden while they move) and sizes the window.
void Cotation_Main_SetSize(HWND window, int hide);
void Cotation_FreezeControls();
// Hands an item's use to the pane handlers; `extra` is the modifiers for swatches, the part code otherwise.
void Cotation_OnCommand(HWND window, int item, ControlRef control, uint32_t extra);
// What the handlers do after a change: the preview is redrawn, the style pop-up shows the matching style.
void Cotation_AfterChange();
// The transparency picker at the pointer (global): a grey bar starting on the mean of `start`, dragged while the
// button is held; each position writes its percentage (of 50 with `scaleFlag` 1, else of 100) into the top byte of
// `destination` and redraws the preview. The fraction picked; the starting one, the destination untouched, when the
// bar was not moved.
double Cotation_Text_GetTransparency(plat::PointF pointer, const RGBColor& start, int32_t* destination, int scaleFlag);
// The mouse wheel over an item of the palette: d notches (positive away from the user) step its value down by d
// steps of the item's own size, kept in its range; the controls change directly, then the preview follows.
void Cotation_OnWheelMove(int delta, int item);
void Cotation_UpdateFromExternalCommand(int what);
void Cotation_Preview_Redraw();
// The image well (item 193) holds the pool entry, its label "name (width x height)" with the file's name as written;
// false without a palette.
struct PICTPOOLENTRY;
bool Cotation_ShowImageInWell(const PICTPOOLENTRY* entry);
// A drop on the palette: an image desk object of this program goes into the image well (any other desk object is
// taken without effect); -1857 for a drop that carries nothing.
int16_t Cotation_DragReceiveProc(HWND window, void* refCon, void* drag);
// Drag tracking over the palette: the image well is framed in the drag highlight colour while a desk object of this
// program is over it, and redrawn plain when the pointer leaves it.
int16_t Cotation_TrackDragProc(int16_t message, HWND window, void* refCon, void* drag);
bool Cotation_ImageWellLit();
// The image well's bounds on the screen; empty when the palette or the well's pane is not shown.
plat::Rect Cotation_ImageWellOnScreen();

// The pane handlers (cotpanes.cpp), each answering 1 when it handled the item.
int Cotation_Main_OnCommand(HWND window, int item, ControlRef control, uint32_t extra);
int Cotation_Text_OnCommand(HWND window, int item, ControlRef control, uint32_t extra);
int Cotation_Lines_OnCommand(HWND window, int item, ControlRef control, uint32_t extra);
int Cotation_Fill_OnCommand(HWND window, int item, ControlRef control, uint32_t extra);
int Cotation_Habillage_OnCommand(HWND window, int item, ControlRef control, uint32_t extra);
// The swatches' painters and the pop-ups' contents, installed at creation.
void Cotation_InstallSwatches(HWND window);
void Cotation_FillLinePopups();
void Cotation_FillPatternPopup();

// The dimension view scale: item 2 and the pop-ups of command 607.
extern int32_t iNumCurDimScale;
void Cotation_Main_SetViewScaleComboBoxText();
// Every dimension-scale pop-up shows the palette's item (iNumCurDimScale).
void Cotation_Main_SyncDimScaleCombos();
// The dimension scale menu of the combos: the 21 standard scales, the mixed-scale item and the current scale, in
// italic, each "<-> " and its text; answers the item count. The item to show is iNumCurDimScale.
namespace plat { struct Menu; }
int Cotation_Main_BuildMenu(plat::Menu* menu);
int Cotation_Main_LocateThisScaleValue(float scale);
void Cotation_Main_ChooseScale(int selection);
// The scale pop-ups of command 607 outside the palette: an item chosen (1-based) sets the scale as in the palette.
struct CTRLNOTIFY;
bool Cotation_Main_ComboNotify(const CTRLNOTIFY& notification);
