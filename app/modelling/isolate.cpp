/*
 * Separates an object from whatever shares its nodes. Object_Isolate first records which vectors,
 * objects, facets and dimensions touch the object, then copies the shared nodes and moves the
 * neighbours onto the copies, while the object keeps its own nodes. Objects that hold all of it
 * get its original nodes back, and the copies made on their account are cleared away.
 * Object_IsolateObjectsOfSelection runs this over the flagged objects of each unlocked layer,
 * roots first, and rebuilds the hierarchy afterwards.
 */
#include "modelling/isolate.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "dimensions/cotation.h"
#include "dimensions/cotsel.h"
#include "managers/objectmanager.h"
#include "model/facet.h"
#include "model/facetsearch.h"
#include "model/heap.h"
#include "model/hierarchy.h"
#include "model/layer.h"
#include "model/model.h"
#include "model/node.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "model/vector.h"
#include "view/selection.h"
#include "view/undo.h"

namespace {

// kDone marks objects already isolated, and their children, so that a pass skips them; it is
// cleared with kMarked at the end of the run.
constexpr uint16_t kRoot = OBJ_ROOT, kDone = OBJ_VISITED, kMarked = OBJ_MARK3;

// Node sets of one isolation, indexed by the layer's nodes before it.
struct Work {
    LAYER* L;
    // The node count before any copy is made. Copies get indexes from N up, so has() is false for
    // them and moved() returns them unchanged.
    int N;
    std::vector<char> in, shared;
    // The index of each node's copy, or -1 for a node without one.
    std::vector<int32_t> copy;
    bool has(int n) const { return n >= 0 && n < N && in[size_t(n)]; }
    // The copy of a node, or the node itself.
    int32_t moved(int32_t n) const { return n >= 0 && n < N && copy[size_t(n)] >= 0 ? copy[size_t(n)] : n; }
    uint32_t movedWord(uint32_t w) const
    {
        // Only the index part is replaced; the flag bits of the word stay with the copy.
        return (w & ~NODEWORD_INDEX) | uint32_t(moved(int32_t(w & NODEWORD_INDEX)));
    }
};

// The sorted nodes of an object, for membership tests.
std::vector<int32_t> sortedNodes(const OBJECT& o)
{
    std::vector<int32_t> s(o.pNodeList, o.pNodeList + std::max(0, o.iNbNode));
    std::sort(s.begin(), s.end());
    return s;
}

bool contains(const std::vector<int32_t>& s, int32_t n) { return std::binary_search(s.begin(), s.end(), n); }

// The node words of a facet as a copy (the facet may move when the array grows).
std::vector<uint32_t> wordsOf(const FACET& f)
{
    // A facet without node words gives an empty list, which the callers treat as lying on nothing.
    const uint32_t* w = FACET_NodeWords(&f);
    const int n = w ? FACET_NodeCount(&f) : 0;
    return std::vector<uint32_t>(w, w + n);
}

// Needs at least three words. Up to four are passed directly, while more go in an allocated list
// that the facet takes over on success and that is freed here on failure.
bool addFacetCopy(LAYER* L, const FACET& source, const std::vector<uint32_t>& words)
{
    const int n = int(words.size());
    uint32_t* list = nullptr;
    if (n > 4) {
        if (!AllocPtr2_(&list, 0, n * 4))
            return false;
        std::memcpy(list, words.data(), size_t(n) * 4);
    }
    if (!Facet_Add(L, 1, source.iColor, n, words[0], words[1], words[2], n > 3 ? words[3] : 0, list, 0, 0)) {
        if (list)
            AllocPtr2_(&list, 0, 0);
        return false;
    }
    Facet_CloneAttributs(&source, &L->pFacet[L->iNbFacet - 1], 0);
    L->pFacet[L->iNbFacet - 1].bState = source.bState;
    return true;
}

bool appendNodes(OBJECT& o, const int32_t* nodes, int count)
{
    if (count <= 0)
        return true;
    // An old size of 0 asks for a new block instead of growing one.
    const int old = std::max(0, o.iNbNode);
    if (!AllocPtr2_(&o.pNodeList, old ? old * 4 : 0, (old + count) * 4))
        return false;
    std::memcpy(o.pNodeList + old, nodes, size_t(count) * 4);
    o.iNbNode = old + count;
    return true;
}

}  // namespace

