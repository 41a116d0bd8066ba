#include "view/edition.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "drawing/drawwin.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "platform/interface.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "shell/variables.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/undo.h"
#include "windowing/clipboard.h"
#include "windowing/dialog.h"
#include "windowing/dialogbar.h"
#include "windowing/editfield.h"
#include "windowing/evaluator.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

uint32_t* pBlocToLayerMulti = nullptr;
int16_t iHowToDuplicate = 3;
uint8_t bLoopFunc = 0;

namespace {

constexpr int kCommandCut = 306, kCommandPaste = 308, kCommandPasteOnSel = 309;

// After a paste: the view, and the layer window, where a layer that was empty shows it no longer is.
void recomputeAndRedraw()
{
    Model_Calcul(5, &rectDrawWin);
    RedrawWindow(hwndDraw, nullptr, 0, 6);
    if (hwndLayer)
        RedrawWindow(hwndLayer, nullptr, 0, 6);
}

uint32_t* singleTargetMap(int layerNum)
{
    uint32_t* map = nullptr;
    if (!AllocPtr2_(&map, 0, 4))
        return nullptr;
    map[0] = (uint32_t(layerNum) << 16) | LAYERMAP_ALL;
    return map;
}

LAYERMAP asMap(const uint32_t* entries)
{
    return LAYERMAP{entries, entries ? int32_t(_msize(entries) / 4) : 0};
}

// The clipboard's bloc, checked whole before anything uses it.
int32_t* clipboardBloc()
{
    void* block = nullptr;
    int size = Model_ClipBoardToBloc(&block, kFlavourBloc);
    if (!size || !block)
        return nullptr;
    if (!Model_BlocIsReadable(block, size, 0, nullptr)) {
        AllocPtr2_(&block, 0, 0);
        return nullptr;
    }
    return static_cast<int32_t*>(block);
}

BLOCPARAM blocParam(int32_t* bloc)
{
    BLOCPARAM p;
    std::memset(&p, 0, sizeof p);
    p.bloc = bloc;
    p.selectResult = 1;
    p.referenceNode = -1;
    return p;
}

// Puts the selection of the marked layers on the clipboard; true only when the whole bloc is there.
bool selectionToClipboard()
{
    int32_t* bloc = nullptr;
    int size = Model_LayerToBloc(&bloc, 1);
    bool ok = size > 0 && bloc && Model_BlocToClipBoard(bloc, kFlavourBloc) == 1;
    if (bloc)
        AllocPtr2_(&bloc, 0, 0);
    return ok;
}

// The clipboard's bloc and the map it is read through: the current layer for one section, recorded for undo
// under the command; the layer-mapping dialog for several. False (nothing recorded) when there is nothing to paste.
bool blocAndMap(int command, int32_t** outBloc, uint32_t** outMap)
{
    int32_t* bloc = clipboardBloc();
    if (!bloc) {
        Sound(1);
        return false;
    }
    uint32_t* map = nullptr;
    if (bloc[0] < 2) {
        // A paste is a change like any other: a locked layer refuses it.
        if (!pLayerCur || LAY_IsLocked(pLayerCur)) {
            Sound(1);
            AllocPtr2_(&bloc, 0, 0);
            return false;
        }
        Undo_AddToUndo(pLayerCur->iNum, 1, command, 1, UNDO_ALL);
        map = singleTargetMap(pLayerCur->iNum);
    } else {
        map = PasteMulti_DialogMain(bloc);
        if (!map) {
            AllocPtr2_(&bloc, 0, 0);
            return false;
        }
    }
    *outBloc = bloc;
    *outMap = map;
    return true;
}

}  // namespace

