// The colour model, the palette list, palette files, the palette block of documents and palette desk objects.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "../filelimit.h"
#include "documents/byteorder.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "panels/palette.h"
#include "platform/files.h"
#include "platform/system.h"
#include "shell/globals.h"
#include "viewpoints/pov.h"
#include "windowing/strings.h"

namespace {

using Bytes = std::vector<uint8_t>;

RGBColor rgb(uint16_t r, uint16_t g, uint16_t b) { return RGBColor{r, g, b}; }

// A palette file of `count` palettes, palette i named "P<i>" with entry 0 = {i, i, i}.
Bytes PaletteFile(int32_t count, int32_t announced)
{
    Bytes b(16, 0);
    std::memcpy(b.data(), "VRPA", 4);
    Endian_PutBE32(b.data() + 12, uint32_t(announced));
    for (int i = 0; i < count; ++i) {
        Bytes p(1064, 0);
        std::snprintf(reinterpret_cast<char*>(p.data()), 40, "P%d", i);
        p[40] = p[41] = p[42] = uint8_t(i);
        b.insert(b.end(), p.begin(), p.end());
    }
    return b;
}

// A file of this run's own: copies of the suite running at once share the temporary folder.
std::string TempFile(const char* name) { return testing::TempDir() + "/" + std::to_string(getpid()) + "-" + name; }

FSSPEC SpecOf(const std::string& path)
{
    FSSPEC spec{};
    FSRef parent;
    UTIL_SetFSRef(&parent, path.substr(0, path.rfind('/')));
    UTIL_MakeFSSPEC(&parent, path.substr(path.rfind('/') + 1).c_str(), &spec);
    return spec;
}

class PaletteTest : public testing::Test {
protected:
    void SetUp() override { Pal_Init(); }
    void TearDown() override { Pal_Init(); }
};

}  // namespace

TEST_F(PaletteTest, IndicesTurnIntoColoursThroughTheMirror)
{
    RGBColor c;
    EXPECT_EQ(PALETTEINDEX(-1, &c)->red, 0xA0A0);
    EXPECT_EQ(c.blue, 0xA0A0);
    PALETTEINDEX(256, &c);
    EXPECT_TRUE(Palette_IsColorEqual(&c, &COLOR_BLACK));
    hPalette[7] = PALETTEENTRY{0x12, 0x34, 0x56, 0};
    Pal_RefreshMirror();
    c = PALETTEINDEX(7);
    EXPECT_EQ(c.red, 0x1212);
    EXPECT_EQ(c.green, 0x3434);
    EXPECT_EQ(c.blue, 0x5656);
}

TEST_F(PaletteTest, NearestIndexIsExactFirstThenNearestWithTheLowerIndex)
{
    PALETTEOBJECT p = Palette_New();
    p[3] = p[9] = PALETTEENTRY{255, 0, 0, 0};
    RGBColor red = rgb(0xFFFF, 0, 0);
    EXPECT_EQ(Palette_GetNearestPaletteIndex(p, &red), 3);
    // Equally near to entries 4 and 200: the lower index.
    p[4] = PALETTEENTRY{0, 0, 100, 0};
    p[200] = PALETTEENTRY{0, 0, 120, 0};
    for (int i : {0, 3, 9})
        p[i] = PALETTEENTRY{255, 255, 255, 0};
    for (int i = 1; i < 256; ++i)
        if (i != 4 && i != 200 && i != 3 && i != 9)
            p[i] = PALETTEENTRY{255, 255, 255, 0};
    RGBColor between = rgb(0, 0, 110 * 257);
    EXPECT_EQ(Palette_GetNearestPaletteIndex(p, &between), 4);
    EXPECT_EQ(Palette_GetNearestPaletteIndex(nullptr, &between), 0);
    Palette_Dispose(p);
}

TEST_F(PaletteTest, BrightnessComplementAndTheEmptyPalette)
{
    RGBColor under = rgb(32639, 0, 0), at = rgb(32640, 0, 0);
    EXPECT_TRUE(Palette_ColorUnderLevel(&under, 128));
    EXPECT_FALSE(Palette_ColorUnderLevel(&at, 128));
    EXPECT_EQ(Palette_Brightness(&COLOR_WHITE), 257);
    RGBColor out, grey = rgb(0x4000, 0x4000, 0x4000);
    Palette_GetComplementaryColor(&grey, &out);
    EXPECT_EQ(out.red, 0xBFFF);
    Palette_GetComplementaryColor(&COLOR_BLACK, &out);
    EXPECT_TRUE(Palette_IsColorEqual(&out, &COLOR_WHITE));
    PALETTEOBJECT e = Palette_EmptyPalette();
    EXPECT_EQ(e[0].red, 0);
    EXPECT_EQ(e[1].red, 255);
    EXPECT_EQ(e[1].blue, 255);
    EXPECT_EQ(e[7].red, 255);
    EXPECT_EQ(e[7].green, 0);
    EXPECT_EQ(e[7].blue, 255);
    for (int i = 16; i < 256; ++i)
        EXPECT_EQ(e[i].red | e[i].green | e[i].blue, 0) << i;
    Palette_Dispose(e);
}

