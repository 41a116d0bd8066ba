/*
 * Keeps the document's named groups of layers, applies them to the visibility flags of the layers,
 * and converts them to and from their stored form. A group holds layer numbers, looked up through
 * LAY_GetPtr at each use, so a number can outlive its layer until Combinaison_Check drops it.
 * Showing a group or switching its layers changes the flags first, then recalculates the view,
 * then lets LAY_IconStackSynchronize derive the state of the stack icons. The groups sit in one
 * vector, so an add, a delete or a check can invalidate pointers and indexes into it.
 */
#include "managers/combination.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "display/scene.h"
#include "documents/byteorder.h"
#include "documents/docrecords.h"
#include "drawing/drawwin.h"
#include "managers/layerwin.h"
#include "platform/menus.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/windows.h"
#include "windowing/strings.h"
#include "shell/globals.h"
#include "view/clip.h"
#include "view/projection.h"
#include "view/selection.h"
#include "viewpoints/pov.h"
#include "windowing/clipboard.h"
#include "windowing/messages.h"
#include "windowing/sound.h"

std::vector<COMBINAISON> pCombinaison;

namespace {

bool validIndex(int n) { return n >= 0 && n < int(pCombinaison.size()); }

void invalStack(const COMBINAISON& c) {
    LAYERRECT r;
    LAY_IconStackGetRect(&c, &r);
    LAY_InvalRect(r);
}

void invalLayer(const LAYER* l) {
    LAYERRECT r;
    LAY_IconGetRect(l, &r);
    LAY_InvalRect(r);
}

bool engineView() { return pCurPov && pCurPov->iRenderType == 11; }

// The view follows a change of visible layers: the engine's scene is rebuilt at the next draw, the 2D caches now.
void recalculate() {
    Selection_Reset(0);
    if (engineView()) tvScene.built = 0;
    else Model_Calcul(5, &rectDrawWin);
}

// strcoll follows the collation locale of the process. Combination names are sorted by another
// routine, plat::CompareTextForPeople, so the two orders need not agree.
int compareNames(const char* a, const char* b) { return std::strcoll(a, b); }
// Two layers by their names as read.
int compareLayerNames(const LAYER* a, const LAYER* b) {
    return compareNames(LAY_NameUtf8(a).c_str(), LAY_NameUtf8(b).c_str());
}

}  // namespace

COMBINAISON Combinaison_New() { return COMBINAISON{}; }

// Appends a copy and returns its index. Growing the vector may move its elements, so pointers to
// combinations taken earlier must not be used afterwards.
int Combinaison_Add(const COMBINAISON& combination) {
    pCombinaison.push_back(combination);
    // Forces an end to the name, whatever the caller left in the last byte.
    pCombinaison.back().name[sizeof combination.name - 1] = 0;
    return int(pCombinaison.size()) - 1;
}

int Combinaison_Delete(int n) {
    if (!validIndex(n)) {
        Sound(1);
        return 0;
    }
    // Before the erase, because the rectangle is worked out from the combination itself.
    invalStack(pCombinaison[size_t(n)]);
    pCombinaison.erase(pCombinaison.begin() + n);
    return 1;
}

// Swapping with an empty temporary gives the storage back; clear() would keep the capacity.
void Combinaison_AllDelete() { std::vector<COMBINAISON>().swap(pCombinaison); }

// Returns 1 when the list was taken over whole into an empty combination, 0 when it was merged or
// c is null. Merging keeps the present order and appends what is new: {1, 2} with {2, 3} gives {1,
// 2, 3}.
int Combinaison_MergeLayerList(COMBINAISON* c, const std::vector<int>& list) {
    if (!c) return 0;
    if (c->layers.empty()) {
        c->layers = list;
        return 1;
    }
    for (int n : list)
        if (!Combinaison_IsLayerInCombinaison(n, c)) c->layers.push_back(n);
    return 0;
}

bool Combinaison_IsLayerInCombinaison(int number, const COMBINAISON* c) {
    if (!c) return false;
    for (int n : c->layers)
        if (n == number) return true;
    return false;
}

int Combinaison_GetCombinaisonID(const COMBINAISON* c) {
    if (!c || pCombinaison.empty()) return -1;
    // Compares addresses, not contents: a copy of a combination gives -1.
    for (size_t i = 0; i < pCombinaison.size(); ++i)
        if (&pCombinaison[i] == c) return int(i);
    return -1;
}

