/*
 * Turns model facets into engine objects. A build opens the engine scene on the model's or
 * selection's box, walks the layers, and hands facets over as polygons that index the layer's node
 * array, with the shown edges in a separate object. The edge set and vector tables in BuildTables
 * serve one layer at a time: startLayer or the selection loop prepares them, and releaseVectors
 * ends their use. In the layer and object builds, FACET_MARK and OBJ_VISITED record what has been
 * dealt with, so marks must be set before the plain facets are gathered. closeScene then sets
 * built.
 */
#include "display/build.h"

#include "modelling/altitude.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/scene.h"
#include "display/texture.h"
#include "model/facet.h"
#include "model/facetedge.h"
#include "model/layer.h"
#include "model/model.h"
#include "model/object.h"
#include "model/objectdata.h"
#include "model/vector.h"
#include "panels/palette.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "view/extrema.h"
#include "view/selection.h"
#include "viewpoints/pov.h"
#include "windowing/msgbox.h"
#include "drawing/drawwin.h"
#include "sculpt/meshtavrel.h"


namespace {

// A node word carries the node index in its low 30 bits. Bit 30 says that the edge leaving this
// corner is not shown, so 0x40000005 is node 5 with a hidden edge to the next corner. Words must
// be masked before they index pNode.
constexpr uint32_t kNodeMask = 0x3fffffff, kVirtualEdge = 0x40000000;
constexpr int kMaxCorners = 1024;

// The node words of a facet and their count (a polygon without list has none).
const uint32_t* facetNodes(const FACET* f, int* n) {
    // The polygon flag is tested first, so it wins over the triangle flag. A missing list gives a
    // null pointer with count 0, which keeps loops bounded by the count from touching it.
    if (f->wFlags & FACET_POLYGON) {
        *n = f->poly.pNodeList ? f->poly.iNbNode : 0;
        return f->poly.pNodeList;
    }
    *n = (f->wFlags & FACET_TRIANGLE) ? 3 : 4;
    return f->iNode;
}

// A layer without bit 0x1000 is drawn as X-ray whole; in a layer with it, just the facets carrying
// bit 0x80 are.
bool isXray(const FACET* f, const TvScene* s, const LAYER* layer) {
    return (s->displayFlags & TVF_XRAY) && (!(layer->wFlags & 0x1000) || (f->bAttr & 0x80));
}

// The mask keeps the index within 256 entries: 300 reads entry 44, and -1 reads entry 255.
void paletteFloat(int index, float* rgb) {
    const PALETTEENTRY& e = peMillion[index & 0xFF];
    rgb[0] = e.red / 255.0f, rgb[1] = e.green / 255.0f, rgb[2] = e.blue / 255.0f;
}

// A polygon of n corners splits into n - 2 triangles: a quad gives 2, a hexagon 4. Fewer than
// three corners give 0, so degenerate facets add nothing to the sizes announced to the engine.
int triangleCount(const FACET* f) {
    int n = 0;
    facetNodes(f, &n);
    return n >= 3 ? n - 2 : 0;
}

}  // namespace

// The smaller node goes into the high half of the key, so edges 7-3 and 3-7 give the same key and
// the second insert answers false. That is how an edge shared by two facets is drawn once.
bool TvEdgeSet::Insert(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return keys_.insert((uint64_t(a) << 32) | b).second;
}

// Orders the pair just as Insert does; otherwise an edge stored from one facet would not be found
// from its neighbour, which runs it the other way.
bool TvEdgeSet::Contains(uint32_t a, uint32_t b) const {
    if (a > b) std::swap(a, b);
    return keys_.count((uint64_t(a) << 32) | b) != 0;
}

float Tavrel_WeldPrecision(const TvScene* s) {
    // An exponent of exactly -5 takes a fixed distance that depends on the unit code alone,
    // instead of the power below.
    if (s->weldExponent == -5.0f) return iWorldUnitCode >= 4 ? 1e-5f : 1e-4f;
    // The unit code is subtracted from the exponent: exponent -3 with unit code 2 gives 10^-5.
    return float(std::pow(10.0, double(s->weldExponent) - iWorldUnitCode));
}

