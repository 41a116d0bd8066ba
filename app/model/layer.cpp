/*
 * Keeps the one array of layer records the program works on, and finds layers in it by slot,
 * number, name or flag. Working layers fill the slots below iFirstLayer and user layers follow
 * without gaps, so a loop from iFirstLayer to iLastLayer meets the user layers and a loop from 0
 * meets both kinds. LAY_InitTable has to succeed before LAY_Create can add a layer; LAY_Create
 * appends one slot, while LAY_Delete closes the gap and so moves later layers to lower slots.
 * Slots and addresses therefore change meaning over time, which is why lists and posted messages
 * carry the number iNum instead. The scope in iLayerAction, the visible flag and pLayerCur
 * together decide which layers a command reaches, as LAY_Ok tests them.
 */
#include "model/layer.h"

#include "platform/text.h"

#include "dimensions/cotation.h"
#include "dimensions/cotsel.h"
#include "model/object.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "model/facet.h"
#include "model/heap.h"
#include "model/node.h"
#include "model/vecindex.h"
#include "viewpoints/pov.h"
#include "view/clip.h"
#include "view/selection.h"
#include "display/scene.h"
#include "drawing/drawwin.h"
#include "managers/combination.h"
#include "managers/objectmanager.h"
#include "view/projection.h"
#include "view/undo.h"
#include "view/zoom.h"
#include "windowing/messages.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

// Null means there is no table; LAY_Create, LAY_Delete and the lookups by number and by address
// test for it.
LAYER** pLayer = nullptr;
// With no user layer the bounds are 7 and 6, so a loop from iFirstLayer to iLastLayer runs zero
// times without a separate test.
int iFirstLayer = LAYER_NBWORKING;
int iLastLayer = LAYER_NBWORKING - 1;
int iNbLayer = 0;
LAYER* pLayerCur = nullptr;
int iLayerAction = LAYERACTION_ALL;
LAYER* pLayerObjectManager = nullptr;
int iNbLayerParLigne = 20;
int iFirstLayerIconPosX = -1, iFirstLayerIconPosY = 0;
int iThrashIconPosY = 0;
// The vertical coordinate comes first in LAYERPOINT: this is v = 12, h = 0.
LAYERPOINT pPoubelle = {12, 0};
unsigned char bAutoChangeLayerCur = 0;

LAYER* pLayerSelect = nullptr;
LAYER* pLayerCopy = nullptr;
unsigned char bSelectLayerGroup = 0;
unsigned char bProtectLayer = 0;
unsigned char pPoubelleMemo = 0;

static const int kLayerColors[7] = {39, 52, 167, 87, 103, 119, 21};
static const char* const kWorkingNames[LAYER_NBWORKING] = {
    "LAYER_WORKING", "LAYER_GHOST", "LAYER_OBJECTBIB", "LAYER_COTATION",
    "LAYER_INSTANCE", "LAYER_LIGHTS", "LAYER_SCULPTOR"};

// 75 degrees in radians, the angle of a new layer.
static const float kLayerAngle = 1.3089969f;

// The record returned is in no slot yet: the caller must store it in pLayer or release it. Null
// when memory fails.
static LAYER* NewLayerRecord()
{
    LAYER* layer = nullptr;
    if (!AllocPtr2_(&layer, 0, sizeof(LAYER)))
        return nullptr;
    layer->iSize = LAYER_STOREDSIZE;
    layer->screenBox[0] = INT_MAX;
    return layer;
}

// Works on its own copy of the pointer, so the slot and the globals that hold the same address
// have to be cleared by the caller.
static void FreeLayerRecord(LAYER* layer)
{
    // The slot may come back holding other dimensions: a click cycling through them starts again.
    Cotation_SearchRestart();
    // The contents go first because their lists are reached only through the record freed next.
    LAY_HandleDispose(layer);
    AllocPtr2_(&layer, 0, 0);
}

void LAY_FreeTable()
{
    if (!pLayer)
        return;
    // Freeing a layer with facets empties the ghost layer: a freed slot must read as empty.
    for (int i = 0; i <= iLastLayer; ++i)
        if (pLayer[i]) {
            FreeLayerRecord(pLayer[i]);
            pLayer[i] = nullptr;
        }
    // The array itself goes after its records, since the loop above reads each slot from it.
    AllocPtr2_(&pLayer, 0, 0);
    iFirstLayer = LAYER_NBWORKING;
    iLastLayer = LAYER_NBWORKING - 1;
    iNbLayer = 0;
    pLayerCur = nullptr;
    pLayerObjectManager = nullptr;
    pLayerSelect = nullptr;
    pLayerCopy = nullptr;
}

