// A million lit triangles at 1024 × 768 off-screen, drawn through the engine's tv interface against the same work
// drawn with bare OpenGL calls of our own, frames interleaved in one run:
// - lit: the engine's lit frame against one indexed draw of the same welded, smooth vertices (counters tv_ms,
//   bare_ms, ratio);
// - shadows and edges: the engine's frame with shadows and edges against the bare lit draw (ratio_to_lit) and
//   against a bare frame doing the same work (ratio): the lit draw, a stencil shadow volume extruded from the same
//   silhouette edges, found here from the mesh, down to the same floor, the darkening of the shadowed pixels, and
//   the same edges as lines.
// The scene is a site terrain in metres: sixteen tiles of 177 m with a grid of one metre.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "api/tavrel.h"
#include "api/tvobjects.h"
#include "gl/kvgl.h"
#include "platform/gl.h"

namespace {

const int kW = 1024, kH = 768;
const int kObjects = 16, kGrid = 177;  // 16 × 2 × 177² = 1,002,528 triangles
const float kTile = 177;                // metres per tile: a grid of one metre
const float kLight[3] = {-0.4f, 0.3f, -0.85f};

struct Vertex {
  float p[3], n[3];
  uint8_t c[4];
};

struct Buffers {
  GLuint vbo = 0, ibo = 0;
  GLsizei count = 0;
};

struct World {
  plat::OffscreenGL* gl = nullptr;
  tvCamera cam{};
  float light[3] = {0, 0, 0};  // unit
  Buffers mesh, volume, edges;
  size_t vertices = 0, silhouette = 0;
  bool ok = false;
};

float Height(float x, float y) {
  const float s = kTile / 4;
  return 0.15f * s * std::sin(x / s * 0.7f) * std::cos(y / s * 0.6f);
}

template <class V, class I>
Buffers Upload(const std::vector<V>& vertices, const std::vector<I>& indices) {
  Buffers b;
  glGenBuffers(1, &b.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(V)), vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &b.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(I)), indices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  b.count = GLsizei(indices.size());
  return b;
}

// The shadow volume of the bare frame: for every edge of a triangle facing the light whose other side is missing or
// faces away, the quad from the edge down along the light to the floor plane.
Buffers SilhouetteVolume(const std::vector<Vertex>& v, const std::vector<uint32_t>& triangles, const float* L,
                         float floorZ, size_t& edges) {
  std::map<std::pair<uint32_t, uint32_t>, std::pair<int, int>> sides;  // edge → lit-facing uses, other uses
  auto facing = [&](size_t t) {
    const float *a = v[triangles[t]].p, *b = v[triangles[t + 1]].p, *c = v[triangles[t + 2]].p;
    float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    float n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    return n[0] * L[0] + n[1] * L[1] + n[2] * L[2] < 0;
  };
  std::vector<std::pair<uint32_t, uint32_t>> lit;
  for (size_t t = 0; t < triangles.size(); t += 3) {
    bool f = facing(t);
    for (int k = 0; k < 3; ++k) {
      uint32_t a = triangles[t + k], b = triangles[t + (k + 1) % 3];
      auto& s = sides[{std::min(a, b), std::max(a, b)}];
      (f ? s.first : s.second)++;
      if (f) lit.push_back({a, b});
    }
  }
  std::vector<float> quads;
  std::vector<uint32_t> indices;
  for (const auto& e : lit) {
    const auto& s = sides[{std::min(e.first, e.second), std::max(e.first, e.second)}];
    if (s.first == 2) continue;  // inside the lit region
    const float *a = v[e.first].p, *b = v[e.second].p;
    float ta = (floorZ - a[2]) / L[2], tb = (floorZ - b[2]) / L[2];
    uint32_t at = uint32_t(quads.size() / 3);
    quads.insert(quads.end(), {a[0], a[1], a[2], b[0], b[1], b[2], b[0] + tb * L[0], b[1] + tb * L[1], floorZ,
                               a[0] + ta * L[0], a[1] + ta * L[1], floorZ});
    indices.insert(indices.end(), {at, at + 3, at + 2, at + 1});
  }
  edges = indices.size() / 4;
  return Upload(quads, indices);
}

