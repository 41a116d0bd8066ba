// Records of the Windows version's documents, which were written in that program's own (little-endian) order.
#pragma once

#include <cstdint>

#include "documents/byteorder.h"

constexpr uint32_t kPcFacetSize = 68;

extern const RECLAYOUT kLayoutPcFacet;
extern const RECLAYOUT kLayoutPcPolygonFacet;

// Turns a 68-byte facet of a Windows-version file into the stored (big-endian) order of facets: its first two
// bytes are one 16-bit bit-field mirrored as a whole; the numbers are reversed as a facet's are, the node words
// at +48 to +59 only when the facet is not a polygon (memory bit 2 of the flags, read before the conversion).
void Facet_ConvertPCtoMACIndian(void* facet);
