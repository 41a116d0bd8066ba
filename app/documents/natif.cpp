#include "documents/natif.h"

#include "viewpoints/layout.h"
#include "viewpoints/layoutedit.h"
#include "documents/recovery.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <type_traits>

#include "dimensions/cotstylefile.h"
#include "documents/database.h"
#include "documents/dimrecords.h"
#include "documents/docrecords.h"
#include "documents/endian.h"
#include "documents/filestate.h"
#include "documents/natifreport.h"
#include "documents/natifzip.h"
#include "documents/povrecords.h"
#include "documents/scenerecords.h"
#include "display/scene.h"
#include "model/layer.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "shell/variables.h"
#include "dimensions/cotation.h"
#include "drawing/drawwin.h"
#include "model/bloc.h"
#include "model/bloc_legacy.h"
#include "model/block.h"
#include "model/heap.h"
#include "panels/grid.h"
#include "panels/linestyle.h"
#include "panels/notebook.h"
#include "panels/userscale.h"
#include "panels/palette.h"
#include "exchange/ifccatalog.h"
#include "exchange/ifctags.h"
#include "managers/objectmanager.h"
#include "view/names.h"
#include "view/planes.h"
#include "windowing/msgbox.h"
#include "windowing/progress.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "viewpoints/povarray.h"
#include "drawing/editline.h"

using namespace natif_tag;

const char* const szFilExtension = "vrxx";
const char* const szDocv14FileType = "YMDL";
const char* const szDocFileType = "XMDL";
const char* const szZipv14FileType = "YZDL";
const char* const kNatifHeaderText = "Vornik document";

std::vector<HELDCHUNK> gNatifHeld;
uint32_t iNatifFileRevisionLevel = 0;
int bNatifLoadIncomplete = 0;
bool bNatifInsideDamagedFrame = false;

void Natif_ClearHeld() {
  gNatifHeld.clear();
  Combinaison_AllDelete();
  Pov_ResetDocument();
  PaperSpace_ResetDocument();
}

// Renumbers a list of `count` big-endian layer entries at `list` into `out`; the entries kept.
static uint32_t RenumberList(const uint8_t* list, uint32_t count, const int* map, int h, std::vector<uint8_t>& out) {
  uint32_t kept = 0;
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t entry = Endian_GetBE32(list + 4 * k);
    const uint32_t number = entry & 0x0FFFFFFFu;
    if (number > uint32_t(h)) continue;
    uint8_t b[4];
    Endian_PutBE32(b, (entry & 0xF0000000u) | (uint32_t(map[number]) & 0x0FFFFFFFu));
    out.insert(out.end(), b, b + 4);
    ++kept;
  }
  return kept;
}

// A table of n records of `recSize` bytes, each followed by its layer list (count at `countAt`).
static std::vector<uint8_t> RenumberRecords(const std::vector<uint8_t>& in, uint32_t recSize, uint32_t countAt,
                                            const int* map, int h) {
  PAYLOAD p{in.data(), uint32_t(in.size()), 0, false};
  uint32_t n = 0;
  if (!p.BE32(&n)) return in;
  std::vector<uint8_t> out(in.begin(), in.begin() + 4);
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* rec = p.Take(recSize);
    if (!rec) return in;
    const uint32_t count = Endian_GetBE32(rec + countAt);
    const uint8_t* list = p.Take(count * 4);
    if (count && !list) return in;
    const size_t at = out.size();
    out.insert(out.end(), rec, rec + recSize);
    Endian_PutBE32(out.data() + at + countAt, RenumberList(list, count, map, h, out));
  }
  out.insert(out.end(), in.begin() + p.pos, in.end());
  return out;
}

void Natif_RenumberHeldLayers(const int* map, int h) {
  for (HELDCHUNK& c : gNatifHeld) {
    if (c.tag == POP2 && Natif_CheckPayload(POP2, c.payload.data(), uint32_t(c.payload.size()), kNatifRevision, 0))
      c.payload = RenumberRecords(c.payload, kPovSize, 252, map, h);
    else if ((c.tag == CAM1 || c.tag == CAM2 || c.tag == CAM3 || c.tag == CAM4) && c.payload.size() >= 4 &&
             Natif_CheckPayload(c.tag, c.payload.data(), uint32_t(c.payload.size()), kNatifRevision, 0)) {
      // The size, then the hyper point of view.
      const size_t end = std::min(4 + size_t(Endian_GetBE32(c.payload.data())), c.payload.size());
      std::vector<uint8_t> block(c.payload.begin() + 4, c.payload.begin() + long(end));
      Natif_RenumberHyperPovLayers(block, map, h);
      std::vector<uint8_t> out(4);
      Endian_PutBE32(out.data(), uint32_t(block.size()));
      out.insert(out.end(), block.begin(), block.end());
      out.insert(out.end(), c.payload.begin() + long(end), c.payload.end());
      c.payload = std::move(out);
    }
  }
  // The live points of view and static cameras.
  for (POVENTRY& e : pPov) {
    std::vector<uint32_t> kept;
    for (uint32_t entry : e.layers) {
      const uint32_t number = entry & 0x0FFFFFFFu;
      if (number <= uint32_t(h)) kept.push_back((entry & 0xF0000000u) | (uint32_t(map[number]) & 0x0FFFFFFFu));
    }
    e.layers = std::move(kept);
  }
  for (std::vector<uint8_t>& cam : StaticCam)
    if (!cam.empty()) Natif_RenumberHyperPovLayers(cam, map, h);
}

void Natif_RenumberHyperPovLayers(std::vector<uint8_t>& block, const int* map, int h) {
  // Its head (its point of view's layer count at +4 +252), then the layer entries.
  if (block.size() < kHyperPovHeadSize) return;
  const uint32_t count = Endian_GetBE32(block.data() + 4 + 252);
  if (count > (block.size() - kHyperPovHeadSize) / 4) return;
  std::vector<uint8_t> out(block.begin(), block.begin() + kHyperPovHeadSize);
  const uint32_t kept = RenumberList(block.data() + kHyperPovHeadSize, count, map, h, out);
  Endian_PutBE32(out.data() + 4 + 252, kept);
  out.insert(out.end(), block.begin() + long(kHyperPovHeadSize + 4 * size_t(count)), block.end());
  block = std::move(out);
}

// ---------------------------------------------------------------------------------------------------------------
// Versions and layer repairs.

bool Natif_VersionLower(const char* a, const char* b) { return strcmp(a, b) < 0; }

void Natif_RepairLayer(LAYER* layer, const char* version) {
  if (Natif_VersionLower(version, "5.079")) layer->wFlags |= 0x80;
  if (Natif_VersionLower(version, "5.091")) layer->wFlags |= 0x100;
  if (Natif_VersionLower(version, "5.0108")) layer->flAngle = 1.3089969f;
  if (Natif_VersionLower(version, "6.021")) layer->iParam = 128;
}

// ---------------------------------------------------------------------------------------------------------------
// Payload structure.

// n records of `recSize` bytes, each followed by (its count at `countAt`) × `itemSize` bytes.
static bool CheckRecordsWithLists(PAYLOAD& p, uint32_t n, uint32_t recSize, uint32_t countAt, uint32_t itemSize) {
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* rec = p.Take(recSize);
    if (!rec) return false;
    const uint32_t count = Endian_GetBE32(rec + countAt);
    if (count > p.Remaining() / itemSize) return false;
    p.Take(count * itemSize);
  }
  return !p.bad;
}

// A 32-bit size followed by that many bytes; an empty payload is accepted when `emptyOk`.
static bool CheckSized(PAYLOAD& p, bool emptyOk, uint32_t* size = nullptr, const uint8_t** block = nullptr) {
  if (p.size == 0) return emptyOk;
  uint32_t s;
  if (!p.BE32(&s)) return false;
  const uint8_t* b = p.Take(s);
  if (!b && s) return false;
  if (size) *size = s;
  if (block) *block = b;
  return !p.bad;
}

static bool CheckFixed(const PAYLOAD& p, uint32_t size) { return p.size >= size; }

static bool CheckCount(PAYLOAD& p, uint32_t recSize) {
  uint32_t n;
  if (!p.Count(&n, recSize)) return false;
  p.Take(n * recSize);
  return !p.bad;
}

static bool CheckHyperPov(const uint8_t* block, uint32_t size) {
  if (size < kHyperPovHeadSize) return false;
  const uint32_t n = Endian_GetBE32(block + 4 + 252);
  return n <= (size - kHyperPovHeadSize) / 4;
}

