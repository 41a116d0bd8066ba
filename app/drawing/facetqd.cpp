#include "drawing/facetqd.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <cmath>
#include <vector>

#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/facetdraw.h"
#include "drawing/fastline.h"
#include "drawing/threads.h"
#include "drawing/overlay.h"
#include "drawing/priority.h"
#include "drawing/vectorsqd.h"
#include "model/vector.h"
#include "model/facet.h"
#include "model/facetsearch.h"
#include "model/layer.h"
#include "panels/palette.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

int iContourCount = 0;

namespace {

struct Poly {
    std::vector<plat::PointF> pts;  // rounded, the first repeated at the end
    std::vector<uint32_t> words;
    MODELRECT box{};
};

bool polyOf(const LAYER* l, const FACET* f, Poly* p) {
    const uint32_t* w = FACET_NodeWords(f);
    const int n = FACET_NodeCount(f);
    if (!w || n < 3) return false;
    p->pts.clear();
    p->words.assign(w, w + n);
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    for (int i = 0; i <= n; ++i) {
        uint32_t node = w[i % n] & NODEWORD_INDEX;
        if (int(node) >= l->iNbNode) return false;
        const NODE& nd = l->pNode[node];
        if (!std::isfinite(nd.xs) || !std::isfinite(nd.ys)) return false;
        int x = int(std::lround(nd.xs)), y = int(std::lround(nd.ys));
        p->pts.push_back({double(x), double(y)});
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    auto c16 = [](int v) { return int16_t(std::clamp(v, -32768, 32767)); };
    p->box = MODELRECT{c16(y0), c16(x0), c16(y1), c16(x1)};
    return true;
}

}  // namespace

RGBColor Facet_PriorityColour(const FACET* f, float light, int shade) {
    const uint32_t flags = pCurPov ? pCurPov->dwFlags : 0;
    const bool shaded = (flags & POV_SHADING) && !(f->wFlags & FACET_UNSHADED);
    const int lightness = int(light * 2.00003051851);
    if (!(flags & POV_COLOURS)) {
        if (shaded) {
            uint16_t g = uint16_t(std::clamp(lightness, 0, 65535));
            return RGBColor{g, g, g};
        }
        return COLOR_WHITE;
    }
    if (!(flags & POV_SHADING)) return PALETTEINDEX(f->iColor);
    if (!bMillionColor) return PALETTEINDEX(16 * f->iColor + shade);
    RGBColor c = PALETTEINDEX(f->iColor);
    return shaded ? Palette_WithLightness(c, lightness) : c;
}

namespace {

// The facets of the list as the pass paints them: each one's rounded corners (the first repeated at the end), which
// of its edges are outlined, its fill colour (none for a see-through facet without colour) and its rows.
struct Painted {
    struct Corner {
        int32_t x, y;  // rounded to the pixel
    };
    std::vector<Corner> pts;
    std::vector<uint8_t> outlined;  // by edge, from each corner to the next
    struct Facet {
        uint32_t first, count;  // its corners in pts (count + 1 with the repeated one)
        bool filled, seeThrough;
        RGBColor colour;                  // painted half covering when see-through
        int16_t top, bottom, left, right;  // its box
    };
    std::vector<Facet> facets;
};

// The list as painted, made in parts on threads (see onThreads): each entry has its place, and room for its corners
// after those of the entries before it (an entry left out, or whose facet cannot be painted, paints nothing).
void paintedFacets(const MODELRECT* clip, int threads, Painted* out) {
    const bool outlines = pCurPov && (pCurPov->dwFlags & POV_OUTLINES);
    std::vector<uint32_t> room(size_t(iNbPriority) + 1, 0);
    for (int i = 0; i < iNbPriority; ++i) {
        const PRIORITY& e = pPriority[i];
        const bool listed = e.layer && e.facet >= 0 && e.facet < e.layer->iNbFacet;
        room[size_t(i) + 1] = room[size_t(i)] + (listed ? uint32_t(FACET_NodeCount(&e.layer->pFacet[e.facet])) + 1 : 0);
    }
    out->facets.assign(size_t(iNbPriority), Painted::Facet{0, 0, false, false, {}, 0, 0, 0, 0});
    out->pts.resize(room.back());
    out->outlined.resize(room.back());
    onThreads(threads, [&](int t) {
        Poly p;
        for (int i = int(int64_t(iNbPriority) * t / threads), last = int(int64_t(iNbPriority) * (t + 1) / threads);
             i < last; ++i) {
            const PRIORITY& e = pPriority[i];
            if (room[size_t(i) + 1] == room[size_t(i)]) continue;
            const FACET* f = &e.layer->pFacet[e.facet];
            if (!polyOf(e.layer, f, &p) || !Facet_ClipPolygontByRect(nullptr, nullptr, nullptr, &p.box, clip))
                continue;
            const bool seeThrough = f->wFlags & FACET_TRANSPARENT;
            Painted::Facet& d = out->facets[size_t(i)];
            d = Painted::Facet{room[size_t(i)], uint32_t(p.words.size()), !(seeThrough && f->iColor == 1), seeThrough,
                               {}, p.box.top, p.box.bottom, p.box.left, p.box.right};
            if (d.filled) d.colour = Facet_PriorityColour(f, e.light, e.shade);
            for (size_t k = 0; k < p.pts.size(); ++k)
                out->pts[d.first + k] = Painted::Corner{int32_t(p.pts[k].x), int32_t(p.pts[k].y)};
            for (size_t k = 0; k < p.words.size(); ++k)
                out->outlined[d.first + k] = outlines && !(p.words[k] & NODEWORD_VIRTUAL);
            out->outlined[d.first + p.words.size()] = 0;  // the repeated corner
        }
    });
}

// Paints the facets listed (by their places in painted), in order, as the pass does; false when stop answered true
// (asked every hundred facets).
template <class Stop>
bool paintFacets(plat::Context* c, const Painted& painted, const std::vector<uint32_t>* only, int width,
                 const RGBColor& edge, Stop stop) {
    plat::SetAntialias(c, false);
    plat::SetLineWidth(c, width);
    plat::SetStrokeColour(c, ColourOfRGB(edge));
    const size_t count = only ? only->size() : painted.facets.size();
    std::vector<plat::PointF> pts;  // the facet's corners
    for (size_t k = 0; k < count; ++k) {
        if (k % 100 == 99 && stop()) return false;
        const Painted::Facet& d = painted.facets[only ? (*only)[k] : k];
        if (d.count == 0) continue;
        pts.resize(d.count + 1);
        for (uint32_t e = 0; e <= d.count; ++e)
            pts[e] = plat::PointF{double(painted.pts[d.first + e].x), double(painted.pts[d.first + e].y)};
        if (d.filled) {
            plat::Colour colour = ColourOfRGB(d.colour);
            colour.a = d.seeThrough ? 0.5 : 1;
            plat::SetFillColour(c, colour);
            plat::FillPolygon(c, pts.data(), int(d.count));
        }
        const uint8_t* outlined = &painted.outlined[d.first];
        for (uint32_t e = 0; e < d.count; ++e)
            if (outlined[e]) plat::StrokeSegment(c, pts[e].x + 0.5, pts[e].y + 0.5, pts[e + 1].x + 0.5, pts[e + 1].y + 0.5);
    }
    return true;
}

// The facets painted into the map in tiles at once on several cores: a tile takes, in the list's order, every facet
// whose box (widened by the lines' width) reaches it, drawn into a copy of the map whose pixels of the tile start as
// the map's, then its pixels are put back. A pixel takes only the facets that cover it, in the same order, drawn the
// same way: the picture is the one painted facet by facet. The tiles are bands of rows of about as many facets each,
// a band of many facets cut into columns: where the facets crowd into a few rows (towards the horizon of a wide
// view) every thread has its share. False when the user stopped (the tiles done are in the map).
bool paintInBands(plat::PixelMap* map, const Painted& painted, int threads, int width, const RGBColor& edge) {
    const int w = plat::PixelMapWidth(map), h = plat::PixelMapHeight(map);
    const size_t rowBytes = size_t(plat::PixelMapRowBytes(map));
    const int margin = width / 2 + 2;  // the pixels a line of the width reaches beyond its ends, and more
    auto shown = [&](const Painted::Facet& d) {
        return d.count != 0 && d.bottom + margin >= 0 && d.top - margin < h && d.right + margin >= 0 &&
               d.left - margin < w;
    };
    auto row = [&](int y) { return std::clamp(y, 0, h - 1); };
    auto column = [&](int x) { return std::clamp(x, 0, w - 1); };
    // The bands, by the first row each facet reaches, at least kLeast rows high (a facet reaching several tiles is
    // painted in each).
    constexpr int kLeast = 16;
    const size_t share = size_t(std::max(1, std::min(h / kLeast, 4 * threads)));
    std::vector<size_t> starting(size_t(h), 0);
    size_t total = 0;
    for (const Painted::Facet& d : painted.facets)
        if (shown(d)) ++starting[size_t(row(d.top - margin))], ++total;
    std::vector<int> first{0};  // the first row of each band, and h after the last
    size_t before = 0;
    for (int y = 0; y + 1 < h && first.size() < share; ++y) {
        before += starting[size_t(y)];
        if (before * share >= total * first.size() && y + 1 - first.back() >= kLeast) first.push_back(y + 1);
    }
    first.push_back(h);
    const int bands = int(first.size()) - 1;
    std::vector<int> bandOfRow(static_cast<size_t>(h));
    for (int b = 0; b < bands; ++b)
        std::fill(bandOfRow.begin() + first[size_t(b)], bandOfRow.begin() + first[size_t(b) + 1], b);
    // Each band in columns of the same width, as many as its shares of the facets (at least kLeast pixels wide).
    std::vector<size_t> inBandCount(size_t(bands), 0);
    for (const Painted::Facet& d : painted.facets)
        if (shown(d))
            for (int b = bandOfRow[size_t(row(d.top - margin))], last = bandOfRow[size_t(row(d.bottom + margin))];
                 b <= last; ++b)
                ++inBandCount[size_t(b)];
    struct Tile {
        int x0, x1, y0, y1;  // columns and rows, the ends excluded
    };
    std::vector<Tile> tiles;
    std::vector<int> firstTile(size_t(bands) + 1, 0), columns(size_t(bands), 1);
    for (int b = 0; b < bands; ++b) {
        const size_t parts = total ? (inBandCount[size_t(b)] * share + total - 1) / total : 1;
        columns[size_t(b)] = int(std::clamp(parts, size_t(1), size_t(std::max(1, w / kLeast))));
        firstTile[size_t(b)] = int(tiles.size());
        for (int c = 0; c < columns[size_t(b)]; ++c)
            tiles.push_back(Tile{int(int64_t(w) * c / columns[size_t(b)]), int(int64_t(w) * (c + 1) / columns[size_t(b)]),
                                 first[size_t(b)], first[size_t(b) + 1]});
    }
    firstTile[size_t(bands)] = int(tiles.size());
    // Column x of band b lies in the column x * columns / w (rounded down).
    auto columnOf = [&](int b, int x) { return int(int64_t(column(x)) * columns[size_t(b)] / w); };
    std::vector<std::vector<uint32_t>> inTile(tiles.size());
    for (size_t k = 0; k < painted.facets.size(); ++k) {
        const Painted::Facet& d = painted.facets[k];
        if (!shown(d)) continue;
        for (int b = bandOfRow[size_t(row(d.top - margin))], last = bandOfRow[size_t(row(d.bottom + margin))];
             b <= last; ++b)
            for (int c = columnOf(b, d.left - margin), end = columnOf(b, d.right + margin); c <= end; ++c)
                inTile[size_t(firstTile[size_t(b)] + c)].push_back(uint32_t(k));
    }
    uint8_t* bits = reinterpret_cast<uint8_t*>(plat::PixelMapBits(map));
    std::vector<plat::PixelMap*> copies;
    std::vector<plat::Context*> contexts;
    for (int t = 0; t < threads; ++t) {
        plat::PixelMap* copy = plat::NewPixelMap(w, h, plat::PixelMapIsTransparent(map));
        plat::Context* c = copy && size_t(plat::PixelMapRowBytes(copy)) == rowBytes ? plat::BeginContext(copy) : nullptr;
        if (!c) {
            plat::DisposePixelMap(copy);
            break;
        }
        copies.push_back(copy);
        contexts.push_back(c);
    }
    std::atomic<size_t> next{0};
    std::atomic<bool> stopped{false};
    auto work = [&](size_t t, bool asks) {
        uint8_t* own = reinterpret_cast<uint8_t*>(plat::PixelMapBits(copies[t]));
        // The tile's pixels from one picture into the other, row by row.
        auto copyTile = [&](const Tile& tile, uint8_t* to, const uint8_t* from) {
            for (int y = tile.y0; y < tile.y1; ++y)
                std::memcpy(to + size_t(y) * rowBytes + size_t(tile.x0) * 4, from + size_t(y) * rowBytes + size_t(tile.x0) * 4,
                            size_t(tile.x1 - tile.x0) * 4);
        };
        for (size_t k; !stopped && (k = next++) < tiles.size();) {
            copyTile(tiles[k], own, bits);
            const bool whole = paintFacets(contexts[t], painted, &inTile[k], width, edge, [&] {
                if (asks && UTIL_DidWeStop()) stopped = true;
                return bool(stopped);
            });
            copyTile(tiles[k], bits, own);
            if (!whole) break;
        }
    };
    onThreads(int(contexts.size()), [&](int t) { work(size_t(t), t == 0); });  // this thread asks for the stop
    for (size_t t = 0; t < contexts.size(); ++t) {
        plat::EndContext(contexts[t]);
        plat::DisposePixelMap(copies[t]);
    }
    return !stopped;
}

}  // namespace

int Facet_DrawThreads = 0;

int Facet_DrawPriority(GrafPtr port, const MODELRECT* clip, const MODELRECT* view, int flags) {
    if (iNbPriority <= 0 || !pPriority) return 1;
    plat::Context* c = BeginPortContext(port);
    if (!c) return 1;
    int result = 1;
    if (pCurPov && pCurPov->iRenderType == 10) {
        // Wireframe plus facets: the path-based painting, which has the same colouring and edge styles.
        result = Facet_DrawWireFramePlusFacet(c, clip, view);
        plat::EndContext(c);
        return result;
    }
    const int width =
        std::max(1, int(flCurMediaHRes * 0.3937008 * (pCurPov ? pCurPov->iPenWidth : 0) * 0.001 + 0.5));
    const RGBColor edge = pCurPov ? RGBColor{pCurPov->edgeColor[0], pCurPov->edgeColor[1], pCurPov->edgeColor[2]}
                                  : COLOR_BLACK;
    // Into a picture of its own, a long list is painted on several cores (see paintInBands).
    plat::PixelMap* map = plat::ContextPixelMap(c);
    const int cores = Facet_DrawThreads > 0 ? Facet_DrawThreads
                                            : std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
    const bool banded = map && cores > 1 && iNbPriority >= 4096 && plat::PixelMapHeight(map) >= 64 &&
                        int64_t(plat::PixelMapWidth(map)) * plat::PixelMapHeight(map) <= (int64_t(1) << 21);
    Painted painted;
    paintedFacets(clip, banded ? cores : 1, &painted);
    if (banded) {
        plat::EndContext(c);
        return paintInBands(map, painted, cores, width, edge) ? 1 : 0;
    }
    if (!paintFacets(c, painted, nullptr, width, edge, [] { return UTIL_DidWeStop(); })) result = 0;
    (void)flags;
    plat::EndContext(c);
    return result;
}

void Facet_AfficherContour(LAYER* l, const FACET* f) {
    if (!l || !f || !bShowCutFacet) return;
    plat::Context* c = OVERLAY_GetOverlayContext(hwndDraw, 0);
    if (!c) return;
    const uint32_t* w = FACET_NodeWords(f);
    const int n = FACET_NodeCount(f);
    if (!w || n < 2) return;
    for (int i = 0; i < n; ++i)
        if (int(w[i] & NODEWORD_INDEX) >= l->iNbNode) return;
    auto node = [&](int i) -> const NODE& { return l->pNode[w[i] & NODEWORD_INDEX]; };
    plat::SetLineWidth(c, 0.5);
    plat::SetLineDash(c, {}, 0);
    plat::SetStrokeColour(c, {0.44, 0.259, 0.0784, 0.5});
    if (bDrawWithQuartz || (pCurPov && (pCurPov->dwFlags & POV_QUARTZ))) {
        // The path-based pass outlines smoothly.
        plat::SetAntialias(c, true);
        plat::BeginPath(c);
        for (int i = 0; i < n; ++i) {
            if (i == 0 || (w[i - 1] & NODEWORD_VIRTUAL)) plat::MoveTo(c, node(i).xs, node(i).ys);
            else plat::LineTo(c, node(i).xs, node(i).ys);
        }
        plat::StrokePath(c);
    } else {
        // The pixel-port pass in whole pixels, line by line, as its own lines are drawn.
        auto whole = [](float v) { return double(int16_t(std::clamp(std::trunc(v), -32768.0f, 32767.0f))); };
        for (int i = 0; i < n; ++i)
            if (!std::isfinite(node(i).xs) || !std::isfinite(node(i).ys)) return;
        plat::SetAntialias(c, false);
        for (int i = 1; i < n; ++i)
            if (!(w[i - 1] & NODEWORD_VIRTUAL))
                plat::StrokeSegment(c, whole(node(i - 1).xs), whole(node(i - 1).ys), whole(node(i).xs),
                                    whole(node(i).ys));
    }
    if (++iContourCount % 1000 == 0) OVERLAY_FlushOverlayOfWindow(hwndDraw, 0);
}

int Facet_DrawSelection(plat::Context* c, const MODELRECT* clip) {
    if (!c || !pLayer) return 1;
    Poly p;
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->selFacet.iNb <= 0 || (l->wFlags & LAYER_VIEWCONEMASK) == LAYER_VIEWCONE_OUT) continue;
        if (!l->selFacet.pList) {
            MessageBox(hwndDraw, LS(145), LS(7), 161);
            return 0;
        }
        for (int k = 0; k < l->selFacet.iNb; ++k) {
            int index = l->selFacet.pList[k];
            if (index < 0 || index >= l->iNbFacet) continue;
            const FACET* f = &l->pFacet[index];
            const uint32_t* w = FACET_NodeWords(f);
            bool hidden = false;
            for (int i = 0; w && i < FACET_NodeCount(f); ++i) {
                uint32_t node = w[i] & NODEWORD_INDEX;
                hidden |= int(node) >= l->iNbNode || (l->pNode[node].bFlags & NODE_NOTDRAWN);
            }
            if (hidden || !polyOf(l, f, &p)) continue;
            if (clip && !Facet_ClipPolygontByRect(nullptr, nullptr, nullptr, &p.box, clip)) continue;
            const bool planar = (f->wFlags & FACET_TRIANGLE) || !(f->bState & FACET_STATE_NOTPLANAR);
            plat::SetFillColour(c, planar ? plat::Colour{0, 0, 1, 0.25} : plat::Colour{1, 0, 0, 0.5});
            plat::BeginPath(c);
            for (int i = 0; i < FACET_NodeCount(f); ++i) {
                const NODE& nd = l->pNode[w[i] & NODEWORD_INDEX];
                if (i == 0) plat::MoveTo(c, nd.xs, nd.ys);
                else plat::LineTo(c, nd.xs, nd.ys);
            }
            plat::ClosePath(c);
            plat::FillPath(c);
        }
    }
    return 1;
}

