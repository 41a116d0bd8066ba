/*
 * Writes and reads the two exchange formats STL and GSI through small models and compares the text
 * or the resulting layers with known values. The STL tests build facets, save them and read the
 * file back, also checking that the document itself is left unchanged. The GSI tests go both ways,
 * from layers to lines of points and from lines to new layers named after their batch. Messages to
 * the user are caught by a replaced alert responder, which must be put back before the list it
 * fills goes out of scope. World units are global, so the GSI class saves and restores them.
 */
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "exchange/gsi.h"
#include "exchange/stl.h"
#include "fixture.h"
#include "panels/grid.h"
#include "panels/linestyle.h"
#include "platform/alerts.h"
#include "shell/metrics.h"

namespace {

class StlTest : public ExchangeTest {};

TEST_F(StlTest, ATriangleIsWrittenWithTheOutwardNormalAndReversedVertices)
{
    LAYER* l = LayerWithNodes(0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Nodes 0, 1, 2 run counter-clockwise seen from above, which would point up. The file has them
    // as 2, 1, 0 with a normal pointing down, so order and normal still agree.
    Tri(l, 1, 0, 1, 2);
    FSSPEC spec = Spec("t.stl");
    ASSERT_EQ(STL_FileSave(&spec), 1);
    std::string expected = "solid t.stl\r\n"
                           "   facet normal -0.000000 -0.000000 -1.000000\r\n"
                           "      outer loop\r\n"
                           "         vertex 0.000000 1.000000 0.000000\r\n"
                           "         vertex 1.000000 0.000000 0.000000\r\n"
                           "         vertex 0.000000 0.000000 0.000000\r\n"
                           "      endloop\r\n"
                           "   endfacet\r\n"
                           "endsolid t.stl\r\n";
    // The sign of a zero component is the arithmetic's: compare the values.
    auto unsignedZeros = [](std::string t) {
        for (size_t at; (at = t.find("-0.000000")) != std::string::npos;)
            t.erase(at, 1);
        return t;
    };
    EXPECT_EQ(unsignedZeros(Read("t.stl")), unsignedZeros(expected));
}

TEST_F(StlTest, ADegenerateTriangleGetsAZeroNormal)
{
    LAYER* l = LayerWithNodes(0, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 1}});
    // Both triangles have no area, so their cross product has length 0. Dividing by that length
    // would print "nan", which is not a number an STL reader can use.
    Tri(l, 1, 0, 1, 2);  // three nodes on a line
    Tri(l, 1, 0, 0, 3);  // two nodes the same
    FSSPEC spec = Spec("flat.stl");
    ASSERT_EQ(STL_FileSave(&spec), 1);
    const std::string text = Read("flat.stl");
    EXPECT_EQ(text.find("nan"), std::string::npos) << text;
    size_t at = 0;
    int zeros = 0;
    // Moving on by one character keeps the next search from finding the same match again.
    while ((at = text.find("facet normal 0.000000 0.000000 0.000000\r\n", at)) != std::string::npos)
        ++zeros, ++at;
    EXPECT_EQ(zeros, 2) << text;
}

// A facet that cannot be cut into triangles stops the export, and the user is told in words which layer holds it.
TEST_F(StlTest, AFacetThatCannotBeCutStopsTheExportAndSaysWhere)
{
    std::vector<plat::AlertSpec> alerts;
    // Answers with the default button, so the export goes on without waiting for a user, and keeps
    // the alert for the checks below.
    plat::SetAlertResponder([&alerts](const plat::AlertSpec& s) {
        alerts.push_back(s);
        return s.defaultButton;
    });
    LAYER* l = LayerWithNodes(0, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    // The layer's name is stored in Mac Roman, where 8E is the accented e. The alert must show it
    // as UTF-8, so this also tests the conversion.
    std::snprintf(l->szName, sizeof l->szName, "Caf\x8E");  // Mac Roman e acute
    Quad(l, 1, 0, 1, 2, 3);  // four nodes on a line
    FSSPEC spec = Spec("line.stl");
    EXPECT_EQ(STL_FileSave(&spec), 0);
    // The earlier responder holds a reference to the local list, so it is replaced before an
    // assertion can leave the test.
    plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message,
              "A facet of the layer \u201cCaf\u00e9\u201d cannot be cut into triangles (its nodes may lie on one line).");
    EXPECT_EQ(alerts[0].explanation.rfind("The STL file was not written.", 0), 0u) << alerts[0].explanation;
    EXPECT_EQ(Read("line.stl"), "");
}

