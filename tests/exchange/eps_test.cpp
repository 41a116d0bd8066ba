#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "drawing/drawwin.h"
#include "drawing/editline.h"
#include "drawing/facetqd.h"
#include "drawing/priority.h"
#include "model/heap.h"
#include "model/facet.h"
#include "platform/files.h"
#include "exchange/eps.h"
#include "fixture.h"
#include "../filelimit.h"
#include "model/vector.h"
#include "dimensions/cotops.h"
#include "dimensions/cotstyle.h"
#include "panels/palette.h"
#include "platform/images.h"
#include "view/clip.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "windowing/dialog.h"

namespace {

class EpsTest : public ExchangeTest {
public:
    // The digest of the preview of an EPS export of the document (its bytes from its first line to its end).
    uint64_t PreviewDigest()
    {
        FSSPEC spec = Spec("preview.eps");
        EXPECT_EQ(EPSF_FileSave(&spec, false), 1);
        const std::string text = Read("preview.eps");
        const size_t begin = text.find("%%BeginPreview: "), end = text.find("%%EndPreview\n");
        EXPECT_NE(begin, std::string::npos) << text.substr(0, 600);
        EXPECT_NE(end, std::string::npos);
        if (begin == std::string::npos || end == std::string::npos) return 0;
        return Digest(text, begin, end);
    }
    // The FNV-1a digest of the bytes of text from begin to end.
    static uint64_t Digest(const std::string& text, size_t begin, size_t end)
    {
        uint64_t h = 1469598103934665603ull;
        for (size_t k = begin; k < end; ++k)
            h = (h ^ uint8_t(text[k])) * 1099511628211ull;
        return h;
    }
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        eps::ResetState();
        bEpsUsePalette = 0;
        flEpsLineThickness = 0.5f;  // the options dialog's default line width
        // Line type 1 is the first built-in pattern; line type 2 a long dash (5 mm) and gap (4 mm).
        EDITLINE lines[2] = {EditLine_BuiltIn(0), {}};
        lines[1].flDash[0] = 500, lines[1].flDash[1] = -400, lines[1].iNb = 2;
        ASSERT_EQ(EditLine_SetTable(lines, 2), 1);
        pCurPov->iRenderType = 0;
        pCurPov->dwFlags |= 0x10;   // vectors shown
    }
    void TearDown() override
    {
        bEpsUsePalette = 0;
        ExchangeTest::TearDown();
    }

    // A layer whose nodes already have their screen places (x, y in pixels, y downward).
    static LAYER* Screen(int num, std::initializer_list<std::pair<float, float>> points)
    {
        LAYER* l = LAY_Create(num, 0, 0);
        for (auto [x, y] : points) {
            Node_AddLone(l, x, -y, 0, 0);
            l->pNode[l->iNbNode - 1].xs = x;
            l->pNode[l->iNbNode - 1].ys = y;
        }
        return l;
    }

    static int Count(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
            ++n;
        return n;
    }
};

TEST_F(EpsTest, NumbersHaveThreeDecimalsUntilTheirIntegerPartIsLong)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {{0, "0.000 "},        {1.5, "1.500 "},          {-2, "-2.000 "},         {99999.5, "99999.500 "},
                 {123456.789, "123456.79 "}, {1234567.25, "1234567.2 "}, {-12345678.0, "-12345678 "},
                 {NAN, "0.000 "}};
    for (const auto& c : cases) {
        std::string out;
        eps::AppendNumber(out, c.value);
        EXPECT_EQ(out, c.text) << c.value;
    }
}

TEST_F(EpsTest, NumbersAreWhatPrintfWrites)
{
    // Screen coordinates as floats, ties of the third decimal among them (1.0625 and 2.5625 are exact floats).
    std::vector<double> values = {0.0005, -0.0005, 1.0625, 2.5625, -2.5625, 99998.9995, 0.9995, 1e-9, -1e-9};
    uint32_t seed = 12345;
    for (int k = 0; k < 20000; ++k) {
        seed = seed * 1664525u + 1013904223u;
        values.push_back(double(float((int32_t(seed) % 200000000) / 997.0)));
    }
    for (double v : values) {
        std::string out;
        eps::AppendNumber(out, v);
        const double a = std::fabs(v);
        const int digits = a >= 1e15 ? 16 : int(std::to_string(static_cast<long long>(a)).size());
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.*f ", std::clamp(8 - digits, 0, 3), v);
        ASSERT_EQ(out, expected) << v;
    }
}

