// The group of visible layers, the scope of commands, locks, clones and the renumbering of layers.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/scene.h"
#include "drawing/drawwin.h"
#include "model/bloc.h"
#include "model/facet.h"
#include "model/node.h"
#include "model/heap.h"
#include "model/layer.h"
#include "documents/natif.h"
#include "managers/combination.h"
#include "windowing/dialogbar.h"
#include "managers/layerwin.h"
#include "panels/notebook.h"
#include "panels/palette.h"
#include "shell/globals.h"
#include "view/check.h"
#include "view/clip.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/undo.h"
#include "viewpoints/pov.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"
#include "windowing/window.h"

// The two corners may lie in any order; LAY_SelectGroup sorts them before use.
int selectX = 0, selectY = 0, selectXdown = 0, selectYdown = 0;
unsigned char selectGroupage = 0;

namespace {

// The drawing window shows the new group: the priority list is dropped and the scenes rebuilt.
void RefreshView()
{
    Model_DisposePriorityList();
    tvScene.built = 0;
    if (pCurPov && pCurPov->iRenderType == 11)
        ForwardMessage(HWND_APPLICATION, kEventClassMZLT, 2, 631, 0, 0);
    else
        RedrawWindow(hwndDraw, nullptr, 0, RDW_INVALIDATE | 2);
}

// The full refresh after the group was rebuilt.
void RefreshGroup()
{
    Selection_Reset(0);
    Model_Calcul(1, &rectDrawWin);
    tvScene.built = 0;
    RedrawWindow(hwndDraw, nullptr, 0, RDW_INVALIDATE | 2);
}

// The values 1 and 2 are not addresses of records (1 is the trash), so this must be asked before
// any field of the layer is read.
bool IsMarker(const LAYER* layer)
{
    uintptr_t v = reinterpret_cast<uintptr_t>(layer);
    return v == 1 || v == 2;
}

// Layer 0 becomes current at once, by the command that makes a layer current.
void MakeLayerZeroCurrent()
{
    SendMessage(hwndMain, 566, 0, 0);
    XControl_Notify(113, 387, 0, 0);
}

}  // namespace

// Returns the layer that is current afterwards. Hiding the current layer hands its place to layer
// 0, which is made visible; layer 0 itself cannot be hidden while it is current.
LAYER* LAY_ToggleState(LAYER* layer)
{
    if (!layer || IsMarker(layer))
        return pLayerCur;
    bool refreshed = false;
    if (layer == pLayerCur) {
        LAYER* zero = LAY_GetPtr(0);
        // The lookup by number also covers working layers, so the slot is checked to be a user
        // one.
        if (layer->iNum == 0 || !zero || LAY_GetPos(zero) < iFirstLayer)
            return pLayerCur;
        // Set directly rather than through LAY_ChangeCur, so no repaint has been asked for yet;
        // the scope test below decides on one.
        pLayerCur = zero;
        layer->wFlags &= static_cast<uint16_t>(~LAYER_VISIBLE);
        LAY_SetPointCount();
        zero->wFlags |= LAYER_VISIBLE;
        // In the scope of all layers, the change of current layer leads to a refresh only if nodes
        // are shown and bNodesOfTheGroup is off.
        bool showsNodes = pCurPov && (pCurPov->dwFlags & POV_SHOWNODES) && !bNodesOfTheGroup;
        if (iLayerAction == LAYERACTION_CURRENT || iLayerAction == LAYERACTION_GROUP || showsNodes) {
            RefreshView();
            refreshed = true;
        }
    } else {
        layer->wFlags ^= LAYER_VISIBLE;
        // For a layer that is not current, the visible flag alters what LAY_Ok answers in group
        // scope only, so the other scopes need no refresh.
        if (iLayerAction == LAYERACTION_GROUP) {
            RefreshView();
            refreshed = true;
        }
    }
    // A layer that has just left the scope may still hold selected parts, so the selection is
    // reset. It asks for its own repaint only when RefreshView has not done so.
    if (!(layer->wFlags & LAYER_VISIBLE) && iLayerAction != LAYERACTION_ALL)
        Selection_Reset(refreshed ? 0 : 1);
    return pLayerCur;
}

