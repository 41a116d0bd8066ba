#include "sculpt/meshtavrel.h"

#include <algorithm>

#include "display/build.h"
#include "display/scene.h"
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
    const PALETTEENTRY& e = peMillion[word & 0xFF & kColourBits];
    rgb[0] = e.red / 255.0f, rgb[1] = e.green / 255.0f, rgb[2] = e.blue / 255.0f;
}

void notBlack(float rgb[3])
{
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
    if (mode != 1 && mode != 2 && pCurPov)
        for (int k = 0; k < 3; ++k)
            pencil[k] = pCurPov->edgeColor[k] / 65535.0f;
    TVOBJECTID id = -1;
    tvBeginObject(&id, unsigned(3 * s->triangleCount + 4 * s->quadCount), 0, nullptr, nullptr, weld, 1, crease, -1);
    tvVertexArray(&s->meshNodes[0].x, s->meshNodeCount, int(sizeof(MESHNODE)));
    eachFacet(s, [&](const uint32_t* index, int n, uint32_t word, int32_t madeBy) {
        if (!madeBy)
            return;
        float c[3] = {pencil[0], pencil[1], pencil[2]};
        if (mode == 1 || mode == 2) {
            const PALETTEENTRY& e = peMillion[word & 0xFF];
            uint16_t c16[3] = {uint16_t(e.red * 257), uint16_t(e.green * 257), uint16_t(e.blue * 257)};
            Tavrel_AdjustEdgeLightness(c16, scene->edgeLightness);
            for (int k = 0; k < 3; ++k)
                c[k] = c16[k] / 65535.0f;
        }
        for (int j = 0; j < n; ++j) {
            if (index[j] & NK_HIDDEN_SIDE)
                continue;
            tvCreateEdgeI(index[j] & NK_INDEX_MASK, c[0], c[1], c[2], index[(j + 1) % n] & NK_INDEX_MASK, c[0], c[1],
                          c[2]);
        }
    });
    tvEndObject();
    return tvIsObject(id);
}

int MESH_AddTavrelCageObject(LAYER* layer, OBJECT* object, float weld, float crease, const TvScene* scene)
{
    if (!layer || !object || !scene)
        return 0;
    SCULPT3D settings{};
    SCULPT3D_InitSculptorFromCage(&settings, object, 0);
    int count = 0;
    int32_t* facets = Facet_FacetListFromNodeList(layer, object->pNodeList, object->iNbNode, &count);
    if (!facets || !count) {
        if (facets)
            AllocPtr2_(&facets, 0, 0);
        return 0;
    }
    MESH* s = MESH_GetFromSculptor(&settings, layer, facets, count, nullptr, 0);
    bool xrayFacet = false;
    for (int k = 0; k < count; ++k) {
        FACET& f = layer->pFacet[facets[k]];
        f.wFlags |= FACET_MARK;
        xrayFacet = xrayFacet || (f.bAttr & FACET_ATTR_XRAY);
    }
    AllocPtr2_(&facets, 0, 0);
    if (!s)
        return 0;
    if (s->failed) {
        MESH_Destroy(s);
        return 0;
    }
    const bool xray = (scene->displayFlags & TVF_XRAY) && (!(layer->wFlags & 0x1000) || xrayFacet);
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
    tvEndObject();
    if (!(scene->displayFlags & TVF_NOEDGEOBJECTS))
        MESH_FrameTavrelCageObject(weld, crease, scene, s);
    MESH_Destroy(s);
    return 1;
}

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
