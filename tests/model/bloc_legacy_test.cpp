// Blocs of older documents: from memory with unit conversion, and straight from a version-2 file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "../oldfacet.h"
#include "../scratch.h"
#include "documents/endian.h"
#include "fixture.h"
#include "model/bloc.h"
#include "model/bloc_legacy.h"
#include "model/heap.h"
#include "model/object.h"
#include "platform/alerts.h"
#include "shell/metrics.h"
#include "windowing/files.h"

namespace {

// Appends v most significant byte first whatever the host's byte order: the shifts 24, 16, 8, 0
// turn 2 into 00 00 00 02.
void PutBE(std::vector<uint8_t>& out, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<uint8_t>(v >> s));
}

// Copies the float's bits into an integer so that PutBE can order them; 1.0f goes out as 3F 80 00
// 00.
void PutF(std::vector<uint8_t>& out, float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    PutBE(out, v);
}

// A version-2 GEOM payload: layers 4 and 6, three nodes, one vector, one triangle in the older facet form and
// one object each.
std::vector<uint8_t> OldFileBloc()
{
    std::vector<uint8_t> out;
    // The layer count comes first, then a directory of the layer numbers. Each section below
    // repeats its own number, followed by its nodes, vectors, facets and objects, each group led
    // by its count.
    PutBE(out, 2);
    PutBE(out, 4);
    PutBE(out, 6);
    for (uint32_t number : {4u, 6u}) {
        PutBE(out, number);
        PutBE(out, 3);
        for (int i = 0; i < 3; ++i) {
            // x is the layer number plus the node index, so a node read into the wrong layer or
            // place shows: node 2 of layer 6 must have x = 8.
            PutF(out, static_cast<float>(number + i));
            PutF(out, 1);
            PutF(out, 2);
        }
        PutBE(out, 1);
        // The higher node is stored first on purpose; the test expects the reader to return the
        // ends in ascending order.
        VECTOR v{2, 0, 0x20};
        Vector_ConvertEndian(&v);
        out.insert(out.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 12);
        PutBE(out, 1);
        FACET f;
        std::memset(&f, 0, sizeof f);
        f.wFlags = FACET_TRIANGLE | FACET_TRANSPARENT;
        f.iColor = 9;
        f.iNode[0] = 0;
        f.iNode[1] = 1;
        // The flag shares the word with index 2 and has to survive the reading together with it.
        f.iNode[2] = 2 | NODEWORD_VIRTUAL;
        uint8_t s[68];
        OldStoredFacet(f, s);
        out.insert(out.end(), s, s + 68);
        PutBE(out, 1);
        OBJECT o;
        // Counts left at zero mean no children and no snaps, so only the node list set up by
        // iNbNode follows the record.
        std::memset(&o, 0, sizeof o);
        std::strcpy(o.szName, "Old");
        o.iNbNode = 2;
        o.wFlags = OBJ_ROOT;
        uint8_t rec[OBJECT_STOREDSIZE];
        Object_ConvertIndian(&o, rec, 0, 1);
        out.insert(out.end(), rec, rec + sizeof rec);
        // The object's two node indices, 0 and 2, matching iNbNode = 2.
        PutBE(out, 0);
        PutBE(out, 2);
        PutBE(out, 0);  // dimensions
    }
    return out;
}

class BlocLegacy : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // Answers an alert at once with its default button, so that no test waits for a user.
        plat::SetAlertResponder([](const plat::AlertSpec& spec) { return spec.defaultButton; });
        // Fixes the document's unit at one centimetre, which the converted coordinates expected
        // below depend on.
        iWorldUnitCode = kUnitCentimetre;
        flCurrentModelUnitToCm = 1.0f;
    }
    void TearDown() override
    {
        plat::SetAlertResponder(nullptr);
        ModelTest::TearDown();
    }
};

}  // namespace

