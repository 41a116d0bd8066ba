// The document's saved points of view: making one current by groups of fields, the static cameras, and the
// chunks that carry them in documents.
#include "viewpoints/povarray.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "dimensions/cotation.h"
#include "dimensions/cotpalette.h"
#include "display/scene.h"
#include "documents/byteorder.h"
#include "documents/chunkio.h"
#include "documents/natif.h"
#include "documents/povrecords.h"
#include "drawing/drawwin.h"
#include "drawing/fourviews.h"
#include "model/layer.h"
#include "model/heap.h"
#include "model/model.h"
#include "panels/grid.h"
#include "managers/objectmanager.h"
#include "panels/palette.h"
#include "panels/userscale.h"
#include "platform/events.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/zoom.h"
#include "viewpoints/povfolder.h"
#include "windowing/messages.h"
#include "windowing/strings.h"
#include "windowing/sound.h"
#include "windowing/toolbar.h"

// Keeps a document's saved views in two parallel arrays, entries and display-engine scenes, and
// moves them between the live view, big-endian records and document chunks. Applying a view goes
// from its stored record to a live one, then through Pov_ChangeCur, which copies the field groups
// chosen by iPovShowFlag and sets the model, grid, palette and window to match. Capturing runs the
// other way: the current record is copied, completed with layers, view kind and back-end, and
// paired with the live scene. Pov_MatchScenes runs before the code that adds, removes, moves or
// replaces entries, because the scene of an entry is found by index alone.
std::vector<POVENTRY> pPov;
std::vector<STOREDSCENE> pTvScene;
int32_t iNumCurPov = -1;
std::array<std::vector<uint8_t>, 4> StaticCam;

namespace {

// Top four bits of a layer entry. Entry 0x80000005 is layer 5 with the X-ray mark, and clearing
// this mask leaves the plain number 5.
constexpr uint32_t kEntryFlags = 0xF0000000u;
constexpr uint32_t kGridBit = 1u << 25;

uint32_t bits(std::initializer_list<int> list) {
    uint32_t m = 0;
    for (int b : list) m |= 1u << b;
    return m;
}
uint32_t rangeBits(int from, int to) {
    uint32_t m = 0;
    for (int b = from; b <= to; ++b) m |= 1u << b;
    return m;
}

const uint32_t kCameraBits = bits({12});
constexpr uint32_t kPresentationFlag = 1u << 22;
// The camera, display and light masks share no bit, so copying one group leaves the flags of the
// others alone. Bit 22, the presentation mark, is in none of them, so Pov_Update never carries it
// over.
const uint32_t kDisplayBits = rangeBits(2, 7) | rangeBits(9, 11) | rangeBits(13, 19) | bits({21}) |
                              rangeBits(23, 27) | bits({29, 30});
const uint32_t kLightBits = bits({0, 8, 20});

// Replaces the bits under the mask and keeps the rest: to 1010, from 0101 and mask 0011 give 1001.
void copyBits(uint32_t& to, uint32_t from, uint32_t mask) { to = (to & ~mask) | (from & mask); }

// The current point of view shows the listed layers, the first one found current.
void showLayers(const std::vector<uint32_t>& layers) {
    if (!pLayer) return;
    // Every layer is hidden first, so that those still visible afterwards are the listed ones.
    for (int i = iFirstLayer; i <= iLastLayer; ++i)
        if (pLayer[i]) pLayer[i]->wFlags &= uint16_t(~LAYER_VISIBLE);
    LAYER* first = nullptr;
    for (uint32_t entry : layers) {
        LAYER* l = LAY_GetPtr(int(entry));
        // A view may name a layer that no longer exists; it is skipped, and if none is found the
        // current layer stays as it was.
        if (!l) continue;
        l->wFlags |= LAYER_VISIBLE;
        if (!first) first = l;
    }
    if (first) LAY_ChangeCur(first, 1);
    // Comes after the visibility flags are final, so that the extents are computed from the new
    // state.
    Model_CalculGroupExtrema(&globalModelExtrema);
}

// Needs the raw entries, since it reads bit 31; call it before clearedEntries has removed the
// flags. Layers that are not listed keep their X-ray state.
void setXRayStates(const std::vector<uint32_t>& layers) {
    for (uint32_t entry : layers)
        if (LAYER* l = LAY_GetPtr(int(entry & ~kEntryFlags))) {
            if (entry & 0x80000000u) l->wFlags |= LAYER_XRAY;
            else l->wFlags &= uint16_t(~LAYER_XRAY);
        }
}

// Works on a copy, so the saved entry keeps its marks. showLayers uses the whole word as a layer
// number and would look up the wrong one if a flag were left in.
std::vector<uint32_t> clearedEntries(const std::vector<uint32_t>& layers) {
    std::vector<uint32_t> out(layers);
    for (uint32_t& e : out) e &= ~kEntryFlags;
    return out;
}

// The 2D back-end a point of view records: 3 the path-based drawing, 1 fast pixel drawing.
void selectBackEnd(uint32_t backEnd) {
    // The two switches are changed together so that they are never both on. Any other value, such
    // as 0 for a view that recorded neither, leaves the present choice in force.
    if (backEnd == 3) bDrawWithQuartz = 1, bDrawWithFastDraw = 0;
    else if (backEnd == 1) bDrawWithFastDraw = 1, bDrawWithQuartz = 0;
}

// The back-end word of a stored point of view.
uint32_t storedBackEnd(const uint8_t* stored) { return Endian_GetBE16(stored + 368); }

// The caller must have checked that rec holds kPovSize bytes and list holds 4 * count bytes;
// nothing is checked here.
POVENTRY entryFromStored(const uint8_t* rec, const uint8_t* list, uint32_t count) {
    POVENTRY e;
    // The live record starts from the current view, so a field that the stored form does not
    // supply still has a usable value.
    if (pCurPov) e.pov = *pCurPov;
    else Pov_Init(&e.pov);
    // The whole image is kept beside the live record, so that fields without a live counterpart
    // can be written back unchanged.
    std::memcpy(e.stored.data(), rec, kPovSize);
    POV_StoredToLive(rec, e.pov);
    // The derived terms only: the stored eye stays as it was written.
    Pov_Calcul(&e.pov, POVCALC_AZIMUTH | POVCALC_ELEVATION | POVCALC_ROLL | POVCALC_PYRAMID);
    for (uint32_t k = 0; k < count; ++k) e.layers.push_back(Endian_GetBE32(list + 4 * k));
    return e;
}

// The display-engine scene stored for saved point of view `index` made live.
void installSavedScene(int index) {
    if (index < 0 || size_t(index) >= pTvScene.size()) return;
    // The stored record is read into a copy of the live scene; if it does not read, the live scene
    // has not been touched.
    TvScene scene = tvScene;
    if (Tavrel_SceneFromStored(pTvScene[size_t(index)].data(), kTvSceneSize, &scene)) Tavrel_ChangeCur(&scene);
}

}  // namespace

