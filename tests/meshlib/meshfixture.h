// Small meshes for the mesh library's tests, described as the caller-side records the library reads.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "meshlib/nusko.h"

// Builds small meshes in memory, passes them to NkGenerateMesh and reads levels back through
// NkGetMesh, so that tests can compare both ends by node index. A test adds nodes and facets to a
// MeshInput, calls generate, then constructs an Extracted to take a level out. Both work on the
// library's current context, which the fixture pushes before each test and pops afterwards.
struct MeshInput {
    std::vector<float> nodes;  // x, y, z per node (stride 12)
    std::vector<MESHTRIANGLE> triangles;
    std::vector<MESHQUAD> quads;
    std::vector<std::vector<uint32_t>> polygonIndices;
    std::vector<std::vector<float>> polygonCreases;
    std::vector<MESHPOLYGON> polygons;

    uint32_t node(float x, float y, float z)
    {
        nodes.insert(nodes.end(), {x, y, z});
        return uint32_t(nodes.size() / 3 - 1);
    }
    // The reference points into the vector, so set creases or marks through it before adding
    // another triangle, which may move the storage.
    MESHTRIANGLE& tri(uint32_t a, uint32_t b, uint32_t c, int32_t group = 0)
    {
        MESHTRIANGLE t{};
        t.index[0] = a, t.index[1] = b, t.index[2] = c;
        t.group = group;
        t.selected = 1;
        triangles.push_back(t);
        return triangles.back();
    }
    MESHQUAD& quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, int32_t group = 0)
    {
        MESHQUAD q{};
        q.index[0] = a, q.index[1] = b, q.index[2] = c, q.index[3] = d;
        q.group = group;
        q.selected = 1;
        quads.push_back(q);
        return quads.back();
    }
    void polygon(std::vector<uint32_t> idx, std::vector<float> creases = {}, uint32_t userWord = 0)
    {
        // One zero crease per side; a list given by the caller needs as many entries as `idx`,
        // since only the index count reaches the library.
        if (creases.empty())
            creases.assign(idx.size(), 0.0f);
        polygonIndices.push_back(std::move(idx));
        polygonCreases.push_back(std::move(creases));
        MESHPOLYGON p{};
        p.userWord = userWord;
        p.selected = 1;
        polygons.push_back(p);
    }
    // Generates level 0 of the current context; the refused records are kept in `refused`.
    int generate(int quadsFromPolygons = 0, float crease = 1000.0f)
    {
        // The pointers are set here, not in polygon(), because a copied MeshInput would otherwise
        // still point at the buffers of its source.
        for (size_t k = 0; k < polygons.size(); ++k) {
            polygons[k].index = polygonIndices[k].data();
            polygons[k].count = uint32_t(polygonIndices[k].size());
            polygons[k].crease = polygonCreases[k].data();
        }
        // Null and zero make the copy below empty and the free harmless if the call sets neither.
        MESHDUBIOUS* d = nullptr;
        uint32_t n = 0;
        int r = NkGenerateMesh(nodes.data(), 12, uint32_t(nodes.size() / 3), triangles.data(),
                               uint32_t(triangles.size()), quads.data(), uint32_t(quads.size()), polygons.data(),
                               uint32_t(polygons.size()), quadsFromPolygons, crease, &d, &n);
        refused.assign(d, d + n);
        std::free(d);
        return r;
    }
    std::vector<MESHDUBIOUS> refused;
};

// A unit cube of six quadrangles, outward; with `inward` every winding reversed.
inline MeshInput cube(float x0 = 0, float y0 = 0, float z0 = 0, bool inward = false)
{
    MeshInput m;
    // The bits of k are x, y and z: node 6 (binary 110) lies at (0, 1, 1) from the origin corner.
    for (int k = 0; k < 8; ++k)
        m.node(x0 + float(k & 1), y0 + float((k >> 1) & 1), z0 + float((k >> 2) & 1));
    const uint32_t f[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (auto& q : f) {
        // Swapping the second and fourth corners reverses the winding but keeps the first: 0, 2,
        // 3, 1 becomes 0, 1, 3, 2.
        if (inward)
            m.quad(q[0], q[3], q[2], q[1]);
        else
            m.quad(q[0], q[1], q[2], q[3]);
    }
    return m;
}

// A level read back; arrays freed on destruction.
struct Extracted {
    MESHNODE* nodes = nullptr;
    uint32_t nodeCount = 0;
    MESHTRIANGLE* triangles = nullptr;
    uint32_t triangleCount = 0;
    MESHQUAD* quads = nullptr;
    uint32_t quadCount = 0;
    MESHPOLYGON* polygons = nullptr;
    uint32_t polygonCount = 0;
    int result = 0;

    Extracted(uint32_t level, int reverse, int wantPolygons = 0, float angle = 0.001f, int sameUser = 0,
              int sameMadeBy = 1)
    {
        result = NkGetMesh(level, wantPolygons, sameUser, sameMadeBy, angle, reverse, &nodes, &nodeCount, &triangles,
                           &triangleCount, &quads, &quadCount, &polygons, &polygonCount);
    }
    ~Extracted()
    {
        // Each polygon owns two arrays, which must go before the records holding their pointers.
        for (uint32_t k = 0; k < polygonCount && polygons; ++k) {
            std::free(polygons[k].index);
            std::free(polygons[k].crease);
        }
        std::free(polygons);
        std::free(nodes);
        std::free(triangles);
        std::free(quads);
    }
    // A copy would free the same arrays twice.
    Extracted(const Extracted&) = delete;
    Extracted& operator=(const Extracted&) = delete;
};

// Each test starts and ends with the current context empty.
class MeshLibTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(NkPushContext(), 1);
        // Taken after the push, so TearDown also removes contexts that a test pushed and left.
        depth = nusko::NkContextCount();
    }
    void TearDown() override
    {
        // If the push fails, depth stays 0 and the first condition is always true; the second then
        // ends the loop.
        while (nusko::NkContextCount() >= depth && nusko::NkContextCount() > 0)
            NkPopContext();
    }
    uint64_t depth = 0;
};

// Normal of triangle a, b, c, not normalised: its length is twice the area, and zero for collinear
// points. (0,0,0), (1,0,0), (0,1,0) gives (0,0,1).
inline std::array<float, 3> cross(const float* a, const float* b, const float* c)
{
    float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}
