// Dimension records: the stored bytes of every type, copies and releases, families, units, colours and the change
// of type; the dimension part of blocs in both byte orders and the pre-A5 form; damaged parts refused whole.
#include <cstring>
#include <vector>

#include "dimensions/cotbloc.h"
#include "documents/byteorder.h"
#include "documents/endian.h"
#include "fixture.h"
#include "model/objectdata.h"

namespace {

uint32_t BE(const uint8_t* p) { return Endian_GetBE32(p); }
uint32_t LE(const uint8_t* p) { return Endian_GetLE32(p); }

// The first entry of a part: where its record, extension and the bytes after it lie.
struct Entry {
    const uint8_t* rec;
    const uint8_t* ext;
};
Entry First(const std::vector<uint8_t>& part, int nodes)
{
    return Entry{part.data() + 4, part.data() + 4 + 76 + 4 * nodes};
}

}  // namespace

TEST_F(DimTest, EveryTypeIsStoredBigEndianFieldByField)
{
    struct Case {
        int type;
        std::initializer_list<int> nodes;
        int n;
        int extSize;
    };
    const Case cases[] = {{0, {0, 1, -1}, 2, 268}, {3, {0, 1, -1, -2, -3}, 2, 292}, {6, {0, 1, 2}, 3, 304},
                          {7, {0, 1, 2, -1}, 3, 256}, {8, {0, 1, 2, 3, -1}, 4, 336}, {9, {5, -1}, 1, 184},
                          {10, {6}, 1, 356}, {12, {0, 1, 1, 2, -1}, 4, 336}};
    for (const Case& c : cases) {
        Cotation_DisposeHandle(layer, 1);
        ASSERT_EQ(Make(c.type, c.nodes, c.n, c.type == 6 || c.type == 10 ? nullptr : "\\M"), 1) << c.type;
        const COTATION& d = layer->pCotation[0];
        const std::vector<uint8_t> big = Part(layer, true), host = Part(layer, false);
        ASSERT_EQ(big.size(), host.size());
        EXPECT_EQ(BE(big.data()), 1u);
        const Entry e = First(big, d.iNbNode), h = First(host, d.iNbNode);
        // The record: fifteen swapped words, then the slots and flags as they are.
        EXPECT_EQ(BE(e.rec), 76u);
        EXPECT_EQ(int32_t(BE(e.rec + 4)), c.type);
        EXPECT_EQ(BE(e.rec + 8), 1u);
        float offset;
        const uint32_t w = BE(e.rec + 12);
        std::memcpy(&offset, &w, 4);
        EXPECT_EQ(offset, 1.5f);
        EXPECT_EQ(int32_t(BE(e.rec + 56)), d.iNbNode);
        EXPECT_EQ(std::memcmp(e.rec + 60, h.rec + 60, 16), 0);
        EXPECT_EQ(BE(e.rec + 76), uint32_t(d.piNode[0]));
        // The extension: its size field big-endian, except for images, whose first 180 bytes stay as they are.
        if (c.type == 10) {
            EXPECT_EQ(LE(e.ext), 356u);
            EXPECT_EQ(std::memcmp(e.ext + 180, "photo.png", 10), 0);
        } else {
            EXPECT_EQ(BE(e.ext), uint32_t(c.extSize)) << c.type;
        }
        if (c.type <= 3 || c.type == 8 || c.type == 12) {
            EXPECT_EQ(BE(e.ext + 16), 76u);                      // E_TEXT size
            EXPECT_EQ(std::memcmp(e.ext + 24, "Arial", 6), 0);   // the font name as it is
            EXPECT_EQ(BE(e.ext + 16 + 48), 0x00030007u);         // colours
            EXPECT_NE(LE(e.ext + 16 + 60), 0u);                  // the text slot: a text follows
            EXPECT_EQ(BE(e.ext + 176), 16u);                     // the dimension line's pen
            EXPECT_EQ(BE(e.ext + 180), 5u);
            EXPECT_EQ(std::memcmp(e.ext + c.extSize, "\\M", 3), 0);
        }
        if (c.type == 12) {
            EXPECT_EQ(BE(e.ext + 232 + 24) & 0x40, 0x40u);
        }
        if (c.type == 6) {
            float angle;
            const uint32_t a = BE(e.ext + 296);
            std::memcpy(&angle, &a, 4);
            EXPECT_EQ(angle, 12.5f);
        }
        if (c.type == 7) {
            EXPECT_EQ(BE(e.ext + 80 + 64), 1u);   // one designator point
            EXPECT_EQ(std::memcmp(e.ext + 148 + 28, "", 1), 0);
        }
        // Both orders read back to the same records.
        for (bool order : {true, false}) {
            LAYER* copy = LAY_Create(2, 0, 0);
            for (int i = 0; i < layer->iNbNode; ++i)
                Node_AddLone(copy, 0, 0, 0, 0);
            std::vector<uint8_t> bytes = order ? big : host;
            uint8_t* p = bytes.data();
            ASSERT_EQ(Cotation_BlocToLayer(copy, &p, bytes.size(), 0, order, 1.0f, 0, 1), 1);
            EXPECT_EQ(p, bytes.data() + bytes.size());
            ASSERT_EQ(copy->iNbCotation, 1);
            ExpectSameDimension(layer->pCotation[0], copy->pCotation[0]);
            LAY_Delete(copy, 0);
        }
    }
}

