/*
 * Checks the text model reader and writer by what they leave in the layers, return, log and tell
 * the user. SetUp gives each test a fresh current layer and collects alert texts in alerts_, so a
 * test can check a message or print the last one when a read fails. Model texts go through
 * ReadText, which puts them in a file for Txt_Read; point lists go through Txt_AcceptGeo and then
 * Txt_ReadGeo. Tests that read several texts, or read back their own output, rebuild the layer
 * table in between, so that nothing from before can satisfy a check.
 */
#include "exchange/textfile.h"

#include <cstring>

#include "fixture.h"
#include "model/vector.h"
#include "panels/linestyle.h"
#include "platform/alerts.h"

namespace {

class TextFileTest : public ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        LAY_ChangeCur(LAY_Create(0, 0, 0), 0);
        // Answering with the default button lets a read that raises an alert run on without a
        // user, while its text is kept for the checks.
        plat::SetAlertResponder([this](const plat::AlertSpec& s) {
            alerts_.push_back(s.explanation);
            return s.defaultButton;
        });
    }
    void TearDown() override
    {
        // The responder set in SetUp captures this, so it must be replaced before the test object
        // is destroyed, or a later alert would write into a dead alerts_.
        plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
        ExchangeTest::TearDown();
    }

    int ReadText(const std::string& text)
    {
        Write("in.txt", text);
        FSRef ref = Ref("in.txt");
        return Txt_Read(&ref);
    }

    // Empty when nothing was told: back() on an empty vector is undefined, and failure messages
    // call this whether or not an alert came.
    std::string LastAlert() const { return alerts_.empty() ? std::string() : alerts_.back(); }

    std::vector<std::string> alerts_;
};

TEST_F(TextFileTest, WriteAndReadBackNodesVectorsFacetsAndObjects)
{
    LAYER* l = LayerWithNodes(5, {{123.456f, -0.5f, 12345678}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}});
    Vector_Add(l, 0, 1, 0, nullptr, 0, 0);
    Vector_Add(l, 1, 2, 0, nullptr, 0, 0);
    Vector_Add(l, 3, 4, 0, nullptr, 0, 0);
    Tri(l, 4, 0, 1, 2);
    uint32_t* poly = nullptr;
    // 20 bytes hold five 4-byte node indices; the spline's 12 bytes below hold three.
    AllocPtr2_(&poly, 0, 20);
    for (uint32_t k = 0; k < 5; ++k)
        poly[k] = k;
    Facet_Add(l, 1, 9, 5, 0, 0, 0, 0, poly, 0, 0);
    Group(l, "Caf\x8E", {0, 1, 2});  // Mac Roman e acute
    int32_t* spline = nullptr;
    AllocPtr2_(&spline, 0, 12);
    spline[0] = 2, spline[1] = 3, spline[2] = 4;
    Object_Add(l, "", spline, 3, DRAWTYPE_SPC, 0, 0, 0);
    FSSPEC spec = Spec("out.txt");
    ASSERT_EQ(Txt_WriteMAC(&spec), 1);
    std::string text = Read("out.txt");
    EXPECT_EQ(text.substr(0, 9), "TEXTVRK1\r");
    // Layer 5 announces 5 nodes, and node 0 is written as number 1, since the file counts from 1.
    // Coordinates carry eight digits whatever their size: 123.45600, 0.5000000, 12345678.
    EXPECT_NE(text.find("L5\t5\r1\t123.45600\t-0.5000000\t12345678\t"), std::string::npos) << text;
    // The file closes with byte 26 (0x1A), the end mark that the hand-written texts below also
    // use.
    EXPECT_EQ(text.back(), 26);

    // Emptying the table first means that layer 5 can only come from the text read back.
    LAY_FreeTable();
    ASSERT_EQ(LAY_InitTable(), 1);
    LAY_ChangeCur(LAY_Create(0, 0, 0), 0);
    ASSERT_EQ(ReadText(text), 1) << LastAlert();
    LAYER* r = LAY_GetPtr(5);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->iNbNode, 5);
    EXPECT_FLOAT_EQ(r->pNode[0].x, 123.456f);
    EXPECT_EQ(r->iNbVector, 3);
    EXPECT_GE(Vector_Exist(r, 3, 4, 1), 0);
    ASSERT_EQ(r->iNbFacet, 2);
    EXPECT_EQ(r->pFacet[0].iColor, 4);
    EXPECT_EQ(FACET_NodeCount(&r->pFacet[1]), 5);
    EXPECT_EQ(r->pFacet[1].iColor, 9);
    ASSERT_EQ(r->iNbObject, 2);
    // The order of the two objects is not relied on: the group is found by its name, and 1 - plain
    // is then the spline.
    int plain = std::strcmp(r->pObject[0].szName, "Caf\x8E") == 0 ? 0 : 1;
    EXPECT_STREQ(r->pObject[plain].szName, "Caf\x8E") << "accented names keep their characters";
    EXPECT_EQ(r->pObject[1 - plain].iDrawType, DRAWTYPE_SPN) << "closed splines come back open";
}

