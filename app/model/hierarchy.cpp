#include "model/hierarchy.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "managers/objectmanager.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/object.h"
#include "documents/filestate.h"
#include "drawing/drawwin.h"
#include "panels/notebook.h"
#include "view/objcheck.h"
#include "view/undo.h"
#include "windowing/msgbox.h"
#include "windowing/strings.h"
#include "windowing/window.h"

static void SetChildList(OBJECT* o, const std::vector<int32_t>& children)
{
    if (o->pChildList)
        AllocPtr2_(&o->pChildList, 0, 0);
    o->iNbChild = 0;
    if (children.empty())
        return;
    if (!AllocPtr2_(&o->pChildList, 0, static_cast<int>(children.size() * 4)))
        return;
    std::memcpy(o->pChildList, children.data(), children.size() * 4);
    o->iNbChild = static_cast<int32_t>(children.size());
}

static bool ListHas(const OBJECT* o, int32_t v)
{
    for (int k = 0; k < o->iNbChild; ++k)
        if (o->pChildList[k] == v)
            return true;
    return false;
}

// A layer whose object count squared passes 10^9 is refused.
static void Object_RebuildHierarchyRefused(const LAYER* layer)
{
    char number[16], count[16];
    std::snprintf(number, sizeof number, "%d", layer->iNum);
    std::snprintf(count, sizeof count, "%d", layer->iNbObject);
    MessageBoxText(hwndDraw, UTIL_ShownParamTextWithCR(LS(849), {number, LAY_NameUtf8(layer), count}),
                   UTIL_MacRomanToUtf8(LS(848)), 0x82A1);
}

static bool ValidNode(const LAYER* layer, int32_t v) { return v >= 0 && v < layer->iNbNode; }

// The object's list holds distinct nodes of the layer in ascending order (as the lists made from a set of nodes do).
static bool AscendingNodes(const LAYER* layer, const OBJECT* o)
{
    const int n = o->iNbNode;
    if (n <= 0)
        return true;
    const int32_t* list = o->pNodeList;
    if (!list || list[0] < 0 || list[n - 1] >= layer->iNbNode)
        return false;
    // Read to the end with no test between, four neighbours compared at a time where the processor compares so.
    int k = 1;
    bool out = false;  // of order, or a repeat
#ifdef __SSE2__
    __m128i rising = _mm_set1_epi32(-1);
    for (; k + 4 <= n; k += 4) {
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(list + k));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(list + k - 1));
        rising = _mm_and_si128(rising, _mm_cmpgt_epi32(next, before));
    }
    out = _mm_movemask_epi8(rising) != 0xFFFF;
#endif
    for (; k < n; ++k)
        out |= list[k] <= list[k - 1];
    return !out;
}

// Every node of the ascending list `part` is in the ascending list `whole`: each is looked for from where the one
// before it was found, by steps that double until they pass it, then by halves.
static bool AscendingIncludes(const int32_t* whole, int wholeCount, const int32_t* part, int partCount)
{
    int at = 0;
    for (int k = 0; k < partCount; ++k) {
        const int32_t v = part[k];
        int step = 1, high = at;
        while (high < wholeCount && whole[high] < v) {
            at = high + 1;
            high += step;
            step *= 2;
        }
        if (high > wholeCount)
            high = wholeCount;
        at = int(std::lower_bound(whole + at, whole + high, v) - whole);
        if (at == wholeCount || whole[at] != v)
            return false;
        ++at;
    }
    return true;
}

