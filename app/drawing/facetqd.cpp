#include "drawing/facetqd.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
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
#include "model/heap.h"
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

// The nearest whole number to v, halves away from zero, as std::lround gives it (and as its int does far off).
int rounded(float v) {
    if (!(std::fabs(v) < 1e9f)) return int(std::lround(v));
    const float whole = std::trunc(v);
    return int(whole) + (std::fabs(v - whole) >= 0.5f ? (v < 0 ? -1 : 1) : 0);
}

// The facet's corners of its node words rounded to the pixel (x and y each) and their box, held to 16 bits; false for
// fewer than three, a node past the layer's or a place that is no number.
bool cornersOf(const LAYER* l, const uint32_t* w, int n, std::vector<int32_t>* xy, MODELRECT* box) {
    if (!w || n < 3) return false;
    xy->resize(2 * size_t(n));
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    for (int i = 0; i < n; ++i) {
        const uint32_t node = w[i] & NODEWORD_INDEX;
        if (int(node) >= l->iNbNode) return false;
        const NODE& nd = l->pNode[node];
        if (!std::isfinite(nd.xs) || !std::isfinite(nd.ys)) return false;
        const int x = rounded(nd.xs), y = rounded(nd.ys);
        (*xy)[2 * size_t(i)] = x, (*xy)[2 * size_t(i) + 1] = y;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    auto c16 = [](int v) { return int16_t(std::clamp(v, -32768, 32767)); };
    *box = MODELRECT{c16(y0), c16(x0), c16(y1), c16(x1)};
    return true;
}

// The shaded colours met by a run of facets, by their palette colour and lightness: each one worked out (through
// hue, lightness and saturation and back) once for all the facets of the run that share it.
struct Shades {
    struct Entry {
        uint64_t key = 0;
        bool used = false;
        RGBColor colour{};
    };
    static constexpr size_t kEntries = 1024;  // a power of two
    std::vector<Entry> entries = std::vector<Entry>(kEntries);
    // The last palette colour's hue and saturation.
    RGBColor last{};
    HSLColor hls{};
    bool any = false;
    RGBColor of(const RGBColor& base, int lightness) {
        lightness = std::clamp(lightness, 0, 65535);
        const uint64_t key = uint64_t(base.red) | uint64_t(base.green) << 16 | uint64_t(base.blue) << 32 |
                             uint64_t(lightness) << 48;
        Entry& e = entries[size_t((key * 0x9E3779B97F4A7C15ull) >> 54) & (kEntries - 1)];
        if (e.used && e.key == key) return e.colour;
        if (!any || !(base.red == last.red && base.green == last.green && base.blue == last.blue)) {
            Palette_RGBtoHLS(&base, &hls);
            last = base, any = true;
        }
        HSLColor shaded = hls;
        shaded.lightness = uint16_t(lightness);
        e = Entry{key, true, {}};
        Palette_HLStoRGB(&shaded, &e.colour);
        return e.colour;
    }
};

RGBColor priorityColour(const FACET* f, float light, int shade, Shades* shades) {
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
    if (!shaded) return c;
    return shades ? shades->of(c, lightness) : Palette_WithLightness(c, lightness);
}

}  // namespace

RGBColor Facet_PriorityColour(const FACET* f, float light, int shade) { return priorityColour(f, light, shade, nullptr); }