std::string Combinaison_NameUtf8(const COMBINAISON& c) { return plat::StoredFieldToUtf8(c.name); }

void Combinaison_SetNameUtf8(COMBINAISON* c, const std::string& utf8) {
    if (c) plat::StoreUtf8Name(c->name, utf8);
}

// Makes the name differ from those in the list by a numbered suffix: "Walls", when taken, becomes
// "Walls_1", or "Walls_2" if that is taken too. A combination already in the list counts against
// its own name, so this belongs before the add. When every suffix up to 9998 is taken, the name
// stays as it was.
void Combinaison_DeAliasName(char name[40]) {
    auto taken = [](const std::string& s) {
        for (const COMBINAISON& c : pCombinaison)
            if (Combinaison_NameUtf8(c) == s) return true;
        return false;
    };
    // The parameter is a plain pointer despite its [40], so the size of the field is taken from
    // the struct member.
    const std::string own = plat::StoredFieldToUtf8(name, sizeof COMBINAISON::name);
    if (!taken(own)) return;
    for (int i = 1; i <= 9998; ++i) {
        const std::string suffix = "_" + std::to_string(i);
        // The base is shortened, not the suffix: with "_12" it may fill 40 - 1 - 3 = 36 bytes,
        // which leaves room for the suffix and the terminator.
        const std::string candidate = plat::CutUtf8(own, sizeof COMBINAISON::name - 1 - suffix.size()) + suffix;
        if (!taken(candidate)) {
            plat::StoreUtf8Name(name, sizeof COMBINAISON::name, candidate);
            return;
        }
    }
}

// Drops the numbers without a layer, keeping the order of the rest: {3, 8, 5} becomes {3, 5} when
// layer 8 is gone. With none left the combination itself is erased. After false, index n may
// therefore name the next combination or lie past the end.
bool Combinaison_Check(int n) {
    if (!validIndex(n)) return false;
    COMBINAISON& c = pCombinaison[size_t(n)];
    std::vector<int> kept;
    kept.reserve(c.layers.size());
    for (int number : c.layers)
        if (LAY_GetPtr(number)) kept.push_back(number);
    if (!kept.empty()) {
        c.layers = std::move(kept);
        return true;
    }
    pCombinaison.erase(pCombinaison.begin() + n);
    return false;
}

void Combinaison_CheckAll() {
    // The index advances only past a combination that was kept; after a removal the next one has
    // moved into the same place.
    for (int i = 0; i < int(pCombinaison.size());)
        if (Combinaison_Check(i)) ++i;
}

void Combinaison_Show(int n, bool exclusive) {
    // The check comes before the layers are touched, so a combination with no layer left doesn't
    // hide everything. It can also erase the element, which is why the reference c is taken later.
    if (n < 0 || !Combinaison_Check(n)) return;
    if (exclusive && pLayer)
        for (int s = iFirstLayer; s <= iLastLayer; ++s)
            if (pLayer[s]) pLayer[s]->wFlags &= uint16_t(~LAYER_VISIBLE);
    COMBINAISON& c = pCombinaison[size_t(n)];
    bool first = true;
    for (int number : c.layers) {
        LAYER* l = LAY_GetPtr(number);
        if (l) {
            // Clearing the icon flag too brings back the icons of members that were hidden in the
            // layer window.
            l->wFlags &= uint16_t(~(LAYER_VISIBLE | LAYER_ICONHIDDEN));
            if (exclusive) l->wFlags |= LAYER_VISIBLE;
            // The first number of the list gives the current layer. The check above has removed
            // dead numbers, so that first one has a layer.
            if (exclusive && first) LAY_ChangeCur(l, 0);
        }
        first = false;
    }
    c.state = uint8_t((c.state & ~COMBI_COLLAPSED) | COMBI_SHOWN);
    // The layer action in force when the group was made in the editor was stored as its scope, and
    // comes back here.
    iLayerAction = c.scope;
    // Has to come before LAY_IconStackSynchronize, which skips stacks whose icon is hidden.
    if (plat::CurrentModifiers() & plat::kModOption) c.state &= uint8_t(~COMBI_ICONHIDDEN);
    recalculate();
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, RDW_ERASENOW | RDW_INVALIDATE);
    LAY_IconStackSynchronize();
    if (!engineView() && hwndLayer) RedrawWindow(hwndLayer, nullptr, 0, 6);
    XControl_Notify(109, 387, reinterpret_cast<intptr_t>(pLayerCur), 0);
}