void Object_AddToHierarchy(LAYER* layer, int a)
{
    if (!layer || a < 0 || a >= layer->iNbObject)
        return;
    const int n = layer->iNbObject;
    const OBJECT* oa = &layer->pObject[a];
    // Between two lists of distinct nodes in ascending order, each holds the other or not by a search of the
    // shorter in the longer, without going through the longer. Any other list is compared node by node.
    const bool ascendingA = AscendingNodes(layer, oa);
    // For those: a stamp a node, in one array, made at the first of them: its top bit marks a's nodes, the rest the
    // object (b + 1) whose distinct nodes are being counted.
    constexpr uint32_t kInA = 0x80000000u;
    std::vector<uint32_t> stamp;
    int sizeA = ascendingA ? oa->iNbNode : 0;
    const auto stampA = [&] {
        stamp.assign(static_cast<size_t>(layer->iNbNode), 0);
        sizeA = 0;
        for (int k = 0; k < oa->iNbNode; ++k) {
            int32_t v = oa->pNodeList[k];
            if (ValidNode(layer, v) && !(stamp[static_cast<size_t>(v)] & kInA)) {
                stamp[static_cast<size_t>(v)] = kInA;
                ++sizeA;
            }
        }
    };
    if (!ascendingA)
        stampA();
    std::vector<int32_t> childCand, fatherCand;
    bool stamped = !ascendingA;
    for (int b = 0; b < n; ++b) {
        if (b == a)
            continue;
        const OBJECT* ob = &layer->pObject[b];
        const int count = ob->iNbNode;
        if (ascendingA && AscendingNodes(layer, ob)) {
            // The longer holds the shorter strictly or not at all; lists of one length hold each other only when
            // they are the same, which makes neither a child nor a father.
            if (count < sizeA && AscendingIncludes(oa->pNodeList, sizeA, ob->pNodeList, count))
                childCand.push_back(b);
            else if (count > sizeA && AscendingIncludes(ob->pNodeList, count, oa->pNodeList, sizeA))
                fatherCand.push_back(b);
            continue;
        }
        if (!stamped) {
            stampA();
            stamped = true;
        }
        const uint32_t mark = static_cast<uint32_t>(b + 1);
        const uint32_t nodes = static_cast<uint32_t>(layer->iNbNode);
        int in = 0, out = 0;
        // Once b has a node outside a, the rest of its list can only settle the case early: b holds all of a
        // already (a father), or too few of its entries are left to hold the rest of a (neither).
        for (int k = 0; k < count; ++k) {
            const uint32_t v = static_cast<uint32_t>(ob->pNodeList[k]);
            if (v >= nodes)
                continue;
            uint32_t& s = stamp[v];
            if ((s & ~kInA) == mark)
                continue;
            s = (s & kInA) | mark;
            if (s & kInA) {
                if (++in == sizeA && out > 0)
                    break;
            } else {
                ++out;
                if (in + (count - 1 - k) < sizeA)
                    break;
            }
        }
        int aOnly = sizeA - in;
        if (out == 0 && aOnly > 0)
            childCand.push_back(b);
        else if (aOnly == 0 && out > 0)
            fatherCand.push_back(b);
    }
    std::vector<int32_t> children;
    for (int32_t c : childCand) {
        bool inner = false;
        for (int32_t d : childCand)
            if (d != c && ListHas(&layer->pObject[d], c)) {
                inner = true;
                break;
            }
        if (!inner) {
            children.push_back(c);
            layer->pObject[c].wFlags &= static_cast<uint16_t>(~OBJ_ROOT);
        }
    }
    OBJECT* o = &layer->pObject[a];
    if (fatherCand.empty()) {
        o->wFlags |= OBJ_ROOT;
    } else {
        o->wFlags &= static_cast<uint16_t>(~OBJ_ROOT);
        std::vector<int32_t> fathers;
        for (int32_t f : fatherCand) {
            bool outer = false;
            if (fatherCand.size() > 1)
                for (int32_t g : fatherCand)
                    if (g != f && ListHas(&layer->pObject[f], g)) {
                        outer = true;
                        break;
                    }
            if (!outer)
                fathers.push_back(f);
        }
        for (int32_t f : fathers) {
            OBJECT* of = &layer->pObject[f];
            std::vector<int32_t> list;
            for (int k = 0; k < of->iNbChild; ++k)
                if (std::find(children.begin(), children.end(), of->pChildList[k]) == children.end())
                    list.push_back(of->pChildList[k]);
            list.push_back(a);
            SetChildList(of, list);
        }
    }
    SetChildList(&layer->pObject[a], children);
}