void tvCreatePolyVRK(const FACET* f, const TvScene* s, const LAYER* layer) {
    const bool xray = isXray(f, s, layer);
    float rgb[3], alpha;
    // X-ray replaces the facet's own colour and alpha by the scene's; otherwise the palette colour
    // is used. The alpha chosen here has an effect only if withAlpha is true below.
    if (xray) {
        std::copy(s->uniformColour, s->uniformColour + 3, rgb);
        alpha = s->xrayAlphaPercent * 0.01f;
    } else {
        paletteFloat(f->iColor, rgb);
        alpha = (f->wFlags & FACET_WIREFRAME) ? 0.0f : s->transparentAlphaPercent * 0.01f;
    }
    // Near-black is lifted to a dark grey, but only when all three channels are below 0.04: (0.02,
    // 0, 0) becomes (0.04, 0.04, 0.04), while (0, 0, 0.5) stays as it is.
    if (rgb[0] < 0.04f && rgb[1] < 0.04f && rgb[2] < 0.04f) rgb[0] = rgb[1] = rgb[2] = 0.04f;
    // An X-ray facet without the transparent flag gets its alpha only in edge mode 1; in other
    // modes it is sent opaque in the uniform colour.
    const bool withAlpha = (f->wFlags & FACET_TRANSPARENT) || (xray && s->edgeMode == 1);
    int n = 0;
    const uint32_t* nodes = facetNodes(f, &n);
    n = std::min(n, kMaxCorners);
    // The vertex calls pass node indices, not coordinates. They refer to the array given to
    // tvVertexArray, so this must run inside the tvBeginObject and tvEndObject pair of the same
    // layer.
    tvBeginPoly();
    for (int i = 0; i < n; ++i) {
        const uint32_t k = nodes[i] & kNodeMask;
        if (withAlpha) tvVertexICA(k, rgb[0], rgb[1], rgb[2], alpha);
        else tvVertexIC(k, rgb[0], rgb[1], rgb[2]);
    }
    tvEndPoly();
}

void tvCreatePolyVRKAltiColor(const FACET* f, const LAYER* layer, const TvScene* s) {
    // The altitude gradient: each vertex in the colour of its band, band 0's below and above them all.
    const bool xray = isXray(f, s, layer);
    const float alpha = xray ? s->xrayAlphaPercent * 0.01f
                             : ((f->wFlags & FACET_WIREFRAME) ? 0.0f : s->transparentAlphaPercent * 0.01f);
    // X-ray is enough for alpha here, whatever the edge mode, and it leaves the band colours in
    // place instead of using the uniform colour.
    const bool withAlpha = xray || (f->wFlags & FACET_TRANSPARENT);
    int n = 0;
    const uint32_t* nodes = facetNodes(f, &n);
    n = std::min(n, kMaxCorners);
    tvBeginPoly();
    for (int i = 0; i < n; ++i) {
        const uint32_t k = nodes[i] & kNodeMask;
        // A non-negative answer is itself the palette index. The height is read per corner, so the
        // corners of one facet can get different colours.
        const int band = Mountain_BandColour(MountainDef, layer->pNode[k].z);
        float c[3];
        paletteFloat(band >= 0 ? band : MountainDef.steps[0].colour, c);
        if (withAlpha) tvVertexICA(k, c[0], c[1], c[2], alpha);
        else tvVertexIC(k, c[0], c[1], c[2]);
    }
    tvEndPoly();
}

// Moves the lightness alone, through HSL. Above 50 it goes towards white and below 50 towards
// black: for lightness 20000, a setting of 75 gives 42767, 25 gives 10000, 100 gives 65535 and 0
// gives 0.
void Tavrel_AdjustEdgeLightness(uint16_t rgb[3], uint32_t edgeLightness) {
    // The neutral setting returns before the conversion, so the channels keep their exact values
    // with no rounding from the round trip.
    if (edgeLightness == 50) return;
    RGBColor c{rgb[0], rgb[1], rgb[2]};
    HSLColor h;
    Palette_RGBtoHLS(&c, &h);
    double l = h.lightness;
    if (edgeLightness >= 51) l = l + (double(edgeLightness) - 50) * (65535 - l) * 0.02;
    else l = double(edgeLightness) * l * 0.02;
    // Settings above 100 overshoot the 16-bit range: 150 on lightness 20000 computes 111070, which
    // the clamp brings back to 65535 before the cast.
    h.lightness = uint16_t(std::clamp(l, 0.0, 65535.0));
    Palette_HLStoRGB(&h, &c);
    rgb[0] = c.red, rgb[1] = c.green, rgb[2] = c.blue;
}