bool Object_Isolate(int index, LAYER* L, int subs)
{
    if (!L || index < 0 || index >= L->iNbObject)
        return false;
    Work w{L, L->iNbNode, std::vector<char>(size_t(L->iNbNode)), std::vector<char>(size_t(L->iNbNode)),
           std::vector<int32_t>(size_t(L->iNbNode), -1)};
    // A copy of the list, because it is still needed at the end to give the containers these nodes
    // back.
    const std::vector<int32_t> own(L->pObject[index].pNodeList,
                                   L->pObject[index].pNodeList + std::max(0, L->pObject[index].iNbNode));
    for (int32_t n : own)
        if (n >= 0 && n < w.N)
            w.in[size_t(n)] = 1;
    // Vectors inside the object and vectors that cross its boundary.
    std::vector<int> innerVectors, crossingVectors;
    for (int v = 0; v < L->iNbVector; ++v) {
        const VECTOR& e = L->pVector[v];
        const bool a = w.has(e.iNode1), b = w.has(e.iNode2);
        if (a && b) {
            innerVectors.push_back(v);
        } else if (a || b) {
            crossingVectors.push_back(v);
            // The end that lies in the object is shared with the outside, so it will need a copy.
            w.shared[size_t(a ? e.iNode1 : e.iNode2)] = 1;
        }
    }
    // The other objects that share nodes with it, and those that hold all of it.
    std::vector<int> touching, containers;
    std::vector<std::vector<int32_t>> touchingNodes;
    const std::vector<int32_t> ownSorted = [&] {
        std::vector<int32_t> s = own;
        std::sort(s.begin(), s.end());
        return s;
    }();
    for (int q = 0; q < L->iNbObject; ++q) {
        const OBJECT& Q = L->pObject[q];
        if (q == index || Q.iNbNode <= 0)
            continue;
        bool outside = false;
        for (int k = 0; k < Q.iNbNode && !outside; ++k)
            outside = !w.has(Q.pNodeList[k]);
        // With subs 1 an object lying inside this one counts as a neighbour too and is moved onto
        // copies.
        if (!outside && subs != 1)
            continue;  // an object inside this one keeps sharing its nodes
        std::vector<int32_t> qs = sortedNodes(Q);
        bool sharesAny = false;
        for (int32_t n : qs)
            if (w.has(n))
                w.shared[size_t(n)] = 1, sharesAny = true;
        if (!sharesAny)
            continue;
        // An empty object is held by nobody; without this start value every object that gets here
        // would count as its container.
        bool holdsAll = !own.empty();
        for (int32_t n : ownSorted)
            holdsAll = holdsAll && contains(qs, n);
        if (holdsAll)
            containers.push_back(q);
        touching.push_back(q);
        // The node lists as they were before the move, in step with touching. The copying below
        // asks which neighbour held an edge or a face, and that can only be answered from the old
        // indexes.
        touchingNodes.push_back(std::move(qs));
    }
    // Facets and dimensions inside it and across its boundary (only those that touch it are tested for lying in it).
    const OBJECT* self = &L->pObject[index];
    std::vector<uint8_t> marks(size_t(w.N));
    std::vector<int> innerFacets, crossingFacets;
    for (int f = 0; f < L->iNbFacet; ++f) {
        const std::vector<uint32_t> words = wordsOf(L->pFacet[f]);
        // This cheap test comes first and also drops facets without nodes.
        if (std::none_of(words.begin(), words.end(), [&](uint32_t x) { return w.has(int(x & NODEWORD_INDEX)); }))
            continue;
        if (Facet_IsFacetInObject(L, &L->pFacet[f], self, marks.data())) {
            innerFacets.push_back(f);
            continue;
        }
        // A facet across the boundary will move to the copies, so each of its nodes inside the
        // object needs one.
        for (uint32_t x : words)
            if (w.has(int(x & NODEWORD_INDEX)))
                w.shared[x & NODEWORD_INDEX] = 1;
        crossingFacets.push_back(f);
    }
    std::vector<int> innerDims, crossingDims;
    for (int d = 0; d < L->iNbCotation; ++d) {
        const COTATION& c = L->pCotation[d];
        const int32_t* nodes = c.piNode;
        const int count = nodes ? std::max(0, c.iNbNode) : 0;
        auto inside = [&](int32_t x) { return w.has(int(uint32_t(x) & NODEWORD_INDEX)); };
        if (std::none_of(nodes, nodes + count, inside))
            continue;
        if (Cotation_IsCotationInObject(L, &c, self, marks.data())) {
            innerDims.push_back(d);
            continue;
        }
        for (int k = 0; k < count; ++k)
            if (inside(nodes[k]))
                w.shared[uint32_t(nodes[k]) & NODEWORD_INDEX] = 1;
        crossingDims.push_back(d);
    }
    // The copies of the shared nodes, in the object's order.
    for (int32_t n : own) {
        // The last test keeps a node listed twice from being copied twice. Example: an object on
        // nodes 0 to 7 and a neighbour on 4 to 11 give N = 12, and nodes 4 to 7 get the copies 12
        // to 15.
        if (!w.has(n) || !w.shared[size_t(n)] || w.copy[size_t(n)] >= 0)
            continue;
        // Held by value because adding a node may move the array; the whole record then replaces
        // the new node's, so more than the coordinates is carried over.
        const NODE record = L->pNode[n];
        if (!Node_AddLone(L, record.x, record.y, record.z, 0))
            return false;
        L->pNode[L->iNbNode - 1] = record;
        w.copy[size_t(n)] = L->iNbNode - 1;
    }
    // Edges of the object that a neighbour also holds, copied for the neighbour.
    for (int v : innerVectors) {
        // In the example above the edge 4-5 stays with the object and the neighbour gets 12-13.
        // The ends are read first, as the addition may move the vector array.
        const int a = L->pVector[v].iNode1, b = L->pVector[v].iNode2;
        for (const std::vector<int32_t>& qs : touchingNodes)
            if (contains(qs, a) && contains(qs, b) && !Vector_Add(L, w.moved(a), w.moved(b), 0, nullptr, 1, 0))
                return false;
    }
    // Faces of the object that a neighbour also holds, copied on the copies with the same attributes.
    for (int f : innerFacets) {
        // Taken by value, since adding the copy may move the facet array and leave a reference
        // dangling.
        const FACET source = L->pFacet[f];
        std::vector<uint32_t> words = wordsOf(source);
        bool held = false;
        for (const std::vector<int32_t>& qs : touchingNodes) {
            // One neighbour must hold all the nodes of the face by itself; nodes spread over two
            // neighbours don't count. The first that does is enough, so a face is copied at most
            // once.
            held = true;
            for (uint32_t x : words)
                held = held && contains(qs, int32_t(x & NODEWORD_INDEX));
            if (held)
                break;
        }
        if (!held)
            continue;
        for (uint32_t& x : words)
            x = w.movedWord(x);
        if (!addFacetCopy(L, source, words))
            return false;
    }
    for (int d : innerDims) {
        bool held = false;
        for (const std::vector<int32_t>& qs : touchingNodes) {
            held = true;
            const COTATION& c = L->pCotation[d];
            for (int k = 0; k < c.iNbNode; ++k)
                held = held && contains(qs, int32_t(uint32_t(c.piNode[k]) & NODEWORD_INDEX));
            if (held)
                break;
        }
        // A dimension that finds no room is left out and the isolation goes on, unlike nodes,
        // edges and faces, whose failure ends it.
        if (!held || !Cotation_GrowArray(L, 1))
            continue;
        // Fetched after the array has grown, which may have moved it.
        COTATION* copy = &L->pCotation[L->iNbCotation];
        Cotation_Copy(copy, &L->pCotation[d]);
        ++L->iNbCotation;
        for (int k = 0; k < copy->iNbNode && copy->piNode; ++k)
            copy->piNode[k] = int32_t(w.movedWord(uint32_t(copy->piNode[k])));
    }
    // The selection, the crossing vectors, the neighbours and their snap frames move onto the copies.
    for (int k = 0; k < L->selNode.iNb; ++k)
        L->selNode.pList[k] = w.moved(L->selNode.pList[k]);
    for (int v : crossingVectors) {
        VECTOR& e = L->pVector[v];
        // Exactly one end of a crossing vector lies in the object, so at most one of the two
        // branches has work to do.
        if (w.has(e.iNode1) && w.copy[size_t(e.iNode1)] >= 0)
            e.iNode1 = w.copy[size_t(e.iNode1)];
        else if (w.has(e.iNode2) && w.copy[size_t(e.iNode2)] >= 0)
            e.iNode2 = w.copy[size_t(e.iNode2)];
        // A copy's index is above all the older ones, so moving the lower end always calls for the
        // swap: 4-8 becomes 12-8 and is stored as 8-12.
        if (e.iNode1 > e.iNode2)
            std::swap(e.iNode1, e.iNode2);  // a vector runs from its lower node
    }
    for (int q : touching) {
        OBJECT& Q = L->pObject[q];
        const bool container = std::find(containers.begin(), containers.end(), q) != containers.end();
        int kept = 0;
        for (int k = 0; k < Q.iNbNode; ++k) {
            const int32_t n = Q.pNodeList[k];
            const bool copied = w.has(n) && w.copy[size_t(n)] >= 0;
            // All of the object's nodes are in the container and were therefore marked shared and
            // copied. So all of them drop out here, and appending the full list below brings in no
            // duplicates.
            if (container && copied)
                continue;  // the container takes the object's own nodes back below
            Q.pNodeList[kept++] = copied ? w.copy[size_t(n)] : n;
        }
        Q.iNbNode = kept;
        for (int s = 0; s < Q.iNbSnap && Q.pSnap; ++s) {
            SNAP& frame = Q.pSnap[s];
            frame.iOrigin = w.moved(frame.iOrigin);
            frame.iAxis = w.moved(frame.iAxis);
            frame.iPlane = w.moved(frame.iPlane);
        }
    }
    for (int q : containers)
        if (!appendNodes(L->pObject[q], own.data(), int(own.size())))
            return false;
    for (int f : crossingFacets) {
        FACET& facet = L->pFacet[f];
        uint32_t* words = FACET_NodeWords(&facet);
        for (int k = 0; words && k < FACET_NodeCount(&facet); ++k)
            words[k] = w.movedWord(words[k]);
    }
    for (int d : crossingDims) {
        COTATION& c = L->pCotation[d];
        for (int k = 0; k < c.iNbNode && c.piNode; ++k)
            c.piNode[k] = int32_t(w.movedWord(uint32_t(c.piNode[k])));
    }
    // Plain neighbours are finished at this point; the rest only concerns objects that hold the
    // whole object.
    if (containers.empty())
        return true;
    // Inside a container the copies made for it are not wanted: its faces and edges stay on the object's own
    // nodes. The faces lying wholly on the object's nodes as moved to the copies go, and the edges on them that
    // are no edge of a face of the container.
    std::vector<char> movedSet(size_t(L->iNbNode));
    // With a container present each of the object's nodes has a copy, so this marks copies only
    // and the object's own faces are not deleted below.
    for (int32_t n : own)
        movedSet[size_t(w.moved(n))] = 1;
    // Runs backwards so that a deletion doesn't disturb the indexes still to be visited.
    for (int f = L->iNbFacet - 1; f >= 0; --f) {
        const std::vector<uint32_t> words = wordsOf(L->pFacet[f]);
        bool all = !words.empty();
        for (uint32_t x : words)
            all = all && (x & NODEWORD_INDEX) < movedSet.size() && movedSet[x & NODEWORD_INDEX];
        if (all)
            Facet_Del(L, f, 1);
    }
    for (int q : containers) {
        std::vector<char> held(size_t(L->iNbNode));
        const OBJECT& Q = L->pObject[q];
        // The container lists the original nodes again, so they are mapped to their copies once
        // more to find the faces that stand on those.
        for (int k = 0; k < Q.iNbNode; ++k)
            held[size_t(w.moved(Q.pNodeList[k]))] = 1;
        std::vector<int> faces;
        for (int f = 0; f < L->iNbFacet; ++f) {
            const std::vector<uint32_t> words = wordsOf(L->pFacet[f]);
            bool all = !words.empty();
            for (uint32_t x : words)
                all = all && (x & NODEWORD_INDEX) < held.size() && held[x & NODEWORD_INDEX];
            if (all)
                faces.push_back(f);
        }
        // With no such faces there is nothing to compare the edges with, and they are all kept.
        if (faces.empty())
            continue;
        int kept = 0;
        for (int v = 0; v < L->iNbVector; ++v) {
            const VECTOR e = L->pVector[v];
            // Only an edge with both ends on the moved nodes can go. A negative index becomes huge
            // as size_t and fails the range test.
            bool drop = size_t(e.iNode1) < movedSet.size() && size_t(e.iNode2) < movedSet.size() &&
                        movedSet[size_t(e.iNode1)] && movedSet[size_t(e.iNode2)];
            // Stops being dropped as soon as one of these faces has the two nodes as a side.
            for (size_t k = 0; drop && k < faces.size(); ++k)
                drop = Facet_FindNodePairInFacet(&L->pFacet[faces[k]], e.iNode1, e.iNode2) < 0;
            if (!drop)
                L->pVector[kept++] = e;
        }
        L->iNbVector = kept;
    }
    return true;
}

