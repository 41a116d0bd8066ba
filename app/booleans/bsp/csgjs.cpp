/*
 * Carries a boolean from two triangle lists to a new one. csgjs_operation turns both models into
 * polygons, builds a tree from each, calls the chosen function and fans the resulting polygons
 * back into triangles. build and clipPolygons both rest on splitPolygon, which decides on which
 * side of a plane a polygon lies and cuts it if need be. The boolean functions work on clones,
 * because clipTo, invert and build change a tree in place. Tree walks keep their open nodes in a
 * local vector named pending, so where order matters, the push order sets it.
 */
#include "booleans/bsp/csgjs.h"

#include <cmath>
#include <memory>
#include <utility>

namespace {

csgjs_vector Sub(const csgjs_vector& a, const csgjs_vector& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

double Dot(const csgjs_vector& a, const csgjs_vector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

csgjs_vector Lerp(const csgjs_vector& a, const csgjs_vector& b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

csgjs_vector Negate(const csgjs_vector& a)
{
    return {-a.x, -a.y, -a.z};
}

// The vertex on the edge from a to b at the parameter t; colour and flag are a's.
csgjs_vertex Interpolate(const csgjs_vertex& a, const csgjs_vertex& b, double t)
{
    csgjs_vertex v;
    v.pos = Lerp(a.pos, b.pos, t);
    v.normal = Lerp(a.normal, b.normal, t);
    v.uv = Lerp(a.uv, b.uv, t);
    v.colour = a.colour;
    v.flag = a.flag;
    return v;
}

int Classify(const csgjs_plane& plane, const csgjs_vector& p)
{
    double t = Dot(plane.normal, p) - plane.w;
    if (t < -kCsgEpsilon)
        return CSG_BACK;
    if (t > kCsgEpsilon)
        return CSG_FRONT;
    // A value that is not a number fails both comparisons above and would otherwise pass as
    // coplanar.
    if (std::isnan(t))
        return CSG_BACK;
    return CSG_COPLANAR;
}

// A piece of a cut polygon; when its first three vertices span no valid plane it keeps its parent's plane.
void AppendPiece(std::vector<csgjs_vertex>& list, const csgjs_polygon& parent, std::vector<csgjs_polygon>& out)
{
    if (list.size() < 3)
        return;
    csgjs_polygon piece(std::move(list));
    if (!piece.plane.ok())
        piece.plane = parent.plane;
    out.push_back(std::move(piece));
}

// True for a node without polygons or children, which is what build leaves when no polygon of the
// input has a valid plane.
bool IsEmptyTree(const csgjs_csgnode* node)
{
    return node->polygons.empty() && !node->front && !node->back;
}

}  // namespace

// For a = (0,0,0), b = (1,0,0), c = (0,1,0) the product is (0,0,1) and w is 0, so the normal
// points to the side from which the corners run counter-clockwise. Points on one line with an
// exactly zero product give 0 / 0, which ok() detects as not a number.
csgjs_plane::csgjs_plane(const csgjs_vector& a, const csgjs_vector& b, const csgjs_vector& c)
{
    csgjs_vector u = Sub(b, a), v = Sub(c, a);
    csgjs_vector n = {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    float squared = static_cast<float>(Dot(n, n));
    double length = std::sqrt(squared);
    normal = {n.x / length, n.y / length, n.z / length};
    w = Dot(normal, a);
}

// A default plane has a zero normal and fails here; build and clipPolygons use that to recognise a
// node that has no plane yet.
bool csgjs_plane::ok() const
{
    if (std::isnan(normal.x) || std::isnan(normal.y) || std::isnan(normal.z) || std::isnan(w))
        return false;
    float squared = static_cast<float>(Dot(normal, normal));
    return std::sqrt(squared) > 0.0f;
}

// Negating both keeps the same set of points and swaps the sides: normal (0,0,1) with w 5 becomes
// (0,0,-1) with w -5.
void csgjs_plane::flip()
{
    normal = Negate(normal);
    w = -w;
}

void csgjs_plane::splitPolygon(const csgjs_polygon& polygon, std::vector<csgjs_polygon>& coplanarFront,
                               std::vector<csgjs_polygon>& coplanarBack, std::vector<csgjs_polygon>& front,
                               std::vector<csgjs_polygon>& back) const
{
    const size_t n = polygon.vertices.size();
    int polygonType = 0;
    std::vector<int> types(n);
    for (size_t i = 0; i < n; i++) {
        types[i] = Classify(*this, polygon.vertices[i].pos);
        // The types combine as bits: coplanar corners add nothing, so 1 means nothing lies behind,
        // 2 nothing in front, and 3 corners on both sides.
        polygonType |= types[i];
    }
    switch (polygonType) {
    case CSG_COPLANAR:
        if (Dot(normal, polygon.plane.normal) > 0)
            coplanarFront.push_back(polygon);
        else
            coplanarBack.push_back(polygon);
        break;
    case CSG_FRONT:
        front.push_back(polygon);
        break;
    case CSG_BACK:
        back.push_back(polygon);
        break;
    default: {
        // One list per side is enough only for a convex polygon; the input is triangles, and
        // cutting a convex polygon leaves convex pieces. A corner on the plane goes into both
        // lists.
        std::vector<csgjs_vertex> f, b;
        for (size_t i = 0; i < n; i++) {
            size_t j = (i + 1) % n;
            int ti = types[i], tj = types[j];
            const csgjs_vertex& vi = polygon.vertices[i];
            const csgjs_vertex& vj = polygon.vertices[j];
            if (ti != CSG_BACK)
                f.push_back(vi);
            if (ti != CSG_FRONT)
                b.push_back(vi);
            // Only an edge with one end in front and one behind needs a new corner. From height 1
            // to height -3 above the plane, t is -1 / -4 = 0.25. Such ends are more than 0.002
            // apart in height, so the divisor is not zero.
            if ((ti | tj) == CSG_SPANNING) {
                double t = (w - Dot(normal, vi.pos)) / Dot(normal, Sub(vj.pos, vi.pos));
                csgjs_vertex v = Interpolate(vi, vj, t);
                f.push_back(v);
                b.push_back(v);
            }
        }
        AppendPiece(f, polygon, front);
        AppendPiece(b, polygon, back);
        break;
    }
    }
}

csgjs_polygon::csgjs_polygon(std::vector<csgjs_vertex> list) : vertices(std::move(list))
{
    if (vertices.size() >= 3)
        plane = csgjs_plane(vertices[0].pos, vertices[1].pos, vertices[2].pos);
    if (!vertices.empty()) {
        flag = vertices[0].flag;
        colour = vertices[0].colour;
    }
}

// The plane is negated, not recomputed from the reversed corners: a piece that took over its
// parent's plane must keep it.
void csgjs_polygon::flip()
{
    std::vector<csgjs_vertex> reversed(vertices.rbegin(), vertices.rend());
    for (csgjs_vertex& v : reversed)
        v.normal = Negate(v.normal);
    vertices = std::move(reversed);
    plane.flip();
}

csgjs_csgnode::csgjs_csgnode(const std::vector<csgjs_polygon>& list)
{
    build(list);
}

csgjs_csgnode::~csgjs_csgnode()
{
    // Detach the subtrees and free them from a stack, so that a deep tree does not recurse.
    std::vector<csgjs_csgnode*> pending;
    if (front)
        pending.push_back(front);
    if (back)
        pending.push_back(back);
    front = back = nullptr;
    while (!pending.empty()) {
        csgjs_csgnode* node = pending.back();
        pending.pop_back();
        if (node->front)
            pending.push_back(node->front);
        if (node->back)
            pending.push_back(node->back);
        // Cleared before the delete so that the child's own destructor finds nothing left to walk.
        node->front = node->back = nullptr;
        delete node;
    }
}

csgjs_csgnode* csgjs_csgnode::clone() const
{
    csgjs_csgnode* root = new csgjs_csgnode;
    std::vector<std::pair<const csgjs_csgnode*, csgjs_csgnode*>> pending = {{this, root}};
    while (!pending.empty()) {
        auto [from, to] = pending.back();
        pending.pop_back();
        to->polygons = from->polygons;
        to->plane = from->plane;
        if (from->front) {
            to->front = new csgjs_csgnode;
            pending.push_back({from->front, to->front});
        }
        if (from->back) {
            to->back = new csgjs_csgnode;
            pending.push_back({from->back, to->back});
        }
    }
    return root;
}

// Turns the solid inside out. Polygons, plane and children must change together: the flip of the
// plane exchanges its sides, and the swap puts each subtree back on the side it describes. A
// second call undoes the first.
void csgjs_csgnode::invert()
{
    std::vector<csgjs_csgnode*> pending = {this};
    while (!pending.empty()) {
        csgjs_csgnode* node = pending.back();
        pending.pop_back();
        for (csgjs_polygon& p : node->polygons)
            p.flip();
        node->plane.flip();
        std::swap(node->front, node->back);
        if (node->front)
            pending.push_back(node->front);
        if (node->back)
            pending.push_back(node->back);
    }
}

std::vector<csgjs_polygon> csgjs_csgnode::clipPolygons(const std::vector<csgjs_polygon>& list) const
{
    // Depth first, front before back, so that the result is the front part followed by the back part at
    // every node, as the recursive form gives it.
    std::vector<csgjs_polygon> result;
    std::vector<std::pair<const csgjs_csgnode*, std::vector<csgjs_polygon>>> pending;
    pending.push_back({this, list});
    while (!pending.empty()) {
        const csgjs_csgnode* node = pending.back().first;
        std::vector<csgjs_polygon> polygons = std::move(pending.back().second);
        pending.pop_back();
        // A node without a plane cannot divide anything and passes its list on whole. An empty
        // tree therefore clips nothing away, which is why csg_subtract and csg_intersect test for
        // empty operands.
        if (!node->plane.ok()) {
            for (csgjs_polygon& p : polygons)
                result.push_back(std::move(p));
            continue;
        }
        std::vector<csgjs_polygon> f, b;
        // The lists are given twice, so a polygon lying in the plane goes to the front when it
        // faces the same way as the node and to the back when it faces the other way.
        for (const csgjs_polygon& p : polygons)
            node->plane.splitPolygon(p, f, b, f, b);
        // Behind a node without a back child is inside the solid: that part is dropped.
        if (node->back && !b.empty())
            pending.push_back({node->back, std::move(b)});
        if (node->front) {
            if (!f.empty())
                pending.push_back({node->front, std::move(f)});
        } else {
            for (csgjs_polygon& p : f)
                result.push_back(std::move(p));
        }
    }
    return result;
}

// Replaces the polygons only. Planes and children stay, so the tree still divides space as before,
// even at nodes left without polygons.
void csgjs_csgnode::clipTo(const csgjs_csgnode* other)
{
    std::vector<csgjs_csgnode*> pending = {this};
    while (!pending.empty()) {
        csgjs_csgnode* node = pending.back();
        pending.pop_back();
        node->polygons = other->clipPolygons(node->polygons);
        if (node->back)
            pending.push_back(node->back);
        if (node->front)
            pending.push_back(node->front);
    }
}

std::vector<csgjs_polygon> csgjs_csgnode::allPolygons() const
{
    std::vector<csgjs_polygon> result;
    std::vector<const csgjs_csgnode*> pending = {this};
    while (!pending.empty()) {
        const csgjs_csgnode* node = pending.back();
        pending.pop_back();
        result.insert(result.end(), node->polygons.begin(), node->polygons.end());
        if (node->back)
            pending.push_back(node->back);
        if (node->front)
            pending.push_back(node->front);
    }
    return result;
}

// Can run on a tree that is already built: nodes with a plane keep it, and new polygons sink
// through them. A cube of 12 triangles gives a chain of six nodes along the back links, two
// triangles in each, since the remaining faces lie behind the plane in hand.
void csgjs_csgnode::build(const std::vector<csgjs_polygon>& list)
{
    std::vector<std::pair<csgjs_csgnode*, std::vector<csgjs_polygon>>> pending;
    pending.push_back({this, list});
    while (!pending.empty()) {
        csgjs_csgnode* node = pending.back().first;
        std::vector<csgjs_polygon> polygons = std::move(pending.back().second);
        pending.pop_back();
        if (polygons.empty())
            continue;
        if (!node->plane.ok()) {
            // The first polygon with a plane gives the node's plane; those without one are dropped.
            size_t first = 0;
            while (first < polygons.size() && !polygons[first].plane.ok())
                first++;
            if (first == polygons.size())
                continue;
            node->plane = polygons[first].plane;
        }
        std::vector<csgjs_polygon> f, b;
        for (const csgjs_polygon& p : polygons) {
            if (p.plane.ok())
                node->plane.splitPolygon(p, node->polygons, node->polygons, f, b);
        }
        if (!f.empty()) {
            if (!node->front)
                node->front = new csgjs_csgnode;
            pending.push_back({node->front, std::move(f)});
        }
        if (!b.empty()) {
            if (!node->back)
                node->back = new csgjs_csgnode;
            pending.push_back({node->back, std::move(b)});
        }
    }
}

// The first two clips remove the parts of each solid inside the other, but leave both copies of
// faces that coincide and face the same way. Inverting b makes its copy face against a's, so the
// third clip drops it; the second inversion restores b.
csgjs_csgnode* csg_union(const csgjs_csgnode* a0, const csgjs_csgnode* b0)
{
    std::unique_ptr<csgjs_csgnode> A(a0->clone()), B(b0->clone());
    csgjs_csgnode* a = A.get();
    csgjs_csgnode* b = B.get();
    a->clipTo(b);
    b->clipTo(a);
    b->invert();
    b->clipTo(a);
    b->invert();
    a->build(b->allPolygons());
    return new csgjs_csgnode(a->allPolygons());
}

// Computed as the complement of (the complement of a, united with b): the steps of csg_union
// between two inversions of a. Without the test an empty a would clip nothing and b would come
// back inside out.
csgjs_csgnode* csg_subtract(const csgjs_csgnode* a0, const csgjs_csgnode* b0)
{
    if (IsEmptyTree(a0))
        return new csgjs_csgnode;   // nothing minus anything is nothing
    std::unique_ptr<csgjs_csgnode> A(a0->clone()), B(b0->clone());
    csgjs_csgnode* a = A.get();
    csgjs_csgnode* b = B.get();
    a->invert();
    a->clipTo(b);
    b->clipTo(a);
    b->invert();
    b->clipTo(a);
    b->invert();
    a->build(b->allPolygons());
    a->invert();
    return new csgjs_csgnode(a->allPolygons());
}

// Computed as the complement of the union of both complements. b is first clipped before its
// inversion, which keeps the part of its surface inside a. Without the test an empty b would give
// back the whole of a.
csgjs_csgnode* csg_intersect(const csgjs_csgnode* a0, const csgjs_csgnode* b0)
{
    if (IsEmptyTree(a0) || IsEmptyTree(b0))
        return new csgjs_csgnode;   // nothing lies inside an empty solid
    std::unique_ptr<csgjs_csgnode> A(a0->clone()), B(b0->clone());
    csgjs_csgnode* a = A.get();
    csgjs_csgnode* b = B.get();
    a->invert();
    b->clipTo(a);
    b->invert();
    a->clipTo(b);
    b->clipTo(a);
    a->build(b->allPolygons());
    a->invert();
    return new csgjs_csgnode(a->allPolygons());
}

std::vector<csgjs_polygon> csgjs_modelToPolygons(const csgjs_model& model)
{
    std::vector<csgjs_polygon> list;
    list.reserve(model.indices.size() / 3);
    // Leftover indices after the last full triple are ignored; one index out of range discards its
    // whole triangle.
    for (size_t i = 0; i + 2 < model.indices.size(); i += 3) {
        std::vector<csgjs_vertex> triangle;
        bool inRange = true;
        for (size_t k = 0; k < 3; k++) {
            uint32_t index = model.indices[i + k];
            if (index >= model.vertices.size()) {
                inRange = false;
                break;
            }
            triangle.push_back(model.vertices[index]);
        }
        if (!inRange)
            continue;
        csgjs_polygon polygon(std::move(triangle));
        if (polygon.plane.ok())
            list.push_back(std::move(polygon));
    }
    return list;
}

csgjs_model csgjs_modelFromPolygons(const std::vector<csgjs_polygon>& polygons)
{
    csgjs_model model;
    uint32_t p = 0;
    for (const csgjs_polygon& polygon : polygons) {
        const std::vector<csgjs_vertex>& v = polygon.vertices;
        for (size_t j = 2; j < v.size(); j++) {
            model.vertices.push_back(v[0]);
            model.vertices.push_back(v[j - 1]);
            model.vertices.push_back(v[j]);
            model.indices.push_back(p++);
            model.indices.push_back(p++);
            model.indices.push_back(p++);
        }
    }
    return model;
}

csgjs_model csgjs_operation(const csgjs_model& a, const csgjs_model& b, csgjs_function function)
{
    std::unique_ptr<csgjs_csgnode> A(new csgjs_csgnode(csgjs_modelToPolygons(a)));
    std::unique_ptr<csgjs_csgnode> B(new csgjs_csgnode(csgjs_modelToPolygons(b)));
    // The function returns a new tree that is owned here. The pointer must not be null, which
    // CSG_Do ensures by refusing unknown codes.
    std::unique_ptr<csgjs_csgnode> AB(function(A.get(), B.get()));
    std::vector<csgjs_polygon> polygons = AB->allPolygons();
    return csgjs_modelFromPolygons(polygons);
}
