// Point and vector geometry used throughout the program. No state; two functions work in the plane of the
// current view, and Math_Intersection can ask the user.
#pragma once

#include <climits>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/model.h"

// A screen coordinate as an int: truncated toward zero as a cast is, but held to the int range (NaN gives 0),
// since projected coordinates of far nodes pass any integer type.
inline int Math_ClampToInt(double v)
{
    if (v != v)
        return 0;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(v);
}

// The same, held to the 16-bit range of window rectangles.
inline int16_t Math_ClampToInt16(double v)
{
    int i = Math_ClampToInt(v);
    return static_cast<int16_t>(i < INT16_MIN ? INT16_MIN : i > INT16_MAX ? INT16_MAX : i);
}

// The larger and the smaller of two numbers, a NaN giving the other, as std::fmax and std::fmin answer (of equal
// ones, and of two NaNs, the first); inline where those are library calls, for the inner loops of the hidden-line
// and hidden-surface methods. For floats and doubles one max or min instruction after the pick of a NaN, without a
// branch: a branch on the comparison goes either way at random. (Where denormals are read as zero, as on the mesh
// library's threads, a denormal answer comes back as a zero: the same number to every comparison.)
template <class T> inline T Math_Max(T a, T b) { return (a >= b || b != b) ? a : b; }
template <class T> inline T Math_Min(T a, T b) { return (a <= b || b != b) ? a : b; }
#if defined(__SSE2__)
namespace xmath {
// b where a is a NaN and b is not, else a: then max(b, that) and min(b, that) answer as above (the instructions
// give their second operand when the first is the larger or smaller by no comparison, or a NaN).
inline __m128d First(__m128d a, __m128d b)
{
    const __m128d pick = _mm_and_pd(_mm_cmpunord_sd(a, a), _mm_cmpord_sd(b, b));
    return _mm_or_pd(_mm_and_pd(pick, b), _mm_andnot_pd(pick, a));
}
inline __m128 First(__m128 a, __m128 b)
{
    const __m128 pick = _mm_and_ps(_mm_cmpunord_ss(a, a), _mm_cmpord_ss(b, b));
    return _mm_or_ps(_mm_and_ps(pick, b), _mm_andnot_ps(pick, a));
}
}  // namespace xmath
template <> inline double Math_Max<double>(double a, double b)
{
    const __m128d vb = _mm_set_sd(b);
    return _mm_cvtsd_f64(_mm_max_sd(vb, xmath::First(_mm_set_sd(a), vb)));
}
template <> inline double Math_Min<double>(double a, double b)
{
    const __m128d vb = _mm_set_sd(b);
    return _mm_cvtsd_f64(_mm_min_sd(vb, xmath::First(_mm_set_sd(a), vb)));
}
template <> inline float Math_Max<float>(float a, float b)
{
    const __m128 vb = _mm_set_ss(b);
    return _mm_cvtss_f32(_mm_max_ss(vb, xmath::First(_mm_set_ss(a), vb)));
}
template <> inline float Math_Min<float>(float a, float b)
{
    const __m128 vb = _mm_set_ss(b);
    return _mm_cvtss_f32(_mm_min_ss(vb, xmath::First(_mm_set_ss(a), vb)));
}
#endif

XYZ* Math_VectorSub(XYZ* dst, const XYZ* a, const XYZ* b);
void Math_VectorSub2(XYZD* dst, const XYZD* a, const XYZD* b);
void Math_VectorAdd(XYZ* dst, const XYZ* a, const XYZ* b);
XYZD* Math_VectorAdd2(XYZD* dst, const XYZD* a, const XYZD* b);
void Math_VectorKMul(XYZ* dst, const XYZ* a, float k);
void Math_VectorK3Mul(XYZ* dst, const XYZ* a, float kx, float ky, float kz);
void Math_VectorKMul2(XYZD* dst, const XYZD* a, double k);
void Math_VectorKAdd(XYZ* dst, const XYZ* a, const XYZ* b, float k);
void Math_VectorCrossProduct(XYZ* dst, const XYZ* a, const XYZ* b);
void Math_VectorCrossProduct2(XYZD* dst, const XYZD* a, const XYZD* b);
float Math_VectorScalaire(const XYZ* a, const XYZ* b);
double Math_VectorScalaire2(const XYZD* a, const XYZD* b);
float Math_VectorLenght(const XYZ* v);
double Math_VectorLenght2(const XYZD* v);
XYZ* Math_VectorNormalize(XYZ* v);        // null (v unchanged) for a zero vector
XYZD* Math_VectorNormalize2(XYZD* v);
XYZD* Math_VectorScale2(XYZD* dst, const XYZD* src, double length);

int Math_Colinear(double ax, double ay, double az, double bx, double by, double bz);
void Math_Parallele(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3, float z3,
                    float* x, float* y, float* z);
double Math_AngleAvecOX(double x1, double y1, double x2, double y2);
double Math_DbAngleAvecOX(double x1, double y1, double x2, double y2);
double Math_DbAngleAvecOX360(double x1, double y1, double x2, double y2);
float Math_AngleDeDeuxVecteurs(float ax, float ay, float az, float bx, float by, float bz);
double Math_AngleDeDeuxVecteurs2(double ax, double ay, double az, double bx, double by, double bz);
void Math_2DRotationPoint(double x, double y, double cx, double cy, double s, double c, float* ox, float* oy);
void Math_RotationPoint(double px, double py, double pz, double ax, double ay, double az, double bx, double by,
                        double bz, double angle, float* x, float* y, float* z);
int Math_PuissancePoint(const NODE* p, const NODE* a, const NODE* b);
void Math_VectorContraint(float x1, float y1, float z1, float x2, float y2, float z2, float angle, float length,
                          float third, float* x, float* y, float* z);
// 1 and the two apexes; 0, nothing written, when no such triangle exists in the plane of the view.
int Math_VectorTriangulation(float x1, float y1, float z1, float x2, float y2, float z2, float L1, float L2,
                             float* xa, float* ya, float* za, float* xb, float* yb, float* zb);
int Math_ProjectionOrthoPointSurDroite(double px, double py, double pz, double ax, double ay, double az, double bx,
                                       double by, double bz, float* x, float* y, float* z);
int Math_ProjectionOrthoPointSurDroite2(double px, double py, double pz, double ax, double ay, double az, double bx,
                                        double by, double bz, double* x, double* y, double* z);
int Math_ProjectionOrthoPointSurPlan(double px, double py, double pz, double ax, double ay, double az, double bx,
                                     double by, double bz, double kx, double ky, double kz, float* x, float* y,
                                     float* z);
int Math_IntersectionDroitePlan(double ax, double ay, double az, double bx, double by, double bz, double kx,
                                double ky, double kz, double px, double py, double pz, double qx, double qy,
                                double qz, float* x, float* y, float* z);
int Math_IntersectionDroitePlanDP(double ax, double ay, double az, double bx, double by, double bz, double kx,
                                  double ky, double kz, double px, double py, double pz, double qx, double qy,
                                  double qz, double* x, double* y, double* z);
int Math_Intersection(double ax, double ay, double az, double bx, double by, double bz, double ex, double ey,
                      double ez, double fx, double fy, double fz, float* x, float* y, float* z, unsigned char ask,
                      double maxDist2);
double Math_FloatToDouble(float v);
int Math_FloatAlmostEqual(float a, float b, int32_t maxUlps);
void Math_Adjust999(char* text, int n);
int32_t MulDiv(int32_t a, int32_t b, int32_t c);