void Edition_Cut()
{
    int ordinal = 0;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l)
            continue;
        if (!(l->wFlags & LAYER_LOCKED) && l->selNode.iNb > 0) {
            l->wFlags |= LAYER_MARKED;
            Undo_AddToUndo(l->iNum, ++ordinal, kCommandCut, 1, UNDO_ALL);
        } else {
            l->wFlags &= uint16_t(~LAYER_MARKED);
        }
    }
    if (!ordinal)
        return;
    Hourglass(1, 1);
    // The selection is deleted only once a complete bloc of it is on the clipboard.
    bool onClipboard = selectionToClipboard();
    if (onClipboard)
        Selection_Del();
    else
        Sound(1);
    RedrawWindow(hwndDraw, nullptr, 0, 6);
    // A layer the cut emptied shows it in the layer window.
    if (onClipboard && hwndLayer)
        RedrawWindow(hwndLayer, nullptr, 0, 6);
    Hourglass(0, 0);
}

void Edition_Copy()
{
    Hourglass(1, 1);
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s)
        if (pLayer[s])
            pLayer[s]->wFlags |= LAYER_MARKED;
    if (!selectionToClipboard())
        Sound(1);
    Hourglass(0, 0);
}

void Edition_Paste(uint8_t quiet)
{
    int32_t* bloc = nullptr;
    uint32_t* map = nullptr;
    if (!blocAndMap(kCommandPaste, &bloc, &map))
        return;
    BLOCPARAM p = blocParam(bloc);
    p.keepDisplayCaches = quiet;
    Hourglass(1, 1);
    Selection_Free(nullptr);
    LAYERMAP lm = asMap(map);
    int ok = Model_BlocToLayer(&p, &lm, 1, 1, 0);
    Hourglass(0, 0);
    AllocPtr2_(&bloc, 0, 0);
    if (map)
        AllocPtr2_(&map, 0, 0);
    if (ok && !quiet)
        recomputeAndRedraw();
}

void Edition_PasteOnSel()
{
    int32_t* bloc = nullptr;
    uint32_t* map = nullptr;
    if (!blocAndMap(kCommandPasteOnSel, &bloc, &map))
        return;
    Hourglass(1, 1);
    float fx, fy, fz;
    Model_BlocGetFirstNodeCoord(bloc, &fx, &fy, &fz);
    std::vector<LAYER*> moved;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->selNode.iNb <= 0 || (l->wFlags & LAYER_LOCKED))
            continue;
        if (l->selNodeSaved.pList)
            AllocPtr2_(&l->selNodeSaved.pList, 0, 0);
        l->selNodeSaved = l->selNode;
        l->selNode = SELLIST{nullptr, 0};
        moved.push_back(l);
    }
    Object_NameDictionnary(1);
    LAYERMAP lm = asMap(map);
    bool failed = false;
    int copies = 0;
    auto readAt = [&](float x, float y, float z) {
        BLOCPARAM p = blocParam(bloc);
        p.translation = XYZ{x - fx, y - fy, z - fz};
        if (!Model_BlocToLayer(&p, &lm, 1, 1, 0))
            failed = true;
        ++copies;
    };
    for (LAYER* l : moved) {
        for (int k = 0; k < l->selNodeSaved.iNb && !failed; ++k) {
            int n = l->selNodeSaved.pList[k];
            if (n >= 0 && n < l->iNbNode)
                readAt(l->pNode[n].x, l->pNode[n].y, l->pNode[n].z);
        }
        if (failed)
            break;
    }
    // Without a selected node the copy goes at the origin of the working plane.
    if (!failed && copies == 0)
        readAt(0, 0, 0);
    Object_NameDictionnary(0);
    Hourglass(0, 0);
    AllocPtr2_(&bloc, 0, 0);
    if (map)
        AllocPtr2_(&map, 0, 0);
    for (LAYER* l : moved) {
        if (l->selNodeSaved.pList)
            AllocPtr2_(&l->selNodeSaved.pList, 0, 0);
        l->selNodeSaved.iNb = 0;
    }
    if (!failed)
        recomputeAndRedraw();
}

