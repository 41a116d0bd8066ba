// The same booleans by CGAL's corefinement on exact numbers, for comparison with the kernel.
#pragma once

// GCC 12 sees CGAL's box-intersection records of exact numbers as possibly uninitialized where CGAL fills them;
// the warning belongs to those headers, not to this comparison.
#pragma GCC diagnostic push
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/triangulate_faces.h>
#include <CGAL/Surface_mesh.h>
#pragma GCC diagnostic pop

#include "booleans/kernel/kernel.h"

namespace kernel_test {

typedef CGAL::Exact_predicates_exact_constructions_kernel EK;
typedef CGAL::Surface_mesh<EK::Point_3> ExactMesh;

// The model's clockwise facets become CGAL's counter-clockwise (outward) ones.
inline ExactMesh ToCgal(const KMESH& m)
{
    ExactMesh s;
    std::vector<ExactMesh::Vertex_index> v;
    for (const XYZ& p : m.nodes)
        v.push_back(s.add_vertex(EK::Point_3(p.x, p.y, p.z)));
    for (const KFACE& f : m.faces) {
        std::vector<ExactMesh::Vertex_index> loop;
        for (auto it = f.nodes.rbegin(); it != f.nodes.rend(); ++it)
            loop.push_back(v[size_t(*it)]);
        s.add_face(loop);
    }
    CGAL::Polygon_mesh_processing::triangulate_faces(s);
    return s;
}

// Volume of the union (op 1), intersection (2) or difference (3) by corefinement; -1 when CGAL refuses.
inline double CgalVolume(const KMESH& a, const KMESH& b, int op)
{
    namespace PMP = CGAL::Polygon_mesh_processing;
    ExactMesh ma = ToCgal(a), mb = ToCgal(b), out;
    bool ok = false;
    if (op == 1)
        ok = PMP::corefine_and_compute_union(ma, mb, out);
    else if (op == 2)
        ok = PMP::corefine_and_compute_intersection(ma, mb, out);
    else
        ok = PMP::corefine_and_compute_difference(ma, mb, out);
    if (!ok)
        return -1;
    if (out.number_of_faces() == 0)
        return 0;
    return CGAL::to_double(PMP::volume(out));
}

}  // namespace kernel_test
