// The actions of the line tools: perpendiculars, intersections and extensions, trimming, openings, shortening,
// cuts into parts or stairs, and fillets.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "dimensions/cotsel.h"
#include "display/scene.h"
#include "drawing/cursor.h"
#include "drawing/match.h"
#include "drawing/vectorsqd.h"
#include "interactive/drawtools.h"
#include "interactive/vectoractions.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/facetsearch.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "model/vector.h"
#include "model/xmath.h"
#include "panels/grid.h"
#include "shell/globals.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

float flConge_R = 1.0f;
// Both tangent points count, so 20 nodes make 18 inner arc nodes and 19 segments.
int32_t iConge_Nb = 20;
uint8_t bConge_Rentrant = 0;
int32_t iCutLine_Nb = 2, iCutLine_Type = 1;
uint8_t bCutLine_InsNode = 1;

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;

float axis(const CLICKNODE& c, int i) { return i == 0 ? c.x : (i == 1 ? c.y : c.z); }

// Adds the vector a-b in the current style. The drawing is skipped without a window or when
// Vector_Add gives a negative index.
void join(LAYER* layer, int a, int b, bool draw = true) {
    const int index = Vector_Add(layer, a, b, draw, nullptr, 1, 0);
    if (draw && hwndDraw && index >= 0) Vector_DrawByNum(layer, index, 0, nullptr, 0, &rectDrawWin);
}

// Positions are worked out in double and narrowed to float only here. Callers take the new node to
// be the layer's last one, and read its index from iNbNode just before or just after the call.
bool addNode(LAYER* layer, double x, double y, double z) {
    return Node_Add2(layer, float(x), float(y), float(z), nullptr) != 0;
}

// The intersection of the line through the last two picks with the line through the two before, on the first.
bool intersectLastTwo(float* x, float* y, float* z, unsigned char ask) {
    // The caller must have checked that at least four picks exist, as nothing is tested here.
    const CLICKNODE &l1 = pinNode[inNbNode - 1], &l2 = pinNode[inNbNode - 2], &l3 = pinNode[inNbNode - 3],
                    &l4 = pinNode[inNbNode - 4];
    return Math_Intersection(l1.x, l1.y, l1.z, l2.x, l2.y, l2.z, l3.x, l3.y, l3.z, l4.x, l4.y, l4.z, x, y, z, ask,
                             0.01) != 0;
}

// The square of the distance is enough, because the results are only compared with one another.
double dist2(const CLICKNODE& a, float x, float y, float z) {
    const double dx = a.x - x, dy = a.y - y, dz = a.z - z;
    return dx * dx + dy * dy + dz * dz;
}

// A picked vector of the layer replaced by its parts: the style it had becomes current for them.
bool takeStyleAndDelete(LAYER* layer, int a, int b) {
    // The style is read before the deletion, while the index still names the vector.
    // csCurrentStyle is overwritten, so the caller has to save and restore it; when no vector
    // joins a and b, nothing changes and the result is false.
    const int index = Vector_Exist(layer, a, b, 1);
    if (index < 0) return false;
    LineStyle_SetStyleFromVector(layer, index, &csCurrentStyle);
    Vector_Del(layer, a, b, 0);
    return true;
}

}  // namespace

// Only outlines are changed here: the vectors along the edge are the caller's to delete and add.
// The matches are collected first and then handed over in one call, so no search runs over a
// half-changed list.
bool Interactive_InsertRunAlongEdge(LAYER* layer, int a, int b, const int32_t* run, int count, bool objects) {
    if (!layer || count <= 0 || a < 0 || b < 0) return false;
    std::vector<int32_t> found;
    int direction = 0;
    for (int f = 0; f < layer->iNbFacet; ++f)
        if (Facet_FacetFound(layer, f, 2, a, b, -1, -1, &direction) >= 0) found.push_back(f);
    if (!found.empty())
        Facet_InsertNodeListInFacetList(layer, found.data(), int(found.size()), run, count, a, b);
    std::vector<int> dimensions;
    for (int d = 0; d < layer->iNbCotation; ++d)
        if (Cotation_CotationFound(layer, d, a, b, &direction) >= 0) dimensions.push_back(d);
    if (!dimensions.empty())
        Cotation_InsertNodeListInCotationList(layer, dimensions.data(), int(dimensions.size()), run, count, a, b);
    // Facets and dimensions have already taken the run at this point, even though the result is
    // false.
    if (!objects) return false;
    found.clear();
    for (int o = 0; o < layer->iNbObject; ++o)
        if (Object_ObjectFound(layer, o, a, b, &direction) >= 0) found.push_back(o);
    if (found.empty()) return false;
    Object_InsertNodeListInObjectList(layer, found.data(), int(found.size()), run, count, a, b);
    return true;
}


