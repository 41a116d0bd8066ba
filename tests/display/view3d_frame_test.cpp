#include <sys/stat.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "display/build.h"
#include "fixture.h"
#include "model/facet.h"
#include "panels/grid.h"
#include "model/facetedge.h"
#include "model/node.h"
#include "model/vector.h"

TEST_F(View3DTest, FrameShowsTheLitBoxAndItsShadow) {
    std::vector<uint32_t> px = Frame();
    ASSERT_EQ(px.size(), size_t(320 * 240));
    EXPECT_EQ(tvScene.built, 1);
    EXPECT_EQ(tvFrameStats.lights, 1);
    // Box faces at the centres of their projections (320 x 240, focal 700, eye (9, -12, 8)).
    auto at = [&](int x, int y) { return Lum(px[size_t(y * 320 + x)]); };
    const double top = at(158, 68), south = at(130, 110), east = at(190, 110), shadow = at(240, 120);
    const double floorLit = at(60, 200);
    EXPECT_GT(top, south);
    EXPECT_GT(south, east);
    EXPECT_GT(floorLit, shadow + 20);
}

TEST_F(View3DTest, LightsFromThePointOfView) {
    Frame();
    EXPECT_EQ(tvFrameStats.lights, 1) << "only the sun";
    pCurPov->iLightIntensity[1] = 5000;
    pCurPov->iLightIntensity[3] = 5000;
    pCurPov->iLightAzimuth[2] = 90;
    pCurPov->iLightElevation[2] = 30;
    Frame();
    ASSERT_EQ(tvFrameStats.lights, 3);
    // Light 4 in the third place, from its own angles (the engine takes the direction the light travels).
    EXPECT_NEAR(tvScene.lights[2].direction[1], std::sin(M_PI / 2) * std::cos(M_PI / 6), 1e-5);
    EXPECT_NEAR(tvScene.lights[2].intensity, 5000 * 9.268699601445917e-05, 1e-6);
    // The angles in the sense of the stored record: the sun due south at 30 degrees (azimuth 90, elevation 330)
    // shines northwards and down; straight above (elevation 270) it lights straight down, whatever its azimuth.
    const struct {
        float azimuth, elevation;
        float direction[3];
    } suns[] = {{90, 330, {0, 0.8660254f, -0.5f}}, {270, 270, {0, 0, -1}}, {123, 270, {0, 0, -1}},
                {0, 315, {-0.7071068f, 0, -0.7071068f}}};
    for (const auto& sun : suns) {
        pCurPov->flSunAzimuth = sun.azimuth;
        pCurPov->flSunElevation = sun.elevation;
        Frame();
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(tvScene.lights[0].direction[k], sun.direction[k], 1e-5) << sun.azimuth << " " << sun.elevation;
    }
    // Lights off clear the shadows even when the point of view asks for them.
    pCurPov->dwFlags &= ~uint32_t(POV_SHADING);
    Frame();
    EXPECT_EQ(tvScene.renderFlags & 0x1C, 0x4u);
    EXPECT_EQ(tvScene.renderFlags2 & 0x10, 0u);
}

TEST_F(View3DTest, OrthographicViewsStandOutsideTheBox) {
    for (int kind : {1, 2, 3, 6, 7, 8}) {
        iLastShow = kind;
        Tavrel_SetCamera(&tvScene, pCurPov, &rectDrawWin);
        EXPECT_EQ(tvScene.orthoActive, 1);
        if (kind == 6) EXPECT_LT(tvScene.orthoCamera.zoom[0], 0);
        else EXPECT_GT(tvScene.orthoCamera.zoom[0], 0) << kind;
    }
    iLastShow = 4;
    Tavrel_SetCamera(&tvScene, pCurPov, &rectDrawWin);
    EXPECT_EQ(tvScene.orthoActive, 0);
}

