// A scene laid out as the engine lays its own out: five layers (opaque, shadow volumes, edges, transparent, spare),
// three index kinds (16-bit triangles, quads and lines) and one SG0 cell over an 80 × 80 box.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/kvobject.h"
#include "scene/kvscene.h"

struct SceneFixture {
  KvScene scene;
  static constexpr uint32_t kFormats[5] = {0x100d, 2, 0x1001, 0x100d, 0x100d};
  static constexpr uint32_t kKinds[3] = {9, 17, 5};

  explicit SceneFixture(float size = 80, uint32_t maxVtx = 65536) {
    uint32_t keep = KvScene::_KvObjectMaxVtx;
    KvScene::_KvObjectMaxVtx = maxVtx;
    float box[6] = {0, 0, 0, size, size, 10};
    scene.Construct(kFormats, 5, kKinds, 3, 1, 1, box);
    KvScene::_KvObjectMaxVtx = keep;
  }
};

// Client geometry of one object in the opaque layer's layout (position, normal, uv, 4-byte colour: 36 bytes).
struct Geometry {
  struct Vtx {
    float p[3], n[3], uv[2];
    uint8_t c[4];
  };
  static_assert(sizeof(Vtx) == 36, "layout 0x100d");
  std::vector<Vtx> v;
  std::vector<uint16_t> tri, quad, line;
  float box[6] = {1e20f, 1e20f, 1e20f, -1e20f, -1e20f, -1e20f};

  uint16_t Add(float x, float y, float z, uint8_t r = 200) {
    Vtx a = {{x, y, z}, {0, 0, 1}, {0, 0}, {r, 20, 30, 255}};
    v.push_back(a);
    float p[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
      if (p[i] < box[i]) box[i] = p[i];
      if (p[i] > box[i + 3]) box[i + 3] = p[i];
    }
    return uint16_t(v.size() - 1);
  }
  // A flat square of two triangles at (x, y) with side s.
  void Square(float x, float y, float s, float z = 1) {
    uint16_t a = Add(x, y, z), b = Add(x + s, y, z), c = Add(x + s, y + s, z), d = Add(x, y + s, z);
    tri.insert(tri.end(), {a, b, c, a, c, d});
  }
};

// Files a geometry into the scene as one object with triangle (and quad, line) sources.
inline KvSceneObjectIt FileGeometry(KvScene& s, const Geometry& g, uint32_t kind = 0, float* m = nullptr,
                                    KvMaterialFx fx = nullptr, long arg = -1, uint32_t layer = 0) {
  KvSceneObjectIt it = fx ? s.AddVertex(layer, kind, g.box, m, nullptr, g.v.data(), uint32_t(g.v.size()), fx, arg)
                          : s.AddVertex(layer, kind, g.box, m, nullptr, g.v.data(), uint32_t(g.v.size()));
  if (!it) return it;
  if (!g.tri.empty()) s.AddIndex(0, it, g.tri.data(), uint32_t(g.tri.size()), 0);
  if (!g.quad.empty()) s.AddIndex(1, it, g.quad.data(), uint32_t(g.quad.size()), 0);
  if (!g.line.empty()) s.AddIndex(2, it, g.line.data(), uint32_t(g.line.size()), 0);
  return it;
}
