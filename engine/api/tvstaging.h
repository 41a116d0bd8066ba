// Staging of the object being built (polygon corners and edges), shared by the intake functions.
#pragma once

#include <cstdint>

#include "api/tvengine.h"

extern KV_API float __XYZ[3 * TV_MAX_POLY_VERTICES];
extern KV_API uint32_t __IXYZ[TV_MAX_POLY_VERTICES];
extern KV_API float __RGB[3 * TV_MAX_POLY_VERTICES];
extern KV_API float __A[TV_MAX_POLY_VERTICES];
extern KV_API float __UV[2 * TV_MAX_POLY_VERTICES];
extern KV_API uint32_t __IP[TV_MAX_POLY_VERTICES];
extern KV_API uint32_t __IT[3 * TV_MAX_POLY_VERTICES];
extern KV_API uint32_t __IQ[4 * TV_MAX_POLY_VERTICES];
extern KV_API uint32_t __VtxN, __IPN, __ITN, __IQN;
extern KV_API int __IsPolyVertexSession, __IsPolyVertexTransparent;
extern KV_API int __ObjectTextureIsTransparent;
extern KV_API const float* __TXYZ;
extern KV_API uint32_t __TXYZN, __TXYZStride;

// Null before TvBeginEdgeStaging succeeds and again after TvEndEdgeStaging; edges sent then are
// dropped without a report.
extern KV_API uint8_t* __IsEIndex;
extern KV_API float* __EXYZ;
extern KV_API uint32_t* __IEXYZ;
extern KV_API uint8_t* __ERGB;
extern KV_API uint32_t __EN, __EN2, __EN6;

// Returns 1 when the edge tables are in place, also if they already were, and 0 after a failed
// allocation.
KV_API int TvBeginEdgeStaging();
KV_API void TvEndEdgeStaging();
// Resets counts and flags only; the tables stay allocated and keep their old contents.
KV_API void TvClearStaging();
