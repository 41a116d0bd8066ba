// Area dimensions drawn into an off-screen map: the translucent fill, the outline and its virtual edges, the vector
// hatch of the pool or of the dimension's own data base with its anchor, the text at the first node, the volume
// text and the hidden text; and the projected area of a loop.
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "dimensions/cotbloc.h"
#include "dimensions/cotdrawstep.h"
#include "dimensions/motif.h"
#include "dimensions/cottext.h"
#include "drawfixture.h"
#include "dimensions/cotsel.h"
#include "model/facet.h"
#include "model/vector.h"
#include "modelling/polygon.h"
#include "platform/system.h"
#include "shell/globals.h"

namespace {

constexpr uint32_t kFill = 1, kFillColour = 4, kTranslucent = 0x10, kHatch = 0x40, kHatchAtFirstNode = 0x100,
                   kOutline = 0x400, kOutlineAlways = 0x1000;

// One family of horizontal lines `pixels` apart at 72 dots to the inch.
MOTIF Lines(const char* name, double pixels)
{
    MOTIF m{};
    std::strcpy(m.szName, name);
    std::strcpy(m.szShortName, "LN");
    m.iNbLine = 1;
    m.line[0].spacing = float(pixels / (0.001 * 0.39370078 * 72));
    return m;
}

// A hatch line through x = 175 at y: on a whole y the pixel row above or below it.
bool LineAt(const std::vector<uint8_t>& px, double y)
{
    const int r = int(std::floor(y));
    return Inked(px, 175, r) || (y == r && Inked(px, 175, r - 1));
}

class DimAreaTest : public DimDrawTest {
protected:
    void SetUp() override
    {
        DimDrawTest::SetUp();
        layer->iPaintState = 2;
        Motif_FreePool();
    }
    void TearDown() override
    {
        Motif_FreePool();
        bHideTextInFills = 0;
        DimDrawTest::TearDown();
    }
    // The loop (0, 0) (100, 0) (100, 50) (0, 50) closed on its first node: on the screen the box from (100, 225)
    // to (250, 300). Only the given fill flags; the text's box above the anchor, centred.
    COTATION& MakeArea(uint32_t fillFlags, const char* text = "\\M")
    {
        EXPECT_EQ(Make(7, {0, 1, 2, 3, 0}, 5, text), 1);
        COTATION& d = layer->pCotation[layer->iNbCotation - 1];
        std::memset(d.flTextOffset, 0, sizeof d.flTextOffset);
        E_FILL& f = d.pData->area.Fill;
        f.uFlags = fillFlags;
        f.Pen = {16, 1, 1, 1.0f};
        f.HatchPen = {16, 1, 1, 1.0f};
        f.flHatchScale = 1;
        f.flHatchAngle = 0;
        d.pData->area.Text.uTextFlags = 0x40 | 0x400;
        return d;
    }
};

TEST_F(DimAreaTest, TranslucentFillOutlineAndText)
{
    const int colour = 3;
    COTATION& d = MakeArea(kFill | kFillColour | kTranslucent | kOutline | kOutlineAlways);
    d.pData->area.Fill.uFillColor = uint32_t(colour) | (40u << 24);   // 40 % transparent
    d.flTextOffset[0] = 50, d.flTextOffset[1] = 25;                      // the text in the middle of the area
    Map m;
    Draw(m);
    auto px = m.rgba();
    // The fill: 60 % of the colour over white, inside only.
    const RGBColor k = PALETTEINDEX(colour);
    auto over = [](double c) { return 0.6 * c / 257 + 0.4 * 255; };
    EXPECT_TRUE(PixelIs(px, 120, 240, over(k.red), over(k.green), over(k.blue), 4));
    EXPECT_TRUE(PixelIs(px, 240, 290, over(k.red), over(k.green), over(k.blue), 4));
    EXPECT_FALSE(Inked(px, 260, 260));
    EXPECT_FALSE(Inked(px, 175, 215));
    // The outline along the four edges of the closed loop, in the pen's black.
    for (auto [x, y] : {std::pair{175, 300}, {250, 262}, {175, 225}, {100, 262}})
        EXPECT_TRUE(PixelIs(px, x, y, 0, 0, 0, 30)) << x << ", " << y;
    // The text's box: its lower edge centred on the first node moved by the text offset, (175, 262.5).
    double hx[4], hy[4];
    Handles(d, hx, hy);
    const double W = hx[1] - hx[0];
    EXPECT_GE(W, 20);
    EXPECT_EQ(hy[0], hy[1]) << "a horizontal text";
    EXPECT_NEAR(hx[0] + W / 2, 175, 1.5);
    EXPECT_NEAR(hy[3], 262.5, 1.5);
    // At a transparency of 100 the fill is drawn at 99 %: still a trace of the colour.
    d.pData->area.Fill.uFillColor = uint32_t(colour) | (100u << 24);
    Draw(m);
    px = m.rgba();
    auto faint = [](double c) { return 0.01 * c / 257 + 0.99 * 255; };
    EXPECT_TRUE(PixelIs(px, 120, 240, faint(k.red), faint(k.green), faint(k.blue), 2));
    // A fill pattern: its set cells in the colour, the others white, inside only.
    d.pData->area.Fill.uFlags = kFill | kFillColour | 8;
    d.pData->area.Fill.uFillColor = uint32_t(colour);
    d.pData->area.Fill.iBrush = 20;
    Draw(m);
    px = m.rgba();
    int set = 0, clear = 0;
    for (int y = 230; y < 246; ++y)
        for (int x = 110; x < 126; ++x)
            (PixelIs(px, x, y, k) ? set : clear) += 1;
    EXPECT_GT(set, 0);
    EXPECT_GT(clear, 0);
    EXPECT_FALSE(Inked(px, 260, 260));
}

TEST_F(DimAreaTest, OutlineSkipsVirtualEdgesUnlessAskedAndNeedsVectors)
{
    COTATION& d = MakeArea(kOutline, nullptr);
    Map m;
    Draw(m);
    auto px = m.rgba();
    EXPECT_FALSE(Inked(px, 175, 300)) << "a layer without vectors has no outline";
    // Vectors along three edges: the edge from node 1 to node 2 (the right one) has none and is marked so.
    for (auto [a, b] : {std::pair{0, 1}, {2, 3}, {3, 0}})
        Vector_Add(layer, a, b, 0, nullptr, 0, 0);
    ASSERT_EQ(layer->iNbVector, 3);
    Draw(m);
    px = m.rgba();
    EXPECT_FALSE(layer->wFlags & LAYER_DIMSCHANGED) << "the edges were sorted out";
    EXPECT_TRUE(uint32_t(d.piNode[1]) & COT_NODENOVECTOR);
    for (int k : {0, 2, 3})
        EXPECT_FALSE(uint32_t(d.piNode[k]) & COT_NODENOVECTOR) << k;
    for (auto [x, y] : {std::pair{175, 300}, {175, 225}, {100, 262}})
        EXPECT_TRUE(Inked(px, x, y)) << x << ", " << y;
    EXPECT_FALSE(Inked(px, 250, 262)) << "the virtual edge is skipped";
    d.pData->area.Fill.uFlags = kOutline | kOutlineAlways;
    Draw(m);
    px = m.rgba();
    EXPECT_TRUE(Inked(px, 250, 262)) << "a virtual edge drawn with the option";
    // A node index past the layer's nodes fails the sorting (the drawing then has the dimensions checked).
    d.piNode[2] = 999;
    EXPECT_FALSE(Cotation_SetLayerVirtualFlag(layer));
}

TEST_F(DimAreaTest, VectorHatchFromThePoolOrTheDataBaseAtItsAnchor)
{
    ASSERT_TRUE(Motif_AddToPool(Lines("Lines ten", 10)));
    COTATION& d = MakeArea(kHatch | kHatchAtFirstNode, nullptr);
    std::strcpy(d.pData->area.Fill.szMotif, "LINES TEN");
    Map m;
    Draw(m);
    auto px = m.rgba();
    // Anchored at the first node (y = 300): lines every 10 pixels up to the top edge.
    for (int y = 230; y < 300; y += 10) {
        EXPECT_TRUE(Inked(px, 175, y)) << y;
        EXPECT_FALSE(Inked(px, 175, y + 5)) << y + 5;
        EXPECT_FALSE(Inked(px, 270, y)) << "outside, " << y;
    }
    // Anchored at the stored origin (3, 5.5): lines at y = 5.5 modulo 10; an origin beyond 30000 counts as (0, 0).
    struct Case {
        float ox, oy;
        int line;
    } cases[] = {{3, 5.5f, 245}, {40000, 5.5f, 240}, {3, -30001, 240}};
    for (const Case& k : cases) {
        d.pData->area.Fill.uFlags = kHatch;
        d.pData->area.Fill.flHatchOrigin[0] = k.ox, d.pData->area.Fill.flHatchOrigin[1] = k.oy;
        Draw(m);
        px = m.rgba();
        EXPECT_TRUE(LineAt(px, k.line)) << k.ox << ", " << k.oy;
        EXPECT_FALSE(Inked(px, 175, k.line + 5)) << k.ox << ", " << k.oy;
    }
    // A pattern scale of 0 draws nothing; a name the pool lacks draws nothing.
    d.pData->area.Fill.flHatchScale = 0;
    Draw(m);
    px = m.rgba();
    EXPECT_FALSE(Inked(px, 175, 240));
    d.pData->area.Fill.flHatchScale = 1;
    std::strcpy(d.pData->area.Fill.szMotif, "bricks");
    Draw(m);
    px = m.rgba();
    EXPECT_FALSE(Inked(px, 175, 240));
    // The pattern kept in the dimension's data base wins, at its own spacing of 20 pixels.
    const MOTIF own = Lines("mine", 20);
    ObjectDataBase_CreateField(&d.pDataBase, "VECTPAT", 0, nullptr, 0);
    ObjectDataBase_CreateField(&d.pDataBase, "VECTPAT/Definition", 102, &own, int32_t(sizeof own));
    d.pData->area.Fill.flHatchOrigin[0] = d.pData->area.Fill.flHatchOrigin[1] = 0;
    Draw(m);
    px = m.rgba();
    EXPECT_TRUE(LineAt(px, 240));
    EXPECT_FALSE(LineAt(px, 250));
    EXPECT_TRUE(LineAt(px, 260));
}

TEST_F(DimAreaTest, VolumeTextAndHiddenText)
{
    // A text asking for the volume: no fill and no outline.
    MakeArea(kFill | kFillColour | kOutline | kOutlineAlways, "\\V");
    Map m;
    Draw(m);
    auto px = m.rgba();
    EXPECT_FALSE(Inked(px, 175, 262));
    EXPECT_FALSE(Inked(px, 175, 225));
    // Texts hidden in fills: the handles are the 20 x 10 box at the anchor, and the leader is not drawn.
    LAY_FreeTable();
    SetUp();
    COTATION& d = MakeArea(kFill | kFillColour);
    d.pData->area.Fill.uFillColor = 3;
    const float leader[6] = {0, 0, 0, -40, -30, 0};
    ASSERT_EQ(Cotation_SetDesignPoints(d.pData, COT_AREA, leader, 2), 1);
    d.pData->area.Design.Pen = {16, 1, 1, 1.0f};
    d.pData->area.Design.iEnd = 0;
    Draw(m);
    px = m.rgba();
    EXPECT_TRUE(InkedNear(px, 100 - 30, 300 + 22.5)) << "the leader";
    bHideTextInFills = 1;
    Draw(m);
    px = m.rgba();
    EXPECT_FALSE(InkedNear(px, 100 - 30, 300 + 22.5, 2)) << "no leader";
    EXPECT_TRUE(PixelIs(px, 175, 262, PALETTEINDEX(3))) << "the fill stays";
    EXPECT_EQ(d.ptHandle[0], 300);
    EXPECT_EQ(d.ptHandle[1], 100);
    EXPECT_EQ(d.ptHandle[4], 310);
    EXPECT_EQ(d.ptHandle[5], 120);
}

TEST_F(DimAreaTest, SelectionOverlayFillsTheBoxAndTheArea)
{
    COTATION& d = MakeArea(0);
    Map m;
    Draw(m);   // the handles
    double hx[4], hy[4];
    Handles(d, hx, hy);
    Cotation_AddToSelection(layer, 0, false, false);
    for (int fill : {0, 1}) {
        bFillSelectedSurfDims = uint8_t(fill);
        plat::ErasePixelMap(m.map, {1, 1, 1, 1});
        plat::Context* c = plat::BeginContext(m.map);
        plat::SetAntialias(c, false);
        EXPECT_EQ(Cotation_DrawSelection(c), 1);
        plat::EndContext(c);
        const auto px = m.rgba();
        EXPECT_TRUE(PixelIs(px, int(hx[0] + 3), int(hy[0] + 3), 191, 191, 255, 3)) << "the handle box";
        EXPECT_EQ(PixelIs(px, 200, 240, 191, 191, 255, 3), fill == 1) << "the area itself";
        EXPECT_FALSE(Inked(px, 270, 240));
    }
    // An area showing a volume: the facets inside its loop are filled instead (here one triangle of its nodes).
    ASSERT_EQ(Cotation_SetText(d.pData, COT_AREA, "\\V"), 1);
    ASSERT_EQ(Facet_Add(layer, 0, 0, 3, 0, 1, 2, 0, nullptr, 0, 0), 1);
    plat::ErasePixelMap(m.map, {1, 1, 1, 1});
    plat::Context* c = plat::BeginContext(m.map);
    plat::SetAntialias(c, false);
    Cotation_DrawSelection(c);
    plat::EndContext(c);
    const auto px = m.rgba();
    EXPECT_TRUE(PixelIs(px, 240, 290, 191, 191, 255, 3)) << "inside the triangle (0, 0) (100, 0) (100, 50)";
    EXPECT_FALSE(PixelIs(px, 120, 235, 191, 191, 255, 3)) << "outside it";
    bFillSelectedSurfDims = 0;
}

// A pattern file written to the test's folder.
std::string PatternFile(const std::string& name, const std::string& text)
{
    const std::string path = testing::TempDir() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path;
}

TEST(MotifFiles, HeadersDefinitionsAndLimits)
{
    Motif_FreePool();
    // CRLF ends, blanks before "*" and ";", blanks inside definitions, a comment, an empty line.
    const std::string a = PatternFile("a.pat", "  ; patterns\r\n\r\n *BRICK,BRK,courses\r\n 0 , 0,0 , 0, 6\r\n"
                                               "90,0,0,6,6, 6 ,-6\r\n");
    ASSERT_TRUE(Motif_FileLoad(a, true));
    ASSERT_EQ(iNbMotif, 1);
    EXPECT_STREQ(pMotif[0]->szName, "BRICK");
    EXPECT_STREQ(pMotif[0]->szShortName, "BRK");
    ASSERT_EQ(pMotif[0]->iNbLine, 2);
    EXPECT_FLOAT_EQ(pMotif[0]->line[0].spacing, 600);
    EXPECT_FLOAT_EQ(pMotif[0]->line[1].angle, 90);
    EXPECT_FLOAT_EQ(pMotif[0]->line[1].dx, 600);
    ASSERT_EQ(pMotif[0]->line[1].dashCount, 2);
    EXPECT_FLOAT_EQ(pMotif[0]->line[1].dashes[1], -600);
    // Another file: the short name is the name's start; a long name and many dashes are cut; 300 lines hold 256.
    std::string b = "*BRICK,a description\n0,0,0,0,1\n*" + std::string(50, 'N') + "\n0,0,0,0,1";
    for (int k = 0; k < 20; ++k)
        b += ",1";
    b += "\n*Many\n";
    for (int k = 0; k < 300; ++k)
        b += "0,0,0,0,1\n";
    b += "*Short\n0,0,0,1\n*Never\n0,0,0,0,1\n";
    EXPECT_FALSE(Motif_FileLoad(PatternFile("b.pat", b), false)) << "a line of four fields stops the file";
    ASSERT_EQ(iNbMotif, 4) << "the pattern stopped before its first line is not kept";
    EXPECT_STREQ(pMotif[1]->szShortName, "BRICK");
    EXPECT_EQ(std::strlen(pMotif[2]->szName), 39u);
    EXPECT_EQ(std::strlen(pMotif[2]->szShortName), 9u);
    EXPECT_EQ(pMotif[2]->line[0].dashCount, 16);
    EXPECT_EQ(pMotif[3]->iNbLine, 256);
    EXPECT_EQ(Motif_FindPosWithName("Short"), -1);
    // A definition before any header fails; a missing or empty file fails.
    Motif_FreePool();
    EXPECT_FALSE(Motif_FileLoad(PatternFile("c.pat", "0,0,0,0,1\n"), false));
    EXPECT_FALSE(Motif_FileLoad(testing::TempDir() + "/none.pat", false));
    EXPECT_FALSE(Motif_FileLoad(PatternFile("d.pat", ""), false));
    // Lookup by name, then by short name, ignoring letter case; nothing found is -1 whatever the pool's size.
    ASSERT_TRUE(Motif_FileLoad(a, true));
    EXPECT_EQ(Motif_FindPosWithName("brick"), 0);
    EXPECT_EQ(Motif_FindPosWithName("brk"), 0);
    EXPECT_EQ(Motif_FindPosWithName("stone"), -1);
    Motif_FreePool();
    EXPECT_EQ(Motif_FindPosWithName("brick"), -1);
}

// Headers without lines make no patterns, however many there are, and the pool takes room for the lines read only;
// a pipe among the pattern files is passed over.
TEST(MotifFiles, PatternsWithoutLinesAreNotKeptAndPipesAreNotRead)
{
    Motif_FreePool();
    std::string empty;
    for (int k = 0; k < 40000; ++k)
        empty += "*\n";
    EXPECT_TRUE(Motif_FileLoad(PatternFile("empty.pat", empty), false));
    EXPECT_EQ(iNbMotif, 0);
    const std::string mixed = "*A\n*B\n0,0,0,0,1\n*C\n;\n*D\n  \n0,0,0,0,2\n*E\n";
    EXPECT_TRUE(Motif_FileLoad(PatternFile("mixed.pat", mixed), false));
    ASSERT_EQ(iNbMotif, 2);
    EXPECT_STREQ(pMotif[0]->szName, "B");
    EXPECT_STREQ(pMotif[1]->szName, "D");
    EXPECT_FLOAT_EQ(pMotif[1]->line[0].spacing, 200);

    // Patterns of one line each take room for that line only: 20,000 of them (240 KB of text) stay within a few
    // megabytes, where room for every pattern's longest table would take 470 MB.
    Motif_FreePool();
    std::string many;
    for (int k = 0; k < 20000; ++k)
        many += "*P" + std::to_string(k) + "\n0,0,0,0,1\n";
    const size_t before = mallinfo2().uordblks;
    EXPECT_TRUE(Motif_FileLoad(PatternFile("many.pat", many), false));
    EXPECT_EQ(iNbMotif, 20000);
    EXPECT_LT(mallinfo2().uordblks - before, size_t(16) << 20);
    EXPECT_STREQ(pMotif[19999]->szName, "P19999");
    EXPECT_FLOAT_EQ(pMotif[19999]->line[0].spacing, 100);
    Motif_FreePool();

    const std::string pipe = plat::SupportFolder() + "/hang.pat";
    ::unlink(pipe.c_str());
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    alarm(20);  // a wait on the pipe ends the test here
    Motif_ReloadMotif();
    alarm(0);
    ::unlink(pipe.c_str());
    EXPECT_GE(iNbMotif, 10) << "the bundle's patterns still load";
    Motif_FreePool();
}

TEST_F(DimAreaTest, DocumentPatternsJoinThePool)
{
    ASSERT_TRUE(Motif_AddToPool(Lines("Lines ten", 10)));
    COTATION& d = MakeArea(kHatch, nullptr);
    const MOTIF own = Lines("Mine", 20), same = Lines("LINES TEN", 30);
    ObjectDataBase_CreateField(&d.pDataBase, "VECTPAT", 0, nullptr, 0);
    ObjectDataBase_CreateField(&d.pDataBase, "VECTPAT/Definition", 102, &own, int32_t(sizeof own));
    // Read back from the layer's bloc, in the big-endian order of documents: the pattern is new to the pool.
    std::vector<uint8_t> part(size_t(Cotation_GetSizeOfBloc(layer, 0, nullptr, 0)));
    uint8_t* p = part.data();
    Cotation_LayerToBlocForSaving(layer, &p, nullptr, 0);
    LAYER* other = LAY_Create(2, 0, 0);
    for (int i = 0; i < layer->iNbNode; ++i)
        Node_AddLone(other, 0, 0, 0, 0);
    p = part.data();
    ASSERT_EQ(Cotation_BlocToLayer(other, &p, part.size(), 0, 1, 1.0f, 0, 1), 1);
    ASSERT_EQ(iNbMotif, 2);
    EXPECT_STREQ(pMotif[1]->szName, "Mine");
    EXPECT_FLOAT_EQ(pMotif[1]->line[0].spacing, own.line[0].spacing);
    Motif_AddCotMotifToMotifPool(&other->pCotation[0]);
    EXPECT_EQ(iNbMotif, 2) << "a name the pool has is not added again";
    ObjectDataBase_DeleteField(&d.pDataBase, "VECTPAT/Definition", 102);
    ObjectDataBase_CreateField(&d.pDataBase, "VECTPAT/Definition", 102, &same, int32_t(sizeof same));
    Motif_AddCotMotifToMotifPool(&d);
    EXPECT_EQ(iNbMotif, 2) << "letter case ignored";
}

TEST(MotifFiles, TheBundlePatternsLoad)
{
    Motif_ReloadMotif();
    EXPECT_GE(iNbMotif, 10);
    const int brick = Motif_FindPosWithName("Brick");
    ASSERT_GE(brick, 0);
    EXPECT_EQ(pMotif[brick]->iNbLine, 2);
    Motif_FreePool();
}

TEST(PolygonMeasures, ProjectedAreaByView)
{
    ASSERT_EQ(LAY_InitTable(), 1);
    LAYER* l = LAY_Create(1, 0, 0);
    // A 2 x 3 rectangle in the XZ plane.
    for (auto [x, z] : {std::pair{0.f, 0.f}, {2.f, 0.f}, {2.f, 3.f}, {0.f, 3.f}})
        Node_AddLone(l, x, 0, z, 0);
    const int32_t loop[4] = {0, 1, 2, int32_t(3 | COT_NODENOVECTOR)};
    for (int view : {3, 8})
        EXPECT_FLOAT_EQ(Polygon_SurfaceProjected(l, 4, loop, view), 6) << view;
    for (int view : {1, 2, 6})
        EXPECT_FLOAT_EQ(Polygon_SurfaceProjected(l, 4, loop, view), 0) << view;
    EXPECT_FLOAT_EQ(Polygon_SurfaceProjected(l, 4, loop, 4), 6);
    EXPECT_FLOAT_EQ(Polygon_Surface(l, 4, loop, 0), 6);
    LAY_FreeTable();
}

}  // namespace
