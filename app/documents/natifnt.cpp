#include "documents/natifnt.h"
#include "panels/palette.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "documents/byteorder.h"
#include "documents/chunkio.h"
#include "documents/dimrecords.h"
#include "documents/natif.h"
#include "documents/natifreport.h"
#include "model/layer.h"
#include "model/model.h"
#include "platform/files.h"
#include "shell/variables.h"
#include "dimensions/cotation.h"
#include "model/heap.h"
#include "view/planes.h"
#include "view/projection.h"
#include "documents/povrecords.h"
#include "viewpoints/povarray.h"
#include "viewpoints/pov.h"
#include "windowing/statusbar.h"
#include "drawing/editline.h"

namespace {

using namespace natif_tag;
constexpr uint32_t VRBU = Chunk_Tag("VRBU"), LNS2 = Chunk_Tag("LNS2");

constexpr uint32_t kPovRecord = 364;      // a point of view of the Windows layout
constexpr uint32_t kPovLayerCountAt = 252;
constexpr uint32_t kPaletteRecord = 48;
constexpr uint32_t kPaletteEntries = 1024;
constexpr uint32_t kCombinationCountAt = 44;
constexpr uint32_t kOldLineType = 28;     // six signed 32-bit lengths and their count
constexpr uint32_t kOldLineTypes = 10;
constexpr uint32_t kOldLineLengths = 6;

void ShowStatus(const char* text) { SBAR_Action(SBAR_SETTEXT | SBAR_BACKCOLOR, 1, text, 0, &COLOR_TIPYELLOW, 0, nullptr); }

// A little-endian payload: every read stays inside it.
struct LEPAYLOAD {
  const uint8_t* data;
  uint32_t size;
  uint32_t pos = 0;
  uint32_t Remaining() const { return size - pos; }
  bool U32(uint32_t* v) {
    if (Remaining() < 4) return false;
    *v = Endian_GetLE32(data + pos);
    pos += 4;
    return true;
  }
  const uint8_t* Take(uint32_t n) {
    if (Remaining() < n) return nullptr;
    const uint8_t* p = data + pos;
    pos += n;
    return p;
  }
  // A count of records of `recSize` bytes that must fit in what remains.
  bool Count(uint32_t* n, uint32_t recSize) { return U32(n) && *n <= Remaining() / recSize; }
};

// n records of `recSize` bytes, each followed by its list of (count at `countAt`) 32-bit numbers.
bool SkipRecordsWithLists(LEPAYLOAD& p, uint32_t n, uint32_t recSize, uint32_t countAt, bool countBigEndian) {
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* rec = p.Take(recSize);
    if (!rec) return false;
    const uint32_t count = countBigEndian ? Endian_GetBE32(rec + countAt) : Endian_GetLE32(rec + countAt);
    if (count > p.Remaining() / 4) return false;
    p.Take(count * 4);
  }
  return true;
}

// Layer combinations: the size field of the first record chooses the layout of all of them.
int CheckCombinations(LEPAYLOAD p) {
  uint32_t n = 0;
  if (!p.U32(&n)) return 13;
  if (int32_t(n) <= 0) return 0;
  if (p.Remaining() < 4) return 15;
  switch (Endian_GetLE32(p.data + p.pos)) {
    case 0: case 52: return SkipRecordsWithLists(p, n, 52, kCombinationCountAt, false) ? 0 : 17;
    case 56: return SkipRecordsWithLists(p, n, 56, kCombinationCountAt, false) ? 0 : 21;
    case 64: return SkipRecordsWithLists(p, n, 64, kCombinationCountAt, true) ? 0 : 25;  // count stored big-endian
    default: return 0;  // a layout of no known size: nothing more of the chunk is read
  }
}

int CheckPovs(LEPAYLOAD p) {
  uint32_t n = 0;
  if (!p.U32(&n)) return 29;
  return SkipRecordsWithLists(p, n, kPovRecord, kPovLayerCountAt, false) ? 0 : 31;
}

