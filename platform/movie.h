// Movie files: QuickTime movies (.mov) written frame by frame with FFmpeg's libraries. A writer is opened for a
// frame size and a rate, takes 32-bit pictures (0xAARRGGBB, top row first) one per frame, and is closed to finish
// the file; every failure is told as a sentence for the user, the file then left incomplete.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

struct MovieWriter;
// quality 0 (smallest) to 1 (best). Odd sizes are cut to the even size the video codec needs.
MovieWriter* OpenMovieWriter(const std::string& path, int width, int height, double framesPerSecond, double quality,
                             std::string* error);
// One frame from a picture of the writer's width and height (rowPixels pixels from one row to the next).
bool AddMovieFrame(MovieWriter* writer, const uint32_t* pixels, int rowPixels, std::string* error);
// Finishes and closes the file; the writer is released in every case.
bool CloseMovieWriter(MovieWriter* writer, std::string* error);

}  // namespace plat