int LAY_InitTable()
{
    LAY_FreeTable();
    if (!AllocPtr2_(&pLayer, 0, LAYER_NBWORKING * static_cast<int>(sizeof(LAYER*))))
        return 0;
    for (int i = 0; i < LAYER_NBWORKING; ++i) {
        LAYER* layer = NewLayerRecord();
        if (!layer) {
            // Only slots 0 to i - 1 hold records at this point, and LAY_FreeTable frees up to
            // iLastLayer: a failure at i = 3 sets it to 2.
            iLastLayer = i - 1;
            LAY_FreeTable();
            return 0;
        }
        // Numbers 10000 to 10006 lie above LAYER_MAXNUM, so LAY_GetPtr can look up both kinds of
        // layer by number without a clash.
        layer->iNum = 10000 + i;
        std::snprintf(layer->szName, LAYER_NAMELEN, "%s", kWorkingNames[i]);
        if (i == LAYER_SLOT_LIGHTS) {
            layer->iPenWidth = 1;
            layer->iColor = 0;
            layer->iLineType = 0;
        }
        pLayer[i] = layer;
    }
    iFirstLayer = LAYER_NBWORKING;
    iLastLayer = LAYER_NBWORKING - 1;
    iNbLayer = 0;
    iLayerAction = LAYERACTION_ALL;
    iNbLayerParLigne = 20;
    iFirstLayerIconPosX = -1;
    iFirstLayerIconPosY = 0;
    iThrashIconPosY = 0;
    pPoubelle.v = 12;
    pPoubelle.h = 0;
    return 1;
}

// Looks at user layers only; the numbers of the working layers are outside the range that callers
// ask about.
static int UserNumberUsed(int num)
{
    for (int i = iFirstLayer; i <= iLastLayer; ++i)
        if (pLayer[i]->iNum == num)
            return 1;
    return 0;
}

// A negative number asks for the lowest free one; another number is taken as given once it lies
// within 0 to LAYER_MAXNUM. Returns null, with the table unchanged, when the number is refused or
// memory fails.
LAYER* LAY_Create(int num, unsigned char soundOnFailure, unsigned char redrawIcon)
{
    (void)redrawIcon;
    if (!pLayer)
        return nullptr;
    // With 0, 1 and 3 in use, the search stops at 2. When all 2000 numbers are taken num stays -1
    // and the range test below refuses it.
    if (num < 0) {
        num = -1;
        for (int n = 0; n <= LAYER_MAXNUM; ++n)
            if (!UserNumberUsed(n)) {
                num = n;
                break;
            }
    }
    if (num < 0 || static_cast<unsigned>(num) > LAYER_MAXNUM) {
        if (soundOnFailure == 1)
            Sound(1);
        return nullptr;
    }
    LAYER* layer = NewLayerRecord();
    if (!layer)
        return nullptr;
    // The array also holds the working layers: with two user layers it has 7 + 2 = 9 slots and
    // grows to 10.
    int oldSlots = iFirstLayer + iNbLayer;
    if (!AllocPtr2_(&pLayer, oldSlots * static_cast<int>(sizeof(LAYER*)),
                    (oldSlots + 1) * static_cast<int>(sizeof(LAYER*)))) {
        AllocPtr2_(&layer, 0, 0);
        return nullptr;
    }
    // The counters move only once the larger array exists, so the failure path above has nothing
    // to undo but the new record.
    ++iNbLayer;
    ++iLastLayer;
    pLayer[iLastLayer] = layer;
    layer->iNum = num;
    std::snprintf(layer->szName, LAYER_NAMELEN, "%s %u", LS(29), static_cast<unsigned>(num));
    layer->wFlags = LAYER_VISIBLE;
    // Icons stand in a grid of iNbLayerParLigne columns, with later rows at smaller y: at 20 per
    // row, number 45 is in column 5 and row 2, so x = 115 and y = -40.
    layer->iIconX = (num % iNbLayerParLigne) * 23;
    layer->iIconY = (num / iNbLayerParLigne) * -20;
    // The colours repeat every seven numbers: number 9 takes entry 2, which is 167.
    layer->iColor = kLayerColors[num % 7];
    layer->iPenWidth = 1;
    layer->iThickness = 20;
    layer->iLineType = 0;
    layer->flAngle = kLayerAngle;
    layer->iViewKind = static_cast<int16_t>(pCurPov ? pCurPov->iViewKind : 1);
    // The first user layer becomes current by itself; later ones leave pLayerCur alone.
    if (iNbLayer == 1) {
        pLayerCur = layer;
        LAY_SetPointCount();
    }
    return layer;
}