void tvFramPolyVRK(const FACET* f, TvEdgeSet* edges, const TvScene* s, const LAYER* layer,
                   const int32_t* vectorTable, const int16_t* vectorColours) {
    // Modes other than 2 settle one colour for the whole facet before the loop; mode 2 looks the
    // colour up edge by edge. With no current point of view, the modes that use its pencil fall
    // back to black.
    const int mode = Tavrel_EdgeColourMode(s);
    uint16_t facet16[3] = {0, 0, 0};
    if (mode != 1 && mode != 2 && pCurPov) {
        // The point of view's pencil (mode 3, never set by the settings, is drawn as mode 0).
        std::copy(pCurPov->edgeColor, pCurPov->edgeColor + 3, facet16);
    } else if (mode == 1) {
        const PALETTEENTRY& e = peMillion[f->iColor & 0xFF];
        // Multiplying by 257 spreads 0..255 exactly over 0..65535 (255 * 257 = 65535), so the
        // later division by 65535 gives the same fraction as the 8-bit channel over 255.
        facet16[0] = uint16_t(e.red * 257), facet16[1] = uint16_t(e.green * 257), facet16[2] = uint16_t(e.blue * 257);
        Tavrel_AdjustEdgeLightness(facet16, s->edgeLightness);
    }
    int n = 0;
    const uint32_t* nodes = facetNodes(f, &n);
    if (n < 2) return;
    for (int i = 0; i < n; ++i) {
        const uint32_t w = nodes[i];
        // The flag belongs to the edge that starts at this corner. It is tested before Insert, so
        // a hidden edge is not recorded and a neighbouring facet that shows the same edge can
        // still draw it.
        if (w & kVirtualEdge) continue;
        // The modulo closes the outline: in a quad, corner 3 is joined back to corner 0.
        const uint32_t a = w & kNodeMask, b = nodes[(i + 1) % n] & kNodeMask;
        // Zero-length edges are dropped before they reach the set. Triangles 0-1-2 and 2-1-3 share
        // edge 1-2, so together they send five edges, not six.
        if (a == b || !edges->Insert(a, b)) continue;
        uint16_t c16[3] = {facet16[0], facet16[1], facet16[2]};
        if (mode == 2) {
            // The layer colour stands in when either vector table is null. The lookup receives the
            // lower node first, whichever way round the facet runs the edge.
            int index = layer->iColor;
            if (vectorTable && vectorColours)
                index = Vector_GetColorIndexFromColorTable(vectorTable, vectorColours, int(std::min(a, b)),
                                                           int(std::max(a, b)));
            const PALETTEENTRY& e = peMillion[index & 0xFF];
            c16[0] = uint16_t(e.red * 257), c16[1] = uint16_t(e.green * 257), c16[2] = uint16_t(e.blue * 257);
            Tavrel_AdjustEdgeLightness(c16, s->edgeLightness);
        }
        const float r = c16[0] / 65535.0f, g = c16[1] / 65535.0f, bl = c16[2] / 65535.0f;
        // Both ends get the same colour, so the edge is uniform along its length.
        tvCreateEdgeI(a, r, g, bl, b, r, g, bl);
    }
}

