// Image dimensions: the picture placed and sized at known scales, turned about its centre, shown by its frame and
// caption while frames are on, found on disk (beside the document, in its companion folder and then through the
// alias stored in the dimension), and missing images that ask once and are then marked.
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "dimensions/cotdraw.h"
#include "dimensions/cotimage.h"
#include "dimensions/cotsel.h"
#include "drawing/drawwin.h"
#include "dimensions/cotstyle.h"
#include "display/texture.h"
#include "drawing/dispatch.h"
#include "fixture.h"
#include "managers/imagepool.h"
#include "model/heap.h"
#include "model/object.h"
#include "model/objectdata.h"
#include "platform/alerts.h"
#include "platform/graphics.h"
#include "platform/files.h"
#include "platform/images.h"
#include "platform/menus.h"
#include "shell/cmddims.h"
#include "shell/command.h"
#include "windowing/dialog.h"
#include "shell/globals.h"
#include "shell/metrics.h"

namespace {

constexpr int kW = 400, kH = 300;

struct Box {
    int left = kW, top = kH, right = -1, bottom = -1, count = 0;
};

class DimImage : public DimTest {
protected:
    void SetUp() override
    {
        DimTest::SetUp();
        rect = {0, 0, kH, kW};
        pCurPov->iBackColor = 0;
        ASSERT_TRUE(ViewAt(rect, 1.5f, 100, 200));
        flCotationViewScale = 0;
        savedFrame = bCotationShowFrame;
        bCotationShowFrame = 0;
        savedName = szCurFileName;
        ImagePool_Clear(ImagePool_GetDesk());
        dir = testing::TempDir() + "/dimimage" + std::to_string(::getpid());
        std::system(("rm -rf '" + dir + "'").c_str());
        mkdir(dir.c_str(), 0755);
        // 40 by 20 pixels: the left half red, the right half blue.
        std::vector<uint8_t> rgba(40 * 20 * 4);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) {
                uint8_t* p = &rgba[size_t(y * 40 + x) * 4];
                p[0] = x < 20 ? 255 : 0, p[1] = 0, p[2] = x < 20 ? 0 : 255, p[3] = 255;
            }
        png = plat::EncodeImage(rgba.data(), 40, 20, "PNG");
        ASSERT_FALSE(png.empty());
        ASSERT_EQ(Make(COT_IMAGE, {0}, 1, nullptr), 1);
        d = &layer->pCotation[0];
        pic = &d->pData->img.Picture;
        pic->uFlags = 0;
        pic->flScale = 1;
    }
    void TearDown() override
    {
        plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
        ImagePool_Clear(ImagePool_GetDesk());
        bCotationShowFrame = savedFrame;
        flCotationViewScale = 0;
        std::snprintf(szCurFileName, sizeof szCurFileName, "%s", savedName.c_str());
        std::system(("rm -rf '" + dir + "'").c_str());
        DimTest::TearDown();
    }
    std::string Write(const std::string& path)
    {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        return path;
    }
    PICTPOOLENTRY* Pool(const std::string& path)
    {
        FSRef ref;
        UTIL_SetFSRef(&ref, path);
        return ImagePool_Add(ImagePool_GetDesk(), ImportPicture(&ref));
    }
    void Document() { std::snprintf(szCurFileName, sizeof szCurFileName, "%s/doc.vrx", dir.c_str()); }
    // Draws the layer; red and blue get the boxes of their pixels.
    std::vector<uint8_t> Draw(int flags, Box* red = nullptr, Box* blue = nullptr)
    {
        plat::PixelMap* map = plat::NewPixelMap(kW, kH);
        plat::ErasePixelMap(map, {1, 1, 1, 1});
        plat::Context* c = plat::BeginContext(map);
        Cotation_DrawLayerInContext(c, layer, flags, &rect, &rect);
        plat::EndContext(c);
        std::vector<uint8_t> px = plat::PixelMapRGBA(map);
        plat::DisposePixelMap(map);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const uint8_t* p = &px[size_t(y * kW + x) * 4];
                Box* b = p[0] > 200 && p[1] < 60 && p[2] < 60 ? red : p[2] > 200 && p[0] < 60 && p[1] < 60 ? blue : nullptr;
                if (!b)
                    continue;
                b->left = std::min(b->left, x), b->right = std::max(b->right, x);
                b->top = std::min(b->top, y), b->bottom = std::max(b->bottom, y);
                ++b->count;
            }
        return px;
    }
    MODELRECT rect{};
    COTATION* d = nullptr;
    E_PICTURE* pic = nullptr;
    std::vector<uint8_t> png;
    std::string dir;
    uint8_t savedFrame = 0;
    std::string savedName;
};