// Switches the members and leaves the visibility of the other layers alone, whereas
// Combinaison_Show with exclusive set hides them.
void Combinaison_SetStackVisibility(int n, bool visible) {
    if (!Combinaison_Check(n)) return;
    for (int number : pCombinaison[size_t(n)].layers) {
        LAYER* l = LAY_GetPtr(number);
        if (!l) continue;
        // A member that is the current layer hands that role to layer 0 before its flag changes,
        // both when showing and when hiding. Without a layer 0 the current layer stays.
        if (l == pLayerCur) {
            if (LAYER* zero = LAY_GetPtr(0)) {
                pLayerCur = zero;
                invalLayer(zero);
            }
        }
        if (visible) l->wFlags |= LAYER_VISIBLE;
        else l->wFlags &= uint16_t(~LAYER_VISIBLE);
        invalLayer(l);
    }
    recalculate();
    LAY_IconStackSynchronize();
    XControl_Notify(109, 387, reinterpret_cast<intptr_t>(pLayerCur), 0);
}

// A null combination, or one whose numbers have no layer left, counts as hidden; the next function
// answers true in the same cases.
bool Combinaison_AreAllLayersHidden(const COMBINAISON* c) {
    if (!c) return true;
    for (int number : c->layers) {
        const LAYER* l = LAY_GetPtr(number);
        if (l && !(l->wFlags & LAYER_ICONHIDDEN)) return false;
    }
    return true;
}

bool Combinaison_AreAllLayersUnselected(const COMBINAISON* c) {
    if (!c) return true;
    for (int number : c->layers) {
        const LAYER* l = LAY_GetPtr(number);
        // "Unselected" here means that LAYER_VISIBLE is clear; the icon flag plays no part.
        if (l && (l->wFlags & LAYER_VISIBLE)) return false;
    }
    return true;
}

// Builds the name of the combination and then one line per existing layer, such as "007 - Walls",
// each ended by a carriage return. The order follows the layer window's setting, not the stored
// list, which is left untouched.
std::string Combinaison_NamesText(const COMBINAISON* c) {
    std::string text;
    if (!c) return text;
    text += Combinaison_NameUtf8(*c);
    text += '\r';
    const bool alpha = bLayerListOrderAlpha == 1;
    // a orders before b: by name (equal names by number) or by number.
    auto before = [alpha](const LAYER* a, const LAYER* b) {
        if (alpha) {
            const int k = compareLayerNames(a, b);
            if (k != 0) return k < 0;
        }
        return a->iNum < b->iNum;
    };
    std::vector<const LAYER*> left;
    for (int number : c->layers)
        if (const LAYER* l = LAY_GetPtr(number)) left.push_back(l);
    // Each line is the smallest layer not printed yet.
    while (!left.empty()) {
        size_t best = 0;
        for (size_t i = 1; i < left.size(); ++i)
            if (before(left[i], left[best])) best = i;
        char number[16];
        std::snprintf(number, sizeof number, "%03i - ", left[best]->iNum);
        text += number + LAY_NameUtf8(left[best]) + '\r';
        left.erase(left.begin() + long(best));
    }
    return text;
}

void Combinaison_CopyNamesToScrap(const COMBINAISON* c) {
    if (!c) return;
    PutUtf8StringToScrap(Combinaison_NamesText(c));
}

// Returns the position of the layer in the list. A layer already there is neither added twice nor
// moved. For {4, 9}, adding 6 at position 1 gives {4, 6, 9} and returns 1; at position -1 it goes
// to the end and returns 2.
int Combinaison_AddLayer(COMBINAISON* c, int number, int position) {
    if (!c) {
        Sound(1);
        return 0;
    }
    if (c->layers.empty()) {
        c->layers.push_back(number);
        return 0;
    }
    for (size_t i = 0; i < c->layers.size(); ++i)
        if (c->layers[i] == number) return int(i);
    if (position < 0 || position >= int(c->layers.size())) {
        c->layers.push_back(number);
        return int(c->layers.size()) - 1;
    }
    c->layers.insert(c->layers.begin() + position, number);
    return position;
}

