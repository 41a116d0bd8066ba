/*
 * Keeps each owner's overlay record as an address in a window property and draws into the layers
 * it describes. Creation makes the windows, attaches the record and opens one drawing context per
 * layer. Later calls take the owner, look the record up anew, pick a layer by its kind, draw or
 * clear in that layer's context and flush its window to show the result. Resizing replaces the
 * contexts, so a context fetched earlier must not be kept across it. Disposal frees the record and
 * then removes the property.
 */
#include "drawing/overlay.h"

#include <cmath>

#include "windowing/msgbox.h"
#include "windowing/sound.h"

namespace {

// A missing property and a property holding null both return null; present tells them apart, since
// only the first is reported as an internal error by the callers that ask for it.
OVERLAYINFO* infoOf(HWND owner, bool* present = nullptr) {
    uint64_t v = 0;
    bool has = owner && plat::GetWindowPropertyValue(owner, kXWKR, kPropOverlay, &v);
    if (present) *present = has;
    return has ? reinterpret_cast<OVERLAYINFO*>(uintptr_t(v)) : nullptr;
}

void unreachable(const char* text) {
    Sound(11);
    MessageBox(nullptr, "!! Internal error !!", text, 193);  // bold message, then the explanation
}

plat::Context* beginLayer(HWND w, bool antialias) {
    plat::Context* c = plat::BeginWindowContext(w);
    if (c) plat::SetAntialias(c, antialias);
    return c;
}

// From origin and size to edges: origin (10, 20) with size 30 by 40 gives 10, 20, 40, 60.
plat::RectF rectOf(const CGRect& r) { return plat::RectF{r.x, r.y, r.x + r.width, r.y + r.height}; }

// Points into the record's own fields, so that a new context written through ctx is stored in the
// record. An unknown kind has null in all three, which callers test before dereferencing.
struct Layer {
    HWND* hwnd;
    plat::Context** ctx;
    CGRect* rect;
};
Layer layerOf(OVERLAYINFO* o, int kind) {
    switch (kind) {
        case 0: return {&o->hwnd0, &o->ctx0, &o->rect0};
        case 1: return {&o->hwnd1, &o->ctx1, &o->rect1};
        case 2: return {&o->hwnd2, &o->ctx2, &o->rect2};
        default: return {nullptr, nullptr, nullptr};
    }
}

void clearLayer(OVERLAYINFO* o, int kind, bool show = true) {
    Layer l = layerOf(o, kind);
    if (!l.hwnd || !*l.ctx) return;
    plat::ClearRect(*l.ctx, rectOf(*l.rect));
    if (show) plat::FlushWindowPort(*l.hwnd);
}

}  // namespace

OVERLAYINFO* OVERLAY_CreateOverlayObj() { return new OVERLAYINFO; }

// Ends each context before disposing of the window it draws into, and nulls each handle as it
// goes. The record itself is not freed: the caller deletes it.
void OVERLAY_EmptyOverlay(OVERLAYINFO* o) {
    if (!o) return;
    o->group = nullptr;
    plat::EndContext(o->ctx0);
    o->ctx0 = nullptr;
    if (o->hwnd0) plat::DisposeWindow(o->hwnd0);
    o->hwnd0 = nullptr;
    plat::DisposePixelMap(o->nodeLayer);
    o->nodeLayer = nullptr;
    plat::EndContext(o->ctx1);
    o->ctx1 = nullptr;
    if (o->hwnd1) plat::DisposeWindow(o->hwnd1);
    o->hwnd1 = nullptr;
    plat::EndContext(o->ctx2);
    o->ctx2 = nullptr;
    if (o->hwnd2) plat::DisposeWindow(o->hwnd2);
    o->hwnd2 = nullptr;
}

void OVERLAY_AttachOverlay(HWND owner, OVERLAYINFO* info) {
    if (!owner) return;
    if (info) plat::SetWindowPropertyValue(owner, kXWKR, kPropOverlay, uint64_t(reinterpret_cast<uintptr_t>(info)));
    else plat::RemoveWindowProperty(owner, kXWKR, kPropOverlay);
}

