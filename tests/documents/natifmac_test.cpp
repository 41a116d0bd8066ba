// Documents of the old Mac version and their resource forks. The fixtures in tests/data/macdocs are written by
// tests/documents/macdocgen.py from the byte layout of the format (a ctest checks that they still match it); damaged
// copies are made here from them.
#include "viewpoints/povarray.h"
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "dimensions/cotation.h"
#include "display/scene.h"
#include "documents/byteorder.h"
#include "documents/filecmds.h"
#include "documents/macrsrc.h"
#include "documents/natif.h"
#include "documents/natifmac.h"
#include "documents/natifmaccot.h"
#include "documents/povrecords.h"
#include "drawing/editline.h"
#include "managers/combination.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/object.h"
#include "model/objectdata.h"
#include "panels/palette.h"
#include "platform/alerts.h"
#include "shell/metrics.h"
#include "shell/variables.h"
#include "view/projection.h"
#include "viewpoints/pov.h"

namespace {

using Bytes = std::vector<uint8_t>;

const std::string kData = std::string(VORNIK_TEST_DATA) + "/macdocs/";

Bytes Load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Save(const std::string& path, const Bytes& b)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// The raw fork of the plan document, taken out of its AppleDouble file.
Bytes PlanFork()
{
    const Bytes ad = Load(kData + "._plan.vrk");
    Bytes fork;
    EXPECT_TRUE(MacRsrc_FromAppleDouble(ad.data(), ad.size(), &fork));
    return fork;
}

// The offsets of the layer blocks of a data fork, in file order.
std::vector<size_t> Blocks(const Bytes& doc, int count)
{
    std::vector<size_t> at;
    size_t pos = 512;
    for (int i = 0; i < count; ++i) {
        at.push_back(pos);
        pos += Endian_GetBE32(doc.data() + pos);
    }
    at.push_back(pos);  // the trailer
    return at;
}

std::vector<std::string> AlertTexts()
{
    std::vector<std::string> out;
    for (const plat::AlertSpec& a : plat::TakeAlertRecord())
        out.push_back(a.message + " " + a.explanation);
    return out;
}

bool Mentions(const std::vector<std::string>& texts, const std::string& part)
{
    for (const std::string& t : texts)
        if (t.find(part) != std::string::npos)
            return true;
    return false;
}

float Float(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// The held payload of a tag, empty when none.
Bytes Held(const char* tag)
{
    const HELDCHUNK* h = Natif_FindHeld(gNatifHeld, Endian_GetBE32(tag));
    return h ? h->payload : Bytes();
}

// The document's points of view in their stored form: the count, then each record with its layer entries.
Bytes StoredPovs()
{
    Bytes out(4);
    Endian_PutBE32(out.data(), uint32_t(pPov.size()));
    for (const POVENTRY& e : pPov)
        Pov_AppendStored(e, out, true);
    return out;
}

class NatifMACTest : public testing::Test {
 protected:
    void SetUp() override
    {
        ASSERT_EQ(LAY_InitTable(), 1);
        Variable_Resize(&pVar, &iNbVar, 0);
        iWorldUnitCode = 3;
        flCurrentModelUnitToCm = 1.0f;
        Natif_ClearHeld();
        pCombinaison.clear();
        Pal_AllDelete(0);
        Pal_Init();
        EditLine_Init();
        dir = testing::TempDir() + "/macdocs-" + std::to_string(getpid());
        mkdir(dir.c_str(), 0755);
        plat::TakeAlertRecord();
    }
    void TearDown() override
    {
        Natif_ClearHeld();
        LAY_FreeTable();
        plat::TakeAlertRecord();
        std::system(("chmod -R u+w '" + dir + "' && rm -rf '" + dir + "'").c_str());
    }
    // Copies fixtures into the test's folder under new names.
    std::string Copy(const std::string& from, const std::string& to)
    {
        Save(dir + "/" + to, Load(kData + from));
        return dir + "/" + to;
    }
    std::string dir;
};

}  // namespace

TEST(NatifMACValues, FloatsViewCodesAndColours)
{
    EXPECT_FLOAT_EQ(FFP_ToFloat(0x80000041u), 1.0f);
    EXPECT_FLOAT_EQ(FFP_ToFloat(0xC00000C2u), -3.0f);  // mantissa 0.75, sign, exponent 66
    EXPECT_FLOAT_EQ(FFP_ToFloat(0), 0.0f);
    const int kinds[][2] = {{-3, 8}, {-2, 7}, {-1, 6}, {0, 4}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 9}, {6, 4},
                            {7, 7}, {-9, -9}};
    for (const auto& k : kinds)
        EXPECT_EQ(NatifMAC_ViewKind(k[0]), k[1]) << k[0];
    Pal_Init();
    const struct {
        uint32_t code;
        const RGBColor* colour;
    } colours[] = {{30, &COLOR_WHITE}, {33, &COLOR_BLACK}, {69, &COLOR_YELLOW}, {137, &COLOR_MAGENTA},
                   {205, &COLOR_RED}, {273, &COLOR_CYAN}, {341, &COLOR_GREEN}, {409, &COLOR_BLUE},
                   {12345, &COLOR_BLACK}};
    for (const auto& c : colours)
        EXPECT_EQ(NatifMAC_ColourIndex(c.code), Palette_GetNearestPaletteIndex(hPalette, c.colour)) << c.code;
    EXPECT_NE(NatifMAC_ColourIndex(205), NatifMAC_ColourIndex(409));
}

