// Byte order of stored records: the conversion rule, golden bytes of records of each family, and round trips.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "display/scene.h"
#include "documents/database.h"
#include "documents/dimrecords.h"
#include "documents/docrecords.h"
#include "documents/intfrecords.h"
#include "documents/povrecords.h"
#include "documents/scenerecords.h"
#include "platform/alerts.h"

namespace {

std::vector<uint8_t> RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = uint8_t(rng());
  return v;
}

uint32_t BE(const uint8_t* p) { return Endian_GetBE32(p); }

}  // namespace

TEST(EndianRule, BitFieldsMirrorAndKeepTwoBitFieldsInOrder) {
  EXPECT_EQ(Endian_MirrorByte(0x01), 0x80);
  EXPECT_EQ(Endian_MirrorByte(0xC2), 0x43);
  // A 2-bit field in memory bits 6 and 7 (a facet's flag byte) lands in stored bits 0 and 1, in order.
  EXPECT_EQ(Endian_BitsWithPair(0x40, 6, kToFile), 0x01);
  EXPECT_EQ(Endian_BitsWithPair(0x80, 6, kToFile), 0x02);
  EXPECT_EQ(Endian_BitsWithPair(0x01, 6, kToFile), 0x80);
  // Memory bits 4 and 5 (a layer's view cone) land in stored bits 2 and 3.
  EXPECT_EQ(Endian_BitsWithPair(0x10, 4, kToFile), 0x04);
  EXPECT_EQ(Endian_BitsWithPair(0x20, 4, kToFile), 0x08);
  for (unsigned k = 0; k < 7; ++k)
    for (int b = 0; b < 256; ++b)
      ASSERT_EQ(Endian_BitsWithPair(Endian_BitsWithPair(uint8_t(b), k, kToFile), k, kFromFile), b);
  EXPECT_EQ(Endian_Mirror16(0x0001), 0x8000);
  EXPECT_EQ(Endian_Mirror16(0x0100), 0x0080);
}

// Every stored layout: converting to stored order and back gives the bytes again, except the bytes the layout
// clears, which come back as zero.
TEST(StoredRecords, EveryLayoutRoundTrips) {
  const RECLAYOUT* layouts[] = {
      &kLayoutPOV, &kLayoutOldPOV, &kLayoutPOVF, &kLayoutPLAN, &kLayoutPROJ, &kLayoutClicView,
      &kLayoutObjectBib, &kLayoutAngularCamera, &kLayoutAngularCameraV0, &kLayoutLightSource, &kLayoutTvScene,
      &kLayoutTvSceneV0, &kLayoutCotation, &kLayoutTextPart, &kLayoutEditLine, &kLayoutDesignPart,
      &kLayoutFillPart, &kLayoutAccelerator, &kLayoutDbInfoBar, &kLayoutDbItem, &kLayoutTBInfo,
      &kLayoutTBButton, &kLayoutStatusBar, &kLayoutStatusBarPane, &kLayoutCombinaisonOld1, &kLayoutImagePool,
      &kLayoutPrintData, &kLayoutPaperSheet, &kLayoutLayoutView, &kLayoutMetrics, &kLayoutRunStyle,
      &kLayoutPalette, &kLayoutVariable, &kLayoutUserScale, &kLayoutWorkSession, &kLayoutOldWorkSession};
  unsigned seed = 1;
  for (const RECLAYOUT* l : layouts) {
    const std::vector<uint8_t> orig = RandomBytes(l->size, seed++);
    std::vector<uint8_t> v = orig;
    Endian_Convert(v.data(), *l, kToFile);
    // Every layout holds numbers or bit fields: its stored form is not its memory form.
    EXPECT_NE(v, orig) << l->name;
    Endian_Convert(v.data(), *l, kFromFile);
    EXPECT_EQ(v, orig) << l->name;
  }
}

