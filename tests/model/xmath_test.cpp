/*
 * Checks the geometry and number helpers against small inputs whose answers can be worked out by
 * hand. Many helpers return 1 or 0 and write their result through pointers, so several tests fill
 * the outputs with 9 or 42 first and then check that a refused call left them alone. The
 * triangulation and constrained-vector tests also depend on iLastShow, shared state that they set
 * before calling. The last tests compare the min/max and vector record functions with plain
 * expressions or tabled values, including calls where the destination is also a source.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <xmmintrin.h>

#include "model/xmath.h"
#include "view/projection.h"

TEST(Math, ColinearAndAngles)
{
    // A zero vector counts as colinear with any direction, and opposite vectors count as colinear
    // too.
    EXPECT_EQ(Math_Colinear(0, 0, 0, 1, 2, 3), 1);
    EXPECT_EQ(Math_Colinear(1, 0, 0, -1, 0, 0), 1);
    EXPECT_EQ(Math_Colinear(1, 0, 0, 0, 1, 0), 0);
    // A zero vector has no direction, yet the answer is pi, the same as for opposite vectors, so a
    // caller can't tell the two apart by the angle.
    EXPECT_FLOAT_EQ(Math_AngleDeDeuxVecteurs(0, 0, 0, 1, 0, 0), 3.1415927f);
    EXPECT_FLOAT_EQ(Math_AngleDeDeuxVecteurs(1, 0, 0, 1, 0, 0), 0.0f);
    // A direction just below the x axis must come out near 2 pi, not as a tiny negative angle.
    EXPECT_NEAR(Math_DbAngleAvecOX360(0, 0, 1, -1e-7), 6.2831854820251465, 1e-5);
    EXPECT_NEAR(Math_DbAngleAvecOX360(0, 0, -1, 0), M_PI, 1e-12);
}

TEST(Math, NormalizeAndProjection)
{
    XYZ zero = {0, 0, 0};
    // Null reports a zero length and the vector stays as it was; on success the argument itself
    // comes back.
    EXPECT_EQ(Math_VectorNormalize(&zero), nullptr);
    EXPECT_EQ(zero.x, 0.0f);
    float x = 9, y = 9, z = 9;
    EXPECT_EQ(Math_ProjectionOrthoPointSurDroite(1, 1, 1, 2, 2, 2, 2, 2, 2, &x, &y, &z), 0);
    EXPECT_EQ(x, 9.0f);
    // The exact foot on the line y = x is (0.0015, 0.0015, 0). The comparison with 0 is exact, so
    // coordinates this small must be snapped to zero.
    ASSERT_EQ(Math_ProjectionOrthoPointSurDroite(0.003, 0, 0, 0, 0, 0, 10, 10, 0, &x, &y, &z), 1);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
}

TEST(Math, RotationAboutAnAxis)
{
    float x = 9, y = 9, z = 9;
    Math_RotationPoint(1, 0, 0, 0, 0, 0, 0, 0, 1, M_PI / 2, &x, &y, &z);
    EXPECT_NEAR(x, 0, 1e-6);
    EXPECT_NEAR(y, 1, 1e-6);
    // The same axis with its two points swapped turns the other way: their order sets the sense of
    // the rotation.
    Math_RotationPoint(1, 0, 0, 0, 0, 1, 0, 0, 0, M_PI / 2, &x, &y, &z);
    EXPECT_NEAR(y, -1, 1e-6);
    // An oblique axis: a quarter turn about (1, 1, 1) permutes the axes.
    Math_RotationPoint(1, 0, 0, 0, 0, 0, 1, 1, 1, 2 * M_PI / 3, &x, &y, &z);
    EXPECT_NEAR(x, 0, 1e-5);
    EXPECT_NEAR(y, 1, 1e-5);
    EXPECT_NEAR(z, 0, 1e-5);
    x = y = z = 9;
    // Two equal points define no axis, so the outputs must keep their 9.
    Math_RotationPoint(1, 0, 0, 2, 2, 2, 2, 2, 2, 1.0, &x, &y, &z);
    EXPECT_EQ(x, 9.0f);
}

TEST(Math, CrossingOfTwoLines)
{
    float x = 9, y = 9, z = 9;
    EXPECT_EQ(Math_Intersection(0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, &x, &y, &z, 0, 0), 0);
    // These lines pass each other at a distance of 1 in z. A last argument of 0.01 refuses them,
    // while 0 accepts any gap; the point returned then lies on the first line, at z = 0 rather
    // than 1.
    EXPECT_EQ(Math_Intersection(0, 0, 0, 1, 0, 0, 0, -1, 1, 0, 1, 1, &x, &y, &z, 0, 0.01), 0);
    ASSERT_EQ(Math_Intersection(0, 0, 0, 1, 0, 0, 0, -1, 1, 0, 1, 1, &x, &y, &z, 0, 0), 1);
    EXPECT_NEAR(x, 0, 1e-6);
    EXPECT_NEAR(y, 0, 1e-6);
    EXPECT_NEAR(z, 0, 1e-6);
    ASSERT_EQ(Math_Intersection(0, 0, 0, 2, 2, 0, 0, 2, 0, 2, 0, 0, &x, &y, &z, 0, 0), 1);
    EXPECT_NEAR(x, 1, 1e-6);
    EXPECT_NEAR(y, 1, 1e-6);
}

TEST(Math, LineAndPlane)
{
    double x, y, z;
    // The second point pair gives a line, not a segment: z runs from 5 to 6, yet the crossing at z
    // = 0 is found.
    ASSERT_EQ(Math_IntersectionDroitePlanDP(0, 0, 0, 1, 0, 0, 0, 1, 0, 3, 4, 5, 3, 4, 6, &x, &y, &z), 1);
    EXPECT_DOUBLE_EQ(z, 0.0);
    EXPECT_DOUBLE_EQ(x, 3.0);
    EXPECT_EQ(Math_IntersectionDroitePlanDP(0, 0, 0, 1, 0, 0, 0, 1, 0, 3, 4, 5, 4, 4, 5, &x, &y, &z), 0);
    // The three plane points lie on one line and so define no plane.
    EXPECT_EQ(Math_IntersectionDroitePlanDP(0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 4, 5, 3, 4, 6, &x, &y, &z), 0);
}

TEST(Math, TriangulationRefusesImpossibleTriangles)
{
    iLastShow = 1;
    float a[3], b[3];
    // The first length, 5, is measured from the second point and the other, 3, from the first.
    // That gives x = (9 - 25 + 16) / 8 = 0 and apexes at (0, 3) and (0, -3).
    ASSERT_EQ(Math_VectorTriangulation(0, 0, 0, 4, 0, 0, 5, 3, &a[0], &a[1], &a[2], &b[0], &b[1], &b[2]), 1);
    // Both apexes are at 3 from the first point and 5 from the second.
    for (const float* p : {a, b}) {
        EXPECT_NEAR(std::hypot(p[0], p[1]), 3, 1e-4);
        EXPECT_NEAR(std::hypot(p[0] - 4, p[1]), 5, 1e-4);
    }
    EXPECT_NEAR(a[1], -b[1], 1e-4);
    a[0] = 42;
    // Lengths 2 and 3 can't span a base of 10, so nothing may be written.
    EXPECT_EQ(Math_VectorTriangulation(0, 0, 0, 10, 0, 0, 2, 3, &a[0], &a[1], &a[2], &b[0], &b[1], &b[2]), 0);
    EXPECT_EQ(Math_VectorTriangulation(0, 0, 0, 10, 0, 0, 0, 3, &a[0], &a[1], &a[2], &b[0], &b[1], &b[2]), 0);
    EXPECT_EQ(a[0], 42.0f);
}

TEST(Math, ConstrainedVector)
{
    iLastShow = 1;
    float x, y, z;
    // The angle is in degrees, unlike the radians of Math_RotationPoint. Turning the x direction
    // by 90 with length 2 gives (0, 2), and the 7 passes through as z.
    Math_VectorContraint(0, 0, 0, 1, 0, 0, 90, 2, 7, &x, &y, &z);
    EXPECT_NEAR(x, 0, 1e-5);
    EXPECT_NEAR(y, 2, 1e-5);
    EXPECT_EQ(z, 7.0f);
    // In this view the same angle turns the other way, so y changes sign.
    iLastShow = 6;
    Math_VectorContraint(0, 0, 0, 1, 0, 0, 90, 2, 7, &x, &y, &z);
    EXPECT_NEAR(y, -2, 1e-5);
    iLastShow = 1;
}

TEST(Math, NumbersAndTexts)
{
    EXPECT_DOUBLE_EQ(Math_FloatToDouble(0.1f), 0.1);
    EXPECT_DOUBLE_EQ(Math_FloatToDouble(1e-9f), 0.0);
    EXPECT_DOUBLE_EQ(Math_FloatToDouble(2.5f), 2.5);
    // Rounding is to seven decimal places, not seven significant digits, which is why 1e-9 above
    // becomes 0.
    EXPECT_DOUBLE_EQ(Math_FloatToDouble(0.123456789f), 0.1234568);
    EXPECT_EQ(Math_FloatAlmostEqual(0.0f, -0.0f, 0), 1);
    // The last argument is a distance in representable floats: neighbours pass with 1, while
    // 1.0001 is some 800 steps from 1.
    EXPECT_EQ(Math_FloatAlmostEqual(1.0f, std::nextafter(1.0f, 2.0f), 1), 1);
    EXPECT_EQ(Math_FloatAlmostEqual(1.0f, 1.0001f, 4), 0);
    // 21 / 2 = 10.5 is cut toward zero, for the negative too; the Win32 function of this name
    // rounds to 11.
    EXPECT_EQ(MulDiv(7, 3, 2), 10);
    EXPECT_EQ(MulDiv(-7, 3, 2), -10);
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"0.2999999", "0.3000000"}, {"9.9996", "10.0000"}, {"-0.0999", "-0.1000"},
                 {"0.2998", "0.2998"},       {"12", "12"},          {"-9.999", "-10.000"}};
    for (const Case& c : cases) {
        char text[32];
        std::strcpy(text, c.in);
        // The text is edited in place and may grow by a character, as 9.9996 does, so the buffer
        // needs room. Two nines, as in 0.2998, are below the limit of 3.
        Math_Adjust999(text, 3);
        EXPECT_STREQ(text, c.out) << c.in;
    }
}

TEST(Math, SideOfAScreenLine)
{
    NODE a = {}, b = {}, p = {};
    a.xs = 0; a.ys = 0; b.xs = 10; b.ys = 0;
    p.xs = 5; p.ys = 5;
    int above = Math_PuissancePoint(&p, &a, &b);
    p.ys = -5;
    // Only the change of sign across the line is required, not which side is positive.
    EXPECT_EQ(Math_PuissancePoint(&p, &a, &b), -above);
    p.ys = 0;
    EXPECT_EQ(Math_PuissancePoint(&p, &a, &b), 0);
    EXPECT_EQ(Math_PuissancePoint(&p, &a, &a), 0);
}

// The larger and the smaller of two numbers, bit for bit what the plain comparisons give: a NaN gives the other
// number, of equal numbers (the two zeros) and of two NaNs the first comes back. Denormals as they are: the mesh
// library's threads read them as zero (then a denormal answer is a zero, the same number to every comparison).
TEST(Math, LargerAndSmallerWithZerosAndNaNs)
{
    const unsigned saved = _mm_getcsr();
    // Clears flush-to-zero (0x8000) and denormals-are-zero (0x0040) for this thread, so that
    // 5e-324 isn't compared as zero.
    _mm_setcsr(saved & ~0x8040u);
    const double nan = std::nan(""), negativeNan = -std::nan("");
    const double values[] = {0.0, -0.0, 1.5, -1.5, 1e300, -INFINITY, INFINITY, 5e-324, nan, negativeNan};
    // Comparing bits is needed because == treats 0.0 and -0.0 as equal and never finds a NaN equal
    // to itself.
    auto bits = [](double v) {
        uint64_t b;
        std::memcpy(&b, &v, 8);
        return b;
    };
    for (double a : values)
        for (double b : values) {
            // b != b holds only for a NaN. With a = NaN and b = 1.5 both tests fail and b is
            // taken; with the two swapped, the second test keeps a.
            const double larger = (a >= b || b != b) ? a : b, smaller = (a <= b || b != b) ? a : b;
            EXPECT_EQ(bits(Math_Max(a, b)), bits(larger)) << a << " " << b;
            EXPECT_EQ(bits(Math_Min(a, b)), bits(smaller)) << a << " " << b;
            const float fa = float(a), fb = float(b);
            const float fLarger = (fa >= fb || fb != fb) ? fa : fb, fSmaller = (fa <= fb || fb != fb) ? fa : fb;
            EXPECT_EQ(bits(double(Math_Max(fa, fb))), bits(double(fLarger))) << a << " " << b;
            EXPECT_EQ(bits(double(Math_Min(fa, fb))), bits(double(fSmaller))) << a << " " << b;
        }
    _mm_setcsr(saved);
}

// The record functions, single and double precision, on the same operands: a table of (function, expected).
TEST(Math, VectorRecordFunctions)
{
    const XYZ a = {1, 2, 3}, b = {4, -5, 6};
    const XYZD ad = {1, 2, 3}, bd = {4, -5, 6};
    struct Case {
        const char* name;
        XYZ got, expected;
    };
    XYZ sum, kmul, k3, kadd, cross;
    Math_VectorAdd(&sum, &a, &b);
    Math_VectorKMul(&kmul, &a, 2.5f);
    Math_VectorK3Mul(&k3, &a, 2, -1, 0.5f);
    Math_VectorKAdd(&kadd, &a, &b, -2);
    Math_VectorCrossProduct(&cross, &a, &b);
    const Case cases[] = {
        {"a + b", sum, {5, -3, 9}},
        {"2.5 a", kmul, {2.5f, 5, 7.5f}},
        {"(2, -1, 0.5) a", k3, {2, -2, 1.5f}},
        {"a - 2 b", kadd, {-7, 12, -9}},
        {"a x b", cross, {27, 6, -13}},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.got.x, c.expected.x) << c.name;
        EXPECT_FLOAT_EQ(c.got.y, c.expected.y) << c.name;
        EXPECT_FLOAT_EQ(c.got.z, c.expected.z) << c.name;
    }
    EXPECT_FLOAT_EQ(Math_VectorScalaire(&a, &b), 12.0f);
    EXPECT_DOUBLE_EQ(Math_VectorScalaire2(&ad, &bd), 12.0);

    // The double forms, and a destination that is one of its sources.
    XYZD d = ad;
    // Here d is both source and destination: (1, 2, 3) becomes (5, -3, 9), and the subtraction
    // below must bring it back.
    EXPECT_EQ(Math_VectorAdd2(&d, &d, &bd), &d);
    EXPECT_DOUBLE_EQ(d.z, 9);
    Math_VectorSub2(&d, &d, &bd);
    EXPECT_DOUBLE_EQ(d.x, 1);
    EXPECT_DOUBLE_EQ(d.y, 2);
    EXPECT_DOUBLE_EQ(d.z, 3);
    Math_VectorKMul2(&d, &d, -0.5);
    EXPECT_DOUBLE_EQ(d.y, -1);
    XYZ self = a;
    Math_VectorKAdd(&self, &self, &self, 1);
    EXPECT_FLOAT_EQ(self.z, 6);

    // Normalising: a unit vector in place; the cross product of two axes is the third.
    XYZ v = {3, 0, 4};
    EXPECT_EQ(Math_VectorNormalize(&v), &v);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    const XYZ x = {1, 0, 0}, y = {0, 1, 0};
    Math_VectorCrossProduct(&v, &x, &y);
    EXPECT_FLOAT_EQ(v.z, 1.0f);

    // The direction between two points, the same as Math_AngleAvecOX, in (-pi, pi].
    EXPECT_DOUBLE_EQ(Math_DbAngleAvecOX(0, 0, 1, 1), M_PI / 4);
    EXPECT_DOUBLE_EQ(Math_DbAngleAvecOX(0, 0, -1, 0), M_PI);
    EXPECT_DOUBLE_EQ(Math_DbAngleAvecOX(1, 1, 1, 0), Math_AngleAvecOX(1, 1, 1, 0));
}