namespace {

// The working tables of one build.
struct BuildTables {
    // Holds node pairs of the current layer. It is also handed to the textured objects, so edges
    // are shared out between both kinds of object.
    TvEdgeSet edges;
    int32_t* vectorTable = nullptr;
    int16_t* vectorColours = nullptr;
    uint8_t* vectorHidden = nullptr;
    // There is no destructor to free the tables, so each path that finishes with a layer has to
    // call this. Setting the pointers to null makes a second call harmless and keeps the next
    // layer from using old tables.
    void releaseVectors() {
        std::free(vectorTable);
        std::free(vectorColours);
        std::free(vectorHidden);
        vectorTable = nullptr, vectorColours = nullptr, vectorHidden = nullptr;
    }
};

// Finds the slot by comparing pointers; -1 means the layer is not between iFirstLayer and
// iLastLayer.
int layerSlot(const LAYER* layer) {
    for (int i = iFirstLayer; i <= iLastLayer; ++i)
        if (pLayer[i] == layer) return i;
    return -1;
}

void storeBox(TvScene* s, const MODELEXTREMA& e) {
    const float lo[3] = {e.xMin, e.yMin, e.zMin}, hi[3] = {e.xMax, e.yMax, e.zMax};
    // The box is stored as the three minima followed by the three maxima.
    for (int i = 0; i < 3; ++i) s->sceneBox[i] = lo[i], s->sceneBox[3 + i] = hi[i];
    // Corners 0 to 3 go round the bottom and 4 to 7 round the top in the same order, so corner i +
    // 4 stands directly above corner i.
    const float corners[8][3] = {{lo[0], lo[1], lo[2]}, {lo[0], hi[1], lo[2]}, {hi[0], hi[1], lo[2]},
                                 {hi[0], lo[1], lo[2]}, {lo[0], lo[1], hi[2]}, {lo[0], hi[1], hi[2]},
                                 {hi[0], hi[1], hi[2]}, {hi[0], lo[1], hi[2]}};
    std::memcpy(s->boxCorners, corners, sizeof corners);
}

// The common opening: box, engine scene made or emptied. 0 when the scene cannot be made.
int openScene(TvScene* s, bool selection) {
    MODELEXTREMA e{};
    if (selection) Model_CalculSelectionExtrema(&e);
    else Model_CalculGroupExtrema(&e);
    storeBox(s, e);
    // Cleared before anything can fail, so a build that gives up leaves the scene marked as not
    // built.
    s->built = 0;
    // An existing engine scene is emptied and given the new box. A first one receives its box from
    // tvInitScene; if that fails, sceneCreated is not set and the next build tries again.
    if (s->sceneCreated) {
        tvResetScene(s->sceneBox);
    } else {
        if (!tvInitScene(s->sceneBox)) return 0;
        tvResetScene(nullptr);
        s->sceneCreated = 1;
    }
    return 1;
}

// The selection build makes no textured objects and passes false, leaving the texture pool as it
// was; the other two empty it once the engine scene has ended.
void closeScene(TvScene* s, bool emptyPool = true) {
    tvEndScene();
    s->built = 1;
    if (emptyPool) Texture_DeleteAll();
}

// The layer's textured objects not drawn yet, each as its own engine object; an object whose texture cannot be
// made is drawn plain. Answers how many engine objects were made.
int addTexturedObjects(TvScene* s, LAYER* layer, BuildTables& t, float precision, OBJECT* only);

// Whether any of the facets has a shown edge (one on a visible vector) that no earlier edge object drew.
bool hasEdgesToDraw(const LAYER* layer, const TvEdgeSet& edges, const std::vector<int>& facets) {
    // Applies the same edge tests as tvFramPolyVRK, but with Contains so that the set stays
    // unchanged. The two must agree: a looser test here would open an edge object that receives no
    // edges, a stricter one would lose edges.
    for (int i : facets) {
        int n = 0;
        const uint32_t* nodes = facetNodes(&layer->pFacet[i], &n);
        for (int k = 0; nodes && n >= 2 && k < n; ++k) {
            if (nodes[k] & kVirtualEdge) continue;
            const uint32_t a = nodes[k] & kNodeMask, b = nodes[(k + 1) % n] & kNodeMask;
            if (a != b && !edges.Contains(a, b)) return true;
        }
    }
    return false;
}

// The facet object and the edge object of a set of facets of a layer (indices in facet order). Facets whose
// edges all lie on no vector (or on hidden ones) show no edges and get no edge object.
TVOBJECTID buildPair(TvScene* s, LAYER* layer, BuildTables& t, float precision, float crease,
                     const std::vector<int>& facets, bool altitude, bool edgesToo, int* objects) {
    // Counted first because the engine is told the size when the object is begun. An empty list or
    // nothing but degenerate facets ends here with -1 and no engine object.
    long triangles = 0;
    for (int i : facets) triangles += triangleCount(&layer->pFacet[i]);
    if (triangles == 0) return -1;
    TVOBJECTID id = -1;
    // Three corners are announced per triangle, so a quad counts as 6 although it is sent as one
    // polygon of 4.
    tvBeginObject(&id, unsigned(3 * triangles), 0, nullptr, nullptr, precision, 1, crease, -1);
    // The whole node array is passed, with the size of NODE as the stride, so facets can use their
    // layer node indices unchanged. The layer must have at least one node, since the address of
    // the first is taken.
    tvVertexArray(&layer->pNode[0].x, layer->iNbNode, int(sizeof(NODE)));
    for (int i : facets) {
        if (altitude) tvCreatePolyVRKAltiColor(&layer->pFacet[i], layer, s);
        else tvCreatePolyVRK(&layer->pFacet[i], s, layer);
    }
    tvEndObject();
    // Failure is reported before any edge enters the set, so these edges remain free for another
    // object of the layer.
    if (!tvIsObject(id)) {
        std::printf("Impossible de creer l'objet Poly du calque %i (%s)\n", int(layer->iNum),
                    LAY_NameUtf8(layer).c_str());
        return -1;
    }
    if (objects) ++*objects;
    // Without an edge object the answer is the facet object's id; with one it is the edge
    // object's.
    if (!edgesToo || !hasEdgesToDraw(layer, t.edges, facets)) return id;
    TVOBJECTID edgesId = -1;
    // Room for edges is two ends for each of a triangle's three sides, hence 6 per triangle. Sides
    // already drawn or hidden make the real number smaller.
    tvBeginObject(&edgesId, unsigned(6 * triangles), 0, nullptr, nullptr, precision, 1, crease, -1);
    tvVertexArray(&layer->pNode[0].x, layer->iNbNode, int(sizeof(NODE)));
    // Adds the edges to the layer's set as it draws them, so a later pair that touches these
    // facets does not repeat the common edges.
    for (int i : facets) tvFramPolyVRK(&layer->pFacet[i], &t.edges, s, layer, t.vectorTable, t.vectorColours);
    tvEndObject();
    if (!tvIsObject(edgesId))
        std::printf("Impossible de creer l'objet PolyEdges du calque %i (%s)\n", int(layer->iNum),
                    LAY_NameUtf8(layer).c_str());
    else if (objects)
        ++*objects;
    return edgesId;
}

// Gathers in ascending facet order what no earlier pass has claimed.
std::vector<int> unmarkedFacets(const LAYER* layer) {
    std::vector<int> out;
    for (int i = 0; i < layer->iNbFacet; ++i)
        if (!(layer->pFacet[i].wFlags & FACET_MARK)) out.push_back(i);
    return out;
}

// The facets of a layer by node: for node n, the facets that use it (each once), for finding an object's facets
// without walking the whole layer for every object.
struct NodeFacets {
    // The facets of node n are list[first[n]] up to, but not including, list[first[n + 1]]. For
    // triangles 0-1-2 and 2-1-3, first is 0,1,3,5,6 and list is 0,0,1,0,1,1: node 1 has facets 0
    // and 1, node 3 has facet 1.
    std::vector<int> first, list;
    explicit NodeFacets(const LAYER* layer) : first(size_t(std::max(0, layer->iNbNode)) + 1, 0) {
        // Counts go one place above their node, so the running sum turns first[n] into the start
        // of node n's range.
        for (int i = 0; i < layer->iNbFacet; ++i) {
            int n = 0;
            const uint32_t* nodes = facetNodes(&layer->pFacet[i], &n);
            for (int k = 0; nodes && k < n; ++k)
                if ((nodes[k] & kNodeMask) < uint32_t(layer->iNbNode)) ++first[(nodes[k] & kNodeMask) + 1];
        }
        for (size_t k = 1; k < first.size(); ++k) first[k] += first[k - 1];
        list.resize(size_t(first.back()));
        // A separate copy serves as write positions, because first has to keep the range starts.
        std::vector<int> at(first.begin(), first.end() - 1);
        for (int i = 0; i < layer->iNbFacet; ++i) {
            int n = 0;
            const uint32_t* nodes = facetNodes(&layer->pFacet[i], &n);
            for (int k = 0; nodes && k < n; ++k) {
                const uint32_t m = nodes[k] & kNodeMask;
                // Skips out-of-range nodes by the same test as the counting pass. If the two
                // differed, the writes would spill into the next node's range.
                if (m < uint32_t(layer->iNbNode)) list[size_t(at[m]++)] = i;
            }
        }
    }
};

void startLayer(TvScene* s, LAYER* layer, BuildTables& t) {
    // Node indices restart in each layer, so pair 3-7 here is a different edge from pair 3-7 in
    // the layer before.
    t.edges.Clear();
    // The vector tables are made in edge colour mode 2 alone; in other modes the pointers stay
    // null.
    if (Tavrel_EdgeColourMode(s) == 2)
        t.vectorTable = Vector_OldFashionVectorMakeTable(layerSlot(layer), &t.vectorColours, &t.vectorHidden);
    // Must run before any facet is read, since hidden edges are recognised by bits in the node
    // words. Clearing the bit means the work is not repeated until something sets it again.
    if (layer->wFlags & 0x80) {
        layer->wFlags &= uint16_t(~0x80);
        Facet_SetLayerVirtualFlag(layer);
    }
}

// Checks nodes, triangles and vectors against the engine's limits. Exceeding one of them is enough
// to tell the user and leave the layer out; the rest of the build goes on.
bool layerTooLarge(LAYER* layer) {
    long triangles = LAY_GetMaxTriangles(layer);
    if (layer->iNbNode <= tvGetMaxVerticesPerObject() && triangles <= tvGetMaxPolysPerObject() &&
        layer->iNbVector <= tvGetMaxEdgesPerObject())
        return false;
    char number[16];
    std::snprintf(number, sizeof number, "(%.3d)-", int(layer->iNum));
    const std::string text = std::string("The layer ") + number + LAY_NameUtf8(layer) +
                             " is too large for the 3D view (" + std::to_string(3 * triangles) +
                             " corners); it is left out.";
    MessageBoxText(hwndDraw, text, "3D view", 33409);
    return true;
}

// The null test comes first, because slots in the layer table may be empty.
bool inScope(LAYER* layer) { return layer && LAY_Ok(layer); }

}  // namespace