// The metrics record of the document (MTRX): the unit code and the doubles big-endian, the four switches as they
// are.
TEST(StoredRecords, MetricsGoldenBytes) {
  uint8_t m[kMetricsSize] = {};
  Endian_PutLE32(m, 3);
  m[4] = 1, m[5] = 0, m[6] = 1, m[7] = 0;
  const double resolution = 72.0, origin = -12.5;
  memcpy(m + 8, &resolution, 8);
  memcpy(m + 104, &origin, 8);
  METRICS_ConvertEndian(m);
  const uint8_t golden[16] = {0, 0, 0, 3, 1, 0, 1, 0, 0x40, 0x52, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(memcmp(m, golden, sizeof golden), 0);
  const uint8_t goldenOrigin[8] = {0xC0, 0x29, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(memcmp(m + 104, goldenOrigin, 8), 0);
}

// A variable: its size word and its value big-endian, its name and flag word as they are.
TEST(StoredRecords, VariableGoldenBytes) {
  uint8_t v[52] = {};
  Endian_PutLE32(v, 52);
  memcpy(v + 4, "Width", 6);
  const float value = 2.5f;
  memcpy(v + 44, &value, 4);
  v[48] = 1;
  Variable_ConvertEndian(v, 1);
  const uint8_t head[10] = {0, 0, 0, 52, 'W', 'i', 'd', 't', 'h', 0};
  EXPECT_EQ(memcmp(v, head, sizeof head), 0);
  const uint8_t tail[8] = {0x40, 0x20, 0, 0, 1, 0, 0, 0};
  EXPECT_EQ(memcmp(v + 44, tail, sizeof tail), 0);
}

TEST(StoredRecords, PointOfViewGoldenBytes) {
  POVREC pov;
  memset(&pov, 0, sizeof pov);
  pov.size = 388;
  strcpy(pov.name, "Front");
  pov.focal = 50.0f;
  pov.layerCount = 3;
  pov.layerListSlot = 0xDEADBEEF;
  pov.flags[0] = 0x01;
  pov.flags[1] = 0x04;  // low bit of the 2-bit field in bits 2-3
  pov.bits370 = 0x0001;
  pov.values340[0] = 0x1234;
  uint8_t s[kPovSize];
  POV_ToStored(pov, s);
  EXPECT_EQ(BE(s), 388u);
  EXPECT_STREQ(reinterpret_cast<char*>(s + 4), "Front");
  EXPECT_EQ(BE(s + 56), 0x42480000u);
  EXPECT_EQ(BE(s + 252), 3u);
  EXPECT_EQ(Endian_GetLE32(s + 256), 0xDEADBEEFu);  // pointer slot as held
  EXPECT_EQ(s[268], 0x80);
  EXPECT_EQ(s[269], 0x10);
  EXPECT_EQ(s[340], 0x12);
  EXPECT_EQ(s[341], 0x34);
  EXPECT_EQ(s[370], 0x00);
  EXPECT_EQ(s[371], 0x80);
  POVREC back;
  POV_FromStored(s, back);
  EXPECT_EQ(memcmp(&back, &pov, sizeof pov), 0);
}

TEST(StoredRecords, HyperPovConvertsItsLayerEntriesByTheCountInside) {
  std::vector<uint8_t> block = RandomBytes(kHyperPovHeadSize + 8, 7);
  Endian_PutLE32(block.data() + 4 + 252, 2);  // two layer entries, memory order
  const std::vector<uint8_t> orig = block;
  ASSERT_EQ(POV_HYPERPOVConvertEndian(block.data(), uint32_t(block.size()), kToFile), 1);
  EXPECT_EQ(BE(block.data() + 4 + 252), 2u);
  EXPECT_EQ(BE(block.data() + kHyperPovHeadSize), Endian_GetLE32(orig.data() + kHyperPovHeadSize));
  ASSERT_EQ(POV_HYPERPOVConvertEndian(block.data(), uint32_t(block.size()), kFromFile), 1);
  EXPECT_EQ(block, orig);
  // A layer count larger than the block holds is refused and converts no entry past the block.
  Endian_PutLE32(block.data() + 4 + 252, 1000);
  EXPECT_EQ(POV_HYPERPOVConvertEndian(block.data(), uint32_t(block.size()), kToFile), 0);
}

TEST(StoredRecords, SceneKeepsRunTimeBytesAndBitField) {
  std::vector<uint8_t> scene = RandomBytes(kTvSceneSize, 11);
  const std::vector<uint8_t> orig = scene;
  Tavrel_TvSceneConvertEndian(scene.data(), kToFile);
  EXPECT_EQ(memcmp(scene.data() + 4, orig.data() + 4, 16), 0);
  EXPECT_EQ(memcmp(scene.data() + 948, orig.data() + 948, 80), 0);
  EXPECT_EQ(memcmp(scene.data() + 764, orig.data() + 764, 4), 0);
  EXPECT_EQ(BE(scene.data() + 28), Endian_GetLE32(orig.data() + 28));  // first word of the perspective camera
  EXPECT_EQ(memcmp(scene.data() + 28 + 36, orig.data() + 28 + 36, 4), 0);  // camera's raw word
  Tavrel_TvSceneConvertEndian(scene.data(), kFromFile);
  EXPECT_EQ(scene, orig);
  Tavrel_TvSceneClearRunTime(scene.data());
  for (int i = 4; i < 20; ++i) EXPECT_EQ(scene[size_t(i)], 0);
  for (int i = 764; i < 768; ++i) EXPECT_EQ(scene[size_t(i)], 0);
}

// The older layout written from a live scene clears the same run-time bytes as the current one: the built flag
// and the byte the start-up sets beside it are not stored in either, so a document saved, opened and saved again
// writes both records alike.
TEST(StoredRecords, OlderSceneClearsTheSameRunTimeBytes) {
  std::vector<uint8_t> live = RandomBytes(kTvSceneSize, 12);
  TvScene scene;
  memcpy(&scene, live.data(), sizeof scene);
  scene.built = 1;
  scene.reserved765 = 1;
  uint8_t older[kTvSceneV0Size];
  Tavrel_CopyTvSceneV1toV0(&scene, older);
  Tavrel_TvSceneV0ConvertEndian(older);
  Tavrel_TvSceneV0ClearRunTime(older);
  for (int i = 4; i < 20; ++i) EXPECT_EQ(older[i], 0);
  for (int i = 732; i < 736; ++i) EXPECT_EQ(older[i], 0) << i;
  // The fields around them are stored.
  EXPECT_EQ(BE(older + 736), Endian_GetLE32(live.data() + 768)) << "the edge mode";
}

TEST(StoredRecords, DimensionStyleRunsDependOnItsType) {
  // A style of type 10 changes only its first and thirteenth 32-bit words.
  std::vector<uint8_t> style = RandomBytes(kDimStyleSize, 3);
  Endian_PutLE32(style.data() + 48, 10);
  std::vector<uint8_t> orig = style;
  Cotation_DimStyleConvertIndian(style.data(), kToFile);
  for (uint32_t w = 0; w < kDimStyleSize / 4; ++w) {
    const uint32_t before = Endian_GetLE32(orig.data() + 4 * w);
    const uint32_t expected = (w == 0 || w == 12) ? Endian_Swap32(before) : before;
    ASSERT_EQ(Endian_GetLE32(style.data() + 4 * w), expected) << w;
  }
  // The type is read before converting to file and after converting from it.
  for (int32_t type : {0, 6, 7, 8, 9, 12}) {
    style = RandomBytes(kDimStyleSize, 20 + unsigned(type));
    Endian_PutLE32(style.data() + 48, uint32_t(type));
    orig = style;
    Cotation_DimStyleConvertIndian(style.data(), kToFile);
    EXPECT_EQ(BE(style.data() + 48), uint32_t(type));
    Cotation_DimStyleConvertIndian(style.data(), kFromFile);
    EXPECT_EQ(style, orig) << type;
  }
}

TEST(StoredRecords, DimensionPartsAndExtensions) {
  // The picture part stores +116..+119 as zero and bit 3 of +120 clear, in both directions.
  std::vector<uint8_t> pic(kPicturePartSize, 0xFF);
  Cotation_E_PICTUREConvertIndian(pic.data());
  for (int i = 116; i < 120; ++i) EXPECT_EQ(pic[size_t(i)], 0);
  EXPECT_EQ(pic[120], 0xF7);
  // Extensions of types without runs are stored byte for byte; others need their size.
  for (int32_t type : {0, 1, 2, 4, 5, 11}) {
    std::vector<uint8_t> ext = RandomBytes(64, unsigned(type));
    const auto orig = ext;
    EXPECT_EQ(Cotation_pDataConvertIndian(ext.data(), 64, type), 1);
    EXPECT_EQ(ext, orig);
  }
  std::vector<uint8_t> ext = RandomBytes(400, 5);
  EXPECT_EQ(Cotation_pDataConvertIndian(ext.data(), 100, 8), 0);  // too short for its runs
  EXPECT_EQ(Cotation_pDataConvertIndian(ext.data(), 400, 8), 1);
  // A vector pattern with no line converts its two header words only.
  std::vector<uint8_t> pat = RandomBytes(kVectPatHeadSize, 9);
  Endian_PutBE32(pat.data() + 56, 0);
  const auto porig = pat;
  EXPECT_EQ(Cotation_VectPatConvertEndian(pat.data(), uint32_t(pat.size())), 1);
  EXPECT_EQ(Endian_GetLE32(pat.data()), BE(porig.data()));
  EXPECT_EQ(memcmp(pat.data() + 4, porig.data() + 4, 52), 0);
  // A pattern that claims more lines than it holds is refused.
  Endian_PutBE32(pat.data() + 56, 5);
  EXPECT_EQ(Cotation_VectPatConvertEndian(pat.data(), uint32_t(pat.size())), 0);
}

TEST(StoredRecords, CombinationDeskObjectLayoutAndSessions) {
  COMBINAISONREC c;
  memset(&c, 0, sizeof c);
  c.size = 64;
  c.state = 0x03;
  c.runTime[0] = 0xAA;
  c.runTime[1] = 0x55;
  c.iconY = 2;
  Combinaison_COMBINAISONConvertIndian(&c);
  const uint8_t* b = reinterpret_cast<uint8_t*>(&c);
  EXPECT_EQ(BE(b), 64u);
  EXPECT_EQ(b[60], 0xC0);
  EXPECT_EQ(b[62], 0);
  EXPECT_EQ(b[63], 0);
  EXPECT_EQ(b[56], 0);
  EXPECT_EQ(b[57], 2);

  // A desk object keeps its kind in memory order until the serialiser stores it; the stored-to-memory
  // converter brings every field back.
  DESKOBJECTREC d;
  memset(&d, 0, sizeof d);
  d.y = 5;
  d.scale = 1.5f;
  d.kind = 0x424C4F4B;  // 'BLOK' as a number
  d.payloadSize = 100;
  DESKOBJECTREC stored = d;
  ObjOnDesk_DeskObjectConvertEndian(&stored);
  EXPECT_EQ(stored.kind, d.kind);
  stored.kind = Endian_Swap32(stored.kind);  // the serialiser's own conversion
  ObjOnDesk_DeskObjectConvertBigToHostEndian(&stored);
  EXPECT_EQ(memcmp(&stored, &d, sizeof d), 0);

  // A layout stored while modified comes back with bit 0 of +472 clear.
  LAYOUTREC l;
  memset(&l, 0, sizeof l);
  l.flags = 0x03;
  LAYOUT_LayoutConvertEndian(&l);
  LAYOUT_LayoutConvertEndian(&l);
  EXPECT_EQ(l.flags, 0x02);

  // An empty session table is the count only; a count that does not fit is refused.
  uint8_t table[4 + 56] = {0};
  EXPECT_EQ(WorkSession_ConvertLITTLEtoBIGEndian(table, 4), 1);
  Endian_PutLE32(table, 2);
  EXPECT_EQ(WorkSession_ConvertLITTLEtoBIGEndian(table, sizeof table), 0);
}

TEST(StoredRecords, AcceleratorAndStatusBar) {
  ACCELERATORREC a;
  memset(&a, 0, sizeof a);
  a.keyCap = 'A';
  a.modifiers[0] = 0x01;
  a.modifiers[3] = 0x80;
  ACCELERATORREC orig = a;
  Accelerator_ConvertIndian(&a);
  const uint8_t* b = reinterpret_cast<uint8_t*>(&a);
  EXPECT_EQ(BE(b), uint32_t('A'));
  EXPECT_EQ(b[8], 0x80);
  EXPECT_EQ(b[11], 0x01);
  Accelerator_ConvertIndian(&a);
  EXPECT_EQ(memcmp(&a, &orig, sizeof a), 0);

  std::vector<uint8_t> bar(kStatusBarSize, 0);
  for (int i = 0; i < 5; ++i) Endian_PutLE32(bar.data() + 16 + 584 * i, 0x0102);  // first two 16-bit fields
  SBAR_StatusBarConvertEndian(bar.data());
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(bar[16 + 584 * size_t(i)], 0x01);
    EXPECT_EQ(bar[17 + 584 * size_t(i)], 0x02);
  }
}

TEST(StoredRecords, DataBaseWalkConvertsByTypeAndFlagsCorruption) {
  // Count 2: a 32-bit entry "a" = 7 and a directory "d" holding one 16-bit entry "b" = 3.
  std::vector<uint8_t> db;
  auto u16 = [&](uint16_t v) { db.push_back(uint8_t(v)); db.push_back(uint8_t(v >> 8)); };
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) db.push_back(uint8_t(v >> (8 * i))); };
  u16(2);
  u32(4 + 2 + 2 + 4); u16(3); db.push_back('a'); db.push_back(0); u32(7);
  u32(4 + 2 + 2 + 2 + (4 + 2 + 2 + 2)); u16(0); db.push_back('d'); db.push_back(0);
  u16(1); u32(4 + 2 + 2 + 2); u16(2); db.push_back('b'); db.push_back(0); u16(3);
  const auto orig = db;
  ObjectDataBase_ConvertLittle2BigIndian(db.data(), uint32_t(db.size()), 0);
  EXPECT_EQ(Endian_GetBE16(db.data()), 2);
  EXPECT_EQ(BE(db.data() + 2 + 8), 7u);
  EXPECT_EQ(Endian_GetBE16(db.data() + db.size() - 2), 3);
  EXPECT_EQ(ObjectDataBase_ConvertBig2LittleIndian(db.data(), uint32_t(db.size()), 0), 1);
  EXPECT_EQ(db, orig);
  plat::TakeAlertRecord();
  // A block longer than its entries looks corrupted, and is still converted as far as they go; the warning
  // names the layer and the object when they are known.
  db.push_back(0);
  ObjectDataBase_ConvertLittle2BigIndian(db.data(), uint32_t(db.size()), 0);
  EXPECT_EQ(ObjectDataBase_ConvertBig2LittleIndian(db.data(), uint32_t(db.size()), 0, "Walls", "Door"), 0);
  db.pop_back();
  EXPECT_EQ(db, orig);
  // An entry whose size runs past the block stops the walk without reading past it.
  std::vector<uint8_t> bad = orig;
  Endian_PutLE32(bad.data() + 2, 0xFFFFFF);
  EXPECT_EQ(ObjectDataBase_ConvertBig2LittleIndian(bad.data(), uint32_t(bad.size()), 0), 0);
  // The same walk for dimensions.
  bad = orig;
  bad.push_back(0);
  ObjectDataBase_ConvertLittle2BigIndian(bad.data(), uint32_t(bad.size()), 0);
  EXPECT_EQ(Cotation_DataBaseConvertEndian(bad.data(), uint32_t(bad.size()), 0), 0);
  const std::vector<plat::AlertSpec> alerts = plat::TakeAlertRecord();
  ASSERT_EQ(alerts.size(), 3u);
  const char* texts[] = {"Layer Walls : Object Door", "ObjectDataBase_ConvertBig2LittleIndian",
                         "Cotation_DataBaseConvertEndian : "};
  for (size_t i = 0; i < alerts.size(); ++i) {
    EXPECT_EQ(alerts[i].message, "Warning:  DataBase looks corrupted");
    EXPECT_EQ(alerts[i].explanation, texts[i]);
  }
  // While a document is read, a second damaged store goes to the log only.
  {
    DATABASEWARNINGSCOPE reading;
    for (int i = 0; i < 2; ++i) {
      bad = orig;
      bad.push_back(0);
      ObjectDataBase_ConvertLittle2BigIndian(bad.data(), uint32_t(bad.size()), 0);
      EXPECT_EQ(ObjectDataBase_ConvertBig2LittleIndian(bad.data(), uint32_t(bad.size()), 0), 0);
    }
  }
  EXPECT_EQ(plat::TakeAlertRecord().size(), 1u);
  // A sound store shows nothing.
  db = orig;
  ObjectDataBase_ConvertLittle2BigIndian(db.data(), uint32_t(db.size()), 0);
  EXPECT_EQ(Cotation_DataBaseConvertEndian(db.data(), uint32_t(db.size()), 0), 1);
  EXPECT_TRUE(plat::TakeAlertRecord().empty());
}