namespace {

// The facets of the list as the pass paints them: each one's rounded corners, which of its edges are outlined and
// its fill colour (none for a see-through facet without colour). They are made in parts (on several threads, see
// paintInTiles), a run of the list each, the parts in the list's order. A long list has as many of them as the
// window shows facets: each is kept in 16 bytes beside its corners.
struct Painted {
    // The edges outlined of a facet of up to kMarked corners are bits of its own; those of a larger one are kept
    // apart in its part.
    static constexpr uint32_t kMarked = 8;
    struct Facet {
        uint32_t first;          // its first corner in its part's corners
        uint32_t count : 30;     // its corners
        uint32_t filled : 1, seeThrough : 1;
        RGBColor colour;         // painted half covering when see-through
        uint8_t outlined;        // with up to kMarked corners, bit e: the edge from corner e to the next is outlined
    };
    static_assert(sizeof(Facet) == 16, "a painted facet is 16 bytes");
    struct Corner {
        int32_t x, y;  // rounded to the pixel
    };
    struct Box {
        int32_t top, bottom, left, right;
    };
    struct Part {
        // The corners in 16 bits each while every one of the part's fits them (nearly always), else in 32.
        struct Narrow {
            int16_t x, y;
        };
        std::vector<Narrow> narrow;
        std::vector<Corner> wide;
        bool isWide = false;
        size_t corners() const { return isWide ? wide.size() : narrow.size(); }
        Corner corner(size_t k) const { return isWide ? wide[k] : Corner{narrow[k].x, narrow[k].y}; }
        const void* cornerAddress(size_t k) const {
            return isWide ? static_cast<const void*>(&wide[k]) : static_cast<const void*>(&narrow[k]);
        }
        void add(int32_t x, int32_t y) {
            auto fits = [](int32_t v) { return v >= INT16_MIN && v <= INT16_MAX; };
            if (isWide) {
                wide.push_back(Corner{x, y});
            } else if (fits(x) && fits(y)) {
                narrow.push_back(Narrow{int16_t(x), int16_t(y)});
            } else {
                isWide = true;
                wide.reserve(narrow.capacity());
                for (const Narrow& c : narrow) wide.push_back(Corner{c.x, c.y});
                std::vector<Narrow>().swap(narrow);
                wide.push_back(Corner{x, y});
            }
        }
        std::vector<Facet> facets;  // the painted entries of the run, in order
        // The facets of more than kMarked corners: their places in facets (increasing) and the place of their
        // marks in marks, one a corner (the edge from it to the next, the last one's to the first, is outlined).
        std::vector<std::pair<uint32_t, uint32_t>> apart;
        std::vector<uint8_t> marks;
        // Whether facet k's edge from corner e to the next is outlined.
        bool outlined(uint32_t k, uint32_t e) const {
            const Facet& d = facets[k];
            if (d.count <= kMarked) return (d.outlined >> e) & 1;
            const auto at = std::lower_bound(apart.begin(), apart.end(), std::pair<uint32_t, uint32_t>{k, 0});
            return marks[at->second + e] != 0;
        }
        // The facet's box, its corners' least and greatest rows and columns, held to the 16 bits of the screen's
        // places (a corner far off the map then stays far off it when the box is widened by the margin).
        Box box(const Facet& d) const {
            const Corner c = corner(d.first);
            Box b{c.y, c.y, c.x, c.x};
            for (uint32_t e = 1; e < d.count; ++e) {
                const Corner o = corner(d.first + e);
                b.top = std::min(b.top, o.y), b.bottom = std::max(b.bottom, o.y);
                b.left = std::min(b.left, o.x), b.right = std::max(b.right, o.x);
            }
            auto held = [](int v) { return std::clamp(v, -32768, 32767); };
            return Box{held(b.top), held(b.bottom), held(b.left), held(b.right)};
        }
        // For the painting in tiles: by row of the map, how many of its facets reach no row above it (starting) or
        // none below it (ending), their boxes widened by the margin; then by tile, its facets' places in facets (a
        // part painted in tiles has at most kTiledPart entries).
        std::vector<uint32_t> starting, ending;
        std::vector<std::vector<uint16_t>> inTile;
    };
    std::vector<Part> parts;
    static constexpr int kTiledPart = 1 << 16;
};

// The tiles a long list is painted in at once on several cores (see paintInTiles): bands of rows of about as many
// facets each, at least kLeast rows high, a band of many facets cut into columns of the same width.
struct Tiles {
    static constexpr int kLeast = 16;
    int width = 0, height = 0;
    int margin = 0;  // the pixels a line reaches beyond a facet's corners, and more
    struct Tile {
        int x0, x1, y0, y1;  // columns and rows, the ends excluded
    };
    std::vector<Tile> tiles;
    std::vector<int> bandOfRow;           // by row
    std::vector<int> firstTile, columns;  // by band: its first tile and its count of columns
    // The rows of the map the facet's box (widened by the margin) reaches, clamped to the map; false for none.
    bool reaches(const Painted::Box& d) const {
        return d.bottom + margin >= 0 && d.top - margin < height && d.right + margin >= 0 && d.left - margin < width;
    }
    int row(int y) const { return std::clamp(y, 0, height - 1); }
    // Column x of band b lies in the column x * columns / width (rounded down).
    int columnOf(int b, int x) const {
        const int n = columns[size_t(b)];
        return n == 1 ? 0 : int(int64_t(std::clamp(x, 0, width - 1)) * n / width);
    }
    // The tiles, the parts' counts of the facets by row summed, cut in about shares of as many facets each.
    void cut(const std::vector<Painted::Part>& parts, int shares) {
        std::vector<uint64_t> starting(size_t(height), 0), ending(size_t(height), 0);
        for (const Painted::Part& part : parts)
            for (size_t y = 0; y < size_t(height); ++y)
                starting[y] += part.starting[y], ending[y] += part.ending[y];
        uint64_t total = 0;
        for (const uint64_t n : starting) total += n;
        // The bands by the first row each facet reaches.
        std::vector<int> first{0};  // the first row of each band, and height after the last
        uint64_t before = 0;
        for (int y = 0; y + kLeast < height && first.size() < size_t(shares); ++y) {
            before += starting[size_t(y)];
            if (before * uint64_t(shares) >= total * first.size() && y + 1 - first.back() >= kLeast)
                first.push_back(y + 1);
        }
        first.push_back(height);
        const int bands = int(first.size()) - 1;
        bandOfRow.assign(size_t(height), 0);
        for (int b = 0; b < bands; ++b)
            std::fill(bandOfRow.begin() + first[size_t(b)], bandOfRow.begin() + first[size_t(b) + 1], b);
        // A band reaches the facets but those ending above it and those starting below it.
        std::vector<uint64_t> endedBefore(size_t(height) + 1, 0), startedBefore(size_t(height) + 1, 0);
        for (size_t y = 0; y < size_t(height); ++y)
            endedBefore[y + 1] = endedBefore[y] + ending[y], startedBefore[y + 1] = startedBefore[y] + starting[y];
        firstTile.assign(size_t(bands) + 1, 0);
        columns.assign(size_t(bands), 1);
        tiles.clear();
        for (int b = 0; b < bands; ++b) {
            const size_t y0 = size_t(first[size_t(b)]), y1 = size_t(first[size_t(b) + 1]);
            const uint64_t inBand = startedBefore[y1] - endedBefore[y0];
            const uint64_t count = total ? (inBand * uint64_t(shares) + total - 1) / total : 1;
            columns[size_t(b)] = int(std::clamp(count, uint64_t(1), uint64_t(std::max(1, width / kLeast))));
            firstTile[size_t(b)] = int(tiles.size());
            for (int c = 0; c < columns[size_t(b)]; ++c)
                tiles.push_back(Tile{int(int64_t(width) * c / columns[size_t(b)]),
                                     int(int64_t(width) * (c + 1) / columns[size_t(b)]), int(y0), int(y1)});
        }
        firstTile[size_t(bands)] = int(tiles.size());
    }
    // The part's facets by the tiles their boxes (widened by the margin) reach; each tile's list is counted first
    // and made once at its size.
    void place(Painted::Part* part) const {
        std::vector<uint32_t> count(tiles.size(), 0);
        forTiles(*part, [&](size_t t, uint32_t) { ++count[t]; });
        part->inTile.assign(tiles.size(), {});
        for (size_t t = 0; t < tiles.size(); ++t) part->inTile[t].reserve(count[t]);
        forTiles(*part, [&](size_t t, uint32_t k) { part->inTile[t].push_back(uint16_t(k)); });
    }
    // Each tile the box of each of the part's facets (widened by the margin) reaches, with the facet's place.
    template <class F>
    void forTiles(const Painted::Part& part, F f) const {
        for (size_t k = 0; k < part.facets.size(); ++k) {
            const Painted::Box d = part.box(part.facets[k]);
            if (!reaches(d)) continue;
            for (int b = bandOfRow[size_t(row(d.top - margin))], last = bandOfRow[size_t(row(d.bottom + margin))];
                 b <= last; ++b)
                for (int c = columnOf(b, d.left - margin), end = columnOf(b, d.right + margin); c <= end; ++c)
                    f(size_t(firstTile[size_t(b)] + c), uint32_t(k));
        }
    }
};

bool listed(const PRIORITY& e) { return e.layer && e.facet >= 0 && e.facet < e.layer->iNbFacet; }

// Makes part t of parts: the entries from t * count / parts up to the next part's first (its room made by the thread
// that fills it), with its counts by row when the list is painted in tiles.
void makePart(const MODELRECT* clip, const Tiles* tiles, int parts, int t, Painted::Part* part) {
    const bool outlines = pCurPov && (pCurPov->dwFlags & POV_OUTLINES);
    const int begin = int(int64_t(iNbPriority) * t / parts), end = int(int64_t(iNbPriority) * (t + 1) / parts);
    size_t corners = 0;
    for (int i = begin; i < end; ++i) {
        const PRIORITY& e = pPriority[i];
        if (listed(e)) corners += size_t(FACET_NodeCount(&e.layer->pFacet[e.facet]));
    }
    part->narrow.reserve(corners);
    part->facets.reserve(size_t(end - begin));
    if (tiles) {
        part->starting.assign(size_t(tiles->height), 0);
        part->ending.assign(size_t(tiles->height), 0);
    }
    std::vector<int32_t> xy;  // a facet's corners, x and y each
    Shades shades;
    // The list is in depth order, not the layers': each entry's facet, then its corners, are asked of memory some
    // entries ahead of their reading.
    constexpr int kAhead = 16, kNear = 8;
    for (int i = begin; i < end; ++i) {
        if (i + kAhead < end && listed(pPriority[i + kAhead]))
            __builtin_prefetch(&pPriority[i + kAhead].layer->pFacet[pPriority[i + kAhead].facet]);
        if (i + kNear < end && listed(pPriority[i + kNear])) {
            const PRIORITY& soon = pPriority[i + kNear];
            const FACET* f = &soon.layer->pFacet[soon.facet];
            const uint32_t* w = FACET_NodeWords(f);
            for (int k = 0, n = w ? std::min(FACET_NodeCount(f), 4) : 0; k < n; ++k)
                if (int(w[k] & NODEWORD_INDEX) < soon.layer->iNbNode)
                    __builtin_prefetch(&soon.layer->pNode[w[k] & NODEWORD_INDEX]);
        }
        const PRIORITY& e = pPriority[i];
        if (!listed(e)) continue;
        const FACET* f = &e.layer->pFacet[e.facet];
        const uint32_t* words = FACET_NodeWords(f);
        MODELRECT box;
        if (!cornersOf(e.layer, words, FACET_NodeCount(f), &xy, &box) ||
            !Facet_ClipPolygontByRect(nullptr, nullptr, nullptr, &box, clip))
            continue;
        const bool seeThrough = f->wFlags & FACET_TRANSPARENT;
        const uint32_t count = uint32_t(xy.size() / 2);
        Painted::Facet d{uint32_t(part->corners()), count, !(seeThrough && f->iColor == 1), seeThrough, {}, 0};
        if (d.filled) d.colour = priorityColour(f, e.light, e.shade, &shades);
        for (size_t k = 0; k < count; ++k)
            part->add(xy[2 * k], xy[2 * k + 1]);
        if (count > Painted::kMarked)
            part->apart.emplace_back(uint32_t(part->facets.size()), uint32_t(part->marks.size()));
        for (uint32_t k = 0; k < count; ++k) {
            const bool outlined = outlines && !(words[k] & NODEWORD_VIRTUAL);
            if (count > Painted::kMarked) part->marks.push_back(outlined);
            else d.outlined = uint8_t(d.outlined | uint32_t(outlined) << k);
        }
        if (tiles) {
            const Painted::Box reach{box.top, box.bottom, box.left, box.right};
            if (tiles->reaches(reach)) {
                ++part->starting[size_t(tiles->row(reach.top - tiles->margin))];
                ++part->ending[size_t(tiles->row(reach.bottom + tiles->margin))];
            }
        }
        part->facets.push_back(d);
    }
}

// Paints the facets, in order, as the pass does: those of the tile, or all for a tile below 0; the fills through
// one context and the outlines through the other, on the same pixels (the same context or a second one, which keeps
// each context's pen as it is between the facets); false when stop answered true (asked every hundred facets).
template <class Stop>
bool paintFacets(plat::Context* fills, plat::Context* lines, const Painted& painted, int tile, int width,
                 const RGBColor& edge, Stop stop) {
    plat::SetAntialias(fills, false);
    plat::SetAntialias(lines, false);
    plat::SetLineWidth(lines, width);
    plat::SetStrokeColour(lines, ColourOfRGB(edge));
    // Most facets cover a few pixels: they are written straight into them, the contexts' checks made once.
    const std::unique_ptr<plat::SmallFigures, void (*)(plat::SmallFigures*)> figures(
        plat::BeginSmallFigures(fills, lines, true), plat::EndSmallFigures);
    size_t done = 0;
    std::vector<int32_t> xy;         // the facet's corners, x and y each
    std::vector<int16_t> segments;  // its outlined edges
    auto fits16 = [](int32_t v) { return v >= INT16_MIN && v <= INT16_MAX; };
    for (const Painted::Part& part : painted.parts) {
        const std::vector<uint16_t>* only = tile < 0 ? nullptr : &part.inTile[size_t(tile)];
        const size_t count = only ? only->size() : part.facets.size();
        // A tile's facets lie far apart in the list: each one's record, then its corners and edges, are asked of
        // memory some facets ahead of its painting.
        constexpr size_t kAhead = 8, kNear = 4;
        auto place = [&](size_t k) { return uint32_t(only ? (*only)[k] : k); };
        auto facet = [&](size_t k) -> const Painted::Facet& { return part.facets[place(k)]; };
        for (size_t k = 0; k < count; ++k) {
            if (done++ % 100 == 99 && stop()) return false;
            if (k + kAhead < count) __builtin_prefetch(&facet(k + kAhead));
            if (k + kNear < count) {
                const Painted::Facet& soon = facet(k + kNear);
                __builtin_prefetch(part.cornerAddress(soon.first));
                __builtin_prefetch(part.cornerAddress(soon.first + soon.count - 1));
            }
            const uint32_t at = place(k);
            const Painted::Facet& d = part.facets[at];
            xy.resize(2 * size_t(d.count));
            for (uint32_t e = 0; e < d.count; ++e) {
                const Painted::Corner c = part.corner(d.first + e);
                xy[2 * e] = c.x, xy[2 * e + 1] = c.y;
            }
            if (d.filled) {
                plat::Colour colour = ColourOfRGB(d.colour);
                colour.a = d.seeThrough ? 0.5 : 1;
                plat::FillSmallPolygon(figures.get(), xy.data(), int(d.count), colour);
            }
            // The outlined edges between the corners' pixel middles, in one call when every corner fits its
            // 16 bits (short edges are then written straight into the pixels).
            auto outlined = [&](uint32_t e) { return part.outlined(at, e); };
            bool small = true;
            if (segments.size() < 4 * size_t(d.count)) segments.resize(4 * size_t(d.count));
            size_t edges = 0;
            for (uint32_t e = 0; e < d.count; ++e)
                if (outlined(e)) {
                    const uint32_t next = e + 1 < d.count ? e + 1 : 0;
                    const int32_t ax = xy[2 * e], ay = xy[2 * e + 1], bx = xy[2 * next], by = xy[2 * next + 1];
                    small = small && fits16(ax) && fits16(ay) && fits16(bx) && fits16(by);
                    int16_t* g = &segments[4 * edges++];
                    g[0] = int16_t(ax), g[1] = int16_t(ay), g[2] = int16_t(bx), g[3] = int16_t(by);
                }
            if (small) {
                if (edges) plat::StrokeSmallSegments(figures.get(), segments.data(), edges);
            } else {
                for (uint32_t e = 0; e < d.count; ++e)
                    if (outlined(e)) {
                        const uint32_t next = e + 1 < d.count ? e + 1 : 0;
                        plat::StrokeSegment(lines, xy[2 * e] + 0.5, xy[2 * e + 1] + 0.5, xy[2 * next] + 0.5,
                                            xy[2 * next + 1] + 0.5);
                    }
            }
        }
    }
    return true;
}

// Adds mine to count and waits until it reaches total; the one whose share makes it total runs last() before the
// others go on (a thread adding nothing runs nothing).
template <class Last>
void meet(std::mutex& m, std::condition_variable& all, int& count, int mine, int total, Last last) {
    std::unique_lock<std::mutex> lock(m);
    count += mine;
    if (mine > 0 && count == total) {
        last();
        all.notify_all();
    }
    all.wait(lock, [&] { return count == total; });
}

// The list painted into the map in tiles at once on several cores. Its parts are made first, on the same threads,
// more parts than threads, each taken by the first thread free, with their counts of facets by row; the last one
// made, the tiles are cut from the counts (bands of rows of about as many facets each, a band of many facets cut
// into columns: where the facets crowd into a few rows, towards the horizon of a wide view, every thread has its
// share) and the threads place each part's facets in the tiles, taking the parts again. Then each tile takes, in
// the list's order, every facet whose box (widened by the lines' width) reaches it, drawn into a copy of the map
// whose pixels of the tile start as the map's, then its pixels are put back. A pixel takes only the facets that
// cover it, in the same order, drawn the same way: the picture is the one painted facet by facet. False when the
// user stopped (the tiles done are in the map).
bool paintInTiles(plat::PixelMap* map, const MODELRECT* clip, Tiles* tiles, int threads, int width,
                  const RGBColor& edge) {
    const size_t rowBytes = size_t(plat::PixelMapRowBytes(map));
    uint8_t* bits = reinterpret_cast<uint8_t*>(plat::PixelMapBits(map));
    Painted painted;
    const int parts = std::max(4 * threads, iNbPriority / Painted::kTiledPart + 1);
    painted.parts.resize(size_t(parts));
    std::atomic<int> nextPart{0}, nextPlaced{0}, painters{0};
    std::atomic<size_t> next{0};
    int partsMade = 0, partsPlaced = 0;
    std::mutex made;
    std::condition_variable allMade, allPlaced;
    std::atomic<bool> stopped{false};
    // The tile's pixels from one picture into the other, row by row.
    auto copyTile = [&](const Tiles::Tile& tile, uint8_t* to, const uint8_t* from) {
        const size_t x0 = size_t(tile.x0) * 4, bytes = size_t(tile.x1 - tile.x0) * 4;
        for (size_t y = size_t(tile.y0); y < size_t(tile.y1); ++y)
            std::memcpy(to + y * rowBytes + x0, from + y * rowBytes + x0, bytes);
    };
    // A thread takes parts while there are any, makes its copy and waits for the parts the others took (a part
    // taken is made without waiting on anything: the waits end), then the same for their places in the tiles. A
    // thread without a copy leaves the tiles to the others.
    auto work = [&](bool asks) {
        int mine = 0;
        for (int t; (t = nextPart++) < parts; ++mine) makePart(clip, tiles, parts, t, &painted.parts[size_t(t)]);
        // Its pixels are the map's wherever it paints (each tile's are copied in first): made as a transparent map
        // is, of the system's zeroed pages, it takes only the pages of the tile it paints and of the facets reaching
        // out of it.
        plat::PixelMap* copy = plat::NewPixelMap(tiles->width, tiles->height, true);
        plat::Context* c =
            copy && size_t(plat::PixelMapRowBytes(copy)) == rowBytes ? plat::BeginContext(copy) : nullptr;
        plat::Context* second = plat::BeginSecondContext(c);
        meet(made, allMade, partsMade, mine, parts, [&] { tiles->cut(painted.parts, 4 * threads); });
        mine = 0;
        for (int t; (t = nextPlaced++) < parts; ++mine) tiles->place(&painted.parts[size_t(t)]);
        meet(made, allPlaced, partsPlaced, mine, parts, [] {});
        if (c) {
            ++painters;
            uint8_t* own = reinterpret_cast<uint8_t*>(plat::PixelMapBits(copy));
            for (size_t k; !stopped && (k = next++) < tiles->tiles.size();) {
                copyTile(tiles->tiles[k], own, bits);
                const bool whole = paintFacets(c, second ? second : c, painted, int(k), width, edge, [&] {
                    if (asks && UTIL_DidWeStop()) stopped = true;
                    return bool(stopped);
                });
                copyTile(tiles->tiles[k], bits, own);
                // The copy's pages go back once the tile is in the map: it holds the pages of one tile at a time.
                plat::GivePixelMapPagesBack(copy);
                if (!whole) break;
            }
        }
        plat::EndContext(second);
        plat::EndContext(c);
        plat::DisposePixelMap(copy);
    };
    onThreads(threads, [&](int t) { work(t == 0); });  // this thread asks for the stop
    if (painters == 0) {
        // No copy could be had: the map is painted whole on this thread.
        plat::Context* c = plat::BeginContext(map);
        if (c && !paintFacets(c, c, painted, -1, width, edge, [] { return UTIL_DidWeStop(); })) stopped = true;
        plat::EndContext(c);
    }
    return !stopped;
}

}  // namespace

