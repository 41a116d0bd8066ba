// A drawing context that keeps what is drawn into it as paths in device coordinates (strokes with their colour
// and width, fills with their colour, texts as the outlines of their glyphs), for writers of vector formats that
// take the program's own drawing code.
#pragma once

#include <memory>
#include <vector>

#include "platform/graphics.h"

namespace plat {

struct RecordedPath {
    bool fill = false;                        // a filled area (even-odd when evenOdd), else a stroke
    bool evenOdd = false;
    Colour colour;
    double width = 1;                         // of a stroke, in device units
    std::vector<std::vector<PointF>> contours;  // device coordinates
    std::vector<bool> closed;                 // per contour: a stroke that returns to its start
};

class PathRecording {
public:
    PathRecording(int width, int height);
    ~PathRecording();
    PathRecording(const PathRecording&) = delete;
    PathRecording& operator=(const PathRecording&) = delete;
    // The context to draw into (null when none could be made); valid until take().
    Context* context();
    // Ends the drawing and gives what it made, in drawing order.
    std::vector<RecordedPath> take();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
