#include "model/block.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "documents/filestate.h"
#include "drawing/drawwin.h"
#include "managers/desk.h"
#include "managers/objectbib.h"
#include "managers/objectbloctab.h"
#include "managers/objectmanager.h"
#include "model/heap.h"
#include "model/hierarchy.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/objsearch.h"
#include "model/xmath.h"
#include "platform/interface.h"
#include "platform/menus.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "view/depthfilter.h"
#include "view/extrema.h"
#include "view/fold.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/undo.h"
#include "windowing/dialog.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"
#include "windowing/window.h"

int INSTANCE_isObjectAnInstance(const OBJECT* object)
{
    return object && (object->wFlags & OBJ_INSTANCE) ? 1 : 0;
}

char* INSTANCE_GetInstancePureName(char* name)
{
    char* hash = name ? std::strchr(name, '#') : nullptr;
    if (hash)
        *hash = 0;
    return hash;
}

// An instance's name is its block's name with its own "#" number: no prefix is put before it.
void INSTANCE_AddInstancePrefixName() {}

// The length of the instance's block name: its name up to its "#" number.
static size_t PureLength(const OBJECT* o)
{
    const char* hash = std::strchr(o->szName, '#');
    return hash ? static_cast<size_t>(hash - o->szName) : std::strlen(o->szName);
}

static bool PureNameIs(const OBJECT* o, const char* blockName)
{
    const size_t len = PureLength(o);
    return std::strlen(blockName) == len && std::strncmp(o->szName, blockName, len) == 0;
}

int INSTANCE_CountInstancesWithSel(const LAYER* layer)
{
    if (!layer || layer->iNbNode == 0 || layer->iNbObject == 0)
        return 0;
    std::vector<uint8_t> table(static_cast<size_t>(layer->iNbNode));
    for (int s = 0; s < layer->selNode.iNb; ++s)
        if (layer->selNode.pList[s] >= 0 && layer->selNode.pList[s] < layer->iNbNode)
            table[static_cast<size_t>(layer->selNode.pList[s])] = 1;
    int n = 0;
    for (int i = 0; i < layer->iNbObject; ++i) {
        const OBJECT* o = &layer->pObject[i];
        if (!(o->wFlags & OBJ_INSTANCE))
            continue;
        for (int k = 0; k < o->iNbNode; ++k)
            if (o->pNodeList[k] >= 0 && o->pNodeList[k] < layer->iNbNode && table[static_cast<size_t>(o->pNodeList[k])]) {
                ++n;
                break;
            }
    }
    return n;
}

int INSTANCE_CountInstancesWithName(const char* blockName)
{
    if (!blockName)
        return 0;
    int n = 0;
    for (int l = iFirstLayer; l <= iLastLayer; ++l)
        for (int i = 0; i < pLayer[l]->iNbObject; ++i) {
            const OBJECT* o = &pLayer[l]->pObject[i];
            n += (o->wFlags & OBJ_INSTANCE) && PureNameIs(o, blockName);
        }
    return n;
}

namespace {

// The blocks renamed since the model's undo journal last started afresh, in turn: a step recorded before a rename
// holds the block's instances under its old name.
std::vector<std::pair<std::string, std::string>> renamedBlocks;

// The instance takes the block name given, its "#" number kept (the whole name cut to fit).
void GiveBlockName(OBJECT* o, const std::string& block)
{
    const char* hash = std::strchr(o->szName, '#');
    const std::string renamed = block + (hash ? hash : "");
    std::memset(o->szName, 0, OBJECT_NAMELEN);
    std::snprintf(o->szName, OBJECT_NAMELEN, "%s", renamed.c_str());
}

}  // namespace

int INSTANCE_RenameInstancesOfBlock(const char* oldName, const char* newName)
{
    if (!oldName || !newName || !pLayer || std::strcmp(oldName, newName) == 0)
        return 0;
    renamedBlocks.emplace_back(oldName, newName);
    int n = 0;
    for (int l = iFirstLayer; l <= iLastLayer; ++l)
        for (int i = 0; pLayer[l] && i < pLayer[l]->iNbObject; ++i) {
            OBJECT* o = &pLayer[l]->pObject[i];
            if (!(o->wFlags & OBJ_INSTANCE) || !PureNameIs(o, oldName))
                continue;
            GiveBlockName(o, newName);
            ++n;
        }
    return n;
}

int INSTANCE_FollowRenamedBlocks(LAYER* layer)
{
    if (!layer || renamedBlocks.empty())
        return 0;
    const DESK* desk = ObjOnDesk_LayerDesk();
    auto onDesk = [&](const std::string& name) { return desk && ObjOnDesk_FindBlock(desk, name.c_str()) >= 0; };
    int n = 0;
    for (int i = 0; i < layer->iNbObject; ++i) {
        OBJECT* o = &layer->pObject[i];
        if (!(o->wFlags & OBJ_INSTANCE))
            continue;
        const std::string pure(o->szName, PureLength(o));
        // Its block's name now: from the last rename of the name held (no longer a block's), through the renames
        // made after it.
        if (onDesk(pure))
            continue;
        size_t at = renamedBlocks.size();
        while (at > 0 && renamedBlocks[at - 1].first != pure)
            --at;
        if (at == 0)
            continue;
        std::string now = renamedBlocks[at - 1].second;
        for (; at < renamedBlocks.size(); ++at)
            if (renamedBlocks[at].first == now)
                now = renamedBlocks[at].second;
        if (!onDesk(now))
            continue;
        GiveBlockName(o, now);
        ++n;
    }
    return n;
}

void INSTANCE_ForgetRenamedBlocks() { renamedBlocks.clear(); }

