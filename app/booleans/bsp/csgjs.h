// Constructive solid geometry on closed polygon meshes with binary space partition trees, after the method
// published as csg.js (Evan Wallace): each solid is a tree whose nodes hold the polygons lying in the node's
// plane; union, intersection and subtraction are fixed sequences of clipping one tree by the other, turning a
// solid inside out and rebuilding a tree. Everything is in double precision with one distance tolerance
// (0.001 model units); polygons are independent of one another (no welding, no adjacency), and a polygon cut
// by a plane becomes two polygons with new vertices.
//
// The front of every polygon of a solid faces out of it; its vertices run counter-clockwise seen from the
// front. The engine holds no global state: records are values, tree nodes are owned by their parent and the
// roots by whoever made them.
//
// Two guards beyond the published method: a polygon without a valid plane (no area in single precision) is
// dropped from the input, and a piece of a cut polygon whose first three vertices give no valid plane keeps
// the plane of the polygon it was cut from; so every node takes a real plane and every build ends. Every tree
// walk runs on an explicit stack, so the depth of a tree (as deep as the polygon count for a convex solid) is
// not bounded by the thread's stack. An empty operand gives the sound result: the intersection with an empty
// solid and an empty solid minus another are empty.
#pragma once

#include <cstdint>
#include <vector>

struct csgjs_vector {
    double x = 0, y = 0, z = 0;
};

struct csgjs_vertex {
    csgjs_vector pos;
    csgjs_vector normal;       // carried, interpolated and negated; never decides anything
    csgjs_vector uv;           // carried and interpolated only
    int16_t colour = 0;        // colour index of the facet the vertex came from
    int16_t flag = 0;          // facet flag of that facet (0 or 1)
};

// Classification of a point against a plane.
enum : int {
    CSG_COPLANAR = 0,
    CSG_FRONT = 1,
    CSG_BACK = 2,
    CSG_SPANNING = 3,
};
constexpr double kCsgEpsilon = 0.001;

struct csgjs_polygon;

struct csgjs_plane {
    csgjs_vector normal;
    double w = 0;

    csgjs_plane() = default;
    // The plane through three points: unit normal of (b - a) x (c - a), its length taken in single precision.
    csgjs_plane(const csgjs_vector& a, const csgjs_vector& b, const csgjs_vector& c);
    // A normal of non-zero length in single precision, and no value that is not a number.
    bool ok() const;
    void flip();
    // Appends the polygon, or its pieces, to the lists; the same list may be given several times.
    void splitPolygon(const csgjs_polygon& polygon, std::vector<csgjs_polygon>& coplanarFront,
                      std::vector<csgjs_polygon>& coplanarBack, std::vector<csgjs_polygon>& front,
                      std::vector<csgjs_polygon>& back) const;
};

struct csgjs_polygon {
    std::vector<csgjs_vertex> vertices;
    csgjs_plane plane;
    int16_t flag = 0;
    int16_t colour = 0;

    csgjs_polygon() = default;
    // Plane from the first three vertices, flag and colour from the first.
    explicit csgjs_polygon(std::vector<csgjs_vertex> list);
    void flip();
};

struct csgjs_csgnode {
    std::vector<csgjs_polygon> polygons;
    csgjs_csgnode* front = nullptr;
    csgjs_csgnode* back = nullptr;
    csgjs_plane plane;         // invalid in a new node

    csgjs_csgnode() = default;
    explicit csgjs_csgnode(const std::vector<csgjs_polygon>& list);
    ~csgjs_csgnode();
    csgjs_csgnode(const csgjs_csgnode&) = delete;
    csgjs_csgnode& operator=(const csgjs_csgnode&) = delete;

    csgjs_csgnode* clone() const;
    void invert();
    std::vector<csgjs_polygon> clipPolygons(const std::vector<csgjs_polygon>& list) const;
    void clipTo(const csgjs_csgnode* other);
    std::vector<csgjs_polygon> allPolygons() const;
    void build(const std::vector<csgjs_polygon>& list);
};

// Three triangle indices per triangle into the vertex list.
struct csgjs_model {
    std::vector<csgjs_vertex> vertices;
    std::vector<uint32_t> indices;
};

using csgjs_function = csgjs_csgnode* (*)(const csgjs_csgnode* a, const csgjs_csgnode* b);

// The boolean of the solids of two trees, as a new tree owned by the caller; the arguments are not changed.
csgjs_csgnode* csg_union(const csgjs_csgnode* a, const csgjs_csgnode* b);
csgjs_csgnode* csg_intersect(const csgjs_csgnode* a, const csgjs_csgnode* b);
csgjs_csgnode* csg_subtract(const csgjs_csgnode* a, const csgjs_csgnode* b);

csgjs_model csgjs_operation(const csgjs_model& a, const csgjs_model& b, csgjs_function function);
// One polygon per index triple (those without a valid plane are dropped).
std::vector<csgjs_polygon> csgjs_modelToPolygons(const csgjs_model& model);
// Fan triangulation around each polygon's first vertex; triangle k uses vertices 3k, 3k+1, 3k+2.
csgjs_model csgjs_modelFromPolygons(const std::vector<csgjs_polygon>& polygons);