// Node 0 is at (100, 200) on the screen; the picture's top-left corner is there, moved by the anchor offset.
TEST_F(DimImage, PlacedAndSizedAtKnownScales)
{
    ASSERT_NE(Pool(Write(dir + "/photo.png")), nullptr);
    struct Case {
        float scale, viewScale;
        uint32_t flags;
        float anchorX;
        int left, top, width, height;
    } cases[] = {
        {1, 0, 0, 0, 100, 200, 40, 20},
        {2.5f, 0, 0, 0, 100, 200, 100, 50},
        {1, 0, 0, 10, 115, 200, 40, 20},                 // 10 units at 1.5 pixels a unit
        {1, 0.5f, 0, 0, 100, 200, 80, 40},               // the view at twice the dimension scale
        {1, 0.5f, 4, 0, 100, 200, 40, 20},               // ... unless the image keeps its own scale
    };
    for (const Case& k : cases) {
        pic->flScale = k.scale;
        pic->uFlags = k.flags;
        pic->flAnchor[0] = k.anchorX;
        flCotationViewScale = k.viewScale == 0 ? 0 : pCurPov->flOrthoScale * k.viewScale;
        Box red, blue;
        Draw(DRAWF_SCREEN, &red, &blue);
        SCOPED_TRACE(k.scale);
        EXPECT_EQ(red.left, k.left);
        EXPECT_EQ(red.top, k.top);
        EXPECT_EQ(blue.right - red.left + 1, k.width);
        EXPECT_EQ(red.bottom - red.top + 1, k.height);
        EXPECT_NEAR(red.right - red.left + 1, k.width / 2, 1);   // the middle column blends the halves
        EXPECT_FALSE(d->cFlags & COTFLAG_NOIMAGE);
    }
    // Turned 90 degrees clockwise about its centre (120, 210): 20 wide, 40 high, red above blue.
    pic->flScale = 1, pic->uFlags = 0x10, pic->flAnchor[0] = 0, pic->flRotation = 90;
    flCotationViewScale = 0;
    Box red, blue;
    Draw(DRAWF_SCREEN, &red, &blue);
    EXPECT_NEAR(red.left, 110, 1);
    EXPECT_NEAR(red.right, 129, 1);
    EXPECT_NEAR(red.top, 190, 1);
    EXPECT_NEAR(blue.bottom, 229, 1);
    EXPECT_LT(red.bottom, blue.top);
    // Clicks on the picture hit it, by its rectangle from the pool's entry: 40 by 20 from the node.
    rectDrawWin = rect;
    pic->uFlags = 0, pic->flRotation = 0;
    Draw(DRAWF_SCREEN);
    EXPECT_TRUE(Cotation_MatchBySurface(135, 215, layer, d));
    EXPECT_TRUE(Cotation_MatchBySurface(100, 200, layer, d));
    EXPECT_FALSE(Cotation_MatchBySurface(140, 210, layer, d));
    EXPECT_FALSE(Cotation_MatchBySurface(120, 220, layer, d));
    ImagePool_Clear(ImagePool_GetDesk());
    EXPECT_FALSE(Cotation_MatchBySurface(135, 215, layer, d));   // without its entry: its handles only
    // The handles: a 20 by 10 box at the text anchor, 1.5 units right of the node.
    EXPECT_EQ(d->ptHandle[1], 102);
    EXPECT_EQ(d->ptHandle[3], 122);
    EXPECT_EQ(d->ptHandle[4], d->ptHandle[0] - 10);
}

