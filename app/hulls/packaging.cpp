#include "hulls/packaging.h"

#include <cmath>

namespace {

// The box axes ranked by half extent: rank[0] the thinnest (S), rank[1] the middle (M), rank[2] the longest (L);
// equal extents keep the lower axis first.
void RankAxes(const float halfExtent[3], int rank[3])
{
    rank[0] = 0;
    rank[1] = 1;
    rank[2] = 2;
    for (int i = 1; i < 3; i++)
        for (int j = i; j > 0 && halfExtent[rank[j]] < halfExtent[rank[j - 1]]; j--) {
            int t = rank[j];
            rank[j] = rank[j - 1];
            rank[j - 1] = t;
        }
}

// Index in the fast calculator's corner order of the corner with these signs along axes 1, 2 and 3.
int FastCorner(int s1, int s2, int s3)
{
    return (s1 > 0 ? 4 : 0) | (s2 > 0 ? 2 : 0) | (s3 > 0 ? 1 : 0);
}

void Store(double out[3], const float p[3])
{
    for (int k = 0; k < 3; k++)
        out[k] = p[k];
}

}  // namespace

void Packaging_ComputeFrame(const HULLREQUEST* request, BESTUVFRAME* frame)
{
    const float* h = request->halfExtent;
    int rank[3];
    RankAxes(h, rank);
    int S = rank[0], M = rank[1], L = rank[2];
    float eMin = h[S], eMid = h[M], eMax = h[L];

    float r = eMid / eMin;
    int kind;
    if (r >= 2.0f) {
        kind = BESTUV_FLAT;
    } else {
        float t = (r > 1.333f) ? eMax / eMin : eMax / eMid;
        kind = (t < 2.0f || std::isnan(t)) ? BESTUV_COMPACT : BESTUV_ELONGATED;
    }
    frame->kind = kind;

    // The longest axis never points upward; the corners already computed are not affected.
    float axis[3][3];
    float flip = (request->axis[L][2] >= 0.0f || std::isnan(request->axis[L][2])) ? -1.0f : 1.0f;
    for (int k = 0; k < 3; k++)
        for (int j = 0; j < 3; j++)
            axis[k][j] = flip * request->axis[k][j];
    const float* c = request->centre;
    float origin[3], u[3], v[3];

    if (kind == BESTUV_FLAT) {
        if (request->cornerCount == 8 && request->corners) {
            static const int signs[3][3][3] = {
                {{-1, -1, +1}, {-1, +1, +1}, {-1, -1, -1}},    // thinnest axis 1
                {{+1, +1, +1}, {+1, +1, -1}, {-1, +1, +1}},    // thinnest axis 2
                {{+1, -1, +1}, {+1, +1, +1}, {-1, -1, +1}},    // thinnest axis 3
            };
            const int(*s)[3] = signs[S];
            const float* o = request->corners + 3 * FastCorner(s[0][0], s[0][1], s[0][2]);
            const float* a = request->corners + 3 * FastCorner(s[1][0], s[1][1], s[1][2]);
            const float* b = request->corners + 3 * FastCorner(s[2][0], s[2][1], s[2][2]);
            Store(frame->origin, o);
            Store(frame->uPoint, a);
            Store(frame->vPoint, b);
            return;
        }
        for (int j = 0; j < 3; j++) {
            origin[j] = c[j] + eMin * axis[S][j];
            u[j] = origin[j] + eMax * axis[L][j];
            v[j] = origin[j] + eMid * axis[M][j];
        }
    } else {
        int X, Y;
        if (kind == BESTUV_COMPACT)
            X = std::fabs(axis[M][2]) < std::fabs(axis[S][2]) ? M : S;
        else
            X = axis[M][2] < axis[S][2] ? M : S;
        Y = (X == S) ? M : S;
        float eX = h[X], eY = h[Y];
        float n[3] = {axis[L][1] * axis[X][2] - axis[L][2] * axis[X][1],
                      axis[L][2] * axis[X][0] - axis[L][0] * axis[X][2],
                      axis[L][0] * axis[X][1] - axis[L][1] * axis[X][0]};
        if (kind == BESTUV_ELONGATED) {
            float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            if (length > 0.0f)
                for (float& x : n)
                    x /= length;
        }
        for (int j = 0; j < 3; j++) {
            origin[j] = (kind == BESTUV_COMPACT) ? c[j] : c[j] + eMax * axis[L][j];
            u[j] = origin[j] + eX * axis[X][j];
            v[j] = origin[j] - eY * n[j];
        }
    }
    Store(frame->origin, origin);
    Store(frame->uPoint, u);
    Store(frame->vPoint, v);
}