void OVERLAY_CreateOverlayWindow(HWND owner) {
    if (!owner || !plat::IsValidWindow(owner)) return;
    auto* o = OVERLAY_CreateOverlayObj();
    o->group = owner;
    plat::Rect content = plat::GetWindowContentBounds(owner);
    o->hwnd0 = plat::CreateWindow(plat::WindowClass::Overlay, content, "", owner);
    o->hwnd1 = plat::CreateWindow(plat::WindowClass::Overlay, content, "", owner);
    o->hwnd2 = plat::CreateWindow(plat::WindowClass::Overlay, content, "", owner);
    // The overlay is attached whole or not at all, so this test comes before the record is hung on
    // the owner.
    if (!o->hwnd0 || !o->hwnd1 || !o->hwnd2) {
        // What was made goes again; the owner has no overlay.
        OVERLAY_EmptyOverlay(o);
        delete o;
        return;
    }
    OVERLAY_AttachOverlay(owner, o);
    plat::ShowWindow(o->hwnd0);
    plat::ShowWindow(o->hwnd1);
    plat::ShowWindow(o->hwnd2);
    // The layers' rectangles start at 0, 0 because drawing is relative to each overlay window,
    // wherever the owner's content lies on the screen.
    o->rect0 = CGRect{0, 0, double(content.width()), double(content.height())};
    o->rect1 = o->rect2 = o->rect0;
    o->ctx1 = beginLayer(o->hwnd1, false);
    o->ctx0 = beginLayer(o->hwnd0, false);
    o->ctx2 = beginLayer(o->hwnd2, true);
    o->nodeLayer = plat::NewPixelMap(4, 4, true);
    if (plat::Context* c = plat::BeginContext(o->nodeLayer)) {
        plat::SetStrokeColour(c, {0, 0, 1, 0.75});
        plat::SetAntialias(c, false);
        plat::SetLineWidth(c, 1);
        plat::StrokeRect(c, {0.5, 0.5, 3.0, 3.0});
        plat::EndContext(c);
    }
}

void OVERLAY_DisposeOverlayWindow(HWND owner) {
    bool present = false;
    OVERLAYINFO* o = infoOf(owner, &present);
    if (!present) {
        unreachable("OVERLAY_DisposeOverlayWindow - Main window overlay unreachable.");
        return;
    }
    // Comes while the record is still attached and its contexts are still open; after the delete
    // below, the property holds a stale address until it is removed.
    DISPLAY_TEXT_NEAR_MOUSE_Erase(owner);
    if (o) {
        OVERLAY_EmptyOverlay(o);
        delete o;
    }
    plat::RemoveWindowProperty(owner, kXWKR, kPropOverlay);
}

plat::Context* OVERLAY_GetOverlayContext(HWND owner, int kind) {
    bool present = false;
    OVERLAYINFO* o = infoOf(owner, &present);
    if (!present) {
        unreachable("OVERLAY_GetOverlayContext - Main window overlay unreachable.");
        return nullptr;
    }
    if (!o) return nullptr;
    Layer l = layerOf(o, kind);
    return l.ctx ? *l.ctx : nullptr;
}

OVERLAYINFO* OVERLAY_GetOverlayInfoPtr(HWND owner) { return infoOf(owner); }

void OVERLAY_EraseOverlayOfWindow(HWND owner, int kind, bool show) {
    if (kind == 1) DISPLAY_TEXT_NEAR_MOUSE_Erase(owner);  // a label near the mouse belongs to the transient layer
    if (OVERLAYINFO* o = infoOf(owner)) clearLayer(o, kind, show);
}

void OVERLAY_FlushOverlayOfWindow(HWND owner, int kind) {
    OVERLAYINFO* o = infoOf(owner);
    if (!o) return;
    Layer l = layerOf(o, kind);
    if (l.hwnd && *l.hwnd) plat::FlushWindowPort(*l.hwnd);
}

