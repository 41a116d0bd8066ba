// Native documents: the chunk order, round trips, legacy chunks, damaged files and failed saves, and the two
// compressed forms.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../oldfacet.h"
#include "display/scene.h"

#include "drawing/editline.h"
#include "documents/docrecords.h"
#include "drawing/drawwin.h"
#include "shell/bigendian.h"
#include "documents/endian.h"
#include "documents/filemerge.h"
#include "documents/filestate.h"
#include "model/bloc.h"
#include "model/bloc_legacy.h"
#include "model/facet.h"
#include "model/object.h"
#include "model/vector.h"
#include "model/layer.h"
#include "model/node.h"
#include "panels/grid.h"
#include "panels/linestyle.h"
#include "panels/notebook.h"
#include "panels/palette.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "shell/variables.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "viewpoints/povarray.h"
#include "documents/natif.h"
#include "windowing/files.h"
#include "documents/natifzip.h"
#include "documents/povrecords.h"
#include "documents/scenerecords.h"
#include "dimensions/cotops.h"
#include "dimensions/cotstyle.h"
#include "dimensions/cotstylefile.h"
#include "managers/combination.h"
#include "managers/desk.h"
#include "managers/objectbib.h"
#include "viewpoints/layout.h"
#include "viewpoints/layoutedit.h"
#include "viewpoints/print.h"
#include "model/block.h"
#include "view/selection.h"
#include "platform/alerts.h"
#include "platform/files.h"
#include "platform/system.h"
#include "exchange/ifctags.h"
#include "windowing/strings.h"
#include "tests/documents/docbytes.h"

#include "../scratch.h"

namespace {

using namespace docbytes;
Bytes filled(size_t n, uint8_t v) { return Bytes(n, v); }

// The whole-document form around a plain document's bytes, as a save deflates the document it writes.
int WholeDocumentForm(DOCSINK& out, const Bytes& plain) {
  return Natif_WriteSuperZipFrame(out,
                                  [&](DOCSINK& pipe) { return plain.empty() || pipe.Write(plain.data(), plain.size()); });
}

struct Chunk {
  const char* tag;
  Bytes payload;
};

Bytes Frame(const std::vector<Chunk>& chunks) {
  Bytes out;
  for (const Chunk& c : chunks) {
    out.insert(out.end(), c.tag, c.tag + 4);
    Bytes len = be32(uint32_t(c.payload.size()));
    out.insert(out.end(), len.begin(), len.end());
    out.insert(out.end(), c.payload.begin(), c.payload.end());
  }
  return out;
}

Bytes Header() {
  Bytes h(38, 0);
  memcpy(h.data(), kNatifHeaderText, strlen(kNatifHeaderText));
  memcpy(h.data() + 18, szProductVersion, strlen(szProductVersion));
  return h;
}

// A stored POV with `layers` layer entries after it.
Bytes Pov(uint32_t layers, float scale = 2.0f, uint32_t kind = 1) {
  Bytes p(kPovSize, 0x11);
  Endian_PutBE32(p.data(), kPovSize);
  p[43] = 0;
  uint32_t s;
  memcpy(&s, &scale, 4);
  Endian_PutBE32(p.data() + 240, s);
  Endian_PutBE32(p.data() + 252, layers);
  Endian_PutBE32(p.data() + 264, kind);
  Endian_PutBE32(p.data() + 348, 0);
  return p;
}

// The current point of view as this program stores it.
Bytes CurrentPov() {
  POV live = povPers;
  strcpy(live.szName, "Perspective");
  live.flOrthoScale = 2.0f;
  live.iRenderType = 0;
  live.dwFlags = POV_SHADING | POV_COLOURS;
  Pov_Calcul(&live, 47);
  Bytes b(kPovSize);
  POV_LiveToStored(live, nullptr, b.data());
  return b;
}

Bytes Scene(bool older) {
  Bytes s(older ? kTvSceneV0Size : kTvSceneSize, 0x22);
  memset(s.data() + 4, 0, 16);
  if (!older) memset(s.data() + 764, 0, 4);
  return s;
}

Bytes HyperPov() {
  Bytes b(kHyperPovHeadSize + 4, 0x33);
  Endian_PutBE32(b.data() + 4 + 252, 1);
  return b;
}

// Two user layers made in a scratch table: layer 0 "Walls" with a triangle, layer 4 "Roof", red, empty. Their
// stored headers (LYDT) and blocs (GEOM) as this program writes them.
struct Layers {
  Bytes headers;
  std::vector<Bytes> blocs;
};

Layers MakeLayers() {
  Layers out;
  EXPECT_EQ(LAY_InitTable(), 1);
  LAYER* a = LAY_Create(0, 0, 0);
  strcpy(a->szName, "Walls");
  Node_AddLone(a, 0, 0, 0, 0);
  Node_AddLone(a, 1, 0, 0, 0);
  Node_AddLone(a, 0, 1, 0, 0);
  EXPECT_GT(Facet_Add(a, 1, 3, 3, 0, 1, 2, 0, nullptr, 0, 0), 0);
  LAYER* b = LAY_Create(4, 0, 0);
  strcpy(b->szName, "Roof");
  b->iColor = 2;
  Model_CalculLayerExtrema(a);
  for (int j = iFirstLayer; j <= iLastLayer; ++j) {
    Bytes bloc;
    const int size = Natif_MakeBloc(j, bloc);
    // The walls make a bloc of their own; the empty roof makes none.
    EXPECT_EQ(size > 0, pLayer[j]->iNbNode > 0) << pLayer[j]->szName;
    EXPECT_EQ(size_t(std::max(size, 0)), bloc.size()) << pLayer[j]->szName;
    out.blocs.push_back(size > 0 ? be32(uint32_t(size)) + bloc : Bytes{});
  }
  Bytes headers;
  Natif_MakeLayerHeaders(headers, false);
  out.headers = be32(2) + headers;
  EXPECT_EQ(LAY_InitTable(), 1);
  return out;
}

Bytes DocumentVariable() {
  VARIABLE v;
  memset(&v, 0, sizeof v);
  v.size = 52;
  strcpy(v.name, "width");
  v.value = 2.5f;
  uint8_t b[kVariableStoredSize];
  Variable_RecordToBytes(v, b);
  return Bytes(b, b + sizeof b);
}

Bytes Metrics() {
  Metrics_CalculGlobales();
  uint8_t m[kMetricsStoredSize];
  Metrics_FillRecord(METRICS_VIEW{2.0f, 0.0f, 0.0f, 1.0f}, m);
  return Bytes(m, m + sizeof m);
}

Bytes Style(bool withText) {
  Bytes s(1004, 0);
  Endian_PutBE32(s.data(), 1004);
  if (withText) Endian_PutBE32(s.data() + 112, 1);
  return withText ? s + be32(4) + Bytes{'a', 'b', 'c', 0} : s;
}

// The desk blob of a block whose library record holds only its size and name.
Bytes BlockBlob(const char* name) {
  DeskObject o;
  o.kind = kDeskBLOK;
  o.x = o.y = 1;
  auto* payload = new std::vector<uint8_t>(48, 0);
  Endian_PutBE32(payload->data(), 48);
  memcpy(payload->data() + 4, name, strnlen(name, 39));
  o.payload = payload;
  o.payloadSize = 48;
  const Bytes blob = ObjOnDesk_Serialize(&o);
  ObjOnDesk_PurgeBlocks(&o);
  return blob;
}

// A document with every chunk the writer knows, in its order, as this program writes it.
std::vector<Chunk> EveryChunk() {
  const Layers layers = MakeLayers();
  return {
      {"VRKY", Header()},
      {"REVL", be32(8)},
      {"LYCB", be32(1) + (be32(64) + filled(40, 'c') + be32(2) + filled(16, 0)) + be32(3) + be32(4)},
      {"POP2", be32(1) + Pov(2) + be32(0) + be32(5)},
      {"SCNP", be32(1) + Scene(true)},
      {"SNP1", be32(1) + Scene(false)},
      {"POC2", CurrentPov()},
      {"PODB", be32(1) + be32(3) + Bytes{1, 2, 3}},
      {"PCDB", be32(0)},
      {"SCNC", Scene(true)},
      {"SNC1", Scene(false)},
      {"POVF", be32(1) + (be32(1) + filled(256, 'f') + filled(12, 0) + be32(1) + be32(0)) + filled(40, 'n')},
      {"CAM1", be32(kHyperPovHeadSize + 4) + HyperPov()},
      {"CAM3", be32(kHyperPovHeadSize + 4) + HyperPov()},
      {"VARS", be32(1) + DocumentVariable()},
      {"VARD", be32(0)},
      {"USCL", be32(1) + filled(8, 0)},
      {"UPEN", be32(2) + filled(16, 4)},
      {"STYL", be32(2) + Style(true) + Style(false)},
      {"CLUT", be32(1) + filled(48, 0) + filled(1024, 9)},
      {"CCOL", filled(1024, 8)},
      {"CVAR", be32(2) + be32(4) + be32(505) + be32(3)},
      {"LYDT", layers.headers},
      {"LNS3", be32(1) + filled(80, 0)},
      {"PLAN", be32(1) + filled(80, 1)},
      {"PROJ", be32(1) + filled(104, 2)},
      {"CTSC", be32(0x3F800000)},
      {"GEOM", layers.blocs[0]},
      {"GEOM", layers.blocs[1]},
      {"MTRX", Metrics()},
      {"TRSP", Bytes{0}},
      {"NBOK", Bytes{'n', 'o', 't', 'e'}},
      {"PSPA", be32(2) + Bytes{7, 7}},
      {"DFTF", be32(1) + (be32(0) + filled(256, 'l') + filled(12, 0) + be32(1) + be32(0)) + filled(256, 'm')},
      {"BLOC", be32(3) + Bytes{9, 9, 9}},
      {"OTSZ", be32(120)},
      {"OPER", filled(40, 0)},
      {"OXGN", Bytes{1, 1, 1, 1, 0, 0, 0, 0}},
      {"LLOK", Bytes{1}},
      {"FTYP", be32(1) + be32(40) + filled(40, 't')},
      {"WRK1", be32(4 + 56) + be32(1) + filled(56, 0)},
      {"GRID", filled(216, 6)},
  };
}

Bytes Save() {
  MEMSINK out;
  EXPECT_EQ(Natif_WriteDocument(out), 1);
  return out.bytes;
}

// What a new document does: one default layer, no document variables, nothing held.
void ClearDocument() {
  Natif_ClearHeld();
  LAY_AllDelete();
  Variable_PurgeModelVariable();
}

// Opens a document as the open command does: the document is cleared first.
int Load(const Bytes& b) {
  ClearDocument();
  return Natif_ReadDocument(b.data(), b.size());
}

const HELDCHUNK* Held(const char* tag) {
  return Natif_FindHeld(gNatifHeld, Chunk_Tag(reinterpret_cast<const char(&)[5]>(*tag)));
}

// A folder of this run's own: test programs of other builds may run at the same time.
std::string TempPath(const std::string& name) {
  static const ScratchFolder dir("vornik-natif");
  return dir.path() + "/" + name;
}

class NatifTest : public testing::Test {
 protected:
  void SetUp() override {
    strcpy(szProductVersion, "7.0.1");
    Variable_Resize(&pVar, &iNbVar, 0);
    iWorldUnitCode = 3;
    // The view of a program just started, whatever the test before left: the layers made take its kind, and a
    // document read gives its layers the kind of its own view.
    Pov_Init(pCurPov);
    // The document with every chunk as this program saves it once opened (the layers' caches are then those
    // of the document's own view).
    const Bytes made = Frame(EveryChunk());
    ASSERT_EQ(LAY_InitTable(), 1);
    ASSERT_EQ(Load(made), 1);
    doc_ = Save();
    ASSERT_EQ(LAY_InitTable(), 1);
    bLayerPositionLocked = 0;  // as a new document starts
    Natif_ClearHeld();
    plat::TakeAlertRecord();
    Natif_ClearHeld();
  }
  void TearDown() override {
    FILESINK::failAfterBytes = -1;
    ObjOnDesk_AllDelete(ObjOnDesk_LayerDesk());
    Natif_ClearHeld();
    LAY_FreeTable();
    Variable_Resize(&pVar, &iNbVar, 0);
  }
  Bytes doc_;  // a document with every chunk
};

}  // namespace

TEST_F(NatifTest, SaveOpenSaveGivesTheSameBytesWithEveryChunk) {
  const Bytes& doc = doc_;
  ASSERT_EQ(Load(doc), 1);
  EXPECT_EQ(bNatifLoadIncomplete, 0);
  const Bytes first = Save();
  auto tags = [](const Bytes& b) {
    std::string t;
    DOCSOURCE in{b.data(), b.size(), 0};
    CHUNK c;
    while (Chunk_Next(in, &c) == CHUNK_OK) t += Chunk_TagText(c.tag) + std::to_string(c.length) + " ";
    return t;
  };
  ASSERT_EQ(tags(first), tags(doc));
  EXPECT_EQ(first, doc);
  ASSERT_EQ(Load(first), 1);
  EXPECT_EQ(Save(), first);
}

