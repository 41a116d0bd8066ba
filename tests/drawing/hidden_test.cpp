// The hidden-surface methods on scenes built in eye coordinates with known answers, checked against a per-pixel
// depth test: the painter's order and cuts, the partition tree's order, the fast sort, and the hidden wires.
#include <sched.h>

#include <algorithm>
#include <climits>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "../../bench/hidden_steps.h"
#include "../../bench/priority_digest.h"
#include "../cores.h"
#include "draw_env.h"
#include "drawing/bsp.h"
#include "drawing/hiddenwires.h"
#include "windowing/gdi.h"
#include "drawing/outline.h"
#include "drawing/painter.h"
#include "drawing/priority.h"
#include "drawing/prune.h"
#include "drawing/shading.h"
#include "drawing/threads.h"
#include "managers/combination.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "platform/events.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "view/clip.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "windowing/statusbar.h"

namespace {

using P3 = std::array<float, 3>;
const MODELRECT kRect{0, 0, 600, 800};

class Hidden : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        savedPov = *pCurPov;
        savedShow = iLastShow;
        savedUnit = iWorldUnitCode;
        LAY_InitTable();
        layer = LAY_Create(1, 0, 0);
        ASSERT_NE(layer, nullptr);
        iLayerAction = 506;
        iLastShow = 4;
        iWorldUnitCode = 3;
        POV& p = *pCurPov;
        p.flFocal = 800;
        p.flDistance = 10;
        p.flAzimuth = p.flElevation = p.flRoll = 0;
        p.dwFlags &= ~(POV_FACADE | POV_SHADING);
        Pov_Calcul(&p, POVCALC_AZIMUTH | POVCALC_ELEVATION | POVCALC_ROLL);
    }
    void TearDown() override {
        Model_DisposePriorityList();
        LAY_InitTable();
        *pCurPov = savedPov;
        iLastShow = savedShow;
        iWorldUnitCode = savedUnit;
        DrawTest::TearDown();
    }
    // A facet of its own nodes, given in eye coordinates.
    int Add(const std::vector<P3>& pts, int colour = 2, bool transparent = false) {
        for (const P3& p : pts) eyes.push_back(p);
        const int first = layer->iNbNode;
        for (size_t k = 0; k < pts.size(); ++k) Node_AddLone(layer, 0, 0, 0, 0);
        std::vector<uint32_t> list;
        for (size_t k = 0; k < pts.size(); ++k) list.push_back(uint32_t(first + int(k)));
        const int n = int(pts.size());
        // A polygon's words go into a block of its own, which the facet takes.
        uint32_t* words = nullptr;
        if (n > 4 && AllocPtr2_(&words, 0, n * 4)) std::copy(list.begin(), list.end(), words);
        Facet_Add(layer, 1, colour, n, list[0], list[1], list[2], n > 3 ? list[3] : 0, words, 0, 0);
        if (transparent) layer->pFacet[layer->iNbFacet - 1].wFlags |= FACET_TRANSPARENT;
        return layer->iNbFacet - 1;
    }
    // count facets (triangles and some quadrilaterals) at random over the view (or the part of it about its centre
    // that reach gives), some transparent, some with a hidden edge, their corners within spread of their centre.
    // With polygons, facets of three to seven corners round their centre, the hidden edge at any corner.
    void Crowd(unsigned seed, int count, float spread, float reach = 1, bool polygons = false) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> cx(-3.5f * reach, 3.5f * reach), cy(-2.5f * reach, 2.5f * reach), cz(8, 20),
            off(-spread, spread);
        std::uniform_int_distribution<int> pick(0, 9);
        std::uniform_real_distribution<float> unit(0.3f, 1);
        for (int i = 0; i < count && polygons; ++i) {
            const float x = cx(rng), y = cy(rng), z = cz(rng);
            const int n = 3 + pick(rng) % 5;
            std::vector<P3> pts;
            for (int k = 0; k < n; ++k) {
                const float a = 6.2831853f * (float(k) + 0.4f * unit(rng)) / float(n), d = spread * unit(rng);
                pts.push_back({x + d * std::cos(a), y + d * std::sin(a), z + off(rng)});
            }
            const int f = Add(pts, 2, pick(rng) == 0);
            if (pick(rng) < 3) FACET_NodeWords(&layer->pFacet[f])[pick(rng) % n] |= NODEWORD_VIRTUAL;
        }
        for (int i = 0; i < count && !polygons; ++i) {
            const float x = cx(rng), y = cy(rng), z = cz(rng);
            std::vector<P3> pts;
            for (int k = 0, n = pick(rng) < 3 ? 4 : 3; k < n; ++k) pts.push_back({x + off(rng), y + off(rng), z + off(rng)});
            const int f = Add(pts, 2, pick(rng) == 0);
            if (pick(rng) == 1) FACET_NodeWords(&layer->pFacet[f])[0] |= NODEWORD_VIRTUAL;
        }
    }
    // A new layer crowded as above and ordered by the painter: Order's answer.
    int CrowdAnew(unsigned seed, int count, float spread, float reach, bool polygons = false) {
        LAY_InitTable();
        layer = LAY_Create(1, 0, 0);
        eyes.clear();
        Crowd(seed, count, spread, reach, polygons);
        return Order(2);
    }
    // Eye coordinates and screen positions of every node, then the list filled and ordered by the render type;
    // placed, when given, runs once the positions are set, before the order.
    int Order(int render, const std::function<void()>& placed = {}) {
        AllocPtr2_(&layer->pEye, layer->pEye ? -1 : 0, layer->iNbNode * 12);
        for (int i = 0; i < layer->iNbNode; ++i) {
            float* e = layer->pEye + 3 * i;
            std::copy(eyes[size_t(i)].begin(), eyes[size_t(i)].end(), e);
            float m[3];
            Pov_EyeToModel(pCurPov, e, m);
            NODE& nd = layer->pNode[i];
            nd.x = m[0], nd.y = m[1], nd.z = m[2];
            Model_EyeToScreen(e, &kRect, &nd.xs, &nd.ys);
            nd.bFlags = 0;
        }
        layer->wFlags &= uint16_t(~LAYER_VIEWCONEMASK);
        if (placed) placed();
        Model_DisposePriorityList();
        pCurPov->iRenderType = render;
        return DRAW_InitPriority(nullptr, nullptr, 0, &kRect);
    }
    // Nodes of their own at the screen positions given: their node words.
    std::vector<uint32_t> ScreenPolygon(const std::vector<std::array<float, 2>>& pts) {
        std::vector<uint32_t> words;
        for (const auto& p : pts) {
            Node_AddLone(layer, 0, 0, 0, 0);
            layer->pNode[layer->iNbNode - 1].xs = p[0];
            layer->pNode[layer->iNbNode - 1].ys = p[1];
            words.push_back(uint32_t(layer->iNbNode - 1));
        }
        return words;
    }
    // The user facet an entry draws.
    static int Origin(int entry) {
        int32_t originFacet = 0;
        return Facet_PieceOrigin(pPriority[entry].layer, pPriority[entry].facet, &originFacet) ? originFacet
                                                                                               : pPriority[entry].facet;
    }
    std::vector<int> Origins() {
        std::vector<int> o;
        for (int i = 0; i < iNbPriority; ++i) o.push_back(Origin(i));
        return o;
    }
    // Pixels where the last listed facet covering the pixel is not the nearest facet along the pixel's ray;
    // pixels within 1.5 pixels of an outline or where two depths nearly tie are not judged.
    int Disagreements(int step = 3) {
        struct Poly { std::vector<std::array<double, 2>> pts; int origin; };
        std::vector<Poly> polys;
        for (int i = 0; i < iNbPriority; ++i) {
            const FACET* f = Priority_Facet(i);
            const uint32_t* w = FACET_NodeWords(f);
            Poly p{{}, Origin(i)};
            for (int k = 0; k < FACET_NodeCount(f); ++k) {
                const NODE& nd = pPriority[i].layer->pNode[w[k] & NODEWORD_INDEX];
                p.pts.push_back({nd.xs, nd.ys});
            }
            polys.push_back(p);
        }
        auto inside = [](const Poly& p, double x, double y, double* edge) {
            bool in = false;
            const size_t n = p.pts.size();
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
                const auto& a = p.pts[i];
                const auto& b = p.pts[j];
                if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0]) in = !in;
                const double dx = b[0] - a[0], dy = b[1] - a[1], L2 = dx * dx + dy * dy;
                double t = L2 > 0 ? ((x - a[0]) * dx + (y - a[1]) * dy) / L2 : 0;
                t = std::clamp(t, 0.0, 1.0);
                *edge = std::min(*edge, std::hypot(x - a[0] - t * dx, y - a[1] - t * dy));
            }
            return in;
        };
        int bad = 0;
        const float cx = (kRect.left + kRect.right) * 0.5f, cy = (kRect.top + kRect.bottom) * 0.5f;
        for (int y = kRect.top; y < kRect.bottom; y += step)
            for (int x = kRect.left; x < kRect.right; x += step) {
                double edge = 1e9;
                int painted = -1;
                for (const Poly& p : polys)
                    if (inside(p, x, y, &edge)) painted = p.origin;
                if (edge < 1.5) continue;
                const double u = (x - cx) / pCurPov->flFocal, v = -(y - cy) / pCurPov->flFocal;
                double best = 1e30, second = 1e30;
                int nearest = -1;
                for (const Poly& p : polys) {
                    double e2 = 1e9;
                    if (!inside(p, x, y, &e2)) continue;
                    const FACET& f = layer->pFacet[p.origin];
                    const double den = f.plane[0] * u + f.plane[1] * v + f.plane[2];
                    if (den == 0) continue;
                    const double z = -f.plane[3] / den;
                    if (p.origin == nearest) continue;
                    if (z < best) second = best, best = z, nearest = p.origin;
                    else if (z < second) second = z;
                }
                if (nearest < 0 || second - best < 1e-3) continue;
                if (painted != nearest) ++bad;
            }
        return bad;
    }
    double WireLengthAlong(const P3& a, const P3& b) {
        float sa[2], sb[2];
        Model_EyeToScreen(a.data(), &kRect, &sa[0], &sa[1]);
        Model_EyeToScreen(b.data(), &kRect, &sb[0], &sb[1]);
        const double dx = sb[0] - sa[0], dy = sb[1] - sa[1], L = std::hypot(dx, dy);
        double sum = 0;
        for (const WIRE& w : Fil) {
            auto off = [&](double x, double y) { return std::fabs((x - sa[0]) * dy - (y - sa[1]) * dx) / L; };
            if (off(w.x1, w.y1) < 0.05 && off(w.x2, w.y2) < 0.05) {
                const double t1 = ((w.x1 - sa[0]) * dx + (w.y1 - sa[1]) * dy) / (L * L);
                const double t2 = ((w.x2 - sa[0]) * dx + (w.y2 - sa[1]) * dy) / (L * L);
                if (std::min(t1, t2) > -1e-3 && std::max(t1, t2) < 1 + 1e-3) sum += std::hypot(w.x2 - w.x1, w.y2 - w.y1);
            }
        }
        return sum;
    }
    std::vector<P3> eyes;
    LAYER* layer = nullptr;
    POV savedPov;
    int savedShow = 0, savedUnit = 0;
};