// Hard cases, each with the text the writer has always given it: signs of zero and of what rounds to zero, ties of
// the third decimal (exact ones round to even as printf does, the others by their true value), the edge of the
// three-decimal range, long integer parts and values with no place.
TEST_F(EpsTest, NumbersOfHardCasesKeepTheirText)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0.000 "}, {-0.0, "-0.000 "}, {-1e-9, "-0.000 "}, {1e-300, "0.000 "}, {5e-324, "0.000 "},
        {-5e-324, "-0.000 "}, {0.0004999, "0.000 "}, {0.0005, "0.001 "}, {-0.0005, "-0.001 "}, {0.0015, "0.002 "},
        {1.0005, "1.000 "}, {1.0625, "1.062 "}, {2.5625, "2.562 "}, {-2.5625, "-2.562 "}, {0.9995, "1.000 "},
        {-0.9995, "-1.000 "}, {12.3455, "12.345 "}, {1023.99951171875, "1024.000 "},
        {-1023.99951171875, "-1024.000 "}, {99998.9995, "99999.000 "}, {99998.99951, "99999.000 "},
        {99999.0, "99999.000 "}, {-99999.0, "-99999.000 "}, {99999.4995, "99999.500 "},
        {99999.9996, "100000.000 "}, {123456.785, "123456.79 "}, {1234567.25, "1234567.2 "},
        {-12345678.0, "-12345678 "}, {99999999.5, "100000000 "}, {123456789012.5, "123456789012 "},
        {999999999999999.0, "999999999999999 "}, {1e15, "1000000000000000 "}, {-1e15, "-1000000000000000 "},
        {1.5e17, "150000000000000000 "}, {NAN, "0.000 "}, {INFINITY, "0.000 "}, {-INFINITY, "0.000 "},
    };
    for (const auto& c : cases) {
        std::string out = "x ";   // after text already there
        eps::AppendNumber(out, c.value);
        EXPECT_EQ(out, std::string("x ") + c.text) << c.value;
    }
    // Every digit count of the whole part, both signs, with the decimals that round up across a power of ten.
    for (double whole = 1; whole < 1e5; whole *= 10)
        for (double v : {whole, whole - 0.0004, whole - 0.0006, whole + 0.123, -(whole - 0.0006)}) {
            std::string out;
            eps::AppendNumber(out, v);
            char expected[64];
            std::snprintf(expected, sizeof expected, "%.3f ", v);
            EXPECT_EQ(out, expected) << v;
        }
}

// A colour's components are written as their shares of full intensity would be, every 16-bit value of each.
TEST_F(EpsTest, ColoursAreTheirComponentsSharesAsNumbers)
{
    for (uint32_t c = 0; c <= 0xffff; ++c) {
        const uint16_t red = uint16_t(c), green = uint16_t(0xffff - c), blue = uint16_t(c * 7919u);
        for (const char* op : {"XA", "Xa"}) {
            std::string out, expected;
            eps::AppendColour(out, red, green, blue, op);
            for (uint16_t v : {red, green, blue})
                eps::AppendNumber(expected, v / 65535.0);
            expected = expected + op + "\r";
            ASSERT_EQ(out, expected) << red << " " << green << " " << blue;
        }
    }
}

// n triangles of the layer's nodes, facet k of nodes apart * k and the two after, every transparentEvery-th one
// transparent, every hiddenEvery-th one with its edge from corner hidden (hidden), then all in the priority list
// with their shades and lights (light + k % lights).
struct Triangles {
    int apart, transparentEvery, hiddenEvery, hidden;
    float light;
    int lights;
};
static void TrianglesListed(LAYER* l, int n, const Triangles& t)
{
    for (int k = 0; k < n; ++k) {
        const uint32_t a = uint32_t(t.apart * k);
        Facet_Add(l, 1, 3 + k % 40, 3, a, a + 1, a + 2, 0, nullptr, 0, 0);
        FACET* f = &l->pFacet[l->iNbFacet - 1];
        if (k % t.transparentEvery == 0)
            f->wFlags |= FACET_TRANSPARENT;
        if (k % t.hiddenEvery == 0)
            FACET_NodeWords(f)[t.hidden] |= NODEWORD_VIRTUAL;
    }
    Model_CalculAllLayerImageExtrema();
    Model_DisposePriorityList();
    ASSERT_EQ(Priority_Reserve(n), 1);
    for (int k = 0; k < n; ++k)
        pPriority[k] = PRIORITY{int16_t(k % 16), t.light + float(k % t.lights), l, k};
    iNbPriority = n;
}

// A layer of n triangles in rows over the screen, with coordinates of every digit count and sign, some
// transparent, some with a hidden edge, in the priority list with their shades.
static LAYER* FacetRows(int n)
{
    LAYER* l = LAY_Create(0, 0, 0);
    LAY_ChangeCur(l, 0);
    Node_AddNb(l, n + 2);
    for (int k = 0; k < n + 2; ++k) {
        const float x = float(k % 700) * 13.37f - 400.0f, y = float(k / 700) * 9.5f + (k % 2 ? 7.25f : 0.0f) - 3.0f;
        Node_AddLone(l, x, -y, 0, 1);
        l->pNode[k].xs = x, l->pNode[k].ys = y;
    }
    TrianglesListed(l, n, {1, 17, 5, 1, 0, 32000});
    return l;
}

