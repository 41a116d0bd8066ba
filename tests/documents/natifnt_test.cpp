// Documents of the Windows version: a generator that writes them chunk by chunk in little-endian order, then
// opening them into layers and nodes, the older line types, damaged and truncated copies, and read-only files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "dimensions/cotation.h"
#include "documents/byteorder.h"
#include "documents/filecmds.h"
#include "documents/filestate.h"
#include "documents/natif.h"
#include "documents/natifnt.h"
#include "drawing/editline.h"
#include "model/bloc.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/vector.h"
#include "viewpoints/povarray.h"
#include "platform/alerts.h"
#include "shell/metrics.h"
#include "shell/variables.h"
#include "view/planes.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "ntfixture.h"

namespace {

int Read(const Bytes& b, int* code = nullptr) {
  Natif_ClearHeld();
  LAY_AllDelete();
  Variable_PurgeModelVariable();
  return NatifNT_ReadDocument(b.data(), b.size(), code);
}

std::vector<float> StoredDashes(uint32_t record) {
  // The document's line types are installed as the line-type table.
  if (!pLineStyle || int(record) >= iNbLineStyle) return {};
  const EDITLINE& l = pLineStyle[record];
  std::vector<float> out;
  for (int i = 0; i < l.iNb && i < 16; ++i) out.push_back(l.flDash[i]);
  return out;
}

class NatifNTTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(LAY_InitTable(), 1);
    Variable_Resize(&pVar, &iNbVar, 0);
    iWorldUnitCode = 3;
    flCurrentModelUnitToCm = 1.0f;
    Natif_ClearHeld();
  }
  void TearDown() override {
    Natif_ClearHeld();
    LAY_FreeTable();
    plat::TakeAlertRecord();
  }
};

}  // namespace

TEST_F(NatifNTTest, ReadOnlyDocumentOpensIntoItsLayersAndNodes) {
  const std::string path = testing::TempDir() + "/windows-" + std::to_string(getpid()) + ".vrw";
  const Bytes doc = Frame(Document());
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(doc.data()), std::streamsize(doc.size()));
  }
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  EXPECT_EQ(NatifNT_AcceptPath(path), 1);
  EXPECT_EQ(Natif_AcceptPath(path), 0);
  FSRef ref{};
  std::snprintf(ref.path, sizeof ref.path, "%s", path.c_str());
  Natif_ClearHeld();
  LAY_AllDelete();
  ASSERT_EQ(NatifNT_FileLoad(&ref), 1);
  EXPECT_EQ(iNatifFileRevisionLevel, 2u);

  const struct {
    int number;
    const char* name;
    int colour;
    int nodes;
  } expected[] = {{0, "Ground", 1, 0}, {4, "Walls", 5, 3}, {6, "Roof", 9, 3}};
  for (const auto& e : expected) {
    LAYER* l = LAY_GetPtr(e.number);
    ASSERT_NE(l, nullptr) << e.number;
    EXPECT_STREQ(l->szName, e.name);
    EXPECT_EQ(l->iColor, e.colour);
    EXPECT_EQ(l->iLineType, 2);
    EXPECT_EQ(l->wFlags & 3, 3);
    EXPECT_FLOAT_EQ(l->flAngle, 0.5f);  // a version of 6.021 or later keeps the stored angle and parameter
    EXPECT_EQ(l->iParam, 64);
    EXPECT_EQ(l->iNbNode, e.nodes) << e.number;
    if (e.nodes) {
      EXPECT_FLOAT_EQ(l->pNode[2].x, float(e.number + 2));
      EXPECT_FLOAT_EQ(l->pNode[1].z, 2.0f);
      ASSERT_EQ(l->iNbFacet, 1);
      EXPECT_EQ(l->pFacet[0].iColor, 7);
      EXPECT_EQ(l->pFacet[0].iNode[2], 2u);
      ASSERT_EQ(l->iNbVector, 1);
      EXPECT_EQ(l->pVector[0].iNode2, 2);
    }
  }
  EXPECT_EQ(pLayerCur, LAY_GetPtr(4));  // the current layer of CVAR
  EXPECT_EQ(iNbPlan, 1);
  EXPECT_FLOAT_EQ(flCotationViewScale, 2.0f);
  // The older line types are kept as the document's line types: gaps negative.
  EXPECT_EQ(StoredDashes(0), (std::vector<float>{10, -5, 2, -5}));
  EXPECT_EQ(StoredDashes(9), (std::vector<float>{9}));
  // Palettes of this layout are passed over; combinations and points of view are read, not held.
  EXPECT_EQ(Natif_FindHeld(gNatifHeld, Chunk_Tag("LYCB")), nullptr);
  EXPECT_EQ(Natif_FindHeld(gNatifHeld, Chunk_Tag("POP2")), nullptr);
  chmod(path.c_str(), 0644);
  unlink(path.c_str());
}

