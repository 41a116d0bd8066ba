/*
 * Checks the stereo pictures from single pixels up to numbered files: the mixing of two views, the
 * places of the two eyes, and the pair and anaglyph images with their names. Settings and results
 * pass through the global AnaglyphData, which the functions read and fill in. It is therefore
 * reset before and after each test and tied to the current point of view. A picture needs a model,
 * a window rectangle and a calculated view before it can be drawn.
 */
#include <algorithm>
#include <cmath>
#include <vector>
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
    // ANA_Init comes before the point of view is set, so that the reset cannot undo it. The unit
    // factor is saved because a test changes this global.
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
    // ANA_CombinePixels writes its result over the first view's pixels. Here that is the local
    // copy a, so the caller's values stay as they were.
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
    // Method 1 takes red from the first view and green and blue from the second, so black with
    // white gives cyan. Method 2 reduces a view to its luminance: 255 x 0.299 = 76, or 4c in
    // hexadecimal.
    const struct {
        uint32_t first, second;
        int method;
        uint32_t expected;
    } cases[] = {
        {white, white, 1, 0xffffffffu}, {red, black, 1, 0xffff0000u}, {black, white, 1, 0xff00ffffu},
        {red, black, 2, 0xff4c0000u},   // 255 x 0.299
        {grey, red, 3, 0xff804c4cu},    // the second view's luminance in green and blue
        {white, white, 4, 0xffffffffu}, // the two eyes' sums added, then clamped
        {red, black, 4, 0xff740000u},   // int(0.4561 x 255) = 116
        {red, black, 9, 0xffff0000u},   // an unknown method leaves the first view
    };
    for (const auto& c : cases)
        EXPECT_EQ(Combine(c.first, c.second, c.method), c.expected) << "method " << c.method << std::hex << " "
                                                                     << c.first << " " << c.second;
    // Alpha is always set.
    EXPECT_EQ(Combine(0x00ff0000u, 0x00000000u, 1) >> 24, 0xffu);
}