#include "model/object.h"

// An object record read from a file and stored again gives back its bytes, except the run-time bytes +50 and
// +51, which are stored as zero whatever the file held.
TEST(StoredRecords, ObjectRecordKeepsItsBytesButTheRunTimeOnes) {
  std::vector<uint8_t> stored(OBJECT_STOREDSIZE, 0);
  Endian_PutBE32(stored.data(), OBJECT_STOREDSIZE);
  strcpy(reinterpret_cast<char*>(stored.data() + 4), "Door");
  Endian_PutBE32(stored.data() + 44, 77);
  stored[48] = 0x80;  // object flag bit 0, mirrored
  stored[49] = 5;     // building type
  stored[50] = 0xAB;
  stored[51] = 0xCD;
  Endian_PutBE32(stored.data() + 68, 3);
  OBJECT o;
  memset(&o, 0, sizeof o);
  Object_ConvertIndian(&o, stored.data(), 1, 1);
  std::vector<uint8_t> again(OBJECT_STOREDSIZE, 0xEE);
  Object_ConvertIndian(&o, again.data(), 0, 1);
  std::vector<uint8_t> expected = stored;
  expected[50] = expected[51] = 0;
  EXPECT_EQ(again, expected);
}

#include "documents/pcrecords.h"

TEST(StoredRecords, WindowsFacetBecomesAStoredFacet) {
  std::vector<uint8_t> f(kPcFacetSize, 0);
  f[0] = 0x01;  // flag bit 0: a triangle, not a polygon
  Endian_PutLE32(f.data() + 4, 7);       // colour
  Endian_PutLE32(f.data() + 44, 10);     // first node
  Endian_PutLE32(f.data() + 48, 11);     // second node
  Endian_PutLE32(f.data() + 56, 0x80000013);
  Facet_ConvertPCtoMACIndian(f.data());
  EXPECT_EQ(f[0], 0x00);
  EXPECT_EQ(f[1], 0x80);  // bit 0 of the 16 bits became bit 15
  EXPECT_EQ(Endian_GetBE32(f.data() + 4), 7u);
  EXPECT_EQ(Endian_GetBE32(f.data() + 44), 10u);
  EXPECT_EQ(Endian_GetBE32(f.data() + 48), 11u);
  EXPECT_EQ(Endian_GetBE32(f.data() + 56), 0x80000013u);
  // A polygon keeps its node-list slot and the bytes after it.
  std::vector<uint8_t> p(kPcFacetSize, 0);
  p[0] = 0x04;
  Endian_PutLE32(p.data() + 44, 5);  // node count
  Endian_PutLE32(p.data() + 48, 0x12345678);
  Facet_ConvertPCtoMACIndian(p.data());
  EXPECT_EQ(Endian_GetBE32(p.data() + 44), 5u);
  EXPECT_EQ(Endian_GetLE32(p.data() + 48), 0x12345678u);
}