int Facet_DrawThreads = 0;

namespace {

// The cores the painting works on at once.
int drawingCores() {
    return Facet_DrawThreads > 0 ? Facet_DrawThreads : std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
}

}  // namespace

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
    // Into a picture of its own, a long list is painted on several cores (see paintInTiles).
    plat::PixelMap* map = plat::ContextPixelMap(c);
    const int cores = drawingCores();
    const bool tiled = map && cores > 1 && iNbPriority >= 4096 && plat::PixelMapHeight(map) >= 64 &&
                       int64_t(plat::PixelMapWidth(map)) * plat::PixelMapHeight(map) <= (int64_t(1) << 21);
    if (tiled) {
        Tiles tiles;
        tiles.width = plat::PixelMapWidth(map);
        tiles.height = plat::PixelMapHeight(map);
        tiles.margin = width / 2 + 2;
        plat::EndContext(c);
        const bool whole = paintInTiles(map, clip, &tiles, cores, width, edge);
        Heap_GiveBackFree();  // what the painting threads' heaps keep of the outlines they made
        return whole ? 1 : 0;
    }
    Painted painted;
    painted.parts.resize(1);
    makePart(clip, nullptr, 1, 0, &painted.parts[0]);
    if (!paintFacets(c, c, painted, -1, width, edge, [] { return UTIL_DidWeStop(); })) result = 0;
    (void)flags;
    plat::EndContext(c);
    return result;
}

