/*
 * Reads rendered pixels from the back buffer and writes them as PNG files or hands them over as
 * pixel maps. Large images are drawn tile by tile and joined into rows, so one row of tiles is in
 * memory at a time. TvPngRowWriter needs a fixed order: Open, one WriteRow per image row from the
 * top, then Close, which moves the temporary file to its target. Captures share the folder in
 * szImageFolderName. The last function maps a window point onto a sphere for the trackball.
 */
#include "display/capture.h"

#include <GL/gl.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/scene.h"
#include "display/overlays.h"
#include "display/view3d.h"
#include "drawing/drawwin.h"
#include "model/layer.h"
#include "panels/grid.h"
#include "panels/palette.h"
#include "platform/files.h"
#include "platform/system.h"
#include "shell/metrics.h"
#include "viewpoints/pov.h"
#include "windowing/msgbox.h"
#include "windowing/progress.h"
#include "windowing/sound.h"

// Empty means that no folder is set; captureFolder then fills in the home folder.
std::string szImageFolderName;

namespace {

// Writes the high byte first, the byte order of PNG: 1 becomes 00 00 00 01.
void put32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::string captureFolder() {
    if (szImageFolderName.empty()) {
        // The trailing slash is ensured here because callers join folder and file name directly.
        szImageFolderName = plat::HomeFolder();
        if (szImageFolderName.empty() || szImageFolderName.back() != '/') szImageFolderName += '/';
    }
    return szImageFolderName;
}

}  // namespace

// ---- PNG rows.

TvPngRowWriter::~TvPngRowWriter() {
    // zs_ and file_ are tested separately, since Open can fail between making one and the other. A
    // file still held here was not closed by Close, so the temporary file is deleted and the
    // target stays untouched.
    if (zs_) {
        deflateEnd(static_cast<z_stream*>(zs_));
        delete static_cast<z_stream*>(zs_);
    }
    if (file_) {
        plat::FileClose(file_);
        plat::FileDelete(temp_);
    }
}

bool TvPngRowWriter::put(const void* data, size_t n) {
    int16_t err = 0;
    return plat::FileWrite(file_, data, n, &err);
}

bool TvPngRowWriter::chunk(const char* type, const uint8_t* data, size_t n) {
    uint8_t head[8];
    put32(head, uint32_t(n));
    std::memcpy(head + 4, type, 4);
    // The checksum covers the type and the data, but not the length in front of them.
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, head + 4, 4);
    // The closing chunk has no data and passes null. Given a null buffer, crc32 would return its
    // start value and lose the sum over the type.
    if (n) crc = crc32(crc, data, uInt(n));
    uint8_t tail[4];
    put32(tail, uint32_t(crc));
    return put(head, 8) && (n == 0 || put(data, n)) && put(tail, 4);
}

bool TvPngRowWriter::deflateOut(int flush) {
    auto* zs = static_cast<z_stream*>(zs_);
    // Offers the whole output buffer again in each round and writes whatever was produced as an
    // IDAT chunk of its own, so one image row may give no chunk or several.
    for (;;) {
        zs->next_out = out_.data();
        zs->avail_out = uInt(out_.size());
        int r = deflate(zs, flush);
        if (r == Z_STREAM_ERROR) return false;
        size_t produced = out_.size() - zs->avail_out;
        if (produced && !chunk("IDAT", out_.data(), produced)) return false;
        // When finishing, the loop runs until zlib reports the end of the stream. Otherwise,
        // unused output space shows that the row has been taken in completely.
        if (flush == Z_FINISH ? r == Z_STREAM_END : zs->avail_out != 0) return true;
    }
}

bool TvPngRowWriter::Open(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    int16_t err = 0;
    // The data goes to a temporary file beside the target, so an unfinished image does not replace
    // an existing one.
    file_ = plat::FileCreateBeside(path, &temp_, &err);
    if (!file_) return false;
    target_ = path;
    width_ = width, height_ = height, rows_ = 0;
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    uint8_t ihdr[13];
    put32(ihdr, uint32_t(width));
    put32(ihdr + 4, uint32_t(height));
    // 8 bits per channel, colour type 2 (RGB without alpha), then the standard compression and
    // filter methods and no interlacing.
    ihdr[8] = 8, ihdr[9] = 2, ihdr[10] = ihdr[11] = ihdr[12] = 0;
    ok_ = put(sig, 8) && chunk("IHDR", ihdr, 13);
    auto* zs = new z_stream{};
    // Stored before deflateInit runs, so the destructor frees the state even if the initialisation
    // fails.
    zs_ = zs;
    ok_ = ok_ && deflateInit(zs, 6) == Z_OK;
    // Three bytes per pixel and one leading filter byte: a width of 100 needs 301.
    row_.resize(size_t(width) * 3 + 1);
    out_.resize(1 << 16);
    return ok_;
}

