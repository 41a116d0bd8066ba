/*
 * Replaces or joins selected facets of a layer with the mesh library's help, in two one-shot
 * commands. Quadrangulating builds a cage from the chosen facets, lets the library pair them and
 * writes the library's last level back. Connecting hands two facets to the library and adds the
 * quadrangles it returns as new facets and vectors. Both record their undo step once the library
 * has succeeded and before the new facets are written. The connect settings sit in one shared
 * record, which a modal dialog edits and a 12-byte form stores.
 */
#include "sculpt/quadconnect.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "drawing/drawwin.h"
#include "meshlib/nusko.h"
#include "model/facet.h"
#include "model/facetedge.h"
#include "model/heap.h"
#include "model/vector.h"
#include "panels/linestyle.h"
#include "panels/palette.h"
#include "platform/events.h"
#include "platform/interface.h"
#include "shell/bigendian.h"
#include "view/selection.h"
#include "windowing/colorctl.h"
#include "windowing/dialog.h"
#include "windowing/msgbox.h"
#include "windowing/strings.h"
#include "sculpt/meshbridge.h"
#include "sculpt/meshfreeze.h"
#include "view/undo.h"
#include "windowing/sound.h"

int QUAD_Generate(LAYER* layer, const QUADOPTIONS& options)
{
    // Levels are counted from 1 but extracted from 0, so with 2 levels the last one is level 1.
    // With no level at all, extraction is not tried.
    const int32_t levels = NkGetLevelCount();
    MESH surface{};
    MESH_Init(&surface, layer);
    // The mesh itself is on the stack, so both ways out release only the arrays it points to.
    if (!layer || levels <= 0 || !MESH_Extract(&surface, uint32_t(levels - 1), 0)) {
        MESH_FreePointers(&surface, 1);
        Sound(11);
        return 0;
    }
    SURFACEWRITE how;
    how.withVirtuals = options.vectorsOnHiddenSides;
    how.acrossEdges = false;
    how.allFacets = true;
    how.cageSidesOnly = true;
    const int ok = MESH_WriteSurface(layer, &surface, how, nullptr, nullptr);
    MESH_FreePointers(&surface, 1);
    return ok;
}

int QUAD_Quadrangulate(LAYER* layer)
{
    if (!layer || layer->iNbFacet <= 0)
        return 0;
    // QUAD_Generate writes whatever level is last, so levels left by earlier work are cleared
    // before the new cage is built.
    NkRemoveMeshes();
    int32_t* facets = nullptr;
    int count = 0;
    // A facet selection takes precedence over the node selection. Either way the list is this
    // function's own allocation and must be released; 5 selected facets take 5 * 4 = 20 bytes.
    if (layer->selFacet.iNb > 0 && layer->selFacet.pList) {
        count = layer->selFacet.iNb;
        if (!AllocPtr2_(&facets, 0, count * 4))
            return 0;
        std::memcpy(facets, layer->selFacet.pList, size_t(count) * 4);
    } else {
        facets = Facet_FacetListFromNodeList(layer, layer->selNode.pList, layer->selNode.iNb, &count);
    }
    // The list may exist with a count of 0, so it is released here too.
    if (!facets || !count) {
        if (facets)
            AllocPtr2_(&facets, 0, 0);
        return 0;
    }
    // The marks must be set before the result is written, because QUAD_Generate replaces the
    // facets that do not carry them.
    MESH_MarkAllFacetsBut(layer, facets, count);
    MESH* cage = MESH_GenerateCageWithFacetList(layer, 1, 0, facets, count, 0);
    AllocPtr2_(&facets, 0, 0);
    int written = 0;
    // The library runs only on a usable cage, and the undo step waits for its success, so a
    // refusal records nothing.
    if (cage && !cage->failed && NkQuadrangulate(0.1f)) {
        Undo_AddToUndo(layer->iNum, 1, 855, 1, -1);
        written = QUAD_Generate(layer, QUADOPTIONS{});
        if (hwndDraw)
            RedrawWindow(hwndDraw, nullptr, 0, 14);
    }
    MESH_Destroy(cage);
    return written;
}

CONNECT3D Connect3D{};

void CONNECT_Init(CONNECT3D* s)
{
    if (!s)
        return;
    s->window = nullptr;
    // Takes the front colour of this moment; a later change of it does not reach the settings.
    s->colour = iFrontColor;
    s->openEnds = 1;
    s->keepVirtualEdges = 1;
    s->transparent = 0;
}

