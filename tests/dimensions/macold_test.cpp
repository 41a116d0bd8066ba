// The dimension records and text blocks of old Mac documents turned into dimensions.
#include <cstring>
#include <vector>

#include "documents/endian.h"
#include "documents/byteorder.h"
#include "documents/natifmaccot.h"
#include "fixture.h"

namespace {

// Builds the 32-bit big-mantissa float of the old records from an IEEE float: 24 mantissa bits on
// top with the leading 1 written out, the sign in bit 7, the exponent in the low seven bits. For
// -0.25 the IEEE exponent is 125 and the fraction 0, so the word is 0x80000000 | 0x80 | 63 =
// 0x800000BF. The result fits only for IEEE exponents 62 to 189.
uint32_t ToFFP(float v)
{
    // Zero has no leading 1 to write out, and its exponent 0 - 62 would wrap over the whole word.
    if (v == 0)
        return 0;
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    const uint32_t sign = bits >> 31, exponent = (bits >> 23) & 0xff, fraction = bits & 0x7fffff;
    return 0x80000000u | (fraction << 8) | (sign << 7) | (exponent - 62);
}

// A record of 200 zero bytes, filled field by field in big-endian order. The setters check no
// bounds, so a record is cut short only after its last field is set.
struct OldRecord {
    std::vector<uint8_t> b = std::vector<uint8_t>(200, 0);
    void U8(size_t o, uint8_t v) { b[o] = v; }
    void U16(size_t o, uint16_t v) { Endian_PutBE16(b.data() + o, v); }
    void U32(size_t o, uint32_t v) { Endian_PutBE32(b.data() + o, v); }
    void Ffp(size_t o, float v) { U32(o, ToFFP(v)); }
    // Writes a count word, then three bytes per node with the number in the last two. With at =
    // 100 and {0, 1}, the numbers land at 103 and 106.
    void Nodes(size_t at, std::initializer_list<int> nodes)
    {
        U16(at, uint16_t(nodes.size()));
        size_t i = 0;
        for (int n : nodes)
            U16(at + 2 + 3 * i++ + 1, uint16_t(n));
    }
};

class MacOldTest : public DimTest {
protected:
    // Swaps the record in place, so a record can go through here once only. Returns how many
    // dimensions were added to the layer.
    int Convert(OldRecord& r)
    {
        EXPECT_TRUE(COT_ConvertEndian(r.b.data(), r.b.size()));
        return COT_ConvertMacCote2PC(r.b.data(), r.b.size(), layer);
    }
};

}  // namespace

TEST_F(MacOldTest, FastFloatsAndTerminators)
{
    EXPECT_FLOAT_EQ(FFP_ToFloat(ToFFP(7.9f)), 7.9f);
    EXPECT_FLOAT_EQ(FFP_ToFloat(ToFFP(-0.25f)), -0.25f);
    EXPECT_EQ(FFP_ToFloat(0), 0.0f);
    struct Case {
        int code, variant, byte92, start, end;
    };
    // The two rows of code 15 differ only in byte 92, which therefore decides both ends.
    const Case cases[] = {{13, 0, 0, 7, 14}, {13, 1, 0, 8, 14}, {15, 0, 0x4A, 12, 2}, {15, 0, 0x24, 11, 12},
                          {3, 1, 0, 2, 2}, {2, 0, 0, 14, 14}};
    for (const Case& c : cases) {
        OldRecord r;
        r.U8(6, uint8_t(c.code));
        r.U8(7, uint8_t(c.variant));
        r.U8(92, uint8_t(c.byte92));
        r.Ffp(12, 7.9f);
        COT_ConvertEndian(r.b.data(), r.b.size());
        CDS s;
        Cotation_CDSInit(&s);
        COT_MacCotTraitCoteToCDS(&s, r.b.data());
        EXPECT_EQ(s.TCote.iEnd1, c.start) << c.code << " " << c.byte92;
        EXPECT_EQ(s.TCote.iEnd2, c.end) << c.code << " " << c.byte92;
        // 7.9 loses its fraction first: 7 * 2540 / 72 = 246.944, where 7.9 itself would give
        // 278.694.
        EXPECT_NEAR(s.TCote.flArrowLength, 246.944, 1e-3);
        Cotation_CDSFree(&s);
    }
}