TEST(NatifMACValues, ResourceForkMapAndDamage)
{
    const Bytes fork = PlanFork();
    MACRESFORK f;
    ASSERT_TRUE(MacRsrc_Parse(fork, &f));
    EXPECT_EQ(f.Count(Endian_GetBE32("clut")), 2);
    EXPECT_EQ(f.Count(Endian_GetBE32("POVP")), 3);
    const MACRESOURCE* night = f.Get(Endian_GetBE32("clut"), 2);
    ASSERT_NE(night, nullptr);
    EXPECT_EQ(night->id, 129);
    EXPECT_EQ(night->name, "Night");
    EXPECT_EQ(night->size, 8u + 2 * 8);
    EXPECT_EQ(f.Get(Endian_GetBE32("clut"), 3), nullptr);
    EXPECT_EQ(f.Get(Endian_GetBE32("LyNm"), 1)->name, "");
    // Any offset, count or length that leaves the fork refuses it whole.
    const uint32_t mapAt = Endian_GetBE32(fork.data() + 4);
    for (size_t at : {size_t(0), size_t(4), size_t(8), size_t(12), size_t(mapAt + 24), size_t(mapAt + 28),
                      size_t(mapAt + 28 + 2 + 4), size_t(mapAt + 28 + 2 + 6)}) {
        Bytes bad = fork;
        bad[at] = 0x7F;
        MACRESFORK g;
        EXPECT_FALSE(MacRsrc_Parse(bad, &g)) << at;
        EXPECT_TRUE(g.resources.empty());
    }
    for (size_t cut = 0; cut < fork.size(); cut += 7) {
        MACRESFORK g;
        EXPECT_FALSE(MacRsrc_Parse(Bytes(fork.begin(), fork.begin() + long(cut)), &g)) << cut;
    }
}

