// The overlay of a window: transparent windows that never take a click, laid exactly over the owner's content,
// into which all provisional feedback is drawn (ghosts, marks, highlights), so that clearing a layer removes it
// without repainting the view. The record hangs on the owner as window property 'Ovrl'. Kinds: 0 the main layer
// (selection highlight, pinned points; cleared with every repaint of the owner), 1 transient feedback (ghosts,
// reticule, snap marks), 2 the sculpt and mesh tools' previews (drawn anti-aliased). Coordinates are the owner's
// content pixels, y downward.
#pragma once

#include "platform/graphics.h"
#include "windowing/window.h"

struct OVERLAYINFO {
    void* group = nullptr;  // the owner the overlay windows move with (there are no window groups here)
    HWND hwnd0 = nullptr;
    plat::Context* ctx0 = nullptr;
    CGRect rect0;
    HWND hwnd1 = nullptr;
    plat::Context* ctx1 = nullptr;
    CGRect rect1;
    plat::PixelMap* nodeLayer = nullptr;  // 4 x 4 blue square outline
    HWND hwnd2 = nullptr;
    plat::Context* ctx2 = nullptr;
    CGRect rect2;
};

OVERLAYINFO* OVERLAY_CreateOverlayObj();
void OVERLAY_EmptyOverlay(OVERLAYINFO* info);
// Builds the three-layer overlay of the owner and attaches it; nothing is attached when a window cannot be made.
void OVERLAY_CreateOverlayWindow(HWND owner);
void OVERLAY_DisposeOverlayWindow(HWND owner);
// Attaches a record made elsewhere (the one-layer overlays of other windows); null detaches.
void OVERLAY_AttachOverlay(HWND owner, OVERLAYINFO* info);
plat::Context* OVERLAY_GetOverlayContext(HWND owner, int kind);
OVERLAYINFO* OVERLAY_GetOverlayInfoPtr(HWND owner);
// Clears one layer; with show false its clear pixels are shown by the owner's next paint (which paints its layers
// with it), not by a paint of the layer's own.
void OVERLAY_EraseOverlayOfWindow(HWND owner, int kind, bool show = true);
void OVERLAY_FlushOverlayOfWindow(HWND owner, int kind);
void OVERLAY_ResizeOverlayOfWindow(HWND owner, int width, int height);
void OVERLAY_ToggleNodetInOverlayOfWindow(HWND owner, float x, float y, uint8_t show);
void OVERLAY_ScrollOverlayOfWindow(HWND owner);
void OVERLAY_DrawRedPointAtCenter(HWND owner);

// The selection rectangle with a hole: a translucent grey veil over the overlay's kind-1 layer with the rectangle
// left clear and framed, and a centre mark when asked; clear only removes it.
void DrawSelectionHole(HWND window, float x, float y, float width, float height, bool clearOnly, bool centreMark);