static const NODE* NodeOf(const LAYER* layer, int32_t v)
{
    return (v >= 0 && v < layer->iNbNode) ? &layer->pNode[v] : nullptr;
}

static int AppendSnap(OBJECT* object, const SNAP& snap)
{
    int n = object->iNbSnap;
    const int rec = static_cast<int>(sizeof(SNAP));
    bool ok = object->pSnap ? AllocPtr2_(&object->pSnap, n * rec, (n + 1) * rec) : AllocPtr2_(&object->pSnap, 0, rec);
    if (!ok)
        return -1;
    object->pSnap[n] = snap;
    object->iNbSnap = n + 1;
    return n;
}

int INSTANCE_MakeInstanceSnap(OBJECT* object, const LAYER* layer, SNAP* out, const char* name)
{
    if (!object || !layer || object->iNbNode < 3)
        return 0;
    const NODE* O = NodeOf(layer, object->pNodeList[0]);
    const NODE* X = NodeOf(layer, object->pNodeList[1]);
    if (!O || !X)
        return 0;
    const float ux = X->x - O->x, uy = X->y - O->y, uz = X->z - O->z;
    int made = -1;
    for (int k = 2; k < object->iNbNode; ++k) {
        const NODE* P = NodeOf(layer, object->pNodeList[k]);
        if (!P)
            continue;
        const float vx = P->x - O->x, vy = P->y - O->y, vz = P->z - O->z;
        if (Math_Colinear(ux, uy, uz, vx, vy, vz))
            continue;
        if (made < 0) {
            SNAP snap;
            std::memset(&snap, 0, sizeof snap);
            snap.iSize = SNAP_STOREDSIZE;
            std::strncpy(snap.szName, name ? name : kInstanceSnapName, OBJECT_NAMELEN - 1);
            snap.iOrigin = object->pNodeList[0];
            snap.iAxis = object->pNodeList[1];
            made = AppendSnap(object, snap);
            if (made < 0)
                return 0;
        }
        object->pSnap[made].iPlane = object->pNodeList[k];
        if (out)
            *out = object->pSnap[made];
        float angle = Math_AngleDeDeuxVecteurs(ux, uy, uz, vx, vy, vz);
        if (angle >= 0.77f && angle < 1.57f)
            break;
    }
    return made >= 0 ? 1 : 0;
}

int INSTANCE_GetInstanceSnap(OBJECT* object, const LAYER* layer, SNAP* out)
{
    if (!object || object->iNbNode < 3)
        return 0;
    if (object->iNbSnap == 0)
        return INSTANCE_MakeInstanceSnap(object, layer, out, kInstanceSnapName);
    SNAP* found = Object_FindISnapInObject(object);
    if (!found) {
        SNAP copy = object->pSnap[0];
        std::memset(copy.szName, 0, OBJECT_NAMELEN);
        std::strncpy(copy.szName, kInstanceSnapName, OBJECT_NAMELEN - 1);
        int at = AppendSnap(object, copy);
        if (at < 0)
            return 0;
        found = &object->pSnap[at];
    }
    if (out)
        *out = *found;
    return 1;
}

int INSTANCE_GetInstanceFrame(OBJECT* object, const LAYER* layer, INSTANCEFRAME* frame)
{
    SNAP snap;
    if (!INSTANCE_GetInstanceSnap(object, layer, &snap))
        return 0;
    const NODE* O = NodeOf(layer, snap.iOrigin);
    const NODE* X = NodeOf(layer, snap.iAxis);
    const NODE* P = NodeOf(layer, snap.iPlane);
    if (!O || !X || !P)
        return 0;
    std::memset(frame, 0, sizeof *frame);
    frame->snap = snap;
    frame->O = {O->x, O->y, O->z};
    frame->X = {X->x, X->y, X->z};
    frame->P = {P->x, P->y, P->z};
    Math_VectorSub(&frame->axis, &frame->X, &frame->O);
    Math_VectorSub(&frame->plane, &frame->P, &frame->O);
    return 1;
}

void INSTANCE_RecursiveMarkAllChildren(const OBJECT* object, LAYER* layer)
{
    if (!object || !layer)
        return;
    std::vector<int32_t> stack(object->pChildList, object->pChildList + object->iNbChild);
    while (!stack.empty()) {
        int32_t c = stack.back();
        stack.pop_back();
        if (c < 0 || c >= layer->iNbObject || (layer->pObject[c].wFlags & OBJ_VISITED))
            continue;
        OBJECT* o = &layer->pObject[c];
        o->wFlags |= OBJ_VISITED;
        stack.insert(stack.end(), o->pChildList, o->pChildList + o->iNbChild);
    }
}

namespace {

// An orthonormal frame: e1 along the axis, e3 along the normal of the axis and plane vectors.
struct Basis {
    double e[3][3];
};

bool MakeBasis(const INSTANCEFRAME& f, Basis* b, double* axisLength)
{
    XYZD u{f.axis.x, f.axis.y, f.axis.z}, v{f.plane.x, f.plane.y, f.plane.z}, n, w;
    Math_VectorCrossProduct2(&n, &u, &v);
    *axisLength = Math_VectorLenght2(&u);
    if (!Math_VectorNormalize2(&u) || !Math_VectorNormalize2(&n))
        return false;
    Math_VectorCrossProduct2(&w, &n, &u);
    const XYZD* rows[3] = {&u, &w, &n};
    for (int i = 0; i < 3; ++i) {
        b->e[i][0] = rows[i]->x;
        b->e[i][1] = rows[i]->y;
        b->e[i][2] = rows[i]->z;
    }
    return true;
}

}  // namespace