TEST_F(BlocLegacy, MemoryBlocWithUnitsMatchesTheCurrentReader)
{
    LAYER* src = LayerWithNodes(1, {{100, 50, 0}, {10, 0, 0}});
    src->wFlags |= LAYER_MARKED;
    int32_t* bloc = nullptr;
    int size = Model_LayerToBlocForFileSaving(&bloc, 0);
    ASSERT_GT(size, 0);
    // The bloc holds layer 1 as well. Were the source still there, the nodes read would be added
    // after its own and node 0 would still have x = 100.
    LAY_Delete(src, 0);
    std::vector<float> got[2];
    for (int reader = 0; reader < 2; ++reader) {
        BLOCPARAM p;
        std::memset(&p, 0, sizeof p);
        p.bloc = bloc;
        p.transform = 1;
        // The memset left the scale at zero; ones leave the unit conversion as the only change of
        // size.
        p.scale = {1, 1, 1};
        // Zero would name node 0 as the reference of the transform; -1 names none.
        p.referenceNode = -1;
        p.unitCode = kUnitMillimetre;
        p.keepObjectIdentity = 1;
        ASSERT_EQ(reader ? Model_BlocToLayer(&p, nullptr, 1, 0, 1) : Model_BlocToLayerAnte5(&p, nullptr, 1, 0, 1), 1);
        LAYER* out = LAY_GetPtr(1);
        ASSERT_NE(out, nullptr);
        for (int i = 0; i < out->iNbNode; ++i)
            got[reader].insert(got[reader].end(), {out->pNode[i].x, out->pNode[i].y, out->pNode[i].z});
        // Makes room for the second reader, which must also start without a layer 1.
        LAY_Delete(out, 0);
    }
    // 100 millimetres are 10 centimetres. The comparison after it is exact, so the two readers
    // must agree to the last bit.
    EXPECT_FLOAT_EQ(got[0][0], 10.0f);
    EXPECT_EQ(got[0], got[1]);
    AllocPtr2_(&bloc, 0, 0);
}

TEST_F(BlocLegacy, VersionTwoFileIsReadInOneCall)
{
    std::vector<uint8_t> data = OldFileBloc();
    const ScratchFolder folder("vornik-oldbloc");
    const std::string file = folder.path() + "/old.blc";
    const char* path = file.c_str();
    int fd = ::open(path, O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
    close(fd);
    // The lengths only shrink, because the same file is truncated each time. Five bytes less cuts
    // into the last object's final node word, after layer 4 is complete; 20 bytes end just after
    // layer 4's node count, before its first node.
    for (size_t cut : {data.size(), data.size() - 5, size_t{20}}) {
        LAY_InitTable();
        if (cut != data.size()) {
            ASSERT_EQ(truncate(path, static_cast<off_t>(cut)), 0);
        }
        FSRef ref{};
        std::snprintf(ref.path, sizeof ref.path, "%s", path);
        FILEHANDLE file = OpenFile(&ref, fsRdPerm);
        ASSERT_NE(file, 0);
        BLOCPARAM p;
        std::memset(&p, 0, sizeof p);
        // p.bloc stays null here, so the data comes from the open file.
        p.file = static_cast<int16_t>(file);
        p.selectResult = 1;
        p.keepObjectIdentity = 1;
        p.referenceNode = -1;
        int r = Model_BlocToLayerAnte5(&p, nullptr, 1, 1, 1);
        CloseFile(file);  // the caller's, whatever the result
        if (cut != data.size()) {
            EXPECT_EQ(r, 0) << cut;
            // An empty layer range: even when layer 4 could be read whole, a failure later in the
            // file leaves no layer behind.
            EXPECT_EQ(iLastLayer, iFirstLayer - 1) << cut;
            continue;
        }
        ASSERT_EQ(r, 1);
        LAYER* a = LAY_GetPtr(4);
        LAYER* b = LAY_GetPtr(6);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->pNode[2].x, 8.0f);
        EXPECT_EQ(a->selNode.iNb, 0);  // nodes read from a file are not selected
        ASSERT_EQ(a->iNbFacet, 1);
        EXPECT_EQ(a->pFacet[0].wFlags & (FACET_TRIANGLE | FACET_TRANSPARENT), FACET_TRIANGLE | FACET_TRANSPARENT);
        EXPECT_EQ(a->pFacet[0].iColor, 9);
        EXPECT_EQ(a->pFacet[0].iNode[2], 2u | NODEWORD_VIRTUAL);
        EXPECT_EQ(a->pVector[0].iNode1, 0);  // lower first
        EXPECT_EQ(a->pVector[0].dwStyle, 0x20u);
        ASSERT_EQ(b->iNbObject, 1);
        EXPECT_STREQ(b->pObject[0].szName, "Old");
        EXPECT_EQ(b->pObject[0].pNodeList[1], 2);
        EXPECT_EQ(p.lastLayerNumber, 6);
    }
    unlink(path);
}