std::vector<P3> Square(float cx, float cy, float z, float h) {
    return {{cx - h, cy - h, z}, {cx + h, cy - h, z}, {cx + h, cy + h, z}, {cx - h, cy + h, z}};
}

TEST_F(Hidden, TwoOverlappingSquaresDrawFarFirstByEveryMethod) {
    Add(Square(0.5f, 0, 8, 1));   // near, listed first
    Add(Square(-0.5f, 0, 12, 1.5f));  // far
    for (int render : {1, 2, 3, 10}) {
        ASSERT_EQ(Order(render), 1) << render;
        EXPECT_EQ(Origins(), (std::vector<int>{1, 0})) << render;
        EXPECT_EQ(Disagreements(), 0) << render;
    }
    // Hidden wires: the near square whole, the far one less the part behind the near one.
    ASSERT_EQ(Order(2), 1);
    ASSERT_EQ(HidenWires_Compute(0), 0);
    const auto nearSq = Square(0.5f, 0, 8, 1);
    for (int k = 0; k < 4; ++k) {
        float a[2], b[2];
        Model_EyeToScreen(nearSq[size_t(k)].data(), &kRect, &a[0], &a[1]);
        Model_EyeToScreen(nearSq[size_t((k + 1) % 4)].data(), &kRect, &b[0], &b[1]);
        EXPECT_NEAR(WireLengthAlong(nearSq[size_t(k)], nearSq[size_t((k + 1) % 4)]), std::hypot(b[0] - a[0], b[1] - a[1]),
                    0.05);
    }
    // The far square's left edge is wholly visible, its right edge wholly hidden (behind the near square).
    const auto farSq = Square(-0.5f, 0, 12, 1.5f);
    float l0[2], l1[2];
    Model_EyeToScreen(farSq[3].data(), &kRect, &l0[0], &l0[1]);
    Model_EyeToScreen(farSq[0].data(), &kRect, &l1[0], &l1[1]);
    EXPECT_NEAR(WireLengthAlong(farSq[3], farSq[0]), std::hypot(l1[0] - l0[0], l1[1] - l0[1]), 0.05);
    EXPECT_NEAR(WireLengthAlong(farSq[1], farSq[2]), 0, 1e-6);
    Fil.clear();
}

TEST_F(Hidden, SortAndPlaneEquations) {
    Add({{0, 0, 5}, {1, 0, 5}, {0, 1, 6}});
    Add({{0, 0, 9}, {1, 0, 9}, {0, 1, 9}});
    ASSERT_EQ(Order(1), 1);
    // Two equal keys as the whole range are swapped; larger keys come first.
    float keys[2] = {3, 3};
    const PRIORITY a = pPriority[0];
    Peintre_Trie(keys, 0, 1);
    EXPECT_EQ(pPriority[1].facet, a.facet);
    float k3[5] = {1, 5, 3, 5, -2};
    Priority_Reserve(5);
    for (int i = 0; i < 5; ++i) pPriority[i].facet = i;
    Peintre_Trie(k3, 0, 4);
    EXPECT_TRUE(std::is_sorted(k3, k3 + 5, std::greater<float>()));
    // A triangle and the same triangle as a three-node polygon get the same normal.
    const float pts[9] = {0, 0, 5, 1, 0, 5, 0, 1, 6};
    const uint32_t words[3] = {0, 1 | NODEWORD_VIRTUAL, 2};
    float n1[3], d1, n2[3], d2;
    EXPECT_EQ(Shadow_ZarEqua(pts, words, 3, n1, &d1), 1);
    const uint32_t* poly = words;
    EXPECT_EQ(Shadow_ZarEqua(pts, poly, 3, n2, &d2), 1);
    EXPECT_FLOAT_EQ(n1[2], n2[2]);
    EXPECT_NEAR(std::hypot(n1[0], n1[1], n1[2]), 1, 1e-5);
    // A quadrangle through Newell's sum; a degenerate facet has no plane.
    const float quad[12] = {0, 0, 5, 1, 0, 5, 1, 1, 5, 0, 1, 5};
    const uint32_t qw[4] = {0, 1, 2, 3};
    EXPECT_EQ(Shadow_ZarEqua(quad, qw, 4, n1, &d1), 1);
    EXPECT_NEAR(n1[2], 1, 1e-6);
    EXPECT_NEAR(d1, -5, 1e-5);
    const float line[9] = {0, 0, 5, 1, 0, 5, 2, 0, 5};
    EXPECT_EQ(Shadow_ZarEqua(line, words, 3, n1, &d1), 0);
    // The on-plane tolerance by unit code; codes past 6 take the metre's.
    EXPECT_FLOAT_EQ(Hidden_EpsilonForUnit(0), 0.5f);
    EXPECT_FLOAT_EQ(Hidden_EpsilonForUnit(6), 0.000005f);
    EXPECT_FLOAT_EQ(Hidden_EpsilonForUnit(7), 0.0005f);
}

TEST_F(Hidden, ALongListSortsToTheOrderOfTheSortOneRangeAtATime) {
    // Many equal keys (where the order depends on the way the ranges are cut), infinities, keys that are not numbers
    // (which stop the cut's scans as the pivot does), and a list long enough to be shared out among threads: the
    // entries end in the order of the plain sort taking its ranges one at a time, on one core as on several.
    constexpr int n = 300000;
    const ProcessorSets processors;
    ASSERT_TRUE(processors.ok);
    const cpu_set_t &all = processors.all, &one = processors.one;
    for (const bool oneCore : {false, true}) {
        SCOPED_TRACE(oneCore ? "one core" : "every core");
        ASSERT_EQ(sched_setaffinity(0, sizeof one, oneCore ? &one : &all), 0);
        std::mt19937 random(7);
        std::vector<float> keys(n);
        for (int i = 0; i < n; ++i)
            keys[size_t(i)] = i % 97 == 0   ? (i % 2 ? INFINITY : -INFINITY)
                              : i % 89 == 0 ? NAN
                                            : float(random() % 5000) * 0.25f;
        ASSERT_EQ(Priority_Reserve(n), 1);
        for (int i = 0; i < n; ++i) pPriority[i] = PRIORITY{int16_t(i % 3), float(i), nullptr, i};
        std::vector<float> expectedKeys = keys;
        std::vector<int32_t> expected(n);
        for (int i = 0; i < n; ++i) expected[size_t(i)] = i;
        struct Range {
            int lo, hi;
        };
        std::vector<Range> todo{{0, n - 1}};
        float* key = expectedKeys.data();
        while (!todo.empty()) {
            auto [lo, hi] = todo.back();
            todo.pop_back();
            if (hi <= lo) continue;
            if (hi - lo == 1) {
                if (key[hi] >= key[lo]) std::swap(expected[size_t(lo)], expected[size_t(hi)]), std::swap(key[lo], key[hi]);
                continue;
            }
            const float p = key[(lo + hi) / 2];
            int i = lo, j = hi;
            while (i <= j) {
                while (key[i] > p) ++i;
                while (key[j] < p) --j;
                if (i < j) std::swap(expected[size_t(i)], expected[size_t(j)]), std::swap(key[i], key[j]);
                if (i <= j) ++i, --j;
            }
            if (i < hi) todo.push_back({i, hi});
            if (j > lo) todo.push_back({lo, j});
        }
        // On every core the entries' boxes move with them too.
        std::vector<PriorityBox> boxes(n);
        for (int i = 0; i < n; ++i) boxes[size_t(i)] = PriorityBox{float(i), int16_t(i), int16_t(i >> 1), int16_t(-i), 7};
        Peintre_Trie(keys.data(), 0, n - 1, oneCore ? nullptr : boxes.data());
        int moved = 0;
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(pPriority[i].facet, expected[size_t(i)]) << "entry " << i;
            ASSERT_EQ(pPriority[i].light, float(expected[size_t(i)]));
            const int from = oneCore ? i : expected[size_t(i)];
            const PriorityBox& b = boxes[size_t(i)];
            ASSERT_TRUE(b.zMin == float(from) && b.left == int16_t(from) && b.right == int16_t(from >> 1) &&
                        b.top == int16_t(-from) && b.bottom == 7)
                << "box " << i;
            moved += pPriority[i].facet != i;
        }
        EXPECT_EQ(std::memcmp(keys.data(), expectedKeys.data(), n * sizeof(float)), 0);
        EXPECT_GT(moved, n / 2);
        Model_DisposePriorityList();
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}