int INSTANCE_ModifyInstancesAfterTransform(LAYER* layer, OBJECT* edited)
{
    if (!layer || !edited)
        return 1;
    char block[OBJECT_NAMELEN];
    std::memcpy(block, edited->szName, OBJECT_NAMELEN);
    block[OBJECT_NAMELEN - 1] = 0;
    INSTANCE_GetInstancePureName(block);
    const int editedIndex = static_cast<int>(edited - layer->pObject);
    INSTANCEFRAME fa;
    Basis ba;
    double la;
    if (editedIndex < 0 || editedIndex >= layer->iNbObject || !INSTANCE_GetInstanceFrame(edited, layer, &fa) ||
        !MakeBasis(fa, &ba, &la) || la == 0)
        return 1;
    edited = &layer->pObject[editedIndex];
    Object_FlagInstanceByName(block, 1);
    std::vector<int32_t> offsets;
    for (int s = 0; s < layer->selNode.iNb; ++s)
        offsets.push_back(layer->selNode.pList[s] - fa.snap.iOrigin);
    for (int i = 0; i < layer->iNbObject; ++i) {
        OBJECT* b = &layer->pObject[i];
        if (i == editedIndex || !(b->wFlags & OBJ_INSTANCE) || !(b->wFlags & OBJ_FLAGGED))
            continue;
        INSTANCEFRAME fb;
        Basis bb;
        double lb;
        if (!INSTANCE_GetInstanceFrame(b, layer, &fb) || !MakeBasis(fb, &bb, &lb))
            continue;
        const double k = lb / la;
        for (int32_t d : offsets) {
            int32_t from = fa.snap.iOrigin + d, to = fb.snap.iOrigin + d;
            if (from < 0 || from >= layer->iNbNode || to < 0 || to >= layer->iNbNode)
                continue;
            const NODE* p = &layer->pNode[from];
            const double q[3] = {p->x - fa.O.x, p->y - fa.O.y, p->z - fa.O.z};
            double a[3];
            for (int r = 0; r < 3; ++r)
                a[r] = ba.e[r][0] * q[0] + ba.e[r][1] * q[1] + ba.e[r][2] * q[2];
            double out[3];
            for (int c = 0; c < 3; ++c)
                out[c] = k * (a[0] * bb.e[0][c] + a[1] * bb.e[1][c] + a[2] * bb.e[2][c]);
            NODE* t = &layer->pNode[to];
            t->x = static_cast<float>(fb.O.x + out[0]);
            t->y = static_cast<float>(fb.O.y + out[1]);
            t->z = static_cast<float>(fb.O.z + out[2]);
            Model_CalculNode(layer, to);
        }
    }
    Model_CalculLayerExtrema(layer);
    return 1;
}

void INSTANCE_UnIntanceObjectsInSelection(uint8_t recordUndo)
{
    Object_FlagInstanceBySelection(nullptr, nullptr, 1);
    if (recordUndo) {
        int ordinal = 0;
        for (int l = iFirstLayer; l <= iLastLayer; ++l) {
            LAYER* layer = pLayer[l];
            if (layer->selNode.iNb == 0)
                continue;
            bool any = false;
            for (int i = 0; i < layer->iNbObject; ++i) {
                layer->pObject[i].wFlags &= static_cast<uint16_t>(~OBJ_VISITED);
                any |= (layer->pObject[i].wFlags & OBJ_FLAGGED) != 0;
            }
            if (any)
                Undo_AddToUndo(layer->iNum, ++ordinal, 1149, 1, 8 | 32);
        }
    }
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        if (layer->selNode.iNb == 0)
            continue;
        for (int i = 0; i < layer->iNbObject; ++i)
            if (layer->pObject[i].wFlags & OBJ_FLAGGED)
                layer->pObject[i].wFlags &= static_cast<uint16_t>(~OBJ_INSTANCE);
    }
}

void INSTANCE_UnIntanceObjectsSelectedInTreeView()
{
    OBJECT* chosen = ObjectManager_TreeViewGetFirstSelectedItemObjPtr();
    LAYER* layer = pLayerCur;
    if (!chosen || !layer)
        return;
    char block[OBJECT_NAMELEN + 1] = {0};
    std::memcpy(block, chosen->szName, OBJECT_NAMELEN);
    INSTANCE_GetInstancePureName(block);
    for (int i = 0; i < layer->iNbObject; ++i)
        layer->pObject[i].wFlags &= static_cast<uint16_t>(~OBJ_VISITED);
    for (int i = 0; i < layer->iNbObject; ++i) {
        OBJECT& o = layer->pObject[i];
        if ((o.wFlags & OBJ_VISITED) || !(o.wFlags & OBJ_INSTANCE))
            continue;
        o.wFlags |= OBJ_VISITED;
        char name[OBJECT_NAMELEN + 1] = {0};
        std::memcpy(name, o.szName, OBJECT_NAMELEN);
        INSTANCE_GetInstancePureName(name);
        if (std::strcmp(name, block) == 0)
            o.wFlags &= static_cast<uint16_t>(~OBJ_INSTANCE);
    }
    for (int i = 0; i < layer->iNbObject; ++i)
        layer->pObject[i].wFlags &= static_cast<uint16_t>(~OBJ_VISITED);
}

// ---- Blocks made from the selection or from a library object of the desk.