void DRAW_SelectedVectorsAndFacets(plat::Context* c, LAYER* l, const MODELRECT* clip) {
    if (!c || !l || l->selNode.iNb <= 0 || !l->selNode.pList || l->iNbNode <= 0) return;
    std::vector<char> selected(size_t(l->iNbNode), 0);
    for (int i = 0; i < l->selNode.iNb; ++i)
        if (const int n = l->selNode.pList[i]; n >= 0 && n < l->iNbNode) selected[size_t(n)] = 1;
    auto shown = [&](uint32_t node) {
        return int(node) < l->iNbNode && selected[node] && !(l->pNode[node].bFlags & NODE_NOTDRAWN);
    };
    std::vector<char> inFacetSelection(size_t(std::max(0, l->iNbFacet)), 0);
    for (int k = 0; l->selFacet.pList && k < l->selFacet.iNb; ++k)
        if (const int f = l->selFacet.pList[k]; f >= 0 && f < l->iNbFacet) inFacetSelection[size_t(f)] = 1;
    plat::SaveState(c);
    plat::SetAntialias(c, true);
    plat::SetFillColour(c, {0, 0, 1, 0.25});
    Poly p;
    for (int i = 0; i < l->iNbFacet; ++i) {
        const FACET* f = &l->pFacet[i];
        const uint32_t* w = FACET_NodeWords(f);
        bool all = w && !inFacetSelection[size_t(i)];
        for (int k = 0; all && k < FACET_NodeCount(f); ++k) all = shown(w[k] & NODEWORD_INDEX);
        if (!all || !polyOf(l, f, &p)) continue;
        if (clip && !Facet_ClipPolygontByRect(nullptr, nullptr, nullptr, &p.box, clip)) continue;
        plat::BeginPath(c);
        for (int k = 0; k < FACET_NodeCount(f); ++k) {
            const NODE& nd = l->pNode[w[k] & NODEWORD_INDEX];
            if (k == 0) plat::MoveTo(c, nd.xs, nd.ys);
            else plat::LineTo(c, nd.xs, nd.ys);
        }
        plat::ClosePath(c);
        plat::FillPath(c);
    }
    plat::SetLineDash(c, {});
    plat::SetLineWidth(c, 3);
    plat::SetStrokeColour(c, {1, 0, 0, 0.6});
    for (int i = 0; i < l->iNbVector; ++i) {
        const VECTOR& v = l->pVector[i];
        if ((v.dwStyle & VEC_HIDDEN) || v.iNode1 < 0 || v.iNode2 < 0) continue;
        if (!shown(uint32_t(v.iNode1)) || !shown(uint32_t(v.iNode2))) continue;
        const NODE &a = l->pNode[v.iNode1], &b = l->pNode[v.iNode2];
        plat::StrokeLine(c, a.xs, a.ys, b.xs, b.ys);
    }
    plat::RestoreState(c);
}

