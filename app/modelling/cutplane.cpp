/*
 * Cuts the selected part of the model by a plane, either fully, so that the two halves share no
 * node, or only to build the section in the plane. Selection_CutByPlane works out the plane, marks
 * the selected nodes of each layer by side, lists the facets that cross or touch it and hands a
 * LayerCut to fullCut or profileCut. The marks decide everything after that; they grow with the
 * layer's nodes through LayerCut::addNode and are lent to the layer as pScratch meanwhile. fullCut
 * depends on its order: crossing nodes, their doubles, the facets, then the objects.
 */
#include "modelling/cutplane.h"

#include <cmath>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "dimensions/cotsel.h"
#include "managers/objectmanager.h"
#include "model/facet.h"
#include "model/facetedge.h"
#include "model/facetsplit.h"
#include "model/heap.h"
#include "model/hierarchy.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "model/vector.h"
#include "model/xmath.h"
#include "shell/globals.h"
#include "view/selection.h"
#include "view/planes.h"
#include "windowing/sound.h"

// The normal is the unit cross product of origin to axis1 and axis1 to axis2, and distance is its
// dot product with the origin. The points (0, 0, 5), (1, 0, 5) and (0, 1, 5) give the normal (0,
// 0, 1) and the distance 5. When the points lie on one line the result is 0 and the outputs are
// not written.
int Plane_Equation(const PLAN* plan, double normal[3], double* distance)
{
    const double p0[3] = {plan->origin.x, plan->origin.y, plan->origin.z};
    const double a[3] = {double(plan->axis1.x) - p0[0], double(plan->axis1.y) - p0[1], double(plan->axis1.z) - p0[2]};
    const double b[3] = {double(plan->axis2.x) - plan->axis1.x, double(plan->axis2.y) - plan->axis1.y,
                         double(plan->axis2.z) - plan->axis1.z};
    if (Math_Colinear(a[0], a[1], a[2], b[0], b[1], b[2]))
        return 0;
    double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Written as a negation so that a length that is not a number is refused along with zero.
    if (!(length > 0))
        return 0;
    for (int k = 0; k < 3; ++k)
        normal[k] = n[k] / length;
    *distance = normal[0] * p0[0] + normal[1] * p0[1] + normal[2] * p0[2];
    return 1;
}

int32_t Plane_Side(const double normal[3], double distance, float x, float y, float z)
{
    // The normal has length 1, so s is the signed distance from the plane in model units. A node
    // nearer than 0.00001 counts as lying on the plane and is used as it stands instead of getting
    // a new node beside it.
    const float s = float(normal[0] * x + normal[1] * y + normal[2] * z - distance);
    if (std::fabs(s) < 0.00001f)
        return PLANESIDE_ON;
    return s > 0 ? PLANESIDE_ABOVE : PLANESIDE_BELOW;
}

namespace {

bool crossing(int32_t a, int32_t b)
{
    // An edge with an end on the plane is no crossing, since it already has a node there.
    return (a == PLANESIDE_ABOVE && b == PLANESIDE_BELOW) || (a == PLANESIDE_BELOW && b == PLANESIDE_ABOVE);
}
// Nodes on the plane go with the upper part and their doubles with the lower one. Unmarked and
// section nodes belong to neither.
bool upper(int32_t m) { return m == PLANESIDE_ABOVE || m == PLANESIDE_ON; }
bool lower(int32_t m) { return m == PLANESIDE_BELOW || m == PLANESIDE_LOWERDOUBLE; }

// The cut of one layer: its side marks, the lists it works on and the plane.
struct LayerCut {
    LAYER* l;
    const double* n;
    double d;
    // Marks and doubles are indexed by node, so both must stay as long as the layer's node array.
    std::vector<int32_t> marks;
    std::vector<int32_t> facets;   // the facets that cross the plane or touch it
    std::vector<int32_t> objects;  // the objects that straddle it
    std::vector<int32_t> doubles;  // node -> its double, or -1