namespace {

constexpr uint32_t kSigBlockName = 0x424e616du;  // 'BNam' the name field
constexpr uint32_t kSigBlockList = 0x424c7374u;  // 'BLst' the blocks of the document
constexpr uint32_t kSigOKButton = 0x4f4b5f5fu;   // 'OK__'
constexpr uint32_t kSigCancelButton = 0x43616e63u;  // 'Canc'

// The name as typed (UTF-8) without its blanks at either end, cut to the record's 39 bytes between letters.
std::string trimmedName(const std::string& text)
{
    std::string s = text;
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return {};
    s = plat::CutUtf8(s.substr(a, s.find_last_not_of(' ') - a + 1), kBibNameLen - 1);
    const size_t b = s.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(0, b + 1);
}

std::string g_acceptedName;

plat::OSStatus blockNameHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    HWND w = static_cast<HWND>(user);
    const int item = DialogItemOfControlEvent(w, e);
    if (item < 1)
        return plat::eventNotHandledErr;
    ControlRef hit = GETDITEM(w, item);
    ControlRef field = GrabCRef(w, kSigBlockName, 0), list = GrabCRef(w, kSigBlockList, 0);
    if (hit == GrabCRef(w, kSigCancelButton, 0)) {
        UTIL_EndModalDialog(w, 0);
        return plat::noErr;
    }
    if (hit == list) {
        // A block's row gives its name to the field (the first row is the list's title).
        const int row = ListBox_GetCurSel(list);
        if (row > 0)
            plat::SetControlText(field, plat::ListGetCell(list, row, 0));
        return plat::noErr;
    }
    if (hit != GrabCRef(w, kSigOKButton, 0))
        return plat::eventNotHandledErr;
    const std::string name = trimmedName(plat::GetControlText(field));
    if (name.empty()) {
        Sound(2);
        return plat::noErr;
    }
    int number = -1;
    if (!BLOCKS_CheckUniqueName(name.c_str(), &number) || name.find('#') != std::string::npos) {
        if (number >= 0)
            ListBox_SetCurSel(list, number + 1);
        UTIL_ShakeWindow(w);
        UTIL_BlinkField(w, field, 5);
        return plat::noErr;
    }
    g_acceptedName = name;
    UTIL_EndModalDialog(w, 1);
    return plat::noErr;
}

}  // namespace

std::string BLOCKS_NameUtf8(const char* stored)
{
    return plat::StoredFieldToUtf8(stored, kBibNameLen);
}

int BLOCKS_isDeskObjectABlock(const DeskObject* object)
{
    return object && object->kind == kDeskBLOK ? 1 : 0;
}

int BLOCKS_MayDelete(const DeskObject* object, HWND owner)
{
    BIBOBJECT e;
    if (!BLOCKS_isDeskObjectABlock(object) || !ObjOnDesk_LibraryObject(object, &e))
        return 1;
    const int n = INSTANCE_CountInstancesWithName(e.rec.name);
    if (n <= 0)
        return 1;
    char count[16];
    std::snprintf(count, sizeof count, "%d", n);
    const std::string shownName = BLOCKS_NameUtf8(e.rec.name);
    return MessageBoxText(owner, UTIL_ShownParamText(LS(740), count, &shownName),
                          UTIL_MacRomanToUtf8(LS(736)), MB_TWOBUTTONS | MB_TINTRED) == 1;
}

std::vector<std::string> BLOCKS_Names()
{
    std::vector<std::string> names;
    DESK* desk = ObjOnDesk_LayerDesk();
    for (const DeskObject& o : desk->objects)
        if (o.kind == kDeskBLOK) {
            char name[kBibNameLen] = {};
            ObjOnDesk_GetObjectName(&o, name);
            names.emplace_back(name);
        }
    return names;
}

int BLOCKS_CheckUniqueName(const char* name, int* blockNumber)
{
    if (blockNumber)
        *blockNumber = -1;
    const std::vector<std::string> names = BLOCKS_Names();
    const std::string wanted = BLOCKS_NameUtf8(name);
    for (size_t i = 0; i < names.size(); ++i)
        if (BLOCKS_NameUtf8(names[i].c_str()) == wanted) {
            if (blockNumber)
                *blockNumber = int(i);
            return 0;
        }
    return 1;
}

int BLOCKS_GetName(char* name)
{
    HWND w = nullptr;
    if (!name || !UTIL_GetDialogFromNIB("Instances", "BlockName", &w))
        return 0;
    ControlRef field = GrabCRef(w, kSigBlockName, 0), list = GrabCRef(w, kSigBlockList, 0);
    plat::SetControlText(field, BLOCKS_NameUtf8(name));
    if (list) {
        ListBox_AddString(list, "<><><><>  Project Blocks  <><><><>");
        for (const std::string& n : BLOCKS_Names())
            plat::ListInsertRow(list, -1, {BLOCKS_NameUtf8(n.c_str())});
    }
    g_acceptedName.clear();
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                                                   {{plat::kEventClassControl, plat::kEventControlHit}},
                                                   blockNameHandler, w);
    if (hwndDraw)
        CenterDialog(w, hwndDraw);
    plat::SetKeyboardFocus(w, field);
    const int result = UTIL_ShowModalDialog(w, true);
    plat::RemoveEventHandler(h);
    UTIL_CloseModalDialog(w, true);
    if (result != 1)
        return 0;
    plat::StoreUtf8Name(name, kBibNameLen, g_acceptedName);
    return 1;
}

