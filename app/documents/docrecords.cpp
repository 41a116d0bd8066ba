#include "documents/docrecords.h"

ENDIAN_LAYOUT(kLayoutCombinaison, "COMBINAISON", 64,
              {0, 1, CONV_BE4, 0, nullptr}, {4, 40, CONV_RAW, 0, nullptr}, {44, 1, CONV_BE4, 0, nullptr},
              {48, 4, CONV_RAW, 0, nullptr}, {52, 1, CONV_BE4, 0, nullptr}, {56, 2, CONV_BE2, 0, nullptr},
              {60, 1, CONV_BITS, 0, nullptr}, {61, 1, CONV_RAW, 0, nullptr}, {62, 2, CONV_CLEAR, 0, nullptr});

ENDIAN_LAYOUT(kLayoutImagePool, "image-pool entry", 556, {0, 256, CONV_RAW, 0, nullptr},
              {256, 1, CONV_BE4, 0, nullptr}, {260, 276, CONV_RAW, 0, nullptr}, {536, 2, CONV_BE4, 0, nullptr},
              {544, 12, CONV_RAW, 0, nullptr});

ENDIAN_LAYOUT(kLayoutDeskObjectToFile, "DeskObject", 36,
              {0, 8, CONV_RAW, 0, nullptr}, {8, 2, CONV_BE2, 0, nullptr}, {12, 1, CONV_BE4, 0, nullptr},
              {16, 2, CONV_BE2, 0, nullptr}, {20, 4, CONV_RAW, 0, nullptr}, {24, 2, CONV_BE4, 0, nullptr},
              {32, 4, CONV_RAW, 0, nullptr});

ENDIAN_LAYOUT(kLayoutDeskObjectFromFile, "DeskObject", 36,
              {0, 8, CONV_RAW, 0, nullptr}, {8, 2, CONV_BE2, 0, nullptr}, {12, 1, CONV_BE4, 0, nullptr},
              {16, 2, CONV_BE2, 0, nullptr}, {20, 1, CONV_BE4, 0, nullptr}, {24, 2, CONV_BE4, 0, nullptr},
              {32, 4, CONV_RAW, 0, nullptr});

ENDIAN_LAYOUT(kLayoutPrintData, "LAYOUT_DOCUMENTPRINTDATA", 64,
              {0, 16, CONV_RAW, 0, nullptr}, {16, 8, CONV_BE2, 0, nullptr}, {32, 2, CONV_BE8, 0, nullptr},
              {48, 4, CONV_BE4, 0, nullptr});

ENDIAN_LAYOUT(kLayoutPaperSheet, "LAYOUT_PAPERSHEET", 152,
              {0, 8, CONV_BE8, 0, nullptr}, {64, 2, CONV_BE4, 0, nullptr}, {72, 2, CONV_BE8, 0, nullptr},
              {88, 1, CONV_SUB, 0, &kLayoutPrintData});

ENDIAN_LAYOUT(kLayoutLayout, "Layout", 492,
              {0, 1, CONV_BE4, 0, nullptr}, {4, 268, CONV_RAW, 0, nullptr}, {272, 4, CONV_BE2, 0, nullptr},
              {280, 1, CONV_BE8, 0, nullptr}, {288, 2, CONV_BE8, 0, nullptr},
              {304, 1, CONV_SUB, 0, &kLayoutPaperSheet}, {456, 4, CONV_RAW, 0, nullptr},
              {460, 1, CONV_BE4, 0, nullptr}, {464, 8, CONV_RAW, 0, nullptr}, {472, 1, CONV_CLEARBITS, 0x01, nullptr},
              {473, 19, CONV_RAW, 0, nullptr});

ENDIAN_LAYOUT(kLayoutLayoutView, "layout view", 456,
              {0, 3, CONV_BE4, 0, nullptr}, {12, 4, CONV_RAW, 0, nullptr}, {16, 3, CONV_BE2, 0, nullptr},
              {22, 2, CONV_RAW, 0, nullptr}, {24, 3, CONV_BE4, 0, nullptr}, {36, 3, CONV_BE2, 0, nullptr},
              {42, 350, CONV_RAW, 0, nullptr}, {392, 2, CONV_BE4, 0, nullptr}, {400, 4, CONV_BE8, 0, nullptr},
              {432, 4, CONV_RAW, 0, nullptr}, {436, 2, CONV_BE2, 0, nullptr}, {440, 16, CONV_RAW, 0, nullptr});

ENDIAN_LAYOUT(kLayoutUserScale, "USERSCALE", 8, {0, 4, CONV_RAW, 0, nullptr}, {4, 1, CONV_BE4, 0, nullptr});

void Combinaison_COMBINAISONConvertIndian(void* c) { Endian_Convert(c, kLayoutCombinaison, kToFile); }
void ImagePool_ConvertEndian(void* entry) { Endian_Convert(entry, kLayoutImagePool, kToFile); }
void ObjOnDesk_DeskObjectConvertEndian(void* o) { Endian_Convert(o, kLayoutDeskObjectToFile, kToFile); }
void ObjOnDesk_DeskObjectConvertBigToHostEndian(void* o) { Endian_Convert(o, kLayoutDeskObjectFromFile, kFromFile); }
