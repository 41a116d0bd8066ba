// The pipe tool: tubes swept from a cube, a cylinder and a grid patch, the editing of its stages, its direction
// dials, and its backbone files (their layout, their checks on reading, their names).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "meshlib/nusko.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "platform/events.h"
#include "platform/files.h"
#include "sculpt/backbone.h"
#include "sculpt/pipedial.h"
#include "sculpt/pipetool.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "view/selection.h"
#include "windowing/files.h"
#include "shapes.h"

namespace {

// The parameter is a reference to an array of five chars, so a literal that is not four characters
// plus its closing zero fails to compile instead of giving a wrong field code.
uint32_t FC(const char (&s)[5]) { return plat::FourCC(s); }

// Gives each test an empty current layer in a fresh layer table, a pushed nusko context and an
// initialised pipe. The sweep test also calls TearDown and SetUp itself between cases, so the two
// must stay exact opposites and be repeatable within one process.
class Pipe : public ::testing::Test {
public:
    void SetUp() override
    {
        // Static storage keeps the count, the name and the argument list alive after SetUp
        // returns, and later calls pass the same objects again.
        static int argc = 1;
        static char name[] = "test_sculpt";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(plat::InitApplication(argc, argv));
        ASSERT_EQ(LAY_InitTable(), 1);
        ASSERT_EQ(NkPushContext(), 1);
        layer = LAY_Create(1, 0, 0);
        ASSERT_NE(layer, nullptr);
        pLayerCur = layer;
        PIPE_Init(&pipe);
    }
    void TearDown() override
    {
        // The meshes are removed while the context is still pushed, and pLayerCur is cleared
        // before the table is freed so that the global is not left pointing at a layer that is
        // gone.
        NkRemoveMeshes();
        NkPopContext();
        pLayerCur = nullptr;
        LAY_FreeTable();
    }
    // On an empty layer a node's index is its place in the list, counted from 0; the facets are
    // built with these indices.
    void nodes(const std::vector<std::array<float, 3>>& p)
    {
        for (const auto& q : p)
            Node_AddLone(layer, q[0], q[1], q[2], 0);
    }
    // The 3 is the corner count, so the fourth index is only a filler 0 here.
    void tri(uint32_t a, uint32_t b, uint32_t c) { Facet_Add(layer, 1, 5, 3, a, b, c, 0, nullptr, 0, 0); }
    void select(const std::vector<int>& facets)
    {
        for (int f : facets)
            Facet_AddToSelection(layer, f, 1, 0, 0, nullptr);
    }
    shapes::Sides sides() const { return shapes::SidesOf(layer); }
    // Between PIPE_BuildCage and PIPE_RestoreLayer the marked facets are those outside the
    // section; after the restore, and after a finished sweep, the count must be 0.
    int marked() const
    {
        int n = 0;
        for (int f = 0; f < layer->iNbFacet; ++f)
            n += (layer->pFacet[f].wFlags & FACET_CAGEMARK) != 0;
        return n;
    }
    LAYER* layer = nullptr;
    PIPE3D pipe;
};

// Each body with the facets to sweep, and what the tube gives: the layer's nodes and facets after, the tube's
// nodes, whether the layer is a closed surface after it.
TEST_F(Pipe, TubesOfACubeACylinderAndAGridPatchAreClosedAndConsistentlyWound)
{
    // tubeNodes counts the nodes of the tube's own object, which takes in nodes of the body too:
    // 12 for the cube with one stage, though the sweep added only four. For the cylinder it stays
    // two below the layer's count, 19 against 21.
    struct Case {
        const char* body;
        int stages;
        int nodes, facets, tubeNodes;
        bool closed;
    };
    // Cube, top face swept: its four ring nodes stay, each stage adds a ring of four, the four sides are walls and
    // the top moves to the end: 8 + 4 k nodes, 5 + 4 k + 1 facets. Cylinder, the top fan of six triangles: the
    // centre node is left aside, each stage a ring of six, the fan copied to the end with a centre of its own.
    // Grid patch (2 x 2, all of it): the patch stays as the start cap, each stage a ring of eight around it,
    // the patch again at the end with its middle node.
    const Case cases[] = {{"cube", 1, 12, 10, 12, true},      {"cube", 3, 20, 18, 20, true},
                          {"cylinder", 1, 21, 24, 19, true},  {"cylinder", 2, 27, 30, 25, true},
                          {"grid", 1, 18, 16, 18, true},      {"grid", 2, 26, 24, 26, true}};
    // The expected figures follow from the bodies. The cylinder starts with 14 nodes and 18
    // facets; two stages add 2 x 6 ring nodes and one end centre, giving 27 nodes, while 6 fan
    // facets leave and 12 walls and 6 end triangles come, giving 18 - 6 + 12 + 6 = 30 facets.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.body) + " with " + std::to_string(c.stages) + " stages");
        // The framework has already run SetUp once, so each case first takes down what is there;
        // the SetUp of the last case is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        std::string body = c.body;
        if (body == "cube") {
            shapes::Cube(layer);
            select({1});
        } else if (body == "cylinder") {
            shapes::Cylinder(layer);
            select({2, 5, 8, 11, 14, 17});
        } else {
            shapes::Grid(layer);
            select({0, 1, 2, 3});
        }
        // Taken before the sweep changes the count; it is needed again at the end to tell the kept
        // facets from the made ones.
        const int facetsBefore = layer->iNbFacet;
        // Needs the selection made above: the selected facets become the section and the others
        // are marked.
        ASSERT_TRUE(PIPE_BuildCage(&pipe, layer));
        // The cube gives 6 - 1 = 5, the cylinder 18 - 6 = 12, and the patch 4 - 4 = 0 because all
        // of it is swept.
        EXPECT_EQ(marked(), facetsBefore - int(pipe.section.size()));
        // The cage brings its first stage with it. The 1.732 expected for the cylinder is the
        // square root of 3, the distance between opposite sides of a hexagon of radius 1.
        ASSERT_EQ(pipe.stages.size(), 1u);
        // The first stage is as long as the section is narrow.
        EXPECT_NEAR(pipe.stages[0].length, body == "grid" ? 2.0f : body == "cube" ? 1.0f : 1.732f, 0.01f);
        // A known length makes the height of the end predictable: 1 + 2 = 3 for the cube and the
        // cylinder, 0 + 2 = 2 for the patch.
        pipe.stages[0].length = 2;
        // Counting starts at 1 because the stage made with the cage is the first. The added stages
        // have a phi of their own, so the height of the end is checked only for a single stage.
        for (int k = 1; k < c.stages; ++k) {
            NkExtrusionSegment s = PIPE_NewStage();
            s.phi = -30;
            s.length = 1.5f;
            PIPE_AddStage(&pipe, s, 0);
        }
        // The marks of the cage are taken off before the sweep, so that a mark found after
        // PIPE_Generate can only be one that the sweep itself left behind.
        PIPE_RestoreLayer(&pipe, layer);
        EXPECT_EQ(marked(), 0);
        ASSERT_TRUE(PIPE_Generate(&pipe, layer));
        EXPECT_EQ(layer->iNbNode, c.nodes);
        EXPECT_EQ(layer->iNbFacet, c.facets);
        EXPECT_EQ(marked(), 0) << "the excluded marks are put back";
        // twice must be 0 on a consistently wound surface, and border must be 0 on a closed one.
        const shapes::Sides s = sides();
        EXPECT_EQ(s.twice, 0);
        if (c.closed) {
            EXPECT_EQ(s.border, 0);
            // Wound as the model's solids are, as the body it grows from: clockwise seen from outside.
            EXPECT_LT(shapes::Volume(layer), 0);
        }
        // The tube goes out of the body, along the section's outward normal (+z for the three): the cube's and
        // the cylinder's tops are at z 1, the patch at 0.
        float top = -1e9f, bottom = 1e9f;
        for (int k = 0; k < layer->iNbNode; ++k)
            top = std::max(top, layer->pNode[k].z), bottom = std::min(bottom, layer->pNode[k].z);
        if (c.stages == 1) {
            EXPECT_NEAR(top, body == "grid" ? 2.0f : 3.0f, 1e-4);
        }
        EXPECT_EQ(bottom, 0.0f) << "nothing goes below the body";
        ASSERT_GE(layer->iNbObject, 1);
        // The tube's object is the last in the table; the check before this line keeps the index
        // from being -1.
        const OBJECT& tube = layer->pObject[layer->iNbObject - 1];
        EXPECT_STREQ(tube.szName, "TUBE");
        EXPECT_EQ(tube.iNbNode, c.tubeNodes);
        EXPECT_EQ(tube.iDrawType, DRAWTYPE_CAGE) << "a sound surface is a cage object";
        // The flagged facets must be exactly those beyond the body's kept ones. The cube with one
        // stage gives 10 - (6 - 1) = 5, four walls and the end; the patch gives 16 - 0 = 16, as
        // its start cap counts too.
        int made = 0;
        for (int f = 0; f < layer->iNbFacet; ++f)
            made += (layer->pFacet[f].wFlags & 0x400) != 0;
        EXPECT_EQ(made, c.facets - (facetsBefore - int(pipe.section.size())));
    }
}