TEST_F(Hidden, TheListGrowsByAQuarterKeepingItsEntries) {
    // Cut pieces are added one by one: the block grows by a quarter (10,000 entries at least) and keeps what it
    // held; a count no block size can hold is refused with the list unchanged.
    for (const int start : {100, 200000}) {
        ASSERT_EQ(Priority_Reserve(start), 1);
        for (int i = 0; i < start; ++i) pPriority[i] = PRIORITY{0, float(i), nullptr, i};
        ASSERT_EQ(Priority_Grow(), 1);
        EXPECT_EQ(NbPrHndAlloue, start + std::max(10000, start / 4));
        EXPECT_EQ(pPriority[start - 1].facet, start - 1);
        EXPECT_EQ(Priority_Reserve(INT_MAX), 0);
        EXPECT_EQ(NbPrHndAlloue, start + std::max(10000, start / 4));
        EXPECT_EQ(pPriority[0].light, 0.0f);
        Model_DisposePriorityList();
    }
}

// An entry names its layer by the layer's slot in the table in force, and reads as the layer itself: the ghost
// layer's pieces, a layer of the table, a layer outside it (a drawing's own) and none. A layer leaving the table
// moves the slots after it, so the list goes with it even when that layer held no facet.
TEST_F(Hidden, AnEntryReadsAsItsLayerAndTheListGoesWhenALayerLeavesTheTable) {
    LAYER* empty = LAY_Create(2, 0, 0);
    LAYER* after = LAY_Create(3, 0, 0);
    ASSERT_TRUE(empty && after);
    LAYER outside{};
    LAYER* ghost = pLayer[LAYER_SLOT_GHOST];
    ASSERT_EQ(Priority_Reserve(5), 1);
    const LAYER* named[5] = {ghost, layer, after, &outside, nullptr};
    for (int i = 0; i < 5; ++i) pPriority[i] = PRIORITY{0, 0, named[i], i};
    iNbPriority = 5;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(static_cast<LAYER*>(pPriority[i].layer), named[i]) << i;
    EXPECT_EQ(pPriority[2].layer->iNum, 3);
    LAY_Delete(empty, 0);
    EXPECT_EQ(iNbPriority, 0);
    EXPECT_EQ(pPriority, nullptr);
}

TEST_F(Hidden, DispatchEdgeCases) {
    // An empty scope returns 1 without ordering; an unknown render type falls back to wireframe.
    EXPECT_EQ(Order(2), 1);
    EXPECT_EQ(iNbPriority, 0);
    Add(Square(0, 0, 8, 1));
    EXPECT_EQ(Order(5), 0);
    EXPECT_EQ(pCurPov->iRenderType, 0);
    EXPECT_EQ(iNbPriority, 0);
    // Render type 10 orders by the painter only with bit 3 of iFilairePlusFacet.
    Add(Square(0, 0, 12, 1));
    const int saved = iFilairePlusFacet;
    iFilairePlusFacet = saved & ~8;
    ASSERT_EQ(Order(10), 1);
    EXPECT_EQ(Origins(), (std::vector<int>{1, 0}));
    iFilairePlusFacet = saved;
}

// Three strips overlapping in a cycle: each lies over the next at one end. No order exists without a cut.
TEST_F(Hidden, ThreeFacetsInACycleNeedACut) {
    const float R = 2;
    std::vector<std::array<float, 2>> V;
    for (int k = 0; k < 3; ++k) V.push_back({R * std::cos(float(k) * 2.0944f + 0.3f), R * std::sin(float(k) * 2.0944f + 0.3f)});
    for (int k = 0; k < 3; ++k) {
        const auto& a = V[size_t(k)];
        const auto& b = V[size_t((k + 1) % 3)];
        const float dx = b[0] - a[0], dy = b[1] - a[1], L = std::hypot(dx, dy);
        const float nx = -dy / L * 0.25f, ny = dx / L * 0.25f;
        const float ax = a[0] - dx * 0.2f, ay = a[1] - dy * 0.2f, bx = b[0] + dx * 0.2f, by = b[1] + dy * 0.2f;
        Add({{ax - nx, ay - ny, 9}, {bx - nx, by - ny, 11}, {bx + nx, by + ny, 11}, {ax + nx, ay + ny, 9}}, 2 + k);
    }
    for (int render : {2, 3}) {
        ASSERT_EQ(Order(render), 1) << render;
        EXPECT_GT(iNbPriority, 3) << render;
        EXPECT_GT(pLayer[LAYER_SLOT_GHOST]->iNbFacet, 0) << render;
        EXPECT_EQ(Disagreements(1), 0) << render;
    }
}

// A cube seen from a corner: three back faces first, then the three front faces; nine visible edges.
TEST_F(Hidden, CubeFromACorner) {
    // The rotation taking (1, 1, 1) onto (0, 0, -1), so that the corner (1, 1, 1) faces the eye.
    const double a = std::sqrt(2.0 / 3.0), s = std::sqrt(0.5), t = std::sqrt(1.0 / 6.0);
    auto eye = [&](double x, double y, double z) {
        const double ex = s * (x - y), ey = t * (x + y) - a * z, ez = -(x + y + z) / std::sqrt(3.0);
        return P3{float(ex), float(ey), float(ez + 10)};
    };
    struct Face { int axis; int sign; };
    std::vector<bool> front;
    for (int axis = 0; axis < 3; ++axis)
        for (int sign : {-1, 1}) {
            std::vector<P3> q;
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& c : corners) {
                double p[3];
                p[axis] = sign, p[u] = c[0], p[v] = c[1];
                q.push_back(eye(p[0], p[1], p[2]));
            }
            Add(q, 2 + axis);
            front.push_back(sign == 1);
        }
    for (int render : {1, 2, 3}) {
        ASSERT_EQ(Order(render), 1) << render;
        int lastBack = -1, firstFront = 100;
        for (int i = 0; i < iNbPriority; ++i)
            (front[size_t(Origin(i))] ? firstFront : lastBack) = front[size_t(Origin(i))] ? std::min(firstFront, i) : i;
        EXPECT_LT(lastBack, firstFront) << render;
        EXPECT_EQ(Disagreements(), 0) << render;
    }
    ASSERT_EQ(Order(2), 1);
    ASSERT_EQ(HidenWires_Compute(0), 0);
    int visible = 0, hidden = 0;
    for (int x = -1; x <= 1; x += 2)
        for (int y = -1; y <= 1; y += 2)
            for (int z = -1; z <= 1; z += 2)
                for (int axis = 0; axis < 3; ++axis) {
                    double p[3] = {double(x), double(y), double(z)};
                    if (p[axis] != -1) continue;
                    double q[3] = {p[0], p[1], p[2]};
                    q[axis] = 1;
                    const P3 A = eye(p[0], p[1], p[2]), B = eye(q[0], q[1], q[2]);
                    float sa[2], sb[2];
                    Model_EyeToScreen(A.data(), &kRect, &sa[0], &sa[1]);
                    Model_EyeToScreen(B.data(), &kRect, &sb[0], &sb[1]);
                    const double len = std::hypot(sb[0] - sa[0], sb[1] - sa[1]);
                    const double along = WireLengthAlong(A, B);
                    // The three edges at the far corner (-1, -1, -1) are hidden.
                    const bool far = p[0] + p[1] + p[2] == -3;
                    if (far) {
                        EXPECT_NEAR(along, 0, 0.01);
                        ++hidden;
                    } else {
                        EXPECT_NEAR(along, len, 0.05);
                        ++visible;
                    }
                }
    EXPECT_EQ(visible, 9);
    EXPECT_EQ(hidden, 3);
    Fil.clear();
}

TEST_F(Hidden, RandomScenesAgreeWithAPerPixelDepthTest) {
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> cx(-3.5f, 3.5f), cy(-2.5f, 2.5f), cz(8, 20), off(-1.2f, 1.2f);
    for (int scene = 0; scene < 3; ++scene) {
        LAY_InitTable();
        layer = LAY_Create(1, 0, 0);
        eyes.clear();
        for (int i = 0; i < 200; ++i) {
            const float x = cx(rng), y = cy(rng), z = cz(rng);
            Add({{x + off(rng), y + off(rng), z + off(rng)}, {x + off(rng), y + off(rng), z + off(rng)},
                 {x + off(rng), y + off(rng), z + off(rng)}},
                2 + i % 100);
        }
        for (int render : {2, 3}) {
            ASSERT_EQ(Order(render), 1);
            EXPECT_EQ(Disagreements(5), 0) << "scene " << scene << " render " << render;
        }
    }
}

// Two facets that pierce each other: the partition tree cuts them and draws the pieces in the right order, and
// the painter cuts the farther one along the nearer one's plane; facets in one plane are never cut.
TEST_F(Hidden, CrossingAndCoplanarFacets) {
    Add({{-1, -1, 8}, {1, -1, 12}, {1, 1, 12}, {-1, 1, 8}}, 2);
    Add({{-1, -1, 12}, {1, -1, 8}, {1, 1, 8}, {-1, 1, 12}}, 3);
    for (int render : {2, 3}) {
        ASSERT_EQ(Order(render), 1) << render;
        EXPECT_GE(iNbPriority, 3) << render;
        EXPECT_EQ(Disagreements(1), 0) << render;
        for (int i = 0; i < iNbPriority; ++i)
            EXPECT_EQ(Priority_Facet(i)->iColor, 2 + Origin(i)) << "pieces keep their facet's colour";
    }
    LAY_InitTable();
    layer = LAY_Create(1, 0, 0);
    eyes.clear();
    for (int k = 0; k < 12; ++k) Add(Square(float(k % 4) - 1.5f, float(k / 4) - 1, 10, 0.6f));  // one plane, overlapping
    for (int render : {2, 3}) {
        ASSERT_EQ(Order(render), 1) << render;
        EXPECT_EQ(iNbPriority, 12) << render;
        EXPECT_EQ(pLayer[LAYER_SLOT_GHOST]->iNbFacet, 0) << render;
    }
}