TEST_F(NatifTest, EmptyDocumentHoldsEveryChunkButCamerasAndBlocks) {
  const Bytes doc = Save();
  std::vector<std::string> tags;
  DOCSOURCE in{doc.data(), doc.size(), 0};
  CHUNK c;
  while (Chunk_Next(in, &c) == CHUNK_OK) {
    tags.push_back(Chunk_TagText(c.tag));
    if (tags.back() == "POP2" || tags.back() == "PODB" || tags.back() == "PCDB" || tags.back() == "LYDT") {
      EXPECT_EQ(Bytes(c.payload, c.payload + c.length), be32(0)) << tags.back();
    }
    // The layers' positions start unlocked.
    if (tags.back() == "LLOK") { EXPECT_EQ(Bytes(c.payload, c.payload + c.length), Bytes{0}); }
  }
  EXPECT_EQ(in.pos, doc.size());
  const std::vector<std::string> expected = {
      "VRKY", "REVL", "LYCB", "POP2", "SCNP", "SNP1", "POC2", "PODB", "PCDB", "SCNC", "SNC1", "POVF", "VARS", "VARD", "USCL", "UPEN",
      "STYL", "CLUT", "CCOL", "CVAR", "LYDT", "LNS3", "PLAN", "PROJ", "CTSC", "MTRX", "TRSP", "NBOK", "PSPA", "DFTF", "OTSZ", "OPER", "OXGN", "LLOK", "FTYP", "GRID"};
  EXPECT_EQ(tags, expected);
}

// The layer-position lock travels with the document; a new document starts unlocked.
TEST_F(NatifTest, TheLayerPositionLockTravelsWithTheDocument) {
  bLayerPositionLocked = 1;
  const Bytes locked = Save();
  bLayerPositionLocked = 0;
  ASSERT_EQ(Load(locked), 1);
  EXPECT_EQ(bLayerPositionLocked, 1);
  bLayerPositionLocked = 0;
  const Bytes open = Save();
  bLayerPositionLocked = 1;
  ASSERT_EQ(Load(open), 1);
  EXPECT_EQ(bLayerPositionLocked, 0);
}

TEST_F(NatifTest, TheGridTravelsWithTheDocumentInItsStoredForm) {
  const float step = flGridStep[1], origin = flGridOrg[2];
  const int32_t ratio = iGridSRatio[0];
  const RGBColor colour = GridRGBColor;
  const uint8_t cursor = bCursOnGrid;
  flGridStep[1] = 2.5f;
  flGridOrg[2] = -7.0f;
  iGridSRatio[0] = 4;
  GridRGBColor = RGBColor{0x1234, 0, 0};
  bCursOnGrid = 1;
  const Bytes doc = Save();
  DOCSOURCE in{doc.data(), doc.size(), 0};
  CHUNK c;
  const uint8_t* grid = nullptr;
  while (Chunk_Next(in, &c) == CHUNK_OK)
    if (Chunk_TagText(c.tag) == "GRID") {
      ASSERT_EQ(c.length, 216u);
      grid = c.payload;
    }
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid[0], 0x12);  // colours and doubles big-endian, the flag bytes as they are
  EXPECT_EQ(grid[1], 0x34);
  EXPECT_DOUBLE_EQ(BE_GetDouble(grid + 40), 2.5);
  EXPECT_DOUBLE_EQ(BE_GetDouble(grid + 56), 4.0);
  EXPECT_DOUBLE_EQ(BE_GetDouble(grid + 120), -7.0);
  EXPECT_EQ(grid[154], 1);
  flGridStep[1] = 1;
  flGridOrg[2] = 0;
  iGridSRatio[0] = 2;
  GridRGBColor = RGBColor{};
  bCursOnGrid = 0;
  ASSERT_EQ(Load(doc), 1);
  EXPECT_FLOAT_EQ(flGridStep[1], 2.5f);
  EXPECT_FLOAT_EQ(flGridOrg[2], -7.0f);
  EXPECT_EQ(iGridSRatio[0], 4);
  EXPECT_EQ(GridRGBColor.red, 0x1234);
  EXPECT_EQ(bCursOnGrid, 1);
  flGridStep[1] = step, flGridOrg[2] = origin, iGridSRatio[0] = ratio, GridRGBColor = colour, bCursOnGrid = cursor;
}

TEST_F(NatifTest, TheLineTypesTravelWithTheDocument) {
  // A new document holds the ten built-in line types; 6 to 10 are the same pattern.
  EditLine_Init();
  ASSERT_EQ(iNbLineStyle, 10);
  EXPECT_FLOAT_EQ(pLineStyle[3].flDash[2], 100);
  EXPECT_EQ(std::memcmp(&pLineStyle[5], &pLineStyle[9], sizeof(EDITLINE)), 0);
  // An edited table of eleven types comes back as it was saved, in the records' big-endian form.
  std::vector<EDITLINE> edited(pLineStyle, pLineStyle + 10);
  edited.push_back(EditLine_BuiltIn(2));
  edited[10].flDash[0] = 42.5f;
  edited[10].flPhaseStep = 3;
  ASSERT_EQ(EditLine_SetTable(edited.data(), 11), 1);
  const Bytes doc = Save();
  EditLine_Init();
  ASSERT_EQ(Load(doc), 1);
  ASSERT_EQ(iNbLineStyle, 11);
  EXPECT_FLOAT_EQ(pLineStyle[10].flDash[0], 42.5f);
  EXPECT_FLOAT_EQ(pLineStyle[10].flPhaseStep, 3);
  EXPECT_EQ(pLineStyle[10].iNb, 2);
  // A stored count of 0 installs the built-in ones; a count past the sixteen lengths is cut to them.
  uint8_t none[4] = {0, 0, 0, 0};
  ASSERT_EQ(EditLine_ReadStored(none, 4), 1);
  EXPECT_EQ(iNbLineStyle, 10);
  uint8_t one[84] = {0, 0, 0, 1};
  one[4 + 64 + 3] = 99;
  ASSERT_EQ(EditLine_ReadStored(one, sizeof one), 1);
  EXPECT_EQ(pLineStyle[0].iNb, 16);
  EXPECT_EQ(EditLine_ReadStored(one, 40), 0);
  EditLine_Init();
}

TEST_F(NatifTest, TheCurrentPaletteTravelsWithTheDocument) {
  // The current palette's colours (CCOL) come back into the current palette and its mirror; flags are not kept.
  PALETTEENTRY saved[256];
  std::memcpy(saved, hPalette, sizeof saved);
  hPalette[5] = PALETTEENTRY{1, 2, 3, 4};
  const Bytes doc = Save();
  hPalette[5] = PALETTEENTRY{0, 0, 0, 0};
  Pal_RefreshMirror();
  ASSERT_EQ(Load(doc), 1);
  EXPECT_EQ(peMillion[5].red, 1);
  EXPECT_EQ(peMillion[5].green, 2);
  EXPECT_EQ(peMillion[5].blue, 3);
  EXPECT_EQ(hPalette[5].blue, 3);
  EXPECT_EQ(peMillion[5].flags, 0);
  std::memcpy(hPalette, saved, sizeof saved);
  Pal_RefreshMirror();
}

TEST_F(NatifTest, UnknownChunksArePassedOver) {
  std::vector<Chunk> chunks = EveryChunk();
  const Bytes plain = doc_;
  chunks.insert(chunks.begin() + 5, Chunk{"ZZZZ", filled(13, 0xEE)});
  chunks.insert(chunks.end(), Chunk{"QQQQ", {}});
  ASSERT_EQ(Load(Frame(chunks)), 1);
  EXPECT_EQ(Save(), plain);
}

TEST_F(NatifTest, DamagedDocumentsFailCleanly) {
  const Bytes doc = doc_;
  // The file ends inside a payload, or a chunk is made longer than the file: cut short like a file that ends inside
  // a chunk header (what was read stays, with one message, the document incomplete).
  Bytes cut(doc.begin(), doc.begin() + doc.size() / 2);
  Bytes longer = doc;
  const size_t revlLen = 8 + 38 + 4;
  Endian_PutBE32(longer.data() + revlLen, 0x7FFFFFFF);
  for (const Bytes* b : {&cut, &longer}) {
    plat::TakeAlertRecord();
    EXPECT_EQ(Load(*b), 1);
    EXPECT_EQ(bNatifLoadIncomplete, 1);
    const auto alerts = plat::TakeAlertRecord();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].explanation.find("This document is cut short"), std::string::npos) << alerts[0].explanation;
  }
  // A count that does not fit in its chunk.
  std::vector<Chunk> chunks = EveryChunk();
  chunks[3].payload = be32(1000) + Pov(0);
  EXPECT_EQ(Load(Frame(chunks)), 0);
  // A POV whose layer list runs past its chunk.
  chunks = EveryChunk();
  chunks[3].payload = be32(1) + Pov(0x40000000);
  EXPECT_EQ(Load(Frame(chunks)), 0);
  // A wrong first tag.
  Bytes wrong = doc;
  memcpy(wrong.data(), "VRYZ", 4);
  EXPECT_EQ(Load(wrong), 0);
  // The file ends inside a chunk header: what was read stays, with a message, and the document is incomplete.
  Bytes inHeader = doc;
  inHeader.insert(inHeader.end(), {'G', 'E', 'O', 'M', 0});
  plat::TakeAlertRecord();
  EXPECT_EQ(Load(inHeader), 1);
  EXPECT_EQ(bNatifLoadIncomplete, 1);
  EXPECT_EQ(bFileNeedSave, 1);
  EXPECT_EQ(plat::TakeAlertRecord().size(), 1u);
  EXPECT_NE(Held("WRK1"), nullptr);  // the chunks up to the cut were all read
}

// A document that stops before its last chunk, at a chunk's boundary or inside a chunk's header, plain and
// compressed, is what is left of a file cut short: what was read is kept, marked incomplete and modified, and the
// user is told that the file is cut short; the whole document is read as whole, without a word.
TEST_F(NatifTest, ADocumentCutShortIsKeptAsWhatWasReadAndSaysSo) {
  ASSERT_EQ(Load(doc_), 1);
  MEMSINK zipped;
  ASSERT_EQ(Natif_WriteZipDocument(zipped), 1);
  struct Form {
    const char* name;
    Bytes whole;
    size_t first;  // where the chunks start
    int (*read)(const uint8_t*, size_t);
  };
  const Form forms[] = {{"plain", doc_, 0, Natif_ReadDocument}, {"compressed", zipped.bytes, 4, Natif_ReadZipDocument}};
  for (const Form& f : forms) {
    // The end of every chunk, and three bytes into the header of the next.
    std::vector<size_t> ends;
    DOCSOURCE in{f.whole.data(), f.whole.size(), f.first};
    CHUNK c;
    while (Chunk_Next(in, &c) == CHUNK_OK) ends.push_back(in.pos);
    ASSERT_EQ(ends.back(), f.whole.size()) << f.name;
    ends.pop_back();
    ASSERT_GT(ends.size(), 30u) << f.name;
    for (size_t end : ends)
      for (size_t into : {size_t(0), size_t(3)}) {
        const std::string what = std::string(f.name) + " cut at " + std::to_string(end + into);
        ClearDocument();
        File_FileNeedSave(0);
        plat::TakeAlertRecord();
        EXPECT_EQ(f.read(f.whole.data(), end + into), 1) << what;
        EXPECT_EQ(bNatifLoadIncomplete, 1) << what;
        EXPECT_EQ(bFileNeedSave, 1) << what;
        const std::vector<plat::AlertSpec> told = plat::TakeAlertRecord();
        ASSERT_EQ(told.size(), 1u) << what;
        const std::string text = told[0].message + " " + told[0].explanation;
        EXPECT_NE(text.find("cut short"), std::string::npos) << what << ": " << text;
        EXPECT_EQ(text.find(LS(145)), std::string::npos) << what << ": " << text;
      }
    ClearDocument();
    EXPECT_EQ(f.read(f.whole.data(), f.whole.size()), 1) << f.name;
    EXPECT_EQ(bNatifLoadIncomplete, 0) << f.name;
    EXPECT_TRUE(plat::TakeAlertRecord().empty()) << f.name;
  }
  // A compressed document shorter than the length it gives itself is cut short, even past its face types.
  Bytes shorter = zipped.bytes;
  Endian_PutBE32(shorter.data(), uint32_t(shorter.size() + 100));
  ClearDocument();
  EXPECT_EQ(Natif_ReadZipDocument(shorter.data(), shorter.size()), 1);
  EXPECT_EQ(bNatifLoadIncomplete, 1);
  EXPECT_EQ(plat::TakeAlertRecord().size(), 1u);
  // One that gives itself a length no file of a document can have is damaged, not cut short: what it holds is read
  // and kept as incomplete, with the message that says so.
  Bytes impossible = zipped.bytes;
  Endian_PutBE32(impossible.data(), 0xFFFFFFFFu);
  ClearDocument();
  EXPECT_EQ(Natif_ReadZipDocument(impossible.data(), impossible.size()), 1);
  EXPECT_EQ(bNatifLoadIncomplete, 1);
  const auto told = plat::TakeAlertRecord();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].explanation.find("This document is damaged: the length it gives of itself cannot be a document's"),
            std::string::npos)
      << told[0].explanation;
  // Documents of older revisions have no known end: they end with their chunks.
  ClearDocument();
  ASSERT_EQ(Load(Frame({{"VRKX", Header()}, {"REVL", be32(1)}, {"CVAR", be32(1) + be32(0) + be32(505) + be32(3)}})), 1);
  EXPECT_EQ(bNatifLoadIncomplete, 0);
  EXPECT_TRUE(plat::TakeAlertRecord().empty());
  // Unless what they hold promises more: a table of two layers followed by one layer chunk is cut short; with its
  // second layer chunk it is whole.
  ClearDocument();
  LAY_Create(1, 0, 0);
  Bytes headers;
  Natif_MakeLayerHeaders(headers, false);
  const uint32_t layers = uint32_t(headers.size() / LAYER_STOREDSIZE);
  ASSERT_EQ(layers, 2u);
  std::vector<Chunk> old = {{"VRKX", Header()}, {"REVL", be32(1)}, {"CVAR", be32(1) + be32(0) + be32(505) + be32(3)},
                            {"LYDT", be32(layers) + headers}, {"GEOM", {}}};
  ClearDocument();
  EXPECT_EQ(Load(Frame(old)), 1);
  EXPECT_EQ(bNatifLoadIncomplete, 1);
  EXPECT_EQ(plat::TakeAlertRecord().size(), 1u);
  old.push_back({"GEOM", {}});
  ClearDocument();
  EXPECT_EQ(Load(Frame(old)), 1);
  EXPECT_EQ(bNatifLoadIncomplete, 0);
  EXPECT_TRUE(plat::TakeAlertRecord().empty());
}