namespace {

// Position of p projected on the line a-b, as a fraction of its length: 0 at a, 1 at b, outside
// that range beyond the ends. With a at 0, b at (4,0,0) and p at (1,3,0) it gives 4/16 = 0.25. The
// two nodes must not coincide, or it divides by zero.
double along(const NODE& a, const NODE& b, const NODE& p) {
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return (double(p.x - a.x) * dx + double(p.y - a.y) * dy + double(p.z - a.z) * dz) / (dx * dx + dy * dy + dz * dz);
}

// The gap u-v of another opening in the same facet, across from the gap a-b: an edge of the facet that no vector
// draws, running back along the line of a-b (the facet goes round the other way there) and facing it.
bool facesGap(const LAYER* layer, int a, int b, int u, int v) {
    // An edge that touches a-b is a neighbour, not the other side of the wall, and an edge that a
    // vector draws is not a gap.
    if (u == a || u == b || v == a || v == b || Vector_Exist(const_cast<LAYER*>(layer), u, v, 1) >= 0) return false;
    const NODE &na = layer->pNode[a], &nb = layer->pNode[b], &nu = layer->pNode[u], &nv = layer->pNode[v];
    const double ab[3] = {double(nb.x) - na.x, double(nb.y) - na.y, double(nb.z) - na.z};
    const double uv[3] = {double(nv.x) - nu.x, double(nv.y) - nu.y, double(nv.z) - nu.z};
    const double lab = std::sqrt(ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2]);
    const double luv = std::sqrt(uv[0] * uv[0] + uv[1] * uv[1] + uv[2] * uv[2]);
    // Written as a negated comparison, the test also turns away a length that is not a number.
    if (!(lab > 0) || !(luv > 0)) return false;
    // The cosine must be -0.999 or less, which lets the two gaps differ from exactly opposite
    // directions by about 2.5 degrees.
    if ((ab[0] * uv[0] + ab[1] * uv[1] + ab[2] * uv[2]) / (lab * luv) > -0.999) return false;
    const double tu = along(na, nb, nu), tv = along(na, nb, nv);
    // The two spans must overlap along a-b: 1.2 and 0.3 face the gap, 2.5 and 1.5 lie beyond it.
    // Spans that merely touch at an end do not count.
    return std::max(tu, tv) > 0 && std::min(tu, tv) < 1;
}

}  // namespace

// An opening made in both lines of a wall: the band facet between them, which the two gaps now cut across, is
// replaced by its two parts on either side of the opening, and the opening's two sides are drawn across the wall,
// so that the wall's outline stops on both sides of the opening (its extrusion leaves the opening free).
void Interactive_SplitFacetsAcrossOpening(LAYER* layer, int a, int b) {
    if (!layer || a < 0 || b < 0 || a >= layer->iNbNode || b >= layer->iNbNode) return;
    // The parts are added at the end and facet f is removed, so going down keeps the indices still
    // to visit valid and never visits a new part.
    for (int f = layer->iNbFacet - 1; f >= 0; --f) {
        // A copy, because its colour and attributes are read again after Facet_Add, which grows
        // the facet array and may move it.
        const FACET source = layer->pFacet[f];
        const uint32_t* w = FACET_NodeWords(&source);
        const int m = w ? FACET_NodeCount(&source) : 0;
        // Node at position k, wrapped round in both directions and stripped of its flag bits: with
        // 6 nodes, 7 reads position 1 and -1 reads position 5. Edge k runs from at(k) to at(k +
        // 1).
        auto at = [&](int k) { return int(w[((k % m) + m) % m] & NODEWORD_INDEX); };
        int i = -1;
        for (int k = 0; k < m && i < 0; ++k)
            if ((at(k) == a && at(k + 1) == b) || (at(k) == b && at(k + 1) == a)) i = k;
        if (i < 0) continue;
        int j = -1;
        // The search leaves out the gap itself and the edges just before and after it, which share
        // a node with it.
        for (int k = i + 2; k < i + m - 1 && j < 0; ++k)
            if (facesGap(layer, at(i), at(i + 1), at(k), at(k + 1))) j = k;
        if (j < 0) continue;
        // The part after the gap a-b up to the other gap, and the part after the other gap back to a-b.
        std::vector<uint32_t> first, second;
        // The words are copied whole, flags included. In a facet 0 to 7 with gaps 1-2 (i = 1) and
        // 5-6 (j = 5), the first part is 2,3,4,5 and the second 6,7,0,1.
        for (int k = i + 1; k <= j; ++k) first.push_back(w[k % m]);
        for (int k = j + 1; k <= i + m; ++k) second.push_back(w[k % m]);
        // A part needs three nodes to be a facet; when the gaps lie too close together in the
        // outline, the facet stays whole.
        if (first.size() < 3 || second.size() < 3) continue;
        // These are the edges that close the two parts: in the example above 5-2 for the first
        // part and 1-6 for the second. They are drawn only once the split has succeeded.
        const int sideA = at(j), sideB = at(i + 1), sideC = at(i), sideD = at(j + 1);
        auto add = [&](const std::vector<uint32_t>& words) {
            const int n = int(words.size());
            uint32_t* list = nullptr;
            // Up to four nodes travel as plain arguments; a longer outline needs an allocated
            // list. The list is left to the new facet on success and freed here only when
            // Facet_Add fails.
            if (n > 4) {
                if (!AllocPtr2_(&list, 0, n * 4)) return false;
                std::copy(words.begin(), words.end(), list);
            }
            if (!Facet_Add(layer, 1, source.iColor, n, words[0], words[1], words[2], n > 3 ? words[3] : 0, list, 0, 0)) {
                if (list) AllocPtr2_(&list, 0, 0);
                return false;
            }
            Facet_CloneAttributs(&source, &layer->pFacet[layer->iNbFacet - 1], 0);
            return true;
        };
        if (!add(first)) continue;
        // Both parts or none: if the second cannot be made, the first, still the last facet, is
        // taken away again, and the source facet is deleted only after both exist.
        if (!add(second)) {
            Facet_Del(layer, layer->iNbFacet - 1, 0);
            continue;
        }
        Facet_Del(layer, f, 0);
        join(layer, sideA, sideB);
        join(layer, sideC, sideD);
    }
}