// A pointer that is in no user slot, such as a working layer, is ignored. After a deletion the
// next layer sits in the same slot, so a loop over slots must not advance.
void LAY_Delete(LAYER* layer, unsigned char redrawIcon)
{
    (void)redrawIcon;
    if (!layer || !pLayer)
        return;
    int slot = -1;
    for (int i = iFirstLayer; i <= iLastLayer; ++i)
        if (pLayer[i] == layer) {
            slot = i;
            break;
        }
    if (slot < 0)
        return;
    // Worked out before the record is freed, because it reads the layer's flags; after that only
    // the address is compared.
    bool inScope = (iLayerAction == LAYERACTION_CURRENT && layer == pLayerCur) || iLayerAction == LAYERACTION_ALL ||
                   (iLayerAction == LAYERACTION_GROUP && (layer->wFlags & LAYER_VISIBLE));
    if (layer->iNbNode && inScope)
        RedrawWindow(hwndDraw, nullptr, 0, RDW_INVALIDATE | 2);
    FreeLayerRecord(layer);
    // The priority list names its layers by their slots, which the layers after this one leave.
    Model_DisposePriorityList();
    // Deleting slot 8 of 7 to 9 moves the layer in slot 9 down to 8, and iLastLayer then drops to
    // 8.
    for (int i = slot; i < iLastLayer; ++i)
        pLayer[i] = pLayer[i + 1];
    --iNbLayer;
    --iLastLayer;
    // The new size is computed from the lowered iNbLayer, so the array is cut to the slots still
    // in use.
    AllocPtr2_(&pLayer, -1, (iFirstLayer + iNbLayer) * static_cast<int>(sizeof(LAYER*)));
    // No global keeps the freed record: the caller that deleted the current layer chooses the next one.
    if (pLayerCur == layer)
        pLayerCur = nullptr;
    if (pLayerObjectManager == layer)
        pLayerObjectManager = nullptr;
    if (pLayerSelect == layer)
        pLayerSelect = nullptr;
    if (pLayerCopy == layer)
        pLayerCopy = nullptr;
    // The combinations forget the layer; one left without layers goes.
    if (!pCombinaison.empty())
        Combinaison_CheckAll();
}

// Deletes from the last slot down, so that no layer has to be moved. The table does not stay
// empty: a fresh layer follows, numbered 0 as all numbers are free, and LAY_Create makes it
// current as the only one.
void LAY_AllDelete()
{
    while (iNbLayer > 0)
        LAY_Delete(pLayer[iLastLayer], 1);
    pLayerCur = nullptr;
    LAY_Create(-1, 0, 1);
    ObjectManager_ResetNeeded(0xffff);
}

// The current layer is kept even when it has no nodes, so pLayerCur stays valid throughout.
void LAY_DeleteEmpty(unsigned char redrawIcon)
{
    for (int i = iFirstLayer; i <= iLastLayer;) {
        LAYER* layer = pLayer[i];
        if (layer->iNbNode == 0 && layer != pLayerCur) {
            // The slot index stays put here, because the deletion has moved the next layer into
            // this slot.
            LAY_Delete(layer, redrawIcon);
            continue;
        }
        ++i;
    }
}

// Takes the address of a list pointer as void*, so one helper serves lists of every element type.
// Pointer and count are cleared together, so no count is left describing a freed list.
static void FreePair(void* owner, int32_t* count)
{
    void** p = static_cast<void**>(owner);
    if (*p)
        AllocPtr2_(owner, 0, 0);
    *p = nullptr;
    *count = 0;
}