// Records each combination holding the layer in full, with all its layers, so that
// Combinaison_RejoinLayer can find the layer's old neighbours or rebuild a combination that has
// vanished. An empty result means that no combination held it.
std::vector<uint8_t> Combinaison_LayerMemberships(int number) {
    std::vector<COMBINAISON> holding;
    for (const COMBINAISON& c : pCombinaison)
        if (Combinaison_IsLayerInCombinaison(number, &c)) holding.push_back(c);
    return holding.empty() ? std::vector<uint8_t>() : Combinaison_ChunkPayload(holding);
}

// Puts a layer back into the combinations recorded by Combinaison_LayerMemberships. The layer must
// exist again before the call, since a rebuilt combination takes only numbers that have a layer.
// An empty or unreadable record changes nothing.
void Combinaison_RejoinLayer(int number, const std::vector<uint8_t>& memberships) {
    std::vector<COMBINAISON> recorded;
    if (memberships.empty() || !Combinaison_ReadChunk(memberships.data(), uint32_t(memberships.size()), &recorded))
        return;
    for (COMBINAISON& was : recorded) {
        COMBINAISON* now = nullptr;
        // Combinations are matched by the bytes of their names, and the first match wins; one
        // renamed since the record counts as gone.
        for (COMBINAISON& c : pCombinaison)
            if (std::strncmp(c.name, was.name, sizeof c.name) == 0) {
                now = &c;
                break;
            }
        if (!now) {
            std::vector<int> existing;
            for (int n : was.layers)
                if (LAY_GetPtr(n)) existing.push_back(n);
            was.layers = std::move(existing);
            // The rebuilt combination goes to the end of the list, not to its former index.
            if (!was.layers.empty()) invalStack(pCombinaison[size_t(Combinaison_Add(was))]);
            continue;
        }
        if (Combinaison_IsLayerInCombinaison(number, now)) continue;
        size_t after = 0;
        while (after < was.layers.size() && was.layers[after] != number) ++after;
        // The end serves both as "not found yet" and as the fallback place. The layer goes before
        // the nearest recorded follower still present: recorded {2, 5, 7, 9}, layer 5, list now
        // {2, 9}: 7 is absent, 9 is found, and the result is {2, 5, 9}.
        auto before = now->layers.end();
        for (size_t i = after + 1; i < was.layers.size() && before == now->layers.end(); ++i)
            for (auto it = now->layers.begin(); it != now->layers.end(); ++it)
                if (*it == was.layers[i]) {
                    before = it;
                    break;
                }
        now->layers.insert(before, number);
        invalStack(*now);
    }
}

namespace {

// The quicksort of the stored lists: the last element of the range is the pivot.
template <class T, class Less>
void quickSort(std::vector<T>& a, int first, int last, Less less) {
    // An empty vector arrives as first 0 and last -1; it passes this test and the loop doesn't
    // start.
    if (first < 0 || last >= int(a.size())) return;
    while (first < last) {
        const T pivot = a[size_t(last)];
        int i = first, j = last - 1;
        for (;;) {
            while (i < last && less(a[size_t(i)], pivot)) ++i;
            while (j > first && less(pivot, a[size_t(j)])) --j;
            if (i >= j) break;
            std::swap(a[size_t(i)], a[size_t(j)]);
            ++i, --j;
        }
        std::swap(a[size_t(i)], a[size_t(last)]);
        // The smaller side by recursion, the larger by the loop: the stack stays shallow.
        if (i - first < last - i) {
            quickSort(a, first, i - 1, less);
            first = i + 1;
        } else {
            quickSort(a, i + 1, last, less);
            last = i - 1;
        }
    }
}

}  // namespace

void Combinaison_QuickSortCombin(std::vector<COMBINAISON>& array, int first, int last) {
    quickSort(array, first, last,
              [](const COMBINAISON& a, const COMBINAISON& b) {
                  return plat::CompareTextForPeople(Combinaison_NameUtf8(a), Combinaison_NameUtf8(b)) < 0;
              });
}

int Combinaison_CompareSortLayerList(int a, int b, bool byNumber) {
    // Comparing instead of subtracting avoids overflow with numbers far apart.
    if (byNumber) return a < b ? -1 : (a > b ? 1 : 0);
    const LAYER* la = LAY_GetPtr(a);
    const LAYER* lb = LAY_GetPtr(b);
    // A number without a layer sorts before one that has a layer, and two such numbers are equal,
    // which keeps the order consistent for the quicksort.
    if (!la || !lb) return (la ? 1 : 0) - (lb ? 1 : 0);
    return compareLayerNames(la, lb);
}

