#include <cmath>

#include "fixture.h"

TEST_F(View3DTest, FrameShowsTheBox) {
    std::vector<uint32_t> px = Frame();
    ASSERT_EQ(px.size(), size_t(320 * 240));
    EXPECT_EQ(tvScene.built, 1);
    if (const char* keep = std::getenv("VORNIK_KEEP_FRAME")) {
        TvPngRowWriter png;
        ASSERT_TRUE(png.Open(keep, 320, 240));
        for (int y = 0; y < 240; ++y) png.WriteRow(px.data() + y * 320);
        ASSERT_TRUE(png.Close());
    }
    EXPECT_NE(px[size_t(120 * 320 + 160)] & 0xFFFFFF, 0x808080u);
}
TEST_F(View3DTest, DebugDump) {
    Frame();
    const tvAngularCamera& c = tvScene.camera;
    printf("pov eye %g %g %g target %g %g %g dist %g az %g el %g\n", pCurPov->flEyeX, pCurPov->flEyeY, pCurPov->flEyeZ,
           pCurPov->flTargetX, pCurPov->flTargetY, pCurPov->flTargetZ, pCurPov->flDistance, pCurPov->flAzimuth, pCurPov->flElevation);
    printf("cam form %d eye %g %g %g target %g %g %g az %g el %g d %g near %g far %g aH %g aV %g zoom %g %g\n", c.form, c.eye[0], c.eye[1], c.eye[2],
           c.target[0], c.target[1], c.target[2], c.azimuth, c.elevation, c.distance, c.nearZ, c.farZ, c.angleH, c.angleV, c.zoom[0], c.zoom[1]);
    printf("flags %x %x lights %d dir %g %g %g int %g amb %g\n", tvScene.renderFlags, tvScene.renderFlags2, tvFrameStats.lights,
           tvScene.lights[0].direction[0], tvScene.lights[0].direction[1], tvScene.lights[0].direction[2], tvScene.lights[0].intensity, tvScene.lights[0].ambient);
    printf("facets %d nodes %d tris %d quads %d\n", layer->iNbFacet, layer->iNbNode, tvGetSceneTriangleSize(), tvGetSceneQuadSize());
}
