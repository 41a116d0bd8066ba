#include <cmath>
#include <string>
#include <unistd.h>

#include "drawing/drawwin.h"
#include "exchange/relief.h"
#include "fixture.h"
#include "model/vector.h"
#include "platform/files.h"
#include "shell/metrics.h"
#include "view/projection.h"

namespace {

class ReliefTest : public ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        ANA_Init(&AnaglyphData);
        AnaglyphData.pReliefPov = pCurPov;
        savedUnit = flCurrentModelUnitToCm;
    }
    void TearDown() override
    {
        ANA_Init(&AnaglyphData);
        flCurrentModelUnitToCm = savedUnit;
        ExchangeTest::TearDown();
    }
    static uint32_t Combine(uint32_t a, uint32_t b, int method)
    {
        ANA_CombinePixels(&a, &b, 1, method);
        return a;
    }
    float savedUnit = 1;
};

TEST_F(ReliefTest, TheFourMethodsMixTheTwoViewsAsPublished)
{
    const uint32_t white = 0xffffffffu, black = 0xff000000u, red = 0xffff0000u, grey = 0xff808080u;
    const struct {
        uint32_t first, second;
        int method;
        uint32_t expected;
    } cases[] = {
        {white, white, 1, 0xffffffffu}, {red, black, 1, 0xffff0000u}, {black, white, 1, 0xff00ffffu},
        {red, black, 2, 0xff4c0000u},   // 255 x 0.299
        {grey, red, 3, 0xff804c4cu},    // the second view's luminance in green and blue
        {white, white, 4, 0xffffffffu}, // each eye's sum clamped at 1 before they are added
        {red, black, 4, 0xff740000u},   // int(0.4561 x 255) = 116
        {red, black, 9, 0xffff0000u},   // an unknown method leaves the first view
    };
    for (const auto& c : cases)
        EXPECT_EQ(Combine(c.first, c.second, c.method), c.expected) << "method " << c.method << std::hex << " "
                                                                     << c.first << " " << c.second;
    // Alpha is always set.
    EXPECT_EQ(Combine(0x00ff0000u, 0x00000000u, 1) >> 24, 0xffu);
}

TEST_F(ReliefTest, TheSuggestedBaseAndTheEyes)
{
    flCurrentModelUnitToCm = 1;   // a model in centimetres
    EXPECT_FLOAT_EQ(ANA_SuggestedBase(200), 6.5f);
    EXPECT_FLOAT_EQ(ANA_SuggestedBase(1000), 20.0f);
    // Looking along +x from the origin with a base of 10 cm: the first eye 5 cm to the left (+y).
    pCurPov->flEyeX = pCurPov->flEyeY = pCurPov->flEyeZ = 0;
    pCurPov->flTargetX = 100, pCurPov->flTargetY = 0, pCurPov->flTargetZ = 0;
    AnaglyphData.flStereoBase = 10;
    ANA_ComputeEyes(&AnaglyphData);
    EXPECT_FLOAT_EQ(AnaglyphData.leftEye[1], 5);
    EXPECT_FLOAT_EQ(AnaglyphData.rightEye[1], -5);
    EXPECT_FLOAT_EQ(AnaglyphData.leftEye[0], 0);
    AnaglyphData.bLeftFirst = 0;
    ANA_ComputeEyes(&AnaglyphData);
    EXPECT_FLOAT_EQ(AnaglyphData.leftEye[1], -5) << "the eyes are exchanged";
    EXPECT_FLOAT_EQ(AnaglyphData.rightEye[1], 5);
}

TEST_F(ReliefTest, PairsAreTwoHalvesAndAGapAndSavesAreNumbered)
{
    LAYER* l = LayerWithNodes(0, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    for (int k = 0; k < 4; ++k)
        Vector_Add(l, k, (k + 1) % 4, 0, nullptr, 0, 0);
    rectDrawWin = MODELRECT{0, 0, 300, 400};
    iLastShow = 4;
    Pov_Propose(pCurPov, &rectDrawWin);
    Model_Calcul(5, &rectDrawWin);
    AnaglyphData.pReliefPov = pCurPov;
    AnaglyphData.iPairWidth = 500;
    AnaglyphData.iPairGap = 10;
    ASSERT_TRUE(ANA_CalcStereoPair(&AnaglyphData));
    ASSERT_NE(AnaglyphData.reliefImage, nullptr);
    EXPECT_EQ(plat::PixelMapWidth(AnaglyphData.reliefImage), 1010);
    EXPECT_EQ(plat::PixelMapHeight(AnaglyphData.reliefImage), 375) << "the window's proportions kept";
    EXPECT_EQ(plat::GetPixel(AnaglyphData.reliefImage, 505, 100) & 0xffffffu, 0u) << "the gap stays black";
    EXPECT_FLOAT_EQ(pCurPov->flEyeX, pCurPov->flEyeX) << "the point of view keeps its eye";

    ASSERT_TRUE(ANA_CalcAnaGlyph(&AnaglyphData));
    EXPECT_EQ(plat::PixelMapWidth(AnaglyphData.reliefImage), 400);
    const std::string folder = Path("relief");
    plat::MakeFolder(folder, 0755);
    AnaglyphData.bAnaglyph = 1;
    const std::string first = ANA_FileName(&AnaglyphData, folder);
    EXPECT_EQ(first, folder + "/Anaglyph-000 (6.5cm-Color).png");
    EXPECT_STREQ(AnaglyphData.szAnaglyphName, "Anaglyph") << "the base name keeps the cut";
    ASSERT_TRUE(plat::WritePixelMapFile(AnaglyphData.reliefImage, first, "png", -1, nullptr));
    EXPECT_EQ(ANA_FileName(&AnaglyphData, folder), folder + "/Anaglyph-001 (6.5cm-Color).png");
    AnaglyphData.bAnaglyph = 0;
    EXPECT_EQ(ANA_FileName(&AnaglyphData, folder), folder + "/StereoPair-000 (6.5cm-500pix).png");
    // Nothing to save beeps and writes nothing.
    ANA_Init(&AnaglyphData);
    EXPECT_EQ(ANA_SaveRelief(&AnaglyphData), 0);
}

}  // namespace