// Number of paths (capped at 255) from the object to each of its descendants.
void Object_FlagChild(const LAYER* layer, const OBJECT* object, uint8_t* table)
{
    if (!layer || !object || !table)
        return;
    const int n = layer->iNbObject;
    // Depth-first order of the descendants, then the counts pushed down in reverse post-order.
    std::vector<uint8_t> state(static_cast<size_t>(n), 0);
    std::vector<int32_t> post;
    std::vector<std::pair<int32_t, int>> stack;
    auto childAt = [&](int32_t o, int k) { return layer->pObject[o].pChildList[k]; };
    auto valid = [&](int32_t c) { return c >= 0 && c < n; };
    for (int k = 0; k < object->iNbChild; ++k) {
        int32_t root = object->pChildList[k];
        if (!valid(root) || state[static_cast<size_t>(root)])
            continue;
        stack.push_back({root, 0});
        state[static_cast<size_t>(root)] = 1;
        while (!stack.empty()) {
            auto& [o, next] = stack.back();
            if (next < layer->pObject[o].iNbChild) {
                int32_t c = childAt(o, next++);
                if (valid(c) && !state[static_cast<size_t>(c)]) {
                    state[static_cast<size_t>(c)] = 1;
                    stack.push_back({c, 0});
                }
                continue;
            }
            post.push_back(o);
            stack.pop_back();
        }
    }
    std::vector<int> paths(static_cast<size_t>(n), 0);
    for (int k = 0; k < object->iNbChild; ++k)
        if (valid(object->pChildList[k]))
            paths[static_cast<size_t>(object->pChildList[k])] += 1;
    for (auto it = post.rbegin(); it != post.rend(); ++it) {
        const OBJECT* o = &layer->pObject[*it];
        int p = std::min(paths[static_cast<size_t>(*it)], 255);
        for (int k = 0; k < o->iNbChild; ++k)
            if (valid(o->pChildList[k]))
                paths[static_cast<size_t>(o->pChildList[k])] =
                    std::min(paths[static_cast<size_t>(o->pChildList[k])] + p, 255);
    }
    for (int32_t d : post)
        table[d] = static_cast<uint8_t>(std::min(255, table[d] + paths[static_cast<size_t>(d)]));
}

void Object_DelFromHierarchy(LAYER* layer, int a)
{
    if (!layer || a < 0 || a >= layer->iNbObject || layer->iNbObject <= 1)
        return;
    const int n = layer->iNbObject;
    OBJECT* oa = &layer->pObject[a];
    if (oa->wFlags & OBJ_ROOT) {
        if (oa->iNbChild == 0)
            return;
        std::vector<int> named(static_cast<size_t>(n), 0);
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < layer->pObject[i].iNbChild; ++k) {
                int32_t c = layer->pObject[i].pChildList[k];
                if (c >= 0 && c < n)
                    ++named[static_cast<size_t>(c)];
            }
        for (int k = 0; k < oa->iNbChild; ++k) {
            int32_t c = oa->pChildList[k];
            if (c >= 0 && c < n && named[static_cast<size_t>(c)] == 1)
                layer->pObject[c].wFlags |= OBJ_ROOT;
        }
        return;
    }
    std::vector<uint8_t> table(static_cast<size_t>(n));
    for (int f = 0; f < n; ++f) {
        if (f == a || !ListHas(&layer->pObject[f], a))
            continue;
        OBJECT* of = &layer->pObject[f];
        std::vector<int32_t> list(of->pChildList, of->pChildList + of->iNbChild);
        if (oa->iNbChild > 0) {
            std::fill(table.begin(), table.end(), 0);
            Object_FlagChild(layer, of, table.data());
            for (int k = 0; k < oa->iNbChild; ++k) {
                int32_t c = oa->pChildList[k];
                if (c >= 0 && c < n && table[static_cast<size_t>(c)] == 1)
                    list.push_back(c);
            }
        }
        list.erase(std::find(list.begin(), list.end(), a));
        SetChildList(of, list);
    }
}