// Stored layout: 0 the window slot (empty), 4 the colour (big-endian), 8 the three switches, 11 a pad byte.
void CONNECT_Store(const CONNECT3D& s, uint8_t out[CONNECT3D_STOREDSIZE])
{
    // Clearing the whole block first gives the window slot and the pad byte their zeros.
    std::memset(out, 0, CONNECT3D_STOREDSIZE);
    BE_Put32(out + 4, uint32_t(s.colour));
    out[8] = s.openEnds, out[9] = s.keepVirtualEdges, out[10] = s.transparent;
}

bool CONNECT_Load(CONNECT3D* s, const uint8_t* in, int size)
{
    if (!s || !in || size != CONNECT3D_STOREDSIZE)
        return false;
    const int32_t colour = int32_t(BE_Get32(in + 4));
    // Everything is checked before anything is assigned, so a refused block leaves the settings as
    // they were. A colour of 256 or a switch of 2 is refused.
    if (colour < 0 || colour > 255 || in[8] > 1 || in[9] > 1 || in[10] > 1)
        return false;
    s->window = nullptr;
    s->colour = colour;
    s->openEnds = in[8], s->keepVirtualEdges = in[9], s->transparent = in[10];
    return true;
}

void CONNECT_Generate(LAYER* layer, const MESHQUAD* quads, int count, const CONNECT3D* s)
{
    if (!layer || !quads || count <= 0 || !s)
        return;
    if (s->openEnds) {
        // The selection is copied because it is freed before the facets it lists are deleted.
        std::vector<int32_t> selected(layer->selFacet.pList, layer->selFacet.pList + layer->selFacet.iNb);
        std::sort(selected.begin(), selected.end());
        Facet_SelectionFree(layer);
        // Deletes from the highest index down, so that no deletion can shift an index still to
        // come: with 3 and 7, 7 goes first.
        for (auto it = selected.rbegin(); it != selected.rend(); ++it)
            Facet_Del(layer, *it, 0);
    }
    // Reserves for the largest case, four vectors per quadrangle: 6 quadrangles reserve 24.
    if (!Facet_AddNb(layer, count) || !Vector_AddNb(layer, 4 * count))
        return;
    for (int q = 0; q < count; ++q) {
        const uint32_t* i = quads[q].index;
        if (!Facet_Add(layer, 1, s->colour, 4, i[0] & NK_INDEX_MASK, i[1] & NK_INDEX_MASK, i[2] & NK_INDEX_MASK,
                       i[3] & NK_INDEX_MASK, nullptr, 1, 0))
            continue;
        // The facet just added is the last one. The reference is taken afresh on each turn because
        // the array may have moved.
        FACET& f = layer->pFacet[layer->iNbFacet - 1];
        f.wFlags |= FACET_CAGEMARK | (s->transparent ? FACET_TRANSPARENT : 0);
        FACETCREASE weight{};
        for (int j = 0; j < 4; ++j)
            weight.w[j] = quads[q].crease[j];
        Facet_SetCreases(layer, layer->iNbFacet - 1, weight);
        // Side j runs from corner j to the next, and the modulo closes the outline: side 3 joins
        // corner 3 to corner 0. A hidden side goes without a vector only while keepVirtualEdges is
        // on.
        for (int j = 0; j < 4; ++j)
            if (!((i[j] & NK_HIDDEN_SIDE) && s->keepVirtualEdges))
                Vector_Add(layer, int(i[j] & NK_INDEX_MASK), int(i[(j + 1) % 4] & NK_INDEX_MASK), 0, nullptr, 1, 1);
    }
    // Hidden sides and refused facets leave part of the reserve empty, so both arrays are sized to
    // the entries in use.
    if (layer->pVector && layer->iNbVector > 0)
        AllocPtr2_(&layer->pVector, -1, layer->iNbVector * int(sizeof(VECTOR)));
    if (layer->pFacet && layer->iNbFacet > 0)
        AllocPtr2_(&layer->pFacet, -1, layer->iNbFacet * int(sizeof(FACET)));
}