// The facets' text is made on several cores when it can be: the same text, byte for byte, as facet by facet
// (which the drawing of objects' wire-frames asks for; none of these facets has one).
TEST_F(EpsTest, TheFacetsTextIsTheSameMadeOnSeveralCoresAsFacetByFacet)
{
    FacetRows(5000);
    pCurPov->iRenderType = 2;
    for (uint32_t flags : {POV_COLOURS | POV_SHADING | POV_OUTLINES, uint32_t(POV_OUTLINES), uint32_t(POV_COLOURS)}) {
        pCurPov->dwFlags = (pCurPov->dwFlags & ~uint32_t(POV_COLOURS | POV_SHADING | POV_OUTLINES)) | flags;
        std::string cores, byFacet;
        pCurPov->dwFlags &= ~uint32_t(POV_OBJECTWIREFRAMES);
        eps::ResetState();
        eps::EncapsulateBody(cores);
        pCurPov->dwFlags |= POV_OBJECTWIREFRAMES;
        eps::ResetState();
        eps::EncapsulateBody(byFacet);
        ASSERT_GT(cores.size(), 100000u);
        EXPECT_TRUE(cores == byFacet) << "flags " << flags;
        // The first facet (a transparent one): its edges but the hidden one.
        if (flags & POV_OUTLINES) {
            EXPECT_NE(cores.find("-400.000 3.000 m\r-386.630 -4.250 L\rS\r-373.260 3.000 m\r-400.000 3.000 L\rS\r"),
                      std::string::npos)
                << cores.substr(0, 400);
        }
    }
    pCurPov->dwFlags &= ~uint32_t(POV_OBJECTWIREFRAMES);
}

// The whole file of an export of facets (no preview) is the one it has always been, byte for byte: facet by facet
// (a thousand facets, or with objects' wire-frames asked for) and made in parts on several cores, filled and
// shaded, outlined or both.
TEST_F(EpsTest, TheFacetsExportKeepsItsBytes)
{
    const uint8_t savedImage = bEpsImage;
    bEpsImage = 0;
    pCurPov->iRenderType = 2;
    const uint32_t kShown = POV_COLOURS | POV_SHADING | POV_OUTLINES | POV_OBJECTWIREFRAMES;
    const struct {
        int facets;
        uint32_t flags;
        size_t size;
        uint64_t digest;
    } cases[] = {
        {1000, POV_COLOURS | POV_SHADING | POV_OUTLINES, 177438, 16810326128629293573ull},
        {1000, POV_OUTLINES, 177438, 13619770565879216504ull},
        {1000, POV_COLOURS, 73172, 6617531967256367437ull},
        {3000, POV_COLOURS | POV_SHADING | POV_OUTLINES, 548017, 17230140672775219887ull},
        {3000, POV_COLOURS | POV_SHADING | POV_OUTLINES | POV_OBJECTWIREFRAMES, 548017, 17230140672775219887ull},
        {3000, POV_OUTLINES, 548017, 17902592256412280743ull},
        {40000, POV_COLOURS | POV_SHADING | POV_OUTLINES, 7709413, 13414685828332302316ull},
        {40000, POV_COLOURS | POV_SHADING | POV_OUTLINES | POV_OBJECTWIREFRAMES, 7709413, 13414685828332302316ull},
    };
    for (const auto& c : cases) {
        LAY_InitTable();
        FacetRows(c.facets);
        pCurPov->dwFlags = (pCurPov->dwFlags & ~kShown) | c.flags;
        FSSPEC spec = Spec("facets.eps");
        ASSERT_EQ(EPSF_FileSave(&spec, false), 1);
        const std::string text = Read("facets.eps");
        EXPECT_EQ(text.size(), c.size) << c.facets << " facets, flags " << c.flags;
        EXPECT_EQ(Digest(text, 0, text.size()), c.digest) << c.facets << " facets, flags " << c.flags;
    }
    pCurPov->dwFlags &= ~uint32_t(POV_OBJECTWIREFRAMES);
    bEpsImage = savedImage;
}

// An export over a larger file leaves only its own bytes; one whose writing fails leaves the old file as it was.
TEST_F(EpsTest, AnExportReplacesTheWholeFileOrLeavesItWhenAWriteFails)
{
    FacetRows(20000);
    pCurPov->iRenderType = 2;
    pCurPov->dwFlags |= POV_COLOURS | POV_OUTLINES;
    FSSPEC fresh = Spec("fresh.eps");
    ASSERT_EQ(EPSF_FileSave(&fresh, false), 1);
    const std::string made = Read("fresh.eps");
    ASSERT_GT(made.size(), 2000000u);
    Write("over.eps", std::string(made.size() + 12345, '#'));
    FSSPEC over = Spec("over.eps");
    ASSERT_EQ(EPSF_FileSave(&over, false), 1);
    EXPECT_TRUE(Read("over.eps") == made);

    const std::string old = "%!PS-Adobe-3.0 EPSF-3.0\nan older drawing\n";
    Write("full.eps", old);
    {
        FileSizeLimit limit(1 << 20);   // the disk fills after a megabyte
        FSSPEC full = Spec("full.eps");
        EXPECT_EQ(EPSF_FileSave(&full, false), 0);
    }
    EXPECT_EQ(Read("full.eps"), old);
    for (const std::string& name : plat::ListFolder(Path("")))
        EXPECT_EQ(name.find(".saving-"), std::string::npos) << "a copy left beside the file: " << name;
}