TEST_F(NatifNTTest, OlderVersionsAndLayoutsAreRead) {
  // A version before 5.0108 repairs the layer headers as native documents of that version are.
  ASSERT_EQ(Read(Frame(Document("5.010"))), 1);
  LAYER* walls = LAY_GetPtr(4);
  ASSERT_NE(walls, nullptr);
  EXPECT_EQ(walls->wFlags & 0x180, 0x180);
  EXPECT_FLOAT_EQ(walls->flAngle, 1.3089969f);
  EXPECT_EQ(walls->iParam, 128);
  // Each layout of the layer combinations; a size of no known layout reads nothing more of the chunk.
  for (uint32_t size : {52u, 56u, 64u, 60u})
    EXPECT_EQ(Read(Frame(With(Document(), "LYCB", Combinations(size)))), 1) << size;
  // An empty "VRBU" first chunk and no CVAR: layer 0 becomes current; no version, so no repairs.
  const Bytes bare = Frame({{"VRBU", {}}, {"LYDT", LayerData()}, {"GEOM", {}}});
  EXPECT_EQ(NatifNT_ReadDocument(bare.data(), 0), 0);
  ASSERT_EQ(Read(bare), 1);
  EXPECT_EQ(pLayerCur, LAY_GetPtr(0));
  EXPECT_FLOAT_EQ(LAY_GetPtr(4)->flAngle, 0.5f);
  // Two line-type chunks: the last one counts.
  Bytes lns3 = LE({1}) + Bytes(80, 0);
  Endian_PutLE32(lns3.data() + 4 + 64, 1);
  float dash = 30;
  std::memcpy(lns3.data() + 4, &dash, 4);
  std::vector<WinChunk> two = Document();
  two.push_back({"LNS3", lns3});
  ASSERT_EQ(Read(Frame(two)), 1);
  EXPECT_EQ(StoredDashes(0), (std::vector<float>{30}));
}

TEST_F(NatifNTTest, DamagedDocumentsFailCleanly) {
  Bytes badGeom = Geom();
  Endian_PutLE32(badGeom.data() + 16, 0x10000000);  // node count of the first layer past the payload
  Bytes badLayers = LayerData();
  Endian_PutLE32(badLayers.data() + 4 + 4, 5000);
  Bytes badLines = OldLineTypes();
  Endian_PutLE32(badLines.data() + 24, 7);
  Bytes badList = Combinations(52);
  Endian_PutLE32(badList.data() + 4 + 44, 1000);
  Bytes badBigList = Combinations(64);
  Endian_PutLE32(badBigList.data() + 4 + 44, 2);  // read big-endian: 0x02000000
  Bytes badPov = Povs();
  Endian_PutLE32(badPov.data() + 4 + 252, 0x40000000);
  const struct {
    const char* what;
    std::vector<WinChunk> doc;
    int code;
  } cases[] = {
      {"first tag", {{"VRKY", Header("6.030")}}, 9},
      {"short header", {{"VRKW", Bytes(10, 0)}}, 6},
      {"short version text", {{"VRKW", Bytes(25, 0)}}, 8},
      {"short revision", With(Document(), "REVL", Bytes(2, 0)), 11},
      {"bloc past its chunk", With(Document(), "GEOM", badGeom), 12},
      {"layer number", With(Document(), "LYDT", badLayers), 55},
      {"layer count", With(Document(), "LYDT", LE({4}) + LayerData()), 51},
      {"line type count", With(Document(), "LNS2", badLines), 57},
      {"short line types", With(Document(), "LNS2", Bytes(100, 0)), 57},
      {"combination list", With(Document(), "LYCB", badList), 17},
      {"big-endian combination list", With(Document(), "LYCB", badBigList), 25},
      {"point of view list", With(Document(), "POVP", badPov), 31},
      {"palette count", With(Document(), "CLUT", LE({2}) + Bytes(48 + 1024, 0)), 37},
      {"plane count", With(Document(), "PLAN", LE({2}) + Bytes(80, 0)), 63},
      {"short current view", With(Document(), "POVC", Bytes(100, 0)), 35},
      {"no current layer", With(Document(), "CVAR", LE({1, 77, 0, 3})), 73},
  };
  for (const auto& c : cases) {
    int code = 0;
    EXPECT_EQ(Read(Frame(c.doc), &code), 0) << c.what;
    EXPECT_EQ(code, c.code) << c.what;
    EXPECT_EQ(iNbLayer, 1) << c.what;  // cleared to the default layer
    EXPECT_EQ(LAY_GetPtr(4), nullptr) << c.what;
  }
  // Every truncated copy fails, except those that end exactly after a chunk.
  std::vector<size_t> ends;
  const Bytes doc = Frame(Document(), &ends);
  for (size_t cut = 0; cut < doc.size(); ++cut) {
    const Bytes part(doc.begin(), doc.begin() + long(cut));
    const bool atEnd = std::find(ends.begin(), ends.end(), cut) != ends.end();
    const int r = Read(part);
    if (!atEnd) {
      EXPECT_EQ(r, 0) << cut;
      EXPECT_EQ(iNbLayer, 1) << cut;
    }
  }
}