// Goes through the refusals one condition at a time: no facet, then a facet that is not selected,
// then a valid section with no stage to sweep it along.
TEST_F(Pipe, NoFacetToSweepAndAnEmptySweep)
{
    nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    EXPECT_FALSE(PIPE_BuildCage(&pipe, layer)) << "no facet";
    tri(0, 1, 2);
    EXPECT_FALSE(PIPE_BuildCage(&pipe, layer)) << "no facet selected";
    select({0});
    ASSERT_TRUE(PIPE_BuildCage(&pipe, layer));
    PIPE_RestoreLayer(&pipe, layer);
    // PIPE_BuildCage has put a stage in, so the list has to be emptied by hand. PIPE_Generate must
    // then fail without changing the layer: the one facet stays and no object is added.
    pipe.stages.clear();
    EXPECT_FALSE(PIPE_Generate(&pipe, layer)) << "no stage";
    EXPECT_EQ(layer->iNbFacet, 1);
    EXPECT_EQ(layer->iNbObject, 0);
}

TEST_F(Pipe, StageValuesLinkedScalesLocksAndTheStageList)
{
    // The stage list is filled directly, with no cage or section, since the calls tested here need
    // only the list and the current index.
    pipe.stages.assign(1, PIPE_NewStage());
    pipe.scalesLinked = 1;
    // While the scales are linked, typing either one writes both, so setting Y to 7 must carry X
    // along. Unlinking changes neither value; after it X goes to 2 and Y stays 7.
    EXPECT_TRUE(PIPE_SetStageValue(&pipe, FC("SCaY"), 7));
    EXPECT_EQ(pipe.stages[0].scaleX, 7);
    EXPECT_EQ(pipe.stages[0].scaleY, 7);
    pipe.scalesLinked = 0;
    EXPECT_TRUE(PIPE_SetStageValue(&pipe, FC("SCaX"), 2));
    EXPECT_EQ(pipe.stages[0].scaleX, 2);
    EXPECT_EQ(pipe.stages[0].scaleY, 7);
    EXPECT_TRUE(PIPE_SetStageValue(&pipe, FC("TVal"), -2));
    EXPECT_EQ(pipe.stages[0].length, -2) << "a negative length is kept: the sweep turns back";
    // A lock makes the edit return false and leaves the old value, here -2, untouched.
    pipe.stages[0].locked = 1;
    EXPECT_FALSE(PIPE_SetStageValue(&pipe, FC("TVal"), 5));
    EXPECT_EQ(pipe.stages[0].length, -2);
    EXPECT_FALSE(PIPE_DeleteStage(&pipe)) << "the only stage";
    pipe.stages[0].locked = 0;
    // Three stages, the first current: one inserted before it becomes the first and the current one.
    NkExtrusionSegment s = PIPE_NewStage();
    for (float length : {10.0f, 20.0f}) {
        s.length = length;
        PIPE_AddStage(&pipe, s, 0);
    }
    pipe.currentStage = 0;
    s.length = 99;
    PIPE_AddStage(&pipe, s, -1);
    ASSERT_EQ(pipe.stages.size(), 4u);
    EXPECT_EQ(pipe.currentStage, 0);
    EXPECT_EQ(pipe.stages[0].length, 99);
    s.length = 55;
    // The last argument places the stage relative to the current one, -1 before it and 1 after it.
    // The list now holds five stages beginning 99, 55, and index 0 is still current.
    PIPE_AddStage(&pipe, s, 1);
    EXPECT_EQ(pipe.stages[1].length, 55) << "after the current one";
    EXPECT_EQ(pipe.currentStage, 0);
    // Index 4 is the last of the five stages. Once it is deleted that index would lie past the
    // end, so the current stage has to move back to 3.
    pipe.currentStage = 4;
    ASSERT_TRUE(PIPE_DeleteStage(&pipe));
    EXPECT_EQ(pipe.stages.size(), 4u);
    EXPECT_EQ(pipe.currentStage, 3) << "the new last stage";
    // Four stages remain, so a refusal here can come only from the lock and not from the rule that
    // one stage must stay.
    pipe.stages[3].locked = 1;
    EXPECT_FALSE(PIPE_DeleteStage(&pipe)) << "a locked stage";
}