TEST_F(TextFileTest, CarriageReturnAndLineFeedFilesReadTheSame)
{
    // The header is in lower case here and is still accepted. Node 1 links to 2 and node 2 to 3,
    // which gives the two vectors; a star is an unused link. The object lists four numbers, 1 3 1
    // 2, and keeps three nodes.
    std::string text = "textvrk1\r\nL0\t3\r\n1\t0\t0\t0\t2\t*\t*\t*\r\n2\t1\t0\t0\t3\t*\t*\t*\r\n3\t0\t1\t0\t*\t*\t*\t*\r\n"
                       "F0\t1\r\n1\t7\t3\t1\t2\t3\r\nO0\t1\r\n1\t4\t1\t3\t1\t2\r\nGroup\r\n\x1A";
    ASSERT_EQ(ReadText(text), 1) << LastAlert();
    LAYER* l = LAY_GetPtr(0);
    EXPECT_EQ(l->iNbNode, 3);
    EXPECT_EQ(l->iNbVector, 2);
    ASSERT_EQ(l->iNbFacet, 1);
    EXPECT_EQ(l->pFacet[0].iColor, 7);
    ASSERT_EQ(l->iNbObject, 1);
    EXPECT_EQ(l->pObject[0].iNbNode, 3) << "a repeated node number is dropped";
}

TEST_F(TextFileTest, TheMonoVariantGivesFacetsTheFrontColour)
{
    int saved = iFrontColor;
    // In this variant a facet line has no colour field: after facet number 1 comes the count 3,
    // then the nodes. The colour has to come from this global, set to a value that can be
    // recognised.
    iFrontColor = 33;
    ASSERT_EQ(ReadText("TEXTVRK+\rL0\t3\r1\t0\t0\t0\t*\t*\t*\t*\r2\t1\t0\t0\t*\t*\t*\t*\r3\t0\t1\t0\t*\t*\t*\t*\r"
                       "F0\t1\r1\t3\t1\t2\t3\r\x1A"),
              1)
        << LastAlert();
    iFrontColor = saved;
    EXPECT_EQ(LAY_GetPtr(0)->pFacet[0].iColor, 33);
}

TEST_F(TextFileTest, OnlyHeaderAndEndMarkReadsNothingSuccessfully)
{
    EXPECT_EQ(ReadText("TEXTVRK1\r\x1A"), 1);
    EXPECT_EQ(LAY_GetPtr(0)->iNbNode, 0);
}

struct ErrorCase {
    const char* text;
    int error;
    int line;
};