// Printed on white: what would not show there is printed black, every other colour keeps its own.
TEST_F(PaletteTest, ColoursTooLightForThePaperArePrintedBlack)
{
    const struct {
        RGBColor colour;
        bool black;
    } cases[] = {
        {rgb(65535, 65535, 65535), true},  // white
        {rgb(65535, 65535, 0), true},      // yellow
        {rgb(53000, 53000, 53000), true},  // light grey, just above the level
        {rgb(52000, 52000, 52000), false}, // a grey just below it
        {rgb(0, 65535, 65535), false},     // cyan
        {rgb(65535, 0, 0), false},         // red
        {rgb(0, 0, 0), false},             // black stays black
    };
    for (const auto& c : cases) {
        const RGBColor printed = Palette_OnPaper(c.colour);
        const RGBColor expected = c.black ? COLOR_BLACK : c.colour;
        EXPECT_TRUE(Palette_IsColorEqual(&printed, &expected)) << c.colour.red << " " << c.colour.green << " " << c.colour.blue;
    }
}

TEST_F(PaletteTest, TheListMakesPalettesCurrentAndStripsTheEditorsDecoration)
{
    ASSERT_EQ(iNbPalette, 1);
    EXPECT_STREQ(pPalette[0].name, szTitre);
    char decorated[80];
    std::snprintf(decorated, sizeof decorated, "%s (%s %s)", LS(184), LS(676), "Spring");
    Pal_AddPalette(Palette_EmptyPalette(), decorated);
    std::snprintf(decorated, sizeof decorated, "%s (%s %s", LS(184), LS(676), "Autumn");
    Pal_AddPalette(Palette_EmptyPalette(), decorated);
    Pal_ChangeCur(1, 0);
    EXPECT_STREQ(szCurPaletName, "Spring");
    Pal_ChangeCur(2, 0);
    EXPECT_STREQ(szCurPaletName, "Autumn");
    Pal_ChangeCur(5, 0);
    EXPECT_EQ(pCurPov->iPalette, 0);
    EXPECT_STREQ(szCurPaletName, szTitre);
    Pal_AddPalette(Palette_EmptyPalette(), "d");
    Pal_AddPalette(Palette_EmptyPalette(), "e");
    ASSERT_EQ(iNbPalette, 5);
    Pal_Delete(1);
    EXPECT_EQ(iNbPalette, 4);
    EXPECT_EQ(std::string(pPalette[1].name).find("Autumn") != std::string::npos, true);
    Pal_AllDelete(1);
    EXPECT_EQ(iNbPalette, 1);
    // A name of more than 39 characters is cut.
    Pal_AddPalette(Palette_EmptyPalette(), std::string(60, 'n').c_str());
    EXPECT_EQ(std::strlen(pPalette[1].name), 39u);
}

TEST_F(PaletteTest, UsageCountsRepairIndicesAndTranspositionKeepsTheLook)
{
    ASSERT_EQ(LAY_InitTable(), 1);
    LAYER* l = LAY_Create(0, 0, 0);
    for (int i = 0; i < 3; ++i)
        Node_AddLone(l, float(i), 0, 0, 0);
    Vector_Add(l, 0, 1, 0, nullptr, 0, 0);
    Vector_Add(l, 1, 2, 0, nullptr, 0, 0);
    l->pVector[1].dwStyle = VEC_EXPLICIT | (40u << 8);
    l->iColor = 300;
    Facet_Add(l, 1, 40, 3, 0, 1, 2, 0, nullptr, 0, 0);
    COLORUSAGE* usage = Pal_GetProjectColors(1);
    ASSERT_NE(usage, nullptr);
    EXPECT_EQ(l->iColor, 0);  // repaired as it was counted
    EXPECT_EQ(usage[0].vectors, 1);
    EXPECT_EQ(usage[40].vectors, 1);
    EXPECT_EQ(usage[40].facets, 1);
    EXPECT_EQ(Pal_LayerCount(iFirstLayer, 40), 2);
    Pal_FreeProjectColors(usage, 1);
    EXPECT_EQ(Pal_LayerCount(iFirstLayer, 40), 0);
    // Index 40 holds the colour of index 2: transposing onto the same palette brings it to 2.
    PALETTEOBJECT p = Palette_Copy(hPalette);
    p[40] = p[2];
    int32_t table[256];
    Pal_MakeTransposeColorsTable(p, p, table);
    EXPECT_EQ(table[40], 2);
    Pal_TransposeColorsOfLayer(l, table);
    EXPECT_EQ((l->pVector[1].dwStyle & VEC_COLORMASK) >> 8, 2u);
    EXPECT_EQ(l->pFacet[0].iColor, 2);
    Palette_Dispose(p);
    LAY_FreeTable();
}

