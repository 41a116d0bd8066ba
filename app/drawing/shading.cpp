/*
 * Turns the point of view's four lights into directions in view space and shades the entries of
 * the priority list with them. Light_PersLightSources fills flLightDir and Shadow_ZarShadow reads
 * it, so the directions must be computed again before shading whenever the view kind or the lights
 * change. Shadow_RecalcOmbresPropres applies that shading to the whole list, split into parts that
 * write only their own entries.
 */
#include "drawing/shading.h"

#include <cmath>

#include "drawing/threads.h"
#include "view/projection.h"
#include "viewpoints/pov.h"

float flLightDir[4][3] = {};
float flReflectance[4] = {1.0f, 0.25f, 0.5f, 0.75f};

void Light_CalcLightDir(float first, float second, float dir[3], const POV* pov)
{
    const float a = float(first * M_PI / 180.0), b = float(second * M_PI / 180.0);
    const float X = std::cos(a) * std::cos(b), Y = std::sin(a) * std::cos(b), Z = std::sin(b);
    auto set = [&](float x, float y, float z) { dir[0] = x, dir[1] = y, dir[2] = z; };
    // Each view kind swaps and negates the axes of the unit vector in its own way. Angles 0 and 0
    // give (1, 0, 0), which case 1 keeps and case 2 turns into (0, 0, -1).
    switch (iLastShow) {
    case 1: set(X, -Y, Z); break;
    case 2: set(-Y, -Z, -X); break;
    case 3: set(X, -Z, -Y); break;
    case 6: set(-X, -Y, -Z); break;
    case 7: set(Y, -Z, X); break;
    case 8: set(-X, -Z, Y); break;
    case 4: {
        // The model-space offset (X, -Y, -Z) turned as the projection turns offsets from the target, without roll.
        const float dx = X, dy = -Y, dz = -Z;
        set(pov->ca * dy + pov->sa * dx, pov->se * dz + pov->ceca * dx - pov->sace * dy,
            pov->case_ * dx - pov->sesa * dy - pov->ce * dz);
        break;
    }
    default: set(X, -Y, -Z); break;
    }
}

void Light_PersLightSources(const POV* pov)
{
    if (!pov) return;
    Light_CalcLightDir(pov->flSunAzimuth, pov->flSunElevation, flLightDir[0], pov);
    for (int i = 0; i < 3; ++i)
        Light_CalcLightDir(float(pov->iLightAzimuth[i]), float(pov->iLightElevation[i]), flLightDir[i + 1], pov);
}

void Shadow_ZarShadow(int entry)
{
    const POV* pov = pCurPov;
    if (!pov) return;
    const LAYER* l = pPriority[entry].layer;
    const FACET* f = Priority_Facet(entry);
    const uint32_t* w = FACET_NodeWords(f);
    const float* N = f->plane;
    const float d = f->plane[3];
    const float* P = w ? l->pEye + 3 * (w[0] & NODEWORD_INDEX) : N;
    const int shadeClass = (f->wFlags & FACET_FINISHMASK) >> 6;
    // The modulo sends class 0 to slot 0, while class 1 reads slot 3 (0.75) and class 3 reads slot
    // 1 (0.25).
    const float c = flReflectance[(4 - shadeClass) % 4];
    float e = float(pov->iLightIntensity[4]) * 0.5f;
    for (int i = 0; i < 4; ++i) {
        const int I = pov->iLightIntensity[i];
        if (I == 0) continue;
        const float* L = flLightDir[i];
        const float nl = N[0] * L[0] + N[1] * L[1] + N[2] * L[2];
        // A light counts only when its product with the normal has the sign of the plane's d.
        // Reversing the whole plane flips both signs, so the direction of the normal does not
        // change the shade.
        const float s = d * nl > 0 ? nl : 0.0f;
        float wgt = std::fabs(s) * c;
        if ((pov->dwFlags & 0x100) && std::fabs(s) > 0.001f) {
            const float R[3] = {L[0] - 2 * s * N[0], L[1] - 2 * s * N[1], L[2] - 2 * s * N[2]};
            const float rp = R[0] * P[0] + R[1] * P[1] + R[2] * P[2];
            const float pp = P[0] * P[0] + P[1] * P[1] + P[2] * P[2];
            if (pp > 0) {
                // For unit vectors q is the squared cosine between the reflected ray and the
                // corner's direction, so no square root is needed and a full highlight adds 0.5.
                const float q = rp * rp / pp;
                wgt += 0.5f * q * q;
            }
        }
        e += float(I) * wgt;
    }
    float value = e + 0.5f;
    // Limited before the cast because int16_t holds no more than 32767. The 0.5 added above
    // rounds, so 59.7 gives shade 60.
    if (value > 32767.0f) value = 32767.0f;
    pPriority[entry].light = value;
    pPriority[entry].shade = int16_t(value);
}

void Shadow_RecalcOmbresPropres()
{
    // Each entry's shade is its own: a long list is shaded in parts on several threads. The list's order is not the
    // layers': each entry's facet, then its first corner, are asked of memory some entries ahead of the shading.
    inParts(iNbPriority, 1 << 16, [](int begin, int end) {
        // The facet is fetched further ahead than the corner, because finding the corner already
        // reads the facet.
        constexpr int kAhead = 16, kNear = 8;
        for (int i = begin; i < end; ++i) {
            if (i + kAhead < end) {
                const char* f = reinterpret_cast<const char*>(Priority_Facet(i + kAhead));
                __builtin_prefetch(f);
                __builtin_prefetch(f + sizeof(FACET) - 1);
            }
            if (i + kNear < end)
                if (const uint32_t* w = FACET_NodeWords(Priority_Facet(i + kNear)))
                    __builtin_prefetch(pPriority[i + kNear].layer->pEye + 3 * (w[0] & NODEWORD_INDEX));
            Shadow_ZarShadow(i);
        }
    });
}