int Tavrel_BuildSceneByLayer(TvScene* s) {
    if (!openScene(s, false)) return 0;
    tvBeginScene();
    // A model without nodes still has to end the scene begun above; built stays 0.
    if (LAY_GetLayersMaxNode() == 0) {
        tvEndScene();
        return 0;
    }
    const float precision = Tavrel_WeldPrecision(s);
    BuildTables t;
    for (int slot = iFirstLayer; slot <= iLastLayer; ++slot) {
        LAYER* layer = pLayer[slot];
        if (!inScope(layer) || layer->iNbFacet <= 0 || layer->iNbNode <= 0) continue;
        startLayer(s, layer, t);
        // Old marks must go before the next marking, or facets claimed in an earlier build would
        // be missing from this one.
        for (int i = 0; i < layer->iNbFacet; ++i) layer->pFacet[i].wFlags &= uint16_t(~FACET_MARK);
        // startLayer has already made the vector tables, so skipping the layer has to release
        // them.
        if (layerTooLarge(layer)) {
            t.releaseVectors();
            continue;
        }
        const bool textures = s->displayFlags & TVF_TEXTURES;
        const int marked = Tavrel_MarkFacetOfTexturableObjects(layer, !textures, 1);
        // addTexturedObjects skips visited objects when it is given no particular one, so flags
        // left by an earlier build would hide them.
        for (int i = 0; i < layer->iNbObject; ++i) layer->pObject[i].wFlags &= uint16_t(~(OBJ_VISITED | OBJ_FLAGGED));
        // Cage objects show their smooth surfaces (textured ones first); their cage facets are marked and left out
        // below.
        if (textures) MESH_DrawTexturedObjects(layer, nullptr, precision, s->creaseAngle, s);
        MESH_DrawTavrelCageObjects(layer, nullptr, precision, s->creaseAngle, s);
        // If every facet is marked there is no plain remainder to build. Bit 0 of colourOptions
        // selects the altitude colours.
        if (marked < layer->iNbFacet)
            buildPair(s, layer, t, precision, s->creaseAngle, unmarkedFacets(layer), (s->colourOptions & 1) != 0,
                      !(s->displayFlags & TVF_NOEDGEOBJECTS), nullptr);
        // Comes after the plain facets, so edges common to both are already in the set when the
        // textured objects are drawn.
        if (textures) addTexturedObjects(s, layer, t, precision, nullptr);
        t.releaseVectors();
    }
    closeScene(s);
    return 1;
}