int LAY_SelectGroup()
{
    Selection_Draw(1);
    LAYERRECT band;
    // Brings the corners into order: a drag from x 80, y 50 to x 20, y 10 gives left 20, right 80,
    // top 10, bottom 50.
    band.top = static_cast<int16_t>(selectY < selectYdown ? selectY : selectYdown);
    band.bottom = static_cast<int16_t>(selectY < selectYdown ? selectYdown : selectY);
    band.left = static_cast<int16_t>(selectX < selectXdown ? selectX : selectXdown);
    band.right = static_cast<int16_t>(selectX < selectXdown ? selectXdown : selectX);
    bool changed = false;
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (l->wFlags & LAYER_ICONHIDDEN)
            continue;
        LAYERRECT icon;
        LAY_IconGetRect(l, &icon);
        // The comparisons are strict, so a band that merely shares an edge with an icon misses it,
        // while a band without width inside an icon hits it: 10 < 15 and 15 < 32.
        if (!(icon.left < band.right && band.left < icon.right && icon.top < band.bottom && band.top < icon.bottom))
            continue;
        // The current layer keeps its state whatever the band covers, so the band cannot hide it.
        if (l == pLayerCur)
            continue;
        bool visible = l->wFlags & LAYER_VISIBLE;
        if ((selectGroupage & 1) && visible) {
            l->wFlags &= static_cast<uint16_t>(~LAYER_VISIBLE);
            changed = true;
        } else if (!(selectGroupage & 1) && !visible) {
            l->wFlags |= LAYER_VISIBLE;
            changed = true;
        }
    }
    Selection_Reset(1);
    // The visible flags decide the picture in group scope only; elsewhere the change shows in the
    // icons alone.
    if (changed && iLayerAction == LAYERACTION_GROUP) {
        Model_DisposePriorityList();
        tvScene.built = 0;
        RedrawWindow(hwndDraw, nullptr, 0, RDW_INVALIDATE | 2);
    }
    return changed ? 1 : 0;
}

void LAY_ChangeGroupage(int scope)
{
    // A value that is none of the three scopes leaves the scope as it was, but the view is still
    // refreshed.
    if (scope == LAYERACTION_GROUP || scope == LAYERACTION_ALL || scope == LAYERACTION_CURRENT)
        iLayerAction = scope;
    RefreshGroup();
}

// Makes visible exactly the layers that hold selected nodes, facets or dimensions. An empty
// selection returns first, as it would otherwise hide every layer.
void LAY_GroupFromSelection()
{
    if (Selection_IsEmpty())
        return;
    LAYER* last = nullptr;
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (l->selNode.iNb || l->selFacet.iNb || l->selCotation.iNb) {
            l->wFlags |= LAYER_VISIBLE;
            last = l;
        } else {
            l->wFlags &= static_cast<uint16_t>(~LAYER_VISIBLE);
        }
    }
    // The current layer has to belong to the new group: if it holds nothing selected, the last
    // layer in slot order that does takes its place.
    if (pLayerCur && !pLayerCur->selNode.iNb && !pLayerCur->selFacet.iNb && !pLayerCur->selCotation.iNb && last)
        LAY_ChangeCur(last, 1);
    iLayerAction = LAYERACTION_GROUP;
    // This resets the selection, so it must come after the loop that reads it.
    RefreshGroup();
}