// The face types a document carries are compared with the user's own (the support folder's dictionary) only once
// the whole file is read: a refused file, and one cut short, neither ask nor write the user's dictionary.
TEST_F(NatifTest, OnlyAWholeDocumentMayChangeTheUsersFaceTypes) {
  const std::string path = plat::SupportFolder() + "/FaceTypes.tags";
  plat::MakeFolder(plat::SupportFolder(), 0755);
  const std::string ours(16 * sizeof(IFCTAG), 'u');
  int16_t err;
  // The document with every chunk holds one face type.
  const Bytes& doc = doc_;
  struct Case {
    const char* what;
    Bytes bytes;
    int read;
    bool asked;
  };
  const Case cases[] = {
      {"missing its last byte", Bytes(doc.begin(), doc.end() - 1), 1, false},
      {"cut before its grid", Bytes(doc.begin(), doc.end() - 8 - 216), 1, false},
      {"whole", doc, 1, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(plat::WriteFileSafely(path, ours.data(), ours.size(), &err));
    std::vector<std::string> asked;
    plat::SetAlertResponder([&](const plat::AlertSpec& s) {
      asked.push_back(s.message + " " + s.explanation);
      return 1;  // OK: the document's dictionary, where it is asked
    });
    EXPECT_EQ(Load(c.bytes), c.read) << c.what;
    plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
    Bytes now;
    ASSERT_TRUE(plat::ReadWholeFile(path, now, &err));
    bool question = false;
    for (const std::string& a : asked) question = question || a.find("tag dictionary") != std::string::npos;
    EXPECT_EQ(question, c.asked) << c.what;
    EXPECT_EQ(now.size(), c.asked ? sizeof(IFCTAG) : ours.size()) << c.what;
  }
  std::remove(path.c_str());
}

// Opening reads the file chunk by chunk: every document, whole or damaged, and one whose layer is larger than
// the reading window, opens from its file as it does from memory.
TEST_F(NatifTest, TheFileOpensAsItsBytesDo) {
  const Bytes doc = doc_;
  ASSERT_EQ(Load(doc), 1);
  LAYER* big = LAY_GetPtr(0);
  // The nodes' room is made first, once: the fixtures are made in linear time, under the sanitizers too.
  ASSERT_EQ(Node_AddNb(big, 500000), 1);
  for (int i = 0; i < 500000; ++i) Node_AddLone(big, float(i), float(i % 7), 1, 1);
  const Bytes bigDoc = Save();
  ASSERT_GT(bigDoc.size(), size_t(5) << 20);  // beyond the 4 MB the window reads at a time
  // Layers larger than the window, one after the other: the file's bytes after each are read ahead while it is
  // read, into a window of its size, which holds the next layer of the same size, the beginning of a larger one, or
  // a smaller one and what follows.
  int layerCount = 0;
  for (const int nodes : {420000, 420000, 520000, 150000}) {
    LAYER* layer = LAY_Create(40 + layerCount++, 0, 0);
    ASSERT_EQ(Node_AddNb(layer, nodes), 1);
    for (int i = 0; i < nodes; ++i) Node_AddLone(layer, float(i), float(layerCount), float(i % 5), 1);
  }
  const Bytes layersDoc = Save();
  ASSERT_GT(layersDoc.size(), bigDoc.size() + (size_t(17) << 20));
  // The first layer grown beyond the largest window read ahead: its chunk is seen where the system keeps the
  // file's bytes, and the layers after it are read on from the file.
  ASSERT_EQ(Node_AddNb(big, 1000000), 1);
  for (int i = 0; i < 1000000; ++i) Node_AddLone(big, float(i % 1000), float(i / 1000), 2, 1);
  const Bytes seenDoc = Save();
  ASSERT_GT(seenDoc.size(), layersDoc.size() + (size_t(11) << 20));
  // Layers of one size, larger than the first window, one after the other: each ends the window read ahead, and they
  // are read side by side, each on a thread of its own. One of them damaged is refused as when they are read in turn,
  // the layers read beside it dropped with the rest; a layer's chunk twice is read into its layer in turn. Where each
  // layer chunk starts and ends in the file, by its layer's number (a layer chunk's payload: the bloc's size, its
  // layer list of one entry, then the section's number and node count).
  ClearDocument();
  for (const int number : {40, 41, 42}) {
    LAYER* layer = LAY_Create(number, 0, 0);
    ASSERT_EQ(Node_AddNb(layer, 400000), 1);
    for (int i = 0; i < 400000; ++i) Node_AddLone(layer, float(i), float(number), float(i % 3), 1);
  }
  const Bytes sameDoc = Save();
  std::map<uint32_t, std::pair<size_t, size_t>> layerAt;
  DOCSOURCE in{sameDoc.data(), sameDoc.size(), 0};
  for (CHUNK c; Chunk_Next(in, &c) == CHUNK_OK;)
    if (c.tag == natif_tag::GEOM) layerAt[Endian_GetBE32(c.payload + 12)] = {c.start - 8, c.start + c.length};
  ASSERT_EQ(layerAt.count(40) + layerAt.count(41) + layerAt.count(42), 3u);
  auto nodesAt = [&](uint32_t number) { return layerAt[number].first + 8 + 16; };
  Bytes badVectors = sameDoc, noNodes = sameDoc, twice = sameDoc;
  const size_t vectorsAt = nodesAt(40) + 4 + 12 * size_t(Endian_GetBE32(sameDoc.data() + nodesAt(40)));
  Endian_PutBE32(badVectors.data() + vectorsAt, 0x10000000);
  Endian_PutBE32(noNodes.data() + nodesAt(41), 0);
  twice.insert(twice.begin() + long(layerAt[41].second), sameDoc.begin() + long(layerAt[41].first),
               sameDoc.begin() + long(layerAt[41].second));
  Bytes longer = doc;
  Endian_PutBE32(longer.data() + 8 + 38 + 4, 0x7FFFFFFF);
  Bytes inHeader = doc;
  inHeader.insert(inHeader.end(), {'G', 'E', 'O', 'M', 0});
  Bytes wrong = doc;
  memcpy(wrong.data(), "VRYZ", 4);
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"whole", doc},
      {"a layer larger than the window", bigDoc},
      {"cut inside a payload", Bytes(doc.begin(), doc.begin() + doc.size() / 2)},
      {"cut inside the big layer", Bytes(bigDoc.begin(), bigDoc.begin() + bigDoc.size() - 1000)},
      {"layers read ahead", layersDoc},
      {"cut inside a layer read ahead", Bytes(layersDoc.begin(), layersDoc.end() - long(size_t(9) << 20))},
      {"cut inside the larger layer after it", Bytes(layersDoc.begin(), layersDoc.end() - long(size_t(4) << 20))},
      {"cut after the last layer", Bytes(layersDoc.begin(), layersDoc.end() - 100)},
      {"a layer larger than any window read ahead, then layers", seenDoc},
      {"cut inside that layer", Bytes(seenDoc.begin(), seenDoc.begin() + long(size_t(12) << 20))},
      {"layers of one size", sameDoc},
      {"a layer read beside the next one with more vectors than bytes", badVectors},
      {"a layer read beside the ones around it with no node", noNodes},
      {"a layer's chunk twice", twice},
      {"a chunk longer than the file", longer},
      {"cut inside a chunk header", inHeader},
      {"a wrong first tag", wrong},
      {"empty", Bytes()},
  };
  const std::string path = TempPath("chunks.vrxx");
  for (const auto& c : cases) {
    int16_t err;
    ASSERT_TRUE(plat::WriteFileSafely(path, c.bytes.data(), c.bytes.size(), &err)) << c.what;
    int beeps = plat::BeepCount();
    const int fromBytes = Load(c.bytes);
    const int incomplete = bNatifLoadIncomplete;
    const Bytes read = fromBytes ? Save() : Bytes();
    const std::vector<plat::AlertSpec> alerts = plat::TakeAlertRecord();
    const int beepsFromBytes = plat::BeepCount() - beeps;
    ClearDocument();
    beeps = plat::BeepCount();
    EXPECT_EQ(Natif_LoadFromPath(path), fromBytes) << c.what;
    EXPECT_EQ(plat::BeepCount() - beeps, beepsFromBytes) << c.what;
    EXPECT_EQ(bNatifLoadIncomplete, incomplete) << c.what;
    const std::vector<plat::AlertSpec> fileAlerts = plat::TakeAlertRecord();
    ASSERT_EQ(fileAlerts.size(), alerts.size()) << c.what;
    for (size_t i = 0; i < alerts.size(); ++i) EXPECT_EQ(fileAlerts[i].explanation, alerts[i].explanation) << c.what;
    if (fromBytes) {
      EXPECT_TRUE(Save() == read) << c.what;
    } else {
      EXPECT_EQ(Model_IsEmpty(), 1) << c.what << ": nothing of the layers read is left";
    }
  }
  plat::FileDelete(path);
}

TEST_F(NatifTest, OlderChunksAreBroughtToTheCurrentLayouts) {
  Bytes oldPov(kOldPovSize, 0x44);
  Endian_PutBE32(oldPov.data() + 240, 0);   // orthographic scale 0
  Endian_PutBE32(oldPov.data() + 252, 1);   // one layer
  Endian_PutBE32(oldPov.data() + 264, 2);   // view kind 2, renumbered for revision 1
  Bytes oldComb = be32(52) + filled(40, 'k') + be32(1) + be32(0);
  Bytes oldSessions = be32(4 + 16) + be32(1) + filled(16, 0x3F);
  ASSERT_EQ(Load(Frame({{"VRKX", Header()},
                        {"REVL", be32(1)},
                        {"POVP", be32(1) + oldPov + be32(9)},
                        {"LYCB", be32(1) + oldComb + be32(0)},
                        {"SCNP", be32(1) + Scene(true)},
                        {"WRKT", oldSessions}})),
            1);
  ASSERT_EQ(pPov.size(), 1u);  // the points of view are the document's live array
  const uint8_t* pov = pPov[0].stored.data();
  float scale;
  const uint32_t s = Endian_GetBE32(pov + 240);
  memcpy(&scale, &s, 4);
  EXPECT_FLOAT_EQ(scale, 0.01f);
  EXPECT_FLOAT_EQ(pPov[0].pov.flOrthoScale, 0.01f);
  EXPECT_EQ(Endian_GetBE32(pov + 264), 8u);
  EXPECT_EQ(pPov[0].pov.iViewKind, 8);
  EXPECT_EQ(pov[43], 0);
  ASSERT_EQ(pPov[0].layers.size(), 1u);
  EXPECT_EQ(pPov[0].layers[0], 9u);
  // The older combination is the document's, as a current one.
  ASSERT_EQ(pCombinaison.size(), 1u);
  EXPECT_EQ(std::string(pCombinaison[0].name), std::string(39, 'k'));
  EXPECT_EQ(pCombinaison[0].layers, std::vector<int>{0});
  EXPECT_EQ(pCombinaison[0].scope, 505);
  EXPECT_EQ(Held("SCNP"), nullptr);  // revision below 4: scenes skipped
  const HELDCHUNK* wrk = Held("WRK1");
  ASSERT_NE(wrk, nullptr);
  EXPECT_EQ(Endian_GetBE32(wrk->payload.data()), 4u + 56u);
  EXPECT_STREQ(reinterpret_cast<const char*>(wrk->payload.data() + 8 + 16), "Anonym.");
  EXPECT_EQ(Bytes(wrk->payload.begin() + 8, wrk->payload.begin() + 24), filled(16, 0x3F));  // the two times
}