bool TvPngRowWriter::WriteRow(const uint32_t* px) {
    if (!ok_ || rows_ >= height_) return false;
    // Filter type 0: the row's bytes are stored as they are.
    row_[0] = 0;
    for (int x = 0; x < width_; ++x) {
        const uint32_t p = px[x];
        // Pixels hold red, green and blue from bit 16 downwards, and the top byte is dropped:
        // 0x00FF8000 is written as FF 80 00.
        row_[size_t(1 + 3 * x)] = uint8_t(p >> 16);
        row_[size_t(2 + 3 * x)] = uint8_t(p >> 8);
        row_[size_t(3 + 3 * x)] = uint8_t(p);
    }
    auto* zs = static_cast<z_stream*>(zs_);
    zs->next_in = row_.data();
    zs->avail_in = uInt(row_.size());
    // A failure stays in ok_, so later rows are refused and Close reports it.
    ok_ = deflateOut(Z_NO_FLUSH);
    ++rows_;
    return ok_;
}

bool TvPngRowWriter::Close() {
    // An image with fewer rows than announced counts as failed, and the stream is not finished.
    bool ok = ok_ && rows_ == height_ && deflateOut(Z_FINISH) && chunk("IEND", nullptr, 0);
    if (!file_) return false;
    int16_t err = plat::kErrNone;
    ok = plat::FinishSafeSave(file_, temp_, target_, ok, &err);
    // Tells the destructor that there is no temporary file left to delete.
    file_ = 0;
    ok_ = false;
    return ok;
}

// ---- Names and view-size captures.

std::string Tavrel_FreeCaptureName(const std::string& folder, const std::string& extension) {
    // Takes the lowest number not in use: Capture-000.png, then Capture-001.png; after 999 the
    // number grows to four digits.
    for (int n = 0;; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "Capture-%.3i%s", n, extension.c_str());
        if (!exists(folder + name)) return name;
    }
}

namespace {

bool saveFrame(int w, int h) {
    std::vector<uint32_t> px = Tavrel_ReadBackBuffer(w, h);
    if (px.empty()) return false;
    const std::string folder = captureFolder();
    const std::string path = folder + Tavrel_FreeCaptureName(folder, ".png");
    TvPngRowWriter out;
    if (!out.Open(path, w, h)) return false;
    // Row results need no check here, because Close answers false after any failed row.
    for (int y = 0; y < h; ++y) out.WriteRow(px.data() + size_t(y) * size_t(w));
    return out.Close();
}

}  // namespace

bool Tavrel_Capture(const MODELRECT* rect, int ask) {
    if (!pCurPov || pCurPov->iRenderType != 11 || !rect) {
        Sound(1);
        return false;
    }
    // Forgetting the folder makes captureFolder start again from the home folder.
    if (ask) szImageFolderName.clear();
    const int w = rect->right - rect->left, h = rect->bottom - rect->top;
    if (!Tavrel_MakeCurrent(0, 0)) return false;
    return saveFrame(w, h);
}

bool Tavrel_CaptureTile(TvScene*, const MODELRECT* rect) {
    // Does not make the drawing context current, as Tavrel_Capture does; it reads from the one
    // that is current when called.
    return saveFrame(rect->right - rect->left, rect->bottom - rect->top);
}

namespace {

void resolutions(float* h, float* v) {
    if (h) *h = 72.0f * flHCorrector;
    if (v) *v = 72.0f * flVCorrector;
}

}  // namespace