TEST_F(NatifMACTest, ReadOnlyDocumentOpensIntoLayersNodesFacetsPalettesAndViews)
{
    const std::string path = Copy("plan.vrk", "plan.vrk");
    Copy("._plan.vrk", "._plan.vrk");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(NatifMAC_AcceptPath(path), 1);
    EXPECT_EQ(Natif_AcceptPath(path), 0);
    LAY_AllDelete();
    ASSERT_EQ(NatifMAC_LoadFromPath(path), 1);
    EXPECT_TRUE(AlertTexts().empty());

    // Palettes: the document's two replace the list; the first is current.
    ASSERT_EQ(iNbPalette, 2);
    EXPECT_STREQ(pPalette[0].name, "Office");
    EXPECT_STREQ(pPalette[1].name, "Night");
    EXPECT_EQ(pPalette[0].palette[1].red, 0xFF);
    EXPECT_EQ(pPalette[0].palette[1].green, 0);
    EXPECT_EQ(pPalette[1].palette[1].blue, 0x60);

    // Layers.
    const struct {
        int number;
        std::string name;
        int colour;
        bool visible;
        int pen, lineType, nodes, vectors, facets, objects;
    } layers[] = {{0, "Ground", NatifMAC_ColourIndex(409), true, 1, 0, 2, 1, 0, 0},
                  {3, std::string(39, 'W'), 1, true, 2, 3, 6, 9, 4, 2},
                  {40, "Roof", NatifMAC_ColourIndex(341), false, 1, 0, 3, 1, 0, 0}};
    for (const auto& e : layers) {
        const LAYER* l = LAY_GetPtr(e.number);
        ASSERT_NE(l, nullptr) << e.number;
        EXPECT_EQ(l->szName, e.name);
        EXPECT_EQ(l->iColor, e.colour) << e.number;
        EXPECT_EQ((l->wFlags & LAYER_VISIBLE) != 0, e.visible) << e.number;
        EXPECT_EQ(l->iPenWidth, e.pen);
        EXPECT_EQ(l->iLineType, e.lineType);
        EXPECT_EQ(l->iNbNode, e.nodes) << e.number;
        EXPECT_EQ(l->iNbVector, e.vectors) << e.number;
        EXPECT_EQ(l->iNbFacet, e.facets) << e.number;
        EXPECT_EQ(l->iNbObject, e.objects) << e.number;
    }
    EXPECT_EQ(LAY_CountLayers(), 3);
    const LAYER* walls = LAY_GetPtr(3);
    EXPECT_EQ(pLayerCur, walls);  // the block in state 4
    EXPECT_EQ(iLastShow, 1);
    // Nodes and their screen places.
    EXPECT_FLOAT_EQ(walls->pNode[2].x, 1.0f);
    EXPECT_FLOAT_EQ(walls->pNode[2].y, 1.0f);
    EXPECT_FLOAT_EQ(walls->pNode[4].z, 1.0f);
    EXPECT_FLOAT_EQ(LAY_GetPtr(40)->pNode[2].z, 9.0f);
    // Vectors: one per link, smaller node first, an edge listed by both nodes twice, a link to itself none.
    const int vectors[9][2] = {{0, 1}, {0, 3}, {0, 1}, {1, 2}, {1, 2}, {2, 3}, {2, 3}, {0, 3}, {4, 5}};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(walls->pVector[i].iNode1, vectors[i][0]) << i;
        EXPECT_EQ(walls->pVector[i].iNode2, vectors[i][1]) << i;
    }
    EXPECT_EQ(LAY_GetPtr(40)->pVector[0].iNode2, 1);
    // The old dimension of layer 0, seen in view code -1.
    const LAYER* ground = LAY_GetPtr(0);
    ASSERT_EQ(ground->iNbCotation, 1);
    EXPECT_EQ(ground->pCotation[0].iType, 0);
    EXPECT_EQ(ground->pCotation[0].iView, 6);
    // Facets: a triangle with flag bit 0, a quadrangle (index bits 14 and 15 dropped), a polygon of five, and a
    // polygon of four as a quadrangle; the polygon of two gives none.
    const FACET* f = walls->pFacet;
    EXPECT_TRUE(f[0].wFlags & FACET_TRIANGLE);
    EXPECT_EQ(f[0].wFlags & 1, 1);
    EXPECT_EQ(f[0].iColor, 5);
    EXPECT_EQ(f[1].iColor, 6);
    EXPECT_EQ(f[1].iNode[3], 3u);
    EXPECT_EQ(f[1].wFlags & 1, 0);
    ASSERT_TRUE(f[2].wFlags & FACET_POLYGON);
    EXPECT_EQ(f[2].poly.iNbNode, 5);
    EXPECT_EQ(f[2].poly.pNodeList[4], 4u);
    EXPECT_EQ(f[3].iColor, 9);
    EXPECT_FALSE(f[3].wFlags & (FACET_POLYGON | FACET_TRIANGLE));
    EXPECT_EQ(f[3].iNode[0], 1u);
    EXPECT_EQ(f[3].iNode[3], 4u);
    // Objects: the spline and the group with its data from the trailer; the empty group gives none.
    const OBJECT& spline = walls->pObject[0];
    EXPECT_STREQ(spline.szName, "Spline");
    EXPECT_EQ(spline.iDrawType, 1);
    ASSERT_EQ(spline.iNbNode, 3);
    EXPECT_EQ(spline.pNodeList[2], 2);
    OBJECT& door = walls->pObject[1];
    EXPECT_STREQ(door.szName, "Door");
    EXPECT_EQ(door.iDrawType, 0);
    ASSERT_EQ(door.iNbNode, 2);
    EXPECT_EQ(door.pNodeList[1], 5);
    void* value = nullptr;
    int16_t type = 1;
    ASSERT_EQ(ObjectDataBase_GetFieldData(&door.pData, "n", &type, &value, nullptr, nullptr, 0, nullptr), DB_OK);
    int32_t n = 0;
    std::memcpy(&n, value, 4);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(Object_HasUUID(&door), 1);  // the object keeps an identifier

    // The current point of view from the header.
    ASSERT_NE(pCurPov, nullptr);
    EXPECT_FLOAT_EQ(pCurPov->flTargetY, 2.0f);
    EXPECT_FLOAT_EQ(pCurPov->flFocal, 50.0f);
    EXPECT_FLOAT_EQ(pCurPov->flDistance, 100.0f);
    EXPECT_FLOAT_EQ(pCurPov->flAzimuth, 45.0f);
    EXPECT_FLOAT_EQ(pCurPov->flEyeZ, 30.0f);
    EXPECT_FLOAT_EQ(pCurPov->flOrthoScale, 2.0f);
    EXPECT_FLOAT_EQ(pCurPov->flRoll, 0.0f);
    EXPECT_EQ(pCurPov->iViewKind, 1);
    EXPECT_EQ(pCurPov->iWindowMode, 324);
    EXPECT_EQ(pCurPov->iRenderType, 0);
    EXPECT_EQ(pCurPov->rcWindow[2], 300);
    EXPECT_EQ(pCurPov->rcWindow[3], 400);
    EXPECT_EQ(pCurPov->iLightIntensity[4], 500);
    EXPECT_EQ(pCurPov->iLightElevation[2], 1300);
    // The lights' angles come in (azimuth, elevation) pairs from +172: the sun's, then lights 2 to 4's.
    EXPECT_FLOAT_EQ(pCurPov->flSunAzimuth, 600.0f);
    EXPECT_FLOAT_EQ(pCurPov->flSunElevation, 700.0f);
    EXPECT_EQ(pCurPov->iLightAzimuth[0], 800);
    EXPECT_EQ(pCurPov->iLightElevation[0], 900);
    EXPECT_EQ(pCurPov->iLightAzimuth[1], 1000);
    EXPECT_EQ(pCurPov->iLightElevation[1], 1100);
    EXPECT_EQ(pCurPov->iLightAzimuth[2], 1200);
    EXPECT_FLOAT_EQ(pCurPov->flFar, 1000.0f);
    EXPECT_FLOAT_EQ(pCurPov->flNear, 0.5f);
    EXPECT_EQ(pCurPov->iBackColor, NatifMAC_ColourIndex(69));  // the last block's background
    EXPECT_FLOAT_EQ(flCotationViewScale, 1.5f);
    EXPECT_EQ(iWorldUnitCode, 3);
    EXPECT_EQ(iLayerAction, LAYERACTION_GROUP);
    const Bytes current = Held("POC2");
    ASSERT_EQ(current.size(), kPovSize);
    POVREC cur;
    POV_FromStored(current.data(), cur);
    EXPECT_FLOAT_EQ(Float(cur.values244[0]), 7.0f);
    EXPECT_FLOAT_EQ(Float(cur.values244[1]), 8.0f);
    EXPECT_EQ(int32_t(cur.light[12]), 1300);

    // Line types: dashes in hundredths of a millimetre, gaps negative; a record starting with -1 has none.
    ASSERT_EQ(iNbLineStyle, 10);
    EXPECT_EQ(pLineStyle[0].iNb, 0);
    ASSERT_EQ(pLineStyle[1].iNb, 6);
    EXPECT_FLOAT_EQ(pLineStyle[1].flDash[0], float(10 * 35.27));
    EXPECT_FLOAT_EQ(pLineStyle[1].flDash[1], float(-(5 * 35.27)));
    EXPECT_FLOAT_EQ(pLineStyle[1].flDash[5], float(-(5 * 35.27)));
    EXPECT_EQ(pLineStyle[2].iNb, 1);

    // Points of view: three, appended with their layer lists; three scenes.
    const Bytes povs = StoredPovs();
    ASSERT_GE(povs.size(), 4u);
    ASSERT_EQ(Endian_GetBE32(povs.data()), 3u);
    const struct {
        const char* name;
        int kind, palette, render, back, colour1, colour2, split;
        uint32_t flagsSet, flagsClear;
        std::vector<uint32_t> layers;
    } views[] = {
        {"Front", 6, 1, 3, 2, 4, 5, 50, (1u << 0) | (1u << 1) | (1u << 9) | (1u << 10) | (1u << 13), 1u << 11,
         {0, 3, 40}},
        {"Top", 1, 0, 0, 0, 1, 1, 50, 1u << 1, (1u << 9) | (1u << 13) | (1u << 0), {3}},
        {"Side", 9, 0, 3, 0, 6, 7, 50, (1u << 1) | (1u << 9), (1u << 10) | (1u << 11), {}},
    };
    size_t at = 4;
    for (const auto& v : views) {
        ASSERT_LE(at + kPovSize, povs.size());
        POVREC r;
        POV_FromStored(povs.data() + at, r);
        EXPECT_STREQ(r.name, v.name);
        EXPECT_EQ(r.size, int32_t(kPovSize));
        EXPECT_EQ(r.viewKind, v.kind) << v.name;
        EXPECT_EQ(r.paletteIndex, v.palette) << v.name;
        EXPECT_EQ(r.renderType, v.render) << v.name;
        EXPECT_EQ(int32_t(r.light[15]), v.back) << v.name;
        EXPECT_EQ(int32_t(r.light[17]), v.colour1) << v.name;
        EXPECT_EQ(int32_t(r.light[18]), v.colour2) << v.name;
        EXPECT_EQ(int32_t(r.light[16]), v.split) << v.name;
        EXPECT_EQ(int32_t(r.light[19]), 2) << v.name;  // first gradient switch: on, second byte 0
        EXPECT_EQ(int32_t(r.light[20]), 1) << v.name;
        EXPECT_EQ(r.windowMode, 324);
        EXPECT_EQ(r.value260, 505u);
        EXPECT_FLOAT_EQ(r.orthoScale, 4.0f);
        EXPECT_FLOAT_EQ(r.target[2], 5.0f);
        EXPECT_FLOAT_EQ(r.eye[0], 11.0f);
        EXPECT_EQ(int32_t(r.light[0]), -1);
        uint32_t flags;
        std::memcpy(&flags, r.flags, 4);
        EXPECT_EQ(flags & v.flagsSet, v.flagsSet) << v.name;
        EXPECT_EQ(flags & v.flagsClear, 0u) << v.name;
        ASSERT_EQ(r.layerCount, int32_t(v.layers.size())) << v.name;
        for (size_t k = 0; k < v.layers.size(); ++k)
            EXPECT_EQ(Endian_GetBE32(povs.data() + at + kPovSize + 4 * k), v.layers[k]);
        at += kPovSize + 4 * v.layers.size();
    }
    EXPECT_EQ(at, povs.size());
    POVREC top;
    POV_FromStored(povs.data() + 4 + kPovSize + 3 * 4, top);
    EXPECT_FLOAT_EQ(Float(top.values88[12]), 30.0f);  // light angles from the resource
    EXPECT_FLOAT_EQ(Float(top.values88[15]), 3.5f);
    // One scene record a point of view, beside them.
    ASSERT_EQ(pTvScene.size(), 3u);
    EXPECT_EQ(pTvScene[0], pTvScene[2]);

    // Layer combinations.
    ASSERT_EQ(pCombinaison.size(), 2u);
    EXPECT_STREQ(pCombinaison[0].name, "Ground only");
    EXPECT_EQ(pCombinaison[0].layers, std::vector<int>{0});
    EXPECT_STREQ(pCombinaison[1].name, "All");
    EXPECT_EQ(pCombinaison[1].layers, (std::vector<int>{0, 3, 40}));
    EXPECT_EQ(pCombinaison[1].scope, LAYERACTION_GROUP);
    const Bytes lycb = Combinaison_ChunkPayload(pCombinaison);
    ASSERT_EQ(lycb.size(), 4 + 64 + 4 + 64 + 12u);
    EXPECT_EQ(Endian_GetBE32(lycb.data() + 4 + 68 + 44), 3u);

    // What was read saves as a native document and reads back.
    MEMSINK sink;
    ASSERT_EQ(Natif_WriteDocument(sink), 1);
    LAY_AllDelete();
    ASSERT_EQ(Natif_ReadDocument(sink.bytes.data(), sink.bytes.size()), 1);
    EXPECT_EQ(LAY_GetPtr(3)->iNbFacet, 4);
    EXPECT_EQ(pPov.size(), 3u);
}