#include <functional>
#include <sstream>
#include <string>

#include "documents/endian.h"

namespace {

// A stored layout written out from the record's description, run after run: "9x4" nine 32-bit numbers, "8x2"
// eight 16-bit numbers, "2x8" two 64-bit numbers, "40r" forty bytes as they are, "4z" four bytes stored as zero,
// "c1" one byte whose bit 0 is stored clear. The stored bytes of a record image, as the description gives them.
std::vector<uint8_t> StoredBy(const std::string& layout, const std::vector<uint8_t>& memory) {
  std::vector<uint8_t> out = memory;
  std::istringstream runs(layout);
  std::string run;
  size_t at = 0;
  while (runs >> run) {
    if (run[0] == 'c') {
      out[at] = uint8_t(out[at] & ~std::stoi(run.substr(1), nullptr, 16));
      at += 1;
      continue;
    }
    const size_t n = std::stoul(run);
    const char kind = run[run.find_first_not_of("0123456789")];
    if (kind == 'r') {
      at += n;
    } else if (kind == 'z') {
      std::fill(out.begin() + long(at), out.begin() + long(at + n), 0);
      at += n;
    } else {
      const size_t width = std::stoul(run.substr(run.find('x') + 1));
      for (size_t k = 0; k < n; ++k, at += width) std::reverse(out.begin() + long(at), out.begin() + long(at + width));
    }
  }
  EXPECT_EQ(at, memory.size()) << layout;
  return out;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s + " ";
  return out;
}

const std::string kPaperSheet = "8x8 2x4 2x8 16r 8x2 2x8 4x4";
const std::string kStatusPane = "6x2 256r 10x2 260r 3x2 2r 1x2 2r 1x2 22r";

}  // namespace

