// The layer info pop-up: while the mouse button is held on a layer icon of the layer window, a small window shows
// the layer's name, counts, thickness, state, building type, colour, line type and a preview of the layer alone. The
// pop-up follows the mouse over the other icons: over a stack icon it shows the combination behind it and flashes its
// layers in the drawing window. Releasing the button ends it.
//
// The preview control ('LIma') and its record are shared with the layer preview window: the layer previewed is
// copied into the working layer (slot 0), and the control shows that layer alone, drawn by the drawing window's
// painter in the record's point of view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/layer.h"
#include "platform/graphics.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "windowing/window.h"

struct COMBINAISON;

// The record behind a preview control (kept on the control as its 'INFO' property, in this process only).
struct LAYERPREVIEW {
    int32_t layer = 0;     // the layer number (for a combination, its index)
    POV pov{};             // the point of view it is drawn in
    uint8_t content = 0;   // 1 when there is something to draw
};

// The layers of those numbers (the ones that exist) copied into the working layer, which takes the style of
// `style` (pen, thickness, colour, line type, visibility) when one is given. False when nothing was copied (the
// working layer is then empty).
bool LAY_CopyIntoWorkingLayer(const std::vector<int>& numbers, const LAYER* style);
// Empties the working layer.
void LAY_InfoEmptyWorkingLayer();

// The working layer drawn alone by the drawing window's painter in the record's point of view, fitted into a
// picture of that size; the caller disposes of it. Null without content.
plat::PixelMap* LAY_InfoRenderPreview(const LAYERPREVIEW& record, int width, int height);

// The preview control's record: stored (the picture drawn again and the control redrawn), read, removed.
void LAY_InfoStoreRecord(ControlRef control, const LAYERPREVIEW& record);
bool LAY_InfoGetRecord(ControlRef control, LAYERPREVIEW* record);
void LAY_InfoRemoveRecord(ControlRef control);
// Installs the painters of the window's preview ('LIma'), colour swatch ('LCol') and line sample ('LTyp').
void LAY_InfoInstallPainters(HWND window);
// Forgets the pictures kept for the window's controls (before the window goes).
void LAY_InfoForgetWindow(HWND window);

// The texts of the pop-up's fields for a layer or a combination (signature -> text), and its title (UTF-8).
struct LAYERINFOTEXTS {
    std::string title;
    std::vector<std::pair<uint32_t, std::string>> fields;
    int32_t colour = -1;     // palette index of the swatch, -1 grey
    int32_t lineType = -1;   // -1 no line sample
    int nodes = 0;
};
LAYERINFOTEXTS LAY_InfoTexts(const LAYER* layer);
LAYERINFOTEXTS LAY_GroupInfoTexts(const COMBINAISON& combination);

// Fills the pop-up (or any window with the same controls) for a layer and prepares its preview.
void LAY_InfoWindowPrepare(LAYER* layer, HWND window);
// Fills it for a combination; 1 when a preview of its layers was prepared, else 0.
int LAY_GroupInfoWindowPrepare(const COMBINAISON* combination, int index, HWND window);

// Where the pop-up goes (global rectangles): beside a bar taller than wide, else above it, kept 10 inside the
// screen; without a preview (narrow) its right edge comes 350 to the left.
plat::Rect LAY_InfoPopUpRect(const plat::Rect& icon, const plat::Rect& bar, int width, int height,
                             const plat::Rect& screen, bool narrow);

// The pop-up for the layer pressed: follows the mouse until the button is released. The layer shown last, or null
// when the last thing shown was a combination; `modifiers` (may be null) gets the keys held at the release.
LAYER* LAY_DisplayLayerInfo(LAYER* layer, uint32_t* modifiers = nullptr);
// The pop-up window while it is up (null otherwise).
HWND LAY_InfoPopUp();