// A far facet's edge that lies beside a nearer facet's outline, closer to it than the tolerance (the same edge of a
// model met through other nodes, off by rounding), is hidden by the nearer facet; a little farther out it stays.
// The far square's right edge is put a given distance in pixels left of the near square's left edge.
TEST_F(Hidden, AnEdgeBesideANearerOutlineWithinTheToleranceIsHidden) {
    struct Case {
        double off;  // pixels left of the near outline
        bool seen;
    };
    for (const Case c : {Case{0.00005, false}, Case{0.0005, true}, Case{0.05, true}}) {
        LAY_InitTable();
        layer = LAY_Create(1, 0, 0);
        eyes.clear();
        Add(Square(0, 0, 8, 1));  // near
        float sx, sy;
        const P3 corner{-1, -1, 8};
        Model_EyeToScreen(corner.data(), &kRect, &sx, &sy);
        const double target = double(sx) - c.off;
        // The far right edge's x (at depth 12) whose screen x is nearest the target, by halving.
        float lo = -3, hi = 0;
        for (int k = 0; k < 60; ++k) {
            const float mid = 0.5f * (lo + hi);
            const P3 e{mid, 0, 12};
            float x, y;
            Model_EyeToScreen(e.data(), &kRect, &x, &y);
            (double(x) < target ? lo : hi) = mid;
        }
        const float right = hi;
        Add({{right - 3, -1.5f, 12}, {right, -1.5f, 12}, {right, 1.5f, 12}, {right - 3, 1.5f, 12}});  // far
        ASSERT_EQ(Order(2), 1);
        int far = -1;
        for (int i = 0; i < iNbPriority; ++i)
            if (Origin(i) == 1) far = i;
        ASSERT_GE(far, 0);
        std::vector<WIRE> lists[2];
        ASSERT_EQ(HiddenWiresBySteps(0), 0);
        lists[0] = Fil;
        HidenWires_End();
        ASSERT_EQ(HidenWires_Compute(0), 0);
        lists[1] = Fil;
        HidenWires_End();
        for (const std::vector<WIRE>& list : lists) {
            // The far square's right edge: a wire of the far facet, upright, within a hundredth of the target.
            int along = 0;
            for (const WIRE& w : list)
                along += int(w.source & ~WIRE_CANDIDATE) == far && std::fabs(w.x1 - target) < 0.01 &&
                         std::fabs(w.x2 - target) < 0.01 && std::fabs(w.y2 - w.y1) > 1;
            EXPECT_EQ(along, c.seen ? 1 : 0) << c.off << " px out, " << (&list == lists ? "by the steps" : "followed");
        }
        EXPECT_EQ(lists[0].size(), lists[1].size()) << c.off;
    }
}

// A far triangle's wires within a near outline's box, followed, are the list of the facet by facet steps wherever
// its corners lie: clearly inside (hidden), at the height of the near outline's corner (the outline test counts no
// crossing at a corner, so those ends are taken as outside and the wires kept), an edge or a corner just within or
// just past the tolerance on either side of an edge, or within a millionth of a pixel of it, and a corner far off
// the screen (past the 16-bit boxes, past 2^63, at an infinity) or not a number, the wires' boxes as well. The near
// outline is a triangle, a convex quadrangle and a pentagon with that edge, a quadrangle dented opposite it, and a
// quadrangle with a nearly level edge. The facets are ordered far first, then put at the screen points given.
TEST_F(Hidden, WireEndsInANearTriangleAreJudgedAsByTheSteps) {
    using Screen = std::array<std::array<float, 2>, 3>;
    using Outline = std::vector<std::array<float, 2>>;
    const std::vector<Outline> nearOutlines{{{10, 10}, {30, 20}, {10, 30}},
                                            {{10, 10}, {30, 20}, {10, 30}, {4, 20}},
                                            {{10, 10}, {30, 20}, {10, 30}, {6, 26}, {5, 16}},
                                            {{10, 10}, {30, 20}, {10, 30}, {16, 20}},
                                            {{10, 10}, {30, 20}, {10, 30}, {9, 30.01f}}};
    struct Case {
        Screen far;
        int kept;  // wires of the far facet kept, -1 where it is left to the steps
    };
    std::vector<Case> cases{{{{{12, 19}, {26, 19.5f}, {18, 24}}}, 0}, {{{{12, 20}, {28, 20}, {18, 24}}}, 3}};
    // An edge along the near edge from (30, 20) to (10, 30), moved across it (outwards along (1, 2) / sqrt 5) by
    // some tolerances of the outline test, 0.0001 px, the far triangle's third corner inside; and a corner alone
    // moved so.
    for (const double across : {-6.0, -3.0, -2.0, -1.2, -0.5, -0.005, -0.001, 0.001, 0.005, 0.5, 1.2, 2.0, 3.0, 4.5, 8.0}) {
        const double d = across * 0.0001 / std::sqrt(5.0);
        cases.push_back({{{{14, 20}, {float(26 + d), float(22 + 2 * d)}, {float(14 + d), float(28 + 2 * d)}}}, -1});
        cases.push_back({{{{14, 18}, {float(22 + d), float(24 + 2 * d)}, {12, 25}}}, -1});
    }
    const float inf = INFINITY, nan = NAN;
    for (const std::array<float, 2> corner : {std::array<float, 2>{40000, 25}, {-40000, 25}, {1e19f, 25}, {-1e19f, 25},
                                              {inf, 25}, {-inf, 25}, {nan, 25}, {20, 1e19f}, {20, -inf}, {20, nan},
                                              {3e38f, -3e38f}})
        cases.push_back({{{{12, 20}, {28, 21}, corner}}, -1});
    auto same = [](const WIRE& a, const WIRE& b) {
        auto bits = [](float v) {
            uint32_t u;
            std::memcpy(&u, &v, 4);
            return u;
        };
        return bits(a.x1) == bits(b.x1) && bits(a.y1) == bits(b.y1) && bits(a.x2) == bits(b.x2) && bits(a.y2) == bits(b.y2) &&
               a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom && a.source == b.source;
    };
    for (const Outline& nearCorners : nearOutlines)
    for (const Case& c : cases) {
        LAY_InitTable();
        layer = LAY_Create(1, 0, 0);
        eyes.clear();
        const int far = Add({{-3, 0, 12}, {-2, 0, 12}, {-3, 1, 12}});
        std::vector<P3> near;
        for (size_t k = 0; k < nearCorners.size(); ++k)
            near.push_back({2 + std::cos(float(k)), std::sin(float(k)), 8});
        Add(near);
        ASSERT_EQ(Order(2), 1);
        ASSERT_EQ(iNbPriority, 2);
        ASSERT_EQ(Origin(0), far);
        for (int k = 0; k < 3; ++k) layer->pNode[k].xs = c.far[size_t(k)][0], layer->pNode[k].ys = c.far[size_t(k)][1];
        for (size_t k = 0; k < nearCorners.size(); ++k)
            layer->pNode[3 + k].xs = nearCorners[k][0], layer->pNode[3 + k].ys = nearCorners[k][1];
        ASSERT_EQ(HiddenWiresBySteps(0), 0);
        const std::vector<WIRE> expected = Fil;
        HidenWires_End();
        HidenWires_Threads = 1;
        ASSERT_EQ(HidenWires_Compute(0), 0);
        HidenWires_Threads = 0;
        const std::string at = std::to_string(nearCorners.size()) + " near corners, far " + std::to_string(c.far[1][0]) +
                               "," + std::to_string(c.far[1][1]) + " " + std::to_string(c.far[2][0]) + "," +
                               std::to_string(c.far[2][1]);
        ASSERT_EQ(Fil.size(), expected.size()) << at;
        for (size_t k = 0; k < Fil.size(); ++k) EXPECT_TRUE(same(Fil[k], expected[k])) << at << " wire " << k;
        if (c.kept >= 0 && &nearCorners == &nearOutlines[0]) {
            EXPECT_EQ(std::count_if(Fil.begin(), Fil.end(), [](const WIRE& w) { return (w.source & ~WIRE_CANDIDATE) == 0; }),
                      c.kept) << at;
        }
        HidenWires_End();
    }
}

TEST_F(Hidden, WireEdgeCases) {
    // A transparent near facet hides nothing but adds its edges.
    Add(Square(0, 0, 12, 1));
    Add(Square(0, 0, 8, 1.5f), 2, true);
    ASSERT_EQ(Order(2), 1);
    ASSERT_EQ(HidenWires_Compute(0), 0);
    EXPECT_EQ(Fil.size(), 8u);
    // A wire touched at its end is not cut; a cut leaves a gap around the crossing.
    HidenWires_Begin(0, 0, 200, 100, 10);
    Ajouter_Fil(0, 10, 100, 10, 0);
    ASSERT_EQ(couper_les_fils(100, 0, 100, 20, 0), 0);
    HidenWires_Collect();
    EXPECT_EQ(Fil.size(), 1u);
    ASSERT_EQ(couper_les_fils(50, 0, 50, 20, 0), 0);
    HidenWires_Collect();
    ASSERT_EQ(Fil.size(), 2u);
    EXPECT_NEAR(std::fabs(std::fmin(std::fmax(Fil[0].x1, Fil[0].x2), std::fmax(Fil[1].x1, Fil[1].x2)) -
                          std::fmax(std::fmin(Fil[0].x1, Fil[0].x2), std::fmin(Fil[1].x1, Fil[1].x2))),
                0.002, 1e-4);
    // The list stays sorted by bottom.
    Ajouter_Fil(0, 50, 10, 40, 0);
    Ajouter_Fil(0, 5, 10, 5, 0);
    HidenWires_Collect();
    ASSERT_EQ(Fil.size(), 4u);
    for (size_t i = 1; i < Fil.size(); ++i) EXPECT_LE(Fil[i - 1].bottom, Fil[i].bottom);
    HidenWires_End();
}