TEST_F(Pipe, TheWheelKeepsEachFieldInItsRange)
{
    struct Case {
        const char* field;
        double value;
        int step, digit;
        double expected;
    };
    // The result is value - step x 10^digit, held to the field's range: 3 - 2 x 0.1 = 2.8 for
    // TenV, while 179 + 10 = 189 stops at 180 for Phi_ and does not wrap round. TVal passes below
    // zero, 1 - 3 = -2, because a length may be negative. Sclp is held from 1 to 4, as its first
    // two rows show.
    const Case cases[] = {{"TenH", 0.5, 1, 0, 0},     {"TenH", 9.5, -1, 0, 10},  {"TenV", 3, 2, -1, 2.8},
                          {"Phi_", 179, -1, 1, 180},  {"Thet", -175, 1, 1, -180}, {"RVal", 10, -3, 0, 13},
                          {"TVal", 1, 3, 0, -2},       {"SCaX", 1, -1, -1, 1.1},  {"Sclp", 4, -1, 0, 4},
                          {"Sclp", 1, 1, 0, 1},        {"Sclp", 2, -1, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_NEAR(PIPE_WheelValue(plat::FourCCFromText(c.field), c.value, c.step, int8_t(c.digit)), c.expected, 1e-9);
    }
}

TEST(PipeDial, AnglesOfDirectionsAndBack)
{
    struct Case {
        float d[3];
        double theta, phi;
    };
    // Phi is measured in degrees from +z, and theta from +x towards +y. Straight up, where theta
    // has no meaning, it is given as 0. Theta is not folded into one range: -y gives 270 but (-1,
    // -1, 0) gives -135, so angles should be compared modulo 360.
    const Case cases[] = {{{0, 0, 1}, 0, 0},        {{1, 0, 0}, 0, 90},        {{0, 1, 0}, 90, 90},
                          {{0, -1, 0}, 270, 90},    {{-1, 1, 0}, 135, 90},     {{-1, -1, 0}, -135, 90},
                          {{1, 1, 1.4142136f}, 45, 45}, {{1, 0, -1}, 0, 135}};
    for (const Case& c : cases) {
        double theta, phi;
        PIPEDIAL_AnglesOf(c.d, &theta, &phi);
        EXPECT_NEAR(theta, c.theta, 1e-4) << c.d[0] << " " << c.d[1] << " " << c.d[2];
        EXPECT_NEAR(phi, c.phi, 1e-4) << c.d[0] << " " << c.d[1] << " " << c.d[2];
        float back[3];
        PIPEDIAL_DirectionOf(theta, phi, back);
        // PIPEDIAL_DirectionOf returns a unit vector, so the input is divided by its length before
        // the comparison.
        const float n = std::sqrt(c.d[0] * c.d[0] + c.d[1] * c.d[1] + c.d[2] * c.d[2]);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(back[k], c.d[k] / n, 1e-5);
    }
}

TEST(PipeDial, DraggingWithALockKeepsThatAngle)
{
    // Phi kept: the hand keeps its length and its z while theta follows the mouse.
    PIPEDIALDRAG drag;
    // A point on the unit sphere, 0.36 + 0.64 = 1. planar holds the length of its x, y part, 0.6,
    // and has to agree with start.
    const float start[3] = {0.6f, 0, 0.8f};
    std::copy(start, start + 3, drag.start);
    drag.planar = 0.6f;
    const float mouse[3] = {0, 0.3f, 0.9539392f};
    float d[3];
    // The mouse lies towards +y, so the hand becomes (0, 0.6, 0.8): theta goes from 0 to 90, while
    // the planar length and z are still those of the start and not the mouse's 0.3 and 0.954.
    PIPEDIAL_Drag(&drag, mouse, true, false, d);
    double theta, phi, phi0, theta0;
    PIPEDIAL_AnglesOf(d, &theta, &phi);
    PIPEDIAL_AnglesOf(start, &theta0, &phi0);
    EXPECT_NEAR(theta, 90, 1e-4);
    EXPECT_NEAR(phi, phi0, 1e-4);
    // Theta kept: across the centre the hand turns over, theta by 180 degrees.
    const float across[3] = {-0.3f, 0.05f, 0.9526279f};
    // This point lies across the centre from the start, so the hand points to theta 180 with the
    // mouse's planar length, about 0.304. The result also relies on the drag before having left
    // drag.start alone; had it moved to theta 90, the turn would be measured from there.
    PIPEDIAL_Drag(&drag, across, false, true, d);
    PIPEDIAL_AnglesOf(d, &theta, &phi);
    // The remainder folds the difference into -180 to 180, so a theta of 180 and one of -180 both
    // pass.
    EXPECT_NEAR(std::remainder(theta - theta0 - 180, 360.0), 0, 1e-4);
    EXPECT_NEAR(std::hypot(d[0], d[1]), std::hypot(across[0], across[1]), 1e-5);
    // Free: the direction follows and becomes the start.
    PIPEDIAL_Drag(&drag, across, false, false, d);
    // start and planar are renewed together; a later locked drag would mix two directions if only
    // one of them moved.
    EXPECT_EQ(drag.start[0], across[0]);
    EXPECT_NEAR(drag.planar, std::hypot(across[0], across[1]), 1e-6);
}

std::vector<uint8_t> fixture(const char* name)
{
    std::vector<uint8_t> bytes;
    int16_t err = 0;
    // ASSERT cannot be used in a function that returns a value, so a failed read is recorded here
    // and the caller goes on with whatever bytes there are.
    EXPECT_TRUE(plat::ReadWholeFile(std::string(VORNIK_TEST_DATA) + "/backbones/" + name, bytes, &err)) << name;
    return bytes;
}

TEST(Backbone, TheBlockOfThreeStagesAndItsLayout)
{
    BACKBONE b;
    // Each stage differs from its neighbours in theta and length, and only the middle one is
    // locked, so stages swapped or shifted in the block show up on reading back.
    for (int k = 0; k < 3; ++k) {
        NkExtrusionSegment s = PIPE_NewStage();
        s.theta = float(10 * k);
        s.phi = -5;
        s.length = float(k + 1);
        s.locked = k == 1;
        b.stages.push_back(s);
    }
    b.baseTheta = 12, b.basePhi = -3, b.startTension = 0.5f, b.endTension = 2, b.openEnd = 1, b.unitCode = 1;
    const std::vector<uint8_t> block = BACKBONE_Build(b, "abc.bkbone");
    // The size is 252 + the length of the name + 108 for each stage: 252 + 10 + 324 = 586.
    ASSERT_EQ(block.size(), 586u);
    // Fields can start at odd offsets such as 17 and 19, so they are copied out with memcpy and
    // not read through a cast pointer.
    auto i16 = [&](size_t at) { int16_t v; std::memcpy(&v, &block[at], 2); return v; };
    auto i32 = [&](size_t at) { int32_t v; std::memcpy(&v, &block[at], 4); return v; };
    EXPECT_EQ(i16(0), 1);
    // A length counts from its own first byte. 2 + 584 = 586 is the end of the block, 19 + 17 = 36
    // is where the next length stands, and 36 + 22 = 58 is just past the eleven bytes of the name
    // at 47, closing zero included.
    EXPECT_EQ(i32(2), 584);
    EXPECT_EQ(i16(6), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(&block[8]), "BACKBONE");
    EXPECT_EQ(i16(17), 12);
    EXPECT_EQ(i32(19), 17);
    EXPECT_STREQ(reinterpret_cast<const char*>(&block[25]), "RevLevel");
    EXPECT_EQ(i16(34), 0);
    EXPECT_EQ(i32(36), 22);
    EXPECT_STREQ(reinterpret_cast<const char*>(&block[47]), "abc.bkbone");
    // Read back whole.
    BACKBONE r;
    std::string why;
    ASSERT_TRUE(BACKBONE_Parse(block.data(), block.size(), &r, &why)) << why;
    ASSERT_EQ(r.stages.size(), 3u);
    EXPECT_EQ(r.stages[2].length, 3);
    EXPECT_EQ(r.stages[1].locked, 1);
    EXPECT_EQ(r.baseTheta, 12);
    EXPECT_EQ(r.basePhi, -3);
    EXPECT_EQ(r.endTension, 2);
    EXPECT_EQ(r.openEnd, 1);
    EXPECT_EQ(r.unitCode, 1);
    // The notebook's text numbers the first stage 01 and shows phi as the palette does.
    const std::string text = BACKBONE_Text(r);
    // The sign of phi is turned for display: the stored -5 is shown as 5, and the base's -3 as 3.
    EXPECT_NE(text.find("Segment #01:\n  Theta\t\t\t\t0.000000\n  Phi\t\t\t\t5.000000\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" BasePhi\t\t\t\t3.000000\n"), std::string::npos);
    EXPECT_NE(text.find(" Ouvert Fin\t\t\tYES\n"), std::string::npos);
    EXPECT_NE(text.find("\nNbSegments:\t\t3\n"), std::string::npos);
}

TEST(Backbone, DamagedAndLyingFilesAreRefusedWithTheirReason)
{
    struct Case {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {{"truncated.bkbone", "cut short"}, {"lying.bkbone", "not the 5 stages it announces"}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = fixture(c.file);
        BACKBONE b;
        // A value that the parser would overwrite if it filled the result while still reading; a
        // refused block must leave the caller's backbone as it was.
        b.baseTheta = 77;
        std::string why;
        EXPECT_FALSE(BACKBONE_Parse(bytes.data(), bytes.size(), &b, &why)) << c.file;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.file << ": " << why;
        EXPECT_EQ(b.baseTheta, 77) << "nothing taken";
        EXPECT_TRUE(b.stages.empty());
    }
    // Blocks made wrong one way each from a sound one.
    BACKBONE sound;
    sound.stages.assign(2, PIPE_NewStage());
    const std::vector<uint8_t> good = BACKBONE_Build(sound, "x.bkbone");
    auto changed = [&](const BACKBONE& b) { return BACKBONE_Build(b, "x.bkbone"); };
    // BACKBONE_Build writes what it is given without judging it, so unsound backbones can be
    // turned into blocks and the refusal comes from BACKBONE_Parse.
    BACKBONE none = sound;
    none.stages.clear();
    BACKBONE nan = sound;
    nan.stages[1].rotation = std::nanf("");
    BACKBONE unit = sound;
    unit.unitCode = 99;
    std::vector<uint8_t> newer = good;
    // The revision stands before the stored name, so its offset is 34 whatever the name's length.
    newer[34] = 1;  // the revision
    std::vector<uint8_t> entryTooLong = good;
    entryTooLong[2] += 50;  // the directory runs past the end
    // The five-byte block ends inside the first length, which takes bytes 2 to 5.
    const std::pair<std::vector<uint8_t>, const char*> blocks[] = {
        {changed(none), "gives 0 stages"}, {changed(nan), "not a number"},
        {changed(unit), "model unit is unknown"}, {newer, "newer version"},
        {entryTooLong, "cut short"}, {std::vector<uint8_t>(good.begin(), good.begin() + 5), "too short"}};
    for (const auto& [block, reason] : blocks) {
        BACKBONE b;
        std::string why;
        EXPECT_FALSE(BACKBONE_Parse(block.data(), block.size(), &b, &why)) << reason;
        EXPECT_NE(why.find(reason), std::string::npos) << why;
    }
}

TEST(Backbone, StoredNamesAreCleaned)
{
    struct Case {
        const char* typed;
        const char* stored;  // "" refused
    };
    // Everything from the first dot on is replaced by the extension, so a.b.c keeps only a, and a
    // name that begins with a dot has nothing left. Slashes and control characters are refused
    // outright and not stripped, so a typed name cannot lead to another folder.
    const Case cases[] = {{"spiral", "spiral.bkbone"}, {"spiral.old", "spiral.bkbone"}, {"a.b.c", "a.bkbone"},
                          {".hidden", ""},             {"..", ""},                      {"../up", ""},
                          {"sub/dir", ""},             {"", ""},                        {"tab\there", ""}};
    for (const Case& c : cases) {
        std::string why;
        const std::string name = BACKBONE_FileName(c.typed, &why);
        EXPECT_EQ(name, c.stored) << c.typed;
        if (!*c.stored) {
            EXPECT_FALSE(why.empty()) << c.typed;
        }
    }
    std::string why;
    // The seven characters of the extension count towards the limit: 189 + 7 = 196 is accepted,
    // 193 + 7 = 200 is not.
    EXPECT_EQ(BACKBONE_FileName(std::string(189, 'n'), &why).size(), 196u);
    EXPECT_EQ(BACKBONE_FileName(std::string(193, 'n'), &why), "");
}

TEST_F(Pipe, ALoadedBackboneIsConvertedScaledAndLocked)
{
    const std::vector<uint8_t> bytes = fixture("centimetres.bkbone");
    BACKBONE b;
    std::string why;
    ASSERT_TRUE(BACKBONE_Parse(bytes.data(), bytes.size(), &b, &why)) << why;
    ASSERT_EQ(b.stages.size(), 3u);
    EXPECT_EQ(b.unitCode, kUnitCentimetre);
    const int32_t unitBefore = iWorldUnitCode;
    const float cmBefore = flCurrentModelUnitToCm;
    // The unit code and its size in centimetres describe the same unit and have to be changed
    // together, since the conversion depends on the model's unit.
    iWorldUnitCode = kUnitMetre;
    flCurrentModelUnitToCm = 100;
    pipe.lengthScale = 2;
    PIPE_TakeBackbone(&pipe, b);
    // Both globals are put back straight after the call, before an ASSERT can leave the test and
    // let the metre setting reach other tests.
    iWorldUnitCode = unitBefore;
    flCurrentModelUnitToCm = cmBefore;
    ASSERT_EQ(pipe.stages.size(), 3u);
    // 200 / 100 = 2 metres, times the length scale of 2, gives 4. The inset below goes through
    // neither step and stays 5.
    EXPECT_NEAR(pipe.stages[0].length, 4.0f, 1e-5) << "200 cm in metres, doubled";
    EXPECT_NEAR(pipe.stages[1].length, 3.0f, 1e-5);
    EXPECT_EQ(pipe.stages[1].distance, 5) << "the inset is taken as stored";
    for (const NkExtrusionSegment& s : pipe.stages)
        EXPECT_EQ(s.locked, 1);
    EXPECT_EQ(pipe.baseTheta, 10);
    EXPECT_EQ(pipe.basePhi, -20);
    EXPECT_EQ(pipe.openEnd, 1);
    // The start frame is the selection's own frame turned by the file's angles.
    NkCoordinateSystem turned = pipe.optimalFrame;
    // The expected frame is built on a copy with the same two angles, so pipe.optimalFrame stays
    // as it was and only the start frame is compared.
    NkRotateCoordinateSystem(&turned, 10, -20);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(pipe.frame.z[k], turned.z[k], 1e-6);
}

TEST(Backbone, TheFolderListsBackbonesOnlyAndSavedNamesAreTakenBelowIt)
{
    // The process number in the name keeps test runs at the same time out of each other's folder.
    const std::string folder = ::testing::TempDir() + "/backbones-" + std::to_string(::getpid());
    plat::MakeFolder(folder);
    plat::MakeFolder(folder + "/older");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the folder is listed.
    auto write = [&](const std::string& name) { std::ofstream(folder + "/" + name) << "x"; };
    for (const char* name : {"ring.bkbone.old", "elbow.bkbone", "notes.txt", ".hidden.bkbone", "older/spiral.bkbone"})
        write(name);
    ::symlink((folder + "/elbow.bkbone").c_str(), (folder + "/alias.bkbone").c_str());
    // Listing takes ring.bkbone.old, whose title ends at the first dot, and leaves out the text
    // file, the hidden file, the link and the folder below. The order is by title: ring was
    // written first but comes second.
    const std::vector<BACKBONEITEM> items = BACKBONE_ListFolder(folder);
    std::vector<std::string> titles;
    for (const BACKBONEITEM& item : items)
        titles.push_back(item.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"elbow", "ring"}));
    EXPECT_TRUE(BACKBONE_NameIsTaken(folder, "spiral.bkbone")) << "in a folder below";
    EXPECT_TRUE(BACKBONE_NameIsTaken(folder, "elbow.bkbone"));
    EXPECT_FALSE(BACKBONE_NameIsTaken(folder, "Elbow.bkbone")) << "names are compared as they are";
    BACKBONE b;
    b.stages.assign(1, PIPE_NewStage());
    std::string why;
    ASSERT_TRUE(BACKBONE_Write(folder, "coil.bkbone", BACKBONE_Build(b, "coil.bkbone"), &why)) << why;
    // One stage and a name of eleven characters: 371 bytes.
    EXPECT_EQ(plat::PlainFileSize(folder + "/coil.bkbone"), 252 + 11 + 108);
    BACKBONE r;
    EXPECT_TRUE(BACKBONE_Read(folder + "/coil.bkbone", &r, &why)) << why;
    EXPECT_FALSE(BACKBONE_Write(folder + "/missing", "coil.bkbone", BACKBONE_Build(b, "coil.bkbone"), &why));
    EXPECT_NE(why.find("\u201ccoil.bkbone\u201d could not be saved: "), std::string::npos) << why;
    // Neither the save that worked nor the one that failed may leave a partly written file behind
    // under its working name.
    for (const std::string& name : plat::ListFolder(folder))
        EXPECT_EQ(name.find(".saving-"), std::string::npos) << name;
    std::filesystem::remove_all(folder);
}

// The demo backbones of the bundle's "BACKBONES" folder are copied into the user's own; a backbone of the same name
// there is the user's and stays as it is.
TEST(Backbone, TheDemoBackbonesAreCopiedWithoutReplacingTheUsersOwn)
{
    // A support folder of the test's own.
    const char* was = std::getenv("XDG_DATA_HOME");
    // The text is copied because the pointer from getenv may no longer be valid once setenv has
    // run; afterwards was serves only to tell whether the variable existed.
    const std::string saved = was ? was : "";
    const std::string home = ::testing::TempDir() + "/demo-backbones-" + std::to_string(::getpid());
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    // Asked for only after the variable is set, so the path falls inside the test's own folder and
    // the user's real backbones are not touched.
    const std::string to = BACKBONE_Folder();
    ASSERT_EQ(to, home + "/vornik/BACKBONES");
    ASSERT_FALSE(to.empty());
    char resources[256] = {};
    ASSERT_TRUE(UTIL_GetAFilePath(6, resources));
    const std::vector<BACKBONEITEM> demos = BACKBONE_ListFolder(std::string(resources) + "/BACKBONES");
    // One demo is needed to stand for the user's file and at least one more to be copied.
    ASSERT_GE(demos.size(), 2u);
    auto nameOf = [](const BACKBONEITEM& item) { return item.path.substr(item.path.rfind('/') + 1); };
    const std::string mine = to + "/" + nameOf(demos[0]);
    // Written before the copy, under the name of the first demo, so that the copy meets a file
    // already there.
    std::ofstream(mine) << "mine";
    BACKBONE_CopyDemoBackbones();
    std::ifstream kept(mine);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "mine");
    // Starts at 1 because the first name belongs to the user's file, whose content was checked
    // above; the others must arrive with the size of their source.
    for (size_t i = 1; i < demos.size(); ++i)
        EXPECT_EQ(plat::PlainFileSize(to + "/" + nameOf(demos[i])), plat::PlainFileSize(demos[i].path)) << nameOf(demos[i]);
    // A variable that was not set is removed again and not set to empty text, which would be a
    // different state for later tests.
    if (was)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(home);
}

}  // namespace