void LAY_GroupInvert()
{
    LAYER* firstHidden = nullptr;
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        // Tested before the flag is flipped, so this is the first layer that becomes visible. With
        // only layer 1 of 0, 1 and 2 visible, layers 0 and 2 appear and 0 becomes current.
        if (!(l->wFlags & LAYER_VISIBLE) && !firstHidden)
            firstHidden = l;
        l->wFlags ^= LAYER_VISIBLE;
    }
    // When no layer was hidden, all lose the visible flag and the current layer stays, which
    // LAY_Ok accepts in every scope.
    if (firstHidden)
        LAY_ChangeCur(firstHidden, 1);
    iLayerAction = LAYERACTION_GROUP;
    RefreshGroup();
}

// Layer 0 cannot be locked: it is the layer the program falls back to here and after deletions. A
// layer that already has a lock is refused as well.
int LAY_Lock(LAYER* layer)
{
    if (!layer || layer->iNum == 0 || (layer->wFlags & LAYER_ANYLOCK)) {
        Sound(1);
        return 0;
    }
    if (MessageBox(nullptr, LS(52), LS(7), 0x8292) == 2)
        return 0;
    layer->wFlags |= LAYER_LOCKED;
    // The program moves to layer 0 whichever layer was locked, whereas LAY_LockTemporarily does so
    // only when the locked layer was current.
    MakeLayerZeroCurrent();
    return 1;
}

// Unlike LAY_Lock, sets its flag without asking the user and drops the selection.
int LAY_LockTemporarily(LAYER* layer)
{
    if (!layer || layer->iNum == 0 || (layer->wFlags & LAYER_ANYLOCK)) {
        Sound(1);
        return 0;
    }
    layer->wFlags |= LAYER_TEMPLOCKED;
    Selection_Reset(1);
    if (layer == pLayerCur)
        MakeLayerZeroCurrent();
    return 1;
}

// Without bothLocks only the temporary lock is lifted; the result is 1 even if the layer then
// remains locked by LAY_Lock.
int LAY_UnLock(LAYER* layer, unsigned char bothLocks)
{
    if (!layer || layer->iNum == 0) {
        Sound(1);
        return 0;
    }
    layer->wFlags &= static_cast<uint16_t>(~LAYER_TEMPLOCKED);
    if (bothLocks)
        layer->wFlags &= static_cast<uint16_t>(~LAYER_LOCKED);
    return 1;
}

// Copies the drawing settings, the view kind and the locks, but no contents; name, number and icon
// place come from LAY_Create. A null source gives a plain new layer.
LAYER* LAY_Clone(int num, unsigned char sound, const LAYER* source)
{
    LAYER* layer = LAY_Create(num, sound, 1);
    if (!layer || !source)
        return layer;
    // Only the lock bits come from the source; the other flags stay as LAY_Create set them.
    layer->wFlags = static_cast<uint16_t>((layer->wFlags & ~LAYER_ANYLOCK) | (source->wFlags & LAYER_ANYLOCK));
    layer->iColor = source->iColor;
    layer->iPenWidth = source->iPenWidth;
    layer->iThickness = source->iThickness;
    layer->iLineType = source->iLineType;
    layer->flAngle = source->flAngle;
    layer->iViewKind = source->iViewKind;
    return layer;
}

