/*
 * Builds the shared SSE constants and supplies the two vector routines kept out of line. The
 * constant table is built inside the first call that asks for it and then only read, whereas the
 * processor's denormal handling changes only when TqInit is called.
 */
#include "meshlib/tq.h"

#include <cmath>
#include <cstring>

namespace nusko {

namespace {

__m128 bits(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    // The intrinsic takes the highest lane first, so the reversed arguments put a in lane 0, the x
    // lane.
    return _mm_castsi128_ps(_mm_set_epi32(int(d), int(c), int(b), int(a)));
}

__m128 all(uint32_t a) { return bits(a, a, a, a); }

TqConstants makeTable()
{
    TqConstants t;
    const uint32_t on = 0xFFFFFFFFu;
    t.MASK_1 = bits(on, 0, 0, 0);
    t.MASK_2 = bits(on, on, 0, 0);
    t.MASK_3 = bits(on, on, on, 0);
    t.NOT_MASK_1 = bits(0, on, on, on);
    t.NOT_MASK_2 = bits(0, 0, on, on);
    t.NOT_MASK_3 = bits(0, 0, 0, on);
    t.MASK_FIRST = bits(on, 0, 0, 0);
    t.MASK_SECOND = bits(0, on, 0, 0);
    t.MASK_THIRD = bits(0, 0, on, 0);
    t.MASK_FOURTH = bits(0, 0, 0, on);
    t.SIGN = all(0x80000000u);
    t.NOT_SIGN = all(0x7FFFFFFFu);
    t.ZERO = _mm_setzero_ps();
    t.SAT = all(on);
    // An integer 1 in each lane; read as a float it is a denormal, so use it in bitwise or integer
    // work.
    t.FIRSTBIT = all(1);
    t.INFINITY_ = all(0x7F800000u);
    t.S1M23E8_SIGN = all(0x80000000u);
    t.S1M23E8_MANTISSA = all(0x007FFFFFu);
    t.S1M23E8_EXPONENT = all(0x7F800000u);
    t.NORMALIZE_TOL = _mm_set1_ps(1e-10f);
    t.LOG2_BODGE = _mm_set1_ps(0.0430357f);
    t.LOG2_SHIFT23 = _mm_set1_ps(1.0f / 8388608.0f);
    t.EXP2_BODGE = _mm_set1_ps(0.0430357f);
    t.EXP2_SHIFT23 = _mm_set1_ps(8388608.0f);
    t.LOG_SQRTHF = _mm_set1_ps(0.707106781186547524f);
    const float logp[9] = {7.0376836292E-2f, -1.1514610310E-1f, 1.1676998740E-1f, -1.2420140846E-1f,
                           1.4249322787E-1f, -1.6668057665E-1f, 2.0000714765E-1f, -2.4999993993E-1f,
                           3.3333331174E-1f};
    for (int i = 0; i < 9; ++i)
        t.LOG_p[i] = _mm_set1_ps(logp[i]);
    t.LOG_q1 = _mm_set1_ps(-2.12194440e-4f);
    t.LOG_q2 = _mm_set1_ps(0.693359375f);
    t.EXP_HIGH = _mm_set1_ps(88.3762626647949f);
    t.EXP_LOW = _mm_set1_ps(-88.3762626647949f);
    t.LOG2EF = _mm_set1_ps(1.44269504088896341f);
    // C1 is 355/512, short enough that small whole multiples stay exact; C2 adds the rest of ln 2:
    // 0.693359375 - 0.000212194 = 0.693147181.
    t.EXP_C1 = _mm_set1_ps(0.693359375f);
    t.EXP_C2 = _mm_set1_ps(-2.12194440e-4f);
    t.EXP_C1_C2 = _mm_set1_ps(0.693359375f - 2.12194440e-4f);
    const float expp[6] = {1.9875691500E-4f, 1.3981999507E-3f, 8.3334519073E-3f,
                           4.1665795894E-2f, 1.6666665459E-1f, 5.0000001201E-1f};
    for (int i = 0; i < 6; ++i)
        t.EXP_p[i] = _mm_set1_ps(expp[i]);
    return t;
}

bool tqInitDone = false;

}  // namespace

const TqConstants& TqTable()
{
    // Concurrent first callers wait here until the table is complete.
    static const TqConstants table = makeTable();
    return table;
}

void TqInit()
{
    if (tqInitDone)
        return;
    tqInitDone = true;
    // The OR leaves the rounding mode and exception masks as they were.
    _mm_setcsr(_mm_getcsr() | 0x8040u);
}

__m128 TqAcos4(__m128 c)
{
    alignas(16) float v[4];
    _mm_store_ps(v, c);
    // Rounding can push a cosine to 1.0000001, whose arc cosine would be NaN; clamped, it gives 0.
    // A NaN input fails both comparisons and stays NaN. A fourth lane of 0 comes back as about
    // 1.5708.
    for (float& x : v)
        x = std::acos(x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x));
    return _mm_load_ps(v);
}

}  // namespace nusko