TEST_F(PaletteTest, PaletteFilesRoundTripAndDamagedOnesAreRefusedWhole)
{
    const std::string path = TempFile("three.pal");
    Pal_AddPalette(Palette_EmptyPalette(), std::string(39, 'x').c_str());
    pPalette[1].palette[5] = PALETTEENTRY{0x12, 0xAB, 0x01, 0};
    Pal_AddPalette(Palette_EmptyPalette(), "third");
    FSSPEC spec = SpecOf(path);
    // An older, longer file of that name keeps nothing after the new end.
    const Bytes older(5000, 0xEE);
    int16_t err = 0;
    ASSERT_TRUE(plat::WriteFileSafely(path, older.data(), older.size(), &err));
    ASSERT_EQ(Pal_SaveFile(&spec, pPalette, 3), 1);
    Bytes bytes;
    ASSERT_TRUE(plat::ReadWholeFile(path, bytes, &err));
    EXPECT_EQ(bytes.size(), 16u + 3 * 1064);
    PALETTE* list = nullptr;
    int32_t count = 0;
    ASSERT_TRUE(Pal_LoadBytes(bytes.data(), bytes.size(), &list, &count));
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::string(list[1].name), std::string(39, 'x'));
    EXPECT_EQ(list[1].palette[5].green, 0xAB);
    Pal_FreeList(list, count);
    // Through a file handle: the reader closes it.
    FSRef ref;
    UTIL_SetFSRef(&ref, path);
    FILEHANDLE h = OpenFile(&ref, fsRdPerm);
    ASSERT_TRUE(Pal_LoadFile(h, &list, &count));
    Pal_FreeList(list, count);
    // A write that fails (a file-size limit here) leaves the file as it was, and nothing beside it.
    pPalette[0].palette[0] = PALETTEENTRY{0x01, 0x02, 0x03, 0};
    {
        FileSizeLimit limit(2048);
        EXPECT_EQ(Pal_SaveFile(&spec, pPalette, 3), 0);
    }
    Bytes after;
    ASSERT_TRUE(plat::ReadWholeFile(path, after, &err));
    EXPECT_EQ(after, bytes);
    // The temporary folder is shared with other programs: only this file's companions count.
    for (const std::string& n : plat::ListFolder(path.substr(0, path.rfind('/'))))
        if (n.find("three.pal") != std::string::npos) { EXPECT_EQ(n.find(".saving-"), std::string::npos) << n; }
    // Count 0: a 16-byte file, an empty list.
    ASSERT_EQ(Pal_SaveFile(&spec, pPalette, 0), 1);
    ASSERT_TRUE(plat::ReadWholeFile(path, bytes, &err));
    EXPECT_EQ(bytes.size(), 16u);
    EXPECT_TRUE(Pal_LoadBytes(bytes.data(), bytes.size(), &list, &count));
    EXPECT_EQ(count, 0);
    // Refused: another magic, a negative count, a file cut inside its second palette.
    Bytes wrong = PaletteFile(2, 2);
    wrong[0] = 'X';
    EXPECT_FALSE(Pal_LoadBytes(wrong.data(), wrong.size(), &list, &count));
    Bytes negative = PaletteFile(0, -1);
    EXPECT_FALSE(Pal_LoadBytes(negative.data(), negative.size(), &list, &count));
    Bytes cut = PaletteFile(2, 2);
    cut.resize(16 + 1064 + 500);
    EXPECT_FALSE(Pal_LoadBytes(cut.data(), cut.size(), &list, &count));
    EXPECT_EQ(list, nullptr);
    // A name of 40 bytes without a NUL loads as its first 39.
    Bytes full = PaletteFile(1, 1);
    std::memset(full.data() + 16, 'n', 40);
    ASSERT_TRUE(Pal_LoadBytes(full.data(), full.size(), &list, &count));
    EXPECT_EQ(std::strlen(list[0].name), 39u);
    Pal_FreeList(list, count);
}