TEST_F(DimTest, EveryTypeRoundTripsWithNodeOffsetAndUnitFactor)
{
    MakeEveryType();
    for (bool big : {false, true}) {
        std::vector<uint8_t> bytes = Part(layer, big);
        LAYER* other = LAY_Create(3, 0, 0);
        for (int i = 0; i < 12; ++i)
            Node_AddLone(other, 0, 0, 0, 0);
        uint8_t* p = bytes.data();
        ASSERT_EQ(Cotation_BlocToLayer(other, &p, bytes.size(), 3, big, 2.0f, 0, 1), 1);
        ASSERT_EQ(other->iNbCotation, layer->iNbCotation);
        for (int i = 0; i < layer->iNbCotation; ++i) {
            const COTATION &a = layer->pCotation[i], &b = other->pCotation[i];
            EXPECT_EQ(b.piNode[0], a.piNode[0] + 3);
            EXPECT_EQ(b.flTextOffset[0], 2 * a.flTextOffset[0]);
            if (COTLINEAR* la = Cotation_Linear(a.pData, a.iType)) {
                EXPECT_EQ(b.pData->lin.flLineOffset[1], 2 * la->flLineOffset[1]);
            }
        }
        // Area points scale with the unit, and the data base comes back whole.
        EXPECT_EQ(other->pCotation[5].pData->pBlocNode[0], 2 * layer->pCotation[5].pData->pBlocNode[0]);
        ASSERT_NE(other->pCotation[5].pDataBase, nullptr);
        EXPECT_EQ(std::memcmp(other->pCotation[5].pDataBase, layer->pCotation[5].pDataBase,
                              size_t(_msize(layer->pCotation[5].pDataBase))),
                  0);
        LAY_Delete(other, 0);
    }
}

TEST_F(DimTest, PreA5PartsHaveNoDataBaseAndEmptyPartsReadAsTheirForm)
{
    ASSERT_EQ(Make(0, {0, 1, -1}, 2), 1);
    // The pre-A5 form: the current one without L and the data base.
    std::vector<uint8_t> bytes = Part(layer, true);
    bytes.resize(bytes.size() - 4);
    uint8_t* p = bytes.data();
    ASSERT_EQ(Cotation_BlocToLayer(layer, &p, bytes.size(), 0, 1, 1.0f, 1, 1), 1);
    ASSERT_EQ(layer->iNbCotation, 2);
    ExpectSameDimension(layer->pCotation[0], layer->pCotation[1]);
    const uint8_t empty[4] = {0, 0, 0, 0};
    uint8_t* q = const_cast<uint8_t*>(empty);
    EXPECT_EQ(Cotation_BlocToLayer(layer, &q, 4, 0, 1, 1.0f, 0, 1), 0);
    q = const_cast<uint8_t*>(empty);
    EXPECT_EQ(Cotation_BlocToLayer(layer, &q, 4, 0, 1, 1.0f, 1, 1), 1);
    EXPECT_EQ(layer->iNbCotation, 2);
}