// An older current point of view (POVC) read through its converter: its 364 bytes come back as they were stored,
// but for the repairs of its revision, and the fields it lacks are zero. The merge's preview reads it alike.
TEST_F(NatifTest, AnOlderCurrentPointOfViewKeepsItsStoredBytes) {
  const Bytes current = CurrentPov();
  Bytes older(current.begin(), current.begin() + kOldPovSize);
  Endian_PutBE32(older.data() + 240, 0);  // orthographic scale 0
  Endian_PutBE32(older.data() + 264, 3);  // view kind 3, renumbered for revision 1
  older[268] = 0xA5, older[269] = 0x3C, older[270] = 0x81, older[271] = 0x0F;  // flag bytes of every shape
  ASSERT_EQ(Load(Frame({{"VRKX", Header()}, {"REVL", be32(1)}, {"POVC", older}})), 1);
  const HELDCHUNK* held = Held("POC2");
  ASSERT_NE(held, nullptr);
  Bytes expected = older;
  float repaired = 0.01f;
  uint32_t bits;
  memcpy(&bits, &repaired, 4);
  Endian_PutBE32(expected.data() + 240, bits);
  Endian_PutBE32(expected.data() + 264, 2);
  expected.resize(kPovSize, 0);
  EXPECT_EQ(held->payload, expected);
  ASSERT_NE(pCurPov, nullptr);
  EXPECT_EQ(pCurPov->iViewKind, 2);
  EXPECT_FLOAT_EQ(pCurPov->flOrthoScale, 0.01f);
  EXPECT_STREQ(pCurPov->szName, "Perspective");

  FILEMERGEDATA d{};
  ASSERT_EQ(File_Merge_PrepareBytes(&d, Frame({{"VRKX", Header()}, {"REVL", be32(3)}, {"POVC", older}})), 1);
  EXPECT_STREQ(d.povPreview.szName, "Perspective");
  EXPECT_EQ(d.povPreview.iViewKind, 3);  // revision 3: no renumbering
  EXPECT_FLOAT_EQ(d.povPreview.flDistance, pCurPov->flDistance);
  EXPECT_FLOAT_EQ(d.povPreview.flAzimuth, pCurPov->flAzimuth);
  EXPECT_EQ(d.povPreview.iRenderType, 0);
  EXPECT_EQ(File_Merge_PrepareBytes(&d, Frame({{"VRKX", Header()}, {"REVL", be32(3)},
                                              {"POVC", Bytes(older.begin(), older.end() - 1)}})),
            0);  // a record cut short is no document to merge
}

// The live scene record goes into every document, in both layouts, and comes back as the live record.
TEST_F(NatifTest, TheLiveSceneTravelsWithTheDocument) {
  const TvScene saved = tvScene;
  tvScene.fadingOn = 1;
  tvScene.fadeNear = 12.5f;
  tvScene.skyOn = 1;
  tvScene.engineRunning = 1;
  const Bytes doc = Save();
  DOCSOURCE in{doc.data(), doc.size(), 0};
  CHUNK c;
  std::map<std::string, uint32_t> lengths;
  while (Chunk_Next(in, &c) == CHUNK_OK) {
    lengths[Chunk_TagText(c.tag)] = c.length;
    if (Chunk_TagText(c.tag) == "SNC1") { EXPECT_EQ(c.payload[4], 0) << "no run-time state is stored"; }
  }
  EXPECT_EQ(lengths["SCNC"], 892u);
  EXPECT_EQ(lengths["SNC1"], 1068u);
  tvScene.fadingOn = 0;
  tvScene.fadeNear = 0;
  tvScene.skyOn = 0;
  ASSERT_EQ(Load(doc), 1);
  EXPECT_EQ(tvScene.fadingOn, 1);
  EXPECT_FLOAT_EQ(tvScene.fadeNear, 12.5f);
  EXPECT_EQ(tvScene.skyOn, 1);
  EXPECT_EQ(tvScene.engineRunning, 1) << "the program's own engine state stays";
  tvScene = saved;
}

// A live record never set up (saved by a program before its 3D view was first made) is stored set up, and a stored
// record never set up (all zero) is not taken in: either would leave the 3D view with no scene to build.
TEST_F(NatifTest, ASceneRecordNeverSetUpIsNeitherStoredNorTakenIn) {
  const TvScene saved = tvScene;
  tvScene = TvScene{};
  const Bytes doc = Save();
  tvScene = saved;
  tvScene.buildMode = 3;
  ASSERT_EQ(Load(doc), 1);
  EXPECT_EQ(int(tvScene.buildMode), 1) << "stored as the 3D view's first opening sets it up";
  EXPECT_LT(tvScene.fadeNearBase, tvScene.fadeFarBase);
  std::vector<Chunk> chunks = EveryChunk();
  for (Chunk& c : chunks)
    if (!strcmp(c.tag, "SNC1") || !strcmp(c.tag, "SCNC")) c.payload.assign(c.payload.size(), 0);
  tvScene.buildMode = 3;
  ASSERT_EQ(Load(Frame(chunks)), 1);
  EXPECT_EQ(int(tvScene.buildMode), 3) << "the live record stays";
  tvScene = saved;
}

TEST_F(NatifTest, RunTimeFieldsOfScenesAreCleared) {
  std::vector<Chunk> chunks = EveryChunk();
  Bytes live = Scene(false);
  live[4] = 1;      // engine flag
  live[8] = 0x55;   // context
  live[764] = 1;    // built
  chunks[10].payload = live;
  ASSERT_EQ(Load(Frame(chunks)), 1);
  EXPECT_EQ(Save(), doc_);
}

TEST_F(NatifTest, LayerHeadersOfOlderVersionsAreRepaired) {
  EXPECT_TRUE(Natif_VersionLower("5.0108", "5.079"));
  EXPECT_FALSE(Natif_VersionLower("7.0.1", "6.021"));
  LAYER* l = LAY_Create(3, 0, 0);
  l->wFlags = LAYER_VISIBLE;
  l->flAngle = 0.5f;
  l->iParam = 7;
  Bytes headers;
  Natif_MakeLayerHeaders(headers, false);
  // Documents of the earlier program carry its own text and are repaired by their version; this program's own are
  // read as written, whatever its version's number.
  struct Case {
    const char* text;
    const char* version;
    uint16_t flags;
    float angle;
    int param;
  };
  for (const Case& k : {Case{"Document", "5.0100", 0x181, 1.3089969f, 128}, Case{"Document", "5.085", 0x101, 0.5f, 128},
                        Case{"Document", "6.1", 0x001, 0.5f, 7}, Case{"Document", "", 0x001, 0.5f, 7},
                        Case{kNatifHeaderText, "1.0.0", 0x001, 0.5f, 7}, Case{kNatifHeaderText, "5.0100", 0x001, 0.5f, 7}}) {
    ASSERT_EQ(LAY_InitTable(), 1);
    Bytes header(38, 0);
    memcpy(header.data(), k.text, strlen(k.text));
    memcpy(header.data() + 18, k.version, strlen(k.version));
    ASSERT_EQ(Load(Frame({{"VRKY", header},
                          {"LYDT", be32(1) + headers},
                          {"CVAR", be32(1) + be32(3) + be32(505) + be32(3)},
                          {"GEOM", {}}})),
              1)
        << k.text << " " << k.version;
    LAYER* r = LAY_GetPtr(3);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r, pLayerCur);
    EXPECT_EQ(r->wFlags, k.flags) << k.text << " " << k.version;
    EXPECT_FLOAT_EQ(r->flAngle, k.angle) << k.text << " " << k.version;
    EXPECT_EQ(r->iParam, k.param) << k.text << " " << k.version;
  }
}

TEST_F(NatifTest, TheCurrentLayerMustExistAtTheEnd) {
  // A first chunk alone, of any version, is what is left of a file cut short: kept as read, with the message.
  for (const char* tag : {"VRKX", "VRKW", "VRKY"}) {
    plat::TakeAlertRecord();
    EXPECT_EQ(Load(Frame({{tag, Header()}})), 1) << tag;
    EXPECT_EQ(bNatifLoadIncomplete, 1) << tag;
    EXPECT_EQ(plat::TakeAlertRecord().size(), 1u) << tag;
  }
  // A document of an earlier version whose current layer is not there: the read fails and the layers are dropped
  // to the default one.
  const Bytes noLayer = Frame({{"VRKX", Header()}, {"REVL", be32(1)}, {"CVAR", be32(1) + be32(7) + be32(505) + be32(3)}});
  EXPECT_EQ(Natif_ReadDocument(noLayer.data(), noLayer.size()), 0);
  EXPECT_EQ(iNbLayer, 1);
  // An empty first chunk is accepted, and so is the first tag of the Windows version.
  EXPECT_EQ(Load(Frame({{"VRKY", {}}, {"REVL", be32(1)}})), 1);
  EXPECT_EQ(Load(Frame({{"VRKW", Header()}, {"REVL", be32(1)}})), 1);
  EXPECT_NE(LAY_GetPtr(0), nullptr);
  // A layer that cannot be created fails the read.
  LAYER* l = LAY_Create(5, 0, 0);
  Bytes headers;
  Natif_MakeLayerHeaders(headers, false);
  (void)l;
  for (uint32_t number : {5000u, 10000u, 0xFFFFFFFFu}) {
    Endian_PutBE32(headers.data() + 4 + (headers.size() - LAYER_STOREDSIZE), number);
    EXPECT_EQ(Load(Frame({{"VRKY", Header()}, {"LYDT", be32(uint32_t(headers.size() / LAYER_STOREDSIZE)) + headers}})),
              0)
        << number;
    EXPECT_STREQ(pLayer[0]->szName, "LAYER_WORKING") << "a working layer is never written by a document";
  }
}

TEST_F(NatifTest, OnlyActiveLayersSavesTheVisibleHeadersOnce) {
  LAYER* a = LAY_Create(1, 0, 0);
  LAYER* b = LAY_Create(2, 0, 0);
  a->wFlags |= LAYER_VISIBLE;
  b->wFlags &= uint16_t(~LAYER_VISIBLE);
  Node_AddLone(b, 1, 2, 3, 0);
  // The LYDT count and the number of GEOM chunks of a saved document.
  auto count = [](const Bytes& doc) {
    std::pair<uint32_t, int> n{0xFFFFFFFFu, 0};
    DOCSOURCE in{doc.data(), doc.size(), 0};
    CHUNK c;
    while (Chunk_Next(in, &c) == CHUNK_OK) {
      if (c.tag == natif_tag::LYDT) n.first = Endian_GetBE32(c.payload);
      if (c.tag == natif_tag::GEOM) ++n.second;
    }
    return n;
  };
  bOnlyActiveLayers = 1;
  EXPECT_EQ(count(Save()), std::make_pair(1u, 1));
  EXPECT_EQ(bOnlyActiveLayers, 0);
  EXPECT_EQ(count(Save()), std::make_pair(2u, 2));
  // The layer serialised last keeps its mark; the others are left unmarked.
  EXPECT_EQ(a->wFlags & LAYER_MARKED, 0);
  EXPECT_EQ(b->wFlags & LAYER_MARKED, LAYER_MARKED);
}

TEST_F(NatifTest, AcceptKnowsThePlainFirstTags) {
  const std::string path = TempPath("accept.vrxx");
  for (auto [tag, expected] : std::vector<std::pair<std::string, int>>{
           {"VRKY", 1}, {"VRKX", 1}, {"VRKW", 0}, {"VRYZ", 0}}) {
    int16_t err;
    ASSERT_TRUE(plat::WriteFileSafely(path, tag.data(), 4, &err));
    EXPECT_EQ(Natif_AcceptPath(path), expected) << tag;
  }
  EXPECT_EQ(Natif_AcceptPath(TempPath("missing.vrxx")), 0);
}

