// A million lit triangles at 1024 × 768 off-screen: the frame drawn through the engine's tv interface against the
// same triangles drawn with one bare vertex-buffer draw of our own (the floor), in the same run. Counters: tv_ms
// and bare_ms (mean frame times) and ratio (tv over bare); the second benchmark turns shadows and edges on.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "api/tavrel.h"
#include "gl/kvgl.h"
#include "platform/gl.h"

namespace {

const int kW = 1024, kH = 768;
const int kObjects = 16, kGrid = 177;  // 16 × 2 × 177² = 1,002,528 triangles

struct Vertex {
  float p[3], n[3];
  uint8_t c[4];
};

struct World {
  plat::OffscreenGL* gl = nullptr;
  tvCamera cam{};
  GLuint vbo = 0, ibo = 0;
  GLsizei indices = 0;
  bool ok = false;
};

float Height(float x, float y) { return 0.15f * std::sin(x * 0.7f) * std::cos(y * 0.6f); }

World& Get() {
  static World w;
  if (w.gl) return w;
  w.gl = plat::CreateOffscreenGL(kW, kH);
  if (!w.gl || !tvBeginEngine()) return w;
  const float box[6] = {0, 0, -1, 16, 16, 2};
  tvInitScene(box);
  tvBeginScene();
  std::vector<float> xyz;
  std::vector<Vertex> bare;
  std::vector<uint32_t> bareIdx;
  float step = 4.0f / kGrid;
  for (int o = 0; o < kObjects; ++o) {
    float ox = float(o % 4) * 4, oy = float(o / 4) * 4;
    xyz.clear();
    for (int j = 0; j <= kGrid; ++j)
      for (int i = 0; i <= kGrid; ++i) {
        float x = ox + i * step, y = oy + j * step, z = Height(x, y);
        xyz.insert(xyz.end(), {x, y, z});
      }
    uint32_t base = uint32_t(bare.size());
    for (size_t v = 0; v < xyz.size() / 3; ++v) {
      float x = xyz[3 * v], y = xyz[3 * v + 1];
      float nx = -(Height(x + 0.01f, y) - Height(x - 0.01f, y)) / 0.02f;
      float ny = -(Height(x, y + 0.01f) - Height(x, y - 0.01f)) / 0.02f;
      float l = std::sqrt(nx * nx + ny * ny + 1);
      bare.push_back({{x, y, xyz[3 * v + 2]}, {nx / l, ny / l, 1 / l}, {200, 190, 170, 255}});
    }
    int id = -1;
    // The hint covers every corner the object will receive.
    tvBeginObject(&id, 6u * kGrid * kGrid, 0, nullptr, nullptr, 0.0001f, 1, 0.8f, -1);
    tvVertexArray(xyz.data(), int(xyz.size() / 3), 12);
    for (int j = 0; j < kGrid; ++j)
      for (int i = 0; i < kGrid; ++i) {
        uint32_t a = j * (kGrid + 1) + i, b = a + 1, c = a + kGrid + 2, d = a + kGrid + 1;
        const uint32_t t[2][3] = {{a, b, c}, {a, c, d}};
        for (const auto& tri : t) {
          tvBeginPoly();
          for (uint32_t k : tri) tvVertexIC(k, 0.784f, 0.745f, 0.667f);
          tvEndPoly();
          for (uint32_t k : tri) bareIdx.push_back(base + k);
        }
        if (j == 0 || i == 0) tvCreateEdgeI(a, 0, 0, 0.2f, i == 0 ? d : b, 0, 0, 0.2f);
      }
    tvEndObject();
  }
  tvEndScene();

  glGenBuffers(1, &w.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, w.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bare.size() * sizeof(Vertex)), bare.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &w.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, w.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(bareIdx.size() * 4), bareIdx.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  w.indices = GLsizei(bareIdx.size());

  tvLightSource l{};
  tvSetLight(l.direction, -0.4f, 0.3f, -0.85f);
  l.intensity = 1;
  l.rgb[0] = l.rgb[1] = l.rgb[2] = 1;
  l.ambient = 0.2f;
  l.ambientRGB[0] = l.ambientRGB[1] = l.ambientRGB[2] = 1;
  tvSetLightSources(&l, 1);
  tvSetCameraPVB(&w.cam, 8, -6, 9, 0, 0.7f, -0.7f, 1.2f, 0.9f);
  w.cam.nearZ = 0.5f;
  w.cam.farZ = 60;
  w.cam.zoom[0] = w.cam.zoom[1] = 1;
  glViewport(0, 0, kW, kH);
  w.ok = true;
  return w;
}

double Seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double TvFrame(World& w, unsigned flags, unsigned flags2) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  auto t0 = std::chrono::steady_clock::now();
  tvRender(&w.cam, flags, flags2, 1.0f);
  glFinish();
  return Seconds(t0);
}

// The floor: the same triangles, camera and light, one indexed draw from our own buffers.
double BareFrame(World& w) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  auto t0 = std::chrono::steady_clock::now();
  tvBeginCamera(&w.cam);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glEnable(GL_LIGHTING);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  tvActivateGLLightSource(0, 1, 0);
  tvActivateGLLightAmbient(0, 1, 0);
  glBindBuffer(GL_ARRAY_BUFFER, w.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, w.ibo);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(3, GL_FLOAT, sizeof(Vertex), reinterpret_cast<void*>(0));
  glNormalPointer(GL_FLOAT, sizeof(Vertex), reinterpret_cast<void*>(12));
  glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), reinterpret_cast<void*>(24));
  glDrawElements(GL_TRIANGLES, w.indices, GL_UNSIGNED_INT, nullptr);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  glDisable(GL_LIGHTING);
  glDisable(GL_COLOR_MATERIAL);
  tvEndCamera();
  glFinish();
  return Seconds(t0);
}

void Compare(benchmark::State& state, unsigned flags, unsigned flags2) {
  World& w = Get();
  if (!w.ok) {
    state.SkipWithError("no off-screen OpenGL context or engine");
    return;
  }
  TvFrame(w, flags, flags2);  // the first frame builds the GPU buffers (and shadow volumes)
  BareFrame(w);
  double tv = 0, bare = 0;
  int64_t n = 0;
  for (auto _ : state) {
    double a = TvFrame(w, flags, flags2), b = BareFrame(w);
    state.SetIterationTime(a + b);
    tv += a;
    bare += b;
    ++n;
  }
  state.counters["tv_ms"] = 1000 * tv / double(n);
  state.counters["bare_ms"] = 1000 * bare / double(n);
  state.counters["ratio"] = tv / bare;
}

void BM_LitTrianglesAgainstBareDraw(benchmark::State& state) { Compare(state, 0x8, 0); }
void BM_ShadowsAndEdgesAgainstBareDraw(benchmark::State& state) { Compare(state, 0x8 | 0x10 | 0x1, 0); }

}  // namespace

BENCHMARK(BM_LitTrianglesAgainstBareDraw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ShadowsAndEdgesAgainstBareDraw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
