// Whether a window waits for its paint.
#pragma once

namespace plat {

struct Window;

// Whether the window waits for a paint that draws its content again, that shows the content drawn ahead, or that
// shows what was drawn into its port and flushed since its last paint (PaintWindowNow gives it that paint at once).
bool WindowContentWaits(Window* w);

}  // namespace plat
