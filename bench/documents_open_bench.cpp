// Opening a document of about 10^6 nodes in the running program, as File > Open does, to its first drawn frame:
// the reading, the view's computation and the synchronous paint of the drawing window. Three documents, each made
// and saved by a child run of this program: grid 0, 20 layers of a triangulated grid with the vectors of its
// edges; grid 1, one layer of a grid of 999 x 999 cells (10^6 nodes, 2 x 10^6 vectors, 10^6 quadrangles), drawn as
// lines; grid 2, the same grid drawn with filled facets, seen whole in the standard perspective the program proposes
// for it: its current point of view is stored in the older record of 364 bytes, which the reader takes with its
// render type (the current record's render type is read as the plain drawing, which draws no facet), here the
// painter's, as a document of an older version keeps it. Grid 3 is grid 2 with the fast sort's render type: its
// facets are painted in the list's order of depths, with none of the painter's work arrays, so that its peak is the
// floor any order of grid 2 stands on (the document, its eye coordinates, the list and the paint).
// BM_OpenPeakMemory opens each once in a new run of the program after its start-up, so that its peak resident
// memory is the program's and that opening's alone (the picture painted; with over 1 it is opened a second time
// over the first, the open document put away while the new one is read): peak_rss_mb, rss_over_file (over the
// file's size) and rss_growth_over_file (the growth from start-up over the file's size), every figure in MB of
// 10^6 bytes. BM_OpenToFirstFrame times the open to the frame on the screen (seen_ms: from the call until the X
// server shows the document's picture in the drawing window, the loop running meanwhile as it does for the user,
// the screen watched through an X connection of the bench's own on a thread of its own, so that what the program
// does after it sent the picture is not counted), the open's own return (open_ms), the reader alone (read_ms) and
// the same reader over the whole file read into memory first (whole_read_ms), the three in turn in every
// iteration, with read_over_whole their ratio and after_read_ms (open_ms less read_ms: the view's computation and
// the paint); drawn_share is the share of the window's pixels the frame drew, picture the low 32 bits of a hash of
// them. Run under xvfb-run: the program's windows are real.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include "desktop.h"
#include "paired.h"
#include "priority_digest.h"
#include "shown.h"
#include "documents/byteorder.h"
#include "documents/filecmds.h"
#include "documents/natif.h"
#include "documents/povrecords.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/facetqd.h"
#include "drawing/painter.h"
#include "drawing/priority.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "platform/alerts.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/windows.h"
#include "shell/run.h"
#include "view/clip.h"
#include "view/extrema.h"
#include "viewpoints/pov.h"
#include "view/zoom.h"
#include "windowing/files.h"
#include "tests/scratch.h"

namespace {

constexpr int kLayers = 20;
constexpr int kSide = 250;  // grid columns; (kSide + 1) x (kRows + 1) nodes a layer
constexpr int kRows = 199;  // 20 x 251 x 200 = 1,004,000 nodes

std::string g_paths[4];  // the document of 20 layers, the grid document, the grid drawn with filled facets by the
                         // painter's order and by the fast sort
std::string g_self;      // this program

// In MB of 10^6 bytes, as the file's size (the kernel counts in KiB).
double PeakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) * 1024.0 / 1e6;
}

void FillLayer(LAYER* layer, float z) {
  const int cols = kSide + 1, rows = kRows + 1;
  Node_AddNb(layer, cols * rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) Node_AddLone(layer, float(c), float(r), z + 0.01f * float((r * c) % 7), 1);
  Vector_AddNb(layer, 2 * cols * rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const int a = r * cols + c;
      if (c + 1 < cols) Vector_Add(layer, a, a + 1, 0, nullptr, 0, 1);
      if (r + 1 < rows) Vector_Add(layer, a, a + cols, 0, nullptr, 0, 1);
    }
  Facet_AddNb(layer, 2 * kSide * kRows);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kSide; ++c) {
      const uint32_t a = uint32_t(r * cols + c);
      Facet_Add(layer, 1, 1 + (r % 200), 3, a, a + 1, a + uint32_t(cols) + 1, 0, nullptr, 1, 0);
      Facet_Add(layer, 1, 1 + (r % 200), 3, a, a + uint32_t(cols) + 1, a + uint32_t(cols), 0, nullptr, 1, 0);
    }
}

// One layer of a grid of 999 x 999 cells: 10^6 nodes, the 1,998,000 vectors of the cells' sides and the
// 998,001 quadrangles of the cells.
void FillGridLayer(LAYER* layer) {
  constexpr int kCells = 999, cols = kCells + 1;
  Node_AddNb(layer, cols * cols);
  for (int r = 0; r < cols; ++r)
    for (int c = 0; c < cols; ++c) Node_AddLone(layer, float(c), float(r), 0.01f * float((r * c) % 7), 1);
  Vector_AddNb(layer, 2 * kCells * cols);
  for (int r = 0; r < cols; ++r)
    for (int c = 0; c < cols; ++c) {
      const int a = r * cols + c;
      if (c + 1 < cols) Vector_Add(layer, a, a + 1, 0, nullptr, 0, 1);
      if (r + 1 < cols) Vector_Add(layer, a, a + cols, 0, nullptr, 0, 1);
    }
  Facet_AddNb(layer, kCells * kCells);
  for (int r = 0; r < kCells; ++r)
    for (int c = 0; c < kCells; ++c) {
      const uint32_t a = uint32_t(r * cols + c);
      Facet_Add(layer, 1, 1 + (r % 200), 4, a, a + 1, a + uint32_t(cols) + 1, a + uint32_t(cols), nullptr, 1, 0);
    }
}