TEST_F(StlTest, QuadranglesAreSplitInTheFileOnlyAndNegativeModelsMovedIntoThePositiveOctant)
{
    // The lowest x, y and z are -2, 5 and 1. Each is brought to 0, the positive ones too, so the
    // corner (-2, 7, 3) becomes (0, 2, 2).
    LAYER* l = LayerWithNodes(0, {{-2, 5, 1}, {0, 5, 1}, {0, 7, 1}, {-2, 7, 3}});
    Quad(l, 1, 0, 1, 2, 3);
    std::vector<std::string> told;
    plat::SetAlertResponder([&](const plat::AlertSpec& s) {
        told.push_back(s.message);
        return s.defaultButton;
    });
    Write("q.stl", std::string(5000, 'x'));  // an older, longer file leaves no tail
    FSSPEC spec = Spec("q.stl");
    // The warning about negative coordinates does not stop the export: the result is still 1 and
    // the file is complete.
    ASSERT_EQ(STL_FileSave(&spec), 1);
    plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "The model has negative coordinates");
    // An export never changes the document: the quadrangle stays whole, its two triangles are in the file only.
    ASSERT_EQ(l->iNbFacet, 1) << "the export split the document's quadrangle";
    EXPECT_EQ(FACET_NodeCount(&l->pFacet[0]), 4);
    std::string text = Read("q.stl");
    size_t facets = 0;
    // Counting the closing words gives the number of triangles, since each facet in the file has
    // one "endfacet".
    for (size_t at = 0; (at = text.find("endfacet", at)) != std::string::npos; ++at)
        ++facets;
    EXPECT_EQ(facets, 2u) << text;
    const std::string last = "endsolid q.stl\r\n";
    EXPECT_EQ(text.substr(text.size() - last.size()), last) << "no tail of the old file";
    EXPECT_NE(text.find("vertex 0.000000 0.000000 0.000000\r\n"), std::string::npos) << "moved by (2, -5, -1)";
    EXPECT_NE(text.find("vertex 0.000000 2.000000 2.000000\r\n"), std::string::npos);
    // The old x of -2 must be gone from every vertex, and not only from the one moved to the
    // origin.
    EXPECT_EQ(text.find("-2.000000"), std::string::npos);
}