// A facet's edges become wires, one for each edge from a corner to the next (the last back to the first), made by
// its entry: a hidden edge only when the copied facets are wanted, never for the new layer of vectors.
TEST_F(Hidden, AFacetsEdgesBecomeWiresOfItsEntry) {
    Add(Square(0, 0, 12, 1));
    const int f = Add(Square(0.5f, 0, 8, 1));
    FACET_NodeWords(&layer->pFacet[f])[2] |= NODEWORD_VIRTUAL;  // the edge from its third corner to its fourth
    ASSERT_EQ(Order(2), 1);
    ASSERT_EQ(iNbPriority, 2);
    const int entry = pPriority[0].facet == f ? 0 : 1;
    const FACET* facet = Priority_Facet(entry);
    const uint32_t* words = FACET_NodeWords(facet);
    using Ends = std::array<float, 4>;
    std::vector<Ends> edges;
    for (int k = 0; k < 4; ++k) {
        const NODE& a = layer->pNode[words[k] & NODEWORD_INDEX];
        const NODE& b = layer->pNode[words[(k + 1) % 4] & NODEWORD_INDEX];
        edges.push_back({a.xs, a.ys, b.xs, b.ys});
    }
    for (const int mode : {0, 1}) {
        flag_optimiser_vue = uint8_t(mode);
        Numero_Entree_Prhandle = entry;
        HidenWires_Begin(0, 0, 600, 800, 1);
        ASSERT_EQ(Convertir_en_fils(entry), 0);
        HidenWires_Collect();
        std::vector<Ends> made;
        for (const WIRE& w : Fil) {
            EXPECT_EQ(w.source & ~WIRE_CANDIDATE, uint32_t(entry)) << "mode " << mode;
            made.push_back({w.x1, w.y1, w.x2, w.y2});
        }
        std::vector<Ends> expected = edges;
        if (mode == 0) expected.erase(expected.begin() + 2);
        // Each wire runs between the ends of its edge, whichever way round.
        auto sameWay = [](Ends e) {
            if (std::tie(e[0], e[1]) > std::tie(e[2], e[3])) e = {e[2], e[3], e[0], e[1]};
            return e;
        };
        std::transform(made.begin(), made.end(), made.begin(), sameWay);
        std::transform(expected.begin(), expected.end(), expected.begin(), sameWay);
        std::sort(made.begin(), made.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(made, expected) << "mode " << mode;
        HidenWires_End();
    }
    flag_optimiser_vue = 0;
    Fil.clear();
}

// The hidden wires follow each facet's wires on their own, on any number of threads; the list must be the one the
// facet by facet steps make, wire for wire and in the same order, in both modes, with transparent facets, hidden
// (virtual) edges, quadrilaterals, and facets crowded enough for many cuts: facets tens of pixels across, facets
// of a few pixels spread past the edges of the view, clipped there, and polygons of up to seven corners hiding any
// of their edges. A stop leaves wires that are all in the whole answer.
TEST_F(Hidden, WiresFollowedOnTheirOwnMatchTheFacetByFacetSteps) {
    struct Scene {
        unsigned seed;
        int count;
        float spread, reach;
        bool polygons;
    };
    const Scene scenes[] = {{5, 4000, 0.03f, 2.2f, false}, {2024, 900, 0.6f, 1, false}, {404, 1500, 0.5f, 1, true}};
    auto steps = [](int mode) {
        EXPECT_EQ(HiddenWiresBySteps(mode), 0);
        std::vector<WIRE> list = Fil;
        HidenWires_End();
        return list;
    };
    auto same = [](const WIRE& a, const WIRE& b) {
        return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.left == b.left && a.right == b.right &&
               a.top == b.top && a.bottom == b.bottom && a.source == b.source;
    };
    for (const Scene& scene : scenes) {
        ASSERT_EQ(CrowdAnew(scene.seed, scene.count, scene.spread, scene.reach, scene.polygons), 1);
        for (int mode : {0, 1}) {
            const std::vector<WIRE> expected = steps(mode);
            ASSERT_GT(expected.size(), 1000u);
            for (int threads : {1, 3, 0}) {
                HidenWires_Threads = threads;
                ASSERT_EQ(HidenWires_Compute(mode), 0);
                ASSERT_EQ(Fil.size(), expected.size()) << scene.seed << " " << mode << " " << threads;
                size_t differ = 0;
                for (size_t k = 0; k < Fil.size(); ++k) differ += !same(Fil[k], expected[k]);
                EXPECT_EQ(differ, 0u) << "seed " << scene.seed << " mode " << mode << " threads " << threads;
            }
        }
    }
    // Stopped after its first block of facets, on one thread: fewer wires, each of them in the whole answer.
    const std::vector<WIRE> whole = steps(0);
    HidenWires_Threads = 1;
    plat::RequestUserCancel();
    EXPECT_EQ(HidenWires_Compute(0), 1);
    plat::ClearUserCancel();
    HidenWires_Threads = 0;
    EXPECT_GT(Fil.size(), 0u);
    EXPECT_LT(Fil.size(), whole.size());
    size_t foreign = 0;
    for (const WIRE& w : Fil)
        foreign += std::none_of(whole.begin(), whole.end(), [&](const WIRE& v) { return same(v, w); });
    EXPECT_EQ(foreign, 0u);
    HidenWires_End();
}

// The wires of fixed crowded scenes, in both modes and on one thread and on several, are the lists they have
// always been, bit for bit (each wire's ends, box and source, in order), down to a digest kept here: facets tens of
// pixels across, and facets of two to five pixels (whole pixels round their boxes far out of their outlines).
TEST_F(Hidden, TheWiresOfFixedScenesStayTheSame) {
    struct Scene {
        unsigned seed;
        int count;
        float spread, reach;
        uint64_t expected[2];  // mode 0, mode 1
    };
    const Scene scenes[] = {
        {77, 3000, 0.8f, 1, {9754695699012658678ull, 3237440470802240426ull}},
        {31, 8000, 0.025f, 0.1f, {439124429828622320ull, 4602807555737704784ull}},
    };
    auto digest = [] {
        uint64_t h = 1469598103934665603ull;
        for (const WIRE& w : Fil) {
            uint32_t v[7];
            std::memcpy(v, &w.x1, 16);
            v[4] = uint32_t(uint16_t(w.left)) | uint32_t(uint16_t(w.right)) << 16;
            v[5] = uint32_t(uint16_t(w.top)) | uint32_t(uint16_t(w.bottom)) << 16;
            v[6] = w.source;
            for (uint32_t x : v) h = (h ^ x) * 1099511628211ull;
        }
        return h;
    };
    // The order the wires follow with no quadrangle taken as plane, as these lists were made.
    const double tolerance = flPlanarityCoeff;
    flPlanarityCoeff = -1;
    for (const Scene& scene : scenes) {
        ASSERT_EQ(CrowdAnew(scene.seed, scene.count, scene.spread, scene.reach), 1);
        for (int mode : {0, 1}) {
            ASSERT_EQ(HiddenWiresBySteps(mode), 0);
            EXPECT_EQ(digest(), scene.expected[mode]) << "seed " << scene.seed << " mode " << mode << " by the steps, "
                                                      << Fil.size() << " wires, " << iNbPriority << " entries";
            HidenWires_End();
            for (int threads : {1, 4}) {
                HidenWires_Threads = threads;
                ASSERT_EQ(HidenWires_Compute(mode), 0);
                EXPECT_EQ(digest(), scene.expected[mode]) << "seed " << scene.seed << " mode " << mode << " threads "
                                                          << threads << ", " << Fil.size() << " wires";
                HidenWires_End();
            }
        }
    }
    HidenWires_Threads = 0;
    flPlanarityCoeff = tolerance;
}

// The painter's point test on screen polygons: rays through a vertex count once, points on an edge or a vertex
// answer 0.
TEST_F(Hidden, PointInScreenPolygon) {
    auto polygon = [&](const std::vector<std::array<float, 2>>& pts) { return ScreenPolygon(pts); };
    flEpsilon3 = 0.05f;
    const std::vector<uint32_t> diamond = polygon({{0, 5}, {5, 0}, {10, 5}, {5, 10}});
    const std::vector<uint32_t> square = polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // A polygon with a horizontal edge at the ray's height and a vertex the ray grazes from outside.
    const std::vector<uint32_t> notch = polygon({{0, 0}, {10, 0}, {10, 10}, {6, 10}, {5, 5}, {4, 10}, {0, 10}});
    struct Case {
        const std::vector<uint32_t>* poly;
        float x, y;
        int answer;
    } cases[] = {
        {&diamond, 2, 5, 1},  {&diamond, 8, 5, 1},   {&diamond, 5, 5, 1},   {&diamond, 5, 2, 1},
        {&diamond, -1, 5, 2}, {&diamond, 11, 5, 2},  {&diamond, 1, 1, 2},   {&diamond, 9, 9, 2},
        {&diamond, 0, 5, 0},  {&diamond, 10, 5, 0},  {&diamond, 2.5f, 2.5f, 0}, {&diamond, 7.5f, 7.5f, 0},
        {&square, 5, 0, 0},   {&square, 5, 10, 0},   {&square, 0, 5, 0},    {&square, 10, 0, 0},
        {&square, 5, 5, 1},   {&square, -3, 0, 2},   {&square, -3, 10, 2},  {&square, 12, 5, 2},
        {&notch, 5, 7, 2},    {&notch, 2, 5, 1},     {&notch, 8, 5, 1},     {&notch, 5, 5, 0},
        {&notch, 2, 10, 0},   {&notch, -2, 10, 2},   {&notch, 5, 10, 2},    {&notch, 5, 3, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Peintre_PointsDansPoly(c.x, c.y, int(c.poly->size()), layer, c.poly->data()), c.answer)
            << c.x << "," << c.y << " in a polygon of " << c.poly->size();
    // The hidden wires' own test of a wire end, with its own (finer) tolerance: the same answers away from the
    // outlines, 0 on a vertex or an edge.
    struct Point {
        const std::vector<uint32_t>* poly;
        double x, y;
        int answer;
    } points[] = {
        {&diamond, 2, 4, 1}, {&diamond, 5, 2, 1}, {&diamond, -1, 5, 2}, {&diamond, 1, 1, 2}, {&diamond, 0, 5, 0},
        {&diamond, 2.5, 2.5, 0}, {&square, 5, 5, 1}, {&square, 12, 5, 2}, {&square, 5, 10, 0}, {&square, 10, 0, 0},
        {&notch, 2, 5, 1}, {&notch, 5, 7, 2}, {&notch, 5, 5, 0}, {&notch, 5, 3, 1},
    };
    for (const Point& p : points)
        EXPECT_EQ(point_dans_poly2(p.x, p.y, int(p.poly->size()), layer, p.poly->data()), p.answer)
            << p.x << "," << p.y << " in a polygon of " << p.poly->size();
}

// The wires found so far drawn into a port: its bounds erased first, then each wire as a line.
TEST_F(Hidden, TheWiresFoundSoFarAreDrawn) {
    GWorldPtr world = NewGWorld(Rect{0, 0, 20, 30});
    SetPort(world);
    Rect all{0, 0, 20, 30};
    PaintRect(&all);
    HidenWires_Begin(0, 0, 30, 20, 1);
    ASSERT_EQ(Ajouter_Fil(2, 5, 25, 5, 0), 0);
    dessiner_fils(world);
    const plat::PixelMap* m = GetGWorldPixMap(world);
    EXPECT_EQ(plat::GetPixel(m, 10, 5) & 0xFFFFFF, 0u);         // on the wire
    EXPECT_EQ(plat::GetPixel(m, 10, 12) & 0xFFFFFF, 0xFFFFFFu);  // the rest erased
    // Once the list is made, it is the list that is drawn.
    HidenWires_Collect();
    ASSERT_EQ(Fil.size(), 1u);
    Fil[0].y1 = Fil[0].y2 = 12;
    dessiner_fils(world);
    EXPECT_EQ(plat::GetPixel(m, 10, 12) & 0xFFFFFF, 0u);
    EXPECT_EQ(plat::GetPixel(m, 10, 5) & 0xFFFFFF, 0xFFFFFFu);
    HidenWires_End();
    SetPort(nullptr);
    DisposeGWorld(world);
}

// The overlap tests of the painter against the plain formulas they stand for (every edge worked out from its ends,
// a division for every parameter), written out here: the same answer for every pair and every point, on neighbours
// of regular grids at many sizes (shared corners and edges, cells smaller than a pixel), crowds of small polygons,
// points about the tolerance from corners and edges, and coordinates too large to square.
namespace {

using Pt = std::array<float, 2>;

int PlainPointInPolygon(float x, float y, const std::vector<Pt>& p) {
    const float e = flEpsilon3;
    int crossings = 0;
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        const Pt& a = p[i];
        const Pt& b = p[(i + 1) % n];
        if (std::fabs(a[0] - x) < e && std::fabs(a[1] - y) < e) return 0;
        const float dx = b[0] - a[0], dy = b[1] - a[1], len2 = dx * dx + dy * dy;
        if (len2 > 0) {
            const float t = std::clamp(((x - a[0]) * dx + (y - a[1]) * dy) / len2, 0.0f, 1.0f);
            const float px = a[0] + t * dx - x, py = a[1] + t * dy - y;
            if (px * px + py * py < e * e) return 0;
        }
        if ((a[1] > y) == (b[1] > y)) continue;
        const float xi = a[0] + dx * (y - a[1]) / dy;
        if (xi > x) ++crossings;
    }
    return (crossings & 1) ? 1 : 2;
}

int PlainOverlap(const std::vector<Pt>& A, const std::vector<Pt>& B) {
    if (A.empty()) return 1;
    const float m = flEpsilon2;
    for (size_t i = 0; i < A.size(); ++i) {
        const Pt& a0 = A[i];
        const Pt& a1 = A[(i + 1) % A.size()];
        for (size_t j = 0; j < B.size(); ++j) {
            const Pt& b0 = B[j];
            const Pt& b1 = B[(j + 1) % B.size()];
            if (!(std::fmax(a0[0], a1[0]) > std::fmin(b0[0], b1[0]) && std::fmin(a0[0], a1[0]) < std::fmax(b0[0], b1[0]) &&
                  std::fmax(a0[1], a1[1]) > std::fmin(b0[1], b1[1]) && std::fmin(a0[1], a1[1]) < std::fmax(b0[1], b1[1])))
                continue;
            const float dax = a1[0] - a0[0], day = a1[1] - a0[1], dbx = b1[0] - b0[0], dby = b1[1] - b0[1];
            const float den = dax * dby - day * dbx;
            if (den == 0) continue;
            const float ox = b0[0] - a0[0], oy = b0[1] - a0[1];
            const float t = (ox * dby - oy * dbx) / den, u = (ox * day - oy * dax) / den;
            if (t > m && t < 1 - m && u > m && u < 1 - m) return 1;
        }
    }
    for (const auto* pair : {&A, &B}) {
        const std::vector<Pt>& from = *pair;
        const std::vector<Pt>& into = pair == &A ? B : A;
        bool outside = false;
        for (const Pt& c : from) {
            const int r = PlainPointInPolygon(c[0], c[1], into);
            if (r == 1) return 1;
            if (r == 2) outside = true;
        }
        if (!outside) return 1;
    }
    return 0;
}

}  // namespace

TEST_F(Hidden, TheOverlapTestsAnswerAsThePlainFormulas) {
    std::vector<std::vector<Pt>> polys;
    std::mt19937 rng(31);
    std::uniform_real_distribution<float> unit(-1, 1);
    // Grids seen at a slant, their cells from a twentieth of a pixel to hundreds of pixels, near the origin and far.
    for (const float cell : {0.05f, 0.3f, 1.1f, 7.0f, 300.0f})
        for (const float origin : {0.0f, 1000.5f, -30000.0f}) {
            auto at = [&](int i, int j) {
                const float jitter = 0.01f * float((i * j) % 7);
                return Pt{origin + cell * (float(i) + 0.37f * float(j) + jitter), origin + cell * (0.8f * float(j) - 0.11f * float(i))};
            };
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) polys.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
            polys.push_back({at(0, 0), at(2, 0), at(2, 2)});
        }
    // Small polygons crowded together, some with a repeated corner or a horizontal edge.
    for (int k = 0; k < 160; ++k) {
        const float cx = 3 * unit(rng), cy = 3 * unit(rng), r = 0.2f + 2 * std::fabs(unit(rng));
        std::vector<Pt> p;
        for (int c = 0, n = 3 + k % 3; c < n; ++c) p.push_back({cx + r * unit(rng), cy + r * unit(rng)});
        if (k % 7 == 0) p.push_back(p.back());
        if (k % 5 == 0) p[1][1] = p[0][1];
        polys.push_back(p);
    }
    polys.push_back({{1e31f, 0}, {2e31f, 5}, {1e31f, 9}});
    polys.push_back({{0, 0}, {INFINITY, 0}, {0, 4}});
    polys.push_back({{NAN, 0}, {3, 1}, {0, 4}});
    std::vector<std::vector<uint32_t>> lists;
    for (const auto& p : polys) lists.push_back(ScreenPolygon(p));
    int pairs = 0, points = 0, overlapping = 0;
    for (const auto& [margin, tolerance] : {std::pair{0.004f, 0.05f}, std::pair{0.0215f, 0.0476f}}) {
        flEpsilon2 = margin, flEpsilon3 = tolerance;
        for (size_t a = 0; a < polys.size(); ++a)
            for (size_t b = 0; b < polys.size(); ++b) {
                const int plain = PlainOverlap(polys[a], polys[b]);
                const int got = Peintre_IntersectionDesProjections(int(polys[a].size()), layer, lists[a].data(), int(polys[b].size()), layer,
                                                lists[b].data());
                ++pairs, overlapping += plain;
                if (got != plain) ADD_FAILURE() << "polygons " << a << " and " << b << ": " << got << " for " << plain;
                if (got != plain) return;
            }
        // Points about the tolerance from each corner and edge, on them, and between.
        for (size_t a = 0; a < polys.size(); ++a) {
            const std::vector<Pt>& p = polys[a];
            for (size_t i = 0; i < p.size(); ++i) {
                const Pt& c = p[i];
                const Pt& d = p[(i + 1) % p.size()];
                const float len = std::hypot(d[0] - c[0], d[1] - c[1]);
                const float nx = len > 0 ? (c[1] - d[1]) / len : 0, ny = len > 0 ? (d[0] - c[0]) / len : 1;
                for (const float along : {0.0f, 0.5f, 1.0f, -0.01f, 1.01f})
                    for (const float off : {0.0f, 0.5f, 0.99f, 1.01f, 2.0f, -0.5f, -1.01f, -3.0f}) {
                        const float x = c[0] + along * (d[0] - c[0]) + off * tolerance * nx;
                        const float y = c[1] + along * (d[1] - c[1]) + off * tolerance * ny;
                        const int plain = PlainPointInPolygon(x, y, p);
                        const int got = Peintre_PointsDansPoly(x, y, int(p.size()), layer, lists[a].data());
                        ++points;
                        if (got != plain) ADD_FAILURE() << "point " << x << "," << y << " in polygon " << a << ": " << got << " for " << plain;
                        if (got != plain) return;
                    }
            }
        }
    }
    // The cases hold pairs of both answers.
    EXPECT_GT(overlapping, 2000);
    EXPECT_LT(overlapping, pairs - 2000);
    EXPECT_GT(points, 10000);
    flEpsilon2 = 0.004f, flEpsilon3 = 0.05f;
}