TEST_F(NatifMACTest, ForksAreFoundInEachPlaceOrReportedMissing)
{
    // A raw fork "NAME.rsrc": one palette; two layer menus give no combination. Version 20 needs no trailer.
    const std::string raw = Copy("raw.vrk", "raw.vrk");
    Copy("raw.vrk.rsrc", "raw.vrk.rsrc");
    ASSERT_EQ(NatifMAC_LoadFromPath(raw), 1);
    ASSERT_EQ(iNbPalette, 1);
    EXPECT_STREQ(pPalette[0].name, "Single");
    EXPECT_TRUE(pCombinaison.empty());
    EXPECT_EQ(iLastShow, 7);
    EXPECT_EQ(LAY_GetPtr(0)->iColor, NatifMAC_ColourIndex(273));

    // A MacBinary document brings both forks.
    const std::string packed = Copy("packed.bin", "packed.bin");
    EXPECT_EQ(NatifMAC_AcceptPath(packed), 1);
    LAY_AllDelete();
    ASSERT_EQ(NatifMAC_LoadFromPath(packed), 1);
    EXPECT_STREQ(LAY_GetPtr(0)->szName, "Packed");
    ASSERT_EQ(iNbPalette, 1);  // a fork without 'clut': the default palette alone
    EXPECT_STRNE(pPalette[0].name, "Single");
    EXPECT_FLOAT_EQ(LAY_GetPtr(0)->pNode[0].y, 8.0f);
    EXPECT_TRUE(AlertTexts().empty());

    // A MacBinary file beside the document, named after it without its extension.
    const Bytes fork = PlanFork();
    const Bytes doc = Load(kData + "plan.vrk");
    {
        Bytes bin(128, 0);
        bin[1] = 4;
        std::memcpy(bin.data() + 2, "plan", 4);
        Endian_PutBE32(bin.data() + 83, 0);
        Endian_PutBE32(bin.data() + 87, uint32_t(fork.size()));
        bin.insert(bin.end(), fork.begin(), fork.end());
        Save(dir + "/beside.bin", bin);
        Save(dir + "/beside.vrk", doc);
        LAY_AllDelete();
        ASSERT_EQ(NatifMAC_LoadFromPath(dir + "/beside.vrk"), 1);
        EXPECT_EQ(iNbPalette, 2);
        EXPECT_STREQ(LAY_GetPtr(40)->szName, "Roof");
    }

    // The fork in the document's extended attribute, where the file system keeps them.
    const std::string attr = dir + "/attr.vrk";
    Save(attr, doc);
    if (setxattr(attr.c_str(), "user.com.apple.ResourceFork", fork.data(), fork.size(), 0) == 0) {
        LAY_AllDelete();
        ASSERT_EQ(NatifMAC_LoadFromPath(attr), 1);
        EXPECT_STREQ(LAY_GetPtr(0)->szName, "Ground");
    }

    // No fork anywhere: the geometry is read after the message.
    const std::string alone = dir + "/alone.vrk";
    Save(alone, doc);
    LAY_AllDelete();
    Natif_ClearHeld();
    Pal_AllDelete(0);
    Pal_Init();
    ASSERT_EQ(NatifMAC_LoadFromPath(alone), 1);
    EXPECT_TRUE(Mentions(AlertTexts(), "were not found: only its geometry was read."));
    EXPECT_EQ(LAY_GetPtr(3)->iNbFacet, 4);
    EXPECT_EQ(iNbPalette, 1);  // the palettes stay as they were
    EXPECT_TRUE(pPov.empty());

    // No layer at all: refused by the content test, read by the reader with only layer 0.
    const std::string bare = Copy("bare.vrk", "bare.vrk");
    EXPECT_EQ(NatifMAC_AcceptPath(bare), 0);
    LAY_AllDelete();
    ASSERT_EQ(NatifMAC_LoadFromPath(bare), 1);
    EXPECT_EQ(LAY_CountLayers(), 1);
    EXPECT_TRUE(Mentions(AlertTexts(), "The resources kept beside this document"));
}

