/*
 * Keeps the record of a 3D scene: it sets the defaults, clears the run-time part, copies records,
 * converts them between the two stored layouts and scales or shifts their lengths. Most functions
 * work on the record they are given, while Tavrel_ChangeCur writes the shared tvScene and
 * Tavrel_SceneForStoring copies it. A stored record passes through Tavrel_SceneFromStored, which
 * swaps the bytes, widens the shorter layout and clears the engine state; Tavrel_ChangeCur can
 * then install it while the live engine state stays. Clearing built is how these functions ask for
 * the engine scene to be made again. The last function walks a layer's object tree.
 */
#include "display/scene.h"

#include <cstdlib>
#include <cstring>

#include "documents/scenerecords.h"
#include "model/model.h"
#include "model/object.h"
#include "panels/palette.h"
#include "viewpoints/pov.h"

// Starts as zeros, so size is 0 until a record has been set up. Tavrel_SceneForStoring relies on
// that: a size other than 1068 tells it that the live record has no settings yet.
TvScene tvScene = {};
uint8_t bTavrelSwapBuffers = 0;
uint8_t bGroupModified = 0;

namespace {

void set3(float* v, float a, float b, float c) { v[0] = a, v[1] = b, v[2] = c; }

// The mask keeps the index within the 256 palette entries, so 300 reads entry 44. The channels
// become fractions of 255: 51 gives 0.2 and 255 gives 1.
void paletteColour(int index, float* out) {
    const PALETTEENTRY& e = peMillion[index & 0xFF];
    set3(out, e.red / 255.0f, e.green / 255.0f, e.blue / 255.0f);
}

}  // namespace

// Writes the fields one by one and leaves some as they were, among them size, aglContext,
// nearDistance, farDistance, clipBasePoint and auxiliaryLayer; a caller with a fresh record sets
// size itself. A null point of view is accepted: palette entry 0 then gives the zenith and ground
// colours, and the background is grey.
void Tavrel_InitScene(TvScene* s, const POV* pov) {
    s->engineRunning = 0;
    s->sceneCreated = 0;
    s->contextPending = 1;
    s->reattachWindow = 1;
    s->dialogAlpha = 1.0f;
    s->orthoActive = 0;
    s->axonometric = pov && (pov->dwFlags & POV_FACADE) ? 1 : 0;
    s->autoDepth = 1;
    // The orthographic camera is reached through the angular camera's type, so both types must
    // hold tileCount and tileIndex at the same offsets. One tile at index 0 means the image is
    // drawn whole.
    for (tvAngularCamera* c : {&s->camera, reinterpret_cast<tvAngularCamera*>(&s->orthoCamera)}) {
        c->tileCount[0] = c->tileCount[1] = 1;
        c->tileIndex[0] = c->tileIndex[1] = 0;
    }
    s->camera.nearZ = 1.0f;
    s->camera.farZ = 10000.0f;
    s->camera.zoom[0] = s->camera.zoom[1] = 1.0f;
    s->camera.pan[0] = s->camera.pan[1] = 0.0f;
    s->renderFlags = 425;
    s->renderFlags2 = 0x20ec021;
    s->colourOptions = 0;
    s->renderFraction = 1.0f;
    s->legacyAntialias = 0;
    for (int i = 0; i < 4; ++i) {
        set3(s->lights[i].rgb, 1, 1, 1);
        set3(s->lights[i].ambientRGB, 1, 1, 1);
        set3(s->lightColours[i], 1, 1, 1);
    }
    s->fullTransparency = 1;
    s->uniformColourOn = 0;
    set3(s->uniformColour, 1, 1, 1);
    s->skyOn = 0;
    s->skyResolution = 5.0f;
    set3(s->sunColour, 1, 1, 0.5f);
    s->sunExponent = 30.0f;
    set3(s->haloColour, 1, 1, 0.78f);
    s->haloExponent = 400.0f;
    paletteColour(pov ? pov->iBackColor : 0, s->zenithColour);
    set3(s->horizonColour, 1, 1, 1);
    s->horizonExponent = 200.0f;
    s->groundOn = 0;
    s->groundResolution = 2.0f;
    paletteColour(pov ? pov->iBackColorB : 0, s->groundColour);
    set3(s->groundHorizonColour, 1, 0, 0);
    s->groundHorizonExponent = 200.0f;
    // Behind the scene, the background the point of view shows in its drawings (a grey without one).
    if (pov) paletteColour(pov->iBackColor, s->backgroundColour);
    else set3(s->backgroundColour, 0.5f, 0.5f, 0.5f);
    s->reserved596 = 0;
    s->reserved600[0] = s->reserved600[1] = 0;
    s->skyHorizonWidth = 1.0f;
    // Comes after groundColour and skyHorizonWidth have been set, because both are handed to the
    // engine here.
    tvSetSkyHorizon(s->groundColour, s->skyHorizonWidth);
    s->floorOn = 1;
    s->floorTransparent = 0;
    set3(s->floorColour, 1, 1, 1);
    s->fadingOn = 0;
    s->fadeNear = s->fadeNearBase = 1.0f;
    s->fadeFar = s->fadeFarBase = 10000.0f;
    s->fadeNearFactor = s->fadeFarFactor = 1.0f;
    s->reserved656[0] = s->reserved656[1] = s->reserved656[2] = 0;
    s->reserved656[3] = 0.5f;
    set3(s->clipPoint, 0, 0, 0);
    set3(s->clipNormal, 1, 1, 0);
    s->clipOn = 0;
    s->cutPlaneShown = 0;
    s->clipSides = 2;
    s->clipLayerMask = 3;
    set3(s->sectionColour, 1, 0, 0);
    set3(s->capColour, 0, 1, 0);
    s->clipThickness = 1.0f;
    s->clipWidthFactor = 1.0f;
    s->clipTravel = 10.0f;
    s->reserved760 = 0;
    s->built = 0;
    s->reserved765 = 1;
    s->edgeMode = 1;
    s->buildMode = 1;
    s->orphanFacets = 1;
    // 0.11666... of a half turn is 21 degrees, held in radians; the settings window turns it back
    // into degrees to show it.
    s->creaseAngle = float(3.14159265358979323846 * 0.11666666666666667);
    s->weldExponent = -5.0f;
    s->reservedState[0] = s->reservedState[1] = 0;
    s->captureOn = 0;
    s->captureInView = 0;
    s->tilesAcross = s->tilesDown = 1;
    std::memset(s->reserved948, 0, sizeof s->reserved948);
    // 0x7BF covers bits 0 to 5 and 7 to 10. Bit 6, TVF_NOEDGEOBJECTS, and the bits above 10 keep
    // the value they had; textures and cages are then switched on.
    s->displayFlags &= ~uint32_t(0x7BF);
    s->displayFlags |= TVF_TEXTURES | TVF_CAGES;
    s->edgeLightness = 50;
    s->xrayAlphaPercent = 15;
    s->transparentAlphaPercent = 30;
    std::memset(s->reserved1040, 0, sizeof s->reserved1040);
    bTavrelSwapBuffers = 1;
}

