// 4x4 matrices (16 floats, column order: row r, column c at 4c + r), 4-component vectors and axis-aligned boxes
// (minimum x, y, z then maximum x, y, z). The empty box has minima 1e20 and maxima -1e20.
#pragma once

#include "base/kvapi.h"

KV_API void KvSetNull4Matrix(float* m);
KV_API float* KvIdentity4Matrix(float* m);
KV_API double* KvIdentity4Matrix(double* m);
KV_API void KvCopy4Matrix(float* destination, const float* source);
KV_API void KvSetScale4Matrix(float* m, float sx, float sy, float sz);
KV_API void KvSetTranslate4Matrix(float* m, float tx, float ty, float tz);
KV_API float* KvSetOrtho4Matrix(float* m, float left, float right, float bottom, float top, float nearZ, float farZ);
KV_API void KvMul4MatrixRowCol(int row, int column, float& result, const float* a, const float* b);
KV_API void KvMul4Matrix(float* result, const float* a, const float* b);  // result distinct from a and b
KV_API void KvMul4MatrixVector(float* result, const float* m, const float* v);
// out = the first three rows of M (x, y, z, 1).
KV_API void KvMul4Matrix3Vector(float* out, const float* m, const float* v);
KV_API void KvNormalize3Vector(float* v);
KV_API int KvIsNotEqual4Matrix(const float* a, const float* b);
KV_API int KvIsEqual3BBox(const float* a, const float* b);
KV_API void KvUnion3BBox(float* result, const float* a, const float* b);
KV_API void KvInter3BBox(float* result, const float* a, const float* b);
KV_API void KvInc3BBox(float* result, const float* point, const float* box);
KV_API void KvTransform3BBox(float* result, const float* m, const float* box);
KV_API void KvSetEmpty3BBox(float* box);
KV_API int KvIsPointUpperDualPlane(float x, float y, float z, const float* plane);
KV_API int IsBBoxUpperDualPlane(const float* box, const float* plane);
KV_API void Kv3AlgToPolar(const float* direction, float& azimuth, float& elevation);