TEST_F(EpsTest, CurvesBecomeCubicSegmentsByTheirNodeCounts)
{
    LAYER* l = Screen(0, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 20}, {15, 20}, {20, 5}});
    const int32_t nodes[] = {0, 1, 2, 3, 4, 5, 6};
    const struct {
        int type, count, segments;
    } cases[] = {{1, 2, 0}, {1, 3, 1}, {1, 4, 2}, {2, 3, 3}, {3, 7, 2}, {3, 6, 1}, {3, 3, 0}};
    for (const auto& c : cases) {
        std::string out;
        if (c.type == 3)
            eps::EncapsulateBezier(out, l, nodes, c.count);
        else
            eps::EncapsulateSpline(out, l, nodes, c.count, c.type);
        EXPECT_EQ(Count(out, " c\r"), c.segments) << "type " << c.type << ", " << c.count << " nodes";
        EXPECT_EQ(Count(out, " m\r"), 1);
        EXPECT_EQ(out.substr(out.size() - 2), "S\r");
    }
    // A closed spline of three nodes ends where it started: at the middle of its first two nodes, y negated.
    std::string closed;
    eps::EncapsulateSpline(closed, l, nodes, 3, 2);
    EXPECT_EQ(closed.substr(0, 15), "5.000 -0.000 m\r") << closed;
    EXPECT_NE(closed.find("5.000 -0.000 c\rS\r"), std::string::npos) << closed;
    // The open spline's first piece: controls (S + 2Q) / 3 and (E + 2Q) / 3, E the end node for the last piece.
    std::string open;
    eps::EncapsulateSpline(open, l, nodes, 3, 1);
    EXPECT_EQ(open, "0.000 -0.000 m\r6.667 -0.000 10.000 -3.333 10.000 -10.000 c\rS\r");
}

TEST_F(EpsTest, PaletteColoursAreNamedCmykOrPlainRgb)
{
    peMillion[12] = {255, 0, 0, 0};
    bEpsUsePalette = 1;
    std::string named;
    eps::SetColor(named, 12);
    EXPECT_EQ(named, "0.000 1.000 1.000 0.000 (Col12) 0 X\r");
    bEpsUsePalette = 0;
    std::string rgb;
    eps::SetColor(rgb, 12);
    EXPECT_EQ(rgb, "1.000 0.000 0.000 XA\r");
}

TEST_F(EpsTest, DashPatternsAreCutAtSixAndASolidLineAfterADashEndsThem)
{
    EDITLINE nine{};
    nine.iNb = 9;
    for (int k = 0; k < 9; ++k)
        nine.flDash[k] = (k % 2 ? -1.0f : 1.0f) * 100.0f * float(k + 1);
    std::string out;
    eps::EncapsulateDottedLine(out, 0, 0, 10, 0, &nine);
    const std::string pattern = out.substr(0, out.find("]0 d\r"));
    EXPECT_EQ(Count(pattern, " "), 6) << pattern;
    EXPECT_EQ(pattern.find('-'), std::string::npos) << "gaps are written as lengths";
    EDITLINE none{};
    std::string solid;
    eps::EncapsulateDottedLine(solid, 0, 0, 10, 0, &none);
    EXPECT_EQ(solid.substr(0, 6), "[]0 d\r");

    // A solid vector after a dashed one gets the solid pattern before its move.
    LAYER* l = Screen(0, {{0, 0}, {10, 0}, {20, 0}});
    Vector_Add(l, 0, 1, 0, nullptr, 0, 0);
    Vector_Add(l, 1, 2, 0, nullptr, 0, 0);
    ASSERT_EQ(l->iNbVector, 2);
    l->pVector[0].dwStyle = VEC_EXPLICIT | (2u << 16);   // line type 2: the second dash pattern
    std::string vectors;
    eps::ResetState();
    eps::EncapsulateVectors(vectors, l);
    const size_t second = vectors.find("10.000 -0.000 m\r");
    ASSERT_NE(second, std::string::npos) << vectors;
    ASSERT_GE(second, 6u);
    EXPECT_EQ(vectors.substr(second - 6, 6), "[]0 d\r") << vectors;
    EXPECT_LT(vectors.find("]0 d\r"), vectors.find("0.000 -0.000 m\r")) << "the dash comes before the first segment";
}