int LAY_Optimize()
{
    LAYER* zero = nullptr;
    for (int s = iFirstLayer; s <= iLastLayer; ++s)
        if (pLayer[s]->iNum == 0)
            zero = pLayer[s];
    if (!zero)
        return 0;
    // Layer 0 must be current before the deletions, since any other layer without nodes may go,
    // the current one included.
    if (pLayerCur != zero)
        LAY_ChangeCur(zero, 1);
    // The points of view and the combinations follow through a map of the old numbers (-1 for a deleted layer).
    const int highest = LAY_FindHighest(nullptr);
    // Sized before the deletions, so that the number of a deleted layer still has an entry. With
    // layers 0, 4 and 9, where 4 is empty, the map has 10 entries: 0 goes to 0, 4 to -1 and 9 to
    // 1.
    std::vector<int> map(size_t(highest) + 1, -1);
    for (int s = iFirstLayer; s <= iLastLayer;) {
        LAYER* l = pLayer[s];
        if (l != zero && l->iNbNode == 0) {
            // The next layer moves into this slot, so s stays as it is.
            LAY_Delete(l, 1);
            continue;
        }
        ++s;
    }
    // New numbers in the order of the old ones, layer 0 keeping 0.
    std::vector<LAYER*> order;
    // Only this list is sorted; the layers keep their slots in pLayer.
    for (int s = iFirstLayer; s <= iLastLayer; ++s)
        order.push_back(pLayer[s]);
    for (size_t i = 1; i < order.size(); ++i)
        for (size_t j = i; j > 0 && order[j - 1]->iNum > order[j]->iNum; --j)
            std::swap(order[j - 1], order[j]);
    for (size_t rank = 0; rank < order.size(); ++rank) {
        LAYER* l = order[rank];
        // The old number is the index into the map, so the entry is written before iNum is
        // replaced.
        map[size_t(l->iNum)] = static_cast<int>(rank);
        l->iNum = static_cast<int32_t>(rank);
    }
    LAY_RenumberDependencies(map.data(), highest);
    LAY_Align(false, false);
    // The journals name layers by their old numbers.
    if (pUndoSystem)
        UNDO_Reset(pUndoSystem);
    return 1;
}

// Adds shift to every layer number from `from` upward. All the checks come before the first
// change, so a result of 0 means that nothing moved.
int LAY_MoveHI(int from, int shift)
{
    // Starting at 0 gives the map below at least one entry even when there is no layer.
    int highest = 0;
    int lowestMoved = INT_MAX;
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        int n = pLayer[s]->iNum;
        if (n > highest)
            highest = n;
        if (n >= from && n < lowestMoved)
            lowestMoved = n;
    }
    // With 1998 as the highest number, a shift of 1 is accepted and a shift of 2 is refused, since
    // 2000 exceeds LAYER_MAXNUM.
    if (shift > 0 && highest + shift > LAYER_MAXNUM)
        return 0;
    // A shift down may not take any moved layer below 0.
    if (shift < 0 && lowestMoved != INT_MAX && lowestMoved + shift < 0)
        return 0;
    // Moving everything down is refused even when no layer would fall below 0.
    if (shift < 0 && from == 0)
        return 0;
    // The points of view, static cameras and combinations follow the layers to their new numbers.
    std::vector<int> map(static_cast<size_t>(highest) + 1);
    // Numbers without a layer get an entry too. For layers 0, 3 and 5 with from 3 and shift 2, the
    // map reads 0, 1, 2, 5, 6, 7 and the layers become 0, 5 and 7.
    for (int n = 0; n <= highest; ++n)
        map[size_t(n)] = n >= from ? n + shift : n;
    for (int s = iFirstLayer; s <= iLastLayer; ++s)
        if (pLayer[s]->iNum >= from)
            pLayer[s]->iNum += shift;
    LAY_RenumberDependencies(map.data(), highest);
    return 1;
}

int LAY_RenumberDependencies(const int* map, int h)
{
    Natif_RenumberHeldLayers(map, h);
    for (COMBINAISON& c : pCombinaison) {
        // Built as a new list, so each number goes through the map once and those kept stay in
        // order.
        std::vector<int> kept;
        for (int n : c.layers)
            if (n >= 0 && n <= h)
                kept.push_back(map[n]);
        c.layers = std::move(kept);
    }
    return 1;
}