int CONNECT_Connect(LAYER* layer, CONNECT3D* s)
{
    // Only two facets can be joined; with one or none there is no second facet to read.
    if (!layer || !s || layer->selFacet.iNb != 2 || !layer->selFacet.pList) {
        Sound(11);
        return 0;
    }
    const int32_t a = layer->selFacet.pList[0], b = layer->selFacet.pList[1];
    if (a < 0 || b < 0 || a >= layer->iNbFacet || b >= layer->iNbFacet) {
        Sound(11);
        return 0;
    }
    const FACET& fa = layer->pFacet[a];
    const FACET& fb = layer->pFacet[b];
    if (FACET_NodeCount(&fa) != FACET_NodeCount(&fb) || !FACET_NodeWords(&fa) || !FACET_NodeWords(&fb)) {
        Sound(11);
        MessageBox(hwndDraw, LS(870), LS(3960), 1185);
        return 0;
    }
    // Has to precede the reading of the node words, from which polygon keeps the hidden-side
    // marks.
    Facet_SetListVirtualFlag(layer, layer->selFacet.pList, 2);
    // The returned polygon points into index and crease, so those vectors must outlive the library
    // call; that is why they are declared outside.
    auto polygon = [&](const FACET& f, std::vector<uint32_t>& index, std::vector<float>& crease) {
        const uint32_t* w = FACET_NodeWords(&f);
        const int n = FACET_NodeCount(&f);
        index.resize(size_t(n));
        crease.assign(size_t(n), 0.0f);
        for (int j = 0; j < n; ++j)
            index[size_t(j)] = s->keepVirtualEdges ? (w[j] & (NODEWORD_INDEX | NODEWORD_VIRTUAL)) : (w[j] & NODEWORD_INDEX);
        // The colour sits in the low bits and the two flags in the top ones: colour 5, transparent
        // and cage-marked, gives 0xC0000005.
        uint32_t word = uint32_t(f.iColor);
        if (f.wFlags & FACET_TRANSPARENT)
            word |= 0x80000000u;
        if (f.wFlags & FACET_CAGEMARK)
            word |= 0x40000000u;
        return MESHPOLYGON{index.data(), uint32_t(n), 0, crease.data(), word, 1, 0};
    };
    std::vector<uint32_t> ia, ib;
    std::vector<float> ca, cb;
    const MESHPOLYGON pa = polygon(fa, ia, ca), pb = polygon(fb, ib, cb);
    MESHQUAD* quads = nullptr;
    uint32_t count = 0;
    if (!NkConnectPolygons(&layer->pNode[0].x, int32_t(sizeof(NODE)), uint32_t(layer->iNbNode), &pa, &pb, &quads,
                           &count) ||
        !quads || count == 0) {
        std::free(quads);
        Sound(11);
        return 0;
    }
    Undo_AddToUndo(layer->iNum, 1, 861, 1, 38);
    // This may delete both facets and resize the arrays, so fa and fb must not be read from here
    // on.
    CONNECT_Generate(layer, quads, int(count), s);
    std::free(quads);
    if (iSelMode == 1)
        Facet_SelectionCreateWithNodeSelectionForLayer(layer);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 14);
    return 1;
}

namespace {

// The three check boxes change the settings as soon as they are clicked; the colour is taken only
// on OK.
plat::OSStatus connectHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    auto* s = static_cast<CONNECT3D*>(user);
    auto* c = reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef)));
    if (!c)
        return plat::eventNotHandledErr;
    const std::string code = plat::FourCCText(plat::GetControlSignature(c));
    if (code == "Hole")
        s->openEnds = Button_GetCheckCtl(c) ? 1 : 0;
    else if (code == "Trsp")
        s->transparent = Button_GetCheckCtl(c) ? 1 : 0;
    else if (code == "Virt")
        s->keepVirtualEdges = Button_GetCheckCtl(c) ? 1 : 0;
    else if (code == "OK__") {
        RGBColor rgb{};
        // Starting at -1 means that a control giving no colour leaves the previous one in place.
        int32_t index = -1;
        if (UTIL_GetColorControl(GrabCRef(s->window, plat::FourCC("LClr"), 0), &rgb, &index) && index >= 0 &&
            index <= 255)
            s->colour = index;
        UTIL_EndModalDialog(s->window, 1);
    } else {
        return plat::eventNotHandledErr;
    }
    return plat::noErr;
}

}  // namespace

void CONNECT_DialogMain(CONNECT3D* s)
{
    HWND d = nullptr;
    if (!s || !UTIL_GetDialogFromNIB("VRKNib_SetupConnexion", "Connexion", &d))
        return;
    // The handler reaches the colour control and ends the dialog through this field, so it is set
    // before the dialog runs.
    s->window = d;
    Button_SetCheckCtl(GrabCRef(d, plat::FourCC("Hole"), 0), s->openEnds);
    Button_SetCheckCtl(GrabCRef(d, plat::FourCC("Trsp"), 0), s->transparent);
    Button_SetCheckCtl(GrabCRef(d, plat::FourCC("Virt"), 0), s->keepVirtualEdges);
    const RGBColor rgb = PALETTEINDEX(s->colour);
    UTIL_InstallColorControl(d, GrabCRef(d, plat::FourCC("LClr"), 0), &rgb, s->colour);
    if (hwndDraw)
        CenterDialog(d, hwndDraw);
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(d),
                                                   {{plat::kEventClassControl, plat::kEventControlHit}},
                                                   connectHandler, s);
    UTIL_ShowModalDialog(d, true);
    // The handler holds the settings pointer and is removed before the window closes.
    plat::RemoveEventHandler(h);
    UTIL_CloseModalDialog(d, true);
    s->window = nullptr;
}