int Object_IsolateObjectsOfSelection(int subs)
{
    const int flagged = Object_ObjectFlagBySelection(0, nullptr, nullptr, 4);
    if (flagged == 0)
        return 0;
    // The flags now record which objects are meant, so the selection can go before the nodes
    // change.
    Selection_Free(nullptr);
    bool ok = true;
    int step = 0;
    for (int s = iFirstLayer; ok && pLayer && s <= iLastLayer; ++s) {
        LAYER* L = pLayer[s];
        if (!L || !LAY_Ok(L) || L->iNbObject <= 0 || LAY_IsLocked(L))
            continue;
        Undo_AddToUndo(L->iNum, ++step, 629, 0, -1);  // the caller settles the step
        // Roots first, then whatever is marked and not yet done. Isolating an object marks its
        // children as done, so a marked child of an isolated root is not isolated by itself.
        for (uint16_t want : {uint16_t(kMarked | kRoot), kMarked}) {
            const uint16_t mask = want == kMarked ? uint16_t(kMarked | kDone) : uint16_t(kMarked | kDone | kRoot);
            for (int i = 0; ok && i < L->iNbObject; ++i) {
                if ((L->pObject[i].wFlags & mask) != want)
                    continue;
                ok = Object_Isolate(i, L, subs);
                // Fetched again after the call instead of being held across it.
                OBJECT& o = L->pObject[i];
                o.wFlags |= kDone;
                for (int c = 0; c < o.iNbChild && o.pChildList; ++c)
                    if (o.pChildList[c] >= 0 && o.pChildList[c] < L->iNbObject)
                        L->pObject[o.pChildList[c]].wFlags |= kDone;
                // The loop's increment brings this to 0. It ends because each round sets kDone on
                // one more object, and an object with that flag no longer matches.
                i = -1;  // the scan starts again from the first object
            }
        }
    }
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* L = pLayer[s];
        // Done in all layers and after a failure too, so that no mark is left for the next run.
        for (int i = 0; L && i < L->iNbObject; ++i)
            L->pObject[i].wFlags &= uint16_t(~(kDone | kMarked));
    }
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s)
        if (pLayer[s] && pLayer[s]->pObject) {
            // The node lists have changed, so the old parent and child links are dropped before
            // they are worked out anew.
            Object_DeleteHierarchy(pLayer[s]);
            Object_RebuildHierarchyByQZR(pLayer[s]);
        }
    ObjectManager_ResetNeeded(0xffff);
    // The count is that of the flagged objects, including those in skipped layers or covered by
    // their parent; -1 tells of a failure on the way.
    return ok ? flagged : -1;
}