namespace {

// The crease angle of an object: its "TAVREL/Lissage" byte 0 means flat, else its "TAVREL/AngleLissage" in
// degrees, else the record's.
float objectCrease(OBJECT* o, const TvScene* s) {
    // Answers in radians. An object without data, or without a usable smoothing field, takes the
    // scene's angle.
    if (!o->pData) return s->creaseAngle;
    int16_t type = 0;
    void* data = nullptr;
    int32_t length = 0;
    if (DB_OK != ObjectDataBase_GetFieldData(&o->pData, "TAVREL/Lissage", &type, &data, &length, nullptr, 0, nullptr) ||
        !data || length < 1)
        return s->creaseAngle;
    if (*static_cast<uint8_t*>(data) == 0) return 0.0f;
    if (DB_OK == ObjectDataBase_GetFieldData(&o->pData, "TAVREL/AngleLissage", &type, &data, &length, nullptr, 0,
                                    nullptr) &&
        data && length >= 4) {
        float degrees;
        // Copying the bytes avoids reading a float through a pointer that may not be aligned for
        // it.
        std::memcpy(&degrees, data, 4);
        // Converts degrees to radians: 30 becomes about 0.5236.
        return float(degrees * 0.017453292519943295);
    }
    return s->creaseAngle;
}

}  // namespace

