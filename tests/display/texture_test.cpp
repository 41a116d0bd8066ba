#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "display/build.h"
#include "display/texture.h"
#include "fixture.h"
#include "model/heap.h"
#include "model/object.h"
#include "model/objectdata.h"
#include "platform/images.h"
#include "sculpt/meshtavrel.h"
#include "sculpt/sculpt3d.h"

namespace {

// An image file of one colour (RGBA), written as PNG into the test folder.
std::string WriteImage(const std::string& name, int w, int h, uint32_t rgba) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4)
        px[i] = uint8_t(rgba >> 24), px[i + 1] = uint8_t(rgba >> 16), px[i + 2] = uint8_t(rgba >> 8), px[i + 3] = uint8_t(rgba);
    std::vector<uint8_t> png = plat::EncodeImage(px.data(), w, h, "PNG");
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return path;
}

// Makes the box of the test model (nodes 4 to 11 of its layer) an object textured with the image, its "UV_snap"
// frame on the top face: origin (-1, -1, 2), u node (1, -1, 2), plane node (-1, 1, 2).
OBJECT* TextureTheBox(LAYER* l, const std::string& image, int mapType) {
    auto* nodes = static_cast<int32_t*>(std::malloc(8 * sizeof(int32_t)));
    for (int i = 0; i < 8; ++i) nodes[i] = 4 + i;
    OBJECT* o = Object_AddToLayer(l, "box", nodes, 8, 0, 1);
    if (!o) return nullptr;
    AllocPtr2_(&o->pSnap, 0, int(sizeof(SNAP)));
    std::memset(o->pSnap, 0, sizeof(SNAP));
    o->pSnap[0].iSize = 60;
    std::strcpy(o->pSnap[0].szName, "UV_snap");
    o->pSnap[0].iOrigin = 8, o->pSnap[0].iAxis = 9, o->pSnap[0].iPlane = 11;
    o->iNbSnap = 1;
    ObjectDataBase_CreateField(&o->pData, "TAVREL", DBTYPE_DIRECTORY, nullptr, 0);
    ObjectDataBase_CreateField(&o->pData, "TAVREL/Texture", DBTYPE_STRING, image.c_str(), int32_t(image.size() + 1));
    ObjectDataBase_CreateField(&o->pData, "TAVREL/MapType", DBTYPE_INT32, &mapType, 4);
    return o;
}

}  // namespace

TEST(TexturePool, SidesArePowersOfTwoByTheSeventyPercentRule) {
    struct Case {
        int side, log2;
    } cases[] = {{1, 0}, {3, 2}, {5, 2}, {600, 9}, {1000, 10}, {1400, 10}, {1500, 11}};
    for (const Case& c : cases) EXPECT_EQ(Tavrel_TextureSideLog2(c.side), c.log2) << c.side;
}

TEST(TexturePool, QuarterTurnsSwapTheSides) {
    const std::string path = WriteImage("tex256x128.png", 256, 128, 0xFF0000FF);
    int lw = 0, lh = 0, w = 0, h = 0;
    uint8_t* t = Tavrel_GetPixMapForTexture(path, 90, &lw, &lh, &w, &h);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 256);
    EXPECT_EQ(lw, 7);
    EXPECT_EQ(lh, 8);
    EXPECT_EQ(t[0], 0) << "blue";
    EXPECT_EQ(t[2], 255) << "red";
    EXPECT_EQ(t[3], 255) << "alpha";
    std::free(t);
    EXPECT_EQ(Tavrel_GetPixMapForTexture(path, 45, &lw, &lh, &w, &h), nullptr);
    EXPECT_EQ(Tavrel_GetPixMapForTexture(path + ".missing", 0, &lw, &lh, &w, &h), nullptr);
}

