// tavrel-render: renders the engine's test scene off-screen and writes it as a PNG, so that anyone can see the
// engine draw. Usage: tavrel-render [output.png] [width height]
//
// The scene: a grey unit cube and a red slab on a floor, lit by a low sun that casts their shadows, under the sky
// dome with the ground dome below the horizon, edges drawn in dark blue over the faces.
#include <GL/gl.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "api/tavrel.h"
#include "platform/gl.h"

namespace {

// The corners of each face run counter-clockwise seen from outside, provided x0 < x1, y0 < y1 and
// z0 < z1. Swapping a pair of bounds, or reordering the corners of one face, turns that winding
// inward.
void Box(float x0, float y0, float z0, float x1, float y1, float z1, const float* rgb) {
  const float f[6][4][3] = {
      {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}, {{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}},
      {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}, {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}},
      {{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}}, {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}},
  };
  for (const auto& face : f) {
    tvBeginPoly();
    for (const auto& p : face) tvVertexPC(p[0], p[1], p[2], rgb[0], rgb[1], rgb[2]);
    tvEndPoly();
    // The face's outline as edges.
    for (int k = 0; k < 4; ++k) {
      const float* a = face[k];
      // The modulo closes the outline: at k = 3 the edge runs from corner 3 back to corner 0.
      // Neighbouring faces share their sides, so each of the box's 12 edges is submitted twice, in
      // opposite directions.
      const float* b = face[(k + 1) % 4];
      tvCreateEdge(a[0], a[1], a[2], 0.1f, 0.1f, 0.3f, b[0], b[1], b[2], 0.1f, 0.1f, 0.3f);
    }
  }
}

void BuildScene() {
  const float box[6] = {-1, -1, 0, 4, 3, 2};
  tvInitScene(box);
  tvBeginScene();
  const float grey[3] = {0.8f, 0.8f, 0.78f}, red[3] = {0.85f, 0.25f, 0.2f};
  int cube = -1, slab = -1;
  tvBeginObject(&cube, 24, 0, nullptr, nullptr, 0.001f, 1, 0.5f, -1);
  Box(0, 0, 0, 1, 1, 1, grey);
  tvEndObject();
  tvBeginObject(&slab, 24, 0, nullptr, nullptr, 0.001f, 1, 0.5f, -1);
  // Both solids stand on z = 0, and the slab starts 0.6 beyond the cube's x = 1 side, so they do
  // not touch.
  Box(1.6f, -0.4f, 0, 2.8f, 1.6f, 0.4f, red);
  tvEndObject();
  tvEndScene();
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  // Most significant byte first, as PNG wants its integers: 800 (0x320) becomes 00 00 03 20 on any
  // host.
  for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Put32(out, uint32_t(data.size()));
  // Taken after the length is written, because a PNG chunk's CRC covers the type and the data but
  // not the length. With empty data, as for IEND, the CRC still covers the four type bytes.
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, out.data() + start, uInt(out.size() - start));
  Put32(out, uint32_t(crc));
}

// A minimal PNG: 8-bit RGBA, no interlace, each row with filter 0. `rgba` is bottom row first, as OpenGL reads it.
bool WritePNG(const char* path, int w, int h, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> raw;
  // One filter byte plus four bytes per pixel for each row: 800 x 600 gives 600 * 3201 = 1920600
  // bytes.
  raw.reserve(size_t(h) * (size_t(w) * 4 + 1));
  // PNG stores the top row first, so the rows are walked backwards. The caller must supply w * h *
  // 4 bytes.
  for (int y = h - 1; y >= 0; --y) {
    raw.push_back(0);
    const uint8_t* row = rgba.data() + size_t(y) * w * 4;
    raw.insert(raw.end(), row, row + size_t(w) * 4);
  }
  // The worst-case size goes in as the buffer's capacity; compress2 replaces it with the length
  // actually used, and the resize below drops the unused tail so that it does not end up in IDAT.
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9) != Z_OK) return false;
  packed.resize(packedSize);
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> ihdr;
  Put32(ihdr, uint32_t(w));
  Put32(ihdr, uint32_t(h));
  // Bit depth 8, colour type 6 (RGBA), then the standard compression, the standard filter method
  // and no interlace. With the two sizes this makes the 13 bytes IHDR must have.
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  Chunk(png, "IHDR", ihdr);
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", {});
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // fclose comes first in the expression so that the file is closed even after a short write; its
  // result counts too, since buffered data may fail only when flushed.
  return std::fclose(f) == 0 && ok;
}