int BLOCKS_ExtractBIBOToLayerAndGetSnap(const DeskObject* object, LAYER* layer, INSTANCEFRAME* frame,
                                        OBJECT** out, int* outIndex)
{
    if (!layer)
        return 0;
    Selection_Free(nullptr);
    if (ObjOnDesk_ExtractBIBOToLayer(object, nullptr, layer->iNum, false) != 1 || layer->iNbNode < 3)
        return 0;
    int slot = -1, index = -1;
    if (Object_ObjectFlagBySelection(1, &slot, &index, 1) != 1 || slot < 0 || pLayer[slot] != layer) {
        // Not one object of the whole part: one is made of every node.
        Selection_Free(nullptr);
        for (int n = 0; n < layer->iNbNode; ++n)
            Selection_AddNode(layer, n, 0, 0, 0);
        Object_CreateFromSelection(layer, "SuperObject", 1, 0);
        if (Object_ObjectFlagBySelection(1, &slot, &index, 1) != 1 || slot < 0 || pLayer[slot] != layer)
            return 0;
    }
    if (index < 0 || index >= layer->iNbObject)
        return 0;
    OBJECT* o = &layer->pObject[index];
    if (frame && !INSTANCE_GetInstanceFrame(o, layer, frame))
        return 0;
    if (out)
        *out = o;
    if (outIndex)
        *outIndex = index;
    return 1;
}

int BLOCKS_CreateBlockFromSelection(DeskObject* out, int makePicture, const DeskObject* iconSource)
{
    char name[kBibNameLen] = "Model Block";
    int slot = -1, index = -1;
    if (Object_ObjectFlagBySelection(1, &slot, &index, 1) == 1 && slot >= 0 && pLayer[slot] && index >= 0 &&
        index < pLayer[slot]->iNbObject && pLayer[slot]->pObject[index].szName[0]) {
        std::snprintf(name, sizeof name, "%s", pLayer[slot]->pObject[index].szName);
        INSTANCE_GetInstancePureName(name);
    }
    if (!BLOCKS_GetName(name))
        return 0;
    BIBOBJECT entry;
    if (!ObjectBib_MakeEntryFromSelection(name, &entry))
        return 0;
    BIBOBJECT source;
    if (makePicture)
        ObjOnDesk_PictureOfSelection(&entry, true);
    else if (iconSource && ObjOnDesk_LibraryObject(iconSource, &source) && Bib_HasPicture(source))
        ObjectBib_SetPicture(&entry, source.picture, int(source.rec.values448[1]), int(source.rec.values448[2]));
    DESK* desk = ObjOnDesk_LayerDesk();
    DeskObject made;
    ObjOnDesk_Make(&made, kSourceBOBJ, &entry, kBibEntrySize, 5, 5, kOriginLIBI, 0, 0);
    made.kind = kDeskBLOK;
    bDisplayBlocksOnDesk = 1;
    DeskObject* added = ObjOnDesk_Add(made, desk);
    ObjOnDesk_InvalIcon(added, desk);
    if (out)
        *out = *added;
    File_FileNeedSave(1);
    return 1;
}

int BLOCKS_CreateABlockFromObject(const OBJECT* object, LAYER* layer)
{
    if (!object || !layer || !pLayer)
        return 0;
    // The block is made of this object alone: every layer's node selection is put aside meanwhile.
    std::vector<SELLIST> aside;
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        aside.push_back(pLayer[l]->selNode);
        pLayer[l]->selNode = SELLIST{nullptr, 0};
    }
    Object_AddpObjToSelection(layer, object, 0);
    const int made = BLOCKS_CreateBlockFromSelection(nullptr, 1, nullptr);
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        Node_SelectionFree(pLayer[l]);
        pLayer[l]->selNode = aside[size_t(l - iFirstLayer)];
    }
    return made;
}

int BLOCKS_CreateABlockFromDeskObject(const DeskObject* object)
{
    LAYER* work = pLayer ? pLayer[LAYER_SLOT_INSTANCE] : nullptr;
    if (!object || !work || !pLayerCur)
        return 0;
    LAY_HandleDispose(work);
    work->iPenWidth = pLayerCur->iPenWidth;
    work->iThickness = pLayerCur->iThickness;
    work->iLineType = pLayerCur->iLineType;
    work->iColor = 0;
    work->wFlags = uint16_t((work->wFlags & ~LAYER_VISIBLE) | (pLayerCur->wFlags & LAYER_VISIBLE));
    const unsigned char ignored = bIgnoreResetNeeded;
    bIgnoreResetNeeded = 1;
    UTIL_SavDrawParam(0);
    iFirstLayer = iLastLayer = LAYER_SLOT_INSTANCE;
    pLayerCur = work;
    iLayerAction = LAYERACTION_CURRENT;
    iSelMode = 0;
    const float scale[6] = {flScaleX, flScaleY, flScaleZ, flRotX, flRotY, flRotZ};
    flScaleX = flScaleY = flScaleZ = 1;
    flRotX = flRotY = flRotZ = 0;
    // The copy on the desk: the array may move when the block is added.
    const DeskObject source = *object;
    INSTANCEFRAME frame{};
    const bool inserted = BLOCKS_ExtractBIBOToLayerAndGetSnap(&source, work, &frame, nullptr, nullptr) == 1;
    if (inserted)
        BLOCKS_CreateBlockFromSelection(nullptr, 0, &source);
    flScaleX = scale[0], flScaleY = scale[1], flScaleZ = scale[2];
    flRotX = scale[3], flRotY = scale[4], flRotZ = scale[5];
    Selection_Free(nullptr);
    UTIL_SavDrawParam(1);
    LAY_HandleDispose(work);
    bIgnoreResetNeeded = ignored;
    if (!inserted)
        MessageBox(hwndDraw, LS(739), LS(735), 161);
    ObjectManager_ResetNeeded(0xffff);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 14);
    return 1;
}

// ---- The blocks a document carries.