void Combinaison_QuickSortLayerList(std::vector<int>& list, int first, int last, bool byNumber) {
    quickSort(list, first, last,
              [byNumber](int a, int b) { return Combinaison_CompareSortLayerList(a, b, byNumber) < 0; });
}

// Derives two state bits from the layer flags: collapsed when no member has a visible icon, shown
// when at least one member is visible. The other bits are kept. Only a stack whose state really
// changes is redrawn, and stacks with a hidden icon keep their old state.
void LAY_IconStackSynchronize() {
    for (COMBINAISON& c : pCombinaison) {
        if (c.state & COMBI_ICONHIDDEN) continue;
        uint8_t s = uint8_t(c.state & ~(COMBI_COLLAPSED | COMBI_SHOWN));
        if (Combinaison_AreAllLayersHidden(&c)) s |= COMBI_COLLAPSED;
        if (!Combinaison_AreAllLayersUnselected(&c)) s |= COMBI_SHOWN;
        if (s != c.state) {
            c.state = s;
            invalStack(c);
        }
    }
}

// ---- The Layers menu.

const char* Combinaison_MenuTitle() { return "Show a Combination"; }

void Combinaison_FillLayersMenu(plat::Menu* layers) {
    const char* const kTitle = Combinaison_MenuTitle();
    if (!layers) return;
    const int n = plat::MenuItemCount(layers);
    // The submenu is expected as the last item and recognised by its title. If another item has
    // come last, a new submenu is appended.
    plat::Menu* sub = n > 0 ? plat::MenuItemSubmenu(layers, n - 1) : nullptr;
    if (!sub || plat::MenuItemAt(layers, n - 1).title != kTitle) {
        sub = plat::NewMenu();
        if (!sub) return;
        plat::SetMenuTitle(sub, kTitle);
        const int at = plat::AppendMenuItem(layers, kTitle, 0);
        plat::SetMenuItemSubmenuOwned(layers, at, sub);
    }
    // The items are rebuilt from scratch on each call, while the submenu itself is reused.
    plat::DeleteMenuItems(sub, 0, -1);
    for (size_t i = 0; i < pCombinaison.size(); ++i) {
        std::string text = Combinaison_NameUtf8(pCombinaison[i]);
        if (text.empty()) text.assign(1, ' ');
        const int at = plat::AppendMenuItem(sub, text, plat::FourCC("COMB"));
        // The index is stored with the item, so it holds only as long as the list keeps its order;
        // Combinaison_MenuShow checks its range but can't tell that another combination has moved
        // there.
        plat::SetMenuItemProperty(sub, at, plat::FourCC("INDX"), int32_t(i));
    }
}

bool Combinaison_MenuShow(int index) {
    if (index < 0 || index >= int(pCombinaison.size())) return false;
    Combinaison_Show(index, true);
    return true;
}

// ---- The stored form.

std::vector<uint8_t> Combinaison_ChunkPayload(const std::vector<COMBINAISON>& array) {
    std::vector<uint8_t> out(4);
    Endian_PutBE32(out.data(), uint32_t(array.size()));
    for (const COMBINAISON& c : array) {
        COMBINAISONREC r;
        // Bytes of the record that no field below sets are written as zero, not as leftover stack
        // contents.
        std::memset(&r, 0, sizeof r);
        r.size = 64;
        std::memcpy(r.name, c.name, sizeof r.name);
        r.name[39] = 0;
        r.layerCount = int32_t(c.layers.size());
        r.scope = c.scope;
        r.iconY = c.iconY;
        r.iconX = c.iconX;
        r.state = uint8_t(c.state & 0x07);
        r.buildingType = c.ifcType;
        // Swaps the record in place, so every field must be set before this call and none read as
        // a number after it.
        Combinaison_COMBINAISONConvertIndian(&r);
        const uint8_t* b = reinterpret_cast<const uint8_t*>(&r);
        out.insert(out.end(), b, b + sizeof r);
        for (int n : c.layers) {
            uint8_t w[4];
            Endian_PutBE32(w, uint32_t(n));
            out.insert(out.end(), w, w + 4);
        }
    }
    return out;
}