namespace {

// The outlines of the placed facets in the pixel-port pass, in whole pixels, drawn into the overlay a frame at a
// time (looked at every 500th outline: once a frame's time has gone by since the last drawing, or sooner when many
// wait), so that the screen shows them as it can show them at all, and the rest when the order ends. A frame's
// outlines are drawn on a thread of their own while the order goes on: the facets of the model's layers are handed to it as they are placed, and it reads
// their corners itself (those layers do not change while the order runs); a cut piece's corners are read here, as
// the ghost layer that holds them grows under the order. The overlay's picture is read only by its paint, which
// comes when the order looks at the window system's events: Facet_WaitContours is called before that, and before
// anything else draws into the overlay.
struct ContourFrame {
    std::vector<int16_t> segments;  // x0, y0, x1, y1 each: the cut pieces' edges
    // The model's placed facets, whose edges are gathered by the drawing thread: each facet's place in its layer and
    // its layer's place in `layers`.
    struct Placed {
        uint32_t facet, layer;
    };
    std::vector<Placed> facets;
    std::vector<const LAYER*> layers;
    bool empty() const { return segments.empty() && facets.empty(); }
    void add(const LAYER* l, const FACET* f) {
        if (layers.empty() || layers.back() != l) layers.push_back(l);
        facets.push_back({uint32_t(f - l->pFacet), uint32_t(layers.size() - 1)});
    }
    void clear() {
        segments.clear();
        facets.clear();
        layers.clear();
    }
};
struct WaitingContours {
    ContourFrame frame;  // gathered here
    std::chrono::steady_clock::time_point drawn{};
    bool shown = false;  // the overlay was on the screen when the first of them came
    // The frame being drawn and its thread.
    ContourFrame drawing;
    std::thread thread;
    std::atomic<bool> busy{false};  // until the thread has drawn it
    ~WaitingContours() {
        if (thread.joinable()) thread.join();
    }
};
WaitingContours waiting;
constexpr auto kFrame = std::chrono::microseconds(16667);
// The outlines that make a frame however little time has gone by, and those it gathers at most while the one before
// it is still being drawn.
constexpr size_t kFrameOutlines = size_t(1) << 14, kFrameMost = size_t(1) << 17;

// The overlay's main layer, when it is on the screen.
plat::Context* shownOverlay() {
    OVERLAYINFO* o = hwndDraw ? OVERLAY_GetOverlayInfoPtr(hwndDraw) : nullptr;
    return o && o->ctx0 && o->hwnd0 && plat::IsWindowVisible(o->hwnd0) ? o->ctx0 : nullptr;
}

// The edges of a facet in whole pixels, virtual edges skipped, written from `at`: the end of what it wrote, or null
// when they do not fit before `end`. None for a facet with a corner past its layer's nodes or off the numbers.
int16_t* edgesOf(const LAYER* l, const FACET* f, int16_t* at, const int16_t* end) {
    const uint32_t* w = FACET_NodeWords(f);
    const int n = FACET_NodeCount(f);
    if (!w || n < 2) return at;
    for (int i = 0; i < n; ++i)
        if (int(w[i] & NODEWORD_INDEX) >= l->iNbNode) return at;
    auto node = [&](int i) -> const NODE& { return l->pNode[w[i] & NODEWORD_INDEX]; };
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(node(i).xs) || !std::isfinite(node(i).ys)) return at;
    if (end - at < 4 * (n - 1)) return nullptr;
    auto whole = [](float v) { return int16_t(std::clamp(std::trunc(v), -32768.0f, 32767.0f)); };
    int16_t x = whole(node(0).xs), y = whole(node(0).ys);
    for (int i = 1; i < n; ++i) {
        const int16_t nx = whole(node(i).xs), ny = whole(node(i).ys);
        if (!(w[i - 1] & NODEWORD_VIRTUAL)) at[0] = x, at[1] = y, at[2] = nx, at[3] = ny, at += 4;
        x = nx, y = ny;
    }
    return at;
}

