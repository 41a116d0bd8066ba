// The four-view display: four borderless panes over the drawing window's content showing the model at once in the
// camera view and in the top, right and front views, each through the ordinary paint with its own fitted
// projection, while the drawing window itself does not paint. The point of view in force at the opening is put
// back at the closing, except for its render type.
#pragma once

#include <cstdint>

#include "model/model.h"
#include "viewpoints/pov.h"
#include "windowing/window.h"

extern HWND hwndV1, hwndV2, hwndV3, hwndV4;
extern POV SavPov;
extern int32_t iLastShowSave;
constexpr uint32_t kPropViewType = plat::FourCC("VTYP");

// Opens the display; 0 (and nothing left open) when a pane cannot be made.
int FourViews_Create();
int32_t FourViews_Destroy();
void FourViews_OnSize();
void FourViews_Redraw();
void FourViews_OnPaint(HWND pane);
// Pane `index` (0 to 3) of a client rectangle, in its local coordinates; the view kinds are 4, 1, 2, 3.
void FourViews_PaneRect(int index, const MODELRECT* client, MODELRECT* out);
int32_t FourViews_PaneViewKind(int index);
// A pane's client rectangle inset by a twentieth on each side, as the pane paints it.
void FourViews_InsetRect(MODELRECT* r);