TEST_F(NatifTest, FailedSaveLeavesThePreviousDocumentAndNoTemporaryFile) {
  const std::string path = TempPath("house.vrxx");
  ASSERT_EQ(Load(doc_), 1);
  ASSERT_EQ(Natif_SaveToPath(path), 1);
  Bytes before;
  int16_t err;
  ASSERT_TRUE(plat::ReadWholeFile(path, before, &err));
  EXPECT_EQ(before, doc_);

  Natif_ClearHeld();
  FILESINK::failAfterBytes = 200;
  plat::TakeAlertRecord();
  EXPECT_EQ(Natif_SaveToPath(path), 0);
  // The writer shows nothing: it leaves the error for the command that saved, which tells it in words.
  EXPECT_EQ(plat::TakeAlertRecord().size(), 0u);
  EXPECT_EQ(OSErrLast, plat::kErrDiskFull);
  EXPECT_EQ(Natif_FileZipSaveToPath(path, 1), 0);
  EXPECT_EQ(Natif_FileZipSaveToPath(path, 0), 0);  // the failure is met by the deflating thread
  Bytes after;
  ASSERT_TRUE(plat::ReadWholeFile(path, after, &err));
  EXPECT_EQ(after, before);
  for (const std::string& name : plat::ListFolder(testing::TempDir()))
    EXPECT_NE(name.rfind(".house.vrxx.saving", 0), 0u) << name;

  // Saved again over the longer file, nothing of it is left after the GRID chunk.
  FILESINK::failAfterBytes = -1;
  ASSERT_EQ(Natif_SaveToPath(path), 1);
  ASSERT_TRUE(plat::ReadWholeFile(path, after, &err));
  EXPECT_EQ(after, Save());
  ASSERT_EQ(Natif_LoadFromPath(path), 1);
}

TEST_F(NatifTest, WholeDocumentCompressedForm) {
  ASSERT_EQ(Load(doc_), 1);
  const Bytes plain = Save();
  MEMSINK out;
  ASSERT_EQ(WholeDocumentForm(out, plain), 1);
  const Bytes& z = out.bytes;
  ASSERT_GE(z.size(), kSuperZipFrameSize);
  const uint32_t S = Endian_GetLE32(z.data() + 66);
  EXPECT_EQ(z.size(), kSuperZipFrameSize + S);
  EXPECT_EQ(Endian_GetBE32(z.data()), z.size());
  EXPECT_EQ(memcmp(z.data() + 4, "VRYZ", 4), 0);
  EXPECT_EQ(Endian_GetBE32(z.data() + 8), 38u);
  EXPECT_EQ(memcmp(z.data() + 50, "REVL", 4), 0);
  EXPECT_EQ(Endian_GetBE32(z.data() + 54), 12 + S);
  EXPECT_EQ(Endian_GetBE32(z.data() + 58), 20u);
  EXPECT_EQ(Endian_GetLE32(z.data() + 62), plain.size());
  Bytes inflated(plain.size());
  uLongf len = uLongf(inflated.size());
  ASSERT_EQ(uncompress(inflated.data(), &len, z.data() + 70, S), Z_OK);
  EXPECT_EQ(inflated, plain);
  EXPECT_EQ(Natif_ZipAcceptBytes(z.data(), z.size()), 1);
  EXPECT_EQ(Natif_ZipAcceptBytes(plain.data(), plain.size()), 0);

  ClearDocument();
  ASSERT_EQ(Natif_ReadZipDocument(z.data(), z.size()), 1);
  EXPECT_EQ(Save(), plain);

  // A damaged stream fails without touching the document.
  Bytes bad = z;
  bad[80] ^= 0xFF;
  bad[90] ^= 0xFF;
  EXPECT_EQ(Natif_ReadZipDocument(bad.data(), bad.size()), 0);
  EXPECT_EQ(Save(), plain);
  // A plain document is not a compressed one.
  EXPECT_EQ(Natif_ReadZipDocument(plain.data(), plain.size()), 0);
}

TEST_F(NatifTest, ChunkCompressedFormKeepsEverything) {
  ASSERT_EQ(Load(doc_), 1);
  const Bytes plain = Save();
  MEMSINK out;
  ASSERT_EQ(Natif_WriteZipDocument(out), 1);
  const Bytes& z = out.bytes;
  EXPECT_EQ(Endian_GetBE32(z.data()), z.size());
  // The LYDT payload: the size of every header, then a stream that inflates to exactly that.
  DOCSOURCE in{z.data(), z.size(), 4};
  CHUNK c;
  bool sawLydt = false;
  while (Chunk_Next(in, &c) == CHUNK_OK) {
    if (c.tag != natif_tag::LYDT) continue;
    sawLydt = true;
    const uint32_t U = Endian_GetBE32(c.payload);
    EXPECT_EQ(U, 2u * LAYER_STOREDSIZE);
    Bytes headers(U);
    uLongf len = U;
    ASSERT_EQ(uncompress(headers.data(), &len, c.payload + 4, c.length - 4), Z_OK);
    EXPECT_EQ(len, U);
    EXPECT_EQ(Endian_GetBE32(headers.data() + 4), 0u);
    EXPECT_EQ(Endian_GetBE32(headers.data() + LAYER_STOREDSIZE + 4), 4u);
  }
  EXPECT_TRUE(sawLydt);
  EXPECT_EQ(in.pos, z.size());

  // Read back, the document is whole: variables, cameras, sessions and the grid included.
  ClearDocument();
  ASSERT_EQ(Natif_ReadZipDocument(z.data(), z.size()), 1);
  EXPECT_EQ(Save(), plain);

  // A damaged layer bloc fails the whole read and keeps nothing.
  Bytes bad = z;
  DOCSOURCE scan{bad.data(), bad.size(), 4};
  while (Chunk_Next(scan, &c) == CHUNK_OK)
    if (c.tag == natif_tag::GEOM && c.length > 6) bad[c.start + 6] ^= 0xFF;
  EXPECT_EQ(Natif_ReadZipDocument(bad.data(), bad.size()), 0);
  EXPECT_TRUE(gNatifHeld.empty());
}

TEST_F(NatifTest, CompressedSavesGoThroughTheSafeSave) {
  const std::string path = TempPath("house.vrzz");
  ASSERT_EQ(Load(doc_), 1);
  const Bytes plain = Save();
  for (int flag : {0, 1}) {
    ASSERT_EQ(Natif_FileZipSaveToPath(path, flag), 1);
    EXPECT_EQ(Natif_ZipAcceptPath(path), 1);
    ClearDocument();
    ASSERT_EQ(Natif_FileZipLoadFromPath(path), 1) << flag;
    EXPECT_EQ(Save(), plain);
  }
}

TEST_F(NatifTest, TheWholeDocumentFormDeflatesADocumentOfManyBlocksWhileItIsWritten) {
  // A document of some tens of megabytes: its chunks cross the pieces in which it is deflated.
  ASSERT_EQ(Load(doc_), 1);
  LAYER* big = LAY_Create(9, 0, 0);
  ASSERT_NE(big, nullptr);
  Node_AddNb(big, 800000);
  for (int i = 0; i < 800000; ++i) Node_AddLone(big, float(i % 977), float(i / 977), float(i % 13), 1);
  Model_CalculLayerExtrema(big);
  Save();  // a save leaves the mark of the last layer it wrote in the layers' flags: the next one is the steady one
  const Bytes plain = Save();
  ASSERT_TRUE(Save() == plain);
  ASSERT_GT(plain.size(), size_t(8) << 20);
  const std::string path = TempPath("big.vrzz");
  ASSERT_EQ(Natif_FileZipSaveToPath(path, 0), 1);
  Bytes z;
  int16_t err;
  ASSERT_TRUE(plat::ReadWholeFile(path, z, &err));
  EXPECT_EQ(Endian_GetBE32(z.data()), z.size());
  EXPECT_EQ(Endian_GetLE32(z.data() + 62), plain.size());
  const uint32_t S = Endian_GetLE32(z.data() + 66);
  ASSERT_EQ(z.size(), kSuperZipFrameSize + S);
  Bytes inflated(plain.size());
  uLongf len = uLongf(inflated.size());
  ASSERT_EQ(uncompress(inflated.data(), &len, z.data() + 70, S), Z_OK);
  EXPECT_TRUE(inflated == plain);
  // The same bytes as zlib's compress gives.
  Bytes once(compressBound(plain.size()));
  uLongf onceLen = uLongf(once.size());
  ASSERT_EQ(compress(once.data(), &onceLen, plain.data(), plain.size()), Z_OK);
  EXPECT_EQ(onceLen, S);
  EXPECT_EQ(memcmp(once.data(), z.data() + 70, S), 0);
  // Read back, it is the document the plain bytes give.
  ASSERT_EQ(Load(plain), 1);
  const Bytes fromPlain = Save();
  ClearDocument();
  ASSERT_EQ(Natif_FileZipLoadFromPath(path), 1);
  EXPECT_TRUE(Save() == fromPlain);
  plat::FileDelete(path);
}

TEST_F(NatifTest, TheSeedDocumentsOpen) {
  const std::string data = std::string(VORNIK_TEST_DATA) + "/documents/";
  ClearDocument();
  EXPECT_EQ(Natif_LoadFromPath(data + "plain.vrxx"), 1);
  EXPECT_NE(LAY_GetPtr(4), nullptr);
  ClearDocument();
  EXPECT_EQ(Natif_LoadFromPath(data + "older.vrxx"), 1);
  for (const char* name : {"whole.vrzz", "chunks.vrzz"}) {
    ClearDocument();
    FSRef ref;
    UTIL_SetFSRef(&ref, data + name);
    EXPECT_EQ(Natif_ZipAccept(&ref), 1) << name;
    EXPECT_EQ(Natif_FileZipLoad(&ref), 1) << name;
    EXPECT_EQ(bNatifLoadIncomplete, 0);
  }
}

TEST_F(NatifTest, CommandEntryPointsTakeFileSpecifications) {
  FSRef folder;
  UTIL_SetFSRef(&folder, testing::TempDir());
  FSSPEC spec;
  ASSERT_TRUE(UTIL_MakeFSSPEC(&folder, "Maison \x8e" "t\x8e.vrxx", &spec));  // "Maison été.vrxx" in Mac Roman
  ASSERT_EQ(Load(doc_), 1);
  ASSERT_EQ(Natif_FileSave(&spec, nullptr, 0), 1);
  FSRef ref;
  ASSERT_TRUE(UTIL_FSSPECtoFSRef(&spec, &ref));
  EXPECT_EQ(Natif_Accept(&ref), 1);
  uint32_t type = 0, creator = 0;
  if (GetCreatorAndFileType(&ref, &creator, &type)) {
    EXPECT_EQ(type, kNatifType);
    EXPECT_EQ(creator, kNatifCreator);
  }
  ClearDocument();
  ASSERT_EQ(Natif_FileLoad(&ref), 1);
  EXPECT_EQ(Save(), doc_);
  // Save and Save As write the whole-document form, the same file as its own entry writes; the autosave's flag
  // writes the chunk-compressed form.
  auto revision = [&](int (*save)(const FSSPEC*, int), int flag, Bytes* file) {
    if (save(&spec, flag) != 1) return uint32_t(0);
    int16_t err;
    if (!plat::ReadWholeFile(ref.path, *file, &err) || file->size() < 62) return uint32_t(0);
    return Endian_GetBE32(file->data() + 58);
  };
  auto zipSave = [](const FSSPEC* s, int flag) { return Natif_FileZipSave(s, nullptr, uint8_t(flag)); };
  auto superZipSave = [](const FSSPEC* s, int flag) { return Natif_FileSuperZipSave(s, nullptr, flag); };
  Bytes whole, wholeOwn, chunks;
  EXPECT_EQ(revision(zipSave, 0, &whole), kNatifSuperZipRevision);
  EXPECT_EQ(Natif_Accept(&ref), 0);
  EXPECT_EQ(Natif_ZipAccept(&ref), 1);
  EXPECT_EQ(revision(superZipSave, 0, &wholeOwn), kNatifSuperZipRevision);
  EXPECT_TRUE(whole == wholeOwn);
  EXPECT_NE(revision(zipSave, 1, &chunks), kNatifSuperZipRevision);
  ClearDocument();
  ASSERT_EQ(Natif_FileZipLoad(&ref), 1);
  EXPECT_EQ(Save(), doc_);
}

TEST_F(NatifTest, ChunkCompressedFormHoldsEveryLayerWhateverTheVisibleOnlyFlag) {
  LAYER* a = LAY_Create(1, 0, 0);
  LAYER* b = LAY_Create(2, 0, 0);
  a->wFlags |= LAYER_VISIBLE;
  b->wFlags &= uint16_t(~LAYER_VISIBLE);
  Node_AddLone(b, 1, 2, 3, 0);
  bOnlyActiveLayers = 1;
  MEMSINK out;
  ASSERT_EQ(Natif_WriteZipDocument(out), 1);
  EXPECT_EQ(bOnlyActiveLayers, 1);  // left as it was
  bOnlyActiveLayers = 0;
  int geom = 0;
  uint32_t headers = 0;
  DOCSOURCE in{out.bytes.data(), out.bytes.size(), 4};
  CHUNK c;
  while (Chunk_Next(in, &c) == CHUNK_OK) {
    if (c.tag == natif_tag::GEOM) ++geom;
    if (c.tag == natif_tag::LYDT) headers = Endian_GetBE32(c.payload) / LAYER_STOREDSIZE;
  }
  EXPECT_EQ(geom, iLastLayer - iFirstLayer + 1);
  EXPECT_EQ(headers, uint32_t(iNbLayer));
}