namespace {

// Writes the marked layers into a host-order bloc; its size, or 0 with nothing written.
int WriteMarked(int32_t** bloc)
{
    *bloc = nullptr;
    // On success the bloc belongs to the caller, which frees it after reading it back.
    int size = Model_LayerToBloc(bloc, 0);
    if (size <= 0 && *bloc)
        AllocPtr2_(bloc, 0, 0);
    return size > 0 ? size : 0;
}

// Reads a bloc into one layer, every section going there.
int ReadInto(int32_t* bloc, int size, const LAYER* target, unsigned char select, unsigned char keepIdentity,
             int closeProgress)
{
    BLOCPARAM param = {};
    param.bloc = bloc;
    param.blocSize = size;
    param.selectResult = select;
    param.keepObjectIdentity = keepIdentity;
    param.referenceNode = -1;
    // The target's number fills the upper 16 bits: for layer 5 they hold 0x0005, with LAYERMAP_ALL
    // below. The map points at this local value, so it is valid only during the call.
    const uint32_t entry = (static_cast<uint32_t>(target->iNum) << 16) | LAYERMAP_ALL;
    LAYERMAP map = {&entry, 1};
    return Model_BlocToLayer(&param, &map, 1, closeProgress, 0);
}

// Reaches only the slots between the current bounds, so LAY_CopyWithIndex, which may work on slots
// outside them, restores the flags by itself.
void ClearMarks(uint16_t mark)
{
    for (int s = iFirstLayer; s <= iLastLayer; ++s)
        pLayer[s]->wFlags &= static_cast<uint16_t>(~mark);
}

}  // namespace

void LAY_Copy()
{
    LAYER* target = pLayerCopy;
    if (!target || (target->wFlags & LAYER_LOCKED)) {
        Sound(1);
        return;
    }
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        bool mark = bSelectLayerGroup == 1 ? (l->wFlags & LAYER_VISIBLE) != 0 : l == pLayerSelect;
        // The mark is also removed from the layers not chosen, because one left from earlier would
        // add its layer to the copy.
        if (mark)
            l->wFlags |= LAYER_MARKED;
        else
            l->wFlags &= static_cast<uint16_t>(~LAYER_MARKED);
    }
    int32_t* bloc = nullptr;
    int size = WriteMarked(&bloc);
    // The marks serve only to tell the writer which layers to take, so they go before either way
    // out.
    ClearMarks(LAYER_MARKED);
    if (!size) {
        Sound(1);
        return;
    }
    // Recorded once there is something to copy but before ReadInto alters the target, so a failed
    // write leaves no step in the journal.
    Undo_AddToUndo(target->iNum, 1, 568, 1, -1);
    Selection_Free(nullptr);
    // The copy arrives selected only in the current layer, or in another layer in scope when
    // bInterLayerSelect is on.
    unsigned char select = target == pLayerCur || (LAY_Ok(target) && bInterLayerSelect == 1);
    ReadInto(bloc, size, target, select, 0, 1);
    Model_Calcul(5, &rectDrawWin);
    if (LAY_Ok(target))
        RedrawWindow(hwndDraw, nullptr, 0, RDW_INVALIDATE | 2);
    AllocPtr2_(&bloc, 0, 0);
}

// Slots count from 0, so working layers can be source or target. The target is emptied before the
// source is written, so it is already empty if the writing then fails and gives 0.
int LAY_CopyWithIndex(int sourceSlot, int targetSlot)
{
    if (!pLayer || sourceSlot < 0 || targetSlot < 0 || sourceSlot > iLastLayer || targetSlot > iLastLayer ||
        sourceSlot == targetSlot)
        return 0;
    LAYER* source = pLayer[sourceSlot];
    LAYER* target = pLayer[targetSlot];
    LAY_HandleDispose(target);
    int first = iFirstLayer, last = iLastLayer, action = iLayerAction;
    iLayerAction = LAYERACTION_ALL;
    // Narrowed to the source slot and opened to every scope, so that loops over the user layers
    // meet just the source, even when it is a working layer.
    iFirstLayer = iLastLayer = sourceSlot;
    uint16_t sourceFlags = source->wFlags, targetFlags = target->wFlags;
    source->wFlags |= LAYER_MARKED;
    target->wFlags &= static_cast<uint16_t>(~LAYER_MARKED);
    int32_t* bloc = nullptr;
    int size = WriteMarked(&bloc);
    source->wFlags = sourceFlags;
    target->wFlags = targetFlags;
    // The full bounds return before the reading: a lookup by number such as LAY_GetPtr stops at
    // iLastLayer, and the target's slot may lie beyond the source's.
    iFirstLayer = first;
    iLastLayer = last;
    iLayerAction = action;
    if (!size)
        return 0;
    int result = ReadInto(bloc, size, target, 0, 1, 0);
    AllocPtr2_(&bloc, 0, 0);
    return result;
}

