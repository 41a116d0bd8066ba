// One context of the mesh library: an ordered list of up to 32 mesh levels. Level 0 is the base mesh (built by
// generation or copied from another context); every operation reads the last level and appends its result.
#pragma once

#include <cstdint>

#include "meshlib/nkmesh.h"

namespace nusko {

constexpr uint32_t kNkMaxLevels = 32;

struct NkMeshHierarchy {
    NkMesh levels[kNkMaxLevels];
    uint32_t levelCount;
    int32_t adaptiveLevel[kNkMaxLevels];
    int32_t adaptiveBase[kNkMaxLevels];

    // Puts a zeroed record in use: every level empty, no level valid.
    void TakeIntoUse();
    // Resets every valid level (adaptive entries cleared); levelCount 0.
    void Empty();
    // Drops the last n levels and clears the links of the level now last into the dropped one.
    void Pop(uint32_t n);
    NkMesh& Last() { return levels[levelCount - 1]; }

    int Quadrangulate(float toleranceDegrees);
    int QuadrangulateFromPolygons(float toleranceDegrees);

    // Each appends up to count subdivision levels; the result is the number of levels appended (0 when count is 0
    // or would take the hierarchy past its level limit, then nothing is done).
    int SubdivideLinear(uint32_t count);
    int SubdivideStamLoop(uint32_t count);
    int SubdivideAdaptiveStamLoop(uint32_t count, float tolerance);

    int CutBevel(float width, float angle);
    int CutRing(float x, float y, float z, uint32_t nodeA, uint32_t nodeB);
    int Extrude(float distance);
    int Shell(float thickness);
    int SectionalPushPull(const NkMeshCoordinateSystem& frame, float startTension, NkMeshExtrusionSegment* segments,
                          uint32_t count, int32_t closeStart, int32_t closeEnd, int32_t* closeLoop, float endTension);
    int PushPull(const float* direction, float distance);

private:
    enum class Scheme { Linear, StamLoop, Adaptive };
    int Subdivide(uint32_t count, Scheme scheme, float tolerance);

    // The level append: the operation reads the last level and writes the next slot; 1 and one more level.
    template <class Operation>
    int Append(Operation op);
};

}  // namespace nusko
