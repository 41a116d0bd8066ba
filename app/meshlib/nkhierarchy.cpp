/*
 * Stacks mesh levels in a fixed array: an operation reads the topmost used level and builds its
 * result in the slot above. Append holds the checks and the counting the operations here share,
 * and each of them only wraps one NkMesh member in a lambda. The count goes up after the member
 * reports success, so a refused operation leaves the stack at its old height. TakeIntoUse has to
 * come first, since it gives the levels the cleared state the rest relies on.
 */
#include "meshlib/nkhierarchy.h"

namespace nusko {

void NkMeshHierarchy::TakeIntoUse()
{
    for (NkMesh& m : levels)
        m.Init();
    levelCount = 0;
    for (uint32_t k = 0; k < kNkMaxLevels; ++k)
        adaptiveLevel[k] = adaptiveBase[k] = 0;
}

void NkMeshHierarchy::Empty()
{
    // The second bound keeps the loop inside the array whatever levelCount holds.
    for (uint32_t k = 0; k < levelCount && k < kNkMaxLevels; ++k) {
        levels[k].Reset();
        adaptiveLevel[k] = adaptiveBase[k] = 0;
    }
    levelCount = 0;
}

void NkMeshHierarchy::Pop(uint32_t n)
{
    // Taking n equal to levelCount here too leaves at least one level below: with 3 levels, Pop(2)
    // resets levels 1 and 2 and level 0 becomes the last.
    if (n >= levelCount) {
        Empty();
        return;
    }
    for (uint32_t k = levelCount - n; k < levelCount; ++k) {
        levels[k].Reset();
        adaptiveLevel[k] = adaptiveBase[k] = 0;
    }
    levelCount -= n;
    NkMesh& last = levels[levelCount - 1];
    last.vertexChildren.Drop();
    last.DropOffspring();
}

template <class Operation>
int NkMeshHierarchy::Append(Operation op)
{
    // An operation needs a source level and a free slot, so an empty hierarchy and one of 32
    // levels both refuse.
    if (levelCount == 0 || levelCount + 1 > kNkMaxLevels)
        return 0;
    // A level made without normals or facet marks makes them now: the operations read and walk them.
    if (!levels[levelCount - 1].EnsureFacetNormals() || !levels[levelCount - 1].EnsureFacetStamps())
        return 0;
    if (!op(levels[levelCount - 1], levels[levelCount]))
        return 0;
    ++levelCount;
    return 1;
}

int NkMeshHierarchy::Quadrangulate(float toleranceDegrees)
{
    return Append([&](NkMesh& s, NkMesh& d) { return s.Quadrangulate(toleranceDegrees, d); });
}

int NkMeshHierarchy::QuadrangulateFromPolygons(float toleranceDegrees)
{
    return Append([&](NkMesh& s, NkMesh& d) { return s.QuadrangulateFromPolygons(toleranceDegrees, d); });
}

int NkMeshHierarchy::CutBevel(float width, float angle)
{
    return Append([&](NkMesh& s, NkMesh& d) { return s.CutBevel(width, angle, d); });
}

int NkMeshHierarchy::CutRing(float x, float y, float z, uint32_t nodeA, uint32_t nodeB)
{
    return Append([&](NkMesh& s, NkMesh& d) { return s.CutRing(x, y, z, nodeA, nodeB, d); });
}

int NkMeshHierarchy::Extrude(float distance)
{
    return Append([&](NkMesh& s, NkMesh& d) { return s.Extrude(distance, d); });
}

int NkMeshHierarchy::Shell(float thickness)
{
    return Append([&](NkMesh& s, NkMesh& d) { return s.Shell(thickness, d); });
}

int NkMeshHierarchy::SectionalPushPull(const NkMeshCoordinateSystem& frame, float startTension,
                                       NkMeshExtrusionSegment* segments, uint32_t count, int32_t closeStart,
                                       int32_t closeEnd, int32_t* closeLoop, float endTension)
{
    return Append([&](NkMesh& s, NkMesh& d) {
        return s.SectionalPushPull(frame, startTension, segments, count, closeStart, closeEnd, closeLoop, endTension,
                                   d);
    });
}

int NkMeshHierarchy::PushPull(const float* direction, float distance)
{
    return Append([&](NkMesh& s, NkMesh& d) { return s.PushPull(direction, distance, d); });
}

}  // namespace nusko