// With frames shown, an unselected image is its frame and caption only; printing draws the picture.
TEST_F(DimImage, FramesStandForImagesOnTheScreen)
{
    ASSERT_NE(Pool(Write(dir + "/photo.png")), nullptr);
    bCotationShowFrame = 1;
    pic->uFlags = 0x40;
    pic->FramePen = {1, 1, 1, 1.0f};   // solid black
    Box red, blue;
    std::vector<uint8_t> px = Draw(DRAWF_SCREEN, &red, &blue);
    EXPECT_EQ(red.count + blue.count, 0);
    auto dark = [&](int x, int y) { return px[size_t(y * kW + x) * 4] < 100 && px[size_t(y * kW + x) * 4 + 2] < 100; };
    EXPECT_TRUE(dark(120, 200));   // the frame's top edge
    EXPECT_TRUE(dark(140, 210));   // its right edge, through the rectangle's right corner
    int caption = 0;
    for (int y = 185; y < 200; ++y)
        for (int x = 125; x < 220; ++x)
            caption += dark(x, y);
    EXPECT_GT(caption, 20);
    Box pr, pb;
    Draw(DRAWF_PRINT, &pr, &pb);
    EXPECT_EQ(pr.right - pr.left + 1, 20);
    EXPECT_EQ(pb.right - pb.left + 1, 20);
}

// A picture that the pool does not hold is found beside the document by its file record, then in the
// companion folder by its name (which stores an alias in the dimension), then through that alias.
TEST_F(DimImage, FoundOnDiskAndRemembered)
{
    Document();
    Write(dir + "/photo.png");
    ImagePool_MakeSpec("photo.png", pic->fileSpec);
    std::memset(pic->szName, 0, sizeof pic->szName);
    Box red;
    Draw(DRAWF_SCREEN, &red);
    EXPECT_GT(red.count, 0);
    EXPECT_EQ(ImagePool_Count(ImagePool_GetDesk()), 1);
    EXPECT_TRUE(ImagePool_EntryAt(ImagePool_GetDesk(), 0)->flags & POOLF_FROMDIM);
    EXPECT_STREQ(pic->szName, "photo.png");   // the dimension names the entry now
    EXPECT_EQ(d->pDataBase, nullptr);

    // Moved into the companion folder's images.
    ImagePool_Clear(ImagePool_GetDesk());
    mkdir((dir + "/Companion").c_str(), 0755);
    mkdir((dir + "/Companion/IMAGES").c_str(), 0755);
    ASSERT_EQ(std::rename((dir + "/photo.png").c_str(), (dir + "/Companion/IMAGES/photo.png").c_str()), 0);
    Box again;
    Draw(DRAWF_SCREEN, &again);
    EXPECT_GT(again.count, 0);
    int16_t type = 1;
    void* data = nullptr;
    int32_t length = 0;
    ASSERT_EQ(ObjectDataBase_GetFieldData(&d->pDataBase, "IMAGE/AliasRecord", &type, &data, &length, nullptr, 0,
                                          nullptr),
              0);
    EXPECT_EQ(type, 102);
    EXPECT_STREQ(static_cast<const char*>(data), (dir + "/Companion/IMAGES/photo.png").c_str());

    // The alias is used first: found even when neither the name nor the file record lead to the file.
    ImagePool_Clear(ImagePool_GetDesk());
    std::strcpy(pic->szName, "other.png");
    ImagePool_MakeSpec("other.png", pic->fileSpec);
    Box third;
    Draw(DRAWF_SCREEN, &third);
    EXPECT_GT(third.count, 0);
}

// A missing image asks once (never while a document is read, nor marked then: the first drawing after the reading
// asks), shows the lost caption, and is marked.
TEST_F(DimImage, MissingImagesAskOnceThenAreMarked)
{
    int asked = 0;
    plat::SetAlertResponder([&](const plat::AlertSpec&) {
        ++asked;
        return 2;   // the second button: do not look for it
    });
    std::strcpy(pic->szName, "gone.png");
    ImagePool_MakeSpec("gone.png", pic->fileSpec);
    szCurFileName[0] = 0;   // untitled: straight to the question
    bFileIsLoading = 1;
    Draw(DRAWF_SCREEN);
    bFileIsLoading = 0;
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(d->cFlags & COTFLAG_NOIMAGE);
    std::vector<uint8_t> px = Draw(DRAWF_SCREEN);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(d->cFlags & COTFLAG_NOIMAGE);
    Draw(DRAWF_SCREEN);
    EXPECT_EQ(asked, 1);
    int caption = 0;
    for (int y = 185; y < 200; ++y)
        for (int x = 125; x < 260; ++x)
            caption += px[size_t(y * kW + x) * 4] < 128;
    EXPECT_GT(caption, 20);
    // Images of the object library's working layer are never searched for.
    d->cFlags &= uint8_t(~COTFLAG_NOIMAGE);
    layer->iNum = 10002;
    Draw(DRAWF_SCREEN);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(d->cFlags & COTFLAG_NOIMAGE);
}