TEST_F(TextFileTest, EveryBreachNamesItsErrorAndLine)
{
    const std::string nodes = "L0\t2\r1\t0\t0\t0\t*\t*\t*\t*\r2\t1\t0\t0\t*\t*\t*\t*\r";
    // Each text holds one breach, so the code expected is unambiguous. A node line needs four link
    // fields: two give 308, five give 399. Link 5 in a layer of one node gives 372. In the last
    // row the coordinate would fit a float and is still refused.
    const ErrorCase cases[] = {
        {"TEXTVRK2\r", 283, 1},
        {"TEXTVRK1\rQ", 1021, 2},
        {"TEXTVRK1\rF0\t1\r", 881, 2},                          // facets before their layer's nodes
        {"TEXTVRK1\rL2000\t1\r", 800, 2},                       // a layer number the model cannot make
        {"TEXTVRK1\rL2001\t1\r", 823, 2},
        {"TEXTVRK1\rL0\t0\r", 793, 2},
        {"TEXTVRK1\rL0\t2\r2\t0\t0\t0\t*\t*\t*\t*\r", 347, 3},   // node number out of sequence
        {"TEXTVRK1\rL0\t1\r1\t0\tx\t0\t*\t*\t*\t*\r", 419, 3},
        {"TEXTVRK1\rL0\t1\r1\t0\t0\t0\t5\t*\t*\t*\r", 372, 3},
        {"TEXTVRK1\rL0\t1\r1\t0\t0\t0\t*\t*\r", 308, 3},
        {"TEXTVRK1\rL0\t1\r1\t0\t0\t0\t*\t*\t*\t*\t*\r", 399, 3},
        // A coordinate past the model's range (past a float's: infinite once read) is as damaged as a letter.
        {"TEXTVRK1\rL0\t1\r1\t0\t1000000000000000000000000000000000000000\t0\t*\t*\t*\t*\r", 357, 3},
        {"TEXTVRK1\rL0\t1\r1\t0\t0\t2000000000000000000\t*\t*\t*\t*\r", 362, 3},
    };
    for (const ErrorCase& c : cases) {
        // A new table for each case keeps nodes read by one case out of the next; the facets-first
        // case, for one, needs layer 0 without nodes.
        LAY_FreeTable();
        ASSERT_EQ(LAY_InitTable(), 1);
        LAY_ChangeCur(LAY_Create(0, 0, 0), 0);
        alerts_.clear();
        // Past the header, an error between sections leaves no section unfinished: the header was read. Else the
        // reader answers that it took the file and told why it could not read it. A file whose first line is not a
        // text model's header is left to the other readers, and nothing is told.
        testing::internal::CaptureStderr();
        const int read = ReadText(c.text);
        // The capture ends before any assertion can leave the test, as googletest allows only one
        // stderr capture at a time.
        const std::string log = testing::internal::GetCapturedStderr();
        if (c.error == 283) {
            EXPECT_EQ(read, 0);
            EXPECT_NE(log.find("Not a text model: error 283: "), std::string::npos) << log;
            EXPECT_TRUE(alerts_.empty()) << LastAlert();
            continue;
        }
        EXPECT_EQ(read, c.error == 1021 ? 1 : -1) << c.text;
        EXPECT_NE(log.find("Text model not read: error " + std::to_string(c.error) + " on line " +
                           std::to_string(c.line) + ","),
                  std::string::npos)
            << c.text << " logged " << log;
        // The user is told in words where the file is damaged, never the reader's code.
        ASSERT_EQ(alerts_.size(), 1u) << c.text;
        // rfind from position 0 can only match at the start, so this checks how the alert begins.
        EXPECT_EQ(LastAlert().rfind("\u201cin.txt\u201d cannot be read: its line " + std::to_string(c.line) +
                                        " is damaged at character ",
                                    0),
                  0u)
            << c.text << " gave " << LastAlert();
        EXPECT_EQ(LastAlert().find(std::to_string(c.error)), std::string::npos) << LastAlert();
        const char* outcome = c.error == 1021 ? "What comes before it was opened." : "It was not opened.";
        EXPECT_NE(LastAlert().find(outcome), std::string::npos) << c.text << " gave " << LastAlert();
    }
    // These follow two good nodes: a facet of two nodes, one that declares three but lists two,
    // one naming node 9, a second node section for layer 0, and an object whose name line is
    // empty.
    const ErrorCase withNodes[] = {
        {"F0\t1\r1\t1\t2\t1\t2\r", 491, 0},
        {"F0\t1\r1\t1\t3\t1\t2\r", 454, 0},
        {"F0\t1\r1\t1\t3\t1\t2\t9\r", 441, 0},
        {"L0\t1\r", 824, 0},
        {"O0\t1\r1\t2\t1\t2\r\r", 657, 0},
    };
    for (const ErrorCase& c : withNodes) {
        LAY_FreeTable();
        ASSERT_EQ(LAY_InitTable(), 1);
        LAY_ChangeCur(LAY_Create(0, 0, 0), 0);
        alerts_.clear();
        testing::internal::CaptureStderr();
        ReadText("TEXTVRK1\r" + nodes + c.text);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("Text model not read: error " + std::to_string(c.error) + " "), std::string::npos)
            << c.text << " logged " << log;
        EXPECT_NE(LastAlert().find(" cannot be read: its line "), std::string::npos) << c.text << " gave "
                                                                                    << LastAlert();
    }
}

TEST_F(TextFileTest, AStoppedNodeSectionKeepsNoVectorTowardsUnreadNodes)
{
    // Node 1 links to node 3, but reading stops at node 2's bad link. Node 1 stays, and its vector
    // must not, as it would point at a node that does not exist.
    EXPECT_EQ(ReadText("TEXTVRK1\rL0\t3\r1\t0\t0\t0\t3\t*\t*\t*\r2\t1\t0\t0\tbad\t*\t*\t*\r"), -1);
    LAYER* l = LAY_GetPtr(0);
    EXPECT_EQ(l->iNbNode, 1);
    EXPECT_EQ(l->iNbVector, 0);
}