// Each type extension against the runs its stored layout gives: the parts inside (dimension line, design, fill)
// are converted by their own converters and together give the same bytes.
TEST(StoredRecords, TypeExtensionsMatchTheirStoredRuns) {
  const std::string linearHead = "6x4 32r 5x4 4r 6x4 32r 2x4 24r ";
  const struct {
    int32_t type;
    size_t size;
    std::string layout;
  } cases[] = {
      {100, 268, linearHead + "25x4"},
      {3, 292, linearHead + "31x4"},
      {6, 304, "76x4"},
      {7, 256, "3x4 32r 5x4 4r 18x4 4r 8x4 40r 10x4"},
      {8, 336, linearHead + "40x4 4r 1x4"},
      {12, 336, linearHead + "40x4 4r 1x4"},
      {9, 180, "3x4 32r 5x4 4r 26x4 4r 1x4"},
  };
  unsigned seed = 300;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(Cotation_pDataNeededSize(c.type), c.size);
    const std::vector<uint8_t> memory = RandomBytes(c.size, seed++);
    std::vector<uint8_t> b = memory;
    EXPECT_EQ(Cotation_pDataConvertIndian(b.data(), uint32_t(b.size()), c.type), 1);
    EXPECT_EQ(b, StoredBy(c.layout, memory));
    EXPECT_EQ(Cotation_pDataConvertIndian(b.data(), uint32_t(b.size()), c.type), 1);
    EXPECT_EQ(b, memory);
    EXPECT_EQ(Cotation_pDataConvertIndian(b.data(), uint32_t(b.size() - 1), c.type), 0);
    EXPECT_EQ(b, memory);  // too short: nothing converted
  }
}

