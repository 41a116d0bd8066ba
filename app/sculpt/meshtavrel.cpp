/*
 * Sends cage surfaces to the display engine as polygon objects, coloured from the palette or
 * textured through a mapping, followed by their edges as a second object. Two layer-wide passes
 * pick the cage objects without OBJ_VISITED and hand each to its sender. Both senders begin in
 * cageSurface, which builds the MESH and marks the cage facets, and end in closeSurface, which
 * closes the engine object, sends the edges and frees the MESH. Between the two they open the
 * object, give the vertex array and emit the polygons, in that order.
 */
#include "sculpt/meshtavrel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/build.h"
#include "display/scene.h"
#include "display/texture.h"
#include "meshlib/nusko.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/object.h"
#include "panels/palette.h"
#include "sculpt/meshbridge.h"
#include "sculpt/sculpt3d.h"
#include "viewpoints/pov.h"

namespace {

constexpr uint32_t kColourBits = 0x3fffffffu;

void paletteRGB(uint32_t word, float rgb[3])
{
    // The low byte alone picks the palette entry: 0x80000005 takes entry 5. The top bit is read
    // separately by the senders, where it selects the transparent alpha.
    const PALETTEENTRY& e = peMillion[word & 0xFF & kColourBits];
    rgb[0] = e.red / 255.0f, rgb[1] = e.green / 255.0f, rgb[2] = e.blue / 255.0f;
}

void notBlack(float rgb[3])
{
    // A colour is lifted to dark grey when its three parts are all below 0.04, that is for palette
    // values up to 10 (10 / 255 = 0.039). A dark blue of (0, 0, 0.5) is left as it is.
    if (rgb[0] < 0.04f && rgb[1] < 0.04f && rgb[2] < 0.04f)
        rgb[0] = rgb[1] = rgb[2] = 0.04f;
}

template <typename F>
void eachFacet(const MESH* s, F&& f)
{
    for (int32_t t = 0; t < s->triangleCount; ++t)
        f(s->triangles[t].index, 3, s->triangles[t].userWord, s->triangles[t].madeBy);
    for (int32_t q = 0; q < s->quadCount; ++q)
        f(s->quads[q].index, 4, s->quads[q].userWord, s->quads[q].madeBy);
}

}  // namespace

int MESH_FrameTavrelCageObject(float weld, float crease, const TvScene* scene, const MESH* s)
{
    if (!scene || !s || !s->meshNodes)
        return 0;
    const int mode = Tavrel_EdgeColourMode(scene);
    float pencil[3] = {0, 0, 0};
    // Modes 1 and 2 take the edge colour from each facet further down. The other modes use one
    // pencil colour from the current viewpoint, and black when there is no viewpoint.
    if (mode != 1 && mode != 2 && pCurPov)
        for (int k = 0; k < 3; ++k)
            pencil[k] = pCurPov->edgeColor[k] / 65535.0f;
    TVOBJECTID id = -1;
    // The size given is the number of facet corners: 2 triangles and 5 quads make 3 * 2 + 4 * 5 =
    // 26. The last argument is -1 here, where the textured send passes its texture id.
    tvBeginObject(&id, unsigned(3 * s->triangleCount + 4 * s->quadCount), 0, nullptr, nullptr, weld, 1, crease, -1);
    tvVertexArray(&s->meshNodes[0].x, s->meshNodeCount, int(sizeof(MESHNODE)));
    eachFacet(s, [&](const uint32_t* index, int n, uint32_t word, int32_t madeBy) {
        if (!madeBy)
            return;
        float c[3] = {pencil[0], pencil[1], pencil[2]};
        if (mode == 1 || mode == 2) {
            const PALETTEENTRY& e = peMillion[word & 0xFF];
            // Multiplying by 257 spreads a byte over the full 16 bits, 255 becoming exactly 65535,
            // so that the division below gives 1.0 for a full part.
            uint16_t c16[3] = {uint16_t(e.red * 257), uint16_t(e.green * 257), uint16_t(e.blue * 257)};
            Tavrel_AdjustEdgeLightness(c16, scene->edgeLightness);
            for (int k = 0; k < 3; ++k)
                c[k] = c16[k] / 65535.0f;
        }
        for (int j = 0; j < n; ++j) {
            // The flag on corner j speaks for the side from j to the next corner. It shares the
            // word with the node index, which is why both ends are masked before they are sent.
            if (index[j] & NK_HIDDEN_SIDE)
                continue;
            tvCreateEdgeI(index[j] & NK_INDEX_MASK, c[0], c[1], c[2], index[(j + 1) % n] & NK_INDEX_MASK, c[0], c[1],
                          c[2]);
        }
    });
    tvEndObject();
    return tvIsObject(id);
}

