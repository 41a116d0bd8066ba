/*
 * Builds, multiplies and compares 4x4 matrices and works on boxes, planes and directions, all in
 * arrays the caller owns, with no state kept between calls. The setters start from a zero or
 * identity matrix and overwrite a few elements. A box is transformed by sending its eight corners
 * through the matrix-vector product and growing an empty box around the results.
 */
#include "base/kvmatrix.h"

#include <cmath>
#include <cstring>

static const float kTolerance = 0.00001f;

void KvSetNull4Matrix(float* m) {
  for (int i = 0; i < 16; ++i) m[i] = 0.0f;
}

float* KvIdentity4Matrix(float* m) {
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
  return m;
}

double* KvIdentity4Matrix(double* m) {
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
  return m;
}

void KvCopy4Matrix(float* destination, const float* source) { std::memmove(destination, source, 16 * sizeof(float)); }

void KvSetScale4Matrix(float* m, float sx, float sy, float sz) {
  KvSetNull4Matrix(m);
  m[0] = sx;
  m[5] = sy;
  m[10] = sz;
  m[15] = 1.0f;
}

void KvSetTranslate4Matrix(float* m, float tx, float ty, float tz) {
  KvIdentity4Matrix(m);
  m[12] = tx;
  m[13] = ty;
  m[14] = tz;
}

float* KvSetOrtho4Matrix(float* m, float l, float r, float b, float t, float n, float f) {
  KvSetNull4Matrix(m);
  m[0] = 2.0f / (r - l);
  m[5] = 2.0f / (t - b);
  // The eye looks along negative z: z = -n lands on -1 and z = -f on +1. The limits of each pair
  // must differ, since all three spans are divisors.
  m[10] = -2.0f / (f - n);
  m[12] = -(r + l) / (r - l);
  m[13] = -(t + b) / (t - b);
  m[14] = -(f + n) / (f - n);
  m[15] = 1.0f;
  return m;
}

void KvMul4MatrixRowCol(int row, int column, float& result, const float* a, const float* b) {
  result = a[row] * b[4 * column] + a[row + 4] * b[4 * column + 1] + a[row + 8] * b[4 * column + 2] +
           a[row + 12] * b[4 * column + 3];
}

void KvMul4Matrix(float* result, const float* a, const float* b) {
  // Elements are stored while a and b are still being read, which is why result may not share
  // their storage.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) KvMul4MatrixRowCol(r, c, result[4 * c + r], a, b);
}

void KvMul4MatrixVector(float* result, const float* m, const float* v) {
  // The copies let result be the same array as v.
  float x = v[0], y = v[1], z = v[2], w = v[3];
  for (int i = 0; i < 4; ++i) result[i] = m[i] * x + m[4 + i] * y + m[8 + i] * z + m[12 + i] * w;
}

void KvMul4Matrix3Vector(float* out, const float* m, const float* v) {
  float x = v[0], y = v[1], z = v[2];
  for (int i = 0; i < 3; ++i) out[i] = m[i] * x + m[4 + i] * y + m[8 + i] * z + m[12 + i];
}

void KvNormalize3Vector(float* v) {
  float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  v[0] /= l;
  v[1] /= l;
  v[2] /= l;
}

// A NaN difference fails the >= test and so counts as equal here, while the negated test in
// KvIsEqual3BBox makes NaN unequal.
int KvIsNotEqual4Matrix(const float* a, const float* b) {
  for (int i = 0; i < 16; ++i)
    if (std::fabs(a[i] - b[i]) >= kTolerance) return 1;
  return 0;
}

int KvIsEqual3BBox(const float* a, const float* b) {
  for (int i = 0; i < 6; ++i)
    if (!(std::fabs(a[i] - b[i]) < kTolerance)) return 0;
  return 1;
}