void Pov_AppendStored(const POVENTRY& e, std::vector<uint8_t>& out, bool keepReferences) {
    // The position is kept as an offset because resize may move the buffer; rec is taken only
    // after it.
    const size_t at = out.size();
    out.resize(at + kPovSize + 4 * e.layers.size());
    uint8_t* rec = out.data() + at;
    POV_LiveToStored(e.pov, e.stored.data(), rec);
    // The list and data words stay those of the stored image when asked; the count is that of the list.
    if (keepReferences) {
        std::memcpy(rec + 256, e.stored.data() + 256, 4);
        std::memcpy(rec + 384, e.stored.data() + 384, 4);
    }
    // The count is taken from the vector and not from the stored image, as a reader relies on it
    // to find where the next record begins.
    Endian_PutBE32(rec + 252, uint32_t(e.layers.size()));
    for (size_t k = 0; k < e.layers.size(); ++k) Endian_PutBE32(rec + kPovSize + 4 * k, e.layers[k]);
}

// All or nothing: entries are gathered in a local vector, and both out and *at change only once
// the last one has been read.
bool Pov_ReadStoredEntries(const uint8_t* data, size_t size, uint32_t n, size_t* at, std::vector<POVENTRY>& out) {
    std::vector<POVENTRY> read;
    size_t pos = *at;
    for (uint32_t i = 0; i < n; ++i) {
        // The first test keeps the unsigned subtraction in the second from wrapping round.
        if (pos > size || size - pos < kPovSize) return false;
        const uint32_t count = Endian_GetBE32(data + pos + 252);
        // Dividing the bytes left avoids the overflow that multiplying a huge count by 4 could
        // cause. With 12 bytes after the record, a count of 3 passes and 4 fails.
        if (count > (size - pos - kPovSize) / 4) return false;
        read.push_back(entryFromStored(data + pos, data + pos + kPovSize, count));
        pos += kPovSize + 4 * size_t(count);
    }
    out.insert(out.end(), read.begin(), read.end());
    *at = pos;
    return true;
}