TEST_F(NatifMACTest, ContentTestLooksAtTheHeaderAndTheFirstBlock)
{
    const Bytes doc = Load(kData + "plan.vrk");
    const std::vector<size_t> at = Blocks(doc, 3);
    ASSERT_EQ(NatifMAC_SilentVerify(doc.data(), doc.size()), 1);
    auto patched = [&](size_t offset, std::initializer_list<uint8_t> bytes) {
        Bytes b = doc;
        std::copy(bytes.begin(), bytes.end(), b.begin() + long(offset));
        return b;
    };
    const size_t body = at[0] + 6;
    const struct {
        const char* what;
        Bytes bytes;
        int answer;
    } cases[] = {
        {"exactly 512 bytes", Bytes(doc.begin(), doc.begin() + 512), 0},
        {"version 19", patched(0, {0, 19}), 0},
        {"version 1001", patched(0, {0x03, 0xE9}), 0},
        {"unit 9", patched(76, {0, 9}), 0},
        {"counts against the presence bits", patched(152, {0, 2}), 0},
        {"first block past the file", patched(at[0], {0x7F}), 0},
        {"first block of an absent layer", patched(at[0] + 4, {0, 5}), 0},
        {"first block's link out of range", patched(body + 172 + 24 * 2, {0, 9}), 0},
        {"first block's vector count", patched(body + 2, {0, 2}), 0},
        {"first block's end marker", patched(at[1] - 2, {0, 1}), 0},
        {"a later block damaged", patched(at[1] + 6, {0x7F, 0xFF}), 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NatifMAC_SilentVerify(c.bytes.data(), c.bytes.size()), c.answer) << c.what;
    // The test on a file reads its header and first block only; the same answers.
    const struct {
        const char* name;
        Bytes bytes;
        int answer;
    } files[] = {{"whole.vrk", doc, 1},
                 {"header.vrk", Bytes(doc.begin(), doc.begin() + 512), 0},
                 {"cut.vrk", Bytes(doc.begin(), doc.begin() + long(at[1]) - 1), 0},
                 {"first.vrk", Bytes(doc.begin(), doc.begin() + long(at[1])), 1}};
    for (const auto& f : files) {
        Save(dir + "/" + f.name, f.bytes);
        EXPECT_EQ(NatifMAC_AcceptPath(dir + "/" + f.name), f.answer) << f.name;
    }
    EXPECT_EQ(NatifMAC_AcceptPath(dir), 0);
}

TEST_F(NatifMACTest, DamagedAndTruncatedCopiesFailCleanly)
{
    const Bytes doc = Load(kData + "plan.vrk");
    const Bytes forkBytes = PlanFork();
    MACRESFORK fork;
    ASSERT_TRUE(MacRsrc_Parse(forkBytes, &fork));
    const std::vector<size_t> at = Blocks(doc, 3);
    auto read = [&](const Bytes& b) {
        LAY_AllDelete();
        Natif_ClearHeld();
        plat::TakeAlertRecord();
        return NatifMAC_ReadDocument(b.data(), b.size(), &fork);
    };
    // Every cut short of the end stops the reading.
    for (size_t cut = 0; cut < doc.size(); ++cut)
        EXPECT_EQ(read(Bytes(doc.begin(), doc.begin() + long(cut))), 0) << cut;
    EXPECT_EQ(read(doc), 1);

    auto patched = [&](size_t offset, std::initializer_list<uint8_t> bytes) {
        Bytes b = doc;
        std::copy(bytes.begin(), bytes.end(), b.begin() + long(offset));
        return b;
    };
    const size_t walls = at[1] + 6;           // the body of layer 3's block
    const size_t wallsFacets = walls + 172 + 32 * 6 + 2 + 2 + 14;  // texts, splines, facet flag
    const struct {
        const char* what;
        Bytes bytes;
        int result;
        const char* message;  // null: none
    } cases[] = {
        {"too old", patched(0, {0, 19}), 0, "too old to be converted. It was not opened."},
        {"block past the file", patched(at[2], {0x7F}), 0, "709"},
        {"block of an absent layer", patched(at[2] + 4, {0, 41}), 0, "damaged"},
        {"facet node out of range", patched(wallsFacets + 6 + 6, {0, 6}), 0, "damaged"},
        {"facet records past their section", patched(wallsFacets + 2, {0, 0, 0, 20}), 0, "damaged"},
        {"spline node out of range", patched(walls + 172 + 32 * 6 + 2 + 2 + 4, {0x80, 0}), 0, "damaged"},
        {"node count past the block", patched(walls, {0x40, 0}), 0, "damaged"},
        {"end marker missing", patched(at[1] - 6, {0, 1}), 0, nullptr},
        {"trailer missing from version 21", Bytes(doc.begin(), doc.begin() + long(at[3])), 0, "1061"},
        {"trailer entry with no name", patched(at[3] + 1, {0}), 1, "1072"},
        {"vector count", patched(walls + 2, {0, 8}), 1,
         "The layer 3 of this document holds 9 lines where it lists 8: check that layer's lines."},
        // A second block of a layer already read is left out (its node numbers would clash); reading goes on.
        {"duplicate layer number", patched(at[2] + 4, {0, 3}), 1, "The layer 3 appears twice"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read(c.bytes), c.result) << c.what;
        const std::vector<std::string> texts = AlertTexts();
        if (c.message)
            EXPECT_TRUE(Mentions(texts, c.message)) << c.what;
        else
            EXPECT_TRUE(texts.empty()) << c.what;
    }
    // Version 20 ends without a trailer.
    Bytes v20 = Bytes(doc.begin(), doc.begin() + long(at[3]));
    v20[1] = 20;
    EXPECT_EQ(read(v20), 1);
    int16_t type = 1;
    EXPECT_NE(ObjectDataBase_GetFieldData(&LAY_GetPtr(3)->pObject[1].pData, "n", &type, nullptr, nullptr, nullptr, 0,
                                          nullptr),
              DB_OK);

}

TEST_F(NatifMACTest, TheLastBlockInStateFourDecidesTheCurrentLayerAndTheView)
{
    Bytes doc = Load(kData + "plan.vrk");
    const std::vector<size_t> at = Blocks(doc, 3);
    Endian_PutBE16(doc.data() + at[2] + 6 + 6, 4);  // the roof too, with its view code 0
    LAY_AllDelete();
    ASSERT_EQ(NatifMAC_ReadDocument(doc.data(), doc.size(), nullptr), 1);
    EXPECT_EQ(pLayerCur, LAY_GetPtr(40));
    EXPECT_EQ(iLastShow, 4);
    EXPECT_EQ(pCurPov->iViewKind, 4);
    // No block in state 4, but the dimension of layer 0: its view is the last one read.
    Endian_PutBE16(doc.data() + at[1] + 6 + 6, 2);
    Endian_PutBE16(doc.data() + at[2] + 6 + 6, 2);
    LAY_AllDelete();
    iLastShow = 3;
    ASSERT_EQ(NatifMAC_ReadDocument(doc.data(), doc.size(), nullptr), 1);
    EXPECT_EQ(iLastShow, 6);
    EXPECT_EQ(pCurPov->iViewKind, 6);
}

TEST_F(NatifMACTest, OpenCommandReadsOldMacDocumentsByContentAndByKind)
{
    const std::string path = Copy("plan.vrk", "plan.vrk");
    Copy("._plan.vrk", "._plan.vrk");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    FSRef ref{};
    std::snprintf(ref.path, sizeof ref.path, "%s", path.c_str());
    EXPECT_EQ(File_ProbeKind(&ref), kNatifMACType);
    File_New();
    ASSERT_EQ(File_Open(0, &ref), 1);
    EXPECT_EQ(bDocMustBeSavedAsNatif, 1);
    EXPECT_EQ(LAY_GetPtr(3)->iNbFacet, 4);
    EXPECT_EQ(iLastShow, 1);
    EXPECT_EQ(iNbPalette, 2);
    // A damaged copy leaves the document as it was.
    Bytes bad = Load(path);
    bad[512 + 4 + 1] = 90;
    Save(dir + "/bad.vrk", bad);
    FSRef badRef{};
    std::snprintf(badRef.path, sizeof badRef.path, "%s/bad.vrk", dir.c_str());
    EXPECT_EQ(File_Open(0, &badRef), 0);
    EXPECT_EQ(LAY_GetPtr(3)->iNbFacet, 4);
}

// A pipe at any place the fork is looked for is passed over without waiting on it, and a file far larger than any
// fork (sparse here) is passed over before it is read; the fork found next is still taken.
TEST_F(NatifMACTest, PipesAndHugeFilesBesideADocumentAreNotForks)
{
    const Bytes doc = Load(kData + "plan.vrk");
    const Bytes ad = Load(kData + "._plan.vrk");
    const std::string places[] = {"._plan.vrk", "plan.vrk.rsrc", "plan.rsrc", "plan.vrk.bin", "plan.bin"};
    for (const std::string& place : places) {
        for (const bool pipe : {true, false}) {
            std::system(("rm -rf '" + dir + "'").c_str());
            mkdir(dir.c_str(), 0755);
            Save(dir + "/plan.vrk", doc);
            const std::string odd = dir + "/" + place;
            if (pipe) {
                ASSERT_EQ(mkfifo(odd.c_str(), 0600), 0);
            } else {
                Save(odd, Bytes(ad.begin(), ad.begin() + 64));
                ASSERT_EQ(truncate(odd.c_str(), int64_t(4) << 30), 0);
            }
            alarm(20);  // a wait on the pipe ends the test here
            MACRESFORK fork;
            EXPECT_FALSE(MacRsrc_OpenForkOf(dir + "/plan.vrk", &fork)) << place;
            EXPECT_TRUE(fork.bytes.empty()) << place;
            // With the real fork in the last place looked at, that one is read.
            if (place != "plan.bin") {
                Bytes bin(128, 0);
                bin[1] = 4;
                std::memcpy(bin.data() + 2, "plan", 4);
                const Bytes raw = PlanFork();
                Endian_PutBE32(bin.data() + 87, uint32_t(raw.size()));
                bin.insert(bin.end(), raw.begin(), raw.end());
                Save(dir + "/plan.bin", bin);
                EXPECT_TRUE(MacRsrc_OpenForkOf(dir + "/plan.vrk", &fork)) << place;
            }
            alarm(0);
        }
    }
}