void Tavrel_FollowBackground(TvScene* s, const POV* pov) {
    if (!s || !pov) return;
    paletteColour(pov->iBackColor, s->backgroundColour);
    paletteColour(pov->iBackColor, s->zenithColour);
    paletteColour(pov->iBackColorB, s->groundColour);
    // The horizon line is sent to the engine from the ground colour, so groundColour must be
    // updated first. The record's own horizonColour stays as it is.
    tvSetSkyHorizon(s->groundColour, s->skyHorizonWidth);
}

// After Tavrel_InitScene a full reset has the last word on the fields they share: xrayAlphaPercent
// goes from 15 to 5, as in Tavrel_SceneForStoring.
void Tavrel_ResetScene(TvScene* s, int full) {
    s->engineRunning = 0;
    s->sceneCreated = 0;
    s->aglContext = 0;
    s->pixelFormat = 0;
    s->built = 0;
    s->reservedState[0] = s->reservedState[1] = 0;
    s->settingsDialogOpen = 0;
    s->clipOn = 0;
    s->captureOn = 0;
    s->captureInView = 0;
    s->contextPending = 1;
    s->reattachWindow = 1;
    s->tilesAcross = s->tilesDown = 1;
    s->edgeMode = 1;
    if (full) {
        s->autoDepth = 1;
        s->buildMode = 1;
        s->displayFlags &= ~uint32_t(TVF_AUXLAYERSHOWN);
        s->auxiliaryLayer = 0;
        s->xrayAlphaPercent = 5;
        s->transparentAlphaPercent = 30;
    }
}

// When the allocation fails *out is null, and Tavrel_RestorScene does nothing with a null copy, so
// the pair then leaves the scene as it is.
void Tavrel_SaveScene(const TvScene* s, TvScene** out) {
    auto* copy = static_cast<TvScene*>(std::malloc(sizeof(TvScene)));
    if (copy) std::memcpy(copy, s, sizeof(TvScene));
    *out = copy;
}

