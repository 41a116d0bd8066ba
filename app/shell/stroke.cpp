/*
 * Records a mouse gesture and finds the command whose stored stroke resembles it most. Points
 * arrive one at a time through Stroke_SaveMousePos, Stroke_CalculFreeman turns them into direction
 * codes, and Stroke_FindNearest compares those codes with the strokes in pAccel. The search reads
 * iNbPoint - 1 codes, so the codes must be calculated again after a point is added. Both arrays
 * belong to the stroke and live on the C heap until Stroke_Delete.
 */
#include "shell/stroke.h"

#include <algorithm>
#include <chrono>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/events.h"
#include "platform/windows.h"
#include "shell/stock.h"

void Stroke_SaveMousePos(plat::Context* c, STROKE* s, int h, int v) {
    if (!s) return;
    const int n = s->iNbPoint;
    // On failure the old block is still valid and still owned by the stroke; the new point is
    // dropped.
    auto* grown = static_cast<int16_t*>(std::realloc(s->pPoints, size_t(n + 1) * 4));
    if (!grown) return;
    s->pPoints = grown;
    // Each point is stored v first: h 30, v 12 as point 2 puts 12 in pPoints[4] and 30 in
    // pPoints[5].
    s->pPoints[2 * n] = int16_t(v), s->pPoints[2 * n + 1] = int16_t(h);
    s->iNbPoint = n + 1;
    if (n > 0 && c) {
        plat::BeginPath(c);
        plat::MoveTo(c, s->pPoints[2 * n - 1], s->pPoints[2 * n - 2]);
        plat::LineTo(c, h, v);
        plat::StrokePath(c);
    }
}

void Stroke_CalculFreeman(STROKE* s) {
    if (!s || s->iNbPoint < 2 || !s->pPoints) return;
    std::free(s->pFreeman);
    s->pFreeman = static_cast<int32_t*>(std::malloc(size_t(s->iNbPoint - 1) * 4));
    if (!s->pFreeman) return;
    for (int i = 0; i + 1 < s->iNbPoint; ++i) {
        const int dv = s->pPoints[2 * i + 2] - s->pPoints[2 * i];
        const int dh = s->pPoints[2 * i + 3] - s->pPoints[2 * i + 1];
        int code;
        if (dh == 0) {
            // A repeated point has dv 0 as well and gets code 0.
            code = dv > 0 ? 4 : 0;
        } else {
            // v grows downward, so dv 3 over dh 5 is slope 0.6 and gives 3, down-right. With both
            // signs reversed the slope is the same, and the sign of dh picks 7, up-left.
            const float slope = float(dv) / float(dh);
            if (slope > 2.414213f) code = dh > 0 ? 4 : 0;
            else if (slope > 0.414213f) code = dh > 0 ? 3 : 7;
            else if (slope > -0.414213f) code = dh > 0 ? 2 : 6;
            else code = dh > 0 ? 1 : 5;
        }
        s->pFreeman[i] = code;
    }
}

void Stroke_Delete(STROKE* s) {
    if (!s) return;
    std::free(s->pPoints);
    std::free(s->pFreeman);
    *s = STROKE{};
}

void Stroke_DrawIn(plat::Context* c, const STROKE* s, int first, int last) {
    if (!c || !s || s->iNbPoint < 2 || !s->pPoints) return;
    plat::SetAntialias(c, true);
    plat::SetLineWidth(c, 3);
    plat::SetLineCap(c, plat::LineCap::Round);
    plat::SetLineJoin(c, plat::LineJoin::Round);
    plat::SetStrokeColour(c, {0, 0, 0, 1});
    // Segment i joins points i and i + 1, so the last usable index is iNbPoint - 2.
    last = std::min(last, s->iNbPoint - 1);
    for (int i = std::max(first, 0); i < last; ++i)
        plat::StrokeLine(c, s->pPoints[2 * i + 1], s->pPoints[2 * i], s->pPoints[2 * i + 3], s->pPoints[2 * i + 2]);
}

void Stroke_Draw(HWND window, const STROKE* s, int animate) {
    if (!window || !s || s->iNbPoint < 2 || !s->pPoints) return;
    if (animate != 1) {
        plat::Context* c = plat::BeginWindowContext(window);
        if (!c) return;
        Stroke_DrawIn(c, s, 0, s->iNbPoint - 1);
        plat::EndContext(c);
        plat::FlushWindowPort(window);
        return;
    }
    // Each segment is shown while the program waits the 4 ticks with its events running, so the window may go
    // meanwhile: the stroke must be the caller's own, not one those events can free.
    for (int i = 0; i + 1 < s->iNbPoint; ++i) {
        // Tested before each segment because the event run below may have destroyed the window; no
        // context is held across that run.
        if (!plat::IsValidWindow(window)) return;
        plat::Context* c = plat::BeginWindowContext(window);
        if (!c) return;
        Stroke_DrawIn(c, s, i, i + 1);
        plat::EndContext(c);
        plat::FlushWindowPort(window);
        plat::RunLoopFor(4.0 / 60);
    }
}

int Stroke_FindNearest(const STROKE* s, float* threshold, int64_t* micros) {
    const auto t0 = std::chrono::steady_clock::now();
    if (micros) *micros = 0;
    // These early returns leave the threshold as the caller set it.
    if (!s || s->iNbPoint < 2 || !s->pFreeman || !pAccel || iNbFunc <= 0) return -1;
    int longest = 0;
    for (int d = 0; d < iNbFunc; ++d)
        if (pAccel[d].stroke.iNbPoint >= 2 && pAccel[d].stroke.pFreeman)
            longest = std::max(longest, int(pAccel[d].stroke.iNbPoint));
    if (longest < 2) return -1;
    const int m = s->iNbPoint - 1;
    const int32_t* a = s->pFreeman;
    // Two rows of the edit-distance matrix: D(k, j) over the drawn codes k and the stored codes j.
    std::vector<int> prev(static_cast<size_t>(longest) + 1), cur(static_cast<size_t>(longest) + 1);
    float best = FLT_MAX;
    int bestIndex = -1, ties = 0;
    for (int d = 0; d < iNbFunc; ++d) {
        const STROKE& t = pAccel[d].stroke;
        if (t.iNbPoint < 2 || !t.pFreeman) continue;
        const int n = t.iNbPoint - 1;
        const int32_t* b = t.pFreeman;
        for (int j = 0; j <= n; ++j) prev[size_t(j)] = j;
        for (int k = 0; k < m; ++k) {
            // Column 0 is the cost of dropping the first k + 1 drawn codes.
            cur[0] = k + 1;
            for (int j = 1; j <= n; ++j)
                cur[size_t(j)] = std::min({prev[size_t(j)] + 1, cur[size_t(j - 1)] + 1,
                                           prev[size_t(j - 1)] + std::abs(b[j - 1] - a[k])});
            // After the swap the finished row is in prev, which is why the score is read from
            // there.
            std::swap(prev, cur);
        }
        // The distance is at most n + m, so the score runs from 0 (same codes) to 1. Drawn 2 2 4
        // against stored 2 4 needs one deletion: 1 / 5 = 0.2.
        const float score = float(prev[size_t(n)]) / float(n + m);
        if (score < best) best = score, bestIndex = d, ties = 0;
        else if (score == best) ++ties;
    }
    if (micros)
        *micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
    // Without a threshold the limit is 0, and as no score is below 0 the result is -1.
    const float limit = threshold ? *threshold : 0;
    if (threshold) *threshold = best;
    return (bestIndex >= 0 && ties == 0 && best < limit) ? bestIndex : -1;
}