TEST_F(EpsTest, RenderTypesWithoutVectorsGiveHeaderExtentPrologWidthAndTrailer)
{
    LAYER* l = Screen(0, {{100, 100}, {200, 100}});
    Vector_Add(l, 0, 1, 0, nullptr, 0, 0);
    Model_CalculAllLayerImageExtrema();
    SetModalDialogResponder([](HWND w) { plat::PressControl(GrabCRef(w, kSigOK, 0)); });
    for (int type : {10, 11}) {
        pCurPov->iRenderType = type;
        FSSPEC spec = Spec("empty.eps");
        ASSERT_EQ(EPSF_FileSave(&spec), 1);
        const std::string text = Read("empty.eps");
        EXPECT_EQ(text.rfind("%!PS-Adobe-3.0 EPSF-3.0", 0), 0u);
        EXPECT_NE(text.find("100.000 100.000 200.000 100.000 \r] def"), std::string::npos);
        EXPECT_NE(text.find("newpath\n0.500 w\rend\n"), std::string::npos) << "no body for render type " << type;
        // The box in the header, before the end of the comments, in lines that end in line feeds.
        const size_t box = text.find("\n%%BoundingBox: 0 0 100 0\n%%HiResBoundingBox: 0 0 100.000 0.000\n");
        ASSERT_NE(box, std::string::npos);
        EXPECT_LT(box, text.find("%%EndComments\n"));
        EXPECT_EQ(text.find("(atend)"), std::string::npos);
        EXPECT_EQ(text.find("%%BoundingBox", box + 2), std::string::npos) << "one box";
        EXPECT_EQ(text.substr(text.size() - 6), "%%EOF\n");
        EXPECT_EQ(text.find("\r%%"), std::string::npos) << "no comment line ends in a carriage return";
    }
    SetModalDialogResponder({});
}

// Cancel in the options writes nothing: no file of the name while they are asked nor after.
TEST_F(EpsTest, CancelInTheOptionsMakesNoFile)
{
    LAYER* l = Screen(0, {{100, 100}, {200, 100}});
    Vector_Add(l, 0, 1, 0, nullptr, 0, 0);
    Model_CalculAllLayerImageExtrema();
    static std::string path;
    static bool existedWhileAsked;
    path = Path("cancelled.eps");
    existedWhileAsked = true;
    SetModalDialogResponder([](HWND w) {
        existedWhileAsked = access(path.c_str(), F_OK) == 0;
        plat::PressControl(GrabCRef(w, kSigCancel, 0));
    });
    FSSPEC spec = Spec("cancelled.eps");
    EXPECT_EQ(EPSF_FileSave(&spec), 0);
    SetModalDialogResponder({});
    EXPECT_FALSE(existedWhileAsked);
    EXPECT_NE(access(path.c_str(), F_OK), 0);
}

// A file that cannot be made deep in folders is reported with its whole path, which is longer than a name.
TEST_F(EpsTest, AFileThatCannotBeMadeDeepInFoldersIsReported)
{
    std::string deep = Path(std::string(120, 'a'));
    for (int k = 0; k < 10; ++k) {
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
        deep += "/" + std::string(120, char('b' + k));
    }
    ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    FSRef parent{};
    std::snprintf(parent.path, sizeof parent.path, "%s", deep.c_str());
    FSSPEC spec{};
    ASSERT_TRUE(UTIL_MakeFSSPEC(&parent, "plan.eps", &spec));
    ASSERT_EQ(mkdir((deep + "/plan.eps").c_str(), 0755), 0);   // a folder holds the name: no file can be made
    SetModalDialogResponder([](HWND w) { plat::PressControl(GrabCRef(w, kSigOK, 0)); });
    EXPECT_EQ(EPSF_FileSave(&spec), 0);
    SetModalDialogResponder({});
}

// The picture a reader makes of the file shows the walls where the view puts them.
TEST_F(EpsTest, GhostscriptDrawsTheWallsWhereTheViewPutsThem)
{
    if (std::system("gs --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Ghostscript is not installed";
    // A square room of four walls from (50, 40) to (250, 190) on the screen, and a diagonal dashed wall.
    LAYER* l = Screen(0, {{50, 40}, {250, 40}, {250, 190}, {50, 190}});
    l->iThickness = 100;   // one millimetre
    for (int k = 0; k < 4; ++k)
        Vector_Add(l, k, (k + 1) % 4, 0, nullptr, 0, 0);
    Vector_Add(l, 0, 2, 0, nullptr, 0, 0);
    l->pVector[4].dwStyle = VEC_EXPLICIT | (uint32_t(l->iColor) << 8) | (2u << 16) | (1u << 24);
    peMillion[l->iColor] = {0, 0, 0, 0};
    Model_CalculAllLayerImageExtrema();
    SetModalDialogResponder([](HWND w) {
        Edit_SetTextCtl(GrabCRef(w, plat::FourCC("Thik"), 0), "2");
        plat::PressControl(GrabCRef(w, kSigOK, 0));
    });
    FSSPEC spec = Spec("room.eps");
    ASSERT_EQ(EPSF_FileSave(&spec), 1);
    SetModalDialogResponder({});
    EXPECT_FLOAT_EQ(flEpsLineThickness, 2.0f);
    const std::string png = Path("room.png");
    const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -r72 -sDEVICE=png16m -sOutputFile=" + png +
                                " " + Path("room.eps") + " >" + Path("gs.log") + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << Read("gs.log");
    const std::string bytes = Read("room.png");
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(plat::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), rgba, &width, &height));
    ASSERT_GE(width, 200);
    ASSERT_GE(height, 150);
    // The drawing's bottom-left corner, screen (50, 190), is the page origin: screen (x, y) lands on pixel
    // (x - 50, height - (190 - y)) of the page.
    auto dark = [&](int x, int y) {
        int best = 255;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int px = std::clamp(x - 50 + dx, 0, width - 1), py = std::clamp(height - (190 - y) + dy, 0, height - 1);
                best = std::min(best, int(rgba[size_t(4 * (py * width + px))]));
            }
        return best < 128;
    };
    EXPECT_TRUE(dark(150, 40)) << "top wall";
    EXPECT_TRUE(dark(150, 190)) << "bottom wall";
    EXPECT_TRUE(dark(50, 115)) << "left wall";
    EXPECT_TRUE(dark(250, 115)) << "right wall";
    EXPECT_FALSE(dark(100, 150)) << "inside the room, off the diagonal";
    // The diagonal is dashed: along it, dark and light runs alternate.
    auto onLine = [&](int x) {
        const int px = x - 50, py = height - 150 + int(std::lround(0.75 * (x - 50)));
        int best = 255;
        for (int dy = -1; dy <= 1; ++dy)
            best = std::min(best, int(rgba[size_t(4 * (std::clamp(py + dy, 0, height - 1) * width + px))]));
        return best < 128;
    };
    int changes = 0;
    bool last = onLine(60);
    for (int x = 60; x < 240; ++x) {
        const bool now = onLine(x);
        changes += now != last;
        last = now;
    }
    EXPECT_GE(changes, 4) << "a dashed wall";
    // Cropped to the box the header gives, the page is the drawing's size, not a sheet of paper.
    const std::string cropped = Path("cropped.png");
    const std::string crop = "gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 -sDEVICE=png16m -sOutputFile=" + cropped +
                             " " + Path("room.eps") + " >" + Path("gs.log") + " 2>&1";
    ASSERT_EQ(std::system(crop.c_str()), 0) << Read("gs.log");
    const std::string small = Read("cropped.png");
    ASSERT_TRUE(plat::DecodeImage(reinterpret_cast<const uint8_t*>(small.data()), small.size(), rgba, &width, &height));
    EXPECT_NEAR(width, 200, 1);
    EXPECT_NEAR(height, 150, 1);
}