void Facet_DrawNormale(plat::Context* c, LAYER* l, int facet) {
    if (!c || !l || facet < 0 || facet >= l->iNbFacet) return;
    float b[5] = {}, n[3], t[5] = {};
    Facet_GetBarycentre(l, facet, &b[0], &b[1], &b[2]);
    Facet_GetNormale(l, facet, &n[0], &n[1], &n[2]);
    t[0] = b[0] + n[0], t[1] = b[1] + n[1], t[2] = b[2] + n[2];
    Model_GetScreenCoord(b, nullptr, &rectDrawWin);
    Model_GetScreenCoord(t, nullptr, &rectDrawWin);
    double dx = double(t[3]) - b[3], dy = double(t[4]) - b[4], len = std::hypot(dx, dy);
    if (!(len > 0) || !std::isfinite(b[3]) || !std::isfinite(b[4])) return;
    dx = std::clamp(dx / len * 22.5, -45.0, 45.0), dy = std::clamp(dy / len * 22.5, -45.0, 45.0);
    const double x1 = b[3] + dx, y1 = b[4] + dy, a = std::atan2(dy, dx);
    plat::SetStrokeColour(c, {1, 0, 0, 1});
    plat::SetFillColour(c, {1, 0, 0, 1});
    plat::SetLineWidth(c, 0.5);
    plat::StrokeLine(c, b[3], b[4], x1, y1);
    // The head: 12 long, 3 on each side.
    const double bx = x1 - 12 * std::cos(a), by = y1 - 12 * std::sin(a), px = -std::sin(a) * 3, py = std::cos(a) * 3;
    plat::BeginPath(c);
    plat::MoveTo(c, x1, y1);
    plat::LineTo(c, bx + px, by + py);
    plat::LineTo(c, bx - px, by - py);
    plat::ClosePath(c);
    plat::FillPath(c);
}