// Each converter against its record's stored layout, both ways: a record image turns into the bytes the layout
// gives, and those bytes turn back into the image (the bytes stored as zero or cleared come back so).
// A dimension style by its type: the size, the name and keep bytes as they are, the type, then the runs of the
// type (32-bit words at the given offsets, every other byte as it is), in both directions.
TEST(StoredRecords, DimensionStylesMatchTheirStoredRuns) {
  using Runs = std::vector<std::pair<size_t, size_t>>;
  auto layout = [](const Runs& runs) {
    std::string out = "1x4 44r 1x4";
    size_t at = 52;
    for (const auto& [offset, count] : runs) {
      if (offset > at) out += " " + std::to_string(offset - at) + "r";
      out += " " + std::to_string(count) + "x4";
      at = offset + 4 * count;
    }
    return out + " " + std::to_string(kDimStyleSize - at) + "r";
  };
  const Runs linear = {{52, 2}, {92, 5}, {116, 6}, {172, 2}, {204, 25}};
  const Runs angle = {{52, 2}, {92, 5}, {116, 6}, {172, 2}, {204, 40}, {368, 1}};
  const Runs area = {{52, 2}, {92, 5}, {116, 3}, {304, 15}, {368, 8}, {440, 10}};
  const Runs point = {{52, 2}, {92, 5}, {116, 3}, {304, 15}, {368, 1}, {480, 8}};
  const std::pair<int32_t, Runs> cases[] = {{0, linear}, {3, linear}, {11, linear}, {6, {{512, 76}}}, {7, area},
                                            {8, angle}, {12, angle}, {9, point}, {10, {}}};
  unsigned seed = 400;
  for (const auto& [type, runs] : cases) {
    SCOPED_TRACE(type);
    std::vector<uint8_t> memory = RandomBytes(kDimStyleSize, seed++);
    Endian_PutLE32(memory.data() + 48, uint32_t(type));
    std::vector<uint8_t> b = memory;
    Cotation_DimStyleConvertIndian(b.data(), kToFile);
    EXPECT_EQ(b, StoredBy(layout(runs), memory));
    Cotation_DimStyleConvertIndian(b.data(), kFromFile);
    EXPECT_EQ(b, memory);
  }
}