// Empties the layer but keeps the record: nothing here touches its number, name or pen settings,
// so it can be filled again, as LAY_CopyWithIndex does.
void LAY_HandleDispose(LAYER* layer)
{
    if (!layer)
        return;
    // A node array without nodes (the ghost layer's reserve) is freed as well.
    if (layer->pNode)
        AllocPtr2_(&layer->pNode, 0, 0);
    layer->iNbNode = 0;
    layer->iNodeCapacity = 0;
    FreePair(&layer->pVector, &layer->iNbVector);
    Vector_ForgetScreenIndex(layer);
    Facet_DisposeHandle(layer);
    Object_DisposeHandle(&layer->pObject, &layer->iNbObject);
    Cotation_DisposeHandle(layer, 0);
    FreePair(&layer->pClipSeg, &layer->iNbClipSeg);
    if (layer->pEye)
        AllocPtr2_(&layer->pEye, 0, 0);
    FreePair(&layer->selNode.pList, &layer->selNode.iNb);
    FreePair(&layer->selFacet.pList, &layer->selFacet.iNb);
    FreePair(&layer->selCotation.pList, &layer->selCotation.iNb);
    layer->iNbReserved = 0;
}

bool LAY_HoldsNothing(const LAYER* layer)
{
    if (!layer)
        return true;
    // Every list and count of the layer taken together, with no test between them: each facet added to a layer asks
    // this of the ghost layer, which is empty nearly always, and then every one of them is read.
    const auto word = [](const void* p) { return reinterpret_cast<uintptr_t>(p); };
    const auto count = [](int32_t n) { return static_cast<uintptr_t>(static_cast<uint32_t>(n)); };
    // The combined word is 0 only when each pointer and count is 0. A list or count added to
    // LAY_HandleDispose needs a place here too, or a layer holding only that would be reported as
    // empty.
    const uintptr_t held =
        word(layer->pNode) | count(layer->iNbNode) | count(layer->iNodeCapacity) | word(layer->pVector) |
        count(layer->iNbVector) | word(layer->pFacet) | count(layer->iNbFacet) | count(layer->iFacetCapacity) |
        word(layer->pPieceOrigin) | word(layer->pCrease) | word(layer->pSpare) | word(layer->pObject) |
        count(layer->iNbObject) | word(layer->pCotation) | count(layer->iNbCotation) | word(layer->pClipSeg) | count(layer->iNbClipSeg) |
        word(layer->pEye) | word(layer->selNode.pList) | count(layer->selNode.iNb) | word(layer->selFacet.pList) |
        count(layer->selFacet.iNb) | word(layer->selCotation.pList) | count(layer->selCotation.iNb) |
        count(layer->iNbReserved);
    return held == 0 && (layer->wFlags & LAYER_DIMSCHANGED) && !Vector_HasScreenIndex(layer);
}

// The ghost layer and, in every scope, the current layer are accepted; visible layers count in
// group scope. In current scope any other layer reaches the last line and gives 0.
int LAY_Ok(const LAYER* layer)
{
    if (!layer)
        return 0;
    if (pLayer && layer == pLayer[LAYER_SLOT_GHOST])
        return 1;
    if (iLayerAction == LAYERACTION_ALL)
        return 1;
    if (layer == pLayerCur)
        return 1;
    return iLayerAction == LAYERACTION_GROUP && (layer->wFlags & LAYER_VISIBLE);
}

// Null counts as locked, so a caller that turns away locked layers turns away null as well.
int LAY_IsLocked(const LAYER* layer)
{
    return !layer || (layer->wFlags & LAYER_ANYLOCK) ? 1 : 0;
}

// Searches from slot 0, so a number of 10000 or more finds a working layer. A caller that wants
// user layers only must also check the slot.
LAYER* LAY_GetPtr(int num)
{
    if (!pLayer)
        return nullptr;
    for (int i = 0; i <= iLastLayer; ++i)
        if (pLayer[i] && pLayer[i]->iNum == num)
            return pLayer[i];
    return nullptr;
}

// Compares addresses and never reads through the argument, so a pointer to a record already freed
// may be passed to ask whether it is still in the table. The slot found holds until the next
// deletion.
int LAY_GetPos(const LAYER* layer)
{
    if (!pLayer || !layer)
        return -1;
    for (int i = 0; i <= iLastLayer; ++i)
        if (pLayer[i] == layer)
            return i;
    return -1;
}

// Gives the lowest free number above num and does not turn back to lower ones: with 4 and 5 in
// use, 3 gives 6. The result is -1 when nothing is free up to LAYER_MAXNUM.
int LAY_FindNewNum(int num)
{
    if (iNbLayer == 0)
        return num + 1 < LAYER_MAXNUM + 1 ? num + 1 : -1;
    for (int n = num + 1; n <= LAYER_MAXNUM; ++n)
        if (!UserNumberUsed(n))
            return n;
    return -1;
}

