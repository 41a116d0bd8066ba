/*
 * Converts a key/value block in place by walking its entries, and reports a block whose walk stops
 * early. Walk handles both directions and calls itself for directories; a hook may convert raw
 * entries by name. The object data base functions wrap it without a hook, and the reading one
 * compares the end position with the block size to decide on a warning. Warning scopes share two
 * counters that limit how many message boxes appear.
 */
#include "documents/database.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "documents/byteorder.h"
#include "drawing/drawwin.h"
#include "platform/system.h"
#include "windowing/msgbox.h"

const char* const kDataBaseCorruptedTitle = "Warning:  DataBase looks corrupted";

static constexpr int kMaxDepth = 64;

// Width of the fixed data of a type and the width of its numbers (0: bytes kept as they are).
static void TypeShape(uint16_t type, uint32_t* dataSize, unsigned* width) {
  *width = 0;
  // The count of numbers follows from size over width: type 7 holds 12 / 4 = 3 numbers of 4 bytes.
  // Types left at width 0 are not swapped, whatever their size.
  switch (type) {
    case 1: *dataSize = 1; break;
    case 2: *dataSize = 2; *width = 2; break;
    case 3: case 4: *dataSize = 4; *width = 4; break;
    case 5: *dataSize = 8; *width = 8; break;
    case 6: *dataSize = 8; *width = 4; break;
    case 7: *dataSize = 12; *width = 4; break;
    case 8: *dataSize = 16; *width = 8; break;
    case 9: *dataSize = 24; *width = 8; break;
    case 10: *dataSize = 777; break;
    case 11: *dataSize = 16; break;
    case 12: *dataSize = 8; break;
    default: *dataSize = 0; break;
  }
}

static uint32_t Walk(uint8_t* b, uint32_t end, uint32_t pos, int dir, DBRAWHOOK hook, int depth) {
  if (depth > kMaxDepth || pos > end || end - pos < 2) return pos;
  uint16_t count;
  // The count is usable only in memory order, so it is read before the swap when saving and after
  // it when loading. Entry sizes and types below follow the same rule.
  if (dir == kToFile) {
    count = uint16_t(b[pos] | (b[pos + 1] << 8));
    Endian_SwapInPlace(b + pos, 2, 1);
  } else {
    Endian_SwapInPlace(b + pos, 2, 1);
    count = uint16_t(b[pos] | (b[pos + 1] << 8));
  }
  pos += 2;
  for (uint32_t i = 0; i < count; ++i) {
    if (end - pos < 6) return pos;
    uint8_t* e = b + pos;
    uint32_t size;
    uint16_t type;
    if (dir == kToFile) {
      size = Endian_GetLE32(e);
      type = uint16_t(e[4] | (e[5] << 8));
      Endian_SwapInPlace(e, 4, 1);
      Endian_SwapInPlace(e + 4, 2, 1);
    } else {
      Endian_SwapInPlace(e, 4, 1);
      Endian_SwapInPlace(e + 4, 2, 1);
      size = Endian_GetLE32(e);
      type = uint16_t(e[4] | (e[5] << 8));
    }
    // Six header bytes and the name's NUL make 7 the smallest entry. The header has already been
    // swapped when the walk stops here.
    if (size < 7 || size > end - pos) return pos;
    const uint8_t* nul = static_cast<const uint8_t*>(memchr(e + 6, 0, size - 6));
    if (!nul) return pos;
    // For an entry at 2 of size 15 with a 4-letter name, the data starts at 2 + 6 + 4 + 1 = 13 and
    // the entry ends at 17, leaving 4 data bytes.
    const uint32_t dataStart = uint32_t(nul - b) + 1;
    const uint32_t entryEnd = pos + size;
    const uint32_t dataLen = entryEnd - dataStart;
    if (type == 0) {
      // The directory's own end bounds the nested walk, so its entries cannot reach into the next
      // sibling.
      Walk(b, entryEnd, dataStart, dir, hook, depth + 1);
    } else if (type == 102) {
      if (hook) hook(reinterpret_cast<const char*>(e + 6), b + dataStart, dataLen, dir);
    } else {
      uint32_t need;
      unsigned width;
      TypeShape(type, &need, &width);
      // Data shorter than its type needs stays as it is; bytes beyond the needed size are not
      // touched.
      if (width && dataLen >= need) Endian_SwapInPlace(b + dataStart, width, need / width);
    }
    pos = entryEnd;
  }
  return pos;
}

uint32_t DataBase_Convert(void* block, uint32_t blockSize, uint32_t position, int direction, DBRAWHOOK hook) {
  if (!block) return position;
  return Walk(static_cast<uint8_t*>(block), blockSize, position, direction, hook, 0);
}

static int gWarningScopes = 0;   // open DATABASEWARNINGSCOPEs
static int gWarningsInScope = 0;

DATABASEWARNINGSCOPE::DATABASEWARNINGSCOPE() {
  // Only the outermost scope resets the count, so nested scopes share one visible warning.
  if (gWarningScopes++ == 0) gWarningsInScope = 0;
}
DATABASEWARNINGSCOPE::~DATABASEWARNINGSCOPE() { --gWarningScopes; }

void DataBase_WarnCorrupted(const char* text) {
  if (gWarningScopes > 0 && gWarningsInScope++ > 0) {
    plat::LogLine(std::string(kDataBaseCorruptedTitle) + " - " + text);
    return;
  }
  MessageBox(hwndDraw, text, kDataBaseCorruptedTitle, 129);
}

int ObjectDataBase_ConvertBig2LittleIndian(void* block, uint32_t blockSize, uint32_t position, const char* layerName,
                                           const char* objectName) {
  // An empty block walked from 0 ends at 0 and counts as sound.
  if (DataBase_Convert(block, blockSize, position, kFromFile, nullptr) == blockSize) return 1;
  char text[200];
  if (layerName && objectName)
    snprintf(text, sizeof text, "Layer %s : Object %s", layerName, objectName);
  else
    snprintf(text, sizeof text, "%s", "ObjectDataBase_ConvertBig2LittleIndian");
  DataBase_WarnCorrupted(text);
  return 0;
}

void ObjectDataBase_ConvertLittle2BigIndian(void* block, uint32_t blockSize, uint32_t position) {
  DataBase_Convert(block, blockSize, position, kToFile, nullptr);
}