bool Natif_CheckPayload(uint32_t tag, const uint8_t* payload, uint32_t length, uint32_t revision, uint32_t nbPov) {
  (void)nbPov;
  PAYLOAD p{payload, length, 0, false};
  uint32_t n = 0;
  switch (tag) {
    case LYCB: {
      if (!p.BE32(&n)) return false;
      if (n == 0) return true;
      if (p.Remaining() < 4) return false;
      const uint32_t recSize = Endian_GetBE32(p.data + p.pos);
      if (recSize == 64) return CheckRecordsWithLists(p, n, 64, 44, 4);
      if (recSize == 0 || recSize == 52) return CheckRecordsWithLists(p, n, 52, 44, 4);
      return false;
    }
    case POP2:
      return p.Count(&n, kPovSize) && CheckRecordsWithLists(p, n, kPovSize, 252, 4);
    case POVP:
      return p.Count(&n, kOldPovSize) && CheckRecordsWithLists(p, n, kOldPovSize, 252, 4);
    case SCNP: return CheckCount(p, kTvSceneV0Size);
    case SNP1: return CheckCount(p, kTvSceneSize);
    case POC2: return CheckFixed(p, kPovSize);
    case POVC: return CheckFixed(p, kOldPovSize);
    case SCNC: return CheckFixed(p, kTvSceneV0Size);
    case SNC1: return CheckFixed(p, kTvSceneSize);
    case PODB: {
      if (!p.Count(&n, 4)) return false;
      for (uint32_t i = 0; i < n; ++i) {
        uint32_t s;
        if (!p.BE32(&s) || (s && !p.Take(s))) return false;
      }
      return true;
    }
    case PCDB: {
      uint32_t s;
      return p.BE32(&s) && (s == 0 || p.Take(s));
    }
    case POVF:
      return p.Count(&n, 284) && CheckRecordsWithLists(p, n, 284, 276, kPovFolderNameSize);
    case DFTF:
      return p.Count(&n, 284) && CheckRecordsWithLists(p, n, 284, 276, kLayoutFolderNameSize);
    case CAM1: case CAM2: case CAM3: case CAM4: {
      uint32_t s;
      const uint8_t* b;
      return CheckSized(p, false, &s, &b) && CheckHyperPov(b, s);
    }
    case VARS: case VARD: return CheckCount(p, 52);
    case USCL: case UPEN: return CheckCount(p, 8);
    case STYL: {
      if (!p.Count(&n, kDimStyleSize)) return false;
      for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* s = p.Take(kDimStyleSize);
        if (!s) return false;
        if (Endian_GetBE32(s + 112) != 0) {  // a text announced by its pointer slot
          uint32_t len;
          if (!p.BE32(&len) || len == 0 || !p.Take(len)) return false;
        }
      }
      return true;
    }
    case CLUT: return CheckCount(p, 48 + 1024);
    case CCOL: return CheckFixed(p, 1024);
    case CVAR: return CheckFixed(p, 16);
    case LYDT: return CheckCount(p, LAYER_STOREDSIZE);
    case LNS3: return CheckCount(p, kEditLineSize);
    case natif_tag::PLAN: return CheckCount(p, 80);
    case natif_tag::PROJ: return CheckCount(p, 104);
    case CTSC: return CheckFixed(p, 4);
    case GEOM:
      if (revision <= 2) return true;  // the earliest layer form, read straight from its bytes by its reader
      return CheckSized(p, true);
    case PSPA: case BLOC: return CheckSized(p, true);
    case WRK1: case WRKT: {
      uint32_t s;
      const uint8_t* b;
      if (!CheckSized(p, false, &s, &b) || s < 4) return false;
      const uint32_t count = Endian_GetBE32(b);
      return count <= (s - 4) / (tag == WRK1 ? 56u : 16u);
    }
    case OTSZ: return CheckFixed(p, 4);
    case OPER: return CheckFixed(p, 40);
    case OXGN: return CheckFixed(p, 8);
    case LLOK: return CheckFixed(p, 1);
    case FTYP: {
      if (!p.BE32(&n)) return false;
      if (n == 0) return true;
      uint32_t s;
      if (!p.BE32(&s) || n > s / 40) return false;
      return p.Take(s) != nullptr;
    }
    case GRID: return CheckFixed(p, 216);
    case PSTY: {
      uint32_t s1, s2;
      return p.BE32(&s1) && (s1 == 0 || p.Take(s1)) && p.BE32(&s2) && (s2 == 0 || p.Take(s2));
    }
    default: return true;  // MTRX, TRSP, NBOK and tags of other programs: passed over or kept as they are
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Held chunks.

bool Natif_IsMultiple(uint32_t tag) { return tag == BLOC; }

void Natif_Hold(NATIFREADSTATE& rs, uint32_t tag, std::vector<uint8_t> payload) {
  if (!Natif_IsMultiple(tag)) {
    // The first held chunk of each tag, found through an index of the tags made at the first chunk kept, so that
    // a document of many chunks reads in time proportional to its chunks.
    if (!rs.heldIndexed) {
      for (size_t i = 0; i < rs.held.size(); ++i) rs.heldAt.emplace(rs.held[i].tag, i);
      rs.heldIndexed = true;
    }
    auto found = rs.heldAt.find(tag);
    if (found != rs.heldAt.end()) {
      rs.held[found->second].payload = std::move(payload);
      return;
    }
    rs.heldAt.emplace(tag, rs.held.size());
  } else if (rs.heldIndexed) {
    rs.heldAt.emplace(tag, rs.held.size());
  }
  rs.held.push_back(HELDCHUNK{tag, std::move(payload)});
}

const HELDCHUNK* Natif_FindHeld(const std::vector<HELDCHUNK>& held, uint32_t tag) {
  for (const HELDCHUNK& h : held)
    if (h.tag == tag) return &h;
  return nullptr;
}

// Stored float and integer fields of payload bytes.
static float StoredFloat(const uint8_t* p) {
  const uint32_t v = Endian_GetBE32(p);
  float f;
  memcpy(&f, &v, 4);
  return f;
}
static void PutStoredFloat(uint8_t* p, float f) {
  uint32_t v;
  memcpy(&v, &f, 4);
  Endian_PutBE32(p, v);
}

static void RepairOrthoScale(POVREC& pov) {
  if (!(pov.orthoScale > 0.0f)) pov.orthoScale = 0.01f;
}

static void RenumberViewKind(POVREC& pov) {
  static const int32_t from[] = {2, 3, 7, 8}, to[] = {8, 2, 3, 7};
  for (int i = 0; i < 4; ++i)
    if (pov.viewKind == from[i]) {
      pov.viewKind = to[i];
      return;
    }
}

// A stored point of view of either layout in the program's order: the older record's missing fields are zero.
static POVREC PovRecord(const uint8_t* stored, bool older) {
  POVREC pov;
  if (older) POV_OldFromStored(stored, pov);
  else POV_FromStored(stored, pov);
  return pov;
}

// POP2 or POVP into the POP2 payload: records in the 388-byte layout, names cut to 39 characters, older records
// padded, with the repairs of older documents.
static std::vector<uint8_t> PovTable(const CHUNK& c, bool older, uint32_t revision) {
  const uint32_t recSize = older ? kOldPovSize : kPovSize;
  PAYLOAD p = Chunk_Payload(c);
  uint32_t n = 0;
  p.BE32(&n);
  std::vector<uint8_t> out(4);
  Endian_PutBE32(out.data(), n);
  for (uint32_t i = 0; i < n; ++i) {
    POVREC pov = PovRecord(p.Take(recSize), older);
    pov.name[39] = 0;
    if (older) {
      RepairOrthoScale(pov);
      if (revision <= 1) RenumberViewKind(pov);
    }
    const size_t at = out.size();
    out.resize(at + kPovSize);
    POV_ToStored(pov, out.data() + at);
    const uint32_t count = uint32_t(pov.layerCount);
    const uint8_t* list = p.Take(count * 4);
    out.insert(out.end(), list, list + count * 4);
  }
  return out;
}

static std::vector<uint8_t> CurrentPov(const CHUNK& c, bool older, uint32_t revision, bool repairScale) {
  POVREC pov = PovRecord(c.payload, older);
  if (repairScale) RepairOrthoScale(pov);
  if (older && revision <= 1) RenumberViewKind(pov);
  if (!older) pov.renderType = 0;
  std::vector<uint8_t> out(kPovSize);
  POV_ToStored(pov, out.data());
  return out;
}

// The older session table: 16-byte sessions become 56-byte sessions of the operator "Anonym.".
static std::vector<uint8_t> OlderSessions(const CHUNK& c) {
  const uint32_t size = Endian_GetBE32(c.payload);
  std::vector<uint8_t> older(c.payload + 4, c.payload + 4 + size);
  WorkSession_ConvertOLDBIGtoLITTLEEndian(older.data(), size);
  const uint32_t count = Endian_HostWord(older.data(), 0);
  const uint32_t block = 4 + count * uint32_t(sizeof(WORKSESSIONREC));
  std::vector<uint8_t> out(4 + block, 0);
  Endian_PutBE32(out.data(), block);
  memcpy(out.data() + 4, &count, 4);
  for (uint32_t i = 0; i < count; ++i) {
    WORKSESSIONREC r{};
    memcpy(&r, older.data() + 4 + i * 16, 16);
    strcpy(r.operatorName, "Anonym.");
    memcpy(out.data() + 8 + i * sizeof r, &r, sizeof r);
  }
  WorkSession_ConvertLITTLEtoBIGEndian(out.data() + 4, block);
  return out;
}

static void ClearSceneRunTime(std::vector<uint8_t>& payload, uint32_t offset, uint32_t n, bool older) {
  const uint32_t size = older ? kTvSceneV0Size : kTvSceneSize;
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t* s = payload.data() + offset + i * size;
    if (older) Tavrel_TvSceneV0ClearRunTime(s);
    else Tavrel_TvSceneClearRunTime(s);
  }
}