// The windows take their place and size from the owner's content bounds, but the rectangles take
// the width and height passed. A later clear reaches the whole layer only if these are no smaller
// than the content.
void OVERLAY_ResizeOverlayOfWindow(HWND owner, int width, int height) {
    OVERLAYINFO* o = infoOf(owner);
    if (!o) return;
    plat::Rect content = plat::GetWindowContentBounds(owner);
    CGRect r{0, 0, double(width), double(height)};
    if (o->hwnd0) {
        plat::SetWindowContentBounds(o->hwnd0, content);
        o->rect0 = r;
    }
    if (o->hwnd1) {
        plat::SetWindowContentBounds(o->hwnd1, content);
        o->rect1 = o->rect0;
    }
    if (o->hwnd2) {
        plat::SetWindowContentBounds(o->hwnd2, content);
        o->rect2 = o->rect0;
    }
    // New contexts on the resized ports; each layer keeps the anti-aliasing it was made with.
    const int order[3] = {1, 0, 2};
    for (int kind : order) {
        Layer l = layerOf(o, kind);
        // A record with fewer layers has null contexts for the others, and these stay without one.
        if (!*l.ctx) continue;
        plat::EndContext(*l.ctx);
        *l.ctx = beginLayer(*l.hwnd, kind == 2);
    }
}

void OVERLAY_ToggleNodetInOverlayOfWindow(HWND owner, float x, float y, uint8_t show) {
    OVERLAYINFO* o = infoOf(owner);
    if (!o || !o->ctx0) return;
    // Cleared even when showing, so that the translucent marker does not darken when drawn twice.
    // The cleared square is half a pixel wider on each side than the image: for x = 10 it spans 8
    // to 13, the image 8.5 to 12.5.
    plat::ClearRect(o->ctx0, {x - 2.0, y - 2.0, x + 3.0, y + 3.0});
    if (show && o->nodeLayer) plat::DrawPixelMap(o->ctx0, o->nodeLayer, {x - 1.5, y - 1.5, x + 2.5, y + 2.5}, nullptr, false);
    plat::FlushWindowPort(o->hwnd0);
}

void OVERLAY_ScrollOverlayOfWindow(HWND owner) {
    DISPLAY_TEXT_NEAR_MOUSE_Erase(owner);
    for (int kind : {0, 2, 1})
        if (OVERLAYINFO* o = infoOf(owner)) clearLayer(o, kind);
}

void OVERLAY_DrawRedPointAtCenter(HWND owner) {
    OVERLAYINFO* o = infoOf(owner);
    if (!o) {
        Sound(1);
        return;
    }
    plat::Context* c = o->ctx1;
    if (!c) return;
    // The saved state undoes the translation below; without it each call would shift the origin of
    // the transient layer further.
    plat::SaveState(c);
    plat::ClearRect(c, rectOf(o->rect0));
    plat::Translate(c, o->rect0.width * 0.5, o->rect0.height * 0.5);
    plat::SetFillColour(c, {1, 0, 0, 0.5});
    plat::SetStrokeColour(c, {0, 0, 0, 0.5});
    plat::BeginPath(c);
    plat::AddArc(c, 0, 0, 4, 2 * M_PI, 0, true);
    plat::ClosePath(c);
    plat::FillAndStrokePath(c);
    plat::RestoreState(c);
    plat::FlushWindowPort(o->hwnd1);
}

void DrawSelectionHole(HWND window, float x, float y, float width, float height, bool clearOnly, bool centreMark) {
    OVERLAYINFO* o = infoOf(window);
    if (!o) {
        Sound(1);
        return;
    }
    plat::Context* c = o->ctx1;
    if (!c) return;
    plat::RectF all = rectOf(o->rect1);
    plat::ClearRect(c, all);
    if (!clearOnly) {
        plat::SaveState(c);
        plat::SetFillColour(c, {0.85, 0.85, 0.85, 0.5});
        plat::SetStrokeColour(c, {0, 0, 0, 1});
        plat::SetLineDash(c, {});
        plat::SetAntialias(c, false);
        plat::FillRect(c, all);
        // The veil is filled first and the hole cleared out of it. The frame comes after the clear
        // because its line straddles the edge, and clearing later would wipe its inner half.
        plat::RectF hole{x, y, x + double(width), y + double(height)};
        plat::ClearRect(c, hole);
        plat::SetLineWidth(c, 1.5);
        plat::StrokeRect(c, hole);
        if (centreMark) {
            plat::SetAntialias(c, true);
            plat::SetLineWidth(c, 1);
            plat::BeginPath(c);
            plat::AddArc(c, x + width / 2.0, y + height / 2.0, 4, 0, 2 * M_PI, false);
            plat::ClosePath(c);
            plat::FillAndStrokePath(c);
        }
        plat::RestoreState(c);
    }
    // Reached with clearOnly too, so that the removal shows at once.
    plat::FlushWindowPort(o->hwnd1);
}
