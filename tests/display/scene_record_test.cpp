/*
 * Checks the scene record as plain data, without a drawing context: its start-up values, its
 * stored big-endian form, the conversion to and from the older layout, and the changes of unit,
 * origin and background. Most tests take a fresh record from one helper, change a few fields, run
 * one conversion and compare the fields that should move with those that should stay. One test
 * works on the global record instead and clears it afterwards. The last one checks the trackball's
 * mapping from a mouse point to a unit sphere.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/capture.h"
#include "display/scene.h"
#include "documents/byteorder.h"
#include "viewpoints/pov.h"

namespace {

// Gives a record by value, so a test can change its copy freely. The order is that of start-up:
// initialise from a point of view, set the size, then do the full reset, whose values win.
TvScene Defaults() {
    TvScene s{};
    POV pov;
    Pov_Init(&pov);
    Tavrel_InitScene(&s, &pov);
    s.size = 1068;
    Tavrel_ResetScene(&s, 1);
    return s;
}

}  // namespace

TEST(SceneRecord, DefaultsOfTheRecord) {
    TvScene s = Defaults();
    EXPECT_EQ(s.renderFlags, 425u);
    EXPECT_EQ(s.renderFlags2, 0x20ec021u);
    EXPECT_EQ(s.camera.tileCount[0], 1);
    EXPECT_FLOAT_EQ(s.camera.farZ, 10000.0f);
    EXPECT_EQ(s.displayFlags & 0x7FF, TVF_TEXTURES | TVF_CAGES);
    EXPECT_EQ(s.edgeLightness, 50u);
    EXPECT_EQ(s.buildMode, 1u);
    EXPECT_EQ(s.xrayAlphaPercent, 5) << "the full reset follows the initialisation at start-up";
    EXPECT_EQ(s.transparentAlphaPercent, 30);
    EXPECT_EQ(s.contextPending, 1);
    // Behind the scene, the point of view's background: a new one's is the standard palette's white.
    EXPECT_FLOAT_EQ(s.backgroundColour[0], 1.0f);
    EXPECT_FLOAT_EQ(s.backgroundColour[2], 1.0f);
}

TEST(SceneRecord, TheBackgroundChosenForTheViewIsThe3DViews) {
    TvScene s = Defaults();
    POV pov;
    Pov_Init(&pov);
    pov.iBackType = 2;
    pov.iBackColor = 4;   // blue in the standard palette
    pov.iBackColorB = 3;  // green
    Tavrel_FollowBackground(&s, &pov);
    // The first background colour fills both the backdrop and the top of the sky; the second one
    // goes to the ground.
    for (const float* c : {s.backgroundColour, s.zenithColour}) {
        EXPECT_FLOAT_EQ(c[0], 0.0f);
        EXPECT_FLOAT_EQ(c[2], 1.0f);
    }
    EXPECT_FLOAT_EQ(s.groundColour[1], 1.0f);
    EXPECT_FLOAT_EQ(s.groundColour[2], 0.0f);
    EXPECT_EQ(s.skyOn, 0) << "the sky dome stays as the 3D settings have it";
}

TEST(SceneRecord, StoredFormIsBigEndianWithTheFlagsFieldKept) {
    TvScene s = Defaults();
    // In memory the edge colour mode is a two-bit number at bits 1 and 2, so its old value is
    // masked out before mode 2 is put in.
    s.displayFlags = (s.displayFlags & ~uint32_t(TVF_EDGECOLOURMASK)) | (2u << 1) | TVF_HEADLIGHT;
    s.renderFlags = 0x01020304;
    s.engineRunning = 1;
    s.built = 1;
    uint8_t stored[1068];
    Tavrel_SceneToStored(&s, stored);
    EXPECT_EQ(stored[212], 0x01);
    EXPECT_EQ(stored[215], 0x04);
    EXPECT_EQ(Endian_GetBE32(stored), 1068u);
    // Mode 2 in bits 6-5 and the headlight in bit 4; textures (bit 5 of memory) goes to bit 2.
    EXPECT_EQ(stored[1028] & 0x70, 0x50);
    TvScene back{};
    ASSERT_TRUE(Tavrel_SceneFromStored(stored, sizeof stored, &back));
    // The flags change places in the stored form, so equality here proves that reading undoes the
    // move made by writing.
    EXPECT_EQ(back.displayFlags, s.displayFlags);
    EXPECT_EQ(Tavrel_EdgeColourMode(&back), 2);
    EXPECT_EQ(back.renderFlags, 0x01020304u);
    EXPECT_EQ(back.engineRunning, 0) << "run-time fields are cleared on reading";
    EXPECT_EQ(back.built, 0);
    EXPECT_FLOAT_EQ(back.creaseAngle, s.creaseAngle);
    EXPECT_FALSE(Tavrel_SceneFromStored(stored, 100, &back)) << "a record too short is refused";
}

TEST(SceneRecord, OlderLayoutConvertsBothWays) {
    TvScene s = Defaults();
    s.camera.eye[0] = 3.5f;
    s.orthoCamera.halfW = 77;
    s.clipPoint[2] = -4;
    s.weldExponent = -3;
    std::vector<uint8_t> v0(kTvSceneV0Bytes);
    Tavrel_CopyTvSceneV1toV0(&s, v0.data());
    TvScene t = Defaults();
    // Both flags are set in the target beforehand, so the checks below can tell a flag the
    // conversion overwrites from one it leaves alone.
    t.displayFlags |= TVF_XRAY | TVF_CAGEOPTION;
    Tavrel_CopyTvSceneV0toV1(v0.data(), &t);
    EXPECT_FLOAT_EQ(t.camera.eye[0], 3.5f);
    EXPECT_FLOAT_EQ(t.orthoCamera.halfW, 77);
    EXPECT_FLOAT_EQ(t.clipPoint[2], -4);
    EXPECT_FLOAT_EQ(t.weldExponent, -3);
    EXPECT_EQ(t.imageWidth, 768u);
    EXPECT_EQ(t.edgeLightness, 50u) << "the neutral lightness, not 16383";
    EXPECT_EQ(t.auxiliaryLayer, 0xFFFF);
    EXPECT_EQ(t.displayFlags & TVF_XRAY, 0u);
    EXPECT_EQ(t.displayFlags & TVF_CAGEOPTION, TVF_CAGEOPTION) << "bits 6 to 9 keep the target's";
    std::vector<uint8_t> again(kTvSceneV0Bytes);
    Tavrel_CopyTvSceneV1toV0(&t, again.data());
    // Back to the same bytes, padding aside (the header's padding and the record's own are copied as bytes).
    EXPECT_EQ(std::memcmp(again.data() + 28, v0.data() + 28, kTvSceneV0Bytes - 28), 0);
}

// The running engine's state must outlive a change of record, while built drops to 0 so that the
// scene is made again from the new settings.
TEST(SceneRecord, ChangeCurKeepsTheEngineAndForcesARebuild) {
    tvScene = Defaults();
    tvScene.engineRunning = 1;
    tvScene.sceneCreated = 1;
    tvScene.aglContext = 1;
    tvScene.built = 1;
    TvScene stored = Defaults();
    stored.legacyAntialias = 1;
    // Bit 0 is the antialiasing switch. The stored record has it clear but legacyAntialias set,
    // and the bit must come out set.
    stored.renderFlags2 &= ~1u;
    stored.tilesAcross = 4;
    Tavrel_ChangeCur(&stored);
    EXPECT_EQ(tvScene.engineRunning, 1);
    EXPECT_EQ(tvScene.sceneCreated, 1);
    EXPECT_EQ(tvScene.aglContext, 1u);
    EXPECT_EQ(tvScene.built, 0);
    EXPECT_EQ(tvScene.tilesAcross, 1u);
    EXPECT_EQ(tvScene.renderFlags2 & 1u, 1u);
    // The context and engine marks above are made up, so they must not stay in the global record
    // for a later test to act on.
    tvScene = TvScene{};
}

TEST(SceneRecord, UnitAndOriginChangesMoveLengthsOnly) {
    TvScene s = Defaults();
    s.nearDistance = 2, s.farDistance = 3, s.clipPoint[0] = 1, s.clipBasePoint[1] = 5;
    Tavrel_ConvertToModelUnit(&s, 10);
    EXPECT_FLOAT_EQ(s.fadeNear, 10);
    EXPECT_FLOAT_EQ(s.fadeFarBase, 100000);
    EXPECT_FLOAT_EQ(s.nearDistance, 20);
    EXPECT_FLOAT_EQ(s.farDistance, 30);
    EXPECT_FLOAT_EQ(s.clipPoint[0], 10);
    EXPECT_FLOAT_EQ(s.clipBasePoint[1], 50);
    EXPECT_FLOAT_EQ(s.fadeNearFactor, 1) << "factors stay";
    EXPECT_FLOAT_EQ(s.sunColour[2], 0.5f) << "colours stay";
    // The new origin is subtracted from points already in the new unit: 10 - 1 = 9 in x, and 50 -
    // 2 = 48 in y.
    Tavrel_ConvertToNewOrigin(&s, 1, 2, 3);
    EXPECT_FLOAT_EQ(s.clipPoint[0], 9);
    EXPECT_FLOAT_EQ(s.clipBasePoint[1], 48);
}

TEST(Trackball, PointsOnTheUnitSphere) {
    struct Case {
        Point p;
        float x, y, z;
    } cases[] = {
        {{100, 100}, 0, 0, 1},    // the centre
        {{100, 140}, 1, 0, 0},    // twice the radius to the right
        {{100, 120}, 1, 0, 0},    // on the rim
        {{80, 100}, 0, 1, 0},     // one radius above
        {{100, 90}, -0.5f, 0, 0.8660254f},
    };
    for (const Case& c : cases) {
        float out[3];
        // Point holds the vertical coordinate first, and screen y grows downwards, so 80 against
        // 100 gives +1. A point 10 left of the centre gives x = -10 / 20 = -0.5 and z = sqrt(1 -
        // 0.25); beyond the radius the point is drawn in to the rim.
        PointOnUnitSphere(c.p, Point{100, 100}, 20.0f, out);
        EXPECT_NEAR(out[0], c.x, 1e-6) << c.p.v << "," << c.p.h;
        EXPECT_NEAR(out[1], c.y, 1e-6);
        EXPECT_NEAR(out[2], c.z, 1e-6);
    }
}