void Edition_PasteInAllLayers()
{
    int32_t* bloc = clipboardBloc();
    if (!bloc) {
        Sound(1);
        return;
    }
    Hourglass(1, 1);
    Object_NameDictionnary(1);
    int ordinal = 0;
    bool failed = false;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer && !failed; ++s) {
        LAYER* l = pLayer[s];
        if (!l || !LAY_Ok(l) || LAY_IsLocked(l))
            continue;
        Undo_AddToUndo(l->iNum, ++ordinal, kCommandPaste, 1, UNDO_ALL);
        uint32_t entry = (uint32_t(l->iNum) << 16) | LAYERMAP_ALL;
        LAYERMAP lm{&entry, 1};
        BLOCPARAM p = blocParam(bloc);
        if (!Model_BlocToLayer(&p, &lm, 1, 1, 0))
            failed = true;
    }
    Object_NameDictionnary(0);
    Hourglass(0, 0);
    AllocPtr2_(&bloc, 0, 0);
    if (!failed)
        recomputeAndRedraw();
}

// ---- Node text.

bool Edition_NodeText(const LAYER* l, std::vector<uint8_t>& out)
{
    out.clear();
    if (!l || l->iNbNode <= 0)
        return false;
    int32_t* table = Vector_OldFashionVectorMakeTable(LAY_GetPos(l), nullptr, nullptr);
    if (!table && l->iNbVector > 0)
        return false;
    char line[512];
    for (int i = 0; i < l->iNbNode; ++i) {
        const NODE& n = l->pNode[i];
        int len = std::snprintf(line, sizeof line, "%f\t%f\t%f", n.x, n.y, n.z);
        out.insert(out.end(), line, line + len);
        for (int k = 0; k < 8; ++k) {
            int32_t link = table ? table[8 * i + k] : -1;
            len = link >= 0 ? std::snprintf(line, sizeof line, "\t%i", link) : std::snprintf(line, sizeof line, "\t*");
            out.insert(out.end(), line, line + len);
        }
        out.push_back('\r');
    }
    out.push_back(0);
    if (table)
        AllocPtr2_(&table, 0, 0);
    return true;
}

bool Edition_ReadNodeText(LAYER* l, const uint8_t* text, size_t size)
{
    if (size > 0 && text[size - 1] == 0)
        --size;
    for (size_t i = 0; i < size; ++i) {
        uint8_t c = text[i];
        bool ok = (c >= '0' && c <= '9') || c == '*' || c == '+' || c == ',' || c == '-' || c == '.' || c == '\t' ||
                  c == '\r';
        if (!ok)
            return false;
    }
    // Fields end at a tab or a carriage return; eleven make one node, whatever lines they stand on.
    std::vector<std::string> fields;
    std::string cur;
    for (size_t i = 0; i < size; ++i) {
        if (text[i] == '\t' || text[i] == '\r') {
            fields.push_back(cur);
            cur.clear();
        } else if (cur.size() < 254) {
            cur += char(text[i]);
        }
    }
    fields.push_back(cur);
    int base = l->iNbNode;
    struct Group {
        float xyz[3];
        int links[8];
    };
    std::vector<Group> groups;
    size_t pos = 0;
    do {
        Group g{};
        for (int k = 0; k < 11; ++k) {
            std::string f = pos < fields.size() ? fields[pos] : std::string();
            ++pos;
            if (k < 3) {
                double v = 0;
                if (!f.empty())
                    Imperial_Evaluate(f.c_str(), &pVar, &iNbVar, &v, iWorldUnitCode, 1);
                g.xyz[k] = float(v);
            } else if (!f.empty() && f[0] == '*') {
                g.links[k - 3] = INT_MAX;
            } else {
                double v = 0;
                if (!f.empty())
                    Imperial_Evaluate(f.c_str(), &pVar, &iNbVar, &v, iWorldUnitCode, 1);
                double link = v + base;
                g.links[k - 3] = (link >= 0 && link < double(INT_MAX)) ? int(link) : INT_MAX;
            }
        }
        groups.push_back(g);
    } while (pos < fields.size() && (pos < fields.size() - 1 || !fields.back().empty()));
    int total = base + int(groups.size());
    if (!Node_AddNb(l, int(groups.size())))
        return false;
    // Links to nodes that the layer will not hold, and a node's link to itself, are dropped. A link may name a node
    // of a later line: its vector is there before that node is, which nothing reads until the last line is in.
    for (size_t i = 0; i < groups.size(); ++i) {
        const Group& g = groups[i];
        const int a = base + int(i);
        int targets[8];
        for (int k = 0; k < 8; ++k) {
            const int b = g.links[k];
            targets[k] = b >= 0 && b < total && b != a ? b : INT_MAX;
        }
        Node_AddWith8Vectors(l, g.xyz[0], g.xyz[1], g.xyz[2], targets, 1);
    }
    return true;
}