TEST_F(NatifTest, MetricsHoldTheScreenPositionOfTheModelOrigin) {
  rectDrawWin = MODELRECT{0, 0, 600, 800};
  Model_Calcul(5, &rectDrawWin);
  float origin[5] = {0, 0, 0, 0, 0};
  Model_GetScreenCoord(origin, nullptr, &rectDrawWin);
  ASSERT_TRUE(origin[3] != 0 || origin[4] != 0);  // the drawing rectangle does not start at the origin's place
  const Bytes doc = Save();
  DOCSOURCE in{doc.data(), doc.size(), 0};
  CHUNK c;
  bool found = false;
  while (Chunk_Next(in, &c) == CHUNK_OK) {
    if (Chunk_TagText(c.tag) != "MTRX") continue;
    found = true;
    ASSERT_EQ(c.length, uint32_t(kMetricsStoredSize));
    EXPECT_DOUBLE_EQ(BE_GetDouble(c.payload + 104), double(origin[3]));
    EXPECT_DOUBLE_EQ(BE_GetDouble(c.payload + 112), double(origin[4]));
  }
  EXPECT_TRUE(found);
}

namespace {

// The most memory the process has held at once, in MB.
long PeakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024;
}

// The whole-document form around a stream of `streamSize` bytes that claims `claimed` plain bytes.
Bytes SuperZipClaiming(uint32_t claimed, size_t streamSize) {
  Bytes stream(streamSize);
  uint32_t x = 12345;
  for (uint8_t& b : stream) b = uint8_t((x = x * 1103515245u + 12345u) >> 24);
  Bytes frame(8);
  Endian_PutLE32(frame.data(), claimed);
  Endian_PutLE32(frame.data() + 4, uint32_t(streamSize));
  const Bytes body = Frame({{"VRYZ", Header()}, {"REVL", be32(20) + frame + stream}});
  return be32(uint32_t(4 + body.size())) + body;
}

// A chunk-compressed payload that claims `claimed` plain bytes.
Bytes Claiming(uint32_t claimed) {
  const Bytes plain(4096, 7);
  Bytes z(compressBound(plain.size()));
  uLongf len = z.size();
  EXPECT_EQ(compress(z.data(), &len, plain.data(), plain.size()), Z_OK);
  z.resize(len);
  return be32(claimed) + z;
}

}  // namespace

TEST_F(NatifTest, CompressedDocumentsCostWhatTheirStreamsGiveAndHaveABound) {
  // 250 MB claimed by 300 kB of stream (within zlib's ratio): the damage shows after a few hundred kB, and the
  // claim is never allocated.
  const Bytes damaged = SuperZipClaiming(250u << 20, 300u << 10);
  const long before = PeakRssMb();
  plat::TakeAlertRecord();
  EXPECT_EQ(Natif_ReadZipDocument(damaged.data(), damaged.size()), 0);
  EXPECT_LT(PeakRssMb() - before, 64);
  EXPECT_TRUE(plat::TakeAlertRecord().empty());

  // Past the bound, the document is refused with a message before anything is inflated: the whole-document
  // form, and a layer bloc that brings the chunk-compressed form past it.
  ASSERT_EQ(Load(doc_), 1);
  MEMSINK zipped;
  ASSERT_EQ(Natif_WriteZipDocument(zipped), 1);
  const Bytes extra = Frame({{"GEOM", Claiming(300u << 20)}});
  Bytes chunks = zipped.bytes;
  chunks.insert(chunks.end(), extra.begin(), extra.end());
  Endian_PutBE32(chunks.data(), uint32_t(chunks.size()));
  const Bytes whole = SuperZipClaiming(300u << 20, 300u << 10);
  for (const Bytes* doc : std::vector<const Bytes*>{&whole, &chunks}) {
    ClearDocument();
    EXPECT_EQ(Natif_ReadZipDocument(doc->data(), doc->size()), 0);
    const std::vector<plat::AlertSpec> alerts = plat::TakeAlertRecord();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].explanation.find("more than 256 MB"), std::string::npos) << alerts[0].explanation;
  }
  EXPECT_LT(PeakRssMb() - before, 64);
  // A sound document still opens through the stepwise inflation.
  ASSERT_EQ(Load(doc_), 1);
  MEMSINK out;
  ASSERT_EQ(WholeDocumentForm(out, doc_), 1);
  ClearDocument();
  ASSERT_EQ(Natif_ReadZipDocument(out.bytes.data(), out.bytes.size()), 1);
  EXPECT_EQ(Save(), doc_);
}

TEST_F(NatifTest, ManyChunksAndVariablesReadInLinearTime) {
  // 100,000 repeatable BLOC chunks, then 100,000 LLOK chunks that each set the lock again, and a VARS chunk of
  // 50,000 variables of which every tenth name comes twice (kept once, with the later value).
  std::vector<Chunk> chunks = {{"VRKY", Header()}, {"REVL", be32(8)}};
  for (uint32_t i = 0; i < 100000; ++i) {
    const Bytes blob = BlockBlob(("b" + std::to_string(i)).c_str());
    chunks.push_back({"BLOC", be32(uint32_t(blob.size())) + blob});
  }
  for (uint32_t i = 0; i < 100000; ++i) chunks.push_back({"LLOK", Bytes{uint8_t(i & 1)}});
  Bytes vars = be32(55000);
  for (uint32_t i = 0; i < 55000; ++i) {
    VARIABLE v;
    memset(&v, 0, sizeof v);
    v.size = 52;
    snprintf(v.name, sizeof v.name, "v%u", i < 50000 ? i : (i - 50000) * 10);
    v.value = float(i);
    uint8_t b[kVariableStoredSize];
    Variable_RecordToBytes(v, b);
    vars.insert(vars.end(), b, b + sizeof b);
  }
  chunks.push_back({"VARS", vars});
  chunks.push_back({"CVAR", be32(2) + be32(0) + be32(505) + be32(3)});
  ASSERT_EQ(Load(Frame(chunks)), 1);
  // The blocks are on the desk, in the order read.
  const DESK* desk = ObjOnDesk_LayerDesk();
  ASSERT_EQ(desk->objects.size(), 100000u);
  for (uint32_t i : {0u, 4711u, 99999u}) {
    char name[40] = {};
    ObjOnDesk_GetObjectName(&desk->objects[i], name);
    EXPECT_EQ(std::string(name), "b" + std::to_string(i));
  }
  size_t notes = 0;
  for (const HELDCHUNK& h : gNatifHeld) {
    EXPECT_NE(h.tag, natif_tag::BLOC) << "the blocks' chunks are made again from the desk";
    if (h.tag == natif_tag::LLOK) ++notes;
  }
  EXPECT_EQ(notes, 0u);  // read into the document's setting: the last one holds
  EXPECT_EQ(bLayerPositionLocked, 1);
  // Opened again over its own blocks: each takes the place of the desk's block of its name.
  ASSERT_EQ(Load(Frame(chunks)), 1);
  EXPECT_EQ(desk->objects.size(), 100000u);
  // The table starts empty here: the names at the places of the built-in variables (v0 and v10) are added again.
  EXPECT_EQ(iNbVar, 50000 + 2);
  EXPECT_FLOAT_EQ(Variable_GetValue("v20"), 50002.0f);
  EXPECT_FLOAT_EQ(Variable_GetValue("v21"), 21.0f);
}

namespace {

// A document of revision 2, whose layer (number 4, three nodes, a vector, a facet and an object) is in the
// earliest form, read straight from a file by its reader.
Bytes EarliestDocument() {
  Bytes bloc = be32(1) + be32(4) + be32(4) + be32(3);
  auto putFloat = [&](float f) {
    uint32_t v;
    memcpy(&v, &f, 4);
    bloc = bloc + be32(v);
  };
  for (int i = 0; i < 3; ++i) {
    putFloat(float(i));
    putFloat(1);
    putFloat(2);
  }
  bloc = bloc + be32(1);
  VECTOR v{2, 0, 0x20};
  Vector_ConvertEndian(&v);
  bloc.insert(bloc.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 12);
  bloc = bloc + be32(1);
  FACET f;
  memset(&f, 0, sizeof f);
  f.wFlags = FACET_TRIANGLE;
  f.iNode[0] = 0, f.iNode[1] = 1, f.iNode[2] = 2;
  uint8_t stored[68];
  OldStoredFacet(f, stored);
  bloc.insert(bloc.end(), stored, stored + 68);
  bloc = bloc + be32(1);
  OBJECT o;
  memset(&o, 0, sizeof o);
  strcpy(o.szName, "Old");
  o.iNbNode = 2;
  o.wFlags = OBJ_ROOT;
  uint8_t rec[OBJECT_STOREDSIZE];
  Object_ConvertIndian(&o, rec, 0, 1);
  bloc.insert(bloc.end(), rec, rec + sizeof rec);
  bloc = bloc + be32(0) + be32(2) + be32(0);
  return Frame({{"VRKX", Header()},
                {"REVL", be32(2)},
                {"GEOM", bloc},
                {"CVAR", be32(2) + be32(4) + be32(505) + be32(3)}});
}

}  // namespace

TEST_F(NatifTest, VariablesNeedNoSharedTemporaryFolder) {
  // The name the variables once went through, taken by someone else, then no temporary folder at all.
  const std::string squatted = plat::TempFolder() + "/vornik-chunk-" + std::to_string(long(getpid())) + ".tmp";
  ASSERT_EQ(plat::MakeFolder(squatted, 0700), plat::kErrNone);
  struct RestoreTmpdir {
    const char* old = getenv("TMPDIR");
    std::string saved = old ? old : "";
    ~RestoreTmpdir() {
      if (old) setenv("TMPDIR", saved.c_str(), 1);
      else unsetenv("TMPDIR");
    }
  } restore;
  const std::string path = TempPath("variables.vrxx");
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) setenv("TMPDIR", "/nonexistent/vornik", 1);
    ASSERT_EQ(Load(doc_), 1) << pass;
    EXPECT_FLOAT_EQ(Variable_GetValue("width"), 2.5f);
    EXPECT_EQ(Save(), doc_);
    ASSERT_EQ(Natif_SaveToPath(path), 1);
    ClearDocument();
    ASSERT_EQ(Natif_LoadFromPath(path), 1);
    EXPECT_FLOAT_EQ(Variable_GetValue("width"), 2.5f);
    // The earliest layers go through a scratch file that has no name.
    ASSERT_EQ(Load(EarliestDocument()), 1) << pass;
    ASSERT_NE(LAY_GetPtr(4), nullptr);
    EXPECT_EQ(LAY_GetPtr(4)->iNbNode, 3);
    EXPECT_EQ(LAY_GetPtr(4)->iNbObject, 1);
  }
  rmdir(squatted.c_str());
}