TEST_F(DimImage, NameOfAStyle)
{
    PICTPOOLENTRY* e = Pool(Write(dir + "/photo.png"));
    ASSERT_NE(e, nullptr);
    CDS st;
    std::memset(&st, 0, sizeof st);
    Cotation_CotationToCDSNoText(d, &st);
    char name[6];
    Cotation_GetImageName(&st, name, sizeof name);
    EXPECT_STREQ(name, "photo");
    st.iType = COT_AREA;
    Cotation_GetImageName(&st, name, sizeof name);
    EXPECT_STREQ(name, "");
}

// Collecting: copies into the companion folder's images once; aliases for files, the held data written out for a
// picture the pool holds itself, under a name that cannot leave the folder.
TEST_F(DimImage, CollectedBesideTheDocument)
{
    Document();
    Write(dir + "/photo.png");
    ImagePool_MakeSpec("photo.png", pic->fileSpec);
    EXPECT_EQ(Cotation_CollectModelImagesInSpecifiedFormat(2), 1);
    std::vector<uint8_t> copy;
    int16_t err = 0;
    ASSERT_TRUE(plat::ReadWholeFile(dir + "/Companion/IMAGES/photo.png", copy, &err));
    EXPECT_EQ(copy, png);
    EXPECT_EQ(Cotation_CollectModelImagesInSpecifiedFormat(2), 0);   // already there

    // Aliases: a second dimension whose picture the pool holds as data only, named to climb out of the folder.
    std::system(("rm -rf '" + dir + "/Companion'").c_str());
    auto held = std::make_unique<PICTPOOLENTRY>();
    std::strcpy(held->szName, "../pasted.png");
    held->iPoolId = 77;
    held->width = 40, held->height = 20;
    held->flags = POOLF_OPEN | POOLF_PICTDATA;
    held->data = png;
    ImagePool_Add(ImagePool_GetDesk(), std::move(held));
    ASSERT_EQ(Make(COT_IMAGE, {1}, 1, nullptr), 1);
    E_PICTURE& second = layer->pCotation[1].pData->img.Picture;
    std::memset(second.szName, 0, sizeof second.szName);
    std::strcpy(second.szName, "../pasted.png");
    second.iPoolId = 77;
    EXPECT_EQ(Cotation_CollectModelImagesInSpecifiedFormat(1), 2);
    struct stat st;
    ASSERT_EQ(lstat((dir + "/Companion/photo.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_TRUE(plat::FileExists(dir + "/Companion/IMAGES/-pasted.png"));
    EXPECT_FALSE(plat::FileExists(dir + "/Companion/pasted.png"));
    EXPECT_FALSE(plat::FileExists(dir + "/pasted.png"));

    // A textured object's image is copied under its own name; a different file of that name stays as it is.
    std::system(("rm -rf '" + dir + "/Companion'").c_str());
    Write(dir + "/wood.png");
    auto* nodes = static_cast<int32_t*>(std::malloc(4 * sizeof(int32_t)));
    for (int k = 0; k < 4; ++k)
        nodes[k] = k;
    OBJECT* o = Object_AddToLayer(layer, "plank", nodes, 4, 0, 1);
    ASSERT_NE(o, nullptr);
    AllocPtr2_(&o->pSnap, 0, int(sizeof(SNAP)));
    std::memset(o->pSnap, 0, sizeof(SNAP));
    o->pSnap[0].iSize = 60;
    std::strcpy(o->pSnap[0].szName, "UV_snap");
    o->iNbSnap = 1;
    const std::string texture = dir + "/wood.png";
    ObjectDataBase_CreateField(&o->pData, "TAVREL", DBTYPE_DIRECTORY, nullptr, 0);
    ObjectDataBase_CreateField(&o->pData, "TAVREL/Texture", DBTYPE_STRING, texture.c_str(), int32_t(texture.size() + 1));
    EXPECT_EQ(Cotation_CollectModelImagesInSpecifiedFormat(2), 3);   // the two dimensions' pictures and the texture
    ASSERT_TRUE(plat::ReadWholeFile(dir + "/Companion/IMAGES/wood.png", copy, &err));
    EXPECT_EQ(copy, png);
    EXPECT_NE(ImagePool_Locate("wood.png", POOLLOC_NAME, ImagePool_GetDesk()), nullptr);   // now in the pool
    // A texture that is no picture is not gathered.
    const char secret[] = "not a picture";
    ASSERT_TRUE(plat::WriteFileSafely(dir + "/notes.png", secret, sizeof secret, &err));
    const std::string notes = dir + "/notes.png";
    ObjectDataBase_WriteFieldData(&o->pData, "TAVREL/Texture", DBTYPE_STRING, notes.c_str(), int32_t(notes.size() + 1));
    TEXTUREMAP map;
    ASSERT_TRUE(Tavrel_IsObjectElligibleForTexturing(o, &map));
    ASSERT_EQ(Tavrel_FindTextureImage(&map), notes);
    EXPECT_EQ(Cotation_CollectModelImagesInSpecifiedFormat(2), 0);
    EXPECT_FALSE(plat::FileExists(dir + "/Companion/IMAGES/notes.png"));
    ObjectDataBase_WriteFieldData(&o->pData, "TAVREL/Texture", DBTYPE_STRING, texture.c_str(), int32_t(texture.size() + 1));
    const char other[] = "another picture";
    ASSERT_TRUE(plat::WriteFileSafely(dir + "/Companion/IMAGES/wood.png", other, sizeof other, &err));
    EXPECT_EQ(Cotation_CollectModelImagesInSpecifiedFormat(2), 0);
    ASSERT_TRUE(plat::ReadWholeFile(dir + "/Companion/IMAGES/wood.png", copy, &err));
    EXPECT_EQ(copy.size(), sizeof other);
}

// The commands: the stroke font toggled with its check mark; the collection only for a document with a file, its
// form asked with copies proposed.
TEST_F(DimImage, Commands)
{
    // Both are items of the Dimensions menu.
    plat::Menu* menu = plat::MenuFromInterface("VRKNibRes", "menuDimensions");
    ASSERT_NE(menu, nullptr);
    int offered = 0;
    for (int i = 0; i < plat::MenuItemCount(menu); ++i) {
        const uint32_t code = plat::MenuItemAt(menu, i).command;
        offered += code == plat::FourCC("VFon") || code == plat::FourCC("Cima");
    }
    plat::DisposeMenu(menu);
    EXPECT_EQ(offered, 2);
    Command_InstallDimensionHandlers();
    const uint8_t saved = bUseVFonts;
    bUseVFonts = 0;
    EXPECT_FALSE(Command_CommandAndState(nullptr, 1073, 0, 0, 0, 0) & kCmdChecked);
    Command_CommandAndState(nullptr, 1073, 0, 0, 1, 0);
    EXPECT_EQ(bUseVFonts, 1);
    EXPECT_TRUE(Command_CommandAndState(nullptr, 1073, 0, 0, 0, 0) & kCmdChecked);
    bUseVFonts = saved;

    szCurFileName[0] = 0;
    EXPECT_TRUE(Command_CommandAndState(nullptr, 1070, 0, 0, 0, 0) & kCmdDisabled);
    Document();
    EXPECT_FALSE(Command_CommandAndState(nullptr, 1070, 0, 0, 0, 0) & kCmdDisabled);
    EXPECT_EQ(Cotation_AskWhatFormat(), 2);   // nobody answers: OK with copies checked
    int asked = 0;
    SetModalDialogResponder([&](HWND w) {
        ++asked;
        EXPECT_EQ(GetCheckedRadioButtonCtl(w, plat::FourCC("Mode"), 1, 2), 2);
        CheckRadioButtonCtl(w, plat::FourCC("Mode"), 1, 2, 1);
        plat::PressControl(GrabCRef(w, kSigOK, 0));
    });
    EXPECT_EQ(Cotation_AskWhatFormat(), 1);
    SetModalDialogResponder({});
    EXPECT_EQ(asked, 1);
    Write(dir + "/photo.png");
    ImagePool_MakeSpec("photo.png", pic->fileSpec);
    Command_CommandAndState(nullptr, 1070, 0, 0, 1, 0);
    EXPECT_TRUE(plat::FileExists(dir + "/Companion/IMAGES/photo.png"));
}

}  // namespace