// The plan's dimensions are in the EPS as the view draws them: their lines and their text, where a reader draws
// them, beside the walls.
TEST_F(EpsTest, TheDimensionsOfThePlanAreInTheFile)
{
    if (std::system("gs --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Ghostscript is not installed";
    pCurPov->dwFlags |= 0x2000 | 0x4000 | 0x8000 | 0x10000 | 0x800000 | 0x1000000;   // dimensions shown
    // The plan, seen from the top, whatever view an earlier import left.
    iLastShow = 1;
    iLastLastShow = 0;
    Model_InitXYZ();
    auto write = [&](bool dimension, const char* name) {
        LAY_FreeTable();
        EXPECT_EQ(LAY_InitTable(), 1);
        LAYER* l = Screen(0, {{50, 100}, {250, 100}});
        peMillion[l->iColor] = {0, 0, 0, 0};   // drawn in black
        LAY_ChangeCur(l, 0);
        Vector_Add(l, 0, 1, 0, nullptr, 0, 0);
        if (dimension) {
            CDS st;
            Cotation_CDSInit(&st);
            st.iType = 0;
            CLICKNODE picks[3];
            for (int k = 0; k < 2; ++k) {
                picks[k].x = l->pNode[k].x, picks[k].y = l->pNode[k].y, picks[k].z = 0;
                picks[k].iNode = k, picks[k].layer = l;
            }
            picks[2].x = 150, picks[2].y = -60, picks[2].z = 0;   // the dimension line 40 pixels above the wall
            EXPECT_EQ(Cotation_Add(l, 2, 0, 3, picks, &st), 1);
            Cotation_CDSFree(&st);
        }
        Model_Calcul(0, &rectDrawWin);   // the view's own projection places the nodes and the dimension alike
        FSSPEC spec = Spec(name);
        EXPECT_EQ(EPSF_FileSave(&spec, false), 1);
        const std::string png = Path(std::string(name) + ".png");
        const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -r72 -sDEVICE=pnggray -sOutputFile=" + png + " " +
                                    Path(name) + " >" + Path("gs.log") + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << Read("gs.log");
        const std::string bytes = Read(std::string(name) + ".png");
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
        EXPECT_TRUE(plat::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), rgba, &width, &height));
        int ink = 0;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            ink += rgba[i] < 128;
        return ink;
    };
    const int without = write(false, "walls.eps");
    const int with = write(true, "dimensioned.eps");
    EXPECT_GT(without, 20) << "the wall";
    EXPECT_GT(with, without + 100) << "the dimension line and its text";
    // The file's box holds the dimension beside the wall, and the drawing stays inside it (a reader that crops to
    // the box shows it whole).
    const std::string eps = Read("dimensioned.eps");
    int declared[4] = {0, 0, 0, 0}, drawn[4] = {0, 0, 0, 0};
    const size_t at = eps.find("%%BoundingBox:");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(std::sscanf(eps.c_str() + at, "%%%%BoundingBox: %d %d %d %d", &declared[0], &declared[1], &declared[2],
                          &declared[3]), 4);
    const std::string box = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox " + Path("dimensioned.eps") + " >" +
                            Path("bbox.txt") + " 2>&1";
    ASSERT_EQ(std::system(box.c_str()), 0) << Read("bbox.txt");
    const std::string found = Read("bbox.txt");
    const size_t b = found.find("%%BoundingBox:");
    ASSERT_NE(b, std::string::npos) << found;
    ASSERT_EQ(std::sscanf(found.c_str() + b, "%%%%BoundingBox: %d %d %d %d", &drawn[0], &drawn[1], &drawn[2], &drawn[3]), 4);
    EXPECT_GE(declared[3] - declared[1], 40) << "the dimension 40 pixels above the wall";
    for (int k = 0; k < 2; ++k) EXPECT_GE(drawn[k], declared[k] - 1) << found;
    for (int k = 2; k < 4; ++k) EXPECT_LE(drawn[k], declared[k] + 1) << found;
}