namespace {

// Steps shared by the plain and the textured sends: the surface at the cage's full level, its cage facets given
// the work mark, and whether it shows in X-ray. Null without cage facets or surface, or for a refused cage.
MESH* cageSurface(LAYER* layer, OBJECT* object, const TvScene* scene, bool* xrayOut)
{
    SCULPT3D settings{};
    SCULPT3D_InitSculptorFromCage(&settings, object, 0);
    int count = 0;
    int32_t* facets = Facet_FacetListFromNodeList(layer, object->pNodeList, object->iNbNode, &count);
    if (!facets || !count) {
        if (facets)
            AllocPtr2_(&facets, 0, 0);
        return nullptr;
    }
    MESH* s = MESH_GetFromSculptor(&settings, layer, facets, count, nullptr, 0);
    // One X-ray facet is enough for the whole cage. It matters on a layer with flag 0x1000, where
    // the scene's X-ray flag alone does not turn the surface to X-ray.
    bool xrayFacet = false;
    for (int k = 0; k < count; ++k) {
        FACET& f = layer->pFacet[facets[k]];
        f.wFlags |= FACET_MARK;
        xrayFacet = xrayFacet || (f.bAttr & FACET_ATTR_XRAY);
    }
    AllocPtr2_(&facets, 0, 0);
    if (!s)
        return nullptr;
    if (s->failed) {
        MESH_Destroy(s);
        return nullptr;
    }
    *xrayOut = (scene->displayFlags & TVF_XRAY) && (!(layer->wFlags & 0x1000) || xrayFacet);
    return s;
}

// The surface's object closed, its edges sent unless the scene shows none, the surface freed; 1.
int closeSurface(float weld, float crease, const TvScene* scene, MESH* s)
{
    // The surface's object has to be closed before the edges open one of their own, and the MESH
    // is freed last because the edge send still reads its nodes.
    tvEndObject();
    if (!(scene->displayFlags & TVF_NOEDGEOBJECTS))
        MESH_FrameTavrelCageObject(weld, crease, scene, s);
    MESH_Destroy(s);
    return 1;
}

}  // namespace

int MESH_AddTavrelCageObject(LAYER* layer, OBJECT* object, float weld, float crease, const TvScene* scene)
{
    if (!layer || !object || !scene)
        return 0;
    bool xray = false;
    MESH* s = cageSurface(layer, object, scene, &xray);
    if (!s)
        return 0;
    TVOBJECTID id = -1;
    tvBeginObject(&id, unsigned(3 * s->triangleCount + 4 * s->quadCount), 0, nullptr, nullptr, weld, 1, crease, -1);
    tvVertexArray(&s->meshNodes[0].x, s->meshNodeCount, int(sizeof(MESHNODE)));
    eachFacet(s, [&](const uint32_t* index, int n, uint32_t word, int32_t) {
        float rgb[3], alpha = 1.0f;
        if (xray) {
            std::copy(scene->uniformColour, scene->uniformColour + 3, rgb);
            alpha = scene->xrayAlphaPercent * 0.01f;
        } else {
            paletteRGB(word, rgb);
            if (word & 0x80000000u)
                alpha = scene->transparentAlphaPercent * 0.01f;
        }
        notBlack(rgb);
        tvBeginPoly();
        for (int j = 0; j < n; ++j)
            tvVertexICA(index[j] & NK_INDEX_MASK, rgb[0], rgb[1], rgb[2], alpha);
        tvEndPoly();
    });
    return closeSurface(weld, crease, scene, s);
}

void MESH_SeamFacetU(int mapType, float* u, uint8_t* undefined, int count, double c, double period, float* out)
{
    for (int j = 0; j < count; ++j) {
        if (undefined[j]) {
            // At a pole: the u of the second corner, else of a later one that has one, else 0.
            float taken = 0;
            for (int k = 1; k < count; ++k)
                if (k != j && !undefined[k]) {
                    taken = u[k];
                    break;
                }
            u[j] = taken;
            // With the flag cleared, a later pole corner of the same facet can borrow the value
            // just filled in.
            undefined[j] = 0;
        }
        out[j] = u[j];
        if (mapType == 1)
            continue;
        const double e = u[j];
        // The corner moves by one period when that brings it nearer the centre. With period 1,
        // centre 0.95 and u 0.05, the distance falls from 0.90 to 0.10, so 1.05 goes out. On a tie
        // the corner stays.
        if (std::fabs(e + period - c) < std::fabs(e - c))
            out[j] = float(e + period);
        else if (std::fabs(e - period - c) < std::fabs(e - c))
            out[j] = float(e - period);
    }
}