TEST_F(View3DTest, PoolSharesTexturesByFileWrapsAndRotation) {
    const std::string path = WriteImage("shared.png", 16, 16, 0x00FF00FF);
    Texture_CreatePool();
    TEXTUREPOOLENTRY* a = Texture_AddToPool(path, 2, 2, 0);
    ASSERT_NE(a, nullptr);
    const int id = a->textureId;
    EXPECT_EQ(Texture_AddToPool(path, 2, 2, 0)->textureId, id);
    EXPECT_NE(Texture_AddToPool(path, 2, 2, 90)->textureId, id);
    EXPECT_NE(Texture_AddToPool(path, 1, 2, 0)->textureId, id);
    EXPECT_EQ(pTexturesPool->Tavrel_GetTextureCount(), 3);
    Texture_DeleteAll();
    EXPECT_EQ(pTexturesPool->Tavrel_GetTextureCount(), 0);
}

// The identifiers of an ended engine mean nothing to the next one: a new engine starts with an empty pool, and the
// same image is made again as a texture of the running engine.
TEST_F(View3DTest, ANewEngineStartsWithAnEmptyPool) {
    const std::string path = WriteImage("restart.png", 16, 16, 0x0000FFFF);
    ASSERT_NE(Texture_AddToPool(path, 2, 2, 0), nullptr);
    ASSERT_EQ(pTexturesPool->Tavrel_GetTextureCount(), 1);
    Tavrel_DestroyScene(&tvScene, 0);
    Tavrel_MakeOGLContext(&tvScene, 0);
    ASSERT_TRUE(tvScene.engineRunning);
    ASSERT_NE(pTexturesPool, nullptr);
    EXPECT_EQ(pTexturesPool->Tavrel_GetTextureCount(), 0);
    TEXTUREPOOLENTRY* again = Texture_AddToPool(path, 2, 2, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(tvIsTexture(again->textureId));
    EXPECT_EQ(pTexturesPool->Tavrel_GetTextureCount(), 1);
}

TEST_F(View3DTest, EligibilityAndDefaultsOfTheKeys) {
    OBJECT* o = TextureTheBox(layer, "/nowhere/image.png", 1);
    ASSERT_NE(o, nullptr);
    TEXTUREMAP map;
    ASSERT_TRUE(Tavrel_IsObjectElligibleForTexturing(o, &map));
    EXPECT_STREQ(map.imageName, "/nowhere/image.png");
    EXPECT_EQ(map.wrapU, 3);
    EXPECT_EQ(map.rotation, 0);
    EXPECT_FLOAT_EQ(map.scaleV, 1.0f);
    EXPECT_EQ(map.snapIndex, 0);
    std::strcpy(o->pSnap[0].szName, "uv_snap");
    EXPECT_FALSE(Tavrel_IsObjectElligibleForTexturing(o, &map)) << "the frame's name is case-sensitive";
    std::strcpy(o->pSnap[0].szName, "UV_snap");
    ObjectDataBase_DeleteField(&o->pData, "TAVREL/Texture", DBTYPE_STRING);
    EXPECT_FALSE(Tavrel_IsObjectElligibleForTexturing(o, &map));
    // A lost image leaves the object's keys alone and the box drawn in its colours.
    ObjectDataBase_CreateField(&o->pData, "TAVREL/Texture", DBTYPE_STRING, "lost.png", 9);
    std::vector<uint32_t> px = Frame();
    ASSERT_TRUE(Tavrel_IsObjectElligibleForTexturing(o, &map));
    EXPECT_STREQ(map.imageName, "lost.png");
    EXPECT_NE(px[size_t(68 * 320 + 158)] & 0xFFFFFF, 0x808080u) << "the box is still there";
}

TEST_F(View3DTest, PlanarAndCylindricalCoordinates) {
    OBJECT* o = TextureTheBox(layer, WriteImage("uv.png", 8, 8, 0xFFFFFFFF), 1);
    TEXTUREMAP map;
    ASSERT_TRUE(Tavrel_IsObjectElligibleForTexturing(o, &map));
    map.translateU = 0.5f;
    UVFRAME f{};
    ASSERT_NE(Tavrel_PrepareTexture(layer, o, &map, &f), nullptr);
    const float uNode[3] = {1, -1, 2}, behind[3] = {-2, -1, 2};
    tvGetUV(uNode, &f);
    EXPECT_NEAR(f.u, 1 - 0.5 / 2, 1e-6);
    tvGetUV(behind, &f);
    EXPECT_LT(f.u, 0);
    f.mapType = 2;
    const float onAxis[3] = {-1, -1, 5};
    f.uUndefined = 0;
    tvGetUV(onAxis, &f);
    EXPECT_EQ(f.uUndefined, 1);
    EXPECT_EQ(f.u, 0);
}

TEST_F(View3DTest, TexturedTopShowsItsImage) {
    TextureTheBox(layer, WriteImage("red.png", 32, 32, 0xFF0000FF), 1);
    tvScene.built = 0;
    std::vector<uint32_t> px = Frame();
    const uint32_t top = px[size_t(68 * 320 + 158)];
    EXPECT_GT(int((top >> 16) & 255), int((top >> 8) & 255) + 60) << std::hex << top << ": the top face is red";
    EXPECT_GT(int((top >> 16) & 255), int(top & 255) + 60);
    EXPECT_EQ(pTexturesPool ? pTexturesPool->Tavrel_GetTextureCount() : 0, 0) << "the pool is emptied after the build";
}

// A cage object with a texture mapping is sent as its smooth surface with the image on it, not in its facets'
// colour, and with its own edges.
TEST_F(View3DTest, ATexturedCageShowsItsImageOnItsSmoothSurface) {
    OBJECT* o = TextureTheBox(layer, WriteImage("green.png", 32, 32, 0x00FF00FF), 1);
    ASSERT_NE(o, nullptr);
    o->iDrawType = DRAWTYPE_CAGE;
    SCULPT3D_WriteKeys(o, 2, 2, 0.0f, 1);
    tvScene.built = 0;
    std::vector<uint32_t> px = Frame();
    const uint32_t top = px[size_t(68 * 320 + 158)];
    EXPECT_GT(int((top >> 8) & 255), int((top >> 16) & 255) + 60) << std::hex << top << ": the top is green";
    EXPECT_GT(int((top >> 8) & 255), int(top & 255) + 60);
    // The scene holds the subdivided surface: more vertices than the box and its floor have.
    EXPECT_GT(tvGetSceneVertexSize(), 60);
}

// The seam of a cylindrical or spherical mapping: a facet across it gets the u of its far corners moved by one
// period toward its centre; a corner at a pole takes the u of another corner; a planar mapping is left alone.
TEST(CageTexture, AFacetAcrossTheSeamIsBroughtToTheSideOfItsCentre) {
    struct Case {
        const char* name;
        int mapType, count;
        float u[4];
        uint8_t undefined[4];
        double centre;
        float out[4];
    } cases[] = {
        {"across the seam, centre near 1", 3, 3, {0.95f, 0.02f, 0.98f}, {0, 0, 0}, 0.98, {0.95f, 1.02f, 0.98f}},
        {"across the seam, centre near 0", 2, 4, {0.97f, 0.03f, 0.05f, 0.96f}, {0, 0, 0, 0}, 0.01,
         {-0.03f, 0.03f, 0.05f, -0.04f}},
        {"a pole takes the second corner's u", 3, 3, {0.0f, 0.4f, 0.45f}, {1, 0, 0}, 0.42, {0.4f, 0.4f, 0.45f}},
        {"planar: no seam", 1, 3, {0.95f, 0.02f, 0.98f}, {0, 0, 0}, 0.98, {0.95f, 0.02f, 0.98f}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        float out[4] = {};
        MESH_SeamFacetU(c.mapType, c.u, c.undefined, c.count, c.centre, 1.0, out);
        for (int j = 0; j < c.count; ++j) EXPECT_NEAR(out[j], c.out[j], 1e-6f) << j;
        for (int j = 0; j < c.count; ++j) EXPECT_EQ(c.undefined[j], 0) << "the pole keeps the u it took";
    }
}