// The child run: the program makes the document (the layers of triangles, or with grid the one grid layer) in its
// perspective view, fitted to it, and saves it to path. With proposed, the view is the standard perspective the
// program proposes for the whole model (as at its start), in which the whole grid is seen.
int MakeDocument(const std::string& path, bool grid, bool proposed = false) {
  plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
  static char name[] = "vornik";
  static char* argv[] = {name, nullptr};
  if (Shell_Startup(1, argv) != 0) return 1;
  for (int l = 0; l < (grid ? 1 : kLayers); ++l) {
    LAYER* layer = LAY_Create(l + 1, 0, 0);
    layer->wFlags |= LAYER_VISIBLE;
    if (grid)
      FillGridLayer(layer);
    else
      FillLayer(layer, float(l) * 3);
  }
  LAY_ChangeCur(LAY_GetPtr(1), 0);
  Model_CalculGroupExtrema(&globalModelExtrema);
  Model_FitAll();
  if (proposed) {
    Pov_Propose(pCurPov, &rectDrawWin);
    Model_SetView(4);
  }
  return Natif_SaveToPath(path) == 1 ? 0 : 1;
}

// The document at `from` again at `to`, with its current point of view in the older 364-byte record (the same
// fields at the same places) whose render type is `render`. False when the file holds no current point of view.
bool WithOlderPointOfView(const std::string& from, const std::string& to, uint32_t render) {
  std::ifstream in(from, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<uint8_t> out;
  bool replaced = false;
  for (size_t at = 0; at + 8 <= bytes.size();) {
    const uint32_t tag = Endian_GetBE32(bytes.data() + at), length = Endian_GetBE32(bytes.data() + at + 4);
    if (at + 8 + length > bytes.size()) return false;
    if (tag == natif_tag::POC2 && length >= kOldPovSize) {
      uint8_t head[8];
      Endian_PutBE32(head, natif_tag::POVC);
      Endian_PutBE32(head + 4, kOldPovSize);
      out.insert(out.end(), head, head + 8);
      const size_t pov = out.size();
      out.insert(out.end(), bytes.begin() + long(at + 8), bytes.begin() + long(at + 8 + kOldPovSize));
      Endian_PutBE32(out.data() + pov + 348, render);
      replaced = true;
    } else {
      out.insert(out.end(), bytes.begin() + long(at), bytes.begin() + long(at + 8 + length));
    }
    at += 8 + size_t(length);
  }
  std::ofstream(to, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
  std::filesystem::remove(from);
  return replaced;
}

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// The child run for the peak: start-up, one open of the document (with over, a second open of it over the first),
// and the figures on its standard output.
int PeakChild(const std::string& path, bool over) {
  plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
  static char name[] = "vornik";
  static char* argv[] = {name, nullptr};
  if (Shell_Startup(1, argv) != 0) return 1;
  // The start-up's first commands (the view it sets) run before the user opens anything, as in the main run.
  const double ready = plat::MonotonicSeconds() + 1;
  while (plat::MonotonicSeconds() < ready) plat::RunLoopFor(0.05);
  const double before = PeakRssMb();
  FSRef ref{};
  std::snprintf(ref.path, sizeof ref.path, "%s", path.c_str());
  if (File_Open(0, &ref) != 1) return 1;
  plat::RunLoopFor(0.2);  // the picture painted, as the user sees it
  if (over && File_Open(0, &ref) != 1) return 1;
  if (over) plat::RunLoopFor(0.2);
  std::printf("%f %f\n", before, PeakRssMb());
  return 0;
}

// One open of the document in a new run of the program after its start-up (its first commands, which set the view,
// run before: the document is then drawn in its own view, as when the user opens it), so that the peak resident
// memory is the program's and this opening's alone.
// With over (the second argument), the document is opened a second time over itself: the open document is put away
// while the new one is read.
void BM_OpenPeakMemory(benchmark::State& state) {
  const std::string& path = g_paths[state.range(0)];
  const bool over = state.range(1) != 0;
  const double fileMb = double(std::filesystem::file_size(path)) / 1e6;
  double before = 0, peak = 0;
  for (auto _ : state) {
    const std::string command = "\"" + g_self + "\" " + (over ? "--peak-over" : "--peak") + " \"" + path + "\"";
    FILE* child = popen(command.c_str(), "r");
    if (!child || std::fscanf(child, "%lf %lf", &before, &peak) != 2) state.SkipWithError("the document did not open");
    if (child && pclose(child) != 0) state.SkipWithError("the child run failed");
  }
  state.counters["file_mb"] = fileMb;
  state.counters["startup_rss_mb"] = before;
  state.counters["peak_rss_mb"] = peak;
  state.counters["rss_over_file"] = peak / fileMb;  // goal: at most 1.9
  state.counters["rss_growth_over_file"] = (peak - before) / fileMb;
}
BENCHMARK(BM_OpenPeakMemory)
    ->ArgNames({"grid", "over"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A digest of the model the reader made: every user layer in turn, its number and counts, its nodes' places, its
// vectors and its facets as read (flags, colour, attributes, the stored weights, the origin and the node words or a
// polygon's list; the view's caches that the projection writes again are left out), so that a change of the
// reader's method can be checked to read the same model.
uint64_t ModelDigest() {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  auto bits = [](float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return uint64_t(u);
  };
  for (int l = iFirstLayer; l <= iLastLayer; ++l) {
    const LAYER* layer = pLayer[l];
    if (!layer) continue;
    mix(uint64_t(layer->iNum)), mix(uint64_t(layer->iNbNode)), mix(uint64_t(layer->iNbVector));
    mix(uint64_t(layer->iNbFacet));
    for (int i = 0; i < layer->iNbNode; ++i) {
      const NODE& n = layer->pNode[i];
      mix(bits(n.x) | bits(n.y) << 32), mix(bits(n.z));
    }
    for (int i = 0; i < layer->iNbVector; ++i) {
      const VECTOR& v = layer->pVector[i];
      mix(uint64_t(uint32_t(v.iNode1)) | uint64_t(uint32_t(v.iNode2)) << 32), mix(v.dwStyle);
    }
    for (int i = 0; i < layer->iNbFacet; ++i) {
      const FACET& f = layer->pFacet[i];
      const FACETSPARE spare = Facet_Spare(layer, i);
      const uint32_t head = uint32_t(f.wFlags) | uint32_t(spare.pad[0]) << 16 | uint32_t(spare.pad[1]) << 24;
      mix(head | uint64_t(uint32_t(f.iColor)) << 32);
      mix(uint64_t(f.bAttr) | uint64_t(f.bState) << 8 | uint64_t(uint32_t(spare.iOriginFacet)) << 32);
      for (const float c : Facet_Creases(layer, i).w) mix(bits(c));
      const uint32_t* w = f.wFlags & FACET_POLYGON ? f.poly.pNodeList : f.iNode;
      const int k = FACET_NodeCount(&f);
      mix(uint64_t(k));
      for (int j = 0; w && j < k; ++j) mix(w[j]);
    }
  }
  return h;
}

void BM_OpenToFirstFrame(benchmark::State& state) {
  const std::string& path = g_paths[state.range(0)];
  FSRef ref{};
  std::snprintf(ref.path, sizeof ref.path, "%s", path.c_str());
  double open = 0, seen = 0, read = 0, whole = 0;
  int turn = 0;
  for (auto _ : state) {
    for (int k = 0; k < 3; ++k) {
      const int which = (k + turn) % 3;
      // Each from a new document, as after start-up (over an open document, opening first keeps a copy of it).
      File_New();
      std::optional<bench::ShownChangeWatch> watch;
      if (which == 0) {
        plat::RunLoopFor(0.2);  // the new document on the screen
        watch.emplace();
      }
      const auto t0 = std::chrono::steady_clock::now();
      if (which == 0) {
        if (File_Open(0, &ref) != 1) state.SkipWithError("the document did not open");
        open += Ms(t0, std::chrono::steady_clock::now());
        std::chrono::steady_clock::time_point shown;
        if (!watch->Wait(&shown)) state.SkipWithError("the document's picture did not come on the screen");
        seen += Ms(t0, shown);
      } else if (which == 1) {
        benchmark::DoNotOptimize(Natif_LoadFromPath(path));
        read += Ms(t0, std::chrono::steady_clock::now());
      } else {
        // The same reading from the whole file held in memory.
        std::vector<uint8_t> bytes;
        int16_t err = 0;
        plat::ReadWholeFile(path, bytes, &err);
        benchmark::DoNotOptimize(Natif_ReadDocument(bytes.data(), bytes.size()));
        whole += Ms(t0, std::chrono::steady_clock::now());
      }
    }
    ++turn;
  }
  // The model the reader makes (digest, its low 32 bits: a change of the reader's method keeps it).
  File_New();
  Natif_LoadFromPath(path);
  state.counters["digest"] = double(ModelDigest() & 0xffffffffu);
  // The frame of the last open is in the window.
  File_New();
  File_Open(0, &ref);
  const double n = double(state.iterations());
  state.counters["seen_ms"] = seen / n;  // goal: under 500 (the grid: under 800)
  state.counters["open_ms"] = open / n;
  state.counters["read_ms"] = read / n;
  state.counters["after_read_ms"] = (open - read) / n;
  state.counters["whole_read_ms"] = whole / n;
  state.counters["read_over_whole"] = read / whole;
  // The share of the window's pixels that differ from its corner's: the frame drew the model.
  int w = 0, h = 0;
  const std::vector<uint8_t> px = plat::GrabWindowRGBA(hwndDraw, &w, &h);
  size_t drawn = 0;
  for (size_t i = 0; i + 3 < px.size(); i += 4)
    if (std::memcmp(&px[i], px.data(), 3) != 0) ++drawn;
  state.counters["drawn_share"] = px.empty() ? 0 : double(drawn) / double(px.size() / 4);
  // The low 32 bits of a hash of the window's picture (FNV-1a over its bytes): a change of how it is painted keeps it.
  uint64_t hash = 14695981039346656037ull;
  for (const uint8_t b : px) hash = (hash ^ b) * 1099511628211ull;
  state.counters["picture"] = double(hash & 0xffffffffu);
}
BENCHMARK(BM_OpenToFirstFrame)->ArgName("grid")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(4);

// What the user meets: File > Open in a freshly started program, timed from the Return that answers the Open panel
// to the drawing window's final picture on the screen. The program is the one beside this bench (the test build), or
// the one VORNIK_PROGRAM names (the users' build, build/release/bin/vornik), started for each iteration as a process
// of its own under openbox, from a copy of the same home (as its first start left it). Once its window is up and its
// start-up done, the bench presses Ctrl+O, types the document's path into the panel and starts the clock as it sends
// the Return (the key reaches the server a few milliseconds later: the figure is never less than what the user
// waits); the screen's middle of the program's window is watched through an X connection of the bench's own, and the
// final picture is the one that stays for 1.5 s, timed at its first showing. Counters: seen_ms (median; goal: the
// grid, grid:2, under 800, the document of 171 MB, grid:0, under 250), seen_min_ms and seen_max_ms. Then the program
// is asked to quit (SIGTERM) and its home removed.
std::string g_program;  // the program started by BM_OpenFromPanel
std::string g_homes;    // the folder of its homes

bool LogHas(const std::string& home, const std::string& words) {
  std::ifstream log(home + "/state/vornik/vornik.log");
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  return text.find(words) != std::string::npos;
}

// The program started with its homes under `home`; its main window's id once its start-up is done (empty when it
// did not come within 60 s).
pid_t StartProgram(const std::string& home, std::string* window) {
  const pid_t child = fork();
  if (child == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // a run ended by a signal leaves no program writing into its folder
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    setpgid(0, 0);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("VORNIK_TEST_HOOK");
    execl(g_program.c_str(), g_program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  window->clear();
  for (int i = 0; i < 600 && !LogHas(home, "Main window shown"); ++i) usleep(100000);
  // The splash gone and the start-up's idle work done, as when the user reaches for the menu.
  usleep(2000000);
  *window = bench::FirstLine("xdotool search --all --onlyvisible --pid " + std::to_string(child) +
                      " --name '^[Vv]ornik' 2>/dev/null");
  return child;
}

void EndProgram(pid_t child) {
  kill(child, SIGTERM);
  int status = 0;
  for (int i = 0; i < 300; ++i) {
    if (waitpid(child, &status, WNOHANG) == child) return;
    usleep(50000);
  }
  kill(-child, SIGKILL);
  waitpid(child, &status, 0);
}

// A home as the program's first start left it, copied for each run.
std::string FreshHome(int run) {
  const std::string home = g_homes + "/run" + std::to_string(run);
  std::filesystem::remove_all(home);
  std::filesystem::copy(g_homes + "/template", home, std::filesystem::copy_options::recursive);
  return home;
}

void BM_OpenFromPanel(benchmark::State& state) {
  const std::string& path = g_paths[state.range(0)];
  bench::WindowManager wm;
  if (!wm.Ready()) {
    state.SkipWithError("openbox did not start");
    return;
  }
  if (!std::filesystem::exists(g_homes + "/template")) {
    std::string window;
    const pid_t first = StartProgram(g_homes + "/template", &window);
    EndProgram(first);
    if (window.empty()) {
      state.SkipWithError("the program did not start");
      return;
    }
  }
  std::vector<double> seen;
  int run = 0;
  for (auto _ : state) {
    const std::string home = FreshHome(run++);
    std::string window;
    const pid_t program = StartProgram(home, &window);
    if (window.empty()) {
      EndProgram(program);
      state.SkipWithError("the program's window did not come");
      break;
    }
    int x = 0, y = 0, w = 0, h = 0;
    if (!bench::WindowPlace(window, &x, &y, &w, &h) || w < 400 || h < 400) {
      EndProgram(program);
      state.SkipWithError("the program's window has no place on the screen");
      break;
    }
    // The middle of the program's window lies in its drawing window.
    bench::ScreenWatch watch(x + w / 2 - 100, y + h / 2 - 100, 200, 200);
    // The Open panel, found by its title among the program's windows (the active window may be another of its
    // windows: a palette the window manager focused); Ctrl+O is pressed again every 2.5 s until the panel comes.
    std::string panel;
    for (int i = 0; i < 200 && panel.empty(); ++i) {
      if (i % 50 == 0) std::system(("xdotool windowactivate --sync " + window + " key ctrl+o 2>/dev/null").c_str());
      usleep(50000);
      panel = bench::FirstLine("xdotool search --all --onlyvisible --pid " + std::to_string(program) +
                        " --name '^Open a document' 2>/dev/null");
    }
    if (panel.empty()) {
      EndProgram(program);
      state.SkipWithError("the Open panel did not come");
      break;
    }
    // The keys go to the panel once it has the keyboard.
    std::system(("xdotool windowactivate --sync " + panel + " 2>/dev/null").c_str());
    usleep(300000);
    // Typed at xdotool's own pace: typed at no delay, the path now and then did not reach the panel as typed, and the
    // Return opened nothing.
    std::system(("xdotool key ctrl+a type '" + path + "'").c_str());
    usleep(500000);
    const auto t0 = std::chrono::steady_clock::now();
    std::system("xdotool key Return");
    // The final picture: the one that stays for 1.5 s (at most 60 s in all).
    std::chrono::steady_clock::time_point last;
    for (int i = 0; i < 1200; ++i) {
      usleep(50000);
      last = watch.LastChange();
      if (last > t0 && std::chrono::steady_clock::now() - last > std::chrono::milliseconds(1500)) break;
    }
    watch.Stop();
    const bool opened = LogHas(home, "Opened " + path);
    if (!opened || last <= t0)  // what the program said, for the error below
      std::system(("tail -n 15 '" + home + "/state/vornik/vornik.log' >&2").c_str());
    EndProgram(program);
    // The document's lock goes with the program; a program that had to be killed leaves it.
    const std::filesystem::path doc(path);
    std::filesystem::remove(doc.parent_path() / (".~lock." + doc.filename().string() + "#"));
    std::filesystem::remove_all(home);
    if (!opened || last <= t0) {
      state.SkipWithError("the document did not open from the panel");
      break;
    }
    seen.push_back(Ms(t0, last));
  }
  if (seen.empty()) return;
  state.counters["seen_ms"] = bench::MedianOf(seen);  // goal: grid:2 under 800, grid:0 under 250
  state.counters["seen_min_ms"] = *std::min_element(seen.begin(), seen.end());
  state.counters["seen_max_ms"] = *std::max_element(seen.begin(), seen.end());
}
BENCHMARK(BM_OpenFromPanel)->ArgName("grid")->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

// The drawing window as the screen shows it, drawn anew: the list made again and painted.
std::vector<uint8_t> ShownPicture() {
  Model_DisposePriorityList();
  RedrawWindow(hwndDraw, nullptr, 0, RDW_ERASENOW | RDW_INVALIDATE | RDW_UPDATENOW);
  plat::RunLoopFor(0.3);
  return plat::GrabScreenRectRGBA(plat::GetWindowContentBounds(hwndDraw), nullptr, nullptr);
}

// The grid drawn with filled facets opened by File > Open over a new document, its picture painted.
void OpenFilledGrid(benchmark::State& state) {
  FSRef ref{};
  std::snprintf(ref.path, sizeof ref.path, "%s", g_paths[2].c_str());
  File_New();
  if (File_Open(0, &ref) != 1) state.SkipWithError("the document did not open");
  plat::RunLoopFor(0.2);
}

// The painter's order of the grid drawn with filled facets alone, on the document as File > Open leaves it: the
// list filled and ordered again in each iteration as the open's view computation does (order_ms), with the
// number of entries it ends with and the low 32 bits of the order's digest. A change of the order's method must
// keep the picture: pixels_changed counts the pixels of the drawing window, at the bench's size, that differ
// between the picture the order gives and the one given with every bent quadrangle ordered by its corners (the
// planarity tolerance below 0: no quadrangle is taken as plane), as the order did before it took them as planes.
// The latter is not the better picture: against a depth-buffered one of the same view (BM_GridPictureByDepth) it
// is wrong at nearly all of those pixels, so the figure is kept, not brought to 0.
void BM_GridPaintersOrder(benchmark::State& state) {
  OpenFilledGrid(state);
  double ms = 0;
  for (auto _ : state) {
    Model_DisposePriorityList();
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(DRAW_InitPriority(hwndDraw, nullptr, 0, &rectDrawWin));
    ms += Ms(t0, std::chrono::steady_clock::now());
  }
  state.counters["order_ms"] = ms / double(state.iterations());
  state.counters["entries"] = iNbPriority;
  state.counters["digest"] = double(PriorityDigest() & 0xffffffffu);
  // The work of the last order: its steps, its moves and its cuts (of two facets each across the other's plane, and
  // in cycles).
  const PainterCounts c = Peintre_LastCounts;
  state.counters["steps"] = double(c.steps);
  state.counters["moves"] = double(c.moves);
  state.counters["crossing_cuts"] = double(c.crossingCuts);
  state.counters["cycle_cuts"] = double(c.cycleCuts);
  state.counters["forced_moves"] = double(c.forcedMoves);
  state.counters["placed_ahead"] = double(c.placedAhead);
  const std::vector<uint8_t> picture = ShownPicture();
  const double tolerance = flPlanarityCoeff;
  flPlanarityCoeff = -1;
  const std::vector<uint8_t> byCorners = ShownPicture();
  flPlanarityCoeff = tolerance;
  size_t changed = picture.size() == byCorners.size() ? 0 : std::max(picture.size(), byCorners.size()) / 4;
  for (size_t i = 0; i + 3 < std::min(picture.size(), byCorners.size()); i += 4)
    changed += std::memcmp(&picture[i], &byCorners[i], 3) != 0;
  state.counters["pixels_changed"] = double(changed);  // kept as it is (1357), see BM_GridPictureByDepth
  state.counters["pixels"] = double(picture.size() / 4);
  File_New();
}
BENCHMARK(BM_GridPaintersOrder)->Unit(benchmark::kMillisecond)->Iterations(3);

// The list as the pass paints it into a picture of its own at the drawing window's size, first erased to blank: the
// colours of its pixels (0xRRGGBB).
std::vector<uint32_t> PaintedList(uint32_t blank) {
  const int width = rectDrawWin.right - rectDrawWin.left, height = rectDrawWin.bottom - rectDrawWin.top;
  GWorldPtr world = NewGWorld(Rect{0, 0, int16_t(height), int16_t(width)});
  plat::PixelMap* map = GetGWorldPixMap(world);
  plat::ErasePixelMap(map, plat::Colour{double(blank >> 16) / 255, double((blank >> 8) & 255) / 255,
                                        double(blank & 255) / 255, 1});
  MODELRECT all{0, 0, int16_t(height), int16_t(width)};
  Facet_DrawPriority(world, &all, &all, DRAWF_SCREEN);
  std::vector<uint32_t> out(size_t(width) * size_t(height));
  const uint32_t* bits = plat::PixelMapBits(map);
  const int row = plat::PixelMapRowBytes(map) / 4;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out[size_t(y) * size_t(width) + size_t(x)] = bits[y * row + x] & 0xFFFFFFu;
  DisposeGWorld(world);
  return out;
}

// The facets of the user's layers the list paints, each as an entry of its own with its shade: each entry's own
// facet, or the one a cut piece came from (with the piece's shade).
void ListedFacets(std::vector<PRIORITY>* out) {
  for (int i = 0; i < iNbPriority; ++i) {
    PRIORITY e = pPriority[i];
    int32_t originFacet = 0;
    if (LAYER* origin = Facet_PieceOrigin(e.layer, e.facet, &originFacet)) e.facet = originFacet, e.layer = origin;
    out->push_back(e);
  }
}

// The reciprocal of the depth at which the ray through the screen's point (x, y) meets the facet, its corners taken
// as the triangles of a fan from corner `apex`: the nearest of the triangles the point lies in, or, for a point of
// the facet's painted pixels outside all of them (its rounded corners and outline reach a little past its edges),
// the nearest point of its outline. In the eye's frame the screen's places and the reciprocal of the depth are
// linear in one another, so the latter is interpolated in the screen's places.
float NearnessAt(const LAYER* l, const FACET* f, int apex, float x, float y) {
  const uint32_t* w = FACET_NodeWords(f);
  const int n = FACET_NodeCount(f);
  float sx[8], sy[8], inv[8];
  for (int k = 0; k < n && k < 8; ++k) {
    const uint32_t node = w[(k + apex) % n] & NODEWORD_INDEX;
    sx[k] = l->pNode[node].xs, sy[k] = l->pNode[node].ys, inv[k] = 1.0f / l->pEye[3 * node + 2];
  }
  const int m = std::min(n, 8);
  float best = -1;
  for (int k = 1; k + 1 < m; ++k) {
    const double ax = sx[0], ay = sy[0], bx = sx[k], by = sy[k], cx = sx[k + 1], cy = sy[k + 1];
    const double d = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
    if (d == 0) continue;
    const double u = ((x - ax) * (cy - ay) - (cx - ax) * (y - ay)) / d;
    const double v = ((bx - ax) * (y - ay) - (x - ax) * (by - ay)) / d;
    if (u < 0 || v < 0 || u + v > 1) continue;
    best = std::max(best, float((1 - u - v) * inv[0] + u * inv[k] + v * inv[k + 1]));
  }
  if (best >= 0) return best;
  double nearest = 1e300;
  for (int k = 0; k < m; ++k) {
    const int j = (k + 1) % m;
    const double ex = sx[j] - sx[k], ey = sy[j] - sy[k], length = ex * ex + ey * ey;
    const double t = length > 0 ? std::clamp(((x - sx[k]) * ex + (y - sy[k]) * ey) / length, 0.0, 1.0) : 0.0;
    const double dx = sx[k] + t * ex - x, dy = sy[k] + t * ey - y, far = dx * dx + dy * dy;
    if (far < nearest) nearest = far, best = float((1 - t) * inv[k] + t * inv[j]);
  }
  return best;
}

// A depth-buffered picture of the same facets in the same view: each facet painted alone by the pass (so that it
// covers the pixels, and in the colours, it covers in the list's picture: its fill and its outlines), and each pixel
// given the colour of the nearest facet at that pixel (NearnessAt). A pixel where the nearest facet of another
// colour lies within a millionth of the depth of the nearest is a tie, either colour right (two facets meeting at
// an edge there); `other` holds that colour, or blank.
void DepthPicture(const std::vector<PRIORITY>& facets, int apex, uint32_t blank,
                  std::vector<uint32_t>* colour, std::vector<uint32_t>* other) {
  const int width = rectDrawWin.right - rectDrawWin.left, height = rectDrawWin.bottom - rectDrawWin.top;
  const size_t pixels = size_t(width) * size_t(height);
  std::vector<float> nearest(pixels, -1), nearestOther(pixels, -1);
  colour->assign(pixels, blank);
  other->assign(pixels, blank);
  GWorldPtr world = NewGWorld(Rect{0, 0, int16_t(height), int16_t(width)});
  plat::PixelMap* map = GetGWorldPixMap(world);
  const plat::Colour erase{double(blank >> 16) / 255, double((blank >> 8) & 255) / 255, double(blank & 255) / 255, 1};
  plat::ErasePixelMap(map, erase);
  uint32_t* bits = plat::PixelMapBits(map);
  const int row = plat::PixelMapRowBytes(map) / 4;
  MODELRECT all{0, 0, int16_t(height), int16_t(width)};
  PRIORITY* const list = pPriority;
  const int count = iNbPriority;
  constexpr int kMargin = 8;  // past the rounded corners' box: the outlines' half width and more
  for (const PRIORITY& e : facets) {
    const LAYER* l = e.layer;
    const FACET* f = &l->pFacet[e.facet];
    PRIORITY alone = e;
    pPriority = &alone, iNbPriority = 1;
    Facet_DrawPriority(world, &all, &all, DRAWF_SCREEN);
    const uint32_t* w = FACET_NodeWords(f);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int k = 0; k < FACET_NodeCount(f); ++k) {
      const NODE& nd = l->pNode[w[k] & NODEWORD_INDEX];
      x0 = std::min(x0, nd.xs), x1 = std::max(x1, nd.xs), y0 = std::min(y0, nd.ys), y1 = std::max(y1, nd.ys);
    }
    const int left = std::max(0, int(std::floor(x0)) - kMargin), right = std::min(width - 1, int(std::ceil(x1)) + kMargin);
    const int top = std::max(0, int(std::floor(y0)) - kMargin), bottom = std::min(height - 1, int(std::ceil(y1)) + kMargin);
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) {
        uint32_t& px = bits[y * row + x];
        const uint32_t c = px & 0xFFFFFFu;
        if (c == blank) continue;
        px = (px & 0xFF000000u) | blank;
        const size_t at = size_t(y) * size_t(width) + size_t(x);
        const float near = NearnessAt(l, f, apex, float(x), float(y));
        if (near > nearest[at]) {
          if (c != (*colour)[at]) nearestOther[at] = nearest[at], (*other)[at] = (*colour)[at];
          nearest[at] = near, (*colour)[at] = c;
        } else if (c != (*colour)[at] && near > nearestOther[at]) {
          nearestOther[at] = near, (*other)[at] = c;
        }
      }
  }
  pPriority = list, iNbPriority = count;
  for (size_t i = 0; i < pixels; ++i)
    if (!(nearestOther[i] >= nearest[i] * (1 - 1e-6f))) (*other)[i] = blank;
  DisposeGWorld(world);
}

// The grid's picture against a depth-buffered one of the same facets in the same view (DepthPicture), for the order
// that takes the bent quadrangles as planes within the preferences' tolerance (plane_*) and the order that takes
// none as plane (corners_*): *_off_depth, the pixels each picture paints otherwise than the depth-buffered one, of
// the painted pixels (painted); at the pixels the two pictures differ (changed): plane_right and corners_right,
// where one has the depth-buffered colour and the other not, ties (both right: a tie of depths), neither. Each
// facet's bent quadrangle is taken as the triangles of its corners 0-1-2 and 0-2-3 (apex 0) or 1-2-3 and 1-3-0
// (apex 1). With DUMP_PICTURES naming a folder, the four pictures are written there (plane, corners, depth and tie,
// PPM; tie blank where there is none).
void BM_GridPictureByDepth(benchmark::State& state) {
  OpenFilledGrid(state);
  constexpr uint32_t kBlank = 0x010203;  // a colour no facet or outline has
  const int apex = int(state.range(0));
  for (auto _ : state) {
    std::vector<PRIORITY> facets;
    Model_DisposePriorityList();
    DRAW_InitPriority(hwndDraw, nullptr, 0, &rectDrawWin);
    const std::vector<uint32_t> plane = PaintedList(kBlank);
    ListedFacets(&facets);
    const double tolerance = flPlanarityCoeff;
    flPlanarityCoeff = -1;
    Model_DisposePriorityList();
    DRAW_InitPriority(hwndDraw, nullptr, 0, &rectDrawWin);
    const std::vector<uint32_t> corners = PaintedList(kBlank);
    ListedFacets(&facets);
    flPlanarityCoeff = tolerance;
    auto key = [](const PRIORITY& e) { return std::pair(e.layer, e.facet); };
    std::stable_sort(facets.begin(), facets.end(), [&](const PRIORITY& a, const PRIORITY& b) { return key(a) < key(b); });
    facets.erase(std::unique(facets.begin(), facets.end(), [&](const PRIORITY& a, const PRIORITY& b) { return key(a) == key(b); }),
                 facets.end());
    std::vector<uint32_t> depth, tie;
    DepthPicture(facets, apex, kBlank, &depth, &tie);
    auto right = [&](const std::vector<uint32_t>& p, size_t i) { return p[i] == depth[i] || (tie[i] != kBlank && p[i] == tie[i]); };
    double painted = 0, planeOff = 0, cornersOff = 0, changed = 0, planeRight = 0, cornersRight = 0, ties = 0, neither = 0;
    for (size_t i = 0; i < depth.size(); ++i) {
      painted += depth[i] != kBlank;
      planeOff += !right(plane, i), cornersOff += !right(corners, i);
      if (plane[i] == corners[i]) continue;
      ++changed;
      const bool p = right(plane, i), c = right(corners, i);
      planeRight += p && !c, cornersRight += c && !p, ties += p && c, neither += !p && !c;
    }
    state.counters["facets"] = double(facets.size());
    state.counters["painted"] = painted;
    state.counters["plane_off_depth"] = planeOff;
    state.counters["corners_off_depth"] = cornersOff;
    state.counters["changed"] = changed;
    state.counters["plane_right"] = planeRight;
    state.counters["corners_right"] = cornersRight;
    state.counters["ties"] = ties;
    state.counters["neither"] = neither;
    if (const char* dump = std::getenv("DUMP_PICTURES")) {
      const int width = rectDrawWin.right - rectDrawWin.left, height = rectDrawWin.bottom - rectDrawWin.top;
      auto put = [&](const std::vector<uint32_t>& px, const std::string& name) {
        std::ofstream o(std::string(dump) + "/" + name + ".ppm", std::ios::binary);
        o << "P6\n" << width << " " << height << "\n255\n";
        for (uint32_t v : px) { const char b[3] = {char(v >> 16), char(v >> 8), char(v)}; o.write(b, 3); }
      };
      put(plane, "plane"), put(corners, "corners"), put(depth, "depth"), put(tie, "tie");
    }
  }
  File_New();
}
BENCHMARK(BM_GridPictureByDepth)->ArgName("apex")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--make") == 0) return MakeDocument(argv[2], false);
  if (argc == 3 && std::strcmp(argv[1], "--make-grid") == 0) return MakeDocument(argv[2], true);
  if (argc == 3 && std::strcmp(argv[1], "--make-filled") == 0) return MakeDocument(argv[2], true, true);
  if (argc == 3 && std::strcmp(argv[1], "--peak") == 0) return PeakChild(argv[2], false);
  if (argc == 3 && std::strcmp(argv[1], "--peak-over") == 0) return PeakChild(argv[2], true);
  g_self = std::filesystem::read_symlink("/proc/self/exe").string();
  const char* program = std::getenv("VORNIK_PROGRAM");
  g_program = program && *program ? std::string(program)
                                   : (std::filesystem::path(g_self).parent_path() / "vornik").string();
  // The run's own folder, removed at the end (by exit() too).
  static const ScratchFolder scratch("vornik-openbench");
  const std::string folder = scratch.path();
  if (folder.empty()) return 1;
  // Preferences of the run's own: the user's (or another run's) settings change what the picture draws.
  setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
  setenv("XDG_STATE_HOME", (folder + "/state").c_str(), 1);
  // The sound server's client keeps its runtime folder there too (else one in /tmp for every run).
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  g_homes = folder + "/homes";
  g_paths[0] = folder + "/big.vrxx";
  g_paths[1] = folder + "/grid.vrxx";
  for (int d = 0; d < 2; ++d) {
    const pid_t child = fork();
    if (child == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      execl(g_self.c_str(), argv[0], d == 0 ? "--make" : "--make-grid", g_paths[d].c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      return 1;
    }
  }
  const std::string proposed = folder + "/proposed.vrxx";
  g_paths[2] = folder + "/filled.vrxx";
  const pid_t maker = fork();
  if (maker == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    execl(g_self.c_str(), argv[0], "--make-filled", proposed.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int made = 0;
  waitpid(maker, &made, 0);
  constexpr uint32_t kPainter = 2, kFastSort = 1;  // the render types of the painter's algorithm and the fast sort
  g_paths[3] = folder + "/filled-fast.vrxx";
  const std::string proposedFast = folder + "/proposed-fast.vrxx";
  std::error_code copied;
  if (!WIFEXITED(made) || WEXITSTATUS(made) != 0 ||
      !std::filesystem::copy_file(proposed, proposedFast, copied) ||
      !WithOlderPointOfView(proposedFast, g_paths[3], kFastSort) ||
      !WithOlderPointOfView(proposed, g_paths[2], kPainter)) {
    return 1;
  }
  plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
  static char name[] = "vornik";
  static char* programArgv[] = {name, nullptr};
  if (Shell_Startup(1, programArgv) != 0) {
    return 1;
  }
  const double end = plat::MonotonicSeconds() + 3;
  while (plat::MonotonicSeconds() < end) plat::RunLoopFor(0.05);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
