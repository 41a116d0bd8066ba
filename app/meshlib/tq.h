// Four-lane single-precision vectors of the mesh library.
//
// Every normal of a mesh is a 16-byte aligned four-float vector whose fourth lane carries no meaning and stays 0;
// a vertex position is kept in three floats and loads as such a vector. The helpers below work on SSE registers;
// unit vectors and quotients use the processor's reciprocal and reciprocal-square-root estimates refined by one
// Newton step, as the library always has, so that results do not depend on the compiler's choice of division.
// TqInit sets flush-to-zero and denormals-are-zero for the rest of the run (mesh generation calls it first).
#pragma once

#include <cstdint>
#include <xmmintrin.h>

namespace nusko {

struct alignas(16) TqFloat4 {
    float x, y, z, w;
};

// The constant table of the SIMD module, filled at start-up (lane masks, sign masks, float-layout masks and the
// Cephes single-precision logarithm and exponential constants).
struct alignas(16) TqConstants {
    __m128 MASK_1, MASK_2, MASK_3, NOT_MASK_1, NOT_MASK_2, NOT_MASK_3;
    __m128 MASK_FIRST, MASK_SECOND, MASK_THIRD, MASK_FOURTH;
    __m128 SIGN, NOT_SIGN, ZERO, SAT, FIRSTBIT, INFINITY_, S1M23E8_SIGN, S1M23E8_MANTISSA, S1M23E8_EXPONENT;
    __m128 NORMALIZE_TOL, LOG2_BODGE, LOG2_SHIFT23, EXP2_BODGE, EXP2_SHIFT23;
    __m128 LOG_SQRTHF, LOG_p[9], LOG_q1, LOG_q2;
    __m128 EXP_HIGH, EXP_LOW, LOG2EF, EXP_C1, EXP_C2, EXP_C1_C2, EXP_p[6];
};
const TqConstants& TqTable();

// Sets the flush-to-zero and denormals-are-zero bits (0x8040) of the SSE control register the first time.
void TqInit();

// A vertex position kept in three floats (its record has no room for a fourth): it loads as a four-float vector
// with the fourth lane 0, and stores the first three lanes.
struct TqFloat3 {
    float x, y, z;
};

inline __m128 TqLoad(const TqFloat4& v) { return _mm_load_ps(&v.x); }
inline void TqStore(TqFloat4& d, __m128 v) { _mm_store_ps(&d.x, v); }
inline __m128 TqLoad(const TqFloat3& v)
{
    const __m128 xy = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&v.x));
    return _mm_movelh_ps(xy, _mm_load_ss(&v.z));
}
inline void TqStore(TqFloat3& d, __m128 v)
{
    _mm_storel_pi(reinterpret_cast<__m64*>(&d.x), v);
    _mm_store_ss(&d.z, _mm_movehl_ps(v, v));
}
inline __m128 TqMake(float x, float y, float z) { return _mm_set_ps(0.0f, z, y, x); }
inline __m128 TqLoad3(const float* p) { return _mm_set_ps(0.0f, p[2], p[1], p[0]); }
inline float TqX(__m128 v) { return _mm_cvtss_f32(v); }
inline float TqY(__m128 v) { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1))); }
inline float TqZ(__m128 v) { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2))); }
inline __m128 TqScale(__m128 v, float s) { return _mm_mul_ps(v, _mm_set1_ps(s)); }

inline __m128 TqCross(__m128 a, __m128 b)
{
    __m128 ayzx = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1));
    __m128 byzx = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1));
    __m128 c = _mm_sub_ps(_mm_mul_ps(a, byzx), _mm_mul_ps(ayzx, b));
    return _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 0, 2, 1));
}

inline float TqDot(__m128 a, __m128 b)
{
    __m128 m = _mm_mul_ps(a, b);
    return TqX(m) + TqY(m) + TqZ(m);
}

// Reciprocal square root estimate with one Newton step: r' = r + 0.5 r (1 - s r r).
inline float TqRsqrt(float s)
{
    float r = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(s)));
    return r + 0.5f * r * (1.0f - s * r * r);
}

// Reciprocal estimate with one Newton step: r' = r (2 - x r).
inline float TqRcp(float x)
{
    float r = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(x)));
    return r * (2.0f - x * r);
}

// Unit vector; a null vector stays null (its estimate would be infinite).
inline __m128 TqUnit(__m128 v)
{
    float s = TqDot(v, v);
    if (!(s > 0.0f))
        return _mm_setzero_ps();
    return TqScale(v, TqRsqrt(s));
}

inline float TqLength(__m128 v)
{
    float s = TqDot(v, v);
    return s > 0.0f ? s * TqRsqrt(s) : 0.0f;
}

inline __m128 TqNegate(__m128 v) { return _mm_xor_ps(v, TqTable().SIGN); }
inline __m128 TqAbs(__m128 v) { return _mm_and_ps(v, TqTable().NOT_SIGN); }

// Four arc cosines at once (the platform's vector arc cosine), inputs clamped to [-1, 1].
__m128 TqAcos4(__m128 c);

}  // namespace nusko
