/*
 * Exercises the engine's base layer: error reports, the frame clock, 4x4 matrices and boxes, and
 * conversion between numbers and text. Expected values are mostly written out by hand or rebuilt
 * from a definition inside the test, so the engine's result is compared with something it did not
 * compute itself. The error callback and the clock are global state: the error tests install a
 * recorder in a scope that restores the default, and the smoothing test restarts the clock before
 * it reads it. Matrices are flat arrays of 16 in column order, and boxes are three minima followed
 * by three maxima.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "base/kvconvert.h"
#include "base/kverror.h"
#include "base/kvmatrix.h"
#include "base/kvtime.h"
#include "engine_test_util.h"

// ---- error reporting

TEST(EngineError, ReportsReachTheInstalledCallbackWithTheirKind) {
  ErrorRecorder rec;
  KvError("Tavrel error (G0007)");
  KvWarning("Tavrel error (S0001)");
  // The two parts must arrive as one report of kind 1, joined without a separator, which is why
  // three calls leave three records and not four.
  KvErrorDuo("\nVP : ", "!!ARBvp1.0 bad");
  ASSERT_EQ(rec.records().size(), 3u);
  EXPECT_EQ(rec.records()[0].kind, 1u);
  EXPECT_EQ(rec.records()[0].message, "Tavrel error (G0007)");
  EXPECT_EQ(rec.records()[1].kind, 2u);
  EXPECT_EQ(rec.records()[2].kind, 1u);
  EXPECT_EQ(rec.records()[2].message, "\nVP : !!ARBvp1.0 bad");
}

TEST(EngineError, ResetPutsTheDefaultCallbackBackAndItNeverEndsTheProcess) {
  {
    ErrorRecorder rec;
    EXPECT_NE(KvGetErrorFx(), &KvErrorMainFx);
  }
  // The recorder's destructor ran at the end of the block above, so the default callback must be
  // installed again here.
  EXPECT_EQ(KvGetErrorFx(), &KvErrorMainFx);
  // A fatal report through the default callback is written out and the caller goes on.
  testing::internal::CaptureStderr();
  KvError("Dalm error (A0002)");
  std::string out = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("Dalm error (A0002)"), std::string::npos);
  // A null callback is never called: reports fall back to the default one.
  KvSetErrorFx(nullptr);
  EXPECT_EQ(KvGetErrorFx(), &KvErrorMainFx);
}

TEST(EngineError, PascalCopyKeepsLengthAndTextInStep) {
  char out[300];
  char* text = KvCopyCStringToPascalString(out, "abc");
  // Byte 0 holds the length and the text starts at byte 1, which is the pointer returned. The text
  // is also zero-terminated, so it can be read as a C string.
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(text, out + 1);
  EXPECT_STREQ(text, "abc");
  // One length byte cannot count past 255, so 300 characters are cut to 255. With the length byte
  // and the terminator that takes 257 bytes of the destination.
  std::string longText(300, 'x');
  char big[400];
  text = KvCopyCStringToPascalString(big, longText.c_str());
  EXPECT_EQ(static_cast<unsigned char>(big[0]), 255);
  EXPECT_EQ(std::strlen(text), 255u);
}

// ---- frame clock

TEST(EngineClock, SoftFrameTimeSmoothsAndHardFrameTimeFollowsLastingChanges) {
  // Clock state is static and outlives a test, so Start is needed to get the known soft time of
  // 0.125.
  KvTime::Start();
  EXPECT_FLOAT_EQ(KvTime::GetSoftFrameTime(), 0.125f);
  // A frame of half a second: the clock's origin is moved back by that much just before the step.
  KvTime::_Start -= 0.5f;
  KvTime::Step();
  // Real time also passes between Start and Step, so the measured frame is slightly over 0.5 and
  // the checks need a tolerance.
  EXPECT_NEAR(KvTime::GetHardFrameTime(), 0.5f, 0.01f);
  EXPECT_NEAR(KvTime::GetFrameTime(), 0.5f, 0.01f);
  // The soft time is a mean over 128 frames. Replacing one 0.125 by 0.5 raises it by 0.375 / 128,
  // about 0.003, while the hard time jumps to 0.5 at once.
  EXPECT_NEAR(KvTime::GetSoftFrameTime(), 0.125f + 0.375f / 128.0f, 0.001f);
  // Distance is speed times frame time: 2 * 0.5 = 1.
  EXPECT_NEAR(KvTime::GetFrameDistance(2.0f), 1.0f, 0.02f);
  // 128 equal frames make the mean that frame.
  for (int i = 0; i < 128; ++i) {
    KvTime::_Start -= 0.25f;
    KvTime::Step();
  }
  EXPECT_NEAR(KvTime::GetSoftFrameTime(), 0.25f, 0.002f);
  EXPECT_NEAR(KvTime::GetFrameTime(), 0.25f, 0.002f);
  float sum = 0;
  // The sum is kept in its own variable, so it must still agree with the stored frames after many
  // replacements.
  for (float f : KvTime::_TFrame) sum += f;
  EXPECT_NEAR(sum, KvTime::_TFrameSum, 0.01f);
  // 16 is 128 * 0.125, the starting history and not the 0.25 just fed in, and slot 5 reads 0.125
  // after this call. Keep it behind the checks that need the 0.25 frames.
  EXPECT_FLOAT_EQ(KvTime::GetAvgFrameTime(), 16.0f);
  EXPECT_FLOAT_EQ(KvTime::_TFrame[5], 0.125f);
}

TEST(EngineClock, GetTimeIsMonotonicSecondsAndWaitWaits) {
  float t0 = KvTime::GetTime();
  KvTime::Wait(0.0f);
  KvTime::Wait(0.02f);
  float t1 = KvTime::GetTime();
  EXPECT_GE(t1 - t0, 0.02f);
  EXPECT_LT(t1 - t0, 1.0f);
  EXPECT_EQ(KvTime::GetFrequency(), 0.0f);
}

// ---- matrices and boxes

static void ExpectMatrixNear(const float* a, const float* b) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], 1e-5f) << "element " << i;
}

TEST(EngineMatrix, OrthoMatchesTheStandardOrthographicMatrix) {
  // The second case by hand: x scale 2/4 = 0.5 and offset -4/4 = -1, y scale 2/2 = 1 and offset
  // -4/2 = -2, z scale -2/2 = -1 and offset 0. Its near value is negative, which an orthographic
  // view allows.
  struct Case {
    float l, r, b, t, n, f;
  } cases[] = {{-2, 2, -1, 1, 0.5f, 10}, {0, 4, 1, 3, -1, 1}, {-1, 3, -5, -2, 2, 7}};
  for (const Case& c : cases) {
    float expected[16] = {0};  // column order, computed here from the usual definition
    expected[0] = 2 / (c.r - c.l);
    expected[5] = 2 / (c.t - c.b);
    expected[10] = -2 / (c.f - c.n);
    expected[12] = -(c.r + c.l) / (c.r - c.l);
    expected[13] = -(c.t + c.b) / (c.t - c.b);
    expected[14] = -(c.f + c.n) / (c.f - c.n);
    expected[15] = 1;
    float m[16];
    EXPECT_EQ(KvSetOrtho4Matrix(m, c.l, c.r, c.b, c.t, c.n, c.f), m);
    ExpectMatrixNear(m, expected);
    // The corner (left, bottom, -near) lands on (-1, -1, -1).
    float p[4] = {c.l, c.b, -c.n, 1}, q[4];
    KvMul4MatrixVector(q, m, p);
    EXPECT_NEAR(q[0], -1, 1e-5f);
    EXPECT_NEAR(q[1], -1, 1e-5f);
    EXPECT_NEAR(q[2], -1, 1e-5f);
  }
}

TEST(EngineMatrix, ProductsComposeTransformsInColumnOrder) {
  float t[16], s[16], ts[16];
  KvSetTranslate4Matrix(t, 1, 2, 3);
  KvSetScale4Matrix(s, 2, 3, 4);
  KvMul4Matrix(ts, t, s);  // scale first, then translate
  float v[4] = {1, 1, 1, 1}, out[4];
  // (1, 1, 1) is scaled to (2, 3, 4) and then moved to (3, 5, 7). The opposite order would give
  // (4, 9, 16), so the numbers tell the two apart.
  KvMul4MatrixVector(out, ts, v);
  EXPECT_FLOAT_EQ(out[0], 3);
  EXPECT_FLOAT_EQ(out[1], 5);
  EXPECT_FLOAT_EQ(out[2], 7);
  EXPECT_FLOAT_EQ(out[3], 1);
  float out3[3];
  KvMul4Matrix3Vector(out3, ts, v);
  EXPECT_FLOAT_EQ(out3[2], 7);
  float id[16], copy[16];
  KvIdentity4Matrix(id);
  KvMul4Matrix(copy, ts, id);
  ExpectMatrixNear(copy, ts);
  double idd[16];
  KvIdentity4Matrix(idd);
  EXPECT_EQ(idd[15], 1.0);
  EXPECT_EQ(idd[1], 0.0);
  float row;
  // Computes a single element of t * s. Row 0, column 3 is the x translation, 1; with row and
  // column swapped it would be 0.
  KvMul4MatrixRowCol(0, 3, row, t, s);
  EXPECT_FLOAT_EQ(row, 1);
}

TEST(EngineMatrix, RotatedBoxAndToleranceComparisons) {
  float a = 3.14159265f / 2;
  float rz[16];
  KvIdentity4Matrix(rz);  // rotation about z, built here from its definition
  rz[0] = std::cos(a);
  rz[1] = std::sin(a);
  rz[4] = -std::sin(a);
  rz[5] = std::cos(a);
  float box[6] = {0, 0, 0, 1, 1, 1}, out[6];
  KvTransform3BBox(out, rz, box);
  // A quarter turn sends (x, y) to (-y, x), so x now spans -1 to 0 and y stays at 0 to 1. The
  // result is a new axis-aligned box with its minima first.
  float expected[6] = {-1, 0, 0, 0, 1, 1};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[i], expected[i], 1e-5f);
  float empty[6];
  KvSetEmpty3BBox(empty);
  // An empty box must come back byte for byte, because turning its inverted limits like real
  // corners could make it look filled. A null matrix, further down, leaves the box as it is.
  KvTransform3BBox(out, rz, empty);
  EXPECT_EQ(std::memcmp(out, empty, sizeof out), 0);
  KvTransform3BBox(out, nullptr, box);
  EXPECT_EQ(std::memcmp(out, box, sizeof out), 0);

  float m1[16], m2[16];
  KvIdentity4Matrix(m1);
  KvCopy4Matrix(m2, m1);
  // A difference of 0.00002 counts as a change and 0.000005 does not, so the tolerance lies
  // between them. The box comparison below is held to the same two steps, but returns 1 for equal.
  m2[7] += 0.00002f;
  EXPECT_EQ(KvIsNotEqual4Matrix(m1, m2), 1);
  m2[7] = 0.000005f;
  EXPECT_EQ(KvIsNotEqual4Matrix(m1, m2), 0);
  float b2[6] = {0, 0, 0, 1, 1, 1.00002f};
  EXPECT_EQ(KvIsEqual3BBox(box, b2), 0);
  b2[5] = 1.000005f;
  EXPECT_EQ(KvIsEqual3BBox(box, b2), 1);
}

TEST(EngineMatrix, BoxUnionIntersectionAndGrowth) {
  float empty[6], a[6] = {0, 0, 0, 1, 1, 1}, b[6] = {2, 2, 2, 3, 3, 3}, r[6];
  KvSetEmpty3BBox(empty);
  KvUnion3BBox(r, empty, a);
  EXPECT_EQ(std::memcmp(r, a, sizeof r), 0);
  KvInter3BBox(r, a, b);
  // The boxes do not touch, so the minimum (2) ends up above the maximum (1). That inversion is
  // how an empty result is recognised.
  EXPECT_GT(r[0], r[3]);
  float p[3] = {-1, 5, 0.5f};
  KvInc3BBox(a, p, a);  // the result may be the input
  float grown[6] = {-1, 0, 0, 1, 5, 1};
  EXPECT_EQ(std::memcmp(a, grown, sizeof a), 0);
}

TEST(EngineMatrix, PlaneBandsAndPolarAngles) {
  float plane[4] = {0, 0, 1, 0};
  // For a point, 0 means under the plane, 1 just above it and 2 clear of it. The change from 1 to
  // 2 falls above 0.03 and no higher than 0.0625.
  EXPECT_EQ(KvIsPointUpperDualPlane(0, 0, -0.01f, plane), 0);
  EXPECT_EQ(KvIsPointUpperDualPlane(0, 0, 0.03f, plane), 1);
  EXPECT_EQ(KvIsPointUpperDualPlane(0, 0, 0.0625f, plane), 2);
  float below[6] = {0, 0, -2, 1, 1, -1}, above[6] = {0, 0, 1, 1, 1, 2}, across[6] = {0, 0, -1, 1, 1, 1};
  // Boxes use other codes than points: 1 is wholly below, 2 wholly above and 0 means the plane
  // cuts the box.
  EXPECT_EQ(IsBBoxUpperDualPlane(below, plane), 1);
  EXPECT_EQ(IsBBoxUpperDualPlane(above, plane), 2);
  EXPECT_EQ(IsBBoxUpperDualPlane(across, plane), 0);

  float az, el;
  float d1[3] = {0, -1, 0};
  Kv3AlgToPolar(d1, az, el);
  EXPECT_NEAR(az, -1.5707963f, 1e-6f);
  EXPECT_NEAR(el, 0, 1e-6f);
  float d2[3] = {0, 0, -1};
  Kv3AlgToPolar(d2, az, el);
  // Straight down has no azimuth of its own, so exactly 0 is expected.
  EXPECT_EQ(az, 0);
  EXPECT_NEAR(el, -1.5707963f, 1e-6f);
  // Negative zero compares equal to zero, so a negative elevation here shows that the sign bit of
  // z decides the direction.
  float d3[3] = {0, 0, -0.0f};
  Kv3AlgToPolar(d3, az, el);
  EXPECT_LT(el, 0);
}

// ---- number and text conversion

TEST(EngineConvert, UnsignedDigitsKeepTheLowestWhenRoomIsShort) {
  char buf[16];
  // The room is passed by reference and shrinks by the digits written. It does not count the
  // terminator, so the buffer needs one byte more than the room.
  uint32_t room = 3;
  EXPECT_EQ(KvSetStringFromUInt32(buf, room, 12345), 3u);
  EXPECT_STREQ(buf, "345");
  EXPECT_EQ(room, 0u);
  room = 5;
  KvSetStringFromUInt32(buf, room, 0);
  EXPECT_STREQ(buf, "0");
  EXPECT_EQ(room, 4u);
  room = 10;
  KvSetStringFromUInt32(buf, room, 4294967295u);
  EXPECT_STREQ(buf, "4294967295");
  EXPECT_EQ(room, 0u);
  room = 0;
  EXPECT_EQ(KvSetStringFromUInt32(buf, room, 7), 0u);
  EXPECT_STREQ(buf, "");
}

TEST(EngineConvert, FloatsToText) {
  // A value that reaches 10 to the given power switches to exponent form, as 1234567 does with
  // power 6. So does one too small for its decimals: 0.0001 with three becomes 1e-4. Rounding
  // comes before trailing zeros are dropped, so 2.9999 gives 3.
  struct Case {
    float value;
    int power, decimals;
    const char* text;
  } cases[] = {
      {3.05f, 6, 2, "3.05"},       {2.5f, 6, 3, "2.5"},     {7.0f, 6, 3, "7"},         {2.9999f, 6, 2, "3"},
      {1234567.0f, 6, 6, "1.234567e6"}, {0.0001f, 6, 3, "1e-4"}, {-12.25f, 6, 2, "-12.25"}, {0.0f, 6, 3, "0"},
      {0.5f, 6, 1, "0.5"},         {123.456f, 6, 6, "123.456"},
  };
  for (const Case& c : cases) {
    char buf[32];
    EXPECT_TRUE(KvSetStringFromFloat32(buf, sizeof buf, c.power, c.decimals, c.value)) << c.text;
    EXPECT_STREQ(buf, c.text);
  }
  char tiny[1];
  EXPECT_FALSE(KvSetStringFromFloat32(tiny, sizeof tiny, 6, 2, 3.0f));
  char buf[32];
  EXPECT_FALSE(KvSetStringFromFloat32(buf, sizeof buf, 6, 2, INFINITY));
  EXPECT_STREQ(buf, "");
  EXPECT_FALSE(KvSetStringFromFloat32(buf, sizeof buf, 6, 2, NAN));
  // A room too short for all the decimals keeps their leading digits.
  EXPECT_TRUE(KvSetStringFromFloat32(buf, 5, 6, 3, 1.125f));
  // Unlike the integer conversion, this size includes the terminator: five bytes hold four
  // characters.
  EXPECT_STREQ(buf, "1.12");
  EXPECT_TRUE(KvSetStringFromFloat32(buf, sizeof buf, 6, 2, -1.5e7f));
  EXPECT_STREQ(buf, "-1.5e7");
  EXPECT_TRUE(KvSetStringFromFloat32(buf, sizeof buf, 6, 3, 0.001f));
  EXPECT_STREQ(buf, "0.001");
}

TEST(EngineConvert, TextToFloat) {
  float r;
  EXPECT_TRUE(KvGetFloatFromString(r, "  1,25  "));
  EXPECT_FLOAT_EQ(r, 1.25f);
  EXPECT_TRUE(KvGetFloatFromString(r, "-2.5e2"));
  EXPECT_FLOAT_EQ(r, -250.0f);
  // Empty text is accepted and reads as 0.
  EXPECT_TRUE(KvGetFloatFromString(r, ""));
  EXPECT_EQ(r, 0.0f);
  EXPECT_TRUE(KvGetFloatFromString(r, "+3E-1"));
  EXPECT_NEAR(r, 0.3f, 1e-6f);
  EXPECT_FALSE(KvGetFloatFromString(r, "1.2.3"));
  EXPECT_FALSE(KvGetFloatFromString(r, "12abc"));
  // A failed conversion can still change the result: the 12 before the letters is kept, so callers
  // must look at the return value.
  EXPECT_FLOAT_EQ(r, 12.0f);
}