World& Get() {
  static World w;
  if (w.gl) return w;
  w.gl = plat::CreateOffscreenGL(kW, kH);
  if (!w.gl || !tvBeginEngine()) return w;
  const float box[6] = {0, 0, -kTile / 4, 4 * kTile, 4 * kTile, kTile / 2};
  tvInitScene(box);
  tvResetScene(nullptr);
  tvBeginScene();
  std::vector<float> xyz;
  std::vector<Vertex> bare;
  std::vector<uint32_t> bareIdx, edgeIdx;
  float step = kTile / kGrid;
  for (int o = 0; o < kObjects; ++o) {
    float ox = float(o % 4) * kTile, oy = float(o / 4) * kTile;
    xyz.clear();
    for (int j = 0; j <= kGrid; ++j)
      for (int i = 0; i <= kGrid; ++i) {
        float x = ox + i * step, y = oy + j * step, z = Height(x, y);
        xyz.insert(xyz.end(), {x, y, z});
      }
    uint32_t base = uint32_t(bare.size());
    for (size_t v = 0; v < xyz.size() / 3; ++v) {
      float x = xyz[3 * v], y = xyz[3 * v + 1], h = 0.01f * step;
      float nx = -(Height(x + h, y) - Height(x - h, y)) / (2 * h);
      float ny = -(Height(x, y + h) - Height(x, y - h)) / (2 * h);
      float l = std::sqrt(nx * nx + ny * ny + 1);
      bare.push_back({{x, y, xyz[3 * v + 2]}, {nx / l, ny / l, 1 / l}, {200, 190, 170, 255}});
    }
    int id = -1;
    // The hint covers every corner the object will receive; corners are welded by index, normals smoothed.
    tvBeginObject(&id, 6u * kGrid * kGrid, 0, nullptr, nullptr, 0.001f, 1, 0.8f, -1);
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
        if (j == 0 || i == 0) {
          uint32_t e = i == 0 ? d : b;
          tvCreateEdgeI(a, 0, 0, 0.2f, e, 0, 0, 0.2f);
          edgeIdx.insert(edgeIdx.end(), {base + a, base + e});
        }
      }
    tvEndObject();
  }
  tvEndScene();
  w.vertices = bare.size();

  w.mesh = Upload(bare, bareIdx);
  w.edges = Upload(std::vector<Vertex>(), edgeIdx);
  tvLightSource l{};
  tvSetLight(l.direction, kLight[0], kLight[1], kLight[2]);
  std::copy(l.direction, l.direction + 3, w.light);
  l.intensity = 1;
  l.rgb[0] = l.rgb[1] = l.rgb[2] = 1;
  l.ambient = 0.2f;
  l.ambientRGB[0] = l.ambientRGB[1] = l.ambientRGB[2] = 1;
  tvSetLightSources(&l, 1);
  // Shadow volumes reach the bottom of the scene's box, as the engine's do.
  w.volume = SilhouetteVolume(bare, bareIdx, w.light, tvGetSceneBBox()[2], w.silhouette);

  tvSetCameraPVB(&w.cam, 2 * kTile, -1.5f * kTile, 2.25f * kTile, 0, 0.7f, -0.7f, 1.2f, 0.9f);
  w.cam.nearZ = 0.1f * kTile;
  w.cam.farZ = 15 * kTile;
  w.cam.zoom[0] = w.cam.zoom[1] = 1;
  glViewport(0, 0, kW, kH);
  glClearStencil(0);
  w.ok = true;
  return w;
}

double Seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void Clear() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT); }

double TvFrame(World& w, unsigned flags, unsigned flags2) {
  Clear();
  auto t0 = std::chrono::steady_clock::now();
  tvRender(&w.cam, flags, flags2, 1.0f);
  glFinish();
  return Seconds(t0);
}

// The bare lit draw: the same welded vertices, camera and light, one indexed draw from our own buffers.
void BareLit(World& w) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glEnable(GL_LIGHTING);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  tvActivateGLLightSource(0, 1, 0);
  tvActivateGLLightAmbient(0, 1, 0);
  glBindBuffer(GL_ARRAY_BUFFER, w.mesh.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, w.mesh.ibo);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(3, GL_FLOAT, sizeof(Vertex), reinterpret_cast<void*>(0));
  glNormalPointer(GL_FLOAT, sizeof(Vertex), reinterpret_cast<void*>(12));
  glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), reinterpret_cast<void*>(24));
  glDrawElements(GL_TRIANGLES, w.mesh.count, GL_UNSIGNED_INT, nullptr);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisable(GL_LIGHTING);
  glDisable(GL_COLOR_MATERIAL);
}

double BareFrame(World& w) {
  Clear();
  auto t0 = std::chrono::steady_clock::now();
  tvBeginCamera(&w.cam);
  BareLit(w);
  glDisableClientState(GL_VERTEX_ARRAY);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  tvEndCamera();
  glFinish();
  return Seconds(t0);
}