std::vector<std::vector<uint8_t>> BLOCKS_DocumentBlocks()
{
    // The block names of the model's instances (their names without the "#" number), taken once.
    std::unordered_set<std::string> instanced;
    for (int l = iFirstLayer; l <= iLastLayer; ++l)
        for (int i = 0; pLayer[l] && i < pLayer[l]->iNbObject; ++i) {
            const OBJECT& o = pLayer[l]->pObject[i];
            if (!(o.wFlags & OBJ_INSTANCE))
                continue;
            const size_t n = strnlen(o.szName, OBJECT_NAMELEN);
            const void* hash = std::memchr(o.szName, '#', n);
            instanced.emplace(o.szName, hash ? size_t(static_cast<const char*>(hash) - o.szName) : n);
        }
    std::vector<std::vector<uint8_t>> out;
    for (const DeskObject& o : ObjOnDesk_LayerDesk()->objects) {
        if (o.kind != kDeskBLOK)
            continue;
        char name[kBibNameLen] = {};
        ObjOnDesk_GetObjectName(&o, name);
        if (!instanced.count(name))
            continue;
        std::vector<uint8_t> blob = ObjOnDesk_Serialize(&o);
        if (!blob.empty())
            out.push_back(std::move(blob));
    }
    return out;
}

int BLOCKS_TakeDocumentBlocks(const std::vector<std::vector<uint8_t>>& blobs)
{
    // Read in turn, a block replaces the one of its name read or held before: the last of each name is taken, in
    // the place it was read. Names are looked up once each, so that a document of many blocks reads in linear time.
    std::vector<DeskObject> blocks;
    std::vector<std::string> names;
    std::unordered_map<std::string, size_t> last;
    for (const std::vector<uint8_t>& blob : blobs) {
        DeskObject block;
        if (!ObjOnDesk_DeSerialize(blob.data(), blob.size(), &block))
            continue;
        if (block.kind != kDeskBLOK) {
            ObjOnDesk_PurgeBlocks(&block);
            continue;
        }
        char name[kBibNameLen] = {};
        ObjOnDesk_GetObjectName(&block, name);
        const auto before = last.find(name);
        if (before != last.end())
            ObjOnDesk_PurgeBlocks(&blocks[before->second]);  // replaced by this one
        last[name] = blocks.size();
        blocks.push_back(block);
        names.emplace_back(name);
    }
    // The desk's blocks of those names go, in one pass.
    DESK* desk = ObjOnDesk_LayerDesk();
    std::vector<DeskObject> kept;
    kept.reserve(desk->objects.size() + blocks.size());
    for (DeskObject& held : desk->objects) {
        char name[kBibNameLen] = {};
        if (held.kind == kDeskBLOK)
            ObjOnDesk_GetObjectName(&held, name);
        if (held.kind == kDeskBLOK && last.count(name)) {
            ObjOnDesk_InvalIcon(&held, desk);
            ObjOnDesk_PurgeBlocks(&held);
        } else {
            kept.push_back(held);
        }
    }
    desk->objects = std::move(kept);
    pObjOnDeskSelect = nullptr;
    iObjOnDeskSelectIndex = -1;
    int taken = 0;
    for (size_t k = 0; k < blocks.size(); ++k) {
        if (last[names[k]] != k)
            continue;  // replaced by a later one of its name
        blocks[k].x = blocks[k].y = 1;  // the desk's top-left corner; lined up after it below
        ObjOnDesk_Add(blocks[k], desk);
        ++taken;
    }
    if (taken == 0)
        return 0;
    bDisplayBlocksOnDesk = 1;
    // The document's blocks in a row from the first one taken.
    iObjOnDeskSelectIndex = int(desk->objects.size()) - taken;
    pObjOnDeskSelect = &desk->objects[size_t(iObjOnDeskSelectIndex)];
    ObjOnDesk_ExecuteFunc(1056, desk);
    if (desk->window)
        plat::InvalidateWindow(desk->window);
    ObjectBib_Block_UpdateFromExternalCommand(1);
    return taken;
}

// ---- The block menus and re-parenting.