void gatherEdges(const LAYER* l, const FACET* f, std::vector<int16_t>& out) {
    const size_t was = out.size(), n = size_t(std::max(FACET_NodeCount(f), 0));
    out.resize(was + 4 * n);
    out.resize(size_t(edgesOf(l, f, out.data() + was, out.data() + out.size()) - out.data()));
}

void drawFrame(plat::Context* c, ContourFrame& frame) {
    // The edges gathered after the pieces' in parts on the other cores (the order keeps one): each part writes into
    // its own room, four edges a facet, and a facet that does not fit there into a list of its own.
    const size_t count = frame.facets.size(), base = frame.segments.size(), room = 16;
    const int parts = count < 8192 ? 1 : std::max(1, drawingCores() - 1);
    std::vector<size_t> written(size_t(parts), 0);
    std::vector<std::vector<int16_t>> more(static_cast<size_t>(parts));
    frame.segments.resize(base + room * count);
    onThreads(parts, [&](int t) {
        const size_t from = count * size_t(t) / size_t(parts), to = count * size_t(t + 1) / size_t(parts);
        int16_t *const first = frame.segments.data() + base + room * from, *at = first;
        const int16_t* end = frame.segments.data() + base + room * to;
        for (size_t i = from; i < to; ++i) {
            const LAYER* l = frame.layers[frame.facets[i].layer];
            const FACET* f = &l->pFacet[frame.facets[i].facet];
            if (int16_t* next = edgesOf(l, f, at, end)) at = next;
            else gatherEdges(l, f, more[size_t(t)]);
        }
        written[size_t(t)] = size_t(at - first);
    });
    size_t to = base;
    for (int t = 0; t < parts; ++t) {
        const int16_t* part = frame.segments.data() + base + room * (count * size_t(t) / size_t(parts));
        std::memmove(frame.segments.data() + to, part, written[size_t(t)] * sizeof(int16_t));
        to += written[size_t(t)];
    }
    frame.segments.resize(to);
    for (const std::vector<int16_t>& part : more) frame.segments.insert(frame.segments.end(), part.begin(), part.end());
    if (c && !frame.segments.empty()) {
        plat::SetLineWidth(c, 0.5);
        plat::SetLineDash(c, {}, 0);
        plat::SetStrokeColour(c, {0.44, 0.259, 0.0784, 0.5});
        plat::SetAntialias(c, false);
        plat::StrokeSegments(c, frame.segments.data(), frame.segments.size() / 4, false, drawingCores());
    }
    frame.clear();
}