TEST_F(Hidden, VisibleFacetsCopiedIntoNewLayersOfACombination) {
    Add(Square(0.5f, 0, 8, 1));
    Add(Square(-0.5f, 0, 12, 1.5f));
    Add(Square(0.5f, 0, 14, 0.5f));  // wholly behind the near square: no visible edge
    ASSERT_EQ(Order(2), 1);
    pCombinaison.clear();
    HidenWires_FilsCaches(1);
    ASSERT_EQ(pCombinaison.size(), 1u);
    EXPECT_STREQ(pCombinaison[0].name, "COVIS2-2");
    ASSERT_EQ(pCombinaison[0].layers, (std::vector<int>{2}));
    LAYER* copy = LAY_GetPtr(2);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->iNbFacet, 2);  // the two facets with a visible edge, not the hidden one
    EXPECT_EQ(copy->iNbNode, 8);
    EXPECT_EQ(layer->selNode.iNb, 0);
    // The combination shows its layers only.
    EXPECT_TRUE(copy->wFlags & LAYER_VISIBLE);
    EXPECT_FALSE(layer->wFlags & LAYER_VISIBLE);
    // With nothing visible the combination is empty and does not survive being shown.
    Model_DisposePriorityList();
    LAY_InitTable();
    layer = LAY_Create(4, 0, 0);
    eyes.clear();
    Add(Square(0, 0, 8, 1), 2, true);
    ASSERT_EQ(Order(2), 1);
    HidenWires_Begin(0, 0, 10, 10, 1);
    GoSelectGeometrie(std::vector<uint8_t>(size_t(iNbPriority), 0).data());
    EXPECT_EQ(pCombinaison.size(), 1u);
    HidenWires_End();
    pCombinaison.clear();
}