// A point of view of the Windows layout (364 bytes, host order) as the stored 388-byte record: the first 340
// bytes as they are, the window rectangle from the older 32-bit fields (at least 30 high), the render type from
// the older word; view kinds of documents of revision 1 or less renumbered.
void PovFromWindows(const uint8_t* w, uint8_t stored[kPovSize]) {
  // The Windows program's memory form is little-endian with its bit fields in the same order as this program's
  // memory form on its (little-endian) hosts: the record is taken as it is and converted like a live one.
  uint8_t m[kPovSize] = {};
  std::memcpy(m, w, 340);
  auto put32 = [&m](size_t at, int32_t v) { std::memcpy(m + at, &v, 4); };
  auto le32 = [w](size_t at) { return int32_t(Endian_GetLE32(w + at)); };
  put32(0, int32_t(kPovSize));
  // The corners are any 32-bit numbers: the height is taken in 64 bits.
  const int64_t top = le32(344), left = le32(340), right = le32(348);
  int64_t bottom = le32(352);
  if (bottom - top < 30) bottom = top + 30;
  const int16_t rect[4] = {int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
  std::memcpy(m + 340, rect, sizeof rect);
  put32(348, le32(356));
  put32(352, le32(356));
  put32(256, 0);  // the list word carried no meaning
  if (iNatifFileRevisionLevel <= 1) {
    const int32_t kind = le32(264);
    put32(264, kind == 2 ? 8 : kind == 3 ? 2 : kind == 7 ? 3 : kind == 8 ? 7 : kind);
  }
  POV_ConvertEndian(m, kToFile);
  std::memcpy(stored, m, kPovSize);
}

// The list of points of view into the document's, each with its layer list.
int ReadPovs(LEPAYLOAD p) {
  if (const int code = CheckPovs(p)) return code;
  uint32_t n = 0;
  p.U32(&n);
  std::vector<uint8_t> table(4);
  Endian_PutBE32(table.data(), n);
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* rec = p.Take(kPovRecord);
    const uint32_t count = Endian_GetLE32(rec + kPovLayerCountAt);
    uint8_t stored[kPovSize];
    PovFromWindows(rec, stored);
    table.insert(table.end(), stored, stored + kPovSize);
    const uint8_t* list = p.Take(count * 4);
    for (uint32_t k = 0; k < count; ++k) {
      uint8_t be[4];
      Endian_PutBE32(be, Endian_GetLE32(list + 4 * k));
      table.insert(table.end(), be, be + 4);
    }
  }
  std::vector<POVENTRY> povs;
  size_t at = 4;
  if (!Pov_ReadStoredEntries(table.data(), table.size(), n, &at, povs)) return 31;
  pPov = std::move(povs);
  pTvScene.clear();
  Pov_MatchScenes();
  iNumCurPov = -1;
  return 0;
}

int ReadCurrentPov(LEPAYLOAD p) {
  const uint8_t* rec = p.Take(kPovRecord);
  if (!rec) return 35;
  uint8_t stored[kPovSize];
  PovFromWindows(rec, stored);
  if (pCurPov) {
    POV_StoredToLive(stored, *pCurPov);
    Pov_Calcul(pCurPov, 47);
  }
  return 0;
}

int CheckPalettes(LEPAYLOAD p) {
  uint32_t n = 0;
  if (!p.Count(&n, kPaletteRecord + kPaletteEntries)) return 37;
  return 0;
}

// The stored line types of a native document: a big-endian count and the 80-byte records.
std::vector<uint8_t> StoredLineTypes(const EDITLINE* types, uint32_t n) {
  std::vector<uint8_t> out(4 + size_t(n) * sizeof(EDITLINE));
  Endian_PutBE32(out.data(), n);
  if (n) {
    std::memcpy(out.data() + 4, types, size_t(n) * sizeof(EDITLINE));
    EditLine_ConvertEndian(out.data() + 4, n);
  }
  return out;
}

// Ten older line types: lengths alternate dash and gap, gaps become negative.
int ReadOldLineTypes(NATIFREADSTATE& rs, LEPAYLOAD p) {
  const uint8_t* old = p.Take(kOldLineTypes * kOldLineType);
  if (!old) return 57;  // the chunk is cut short
  EDITLINE types[kOldLineTypes];
  std::memset(types, 0, sizeof types);
  for (uint32_t k = 0; k < kOldLineTypes; ++k) {
    const uint8_t* rec = old + k * kOldLineType;
    const int32_t count = int32_t(Endian_GetLE32(rec + 24));
    if (count < 0 || count > int32_t(kOldLineLengths)) return 57;
    for (int32_t i = 0; i < count; ++i) {
      const float length = float(int32_t(Endian_GetLE32(rec + 4 * i)));
      types[k].flDash[i] = (i & 1) ? -length : length;
    }
    types[k].iNb = count;
  }
  (void)rs;
  const std::vector<uint8_t> stored = StoredLineTypes(types, kOldLineTypes);
  return EditLine_ReadStored(stored.data(), uint32_t(stored.size())) ? 0 : 56;
}

int ReadLineTypes(NATIFREADSTATE& rs, LEPAYLOAD p) {
  uint32_t n = 0;
  if (!p.Count(&n, sizeof(EDITLINE))) return 59;
  std::vector<EDITLINE> types(n);
  if (n) std::memcpy(types.data(), p.Take(n * uint32_t(sizeof(EDITLINE))), n * sizeof(EDITLINE));
  (void)rs;
  const std::vector<uint8_t> stored = StoredLineTypes(types.data(), n);
  return EditLine_ReadStored(stored.data(), uint32_t(stored.size())) ? 0 : 59;
}