namespace {

// The table is a big-endian count in four bytes, then the records, hence the start at offset 4.
// Bytes after the last counted record are ignored.
bool readPovTable(const std::vector<uint8_t>& p, std::vector<POVENTRY>& out) {
    if (p.size() < 4) return false;
    size_t at = 4;
    return Pov_ReadStoredEntries(p.data(), p.size(), Endian_GetBE32(p.data()), &at, out);
}

}  // namespace

// Each group is copied on its own, so a caller can bring, say, the lights of q without its camera.
// The layers group works on the model's layers and not on p, which is why it is skipped unless p
// is the current point of view.
void Pov_Update(POV* p, const POV& q, const std::vector<uint32_t>* layers, int32_t groups) {
    if (!p || p == &q) return;
    if (groups & POVGROUP_CAMERA) {
        p->flTargetX = q.flTargetX, p->flTargetY = q.flTargetY, p->flTargetZ = q.flTargetZ;
        p->flFocal = q.flFocal, p->flDistance = q.flDistance;
        p->flAzimuth = q.flAzimuth, p->flElevation = q.flElevation, p->flRoll = q.flRoll;
        p->flEyeX = q.flEyeX, p->flEyeY = q.flEyeY, p->flEyeZ = q.flEyeZ;
        p->flFar = q.flFar, p->flNear = q.flNear;
        p->flOrthoScale = q.flOrthoScale, p->flPanX = q.flPanX, p->flPanY = q.flPanY;
        p->iViewKind = q.iViewKind;
        copyBits(p->dwFlags, q.dwFlags, kCameraBits);
        // The dimension scale is copied by the camera group and by the display group, so either
        // one alone brings it.
        p->flDimViewScale = q.flDimViewScale;
        // Recomputed last, once the target, angles, distance and eye it starts from are all in
        // place.
        Pov_Calcul(p, 47);
    }
    if ((groups & POVGROUP_LAYERS) && p == pCurPov && layers) {
        showLayers(*layers);
    }
    if (groups & POVGROUP_DISPLAY) {
        p->iRenderType = q.iRenderType, p->iPalette = q.iPalette, p->iPenWidth = q.iPenWidth;
        std::memcpy(p->edgeColor, q.edgeColor, sizeof p->edgeColor);
        p->flDimViewScale = q.flDimViewScale;
        copyBits(p->dwFlags, q.dwFlags, kDisplayBits);
    }
    if (groups & POVGROUP_LIGHTS) {
        std::memcpy(p->iLightIntensity, q.iLightIntensity, sizeof p->iLightIntensity);
        p->flSunAzimuth = q.flSunAzimuth, p->flSunElevation = q.flSunElevation;
        std::memcpy(p->iLightAzimuth, q.iLightAzimuth, sizeof p->iLightAzimuth);
        std::memcpy(p->iLightElevation, q.iLightElevation, sizeof p->iLightElevation);
        copyBits(p->dwFlags, q.dwFlags, kLightBits);
    }
    if (groups & POVGROUP_WINDOW) {
        p->iBackColor = q.iBackColor, p->iBackType = q.iBackType, p->iBackPercent = q.iBackPercent;
        p->iBackColorB = q.iBackColorB, p->iSkyMode = q.iSkyMode, p->iGroundMode = q.iGroundMode;
        p->iBackBrush = q.iBackBrush;
        p->iWindowMode = q.iWindowMode;
        std::memcpy(p->rcWindow, q.rcWindow, sizeof p->rcWindow);
    }
}

