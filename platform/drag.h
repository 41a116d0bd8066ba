// Drags out of a window: one item with one main flavour (and optional extra flavours), an image under the pointer
// and the answer of the drop.
//
// Flavours travel as "application/x-vornik-<four characters>" with the caller's exact bytes. A sender-only flavour
// carries a token instead of the bytes, valid only in this process (DraggedSenderOnlyData gives the bytes back), so
// that no address or private record ever leaves the program. Tests install a responder that stands for the person
// dropping; with no responder and no display the drag is refused at once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/windows.h"

namespace plat {

constexpr OSStatus userCanceledErr = -128;  // the drag ended without a drop
constexpr OSStatus dragNotAcceptedErr = -1857;

constexpr uint32_t kFlavorSenderOnly = 0x1;

struct DragFlavour {
    uint32_t type = 0;
    std::vector<uint8_t> data;
    uint32_t flags = 0;  // kFlavorSenderOnly
};

struct DragRequest {
    Window* source = nullptr;           // the window the drag starts from
    PointF mouse;                       // global location of the mouse-down
    std::vector<DragFlavour> flavours;  // the main flavour first
    // The image under the pointer: RGBA, 8 bits each, top row first; its top-left at (offsetX, offsetY) from the mouse.
    int imageWidth = 0, imageHeight = 0;
    std::vector<uint8_t> imageRGBA;
    int offsetX = 0, offsetY = 0;
    bool darker = false;  // the image is shown darker and translucent
    Rect itemBounds;      // global bounds of the dragged item (and its region)
};

// Runs the drag until the drop or its cancellation; answers noErr when the item was dropped and accepted, else
// userCanceledErr (or dragNotAcceptedErr when a target refused it).
OSStatus TrackDrag(const DragRequest& request);

std::string DragMimeType(uint32_t flavour);  // "application/x-vornik-ATOB"
// The bytes behind a sender-only token of this process; false for a token of another process or an unknown one.
bool DraggedSenderOnlyData(const std::vector<uint8_t>& token, std::vector<uint8_t>* out);

// The global point where the last drag ended (where the mouse was let go); a responder may set it.
PointF LastDragEndLocation();
void SetDragEndLocation(PointF where);

using DragResponder = std::function<OSStatus(const DragRequest&)>;
void SetDragResponder(DragResponder responder);  // empty function removes it
// The drags started since the last call, oldest first, with their data and images. The recorder keeps nothing until
// a test turns it on: the users' program never does.
void RecordDrags(bool on);
std::vector<DragRequest> TakeDragRecord();

// Drops into a window: the dropped item's flavours (a file from the desktop comes as 'hfs ' with its local path in
// UTF-8, plain text as 'TEXT'), the global point of the drop, and whether the drag started in that same window.
struct DropRequest {
    std::vector<DragFlavour> flavours;
    PointF location;
    bool insideSender = false;
    bool fromThisProgram = false;  // the drag started in a window of this program
};
using DropHandler = std::function<OSStatus(const DropRequest&)>;
// The window takes drops through the handler (noErr: taken, dragNotAcceptedErr: refused); an empty one stops it.
void SetWindowDropHandler(Window* w, DropHandler handler);
// Hands a drop to the window's handler as the system does (tests drive it so); dragNotAcceptedErr without one.
OSStatus DeliverDrop(Window* w, const DropRequest& request);

// Tracking of a drag over a window: the handler hears the drag enter the window (kDragTrackingEnterWindow), move
// in it and leave it, with the drag's flavours and the global mouse point; a leave follows the drop too, after the
// drop handler ran. A handler that answers anything but noErr refuses the drag (the window takes no drop of it).
constexpr int kDragTrackingEnterWindow = 2, kDragTrackingInWindow = 3, kDragTrackingLeaveWindow = 4;
using DragTrackHandler = std::function<OSStatus(int message, const DropRequest&)>;
void SetWindowDragTrackHandler(Window* w, DragTrackHandler handler);  // empty function removes it
OSStatus DeliverDragTrack(Window* w, int message, const DropRequest& request);

}  // namespace plat