// Extends the vector of the last two picks to the line of the two before. An existing node is
// moved rather than a new one added, so whatever else uses that node follows it.
uint8_t Interactive_VectorPrologation(const SCRIPT*) {
    LAYER* layer = pLayerCur;
    if (!layer || inNbNode < 4 || !pinNode) return 0;
    float x, y, z;
    // Lines that do not meet leave the layer untouched and add no undo step; the 1 keeps the tool
    // running.
    if (!intersectLastTwo(&x, &y, &z, 1)) return 1;
    Interactive_AddToUndo(layer);
    const CLICKNODE &l1 = pinNode[inNbNode - 1], &l2 = pinNode[inNbNode - 2];
    // The end nearer to the crossing moves: with ends at 0 and 4 and the crossing at 6, it is the
    // one at 4. On a tie the last pick but one moves.
    const int moved = dist2(l1, x, y, z) >= dist2(l2, x, y, z) ? l2.iNode : l1.iNode;
    if (moved < 0 || moved >= layer->iNbNode) return 1;
    NODE& n = layer->pNode[moved];
    n.x = x, n.y = y, n.z = z;
    Model_CalculNode(layer, moved);
    Model_CalculLayerExtrema(layer);
    Selection_Draw(-1);
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 13);
    tvScene.sceneCreated = 0;
    return 1;
}

// Adds a node where the two picked lines cross. Only command 403 also splits the vectors there;
// otherwise the node stands alone.
uint8_t Interactive_CreateVectorIntersection(const SCRIPT*) {
    LAYER* layer = pLayerCur;
    if (!layer || inNbNode < 4 || !pinNode) return 0;
    float x, y, z;
    if (!intersectLastTwo(&x, &y, &z, 1)) return 1;
    Interactive_AddToUndo(layer);
    const int n0 = layer->iNbNode;
    if (!Node_Add2(layer, x, y, z, nullptr)) return 0;
    const int i = n0;
    if (iCommand == 403) {
        CurrentLineStyleSave = csCurrentStyle;
        // A vector through which the node passes strictly inside is split in two; the first picked vector's
        // objects take the node only when no object of the second did.
        bool objectTook = false;
        auto split = [&](const CLICKNODE& p, const CLICKNODE& q, bool draw) {
            if (p.layerCur != layer || q.layerCur != layer) return;
            // For a point on the line, being closer to both ends than the ends are to each other
            // means lying between them. On a length of 4, a point at 1 gives 16 against 1 and 9
            // and passes; one at 4 or 5 does not.
            const double pq = dist2(p, q.x, q.y, q.z);
            if (!(pq > dist2(p, x, y, z) && pq > dist2(q, x, y, z))) return;
            // The halves are joined only if a vector was really there, and they inherit its style.
            if (!takeStyleAndDelete(layer, p.iNode, q.iNode)) return;
            join(layer, p.iNode, i, draw);
            join(layer, q.iNode, i, draw);
            const int32_t run[1] = {i};
            if (Interactive_InsertRunAlongEdge(layer, p.iNode, q.iNode, run, 1, !objectTook)) objectTook = true;
        };
        split(pinNode[inNbNode - 1], pinNode[inNbNode - 2], false);
        split(pinNode[inNbNode - 3], pinNode[inNbNode - 4], true);
        csCurrentStyle = CurrentLineStyleSave;
    }
    Interactive_RefreshLayer(layer);
    return 1;
}