    XYZ crossingPoint(int a, int b) const
    {
        const NODE& A = l->pNode[a];
        const NODE& B = l->pNode[b];
        const float na = float(n[0] * A.x + n[1] * A.y + n[2] * A.z);
        const float nab = float(n[0] * (B.x - A.x) + n[1] * (B.y - A.y) + n[2] * (B.z - A.z));
        // t is the share of the way from a to b. For the plane z = 5 with a at z = 2 and b at z =
        // 10, na is 2 and nab is 8, so t = 3 / 8 and the point has z = 5. The ends must lie on
        // opposite sides: along an edge parallel to the plane nab would be 0.
        const float t = (float(d) - na) / nab;
        return XYZ{A.x + t * (B.x - A.x), A.y + t * (B.y - A.y), A.z + t * (B.z - A.z)};
    }
    // A lone node with that mark; false when memory failed.
    bool addNode(XYZ p, int32_t mark)
    {
        if (!Node_AddLone(l, p.x, p.y, p.z, 0))
            return false;
        marks.push_back(mark);
        doubles.push_back(-1);
        // push_back may move the marks, so the layer's pointer is renewed after each node.
        l->pScratch = marks.data();
        return true;
    }
    int mark(uint32_t word) const { return marks[word & NODEWORD_INDEX]; }
};

// A vector between a and b with the style of the vector it continues.
void addVectorLike(LAYER* l, int a, int b, uint32_t style)
{
    // The style arrives by value, because adding a vector may move the array it was read from.
    if (Vector_Add(l, a, b, 0, nullptr, 0, 0) >= 0)
        l->pVector[l->iNbVector - 1].dwStyle = style;
}

void setVector(VECTOR& v, int a, int b)
{
    v.iNode1 = a < b ? a : b;
    v.iNode2 = a < b ? b : a;
}

// The name of a split object with its suffix, a "#number" tail kept after it: wall#004 gives wall_P#004.
void splitName(const char* name, const char* suffix, char out[OBJECT_NAMELEN])
{
    char buffer[100] = {0};
    std::strncpy(buffer, name, OBJECT_NAMELEN);
    char tail[10] = {0};
    if (char* hash = std::strchr(buffer, '#')) {
        // The tail keeps at most nine characters, the # included.
        std::strncpy(tail, hash, 9);
        *hash = 0;
    }
    std::strncat(buffer, suffix, sizeof buffer - std::strlen(buffer) - 1);
    std::strncat(buffer, tail, sizeof buffer - std::strlen(buffer) - 1);
    // A result that is too long is cut to OBJECT_NAMELEN - 1 characters, which shortens the number
    // tail first.
    buffer[OBJECT_NAMELEN - 1] = 0;
    std::memcpy(out, buffer, OBJECT_NAMELEN);
}

// A heap copy of a node list, for an object to own; null when empty or when memory failed.
int32_t* heapList(const std::vector<int32_t>& nodes)
{
    if (nodes.empty())
        return nullptr;
    int32_t* list = nullptr;
    if (!AllocPtr2_(&list, 0, int(nodes.size() * sizeof(int32_t))))
        return nullptr;
    std::memcpy(list, nodes.data(), nodes.size() * sizeof(int32_t));
    return list;
}

// Walks the edges of a facet in order, its node list read afresh at every step, so that a node inserted after the
// current one is walked next. The visitor answers false to stop (memory failed): then so does the walk.
template <class F>
bool walkEdges(LAYER* l, int index, F&& visit)
{
    for (int i = 0;; ++i) {
        FACET* f = &l->pFacet[index];
        const int count = FACET_NodeCount(f);
        if (i >= count)
            return true;
        const uint32_t* w = FACET_NodeWords(f);
        if (!visit(f, w[i], w[(i + 1) % count]))
            return false;
    }
}

// False means that a node, a list or an object could not be added; the changes made up to then
// stay in the layer.
bool fullCut(LayerCut& c)
{
    LAYER* l = c.l;
    // Objects that straddle the plane.
    for (int i = 0; i < l->iNbObject; ++i) {
        OBJECT& o = l->pObject[i];
        if (!(o.wFlags & OBJ_MARK2) || o.iNbNode < 2)
            continue;
        // Marks that are not all alike are enough, so an object with nodes above the plane and on
        // it is listed too.
        const int32_t first = c.marks[size_t(o.pNodeList[0])];
        for (int k = 1; k < o.iNbNode; ++k)
            if (c.marks[size_t(o.pNodeList[k])] != first) {
                o.wFlags |= OBJ_FLAGGED;
                c.objects.push_back(i);
                break;
            }
    }
    const int nf = int(c.facets.size()), no = int(c.objects.size());
    // Crossings of the facets' edges that carry no vector.
    for (int32_t index : c.facets) {
        // Edges that have a vector are left to the vector loop, which inserts its node in the
        // facets itself; taking them here as well would cut them twice.
        const bool walked = walkEdges(l, index, [&](FACET* f, uint32_t first, uint32_t second) {
            const int a = int(first & NODEWORD_INDEX), b = int(second & NODEWORD_INDEX);
            if (!(first & NODEWORD_VIRTUAL) || !crossing(c.marks[size_t(a)], c.marks[size_t(b)]))
                return true;
            if (!c.addNode(c.crossingPoint(a, b), PLANESIDE_ON))
                return false;
            const int32_t node = l->iNbNode - 1;
            // The new node carries the flag too, so that both halves of the edge remain edges
            // without a vector.
            if (!Facet_InsertNewNode(f, a, uint32_t(node) | NODEWORD_VIRTUAL))
                return false;
            Object_InsertNodeListInObjectList(l, c.objects.data(), no, &node, 1, a, b);
            return true;
        });
        if (!walked)
            return false;
    }
    // Crossing vectors: the first half keeps the record, the second is added after it.
    for (int v = 0; v < l->iNbVector; ++v) {
        const int a = l->pVector[v].iNode1, b = l->pVector[v].iNode2;
        const int32_t ma = c.marks[size_t(a)], mb = c.marks[size_t(b)];
        if (!crossing(ma, mb))
            continue;
        if (!c.addNode(c.crossingPoint(a, b), PLANESIDE_ON))
            return false;
        const int32_t node = l->iNbNode - 1;
        const uint32_t style = l->pVector[v].dwStyle;
        // A vector 3-9 cut at node 20 becomes 3-20, and 9-20 is added. The loop reaches the added
        // vectors as well, but they end on the plane and so do not cross it.
        setVector(l->pVector[v], a, node);
        addVectorLike(l, node, b, style);
        Facet_InsertNodeInFacetList(l, c.facets.data(), nf, a, b, node);
        Object_InsertNodeListInObjectList(l, c.objects.data(), no, &node, 1, a, b);
    }
    // The doubles of the nodes on the plane, for the lower side.
    const int before = l->iNbNode;
    for (int i = 0; i < before; ++i)
        if (c.marks[size_t(i)] == PLANESIDE_ON) {
            // Copied, because adding the double may move pNode.
            const NODE p = l->pNode[i];
            if (!c.addNode(XYZ{p.x, p.y, p.z}, PLANESIDE_LOWERDOUBLE))
                return false;
            c.doubles[size_t(i)] = l->iNbNode - 1;
        }
    // Vectors below the plane move onto the doubles; a vector in the plane gets a twin between them.
    const int vectors = l->iNbVector;
    // The count was taken before the loop, so the twins added here are not visited. Vectors from
    // the plane to the upper side keep the original nodes.
    for (int v = 0; v < vectors; ++v) {
        const int a = l->pVector[v].iNode1, b = l->pVector[v].iNode2;
        const int32_t ma = c.marks[size_t(a)], mb = c.marks[size_t(b)];
        if (ma == PLANESIDE_ON && mb == PLANESIDE_BELOW)
            setVector(l->pVector[v], c.doubles[size_t(a)], b);
        else if (ma == PLANESIDE_BELOW && mb == PLANESIDE_ON)
            setVector(l->pVector[v], a, c.doubles[size_t(b)]);
        else if (ma == PLANESIDE_ON && mb == PLANESIDE_ON)
            addVectorLike(l, c.doubles[size_t(a)], c.doubles[size_t(b)], l->pVector[v].dwStyle);
    }
    // The doubles in the facets, beside the nodes they double.
    for (int32_t index : c.facets) {
        // With A above, N on the plane and B below, A, N, B turns into A, N', N, N', B, where N'
        // is the double of N. The walk then meets the doubles too, but an edge that starts at one
        // fits none of the cases and is passed over.
        const bool walked = walkEdges(l, index, [&](FACET* f, uint32_t first, uint32_t second) {
            const int p = int(first & NODEWORD_INDEX), q = int(second & NODEWORD_INDEX);
            const int32_t mp = c.marks[size_t(p)], mq = c.marks[size_t(q)];
            const bool sideP = mp == PLANESIDE_BELOW || mp == PLANESIDE_ABOVE;
            const bool sideQ = mq == PLANESIDE_BELOW || mq == PLANESIDE_ABOVE;
            if (sideP && mq == PLANESIDE_ON)
                return Facet_InsertNewNode(f, p, uint32_t(c.doubles[size_t(q)])) == 1;
            if (mp == PLANESIDE_ON && sideQ)
                return Facet_InsertNewNode(f, p, uint32_t(c.doubles[size_t(p)])) == 1;
            // Both insertions land straight after p, so the one made last stands first: p, q
            // becomes p, p', q', q.
            if (mp == PLANESIDE_ON && mq == PLANESIDE_ON)
                return Facet_InsertNewNode(f, p, uint32_t(c.doubles[size_t(q)])) == 1 &&
                       Facet_InsertNewNode(f, p, uint32_t(c.doubles[size_t(p)])) == 1;
            return true;
        });
        if (!walked)
            return false;
    }
    // Has to wait until the facets hold both the crossing nodes and the doubles.
    Facet_SplitFacetsInList(l, c.facets.data(), nf);
    // Objects that straddle the plane: the part above keeps the record as name_P, the part below is a new name_M.
    if (no > 0) {
        for (int32_t index : c.objects) {
            OBJECT* o = &l->pObject[index];
            for (int k = 0; k < o->iNbNode; ++k) {
                const int node = o->pNodeList[k];
                if (c.marks[size_t(node)] == PLANESIDE_ON) {
                    Object_InsertNewNode(o, node, c.doubles[size_t(node)]);
                    o = &l->pObject[index];
                    // Steps over the double that was just put in after its node.
                    ++k;
                }
            }
        }
        for (int32_t index : c.objects) {
            // Gathered into separate lists before Object_Add, which may move the object array; the
            // object is looked up again afterwards.
            std::vector<int32_t> above, below;
            {
                const OBJECT& o = l->pObject[index];
                for (int k = 0; k < o.iNbNode; ++k) {
                    const int32_t node = o.pNodeList[k];
                    if (upper(c.marks[size_t(node)]))
                        above.push_back(node);
                    else if (lower(c.marks[size_t(node)]))
                        below.push_back(node);
                }
            }
            // Marks can also differ because some nodes were not selected. If the others all lie on
            // one side, the object stays as it is.
            if (above.empty() || below.empty())
                continue;
            char name[OBJECT_NAMELEN];
            // Taken from the name before _P is added to it, so wall gives wall_M and wall_P.
            splitName(l->pObject[index].szName, "_M", name);
            int32_t* list = heapList(below);
            if (!list || !Object_Add(l, name, list, int(below.size()), l->pObject[index].iDrawType, 0, 0, 1)) {
                if (list)
                    AllocPtr2_(&list, 0, 0);
                return false;
            }
            OBJECT* o = &l->pObject[index];
            splitName(o->szName, "_P", name);
            std::memcpy(o->szName, name, OBJECT_NAMELEN);
            // Allocated before the old list is released, so that a failure here leaves the object
            // its nodes.
            int32_t* keep = heapList(above);
            if (!keep)
                return false;
            if (o->pNodeList)
                AllocPtr2_(&o->pNodeList, 0, 0);
            // The child and snap lists belong to the uncut object and are dropped with their
            // counts; Selection_CutByPlane rebuilds the hierarchy after the cut.
            if (o->pChildList)
                AllocPtr2_(&o->pChildList, 0, 0);
            o->iNbChild = 0;
            if (o->pSnap)
                AllocPtr2_(&o->pSnap, 0, 0);
            o->iNbSnap = 0;
            o->pNodeList = keep;
            o->iNbNode = int(above.size());
        }
    }
    // The four part objects.
    bool onPlane = false;
    for (int32_t m : c.marks)
        onPlane = onPlane || m == PLANESIDE_ON;
    if (onPlane) {
        struct Part {
            const char* name;
            bool (*takes)(int32_t);
        };
        // For a lone vector from node 0 above to node 1 below, the cut adds node 2 on the plane
        // and its double 3. The parts are then {2}, {3}, {0, 2} and {1, 3}, in the order of this
        // table.
        const Part parts[] = {
            {"CBP_PP", [](int32_t m) { return m == PLANESIDE_ON; }},
            {"CBP_MP", [](int32_t m) { return m == PLANESIDE_LOWERDOUBLE; }},
            {"CBP_P", upper},
            {"CBP_M", lower},
        };
        for (const Part& part : parts) {
            std::vector<int32_t> nodes;
            for (size_t i = 0; i < c.marks.size(); ++i)
                if (part.takes(c.marks[i]))
                    nodes.push_back(int32_t(i));
            if (nodes.empty() ||
                Object_DoesObjectExist(nodes.data(), int(nodes.size()), l->pObject, l->iNbObject, nullptr))
                continue;
            int32_t* list = heapList(nodes);
            if (!list || !Object_Add(l, part.name, list, int(nodes.size()), 0, 0, 1, 0)) {
                if (list)
                    AllocPtr2_(&list, 0, 0);
                return false;
            }
        }
    }
    return true;
}

// Leaves the existing facets and vectors uncut. The section gets nodes of its own, even where a
// node already lies on the plane.
bool profileCut(LayerCut& c)
{
    LAYER* l = c.l;
    std::unordered_set<uint64_t> facetEdges;
    // The smaller index goes into the upper 32 bits, so 7-3 and 3-7 have the same key.
    auto key = [](int a, int b) { return a < b ? (uint64_t(a) << 32) | uint32_t(b) : (uint64_t(b) << 32) | uint32_t(a); };
    for (int32_t index : c.facets) {
        std::vector<int32_t> made;
        const FACET* f = &l->pFacet[index];
        const int count = FACET_NodeCount(f);
        std::vector<uint32_t> w(FACET_NodeWords(f), FACET_NodeWords(f) + count);
        for (int i = 0; i < count; ++i) {
            const int a = int(w[size_t(i)] & NODEWORD_INDEX), b = int(w[size_t(i + 1) % size_t(count)] & NODEWORD_INDEX);
            facetEdges.insert(key(a, b));
            XYZ p;
            // A node on the plane is taken where an edge starts, not where one ends, so the two
            // edges that meet there give one copy. A triangle with A above, B below and C on the
            // plane gives the crossing of A-B and a copy of C, joined by one vector.
            if (crossing(c.marks[size_t(a)], c.marks[size_t(b)]))
                p = c.crossingPoint(a, b);
            else if (c.marks[size_t(a)] == PLANESIDE_ON)
                p = XYZ{l->pNode[a].x, l->pNode[a].y, l->pNode[a].z};
            else
                continue;
            if (!c.addNode(p, PLANESIDE_SECTION))
                return false;
            made.push_back(l->iNbNode - 1);
        }
        // The points are chained in edge order without closing the loop: n points take n - 1
        // vectors, and a single point takes none.
        if (made.size() >= 2 && Vector_AddNb(l, int(made.size()) - 1))
            for (size_t k = 1; k < made.size(); ++k)
                Vector_Add(l, made[k - 1], made[k], 0, nullptr, 0, 1);
    }
    const int vectors = l->iNbVector;
    for (int v = 0; v < vectors; ++v) {
        const int a = l->pVector[v].iNode1, b = l->pVector[v].iNode2;
        const int32_t ma = c.marks[size_t(a)], mb = c.marks[size_t(b)];
        // Passes over vectors with an unselected end, the section vectors just added, and edges
        // whose points the facets have already given.
        if (ma == PLANESIDE_NONE || mb == PLANESIDE_NONE || ma == PLANESIDE_SECTION || mb == PLANESIDE_SECTION ||
            facetEdges.count(key(a, b)))
            continue;
        if (crossing(ma, mb) && !c.addNode(c.crossingPoint(a, b), PLANESIDE_SECTION))
            return false;
        // When the vector crosses, neither end is on the plane, so this adds nodes for vectors
        // that touch the plane or lie in it.
        for (int end : {a, b})
            if (c.marks[size_t(end)] == PLANESIDE_ON &&
                !c.addNode(XYZ{l->pNode[end].x, l->pNode[end].y, l->pNode[end].z}, PLANESIDE_SECTION))
                return false;
    }
    std::vector<int32_t> section;
    for (size_t i = 0; i < c.marks.size(); ++i)
        if (c.marks[i] == PLANESIDE_SECTION)
            section.push_back(int32_t(i));
    if (!section.empty()) {
        Node_SelectionFree(l);
        // Room for the whole section is asked for first, because the indexes are then written
        // straight into the list.
        if (Selection_AddNodeNb(l, int(section.size()))) {
            for (int32_t node : section)
                l->selNode.pList[l->selNode.iNb++] = node;
            Object_CreateFromSelection(l, "CBP_PP", 1, 0);
        }
    }
    return true;
}

}  // namespace