TEST_F(View3DTest, SharedEdgesReachTheEngineOnce) {
    LAY_FreeTable();
    ASSERT_EQ(LAY_InitTable(), 1);
    LAYER* l = LAY_Create(0, 0, 0);
    const float pts[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {3, 0, 0}, {4, 0, 0}, {4, 1, 0}, {3, 1, 0}};
    for (const auto& p : pts) Node_AddLone(l, p[0], p[1], p[2], 0);
    // Edges are drawn where vectors lie: the two triangles' outlines and their shared diagonal, and the
    // quadrangle's four sides.
    for (auto v : {std::pair{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}})
        Vector_Add(l, v.first, v.second, 0, nullptr, 0, 0);
    Facet_Add(l, 1, 5, 3, 0, 1, 2, 0, nullptr, 0, 0);
    Facet_Add(l, 1, 5, 3, 0, 2, 3, 0, nullptr, 0, 0);
    // A quadrangle whose first edge is virtual.
    Facet_Add(l, 1, 5, 4, 4, 5, 6, 7, nullptr, 0, 0);
    l->wFlags &= uint16_t(~0x80);
    Facet_SetLayerVirtualFlag(l);
    l->pFacet[2].iNode[0] |= 0x40000000u;
    pCurPov->dwFlags |= POV_OUTLINES;
    Frame();
    EXPECT_EQ(tvGetSceneEdgeSize(), 5 + 3);
}

TEST(View3DEdges, LightnessOfEdgeColours) {
    uint16_t c[3] = {30000, 20000, 10000};
    Tavrel_AdjustEdgeLightness(c, 50);
    EXPECT_EQ(c[0], 30000);
    EXPECT_EQ(c[2], 10000);
    uint16_t white[3] = {30000, 20000, 10000};
    Tavrel_AdjustEdgeLightness(white, 100);
    EXPECT_GE(white[0], 65500);
    EXPECT_GE(white[2], 65500);
    uint16_t black[3] = {30000, 20000, 10000};
    Tavrel_AdjustEdgeLightness(black, 0);
    EXPECT_LE(black[0], 10);
}

namespace {

// The pixels of a PNG of 8-bit RGB rows as TvPngRowWriter writes them (top row first, 0xRRGGBB).
std::vector<uint32_t> ReadPng(const std::string& path, int* w, int* h) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> z;
    auto be = [&](size_t o) { return uint32_t(f[o]) << 24 | uint32_t(f[o + 1]) << 16 | uint32_t(f[o + 2]) << 8 | f[o + 3]; };
    for (size_t o = 8; o + 8 <= f.size();) {
        uint32_t n = be(o);
        std::string type(f.begin() + long(o) + 4, f.begin() + long(o) + 8);
        if (type == "IHDR") *w = int(be(o + 8)), *h = int(be(o + 12));
        if (type == "IDAT") z.insert(z.end(), f.begin() + long(o) + 8, f.begin() + long(o) + 8 + n);
        o += 12 + n;
    }
    std::vector<uint8_t> raw(size_t(*h) * (size_t(*w) * 3 + 1));
    uLongf len = uLongf(raw.size());
    if (uncompress(raw.data(), &len, z.data(), uLong(z.size())) != Z_OK) return {};
    std::vector<uint32_t> px(size_t(*w) * size_t(*h));
    for (int y = 0; y < *h; ++y)
        for (int x = 0; x < *w; ++x) {
            const uint8_t* p = &raw[size_t(y) * (size_t(*w) * 3 + 1) + 1 + size_t(x) * 3];
            px[size_t(y) * size_t(*w) + size_t(x)] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
    return px;
}

}  // namespace