// The last pick is the end to cut off and the one before it the end to keep; the two earlier picks
// give the cutting line. A new node at the crossing becomes the new end.
uint8_t Interactive_TrimVector(const SCRIPT*) {
    if (!pLayerCur || inNbNode < 4 || !pinNode) return 0;
    const CLICKNODE &r = pinNode[inNbNode - 1], &n = pinNode[inNbNode - 2], &l2 = pinNode[inNbNode - 3],
                    &l1 = pinNode[inNbNode - 4];
    float x, y, z;
    if (!Math_Intersection(r.x, r.y, r.z, n.x, n.y, n.z, l2.x, l2.y, l2.z, l1.x, l1.y, l1.z, &x, &y, &z, 1, 0.01))
        return 1;
    LAYER* layer = r.layerCur ? r.layerCur : pLayerCur;
    Interactive_AddToUndo(layer);
    if (!Node_Add2(layer, x, y, z, nullptr)) return 0;
    const int cut = layer->iNbNode - 1;
    const int near = n.iNode;
    int far = r.iNode;
    if (Vector_Exist(layer, near, far, 1) >= 0) {
        // The kept part is drawn in the old vector's style, then the user's current style comes
        // back.
        const LINESTYLE saved = csCurrentStyle;
        takeStyleAndDelete(layer, near, far);
        join(layer, near, cut);
        csCurrentStyle = saved;
    }
    unsigned char restart = 1;  // from the first vector
    // The far node goes only when no vector uses it any more. The test has to follow the deletion
    // above, or it would find the trimmed vector itself and keep the node.
    if (far >= 0 && far < layer->iNbNode && Vector_NodeInVector(layer, far, &restart) == -1) Node_Del(layer, far, 1);
    Interactive_RefreshLayer(layer);
    return 1;
}

namespace {

// The opening and the shortening of the vector A-B (already deleted, its style current): the two new nodes and
// the vectors that remain, then the outlines that used the edge.
uint8_t openOrTrunc(bool twoPoints, bool truncate) {
    // CurrentLineStyleSave is only read here, so it must already hold the user's style when this
    // runs.
    const int need = twoPoints ? 6 : 4;
    if (inNbNode < need || !pinNode) return 0;
    // With one point, A and B are the fourth and third picks from the end; with two points, the
    // sixth and fifth. The points themselves are the last picks in both cases.
    CLICKNODE& pa = pinNode[inNbNode - (twoPoints ? 6 : 4)];
    CLICKNODE& pb = pinNode[inNbNode - (twoPoints ? 5 : 3)];
    LAYER* layer = truncate ? pLayerCur : pa.layer;
    if (!layer) return 0;
    Interactive_AddToUndo(layer);
    const int a = pa.iNode, b = pb.iNode;
    CLICKNODE& last = pinNode[inNbNode - 1];
    CLICKNODE& second = pinNode[inNbNode - 2];
    double p1[3], p2[3];
    if (twoPoints) {
        p1[0] = last.x, p1[1] = last.y, p1[2] = last.z;            // Q
        p2[0] = second.x, p2[1] = second.y, p2[2] = second.z;      // P
    } else {
        p1[0] = last.x, p1[1] = last.y, p1[2] = last.z;
        // The second point mirrors the click about the middle of A-B: with A at 0, B at 10 and the
        // click at 7, it falls at 3.
        p2[0] = double(pa.x) + pb.x - last.x, p2[1] = double(pa.y) + pb.y - last.y;
        p2[2] = double(pa.z) + pb.z - last.z;
    }
    const int first = layer->iNbNode;
    if (!addNode(layer, p1[0], p1[1], p1[2]) || !addNode(layer, p2[0], p2[1], p2[2])) {
        csCurrentStyle = CurrentLineStyleSave;
        return 0;
    }
    const int n1 = first, n2 = first + 1;
    // Shortening keeps the middle and opening keeps the outer pieces. In the example above,
    // shortening leaves 3-7, while opening leaves 7-10 (n1 to B) and 0-3 (n2 to A).
    if (truncate) {
        join(layer, n1, n2);
    } else if (twoPoints) {
        join(layer, n1, a);
        join(layer, n2, b);
    } else {
        join(layer, n1, b);
        join(layer, n2, a);
    }
    csCurrentStyle = CurrentLineStyleSave;
    // The picks are made to name the new nodes, so that they refer to existing nodes of the layer
    // from here on.
    last.layer = last.layerCur = layer, last.iNode = n1;
    if (twoPoints) second.layer = second.layerCur = layer, second.iNode = n2;
    // The run follows the edge from its first node to its second: B to A for one point, A to B for two.
    const int32_t run[2] = {n1, n2};
    if (twoPoints) Interactive_InsertRunAlongEdge(layer, a, b, run, 2);
    else Interactive_InsertRunAlongEdge(layer, b, a, run, 2);
    // This has to follow the insertion: it looks in the facets for the edge n1-n2, which exists
    // there only once the run is in. A shortened vector has no gap between these nodes.
    if (!truncate) Interactive_SplitFacetsAcrossOpening(layer, n1, n2);
    Interactive_RefreshLayer(layer);
    return 1;
}

}  // namespace