// A table of fixed records stored as they are held.
template <typename T>
int ReadTable(LEPAYLOAD p, T** table, int* count, int* current, int countCode) {
  uint32_t n = 0;
  if (!p.Count(&n, sizeof(T))) return countCode;
  if (*table) AllocPtr2_(table, 0, 0);
  *count = 0;
  if (n == 0) return 0;
  if (!AllocPtr2_(table, 0, int(n * sizeof(T)))) return countCode + 2;
  std::memcpy(*table, p.Take(n * uint32_t(sizeof(T))), n * sizeof(T));
  *count = int(n);
  *current = 0;
  return 0;
}

// Layer headers: found by number or created, then the fields the document sets and the repairs of its version.
int ReadLayerHeaders(const NATIFREADSTATE& rs, LEPAYLOAD p) {
  uint32_t n = 0;
  if (!p.Count(&n, LAYER_STOREDSIZE)) return 51;
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* h = p.Take(LAYER_STOREDSIZE);
    const int32_t number = int32_t(Endian_GetLE32(h + 4));
    if (number < 0 || number > LAYER_MAXNUM) return 55;
    LAYER* layer = LAY_GetPtr(number);
    if (!layer) layer = LAY_Create(number, 0, 1);
    if (!layer) return 55;
    std::memcpy(layer->szName, h + 8, LAYER_NAMELEN - 1);
    layer->szName[LAYER_NAMELEN - 1] = 0;
    layer->iColor = int32_t(Endian_GetLE32(h + 160));
    layer->iPenWidth = int32_t(Endian_GetLE32(h + 164));
    layer->iThickness = int32_t(Endian_GetLE32(h + 168));
    layer->iLineType = int32_t(Endian_GetLE32(h + 172));
    layer->iGraphic = int32_t(Endian_GetLE32(h + 176));
    const uint16_t flags = uint16_t(h[268] | (h[269] << 8));
    layer->wFlags = uint16_t((layer->wFlags & ~3u) | (flags & 3u));
    layer->iIconX = int32_t(Endian_GetLE32(h + 276));
    layer->iIconY = int32_t(Endian_GetLE32(h + 280));
    const uint32_t angle = Endian_GetLE32(h + 296);
    std::memcpy(&layer->flAngle, &angle, 4);
    layer->iParam = int32_t(Endian_GetLE32(h + 300));
    // A document without a header names no version: its layers are taken as stored.
    if (rs.version[0]) Natif_RepairLayer(layer, rs.version);
  }
  return 0;
}

// The status-bar name of each chunk that is read.
const char* StatusName(uint32_t tag) {
  static const struct {
    uint32_t tag;
    const char* name;
  } names[] = {
      {GEOM, "TAG_COMPACTEDBLOC"}, {LYCB, "TAG_LAYERCOMBINATION"}, {POVP, "TAG_POV"}, {POVC, "TAG_CURPOV"},
      {VARS, "TAG_VAR"},           {CLUT, "TAG_PAL"},              {CVAR, "TAG_CVAR"}, {LYDT, "TAG_LAYERDATA"},
      {LNS2, "TAG_LINESTYLE2"},    {LNS3, "TAG_LINESTYLE3"},       {natif_tag::PLAN, "TAG_PLAN"},
      {natif_tag::PROJ, "TAG_PROJ"}, {CTSC, "TAG_CTSC"},
  };
  for (const auto& n : names)
    if (n.tag == tag) return n.name;
  return nullptr;
}