TEST_F(View3DTest, TiledExportJoinsWithoutSeams) {
    // The model alone: the grid's lines stay one pixel wide at any size, so they would not scale with the image.
    const uint8_t grid = bGridVisible;
    bGridVisible = 0;
    Frame();
    const std::vector<uint32_t> single = Tavrel_ReadBackBuffer(320, 240);
    tvScene.tilesAcross = tvScene.tilesDown = 3;
    const std::string path = ::testing::TempDir() + "tiled.png";
    TVTILEDEXPORT info;
    ASSERT_TRUE(Tavrel_ExportTiledImage(&tvScene, path, &info));
    EXPECT_EQ(info.width, 960);
    EXPECT_EQ(info.height, 720);
    EXPECT_EQ(info.tilesRendered, 9);
    EXPECT_EQ(info.peakTileBytes, size_t(3 * 320 * 240 * 4)) << "one tile row at a time";
    int w = 0, h = 0;
    std::vector<uint32_t> big = ReadPng(path, &w, &h);
    ASSERT_EQ(w, 960);
    ASSERT_EQ(h, 720);
    // Every 3 x 3 block of the large image against the pixel of the single render it stands for, and the
    // pixels on both sides of every tile border against each other.
    long far = 0, seams = 0, borderPixels = 0;
    for (int y = 1; y < 719; y += 3)
        for (int x = 1; x < 959; x += 3) {
            const double a = Lum(big[size_t(y) * 960 + size_t(x)]), b = Lum(single[size_t(y / 3) * 320 + size_t(x / 3)]);
            if (std::fabs(a - b) > 40) ++far;
        }
    for (int border : {320, 640})
        for (int y = 0; y < 720; ++y) {
            ++borderPixels;
            if (std::fabs(Lum(big[size_t(y) * 960 + size_t(border - 1)]) - Lum(big[size_t(y) * 960 + size_t(border)])) > 40)
                ++seams;
        }
    for (int border : {240, 480})
        for (int x = 0; x < 960; ++x) {
            ++borderPixels;
            if (std::fabs(Lum(big[size_t(border - 1) * 960 + size_t(x)]) - Lum(big[size_t(border) * 960 + size_t(x)])) > 40)
                ++seams;
        }
    EXPECT_LT(far, long(320 * 240 / 50)) << "the large image is the single one at three times the size";
    EXPECT_LT(seams, borderPixels / 50) << "no visible joint between tiles (only the model's own edges differ)";
    EXPECT_EQ(tvScene.tilesAcross, 3u) << "the export leaves the request to its caller";
    std::remove(path.c_str());
    bGridVisible = grid;
}

TEST(View3DCapture, FreeNamesCountUp) {
    const std::string dir = ::testing::TempDir() + "captures-" + std::to_string(::getpid()) + "/";
    ::mkdir(dir.c_str(), 0700);
    EXPECT_EQ(Tavrel_FreeCaptureName(dir, ".png"), "Capture-000.png");
    std::ofstream(dir + "Capture-000.png") << "x";
    EXPECT_EQ(Tavrel_FreeCaptureName(dir, ".png"), "Capture-001.png");
    std::remove((dir + "Capture-000.png").c_str());
    ::rmdir(dir.c_str());
}