TEST_F(MacOldTest, LinearHatchAndTopographicRecords)
{
    // A horizontal dimension seen in view -1: view kind 6, its offset pick moved along y.
    OldRecord h;
    h.U8(4, uint8_t(-1));
    h.U8(5, 0);
    h.U8(35, 1);
    h.Ffp(96, 30);
    h.Nodes(100, {0, 1});
    h.U16(76, 5), h.U16(78, 6), h.U16(88, 7), h.U16(90, 8);
    ASSERT_EQ(Convert(h), 1);
    const COTATION& d = layer->pCotation[0];
    EXPECT_EQ(d.iType, 0);
    EXPECT_EQ(d.iView, 6);
    EXPECT_FLOAT_EQ(d.pData->lin.flLineOffset[1], 30);
    EXPECT_FLOAT_EQ(d.pData->lin.flLineOffset[0], 0);
    EXPECT_STREQ(Cotation_GetText(&d), "\\M");
    EXPECT_EQ(d.ptHandle[0], 5);
    EXPECT_EQ(d.ptHandle[2], 7);   // the second corner is the record's D
    // A unit code of 0: font size 0 and the text " ".
    OldRecord z = h;
    // The bytes copied from h are already swapped, so z starts again from zeros.
    z.b = std::vector<uint8_t>(200, 0);
    z.U8(5, 1);
    z.U8(35, 0);
    z.U32(26, 0x00020000);
    z.Nodes(100, {0, 3});
    ASSERT_EQ(Convert(z), 1);
    EXPECT_STREQ(Cotation_GetText(&layer->pCotation[1]), " ");
    EXPECT_EQ(layer->pCotation[1].pData->lin.Text.Font.flSize, 0.0f);
    // A cross-hatched region: two regions over the same nodes, the second at the opposite angle.
    OldRecord x;
    x.U8(5, 9);
    x.Ffp(96, 30);
    x.Ffp(100, 2);
    x.Ffp(104, 3);
    x.U8(112, 1);
    x.Nodes(122, {0, 1, 2, 3});
    ASSERT_EQ(Convert(x), 2);
    EXPECT_EQ(layer->pCotation[2].iType, 6);
    EXPECT_FLOAT_EQ(layer->pCotation[2].pData->hach.family[0].angle, 30);
    EXPECT_FLOAT_EQ(layer->pCotation[3].pData->hach.family[0].angle, -30);
    EXPECT_FLOAT_EQ(layer->pCotation[3].pData->hach.family[1].yOrigin, 200);
    // A level list of three nodes: three topographic points with the level name.
    OldRecord t;
    t.U8(5, 14);
    t.Nodes(122, {4, 5, 6});
    // The count takes 122 and 123 and the three nodes take 124 to 132, so the name's length byte
    // is at 133.
    const size_t after = 124 + 9;
    t.U8(after, 3);
    t.U8(after + 1, 'N'), t.U8(after + 2, 'G'), t.U8(after + 3, 'F');
    ASSERT_EQ(Convert(t), 3);
    for (int i = 4; i < 7; ++i) {
        EXPECT_EQ(layer->pCotation[i].iType, 9);
        EXPECT_STREQ(Cotation_GetText(&layer->pCotation[i]), "NGF \\Z");
    }
    // Types that make nothing, and records cut short.
    OldRecord none;
    none.U8(5, 8);
    EXPECT_EQ(Convert(none), 0);
    OldRecord cut;
    cut.U8(5, 0);
    cut.Nodes(100, {0, 1});
    // Two nodes need the bytes up to 107; 104 bytes end inside the first one.
    cut.b.resize(104);
    EXPECT_FALSE(COT_ConvertEndian(cut.b.data(), cut.b.size()));
    // 1 + 1 + 2 + 3 dimensions: the last two records added nothing.
    EXPECT_EQ(layer->iNbCotation, 7);
}

TEST_F(MacOldTest, TextBlocks)
{
    const char text[] = "Hello";
    std::vector<uint8_t> b(16 + 5 + 50, 0);
    Endian_PutBE16(b.data() + 4, 12);
    Endian_PutBE16(b.data() + 14, 5);
    std::memcpy(b.data() + 16, text, 5);
    // The 16 bytes of header and the 5 of text put the trailing 50 bytes at 21.
    const size_t T = 21;
    Endian_PutBE16(b.data() + T, 2);
    Endian_PutBE16(b.data() + T + 4, 3);
    Endian_PutBE16(b.data() + T + 6, 0x12);
    Endian_PutBE16(b.data() + T + 44, 0);
    // The first call gets a copy, so that the second starts from untouched bytes; only the number
    // 24 or 25 then tells the two calls apart.
    std::vector<uint8_t> old = b;
    EXPECT_EQ(COT_MacTextBlock2PC(old.data(), old.size(), 24, layer), 0);
    ASSERT_EQ(COT_MacTextBlock2PC(b.data(), b.size(), 25, layer), 1);
    const COTATION& d = layer->pCotation[0];
    EXPECT_EQ(d.iType, 9);
    EXPECT_STREQ(Cotation_GetText(&d), "Hello");
    EXPECT_EQ(d.pData->pt.Habillage.uFillColor >> 24, 100u);
    EXPECT_EQ(d.pData->pt.Text.Font.flSize, 12.0f);
}