// A name as the user reads it, without the blanks at both ends.
static std::string Trimmed(const std::string& name)
{
    const size_t start = name.find_first_not_of(' ');
    // A name of spaces alone reads as empty; without this return, substr would throw for a start
    // of npos.
    if (start == std::string::npos)
        return std::string();
    return name.substr(start, name.find_last_not_of(' ') - start + 1);
}

// Because the wanted name is cut like a stored one, two long names that differ only after the cut
// count as the same. A null name is taken as empty, and *outNum is written only on a match.
int LAY_NameExists(const char* name, int* outNum)
{
    // The name as a layer would keep it (cut between letters to its field), compared with each name as read.
    char stored[LAYER_NAMELEN];
    plat::StoreUtf8Name(stored, sizeof stored, name ? name : "");
    const std::string wanted = Trimmed(stored);
    for (int i = iFirstLayer; i <= iLastLayer; ++i) {
        if (Trimmed(LAY_NameUtf8(pLayer[i])) == wanted) {
            if (outNum)
                *outNum = pLayer[i]->iNum;
            return 1;
        }
    }
    return 0;
}

std::string LAY_NameUtf8(const LAYER* layer)
{
    if (!layer) return std::string();
    // A name may fill its field without a closing zero, so strnlen stops at the end of the field.
    return plat::StoredNameToUtf8(std::string(layer->szName, strnlen(layer->szName, sizeof layer->szName)));
}

void LAY_SetNameUtf8(LAYER* layer, const std::string& utf8)
{
    if (layer) plat::StoreUtf8Name(layer->szName, sizeof layer->szName, utf8);
}

// Follows the slot bounds rather than iNbLayer, so it gives 1 while LAY_Show has narrowed them to
// one slot.
int LAY_CountLayers()
{
    return iLastLayer - iFirstLayer + 1;
}

LAYERCOUNTS LAY_Counts(const LAYER* layer)
{
    LAYERCOUNTS c;
    if (!layer) return c;
    c.nodes = layer->iNbNode, c.vectors = layer->iNbVector, c.facets = layer->iNbFacet;
    c.objects = layer->iNbObject, c.dimensions = layer->iNbCotation;
    c.selectedNodes = layer->selNode.iNb, c.selectedFacets = layer->selFacet.iNb;
    return c;
}

std::vector<const LAYER*> LAY_UserLayers()
{
    std::vector<const LAYER*> out;
    // Without a table the list is empty, and LAY_ModelCounts then gives zeros.
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i)
        if (pLayer[i]) out.push_back(pLayer[i]);
    return out;
}

LAYERCOUNTS LAY_ModelCounts()
{
    LAYERCOUNTS sum;
    for (const LAYER* l : LAY_UserLayers()) {
        const LAYERCOUNTS c = LAY_Counts(l);
        sum.nodes += c.nodes, sum.vectors += c.vectors, sum.facets += c.facets, sum.objects += c.objects;
        sum.dimensions += c.dimensions, sum.selectedNodes += c.selectedNodes, sum.selectedFacets += c.selectedFacets;
    }
    return sum;
}

// With no user layer the result is INT_MIN and *outLayer keeps its former value.
int LAY_FindHighest(LAYER** outLayer)
{
    int highest = INT_MIN;
    for (int i = iFirstLayer; i <= iLastLayer; ++i)
        if (pLayer[i]->iNum > highest) {
            highest = pLayer[i]->iNum;
            if (outLayer)
                *outLayer = pLayer[i];
        }
    return highest;
}

// The current layer belongs to the group even when hidden. INT_MAX, with *outLayer untouched, when
// neither kind is found.
int LAY_FindFirstOfGroup(LAYER** outLayer)
{
    int lowest = INT_MAX;
    for (int i = iFirstLayer; i <= iLastLayer; ++i) {
        LAYER* layer = pLayer[i];
        if (((layer->wFlags & LAYER_VISIBLE) || layer == pLayerCur) && layer->iNum < lowest) {
            lowest = layer->iNum;
            if (outLayer)
                *outLayer = layer;
        }
    }
    return lowest;
}

int LAY_GetLayersMaxNode()
{
    int most = 0;
    for (int i = iFirstLayer; i <= iLastLayer; ++i)
        if (pLayer[i]->iNbNode > most)
            most = pLayer[i]->iNbNode;
    return most;
}

