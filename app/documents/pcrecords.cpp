/*
 * Converts a facet read from a Windows document in place, by one of two layouts that share their
 * first 48 bytes and differ in how bytes 48 to 59 are treated.
 */
#include "documents/pcrecords.h"

#define PC_FACET_HEAD                                                                                          \
  {0, 1, CONV_BITS16, 0, nullptr}, {2, 2, CONV_RAW, 0, nullptr}, {4, 1, CONV_BE4, 0, nullptr},                 \
      {8, 4, CONV_RAW, 0, nullptr}, {12, 2, CONV_BE4, 0, nullptr}, {20, 4, CONV_BE2, 0, nullptr},              \
      {28, 4, CONV_BE4, 0, nullptr}, {44, 1, CONV_BE4, 0, nullptr}

ENDIAN_LAYOUT(kLayoutPcFacet, "Windows FACET", kPcFacetSize, PC_FACET_HEAD, {48, 3, CONV_BE4, 0, nullptr},
              {60, 8, CONV_RAW, 0, nullptr});

ENDIAN_LAYOUT(kLayoutPcPolygonFacet, "Windows polygon FACET", kPcFacetSize, PC_FACET_HEAD,
              {48, 20, CONV_RAW, 0, nullptr});

void Facet_ConvertPCtoMACIndian(void* facet) {
  const uint8_t* f = static_cast<const uint8_t*>(facet);
  // The conversion rewrites these flag bytes, so the layout has to be chosen first.
  const bool polygon = (f[0] & 0x04) != 0;
  Endian_Convert(facet, polygon ? kLayoutPcPolygonFacet : kLayoutPcFacet, kToFile);
}