int Tavrel_BuildSceneByObjects(TvScene* s) {
    if (!openScene(s, false)) return 0;
    tvBeginScene();
    if (LAY_GetLayersMaxNode() == 0) {
        tvEndScene();
        return 0;
    }
    const float precision = Tavrel_WeldPrecision(s);
    BuildTables t;
    // One byte per node, sized for the largest layer and reused for all objects. It must be all
    // zero between objects.
    std::vector<uint8_t> member(size_t(LAY_GetLayersMaxNode()) + 1);
    int objects = 0;
    bool stopped = false;
    const bool edgesToo = !(s->displayFlags & TVF_NOEDGEOBJECTS);
    // A limit of 0 or less means no limit. A pair adds up to two at once, so with a limit of 10
    // and 9 objects made the count can end at 11.
    auto reached = [&] { return iTvSceneMaxObjects > 0 && objects >= iTvSceneMaxObjects; };
    for (int slot = iFirstLayer; slot <= iLastLayer && !stopped; ++slot) {
        LAYER* layer = pLayer[slot];
        if (!inScope(layer) || layer->iNbNode <= 0) continue;
        startLayer(s, layer, t);
        Tavrel_MarkFacetOfTexturableObjects(layer, !(s->displayFlags & TVF_TEXTURES), 1);
        // Built once per layer, so that the search for an object's facets visits just the facets
        // around its own nodes.
        const NodeFacets byNode(layer);
        for (int i = 0; i < layer->iNbObject; ++i) layer->pObject[i].wFlags &= uint16_t(~(OBJ_VISITED | OBJ_FLAGGED));
        for (int r = 0; r < layer->iNbObject && !stopped; ++r) {
            OBJECT* root = &layer->pObject[r];
            if (!(root->wFlags & OBJ_ROOT)) continue;
            // Takes one object of the root's tree per round and normally ends when the root itself
            // comes up. The guard bounds the rounds should the root not be reached.
            for (int guard = 0; guard <= layer->iNbObject; ++guard) {
                bool found = false;
                OBJECT* d = Tavrel_GetDeepest(root, layer, &found);
                // Flagged at once, whatever is drawn below, so that the next round can go on to
                // another object.
                d->wFlags |= OBJ_FLAGGED;
                // The ways of drawing are tried in order: textured cage, textured object, cage
                // surface, plain facets. The first that succeeds sets OBJ_VISITED, which closes
                // the others.
                if (!(d->wFlags & OBJ_VISITED) && d->iDrawType == DRAWTYPE_CAGE && (s->displayFlags & TVF_TEXTURES) &&
                    MESH_DrawTexturedObjects(layer, d, precision, objectCrease(d, s), s)) {
                    ++objects;
                    d->wFlags |= OBJ_VISITED;
                    if (reached()) stopped = true;
                }
                if (!(d->wFlags & OBJ_VISITED) && (s->displayFlags & TVF_TEXTURES) && !stopped) {
                    // Answers 0 or 1 here because one object is named. With 0, the object falls
                    // through to the steps below.
                    const int made = addTexturedObjects(s, layer, t, precision, d);
                    if (made) {
                        objects += made;
                        d->wFlags |= OBJ_VISITED;
                        if (reached()) stopped = true;
                    }
                }
                if (!(d->wFlags & OBJ_VISITED) && d->iDrawType == DRAWTYPE_CAGE && !stopped) {
                    if (MESH_DrawTavrelCageObjects(layer, d, precision, objectCrease(d, s), s)) ++objects;
                    // Set even when no cage object was made, so a cage object's facets are not
                    // drawn as a plain pair.
                    d->wFlags |= OBJ_VISITED;
                    if (reached()) stopped = true;
                }
                if (!(d->wFlags & OBJ_VISITED) && layer->iNbFacet > 0 && !stopped) {
                    // Marks the object's nodes, so testing whether a corner belongs to it is a
                    // single lookup.
                    for (int k = 0; k < d->iNbNode; ++k)
                        if (d->pNodeList[k] >= 0 && d->pNodeList[k] < layer->iNbNode) member[size_t(d->pNodeList[k])] = 1;
                    std::vector<int> take;
                    for (int k = 0; k < d->iNbNode; ++k) {
                        const int m = d->pNodeList[k];
                        if (m < 0 || m >= layer->iNbNode) continue;
                        for (int j = byNode.first[size_t(m)]; j < byNode.first[size_t(m) + 1]; ++j) {
                            const int i = byNode.list[size_t(j)];
                            FACET* f = &layer->pFacet[i];
                            int n = 0;
                            const uint32_t* nodes = facetNodes(f, &n);
                            if ((f->wFlags & FACET_MARK) || !nodes || n < 3) continue;
                            // A facet belongs to the object when all its corners do. With nodes 0,
                            // 1 and 2, triangle 0-1-2 is taken, but 2-1-3 is not, because node 3
                            // is outside.
                            bool all = true;
                            for (int q = 0; q < n && all; ++q) all = member[nodes[q] & kNodeMask] != 0;
                            // Marked at once, because the same facet is met again through its
                            // other corners. The mark also keeps objects handled later from
                            // drawing it a second time.
                            if (all) take.push_back(i), f->wFlags |= FACET_MARK;
                        }
                    }
                    // Clears the entries this object set instead of the whole table, so the cost
                    // follows the object's size.
                    for (int k = 0; k < d->iNbNode; ++k)
                        if (d->pNodeList[k] >= 0 && d->pNodeList[k] < layer->iNbNode) member[size_t(d->pNodeList[k])] = 0;
                    // Facets were gathered node by node; sorting puts them back in the facet order
                    // buildPair expects, such as 4, 1 into 1, 4.
                    std::sort(take.begin(), take.end());
                    buildPair(s, layer, t, precision, objectCrease(d, s), take, false, edgesToo, &objects);
                    d->wFlags |= OBJ_VISITED;
                    if (reached()) stopped = true;
                }
                if (d == root || stopped) break;
            }
        }
        // What is still unmarked lies outside the objects drawn. It becomes one more pair if the
        // scene asks for it.
        if (!stopped && s->orphanFacets && layer->iNbFacet > 0) {
            long triangles = 0;
            for (int i = 0; i < layer->iNbFacet; ++i)
                if (!(layer->pFacet[i].wFlags & FACET_MARK)) triangles += triangleCount(&layer->pFacet[i]);
            // At 262144 triangles or more the remainder is left out with a message, and the build
            // carries on with the next layer.
            if (triangles >= 262144) {
                const std::string text = "The facets of the layer " + LAY_NameUtf8(layer) +
                                         " outside its objects are too many for the 3D view (" +
                                         std::to_string(triangles) + " triangles).";
                MessageBoxText(hwndDraw, text, "3D view", 129);
            } else if (triangles > 0) {
                buildPair(s, layer, t, precision, s->creaseAngle, unmarkedFacets(layer), false, edgesToo, &objects);
                if (reached()) stopped = true;
            }
        }
        // Reached after a stop as well, since the breaks above leave the object loops and not the
        // layer loop.
        t.releaseVectors();
    }
    closeScene(s);
    // A scene cut short is still closed and counts as built; the user is told once it is complete.
    if (stopped) {
        std::string text = "The 3D view shows its first " + std::to_string(iTvSceneMaxObjects) +
                           " objects only; raise the object limit to see the whole model.";
        MessageBox(hwndDraw, text.c_str(), "3D view", 129);
    }
    return 1;
}