namespace {

// One chunk's records in either byte order; `countBigEndian` for the Windows version's 64-byte records.
bool readRecords(const uint8_t* p, uint32_t length, bool littleEndian, std::vector<COMBINAISON>* out) {
    auto u32 = [littleEndian](const uint8_t* q) { return littleEndian ? Endian_GetLE32(q) : Endian_GetBE32(q); };
    auto u16 = [littleEndian](const uint8_t* q) {
        return littleEndian ? uint16_t(q[0] | q[1] << 8) : uint16_t(q[0] << 8 | q[1]);
    };
    if (length < 4) return false;
    const uint32_t n = u32(p);
    std::vector<COMBINAISON> read;
    if (n == 0 || (littleEndian && int32_t(n) < 0)) {
        *out = std::move(read);
        return true;
    }
    uint32_t at = 4;
    if (length - at < 4) return false;
    // The size field of the first record sets the layout for the whole chunk; 0 stands for the
    // 52-byte record.
    const uint32_t kind = u32(p + at);
    uint32_t recSize;
    if (kind == 0 || kind == 52) recSize = 52;
    else if (kind == 64) recSize = 64;
    else if (kind == 56 && littleEndian) recSize = 56;
    else if (littleEndian) {
        *out = std::move(read);  // a layout of no known size: nothing more of the chunk is read
        return true;
    } else {
        return false;
    }
    // Dividing avoids the overflow that n * recSize could have in 32 bits, and bounds the reserve
    // below. In a chunk of 80 bytes (80 - 4) / 64 = 1, so a count of 2 is refused.
    if (n > (length - at) / recSize) return false;
    read.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        // Still needed after the test on n, because the layer numbers between the records use up
        // room as well.
        if (length - at < recSize) return false;
        const uint8_t* rec = p + at;
        at += recSize;
        COMBINAISON c;
        std::memcpy(c.name, rec + 4, 39);
        c.name[39] = 0;
        uint32_t count;
        if (recSize == 52 && !littleEndian) {
            // The older record of the native documents, through its own converter.
            uint8_t old[52];
            // The converter swaps in place and the payload is const, so it works on a copy.
            std::memcpy(old, rec, sizeof old);
            Combinaison_PCOMBINAISON_OLD1ConvertIndian(old);
            count = Endian_HostWord(old, 44);
        } else {
            // In a little-endian chunk the 64-byte record still has its layer count big-endian:
            // the bytes 00 00 00 03 mean 3, where the little-endian reading would give 50331648.
            count = (littleEndian && recSize != 64) ? Endian_GetLE32(rec + 44) : Endian_GetBE32(rec + 44);
        }
        if (recSize == 52) {
            // This record brings no scope or state, so the group scope is assumed; the icon
            // position keeps what the COMBINAISON type starts with.
            c.scope = LAYERACTION_GROUP;
            c.state = 0;
        } else if (recSize == 56) {
            c.scope = int(u32(rec + 52));
            c.state = 0;
        } else if (!littleEndian) {
            COMBINAISONREC r;
            // Copied into a struct because the payload gives no guarantee of alignment.
            std::memcpy(&r, rec, sizeof r);
            Combinaison_COMBINAISONConvertIndian(&r);
            c.scope = r.scope;
            c.iconY = r.iconY;
            c.iconX = r.iconX;
            c.state = uint8_t(r.state & 0x07);
            c.ifcType = r.buildingType;
        } else {
            c.scope = int(u32(rec + 52));
            c.iconY = int16_t(u16(rec + 56));
            c.iconX = int16_t(u16(rec + 58));
            c.state = uint8_t(rec[60] & 0x07);
            c.ifcType = rec[61];
        }
        // Tested before the resize, so a damaged count can't ask for a huge list. A negative
        // stored count becomes a very large unsigned one and fails here too.
        if (count > (length - at) / 4) return false;
        c.layers.resize(count);
        for (uint32_t k = 0; k < count; ++k) c.layers[k] = int32_t(u32(p + at + 4 * k));
        at += 4 * count;
        read.push_back(std::move(c));
    }
    *out = std::move(read);
    return true;
}

}  // namespace

bool Combinaison_ReadChunk(const uint8_t* payload, uint32_t length, std::vector<COMBINAISON>* out) {
    return readRecords(payload, length, false, out);
}

// Differs from the native reader in more than byte order: a negative count or an unknown record
// size gives an empty list and true, where the native form returns false.
bool Combinaison_ReadWindowsChunk(const uint8_t* payload, uint32_t length, std::vector<COMBINAISON>* out) {
    return readRecords(payload, length, true, out);
}