void Tavrel_RestorScene(TvScene* s, TvScene* saved) {
    if (!saved) return;
    std::memcpy(s, saved, sizeof(TvScene));
    // The copy is freed here: the saved pointer is dead after the call and serves for one restore.
    std::free(saved);
}

// Overwrites the record in place, so a caller that wants the earlier view back must have copied it
// first, for example with Tavrel_SaveScene. The edge colour mode and the cage bits stay as they
// were.
void Tavrel_SetSceneForDeskObj(TvScene* s) {
    s->skyOn = s->groundOn = s->fadingOn = s->clipOn = s->cutPlaneShown = 0;
    s->captureOn = s->uniformColourOn = s->orthoActive = s->axonometric = 0;
    for (auto& c : s->lightColours) set3(c, 1, 1, 1);
    s->autoDepth = 1;
    s->fullTransparency = 1;
    s->buildMode = 1;
    s->reservedState[0] = s->reservedState[1] = 0;
    s->transparentAlphaPercent = 30;
    s->displayFlags &= ~uint32_t(0x1 | TVF_HEADLIGHT | TVF_AUXLAYERSHOWN | TVF_XRAY);
    s->displayFlags |= TVF_TEXTURES;
    s->renderFlags = 425;
    s->renderFlags2 = 0x22ec021;
}

void Tavrel_ChangeCur(const TvScene* stored) {
    // These three describe the engine that is running now. They are read before the copy
    // overwrites them and put back after it.
    const uint8_t running = tvScene.engineRunning, created = tvScene.sceneCreated;
    const uint32_t context = tvScene.aglContext;
    std::memcpy(&tvScene, stored, sizeof(TvScene));
    tvScene.size = 1068;
    tvScene.engineRunning = running;
    tvScene.sceneCreated = created;
    tvScene.aglContext = context;
    tvScene.pixelFormat = 0;
    tvScene.built = 0;
    tvScene.reservedState[0] = tvScene.reservedState[1] = 0;
    tvScene.settingsDialogOpen = 0;
    tvScene.captureOn = tvScene.captureInView = 0;
    tvScene.tilesAcross = tvScene.tilesDown = 1;
    tvScene.edgeMode = 1;
    tvScene.contextPending = 0;
    tvScene.reattachWindow = 1;
    if (tvScene.legacyAntialias == 1) tvScene.renderFlags2 |= 1;
}

// The older layout: the same header, 76-byte cameras at 28 and 104, then the fields of 212..923 at 180..891.
void Tavrel_CopyTvSceneV0toV1(const uint8_t* v0, TvScene* s) {
    uint8_t* d = reinterpret_cast<uint8_t*>(s);
    s->size = 1068;
    for (int b : {4, 5, 16, 17, 18, 24, 25, 26}) d[b] = v0[b];
    for (int w : {8, 12, 20}) std::memcpy(d + w, v0 + w, 4);
    std::memcpy(d + 28, v0 + 28, 76);
    std::memcpy(d + 120, v0 + 104, 76);
    // Field by field: the padding of the target is kept.
    const size_t padding[][2] = {{229, 3}, {466, 2}, {481, 3}, {549, 3}, {614, 2}, {629, 3}, {714, 2},
                                 {766, 2}, {777, 3}, {926, 2}};
    // Offsets are those of the 1068-byte layout, and the older one lies 32 bytes lower because
    // each of its two cameras is 16 bytes shorter: 212 reads 180 and 923 reads 891. On a padding
    // offset the loop jumps, from 229 to 232 for instance.
    for (size_t off = 212; off < 924;) {
        size_t skip = 0;
        for (const auto& p : padding)
            if (p[0] == off) skip = p[1];
        if (skip) {
            off += skip;
            continue;
        }
        d[off] = v0[off - 32];
        ++off;
    }
    s->captureOn = s->captureInView = 0;
    s->tilesAcross = s->tilesDown = 1;
    s->imageWidth = 768;
    s->reserved944 = 1;
    std::memset(s->reserved948, 0, sizeof s->reserved948);
    // The old layout has no lightness: the neutral 50 (a value outside 0..100 would overflow the edge colours).
    s->edgeLightness = 50;
    s->auxiliaryLayer = 0xFFFF;
    s->xrayAlphaPercent = 1;
    s->transparentAlphaPercent = 50;
    std::memset(s->reserved1040, 0, sizeof s->reserved1040);
    // Clears bits 0 to 5 and the X-ray bit, so textures, headlight and auxiliary layer are off.
    // Bits 6 to 9 keep what the target held.
    s->displayFlags &= ~uint32_t(0x3F | TVF_XRAY);
}