TEST(StoredRecords, EachConverterMatchesItsStoredLayoutBothWays) {
  struct Case {
    const char* name;
    size_t size;
    std::string layout;
    std::function<void(uint8_t*)> convert;
  };
  const Case cases[] = {
      {"angular camera", 92, "9x4 4r 13x4", [](uint8_t* p) { Tavrel_AngularCameraConvertEndian(p); }},
      {"orthographic camera", 92, "9x4 4r 13x4", [](uint8_t* p) { Tavrel_AngularCameraOthoConvertEndian(p); }},
      {"older camera", 76, "9x4 4r 9x4", [](uint8_t* p) { Tavrel_AngularCameraV0ConvertEndian(p); }},
      {"older orthographic camera", 76, "9x4 4r 9x4", [](uint8_t* p) { Tavrel_AngularCameraV0OthoConvertEndian(p); }},
      {"light source", 44, "11x4", [](uint8_t* p) { Tavrel_LightSourcesConvertEndian(p); }},
      {"three RGBA pixels", 12, "3x4", [](uint8_t* p) { Tavrel_RGBABufferConvertEndian(p, 3); }},
      {"dimension text part", 60, "15x4", [](uint8_t* p) { Cotation_E_TCOTEConvertIndian(p); }},
      {"line type", 80, "20x4", [](uint8_t* p) { Cotation_EDITLINEConvertIndian(p); }},
      {"dimension design part", 68, "15x4 4r 1x4", [](uint8_t* p) { Cotation_E_DESIGNConvertIndian(p); }},
      {"dimension fill part", 108, "7x4 40r 10x4", [](uint8_t* p) { Cotation_E_FILLConvertIndian(p); }},
      {"two bloc nodes", 24, "6x4", [](uint8_t* p) { Cotation_pBlocNodeConvertIndian(p, 2); }},
      {"three stroke points", 12, "6x2", [](uint8_t* p) { Accelerator_StrokePointsConvertIndian(p, 3); }},
      {"three Freeman codes", 12, "3x4", [](uint8_t* p) { Accelerator_FreemanConvertIndian(p, 3); }},
      {"dialog bar", 184, "4r 2x4 100r 1x4 4r 8x2 40r 2x4", [](uint8_t* p) { Environment_DbInfoBarConvertEndian(p); }},
      {"two dialog bar items", 248, "6x4 100r 6x4 100r", [](uint8_t* p) { Environment_DbItemConvertEndian(p, 2); }},
      {"toolbar", 192, "4r 2x4 100r 1x4 10r 8x2 2r 1x4 4r 6x4 16r",
       [](uint8_t* p) { Environment_TBInfoConvertEndian(p); }},
      {"two toolbar buttons", 120, Repeat("10x4 4x2 2x4 4r", 2),
       [](uint8_t* p) { Environment_TBButtonConvertEndian(p, 2); }},
      {"status bar pane", 584, kStatusPane, [](uint8_t* p) { SBAR_StatusBarPaneConvertEndian(p); }},
      {"status bar", 2936, "4x4 " + Repeat(kStatusPane, 5), [](uint8_t* p) { SBAR_StatusBarConvertEndian(p); }},
      {"print data", 64, "16r 8x2 2x8 4x4", [](uint8_t* p) { LAYOUT_DOCUMENTPRINTDATAConvertEndian(p); }},
      {"paper sheet", 152, kPaperSheet, [](uint8_t* p) { LAYOUT_PAPERSHEETConvertEndian(p); }},
      {"layout", 492, "1x4 268r 4x2 1x8 2x8 " + kPaperSheet + " 4r 1x4 8r c1 19r",
       [](uint8_t* p) { LAYOUT_LayoutConvertEndian(p); }},
      {"layout view", 456, "3x4 4r 3x2 2r 3x4 3x2 350r 2x4 4x8 4r 2x2 16r",
       [](uint8_t* p) { LAYOUT_ViewConvertEndian(p); }},
      {"metrics", 128, "1x4 4r 15x8", [](uint8_t* p) { METRICS_ConvertEndian(p); }},
      {"notebook run style", 280, "256r 1x4 6x2 8r", [](uint8_t* p) { NoteBook_CALEPIN_RUNSTYLEConvertIndian(p); }},
      {"notebook text of three characters", 6, "3x2", [](uint8_t* p) { NoteBook_UniCodeStringConvertIndian(p, 3); }},
      {"two palettes", 96, "1x4 44r 1x4 44r", [](uint8_t* p) { Palette_ConvertEndian(p, 2); }},
      {"colour table header", 8, "1x4 2x2", [](uint8_t* p) { Pal_ColorTableConvertEndian(p); }},
      {"user pens: the count, two entries", 20, "4r 4r 1x4 4r 1x4",
       [](uint8_t* p) { UserPenSize_ConvertEndian(p, 2); }},
      {"point-of-view folder", 284, "1x4 256r 4r 4x4 4r", [](uint8_t* p) { POVF_ConvertEndian(p); }},
      {"layout folder", 284, "1x4 256r 4r 4x4 4r", [](uint8_t* p) { LAYOUTF_ConvertEndian(p); }},
      {"model extrema", 48, "12x4",
       [](uint8_t* p) { EXPECT_EQ(MODEL_MODELEXTREMAConvertEndian(reinterpret_cast<MODELEXTREMA*>(p)),
                                  reinterpret_cast<MODELEXTREMA*>(p)); }},
      {"older combination", 52, "1x4 40r 1x4 4r", [](uint8_t* p) { Combinaison_PCOMBINAISON_OLD1ConvertIndian(p); }},
  };
  unsigned seed = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> memory = RandomBytes(c.size, seed++);
    const std::vector<uint8_t> stored = StoredBy(c.layout, memory);
    std::vector<uint8_t> b = memory;
    c.convert(b.data());
    EXPECT_EQ(b, stored);
    c.convert(b.data());
    EXPECT_EQ(b, StoredBy(c.layout, stored));  // the bytes read back: the image less what is stored cleared
  }
}

// A hand-written stored point-of-view folder read back: its state and the member count at +276 in memory order,
// its name and the list slot as they are.
TEST(StoredRecords, FolderGoldenBytes) {
  uint8_t f[284] = {};
  f[3] = 2;                            // state 2
  std::memcpy(f + 4, "PovFolder#1", 12);
  f[260] = 1;                          // open
  f[276 + 3] = 5;                      // five members
  f[280] = 0xAA;
  POVF_ConvertEndian(f);
  EXPECT_EQ(Endian_HostWord(f, 0), 2u);
  EXPECT_STREQ(reinterpret_cast<char*>(f + 4), "PovFolder#1");
  EXPECT_EQ(f[260], 1);
  EXPECT_EQ(Endian_HostWord(f, 276), 5u);
  EXPECT_EQ(f[280], 0xAA);
}

// The older point of view is the current one's first 362 bytes; its last two bytes stay as they are.
TEST(StoredRecords, OlderPointOfViewIsTheCurrentOnesHead) {
  for (int direction : {kToFile, kFromFile}) {
    const std::vector<uint8_t> bytes = RandomBytes(kPovSize, 7 + unsigned(direction));
    std::vector<uint8_t> current = bytes, older(bytes.begin(), bytes.begin() + kOldPovSize);
    POV_ConvertEndian(current.data(), direction);
    POV_ConvertEndianOldPOV(older.data(), direction);
    EXPECT_TRUE(std::equal(older.begin(), older.begin() + 362, current.begin()));
    EXPECT_EQ(older[362], bytes[362]);
    EXPECT_EQ(older[363], bytes[363]);
  }
}