// Once the groups are copied, the settings below are read from pCurPov and not from q, so a group
// left out of iPovShowFlag keeps its present values. The window mode is the exception: it is taken
// from q.
void Pov_ChangeCur(const POV& q, const std::vector<uint32_t>* layers) {
    if (!pCurPov) return;
    // The mode in force is noted before Pov_Update, which may overwrite it with that of q.
    const int32_t m0 = pCurPov->iWindowMode;
    Pov_Update(pCurPov, q, layers, iPovShowFlag);
    const int32_t m1 = q.iWindowMode;
    flLastSelectedScale = pCurPov->flOrthoScale;
    // The four-view display is taken down before the model is set to a single view; kind 9 stands
    // for the four views.
    if (bFlag[1] == 1 && pCurPov->iViewKind != 9) FourViews_Destroy();
    bGridVisible = (pCurPov->dwFlags & kGridBit) ? 1 : 0;
    Pal_ChangeCur(pCurPov->iPalette, 0);
    // Zero means that the view recorded no dimension scale, so the present one stays.
    if (pCurPov->flDimViewScale != 0.0f) flCotationViewScale = pCurPov->flDimViewScale;
    bNoDisplay = 1;
    Model_SetView(pCurPov->iViewKind);
    bNoDisplay = 0;
    Model_AddToZoomLevel();
    // The record goes back to the mode actually in force; the window has not changed yet, and
    // DRAW_SetDrawWindowMode below is what makes the change.
    pCurPov->iWindowMode = m0;
    // A mode outside this range is ignored, as is one equal to the present mode.
    if (m1 != m0 && m1 >= DRAWMODE_FULLSCREEN && m1 <= DRAWMODE_WINDOWED) {
        bNoDisplay = 1;
        DRAW_SetDrawWindowMode(m1, 1, 0, 0);
        bNoDisplay = 0;
    }
    // Created last, when the window already has its final mode.
    if (pCurPov->iViewKind == 9) FourViews_Create();
}

void Pov_UpdateInterfaceWithPOV(const POV& pov) {
    // Entry 1 is the default for render types not listed below. Several types can share an entry:
    // types 4 to 8 all show entry 6.
    int32_t shown = 1;
    switch (pov.iRenderType) {
        case 1: shown = 2; break;
        case 2: shown = 3; break;
        case 3: shown = 4; break;
        case 4: case 5: case 6: case 7: case 8: shown = 6; break;
        case 11: shown = 5; break;
        default: break;
    }
    XControl_Notify(XCN_COMBOSETVALUE, 335, shown, 0);
    // The dimension-scale combos show the dimension scale the view brought.
    if (pov.flDimViewScale != 0.0f) {
        Cotation_Main_SetViewScaleComboBoxText();
        Cotation_Main_SyncDimScaleCombos();
    }
    XControl_Notify(XCN_COMBOSETVALUE, 365, intptr_t(plat::FourCC("aech")), 0);
    XControl_Notify(XCN_COMBOSELECT, 365, intptr_t(AideNum_MenuTexts().size()), 0);
    ObjectManager_ResetNeeded(0xFFFF);
    XToolBar_AllRedraw();
}

// The order matters: X-ray marks are read from the raw entries before they are cleared, and the
// show mask is set before Pov_ChangeCur, which reads it.
bool Pov_MakeSavedCurrent(int index) {
    if (index < 0 || index >= iNbPov()) return false;
    POVENTRY& e = pPov[size_t(index)];
    // The saved scene is installed for render type 11 alone; other types leave the live scene as
    // it is.
    if (e.pov.iRenderType == 11) installSavedScene(index);
    setXRayStates(e.layers);
    const std::vector<uint32_t> layers = clearedEntries(e.layers);
    // 127 sets bits 0 to 6, which covers the six groups of Pov_Update. The mask keeps this value
    // afterwards.
    iPovShowFlag = 127;
    Pov_ChangeCur(e.pov, &layers);
    selectBackEnd(storedBackEnd(e.stored.data()));
    return true;
}

bool Pov_ShowHyperPOV(const std::vector<uint8_t>& block) {
    // The head is the version word, the POV record and the scene; past this test they can be read
    // without further checks.
    if (block.size() < kHyperPovHeadSize) return false;
    const uint8_t* rec = block.data() + 4;
    // The count is limited to the entries the block really holds: a count of 10 with 12 bytes
    // after the head gives 3. The zero word that Pov_MakeHyperPOVfromSaved appends is not taken
    // for a layer, since the record's count leaves it out.
    const uint32_t n = std::min<uint32_t>(Endian_GetBE32(rec + 252), uint32_t((block.size() - kHyperPovHeadSize) / 4));
    POVENTRY e = entryFromStored(rec, block.data() + kHyperPovHeadSize, n);
    setXRayStates(e.layers);
    const std::vector<uint32_t> layers = clearedEntries(e.layers);
    if (e.pov.iRenderType == 11) {
        TvScene scene = tvScene;
        if (Tavrel_SceneFromStored(block.data() + 4 + kPovSize, kTvSceneSize, &scene)) Tavrel_ChangeCur(&scene);
    }
    iPovShowFlag = 127;
    Pov_ChangeCur(e.pov, &layers);
    selectBackEnd(storedBackEnd(rec));
    return true;
}

