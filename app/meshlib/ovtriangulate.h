// The mesh library's polygon triangulator.
//
// One polygon is given as index words into a shared array of 3D points; End fits a plane to its points (least
// squares), projects them into a 2D frame of that plane, cleans the outline (consecutive repeats and spikes go,
// in a pooled linked list), refuses outlines whose edges cross, triangulates the rest by constrained Delaunay
// triangulation and writes the triangles back as the caller's own index words, flag bits included. All
// triangles of one call wind the same way about the fitted normal, whose sign is whatever the fit gives: the
// caller compares a triangle edge with its polygon's edges to learn whether they run the same way.
//
// The result and the map from outline points to words are sized from the outline, so that polygons of any
// length can be triangulated.
#pragma once

#include <cstdint>
#include <vector>

namespace nusko {

class OvTriangulate {
public:
    const float* points = nullptr;  // x, y, z floats at the start of each point; not owned
    uint32_t stride = 0;            // bytes from one point to the next
    const uint32_t* indices = nullptr;
    uint32_t indexCount = 0;
    uint32_t indexMask = 0x3FFFFFFF;  // a word AND the mask is its point number; the other bits are the caller's
    int32_t succeeded = 1;            // set to 1 by the caller, cleared by End on refusal
    std::vector<uint32_t> triangles;  // three words per triangle
    uint32_t triangleWordCount = 0;   // set to 0 by the caller

    void End();
    void Clear();

private:
    std::vector<uint32_t> IUV;  // word of each cleaned outline point
};

}  // namespace nusko