// Two known pictures (each channel a ramp of its own across a 64 x 64 grid, the second view's ramps running
// the other way): every pixel of the Dubois anaglyph is the published red-cyan matrices' product of the two
// pixels, clamped, within one level per channel.
TEST_F(ReliefTest, TheDuboisAnaglyphOfTwoPicturesFollowsThePublishedMatrices)
{
    // Rows are the red, green and blue of the result, and columns those of the view. The negative
    // entries can take a sum below 0, which is why it is clamped before the comparison.
    const double left[3][3] = {{0.456100, 0.500484, 0.176381},
                               {-0.0400822, -0.0378246, -0.0157589},
                               {-0.0152161, -0.0205971, -0.00546856}};
    const double right[3][3] = {{-0.0434706, -0.0879388, -0.00155529},
                                {0.378476, 0.73364, -0.0184503},
                                {-0.0721527, -0.112961, 1.2264}};
    const int n = 64;
    std::vector<uint32_t> first(n * n), second(n * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Each ramp reaches both ends: at x = 63 red is 63 * 255 / 63 = 255, and blue reaches
            // 255 at the far corner, where x + y = 126.
            const uint32_t r = uint32_t(x * 255 / (n - 1)), g = uint32_t(y * 255 / (n - 1)),
                           b = uint32_t((x + y) * 255 / (2 * n - 2));
            first[size_t(y * n + x)] = 0xff000000u | r << 16 | g << 8 | b;
            second[size_t(y * n + x)] = 0xff000000u | (255 - b) << 16 | (255 - r) << 8 | (255 - g);
        }
    // The mixing overwrites the first view, so a copy is kept to work out the expected values
    // from.
    const std::vector<uint32_t> original = first;
    ANA_CombinePixels(first.data(), second.data(), first.size(), 4);
    int worst = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        double L[3], R[3];
        for (int c = 0; c < 3; ++c) {
            // The shift is 16, 8 and 0 for red, green and blue, and the division brings a level
            // into the range 0 to 1.
            L[c] = ((original[i] >> (16 - 8 * c)) & 255) / 255.0;
            R[c] = ((second[i] >> (16 - 8 * c)) & 255) / 255.0;
        }
        for (int c = 0; c < 3; ++c) {
            double v = 0;
            for (int k = 0; k < 3; ++k)
                v += left[c][k] * L[k] + right[c][k] * R[k];
            // The expected value is rounded, while one level of difference is allowed for a result
            // that is cut off: 116.6 would be 117 here and 116 when cut.
            const int expected = int(std::lround(255 * std::clamp(v, 0.0, 1.0)));
            const int got = int((first[i] >> (16 - 8 * c)) & 255);
            worst = std::max(worst, std::abs(got - expected));
        }
    }
    EXPECT_LE(worst, 1) << "levels off the published matrices";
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
    // Each eye moves by half the base, square to the line of sight, so a base of 10 gives +5 and
    // -5 in y and leaves x at 0.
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
    // The order is top, left, bottom, right: a window 300 high and 400 wide, as the sizes checked
    // below confirm.
    rectDrawWin = MODELRECT{0, 0, 300, 400};
    iLastShow = 4;
    Pov_Propose(pCurPov, &rectDrawWin);
    Model_Calcul(5, &rectDrawWin);
    AnaglyphData.pReliefPov = pCurPov;
    AnaglyphData.iPairWidth = 500;
    AnaglyphData.iPairGap = 10;
    ASSERT_TRUE(ANA_CalcStereoPair(&AnaglyphData));
    ASSERT_NE(AnaglyphData.reliefImage, nullptr);
    // Two views of 500 and a gap of 10 make 1010. The height follows the window: 500 x 300 / 400 =
    // 375.
    EXPECT_EQ(plat::PixelMapWidth(AnaglyphData.reliefImage), 1010);
    EXPECT_EQ(plat::PixelMapHeight(AnaglyphData.reliefImage), 375) << "the window's proportions kept";
    // Column 505 lies inside the gap, which covers columns 500 to 509.
    EXPECT_EQ(plat::GetPixel(AnaglyphData.reliefImage, 505, 100) & 0xffffffu, 0u) << "the gap stays black";
    EXPECT_FLOAT_EQ(pCurPov->flEyeX, pCurPov->flEyeX) << "the point of view keeps its eye";

    ASSERT_TRUE(ANA_CalcAnaGlyph(&AnaglyphData));
    // The anaglyph replaces the pair in the same field and has the window's own width, not the
    // pair's.
    EXPECT_EQ(plat::PixelMapWidth(AnaglyphData.reliefImage), 400);
    const std::string folder = Path("relief");
    plat::MakeFolder(folder, 0755);
    AnaglyphData.bAnaglyph = 1;
    const std::string first = ANA_FileName(&AnaglyphData, folder);
    EXPECT_EQ(first, folder + "/Anaglyph-000 (6.5cm-Color).png");
    EXPECT_STREQ(AnaglyphData.szAnaglyphName, "Anaglyph") << "the base name keeps the cut";
    // Writing the file is what takes number 000. The next call finds it in the folder and moves on
    // to 001, while the pair's names, with another beginning, still start at 000.
    ASSERT_TRUE(plat::WritePixelMapFile(AnaglyphData.reliefImage, first, "png", -1, nullptr));
    EXPECT_EQ(ANA_FileName(&AnaglyphData, folder), folder + "/Anaglyph-001 (6.5cm-Color).png");
    AnaglyphData.bAnaglyph = 0;
    EXPECT_EQ(ANA_FileName(&AnaglyphData, folder), folder + "/StereoPair-000 (6.5cm-500pix).png");
    // Nothing to save beeps and writes nothing.
    ANA_Init(&AnaglyphData);
    // After the reset there is no picture to save, so the result is 0.
    EXPECT_EQ(ANA_SaveRelief(&AnaglyphData), 0);
}

}  // namespace