int LAY_GetLayersMaxFacet()
{
    int most = 0;
    for (int i = iFirstLayer; i <= iLastLayer; ++i)
        if (pLayer[i]->iNbFacet > most)
            most = pLayer[i]->iNbFacet;
    return most;
}

// A facet of n nodes divides into n - 2 triangles: facets of 3, 4 and 6 nodes give 1 + 2 + 4 = 7.
int LAY_GetMaxTriangles(const LAYER* layer)
{
    int total = 0;
    for (int i = 0; i < layer->iNbFacet; ++i)
        total += FACET_NodeCount(&layer->pFacet[i]) - 2;
    return total;
}

// Lists layer numbers, the current layer first and the other visible ones in slot order. The
// caller owns the list; when the result is 0 the pointer is null.
static int BuildLayerList(int32_t** outList, bool skipHidden, bool nothingWhenNoneVisible)
{
    int visible = 0;
    for (int i = iFirstLayer; i <= iLastLayer; ++i)
        if (pLayer[i]->wFlags & LAYER_VISIBLE)
            ++visible;
    *outList = nullptr;
    if (nothingWhenNoneVisible && visible == 0)
        return 0;
    // One place more than the visible layers, since the current layer is listed even when hidden;
    // a place left over is cut off at the end.
    int room = visible + 1;
    int32_t* list = nullptr;
    if (!AllocPtr2_(&list, 0, room * 4))
        return 0;
    int n = 0;
    if (pLayerCur)
        list[n++] = pLayerCur->iNum;
    for (int i = iFirstLayer; i <= iLastLayer; ++i) {
        LAYER* layer = pLayer[i];
        if (layer == pLayerCur || !(layer->wFlags & LAYER_VISIBLE))
            continue;
        if (skipHidden && (layer->wFlags & LAYER_ICONHIDDEN))
            continue;
        list[n++] = layer->iNum;
    }
    if (n == 0) {
        AllocPtr2_(&list, 0, 0);
        return 0;
    }
    AllocPtr2_(&list, -1, n * 4);
    *outList = list;
    return n;
}

int LAY_GetSelectedList(int32_t** outList, int flag)
{
    return BuildLayerList(outList, flag == 1, false);
}

// Unlike LAY_GetSelectedList, gives nothing when no layer is visible, even if there is a current
// one.
int LAY_GetSelectedListForView(int32_t** outList)
{
    return BuildLayerList(outList, false, true);
}

void LAY_ChangeCur(LAYER* layer, unsigned char redraw)
{
    if (!layer || layer == pLayerCur)
        return;
    // Kept from before the visible bit is set, to tell below whether the layer was already on
    // show.
    uint16_t before = layer->wFlags;
    pLayerCur = layer;
    layer->wFlags |= LAYER_VISIBLE;
    layer->wFlags &= static_cast<uint16_t>(~LAYER_ICONHIDDEN);
    LAY_SetPointCount();
    Selection_Reset(redraw);
    if (iLayerAction == LAYERACTION_GROUP)
        Model_Calcul(0, &rectDrawWin);
    // In current scope the picture is replaced whatever redraw says, and the point of view takes
    // the layer's own view kind; in the other scopes the repaint depends on redraw.
    if (iLayerAction == LAYERACTION_CURRENT) {
        if (pCurPov) {
            pCurPov->iViewKind = layer->iViewKind;
            Model_SetView(layer->iViewKind);
        }
        tvScene.built = 0;
        RedrawWindow(hwndDraw, nullptr, 0, RDW_INVALIDATE | 2);
    } else if (redraw == 1) {
        Model_DisposePriorityList();
        if (!(before & LAYER_VISIBLE))
            tvScene.built = 0;
        RedrawWindow(hwndDraw, nullptr, 0, RDW_INVALIDATE | 2);
    }
    pLayerObjectManager = layer;
    ObjectManager_ResetNeeded(0xffff);
}

// Asks for the change by a message holding the layer's number and leaves pLayerCur as it is. The
// notification goes out even when no change is asked for.
void LAY_AutoChangeCur(LAYER* layer)
{
    if (bAutoChangeLayerCur == 1 && layer && layer != pLayerCur)
        ForwardMessage(HWND_APPLICATION, kEventClassMZLT, 2, 566, 0, static_cast<uint32_t>(layer->iNum));
    XControl_Notify(113, 387, 0, 0);
}