// The bare frame with shadows and edges: the lit draw, both faces of the volume counted in the stencil, the
// shadowed pixels darkened, then the edges.
double BareShadowFrame(World& w) {
  Clear();
  auto t0 = std::chrono::steady_clock::now();
  tvBeginCamera(&w.cam);
  BareLit(w);
  glBindBuffer(GL_ARRAY_BUFFER, w.volume.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, w.volume.ibo);
  glVertexPointer(3, GL_FLOAT, 0, nullptr);
  glDepthMask(GL_FALSE);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 0, ~0u);
  glCullFace(GL_FRONT);
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR_WRAP);
  glDrawElements(GL_QUADS, w.volume.count, GL_UNSIGNED_INT, nullptr);
  glCullFace(GL_BACK);
  glStencilOp(GL_KEEP, GL_KEEP, GL_DECR_WRAP);
  glDrawElements(GL_QUADS, w.volume.count, GL_UNSIGNED_INT, nullptr);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilFunc(GL_NOTEQUAL, 0, ~0u);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ZERO, GL_SRC_COLOR);
  glDisableClientState(GL_VERTEX_ARRAY);
  // The whole window in clip coordinates.
  const GLfloat identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  GLfloat projection[16], modelview[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(identity);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(identity);
  glColor3f(0.2f, 0.2f, 0.2f);
  glRectf(-1, -1, 1, 1);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(projection);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(modelview);
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glColor3f(0, 0, 0.2f);
  glBindBuffer(GL_ARRAY_BUFFER, w.mesh.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, w.edges.ibo);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, sizeof(Vertex), reinterpret_cast<void*>(0));
  glDrawElements(GL_LINES, w.edges.count, GL_UNSIGNED_INT, nullptr);
  glDisableClientState(GL_VERTEX_ARRAY);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  tvEndCamera();
  glFinish();
  return Seconds(t0);
}

// Side quads of the engine's shadow volumes, for the counters.
size_t EngineVolumeQuads() {
  size_t quads = 0;
  for (int id = 0; id < __ObjN; ++id)
    if (__ShaObj[id] && __ShaObj[id]->_IndexN > 1) quads += __ShaObj[id]->_Index[1].Count() / 4;
  return quads;
}

void BM_LitTrianglesAgainstBareDraw(benchmark::State& state) {
  World& w = Get();
  if (!w.ok) {
    state.SkipWithError("no off-screen OpenGL context or engine");
    return;
  }
  TvFrame(w, 0x8, 0);  // the first frame builds the GPU buffers
  BareFrame(w);
  double tv = 0, bare = 0;
  for (auto _ : state) {
    double a = TvFrame(w, 0x8, 0), b = BareFrame(w);
    state.SetIterationTime(a + b);
    tv += a;
    bare += b;
  }
  double n = double(state.iterations());
  state.counters["tv_ms"] = 1000 * tv / n;
  state.counters["bare_ms"] = 1000 * bare / n;
  state.counters["ratio"] = tv / bare;
  state.counters["tv_vertices"] = double(tvGetSceneVertexSize());
  state.counters["bare_vertices"] = double(w.vertices);
}

void BM_ShadowsAndEdgesAgainstBareDraws(benchmark::State& state) {
  World& w = Get();
  if (!w.ok) {
    state.SkipWithError("no off-screen OpenGL context or engine");
    return;
  }
  const unsigned flags = 0x8 | 0x10 | 0x1;
  TvFrame(w, flags, 0);  // the first frame builds the GPU buffers and the shadow volumes
  BareFrame(w);
  BareShadowFrame(w);
  double tv = 0, lit = 0, bare = 0;
  for (auto _ : state) {
    double a = TvFrame(w, flags, 0), b = BareFrame(w), c = BareShadowFrame(w);
    state.SetIterationTime(a + b + c);
    tv += a;
    lit += b;
    bare += c;
  }
  double n = double(state.iterations());
  state.counters["tv_ms"] = 1000 * tv / n;
  state.counters["bare_lit_ms"] = 1000 * lit / n;
  state.counters["bare_ms"] = 1000 * bare / n;
  state.counters["ratio_to_lit"] = tv / lit;
  state.counters["ratio"] = tv / bare;
  state.counters["tv_volume_quads"] = double(EngineVolumeQuads());
  state.counters["bare_volume_quads"] = double(w.silhouette);
}

}  // namespace

BENCHMARK(BM_LitTrianglesAgainstBareDraw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ShadowsAndEdgesAgainstBareDraws)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