TEST_F(PaletteTest, TheStandardPaletteComesFromTheSupportFolder)
{
    PALETTE standard{48, Palette_EmptyPalette(), "Mine"};
    standard.palette[20] = PALETTEENTRY{1, 2, 3, 0};
    ASSERT_EQ(Pal_SaveAsStandard(&standard), 1);
    Pal_Init();
    EXPECT_EQ(peMillion[20].blue, 3);
    EXPECT_STREQ(pPalette[0].name, szTitre);
    Palette_Dispose(standard.palette);
    FSRef ref;
    ASSERT_TRUE(FILE_IsFileInSupportFolder("StdPal.pal", &ref));
    plat::FileDelete(ref.path);
}

TEST_F(PaletteTest, TheListBlockAndDeskObjectsKeepThePalettes)
{
    Pal_AddPalette(Palette_EmptyPalette(), "Second");
    pPalette[1].palette[3] = PALETTEENTRY{9, 8, 7, 0};
    const Bytes block = Pal_ListBlock();
    EXPECT_EQ(block.size(), 4u + 2 * 48 + 2 * 1024);
    Pal_Init();
    ASSERT_TRUE(Pal_ReadListBlock(block.data(), block.size()));
    ASSERT_EQ(iNbPalette, 2);
    EXPECT_EQ(pPalette[1].palette[3].green, 8);
    // Too short for what it announces: refused, the list unchanged.
    EXPECT_FALSE(Pal_ReadListBlock(block.data(), block.size() - 1));
    EXPECT_EQ(iNbPalette, 2);
    const Bytes desk = Pal_ObjectSerialize(&pPalette[1]);
    ASSERT_EQ(desk.size(), 2108u);
    EXPECT_EQ(Endian_GetBE32(desk.data() + 48), 2056u);
    PALETTE* back = Pal_ObjectDeSerialize(desk.data(), desk.size());
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->name, "Second");
    EXPECT_EQ(back->palette[3].red, 9);
    Palette_Dispose(back->palette);
    std::free(back);
    EXPECT_EQ(Pal_ObjectDeSerialize(desk.data(), 100), nullptr);
    // The stored bytes: the record's size word, its handle slot and name as they are, then the colour table
    // big-endian: seed 0, flags 0, 255 entries after the first, each entry its index and 16-bit components.
    EXPECT_EQ(Endian_GetBE32(desk.data()), 48u);
    EXPECT_EQ(Endian_GetBE32(desk.data() + 4), 0u);
    EXPECT_STREQ(reinterpret_cast<const char*>(desk.data() + 8), "Second");
    EXPECT_EQ(Endian_GetBE32(desk.data() + 52), 0u);
    EXPECT_EQ(Endian_GetBE16(desk.data() + 56), 0u);
    EXPECT_EQ(Endian_GetBE16(desk.data() + 58), 255u);
    const uint8_t* third = desk.data() + 60 + 8 * 3;
    EXPECT_EQ(Endian_GetBE16(third), 3u);
    EXPECT_EQ(Endian_GetBE16(third + 2), 9u * 257);
    // A table whose size reads 0x7FFF or more is no colour table: the payload is refused.
    Bytes huge = desk;
    Endian_PutBE16(huge.data() + 58, 0x7FFF);
    EXPECT_EQ(Pal_ObjectDeSerialize(huge.data(), huge.size()), nullptr);
    Bytes wrongSize = desk;
    Endian_PutBE32(wrongSize.data(), 52);
    EXPECT_EQ(Pal_ObjectDeSerialize(wrongSize.data(), wrongSize.size()), nullptr);
}