TEST_F(StlTest, CornersBelowZeroOnlyByRoundingAreZeroAndNotMoved)
{
    // A 12 m wall's corners computed a hair below zero: no warning, no translation, no "-0.000000" in the file.
    LAYER* l = LayerWithNodes(0, {{-1e-7f, 0, -0.0f}, {12, -2e-7f, 0}, {12, 0.3f, 2.8f}, {0, 0.3f, 2.8f}});
    Quad(l, 1, 0, 1, 2, 3);
    std::vector<std::string> told;
    plat::SetAlertResponder([&](const plat::AlertSpec& s) {
        told.push_back(s.message);
        return s.defaultButton;
    });
    FSSPEC spec = Spec("wall.stl");
    ASSERT_EQ(STL_FileSave(&spec), 1);
    plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
    // The first message is read only when this check fails, and then the list has at least one
    // entry.
    EXPECT_TRUE(told.empty()) << told[0];
    const std::string text = Read("wall.stl");
    // The far corner keeps its 12 m, 0.3 m and 2.8 m exactly, which shows that nothing was shifted
    // by the tiny negative values.
    EXPECT_NE(text.find("vertex 12.000000 0.300000 2.800000\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("vertex 0.000000 0.000000 0.000000\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("vertex -"), std::string::npos) << "no corner is written below zero: " << text;
}

TEST_F(StlTest, OurFileIsReadByOtherToolsAsAClosedSolid)
{
    // The shell's command -v returns a value other than 0 when a tool is absent. Both tools are
    // needed, so the lack of either one skips the test and does not fail it.
    if (std::system("command -v admesh > /dev/null 2>&1") != 0 || std::system("command -v assimp > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "admesh and assimp-utils are installed by scripts/install-deps.sh";
    // A closed cube of twelve triangles, every one oriented outward.
    LAYER* l = LayerWithNodes(0, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
    // By the right-hand rule these faces point inwards: 0, 1, 2, 3 on z = 0 points up. The writer
    // reverses the order, so in the file they point outwards and the volume comes out as +1.
    const uint32_t quads[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
    for (auto& q : quads)
        Quad(l, 1, q[0], q[1], q[2], q[3]);
    FSSPEC spec = Spec("cube.stl");
    ASSERT_EQ(STL_FileSave(&spec), 1);
    std::string report = Path("admesh.txt");
    ASSERT_EQ(std::system(("admesh " + Path("cube.stl") + " > " + report + " 2>&1").c_str()), 0);
    std::string text = Read("admesh.txt");
    // Six quadrangles give twelve triangles. The labels are compared with the spacing that admesh
    // prints, so a change in its layout would fail here although the file is right.
    EXPECT_NE(text.find("Number of facets                 :    12"), std::string::npos) << text;
    EXPECT_NE(text.find("Total disconnected facets        :     0"), std::string::npos) << text;
    // No backwards edges means that neighbouring triangles agree on which side is out.
    EXPECT_NE(text.find("Backwards edges       :     0"), std::string::npos) << text;
    EXPECT_NE(text.find("Volume   :  1.000000"), std::string::npos) << text;
    ASSERT_EQ(std::system(("assimp info " + Path("cube.stl") + " > " + Path("assimp.txt") + " 2>&1").c_str()), 0);
    std::string info = Read("assimp.txt");
    EXPECT_NE(info.find("Faces:              12"), std::string::npos) << info;
    EXPECT_NE(info.find("Minimum point      (0.000000 0.000000 0.000000)"), std::string::npos) << info;
    EXPECT_NE(info.find("Maximum point      (1.000000 1.000000 1.000000)"), std::string::npos) << info;
}

class GsiTest : public ExchangeTest {
protected:
    // Fixes the model unit to the metre, so that one unit is 1000 mm in the files. The code and
    // the factor to centimetres describe the same unit and have to be changed together.
    void SetUp() override
    {
        ExchangeTest::SetUp();
        savedUnit_ = iWorldUnitCode;
        savedCm_ = flCurrentModelUnitToCm;
        iWorldUnitCode = 3;  // the metre
        flCurrentModelUnitToCm = 100;
    }
    // Puts the globals back before the base class cleans up, so that no later test runs in another
    // unit.
    void TearDown() override
    {
        iWorldUnitCode = savedUnit_;
        flCurrentModelUnitToCm = savedCm_;
        ExchangeTest::TearDown();
    }
    int savedUnit_ = 3;
    float savedCm_ = 100;
};

TEST_F(GsiTest, PointsAreWrittenInMillimetresAndNumberedAcrossLayers)
{
    LayerWithNodes(3, {{1.2345f, 0, -0.05f}, {0, -0.0004f, 0}, {1, 1, 1}});
    LayerWithNodes(4, {{2, 2, 2}, {3, 3, 3}});
    FSSPEC spec = Spec("p.gsi");
    ASSERT_EQ(GSI_Write(&spec), 1);
    auto lines = Lines(Read("p.gsi"), "\r\n");
    ASSERT_EQ(lines.size(), 5u);
    // Coordinates become whole millimetres by cutting, not rounding: 1.2345 m is 1234.5 mm and is
    // written as 1234. The sign stands apart from the sixteen digits, so -0.05 m is a minus
    // followed by 50.
    EXPECT_EQ(lines[0], "*110001+VRK003N000000000 81...0+0000000000001234 82...0+0000000000000000 "
                        "83...0-0000000000000050 ");
    EXPECT_EQ(lines[1].substr(0, 24), "*110002+VRK003N000000001") << "-0.4 mm truncates to +0";
    EXPECT_NE(lines[1].find("82...0+0000000000000000"), std::string::npos);
    // The number after the star runs on through the layers, so the first point of the second layer
    // is 110004. The number after N starts again at 0 in each layer.
    EXPECT_EQ(lines[3].substr(0, 24), "*110004+VRK004N000000000");
    EXPECT_EQ(lines[4].substr(0, 24), "*110005+VRK004N000000001");
}

TEST_F(GsiTest, PointLinesAndAStationAreReadIntoBatchLayers)
{
    // Both points have the same x. The first gives it as 1234 with unit code 0, in millimetres,
    // and the second as 12340 with unit code 6; both must come out as 1.234 m. The line without a
    // star adds no point.
    Write("s.gsi", "*110001+VRK003N000000000 81...0+0000000000001234 82...0+0000000000002000 "
                   "83...0+0000000000000500 \r\n"
                   "*110002+VRK003N000000001 81...6+0000000000012340 82...6+0000000000020000 "
                   "83...6+0000000000005000 \r\n"
                   "GSI-8 line without a star\r\n"
                   "*840000+0000000000010000 850000+0000000000020000 860000+0000000000001000 "
                   "870000+0000000000000000 880000+0000000000001500 \r\n");
    FSRef ref = Ref("s.gsi");
    EXPECT_TRUE(GSI_Accept(&ref));
    LineStyle_SetDefaultStyle(&csCurrentStyle);
    // A copy of the whole style is kept and compared byte by byte, so a change to any field by the
    // reader would show.
    const LINESTYLE before = csCurrentStyle;
    ASSERT_EQ(GSI_ReadFile(&ref, true), 1);
    EXPECT_EQ(std::memcmp(&csCurrentStyle, &before, sizeof before), 0) << "the user's current line style is kept";
    LAYER* nodes0 = nullptr;
    LAYER* station1 = nullptr;
    // The layers are found by name because the test does not know which places the reader has
    // given them.
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        if (std::string(pLayer[s]->szName) == "BATCH#000 - Nodes")
            nodes0 = pLayer[s];
        if (std::string(pLayer[s]->szName) == "BATCH#001 - Station")
            station1 = pLayer[s];
    }
    ASSERT_TRUE(nodes0);
    ASSERT_TRUE(station1);
    ASSERT_EQ(nodes0->iNbNode, 2);
    EXPECT_NEAR(nodes0->pNode[0].x, 1.234, 1e-6);
    EXPECT_NEAR(nodes0->pNode[0].y, 2.0, 1e-6);
    EXPECT_NEAR(nodes0->pNode[0].z, 0.5, 1e-6);
    EXPECT_NEAR(nodes0->pNode[1].x, 1.234, 1e-6) << "unit code 6: tenths of a millimetre";
    EXPECT_EQ(nodes0->iNbVector, 1) << "the points of a batch are joined";
    EXPECT_STREQ(nodes0->pObject[0].szName, "000000");
    // The station is a drawn symbol of ten nodes and twelve vectors, and the object found below
    // must hold all ten of them.
    ASSERT_EQ(station1->iNbNode, 10);
    EXPECT_EQ(station1->iNbVector, 12);
    bool symbol = false;
    for (int o = 0; o < station1->iNbObject; ++o)
        symbol = symbol || (std::string(station1->pObject[o].szName) == "Station-001" && station1->pObject[o].iNbNode == 10);
    EXPECT_TRUE(symbol);
    // The station's height is 1000 mm and the instrument's 1500 mm, so the apex lies at 1.0 + 1.5
    // = 2.5 m.
    EXPECT_NEAR(station1->pNode[4].z, 2.5, 1e-6) << "the apex at station height plus instrument height";
    // The station's x is 10000 mm, or 10 m. The origin lies half a grid size before it, which puts
    // the middle of the grid on the station.
    EXPECT_NEAR(flGridOrg[0], 10 - 0.5 * flGridSize[0], 1e-3) << "the grid is centred on the station";
    EXPECT_NEAR(flThirdCote[0], 1.0, 1e-6);
}

// The last point of a file that ends without a line end is read; millimetres become inches in a model in inches.
TEST_F(GsiTest, TheLastLineWithoutItsEndAndModelsInInches)
{
    const std::string point = "*110001+VRK003N000000000 81...0+0000000000000254 82...0+0000000000000508 "
                              "83...0+0000000000002540 ";
    Write("last.gsi", point + "\r\n" + "*110002+VRK003N000000001 81...0+0000000000001000 82...0+0000000000002000 "
                                          "83...0+0000000000003000 ");
    // The first x is 254 mm: 0.254 in metres, and 10 in inches of 25.4 mm.
    struct Case {
        int unit;
        double x, y, z;  // the first point in model units
    } cases[] = {{3, 0.254, 0.508, 2.54}, {7, 10, 20, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        // Empties the table for each round. Otherwise the search by name could find the layer read
        // in the round before, with coordinates in the other unit.
        LAY_InitTable();
        iWorldUnitCode = c.unit;
        // The factor is worked out from the new unit code, so it has to be set after the code and
        // before the file is read.
        flCurrentModelUnitToCm = Metrics_CalculCurrentModelUnitToCm(c.unit);
        FSRef ref = Ref("last.gsi");
        ASSERT_EQ(GSI_ReadFile(&ref, false), 1);
        LAYER* nodes0 = nullptr;
        for (int s = iFirstLayer; s <= iLastLayer; ++s)
            if (pLayer[s] && std::string(pLayer[s]->szName) == "BATCH#000 - Nodes")
                nodes0 = pLayer[s];
        ASSERT_TRUE(nodes0);
        ASSERT_EQ(nodes0->iNbNode, 2) << "the last line is read";
        EXPECT_NEAR(nodes0->pNode[0].x, c.x, 1e-5 * c.x);
        EXPECT_NEAR(nodes0->pNode[0].y, c.y, 1e-5 * c.y);
        EXPECT_NEAR(nodes0->pNode[0].z, c.z, 1e-5 * c.z);
        // The second x is 1000 mm against 254 mm for the first, so it is the first times 1000 /
        // 254 in either unit: about 3.937 m or 39.37 inches.
        EXPECT_NEAR(nodes0->pNode[1].x, c.x * 1000 / 254, 1e-5 * c.x);
    }
}

// A coordinate that is not a finite number (an exponent past a double's) leaves its point out, and the user is told.
TEST_F(GsiTest, APointOutOfTheModelsRangeIsLeftOut)
{
    // The y of the second point fills its sixteen characters with 1e999, which is too large for a
    // double and becomes infinite. The first point is good and must still be read.
    Write("far.gsi", "*110001+VRK003N000000000 81...0+0000000000000254 82...0+0000000000000508 83...0+0000000000002540 \r\n"
                     "*110002+VRK003N000000001 81...0+0000000000001000 82...0+000000000001e999 83...0+0000000000003000 \r\n");
    std::vector<std::string> told;
    plat::SetAlertResponder([&](const plat::AlertSpec& s) {
        told.push_back(s.explanation);
        return s.defaultButton;
    });
    FSRef ref = Ref("far.gsi");
    // Leaving a point out is not a failure: the result is 1, the good point stays, and a single
    // alert gives the count and the line, counted from 1.
    ASSERT_EQ(GSI_ReadFile(&ref, false), 1);
    plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
    int nodes = 0;
    for (int s = iFirstLayer; s <= iLastLayer; ++s)
        if (pLayer[s] && std::string(pLayer[s]->szName) == "BATCH#000 - Nodes")
            nodes = pLayer[s]->iNbNode;
    EXPECT_EQ(nodes, 1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("1 point was left out, a coordinate not being a finite number within the model's range "
                           "(line 2)"),
              std::string::npos)
        << told[0];
}

TEST_F(GsiTest, GsiEightFilesAreNotTakenForGsiSixteen)
{
    // The line has no star at its start, and its values have eight digits after the sign, not
    // sixteen.
    Write("g8.gsi", "110001+00000001 81..00+00001234\r\n");
    FSRef ref = Ref("g8.gsi");
    EXPECT_FALSE(GSI_Accept(&ref));
    // Refusing the format is the task of GSI_Accept. GSI_ReadFile passes over a line it does not
    // know and still reports success.
    ASSERT_EQ(GSI_ReadFile(&ref, false), 1) << "nothing to read still succeeds";
}

}  // namespace
