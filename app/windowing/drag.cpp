/*
 * Starts drags of objects, pictures and toolbar items. Each UTIL_MyDoDrag variant builds a
 * plat::DragRequest through Start, adds an image with its offset from the mouse, sets the item
 * bounds and answers what plat::TrackDrag returns. UTIL_DragWithControlImage renders a control and
 * goes through the image variant. The variants differ in where the image sits under the mouse and
 * in which extra flavours go along. Points and rectangles come in window coordinates, whereas the
 * request holds global ones.
 */
#include "windowing/drag.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/graphics.h"
#include "platform/userpanes.h"
#include "platform/windows.h"
#include "windowing/gdi.h"

const char* const kClippingText =
    "This file contains a Vornik clipping. Drag&Drop into a Vornik Window to retrieve the contained object.";

namespace {

plat::PointF MouseOf(const plat::Event& e) { return e.value<plat::PointF>(plat::kParamMouseLocation); }

// Copies the data, so the request does not depend on the caller's buffer; null data gives an empty
// flavour whatever the size says.
std::vector<uint8_t> Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    return data ? std::vector<uint8_t>(p, p + size) : std::vector<uint8_t>();
}

// Moves a rectangle from the window's content coordinates to the screen; without a window it
// passes unchanged.
plat::Rect Global(HWND window, const Rect& r) {
    plat::Rect c = window ? plat::GetWindowContentBounds(window) : plat::Rect{};
    return plat::Rect{c.left + r.left, c.top + r.top, c.left + r.right, c.top + r.bottom};
}

plat::Rect Union(const plat::Rect& a, const plat::Rect& b) {
    return plat::Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                      std::max(a.bottom, b.bottom)};
}

// The image drawn at a size: nearest pixels, enough for a drag image.
void Fit(const DragImage& in, int width, int height, plat::DragRequest* out) {
    // An empty size or a pixel buffer too short for its dimensions leaves the request without an
    // image, and the drag goes on without one.
    if (width <= 0 || height <= 0 || in.width <= 0 || in.height <= 0 ||
        in.rgba.size() < size_t(in.width) * in.height * 4)
        return;
    out->imageWidth = width;
    out->imageHeight = height;
    out->imageRGBA.resize(size_t(width) * height * 4);
    // Integer division picks the source pixel: from 4 columns to 2, columns 0 and 1 read source
    // columns 0 and 2, so the index stays inside the source.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::memcpy(&out->imageRGBA[(size_t(y) * width + x) * 4],
                        &in.rgba[(size_t(y * in.height / height) * in.width + x * in.width / width) * 4], 4);
}

void Whole(const DragImage& in, plat::DragRequest* out) { Fit(in, in.width, in.height, out); }

// Item bounds: the rectangle at the global point, joined with the region's global bounds.
void SetBounds(plat::DragRequest* req, HWND window, int left, int top, int width, int height, const Rect* region) {
    req->itemBounds = plat::Rect{left, top, left + width, top + height};
    if (region) req->itemBounds = Union(req->itemBounds, Global(window, *region));
}

// The flavour given here comes first in the list; callers append theirs after it.
plat::DragRequest Start(const plat::Event& mouseDown, HWND window, uint32_t flavour, const void* data, size_t size,
                        uint32_t flags) {
    plat::DragRequest req;
    req.source = window;
    req.mouse = MouseOf(mouseDown);
    req.flavours.push_back({flavour, Bytes(data, size), flags});
    return req;
}

// The translucency is in the low two bits, so other image flags do not disturb the test.
bool Darker(uint32_t imageFlags) {
    uint32_t t = imageFlags & 3;
    return t == kDragDarkTranslucency || t == kDragDarkerTranslucency;
}

}  // namespace

// Makes a length byte followed by the text, without a terminating zero: "Oak" gives 7 and then
// VRK_Oak. The cut at 254, prefix included, keeps the length within one byte; a null name leaves
// the prefix alone.
std::vector<uint8_t> UTIL_ClippingName(const char* name) {
    std::string s = std::string("VRK_") + (name ? name : "");
    if (s.size() > 254) s.resize(254);
    std::vector<uint8_t> out(s.size() + 1);
    out[0] = uint8_t(s.size());
    std::memcpy(out.data() + 1, s.data(), s.size());
    return out;
}

