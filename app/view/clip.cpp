#include "view/clip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "drawing/priority.h"
#include "drawing/threads.h"
#include "model/heap.h"
#include "model/layer.h"
#include "viewpoints/pov.h"
#include "model/xmath.h"

namespace {

struct Plane {
    float x, y, z;
};

// Right, left, top, bottom.
void pyramid(Plane out[4])
{
    out[0] = {flPyramideRightX, 0, flPyramideRightZ};
    out[1] = {flPyramideLeftX, 0, flPyramideLeftZ};
    out[2] = {0, flPyramideTopY, flPyramideTopZ};
    out[3] = {0, flPyramideBottomY, flPyramideBottomZ};
}

float dot(const Plane& n, const float* p) { return n.x * p[0] + n.y * p[1] + n.z * p[2]; }

// The plane walk shared by the segment clip and the list builder; answers -1 or the moved-ends bits.
int clipAgainstPlanes(float A[3], float B[3])
{
    Plane planes[4];
    pyramid(planes);
    float d[3] = {A[0] - B[0], A[1] - B[1], A[2] - B[2]};
    int moved = 0;
    for (int i = 0; i < 4; ++i) {
        const Plane& n = planes[i];
        float fa = dot(n, A), fd = dot(n, d);
        bool last = i == 3;
        if (fa >= 0) {
            if (fd <= 0 || fd <= fa)
                return -1;
            float t = fa / fd;
            for (int k = 0; k < 3; ++k)
                A[k] -= t * d[k];
            if (!last)
                for (int k = 0; k < 3; ++k)
                    d[k] = A[k] - B[k];
            moved |= 1;
        } else if (fd < 0 && fd < fa) {
            float t = fa / fd;
            for (int k = 0; k < 3; ++k) {
                d[k] *= t;
                B[k] = A[k] - d[k];
            }
            moved |= 2;
        }
    }
    return moved;
}

void projectEye(const POV* p, const float* e, float cx, float cy, float* sx, float* sy)
{
    float k = (p->dwFlags & POV_FACADE) ? p->flFocal / p->flDistance : p->flFocal / e[2];
    *sx = cx + e[0] * k;
    *sy = cy - e[1] * k;
}

}  // namespace

int Model_NodeInCone(const float* e)
{
    const POV* p = pCurPov;
    float x = e[0], y = e[1], z = e[2];
    if (std::isnan(x) || std::isnan(y) || std::isnan(z))
        return 0;
    if (z < 0)
        return 0;
    if (p->flFar != 0 && z > p->flFar)
        return 0;
    if (p->flNear != 0 && z < p->flNear)
        return 0;
    return (-z * p->flTanH <= x && x <= z * p->flTanH && -z * p->flTanV <= y && y <= z * p->flTanV) ? 1 : 0;
}

int Model_LayerInCone(const LAYER* l, const MODELRECT* r, float cx, float cy)
{
    const POV* p = pCurPov;
    float corners[8][3];
    int inside = 0;
    for (int i = 0; i < 8; ++i) {
        corners[i][0] = (i & 1) ? l->eyeBox[0] : l->eyeBox[3];
        corners[i][1] = (i & 2) ? l->eyeBox[1] : l->eyeBox[4];
        corners[i][2] = (i & 4) ? l->eyeBox[2] : l->eyeBox[5];
        inside += Model_NodeInCone(corners[i]);
    }
    if (inside == 8)
        return 0;
    if (inside > 0)
        return 2;
    int minX = 32767, minY = 32767, maxX = -32768, maxY = -32768;
    for (auto& c : corners) {
        float k = (p->dwFlags & POV_FACADE) ? p->flFocal / p->flDistance : p->flFocal / c[2];
        int x = Math_ClampToInt16(cx + c[0] * k), y = Math_ClampToInt16(cy - c[1] * k);
        if (x < minX) minX = x;
        if (x > maxX) maxX = x;
        if (y < minY) minY = y;
        if (y > maxY) maxY = y;
    }
    bool crosses = minX < r->right && maxX > r->left && minY < r->bottom && maxY > r->top;
    return crosses ? 2 : 1;
}

int Model_ClipVectorByPyramidInEyeCoord(float* x1, float* y1, float* z1, float* x2, float* y2, float* z2)
{
    if (*z1 < 0 && *z2 < 0)
        return -1;
    float A[3] = {*x1, *y1, *z1}, B[3] = {*x2, *y2, *z2};
    if (std::fabs(A[0] - B[0]) + std::fabs(A[1] - B[1]) + std::fabs(A[2] - B[2]) < 0.00001f)
        return Model_NodeInCone(A) ? 0 : -1;
    int r = clipAgainstPlanes(A, B);
    if (r < 0)
        return -1;
    *x1 = A[0], *y1 = A[1], *z1 = A[2];
    *x2 = B[0], *y2 = B[1], *z2 = B[2];
    return r;
}

int Model_ClipVectorByPyramid(float* x1, float* y1, float* z1, float* x2, float* y2, float* z2)
{
    const POV* p = pCurPov;
    float m1[3] = {*x1, *y1, *z1}, m2[3] = {*x2, *y2, *z2};
    float a[3], b[3];
    Pov_ModelToEye(p, m1[0], m1[1], m1[2], a);
    Pov_ModelToEye(p, m2[0], m2[1], m2[2], b);
    int r = Model_ClipVectorByPyramidInEyeCoord(&a[0], &a[1], &a[2], &b[0], &b[1], &b[2]);
    if (r <= 0)
        return r;
    if (r & 1) {
        Pov_EyeToModel(p, a, m1);
        *x1 = m1[0], *y1 = m1[1], *z1 = m1[2];
    }
    if (r & 2) {
        Pov_EyeToModel(p, b, m2);
        *x2 = m2[0], *y2 = m2[1], *z2 = m2[2];
    }
    return r;
}