uint8_t Interactive_OpenVector1(const SCRIPT*) { return openOrTrunc(false, false); }
uint8_t Interactive_OpenVector2(const SCRIPT*) { return openOrTrunc(true, false); }
uint8_t Interactive_TruncVector1(const SCRIPT*) { return openOrTrunc(false, true); }
uint8_t Interactive_TruncVector2(const SCRIPT*) { return openOrTrunc(true, true); }

// Opens A-B by width and distance rather than by clicks. The vector is not deleted here, so it
// must be gone already, with its style current and the user's style in CurrentLineStyleSave.
uint8_t Interactive_OpenVectorSpecial(const SCRIPT*) {
    if (inNbNode < 2 || !pinNode) return 0;
    const CLICKNODE &pa = pinNode[inNbNode - 2], &pb = pinNode[inNbNode - 1];
    LAYER* layer = pa.layer;
    if (!layer) return 0;
    const double dx = double(pb.x - pa.x), dy = double(pb.y - pa.y), dz = double(pb.z - pa.z);
    const float len = float(std::sqrt(dx * dx + dy * dy + dz * dz));
    // Two picks at the same place give no direction and would divide by zero; only the style is
    // restored.
    if (len == 0) {
        csCurrentStyle = CurrentLineStyleSave;
        return 1;
    }
    const double ux = dx / len, uy = dy / len, uz = dz / len;
    const double w = flOpenVector_Width;
    // Start of the opening, measured from A. On a length of 10 with a width of 4, centring gives
    // 3, so the gap runs from 3 to 7; with a set distance of 2 it runs from 2 to 6.
    const double d = bOpenVector_Centered ? (len - w) / 2 : double(flOpenVector_Distance);
    const double p1[3] = {pa.x + ux * d, pa.y + uy * d, pa.z + uz * d};
    const int first = layer->iNbNode;
    if (!addNode(layer, p1[0], p1[1], p1[2])) return 0;
    join(layer, pa.iNode, first);
    if (!addNode(layer, p1[0] + ux * w, p1[1] + uy * w, p1[2] + uz * w)) return 0;
    join(layer, pb.iNode, first + 1);
    csCurrentStyle = CurrentLineStyleSave;
    const int32_t run[2] = {first, first + 1};
    Interactive_InsertRunAlongEdge(layer, pa.iNode, pb.iNode, run, 2);
    Interactive_SplitFacetsAcrossOpening(layer, first, first + 1);
    Interactive_RefreshLayer(layer);
    return 1;
}