CGImageRef Tavrel_CreateCGImage(HWND window, float* hRes, float* vRes) {
    if (!window) return nullptr;
    plat::PixelMap* port = GetPortPixMap(GetWindowPort(window));
    // The port supplies just the size; the pixels come from the back buffer.
    const int w = port ? plat::PixelMapWidth(port) : 0, h = port ? plat::PixelMapHeight(port) : 0;
    if (!Tavrel_MakeCurrent(0, 0)) return nullptr;
    std::vector<uint32_t> px = Tavrel_ReadBackBuffer(w, h);
    if (px.empty()) return nullptr;
    plat::PixelMap* image = plat::NewPixelMap(w, h);
    if (!image) return nullptr;
    uint32_t* bits = plat::PixelMapBits(image);
    // The stride is counted in pixels and may be larger than the width, so the image is copied row
    // by row.
    const int stride = plat::PixelMapRowBytes(image) / 4;
    for (int y = 0; y < h; ++y) std::memcpy(bits + size_t(y) * size_t(stride), px.data() + size_t(y) * size_t(w), size_t(w) * 4);
    resolutions(hRes, vRes);
    return image;
}

CGImageRef Tavrel_CaptureCompositedInCGImage(HWND window, float* hRes, float* vRes) {
    if (!window) return nullptr;
    plat::PixelMap* port = GetPortPixMap(GetWindowPort(window));
    if (!port) return nullptr;
    const int w = plat::PixelMapWidth(port), h = plat::PixelMapHeight(port);
    // Copies the window's own pixels, with no reading back from OpenGL.
    plat::PixelMap* image = plat::CopyPixelMap(port, plat::Rect{0, 0, w, h});
    resolutions(hRes, vRes);
    return image;
}

// ---- Tiles.