void Report(unsigned kind, const char* message) {
  std::fprintf(stderr, "%s: %s\n", kind == 1 ? "fatal" : "warning", message);
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "tavrel-render.png";
  int w = 800, h = 600;
  // A width without a height is ignored and the default size stays. Text that is not a number
  // becomes 0 in atoi and is refused by the range check below.
  if (argc > 3) {
    w = std::atoi(argv[2]);
    h = std::atoi(argv[3]);
  }
  if (w < 16 || h < 16 || w > 8192 || h > 8192) {
    std::fprintf(stderr, "tavrel-render: the size must lie between 16 and 8192 pixels a side\n");
    return 2;
  }
  // Setup goes context, engine, scene; the teardown at the end runs in the reverse order.
  plat::OffscreenGL* gl = plat::CreateOffscreenGL(w, h);
  if (!gl) {
    std::fprintf(stderr, "tavrel-render: no off-screen OpenGL context: %s\n", plat::OffscreenGLError().c_str());
    return 1;
  }
  if (!tvBeginEngine()) {
    std::fprintf(stderr, "tavrel-render: the engine did not start\n");
    plat::DestroyOffscreenGL(gl);
    return 1;
  }
  tvSetErrorFx(&Report);
  BuildScene();

  tvLightSource lights[2] = {};
  tvSetLight(lights[0].direction, -0.5f, -0.3f, -0.7f);
  lights[0].intensity = 1.1f;
  lights[0].rgb[0] = 1, lights[0].rgb[1] = 0.97f, lights[0].rgb[2] = 0.85f;
  lights[0].ambient = 0.25f;
  lights[0].ambientRGB[0] = 0.6f, lights[0].ambientRGB[1] = 0.65f, lights[0].ambientRGB[2] = 0.8f;
  tvSetLight(lights[1].direction, 0.3f, -0.4f, -0.85f);
  lights[1].intensity = 0.3f;
  lights[1].rgb[0] = 0.7f, lights[1].rgb[1] = 0.75f, lights[1].rgb[2] = 1;
  lights[1].ambient = 0.15f;
  lights[1].ambientRGB[0] = lights[1].ambientRGB[1] = lights[1].ambientRGB[2] = 0.7f;
  tvSetLightSources(lights, 2);
  const float floor[3] = {0.6f, 0.58f, 0.52f};
  tvSetFloorColor(floor);
  const float pencil[3] = {0.1f, 0.1f, 0.3f};
  tvSetPencil(pencil, 1.5f);

  tvAngularCamera cam = {};
  cam.form = 1;
  // The x and y are the middle of the two solids taken together: (0 + 2.8) / 2 = 1.4 and (-0.4 +
  // 1.6) / 2 = 0.6.
  cam.target[0] = 1.4f, cam.target[1] = 0.6f, cam.target[2] = 0.4f;
  cam.azimuth = -0.9f;
  cam.elevation = 0.42f;
  cam.distance = 7.5f;
  cam.angleV = 0.75f;
  cam.zoom[0] = cam.zoom[1] = 1;
  tvResizeAngularCameraViewport(&cam, 0, 0, float(w), float(h));

  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // Ground, sky, lit surfaces, shadows, edges; the floor lit on both sides without culling.
  unsigned flags = 0x100 | 0x80 | 0x8 | 0x10 | 0x1;
  unsigned flags2 = 0x80000 | 0x20 | 0x20000;
  int drawn = tvRenderAngularAutoDepth(nullptr, &cam, flags, flags2, 1.0f);
  glFinish();
  std::vector<uint8_t> pixels = plat::ReadPixelsRGBA(gl);
  // Starts at the first alpha byte and steps one pixel at a time; alpha left over from drawing
  // would otherwise show as transparency in the PNG.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // an opaque picture
  // If nothing was drawn, WritePNG is not called, so an existing output file is left untouched.
  bool ok = drawn && WritePNG(out, w, h, pixels);
  // The pixels are already in our own vector, so scene, engine and context can go before the
  // result is judged, on success and failure alike.
  tvResetScene(nullptr);
  tvEndEngine();
  plat::DestroyOffscreenGL(gl);
  if (!ok) {
    std::fprintf(stderr, "tavrel-render: could not %s \"%s\"\n", drawn ? "write" : "render", out);
    return 1;
  }
  std::printf("%s: %d x %d\n", out, w, h);
  return 0;
}