namespace {

// Visits the selected facets of the user layers that have a list.
template <class Visit>
void forEachSelectedFacet(Visit visit) {
    if (!pLayer) return;
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->selFacet.iNb <= 0 || !l->selFacet.pList) continue;
        for (int k = 0; k < l->selFacet.iNb; ++k) {
            int index = l->selFacet.pList[k];
            if (index >= 0 && index < l->iNbFacet) visit(l, index);
        }
    }
}

}  // namespace

void Facet_SelectionShowNormale() {
    plat::Context* c = OVERLAY_GetOverlayContext(hwndDraw, 0);
    if (!c) return;
    forEachSelectedFacet([c](LAYER* l, int index) { Facet_DrawNormale(c, l, index); });
    OVERLAY_FlushOverlayOfWindow(hwndDraw, 0);
}

void Facet_SelectionShowContour() {
    forEachSelectedFacet([](LAYER* l, int index) {
        const FACET* f = &l->pFacet[index];
        const uint32_t* w = FACET_NodeWords(f);
        const int n = FACET_NodeCount(f);
        for (int i = 0; w && i < n; ++i) {
            int a = int(w[i] & NODEWORD_INDEX), b = int(w[(i + 1) % n] & NODEWORD_INDEX);
            int style = (Vector_Exist(l, a, b, 0) >= 0 || Vector_Exist(l, b, a, 0) >= 0) ? 2 : 0;
            Vector_Draw(l, a, b, style, 0, nullptr);
        }
    });
}