std::vector<uint32_t> Tavrel_DrawOGLChuncks(TvScene* s, int column, int row) {
    const int w = rectDrawWin.right - rectDrawWin.left, h = rectDrawWin.bottom - rectDrawWin.top;
    if (!Tavrel_MakeCurrent(w, h)) return {};
    // Tile fields are set through one camera type for both cases, which relies on the orthographic
    // camera having them at the same place.
    tvAngularCamera* cam = s->orthoActive ? reinterpret_cast<tvAngularCamera*>(&s->orthoCamera) : &s->camera;
    cam->tileCount[0] = int32_t(s->tilesAcross);
    cam->tileCount[1] = int32_t(s->tilesDown);
    cam->tileIndex[0] = column;
    cam->tileIndex[1] = row;
    if (s->clipOn) {
        tvSetClipPlane(s->clipPoint, s->clipNormal, s->clipThickness * s->clipWidthFactor);
        tvSetClipPlaneLayer(s->clipLayerMask);
        tvBeginClipPlane(s->clipSides, s->sectionColour, s->capColour);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    float gridBox[6];
    const float* box = Tavrel_GridBox(gridBox) ? gridBox : nullptr;
    if (s->orthoActive) {
        if (s->autoDepth) {
            // Near and far of the scene, the same for every tile.
            tvRenderAngularOrthoAutoDepth(box, &s->orthoCamera, s->renderFlags, s->renderFlags2, s->renderFraction);
        } else {
            tvRenderAngularOrtho(&s->orthoCamera, s->renderFlags, s->renderFlags2, s->renderFraction);
        }
    } else if (s->autoDepth) {
        tvRenderAngularAutoDepth(box, &s->camera, s->renderFlags, s->renderFlags2, s->renderFraction);
    } else {
        tvRenderAngular(&s->camera, s->renderFlags, s->renderFlags2, s->renderFraction);
    }
    // Ended before the overlays, so the clip plane does not cut the grid and the other overlays.
    if (s->clipOn) tvEndClipPlane();
    if (bGridVisible == 1 || s->cutPlaneShown || (s->displayFlags & TVF_AUXLAYERSHOWN)) {
        if (s->orthoActive) tvBeginAngularCameraOrtho(&s->orthoCamera);
        else tvBeginAngularCamera(&s->camera);
        Tavrel_DrawOverlays(s);
        tvEndCamera();
    }
    std::vector<uint32_t> px = Tavrel_ReadBackBuffer(w, h);
    // Back to a single tile, or the next ordinary drawing of the view would show just this part.
    cam->tileCount[0] = cam->tileCount[1] = 1;
    cam->tileIndex[0] = cam->tileIndex[1] = 0;
    return px;
}

bool Tavrel_ExportTiledImage(TvScene* s, const std::string& path, TVTILEDEXPORT* info, bool (*progress)(double)) {
    const int w = rectDrawWin.right - rectDrawWin.left, h = rectDrawWin.bottom - rectDrawWin.top;
    const int n = int(s->tilesAcross), m = int(s->tilesDown);
    TVTILEDEXPORT local;
    TVTILEDEXPORT& out = info ? *info : local;
    out = TVTILEDEXPORT{};
    // Neither side may exceed 32765 pixels: a view 1920 wide allows 17 tiles across (32640), but
    // not 18 (34560). The product is formed as a long before it is compared.
    if (w <= 0 || h <= 0 || n < 1 || m < 1 || long(w) * n > 32765 || long(h) * m > 32765) return false;
    out.width = w * n, out.height = h * m;
    s->imageWidth = uint32_t(out.width), s->imageHeight = uint32_t(out.height);
    TvPngRowWriter writer;
    if (!writer.Open(path, out.width, out.height)) return false;
    std::vector<uint32_t> line(size_t(out.width));
    bool ok = true;
    // The image is written from the top: tile row t is the engine's row m - 1 - t (it counts from the bottom).
    for (int t = 0; t < m && ok; ++t) {
        std::vector<std::vector<uint32_t>> tiles(static_cast<size_t>(n));
        size_t held = 0;
        for (int i = 0; i < n && ok; ++i) {
            // With three tile rows, t = 0 draws engine row 2, the top one.
            tiles[size_t(i)] = Tavrel_DrawOGLChuncks(s, i, m - 1 - t);
            // A tile that could not be read comes back empty, and its size stops the export before
            // the copying below reads from it.
            ok = tiles[size_t(i)].size() == size_t(w) * size_t(h);
            held += tiles[size_t(i)].size() * 4;
            ++out.tilesRendered;
        }
        out.peakTileBytes = std::max(out.peakTileBytes, held);
        for (int y = 0; y < h && ok; ++y) {
            for (int i = 0; i < n; ++i)
                std::memcpy(line.data() + size_t(i) * size_t(w), tiles[size_t(i)].data() + size_t(y) * size_t(w),
                            size_t(w) * 4);
            ok = writer.WriteRow(line.data());
        }
        // Asked once per finished row of tiles; an answer of false stops the export.
        if (ok && progress && !progress(double(t + 1) / m)) {
            out.stopped = true;
            ok = false;
        }
    }
    // Close stands first so that it runs even after a failure. If the stop came after the last
    // row, Close has saved a complete file, which is then removed below.
    ok = writer.Close() && ok;
    if (!ok) std::remove(path.c_str());
    return ok;
}

void Tavrel_DrawMassiveImage(HWND, int paintFlags, const MODELRECT*, TvScene* s) {
    if (!(paintFlags & 1)) return;
    const std::string folder = captureFolder();
    const std::string name = Tavrel_FreeCaptureName(folder, ".png");
    TVTILEDEXPORT info;
    Cancel_Create();
    bool ok = Tavrel_ExportTiledImage(s, folder + name, &info, [](double share) {
        // Turns the finished share into percent, 0.25 into 25; the export stops as soon as
        // cancelling has been asked for.
        Cancel_SetPos(int32_t(share * 100));
        return !Cancel_Get();
    });
    Cancel_Destroy();
    if (!ok) {
        Sound(1);
        char text[512];
        std::snprintf(text, sizeof text, "The image could not be written (%d x %d).\r%s\rSave the tiles as separate files?",
                      info.width, info.height, name.c_str());
        if (MessageBox(hwndDraw, text, "Large image", 33) == 1) {
            // Keeps the tile counts and turns capture on, so the tiles can be saved one by one.
            // Success or another answer resets both below.
            s->captureOn = 1;
            s->captureInView = 1;
            return;
        }
    }
    s->tilesAcross = s->tilesDown = 1;
    s->captureOn = 0;
}

// ---- Trackball.

void PointOnUnitSphere(Point point, Point centre, float radius, float out[3]) {
    float x = float(point.h - centre.h) / radius;
    // Window coordinates grow downwards, so the difference is reversed to make y point up. The
    // radius must not be zero.
    float y = float(centre.v - point.v) / radius;
    const float s = x * x + y * y;
    // Outside the disc the point is pulled back to its rim with depth 0: (3, 4) becomes (0.6, 0.8,
    // 0). Inside, the depth makes the length 1: (0.3, 0.4) gets about 0.866.
    if (s >= 1.0f) {
        const double k = 1.0 / std::sqrt(double(s));
        out[0] = float(x * k);
        out[1] = float(y * k);
        out[2] = 0.0f;
    } else {
        out[0] = x;
        out[1] = y;
        out[2] = std::sqrt(1.0f - s);
    }
}