namespace {

// The name of the current view kind (localised strings 17 to 24).
std::string viewName() {
    // The four-view display comes first, whatever iLastShow says. A kind not listed gives an empty
    // name.
    if (bFlag[1] == 1) return LS(17);
    switch (iLastShow) {
        case 1: return LS(18);
        case 2: return LS(23);
        case 3: return LS(20);
        case 4: return LS(24);
        case 6: return LS(19);
        case 7: return LS(22);
        case 8: return LS(21);
        default: return {};
    }
}

// Pass -1 as self to compare with every entry; otherwise an entry would clash with its own name.
bool nameTaken(const std::vector<POVENTRY>& povs, const std::string& name, int self) {
    for (size_t i = 0; i < povs.size(); ++i)
        if (int(i) != self && Pov_NameUtf8(povs[i].pov) == name) return true;
    return false;
}

std::string storedName(const char name[40]) { return plat::StoredFieldToUtf8(name, kPovNameSize); }

// A name for the field: cut between letters so that `suffix` still fits after it.
std::string withSuffix(const std::string& name, const std::string& suffix) {
    // One byte of the field is left for the terminator: with "#12", the name gets at most 40 - 1 -
    // 3 = 36 bytes. The inner min keeps the subtraction from wrapping when the suffix is longer
    // than the field.
    return plat::CutUtf8(name, kPovNameSize - 1 - std::min(suffix.size(), kPovNameSize - 1)) + suffix;
}

}  // namespace

std::string Pov_NameUtf8(const POV& pov) { return plat::StoredFieldToUtf8(pov.szName); }

void Pov_SetNameUtf8(POV* pov, const std::string& utf8) {
    if (pov) plat::StoreUtf8Name(pov->szName, utf8);
}

void Pov_SetNamePrefixWithView(char name[40]) {
    const std::string view = UTIL_MacRomanToUtf8(viewName().c_str());
    const std::string own = storedName(name);
    // A name that already begins with the view name is left alone, so repeated calls do not pile
    // up prefixes. With view "Top", "roof" becomes "Top-roof" and then stays so.
    if (view.empty() || own.compare(0, view.size(), view) == 0) return;
    plat::StoreUtf8Name(name, kPovNameSize, view + "-" + own);
}

int Pov_BuildName(const char* base, char out[40], const std::vector<POVENTRY>* povs) {
    const std::string start = UTIL_MacRomanToUtf8(viewName().c_str()) + "-" + UTIL_MacRomanToUtf8(base ? base : "");
    for (int i = 1; i <= 9999; ++i) {
        // The candidate is compared after being cut to the field, so two long names that differ
        // only past the cut are still seen as equal.
        const std::string candidate = withSuffix(start, "#" + std::to_string(i));
        if (!povs || !nameTaken(*povs, candidate, -1)) {
            plat::StoreUtf8Name(out, kPovNameSize, candidate);
            return 1;
        }
    }
    return 0;
}

// A name that is already unique is not touched. If another entry is called "Roof", this one
// becomes "Roof_1", or "Roof_2" when that is taken too.
void Pov_DeAliasName(char name[40], const std::vector<POVENTRY>& povs, int self) {
    const std::string own = storedName(name);
    if (!nameTaken(povs, own, self)) return;
    for (int j = 1; j <= 9998; ++j) {
        const std::string candidate = withSuffix(own, "_" + std::to_string(j));
        if (!nameTaken(povs, candidate, self)) {
            plat::StoreUtf8Name(name, kPovNameSize, candidate);
            return;
        }
    }
}

int Pov_CanVectorial() {
    const int t = pCurPov ? pCurPov->iRenderType : 0;
    return t == 0 || t == 10 || t == 11 ? 0 : 1;
}

// Both arrays are emptied together to keep them paired. Folders and static cameras stay;
// Pov_ResetDocument clears those as well.
void Pov_AllDelete() {
    pPov.clear();
    pTvScene.clear();
    iNumCurPov = -1;
}