// v0 needs room for 892 bytes: 180 of header and cameras, then 712 of fields. The last 16 bytes of
// each camera and the fields from offset 924 on, such as the capture settings and displayFlags,
// are dropped.
void Tavrel_CopyTvSceneV1toV0(const TvScene* s, uint8_t* v0) {
    const uint8_t* d = reinterpret_cast<const uint8_t*>(s);
    std::memcpy(v0, d, 28);
    const int32_t size = 892;
    std::memcpy(v0, &size, 4);
    std::memcpy(v0 + 28, d + 28, 76);
    std::memcpy(v0 + 104, d + 120, 76);
    std::memcpy(v0 + 180, d + 212, 924 - 212);
}

// The fade factors are ratios and stay. As the distances and their bases are scaled alike,
// fadeNear remains fadeNearFactor times fadeNearBase.
void Tavrel_ConvertToModelUnit(TvScene* s, float f) {
    s->nearDistance *= f;
    s->farDistance *= f;
    s->fadeNear *= f;
    s->fadeFar *= f;
    s->fadeNearBase *= f;
    s->fadeFarBase *= f;
    for (int i = 0; i < 3; ++i) {
        s->clipPoint[i] *= f;
        s->clipBasePoint[i] *= f;
    }
    s->reservedLength708 *= f;
}

void Tavrel_ConvertToNewOrigin(TvScene* s, float dx, float dy, float dz) {
    const float d[3] = {dx, dy, dz};
    for (int i = 0; i < 3; ++i) {
        // The new origin is given in old coordinates: with dx = 2 a point at x = 5 moves to 3.
        // Point and base point shift together, which keeps the offset between them.
        s->clipPoint[i] -= d[i];
        s->clipBasePoint[i] -= d[i];
    }
}

void Tavrel_SceneToStored(const TvScene* s, uint8_t out[1068]) {
    std::memcpy(out, s, 1068);
    Tavrel_TvSceneConvertEndian(out, kToFile);
}

TvScene Tavrel_SceneForStoring() {
    // Works on a copy, so a live record that is not set up yet stays that way.
    TvScene s = tvScene;
    if (s.size != 1068) {
        Tavrel_InitScene(&s, pCurPov);
        s.size = 1068;
        Tavrel_ResetScene(&s, 1);
    }
    return s;
}

// 1068 bytes or more are read as the current layout, 892 to 1067 as the older one, and less
// returns false with s untouched. The older layout does not cover the whole record, so the rest of
// s keeps its earlier content where the converter sets no value.
bool Tavrel_SceneFromStored(const uint8_t* bytes, size_t length, TvScene* s) {
    if (!bytes) return false;
    if (length >= 1068) {
        uint8_t rec[1068];
        std::memcpy(rec, bytes, 1068);
        Tavrel_TvSceneConvertEndian(rec, kFromFile);
        std::memcpy(s, rec, 1068);
    } else if (length >= kTvSceneV0Bytes) {
        uint8_t rec[kTvSceneV0Bytes];
        std::memcpy(rec, bytes, kTvSceneV0Bytes);
        // The older layout's converter is its own inverse (plain byte swaps).
        Tavrel_TvSceneV0ConvertEndian(rec);
        Tavrel_CopyTvSceneV0toV1(rec, s);
    } else {
        return false;
    }
    s->size = 1068;
    s->engineRunning = s->sceneCreated = 0;
    s->aglContext = s->pixelFormat = 0;
    s->built = 0;
    s->settingsDialogOpen = 0;
    s->captureOn = s->captureInView = 0;
    return true;
}

namespace {

OBJECT* Deepest(OBJECT* object, LAYER* layer, bool* found, int depth)
{
    // The depth limit ends the descent when child links form a loop, since a chain without a loop
    // cannot be longer than the layer's number of objects. Child indices outside the layer and
    // links of an object to itself are skipped below.
    if (*found || object->iNbChild <= 0 || !object->pChildList || depth > layer->iNbObject)
        return object;
    for (int k = 0; k < object->iNbChild; ++k) {
        int child = object->pChildList[k];
        if (child < 0 || child >= layer->iNbObject)
            continue;
        OBJECT* c = &layer->pObject[child];
        if (c != object && !(c->wFlags & OBJ_FLAGGED))
            return Deepest(c, layer, found, depth + 1);
    }
    *found = true;
    return object;
}

}  // namespace

OBJECT* Tavrel_GetDeepest(OBJECT* object, LAYER* layer, bool* found) { return Deepest(object, layer, found, 0); }