int Tavrel_BuildSceneBySelection(TvScene* s) {
    if (!openScene(s, true)) return 0;
    if (LAY_GetLayersMaxNode() == 0) {
        tvEndScene();
        return 0;
    }
    tvBeginScene();
    // Outside selection mode 1 a facet selection is made from the selected nodes for this build
    // and freed again at the end.
    const bool derived = iSelMode != 1;
    if (derived) Facet_CreateSelectionWithNodeSelection();
    const float precision = Tavrel_WeldPrecision(s);
    BuildTables t;
    for (int slot = iFirstLayer; slot <= iLastLayer; ++slot) {
        LAYER* layer = pLayer[slot];
        if (!inScope(layer) || layer->iNbFacet <= 0 || layer->selFacet.iNb <= 0 || !layer->selFacet.pList) continue;
        if (layer->wFlags & 0x80) {
            layer->wFlags &= uint16_t(~0x80);
            Facet_SetSelectionVirtualFlag(layer);
        }
        t.edges.Clear();
        if (Tavrel_EdgeColourMode(s) == 2)
            t.vectorTable = Vector_OldFashionVectorMakeTable(slot, &t.vectorColours, &t.vectorHidden);
        // Going through a table of flags drops repeats and out-of-range entries and restores facet
        // order: a selection of 7, 2, 7 becomes 2, 7.
        std::vector<uint8_t> selected(size_t(layer->iNbFacet), 0);
        for (int k = 0; k < layer->selFacet.iNb; ++k) {
            int f = layer->selFacet.pList[k];
            if (f >= 0 && f < layer->iNbFacet) selected[size_t(f)] = 1;
        }
        std::vector<int> list;
        for (int i = 0; i < layer->iNbFacet; ++i)
            if (selected[size_t(i)]) list.push_back(i);
        buildPair(s, layer, t, precision, s->creaseAngle, list, false, !(s->displayFlags & TVF_NOEDGEOBJECTS), nullptr);
        t.releaseVectors();
    }
    // Frees just the derived selections; in mode 1 the lists are the existing facet selection and
    // must stay.
    if (derived)
        for (int slot = iFirstLayer; slot <= iLastLayer; ++slot)
            if (pLayer[slot]) Facet_SelectionFree(pLayer[slot]);
    closeScene(s, false);
    return 1;
}

namespace {

int addTexturedObjects(TvScene* s, LAYER* layer, BuildTables& t, float precision, OBJECT* only) {
    int made = 0;
    for (int k = 0; k < layer->iNbObject; ++k) {
        OBJECT* o = &layer->pObject[k];
        // With an object named, that one alone is tried, even if visited. With none, the unvisited
        // objects are gone through.
        if ((only && o != only) || (!only && (o->wFlags & OBJ_VISITED))) continue;
        TEXTUREMAP map;
        // An object without a usable texture image is passed over before it is flagged, so it
        // stays open to other ways of drawing.
        if (!Tavrel_IsObjectElligibleForTexturing(o, &map) || Tavrel_FindTextureImage(&map).empty()) continue;
        if (!only) o->wFlags |= OBJ_VISITED;
        // The object's own smoothing applies when it is built by itself; a build by layer uses the
        // scene's angle throughout.
        const float crease = only ? objectCrease(o, s) : s->creaseAngle;
        if (Tavrel_AddTexturedObject(layer, o, &map, precision, crease, s, &t.edges, t.vectorTable, t.vectorColours)) {
            ++made;
            continue;
        }
        // No texture for it: its facets in their colours.
        std::vector<uint8_t> member(size_t(std::max(0, layer->iNbNode)), 0);
        for (int n = 0; n < o->iNbNode; ++n)
            if (o->pNodeList[n] >= 0 && o->pNodeList[n] < layer->iNbNode) member[size_t(o->pNodeList[n])] = 1;
        std::vector<int> list;
        // FACET_MARK is deliberately not looked at: an earlier pass may have set it on these very
        // facets, and skipping them would leave the object undrawn.
        for (int i = 0; i < layer->iNbFacet; ++i) {
            int n = 0;
            const uint32_t* nodes = facetNodes(&layer->pFacet[i], &n);
            bool all = nodes && n >= 3;
            for (int j = 0; all && j < n; ++j) all = member[nodes[j] & kNodeMask] != 0;
            if (all) list.push_back(i);
        }
        if (buildPair(s, layer, t, precision, crease, list, false, !(s->displayFlags & TVF_NOEDGEOBJECTS), nullptr) >= 0)
            ++made;
    }
    return made;
}

}  // namespace

// The negative answer for an unknown mode is distinct from the 0 of a build that was tried and
// failed.
int Tavrel_BuildScene(TvScene* s) {
    switch (s->buildMode) {
        case 3: return Tavrel_BuildSceneBySelection(s);
        case 2: return Tavrel_BuildSceneByObjects(s);
        case 1: return Tavrel_BuildSceneByLayer(s);
        default: return -1;
    }
}