STOREDSCENE Pov_CurrentStoredScene() {
    STOREDSCENE s{};
    Tavrel_SceneToStored(&tvScene, s.data());
    // The run-time part is cleared in the stored copy, so the live scene keeps its own.
    Tavrel_TvSceneClearRunTime(s.data());
    return s;
}

void Pov_MatchScenes() {
    // Extra scenes are dropped from the end. With 5 points of view and 3 scenes, indices 3 and 4
    // receive the live scene.
    if (pTvScene.size() > pPov.size()) pTvScene.resize(pPov.size());
    while (pTvScene.size() < pPov.size()) pTvScene.push_back(Pov_CurrentStoredScene());
}

namespace {

void putStored32(POVENTRY& e, size_t at, uint32_t v) { Endian_PutBE32(e.stored.data() + at, v); }

// The 2D back-end in force: 1 fast pixel drawing, 3 the path-based drawing, 0 neither.
int backEndInForce() { return bDrawWithFastDraw ? 1 : bDrawWithQuartz ? 3 : 0; }

// The list is copied into a vector before the buffer obtained from the layer code is given up, so
// callers have nothing to free.
std::vector<uint32_t> visibleLayersForView() {
    int32_t* list = nullptr;
    const int n = LAY_GetSelectedListForView(&list);
    std::vector<uint32_t> out;
    for (int k = 0; k < n; ++k) out.push_back(uint32_t(list[k]));
    if (list) AllocPtr2_(&list, 0, 0);
    return out;
}

// The stored fields that the live record does not hold start from the current point of view's.
POVENTRY entryOfCurrent() {
    POVENTRY e;
    if (pCurPov) e.pov = *pCurPov;
    else Pov_Init(&e.pov);
    e.pov.iSize = int32_t(kPovSize);
    // The image comes from the held POC2 chunk when there is one long enough, so that fields
    // unknown to the live record survive. Otherwise it is built from the live record alone.
    const HELDCHUNK* h = Natif_FindHeld(gNatifHeld, natif_tag::POC2);
    if (h && h->payload.size() >= kPovSize) std::memcpy(e.stored.data(), h->payload.data(), kPovSize);
    else POV_LiveToStored(e.pov, nullptr, e.stored.data());
    return e;
}

}  // namespace

// Part of the state goes to the live record and part straight to the stored image, at offsets 260
// and 368. The two are merged when Pov_AppendStored writes the entry.
void Pov_MakeHyperPov(POVENTRY& e, bool presentation) {
    e.layers.clear();
    for (uint32_t n : visibleLayersForView()) {
        const LAYER* l = LAY_GetPtr(int(n));
        // Layer 5 in X-ray is recorded as 0x80000005, the form setXRayStates reads back.
        e.layers.push_back(n | (l && (l->wFlags & LAYER_XRAY) ? 0x80000000u : 0u));
    }
    putStored32(e, 260, uint32_t(iLayerAction));
    e.pov.iViewKind = bFlag[1] == 1 ? 9 : iLastShow;
    if (bGridVisible) e.pov.dwFlags |= kGridBit;
    else e.pov.dwFlags &= ~kGridBit;
    // When neither back-end is in force, the word already in the stored image is kept.
    if (const int b = backEndInForce()) Endian_PutBE16(e.stored.data() + 368, uint16_t(b));
    if (presentation) e.pov.dwFlags |= kPresentationFlag;
    else e.pov.dwFlags &= ~kPresentationFlag;
}

std::vector<uint8_t> Pov_MakeHyperPOVfromCurrentPOV(const char* name) {
    POVENTRY e = entryOfCurrent();
    Pov_MakeHyperPov(e, false);
    // A view without visible layers makes no block, so callers must expect an empty result.
    if (e.layers.empty()) return {};
    std::memset(e.pov.szName, 0, sizeof e.pov.szName);
    // At most 39 bytes are copied, which leaves room for the terminator in the 40-byte field.
    std::snprintf(e.pov.szName, sizeof e.pov.szName, "%.39s", name ? name : "");
    std::vector<uint8_t> pov;
    Pov_AppendStored(e, pov, false);
    std::vector<uint8_t> block(4);
    Endian_PutBE32(block.data(), 2);
    // The record and its layer entries were built in one piece; they are split here because the
    // block has the scene between them.
    block.insert(block.end(), pov.begin(), pov.begin() + kPovSize);
    const STOREDSCENE scene = Pov_CurrentStoredScene();
    block.insert(block.end(), scene.begin(), scene.end());
    block.insert(block.end(), pov.begin() + kPovSize, pov.end());
    return block;
}