// A crowd of n triangles in the priority list, drawn with filled facets and their outlines: each at a random place
// between columns left and left + across and between rows top and top + rows, of the size given for it.
static void PaintedCrowd(int n, uint32_t seed, float top, float rows, float (*size)(int), float left = 0,
                         float across = 1200)
{
    LAYER* l = LAY_Create(0, 0, 0);
    LAY_ChangeCur(l, 0);
    Node_AddNb(l, 3 * n);
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (int k = 0; k < n; ++k) {
        const float x = left + next() * across, y = top + next() * rows;
        for (int c = 0; c < 3; ++c) {
            const float px = x + (next() - 0.5f) * size(k), py = y + (next() - 0.5f) * size(k);
            Node_AddLone(l, px, -py, 0, 1);
            l->pNode[l->iNbNode - 1].xs = px, l->pNode[l->iNbNode - 1].ys = py;
        }
    }
    TrianglesListed(l, n, {3, 13, 7, 2, 16000, 1000});
    pCurPov->iRenderType = 2;
    pCurPov->dwFlags |= POV_COLOURS | POV_SHADING | POV_OUTLINES;
}

// The preview's digest in thin lines (thin) and in thick ones (thick), painted on one thread and on several.
static void ExpectThePreviewDigests(EpsTest* test, uint64_t thin, uint64_t thick)
{
    const uint8_t savedImage = bEpsImage;
    const int savedPen = pCurPov->iPenWidth;
    bEpsImage = 1;
    struct Case {
        int penWidth;
        uint64_t digest;
    };
    for (const Case& c : {Case{0, thin}, Case{120, thick}})
        for (int threads : {1, 3, 0}) {
            Facet_DrawThreads = threads;
            pCurPov->iPenWidth = c.penWidth;
            EXPECT_EQ(test->PreviewDigest(), c.digest)
                << "pen width " << c.penWidth << ", painted on " << threads << " threads";
        }
    Facet_DrawThreads = 0;
    bEpsImage = savedImage;
    pCurPov->iPenWidth = savedPen;
}

// The preview of a crowd of filled facets with their outlines (small and large ones, some transparent, some
// with a hidden edge, in thin and thick lines) is the picture it has always been, byte for byte.
TEST_F(EpsTest, ThePreviewOfCrowdedFacetsStaysTheSame)
{
    PaintedCrowd(30000, 12345, 0, 900, [](int k) { return k % 97 == 0 ? 400.0f : k % 11 == 0 ? 40.0f : 8.0f; });
    ExpectThePreviewDigests(this, 143312702969736947ull, 6862158294757779521ull);
}

// Painted on several threads, the preview of the document is the one painted facet by facet on one, in thin and
// thick lines.
static void ExpectTheSamePreviewOnSeveralThreads(EpsTest* test)
{
    const uint8_t savedImage = bEpsImage;
    const int savedPen = pCurPov->iPenWidth;
    bEpsImage = 1;
    for (const int penWidth : {0, 120}) {
        pCurPov->iPenWidth = penWidth;
        Facet_DrawThreads = 1;
        const uint64_t alone = test->PreviewDigest();
        for (const int threads : {3, 8}) {
            Facet_DrawThreads = threads;
            EXPECT_EQ(test->PreviewDigest(), alone) << "pen width " << penWidth << ", painted on " << threads << " threads";
        }
    }
    Facet_DrawThreads = 0;
    bEpsImage = savedImage;
    pCurPov->iPenWidth = savedPen;
}

// Facets crowded into a few rows across the whole width (as towards the horizon of a wide view), with a few large
// ones over them.
TEST_F(EpsTest, ThePreviewOfFacetsCrowdedInAFewRowsIsTheSameOnSeveralThreads)
{
    PaintedCrowd(40000, 777, 440, 12, [](int k) { return k % 211 == 0 ? 300.0f : 3.0f; });
    ExpectTheSamePreviewOnSeveralThreads(this);
}

// Facets crowded into a corner of the picture, some reaching beyond its edges, with a few large ones over them.
TEST_F(EpsTest, ThePreviewOfFacetsCrowdedInACornerIsTheSameOnSeveralThreads)
{
    PaintedCrowd(40000, 4242, 860, 60, [](int k) { return k % 173 == 0 ? 250.0f : 4.0f; }, 1120, 100);
    ExpectTheSamePreviewOnSeveralThreads(this);
}

