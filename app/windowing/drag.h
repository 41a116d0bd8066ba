// Drags out of a window: one item, one flavour (plus the clipping flavours of a named clipping), an image under
// the pointer, answering the drop status (0 when dropped).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/drag.h"
#include "platform/events.h"
#include "windowing/window.h"

namespace plat {
struct Control;
struct PixelMap;
}  // namespace plat

// An image for drags: RGBA, 8 bits each, top row first (what a window grab gives).
struct DragImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};
// A picture: its stored 'PICT' bytes and the image drawn from them.
struct DragPicture {
    std::vector<uint8_t> data;
    DragImage image;
};

constexpr uint32_t kDragDarkTranslucency = 1, kDragDarkerTranslucency = 2;
constexpr uint32_t kDragRegionAndImage = 0x10;

// The clipping text of 'TEXT' and the length-prefixed 'clnm' name ("VRK_" and the name, at most 255 bytes).
extern const char* const kClippingText;
std::vector<uint8_t> UTIL_ClippingName(const char* name);

// Each takes the mouse-down event (its 'mloc' is the global mouse location), the window, and the dragged item;
// regions are rectangles in window coordinates (null for none). The result is the drag's status.
// UTIL_MyDoDrag's image is the source rectangle of the pixel map (none without one).
plat::OSStatus UTIL_MyDoDrag(const plat::Event& mouseDown, HWND window, const Point* topLeft, plat::PixelMap* pixMap,
                             const Rect* source, int dx, int dy, int ignored, uint32_t flavour, const void* data,
                             size_t size, const Rect* region);
plat::OSStatus UTIL_MyDoDragWithPict(const plat::Event& mouseDown, HWND window, const Point* topLeft,
                                     const DragPicture* picture, const Rect* pictRect, const Rect* imageRegion,
                                     uint32_t imageFlags, uint32_t flavour, const void* data, size_t size,
                                     const Rect* region, uint32_t flavourFlags, const char* clippingName,
                                     bool noZoomBack);
plat::OSStatus UTIL_MyDoDragWithCGImage(const plat::Event& mouseDown, HWND window, const Point* topLeft,
                                        const DragImage* image, const Rect* rect, const Rect* imageRegion,
                                        uint32_t flavour, const void* data, size_t size, const Rect* region,
                                        uint32_t flavourFlags, bool noZoomBack);
// A drag from a press on a control of the window, now: `data` under `flavour`, the control as it shows under the
// pointer, the control's bounds as the dragged item.
plat::OSStatus UTIL_DragWithControlImage(HWND window, plat::Control* control, uint32_t flavour, const void* data,
                                         size_t size);
// The toolbar drag: the image at the mouse's place in the bar, less the bar's title bar.
plat::OSStatus UTIL_MyDoDragBarWithCGImage(const plat::Event& mouseDown, HWND window, const Rect* barRect,
                                           const DragImage* image, const Rect* itemRect, const Rect* imageRegion,
                                           uint32_t imageFlags, uint32_t flavour, const void* data, size_t size,
                                           const Rect* region, uint32_t flavourFlags, bool noZoomBack);