TEST_F(Hidden, PruningDropsWhatNearerFacetsCover) {
    // A far square exactly covered by two nearer halves sharing an edge, and a transparent covered facet.
    Add({{-1.2f, -1.2f, 12}, {1.2f, -1.2f, 12}, {1.2f, 1.2f, 12}, {-1.2f, 1.2f, 12}});
    Add({{-0.6f, -0.6f, 6}, {0, -0.6f, 6}, {0, 0.6f, 6}, {-0.6f, 0.6f, 6}});
    Add({{0, -0.6f, 6}, {0.6f, -0.6f, 6}, {0.6f, 0.6f, 6}, {0, 0.6f, 6}});
    Add(Square(0, 0, 10, 0.3f), 2, true);
    Add(Square(3, 0, 10, 0.3f));  // apart from the others: stays
    ASSERT_EQ(Order(1), 1);
    ASSERT_EQ(iNbPriority, 5);
    EXPECT_EQ(OptimizeView_Priority(), 1);
    std::vector<int> left = Origins();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<int>{1, 2, 3, 4}));
    ASSERT_NE(SBAR_PaneState(3), nullptr);
    EXPECT_NE(SBAR_PaneState(3)->text.find(" 1/5"), std::string::npos) << SBAR_PaneState(3)->text;
    // One entry: untouched. Only the nearest opaque: everything kept.
    ASSERT_EQ(Order(1), 1);
    iNbPriority = 1;
    EXPECT_EQ(OptimizeView_Priority(), 0);
    for (int f = 0; f < layer->iNbFacet; ++f)
        if (f != 1) layer->pFacet[f].wFlags |= FACET_TRANSPARENT;
    ASSERT_EQ(Order(1), 1);
    EXPECT_EQ(OptimizeView_Priority(), 0);
    EXPECT_EQ(iNbPriority, 5);
}

// The camera view's pyramid clips the facets that reach out of it; those wholly outside or behind the eye go.
TEST_F(Hidden, FillClipsByTheViewPyramid) {
    POV& p = *pCurPov;
    p.flTanH = 0.5f, p.flTanV = 0.375f;
    p.flHalfAngleH = float(std::atan(0.5) * 180 / M_PI), p.flHalfAngleV = float(std::atan(0.375) * 180 / M_PI);
    p.flNear = 0.1f, p.flFar = 0;
    ViewRect2D = kRect;
    Add({{-20, -1, 10}, {20, -1, 10}, {20, 1, 10}, {-20, 1, 10}});  // wider than the view
    Add(Square(0, 0, -5, 1));                                      // behind the eye
    Add(Square(30, 0, 10, 1));                                     // beside the view
    Add(Square(0, 0, 10, 1));                                      // inside
    ASSERT_EQ(Order(2), 1);  // fills the nodes' screen positions
    Model_DisposePriorityList();
    for (int i = 0; i < layer->iNbNode; ++i) {
        const float* e = layer->pEye + 3 * i;
        if (!Model_NodeInCone(e) || e[2] <= p.flNear) layer->pNode[i].bFlags |= NODE_NOTDRAWN;
        if (e[2] <= p.flNear) layer->pNode[i].bFlags |= NODE_DEPTHOUT;
    }
    layer->wFlags |= LAYER_VIEWCONE_PART;
    ASSERT_EQ(Facet_FillPriority(&kRect), 1);
    std::vector<int> o = Origins();
    std::sort(o.begin(), o.end());
    EXPECT_EQ(o, (std::vector<int>{0, 3}));
    for (int i = 0; i < iNbPriority; ++i) {
        if (Origin(i) != 0) continue;
        EXPECT_EQ(pPriority[i].layer, pLayer[LAYER_SLOT_GHOST]);
        const FACET* f = Priority_Facet(i);
        const uint32_t* w = FACET_NodeWords(f);
        float x0 = 1e9f, x1 = -1e9f;
        for (int k = 0; k < FACET_NodeCount(f); ++k) {
            const float* e = pPriority[i].layer->pEye + 3 * (w[k] & NODEWORD_INDEX);
            x0 = std::min(x0, e[0]), x1 = std::max(x1, e[0]);
        }
        EXPECT_NEAR(x0, -5, 1e-3);
        EXPECT_NEAR(x1, 5, 1e-3);
        // The cut edges carry the virtual-edge mark: only the two long edges are outlined.
        int real = 0;
        for (int k = 0; k < FACET_NodeCount(f); ++k) real += (w[k] & NODEWORD_VIRTUAL) ? 0 : 1;
        EXPECT_EQ(real, 2);
    }
}

TEST_F(Hidden, ShadingByLights) {
    Add(Square(0, 0, 8, 1));
    ASSERT_EQ(Order(1), 1);
    POV& p = *pCurPov;
    for (int i = 0; i < 5; ++i) p.iLightIntensity[i] = 0;
    p.iLightIntensity[4] = 1000;
    Light_PersLightSources(&p);
    Shadow_ZarShadow(0);
    EXPECT_FLOAT_EQ(pPriority[0].light, 1000 * 0.5f + 0.5f);
    // A light on the eye's side of the facet adds to it; the reversed node order gives the same shade.
    p.flSunAzimuth = 0, p.flSunElevation = -90;
    p.iLightIntensity[0] = 10000;
    iLastShow = 1;
    Light_PersLightSources(&p);
    EXPECT_NEAR(flLightDir[0][2], -1, 1e-6);
    FACET* f = Priority_Facet(0);
    f->plane[0] = 0, f->plane[1] = 0, f->plane[2] = -1, f->plane[3] = 8;
    Shadow_ZarShadow(0);
    const float lit = pPriority[0].light;
    EXPECT_GT(lit, 500.5f);
    f->plane[2] = 1, f->plane[3] = -8;
    Shadow_ZarShadow(0);
    EXPECT_FLOAT_EQ(pPriority[0].light, lit);
    p.iLightIntensity[0] = 1 << 24;
    Shadow_ZarShadow(0);
    EXPECT_FLOAT_EQ(pPriority[0].light, 32767);
    // In the left view a light at (0, 0) points along view z.
    iLastShow = 7;
    float dir[3];
    Light_CalcLightDir(0, 0, dir, &p);
    EXPECT_NEAR(dir[2], 1, 1e-6);
    iLastShow = 4;
}

}  // namespace

// A floor of quadrangles bent a little (each corner a few hundredths of a cell above or below its neighbours' plane),
// seen from above as it runs into the distance. Bent by less than the planarity tolerance, each quadrangle is
// ordered as the plane it is taken for: neighbours no longer cut each other across their common edges, and the
// picture still agrees with a per-pixel depth test. With the tolerance below any bend (or below 0) each corner
// counts for itself, as a plane's corners do, and the neighbours are cut as before.
TEST_F(Hidden, QuadranglesBentWithinThePlanarityToleranceAreOrderedAsPlanes) {
    const double tolerance = flPlanarityCoeff;
    auto floor = [&] {
        LAY_InitTable();
        layer = LAY_Create(1, 0, 0);
        eyes.clear();
        constexpr int kCols = 24, kRows = 30;
        auto at = [](int c, int r) {
            const float s = 0.3f;
            return P3{float(c) * s - 3.6f, -1.2f + 0.02f * s * float((r * c) % 7), 6 + float(r) * s};
        };
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) Add({at(c, r), at(c + 1, r), at(c + 1, r + 1), at(c, r + 1)}, 2 + r % 5);
    };
    struct Case {
        double degrees;
        bool asPlanes;
    };
    for (const Case k : {Case{-1, false}, Case{0.001, false}, Case{20, true}}) {
        flPlanarityCoeff = k.degrees;
        floor();
        ASSERT_EQ(Order(2), 1) << k.degrees;
        if (k.asPlanes) EXPECT_EQ(Peintre_LastCounts.crossingCuts, 0) << k.degrees;
        else EXPECT_GT(Peintre_LastCounts.crossingCuts, 0) << k.degrees;
        EXPECT_EQ(Disagreements(6), 0) << k.degrees;
    }
    flPlanarityCoeff = tolerance;
}