// A list of more facets than the painting threads' parts of it would hold (it is cut into more parts): the
// preview painted on two threads is the one painted on one.
TEST_F(EpsTest, ThePreviewOfALongListIsTheSameOnTwoThreads)
{
    PaintedCrowd(600000, 31337, 0, 900, [](int k) { return k % 101 == 0 ? 60.0f : 3.0f; });
    const uint8_t savedImage = bEpsImage;
    bEpsImage = 1;
    Facet_DrawThreads = 1;
    const uint64_t alone = PreviewDigest();
    Facet_DrawThreads = 2;
    EXPECT_EQ(PreviewDigest(), alone);
    Facet_DrawThreads = 0;
    bEpsImage = savedImage;
}

// Polygons of 5 to 16 corners crowded over the picture, some large, some transparent, every third with one of its
// edges hidden (past the eighth corner in the larger ones): the preview is the picture it has always been, byte for
// byte, on one thread and on several.
TEST_F(EpsTest, ThePreviewOfCrowdedPolygonsWithHiddenEdgesStaysTheSame)
{
    constexpr int n = 6000;
    LAYER* l = LAY_Create(0, 0, 0);
    LAY_ChangeCur(l, 0);
    uint32_t seed = 99;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (int k = 0; k < n; ++k) {
        const int count = 5 + k % 12;
        const float x = next() * 1200, y = next() * 900, radius = k % 59 == 0 ? 150.0f : 2.0f + 6.0f * next();
        uint32_t* corners = nullptr;  // the facet's own block
        ASSERT_EQ(AllocPtr2_(&corners, 0, count * int(sizeof(uint32_t))), 1);
        for (int c = 0; c < count; ++c) {
            const float angle = 6.2831853f * float(c) / float(count);
            const float px = x + radius * std::cos(angle), py = y + radius * std::sin(angle);
            corners[c] = uint32_t(l->iNbNode);
            Node_AddLone(l, px, -py, 0, 1);
            l->pNode[l->iNbNode - 1].xs = px, l->pNode[l->iNbNode - 1].ys = py;
        }
        ASSERT_EQ(Facet_Add(l, 1, 3 + k % 40, count, 0, 0, 0, 0, corners, 0, 0), 1);
        FACET* f = &l->pFacet[l->iNbFacet - 1];
        if (k % 13 == 0)
            f->wFlags |= FACET_TRANSPARENT;
        if (k % 3 == 0)
            FACET_NodeWords(f)[(k / 3) % count] |= NODEWORD_VIRTUAL;
    }
    Model_CalculAllLayerImageExtrema();
    Model_DisposePriorityList();
    ASSERT_EQ(Priority_Reserve(n), 1);
    for (int k = 0; k < n; ++k)
        pPriority[k] = PRIORITY{int16_t(k % 16), 16000.0f + float(k % 1000), l, k};
    iNbPriority = n;
    pCurPov->iRenderType = 2;
    pCurPov->dwFlags |= POV_COLOURS | POV_SHADING | POV_OUTLINES;
    ExpectThePreviewDigests(this, 16022390670482462511ull, 8866210559427360393ull);
}

}  // namespace

namespace {

TEST(EpsPreview, GreyLevelsAreInkFromTheTopRowFortyPixelsALine)
{
    // Three rows of 41 pixels: white, black, then transparent black (paper), mid red, and blue.
    const int w = 41, h = 3;
    std::vector<uint8_t> rgba(size_t(w) * h * 4, 0);
    for (int x = 0; x < w; ++x) {
        uint8_t* white = &rgba[size_t(x) * 4];
        white[0] = white[1] = white[2] = white[3] = 255;
        rgba[(size_t(w) + x) * 4 + 3] = 255;  // black
    }
    uint8_t* red = &rgba[(size_t(2) * w + 1) * 4];
    red[0] = 255, red[3] = 255;
    uint8_t* blue = &rgba[(size_t(2) * w + 40) * 4];
    blue[2] = 255, blue[3] = 255;
    const std::string text = eps::PreviewComments(rgba.data(), w, h);
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        ASSERT_NE(end, std::string::npos) << "every line ends in a line feed";
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "%%BeginPreview: 41 3 8 6");
    EXPECT_EQ(lines[1], "% " + std::string(80, '0'));
    EXPECT_EQ(lines[2], "% 00");
    EXPECT_EQ(lines[3], "% " + std::string(80, 'F'));
    EXPECT_EQ(lines[4], "% FF");
    // 255 - 0.299 x 255 = 179 for the red; 255 - 0.114 x 255 = 226 for the blue.
    EXPECT_EQ(lines[5], "% 00B3" + std::string(76, '0'));
    EXPECT_EQ(lines[6], "% E2");
    EXPECT_EQ(lines[7], "%%EndPreview");
    EXPECT_EQ(eps::PreviewComments(rgba.data(), 0, 3), "");
}

}  // namespace