// The frame gathered so far drawn: on a thread of its own, or here when `here` or no thread can be had.
void drawWaitingContours(bool here) {
    Facet_WaitContours();
    plat::Context* c = waiting.frame.empty() ? nullptr : shownOverlay();
    std::swap(waiting.drawing, waiting.frame);
    waiting.shown = false;
    waiting.drawn = std::chrono::steady_clock::now();
    if (!c) {
        waiting.drawing.clear();
        return;
    }
    if (!here) {
        waiting.busy.store(true);
        try {
            waiting.thread = std::thread([c] {
                try {
                    drawFrame(c, waiting.drawing);
                } catch (const std::exception&) {
                    waiting.drawing.clear();  // no room for its edges: the frame is not shown, the order goes on
                }
                waiting.busy.store(false, std::memory_order_release);
            });
            return;
        } catch (const std::exception&) {
            waiting.busy.store(false);
        }
    }
    drawFrame(c, waiting.drawing);
}

}  // namespace

bool Facet_ContoursBeingDrawn() { return waiting.busy.load(std::memory_order_acquire); }

void Facet_WaitContours() {
    if (waiting.thread.joinable()) waiting.thread.join();
}

void Facet_AfficherContour(LAYER* l, const FACET* f) {
    if (!l || !f || !bShowCutFacet) return;
    const bool smooth = bDrawWithQuartz || (pCurPov && (pCurPov->dwFlags & POV_QUARTZ));
    if (smooth) {
        // The path-based pass outlines smoothly.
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
        plat::SetAntialias(c, true);
        plat::BeginPath(c);
        for (int i = 0; i < n; ++i) {
            if (i == 0 || (w[i - 1] & NODEWORD_VIRTUAL)) plat::MoveTo(c, node(i).xs, node(i).ys);
            else plat::LineTo(c, node(i).xs, node(i).ys);
        }
        plat::StrokePath(c);
        if (++iContourCount % 1000 == 0) OVERLAY_FlushOverlayOfWindow(hwndDraw, 0);
        return;
    }
    // The pixel-port pass in whole pixels, line by line, as its own lines are drawn; nothing while the overlay is
    // off the screen, where no one could see it (looked at once for each frame's outlines).
    if (waiting.frame.empty()) {
        if (!OVERLAY_GetOverlayContext(hwndDraw, 0)) return;
        waiting.shown = shownOverlay() != nullptr;
    }
    if (!waiting.shown) return;
    if (pLayer && l == pLayer[LAYER_SLOT_GHOST]) gatherEdges(l, f, waiting.frame.segments);
    else waiting.frame.add(l, f);
    // A frame is drawn once a frame's time has gone by or many outlines wait (so that their room stays small), and
    // the one before it is drawn (meanwhile it gathers more, up to a bound).
    const size_t gathered = waiting.frame.facets.size();
    if (++iContourCount % 500 == 0 &&
        (gathered >= kFrameOutlines || std::chrono::steady_clock::now() - waiting.drawn >= kFrame) &&
        (!Facet_ContoursBeingDrawn() || gathered >= kFrameMost)) {
        drawWaitingContours(false);
        OVERLAY_FlushOverlayOfWindow(hwndDraw, 0);
    }
}

