// Facet orientation of a selection.
#include "booleans/kernel/orient.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <map>
#include <set>
#include <vector>

#include "booleans/kernel/driver.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "view/selection.h"
#include "windowing/strings.h"

unsigned char bVerboseOrient = 1;
ORIENTREPORT orientReport;

namespace {

struct Edge {
    int count = 0;
    int first = -1;    // facet running from the lower to the higher node
    int second = -1;   // facet running from the higher to the lower node
};

}  // namespace

int NodeInSelection(const LAYER* layer, int node)
{
    if (!layer || !layer->selNode.pList)
        return 0;
    for (int i = 0; i < layer->selNode.iNb; i++)
        if ((layer->selNode.pList[i] & 0x3fffffff) == node)
            return 1;
    return 0;
}

int COrientObject(int layerSlot, int makeParts, int repair, const std::function<void()>& beforeChange)
{
    orientReport = ORIENTREPORT{};
    if (layerSlot < 0 || layerSlot > iLastLayer || !pLayer || !pLayer[layerSlot])
        return 0;
    LAYER* layer = pLayer[layerSlot];
    if (layer->iNbNode <= 0 || layer->iNbFacet <= 0)
        return 0;
    std::vector<char> selected(size_t(layer->iNbNode), 0);
    for (int i = 0; i < layer->selNode.iNb; i++) {
        const int n = layer->selNode.pList[i] & 0x3fffffff;
        if (n >= 0 && n < layer->iNbNode)
            selected[size_t(n)] = 1;
    }
    // The facets examined and their edges.
    const int nf = layer->iNbFacet;
    std::vector<char> examined(size_t(nf), 0);
    std::map<std::pair<int, int>, Edge> edges;
    std::vector<std::vector<int>> loops(static_cast<size_t>(nf));
    for (int f = 0; f < nf; f++) {
        const FACET* facet = &layer->pFacet[f];
        const uint32_t* words = FACET_NodeWords(facet);
        const int c = FACET_NodeCount(facet);
        if (!words || c < 3)
            continue;
        bool all = true;
        for (int i = 0; i < c && all; i++) {
            const int n = int(words[i] & NODEWORD_INDEX);
            all = n < layer->iNbNode && selected[size_t(n)];
            loops[size_t(f)].push_back(n);
        }
        if (!all)
            continue;
        examined[size_t(f)] = 1;
    }
    auto sideOf = [&](int f, int i, int* a, int* b) {
        const auto& l = loops[size_t(f)];
        *a = l[size_t(i)];
        *b = l[(size_t(i) + 1) % l.size()];
    };
    for (int f = 0; f < nf; f++) {
        if (!examined[size_t(f)])
            continue;
        for (size_t i = 0; i < loops[size_t(f)].size(); i++) {
            int a, b;
            sideOf(f, int(i), &a, &b);
            if (a == b)
                continue;
            Edge& e = edges[{std::min(a, b), std::max(a, b)}];
            e.count++;
            int& slot = a < b ? e.first : e.second;
            if (slot < 0)
                slot = f;
            else if ((a < b ? e.second : e.first) < 0)
                (a < b ? e.second : e.first) = f;   // two facets run the same way: the propagation turns one
        }
    }
    // Parts, by a breadth-first walk across the edges that exactly two facets share; each reached facet is
    // given the orientation that agrees with the facet it was reached from.
    std::vector<int> part(size_t(nf), -1), flip(size_t(nf), 0), dubious(size_t(nf), 0);
    std::vector<int> partSize;
    auto runsForward = [&](int f, int a, int b) {   // does facet f run from a to b
        const auto& l = loops[size_t(f)];
        for (size_t i = 0; i < l.size(); i++)
            if (l[i] == a && l[(i + 1) % l.size()] == b)
                return true;
        return false;
    };
    for (int start = nf - 1; start >= 0; start--) {
        if (!examined[size_t(start)] || part[size_t(start)] >= 0)
            continue;
        const int p = int(partSize.size());
        partSize.push_back(0);
        part[size_t(start)] = p;
        std::vector<int> queue{start};
        while (!queue.empty()) {
            const int f = queue.back();
            queue.pop_back();
            partSize[size_t(p)]++;
            for (size_t i = 0; i < loops[size_t(f)].size(); i++) {
                int a, b;
                sideOf(f, int(i), &a, &b);
                if (a == b)
                    continue;
                const Edge& e = edges[{std::min(a, b), std::max(a, b)}];
                if (e.count != 2)
                    continue;
                const int n = e.first == f ? e.second : e.first;
                if (n < 0 || n == f)
                    continue;
                // After turning, f runs a->b (flip 0) or b->a (flip 1); n must run the other way.
                const bool fForward = (flip[size_t(f)] == 0);
                const bool nForward = runsForward(n, a, b);
                const int want = (nForward == fForward) ? 1 : 0;
                if (part[size_t(n)] < 0) {
                    part[size_t(n)] = p;
                    flip[size_t(n)] = want;
                    queue.push_back(n);
                } else if (part[size_t(n)] == p && flip[size_t(n)] != want) {
                    dubious[size_t(f)] = dubious[size_t(n)] = 1;   // a one-sided part: cannot be oriented
                }
            }
        }
    }
    orientReport.parts = int(partSize.size());
    // Dubious edges (three or more facet sides) and open borders.
    for (const auto& [key, e] : edges) {
        if (e.count >= 3) {
            orientReport.dubiousEdges++;
            for (int f = 0; f < nf; f++)
                if (examined[size_t(f)] && !dubious[size_t(f)]) {
                    const auto& l = loops[size_t(f)];
                    for (size_t i = 0; i < l.size(); i++) {
                        const int a = l[i], b = l[(i + 1) % l.size()];
                        if (std::min(a, b) == key.first && std::max(a, b) == key.second)
                            dubious[size_t(f)] = 1;
                    }
                }
        } else if (e.count == 1) {
            orientReport.borderEdges++;
        }
    }
    // Repair: of two parts in conflict (a facet made dubious by its own part), the smaller is removed.
    std::set<int> removedParts;
    if (repair) {
        for (int f = 0; f < nf; f++)
            if (examined[size_t(f)] && dubious[size_t(f)]) {
                const int p = part[size_t(f)];
                // the largest part wins; every other part holding dubious facets goes
                int largest = 0;
                for (size_t q = 1; q < partSize.size(); q++)
                    if (partSize[q] > partSize[size_t(largest)])
                        largest = int(q);
                if (p != largest)
                    removedParts.insert(p);
            }
    }
    for (int f = 0; f < nf; f++)
        if (examined[size_t(f)] && dubious[size_t(f)])
            orientReport.dubiousFacets++;
    // Told once, before the first change to the layer.
    bool told = false;
    auto changing = [&]() {
        if (!told && beforeChange)
            beforeChange();
        told = true;
    };
    // Turn the facets that disagree with their part.
    for (int f = 0; f < nf; f++) {
        if (!examined[size_t(f)] || !flip[size_t(f)] || removedParts.count(part[size_t(f)]))
            continue;
        changing();
        Facet_Invert(layer, &layer->pFacet[f]);
        orientReport.turned++;
    }
    // One object per part.
    if (makeParts && orientReport.parts <= 40) {
        for (int p = 0; p < orientReport.parts; p++) {
            if (removedParts.count(p))
                continue;
            std::set<int> nodes;
            for (int f = 0; f < nf; f++)
                if (examined[size_t(f)] && part[size_t(f)] == p)
                    nodes.insert(loops[size_t(f)].begin(), loops[size_t(f)].end());
            std::vector<int32_t> list(nodes.begin(), nodes.end());
            if (Object_DoesObjectExist(list.data(), int(list.size()), layer->pObject, layer->iNbObject, nullptr))
                continue;
            int32_t* owned = nullptr;
            if (!AllocPtr2_(&owned, 0, int(list.size() * 4)))
                break;
            std::copy(list.begin(), list.end(), owned);
            changing();
            if (Object_Add(layer, "CNX", owned, int(list.size()), 0, 0, 0, 0))
                orientReport.objects++;
        }
    }
    // Remove the facets of the given-up parts, from the last so that the indices stay valid.
    if (!removedParts.empty()) {
        for (int f = nf - 1; f >= 0; f--)
            if (examined[size_t(f)] && removedParts.count(part[size_t(f)])) {
                changing();
                Facet_Del(layer, f, 1);
                orientReport.removed++;
            }
        orientReport.dubiousFacets = 0;
    }
    // The problems stay selected: the nodes of the dubious facets.
    if (orientReport.dubiousFacets > 0) {
        Selection_Free(layer);
        std::set<int> nodes;
        for (int f = 0; f < nf; f++)
            if (examined[size_t(f)] && dubious[size_t(f)])
                nodes.insert(loops[size_t(f)].begin(), loops[size_t(f)].end());
        Selection_AddNodeNb(layer, int(nodes.size()));
        for (int n : nodes)
            Selection_AddNode(layer, n, 1, 0, 0);
    }
    return 1;
}

std::string COrient_ReportLine(const LAYER* layer)
{
    const ORIENTREPORT& r = orientReport;
    std::string text = "Layer \"" + LAY_NameUtf8(layer) + "\": ";
    text += UTIL_MacRomanToUtf8(LS(r.dubiousFacets || r.dubiousEdges ? 576 : 577));
    text += ". ";
    text += UTIL_MacRomanToUtf8(LS(r.borderEdges > 0 ? 578 : 579));
    if (r.turned == 0 && r.parts == 1 && r.dubiousFacets == 0 && r.dubiousEdges == 0)
        return text;
    char counts[160];
    std::snprintf(counts, sizeof counts, " %d %s, %d %s", r.parts, r.parts == 1 ? "part" : "parts", r.turned,
                  r.turned == 1 ? "facet was turned." : LS(580));
    return text + UTIL_MacRomanToUtf8(counts);
}