// The data is offered to the sender only. If the image cannot be made, its status is returned and
// no drag begins; with no pixel map, or a source wholly outside it, the drag runs without an
// image.
plat::OSStatus UTIL_MyDoDrag(const plat::Event& mouseDown, HWND window, const Point* topLeft, PixMapHandle pixMap,
                             const Rect* source, int /*dx*/, int /*dy*/, int /*ignored*/, uint32_t flavour,
                             const void* data, size_t size, const Rect* region) {
    plat::DragRequest req = Start(mouseDown, window, flavour, data, size, plat::kFlavorSenderOnly);
    Point g = topLeft ? *topLeft : Point{};
    ClientToScreen(window, &g);
    Rect src = source ? *source : Rect{};
    if (pixMap) {
        // The source rectangle's part of the pixel map (within the map) in a world of its own, made an image.
        const Rect within{std::max<int16_t>(src.top, 0), std::max<int16_t>(src.left, 0),
                          int16_t(std::min<int>(src.bottom, plat::PixelMapHeight(pixMap))),
                          int16_t(std::min<int>(src.right, plat::PixelMapWidth(pixMap)))};
        GWorldPtr world = nullptr;
        PixMapHandle part = within.right > within.left && within.bottom > within.top
                                ? UTIL_ExtractPixMapFromPixMat(pixMap, &within, &world)
                                : nullptr;
        CGImageRef image = nullptr;
        const int status = part ? UTIL_CreateCGImageFromPixMaps(part, &image) : 0;
        // Released after the image is made from it but before the status is tested, so the failing
        // path frees it too.
        if (world) DisposeGWorld(world);
        if (status != 0) return plat::OSStatus(status);
        if (image) {
            req.imageWidth = plat::PixelMapWidth(image);
            req.imageHeight = plat::PixelMapHeight(image);
            req.imageRGBA = plat::PixelMapRGBA(image);
            plat::DisposePixelMap(image);
        }
        // Offset of the image's corner from the mouse: a corner at 100,100 with the mouse at
        // 130,110 gives -30,-10, which keeps the grabbed spot under the pointer.
        req.offsetX = int(g.h - req.mouse.x);
        req.offsetY = int(g.v - req.mouse.y);
        req.darker = true;
    }
    SetBounds(&req, window, g.h, g.v, src.right - src.left, src.bottom - src.top, region);
    return plat::TrackDrag(req);
}

plat::OSStatus UTIL_MyDoDragWithPict(const plat::Event& mouseDown, HWND window, const Point* topLeft,
                                     const DragPicture* picture, const Rect* pictRect, const Rect* /*imageRegion*/,
                                     uint32_t imageFlags, uint32_t flavour, const void* data, size_t size,
                                     const Rect* region, uint32_t flavourFlags, const char* clippingName,
                                     bool /*noZoomBack: the drop is not animated back here*/) {
    plat::DragRequest req = Start(mouseDown, window, flavour, data, size, flavourFlags);
    // The clipping flavours let other programs take the drag, so they are left out when the data
    // is for the sender only or no clipping name is given.
    if (!(flavourFlags & plat::kFlavorSenderOnly) && clippingName) {
        if (picture) req.flavours.push_back({plat::FourCC("PICT"), picture->data, 0});
        req.flavours.push_back({plat::FourCC("TEXT"), Bytes(kClippingText, std::strlen(kClippingText)), 0});
        req.flavours.push_back({plat::FourCC("clnm"), UTIL_ClippingName(clippingName), 0});
    }
    Point g = topLeft ? *topLeft : Point{};
    ClientToScreen(window, &g);
    Rect r = pictRect ? *pictRect : Rect{};
    int w = r.right - r.left, h = r.bottom - r.top;
    if (picture) {
        // Scaled to pictRect; with a null rectangle the size is 0 and no image is attached.
        Fit(picture->image, w, h, &req);
        req.offsetX = int(g.h - req.mouse.x);
        req.offsetY = int(g.v - req.mouse.y);
        req.darker = Darker(imageFlags);
    }
    SetBounds(&req, window, g.h, g.v, w, h, region);
    return plat::TrackDrag(req);
}