std::vector<uint8_t> Pov_MakeHyperPOVfromSaved(const POVENTRY& e, const STOREDSCENE& scene) {
    std::vector<uint8_t> pov;
    Pov_AppendStored(e, pov, false);
    std::vector<uint8_t> block(4);
    Endian_PutBE32(block.data(), 2);
    block.insert(block.end(), pov.begin(), pov.begin() + kPovSize);
    block.insert(block.end(), scene.begin(), scene.end());
    block.insert(block.end(), pov.begin() + kPovSize, pov.end());
    // The record's layer count was written earlier and does not include this extra word.
    block.resize(block.size() + 4, 0);
    return block;
}

int Pov_AddCurrent(bool presentation) {
    // Done before the push, so that the new scene lands at the index of the new entry. With 3
    // entries and 2 scenes, a third scene is added first, then both arrays grow to 4 and the
    // answer is 3.
    Pov_MatchScenes();
    POVENTRY e = entryOfCurrent();
    Pov_MakeHyperPov(e, presentation);
    pPov.push_back(std::move(e));
    pTvScene.push_back(Pov_CurrentStoredScene());
    return int(pPov.size()) - 1;
}

bool Pov_Delete(int index) {
    if (index < 0 || index >= iNbPov()) {
        Sound(1);
        return false;
    }
    Pov_MatchScenes();
    int position = 0;
    // The folder is searched before the erase, while the entry it is looked up by still exists.
    const int folder = POVFOLDER_IsPOVInAFolder(pPovFolders, pPov[size_t(index)].pov, &position);
    if (folder >= 0) POVFOLDER_RemovePovIndexFolderIndex(pPovFolders[size_t(folder)], position);
    pPov.erase(pPov.begin() + index);
    pTvScene.erase(pTvScene.begin() + index);
    return true;
}

void Pov_Move(int from, int to) {
    const int n = iNbPov();
    if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
    Pov_MatchScenes();
    // The same rotation is applied to both arrays, so each scene follows its entry. For A B C D,
    // moving 0 to 2 gives B C A D, and moving 3 to 1 gives A D B C.
    auto rotate = [from, to](auto& v) {
        if (from < to) std::rotate(v.begin() + from, v.begin() + from + 1, v.begin() + to + 1);
        else std::rotate(v.begin() + to, v.begin() + from, v.begin() + from + 1);
    };
    rotate(pPov);
    rotate(pTvScene);
}

void Pov_ReplaceWithCurrent(int index) {
    if (index < 0 || index >= iNbPov()) return;
    Pov_MatchScenes();
    POVENTRY& e = pPov[size_t(index)];
    char name[40];
    // The name and the presentation mark are saved first, because the new entry is built from the
    // current view and overwrites both.
    std::memcpy(name, e.pov.szName, sizeof name);
    const bool presentation = (e.pov.dwFlags & kPresentationFlag) != 0;
    POVENTRY fresh = entryOfCurrent();
    Pov_MakeHyperPov(fresh, presentation);
    std::memcpy(fresh.pov.szName, name, sizeof name);
    e = std::move(fresh);
    pTvScene[size_t(index)] = Pov_CurrentStoredScene();
}

void Pov_ResetDocument() {
    Pov_AllDelete();
    POVFOLDER_ReleaseObj(pPovFolders);
    Pov_DeleteStaticCameras();
}

void Pov_DeleteStaticCameras() {
    for (auto& c : StaticCam) c.clear();
}

int Pov_CountStaticCameras() {
    int n = 0;
    for (const auto& c : StaticCam) n += c.empty() ? 0 : 1;
    return n;
}

// Cameras are numbered from 1, so camera 1 is element 0 of StaticCam.
std::array<char, 40> Pov_StaticCameraName(int number) {
    std::array<char, 40> name{};
    if (number < 1 || number > 4 || StaticCam[size_t(number - 1)].size() < kHyperPovHeadSize) return name;
    // Offset 8 is the 4-byte version word plus 4 bytes into the POV record. Copying 39 bytes into
    // a zeroed array leaves the last byte as terminator.
    std::memcpy(name.data(), StaticCam[size_t(number - 1)].data() + 8, 39);
    return name;
}