// One chunk after the first; 0 handled or passed over, else the error code.
int HandleChunk(NATIFREADSTATE& rs, uint32_t tag, LEPAYLOAD p) {
  switch (tag) {
    case REVL: {
      uint32_t rev = 0;
      if (!p.U32(&rev)) return 11;
      iNatifFileRevisionLevel = rev;
      return 0;
    }
    case GEOM:
      if (p.size == 0) return 0;
      return Natif_ReadEarliestBloc(p.data, p.size, 0) ? 0 : 12;
    // The palettes have a layout of their own in these documents: they are checked and passed over. The layer
    // combinations and the points of view are read.
    case LYCB: {
      const int code = CheckCombinations(p);
      if (code) return code;
      rs.combinationsRead = Combinaison_ReadWindowsChunk(p.data, p.size, &rs.combinations);
      return rs.combinationsRead ? 0 : 13;
    }
    case POVP: return ReadPovs(p);
    case POVC: return ReadCurrentPov(p);
    case CLUT: {
      const int code = CheckPalettes(p);
      if (code == 0 && !Pal_ReadListBlock(p.data, p.size, true)) return 37;
      return code;
    }
    case VARS:
      Variable_NatifLoadBytes(p.data, p.size, 0);  // its result is not used: the variables read are kept
      return 0;
    case CVAR: {
      if (p.size < uint32_t(kCVARSize)) return 43;
      uint8_t stored[kCVARSize];
      for (int i = 0; i < kCVARSize; i += 4) Endian_PutBE32(stored + i, Endian_GetLE32(p.data + i));
      int layer = 0;
      if (!Model_ReadCVAR(stored, kCVARSize, &layer)) return 43;
      rs.currentLayer = layer;
      return 0;
    }
    case LYDT: return ReadLayerHeaders(rs, p);
    case LNS2: return ReadOldLineTypes(rs, p);
    case LNS3: return ReadLineTypes(rs, p);
    case natif_tag::PLAN: return ReadTable(p, &pPlan, &iNbPlan, &iNumCurPlan, 63);
    case natif_tag::PROJ: return ReadTable(p, &pProj, &iNbProj, &iNumCurProj, 67);
    case CTSC: {
      uint32_t bits = 0;
      if (!p.U32(&bits)) return 71;
      float scale;
      std::memcpy(&scale, &bits, 4);
      if (scale > 0.0f) flCotationViewScale = scale;
      return 0;
    }
    default:
      return 0;  // passed over by its length
  }
}

int Fail(NATIFREADSTATE& rs, int code, int* out) {
  char text[32];
  std::snprintf(text, sizeof text, "ERROR EXIT (%i)", code);
  ShowStatus(text);
  if (out) *out = code;
  return Natif_EndRead(rs, 0);
}

}  // namespace

int NatifNT_ReadDocument(const uint8_t* data, size_t size, int* code) {
  if (code) *code = 0;
  iNatifFileRevisionLevel = 0;
  bNatifLoadIncomplete = 0;
  NATIFREADSTATE rs;
  rs.held = gNatifHeld;
  size_t pos = 0;
  bool first = true;
  while (pos < size) {
    if (size - pos < 4) return Fail(rs, 2, code);
    const uint32_t tag = Endian_GetBE32(data + pos);  // the tag's characters in file order
    if (size - pos < 8) return Fail(rs, 4, code);
    const uint32_t length = Endian_GetLE32(data + pos + 4);
    const size_t start = pos + 8;
    if (length > size - start) return Fail(rs, 4, code);
    LEPAYLOAD p{data + start, length};
    if (first) {
      if (tag != VRKW && tag != VRBU) return Fail(rs, 9, code);
      if (length != 0) {
        // The text field cut short, then the version text cut short.
        if (length < kDocHeaderTextSize) return Fail(rs, 6, code);
        if (length < sizeof(DOCHEADER)) return Fail(rs, 8, code);
        Natif_TakeHeader(rs, p.data);
      }
      first = false;
    } else {
      if (const char* name = StatusName(tag)) ShowStatus(name);
      if (const int err = HandleChunk(rs, tag, p)) return Fail(rs, err, code);
    }
    pos = start + length;  // every chunk ends where its length says
  }
  if (first) return Fail(rs, 2, code);
  ShowStatus("FINISHING");
  if (!Natif_FinishRead(rs)) {
    char text[32];
    std::snprintf(text, sizeof text, "ERROR EXIT (%i)", 73);
    ShowStatus(text);
    if (code) *code = 73;
    return 0;
  }
  ShowStatus("OK EXIT");
  return 1;
}

int NatifNT_LoadFromPath(const std::string& path) {
  std::vector<uint8_t> bytes;
  int16_t err = 0;
  // Read-only: a document that cannot be written opens all the same.
  if (!plat::ReadWholeFile(path, bytes, &err)) {
    NATIFREADSTATE rs;
    rs.held = gNatifHeld;
    return Fail(rs, 1, nullptr);
  }
  return NatifNT_ReadDocument(bytes.data(), bytes.size());
}

int NatifNT_AcceptPath(const std::string& path) {
  uint8_t tag[4];
  if (Natif_ReadFirstBytes(path, tag, 4) < 4) return 0;
  const uint32_t t = Endian_GetBE32(tag);
  return (t == natif_tag::VRKW || t == VRBU) ? 1 : 0;
}

int NatifNT_Accept(const FSRef* file) { return file ? NatifNT_AcceptPath(file->path) : 0; }

int NatifNT_FileLoad(const FSRef* file) { return file ? NatifNT_LoadFromPath(file->path) : 0; }