plat::OSStatus UTIL_MyDoDragWithCGImage(const plat::Event& mouseDown, HWND window, const Point* topLeft,
                                        const DragImage* image, const Rect* rect, const Rect* /*imageRegion*/,
                                        uint32_t flavour, const void* data, size_t size, const Rect* region,
                                        uint32_t flavourFlags, bool /*noZoomBack*/) {
    plat::DragRequest req = Start(mouseDown, window, flavour, data, size, flavourFlags);
    Point g = topLeft ? *topLeft : Point{};
    ClientToScreen(window, &g);
    Rect r = rect ? *rect : Rect{};
    int w = r.right - r.left, h = r.bottom - r.top;
    if (image) {
        Whole(*image, &req);
        // Centres the drag rectangle on the mouse, so 64 by 48 gives -32,-24. The image keeps its
        // own size; topLeft affects only the item bounds.
        req.offsetX = -w / 2;
        req.offsetY = -h / 2;
        req.darker = true;
    }
    SetBounds(&req, window, g.h, g.v, w, h, region);
    return plat::TrackDrag(req);
}

// Used where no mouse event is at hand. A null control answers userCanceledErr; a control that
// cannot be rendered is still dragged, without an image.
plat::OSStatus UTIL_DragWithControlImage(HWND window, plat::Control* control, uint32_t flavour, const void* data,
                                         size_t size) {
    if (!control) return plat::userCanceledErr;
    DragImage image;
    if (plat::PixelMap* picture = plat::RenderControl(control)) {
        image.width = plat::PixelMapWidth(picture);
        image.height = plat::PixelMapHeight(picture);
        image.rgba = plat::PixelMapRGBA(picture);
        plat::DisposePixelMap(picture);
    }
    const plat::Rect b = plat::GetControlBounds(control);
    // Stands in for the mouse-down the image variant reads its position from, taken at the current
    // pointer.
    plat::Event down(plat::kEventClassMouse, plat::kEventMouseDown);
    down.set(plat::kParamMouseLocation, plat::GetGlobalMouse());
    // Point and Rect take the vertical value first, unlike plat::Rect, which begins with left.
    Point topLeft{int16_t(b.top), int16_t(b.left)};
    Rect rect{int16_t(b.top), int16_t(b.left), int16_t(b.bottom), int16_t(b.right)};
    return UTIL_MyDoDragWithCGImage(down, window, &topLeft, image.width > 0 ? &image : nullptr, &rect, nullptr, flavour,
                                    data, size, nullptr, 0, true);
}

plat::OSStatus UTIL_MyDoDragBarWithCGImage(const plat::Event& mouseDown, HWND window, const Rect* barRect,
                                           const DragImage* image, const Rect* itemRect, const Rect* /*imageRegion*/,
                                           uint32_t imageFlags, uint32_t flavour, const void* data, size_t size,
                                           const Rect* region, uint32_t flavourFlags, bool /*noZoomBack*/) {
    plat::DragRequest req = Start(mouseDown, window, flavour, data, size, flavourFlags);
    plat::PointF m = req.mouse;
    plat::Rect content = window ? plat::GetWindowContentBounds(window) : plat::Rect{};
    plat::Rect frame = window ? plat::GetWindowFrameBounds(window) : plat::Rect{};
    int localX = int(m.x) - content.left, localY = int(m.y) - content.top;
    bool side = GetWindowAttributes(window) & kWinAttrSideTitleBar;
    // The strips between frame and content on the left and at the top, which is where a title bar
    // takes its room.
    int titleWidth = content.left - frame.left, titleHeight = content.top - frame.top;
    bool horizontal = side;
    // With no title bar at the side or the top, the bar's shape decides: wider than tall counts as
    // horizontal.
    if (!side && titleHeight <= 0 && barRect) horizontal = (barRect->right - barRect->left) > (barRect->bottom - barRect->top);
    Rect r = itemRect ? *itemRect : Rect{};
    int w = r.right - r.left, h = r.bottom - r.top;
    if (image) {
        Whole(*image, &req);
        // Measured from the frame's edge on the title bar's side: with the mouse 20 below the
        // content's top and a title of 12, offsetY is -32.
        req.offsetX = -localX - (horizontal ? titleWidth : 0);
        req.offsetY = -localY - (horizontal ? 0 : titleHeight);
        req.darker = Darker(imageFlags);
        SetBounds(&req, window, localX, localY, w, h, region);
    } else {
        SetBounds(&req, window, 0, 0, w, h, region);
    }
    return plat::TrackDrag(req);
}
