// Captures of the 3D view: the view-size capture into a numbered file of the capture folder, the tiles of a
// capture rendered in the view, and the large tiled export, rendered one tile row at a time and written row by
// row so that images far beyond the OpenGL limits take the memory of one tile row.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "model/model.h"
#include "windowing/gdi.h"

struct TvScene;

// The capture folder (ending with "/"); empty until chosen.
extern std::string szImageFolderName;

// A PNG written row by row: 8-bit RGB, each row given as 32-bit pixels 0xAARRGGBB, top row first.
class TvPngRowWriter {
public:
    ~TvPngRowWriter();
    bool Open(const std::string& path, int width, int height);
    bool WriteRow(const uint32_t* pixels);
    bool Close();   // false when a row is missing or the file could not be written (nothing is left then)
private:
    bool chunk(const char* type, const uint8_t* data, size_t n);
    bool deflateOut(int flush);
    bool put(const void* data, size_t n);
    int32_t file_ = 0;          // the temporary file beside the target, which takes its place at Close
    std::string temp_, target_;
    void* zs_ = nullptr;
    int width_ = 0, height_ = 0, rows_ = 0;
    bool ok_ = false;
    std::vector<uint8_t> row_, out_;
};

// The first "Capture-NNN<ext>" that names nothing in the folder.
std::string Tavrel_FreeCaptureName(const std::string& folder, const std::string& extension);
// The view-size capture: the current 3D picture of rect into the capture folder; false outside the 3D view.
bool Tavrel_Capture(const MODELRECT* rect, int ask);
// One tile of an in-view capture, saved as its own capture file.
bool Tavrel_CaptureTile(TvScene* s, const MODELRECT* rect);

// In-memory pictures, each owning its pixels (the caller disposes of it with plat::DisposePixelMap): the 3D
// picture alone, and the window as shown with the 2D drawing over the 3D picture. Null without a picture.
// The resolutions are 72 dpi times the screen's correction factors.
CGImageRef Tavrel_CreateCGImage(HWND window, float* hRes, float* vRes);
CGImageRef Tavrel_CaptureCompositedInCGImage(HWND window, float* hRes, float* vRes);

// Renders one tile (column, row counted from the bottom) of the view split tilesAcross x tilesDown, at the size
// of the drawing window; 0xAARRGGBB pixels, top row first; empty when there is no context.
std::vector<uint32_t> Tavrel_DrawOGLChuncks(TvScene* s, int column, int row);

struct TVTILEDEXPORT {
    int width = 0, height = 0;      // of the whole image
    size_t peakTileBytes = 0;       // largest pixel memory held at once for the tiles
    int tilesRendered = 0;
    bool stopped = false;
};
// The large export of the current view, tilesAcross x tilesDown tiles of the drawing window's size, into path as
// PNG. Progress (0..1) is reported to `progress` when given; it answers false to stop.
bool Tavrel_ExportTiledImage(TvScene* s, const std::string& path, TVTILEDEXPORT* info,
                             bool (*progress)(double share) = nullptr);
// The export as the frame runs it (captureOn with captureInView clear): into the capture folder under a free
// name, with the busy message; on failure the tiles are offered as separate files.
void Tavrel_DrawMassiveImage(HWND window, int paintFlags, const MODELRECT* rect, TvScene* s);

// The virtual-trackball point: a screen point (v, h) over a circle of `radius` pixels about centre, as a
// direction on the unit sphere (z towards the viewer; on the screen plane at or outside the rim).
void PointOnUnitSphere(Point point, Point centre, float radius, float out[3]);
