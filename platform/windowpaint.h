// Whether a window waits for its paint.
#pragma once

namespace plat {

struct Window;

// Whether the window waits for a paint that draws its content again, or that shows the content drawn ahead
// (PaintWindowNow gives it that paint at once).
bool WindowContentWaits(Window* w);

}  // namespace plat