int Selection_CutByPlane(const PLAN* plan, uint8_t fromCommand)
{
    Hourglass(1, 1);
    double n[3], d = 0;
    // Without a usable plane nothing is cut, yet the result is 1; 0 is returned when the cut of a
    // layer fails.
    if (!plan || !Plane_Equation(plan, n, &d)) {
        Sound(1);
        Hourglass(0, 1);
        return 1;
    }
    // The facet selection and the object flags are made here, before the loop frees the node
    // selection of each layer.
    Facet_CreateSelectionWithNodeSelection();
    Object_ObjectFlagBySelection(0, nullptr, nullptr, 3);
    int ok = 1;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->selNode.iNb < 2 || LAY_IsLocked(l))
            continue;
        // Nodes outside the selection keep PLANESIDE_NONE, so an edge that ends at one of them
        // does not count as crossing.
        LayerCut c{l, n, d, std::vector<int32_t>(size_t(l->iNbNode), PLANESIDE_NONE), {}, {},
                   std::vector<int32_t>(size_t(l->iNbNode), -1)};
        bool above = false, below = false;
        for (int i = 0; i < l->selNode.iNb; ++i) {
            const int node = l->selNode.pList[i];
            if (node < 0 || node >= l->iNbNode)
                continue;
            const NODE& p = l->pNode[node];
            const int32_t m = Plane_Side(n, d, p.x, p.y, p.z);
            c.marks[size_t(node)] = m;
            above = above || m == PLANESIDE_ABOVE;
            below = below || m == PLANESIDE_BELOW;
        }
        Node_SelectionFree(l);
        // The plane must have nodes strictly on both sides. Otherwise the layer is left uncut,
        // though its node selection is already gone.
        if (!above || !below)
            continue;
        l->pScratch = c.marks.data();
        for (int k = 0; k < l->selFacet.iNb; ++k) {
            const int index = l->selFacet.pList[k];
            const FACET* f = &l->pFacet[index];
            const uint32_t* w = FACET_NodeWords(f);
            const int count = w ? FACET_NodeCount(f) : 0;
            for (int i = 0; i < count; ++i) {
                const int32_t ma = c.mark(w[i]), mb = c.mark(w[(i + 1) % count]);
                // A facet that merely touches the plane is listed too, as fullCut has to give it
                // doubles. Stopping at the first such edge lists it once.
                if (crossing(ma, mb) || ma == PLANESIDE_ON || mb == PLANESIDE_ON) {
                    c.facets.push_back(index);
                    break;
                }
            }
        }
        // Must run before fullCut, which recognises the edges without a vector by this flag.
        if (!c.facets.empty())
            Facet_SetListVirtualFlag(l, c.facets.data(), int(c.facets.size()));
        const bool done = bProfilOnly ? profileCut(c) : fullCut(c);
        // The marks are destroyed with c at the end of this pass, so the layer must not keep
        // pointing at them.
        l->pScratch = nullptr;
        if (!bProfilOnly) {
            Object_DeleteHierarchy(l);
            Object_RebuildHierarchyByQZR(l);
        }
        // The first failure ends the loop: layers cut earlier stay cut, and the clean-up below
        // still runs.
        if (!done) {
            ok = 0;
            break;
        }
    }
    LAY_SetPointCount();
    // A section built from the command leaves the node selection alone; in the other cases nodes,
    // facets and dimensions are all deselected.
    if (fromCommand == 1 && bProfilOnly) {
        Facet_SelectionFree(nullptr);
    } else {
        Node_SelectionFree(nullptr);
        Facet_SelectionFree(nullptr);
        Cotation_SelectionFree(nullptr);
    }
    Hourglass(0, 1);
    ObjectManager_ResetNeeded(0xffff);
    return ok;
}