void KvUnion3BBox(float* result, const float* a, const float* b) {
  for (int i = 0; i < 3; ++i) {
    result[i] = a[i] < b[i] ? a[i] : b[i];
    result[i + 3] = a[i + 3] > b[i + 3] ? a[i + 3] : b[i + 3];
  }
}

void KvInter3BBox(float* result, const float* a, const float* b) {
  for (int i = 0; i < 3; ++i) {
    result[i] = a[i] > b[i] ? a[i] : b[i];
    result[i + 3] = a[i + 3] < b[i + 3] ? a[i + 3] : b[i + 3];
  }
}

void KvInc3BBox(float* result, const float* p, const float* box) {
  for (int i = 0; i < 3; ++i) {
    result[i] = p[i] < box[i] ? p[i] : box[i];
    result[i + 3] = p[i] > box[i + 3] ? p[i] : box[i + 3];
  }
}

void KvSetEmpty3BBox(float* box) {
  box[0] = box[1] = box[2] = 1e20f;
  box[3] = box[4] = box[5] = -1e20f;
}

void KvTransform3BBox(float* result, const float* m, const float* box) {
  // An inverted box, such as the empty one, is copied unchanged; its corners would otherwise span
  // a huge valid box.
  bool valid = box[0] <= box[3] + kTolerance && box[1] <= box[4] + kTolerance && box[2] <= box[5] + kTolerance;
  if (!m || !valid) {
    std::memmove(result, box, 6 * sizeof(float));
    return;
  }
  float out[6];
  KvSetEmpty3BBox(out);
  for (int corner = 0; corner < 8; ++corner) {
    float p[4] = {box[(corner & 1) ? 3 : 0], box[(corner & 2) ? 4 : 1], box[(corner & 4) ? 5 : 2], 1.0f};
    float q[4];
    KvMul4MatrixVector(q, m, p);
    // The w of q is ignored, so m should be affine. Passing out as both input and output works
    // because KvInc3BBox reads only the element it is about to write.
    KvInc3BBox(out, q, out);
  }
  std::memcpy(result, out, sizeof out);
}

int KvIsPointUpperDualPlane(float x, float y, float z, const float* pl) {
  float s = pl[0] * x + pl[1] * y + pl[2] * z + pl[3];
  // The second plane lies e further along: with normal (0, 0, 1) and offset 0, e is 0.0625, so z =
  // -1 scores 0, z = 0.05 scores 1 and z = 0.1 scores 2.
  float e = 0.0625f / (pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2]);
  return (s >= 0.0f ? 1 : 0) + (s - e >= 0.0f ? 1 : 0);
}

int IsBBoxUpperDualPlane(const float* box, const float* plane) {
  int total = 0;
  for (int corner = 0; corner < 8; ++corner)
    total += KvIsPointUpperDualPlane(box[(corner & 1) ? 3 : 0], box[(corner & 2) ? 4 : 1], box[(corner & 4) ? 5 : 2],
                                     plane);
  // A corner scores 0 to 2, so 0 means that all eight lie below both planes and 16 that none lies
  // below the upper one.
  if (total == 0) return 1;
  if (total == 16) return 2;
  return 0;
}

void Kv3AlgToPolar(const float* d, float& azimuth, float& elevation) {
  float h = std::sqrt(d[0] * d[0] + d[1] * d[1]);
  if (h >= 0.00001f) {
    float c = d[0] / h;
    // Rounding can push the quotient just past 1, where acos returns NaN.
    if (c > 1.0f) c = 1.0f;
    if (c < -1.0f) c = -1.0f;
    azimuth = std::acos(c);
    if (d[1] < 0.0f) azimuth = -azimuth;
    float z = d[2] > 1.0f ? 1.0f : (d[2] < -1.0f ? -1.0f : d[2]);
    elevation = std::asin(z);
  } else {
    azimuth = 0.0f;
    elevation = std::signbit(d[2]) ? -1.5707963267948966f : 1.5707963267948966f;
  }
}