void Edition_CopyXYZ()
{
    std::vector<uint8_t> text;
    if (!Edition_NodeText(pLayerCur, text))
        return;
    Clipboard_PutFlavor(kFlavourText, text.data(), text.size());
}

void Edition_PasteXYZ()
{
    auto data = Clipboard_GetFlavor(kFlavourText);
    if (!data || !pLayerCur) {
        Sound(1);
        return;
    }
    if (LAY_IsLocked(pLayerCur)) {
        Sound(1);
        return;
    }
    // The text is checked whole before anything is recorded.
    const std::vector<uint8_t>& t = *data;
    size_t size = t.size();
    if (size > 0 && t[size - 1] == 0)
        --size;
    for (size_t i = 0; i < size; ++i) {
        uint8_t c = t[i];
        if (!((c >= '0' && c <= '9') || c == '*' || c == '+' || c == ',' || c == '-' || c == '.' || c == '\t' ||
              c == '\r')) {
            Sound(1);
            return;
        }
    }
    Undo_AddToUndo(pLayerCur->iNum, 1, kCommandPaste, 1, UNDO_ALL);
    Edition_ReadNodeText(pLayerCur, t.data(), t.size());
    recomputeAndRedraw();
}

// ---- The layer-mapping dialog.

namespace {

struct PasteMultiState {
    HWND dialog;
    ListHandle list;
    const int32_t* bloc;
    std::vector<int> popupLayers;  // layer number of each popup item from index 4 on
};

// "003 name": the layer's name as written, or, for a number no layer has yet, the name a new layer would take.
std::string layerText(int num)
{
    char number[16];
    std::snprintf(number, sizeof number, "%03i ", num);
    if (const LAYER* l = LAY_GetPtr(num))
        return number + LAY_NameUtf8(l);
    return number + UTIL_MacRomanToUtf8(LS(29)) + " " + std::string(number, 3);
}

void setRow(ListHandle list, int row, uint32_t entry, bool insert)
{
    std::string s, t;
    PasteMulti_MakeStr2(entry, &s, &t);
    if (insert)
        ListBox_InsertString(list, row, "");
    plat::ListSetCell(list, row, 0, s);
    plat::ListSetCell(list, row, 1, t);
    ListBox_SetItemData(list, row, 2, entry);
}

int fieldNumber(HWND dialog)
{
    char text[100] = {};
    Edit_GetText(dialog, 12, text, sizeof text);
    if (!text[0])
        return -1;
    return std::atoi(text) - 1;
}

void apply(PasteMultiState* st, bool all)
{
    ControlRef popup = GETDITEM(st->dialog, 10);
    int choice = ComboBox_GetCurSel(popup);
    if (choice < 0)
        return;
    int rows = plat::ListRowCount(st->list);
    int running = fieldNumber(st->dialog);
    int shared = choice == 2 ? LAY_FindNewNum(fieldNumber(st->dialog)) : 0;
    for (int r = 0; r < rows; ++r) {
        if (!all && !plat::ListIsRowSelected(st->list, r))
            continue;
        uint32_t entry = ListBox_GetItemData(st->list, r, 2);
        int source = int(entry & 0xFFFF), number;
        if (choice == 0)
            number = source;
        else if (choice == 1)
            number = pLayerCur ? pLayerCur->iNum : 0;
        else if (choice == 2)
            number = shared;
        else if (choice == 3)
            number = running = LAY_FindNewNum(running);
        else
            number = size_t(choice - 4) < st->popupLayers.size() ? st->popupLayers[size_t(choice - 4)] : source;
        if (number < 0)
            number = 0;
        if (number > LAYER_MAXNUM)
            number = LAYER_MAXNUM;
        entry = (uint32_t(number) << 16) | uint32_t(source);
        ListBox_DeleteString(st->list, r);
        setRow(st->list, r, entry, true);
    }
    ListBox_Update(st->dialog, 5);
}

plat::OSStatus pasteMultiHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    auto* st = static_cast<PasteMultiState*>(user);
    auto* c = reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef)));
    int item = GETDITEMFROMCONTROL(st->dialog, c);
    switch (item) {
    case 10: {
        int choice = ComboBox_GetCurSel(c);
        Button_SetState(st->dialog, 11, choice == 2 || choice == 3);
        Button_SetState(st->dialog, 12, choice == 2 || choice == 3);
        break;
    }
    case 8:
    case 9:
        apply(st, item == 9);
        break;
    case 1: {
        int rows = plat::ListRowCount(st->list);
        uint32_t* map = nullptr;
        if (rows > 0 && AllocPtr2_(&map, 0, rows * 4)) {
            for (int r = 0; r < rows; ++r)
                map[r] = ListBox_GetItemData(st->list, r, 2);
            int ordinal = 0;
            for (int r = 0; r < rows; ++r) {
                int target = int(map[r] >> 16);
                if (target <= LAYER_MAXNUM && !LAY_GetPtr(target) && LAY_Create(target, 0, 1))
                    Undo_AddToUndo(target, ++ordinal, kCommandNewLayer, 1, 0);
            }
            for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s)
                if (pLayer[s])
                    pLayer[s]->wFlags &= uint16_t(~LAYER_MARKED2);
            for (int r = 0; r < rows; ++r) {
                LAYER* l = LAY_GetPtr(int(map[r] >> 16));
                if (l && !(l->wFlags & LAYER_MARKED2)) {
                    Undo_AddToUndo(l->iNum, ++ordinal, kCommandPaste, 1, UNDO_ALL);
                    l->wFlags |= LAYER_MARKED2;
                }
            }
            pBlocToLayerMulti = map;
        }
        UTIL_EndModalDialog(st->dialog, 1);
        break;
    }
    case 2:
        UTIL_EndModalDialog(st->dialog, 2);
        break;
    default:
        break;
    }
    return plat::noErr;
}

}  // namespace