// Chunks of other kinds stay in the list. A recognised one is removed even when its content does
// not read.
void Pov_TakeDocumentChunks(std::vector<HELDCHUNK>& held) {
    for (auto it = held.begin(); it != held.end();) {
        if (!Pov_IsDocumentChunk(it->tag)) {
            ++it;
            continue;
        }
        const std::vector<uint8_t>& p = it->payload;
        if (it->tag == natif_tag::POP2) {
            std::vector<POVENTRY> povs;
            // A table that fails to read leaves the present points of view in place, but the menu
            // selection is reset either way.
            if (readPovTable(p, povs)) pPov = std::move(povs);
            iNumCurPov = -1;
        } else if (it->tag == natif_tag::POVF) {
            POVFOLDER_ReadStored(p.data(), p.size(), pPovFolders);
        } else if (it->tag == natif_tag::SNP1) {
            const uint32_t m = p.size() >= 4 ? Endian_GetBE32(p.data()) : 0;
            pTvScene.clear();
            // The loop stops at the last whole record the payload holds, however large the
            // announced count is.
            for (uint32_t k = 0; k < m && 4 + size_t(k + 1) * kTvSceneSize <= p.size(); ++k) {
                STOREDSCENE s{};
                std::memcpy(s.data(), p.data() + 4 + size_t(k) * kTvSceneSize, kTvSceneSize);
                pTvScene.push_back(s);
            }
        } else {
            // Pov_IsDocumentChunk has limited the tag to CAM1 to CAM4 by now, so the difference is
            // 0 to 3.
            auto& cam = StaticCam[size_t(it->tag - natif_tag::CAM1)];
            // Its size, then that many bytes; a chunk too short for either leaves the camera as it was.
            if (p.size() >= 4) {
                const uint32_t s = Endian_GetBE32(p.data());
                // A size of 0 passes and empties the camera.
                if (s <= p.size() - 4) cam.assign(p.begin() + 4, p.begin() + 4 + s);
            }
        }
        // The reference p dies with the chunk here; whatever is needed must have been copied out
        // before.
        it = held.erase(it);
    }
    // Waits until all chunks are read, as the points of view and their scenes may come in either
    // order.
    Pov_MatchScenes();
}

bool Pov_IsDocumentChunk(uint32_t tag) {
    using natif_tag::CAM1, natif_tag::CAM4;
    return tag == natif_tag::POP2 || tag == natif_tag::POVF || tag == natif_tag::SNP1 || (tag >= CAM1 && tag <= CAM4);
}

// Expects a tag that Pov_IsDocumentChunk accepts: whatever is not one of the first three is used
// to index the static cameras.
bool Pov_WriteDocumentChunk(DOCSINK& out, uint32_t tag) {
    std::vector<uint8_t> p;
    if (tag == natif_tag::POP2) {
        p.resize(4);
        Endian_PutBE32(p.data(), uint32_t(pPov.size()));
        // References are kept here, unlike in HYPERPOV blocks, so the list and data words go back
        // to the document as they were read.
        for (const POVENTRY& e : pPov) Pov_AppendStored(e, p, true);
    } else if (tag == natif_tag::POVF) {
        POVFOLDER_AppendStored(pPovFolders, p);
    } else if (tag == natif_tag::SNP1) {
        Pov_MatchScenes();
        p.resize(4);
        Endian_PutBE32(p.data(), uint32_t(pTvScene.size()));
        for (const STOREDSCENE& s : pTvScene) p.insert(p.end(), s.begin(), s.end());
    } else {
        const auto& cam = StaticCam[size_t(tag - natif_tag::CAM1)];
        // A camera that does not exist writes no chunk, and this counts as success.
        if (cam.empty()) return true;
        p.resize(4);
        Endian_PutBE32(p.data(), uint32_t(cam.size()));
        p.insert(p.end(), cam.begin(), cam.end());
    }
    return Chunk_PutChunk(out, tag, p.data(), p.size());
}

void PovArray_ChangeScenes(const std::function<void(TvScene*)>& change)
{
    change(&tvScene);
    for (STOREDSCENE& stored : pTvScene) {
        // For the stored scenes the callback receives this temporary, so it must not keep the
        // pointer after it returns.
        TvScene scene{};
        if (!Tavrel_SceneFromStored(stored.data(), stored.size(), &scene))
            continue;
        change(&scene);
        Tavrel_SceneToStored(&scene, stored.data());
    }
}