uint8_t Interactive_CutVectorSpecial(const SCRIPT*) {
    LAYER* layer = pLayerCur;
    if (!layer || inNbNode < 2 || !pinNode) return 0;
    const CLICKNODE &pa = pinNode[inNbNode - 2], &pb = pinNode[inNbNode - 1];
    Interactive_AddToUndo(layer);
    const int n = iCutLine_Nb;
    // Marks where the new nodes begin, so that they can be gathered as one run at the end.
    const int first = layer->iNbNode;
    CurrentLineStyleSave = csCurrentStyle;
    const bool inLayer = pa.layer == layer && pb.layer == layer && pa.iNode >= 0 && pb.iNode >= 0;
    // The order of the tests matters: the vector is deleted only when the setting asks for it and
    // both picks are nodes of this layer. If it is not replaced, types 0 to 2 place nodes without
    // vectors.
    const bool replace = bCutLine_InsNode == 1 && inLayer && takeStyleAndDelete(layer, pa.iNode, pb.iNode);
    double p[3] = {pa.x, pa.y, pa.z};
    const double d[3] = {double(pb.x) - pa.x, double(pb.y) - pa.y, double(pb.z) - pa.z};
    int prev = inLayer ? pa.iNode : -1;
    bool ok = true;
    // Adds a node at p and, if asked, links it to the one before. After a failure it does nothing
    // more, so the code below can run on to where the style is restored.
    auto add = [&](bool link) {
        if (!ok) return;
        if (!addNode(layer, p[0], p[1], p[2])) {
            ok = false;
            return;
        }
        const int node = layer->iNbNode - 1;
        if (link && prev >= 0) join(layer, prev, node);
        prev = node;
    };
    const int plane = Interactive_DrawingPlane();
    int horizontal, vertical, depth;
    Interactive_PlaneAxes(plane, &horizontal, &vertical, &depth);
    if (iCutLine_Type == 1) {
        if (n >= 2) {
            const float inv = 1.0f / float(n);
            // n parts need n - 1 nodes: a length of 12 in 4 parts gets nodes at 3, 6 and 9. Each
            // is computed from A, so rounding does not build up along the vector.
            for (int i = 1; i < n && ok; ++i) {
                for (int k = 0; k < 3; ++k) p[k] = double(float(d[k]) * float(i) * inv) + (k == 0 ? pa.x : k == 1 ? pa.y : pa.z);
                add(replace);
            }
        }
        // Closes the chain at B. With n below 2 no node was added and prev is still A, so the
        // deleted vector is simply drawn again whole.
        if (ok && replace) join(layer, pb.iNode, prev);
    } else if (iCutLine_Type == 0 || iCutLine_Type == 2) {
        if (n >= 2) {
            const float inv = 1.0f / float(n);
            double s[3];
            for (int k = 0; k < 3; ++k) s[k] = double(float(d[k]) * inv);
            // Type 0 rises first and then runs; type 2 runs first; the depth goes with the second move.
            auto move = [&](bool firstMove) {
                const int along = ((iCutLine_Type == 0) == firstMove) ? vertical : horizontal;
                p[along] += s[along];
                if (!firstMove) p[depth] += s[depth];
            };
            // Makes n risers and n treads with 2n - 1 nodes. For n = 3 the two rounds add 2 + 2
            // nodes, the last round adds the third first move, and the link to B below is the
            // third second move.
            for (int k = 0; k <= n - 2 && ok; ++k) {
                move(true);
                add(replace);
                move(false);
                add(replace);
                if (k == n - 2) {
                    move(true);
                    add(replace);
                }
            }
        }
        if (ok && replace) join(layer, prev, pb.iNode);
    } else if (n >= 1) {
        // This kind always rises along y and runs along x and z, whatever the view. With B 3
        // higher and 4 further along x and n = 2, the nodes are (0,1), (2,1), (2,2) and (4,2), and
        // the link to B is the last riser up to (4,3).
        const double rise = d[YY] / (n + 1), run = double(float(d[XX]) * (1.0f / float(n))),
                     deep = double(float(d[ZZ]) * (1.0f / float(n)));
        int endNode = inLayer ? pb.iNode : -1;
        // When the vector stays, the stair gets its own end nodes at A and B. Both are added
        // unlinked, then prev and p go back to the start for the climb.
        if (!replace) {
            add(false);
            const int copyA = prev;
            p[0] = pb.x, p[1] = pb.y, p[2] = pb.z;
            add(false);
            endNode = prev;
            prev = copyA;
            p[0] = pa.x, p[1] = pa.y, p[2] = pa.z;
        }
        for (int k = 0; k < n && ok; ++k) {
            p[YY] += rise;
            add(true);
            p[XX] += run;
            p[ZZ] += deep;
            add(true);
        }
        if (ok && prev >= 0 && endNode >= 0) join(layer, prev, endNode);
    }
    // Restored before the failure is reported, so the user's style comes back on both ways out.
    csCurrentStyle = CurrentLineStyleSave;
    if (!ok) return 0;
    if (inLayer && layer->iNbNode > first) {
        std::vector<int32_t> run;
        for (int i = first; i < layer->iNbNode; ++i) run.push_back(i);
        Interactive_InsertRunAlongEdge(layer, pa.iNode, pb.iNode, run.data(), int(run.size()));
    }
    Interactive_RefreshLayer(layer);
    return 1;
}


// ---- Fillet.

namespace {

// A line a·u + b·v + c = 0 through two plane points.
struct LINE2 {
    double a, b, c;
};
// (a, b) is a normal as long as the segment, not of unit length, so the value at a point is its
// signed distance times that length. For (0,0)-(4,0) the point (1,1) gives 4, a distance of 1.
LINE2 lineThrough(double pu, double pv, double qu, double qv) {
    LINE2 l{-(qv - pv), qu - pu, 0};
    l.c = -(l.a * pu + l.b * pv);
    return l;
}

}  // namespace