void PasteMulti_MakeStr2(uint32_t entry, std::string* source, std::string* target)
{
    *source = layerText(int(entry & 0xFFFF));
    *target = layerText(int(entry >> 16));
}

uint32_t* PasteMulti_DialogMain(const int32_t* bloc)
{
    pBlocToLayerMulti = nullptr;
    HWND dialog = nullptr;
    if (!bloc || !UTIL_GetDialogFromNIB("VRKNib_PasteMulti", "Dialog202", &dialog))
        return nullptr;
    PasteMultiState st{dialog, ListBox_GetHandle(dialog, 5), bloc, {}};
    // One row per section of the bloc; a locked existing layer is not a target.
    for (int k = 0; k < bloc[0]; ++k) {
        int n = bloc[1 + k];
        LAYER* l = LAY_GetPtr(n);
        uint32_t entry = (l && (l->wFlags & LAYER_LOCKED)) ? uint32_t(n) : ((uint32_t(n) << 16) | uint32_t(n));
        setRow(st.list, plat::ListRowCount(st.list), entry, true);
    }
    ControlRef popup = GETDITEM(dialog, 10);
    ComboBox_SetCurSel(popup, 0);
    Static_SetText(dialog, 11, LS(65));
    Button_SetState(dialog, 11, false);
    Button_SetState(dialog, 12, false);
    int previous = -1;
    for (;;) {
        LAYER* next = nullptr;
        for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s)
            if (pLayer[s] && pLayer[s]->iNum > previous && (!next || pLayer[s]->iNum < next->iNum))
                next = pLayer[s];
        if (!next)
            break;
        previous = next->iNum;
        if (next->wFlags & LAYER_LOCKED)
            continue;
        plat::AddPopupItem(popup, " " + layerText(next->iNum));
        st.popupLayers.push_back(next->iNum);
    }
    if (hwndDraw)
        CenterDialog(dialog, hwndDraw);
    CommonDialog_DialogBox(1);
    StopMouseWheeling(dialog, 1);
    plat::InstallEventHandler(plat::GetWindowEventTarget(dialog),
                              {{plat::kEventClassControl, plat::kEventControlHit}}, pasteMultiHandler, &st);
    ShowWindowWithFade(dialog);
    UTIL_RunModalDialog(dialog);
    plat::HideWindow(dialog);
    DialogItems_Forget(dialog);
    plat::DisposeWindow(dialog);
    CommonDialog_DialogBox(0);
    return pBlocToLayerMulti;
}