void Object_DeleteHierarchy(LAYER* layer)
{
    auto clear = [](LAYER* l) {
        for (int i = 0; i < l->iNbObject; ++i) {
            OBJECT* o = &l->pObject[i];
            o->wFlags |= OBJ_ROOT;
            if (o->pChildList)
                AllocPtr2_(&o->pChildList, 0, 0);
            o->iNbChild = 0;
        }
    };
    if (layer) {
        clear(layer);
        return;
    }
    for (int l = iFirstLayer; l <= iLastLayer; ++l)
        clear(pLayer[l]);
}

// The rebuild keeps, for each object, the sorted list of the objects that contain it, instead of an n x n
// matrix: the direct fathers of an object are the smallest of its containers, found by walking them by
// increasing node count and dropping every one that contains a father already found.
int Object_RebuildHierarchyOfLayer(LAYER* layer)
{
    if (!layer || layer->iNbObject == 0)
        return 1;
    const int n = layer->iNbObject;
    if (static_cast<long long>(n) * n > 1000000000LL) {
        Object_RebuildHierarchyRefused(layer);
        return 0;
    }
    const int nbNode = layer->iNbNode;
    // Distinct, valid nodes of each object, sorted; and for each node the objects that hold it.
    std::vector<std::vector<int32_t>> sets(static_cast<size_t>(n));
    std::vector<int32_t> holderCount(static_cast<size_t>(nbNode) + 1, 0);
    for (int i = 0; i < n; ++i) {
        const OBJECT* o = &layer->pObject[i];
        auto& s = sets[static_cast<size_t>(i)];
        for (int k = 0; k < o->iNbNode; ++k)
            if (ValidNode(layer, o->pNodeList[k]))
                s.push_back(o->pNodeList[k]);
        std::sort(s.begin(), s.end());
        s.erase(std::unique(s.begin(), s.end()), s.end());
        for (int32_t v : s)
            ++holderCount[static_cast<size_t>(v) + 1];
    }
    for (int v = 0; v < nbNode; ++v)
        holderCount[static_cast<size_t>(v) + 1] += holderCount[static_cast<size_t>(v)];
    std::vector<int32_t> holders(static_cast<size_t>(holderCount[static_cast<size_t>(nbNode)]));
    {
        std::vector<int32_t> fill(holderCount.begin(), holderCount.end() - 1);
        for (int i = 0; i < n; ++i)
            for (int32_t v : sets[static_cast<size_t>(i)])
                holders[static_cast<size_t>(fill[static_cast<size_t>(v)]++)] = i;
    }
    // containers[j]: every i with more nodes than j whose node set holds all of j's nodes, sorted.
    std::vector<std::vector<int32_t>> containers(static_cast<size_t>(n));
    std::vector<int32_t> hits(static_cast<size_t>(n), 0), stamp(static_cast<size_t>(n), -1);
    for (int j = 0; j < n; ++j) {
        const int nj = layer->pObject[j].iNbNode;
        auto& out = containers[static_cast<size_t>(j)];
        const auto& sj = sets[static_cast<size_t>(j)];
        if (sj.empty()) {
            // No valid node: inside every object that has more nodes (an object without nodes qualifies).
            for (int i = 0; i < n; ++i)
                if (i != j && layer->pObject[i].iNbNode > nj)
                    out.push_back(i);
            continue;
        }
        // Count, for the holders of j's first node, how many of j's nodes they hold.
        int32_t first = sj[0];
        for (int32_t h = holderCount[static_cast<size_t>(first)]; h < holderCount[static_cast<size_t>(first) + 1]; ++h) {
            int32_t i = holders[static_cast<size_t>(h)];
            if (i != j && layer->pObject[i].iNbNode > nj) {
                stamp[static_cast<size_t>(i)] = j;
                hits[static_cast<size_t>(i)] = 0;
            }
        }
        for (int32_t v : sj)
            for (int32_t h = holderCount[static_cast<size_t>(v)]; h < holderCount[static_cast<size_t>(v) + 1]; ++h) {
                int32_t i = holders[static_cast<size_t>(h)];
                if (stamp[static_cast<size_t>(i)] == j)
                    ++hits[static_cast<size_t>(i)];
            }
        for (int32_t h = holderCount[static_cast<size_t>(first)]; h < holderCount[static_cast<size_t>(first) + 1]; ++h) {
            int32_t i = holders[static_cast<size_t>(h)];
            if (stamp[static_cast<size_t>(i)] == j && hits[static_cast<size_t>(i)] == static_cast<int32_t>(sj.size()))
                out.push_back(i);
        }
        std::sort(out.begin(), out.end());
    }
    // Direct fathers, and the child lists in increasing child index.
    std::vector<std::vector<int32_t>> children(static_cast<size_t>(n));
    std::vector<int32_t> byCount, fathers;
    for (int c = 0; c < n; ++c) {
        OBJECT* o = &layer->pObject[c];
        const auto& cs = containers[static_cast<size_t>(c)];
        if (cs.empty()) {
            o->wFlags |= OBJ_ROOT;
            continue;
        }
        o->wFlags &= static_cast<uint16_t>(~OBJ_ROOT);
        byCount = cs;
        std::stable_sort(byCount.begin(), byCount.end(), [&](int32_t x, int32_t y) {
            return layer->pObject[x].iNbNode < layer->pObject[y].iNbNode;
        });
        fathers.clear();
        for (int32_t d : byCount) {
            bool indirect = false;
            for (int32_t f : fathers) {
                const auto& cf = containers[static_cast<size_t>(f)];
                if (std::binary_search(cf.begin(), cf.end(), d)) {
                    indirect = true;
                    break;
                }
            }
            if (!indirect)
                fathers.push_back(d);
        }
        for (int32_t f : fathers)
            children[static_cast<size_t>(f)].push_back(c);
    }
    for (int d = 0; d < n; ++d)
        SetChildList(&layer->pObject[d], children[static_cast<size_t>(d)]);
    return 1;
}