// With neither a bloc nor a file given, the reader returns 0.
TEST_F(BlocLegacy, NothingToRead)
{
    BLOCPARAM p;
    std::memset(&p, 0, sizeof p);
    EXPECT_EQ(Model_BlocToLayerAnte5(&p, nullptr, 1, 0, 1), 0);
}

// The older big-endian facet record read back field by field: flags of both bytes (the finish pair among them),
// the numbers, a polygon's node count and a triangle's corners, and crease weights that are no number read as smooth.
TEST(OldFacetRecord, ReadsBackEveryStoredField)
{
    struct Case {
        uint16_t flags;
        float crease0;
        float creaseRead;
    };
    const Case cases[] = {
        {FACET_TRIANGLE | FACET_TRANSPARENT, 0.5f, 0.5f},
        {FACET_POLYGON | FACET_WIREFRAME | 0x0080, 2.0f, 2.0f},
        {FACET_OBJECTMARK | FACET_CAGEMARK | FACET_UNSHADED | 0x0040, std::nanf(""), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        FACET f;
        std::memset(&f, 0, sizeof f);
        f.wFlags = c.flags;
        f.iColor = 201;
        f.bAttr = 0x85, f.bState = 1;
        f.flZMin = -1.5f, f.flZMax = 7.25f;
        // Negative values and values beyond one byte show that both the sign and the full width
        // are kept.
        f.sLeft = -3, f.sRight = 300, f.sTop = 4, f.sBottom = -400;
        const FACETCREASE crease{{c.crease0, 1, 0, 3}};
        if (c.flags & FACET_POLYGON) {
            f.poly.iNbNode = 7;
        } else {
            // 70000 does not fit in 16 bits and would come back as 4464 if a corner were cut to
            // that width.
            f.iNode[0] = 5, f.iNode[1] = 6 | NODEWORD_VIRTUAL, f.iNode[2] = 70000, f.iNode[3] = 2;
        }
        // Four different bytes in the last number make a wrong byte order visible.
        const FACETSPARE spare{{0x12, 0x34}, {0x56, 0x78}, 0x01020304};
        uint8_t s[68];
        OldStoredFacet(f, s, crease, spare);
        // Left uninitialised, so the fields checked below must be set by the reader itself.
        FACET back;
        FACETCREASE creaseBack;
        FACETSPARE spareBack;
        Facet_FromOldStored(&back, s, &creaseBack, &spareBack);
        EXPECT_EQ(back.wFlags, c.flags);
        EXPECT_EQ(std::memcmp(spareBack.pad, spare.pad, 2), 0);
        EXPECT_EQ(std::memcmp(spareBack.unused, spare.unused, 2), 0);
        EXPECT_EQ(back.iColor, 201);
        EXPECT_EQ(back.bAttr, 0x85);
        EXPECT_EQ(back.bState, 1);
        EXPECT_FLOAT_EQ(back.flZMin, -1.5f);
        EXPECT_FLOAT_EQ(back.flZMax, 7.25f);
        EXPECT_EQ(back.sLeft, -3);
        EXPECT_EQ(back.sRight, 300);
        EXPECT_EQ(back.sTop, 4);
        EXPECT_EQ(back.sBottom, -400);
        EXPECT_FLOAT_EQ(creaseBack.w[0], c.creaseRead);
        EXPECT_FLOAT_EQ(creaseBack.w[3], 3.0f);
        for (float p : back.plane) EXPECT_EQ(p, 0.0f);
        if (c.flags & FACET_POLYGON) {
            EXPECT_EQ(back.poly.iNbNode, 7);
            // The record carries a polygon's node count but not its nodes, so the list pointer
            // must come back null.
            EXPECT_EQ(back.poly.pNodeList, nullptr);
        } else {
            EXPECT_EQ(std::memcmp(back.iNode, f.iNode, sizeof f.iNode), 0);
        }
        EXPECT_EQ(spareBack.iOriginFacet, 0x01020304);
    }
}