// Rounds the corner of two vectors. f1 and f2 are the ends that stay, e1 and e2 the ends at the
// corner, and the last pick chooses on which side of each line the circle lies.
uint8_t Interactive_CreateConge(const SCRIPT*) {
    LAYER* layer = pLayerCur;
    if (!layer || inNbNode < 5 || !pinNode) return 0;
    const CLICKNODE &f1 = pinNode[inNbNode - 5], &e1 = pinNode[inNbNode - 4], &f2 = pinNode[inNbNode - 3],
                    &e2 = pinNode[inNbNode - 2], &k = pinNode[inNbNode - 1];
    // The fillet rewrites vectors and facets by the picked node indices: both vectors must be the current layer's.
    const auto ours = [&](const CLICKNODE& c) { return c.layer == layer && c.iNode >= 0 && c.iNode < layer->iNbNode; };
    if (!ours(f1) || !ours(e1) || !ours(f2) || !ours(e2)) {
        Sound(1);
        return 1;
    }
    const int plane = Interactive_DrawingPlane();
    int u, v, w;
    Interactive_PlaneAxes(plane, &u, &v, &w);
    const double f1u = axis(f1, u), f1v = axis(f1, v), e1u = axis(e1, u), e1v = axis(e1, v);
    const double f2u = axis(f2, u), f2v = axis(f2, v), e2u = axis(e2, u), e2v = axis(e2, v);
    const double ku = axis(k, u), kv = axis(k, v);
    const bool vert1 = f1u == e1u, vert2 = f2u == e2u, hor1 = f1v == e1v, hor2 = f2v == e2v;
    const LINE2 l1 = lineThrough(f1u, f1v, e1u, e1v), l2 = lineThrough(f2u, f2v, e2u, e2v);
    const double det = l1.a * l2.b - l2.a * l1.b;
    // Parallel lines have no corner, and det is divided by below. The check comes before the undo
    // step, so a refusal changes nothing.
    if ((vert1 && vert2) || (hor1 && hor2) || det == 0) {
        Sound(1);
        MessageBox(nullptr, LS(451), LS(7), 33);
        return 1;
    }
    Interactive_AddToUndo(layer);
    // The parallel of each line on the click's side, at the radius.
    const double r = flConge_R;
    // Moving a line by r changes c by r times the normal's length. For (0,0)-(4,0), r = 1 and a
    // click at (2,1), c becomes -4, which is the line v = 1. A click exactly on the line counts as
    // the positive side.
    auto parallel = [&](const LINE2& l) {
        const double side = l.a * ku + l.b * kv + l.c;
        const double n = std::sqrt(l.a * l.a + l.b * l.b);
        return LINE2{l.a, l.b, l.c - (side >= 0 ? 1 : -1) * r * n};
    };
    const LINE2 p1 = parallel(l1), p2 = parallel(l2);
    // The centre is where the two parallels cross. They keep the a and b of their lines, so the
    // det of the original lines serves here too.
    const double ou = (-p1.c * p2.b + p2.c * p1.b) / det, ov = (-p1.a * p2.c + p2.a * p1.c) / det;
    // Drops the centre square onto a line, which gives the tangent point: centre (1,1) on the line
    // v = 0 gives (1,0).
    auto foot = [&](const LINE2& l, double* tu, double* tv) {
        const double t = (l.a * ou + l.b * ov + l.c) / (l.a * l.a + l.b * l.b);
        *tu = ou - l.a * t, *tv = ov - l.b * t;
    };
    double t1u, t1v, t2u, t2v;
    foot(l1, &t1u, &t1v);
    foot(l2, &t2u, &t2v);
    float a1 = float(Math_AngleAvecOX(ou, ov, t1u, t1v)), a2 = float(Math_AngleAvecOX(ou, ov, t2u, t2v));
    if (a1 < 0) a1 += kTwoPi;
    if (a2 < 0) a2 += kTwoPi;
    const float delta = std::fabs(a2 - a1);
    float start, sweep;
    // The arc is swept upwards in angle and the shorter way round. Angles of 180 and 270 degrees
    // give start 180, sweep 90; 10 and 350 differ by 340, so the arc starts at 350 and sweeps 20
    // across zero.
    if (delta < kPi) start = std::min(a1, a2), sweep = delta;
    else start = std::max(a1, a2), sweep = kTwoPi - delta;
    // The other way round starts where the short arc ended: start 180, sweep 90 becomes start 270,
    // sweep 270.
    if (bConge_Rentrant == 1) start += sweep, sweep = kTwoPi - sweep;
    const int count = iConge_Nb < 2 ? 2 : iConge_Nb;
    const float depth = flThirdCote[plane];
    auto model = [&](double pu, double pv, float out[3]) {
        out[u] = float(pu), out[v] = float(pv), out[w] = depth;
    };
    // Inner arc nodes, joined in order, then the centre.
    std::vector<int32_t> inner;
    if (count >= 3) {
        // Only the nodes between the tangent points are made here: 5 nodes over 90 degrees give
        // steps of 22.5 and inner nodes at 22.5, 45 and 67.5 from the start.
        const double step = double(sweep) / (count - 1);
        for (int i = 1; i <= count - 2; ++i) {
            float q[3];
            const double t = start + step * i;
            model(ou + r * std::cos(t), ov + r * std::sin(t), q);
            if (!Node_Add2(layer, q[0], q[1], q[2], nullptr)) return 0;
            inner.push_back(layer->iNbNode - 1);
            if (i > 1) join(layer, inner[inner.size() - 2], inner.back());
        }
        float c[3];
        model(ou, ov, c);
        if (!Node_Add2(layer, c[0], c[1], c[2], nullptr)) return 0;
    }
    // The tangent points: the second line's first (the horizontal line's when one is horizontal and the other
    // vertical).
    const bool firstOnLine1 = (hor1 && vert2);
    float q1[3], q2[3];
    model(t1u, t1v, q1);
    model(t2u, t2v, q2);
    int tv1, tv2;
    if (firstOnLine1) {
        if (!Node_Add2(layer, q1[0], q1[1], q1[2], nullptr)) return 0;
        tv1 = layer->iNbNode - 1;
        if (!Node_Add2(layer, q2[0], q2[1], q2[2], nullptr)) return 0;
        tv2 = layer->iNbNode - 1;
    } else {
        if (!Node_Add2(layer, q2[0], q2[1], q2[2], nullptr)) return 0;
        tv2 = layer->iNbNode - 1;
        if (!Node_Add2(layer, q1[0], q1[1], q1[2], nullptr)) return 0;
        tv1 = layer->iNbNode - 1;
    }
    // The old vectors are replaced by their parts from the far ends to the tangent points, in the
    // current style. The corner nodes stay in the layer.
    Vector_Del(layer, e2.iNode, f2.iNode, 0);
    Vector_Del(layer, e1.iNode, f1.iNode, 0);
    join(layer, f2.iNode, tv2);
    join(layer, f1.iNode, tv1);
    const int lastAdded = firstOnLine1 ? tv2 : tv1, other = firstOnLine1 ? tv1 : tv2;
    if (inner.empty()) {
        join(layer, tv1, tv2);
    } else {
        const NODE &nl = layer->pNode[lastAdded], &np = layer->pNode[inner.front()], &nq = layer->pNode[inner.back()];
        auto d2 = [](const NODE& a, const NODE& b) {
            return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z);
        };
        // The inner nodes follow rising angle, which may begin at either tangent point, so
        // distance decides which end of the arc goes with which. With a single inner node both
        // joins go to it.
        const bool toP = d2(nl, np) <= d2(nl, nq);
        join(layer, lastAdded, toP ? inner.front() : inner.back());
        join(layer, other, toP ? inner.back() : inner.front());
    }
    // Facets that turned at the corner now follow the fillet.
    const bool shared = e1.iNode == e2.iNode;
    std::vector<int32_t> map;
    for (int f = 0; f < layer->iNbFacet; ++f) {
        int direction = 0;
        const int at = shared ? Facet_FacetFound(layer, f, 3, f1.iNode, e1.iNode, f2.iNode, -1, &direction)
                              : Facet_FacetFound(layer, f, 4, f1.iNode, e1.iNode, e2.iNode, f2.iNode, &direction);
        if (at < 0) continue;
        FACET* facet = &layer->pFacet[f];
        // A facet may pass the corner from f1 to f2 or the other way. The new nodes go in after
        // whichever far end comes first, in the facet's own order.
        const bool forwards = direction == 1;
        const int after = forwards ? f1.iNode : f2.iNode;
        const int tFirst = forwards ? tv1 : tv2, tLast = forwards ? tv2 : tv1;
        if (!Facet_InsertNewNode(facet, after, uint32_t(tFirst))) continue;
        int prev = tFirst;
        // Runs through the arc from the end nearer to the first tangent point, so that the outline
        // does not cross itself.
        if (!inner.empty()) {
            const NODE &nt = layer->pNode[tFirst], &np = layer->pNode[inner.front()], &nq = layer->pNode[inner.back()];
            const double dp = (nt.x - np.x) * (nt.x - np.x) + (nt.y - np.y) * (nt.y - np.y) + (nt.z - np.z) * (nt.z - np.z);
            const double dq = (nt.x - nq.x) * (nt.x - nq.x) + (nt.y - nq.y) * (nt.y - nq.y) + (nt.z - nq.z) * (nt.z - nq.z);
            if (dp <= dq) {
                for (int32_t node : inner) Facet_InsertNewNode(facet, prev, uint32_t(node)), prev = node;
            } else {
                for (auto it = inner.rbegin(); it != inner.rend(); ++it)
                    Facet_InsertNewNode(facet, prev, uint32_t(*it)), prev = *it;
            }
        }
        Facet_InsertNewNode(facet, prev, uint32_t(tLast));
        // The outline f1, e, f2 has by now become f1, tangent, arc, tangent, e, f2. The map keeps
        // each node's index except for the corner nodes, which INT_MAX marks for removal from this
        // facet.
        map.assign(size_t(layer->iNbNode), 0);
        for (int i = 0; i < layer->iNbNode; ++i) map[size_t(i)] = i;
        map[size_t(e1.iNode)] = INT_MAX;
        map[size_t(e2.iNode)] = INT_MAX;
        Facet_DelNode(layer, map.data(), f);
    }
    LAY_SetPointCount();
    Model_CalculLayerExtrema(layer);
    return 1;
}