TEST_F(DimTest, DamagedPartsAddNothing)
{
    MakeEveryType();
    const std::vector<uint8_t> good = Part(layer, true);
    const int n = layer->iNbCotation;
    auto refused = [&](std::vector<uint8_t> bytes, const char* why) {
        uint8_t* p = bytes.data();
        EXPECT_EQ(Cotation_BlocToLayer(layer, &p, bytes.size(), 0, 1, 1.0f, 0, 1), 0) << why;
        EXPECT_EQ(p, bytes.data()) << why;
        EXPECT_EQ(layer->iNbCotation, n) << why;
    };
    std::vector<uint8_t> b = good;
    b.resize(b.size() - 1);
    refused(b, "cut short");
    b = good;
    Endian_PutBE32(b.data(), 0x7fffffff);
    refused(b, "count");
    b = good;
    Endian_PutBE32(b.data() + 4 + 56, 0x40000000);
    refused(b, "node count");
    b = good;
    Endian_PutBE32(b.data() + 4 + 76, 9);   // node 9 of a layer of nine
    refused(b, "node index");
    b = good;
    Endian_PutBE32(b.data() + 4 + 56, uint32_t(-1));
    refused(b, "negative node count");
    // A text without its NUL up to the end of the bytes.
    ASSERT_EQ(Make(0, {0, 1, -1}, 2, "abc"), 1);
    std::vector<uint8_t> one(size_t(Cotation_GetSizeOfBloc(layer, 0, nullptr, 0)));
    Cotation_DisposeHandle(layer, 1);
    ASSERT_EQ(Make(0, {0, 1, -1}, 2, "abc"), 1);
    one = Part(layer, false);
    one.resize(4 + 76 + 8 + 268 + 3);
    uint8_t* p = one.data();
    EXPECT_EQ(Cotation_BlocToLayer(layer, &p, one.size(), 0, 0, 1.0f, 0, 1), 0);
    EXPECT_EQ(layer->iNbCotation, 1);
}

TEST_F(DimTest, SelectionPartsHoldOnlyDimensionsWhoseNodesAreAllWritten)
{
    ASSERT_EQ(Make(0, {0, 1, -1}, 2), 1);
    ASSERT_EQ(Make(6, {1, 2, 3}, 3, nullptr), 1);
    layer->pCotation[1].piNode[0] |= int32_t(COT_NODENOVECTOR);
    std::vector<int32_t> table(size_t(layer->iNbNode), 0x7fffffff);
    table[1] = 0, table[2] = 1, table[3] = 2;
    const long long size = Cotation_GetSizeOfBloc(layer, 1, table.data(), 0);
    EXPECT_EQ(layer->pCotation[0].cFlags & COTFLAG_KEPT, 0);
    EXPECT_EQ(layer->pCotation[1].cFlags & COTFLAG_KEPT, COTFLAG_KEPT);
    std::vector<uint8_t> bytes{};
    bytes.resize(size_t(size));
    uint8_t* p = bytes.data();
    ASSERT_EQ(Cotation_LayerToBloc(layer, &p, table.data(), 0, 1), 1);
    EXPECT_EQ(p, bytes.data() + bytes.size());
    EXPECT_EQ(LE(bytes.data()), 1u);
    EXPECT_EQ(LE(bytes.data() + 4 + 76), 0u);   // plain renumbered indices
    EXPECT_EQ(LE(bytes.data() + 4 + 80), 1u);
}

TEST_F(DimTest, CopiesOwnTheirBlocksAndReleasesClearEverything)
{
    MakeEveryType();
    for (int i = 0; i < layer->iNbCotation; ++i) {
        COTATION copy;
        Cotation_Copy(&copy, &layer->pCotation[i]);
        ExpectSameDimension(layer->pCotation[i], copy);
        EXPECT_NE(copy.piNode, layer->pCotation[i].piNode);
        EXPECT_NE(copy.pData, layer->pCotation[i].pData);
        if (copy.pData->pszText) {
            EXPECT_NE(copy.pData->pszText, layer->pCotation[i].pData->pszText);
        }
        Cotation_FreeHandle(&copy, 1);
        const COTATION zero{};
        EXPECT_EQ(std::memcmp(&copy, &zero, sizeof copy), 0);
    }
    // The source is intact after the copies went.
    EXPECT_STREQ(Cotation_GetText(&layer->pCotation[0]), "\\M \\U");
}

