// The display engine's scene: building a scene of 1,000,000 triangles in 1,000 objects (corners welded by position
// in the vertex profiler, normals smoothed, parts filled and filed into the grid, cell batches packed), and culling
// it for 100 camera positions. Reports triangles_per_second for the build and us_per_cull for the culling.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/kvmatrix.h"
#include "geometry/kvobject.h"
#include "geometry/kvprofiler.h"
#include "scene/kvscene.h"

namespace {

constexpr int kObjects = 1000;
constexpr int kColumns = 25, kRows = 20;  // 500 quads, 1,000 triangles per object
constexpr float kSide = 1000;

const uint32_t kFormats[5] = {0x100d, 2, 0x1001, 0x100d, 0x100d};
const uint32_t kKinds[3] = {9, 17, 5};

struct Built {
  KvScene scene;
  std::unique_ptr<KvObject[]> parts{new KvObject[kObjects]};
  KvVertexProfiler profiler;
};

// One object: a gently curved sheet over a square of the scene, given triangle by triangle by position.
void BuildObject(Built& b, int index) {
  // Objects fill rows of 32 tiles, each 31.25 wide: index 33 lands in column 1, row 1, at (31.25,
  // 31.25). The 1,000 objects leave the last row with only 8.
  float x0 = float(index % 32) * (kSide / 32), y0 = float(index / 32) * (kSide / 32);
  // This is 1.25, used on both axes, so a sheet spans 31.25 by 25 and leaves a gap of 6.25 to the
  // next row.
  float cell = kSide / 32 / kColumns;
  KvVertexProfiler& p = b.profiler;
  p.Begin(8192, 0.001f, 0.6f);
  static const float uv[2] = {0, 0}, colour[3] = {0.7f, 0.6f, 0.5f};
  auto at = [&](int i, int j, float* out) {
    out[0] = x0 + i * cell;
    out[1] = y0 + j * cell;
    // The height stays between 1 and 3, inside the scene box's 0 to 10.
    out[2] = 2 + std::sin(out[0] * 0.05f) * std::cos(out[1] * 0.05f);
  };
  for (int j = 0; j < kRows; ++j)
    for (int i = 0; i < kColumns; ++i) {
      float a[3], c[3], d[3], e[3];
      at(i, j, a);
      at(i + 1, j, c);
      at(i + 1, j + 1, d);
      at(i, j + 1, e);
      const float n[3] = {0, 0, 1};
      // Both triangles pass bit-identical positions for a and d, and neighbouring quads nearly so,
      // which lets 3,000 corners weld to about 26 × 21 = 546 positions.
      p.AddTriangle(a, n, uv, colour, c, n, uv, colour, d, n, uv, colour);
      p.AddTriangle(a, n, uv, colour, d, n, uv, colour, e, n, uv, colour);
    }
  p.End();
  KvObject& o = b.parts[index];
  // The build benchmark reuses the same objects in every iteration, so what the last round
  // constructed is released first.
  o.Destroy();
  o.ConstructVertex(&b.scene, p.VertexCount(), 0);
  o.ConstructIndex(p.TriangleCount() * 3, 0);
  o.ConstructIndex(p.QuadCount() * 4 + 4, 1);
  p.TransferVertex(o);
  p.TransferPoly(o);
  o.Add(0, nullptr, nullptr);
}

void Build(Built& b) {
  float box[6] = {0, 0, 0, kSide, kSide, 10};
  b.scene.Construct(kFormats, 5, kKinds, 3, 1, 1, box);
  b.scene.Begin();
  for (int i = 0; i < kObjects; ++i) BuildObject(b, i);
  b.scene.End();
}

void BM_SceneBuild(benchmark::State& state) {
  auto b = std::make_unique<Built>();
  for (auto _ : state) {
    Build(*b);
    benchmark::DoNotOptimize(b->scene._Static.Count());
  }
  state.counters["triangles_per_second"] =
      benchmark::Counter(double(kObjects) * kColumns * kRows * 2, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SceneBuild)->Unit(benchmark::kMillisecond);

void BM_SceneCull(benchmark::State& state) {
  auto b = std::make_unique<Built>();
  // Built before the loop, so the timing covers culling alone.
  Build(*b);
  std::vector<KvSceneCam> cams(100);
  for (int k = 0; k < 100; ++k) {
    KvSceneCam& c = cams[k];
    float a = 6.2831853f * k / 100;
    // The eyes circle the scene's centre at radius 700, outside its square, and climb from 50 to
    // 149.
    float eye[3] = {500 + 700 * std::cos(a), 500 + 700 * std::sin(a), 50.0f + float(k)};
    float d[3] = {500 - eye[0] + 100 * std::sin(3.0f * a), 500 - eye[1], -eye[2]};
    KvNormalize3Vector(d);
    // The cross product of d with the z axis; it would vanish for a vertical view, but d keeps a
    // horizontal part of at least 600 before normalizing.
    float r[3] = {d[1], -d[0], 0};
    KvNormalize3Vector(r);
    float u[3] = {r[1] * d[2] - r[2] * d[1], r[2] * d[0] - r[0] * d[2], r[0] * d[1] - r[1] * d[0]};
    for (int i = 0; i < 3; ++i) {
      c._Eye[i] = eye[i];
      c._Dir[i] = d[i];
      c._Right[i] = r[i];
      c._Up[i] = u[i];
    }
    c._Near = 1;
    // Beyond the farthest corner, about 1,415 away, so the far plane cuts nothing.
    c._Far = 3000;
    c._AngleH = c._AngleV = 0.7f;
  }
  const uint8_t kinds[2] = {0, 1};
  size_t refs = 0;
  for (auto _ : state) {
    for (KvSceneCam& c : cams) {
      b->scene.SetLayerView(c, 0, kinds, 2, nullptr, nullptr, 0);
      refs += b->scene._ViewP[0].refs.Count();
    }
  }
  benchmark::DoNotOptimize(refs);
  // Inverting the rate gives time / (iterations × 100 × 1e-6): an iteration of 2 ms reports 20.
  state.counters["us_per_cull"] =
      benchmark::Counter(100 * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SceneCull)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