static std::vector<uint8_t> Scenes(const CHUNK& c, uint32_t tag) {
  std::vector<uint8_t> out(c.payload, c.payload + c.length);
  ClearSceneRunTime(out, 4, Endian_GetBE32(out.data()), tag == SCNP);
  return out;
}

// The layer headers of a document: each layer found by its number or created, then its stored fields copied.
int Natif_ReadLayerHeaders(const uint8_t* headers, uint32_t n, const char* version) {
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t stored[LAYER_STOREDSIZE];
    memcpy(stored, headers + i * LAYER_STOREDSIZE, LAYER_STOREDSIZE);
    LAYER read;
    memset(&read, 0, sizeof read);
    LAY_ConvertEndian(&read, stored, kFromFile);
    if (version[0]) Natif_RepairLayer(&read, version);
    // Only user layers are stored: a number outside 0 to 1999 would reach a working layer or let the table
    // choose a number of its own.
    if (read.iNum < 0 || read.iNum > LAYER_MAXNUM) return 0;
    LAYER* layer = LAY_GetPtr(read.iNum);
    if (!layer) layer = LAY_Create(read.iNum, 0, 1);
    if (!layer) return 0;
    memcpy(layer->szName, read.szName, LAYER_NAMELEN);
    layer->szName[LAYER_NAMELEN - 1] = 0;
    layer->iColor = read.iColor;
    layer->iPenWidth = read.iPenWidth;
    layer->iThickness = read.iThickness;
    layer->iLineType = read.iLineType;
    layer->iGraphic = read.iGraphic;
    layer->wFlags = read.wFlags;
    memcpy(layer->bFlagsExtra, read.bFlagsExtra, sizeof layer->bFlagsExtra);
    layer->iIconX = read.iIconX;
    layer->iIconY = read.iIconY;
    layer->flAngle = read.flAngle;
    layer->iParam = read.iParam;
    layer->cIFCType = read.cIFCType;
  }
  return 1;
}