namespace {

// The layer's clipped-segment list made room for, one record for each vector (its old one freed); false when the
// layer has no vectors or the room cannot be had.
bool clipRoom(LAYER* l)
{
    if (l->pClipSeg)
        AllocPtr2_(&l->pClipSeg, 0, 0);
    l->iNbClipSeg = 0;
    if (l->iNbVector <= 0)
        return false;
    // Cage objects' vectors would be flagged here; objects with cages are not part of this build yet.
    return AllocPtr2_(&l->pClipSeg, 0, l->iNbVector * 20) != 0;
}

// The layer's clipped segments written into its room; their count. Touches nothing but the layer's list.
int clipSegments(LAYER* l, const MODELRECT* R)
{
    const POV* p = pCurPov;
    float cx = float((R->left + R->right) / 2), cy = float((R->top + R->bottom) / 2);
    bool parallel = (p->dwFlags & POV_FACADE) != 0;
    Plane planes[4];
    pyramid(planes);
    int count = 0;
    for (int i = 0; i < l->iNbVector; ++i) {
        const VECTOR& v = l->pVector[i];
        if (v.iNode1 < 0 || v.iNode2 < 0 || v.iNode1 >= l->iNbNode || v.iNode2 >= l->iNbNode)
            continue;
        const NODE& A = l->pNode[v.iNode1];
        const NODE& B = l->pNode[v.iNode2];
        bool fa = (A.bFlags & NODE_NOTDRAWN) != 0, fb = (B.bFlags & NODE_NOTDRAWN) != 0;
        if ((fa || fb) && !l->pEye)
            continue;
        float* rec = l->pClipSeg + 5 * count;
        uint32_t style = v.dwStyle;
        if (!fa && !fb) {
            rec[0] = A.xs, rec[1] = A.ys, rec[2] = B.xs, rec[3] = B.ys;
        } else if (fa != fb) {
            int vi = fa ? v.iNode2 : v.iNode1, fi = fa ? v.iNode1 : v.iNode2;
            const NODE& V = l->pNode[vi];
            const float* ve = l->pEye + 3 * vi;
            float P[3] = {l->pEye[3 * fi], l->pEye[3 * fi + 1], l->pEye[3 * fi + 2]};
            if (!parallel) {
                for (auto& n : planes) {
                    float d[3] = {ve[0] - P[0], ve[1] - P[1], ve[2] - P[2]};
                    float g = dot(n, d), h = dot(n, ve);
                    if (g < 0 && g < h) {
                        float t = h / g;
                        for (int k = 0; k < 3; ++k)
                            P[k] = ve[k] - t * d[k];
                    }
                }
            }
            rec[0] = V.xs, rec[1] = V.ys;
            projectEye(p, P, cx, cy, &rec[2], &rec[3]);
        } else {
            if ((A.bFlags & NODE_DEPTHOUT) && (B.bFlags & NODE_DEPTHOUT))
                continue;
            float a[3], b[3];
            std::memcpy(a, l->pEye + 3 * v.iNode1, sizeof a);
            std::memcpy(b, l->pEye + 3 * v.iNode2, sizeof b);
            if (clipAgainstPlanes(a, b) < 0)
                continue;
            projectEye(p, a, cx, cy, &rec[0], &rec[1]);
            projectEye(p, b, cx, cy, &rec[2], &rec[3]);
        }
        std::memcpy(&rec[4], &style, 4);
        ++count;
    }
    return count;
}

// The room of the layer's list fitted to its count of segments.
void clipFitted(LAYER* l, int count)
{
    if (count == 0) {
        AllocPtr2_(&l->pClipSeg, 0, 0);
    } else if (count < l->iNbVector) {
        AllocPtr2_(&l->pClipSeg, -1, count * 20);
    }
    l->iNbClipSeg = count;
}

}  // namespace

int Model_ClipModel(LAYER* l, const MODELRECT* R)
{
    if (!clipRoom(l))
        return 0;
    clipFitted(l, clipSegments(l, R));
    return 1;
}

void Model_ClipLayers(const std::vector<LAYER*>& layers, const MODELRECT* R)
{
    // The room of every list is had here, the segments written on several threads, a layer on each at a time.
    std::vector<LAYER*> made;
    for (LAYER* l : layers)
        if (clipRoom(l))
            made.push_back(l);
    std::vector<int> counts(made.size(), 0);
    const int threads = made.size() < 2 ? 1 : std::min(std::clamp(usableCores(), 1, 8), int(made.size()));
    std::atomic<size_t> next{0};
    onThreads(threads, [&](int) {
        for (size_t k; (k = next++) < made.size();)
            counts[k] = clipSegments(made[k], R);
    });
    for (size_t k = 0; k < made.size(); ++k)
        clipFitted(made[k], counts[k]);
}

void Model_DisposePriorityList()
{
    if (pPriority)
        AllocPtr2_(&pPriority, 0, 0);
    iNbPriority = 0;
    // Each facet added to a layer asks for this: an empty ghost layer is left as it is.
    if (pLayer && !LAY_HoldsNothing(pLayer[LAYER_SLOT_GHOST]))
        LAY_HandleDispose(pLayer[LAYER_SLOT_GHOST]);
}