TEST_F(TextFileTest, SplineNamesAreOptional)
{
    const std::string nodes = "L0\t3\r1\t0\t0\t0\t*\t*\t*\t*\r2\t1\t0\t0\t*\t*\t*\t*\r3\t0\t1\t0\t*\t*\t*\t*\r";
    // The line after the first spline is already the second spline's, so the reader has to tell a
    // name from a numbered line.
    ASSERT_EQ(ReadText("TEXTVRK1\r" + nodes + "S0\t2\r1\t2\t1\t2\r2\t2\t2\t3\rArc\r\x1A"), 1) << LastAlert();
    LAYER* l = LAY_GetPtr(0);
    ASSERT_EQ(l->iNbObject, 2);
    int named = 0;
    for (int o = 0; o < 2; ++o)
        named += std::strncmp(l->pObject[o].szName, "Arc", 3) == 0;
    EXPECT_EQ(named, 1) << "the first spline has no name line, the second is named Arc";
}

TEST_F(TextFileTest, PointListsAreThreeFieldsALine)
{
    // Leading spaces and runs of spaces are accepted, and either CR or LF ends the line. A fourth
    // field, a trailing space or an empty field between two tabs is not.
    struct {
        const char* line;
        bool point;
    } shapes[] = {{"1\t2\t3\n", true},   {"  1   2  3\r", true}, {"1 2 3 4\n", false},
                  {"1 2 3 \n", false},   {"1\t\t2\t3\n", false}, {"1 2\n", false}};
    for (auto& s : shapes) {
        const char* end = nullptr;
        EXPECT_EQ(Txt_IsPointLine(s.line, s.line + std::strlen(s.line), &end), s.point) << s.line;
    }
    // The list ends at the first line that is not a point, so 10 11 12 is not read and three nodes
    // remain.
    Write("p.xyz", "1 2 3\r\n4\t5\t6\r\n7 8 9\r\nend of the list\r\n10 11 12\r\n");
    FSRef ref = Ref("p.xyz");
    EXPECT_TRUE(Txt_AcceptGeo(&ref));
    // Cleared first, so that finding it set afterwards proves that the read turns the nodes on.
    pCurPov->dwFlags &= ~POV_SHOWNODES;
    ASSERT_EQ(Txt_ReadGeo(&ref), 1);
    ASSERT_EQ(pLayerCur->iNbNode, 3);
    EXPECT_FLOAT_EQ(pLayerCur->pNode[2].z, 9);
    EXPECT_TRUE(pCurPov->dwFlags & POV_SHOWNODES);
    // The second line alone would pass; the four fields of the first are enough to refuse the
    // file.
    Write("q.xyz", "1 2 3 4\n5 6 7\n");
    FSRef notList = Ref("q.xyz");
    EXPECT_FALSE(Txt_AcceptGeo(&notList));
}

TEST_F(TextFileTest, PointsOutOfTheModelsRangeAreLeftOutAndTold)
{
    Write("far.xyz", "1 2 3\nnan 0 0\n4 5 6\n1e300 0 0\n0 inf 0\n7 8 9\n");
    FSRef ref = Ref("far.xyz");
    ASSERT_TRUE(Txt_AcceptGeo(&ref));
    alerts_.clear();
    ASSERT_EQ(Txt_ReadGeo(&ref), 1);
    ASSERT_EQ(pLayerCur->iNbNode, 3);
    for (int n = 0; n < 3; ++n)
        EXPECT_FLOAT_EQ(pLayerCur->pNode[n].z, float(3 * n + 3));
    // One alert covers all three points, rather than one for each.
    ASSERT_EQ(alerts_.size(), 1u);
    EXPECT_EQ(alerts_[0], "\u201c" "far.xyz\u201d: 3 points were left out, a coordinate not being a finite number within the "
                          "model's range (line 2 is the first). The rest of the file was read.");
}

}  // namespace

namespace {

// The text ends after two nodes with no end mark, so the read answers 0, yet the nodes it did find
// are kept.
TEST_F(TextFileTest, AHugeDeclaredCountReservesOnlyWhatTheFileCanHold)
{
    // Two nodes in the file, 300 million declared: the reader must not reserve gigabytes for them.
    EXPECT_EQ(ReadText("TEXTVRK1\rL0\t300000000\r1\t0\t0\t0\t*\t*\t*\t*\r2\t1\t0\t0\t*\t*\t*\t*\r"), 0);
    LAYER* l = LAY_GetPtr(0);
    EXPECT_EQ(l->iNbNode, 2);
    // Measures the block really allocated: under 1 MiB, where 300 million nodes would take 3.6 GB
    // for three 4-byte coordinates each.
    EXPECT_LT(_msize(l->pNode), 1 << 20);
}

}  // namespace