namespace {

std::string PureNameOf(const OBJECT* o)
{
    char name[OBJECT_NAMELEN + 1] = {0};
    std::memcpy(name, o->szName, OBJECT_NAMELEN);
    INSTANCE_GetInstancePureName(name);
    return name;
}

XYZ Cross(const XYZ& a, const XYZ& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The frame read again from its nodes, after they moved.
void RereadFrame(const LAYER* layer, INSTANCEFRAME* f)
{
    const NODE* O = NodeOf(layer, f->snap.iOrigin);
    const NODE* X = NodeOf(layer, f->snap.iAxis);
    const NODE* P = NodeOf(layer, f->snap.iPlane);
    if (!O || !X || !P)
        return;
    f->O = {O->x, O->y, O->z};
    f->X = {X->x, X->y, X->z};
    f->P = {P->x, P->y, P->z};
    Math_VectorSub(&f->axis, &f->X, &f->O);
    Math_VectorSub(&f->plane, &f->P, &f->O);
    f->normal = Cross(f->axis, f->plane);
}

// How much larger the instance is than the turned block along one axis: from the axes when they have a length
// along it, else from the plane vectors, else from the normals (which grow with the square).
float AxisScale(float u, float v, float n, float axis, float plane, float normal)
{
    if (std::fabs(axis) > 1e-5f)
        return std::fabs(u) / std::fabs(axis);
    if (std::fabs(plane) > 1e-5f)
        return std::fabs(v) / std::fabs(plane);
    if (std::fabs(normal) > 1e-5f)
        return std::sqrt(std::fabs(n) / std::fabs(normal));
    return 1;
}

void SelectAllNodes(LAYER* layer)
{
    Node_SelectionFree(layer);
    for (int n = 0; n < layer->iNbNode; ++n)
        Selection_AddNode(layer, n, 0, 0, 0);
}

}  // namespace

const DeskObject* BLOCKS_GetBlockByIndex(int blockNumber)
{
    int n = 0;
    for (const DeskObject& o : ObjOnDesk_LayerDesk()->objects)
        if (o.kind == kDeskBLOK && n++ == blockNumber)
            return &o;
    return nullptr;
}

void BLOCKS_AddBlockstoMenu(plat::Menu* menu, uint32_t command)
{
    if (!menu)
        return;
    plat::DeleteMenuItems(menu, 0, -1);
    const OBJECT* chosen = ObjectManager_TreeViewGetFirstSelectedItemObjPtr();
    const std::string own = chosen ? PureNameOf(chosen) : std::string();
    const std::vector<std::string> names = BLOCKS_Names();
    for (size_t i = 0; i < names.size(); ++i) {
        std::string text = BLOCKS_NameUtf8(names[i].c_str());
        if (text.empty() || text == "-")
            text += " ";  // never a separator
        const int at = plat::AppendMenuItem(menu, text, command);
        plat::SetMenuItemProperty(menu, at, plat::FourCC("INDX"), int32_t(i));
        if (command == plat::FourCC("BLOK") && (!chosen || names[i] == own))
            plat::EnableMenuItem(menu, at, false);
    }
}

int INSTANCE_ChangeFatherforObject(int index, LAYER* layer, const DeskObject* newBlock, const char* newName,
                                   INSTANCEFRAME* oldFrame)
{
    LAYER* work = pLayer ? pLayer[LAYER_SLOT_WORKING] : nullptr;
    INSTANCEFRAME f;
    if (!work || !layer || !newBlock || !oldFrame || index < 0 || index >= layer->iNbObject ||
        !INSTANCE_GetInstanceFrame(&layer->pObject[index], layer, &f))
        return 0;
    const XYZ n = Cross(f.axis, f.plane);
    // The old block, alone in the working layer, turned onto the instance's frame.
    const int first = iFirstLayer, last = iLastLayer;
    SelectAllNodes(work);
    iFirstLayer = iLastLayer = LAYER_SLOT_WORKING;
    Model_RotateToVector(&oldFrame->O.x, &oldFrame->axis.x, &oldFrame->plane.x, &f.O.x, &f.axis.x, &f.plane.x, 0, 1);
    iFirstLayer = first, iLastLayer = last;
    Node_SelectionFree(work);
    RereadFrame(work, oldFrame);
    flScaleX = AxisScale(f.axis.x, f.plane.x, n.x, oldFrame->axis.x, oldFrame->plane.x, oldFrame->normal.x);
    flScaleY = AxisScale(f.axis.y, f.plane.y, n.y, oldFrame->axis.y, oldFrame->plane.y, oldFrame->normal.y);
    flScaleZ = AxisScale(f.axis.z, f.plane.z, n.z, oldFrame->axis.z, oldFrame->plane.z, oldFrame->normal.z);
    // The new block put down on the same frame.
    const int dimensions = layer->iNbCotation;
    INSTANCEFRAME nf;
    int made = -1;
    if (!BLOCKS_ExtractBIBOToLayerAndGetSnap(newBlock, layer, &nf, nullptr, &made) || made < 0)
        return 0;
    if (layer->iNbCotation > dimensions)
        Model_RotateToVectorWithDims(&nf.O.x, &nf.axis.x, &nf.plane.x, &f.O.x, &f.axis.x, &f.plane.x);
    else
        Model_RotateToVector(&nf.O.x, &nf.axis.x, &nf.plane.x, &f.O.x, &f.axis.x, &f.plane.x, 0, 1);
    OBJECT* old = &layer->pObject[index];
    std::memset(old->szName, 0, OBJECT_NAMELEN);
    std::strncpy(old->szName, "*toDelete*", OBJECT_NAMELEN - 1);
    old->wFlags |= OBJ_VISITED;
    OBJECT* fresh = &layer->pObject[made];
    std::memset(fresh->szName, 0, OBJECT_NAMELEN);
    std::snprintf(fresh->szName, OBJECT_NAMELEN, "%s#", newName ? newName : "");
    Object_CreateNumberedName(fresh->szName, OBJECT_NAMELEN);
    Object_CreateNewName(fresh->szName, OBJECT_NAMELEN);
    fresh->wFlags |= OBJ_INSTANCE;
    // The fathers of the old instance hold the new one's nodes; the hierarchy follows from the node sets.
    const std::vector<int32_t> nodes(fresh->pNodeList, fresh->pNodeList + fresh->iNbNode);
    for (int j = 0; j < layer->iNbObject; ++j) {
        uint8_t found = 0;
        if (j != index && j != made && ObjectManager_IsParentOf(j, index, layer, &found))
            Object_InsertNodeListInObject(&layer->pObject[j], nodes.data(), int(nodes.size()));
    }
    Object_AddToHierarchy(layer, made);
    return 1;
}

void INSTANCE_NewFather(int blockNumber, uint8_t bySelection)
{
    OBJECT* chosen = ObjectManager_TreeViewGetFirstSelectedItemObjPtr();
    LAYER* work = pLayer ? pLayer[LAYER_SLOT_WORKING] : nullptr;
    if (!chosen || !work || !pLayerCur)
        return;
    const std::string oldName = PureNameOf(chosen);
    int oldNumber = -1;
    if (BLOCKS_CheckUniqueName(oldName.c_str(), &oldNumber)) {
        // The chosen object's block is not on the desk: made of the object first, when the user agrees.
        const std::string headline = _ParamText(LS(743), oldName.c_str());
        if (MessageBox(hwndDraw, LS(3999), headline.c_str(), 18) != 1)
            return;
        BLOCKS_CreateABlockFromObject(chosen, pLayerCur);
        if (BLOCKS_CheckUniqueName(oldName.c_str(), &oldNumber))
            return;
        ObjectBib_Block_UpdateFromExternalCommand(1);
    }
    const DeskObject* nb = BLOCKS_GetBlockByIndex(blockNumber);
    const DeskObject* ob = BLOCKS_GetBlockByIndex(oldNumber);
    if (!nb || !ob)
        return;
    const DeskObject newBlock = *nb, oldBlock = *ob;
    char newName[kBibNameLen] = {};
    ObjOnDesk_GetObjectName(&newBlock, newName);
    // The instances to change, each layer's by index (the insertions below append objects and mark others).
    if (bySelection) {
        Object_FlagInstanceBySelection(nullptr, nullptr, 1);
        for (int l = iFirstLayer; l <= iLastLayer; ++l)
            for (int i = 0; i < pLayer[l]->iNbObject; ++i)
                if ((pLayer[l]->pObject[i].wFlags & OBJ_FLAGGED) && PureNameOf(&pLayer[l]->pObject[i]) != oldName) {
                    Sound(5);
                    return;
                }
    } else {
        Object_FlagInstanceByName(oldName.c_str(), 1);
    }
    std::vector<std::vector<int>> flagged(size_t(iLastLayer - iFirstLayer + 1));
    bool any = false;
    for (int l = iFirstLayer; l <= iLastLayer; ++l)
        for (int i = 0; i < pLayer[l]->iNbObject; ++i)
            if ((pLayer[l]->pObject[i].wFlags & (OBJ_FLAGGED | OBJ_INSTANCE)) == (OBJ_FLAGGED | OBJ_INSTANCE)) {
                flagged[size_t(l - iFirstLayer)].push_back(i);
                any = true;
            }
    if (!any)
        return;
    const float insertion[6] = {flScaleX, flScaleY, flScaleZ, flRotX, flRotY, flRotZ};
    flRotX = flRotY = flRotZ = 0;
    HWND box = hwndDraw ? MessageBlackBox(1, hwndDraw, LS(744), LS(745)) : nullptr;
    const unsigned char ignored = bIgnoreResetNeeded;
    bIgnoreResetNeeded = 1;
    // The old block alone in the working layer gives its frame.
    LAY_HandleDispose(work);
    UTIL_SavDrawParam(0);
    iFirstLayer = iLastLayer = LAYER_SLOT_WORKING;
    pLayerCur = work;
    iLayerAction = LAYERACTION_CURRENT;
    flScaleX = flScaleY = flScaleZ = 1;
    INSTANCEFRAME oldFrame{};
    const bool inserted = BLOCKS_ExtractBIBOToLayerAndGetSnap(&oldBlock, work, &oldFrame, nullptr, nullptr) == 1;
    Node_SelectionFree(work);
    UTIL_SavDrawParam(1);
    if (inserted) {
        oldFrame.normal = Cross(oldFrame.axis, oldFrame.plane);
        int ordinal = 0;
        for (int l = iFirstLayer; l <= iLastLayer; ++l)
            if (!flagged[size_t(l - iFirstLayer)].empty())
                Undo_AddToUndo(pLayer[l]->iNum, ++ordinal, 1151, 1, UNDO_ALL);
        for (int l = iFirstLayer; l <= iLastLayer; ++l) {
            LAYER* layer = pLayer[l];
            const std::vector<int>& mine = flagged[size_t(l - iFirstLayer)];
            if (mine.empty() || LAY_IsLocked(layer))
                continue;
            for (int i = 0; i < layer->iNbObject; ++i)
                layer->pObject[i].wFlags &= static_cast<uint16_t>(~OBJ_VISITED);
            for (int index : mine)
                INSTANCE_ChangeFatherforObject(index, layer, &newBlock, newName, &oldFrame);
            // The old instances and what they hold go, with their nodes.
            Selection_Free(nullptr);
            for (int i = 0; i < layer->iNbObject; ++i)
                if (layer->pObject[i].wFlags & OBJ_VISITED)
                    INSTANCE_RecursiveMarkAllChildren(&layer->pObject[i], layer);
            std::vector<uint8_t> gone(size_t(layer->iNbNode), 0);
            for (int i = 0; i < layer->iNbObject; ++i) {
                const OBJECT& o = layer->pObject[i];
                if (o.wFlags & OBJ_VISITED)
                    for (int k = 0; k < o.iNbNode; ++k)
                        if (o.pNodeList[k] >= 0 && o.pNodeList[k] < layer->iNbNode)
                            gone[size_t(o.pNodeList[k])] = 1;
            }
            for (int v = 0; v < layer->iNbNode; ++v)
                if (gone[size_t(v)])
                    Selection_AddNode(layer, v, 0, 0, 0);
            for (int i = layer->iNbObject - 1; i >= 0; --i)
                if (i < layer->iNbObject && (layer->pObject[i].wFlags & OBJ_VISITED))
                    Object_Delete(layer, i);
            Selection_Del();
        }
    }
    LAY_HandleDispose(work);
    flScaleX = insertion[0], flScaleY = insertion[1], flScaleZ = insertion[2];
    flRotX = insertion[3], flRotY = insertion[4], flRotZ = insertion[5];
    Model_Calcul(5, &rectDrawWin);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 14);
    if (box)
        MessageBlackBox(0, box, nullptr, nullptr);
    bIgnoreResetNeeded = ignored;
    ObjectManager_ResetNeeded(0xffff);
    if (inserted)
        File_FileNeedSave(1);
}