void LAY_PutInTrash()
{
    for (int s = iFirstLayer; s <= iLastLayer; ++s)
        if (pLayer[s]->wFlags & LAYER_VISIBLE)
            pLayer[s]->wFlags |= LAYER_MARKED2;
    LAY_PutInPoubelle();
    // The user may decline in LAY_PutInPoubelle, which leaves the marked layers in place, so their
    // marks are removed here.
    ClearMarks(LAYER_MARKED2);
}

void LAY_PutInPoubelle()
{
    if (bProtectLayer == 1) {
        Sound(3);
        int answer = MessageBox(nullptr, LS(53), LS(7), 0x8292);
        if (answer == 2 || answer == 3)
            return;
    }
    // Kept as a number because the record may be gone by the time it is compared.
    const int currentNum = pLayerCur ? pLayerCur->iNum : -1;
    int ordinal = 0;
    if (bSelectLayerGroup == 1) {
        // Every layer is recorded before the first is deleted, with ordinals 1, 2, 3 and so on
        // within the step.
        for (int s = iFirstLayer; s <= iLastLayer; ++s)
            if (pLayer[s]->wFlags & LAYER_MARKED2)
                Undo_AddToUndo(pLayer[s]->iNum, ++ordinal, 567, 1, -1);
        for (int s = iFirstLayer; s <= iLastLayer;) {
            LAYER* l = pLayer[s];
            if (l->wFlags & LAYER_MARKED2) {
                LAY_Delete(l, 1);
                continue;
            }
            ++s;
        }
    } else {
        LAYER* l = pLayerSelect;
        // The slot test comes before the lock test: LAY_GetPos reads nothing through the pointer,
        // so LAY_IsLocked sees only a layer that is in the table.
        if (!l || LAY_GetPos(l) < iFirstLayer || LAY_IsLocked(l)) {
            Sound(1);
            return;
        }
        Undo_AddToUndo(l->iNum, ++ordinal, 567, 1, -1);
        LAY_Delete(l, 1);
    }
    LAYER* zero = nullptr;
    for (int s = iFirstLayer; s <= iLastLayer; ++s)
        if (pLayer[s]->iNum == 0)
            zero = pLayer[s];
    bool recreated = false;
    // The program relies on a layer 0, so it is made again if it was among those deleted, and its
    // creation takes the next ordinal of the same step.
    if (!zero) {
        zero = LAY_Create(0, 1, 1);
        if (!zero)
            return;
        Undo_AddToUndo(0, ++ordinal, 563, 1, 0);
        recreated = true;
    }
    // LAY_Delete leaves pLayerCur null when the current layer goes; layer 0 then becomes current,
    // is made visible and is handed to the object manager.
    if (!pLayerCur || LAY_GetPos(pLayerCur) < iFirstLayer || (recreated && currentNum == 0)) {
        pLayerCur = zero;
        zero->wFlags |= LAYER_VISIBLE;
        pLayerObjectManager = zero;
    }
    XControl_Notify(109, 387, 0, 0);
    LAY_SetPointCount();
}

void LAY_OpenPoubelle()
{
    pPoubelleMemo = 0;
}

void LAY_ClosePoubelle()
{
    pPoubelleMemo = 1;
}