void Facet_ShowContours() {
    drawWaitingContours(true);
    // The order has ended: the room its frames' outlines took goes too, before its list is painted.
    waiting.frame = ContourFrame{};
    waiting.drawing = ContourFrame{};
}

int Facet_DrawSelection(plat::Context* c, const MODELRECT* clip) {
    if (!c || !pLayer) return 1;
    std::vector<int32_t> xy;  // a facet's corners, x and y each
    MODELRECT box;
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
            if (hidden || !cornersOf(l, w, FACET_NodeCount(f), &xy, &box)) continue;
            if (clip && !Facet_ClipPolygontByRect(nullptr, nullptr, nullptr, &box, clip)) continue;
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
    std::vector<int32_t> xy;  // a facet's corners, x and y each
    MODELRECT box;
    for (int i = 0; i < l->iNbFacet; ++i) {
        const FACET* f = &l->pFacet[i];
        const uint32_t* w = FACET_NodeWords(f);
        bool all = w && !inFacetSelection[size_t(i)];
        for (int k = 0; all && k < FACET_NodeCount(f); ++k) all = shown(w[k] & NODEWORD_INDEX);
        if (!all || !cornersOf(l, w, FACET_NodeCount(f), &xy, &box)) continue;
        if (clip && !Facet_ClipPolygontByRect(nullptr, nullptr, nullptr, &box, clip)) continue;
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