namespace {

// An empty folder of its own (a folder named after the process could be left by an earlier run with its captures).
std::string FreshFolder(const char* name) {
    std::string tmpl = ::testing::TempDir() + name + "XXXXXX";
    if (!::mkdtemp(tmpl.data())) ADD_FAILURE() << "no folder " << tmpl;
    return tmpl + "/";
}

bool Exists(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

}  // namespace

TEST_F(View3DTest, CaptureInTheViewSavesEveryTile) {
    Frame();
    szImageFolderName = FreshFolder("tiles-");
    tvScene.captureOn = 1;
    tvScene.captureInView = 1;
    tvScene.tilesAcross = tvScene.tilesDown = 2;
    Frame();
    for (const char* n : {"Capture-000.png", "Capture-001.png", "Capture-002.png", "Capture-003.png"})
        EXPECT_TRUE(Exists(szImageFolderName + n)) << n;
    EXPECT_FALSE(Exists(szImageFolderName + "Capture-004.png"));
    EXPECT_EQ(tvScene.tilesAcross, 1u);
    EXPECT_EQ(tvScene.captureOn, 0);
    int w = 0, h = 0;
    EXPECT_EQ(ReadPng(szImageFolderName + "Capture-000.png", &w, &h).size(), size_t(320 * 240));
}

TEST_F(View3DTest, LargeCaptureIsOneImageOfTheTiles) {
    Frame();
    szImageFolderName = FreshFolder("large-");
    tvScene.captureOn = 1;
    tvScene.captureInView = 0;
    tvScene.tilesAcross = tvScene.tilesDown = 3;
    Frame();
    int w = 0, h = 0;
    EXPECT_EQ(ReadPng(szImageFolderName + "Capture-000.png", &w, &h).size(), size_t(960 * 720));
    EXPECT_EQ(w, 960);
    EXPECT_EQ(tvScene.captureOn, 0);
    EXPECT_EQ(tvScene.tilesAcross, 1u);
    // The view-size capture into the same folder takes the next name.
    EXPECT_TRUE(Tavrel_Capture(&rectDrawWin, 0));
    EXPECT_TRUE(Exists(szImageFolderName + "Capture-001.png"));
    pCurPov->iRenderType = 0;
    EXPECT_FALSE(Tavrel_Capture(&rectDrawWin, 0)) << "outside the 3D view";
}

#include "model/hierarchy.h"
#include "model/object.h"

// Facets whose edges lie on no vector show no edges: no edge object is made, and that is no failure.
TEST_F(View3DTest, FacetsWithoutVectorsMakeNoEdgeObject) {
    {
        tvScene.displayFlags &= ~uint32_t(TVF_NOEDGEOBJECTS);
        tvScene.built = 0;
        std::fflush(stdout);
        testing::internal::CaptureStdout();
        Frame();
        std::fflush(stdout);
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(said.find("Impossible"), std::string::npos) << said;
        EXPECT_EQ(tvScene.built, 1);
        EXPECT_EQ(tvGetSceneQuadSize(), 7);
        EXPECT_EQ(tvGetSceneEdgeSize(), 0);
        EXPECT_TRUE(tvIsObject(0));
        EXPECT_FALSE(tvIsObject(1));
    }
}

TEST_F(View3DTest, BuildByObjectsGivesChildrenTheirOwnFacets) {
    auto* boxNodes = static_cast<int32_t*>(std::malloc(8 * sizeof(int32_t)));
    for (int i = 0; i < 8; ++i) boxNodes[i] = 4 + i;
    auto* allNodes = static_cast<int32_t*>(std::malloc(12 * sizeof(int32_t)));
    for (int i = 0; i < 12; ++i) allNodes[i] = i;
    ASSERT_NE(Object_AddToLayer(layer, "all", allNodes, 12, 0, 1), nullptr);
    ASSERT_NE(Object_AddToLayer(layer, "box", boxNodes, 8, 0, 1), nullptr);
    ASSERT_EQ(Object_RebuildHierarchyOfLayer(layer), 1);
    tvScene.buildMode = 2;
    tvScene.displayFlags |= TVF_NOEDGEOBJECTS;
    tvScene.built = 0;
    std::vector<uint32_t> px = Frame();
    EXPECT_EQ(tvScene.built, 1);
    // The box (the child) first with its six faces, then the floor, the rest of its parent.
    EXPECT_EQ(tvGetObjectQuadSize(0), 6);
    EXPECT_EQ(tvGetObjectQuadSize(1), 1);
    EXPECT_FALSE(tvIsObject(2));
    EXPECT_NE(px[size_t(68 * 320 + 158)] & 0xFFFFFF, 0x808080u);
    tvScene.buildMode = 1;
    tvScene.displayFlags &= ~uint32_t(TVF_NOEDGEOBJECTS);
}

#include "platform/events.h"
#include "platform/windows.h"

TEST_F(View3DTest, InMemoryPicturesOwnTheirPixels) {
    static int argc = 1;
    static char name[] = "test_display";
    static char* argv[] = {name, nullptr};
    ASSERT_TRUE(plat::InitApplication(argc, argv));
    plat::Window* w = plat::CreateWindow(plat::WindowClass::Document, plat::Rect{0, 0, 320, 240}, "3D");
    ASSERT_NE(w, nullptr);
    Tavrel_Draw(w, 0, 1, &rectDrawWin, &tvScene, 0);
    float h = 0, v = 0;
    plat::PixelMap* alone = Tavrel_CreateCGImage(w, &h, &v);
    plat::PixelMap* composited = Tavrel_CaptureCompositedInCGImage(w, &h, &v);
    ASSERT_NE(alone, nullptr);
    ASSERT_NE(composited, nullptr);
    EXPECT_EQ(plat::PixelMapWidth(alone), 320);
    EXPECT_GT(h, 0);
    // The window shows the 3D picture: the box's top in both.
    EXPECT_EQ(plat::GetPixel(alone, 158, 68) & 0xFFFFFF, plat::GetPixel(composited, 158, 68) & 0xFFFFFF);
    plat::DisposeWindow(w);
    EXPECT_NE(plat::GetPixel(composited, 158, 68) & 0xFFFFFF, 0x808080u) << "still readable after the window went";
    plat::DisposePixelMap(alone);
    plat::DisposePixelMap(composited);
}