TEST_F(DimTest, FamiliesUnitsColoursAndTheChangeOfType)
{
    MakeEveryType();
    COTATION& area = layer->pCotation[5];
    EXPECT_EQ(Cotation_IsDimVolumeType(&area), 0);
    Cotation_SetText(area.pData, 7, "\\V");
    EXPECT_EQ(Cotation_IsDimVolumeType(&area), 1);
    COTATION odd{};
    odd.iType = 40;
    EXPECT_EQ(Cotation_IsLinearType(&odd), 1);
    EXPECT_EQ(Cotation_IsSurfaceType(&odd), 1);
    EXPECT_EQ(Cotation_IsLinearType(&layer->pCotation[4]), 0);
    // A factor of one changes nothing, not even the text offset.
    COTATION& h = layer->pCotation[0];
    const float before = h.flTextOffset[0];
    Cotation_ConvertToModelUnit(&h, 1.0f);
    EXPECT_EQ(h.flTextOffset[0], before);
    // Colours above 255 map through entry 0.
    int32_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = 255 - i;
    h.pData->lin.TCote.Pen.iColor = 300;
    Cotation_TransposeColor(&h, table);
    EXPECT_EQ(h.pData->lin.TCote.Pen.iColor, 255);
    EXPECT_EQ(h.pData->lin.Text.uColors & 0x00ff00ff, uint32_t((255 - 3) << 16 | (255 - 7)));
    // A vertical dimension of view 2 measures along z once projected; an aligned one is refused.
    COTATION& v = layer->pCotation[1];
    v.iView = 2;
    ASSERT_EQ(Cotation_ChangeTypeToProjected(&v), 1);
    EXPECT_EQ(v.iType, 3);
    EXPECT_EQ(v.pData->dir.flDirB[2], 1.0f);
    EXPECT_EQ(v.pData->dir.flDirA[0] + v.pData->dir.flDirA[1] + v.pData->dir.flDirA[2], 0.0f);
    EXPECT_EQ(Cotation_ChangeTypeToProjected(&layer->pCotation[2]), 0);
    // Duplicates: the same nodes (flag bits aside) and the same style.
    ASSERT_EQ(Make(2, {0, 4, -1}, 2), 1);
    layer->pCotation[layer->iNbCotation - 1].piNode[0] |= int32_t(COT_NODENOVECTOR);
    EXPECT_EQ(Cotation_CotationEqual(layer, 2, layer->iNbCotation - 1), 1);
    Cotation_RenameImageinAllDims("photo.png", "picture.jpg");
    EXPECT_STREQ(layer->pCotation[8].pData->img.Picture.szName, "picture.jpg");
}

TEST_F(DimTest, OlderFileBlocsAreRepackedAndTheLegacyFormPassedOver)
{
    MakeEveryType();
    // The pre-A5 big-endian form of a file: the current one without the data bases.
    for (int i = 0; i < layer->iNbCotation; ++i)
        if (layer->pCotation[i].pDataBase)
            AllocPtr2_(&layer->pCotation[i].pDataBase, 0, 0);
    const std::vector<uint8_t> current = Part(layer, true);
    std::vector<uint8_t> file;
    {
        // Drop each entry's L (all zero now) by walking the part with the checker of each prefix.
        size_t at = 4;
        file.insert(file.end(), current.begin(), current.begin() + 4);
        for (int i = 0; i < layer->iNbCotation; ++i) {
            std::vector<uint8_t> one(4, 0);
            Endian_PutBE32(one.data(), 1);
            one.insert(one.end(), current.begin() + long(at), current.end());
            const long long n = Cotation_CheckBloc(one.data(), one.size(), 1, -1, 1);
            ASSERT_GT(n, 4);
            file.insert(file.end(), one.begin() + 4, one.begin() + n);
            at += size_t(n - 4) + 4;
        }
        ASSERT_EQ(at, current.size());
    }
    size_t pos = 0;
    auto read = [&](void* b, uint32_t n) {
        if (pos + n > file.size())
            return false;
        std::memcpy(b, file.data() + pos, n);
        pos += n;
        return true;
    };
    std::vector<uint8_t> host;
    ASSERT_EQ(Cotation_RepackFromFile(read, 1, 0, host), 1);
    EXPECT_EQ(pos, file.size());
    LAYER* copy = LAY_Create(4, 0, 0);
    for (int i = 0; i < layer->iNbNode; ++i)
        Node_AddLone(copy, 0, 0, 0, 0);
    uint8_t* p = host.data();
    ASSERT_EQ(Cotation_BlocToLayer(copy, &p, host.size(), 0, 0, 1.0f, 1, 1), 1);
    ASSERT_EQ(copy->iNbCotation, layer->iNbCotation);
    for (int i = 0; i < layer->iNbCotation; ++i)
        ExpectSameDimension(layer->pCotation[i], copy->pCotation[i]);
    // The legacy form: 264-byte records, each followed by as many words as its first one says.
    std::vector<uint8_t> legacy(4 + 264 + 8, 0);
    Endian_PutBE32(legacy.data(), 1);
    Endian_PutBE32(legacy.data() + 4, 2);
    pos = 0;
    file = legacy;
    std::vector<uint8_t> none;
    ASSERT_EQ(Cotation_RepackFromFile(read, 1, 1, none), 1);
    EXPECT_EQ(pos, legacy.size());
    ASSERT_EQ(none.size(), 4u);
    EXPECT_EQ(LE(none.data()), 0u);
    // A file cut inside a record fails.
    file.resize(100);
    pos = 0;
    EXPECT_EQ(Cotation_RepackFromFile(read, 1, 1, none), 0);
}