void LAY_Show(int num)
{
    LAYER* layer = nullptr;
    if (num == -1) {
        // LAY_GetPos confirms that pLayerSelect is still in the table before it is used.
        if (LAY_GetPos(pLayerSelect) >= 0)
            layer = pLayerSelect;
    } else {
        layer = LAY_GetPtr(num);
    }
    int slot = LAY_GetPos(layer);
    if (slot < 0)
        return;
    int first = iFirstLayer, last = iLastLayer, action = iLayerAction;
    // For the length of one repaint the table seems to hold a single user layer, accepted in every
    // scope. This also lets a working layer be shown.
    iFirstLayer = iLastLayer = slot;
    iLayerAction = LAYERACTION_ALL;
    // RDW_UPDATENOW makes the painting happen inside this call; a deferred repaint would come
    // after the bounds are restored and show all the layers again.
    RedrawWindow(hwndDraw, nullptr, 0, RDW_INVALIDATE | RDW_UPDATENOW | 2);
    iFirstLayer = first;
    iLastLayer = last;
    iLayerAction = action;
}

namespace {

void SplitReport(const char* text, int newLine)
{
    NoteBook_DisplayText(NoteBook.hwndBar, text, 1, newLine);
}

// "Assigned palette index 012 ( color: XXXXXXX ) to Layer name : ", the sample written in the colour itself.
void SplitReportAssigned(int c, const LAYER* target)
{
    char text[128];
    std::snprintf(text, sizeof text, "Assigned palette index %03d ( color: ", c);
    SplitReport(text, 1);
    const RGBColor e = PALETTEINDEX(c & 255);
    CALEPIN_RUNSTYLE& style = NoteBook.style;
    // The colour goes into the shared notebook style, which is applied before the sample is
    // written and set back to normal after it; otherwise the rest of the line would take the
    // colour too.
    style.textColor[0] = e.red;
    style.textColor[1] = e.green;
    style.textColor[2] = e.blue;
    NoteBook_SetCurrentTextStyle(NoteBook.hwndBar);
    SplitReport("XXXXXXX", 0);
    Model_SetNoteBookStyle_Normal();
    NoteBook_DisplayUtf8Text(NoteBook.hwndBar, " ) to Layer " + LAY_NameUtf8(target) + " : ", 1, 0);
}

}  // namespace