void Object_RebuildHierarchyByQZR(LAYER* layer)
{
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        LAYER* target = pLayer[l];
        if ((layer && target != layer) || target->iNbObject == 0)
            continue;
        if (Model_CheckObjects(target, 1, 0, 1)) {
            NoteBook_On();
            continue;
        }
        Object_RebuildHierarchyOfLayer(target);
    }
}

static int CompareNames(const OBJECT* a, const OBJECT* b) { return strcoll(a->szName, b->szName); }

void Object_QuickSortObjects(OBJECT* objects, int first, int last)
{
    // Last record of each range as pivot; recursion on the smaller part keeps the stack short.
    while (objects && first < last) {
        OBJECT pivot = objects[last];
        int i = first;
        for (int j = first; j < last; ++j)
            if (CompareNames(&objects[j], &pivot) < 0)
                std::swap(objects[i++], objects[j]);
        std::swap(objects[i], objects[last]);
        if (i - first < last - i) {
            Object_QuickSortObjects(objects, first, i - 1);
            first = i + 1;
        } else {
            Object_QuickSortObjects(objects, i + 1, last);
            last = i - 1;
        }
    }
}

void Object_SortLayerObjects(LAYER* layer)
{
    if (!layer || layer->iNbObject == 0)
        return;
    Undo_AddToUndo(layer->iNum, 1, 629, 1, 8);
    Object_DeleteHierarchy(layer);
    Object_QuickSortObjects(layer->pObject, 0, layer->iNbObject - 1);
    Object_RebuildHierarchyByQZR(layer);
    ObjectManager_ResetNeeded(0xffff);
    File_FileNeedSave(1);
}