TEST_F(NatifTest, ASaveKeepsTheDocumentsModeAndUsesARandomTemporaryName) {
  ASSERT_EQ(Load(doc_), 1);
  const std::string path = TempPath("private.vrxx");
  for (int form = 0; form < 3; ++form) {
    int16_t err;
    plat::FileDelete(path);
    ASSERT_TRUE(plat::WriteFileSafely(path, "old", 3, &err));
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    // The name a save once used beside the document, taken: the save goes on under a name of its own.
    const std::string fixed = TempPath(".private.vrxx." + std::to_string(long(getpid())) + ".saving");
    ASSERT_EQ(plat::MakeFolder(fixed, 0700), plat::kErrNone);
    ASSERT_EQ(form == 0 ? Natif_SaveToPath(path) : Natif_FileZipSaveToPath(path, form - 1), 1) << form;
    rmdir(fixed.c_str());
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << form;
    EXPECT_EQ(st.st_uid, getuid());
  }
  // Run by the superuser, the save gives the file back to its owner and group.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(path.c_str(), 4321, 4322), 0);
    ASSERT_EQ(Natif_SaveToPath(path), 1);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
  }
  plat::FileDelete(path);
  // A new document gets the mode the user's file-creation mask gives.
  const std::string fresh = TempPath("fresh.vrxx");
  plat::FileDelete(fresh);
  const mode_t mask = umask(027);
  ASSERT_EQ(Natif_SaveToPath(fresh), 1);
  umask(mask);
  struct stat st;
  ASSERT_EQ(stat(fresh.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// ---- The chunks of the palettes, the pens and the notebook, read and written by their owners.

// A document's pen table bounds the pens of its vectors, whatever table the program had before: a document of six
// pens opened by a program of two keeps its pens 3 and 5 (they fell to 1 while the table was not read).
TEST_F(NatifTest, TheDocumentsPensBoundItsVectorsAndTravelWithIt) {
  const USERPENSIZE kept = tabUserPens;
  ASSERT_EQ(LAY_InitTable(), 1);
  LAYER* a = LAY_Create(0, 0, 0);
  for (int i = 0; i < 4; ++i) Node_AddLone(a, float(i), 0, 0, 0);
  ASSERT_GE(Vector_Add(a, 0, 1, 0, nullptr, 0, 0), 0);
  ASSERT_GE(Vector_Add(a, 2, 3, 0, nullptr, 0, 0), 0);
  ASSERT_EQ(a->iNbVector, 2);
  a->pVector[0].dwStyle = VEC_EXPLICIT | (3u << 24);
  a->pVector[1].dwStyle = VEC_EXPLICIT | (5u << 24);
  tabUserPens.iNb = 6;
  for (int i = 0; i < 6; ++i) tabUserPens.pen[i] = USERPEN{uint8_t(i & 1), {}, float(10 * (i + 1))};
  const Bytes doc = Save();
  tabUserPens.iNb = 2;
  ASSERT_EQ(Load(doc), 1);
  LAYER* read = LAY_GetPtr(0);
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->iNbVector, 2);
  EXPECT_EQ((read->pVector[0].dwStyle & VEC_PENMASK) >> 24, 3u);
  EXPECT_EQ((read->pVector[1].dwStyle & VEC_PENMASK) >> 24, 5u);
  ASSERT_EQ(tabUserPens.iNb, 6);
  EXPECT_FLOAT_EQ(tabUserPens.pen[5].flWidth, 60);
  EXPECT_EQ(tabUserPens.pen[1].bSystemPen, 1);
  tabUserPens = kept;
}

TEST_F(NatifTest, ThePaletteListAndTheProjectNotebookTravelWithTheDocument) {
  Pal_Init();
  PALETTEOBJECT spring = Palette_EmptyPalette();
  spring[9] = PALETTEENTRY{0x12, 0x34, 0x56, 0};
  ASSERT_EQ(Pal_AddPalette(spring, "Spring"), 2);
  Pal_ChangeCur(1, 0);
  NoteBook_ClearPane(&NoteBook, 2);
  NoteBook_ActivatePane(NoteBook.hwndBar, 2);
  NoteBook.style.bold = 1;
  NoteBook_SetCurrentTextStyle(NoteBook.hwndBar);
  NoteBook_DisplayText(NoteBook.hwndBar, "Kept with the house", 1, 0);
  const Bytes doc = Save();
  Pal_Init();
  NoteBook_ClearPane(&NoteBook, 2);
  ASSERT_EQ(Load(doc), 1);
  ASSERT_EQ(iNbPalette, 2);
  EXPECT_STREQ(pPalette[1].name, "Spring");
  EXPECT_EQ(pPalette[1].palette[9].green, 0x34);
  EXPECT_EQ(pCurPov->iPalette, 1);
  EXPECT_STREQ(szCurPaletName, "Spring");
  EXPECT_EQ(peMillion[9].blue, 0x56);
  const NBTEXT* project = NoteBook_Pane(2);
  EXPECT_EQ(project->text, u"Kept with the house");
  ASSERT_EQ(project->runs.size(), 1u);
  EXPECT_EQ(project->runs[0].style.bold, 1);
  // A damaged notebook leaves the project pane empty but for its report; the document still opens.
  std::vector<Chunk> chunks = EveryChunk();
  for (Chunk& c : chunks)
    if (std::string(c.tag) == "NBOK") c.payload = Bytes{'U', 'T', 'X', 'T', 0, 0, 0, 40} + filled(40, 0xFF);
  ASSERT_EQ(Load(Frame(chunks)), 1);
  EXPECT_EQ(NBText_MacRoman(project, 0, 100), "\n!!!!  NOTEBOOK CORRUPTED !!!!!");
  // A palette block that does not hold what it announces is a damaged document.
  for (Chunk& c : chunks)
    if (std::string(c.tag) == "CLUT") c.payload = be32(2) + filled(48 + 1024, 0);
  EXPECT_EQ(Load(Frame(chunks)), 0);
  NoteBook_ActivatePane(NoteBook.hwndBar, 1);
  NoteBook_SetDefaultValues(&NoteBook);
  Pal_Init();
}

// The building types of a document made with the older numbering come to the current one; a document that names
// no numbering keeps its types.
TEST_F(NatifTest, BuildingTypesFollowTheCatalogueTheDocumentNames) {
  ASSERT_EQ(Load(doc_), 1);
  LAYER* layer = pLayer[iFirstLayer];
  ASSERT_NE(layer, nullptr);
  layer->cIFCType = 16;
  Bytes doc = Save();
  size_t at = 0;
  for (DOCSOURCE in{doc.data(), doc.size(), 0};;) {
    const size_t start = in.pos;
    CHUNK c;
    ASSERT_EQ(Chunk_Next(in, &c), CHUNK_OK) << "no catalogue chunk";
    if (c.tag == natif_tag::OXGN) {
      at = start;
      break;
    }
  }
  ASSERT_EQ(doc[at + 8 + 3], 1) << "written in the current numbering";
  Bytes older = doc;
  older[at + 8 + 3] = 0;
  ASSERT_EQ(Load(older), 1);
  EXPECT_EQ(pLayer[iFirstLayer]->cIFCType, 21);
  Bytes unnamed = doc;
  std::memcpy(&unnamed[at], "XXGN", 4);   // a tag of no one: passed over
  ASSERT_EQ(Load(unnamed), 1);
  EXPECT_EQ(pLayer[iFirstLayer]->cIFCType, 16);
}

namespace {

// The chunks of two documents that differ, as "TAG@byte" of the first differing byte of each.
std::string ChunkDifferences(const Bytes& a, const Bytes& b) {
  DOCSOURCE ia{a.data(), a.size(), 0}, ib{b.data(), b.size(), 0};
  CHUNK ca, cb;
  std::string out;
  for (;;) {
    const bool ha = Chunk_Next(ia, &ca) == CHUNK_OK, hb = Chunk_Next(ib, &cb) == CHUNK_OK;
    if (!ha && !hb) break;
    if (ha != hb || ca.tag != cb.tag) return out + "chunk order differs at " + (ha ? Chunk_TagText(ca.tag) : "end");
    const Bytes pa(ca.payload, ca.payload + ca.length), pb(cb.payload, cb.payload + cb.length);
    if (pa == pb) continue;
    size_t k = 0;
    while (k < pa.size() && k < pb.size() && pa[k] == pb[k]) ++k;
    out += Chunk_TagText(ca.tag) + "@" + std::to_string(k) + " ";
  }
  return out;
}

// What a user sets on a point of view beyond its camera, as numbers, each with its name.
std::vector<std::pair<std::string, double>> ViewSettings(const POV& p) {
  std::vector<std::pair<std::string, double>> v;
  auto add = [&](const std::string& name, double value) { v.emplace_back(name, value); };
  for (int k = 0; k < 5; ++k) add("intensity " + std::to_string(k), p.iLightIntensity[k]);
  add("sun azimuth", p.flSunAzimuth);
  add("sun elevation", p.flSunElevation);
  for (int k = 0; k < 3; ++k) {
    add("light azimuth " + std::to_string(k + 2), p.iLightAzimuth[k]);
    add("light elevation " + std::to_string(k + 2), p.iLightElevation[k]);
  }
  add("edge pen width", p.iPenWidth);
  for (int k = 0; k < 3; ++k) add("edge colour " + std::to_string(k), p.edgeColor[k]);
  add("background kind", p.iBackType);
  add("horizon", p.iBackPercent);
  add("top colour", p.iBackColor);
  add("bottom colour", p.iBackColorB);
  add("sky shading", p.iSkyMode);
  add("ground shading", p.iGroundMode);
  add("brush", p.iBackBrush);
  add("pan x", p.flPanX);
  add("pan y", p.flPanY);
  add("dimension view scale", p.flDimViewScale);
  for (int k = 0; k < 4; ++k) add("window " + std::to_string(k), p.rcWindow[k]);
  add("half angle h", p.flHalfAngleH);
  add("half angle v", p.flHalfAngleV);
  add("far", p.flFar);
  add("near", p.flNear);
  add("flags", p.dwFlags);
  add("display bits", p.wDisplayBits);
  return v;
}

// A point of view as a user leaves it after the light, background and view settings.
void SetViewSettings(POV& p, bool fractionalSun) {
  const int32_t intensities[5] = {17500, 5000, 6000, 7000, 3000};
  std::copy(intensities, intensities + 5, p.iLightIntensity);
  p.dwFlags = (p.dwFlags | POV_SHADOWS) & ~POV_SUNFLOAT;
  if (fractionalSun) p.dwFlags |= POV_SUNFLOAT;
  p.flSunAzimuth = fractionalSun ? 61.5f : 61.0f;
  p.flSunElevation = fractionalSun ? 351.25f : 351.0f;
  const int32_t az[3] = {3, 93, -45}, el[3] = {2, 30, 70};
  std::copy(az, az + 3, p.iLightAzimuth);
  std::copy(el, el + 3, p.iLightElevation);
  p.iPenWidth = 37;
  p.edgeColor[0] = 1000, p.edgeColor[1] = 2000, p.edgeColor[2] = 60000;
  p.iBackType = 2;
  p.iBackPercent = 40;
  p.iBackColor = 12;
  p.iBackColorB = 13;
  p.iSkyMode = 1;
  p.iGroundMode = 2;
  p.iBackBrush = 5;
  p.flPanX = 12.5f;
  p.flPanY = -7.25f;
  p.flDimViewScale = 0.02f;
  p.rcWindow[0] = 50, p.rcWindow[1] = 60, p.rcWindow[2] = 400, p.rcWindow[3] = 700;
  p.flHalfAngleH = 33.0f;
  p.flHalfAngleV = 25.0f;
  p.flFar = 900.0f;
  p.flNear = 1.5f;
  p.iRenderType = 0;  // the reader starts every document in the plain drawing
  Pov_Calcul(&p, 47);
}

}  // namespace

// The current point of view and a saved one come back with their lights, background and view settings, the sun's
// angles in whole degrees and in fractions.
TEST_F(NatifTest, APointOfViewsSettingsTravelWithTheDocument) {
  for (bool fractional : {false, true}) {
    SCOPED_TRACE(fractional ? "fractional sun" : "whole degrees");
    ASSERT_EQ(Load(Save()), 1);  // a document as a new one reads back: its default layer
    Pov_Init(pCurPov);
    SetViewSettings(*pCurPov, fractional);
    Pov_AddCurrent(false);
    const auto current = ViewSettings(pPov[0].pov);
    // A second view of other settings, so that a saved one is not the current one read twice.
    pCurPov->iLightIntensity[1] = 11;
    pCurPov->iBackColor = 3;
    const auto second = ViewSettings(*pCurPov);
    const Bytes doc = Save();
    Pov_Init(pCurPov);
    ASSERT_EQ(Load(doc), 1);
    const auto read = ViewSettings(*pCurPov);
    for (size_t k = 0; k < read.size(); ++k) EXPECT_EQ(read[k], second[k]) << "the current view";
    ASSERT_EQ(pPov.size(), 1u);
    const auto saved = ViewSettings(pPov[0].pov);
    for (size_t k = 0; k < saved.size(); ++k) EXPECT_EQ(saved[k], current[k]) << "the saved view";
    // A save of the document read gives the same file again.
    const Bytes again = Save();
    EXPECT_EQ(ChunkDifferences(again, doc), "");
    Pov_AllDelete();
  }
}

// A document of the program's earlier versions, which kept no lights nor background (zeros there), opens lit as a
// new point of view is, its camera as stored.
TEST_F(NatifTest, AViewStoredWithoutItsLightsOpensWithANewViewsLights) {
  POV stored;
  Pov_Init(&stored);
  stored.flAzimuth = 200;
  uint8_t record[kPovSize];
  POV_LiveToStored(stored, nullptr, record);
  std::memset(record + 152, 0, 22 * 4);  // the light and background words, as those versions wrote them
  POV read;
  std::memset(&read, 0x5A, sizeof read);
  POV_StoredToLive(record, read);
  POV fresh;
  Pov_Init(&fresh);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(read.iLightIntensity[k], fresh.iLightIntensity[k]) << k;
  EXPECT_EQ(read.flSunAzimuth, fresh.flSunAzimuth);
  EXPECT_EQ(read.flSunElevation, fresh.flSunElevation);
  EXPECT_EQ(read.iPenWidth, fresh.iPenWidth);
  EXPECT_EQ(read.iBackColor, 0);
  EXPECT_EQ(read.flAzimuth, 200.0f);
  // A view whose lights were stored keeps them, even all but one at zero.
  stored.iLightIntensity[0] = 0, stored.iLightIntensity[4] = 0, stored.iLightIntensity[2] = 7;
  stored.flSunAzimuth = stored.flSunElevation = 0, stored.iPenWidth = 0;
  POV_LiveToStored(stored, nullptr, record);
  POV_StoredToLive(record, read);
  EXPECT_EQ(read.iLightIntensity[0], 0);
  EXPECT_EQ(read.iLightIntensity[2], 7);
  EXPECT_EQ(read.iPenWidth, 0);
  // A sun angle in whole degrees that no word can hold (a damaged record's fraction) is kept at the nearest.
  stored.flSunAzimuth = 3e9f, stored.flSunElevation = -3e9f;
  POV_LiveToStored(stored, nullptr, record);
  POV_StoredToLive(record, read);
  EXPECT_EQ(read.flSunAzimuth, float(INT32_MAX));
  EXPECT_EQ(read.flSunElevation, float(INT32_MIN));
}

namespace {

// A block of every node of the layer, put on the layer window's desk as the block command puts it, and those nodes
// made its instance.
void MakeBlockOfLayer(LAYER* l, const char* name, bool instance = true) {
  LAY_ChangeCur(l, 1);
  Selection_Free(nullptr);
  for (int n = 0; n < l->iNbNode; ++n) Selection_AddNode(l, n, 0, 0, 0);
  BIBOBJECT entry;
  ASSERT_TRUE(ObjectBib_MakeEntryFromSelection(name, &entry));
  DeskObject made;
  ObjOnDesk_Make(&made, kSourceBOBJ, &entry, kBibEntrySize, 1, 1, kOriginLIBI, 0, 0);
  made.kind = kDeskBLOK;
  ObjOnDesk_Add(made, ObjOnDesk_LayerDesk());
  if (instance) ObjOnDesk_MakeInstanceOfSelection(entry);
  Selection_Free(nullptr);
}

LAYER* TriangleLayer(int number, const char* name, float x) {
  LAYER* l = LAY_Create(number, 0, 0);
  strcpy(l->szName, name);
  Node_AddLone(l, x, 0, 0, 0);
  Node_AddLone(l, x + 1, 0, 0, 0);
  Node_AddLone(l, x, 1, 0, 0);
  EXPECT_GT(Facet_Add(l, 1, 3, 3, 0, 1, 2, 0, nullptr, 0, 0), 0);
  Model_CalculLayerExtrema(l);
  return l;
}

// The desk's blocks: name and the library record they hold.
std::map<std::string, Bytes> DeskBlocks() {
  std::map<std::string, Bytes> out;
  for (const DeskObject& o : ObjOnDesk_LayerDesk()->objects) {
    if (o.kind != kDeskBLOK) continue;
    char name[40] = {};
    ObjOnDesk_GetObjectName(&o, name);
    const Bytes blob = ObjOnDesk_Serialize(&o);
    out[name] = Bytes(blob.begin() + 36, blob.end());
  }
  return out;
}

int CountChunks(const Bytes& doc, uint32_t tag) {
  DOCSOURCE in{doc.data(), doc.size(), 0};
  CHUNK c;
  int n = 0;
  while (Chunk_Next(in, &c) == CHUNK_OK) n += c.tag == tag;
  return n;
}

}  // namespace

// A block with an instance in the model is stored with the document and comes back on the desk when it opens, in
// place of a desk block of its name; a block without instance is not the document's.
TEST_F(NatifTest, BlocksWithInstancesTravelWithTheDocument) {
  ASSERT_EQ(Load(Save()), 1);
  MakeBlockOfLayer(TriangleLayer(1, "Doors", 0), "Door");
  MakeBlockOfLayer(TriangleLayer(2, "Spares", 5), "Spare", false);
  ASSERT_EQ(INSTANCE_CountInstancesWithName("Door"), 1);
  const std::map<std::string, Bytes> made = DeskBlocks();
  ASSERT_EQ(made.size(), 2u);
  const Bytes doc = Save();
  EXPECT_EQ(CountChunks(doc, natif_tag::BLOC), 1) << "one chunk for the one block with an instance";
  // Opened again with another block of that name on the desk: the document's takes its place.
  ObjOnDesk_AllDelete(ObjOnDesk_LayerDesk());
  const Bytes other = BlockBlob("Door");
  DeskObject stale;
  ASSERT_TRUE(ObjOnDesk_DeSerialize(other.data(), other.size(), &stale));
  ObjOnDesk_Add(stale, ObjOnDesk_LayerDesk());
  ASSERT_EQ(Load(doc), 1);
  const std::map<std::string, Bytes> read = DeskBlocks();
  ASSERT_EQ(read.size(), 1u);
  ASSERT_EQ(read.count("Door"), 1u);
  EXPECT_EQ(read.at("Door"), made.at("Door"));
  EXPECT_EQ(INSTANCE_CountInstancesWithName("Door"), 1);
  EXPECT_EQ(ChunkDifferences(Save(), doc), "");
  // The compressed form, that of the autosaves, keeps it too.
  MEMSINK zipped;
  ASSERT_EQ(Natif_WriteZipDocument(zipped), 1);
  ObjOnDesk_AllDelete(ObjOnDesk_LayerDesk());
  ClearDocument();
  ASSERT_EQ(Natif_ReadZipDocument(zipped.bytes.data(), zipped.bytes.size()), 1);
  EXPECT_EQ(DeskBlocks(), read);
}

namespace {

// A layer's records as numbers: counts of nodes, vectors, facets, objects and dimensions, and its bloc.
std::pair<std::vector<int>, Bytes> LayerRecords(int number) {
  const LAYER* l = LAY_GetPtr(number);
  if (!l) return {};
  Bytes bloc;
  for (int j = iFirstLayer; j <= iLastLayer; ++j)
    if (pLayer[j] == l) Natif_MakeBloc(j, bloc);
  return {{l->iNbNode, l->iNbVector, l->iNbFacet, l->iNbObject, l->iNbCotation}, bloc};
}

std::vector<std::string> LayoutNames() {
  std::vector<std::string> names;
  for (const LAYOUT& l : PaperSpace.layouts) names.emplace_back(l.name);
  return names;
}

std::vector<std::string> DocumentStyleNames() {
  std::vector<std::string> names;
  for (int k = 0; k < iNbStyle; ++k)
    if (!pDimStyle[k].keep) names.emplace_back(pDimStyle[k].szName);
  return names;
}

}  // namespace

// A document made as a user makes it, holding every kind of record: layers with objects, a block on the desk with
// an instance, a dimension, points of view with their lights and backgrounds, layouts, a combination and a style.
// Saved, closed and opened again, it holds the same records, and saves as the same file.
TEST_F(NatifTest, ADocumentOfEveryKindOfRecordComesBackAsItWasSaved) {
  CotationStyle_PurgeDocumentStyles();
  ASSERT_EQ(Load(Save()), 1);
  LAYER* walls = TriangleLayer(1, "Walls", 0);
  walls->iColor = 34;
  const int32_t triangle[3] = {0, 1, 2};
  ASSERT_NE(Object_AddCopy(walls, "Wall", triangle, 3, 0, 0), nullptr);
  {
    CDS st;
    Cotation_CDSInit(&st);
    CLICKNODE picks[3];
    for (int k = 0; k < 2; ++k) {
      picks[k].x = walls->pNode[k].x, picks[k].y = walls->pNode[k].y, picks[k].z = 0;
      picks[k].iNode = k, picks[k].layer = walls;
    }
    picks[2].x = 0.5f, picks[2].y = -2, picks[2].z = 0;
    ASSERT_EQ(Cotation_Add(walls, 2, 0, 3, picks, &st), 1);
    Cotation_CDSFree(&st);
    ASSERT_GE(CotationStyle_NewFromPalette("House", 0), 0);
  }
  MakeBlockOfLayer(TriangleLayer(2, "Doors", 5), "Door");
  LAY_ChangeCur(walls, 1);
  COMBINAISON c = Combinaison_New();
  strcpy(c.name, "Walls and doors");
  c.layers = {1, 2};
  Combinaison_Add(c);
  Print_InitPrintEngin();
  PaperSpace_InitPaperSpace(&PaperSpace);
  for (const char* name : {"Plan", "Elevation"}) {
    PaperSpace_PushDraftTable();
    LAYOUT l;
    snprintf(l.name, sizeof l.name, "%s", name);
    plat::PageFormatForPaper("A4", &l.sheet.print.format);
    l.sheet.print.hasFormat = true;
    Layout_SheetFromPageFormat(&l.sheet);
    l.draft = Layout_CreateNewDraftLayer(-1);
    PaperSpace.current = -1;
    PaperSpace_AddOrUpdateLayout(&PaperSpace, &l, 0);
    PaperSpace_PopDraftTable();
  }
  Pov_Init(pCurPov);
  SetViewSettings(*pCurPov, true);
  strcpy(pCurPov->szName, "Sunny");
  Pov_AddCurrent(false);
  SetViewSettings(*pCurPov, false);
  pCurPov->iBackType = 1;

  const auto records = [] {
    std::vector<std::pair<std::vector<int>, Bytes>> r;
    for (int n : {0, 1, 2}) r.push_back(LayerRecords(n));
    return r;
  };
  const auto madeLayers = records();
  const auto madeBlocks = DeskBlocks();
  const auto madeView = ViewSettings(*pCurPov);
  const auto madeSaved = ViewSettings(pPov[0].pov);
  const auto madeLayouts = LayoutNames();
  const auto madeStyles = DocumentStyleNames();
  ASSERT_EQ(madeLayers[1].first, (std::vector<int>{3, 0, 1, 1, 1}));
  ASSERT_EQ(madeLayers[2].first[3], 1);  // the instance
  ASSERT_EQ(madeLayouts.size(), 2u);
  ASSERT_EQ(madeStyles, std::vector<std::string>{"House"});
  const Bytes doc = Save();
  EXPECT_EQ(CountChunks(doc, natif_tag::BLOC), 1);
  EXPECT_EQ(CountChunks(doc, natif_tag::GEOM), 3);

  // Closed: a new document, the desk without the block, no document style left.
  ClearDocument();
  ObjOnDesk_AllDelete(ObjOnDesk_LayerDesk());
  CotationStyle_PurgeDocumentStyles();
  ASSERT_TRUE(DocumentStyleNames().empty());
  ASSERT_TRUE(PaperSpace.layouts.empty());
  ASSERT_EQ(Load(doc), 1);
  EXPECT_EQ(records(), madeLayers);
  EXPECT_EQ(DeskBlocks(), madeBlocks);
  EXPECT_EQ(ViewSettings(*pCurPov), madeView);
  ASSERT_EQ(pPov.size(), 1u);
  EXPECT_STREQ(pPov[0].pov.szName, "Sunny");
  EXPECT_EQ(ViewSettings(pPov[0].pov), madeSaved);
  EXPECT_EQ(LayoutNames(), madeLayouts);
  ASSERT_EQ(pCombinaison.size(), 1u);
  EXPECT_STREQ(pCombinaison[0].name, "Walls and doors");
  EXPECT_EQ(pCombinaison[0].layers, (std::vector<int>{1, 2}));
  EXPECT_EQ(DocumentStyleNames(), madeStyles);
  // Record by record: every chunk of a save of the document read is the one written.
  EXPECT_EQ(ChunkDifferences(Save(), doc), "");
  PaperSpace_ResetDocument();
  Pov_AllDelete();
}

// A cage's crease weights are kept beside its facets, not in them, and so are the stored bytes a facet keeps
// without using them: saved and opened again, each facet has its own, after a deletion that moved a facet to
// another place, and a layer whose edges are all smooth and whose bytes are all 0 keeps neither table.
TEST_F(NatifTest, ACagesCreaseWeightsTravelWithTheDocument) {
  ASSERT_EQ(Load(Save()), 1);
  LAYER* cage = TriangleLayer(1, "Cage", 0);
  Node_AddLone(cage, 1, 1, 0, 0);
  for (int k = 0; k < 2; ++k) ASSERT_EQ(Facet_Add(cage, 1, 3, 4, 0, 1, 3, 2, nullptr, 0, 0), 1);
  ASSERT_EQ(Facet_SetCreases(cage, 1, FACETCREASE{{0.5f, 0, 2, 0}}), 1);
  ASSERT_EQ(Facet_SetCreases(cage, 2, FACETCREASE{{0, 1, 0, 7}}), 1);
  const FACETSPARE spare{{0x12, 0x34}, {0x56, 0x78}, 0x01020304};
  ASSERT_EQ(Facet_SetSpare(cage, 2, spare), 1);
  Facet_Del(cage, 0, 0);  // the last facet takes the first one's place, with its weights
  TriangleLayer(2, "Plain", 5);
  const Bytes doc = Save();
  ASSERT_EQ(Load(doc), 1);
  const LAYER* read = LAY_GetPtr(1);
  ASSERT_TRUE(read && read->iNbFacet == 2);
  const float want[2][4] = {{0, 1, 0, 7}, {0.5f, 0, 2, 0}};
  for (int f = 0; f < 2; ++f)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Facet_Creases(read, f).w[k], want[f][k]) << f << " " << k;
  const FACETSPARE first = Facet_Spare(read, 0);
  EXPECT_EQ(std::memcmp(&first, &spare, sizeof spare), 0);
  EXPECT_EQ(Facet_Spare(read, 1).iOriginFacet, 0);
  const LAYER* plain = LAY_GetPtr(2);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->pCrease, nullptr);
  EXPECT_EQ(plain->pSpare, nullptr);
  EXPECT_EQ(ChunkDifferences(Save(), doc), "");
}