// The palette section of environment files: the block of documents, read back as the user's palettes with the
// standard palette first (here one of the support folder, with a colour of its own at entry 20).
TEST_F(PaletteTest, TheEnvironmentSectionKeepsTheUsersPalettesAndTakesTheStandardFirst)
{
    PALETTE standard{48, Palette_EmptyPalette(), "Mine"};
    standard.palette[20] = PALETTEENTRY{1, 2, 3, 0};
    ASSERT_EQ(Pal_SaveAsStandard(&standard), 1);
    Palette_Dispose(standard.palette);
    Pal_Init();
    pPalette[0].palette[20] = PALETTEENTRY{200, 201, 202, 0};  // changed in the list: not what comes back
    Pal_AddPalette(Palette_EmptyPalette(), "Spring");
    pPalette[1].palette[3] = PALETTEENTRY{9, 8, 7, 0x55};
    Pal_AddPalette(Palette_EmptyPalette(), "Autumn");
    pPalette[2].palette[255] = PALETTEENTRY{4, 5, 6, 0};
    Pal_ChangeCur(2, 0);
    const Bytes block = Pal_ListBlock();
    // Stored: the count and the records' size words big-endian, the names as held, then the entries with their
    // fourth bytes zero.
    ASSERT_EQ(block.size(), 4u + 3 * 48 + 3 * 1024);
    EXPECT_EQ(Endian_GetBE32(block.data()), 3u);
    EXPECT_EQ(Endian_GetBE32(block.data() + 4 + 48), 48u);
    EXPECT_STREQ(reinterpret_cast<const char*>(block.data() + 4 + 48 + 8), "Spring");
    const uint8_t* third = block.data() + 4 + 3 * 48 + 1024 + 4 * 3;
    EXPECT_EQ(Bytes(third, third + 4), (Bytes{9, 8, 7, 0}));
    // The length of the block is found with what follows it in a file.
    Bytes followed = block;
    followed.insert(followed.end(), 14, 0xEE);
    EXPECT_EQ(Pal_ListBlockSize(followed.data(), followed.size()), block.size());
    // In the list the size words stay in host order.
    EXPECT_EQ(pPalette[1].size, 48);

    // Another list in place (a new document with a palette of its own), then the section read.
    Pal_Init();
    Pal_AddPalette(Palette_EmptyPalette(), "Other");
    Pal_ChangeCur(1, 0);
    ASSERT_TRUE(Pal_ReadEnvironmentBlock(block.data(), block.size()));
    ASSERT_EQ(iNbPalette, 3);
    EXPECT_STREQ(pPalette[0].name, szTitre);
    EXPECT_STREQ(pPalette[1].name, "Spring");
    EXPECT_STREQ(pPalette[2].name, "Autumn");
    EXPECT_EQ(pPalette[1].palette[3].red, 9);
    EXPECT_EQ(pPalette[1].palette[3].blue, 7);
    EXPECT_EQ(pPalette[2].palette[255].green, 5);
    EXPECT_EQ(pPalette[0].palette[20].red, 1);  // the standard palette's, not the stored 200
    EXPECT_EQ(pPalette[0].palette[20].blue, 3);
    EXPECT_EQ(peMillion[20].green, 2);  // palette 0 is current
    EXPECT_STREQ(szCurPaletName, szTitre);

    // Sections that hold less than they announce are refused with the list as it was; one without palettes leaves
    // the standard palette alone.
    struct Case {
        const char* what;
        Bytes bytes;
        bool read;
        int32_t palettes;
    };
    Bytes more = block;
    Endian_PutBE32(more.data(), 4);
    Bytes negative = block;
    Endian_PutBE32(negative.data(), 0xFFFFFFFF);
    const Case cases[] = {{"cut in the last palette's colours", Bytes(block.begin(), block.end() - 1), false, 3},
                          {"cut in the records", Bytes(block.begin(), block.begin() + 60), false, 3},
                          {"one palette more announced", more, false, 3},
                          {"a negative count", negative, false, 3},
                          {"no count", Bytes{0, 0}, false, 3},
                          {"no palettes", Bytes{0, 0, 0, 0}, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Pal_ReadEnvironmentBlock(c.bytes.data(), c.bytes.size()), c.read);
        EXPECT_EQ(iNbPalette, c.palettes);
        EXPECT_EQ(pPalette[0].palette[20].red, 1);
        EXPECT_EQ(Pal_ListBlockSize(c.bytes.data(), c.bytes.size()), c.read ? c.bytes.size() : 0u);
    }
    FSRef ref;
    ASSERT_TRUE(FILE_IsFileInSupportFolder("StdPal.pal", &ref));
    plat::FileDelete(ref.path);
}

TEST_F(PaletteTest, PickerCellsFollowTheGrid)
{
    EXPECT_EQ(Palette_CellAt(3, 3, 0), 0);
    EXPECT_EQ(Palette_CellAt(14, 3, 0), 16);
    EXPECT_EQ(Palette_CellAt(3, 14, 0), 1);
    EXPECT_EQ(Palette_CellAt(0, 0, 0), -1);
    EXPECT_EQ(Palette_CellAt(4 + 2 * 22 + 10, 4 + 5 * 22 + 10, 1), 37);
}