TEST_F(NatifNTTest, PointsOfViewAreReadIntoTheDocument) {
  // A point of view of the Windows layout: a name, a camera, a presentation mark, the window's corners in 32-bit
  // words and the render type at the end of the record.
  auto pov = [](const char* name, int32_t kind, float azimuth, int32_t renderType) {
    Bytes r(364, 0);
    std::memcpy(r.data() + 4, name, std::strlen(name));
    auto f = [&r](size_t at, float v) { uint32_t u; std::memcpy(&u, &v, 4); Endian_PutLE32(r.data() + at, u); };
    f(44, 1), f(48, 2), f(52, 3);  // target
    f(56, 800), f(60, 50), f(64, azimuth), f(68, 60);
    f(240, 2.5f);
    Endian_PutLE32(r.data() + 264, uint32_t(kind));
    Endian_PutLE32(r.data() + 268, 1u << 22);
    Endian_PutLE32(r.data() + 340, 10), Endian_PutLE32(r.data() + 344, 20);  // left, top
    Endian_PutLE32(r.data() + 348, 400), Endian_PutLE32(r.data() + 352, 35);  // right, bottom: 15 high
    Endian_PutLE32(r.data() + 356, uint32_t(renderType));
    Endian_PutLE32(r.data() + 252, 2);
    return r;
  };
  const Bytes list = LE({2}) + pov("Front", 3, 30, 2) + LE({4, 6}) + pov("Top", 1, 0, 11) + LE({0, 4});
  struct Case { uint32_t revision; int32_t frontKind; };
  for (const Case c : {Case{2, 3}, Case{1, 2}}) {  // documents of revision 1 or less number the views otherwise
    auto doc = With(With(Document(), "POVP", list), "POVC", pov("Now", 4, 45, 0));
    doc = With(doc, "REVL", LE({c.revision}));
    ASSERT_EQ(Read(Frame(doc)), 1) << c.revision;
    ASSERT_EQ(iNbPov(), 2);
    EXPECT_EQ(pTvScene.size(), 2u) << "a scene record for each";
    const POV& front = pPov[0].pov;
    EXPECT_STREQ(front.szName, "Front");
    EXPECT_EQ(front.iViewKind, c.frontKind) << c.revision;
    EXPECT_FLOAT_EQ(front.flAzimuth, 30.0f);
    EXPECT_FLOAT_EQ(front.flTargetZ, 3.0f);
    EXPECT_FLOAT_EQ(front.flOrthoScale, 2.5f);
    EXPECT_EQ(front.iRenderType, 2);
    EXPECT_TRUE(front.dwFlags & (1u << 22)) << "the presentation mark";
    const uint8_t* stored = pPov[0].stored.data();
    EXPECT_EQ(int16_t(Endian_GetBE16(stored + 344)) - int16_t(Endian_GetBE16(stored + 340)), 30)
        << "a window at least 30 high";
    EXPECT_EQ(int16_t(Endian_GetBE16(stored + 342)), 10);
    EXPECT_EQ(pPov[0].layers, (std::vector<uint32_t>{4, 6}));
    EXPECT_EQ(pPov[1].pov.iRenderType, 11);
    EXPECT_FLOAT_EQ(pCurPov->flAzimuth, 45.0f);
  }
}