// With layer 3 current and 1, 5 and 8 in scope, next gives 5; if 5 is locked, the search goes on
// from 5 and gives 8. The current layer itself changes only when the message is handled.
LAYER* LAY_Next(int direction)
{
    if (iNbLayer <= 1 || !pLayerCur)
        return nullptr;
    const bool previous = direction == 562;
    auto candidate = [](const LAYER* l) {
        return iLayerAction == LAYERACTION_ALL || (l->wFlags & LAYER_VISIBLE);
    };
    // Candidates in the order of the walk: each search starts from the last layer found, and stops once every
    // candidate has been seen, so that a table of locked layers cannot keep it going.
    int from = pLayerCur->iNum;
    for (int tries = 0; tries < iNbLayer; ++tries) {
        LAYER* best = nullptr;
        LAYER* wrap = nullptr;
        for (int i = iFirstLayer; i <= iLastLayer; ++i) {
            LAYER* l = pLayer[i];
            if (l == pLayerCur || !candidate(l))
                continue;
            if (previous) {
                if (l->iNum < from && (!best || l->iNum > best->iNum))
                    best = l;
                if (!wrap || l->iNum > wrap->iNum)
                    wrap = l;
            } else {
                if (l->iNum > from && (!best || l->iNum < best->iNum))
                    best = l;
                if (!wrap || l->iNum < wrap->iNum)
                    wrap = l;
            }
        }
        // Past the last number the walk wraps to the lowest candidate, or to the highest when
        // going back. Both are null only when no other layer is in scope.
        LAYER* chosen = best ? best : wrap;
        if (!chosen)
            return nullptr;
        if (!(chosen->wFlags & LAYER_ANYLOCK)) {
            // The layer travels by number: what is posted never carries an address.
            ForwardMessage(HWND_APPLICATION, kEventClassMZLT, 2, 566, 0, static_cast<uint32_t>(chosen->iNum));
            XControl_Notify(109, 387, chosen->iNum, 0);
            return chosen;
        }
        from = chosen->iNum;
    }
    return nullptr;
}

std::string LAY_StatusText()
{
    const LAYER* l = pLayerCur;
    if (!l)
        return std::string();
    char counts[160];
    std::snprintf(counts, sizeof counts, " (N:%i V:%i F:%i O:%i D:%i IFC: %s)", l->iNbNode, l->iNbVector, l->iNbFacet,
                  l->iNbObject, l->iNbCotation, "");
    return LAY_NameUtf8(l) + counts;
}

void LAY_SetPointCount()
{
    SBAR_Action(SBAR_SETTEXT | SBAR_BACKCOLOR, 3, "", 0, &COLOR_TIPYELLOW, 0, nullptr);
    SBAR_SetPaneTextUtf8(3, LAY_StatusText());
}

void LAY_ResetStatusListName()
{
    LAY_SetPointCount();
}

void LAY_SetLastShow(int viewKind)
{
    // View kind 9 is not kept in a layer: 1 is stored in its place.
    if (viewKind == 9)
        viewKind = 1;
    for (int i = iFirstLayer; i <= iLastLayer; ++i)
        if (LAY_Ok(pLayer[i]))
            pLayer[i]->iViewKind = static_cast<int16_t>(viewKind);
}

void LAY_IconGetRect(const LAYER* layer, LAYERRECT* rect)
{
    // This comes before any field is read, as the value 1 is not the address of a record.
    if (reinterpret_cast<uintptr_t>(layer) == 1) {
        int h = pPoubelle.h, v = pPoubelle.v, y = iThrashIconPosY;
        // A full trash (the undo journal holds a trash step) has the larger icon.
        bool full = pUndoSystem && UNDO_FindID(pUndoSystem, 567);
        // With the initial position (v = 12, h = 0, y = 0), the smaller icon spans 7 to 22 across
        // and -3 to 16 down.
        rect->left = static_cast<int16_t>(h + (full ? 9 : 7));
        rect->right = static_cast<int16_t>(h + (full ? 27 : 22));
        rect->top = static_cast<int16_t>(v + y - (full ? 27 : 15));
        rect->bottom = static_cast<int16_t>(v + y + 4);
        return;
    }
    rect->left = static_cast<int16_t>(iFirstLayerIconPosX + layer->iIconX);
    rect->top = static_cast<int16_t>(iFirstLayerIconPosY + layer->iIconY);
    rect->right = static_cast<int16_t>(rect->left + 22);
    rect->bottom = static_cast<int16_t>(rect->top + 16);
}