// ---- The destination dialog of the duplicate command.

namespace {

struct DuplicateState {
    HWND dialog;
    uint32_t* result;
};

plat::OSStatus duplicateHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    auto* st = static_cast<DuplicateState*>(user);
    uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
    if (sig == kSigOK) {
        bLoopFunc = Button_GetCheckCtl(GrabCRef(st->dialog, plat::FourCC("Rpet"), 0)) == 1 ? 0 : 1;
        int choice = GetCheckedRadioButtonCtl(st->dialog, plat::FourCC("Layr"), 1, 3);
        if (choice >= 1)
            iHowToDuplicate = int16_t(choice);
        if (choice == 3) {
            int number = 0;
            if (!Edit_GetIntCtrl(st->dialog, GrabCRef(st->dialog, plat::FourCC("LyTo"), 0), &number, 0, 1000, 1))
                return plat::noErr;
            st->result = singleTargetMap(number);
        } else if (choice == 1) {
            st->result = singleTargetMap(pLayerCur ? pLayerCur->iNum : 0);
        } else if (choice == 2) {
            st->result = nullptr;
        } else {
            return plat::noErr;
        }
        UTIL_EndModalDialog(st->dialog, 1);
    } else if (sig == kSigCancel) {
        uint32_t* map = nullptr;
        if (AllocPtr2_(&map, 0, 4))
            map[0] = 0;
        st->result = map;
        UTIL_EndModalDialog(st->dialog, 2);
    }
    return plat::noErr;
}

}  // namespace

uint32_t* Duplicate_DialogMain(uint8_t* repeat)
{
    pBlocToLayerMulti = nullptr;
    HWND dialog = nullptr;
    CommonDialog_DialogBox(1);
    if (!UTIL_GetDialogFromNIB("VRKNib_NewLayer", "DestinationLayer", &dialog)) {
        CommonDialog_DialogBox(0);
        return nullptr;
    }
    if (hwndDraw)
        CenterDialog(dialog, hwndDraw);
    DuplicateState st{dialog, nullptr};
    InstallMyEditdEventHandler(dialog, 1);
    plat::InstallEventHandler(plat::GetWindowEventTarget(dialog),
                              {{plat::kEventClassControl, plat::kEventControlHit}}, duplicateHandler, &st);
    char number[16];
    std::snprintf(number, sizeof number, "%d", LAY_FindNewNum(-1));
    Edit_SetTextCtl(GrabCRef(dialog, plat::FourCC("LyTo"), 0), number);
    if (!bInteractiveShot)
        bLoopFunc = 0;
    Button_SetCheckCtl(GrabCRef(dialog, plat::FourCC("Rpet"), 0), bLoopFunc == 0 ? 1 : 0);
    CheckRadioButtonCtl(dialog, plat::FourCC("Layr"), 1, 3, iHowToDuplicate);
    plat::SetKeyboardFocus(dialog, GrabCRef(dialog, plat::FourCC("LyTo"), 0));
    ShowWindowWithFade(dialog);
    UTIL_RunModalDialog(dialog);
    plat::HideWindow(dialog);
    InstallMyEditdEventHandler(dialog, 0);
    DialogItems_Forget(dialog);
    plat::DisposeWindow(dialog);
    CommonDialog_DialogBox(0);
    if (repeat)
        *repeat = bLoopFunc == 0 ? 1 : 0;
    pBlocToLayerMulti = st.result;
    return pBlocToLayerMulti;
}