int LayerSplit_ByFaceColor()
{
    // New layers are appended behind these slots, so the range keeps naming the original layers
    // and a later colour is never searched for in a layer made here.
    const int startFirst = iFirstLayer, startLast = iLastLayer;
    std::vector<LAYER*> created;
    int ordinal = 0;
    Selection_Draw(1);
    NoteBook_On();
    NoteBook_ActivatePane(NoteBook.hwndBar, 2);
    Model_SetNoteBookStyle_Normal();
    SplitReport(std::string(64, '-').c_str(), 1);
    for (int c = 0; c <= 255; ++c) {
        char text[256];
        std::snprintf(text, sizeof text, "Dispatching Color %i", c);
        SBAR_Action(SBAR_SETTEXT, 3, text, 0, nullptr, 0, nullptr);
        // Each colour starts from an empty selection, so that only its own facets are picked up by
        // the loop below.
        Selection_Free(nullptr);
        bool found = false;
        for (int s = startFirst; s <= startLast; ++s) {
            LAYER* l = pLayer[s];
            if (!LAY_Ok(l))
                continue;
            for (int f = 0; f < l->iNbFacet; ++f)
                if (l->pFacet[f].iColor == c) {
                    Facet_AddToSelection(l, f, 1, 0, 0, nullptr);
                    found = true;
                }
        }
        if (!found)
            continue;
        // Above the highest number there is no clash: with 4 as the highest, the first colour
        // found gets layer 5 and the next 6. Past LAYER_MAXNUM the creation fails and the loop
        // ends.
        LAYER* target = LAY_Create(LAY_FindHighest(nullptr) + 1, 0, 1);
        // Leaving the loop rather than the function lets the layers already made still be gathered
        // in the combination.
        if (!target)
            break;
        // Must be set before the clean-up below, which keeps the facets whose colour equals the
        // layer's iColor.
        target->iColor = c;
        std::snprintf(target->szName, LAYER_NAMELEN, "%s_Color %u", LS(29), static_cast<unsigned>(c));
        SplitReportAssigned(c, target);
        // Marks the original layers and unmarks those made for earlier colours, so the writer
        // takes only the originals.
        for (int s = iFirstLayer; s <= iLastLayer; ++s) {
            if (s >= startFirst && s <= startLast)
                pLayer[s]->wFlags |= LAYER_MARKED;
            else
                pLayer[s]->wFlags &= static_cast<uint16_t>(~LAYER_MARKED);
        }
        int32_t* bloc = nullptr;
        int size = Model_LayerToBloc(&bloc, 1);
        ClearMarks(LAYER_MARKED);
        bool read = false;
        if (size > 0 && bloc) {
            // The bloc begins with a count of layers followed by their numbers. Each is mapped to
            // the one target: source 3 and target 12 give the entry 0x000C0003.
            int n = bloc[0];
            std::vector<uint32_t> entries;
            for (int i = 0; i < n; ++i)
                entries.push_back((static_cast<uint32_t>(target->iNum) << 16) | (static_cast<uint32_t>(bloc[1 + i]) & 0xffff));
            BLOCPARAM param = {};
            param.bloc = bloc;
            param.blocSize = size;
            param.selectResult = 1;
            param.keepDisplayCaches = 1;
            param.referenceNode = -1;
            LAYERMAP map = {entries.data(), static_cast<int32_t>(entries.size())};
            read = Model_BlocToLayer(&param, &map, 1, 1, 0) == 1;
        }
        // Freed whether or not the reading succeeded, before the failure branch leaves the loop.
        if (bloc)
            AllocPtr2_(&bloc, 0, 0);
        if (!read) {
            Model_SetNoteBookStyle_REDBOLD();
            NoteBook_DisplayUtf8Text(NoteBook.hwndBar,
                                     "An error occured while dispatching Color " + std::to_string(c) + " to Layer " +
                                         LAY_NameUtf8(target),
                                     1, 1);
            Model_SetNoteBookStyle_Normal();
            Sound(0);
            break;
        }
        created.push_back(target);
        Selection_Free(nullptr);
        Undo_AddToUndo(target->iNum, ++ordinal, 563, 1, -1);
        // Each layer made so far keeps only the facets of its own colour.
        for (LAYER* l : created) {
            // Selecting every node selects the facets built on them, and those not of the layer's
            // colour are then deleted. Both selections are freed so that nothing stays selected
            // for the next colour.
            Selection_AddNodeNb(l, l->iNbNode);
            for (int i = 0; i < l->iNbNode; ++i)
                Selection_AddNode(l, i, 1, 0, 0);
            Facet_SelectionCreateWithNodeSelectionForLayer(l);
            Facet_DelSelectionNoColorInLayer(l, l->iColor);
            Node_SelectionFree(l);
            Facet_SelectionFree(l);
        }
    }
    // The new layers are gathered in one combination, under a name no other combination has.
    COMBINAISON dispatch = Combinaison_New();
    std::snprintf(dispatch.name, sizeof dispatch.name, "%s", "Color_Dispatch ");
    // The name is changed in place, so this has to come before the combination is added to the
    // others.
    Combinaison_DeAliasName(dispatch.name);
    // The combination holds layer numbers, not addresses, so it is not tied to the records or
    // their slots.
    for (LAYER* l : created)
        Combinaison_AddLayer(&dispatch, l->iNum, -1);
    Combinaison_Add(dispatch);
    if (hwndLayer)
        RedrawWindow(hwndLayer, nullptr, 0, 12);
    return static_cast<int>(created.size());
}