// The painter's order of scenes of several kinds is the one it has always been, entry for entry and cut for cut,
// whichever way the facets to compare with each facet are found: a grid of tilted squares, crowds of overlapping
// tilted facets, facets in cycles and facets that pierce each other, and small facets crowded enough for many cuts.
TEST_F(Hidden, ThePaintersOrderOfFixedScenesStaysTheSame) {
    struct Scene {
        const char* name;
        std::function<void()> build;
        uint64_t digest;
    };
    auto tilted = [&](float cx, float cy, float z, float h, float slope) {
        Add({{cx - h, cy - h, z - slope}, {cx + h, cy - h, z + slope}, {cx + h, cy + h, z + slope},
             {cx - h, cy + h, z - slope}});
    };
    const Scene scenes[] = {
        {"grid of tilted squares",
         [&] {
             for (int j = 0; j < 12; ++j)
                 for (int i = 0; i < 16; ++i)
                     tilted(float(i) * 0.45f - 3.4f, float(j) * 0.42f - 2.3f, 10 + 0.05f * float((i * 7 + j * 3) % 5),
                            0.3f, (i + j) % 2 ? 0.4f : -0.4f);
         },
         3705563931448187730ull},
        {"crowd", [&] { Crowd(2027, 1500, 0.7f); }, 18070101663569138611ull},
        {"cycles and crossings",
         [&] {
             for (int k = 0; k < 6; ++k) {
                 const float x = float(k % 3) * 2.2f - 2.2f, y = float(k / 3) * 2.4f - 1.2f;
                 for (int s = 0; s < 3; ++s) {
                     const float a = float(s) * 2.0944f + 0.3f, b = float(s + 1) * 2.0944f + 0.3f;
                     const float ax = x + 0.9f * std::cos(a), ay = y + 0.9f * std::sin(a);
                     const float bx = x + 0.9f * std::cos(b), by = y + 0.9f * std::sin(b);
                     const float nx = -(by - ay) * 0.15f, ny = (bx - ax) * 0.15f;
                     Add({{ax - nx, ay - ny, 9}, {bx - nx, by - ny, 11}, {bx + nx, by + ny, 11}, {ax + nx, ay + ny, 9}},
                         2 + s);
                 }
                 Add({{x - 0.5f, y - 0.5f, 8}, {x + 0.5f, y - 0.5f, 12}, {x + 0.5f, y + 0.5f, 12}, {x - 0.5f, y + 0.5f, 8}});
                 Add({{x - 0.5f, y - 0.5f, 12}, {x + 0.5f, y - 0.5f, 8}, {x + 0.5f, y + 0.5f, 8}, {x - 0.5f, y + 0.5f, 12}});
             }
         },
         8510200226566413055ull},
        {"small crowded facets", [&] { Crowd(99, 6000, 0.12f); }, 1245575037333973157ull},
        // Enough facets for the order to work out ahead, on the other cores, which facets meet none behind them.
        {"a large crowd", [&] { Crowd(5, 20000, 0.1f); }, 1900025107516768935ull},
    };
    const double tolerance = flPlanarityCoeff;
    // On every core (the index made in parts on several threads, the look-ahead on them) and on one.
    const ProcessorSets processors;
    ASSERT_TRUE(processors.ok);
    for (const bool oneCore : {false, true}) {
        SCOPED_TRACE(oneCore ? "one core" : "every core");
        ASSERT_EQ(sched_setaffinity(0, sizeof processors.one, oneCore ? &processors.one : &processors.all), 0);
        for (const Scene& s : scenes)
            // With no quadrangle taken as plane, the order it has always had; with the planarity tolerance, the same
            // order by the scan and by the index.
            for (const double degrees : {-1.0, tolerance}) {
                flPlanarityCoeff = degrees;
                LAY_InitTable();
                layer = LAY_Create(1, 0, 0);
                eyes.clear();
                s.build();
                PainterCounts byScan{};
                uint64_t scanned = 0;
                for (int byIndex : {0, 1}) {
                    Peintre_SearchByIndex = byIndex;
                    ASSERT_EQ(Order(2), 1) << s.name;
                    const uint64_t digest = PriorityDigest();
                    if (degrees < 0) {
                        EXPECT_EQ(digest, s.digest) << s.name << (byIndex ? " by the index, " : " by the scan, ")
                                                    << iNbPriority << " entries";
                    }
                    // The same work either way.
                    const PainterCounts& c = Peintre_LastCounts;
                    EXPECT_GT(c.steps, 0) << s.name;
                    if (!byIndex) {
                        byScan = c;
                        scanned = digest;
                        continue;
                    }
                    EXPECT_EQ(digest, scanned) << s.name << ", tolerance " << degrees;
                    // Worked out ahead only where there are other cores to do it on.
                    if (iNbPriority > 16384 && severalCores()) {
                        EXPECT_GT(c.placedAhead, 0) << s.name;
                    }
                    EXPECT_EQ(c.steps, byScan.steps) << s.name;
                    EXPECT_EQ(c.moves, byScan.moves) << s.name;
                    EXPECT_EQ(c.crossingCuts, byScan.crossingCuts) << s.name;
                    EXPECT_EQ(c.cycleCuts, byScan.cycleCuts) << s.name;
                    EXPECT_EQ(c.forcedMoves, byScan.forcedMoves) << s.name;
                }
            }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof processors.all, &processors.all), 0);
    flPlanarityCoeff = tolerance;
    Peintre_SearchByIndex = 1;
}

// Facets whose corners have no numbers for their screen places (in x, in y, or in both) get screen boxes whose
// sides are the wrong way round; the index of screen boxes finds for each entry what the scan compares, on one core
// and on every core, so that both give the same order with the same work.
TEST_F(Hidden, FacetsWithNoScreenPlacesAreOrderedAlikeByTheScanAndTheIndex) {
    const ProcessorSets processors;
    ASSERT_TRUE(processors.ok);
    const struct {
        int every;  // one facet in so many loses its places
        bool x, y;
    } cases[] = {{7, true, false}, {11, false, true}, {5, true, true}};
    for (const bool oneCore : {false, true}) {
        ASSERT_EQ(sched_setaffinity(0, sizeof processors.one, oneCore ? &processors.one : &processors.all), 0);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(oneCore ? "one core" : "every core") + ", one in " + std::to_string(c.every));
            LAY_InitTable();
            layer = LAY_Create(1, 0, 0);
            eyes.clear();
            Crowd(31, 20000, 0.1f);
            auto lose = [&] {
                for (int f = 0; f < layer->iNbFacet; f += c.every) {
                    const FACET* facet = &layer->pFacet[f];
                    const uint32_t* w = FACET_NodeWords(facet);
                    for (int k = 0; k < FACET_NodeCount(facet); ++k) {
                        NODE& nd = layer->pNode[w[k] & NODEWORD_INDEX];
                        if (c.x) nd.xs = NAN;
                        if (c.y) nd.ys = NAN;
                    }
                }
            };
            uint64_t digests[2] = {};
            PainterCounts counts[2] = {};
            for (int byIndex : {0, 1}) {
                Peintre_SearchByIndex = byIndex;
                ASSERT_EQ(Order(2, lose), 1);
                digests[byIndex] = PriorityDigest();
                counts[byIndex] = Peintre_LastCounts;
            }
            EXPECT_EQ(digests[1], digests[0]);
            EXPECT_GT(counts[0].steps, 0);
            EXPECT_EQ(counts[1].steps, counts[0].steps);
            EXPECT_EQ(counts[1].moves, counts[0].moves);
            EXPECT_EQ(counts[1].crossingCuts + counts[1].cycleCuts, counts[0].crossingCuts + counts[0].cycleCuts);
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof processors.all, &processors.all), 0);
    Peintre_SearchByIndex = 1;
}

TEST_F(Hidden, ThePartitionTreesOrderOfFixedScenesStaysTheSame) {
    // The splitters drawn from a fixed seed: the tree and its drawing order are then those the partition has always
    // given these scenes, with pieces cut, facets in a splitter's plane, and polygons of more than four corners.
    struct Scene {
        const char* name;
        std::function<void()> build;
        uint64_t digest;
        int entries;
    };
    const Scene scenes[] = {
        {"crowd", [&] { Crowd(2027, 1500, 0.7f); }, 4784581074650896675ull, 7043},
        {"small crowded facets", [&] { Crowd(99, 6000, 0.12f); }, 12554235425882508128ull, 8322},
        {"polygons", [&] { Crowd(31, 2500, 0.5f, 1, true); }, 8870612851688800422ull, 14783},
        {"coplanar rows",
         [&] {
             for (int j = 0; j < 8; ++j)
                 for (int i = 0; i < 10; ++i) {
                     const float x = float(i) * 0.7f - 3.2f, y = float(j) * 0.6f - 2.1f, z = 10 + float(j % 3);
                     Add({{x, y, z}, {x + 0.9f, y, z}, {x + 0.9f, y + 0.5f, z + 0.2f * float(i % 2)}});
                 }
         },
         8216765434945049419ull, 80},
    };
    // Found four entries at a time and, where the processor can, eight: the same sides, so the same tree.
    for (const int eight : {0, 1})
        for (const Scene& s : scenes) {
            LAY_InitTable();
            layer = LAY_Create(1, 0, 0);
            eyes.clear();
            s.build();
            Bsp_FixedSeed = 12345;
            Bsp_EightLanes = eight;
            const int ordered = Order(3);
            Bsp_FixedSeed = 0;
            Bsp_EightLanes = 1;
            ASSERT_EQ(ordered, 1) << s.name << " eight " << eight;
            EXPECT_EQ(PriorityDigest(), s.digest) << s.name << " eight " << eight;
            EXPECT_EQ(iNbPriority, s.entries) << s.name << " eight " << eight;
        }
}