int MESH_AddTexturedObject(LAYER* layer, OBJECT* object, const TEXTUREMAP* map, float weld, float crease,
                           const TvScene* scene)
{
    if (!layer || !object || !map || !scene)
        return 0;
    UVFRAME frame{};
    // The texture comes before cageSurface because that call marks the cage facets; a texture that
    // fails must leave them unmarked.
    TEXTUREPOOLENTRY* entry = Tavrel_PrepareTexture(layer, object, map, &frame);
    if (!entry)
        return 0;
    bool xray = false;
    MESH* s = cageSurface(layer, object, scene, &xray);
    if (!s)
        return 0;
    // One textured vertex per surface node: its place and its coordinates in the mapping.
    std::vector<TEXVERTEX> vertices(size_t(s->meshNodeCount));
    for (int32_t k = 0; k < s->meshNodeCount; ++k) {
        TEXVERTEX& t = vertices[size_t(k)];
        t = TEXVERTEX{};
        t.x = s->meshNodes[k].x, t.y = s->meshNodes[k].y, t.z = s->meshNodes[k].z;
        // The result is left in the shared frame, so it is copied out before the next call
        // replaces it.
        tvGetUV(&t.x, &frame);
        t.u = t.seamU = float(frame.u);
        t.v = t.seamV = float(frame.v);
        t.uUndefined = frame.uUndefined;
    }
    // The u distance of one full turn: a scale of 2 gives 0.5. A scale of 0 falls back to 1 rather
    // than dividing by zero.
    const double period = frame.scaleU != 0 ? 1.0 / frame.scaleU : 1.0;
    TVOBJECTID id = -1;
    tvBeginObject(&id, unsigned(3 * s->triangleCount + 4 * s->quadCount), 0, nullptr, nullptr, weld, 1, crease,
                  entry->textureId);
    tvVertexArray(&vertices[0].x, s->meshNodeCount, int(sizeof(TEXVERTEX)));
    eachFacet(s, [&](const uint32_t* index, int n, uint32_t word, int32_t madeBy) {
        if (!madeBy)
            return;
        float centre[3] = {0, 0, 0};
        float u[4], out[4];
        uint8_t undefined[4];
        for (int j = 0; j < n; ++j) {
            const TEXVERTEX& t = vertices[index[j] & NK_INDEX_MASK];
            centre[0] += t.x / float(n), centre[1] += t.y / float(n), centre[2] += t.z / float(n);
            u[j] = t.u;
            undefined[j] = t.uUndefined;
        }
        tvGetUV(centre, &frame);
        MESH_SeamFacetU(frame.mapType, u, undefined, n, frame.u, period, out);
        // Only a borrowed pole u goes back to the shared vertex, so the facets that follow find it
        // defined. The seam shift in `out` stays with this facet.
        for (int j = 0; j < n; ++j) {
            // A pole keeps the u it took.
            TEXVERTEX& t = vertices[index[j] & NK_INDEX_MASK];
            if (t.uUndefined)
                t.u = u[j], t.uUndefined = 0;
        }
        float alpha = 1.0f;
        if (xray)
            alpha = scene->xrayAlphaPercent * 0.01f;
        else if (word & 0x80000000u)
            alpha = scene->transparentAlphaPercent * 0.01f;
        tvBeginPoly();
        // u is sent per corner because a node on the seam can need a different u in the facets on
        // its two sides; v comes straight from the vertex.
        for (int j = 0; j < n; ++j)
            tvVertexICAT(index[j] & NK_INDEX_MASK, 1, 1, 1, alpha, out[j], vertices[index[j] & NK_INDEX_MASK].v);
        tvEndPoly();
    });
    return closeSurface(weld, crease, scene, s);
}

int MESH_DrawTexturedObjects(LAYER* layer, OBJECT* object, float weld, float crease, const TvScene* scene)
{
    if (!layer)
        return 0;
    auto textured = [&](OBJECT* o, TEXTUREMAP* map) {
        return o->iDrawType == DRAWTYPE_CAGE && !(o->wFlags & OBJ_VISITED) && Tavrel_IsObjectElligibleForTexturing(o, map);
    };
    TEXTUREMAP map{};
    if (object)
        return textured(object, &map) ? MESH_AddTexturedObject(layer, object, &map, weld, crease, scene) : 0;
    int result = 0;
    for (int i = 0; i < layer->iNbObject; ++i) {
        if (!textured(&layer->pObject[i], &map))
            continue;
        result = MESH_AddTexturedObject(layer, &layer->pObject[i], &map, weld, crease, scene);
        layer->pObject[i].wFlags |= OBJ_VISITED;
    }
    return result;
}

// This pass does not look at mappings, so the textured pass has to run first or its objects would
// go out in plain colours. With a single object given, OBJ_VISITED is tested but not set here.
int MESH_DrawTavrelCageObjects(LAYER* layer, OBJECT* object, float weld, float crease, const TvScene* scene)
{
    if (!layer)
        return 0;
    if (object)
        return object->iDrawType == DRAWTYPE_CAGE && !(object->wFlags & OBJ_VISITED)
                   ? MESH_AddTavrelCageObject(layer, object, weld, crease, scene)
                   : 0;
    int result = 0;
    for (int i = 0; i < layer->iNbObject; ++i) {
        OBJECT* o = &layer->pObject[i];
        if (o->iDrawType != DRAWTYPE_CAGE || (o->wFlags & OBJ_VISITED))
            continue;
        result = MESH_AddTavrelCageObject(layer, o, weld, crease, scene);
        layer->pObject[i].wFlags |= OBJ_VISITED;
    }
    return result;
}