// Work-session tables: the count is read before converting it when storing and after when reading; the sessions
// go only as far as the block holds them.
TEST(StoredRecords, WorkSessionTablesBothWays) {
  // Two sessions written by hand in stored order: count 2, then start, total (big-endian doubles) and the name.
  const double start = 1000.5, total = 60.0;
  std::vector<uint8_t> stored(4 + 2 * 56, 0);
  Endian_PutBE32(stored.data(), 2);
  for (int i = 0; i < 2; ++i) {
    uint8_t* s = stored.data() + 4 + 56 * i;
    uint64_t a, b;
    std::memcpy(&a, &start, 8);
    std::memcpy(&b, &total, 8);
    for (int k = 0; k < 8; ++k) s[k] = uint8_t(a >> (56 - 8 * k)), s[8 + k] = uint8_t(b >> (56 - 8 * k));
    std::memcpy(s + 16, "Anna", 5);
  }
  std::vector<uint8_t> t = stored;
  EXPECT_EQ(WorkSession_ConvertBIGtoLITTLEEndian(t.data(), uint32_t(t.size())), 1);
  EXPECT_EQ(Endian_HostWord(t.data(), 0), 2u);
  double got;
  std::memcpy(&got, t.data() + 4 + 56 + 8, 8);
  EXPECT_EQ(got, total);
  EXPECT_STREQ(reinterpret_cast<char*>(t.data() + 4 + 56 + 16), "Anna");
  EXPECT_EQ(WorkSession_ConvertLITTLEtoBIGEndian(t.data(), uint32_t(t.size())), 1);
  EXPECT_EQ(t, stored);

  // An empty table is the count only; a count that does not fit is refused.
  uint8_t empty[4] = {0};
  EXPECT_EQ(WorkSession_ConvertLITTLEtoBIGEndian(empty, 4), 1);
  EXPECT_EQ(WorkSession_ConvertBIGtoLITTLEEndian(stored.data(), 4 + 56), 0);

  // The older table: 16-byte sessions, read from stored order.
  std::vector<uint8_t> older(4 + 16, 0);
  Endian_PutBE32(older.data(), 1);
  older[4 + 8] = 0x40, older[4 + 9] = 0x4E;  // 60.0 as the second double
  EXPECT_EQ(WorkSession_ConvertOLDBIGtoLITTLEEndian(older.data(), uint32_t(older.size())), 1);
  std::memcpy(&got, older.data() + 4 + 8, 8);
  EXPECT_EQ(got, 60.0);
}

// A colour table's entries: their count comes from the header in memory order, and only as many as the block holds
// are converted.
TEST(StoredRecords, ColourTableEntriesByTheHeaderCount) {
  std::vector<uint8_t> table(8 + 2 * 8, 0);
  table[6] = 1;  // size 1 in memory order: two entries
  for (size_t i = 8; i < table.size(); ++i) table[i] = uint8_t(i);
  std::vector<uint8_t> t = table;
  EXPECT_EQ(Pal_ClutConvertEndian(t.data(), uint32_t(t.size()), kToFile), 1);
  EXPECT_EQ(t, StoredBy("8r 8x2", table));
  t = table;
  EXPECT_EQ(Pal_ClutConvertEndian(t.data(), 8 + 8, kFromFile), 0);  // room for one entry only
  EXPECT_EQ(t, StoredBy("8r 4x2 8r", table));
  EXPECT_EQ(Pal_ClutConvertEndian(t.data(), 4, kToFile), 0);
  // A size of 0x7FFF or more is left alone, however large the block.
  std::vector<uint8_t> huge(8 + 8 * 0x8000);
  for (size_t i = 0; i < huge.size(); ++i) huge[i] = uint8_t(i * 7);
  huge[6] = 0xFF, huge[7] = 0x7F;
  const std::vector<uint8_t> kept = huge;
  EXPECT_EQ(Pal_ClutConvertEndian(huge.data(), uint32_t(huge.size()), kFromFile), 0);
  EXPECT_EQ(huge, kept);
}

#include "documents/charset.h"

// Mac Roman to the Windows character set by the fixed table: letters with accents move, plain text stays, a
// character without counterpart becomes 0x7F; the Windows text comes back through the reverse table.
TEST(Charset, MacRomanToWindowsTable) {
  struct Case {
    const char* mac;
    const char* pc;
  };
  const Case cases[] = {{"Caf\x8E", "Caf\xE9"}, {"\x80pfel", "\xC4pfel"}, {"plain 1/2", "plain 1/2"},
                        {"\xA5", "\x7F"}, {"\xD2quoted\xD3", "\x93quoted\x94"}, {"", ""}};
  for (const Case& c : cases) {
    std::string t = c.mac;
    MacToPc(t.data());
    EXPECT_EQ(t, c.pc) << c.mac;
  }
  std::string back = "Caf\xE9";
  PcToMac(back.data());
  EXPECT_EQ(back, "Caf\x8E");
}