// The headers of the user layers in increasing layer number; with `onlyActive`, of the visible ones only.
void Natif_MakeLayerHeaders(std::vector<uint8_t>& out, bool onlyActive) {
  int last = -1;
  for (;;) {
    LAYER* next = nullptr;
    for (int j = iFirstLayer; j <= iLastLayer; ++j) {
      LAYER* l = pLayer[j];
      if (!l || l->iNum <= last || (onlyActive && !(l->wFlags & LAYER_VISIBLE))) continue;
      if (!next || l->iNum < next->iNum) next = l;
    }
    if (!next) return;
    const size_t at = out.size();
    out.resize(at + LAYER_STOREDSIZE);
    LAY_ConvertEndian(next, out.data() + at, kToFile);
    last = next->iNum;
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Owners that read their payloads through a file handle get them through a scratch file of their own: a file
// without a name, which no other user can create, open or replace.

// Runs `load` on the payload; 0 when it failed or read past the payload.
static int LoadThroughFile(const uint8_t* payload, uint32_t n, int (*load)(FILEHANDLE, uint8_t), uint8_t arg) {
  int16_t err = 0;
  plat::FileHandle h = plat::FileCreateAnonymous(&err);
  if (!h) return 0;
  int ok = (n == 0 || plat::FileWrite(h, payload, n, &err)) && plat::FileSeek(h, 0, plat::SeekFrom::Start, &err) == 0;
  if (ok) ok = load(h, arg) && plat::FileTell(h) <= int64_t(n);
  plat::FileClose(h);
  return ok;
}

// ---------------------------------------------------------------------------------------------------------------
// Tables of fixed records kept in heap blocks (working planes, projections).

static_assert(sizeof(::PLAN) == 80 && sizeof(::PROJ) == 104, "planes and projections are stored as they are held");

template <typename T>
static int ReadTable(const CHUNK& c, T** table, int* count, int* current, uint32_t recSize,
                     void (*convert)(void*, uint32_t)) {
  const uint32_t n = Endian_GetBE32(c.payload);
  if (n == 0) return 1;  // the document keeps the table it has
  if (*table) AllocPtr2_(table, 0, 0);
  *count = 0;
  if (!AllocPtr2_(table, 0, int(n * recSize))) return 0;
  memcpy(*table, c.payload + 4, n * recSize);
  convert(*table, n);
  *count = int(n);
  *current = 0;
  return 1;
}

template <typename T>
static bool WriteTable(DOCSINK& out, uint32_t tag, const T* table, int count, uint32_t recSize,
                       void (*convert)(void*, uint32_t)) {
  const uint32_t n = table && count > 0 ? uint32_t(count) : 0;
  std::vector<uint8_t> p(4 + size_t(n) * recSize);
  Endian_PutBE32(p.data(), n);
  if (n) {
    memcpy(p.data() + 4, table, size_t(n) * recSize);
    convert(p.data() + 4, n);
  }
  return Chunk_PutChunk(out, tag, p.data(), p.size());
}

// ---------------------------------------------------------------------------------------------------------------
// Layer blocs.

// The earliest documents (revision 2 and before) hold each layer in a form read straight from the file.
static int ReadEarliestLayer(FILEHANDLE file, uint8_t bigEndian) {
  BLOCPARAM param;
  memset(&param, 0, sizeof param);
  param.file = int16_t(file);
  param.selectResult = 1;
  param.keepObjectIdentity = 1;
  return Model_BlocToLayerAnte5(&param, nullptr, 1, 1, bigEndian);
}

int Natif_ReadEarliestBloc(const uint8_t* payload, uint32_t length, int bigEndian) {
  return LoadThroughFile(payload, length, ReadEarliestLayer, bigEndian ? 1 : 0);
}

int Natif_ReadBloc(const uint8_t* data, uint32_t size, uint32_t revision, bool discard) {
  if (size == 0 || size > uint32_t(INT32_MAX)) return 0;
  BLOCPARAM param;
  memset(&param, 0, sizeof param);
  param.blocSize = int32_t(size);
  param.keepObjectIdentity = 1;
  if (revision > 5) {
    // The current reader only reads the bloc's bytes: it reads them where they lie, without a copy.
    param.bloc = const_cast<int32_t*>(reinterpret_cast<const int32_t*>(data));
    return Model_ReadBloc(&param, nullptr, 1, discard ? BLOC_READ_DISCARD : 0, nullptr);
  }
  // Blocs of revisions 3 to 5 have the older layout, read from a heap block of their own.
  int32_t* bloc = nullptr;
  if (!AllocPtr2_(&bloc, 0, int(size))) return 0;
  memcpy(bloc, data, size);
  param.bloc = bloc;
  const int ok = Model_BlocToLayerAnte5(&param, nullptr, 1, 0, 1);
  AllocPtr2_(&bloc, int(size), 0);
  return ok;
}

// The layer in the slot the only marked one, as the bloc writers take it.
static void MarkOnly(int slot) {
  for (int j = iFirstLayer; j <= iLastLayer; ++j) {
    if (!pLayer[j]) continue;
    if (j == slot) pLayer[j]->wFlags |= LAYER_MARKED;
    else pLayer[j]->wFlags &= uint16_t(~LAYER_MARKED);
  }
}

// The bloc of the layer in the slot, in a heap block the caller frees (null when empty); its size, -1 on failure.
static int Natif_MakeBlocBlock(int slot, int32_t** bloc) {
  MarkOnly(slot);
  *bloc = nullptr;
  return Model_LayerToBlocForFileSaving(bloc, 0);
}

static void Natif_FreeBlocBlock(int32_t** bloc, int size) {
  if (*bloc) AllocPtr2_(bloc, size > 0 ? size : 1, 0);
}

int Natif_MakeBloc(int slot, std::vector<uint8_t>& out) {
  int32_t* bloc = nullptr;
  const int size = Natif_MakeBlocBlock(slot, &bloc);
  out.clear();
  if (size > 0 && bloc) out.assign(reinterpret_cast<uint8_t*>(bloc), reinterpret_cast<uint8_t*>(bloc) + size);
  Natif_FreeBlocBlock(&bloc, size);
  return size < 0 ? -1 : int(out.size());
}

// ---------------------------------------------------------------------------------------------------------------
// Reading.

// Handles one chunk after the first. 1 handled or passed over, 0 the document is damaged.
int Natif_HandleChunk(NATIFREADSTATE& rs, const CHUNK& c, bool compressedForm) {
  const uint32_t tag = c.tag;
  const uint32_t rev = iNatifFileRevisionLevel;
  if (tag == REVL) {
    if (c.length < 4) return 0;
    iNatifFileRevisionLevel = Endian_GetBE32(c.payload);
    return 1;
  }
  if (tag == MTRX || tag == TRSP || tag == PSTY) return 1;  // passed over; made again by the writer
  if ((tag == SCNP || tag == SNP1 || tag == SCNC || tag == SNC1) && rev < 4) return 1;
  if (compressedForm && (tag == LYDT || tag == GEOM || tag == PSPA)) return 1;  // handled by the caller
  if ((tag == GEOM || tag == PSPA || tag == BLOC) && c.length == 0) return 1;
  switch (tag) {
    case LYCB: case POP2: case POVP: case POC2: case POVC: case PODB: case PCDB: case SCNP: case SNP1:
    case SCNC: case SNC1: case POVF: case CAM1: case CAM2: case CAM3: case CAM4: case VARS: case VARD:
    case USCL: case UPEN: case STYL: case CLUT: case CCOL: case CVAR: case LYDT: case LNS3: case natif_tag::PLAN:
    case natif_tag::PROJ: case CTSC: case GEOM: case NBOK: case PSPA: case DFTF: case BLOC: case OTSZ: case OPER:
    case OXGN: case LLOK: case FTYP: case WRK1: case WRKT: case GRID:
      break;
    default:
      return 1;  // a tag of another version: passed over by its length
  }
  if (!Natif_CheckPayload(tag, c.payload, c.length, rev, rs.nbPov)) return 0;
  switch (tag) {
    case POP2: case POVP:
      Natif_Hold(rs, POP2, PovTable(c, tag == POVP, rev));
      rs.nbPov = Endian_GetBE32(c.payload);
      return 1;
    case POC2: case POVC: {
      std::vector<uint8_t> pov = CurrentPov(c, tag == POVC, rev, !compressedForm);
      if (pCurPov) {
        POV_StoredToLive(pov.data(), *pCurPov);
        Pov_Calcul(pCurPov, 47);
      }
      Natif_Hold(rs, POC2, std::move(pov));
      return 1;
    }
    case LYCB:
      rs.combinationsRead = Combinaison_ReadChunk(c.payload, c.length, &rs.combinations);
      return rs.combinationsRead ? 1 : 0;
    case WRKT: Natif_Hold(rs, WRK1, OlderSessions(c)); return 1;
    case SCNP: case SNP1: Natif_Hold(rs, tag, Scenes(c, tag)); return 1;
    case SCNC: case SNC1: {
      // The document's live scene record (the older layout first, the current one after it).
      // A record never set up (its size field 0: no build mode, no depth range) would leave the 3D view empty;
      // the live record stays as it is.
      if (c.length >= 4 && Endian_GetBE32(c.payload) == 0) return 1;
      TvScene scene = tvScene;
      if (Tavrel_SceneFromStored(c.payload, c.length, &scene)) Tavrel_ChangeCur(&scene);
      return 1;
    }
    case LYDT:
      return Natif_ReadLayerHeaders(c.payload + 4, Endian_GetBE32(c.payload), rs.RepairVersion());
    case USCL: return UserScale_NatifLoadBytes(c.payload, c.length);
    case VARS: return Variable_NatifLoadBytes(c.payload, c.length, 1);
    case VARD: return Variable_MutableNatifLoadBytes(c.payload, c.length, 1);
    case CVAR: {
      int layer = 0;
      if (!Model_ReadCVAR(c.payload, int(c.length), &layer)) return 0;
      rs.currentLayer = layer;
      return 1;
    }
    case LNS3: return EditLine_ReadStored(c.payload, c.length);
    case natif_tag::PLAN: return ReadTable(c, &pPlan, &iNbPlan, &iNumCurPlan, 80, Plan_ConvertEndian);
    case natif_tag::PROJ: return ReadTable(c, &pProj, &iNbProj, &iNumCurProj, 104, Proj_ConvertEndian);
    case GRID: {
      rs.endRead = true;
      uint8_t grid[kGridRecordSize];
      memcpy(grid, c.payload, sizeof grid);
      Grille_ConvertEndian(grid);
      if (Grille_RecordIsSound(grid)) Grille_GRIDtoGlobals(grid);  // a grid of non-numbers is passed over
      return 1;
    }
    case CLUT: return Pal_ReadListBlock(c.payload, c.length) ? 1 : 0;
    // The document's pens, read before its layers so that the layers' vectors keep the pens they name.
    // A damaged notebook is refused whole, with the corrupt-notebook line in the project pane; the document reads on.
    case NBOK: NoteBook_ReadProjectChunk(c.payload, c.length); return 1;
    // The face types the document carries are reconciled with the local dictionary once the whole file is read
    // (a refused file never asks, nor writes the user's dictionary); the document keeps none.
    case FTYP:
      rs.faceTypes.assign(c.payload, c.payload + c.length);
      rs.faceTypesRead = true;
      return 1;
    case OTSZ: ObjectManager_SetStoredHeight(Endian_GetBE32(c.payload)); return 1;
    case LLOK: bLayerPositionLocked = c.payload[0] ? 1 : 0; return 1;
    case UPEN: return LineStyle_NatifLoadBytes(c.payload, c.length, &tabUserPens) ? 1 : 0;
    case CCOL: Pal_SetCurrentColours(c.payload); return 1;
    case STYL: return CotationStyle_NatifLoadBytes(c.payload, c.length) ? 1 : 0;
    case CTSC: {
      const float scale = StoredFloat(c.payload);
      if (scale > 0.0f) flCotationViewScale = scale;
      return 1;
    }
    case GEOM: {
      const int layers = std::max(1, iLastLayer + 1 - iFirstLayer);
      Cancel_SetPos(std::min(100, int(++rs.geomCount) * 100 / layers));
      if (rev <= 2) return Natif_ReadEarliestBloc(c.payload, c.length);
      const uint32_t size = Endian_GetBE32(c.payload);
      return Natif_ReadBloc(c.payload + 4, size, rev, rs.payloadsReadOnce);
    }
    default:
      Natif_Hold(rs, tag, std::vector<uint8_t>(c.payload, c.payload + c.length));
      return 1;
  }
}

// Reads the first chunk's header texts.
void Natif_TakeHeader(NATIFREADSTATE& rs, const uint8_t* payload) {
  char text[kDocHeaderTextSize + 1] = {0};
  memcpy(text, payload, kDocHeaderTextSize);
  memcpy(rs.version, payload + kDocHeaderTextSize, kDocHeaderVersionSize);
  rs.ownDocument = strcmp(text, kNatifHeaderText) == 0;
  Natif_ShowHeaderLine(text, rs.version);
}

// The blocks of the document's chunks go to the desk; the next save makes their chunks again from it.
// The held chunks are sorted out in one pass: a document may hold many blocks.
static void Natif_TakeDocumentBlocks(std::vector<HELDCHUNK>& held) {
  std::vector<std::vector<uint8_t>> blobs;
  std::vector<HELDCHUNK> rest;
  rest.reserve(held.size());
  for (HELDCHUNK& h : held) {
    if (h.tag != BLOC) {
      rest.push_back(std::move(h));
      continue;
    }
    const std::vector<uint8_t>& p = h.payload;
    const uint32_t size = p.size() >= 4 ? Endian_GetBE32(p.data()) : 0;
    if (size > 0 && size <= p.size() - 4) blobs.emplace_back(p.begin() + 4, p.begin() + 4 + long(size));
  }
  held = std::move(rest);
  BLOCKS_TakeDocumentBlocks(blobs);
}

// Ends a read: commits what was read (1) or drops the document (0).
int Natif_EndRead(NATIFREADSTATE& rs, int ok) {
  Cancel_Destroy();
  if (ok) {
    gNatifHeld = std::move(rs.held);
    Pov_TakeDocumentChunks(gNatifHeld);
    PaperSpace_TakeDocumentChunks(gNatifHeld);
    Natif_TakeDocumentBlocks(gNatifHeld);
    if (rs.combinationsRead) {
      pCombinaison = std::move(rs.combinations);
      Combinaison_CheckAll();
    }
    // Only a whole file may change the user's own face types.
    if (rs.faceTypesRead && !bNatifLoadIncomplete && !bNatifInsideDamagedFrame)
      IFC_ReadFaceTypesChunk(rs.faceTypes.data(), uint32_t(rs.faceTypes.size()));
  } else {
    gNatifHeld.clear();
  }
  if (!ok) LAY_AllDelete();
  return ok;
}

int Natif_CutShort(NATIFREADSTATE& rs) { return Natif_KeepWhatWasRead(rs, Natif_TruncatedAlert); }

int Natif_DamagedChunks(NATIFREADSTATE& rs, bool anythingRead) {
  if (!anythingRead) return Natif_EndRead(rs, 0);
  return Natif_KeepWhatWasRead(rs, [] { Natif_DamagedAlert(NatifFraming::DamagedChunks); });
}

// ---- The verdict on the chunks.

void NATIFWALK::Count(const CHUNK& c) {
  if (c.tag == REVL && c.length >= 4) revision = Endian_GetBE32(c.payload);
  if (!compressed && c.tag == LYDT && c.length >= 4) layersPromised = Endian_GetBE32(c.payload);
  if (c.tag == GEOM) ++layerChunks;
  if (c.tag == (compressed ? FTYP : GRID)) lastRead = true;
  more = true;
}

NatifFraming NATIFWALK::AtStop(ChunkStatus st, const CHUNK& c) const {
  // Bytes that cannot begin a chunk are damage wherever they stop.
  if (st == CHUNK_CUT) return Chunk_CutIsDamage(c) ? NatifFraming::DamagedChunks : NatifFraming::CutShort;
  // A document of any version goes on after its first chunk and brings a layer chunk for each layer its table
  // names; one of the current revision also ends with its last chunk (the grid; the face types in the compressed
  // form), and a compressed one is as long as it says. Chunks that stop before, even at a chunk's boundary, are what
  // is left of a file cut short. A document of an earlier revision that ends at a boundary after its last layer
  // cannot be told from a whole one: what came after its layers is not known.
  if (shorter || !more || layerChunks < layersPromised || (revision >= kNatifRevision && !lastRead))
    return NatifFraming::CutShort;
  return damagedLength ? NatifFraming::DamagedLength : NatifFraming::Whole;
}

NatifFraming Natif_PlainFraming(const uint8_t* data, size_t size) {
  DOCSOURCE in{data, size, 0};
  CHUNK c;
  const ChunkStatus first = Chunk_Next(in, &c);
  if (first == CHUNK_END || c.headerHave < 4 || (c.tag != VRKW && c.tag != VRKX && c.tag != VRKY))
    return NatifFraming::NotNative;
  if (first != CHUNK_OK) return NATIFWALK{}.AtStop(first, c);
  if (c.length != 0 && c.length < sizeof(DOCHEADER)) return NatifFraming::DamagedChunks;
  NATIFWALK walk;
  for (;;) {
    const ChunkStatus st = Chunk_Next(in, &c);
    if (st != CHUNK_OK) return walk.AtStop(st, c);
    walk.Count(c);
  }
}

NatifFraming Natif_Framing(const uint8_t* data, size_t size) {
  if (Natif_ZipAcceptBytes(data, size)) return Natif_ZipFraming(data, size);
  return Natif_PlainFraming(data, size);
}

NatifFraming Natif_FramingOfPath(const std::string& path) {
  std::vector<uint8_t> bytes;
  int16_t err = 0;
  if (!plat::ReadWholeFile(path, bytes, &err)) return NatifFraming::NotNative;
  return Natif_Framing(bytes.data(), bytes.size());
}

int Natif_KeepWhatWasRead(NATIFREADSTATE& rs, void (*tell)()) {
  // What was read stays, but the document is not the file: it is marked modified, and the open command keeps it
  // untitled.
  tell();
  bNatifLoadIncomplete = 1;
  File_FileNeedSave(1);
  return Natif_EndRead(rs, 1);
}

int Natif_FinishRead(NATIFREADSTATE& rs) {
  LAYER* current = LAY_GetPtr(rs.currentLayer);
  if (!current) return Natif_EndRead(rs, 0);
  // The building types come to the running catalogue from the one the document names; without the chunk they
  // stay as they are.
  const HELDCHUNK* catalog = Natif_FindHeld(rs.held, OXGN);
  if (catalog && catalog->payload.size() >= 8) Model_ConvertIFCTypesEveryWhere(catalog->payload.data());
  LAY_ChangeCur(current, 1);
  LineStyle_AfterDocument(false);
  return Natif_EndRead(rs, 1);
}

namespace {
// The reading of a document whose layer chunks are all read in turn.
struct INTURN {
  bool Start(NATIFREADSTATE&, const CHUNK&) { return false; }
  bool Settle(size_t) { return true; }
};
}  // namespace

// Reads a document from its chunks, next() giving each in turn (its payload valid until the next call). `side` may
// take a layer chunk to read it on a thread of its own (Start: true when it took it), and ends those readings
// (Settle: until no more than that many are under way; false when one failed, told as the reading in turn tells it).
// No other chunk is handled while a layer is read so: only the layers are read side by side, each into its own layer.
template <typename Next, typename Side = INTURN>
static int Natif_ReadChunks(Next&& next, bool payloadsReadOnce = false, Side* side = nullptr) {
  INTURN inTurn;
  if constexpr (std::is_same_v<Side, INTURN>) {
    if (!side) side = &inTurn;
  }
  DATABASEWARNINGSCOPE oneWarning;
  iNatifFileRevisionLevel = 0;
  bNatifLoadIncomplete = 0;
  NATIFREADSTATE rs;
  rs.payloadsReadOnce = payloadsReadOnce;
  rs.held = gNatifHeld;
  CHUNK c;
  if (next(&c) != CHUNK_OK) return Natif_EndRead(rs, 0);
  if (c.tag != VRKW && c.tag != VRKX && c.tag != VRKY) return Natif_EndRead(rs, 0);
  if (c.length != 0) {
    if (c.length < sizeof(DOCHEADER)) return Natif_EndRead(rs, 0);
    Natif_TakeHeader(rs, c.payload);
  }
  NATIFWALK walk;
  for (;;) {
    // One layer goes on being read while the next chunk is read.
    if (!side->Settle(1)) return Natif_EndRead(rs, 0);
    const ChunkStatus st = next(&c);
    const bool layerChunk = st == CHUNK_OK && c.tag == GEOM;
    if (!layerChunk && !side->Settle(0)) return Natif_EndRead(rs, 0);
    if (st == CHUNK_END || st == CHUNK_CUT) {
      const NatifFraming verdict = walk.AtStop(st, c);
      if (verdict == NatifFraming::Whole) break;
      if (verdict == NatifFraming::CutShort) return Natif_CutShort(rs);
      return Natif_DamagedChunks(rs, walk.more);
    }
    if (st == CHUNK_LONG) return Natif_EndRead(rs, 0);
    if (!layerChunk || !side->Start(rs, c)) {
      if (layerChunk && !side->Settle(0)) return Natif_EndRead(rs, 0);
      if (!Natif_HandleChunk(rs, c, false)) return Natif_EndRead(rs, 0);
    }
    walk.Count(c);
  }
  return Natif_FinishRead(rs);
}

int Natif_ReadDocument(const uint8_t* data, size_t size) {
  DOCSOURCE in{data, size, 0};
  return Natif_ReadChunks([&](CHUNK* c) { return Chunk_Next(in, c); });
}

namespace {

// The chunks of a document file read in turn through a window that holds at least the current chunk, so that
// opening never holds the whole file beside the model it makes.
// When a chunk ends where the window's bytes end, the window's worth of bytes after it is read into a second window
// on a thread of its own while the chunk is read (for windows of a few MB: a document's layers one after the other),
// and the two windows change places when those bytes are wanted.
class FILECHUNKS {
 public:
  FILECHUNKS(plat::FileHandle h, uint64_t size) : h_(h), size_(size) {}
  ~FILECHUNKS() { TakeAhead(); }
  bool failed() const { return failed_; }
  int16_t error() const { return err_; }

  // Whether the window that holds the chunk last given can be taken away: the chunk ends it, and the bytes after it
  // are being read into the other window.
  bool WindowEndsWith(const CHUNK& chunk) const {
    return window_ && ahead_.thread.joinable() && ahead_.from == pos_ && start_ + filled_ == pos_ &&
           chunk.payload + chunk.length == window_.get() + filled_;
  }
  // That window, the caller's from then on (its bytes where they lie), with its size.
  std::unique_ptr<uint8_t[]> TakeWindow(size_t* capacity) {
    *capacity = capacity_;
    capacity_ = 0;
    start_ = pos_;
    filled_ = 0;
    return std::move(window_);
  }
  // A window taken away whose bytes are read: kept to read ahead into, instead of a new one of that size.
  void GiveBack(std::unique_ptr<uint8_t[]> window, size_t capacity) {
    free_ = std::move(window);
    freeCapacity_ = capacity;
  }

  ChunkStatus Next(CHUNK* chunk) {
    // The chunk last given is read: a file shortened under its view gave zeros for some of its bytes.
    const bool cut = view_.Cut();
    view_.Close();
    if (cut) {
      failed_ = true;
      err_ = plat::kErrIO;
      return CHUNK_LONG;
    }
    const uint64_t remaining = size_ - pos_;
    if (remaining == 0) return CHUNK_END;
    if (remaining < kChunkHeaderSize) {
      if (!Hold(size_t(remaining))) return CHUNK_LONG;
      Chunk_TakePartialHeader(window_.get() + (pos_ - start_), size_t(remaining), chunk);
      return CHUNK_CUT;
    }
    if (!Hold(kChunkHeaderSize)) return CHUNK_LONG;
    const uint8_t* head = window_.get() + (pos_ - start_);
    chunk->headerHave = kChunkHeaderSize;
    chunk->tag = Endian_GetBE32(head);
    chunk->length = Endian_GetBE32(head + 4);
    chunk->start = size_t(pos_) + kChunkHeaderSize;
    if (chunk->length > remaining - kChunkHeaderSize) return CHUNK_CUT;
    if (Viewed(chunk)) return CHUNK_OK;
    if (!Hold(kChunkHeaderSize + size_t(chunk->length))) return CHUNK_LONG;
    chunk->payload = window_.get() + (pos_ - start_) + kChunkHeaderSize;
    pos_ = chunk->start + chunk->length;
    if (pos_ == start_ + filled_) ReadAhead();
    return CHUNK_OK;
  }

 private:
  static constexpr size_t kBlock = size_t(4) << 20;
  // Windows from this size to kAheadMost are read ahead: a second window of a larger one would add too much to what
  // the open holds (and from that size on the reader gives the window's pages back as it goes).
  static constexpr size_t kAheadLeast = size_t(1) << 20, kAheadMost = size_t(16) << 20;

  void ReadAhead() {
    const size_t ask = std::min(capacity_, size_t(size_ - pos_));
    if (capacity_ < kAheadLeast || capacity_ > kAheadMost || ask == 0 || ahead_.thread.joinable()) return;
    if (spareCapacity_ != capacity_ && freeCapacity_ == capacity_) {
      spare_ = std::move(free_);
      spareCapacity_ = freeCapacity_;
      freeCapacity_ = 0;
    } else if (spareCapacity_ != capacity_) {
      spare_.reset(new (std::nothrow) uint8_t[capacity_]);
      spareCapacity_ = spare_ ? capacity_ : 0;
      if (!spare_) return;
      Heap_AdviseLargePages(spare_.get(), static_cast<long long>(capacity_));
    }
    ahead_ = Ahead{};
    ahead_.from = pos_;
    ahead_.ask = ask;
    uint8_t* into = spare_.get();
    try {
      ahead_.thread = std::thread([this, into, ask] {
        bool atEnd = false;
        if (ask <= kChunkHeaderSize) {
          ahead_.ok = plat::FileRead(h_, into, ask, &ahead_.got, &atEnd, &ahead_.err) && ahead_.got == ask;
          return;
        }
        // A large chunk that the window holds whole is read alone, so that it ends the window (its layer can then
        // be read on a thread of its own while the next chunk is read); the bytes after a small one fill the window.
        size_t head = 0, rest = 0;
        if (!plat::FileRead(h_, into, kChunkHeaderSize, &head, &atEnd, &ahead_.err) || head != kChunkHeaderSize) {
          ahead_.got = head;
          return;
        }
        const uint64_t whole = kChunkHeaderSize + uint64_t(Endian_GetBE32(into + 4));
        const size_t upto = whole <= ask && whole >= kAheadLeast ? size_t(whole) : ask;
        ahead_.ok = plat::FileRead(h_, into + head, upto - head, &rest, &atEnd, &ahead_.err) && rest == upto - head;
        ahead_.got = head + rest;
      });
    } catch (const std::exception&) {
      // No thread to be had: the bytes are read when they are wanted.
    }
  }

  // Waits for the bytes read ahead. True when they are those from pos_ on and hold the n bytes asked for: they become
  // the window. Otherwise the file is put back where they began (the reading goes on from there, as without them).
  bool TakeAhead(size_t n = 0) {
    if (!ahead_.thread.joinable()) return false;
    ahead_.thread.join();
    if (n && ahead_.ok && ahead_.from == pos_ && start_ + filled_ == pos_ && ahead_.got >= n) {
      std::swap(window_, spare_);
      std::swap(capacity_, spareCapacity_);
      start_ = pos_;
      filled_ = ahead_.got;
      return true;
    }
    // A file that cannot be put back would be read on from the wrong place: the open fails instead.
    int16_t err = plat::kErrNone;
    if (plat::FileSeek(h_, int64_t(ahead_.from), plat::SeekFrom::Start, &err) < 0) {
      failed_ = true;
      err_ = err != plat::kErrNone ? err : plat::kErrPosition;
    }
    return false;
  }

  // A chunk larger than any window read ahead, and not in the window yet, is seen where the system keeps the file's
  // bytes instead of being read into a window of its own size: no window's pages to clear, no bytes copied. Its
  // payload is valid until the next chunk is asked for; the reading goes on after it.
  bool Viewed(CHUNK* chunk) {
    const uint64_t end = chunk->start + chunk->length;
    if (chunk->length <= kAheadMost || end <= start_ + filled_ || ahead_.thread.joinable() ||
        !view_.Open(h_, chunk->start, chunk->length))
      return false;
    int16_t err = plat::kErrNone;
    if (plat::FileSeek(h_, int64_t(end), plat::SeekFrom::Start, &err) < 0) {
      view_.Close();
      return false;
    }
    chunk->payload = view_.data();
    pos_ = start_ = end;
    filled_ = 0;
    return true;
  }

  // Makes the n bytes from pos_ lie in the window, reading on from the file.
  bool Hold(size_t n) {
    const size_t have = size_t(start_ + filled_ - pos_);
    if (have >= n) return true;
    if (TakeAhead(n)) return true;
    if (failed_) return false;
    const size_t keep = have;
    const size_t want = std::max(n, std::min(kBlock, size_t(size_ - pos_)));
    if (capacity_ < want) {
      // Not cleared: the file's bytes are read over it at once, into its pages asked for beforehand (on several
      // cores, as large pages where the system can).
      std::unique_ptr<uint8_t[]> bigger(new uint8_t[want]);
      Heap_AdviseLargePages(bigger.get(), static_cast<long long>(want));
      Heap_PopulateOnCores(bigger.get(), static_cast<long long>(want));
      if (keep) std::memcpy(bigger.get(), window_.get() + (pos_ - start_), keep);
      window_ = std::move(bigger);
      capacity_ = want;
    } else if (keep) {
      std::memmove(window_.get(), window_.get() + (pos_ - start_), keep);
    }
    start_ = pos_;
    filled_ = keep;
    const size_t ask = std::min(capacity_, size_t(size_ - pos_)) - keep;
    size_t got = 0;
    bool atEnd = false;
    if (!plat::FileRead(h_, window_.get() + keep, ask, &got, &atEnd, &err_) || got != ask) {
      failed_ = got != ask && err_ != plat::kErrNone;
      filled_ += got;
      return false;
    }
    filled_ += got;
    return true;
  }

  plat::FileHandle h_;
  uint64_t size_;
  uint64_t pos_ = 0, start_ = 0, filled_ = 0;
  std::unique_ptr<uint8_t[]> window_, spare_, free_;
  size_t capacity_ = 0, spareCapacity_ = 0, freeCapacity_ = 0;
  plat::FileView view_;  // the chunk last given, when seen in place
  // The reading ahead: the bytes from `from` (ask of them) into spare_, got read.
  struct Ahead {
    std::thread thread;
    uint64_t from = 0;
    size_t ask = 0, got = 0;
    bool ok = false;
    int16_t err = plat::kErrNone;
  } ahead_;
  bool failed_ = false;
  int16_t err_ = plat::kErrNone;
};

// The layer chunks of a document file read side by side: each on a thread of its own, in the window of the file that
// holds it, taken from the file's reader until the layer is read. The progress is shown as each layer's reading
// begins, and the readings end, with what they share with the rest of the program, in the order of their chunks.
class LAYERREADS {
 public:
  explicit LAYERREADS(FILECHUNKS& chunks) : chunks_(chunks) {}
  ~LAYERREADS() { Drop(); }
  // A layer failed to read.
  bool refused() const { return refused_; }

  bool Start(NATIFREADSTATE& rs, const CHUNK& c) {
    const uint32_t rev = iNatifFileRevisionLevel;
    // What the reading in turn refuses, it refuses itself.
    if (rev <= 5 || c.length == 0 || !Natif_CheckPayload(GEOM, c.payload, c.length, rev, rs.nbPov)) return false;
    const uint32_t size = Endian_GetBE32(c.payload);
    if (size == 0 || size > uint32_t(INT32_MAX) || !chunks_.WindowEndsWith(c)) return false;
    BLOCPARAM param;
    memset(&param, 0, sizeof param);
    param.blocSize = int32_t(size);
    param.keepObjectIdentity = 1;
    param.bloc = const_cast<int32_t*>(reinterpret_cast<const int32_t*>(c.payload + 4));
    LAYER* layer = Model_BlocOnlyLayer(&param, 1);
    for (const Reading& r : readings_)
      if (r.layer == layer) return false;
    BLOCREAD* read = layer ? Model_StartBlocRead(&param, 1, BLOC_READ_DISCARD) : nullptr;
    if (!read) return false;
    const int layers = std::max(1, iLastLayer + 1 - iFirstLayer);
    Cancel_SetPos(std::min(100, int(++rs.geomCount) * 100 / layers));
    Reading r{read, layer, nullptr, 0};
    r.window = chunks_.TakeWindow(&r.capacity);
    readings_.push_back(std::move(r));
    return true;
  }

  bool Settle(size_t most) {
    while (readings_.size() > most) {
      Reading r = std::move(readings_.front());
      readings_.erase(readings_.begin());
      BLOCPARAM param;
      memset(&param, 0, sizeof param);
      if (!Model_EndBlocRead(r.read, 0, &param, nullptr)) {
        refused_ = true;
        Drop();
        return false;
      }
      chunks_.GiveBack(std::move(r.window), r.capacity);
    }
    return true;
  }

 private:
  struct Reading {
    BLOCREAD* read;
    LAYER* layer;
    std::unique_ptr<uint8_t[]> window;
    size_t capacity;
  };
  // The readings under way waited for, nothing told: the layers are dropped.
  void Drop() {
    for (Reading& r : readings_) Model_EndBlocRead(r.read, 1, nullptr, nullptr);
    readings_.clear();
  }

  FILECHUNKS& chunks_;
  std::vector<Reading> readings_;
  bool refused_ = false;
};

}  // namespace

int Natif_LoadFromPath(const std::string& path) {
  int16_t err = 0;
  plat::FileHandle h = plat::FileOpen(path, plat::OpenMode::Read, &err);
  if (!h) {
    Natif_FileError(1, err);
    gNatifHeld.clear();
    return 0;
  }
  const int ok = Natif_LoadFromHandle(h);
  plat::FileClose(h);
  return ok;
}

int Natif_LoadFromHandle(plat::FileHandle h) {
  int16_t err = 0;
  const int64_t size = plat::FileSize(h);
  if (size < 0 || uint64_t(size) > plat::kWholeFileLimit || plat::FileSeek(h, 0, plat::SeekFrom::Start, &err) != 0) {
    Natif_FileError(1, size < 0 ? plat::kErrIO : uint64_t(size) > plat::kWholeFileLimit ? plat::kErrFileBounds : err);
    gNatifHeld.clear();
    return 0;
  }
  FILECHUNKS chunks(h, uint64_t(size));
  LAYERREADS layers(chunks);
  const int ok = Natif_ReadChunks([&](CHUNK* c) { return chunks.Next(c); }, true, &layers);
  // A layer that failed ended the reading before the chunks after it would have been read in turn.
  if (chunks.failed() && !layers.refused()) Natif_FileError(1, chunks.error());
  return ok;
}

int64_t Natif_ReadFirstBytes(const std::string& path, uint8_t* out, size_t n) {
  int16_t err = 0;
  plat::FileHandle h = plat::FileOpen(path, plat::OpenMode::Read, &err);
  if (!h) return -1;
  size_t got = 0;
  bool atEnd = false;
  const bool ok = plat::FileRead(h, out, n, &got, &atEnd, &err);
  plat::FileClose(h);
  return ok ? int64_t(got) : 0;
}

int Natif_AcceptPath(const std::string& path) {
  uint8_t tag[4];
  const int64_t got = Natif_ReadFirstBytes(path, tag, 4);
  if (got < 0) WriteToConsole("Natif_Accept  Bad FSSpec");
  if (got < 4) return 0;
  const uint32_t t = Endian_GetBE32(tag);
  return (t == VRKX || t == VRKY) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Writing.

enum : uint8_t {
  W_HELD,     // written when a payload is held
  W_COUNT0,   // held payload, else a count of 0
  W_EMPTY,    // held payload, else an empty payload
  W_MADE,     // made by the writer
};

struct ORDERITEM {
  uint32_t tag;
  uint8_t kind;
};

static constexpr ORDERITEM kPlainOrder[] = {
    {REVL, W_MADE},   {LYCB, W_MADE}, {POP2, W_COUNT0}, {SCNP, W_COUNT0}, {SNP1, W_COUNT0},
    {POC2, W_MADE},   {PODB, W_COUNT0}, {PCDB, W_COUNT0}, {SCNC, W_MADE},   {SNC1, W_MADE},
    {POVF, W_COUNT0}, {CAM1, W_HELD},   {CAM2, W_HELD},   {CAM3, W_HELD},   {CAM4, W_HELD},
    {VARS, W_MADE},   {VARD, W_MADE}, {USCL, W_MADE},   {UPEN, W_MADE},   {STYL, W_MADE},
    {CLUT, W_MADE},   {CCOL, W_MADE},   {CVAR, W_MADE},   {LYDT, W_MADE}, {LNS3, W_MADE},
    {natif_tag::PLAN, W_MADE},   {natif_tag::PROJ, W_MADE},   {CTSC, W_MADE},   {GEOM, W_MADE},   {MTRX, W_MADE},
    {TRSP, W_MADE},   {NBOK, W_MADE},   {PSPA, W_EMPTY},  {DFTF, W_COUNT0}, {BLOC, W_MADE},
    {OTSZ, W_MADE},   {OPER, W_MADE},   {OXGN, W_MADE},   {LLOK, W_MADE},   {FTYP, W_MADE},
    {WRK1, W_HELD},   {GRID, W_MADE},
};

int bOnlyActiveLayers = 0;

// What the metrics record takes from the current view: the orthographic scale of the current point of view, the
// dimension view scale and the screen position of the model's origin. The reader passes the record over.
static METRICS_VIEW Natif_MetricsView() {
  METRICS_VIEW v{1.0f, 0.0f, 0.0f, flCotationViewScale};
  if (pCurPov) v.orthoScale = pCurPov->flOrthoScale;
  // Where the model origin lies on the screen, in the drawing rectangle.
  float origin[5] = {0, 0, 0, 0, 0};
  Model_GetScreenCoord(origin, nullptr, &rectDrawWin);
  v.originX = origin[3];
  v.originY = origin[4];
  return v;
}

bool Natif_WriteHeaderChunk(DOCSINK& out, uint32_t tag) {
  DOCHEADER h;
  memset(&h, 0, sizeof h);
  memcpy(h.text, kNatifHeaderText, strnlen(kNatifHeaderText, kDocHeaderTextSize - 1));
  memcpy(h.version, szProductVersion, strnlen(szProductVersion, kDocHeaderVersionSize - 1));
  return Chunk_PutChunk(out, tag, &h, sizeof h);
}

// Writes one chunk of the catalogue. `payloadOf` may replace a held payload (the compressed form).
static bool WriteItem(DOCSINK& out, const ORDERITEM& item) {
  const uint32_t tag = item.tag;
  if (Pov_IsDocumentChunk(tag)) return Pov_WriteDocumentChunk(out, tag);
  if (PaperSpace_IsDocumentChunk(tag)) {
    const std::vector<uint8_t> p = PaperSpace_DocumentChunk(tag);
    return Chunk_PutChunk(out, tag, p.data(), p.size());
  }
  if (item.kind == W_MADE) {
    uint8_t b[4];
    if (tag == REVL) {
      Endian_PutBE32(b, kNatifRevision);
      return Chunk_PutChunk(out, tag, b, 4);
    }
    if (tag == TRSP) {
      b[0] = 0;  // not saving for the drawing-exchange utility
      return Chunk_PutChunk(out, tag, b, 1);
    }
    if (tag == OXGN) {
      // The building-type catalogue's identification, little-endian.
      const uint64_t catalogue = BO2GetCurrentCatalogInfo();
      uint8_t id[8];
      for (int i = 0; i < 8; ++i) id[i] = uint8_t(catalogue >> (8 * i));
      return Chunk_PutChunk(out, tag, id, sizeof id);
    }
    if (tag == LLOK) {
      b[0] = bLayerPositionLocked ? 1 : 0;
      return Chunk_PutChunk(out, tag, b, 1);
    }
    if (tag == OTSZ) {
      Endian_PutBE32(b, ObjectManager_StoredHeight());
      return Chunk_PutChunk(out, tag, b, 4);
    }
    if (tag == FTYP) {
      const std::vector<uint8_t> types = IFC_FaceTypesChunk();
      return Chunk_PutChunk(out, tag, types.data(), uint32_t(types.size()));
    }
    if (tag == LYCB) {
      const std::vector<uint8_t> combinations = Combinaison_ChunkPayload(pCombinaison);
      return Chunk_PutChunk(out, tag, combinations.data(), combinations.size());
    }
    if (tag == SCNC || tag == SNC1) {
      // The live scene record, in the older layout and in the current one, without its run-time state.
      uint8_t stored[kTvSceneSize];
      const TvScene live = Tavrel_SceneForStoring();
      if (tag == SNC1) {
        Tavrel_SceneToStored(&live, stored);
        Tavrel_TvSceneClearRunTime(stored);
        return Chunk_PutChunk(out, tag, stored, kTvSceneSize);
      }
      Tavrel_CopyTvSceneV1toV0(&live, stored);
      Tavrel_TvSceneV0ConvertEndian(stored);
      Tavrel_TvSceneV0ClearRunTime(stored);
      return Chunk_PutChunk(out, tag, stored, kTvSceneV0Size);
    }
    if (tag == CVAR) {
      uint8_t v[kCVARSize];
      Model_WriteCVAR(v);
      return Chunk_PutChunk(out, tag, v, sizeof v);
    }
    if (tag == LNS3) return WriteTable(out, tag, pLineStyle, iNbLineStyle, kEditLineSize, EditLine_ConvertEndian);
    if (tag == natif_tag::PLAN) return WriteTable(out, tag, pPlan, iNbPlan, sizeof(::PLAN), Plan_ConvertEndian);
    if (tag == natif_tag::PROJ) return WriteTable(out, tag, pProj, iNbProj, sizeof(::PROJ), Proj_ConvertEndian);
    if (tag == USCL) {
      const std::vector<uint8_t> scales = UserScale_ChunkPayload();
      return Chunk_PutChunk(out, tag, scales.data(), scales.size());
    }
    if (tag == GRID) {
      uint8_t grid[kGridRecordSize];
      Grille_GlobalsToGRID(grid);
      return Chunk_PutChunk(out, tag, Grille_ConvertEndian(grid), sizeof grid);
    }
    if (tag == CCOL) {
      uint8_t entries[1024];
      Pal_CurrentColours(entries);
      return Chunk_PutChunk(out, tag, entries, sizeof entries);
    }
    if (tag == NBOK) {
      const std::vector<uint8_t> stream = NoteBook_ProjectChunk();
      return Chunk_PutChunk(out, tag, stream.data(), stream.size());
    }
    if (tag == UPEN) {
      const std::vector<uint8_t> pens = LineStyle_NatifSaveBytes(&tabUserPens);
      return Chunk_PutChunk(out, tag, pens.data(), pens.size());
    }
    if (tag == CLUT) {
      const std::vector<uint8_t> block = Pal_ListBlock();
      return Chunk_PutChunk(out, tag, block.data(), block.size());
    }
    if (tag == CTSC) {
      PutStoredFloat(b, flCotationViewScale);
      return Chunk_PutChunk(out, tag, b, 4);
    }
    if (tag == LYDT) {
      std::vector<uint8_t> headers;
      Natif_MakeLayerHeaders(headers, bOnlyActiveLayers != 0);
      const uint32_t n = uint32_t(headers.size() / LAYER_STOREDSIZE);
      uint64_t at;
      return Chunk_Begin(out, tag, &at) && Chunk_PutBE32(out, n) && Chunk_Put(out, headers.data(), headers.size()) &&
             Chunk_End(out, at);
    }
    if (tag == VARS || tag == VARD) {
      std::vector<uint8_t> p;
      if (tag == VARS) Variable_NatifSaveBytes(p);
      else Variable_MutableNatifSaveBytes(p);
      return Chunk_PutChunk(out, tag, p.data(), p.size());
    }
    if (tag == GEOM) {
      const int n = iLastLayer - iFirstLayer + 1;
      for (int j = iFirstLayer; j <= iLastLayer; ++j) {
        Cancel_SetPos(((j - iFirstLayer) * 100 + 100) / std::max(1, n));  // a long save shows its advance
        if (!pLayer[j] || (bOnlyActiveLayers && !(pLayer[j]->wFlags & LAYER_VISIBLE))) continue;
        uint64_t at;
        if (!Chunk_Begin(out, GEOM, &at)) return false;
        // The layer's bloc goes to the file as it is made, never whole in memory beside the layer (an empty layer
        // leaves the chunk empty).
        MarkOnly(j);
        const int size = Model_LayerToBlocForFileSavingInPieces(
            [&](int32_t n) { return Chunk_PutBE32(out, uint32_t(n)); },
            [&](const void* data, size_t n) { return Chunk_Put(out, data, n); });
        if (size < 0 || !Chunk_End(out, at)) return false;
      }
      return true;
    }
    if (tag == POC2) {
      const HELDCHUNK* h = Natif_FindHeld(gNatifHeld, POC2);
      const uint8_t* base = h && h->payload.size() >= kPovSize ? h->payload.data() : nullptr;
      if (!pCurPov) return base ? Chunk_PutChunk(out, tag, base, kPovSize) : true;
      uint8_t pov[kPovSize];
      POV_LiveToStored(*pCurPov, base, pov);
      return Chunk_PutChunk(out, tag, pov, sizeof pov);
    }
    if (tag == BLOC) {
      // One chunk for each block of the desk that the model holds an instance of: its size, then its desk blob.
      for (const std::vector<uint8_t>& blob : BLOCKS_DocumentBlocks()) {
        uint64_t at;
        if (!Chunk_Begin(out, tag, &at) || !Chunk_PutBE32(out, uint32_t(blob.size())) ||
            !Chunk_Put(out, blob.data(), blob.size()) || !Chunk_End(out, at))
          return false;
      }
      return true;
    }
    if (tag == OPER) return Chunk_PutChunk(out, tag, CurrentOperators, sizeof CurrentOperators);
    if (tag == STYL) {
      std::vector<uint8_t> p;
      CotationStyle_NatifSaveBytes(p);
      return Chunk_PutChunk(out, tag, p.data(), p.size());
    }
    if (tag == MTRX) {
      uint8_t m[kMetricsStoredSize];
      Metrics_FillRecord(Natif_MetricsView(), m);
      return Chunk_PutChunk(out, tag, m, sizeof m);
    }
    return true;
  }
  bool any = false;
  for (const HELDCHUNK& h : gNatifHeld) {
    if (h.tag != tag) continue;
    any = true;
    if (!Chunk_PutChunk(out, tag, h.payload.data(), h.payload.size())) return false;
    if (!Natif_IsMultiple(tag)) break;
  }
  if (any) return true;
  if (item.kind == W_COUNT0) {
    uint8_t zero[4] = {0, 0, 0, 0};
    return Chunk_PutChunk(out, tag, zero, 4);
  }
  if (item.kind == W_EMPTY) return Chunk_PutChunk(out, tag, nullptr, 0);
  return true;
}

bool Natif_WriteCatalogueItem(DOCSINK& out, uint32_t tag) {
  for (const ORDERITEM& item : kPlainOrder)
    if (item.tag == tag) return WriteItem(out, item);
  return true;
}

int Natif_WriteDocument(DOCSINK& out) {
  int ok = Natif_WriteHeaderChunk(out, VRKY);
  for (const ORDERITEM& item : kPlainOrder)
    if (ok && !WriteItem(out, item)) ok = 0;
  bOnlyActiveLayers = 0;
  Cancel_Destroy();
  return ok;
}

int Natif_SaveWith(const std::string& path, uint32_t macType, int (*writer)(DOCSINK&)) {
  // The temporary file gets a random name, the document's codes and then the target's mode and owner before it
  // replaces the target, so that a save never changes who may read the document. A failure is left in OSErrLast
  // for the command that saved, which tells the user in words.
  std::string temp;
  int16_t err = 0;
  OSErrLast = 0;
  // The session's record names the file while the save runs: an end in the middle leaves a temporary file, which
  // the next start clears.
  Recovery_NoteSaving(path);
  struct Noted {
    ~Noted() { Recovery_NoteSaving(std::string()); }
  } noted;
  plat::FileHandle h = plat::FileCreateBeside(path, &temp, &err, macType, kNatifCreator);
  if (!h) {
    OSErrLast = err ? err : plat::kErrIO;
    return 0;
  }
  FILESINK sink(h);
  const bool written = PaperSpace_WithWholeDocument([&] { return writer(sink); }) && sink.Flush();
  if (!written) {
    OSErrLast = sink.err;
    plat::FinishSafeSave(h, temp, path, false, &err);
    return 0;
  }
  err = plat::kErrNone;
  if (!plat::FinishSafeSave(h, temp, path, true, &err)) {
    OSErrLast = err ? err : plat::kErrIO;
    return 0;
  }
  return 1;
}

int Natif_SaveToPath(const std::string& path, uint32_t macType) {
  return Natif_SaveWith(path, macType, Natif_WriteDocument);
}

std::string Natif_SpecPath(const FSSPEC* spec) {
  const std::u16string name(spec->name, spec->name + std::min<uint16_t>(spec->length, 255));
  return std::string(spec->parent.path) + "/" + plat::Utf16ToUtf8(name);
}

int Natif_FileSave(const FSSPEC* target, void* unused, int flag) {
  (void)unused;
  (void)flag;
  if (!target) return 0;
  return Natif_SaveToPath(Natif_SpecPath(target));
}

int Natif_Accept(const FSRef* file) { return file ? Natif_AcceptPath(file->path) : 0; }

int Natif_FileLoad(const FSRef* file) {
  if (!file) return 0;
  return Natif_LoadFromPath(file->path);
}
