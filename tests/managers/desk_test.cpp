// Desks and the image pool: the array of objects, the stored blobs of images and palettes, the sizes of new
// objects, the desk commands, the arrangement of the pool, image import with its thumbnails and its refusals, and
// the renaming of an image's file.
#include <cmath>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "documents/byteorder.h"
#include "dimensions/cotation.h"
#include "dimensions/cotops.h"
#include "dimensions/cotstyle.h"
#include "drawing/drawwin.h"
#include "managers/desk.h"
#include "managers/imagepool.h"
#include "managers/imagepoolwin.h"
#include "managers/objectbib.h"
#include "model/block.h"
#include "model/object.h"
#include "model/vector.h"
#include "model/heap.h"
#include "view/selection.h"
#include "view/undo.h"
#include "freshmodel.h"
#include "windowing/toolbar.h"
#include "model/layer.h"
#include "model/node.h"
#include "panels/palette.h"
#include "platform/alerts.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/images.h"
#include "platform/interface.h"
#include "platform/menus.h"
#include "platform/system.h"
#include "platform/text.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "windowing/dialog.h"
#include "windowing/strings.h"
#include "windowing/environment.h"

#include "../scratch.h"

namespace {

// A PNG of one colour in the form image tools write for flat pictures: one bit per pixel, a palette of two.
std::vector<uint8_t> palettePNG(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        uint8_t len[4];
        Endian_PutBE32(len, uint32_t(data.size()));
        out.insert(out.end(), len, len + 4);
        std::vector<uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        uint8_t crc[4];
        Endian_PutBE32(crc, uint32_t(::crc32(0, body.data(), uInt(body.size()))));
        out.insert(out.end(), crc, crc + 4);
    };
    std::vector<uint8_t> ihdr(13, 0);
    Endian_PutBE32(ihdr.data(), uint32_t(w));
    Endian_PutBE32(ihdr.data() + 4, uint32_t(h));
    ihdr[8] = 1, ihdr[9] = 3;
    chunk("IHDR", ihdr);
    chunk("PLTE", {r, g, b, 255, 255, 255});
    std::vector<uint8_t> raw;
    for (int y = 0; y < h; ++y) raw.insert(raw.end(), size_t(1 + (w + 7) / 8), 0);  // filter 0, index 0
    uLongf n = compressBound(uLong(raw.size()));
    std::vector<uint8_t> z(n);
    ::compress(z.data(), &n, raw.data(), uLong(raw.size()));
    z.resize(n);
    chunk("IDAT", z);
    chunk("IEND", {});
    return out;
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

FSRef refOf(const std::string& path) {
    FSRef r{};
    std::snprintf(r.path, sizeof r.path, "%s", path.c_str());
    return r;
}

DeskObject object(int x, int y, int w, int h, uint32_t kind = kDeskPALO) {
    DeskObject o;
    o.x = int16_t(x), o.y = int16_t(y), o.width = int16_t(w), o.height = int16_t(h), o.kind = kind;
    return o;
}

PALETTE* newPalette(const char* name) {
    auto* p = static_cast<PALETTE*>(std::calloc(1, sizeof(PALETTE)));
    p->size = 48;
    p->palette = Palette_New();
    for (int i = 0; i < 256; ++i) p->palette[i] = PALETTEENTRY{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0};
    std::snprintf(p->name, sizeof p->name, "%s", name);
    return p;
}

// A library object or block of that kind and name read from its desk blob: a bare record, natural size.
bool storedLibraryObject(const char* kind, const char* name, DeskObject* out) {
    std::vector<uint8_t> blob(36 + 504, 0);
    std::memcpy(blob.data() + 20, kind, 4);
    Endian_PutBE32(blob.data() + 28, 504);
    Endian_PutBE32(blob.data() + 12, 0x3f800000u);
    std::memcpy(blob.data() + 36 + 4, name, std::strlen(name));
    return ObjOnDesk_DeSerialize(blob.data(), blob.size(), out);
}

class Desk : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(scratch_.path().empty());
        dir = scratch_.path();
        ImagePool_Clear(ImagePool_GetDesk());
        ImagePool_GetDesk()->height = 150;
    }
    void TearDown() override {
        ImagePool_Clear(ImagePool_GetDesk());
        ObjOnDesk_AllDelete(&desk);
    }
    ScratchFolder scratch_{"vornik-desk"};  // removed after TearDown
    std::string dir;
    DESK desk;
};

TEST_F(Desk, AddAndDeleteKeepTheOrder) {
    for (int i = 0; i < 4; ++i) ObjOnDesk_Add(object(i, 0, 10, 10, 0x41414141u + uint32_t(i)), &desk);
    ASSERT_EQ(desk.objects.size(), 4u);
    EXPECT_EQ(ObjOnDesk_Delete(4, &desk), 0);
    EXPECT_EQ(ObjOnDesk_Delete(-1, &desk), 0);
    EXPECT_EQ(ObjOnDesk_Delete(1, &desk), 1);
    ASSERT_EQ(desk.objects.size(), 3u);
    EXPECT_EQ(desk.objects[0].x, 0);
    EXPECT_EQ(desk.objects[1].x, 2);  // the former third is second now
    EXPECT_EQ(desk.objects[2].x, 3);
    while (!desk.objects.empty()) ObjOnDesk_Delete(0, &desk);
    EXPECT_EQ(ObjOnDesk_Delete(0, &desk), 0);
}

TEST_F(Desk, PaletteBlob) {
    DeskObject o;
    ObjOnDesk_Make(&o, kSourcePLET, newPalette("Warm"), 48, 40, 12, kOriginPALI, 2, 4);
    EXPECT_EQ(o.kind, kDeskPALO);
    EXPECT_EQ(o.width, 32);
    EXPECT_EQ(o.height, 32);
    EXPECT_EQ(o.x, 10);
    EXPECT_EQ(o.y, 36);
    ObjOnDesk_Add(o, &desk);
    const std::vector<uint8_t> blob = ObjOnDesk_Serialize(&desk.objects[0]);
    ASSERT_EQ(blob.size(), 2144u);
    EXPECT_EQ(Endian_GetBE32(blob.data() + 84), 2056u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob.data() + 20), 4), "PALO");
    EXPECT_EQ(int16_t(Endian_GetBE16(blob.data() + 8)), 36);
    EXPECT_EQ(int16_t(Endian_GetBE16(blob.data() + 10)), 10);
    DeskObject back;
    ASSERT_TRUE(ObjOnDesk_DeSerialize(blob.data(), blob.size(), &back));
    desk.objects.push_back(back);
    const auto* p = static_cast<const PALETTE*>(back.payload);
    EXPECT_STREQ(p->name, "Warm");
    EXPECT_EQ(p->palette[200].red, 200);
    EXPECT_EQ(p->palette[200].green, 55);
    EXPECT_EQ(back.x, 10);
    EXPECT_EQ(back.scale, 1.f);
    // Every shorter blob is refused whole, none is read past its end.
    for (size_t n : {size_t(0), size_t(20), size_t(36), size_t(80), size_t(88), blob.size() - 1}) {
        DeskObject cut;
        EXPECT_FALSE(ObjOnDesk_DeSerialize(blob.data(), n, &cut)) << n;
    }
}

// A palette dragged out of the palette editor: its name, the table's length and the table, back whole; data cut
// short anywhere holds no palette.
TEST_F(Desk, PaletteDragData) {
    PALETTE* warm = newPalette("Warm");
    const std::vector<uint8_t> data = Pal_DragData(warm->name, warm->palette);
    ASSERT_EQ(data.size(), 2100u);
    EXPECT_STREQ(reinterpret_cast<const char*>(data.data()), "Warm");
    EXPECT_EQ(Endian_GetBE32(data.data() + 40), 2056u);
    PALETTE* back = Pal_FromDragData(data.data(), data.size());
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->name, "Warm");
    EXPECT_EQ(std::memcmp(back->palette, warm->palette, 256 * sizeof(PALETTEENTRY)), 0);
    for (size_t n : {size_t(0), size_t(40), size_t(44), size_t(51), size_t(52)})
        EXPECT_EQ(Pal_FromDragData(data.data(), n), nullptr) << n;
    for (PALETTE* p : {warm, back}) {
        Palette_Dispose(p->palette);
        std::free(p);
    }
}

// A library object kept in its stored form is named from its record; a damaged name says so; a new name keeps 39
// characters and goes back into the stored form.
TEST_F(Desk, LibraryObjectNames) {
    std::vector<uint8_t> blob(36 + 504, 0);
    std::memcpy(blob.data() + 20, "BIBO", 4);
    Endian_PutBE32(blob.data() + 28, 504);
    Endian_PutBE32(blob.data() + 12, 0x3f800000u);
    std::memcpy(blob.data() + 36 + 4, "Chair", 5);
    DeskObject o;
    ASSERT_TRUE(ObjOnDesk_DeSerialize(blob.data(), blob.size(), &o));
    ObjOnDesk_Add(o, &desk);
    char name[40] = "unchanged";
    ObjOnDesk_GetObjectName(&desk.objects[0], name);
    EXPECT_STREQ(name, "Chair");
    const std::string fifty(50, 'x');
    ASSERT_TRUE(ObjOnDesk_SetObjectName(&desk.objects[0], fifty.c_str()));
    ObjOnDesk_GetObjectName(&desk.objects[0], name);
    EXPECT_EQ(std::string(name), fifty.substr(0, 39));
    const std::vector<uint8_t> again = ObjOnDesk_Serialize(&desk.objects[0]);
    ASSERT_EQ(again.size(), blob.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(again.data() + 36 + 4)), fifty.substr(0, 39));
    std::memset(blob.data() + 36 + 4, 'y', 40);
    ASSERT_TRUE(ObjOnDesk_DeSerialize(blob.data(), blob.size(), &o));
    ObjOnDesk_Add(o, &desk);
    ObjOnDesk_GetObjectName(&desk.objects[1], name);
    EXPECT_STREQ(name, "!!! Damaged - Should be destroyed !!!");
}

// An image on a desk is named by its file's name as written, cut after 39 letters (never inside one), for the tips
// and wells; an older record's Mac Roman name reads as such; the program's Mac Roman form keeps what it can.
TEST_F(Desk, ImageNamesAsWritten) {
    struct Case { std::string stored, shown, macRoman; };
    std::string l45, l39;
    for (int i = 0; i < 45; ++i) l45 += "\xC5\x82";
    for (int i = 0; i < 39; ++i) l39 += "\xC5\x82";
    const Case cases[] = {
        {"\xD0\x91\xD1\x8E\xD1\x80\xD0\xBE \xE4\xBA\x8B\xE5\x8A\xA1\xE6\x89\x80 \xC5\x82.png",
         "\xD0\x91\xD1\x8E\xD1\x80\xD0\xBE \xE4\xBA\x8B\xE5\x8A\xA1\xE6\x89\x80 \xC5\x82.png", "???? ??? ?.png"},
        {"caf\x8E.png", "caf\xC3\xA9.png", "caf\x8E.png"},
        {l45, l39, std::string(39, '?')},
    };
    for (const Case& c : cases) {
        auto* e = new PICTPOOLENTRY;
        plat::CopyCString(e->szName, c.stored.c_str());
        DeskObject o;
        o.kind = kDeskIMAG;
        o.payload = e;
        EXPECT_EQ(ObjOnDesk_ShownName(&o), c.shown) << c.stored;
        EXPECT_EQ(ImagePool_ShownName(e), c.shown) << c.stored;
        char name[40] = {};
        ObjOnDesk_GetObjectName(&o, name);
        EXPECT_EQ(std::string(name), c.macRoman) << c.stored;
        ObjOnDesk_PurgeBlocks(&o);
    }
}

TEST_F(Desk, ImageSizesOnTheDesk) {
    struct Case { int w, h, iw, ih, tw, th; } cases[] = {
        {640, 480, 32, 24, 80, 60}, {100, 300, 10, 32, 26, 80}, {400, 200, 32, 16, 80, 40},
        {200, 400, 16, 32, 40, 80}, {50, 50, 32, 32, 80, 80}, {1, 3000, 1, 32, 1, 80}};
    for (const Case& c : cases) {
        PICTPOOLENTRY e;
        e.width = int16_t(c.w), e.height = int16_t(c.h);
        DeskObject o;
        ObjOnDesk_Make(&o, kDeskIMAG, &e, 556, 0, 0, kDeskIMAG, 0, 150);
        EXPECT_EQ(o.width, c.iw) << c.w << "x" << c.h;
        EXPECT_EQ(o.height, c.ih) << c.w << "x" << c.h;
        EXPECT_EQ(o.y, -150);
        int tw = 0, th = 0;
        ImagePool_ThumbnailSize(c.w, c.h, &tw, &th);
        EXPECT_EQ(tw, c.tw) << c.w << "x" << c.h;
        EXPECT_EQ(th, c.th) << c.w << "x" << c.h;
    }
}

TEST_F(Desk, ImportMakesTheThumbnailAndRefusesWhatDoesNotDecode) {
    WritePicture(dir, "wide.png", 400, 200, 200, 40, 30);
    WritePicture(dir, "photo.jpg", 120, 300, 30, 60, 220, "JPEG");
    const std::vector<uint8_t> whole = readBytes(WritePicture(dir, "whole.png", 300, 300, 10, 200, 10));
    writeBytes(dir + "/truncated.png", std::vector<uint8_t>(whole.begin(), whole.begin() + long(whole.size() / 2)));
    writeBytes(dir + "/fake.jpg", std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    WritePicture(dir, "strip.png", 1, 40000, 255, 0, 0);
    writeBytes(dir + "/flat.png", palettePNG(190, 100, 156, 120, 90));
    ASSERT_EQ(::mkfifo((dir + "/pipe.png").c_str(), 0600), 0);  // never opened: it would block
    struct Case { const char* name; bool taken; int tw = 0, th = 0; uint8_t r = 0, g = 0, b = 0; } cases[] = {
        {"wide.png", true, 80, 40, 200, 40, 30}, {"photo.jpg", true, 32, 80, 30, 60, 220},
        {"flat.png", true, 80, 42, 156, 120, 90},
        {"truncated.png", false}, {"fake.jpg", false}, {"strip.png", false}, {"missing.png", false},
        {"pipe.png", false}};
    for (const Case& c : cases) {
        const FSRef ref = refOf(dir + "/" + c.name);
        std::unique_ptr<PICTPOOLENTRY> e = ImportPicture(&ref);
        ASSERT_EQ(e != nullptr, c.taken) << c.name;
        if (!e) continue;
        EXPECT_STREQ(e->szName, c.name);
        EXPECT_EQ(e->flags & (POOLF_OPEN | POOLF_THUMBNAIL | POOLF_JPEGTHUMB), POOLF_OPEN | POOLF_THUMBNAIL | POOLF_JPEGTHUMB);
        ASSERT_NE(e->thumbnail, nullptr);
        EXPECT_EQ(plat::PixelMapWidth(e->thumbnail), c.tw) << c.name;
        EXPECT_EQ(plat::PixelMapHeight(e->thumbnail), c.th) << c.name;
        const std::vector<uint8_t> rgba = plat::PixelMapRGBA(e->thumbnail);
        const size_t mid = (size_t(c.th / 2) * size_t(c.tw) + size_t(c.tw / 2)) * 4;
        EXPECT_NEAR(rgba[mid], c.r, 8) << c.name;
        EXPECT_NEAR(rgba[mid + 1], c.g, 8) << c.name;
        EXPECT_NEAR(rgba[mid + 2], c.b, 8) << c.name;
        EXPECT_EQ(e->image, nullptr) << "the full image is not kept after the import";
    }
}

// An imported image keeps the density its file records (PNG's pixels per metre, JPEG's dots per inch or per
// centimetre); 72 dpi only for a file that records none.
TEST_F(Desk, ImportReadsTheDensityOfTheFile) {
    std::vector<uint8_t> rgba(40 * 30 * 4, 128);
    writeBytes(dir + "/at150.png", plat::EncodeImageAtDensity(rgba.data(), 40, 30, "PNG", 150, ""));
    std::vector<uint8_t> jpeg = plat::EncodeImageAtDensity(rgba.data(), 40, 30, "JPEG", 300, "");
    writeBytes(dir + "/at300.jpg", jpeg);
    // The same JPEG with its density in dots per centimetre: 59 of them are 149.86 dpi.
    ASSERT_GT(jpeg.size(), 20u);
    ASSERT_EQ(std::memcmp(jpeg.data() + 6, "JFIF", 4), 0);
    jpeg[13] = 2, jpeg[14] = 0, jpeg[15] = 59, jpeg[16] = 0, jpeg[17] = 59;
    writeBytes(dir + "/percm.jpg", jpeg);
    writeBytes(dir + "/plain.png", palettePNG(40, 30, 10, 20, 30));
    const struct {
        const char* name;
        double dpi;
    } cases[] = {{"at150.png", 150}, {"at300.jpg", 300}, {"percm.jpg", 149.86}, {"plain.png", 72}};
    for (const auto& c : cases) {
        const FSRef ref = refOf(dir + "/" + c.name);
        std::unique_ptr<PICTPOOLENTRY> e = ImportPicture(&ref);
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_NEAR(e->dpi, c.dpi, 0.05) << c.name;
    }
    // Bytes cut anywhere never read past their end.
    const std::vector<uint8_t> png = readBytes(dir + "/at150.png");
    for (size_t n = 0; n <= png.size(); ++n) {
        const std::vector<uint8_t> cut(png.begin(), png.begin() + long(n));
        const double dpi = plat::ImageDensityOfHeader(cut.data(), cut.size());
        EXPECT_TRUE(dpi == 0 || std::fabs(dpi - 150) < 0.05) << n;
    }
}

TEST_F(Desk, FolderImportSkipsWhatIsNotAnImage) {
    for (int i = 0; i < 5; ++i) WritePicture(dir, "p" + std::to_string(i) + ".png", 40 + i, 30, 9, 9, 9);
    writeBytes(dir + "/broken.png", {0x89, 'P', 'N', 'G'});
    writeBytes(dir + "/paper.pdf", {'%', 'P', 'D', 'F'});
    ::mkdir((dir + "/sub").c_str(), 0755);
    WritePicture(dir + "/sub", "inner.png", 20, 20, 1, 2, 3);
    const FSRef folder = refOf(dir);
    DESK* pool = ImagePool_GetDesk();
    EXPECT_EQ(Image_ImportImagesFromFolderRef(&folder, pool), 5);
    EXPECT_EQ(Image_ImportImagesFromFolderRef(&folder, pool), 0);  // the same names are not taken twice
    ASSERT_EQ(ImagePool_Count(pool), 5);
    // Side by side from the top-left corner, and each with its own identifier.
    for (int i = 1; i < 5; ++i) {
        EXPECT_GT(pool->objects[size_t(i)].x, pool->objects[size_t(i - 1)].x);
        EXPECT_EQ(pool->objects[size_t(i)].y, -150);
        EXPECT_NE(ImagePool_EntryAt(pool, i)->iPoolId, ImagePool_EntryAt(pool, i - 1)->iPoolId);
    }
}

// A document opened brings the pictures of its companion folder's images into the pool; an untitled one or one
// without that folder brings none, and no folder is made for it.
TEST_F(Desk, TheDocumentsImagesComeIntoThePool) {
    char saved[sizeof szCurFileName];
    std::snprintf(saved, sizeof saved, "%s", szCurFileName);
    std::snprintf(szCurFileName, sizeof szCurFileName, "%s/house.vrx", dir.c_str());
    EXPECT_EQ(ImagePool_ImportDocumentImages(), 0);
    EXPECT_FALSE(plat::FileExists(dir + "/" + szCompanionFolder)) << "nothing is made beside the document";
    const std::string images = dir + "/" + szCompanionFolder + "/IMAGES";
    ::mkdir((dir + "/" + szCompanionFolder).c_str(), 0755);
    ::mkdir(images.c_str(), 0755);
    WritePicture(images, "brick.png", 64, 64, 180, 60, 40);
    WritePicture(images, "slate.jpg", 90, 60, 60, 60, 70, "JPEG");
    EXPECT_EQ(ImagePool_ImportDocumentImages(), 2);
    ASSERT_EQ(ImagePool_Count(ImagePool_GetDesk()), 2);
    EXPECT_STREQ(ImagePool_EntryAt(ImagePool_GetDesk(), 0)->szName, "brick.png");
    EXPECT_EQ(ImagePool_GetDesk()->objects[0].x, 30) << "arranged right of the trash";
    std::snprintf(szCurFileName, sizeof szCurFileName, "%s", saved);
}

// The images that no image dimension refers to (by identifier or name) are deleted, once the document has a name.
TEST_F(Desk, PurgeKeepsTheImagesTheDocumentUses) {
    char saved[sizeof szCurFileName];
    std::snprintf(saved, sizeof saved, "%s", szCurFileName);
    DESK* pool = ImagePool_GetDesk();
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) {
        const FSRef ref = refOf(WritePicture(dir, name, 20, 20, 5, 5, 5));
        ASSERT_NE(ImagePool_Add(pool, ImportPicture(&ref)), nullptr);
    }
    LAY_InitTable();
    LAYER* layer = LAY_Create(1, 0, 0);
    ASSERT_NE(layer, nullptr);
    auto dimension = [&](int32_t id, const char* name) {
        ASSERT_EQ(Node_AddLone(layer, 0, 0, 0, 0), 1);
        const int n = layer->iNbNode - 1;
        CLICKNODE pick;
        pick.iNode = n, pick.layer = pick.layerCur = layer, pick.iKind = 1;
        CDS style;
        Cotation_CDSInit(&style);
        style.iType = 10;
        style.Picture.iPoolId = id;
        std::snprintf(style.Picture.szName, sizeof style.Picture.szName, "%s", name);
        ASSERT_EQ(Cotation_Add(layer, 1, 0, 1, &pick, &style), 1);
        Cotation_CDSFree(&style);
    };
    dimension(ImagePool_EntryAt(pool, 1)->iPoolId, "renamed since");  // by identifier
    dimension(-5, "d.png");                                              // by name
    std::snprintf(szCurFileName, sizeof szCurFileName, "%s", LS(3));
    EXPECT_FALSE(ImagePool_DeleteImagesNotInProject());
    EXPECT_EQ(ImagePool_Count(pool), 4);
    std::snprintf(szCurFileName, sizeof szCurFileName, "%s/house.vrx", dir.c_str());
    EXPECT_TRUE(ImagePool_DeleteImagesNotInProject());
    ASSERT_EQ(ImagePool_Count(pool), 2);
    EXPECT_STREQ(ImagePool_EntryAt(pool, 0)->szName, "b.png");
    EXPECT_STREQ(ImagePool_EntryAt(pool, 1)->szName, "d.png");
    EXPECT_FALSE(ImagePool_EntryAt(pool, 0)->flags & POOLF_USED) << "the marks go again";
    LAY_AllDelete();
    std::snprintf(szCurFileName, sizeof szCurFileName, "%s", saved);
}

// A picture on the clipboard becomes "ClipBoard.png" in the folder and in the pool; a second paste replaces it in
// place, unless the first was renamed meanwhile.
TEST_F(Desk, PastingTheClipboard) {
    std::vector<uint8_t> rgba(30 * 10 * 4, 200);
    ASSERT_TRUE(plat::ClipboardPutFlavours({{"image/png", plat::EncodeImage(rgba.data(), 30, 10, "PNG")}}));
    const FSRef folder = refOf(dir);
    DESK* pool = ImagePool_GetDesk();
    ASSERT_TRUE(Image_ImportClipboard(&folder));
    ASSERT_EQ(ImagePool_Count(pool), 1);
    EXPECT_STREQ(ImagePool_EntryAt(pool, 0)->szName, "ClipBoard.png");
    EXPECT_TRUE(plat::FileExists(dir + "/ClipBoard.png"));
    pool->objects[0].x = 77;
    rgba.assign(40 * 40 * 4, 90);
    ASSERT_TRUE(plat::ClipboardPutFlavours({{"image/png", plat::EncodeImage(rgba.data(), 40, 40, "PNG")}}));
    ASSERT_TRUE(Image_ImportClipboard(&folder));
    ASSERT_EQ(ImagePool_Count(pool), 1);
    EXPECT_EQ(pool->objects[0].x, 77) << "replaced in place";
    EXPECT_EQ(ImagePool_EntryAt(pool, 0)->width, 40);
    EXPECT_EQ(pool->objects[0].width, 32);
    ASSERT_TRUE(ObjOnDesk_SetObjectName(&pool->objects[0], "logo.png"));
    ASSERT_TRUE(Image_ImportClipboard(&folder));
    EXPECT_EQ(ImagePool_Count(pool), 2);
    plat::ClipboardPutText("no picture");
    EXPECT_FALSE(Image_ImportClipboard(&folder));
    EXPECT_EQ(ImagePool_Count(pool), 2);
}

// A picture the document holds as data, stored with no thumbnail: read back, its thumbnail is made from the data,
// 80 pixels on its longer side, in its colours. A stored thumbnail larger than that is not taken: the data's is.
TEST_F(Desk, HeldPicturesGetTheirThumbnailFromTheirData) {
    auto held = std::make_unique<PICTPOOLENTRY>();
    std::strcpy(held->szName, "pasted.png");
    held->iPoolId = 31;
    held->flags = POOLF_PICTDATA;
    held->data = readBytes(WritePicture(dir, "pasted.png", 30, 120, 20, 180, 40));
    std::remove((dir + "/pasted.png").c_str());
    const std::vector<uint8_t> stored = ImagePool_ObjectSerialize(held.get());
    std::unique_ptr<PICTPOOLENTRY> back = ImagePool_ObjectDeSerialize(stored.data(), stored.size());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(ImagePool_UpdatePictPoolEntry(back.get()), 1);
    EXPECT_EQ(back->width, 30);
    ASSERT_NE(back->thumbnail, nullptr);
    EXPECT_EQ(plat::PixelMapWidth(back->thumbnail), 20);
    EXPECT_EQ(plat::PixelMapHeight(back->thumbnail), 80);
    const std::vector<uint8_t> rgba = plat::PixelMapRGBA(back->thumbnail);
    const size_t middle = (40u * 20u + 10u) * 4u;
    EXPECT_NEAR(rgba[middle], 20, 3);
    EXPECT_NEAR(rgba[middle + 1], 180, 3);
    EXPECT_NEAR(rgba[middle + 2], 40, 3);
    ObjOnDesk_FreeExternalPtrsOfPictPoolEntry(back.get());

    // The same entry stored with a "thumbnail" of 100 x 100 pixels.
    std::vector<uint8_t> big = readBytes(WritePicture(dir, "big.jpg", 100, 100, 0, 0, 0, "JPEG"));
    std::vector<uint8_t> bad(stored.begin(), stored.begin() + 556);
    Endian_PutBE32(bad.data() + 536, Endian_GetBE32(bad.data() + 536) | POOLF_JPEGTHUMB);
    uint8_t len[4];
    Endian_PutBE32(len, uint32_t(big.size()));
    bad.insert(bad.end(), len, len + 4);
    bad.insert(bad.end(), big.begin(), big.end());
    bad.insert(bad.end(), stored.begin() + 556 + 4, stored.end());
    std::unique_ptr<PICTPOOLENTRY> odd = ImagePool_ObjectDeSerialize(bad.data(), bad.size());
    ASSERT_NE(odd, nullptr);
    ImagePool_UpdatePictPoolEntry(odd.get());
    ASSERT_NE(odd->thumbnail, nullptr);  // made from the data in its place
    EXPECT_EQ(plat::PixelMapWidth(odd->thumbnail), 20);
    EXPECT_EQ(plat::PixelMapHeight(odd->thumbnail), 80);
    ObjOnDesk_FreeExternalPtrsOfPictPoolEntry(odd.get());
}

TEST_F(Desk, ImageBlobRoundTripAndLostImages) {
    const std::string path = WritePicture(dir, "tile.png", 64, 32, 250, 200, 0);
    const FSRef ref = refOf(path);
    DESK* pool = ImagePool_GetDesk();
    PICTPOOLENTRY* e = ImagePool_Add(pool, ImportPicture(&ref), 12);
    ASSERT_NE(e, nullptr);
    pool->objects[0].scale = 1.3f;
    const int32_t id = e->iPoolId;
    const std::vector<uint8_t> blob = ObjOnDesk_Serialize(&pool->objects[0]);
    ASSERT_GT(blob.size(), 36u + 556u + 12u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob.data() + 20), 4), "IMAG");
    EXPECT_EQ(Endian_GetBE32(blob.data() + 28), 556u);
    EXPECT_EQ(int32_t(Endian_GetBE32(blob.data() + 36 + 256)), id);
    EXPECT_EQ(Endian_GetBE16(blob.data() + 36 + 260 + 32), 64u);
    for (int pass = 0; pass < 2; ++pass) {
        DeskObject back;
        ASSERT_TRUE(ObjOnDesk_DeSerialize(blob.data(), blob.size(), &back)) << pass;
        desk.objects.push_back(back);
        const auto* b = static_cast<const PICTPOOLENTRY*>(back.payload);
        EXPECT_STREQ(b->szName, "tile.png");
        EXPECT_EQ(b->iPoolId, id);
        EXPECT_EQ(back.x, 12);
        EXPECT_FLOAT_EQ(back.scale, 1.3f);
        EXPECT_EQ(b->width, 64);
        ASSERT_NE(b->thumbnail, nullptr) << "the stored thumbnail shows even when the file is gone";
        EXPECT_EQ(plat::PixelMapWidth(b->thumbnail), 80);
        // First with its file, then with the file gone: kept, but lost.
        EXPECT_EQ((b->flags & POOLF_OPEN) != 0, pass == 0) << pass;
        std::remove(path.c_str());
    }
    // A blob cut anywhere in the entry or the thumbnail is refused.
    for (size_t n : {size_t(36 + 100), size_t(36 + 556), size_t(36 + 556 + 3), size_t(36 + 556 + 10)}) {
        DeskObject cut;
        EXPECT_FALSE(ObjOnDesk_DeSerialize(blob.data(), n, &cut)) << n;
    }
    // A thumbnail length far beyond the blob.
    std::vector<uint8_t> bad = blob;
    Endian_PutBE32(bad.data() + 36 + 556, 0x7fffffffu);
    DeskObject badObject;
    EXPECT_FALSE(ObjOnDesk_DeSerialize(bad.data(), bad.size(), &badObject));
}

TEST_F(Desk, ScaleAndLineUpCommands) {
    for (int i = 0; i < 3; ++i) ObjOnDesk_Add(object(10, 100, 32, 20 + 4 * i), &desk);
    desk.iconRect = [](const DeskObject* o, LAYERRECT* r, const DESK*) {
        *r = LAYERRECT{o->y, o->x, int16_t(o->y + ObjOnDesk_ScaledHeight(*o)), int16_t(o->x + ObjOnDesk_ScaledWidth(*o))};
    };
    iObjOnDeskSelectIndex = 0;
    ObjOnDesk_ExecuteFunc(1051, &desk);
    ObjOnDesk_ExecuteFunc(1052, &desk);
    EXPECT_EQ(desk.objects[0].scale, 0.99999994f);
    ObjOnDesk_ExecuteFunc(1053, &desk);
    EXPECT_EQ(desk.objects[0].scale, 1.f);
    ObjOnDesk_ExecuteFunc(1056, &desk);  // to the right, bottoms aligned
    EXPECT_EQ(desk.objects[1].x, 47);
    EXPECT_EQ(desk.objects[2].x, 47 + 5 + 32);
    EXPECT_EQ(desk.objects[1].y + desk.objects[1].height, 120);
    EXPECT_EQ(desk.objects[2].y + desk.objects[2].height, 120);
    desk.objects[1].height = desk.objects[2].height = 20;
    ObjOnDesk_ExecuteFunc(1057, &desk);  // stacked upward
    EXPECT_EQ(desk.objects[1].y, 75);
    EXPECT_EQ(desk.objects[2].y, 50);
    EXPECT_EQ(desk.objects[2].x, 10);
    ObjOnDesk_ExecuteFunc(1051, &desk);
    desk.objects[1].scale = 2;
    iObjOnDeskSelectIndex = 2;
    ObjOnDesk_ExecuteFunc(1088, &desk);  // natural size for all of the kind
    for (const DeskObject& o : desk.objects) EXPECT_EQ(o.scale, 1.f);
    ObjOnDesk_ExecuteFunc(1058, &desk);
    EXPECT_EQ(desk.objects.size(), 2u);
    iObjOnDeskSelectIndex = 7;
    ObjOnDesk_ExecuteFunc(1058, &desk);  // outside the array: nothing
    EXPECT_EQ(desk.objects.size(), 2u);
}

TEST_F(Desk, HelpTagOfAnImage) {
    PICTPOOLENTRY e;
    std::snprintf(e.szName, sizeof e.szName, "facade.jpg");
    e.width = 1200, e.height = 800, e.dpi = 72, e.dataSize = 250000;
    e.flags = POOLF_OPEN;
    EXPECT_EQ(ImagePool_ToolTipText(&e, false), "facade.jpg - 1200 x 800, 72 dpi, 250.00 Kb");
    e.dataSize = 0;
    EXPECT_EQ(ImagePool_ToolTipText(&e, false), "facade.jpg - 1200 x 800, 72 dpi");
    std::snprintf(e.ref.path, sizeof e.ref.path, "%s", dir.c_str());
    EXPECT_EQ(ImagePool_ToolTipText(&e, true), dir);
    e.flags = 0;
    EXPECT_EQ(ImagePool_ToolTipText(&e, true), LS(442));
    // Names and paths as written: the file system's bytes of an image added now, the Mac Roman of an old record.
    e.flags = POOLF_OPEN;
    std::snprintf(e.szName, sizeof e.szName, "%s", "Фасад 立面 ł.jpg");
    EXPECT_EQ(ImagePool_ToolTipText(&e, false), "Фасад 立面 ł.jpg - 1200 x 800, 72 dpi");
    std::snprintf(e.szName, sizeof e.szName, "%s", "fa\x8d" "ade.jpg");  // "façade.jpg" in Mac Roman
    EXPECT_EQ(ImagePool_ToolTipText(&e, false), "façade.jpg - 1200 x 800, 72 dpi");
    std::snprintf(e.ref.path, sizeof e.ref.path, "%s", (dir + "/caf\xe9.jpg").c_str());  // Latin-1 bytes, no such file
    EXPECT_EQ(ImagePool_ToolTipText(&e, true), UTIL_MacRomanToUtf8(_ParamText(LS(441), "fa\x8d" "ade.jpg")));
    std::ofstream(dir + "/caf\xe9.jpg") << "x";
    EXPECT_EQ(ImagePool_ToolTipText(&e, true), dir + "/café.jpg");
}

TEST_F(Desk, ArrangeInRowsFromTheBottom) {
    DESK pool;
    pool.height = 150;
    for (int i = 0; i < 3; ++i) ObjOnDesk_Add(object(0, 0, 80, 40 + 10 * i, kDeskIMAG), &pool);
    ImagePool_Arrange(&pool, 200);
    EXPECT_EQ(pool.objects[0].x, 30);
    EXPECT_EQ(pool.objects[1].x, 115);
    EXPECT_EQ(pool.objects[2].x, 7);
    // Bottoms on the baseline 7 pixels above the bottom edge; the second row lies the tallest height plus 4 higher.
    EXPECT_EQ(pool.objects[0].y + 40, -7);
    EXPECT_EQ(pool.objects[1].y + 50, -7);
    EXPECT_EQ(pool.objects[2].y + 60, -7 - 50 - 4);
    EXPECT_EQ(pool.trashLeft, 7);
    EXPECT_EQ(pool.trashOffsetV, -26);
}

// A block of the layer desk is not given the name of another block there (its instances find it by its name):
// the refusal says so; any other name is taken.
TEST_F(Desk, ABlockIsNotRenamedAsAnotherBlock) {
    DESK* layers = ObjOnDesk_LayerDesk();
    for (const char* name : {"Door", "Window"}) {
        DeskObject o;
        ASSERT_TRUE(storedLibraryObject("BLOK", name, &o));
        ObjOnDesk_Add(o, layers);
    }
    DeskObject* window = &layers->objects.back();
    std::string told;
    plat::SetAlertResponder([&](const plat::AlertSpec& a) { told = a.message + "|" + a.explanation; return 1; });
    EXPECT_FALSE(ObjOnDesk_SetObjectName(window, "Door"));
    EXPECT_EQ(told, "Blocks|The block “Window” cannot be renamed “Door”: another block of the desk has that name, and "
                    "each block's instances find it by its name.");
    told.clear();
    EXPECT_TRUE(ObjOnDesk_SetObjectName(window, "Window"));  // its own name
    EXPECT_TRUE(ObjOnDesk_SetObjectName(window, "Skylight"));
    plat::SetAlertResponder({});
    EXPECT_EQ(told, "");
    char name[40] = {};
    ObjOnDesk_GetObjectName(window, name);
    EXPECT_STREQ(name, "Skylight");
    ObjOnDesk_AllDelete(layers);
}

// A block's name in any letters: renamed on the desk as written, shown so (on the desk, in the block menus),
// refused when another block's name reads the same (an older document's Mac Roman one too).
TEST_F(Desk, BlockNamesAreKeptAsWrittenAndMatchedAsRead) {
    DESK* layers = ObjOnDesk_LayerDesk();
    ObjOnDesk_AllDelete(layers);
    for (const char* name : {"Caf\x8E", "Door"}) {  // the first an older document's Mac Roman: e acute
        DeskObject o;
        ASSERT_TRUE(storedLibraryObject("BLOK", name, &o));
        ObjOnDesk_Add(o, layers);
    }
    EXPECT_EQ(ObjOnDesk_ShownName(&layers->objects[0]), "Caf\u00e9");
    DeskObject* door = &layers->objects.back();
    int told = 0;
    plat::SetAlertResponder([&](const plat::AlertSpec&) { return ++told, 1; });
    EXPECT_FALSE(ObjOnDesk_SetObjectName(door, "Caf\u00e9"));  // the old block's name, as read
    EXPECT_EQ(told, 1);
    const std::string office = "\u0411\u044e\u0440\u043e \u4e8b\u52a1\u6240 \u0142";
    EXPECT_TRUE(ObjOnDesk_SetObjectName(door, office.c_str()));
    plat::SetAlertResponder({});
    EXPECT_EQ(ObjOnDesk_ShownName(door), office);
    int number = -1;
    EXPECT_EQ(BLOCKS_CheckUniqueName(office.c_str(), &number), 0);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(BLOCKS_CheckUniqueName("Caf\u00e9", &number), 0);
    EXPECT_EQ(number, 0);
    plat::Menu* menu = plat::NewMenu();
    BLOCKS_AddBlockstoMenu(menu, plat::FourCC("BLKX"));
    ASSERT_EQ(plat::MenuItemCount(menu), 2);
    EXPECT_EQ(plat::MenuItemAt(menu, 0).title, "Caf\u00e9");
    EXPECT_EQ(plat::MenuItemAt(menu, 1).title, office);
    plat::DisposeMenu(menu);
    ObjOnDesk_AllDelete(layers);
}

// A library entry's and a palette's names on the desk are kept as written too, cut between two letters; older Mac
// Roman names read as their letters.
TEST_F(Desk, LibraryEntryAndPaletteNamesAreKeptAsWritten) {
    DESK* layers = ObjOnDesk_LayerDesk();
    ObjOnDesk_AllDelete(layers);
    DeskObject entry;
    ASSERT_TRUE(storedLibraryObject("BIBO", "Caf\x8E", &entry));
    ObjOnDesk_Add(entry, layers);
    DeskObject palette = object(0, 0, 32, 32);
    palette.payload = newPalette("Caf\x8E");
    ObjOnDesk_Add(palette, layers);
    ASSERT_EQ(layers->objects.size(), 2u);
    DeskObject *e = &layers->objects[0], *p = &layers->objects[1];
    for (DeskObject* o : {e, p}) EXPECT_EQ(ObjOnDesk_ShownName(o), "Caf\u00e9");
    const std::string chair = "\u0421\u0442\u0443\u043b \u6905\u5b50 \u0142";
    std::string l20;
    for (int i = 0; i < 20; ++i) l20 += "\u0142";
    for (DeskObject* o : {e, p}) {
        EXPECT_TRUE(ObjOnDesk_SetObjectName(o, chair.c_str()));
        EXPECT_EQ(ObjOnDesk_ShownName(o), chair);
        EXPECT_TRUE(ObjOnDesk_SetObjectName(o, ("xx" + l20).c_str()));
        EXPECT_EQ(ObjOnDesk_ShownName(o), "xx" + l20.substr(0, 36));
    }
    ObjOnDesk_AllDelete(layers);
}

// A button's label renamed on the desk is its command's text, which knows the Western letters only: a label with
// other letters is refused with its reason, and the dialog stays for another.
TEST_F(Desk, AButtonsLabelInOtherLettersIsRefusedWithItsReason) {
    DESK* layers = ObjOnDesk_LayerDesk();
    ObjOnDesk_AllDelete(layers);
    TBButton plain;
    plain.uFlags = kBtnPush, plain.iIcon = 12, plain.iIdm = 396, plain.iIdmShift = 397;
    DeskObject b;
    ObjOnDesk_Make(&b, kDeskBUTN, &plain, 0, 50, 60, 0, 0, 0);
    ObjOnDesk_Add(b, layers);
    char before[40] = {};
    ObjOnDesk_GetObjectName(&layers->objects[0], before);
    std::string told;
    plat::SetAlertResponder([&](const plat::AlertSpec& a) { return told = a.message + "\n" + a.explanation, 1; });
    SetModalDialogResponder([](HWND w) {
        plat::SetControlText(GrabCRef(w, plat::FourCCFromText("LNam"), 0), "\u041a\u043d\u043e\u043f\u043a\u0430");
        plat::PressControl(GrabCRef(w, kSigOK, 0));
        plat::PressControl(GrabCRef(w, kSigCancel, 0));
    });
    ObjOnDesk_Rename(&layers->objects[0]);
    SetModalDialogResponder({});
    plat::SetAlertResponder({});
    EXPECT_NE(told.find("\u041a\u043d\u043e\u043f\u043a\u0430"), std::string::npos) << told;
    char after[40] = {};
    ObjOnDesk_GetObjectName(&layers->objects[0], after);
    EXPECT_STREQ(after, before);
    ObjOnDesk_AllDelete(layers);
}

// A block renamed on the desk takes its instances along: in every layer they carry the new name, their numbers
// kept, and still find their block; other blocks' instances and plain objects keep their names. A name with the
// "#" that numbers instances is refused with its reason.
TEST_F(Desk, ABlocksInstancesFollowItsNewName) {
    FreshModel();
    if (HasFatalFailure()) return;
    DESK* layers = ObjOnDesk_LayerDesk();
    ObjOnDesk_AllDelete(layers);
    DeskObject made;
    ASSERT_TRUE(storedLibraryObject("BLOK", "Window", &made));
    DeskObject* block = ObjOnDesk_Add(made, layers);
    const struct { int layer; const char* name; bool instance; } objects[] = {
        {0, "Window#001", true}, {1, "Window#002", true}, {0, "Window", true}, {0, "Windows#001", true},
        {1, "Window#003", false},
    };
    for (int l : {0, 1}) {
        LAYER* layer = LAY_Create(l, 0, 0);
        for (int i = 0; i < 3; ++i) Node_AddLone(layer, float(i), 0, 0, 0);
    }
    for (const auto& o : objects) {
        int32_t* nodes = nullptr;  // the object takes the list over
        AllocPtr2_(&nodes, 0, 12);
        for (int i = 0; i < 3; ++i) nodes[i] = i;
        OBJECT* added = Object_Add(LAY_GetPtr(o.layer), o.name, nodes, 3, 0, 0, 0, 1);
        ASSERT_NE(added, nullptr);
        if (o.instance) added->wFlags |= OBJ_INSTANCE;
    }
    auto names = [] {
        std::vector<std::string> all;
        for (int l : {0, 1})
            for (int i = 0; i < LAY_GetPtr(l)->iNbObject; ++i) all.push_back(LAY_GetPtr(l)->pObject[i].szName);
        return all;
    };
    ASSERT_EQ(INSTANCE_CountInstancesWithName("Window"), 3);
    EXPECT_TRUE(ObjOnDesk_SetObjectName(block, "Skylight"));
    EXPECT_EQ(names(),
              (std::vector<std::string>{"Skylight#001", "Skylight", "Windows#001", "Skylight#002", "Window#003"}));
    EXPECT_EQ(INSTANCE_CountInstancesWithName("Skylight"), 3);
    EXPECT_EQ(INSTANCE_CountInstancesWithName("Window"), 0);
    EXPECT_EQ(INSTANCE_CountInstancesWithName("Windows"), 1);
    // A name of 39 characters: the numbers are cut off, the block's name stays whole.
    const std::string longest(39, 'x');
    EXPECT_TRUE(ObjOnDesk_SetObjectName(block, longest.c_str()));
    EXPECT_EQ(INSTANCE_CountInstancesWithName(longest.c_str()), 3);
    std::string told;
    plat::SetAlertResponder([&](const plat::AlertSpec& a) { told = a.explanation; return 1; });
    EXPECT_FALSE(ObjOnDesk_SetObjectName(block, "Door#2"));
    plat::SetAlertResponder({});
    EXPECT_NE(told.find("“#”"), std::string::npos) << told;
    EXPECT_EQ(INSTANCE_CountInstancesWithName(longest.c_str()), 3);
    ObjOnDesk_AllDelete(layers);
    LAY_FreeTable();
}

// An undo step recorded before a block's rename brings its instances back under the block's present name, so that
// they still find their block; once a new block takes the old name, the instances of that name are its own.
TEST_F(Desk, UndoAfterABlocksRenameKeepsItsInstancesWithIt) {
    FreshModel();
    if (HasFatalFailure()) return;
    UNDOSYSTEM* saved = pUndoSystem;
    pUndoSystem = UNDO_New("UNDO.deskrename", "REDO.deskrename");
    ASSERT_NE(pUndoSystem, nullptr);
    DESK* layers = ObjOnDesk_LayerDesk();
    ObjOnDesk_AllDelete(layers);
    DeskObject made;
    ASSERT_TRUE(storedLibraryObject("BLOK", "Window", &made));
    DeskObject* block = ObjOnDesk_Add(made, layers);
    LAYER* layer = LAY_Create(0, 0, 0);
    LAY_ChangeCur(layer, 0);
    for (int i = 0; i < 3; ++i) Node_AddLone(layer, float(i), 0, 0, 0);
    auto place = [&](const char* name) {
        int32_t* nodes = nullptr;  // the object takes the list over
        AllocPtr2_(&nodes, 0, 12);
        for (int i = 0; i < 3; ++i) nodes[i] = i;
        OBJECT* added = Object_Add(LAY_GetPtr(0), name, nodes, 3, 0, 0, 0, 1);
        if (added) added->wFlags |= OBJ_INSTANCE;
        return added != nullptr;
    };
    auto names = [] {
        std::vector<std::string> all;
        for (int i = 0; i < LAY_GetPtr(0)->iNbObject; ++i) all.push_back(LAY_GetPtr(0)->pObject[i].szName);
        return all;
    };
    ASSERT_TRUE(place("Window#001"));
    Undo_AddToUndo(0, 1, 0, 1, UNDO_ALL);
    ASSERT_TRUE(place("Window#002"));
    EXPECT_TRUE(ObjOnDesk_SetObjectName(block, "Skylight"));
    ASSERT_EQ(names(), (std::vector<std::string>{"Skylight#001", "Skylight#002"}));
    Undo_AddToUndo(0, 1, 0, 1, UNDO_ALL);
    EXPECT_TRUE(ObjOnDesk_SetObjectName(&layers->objects[0], "Dormer"));
    UNDO_Undo(pUndoSystem, 1);  // the step of the two instances, recorded before the second rename
    EXPECT_EQ(names(), (std::vector<std::string>{"Dormer#001", "Dormer#002"}));
    UNDO_Undo(pUndoSystem, 1);  // the step of the first instance, recorded before both renames
    EXPECT_EQ(names(), (std::vector<std::string>{"Dormer#001"}));
    EXPECT_EQ(INSTANCE_CountInstancesWithName("Dormer"), 1);
    UNDO_Redo(pUndoSystem);
    EXPECT_EQ(names(), (std::vector<std::string>{"Dormer#001", "Dormer#002"}));
    // A new block named Window: a step holding a Window instance gives it back as that block's.
    Undo_AddToUndo(0, 1, 0, 1, UNDO_ALL);
    ASSERT_TRUE(storedLibraryObject("BLOK", "Window", &made));
    ASSERT_NE(ObjOnDesk_Add(made, layers), nullptr);
    ASSERT_TRUE(place("Window#001"));
    Undo_AddToUndo(0, 1, 0, 1, UNDO_ALL);
    ASSERT_TRUE(place("Window#002"));
    UNDO_Undo(pUndoSystem, 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"Dormer#001", "Dormer#002", "Window#001"}));
    // An emptied journal forgets the renames.
    UNDO_Reset(pUndoSystem);
    ObjOnDesk_AllDelete(layers);
    ASSERT_TRUE(storedLibraryObject("BLOK", "Dormer", &made));
    ASSERT_NE(ObjOnDesk_Add(made, layers), nullptr);
    EXPECT_EQ(INSTANCE_FollowRenamedBlocks(LAY_GetPtr(0)), 0);
    UNDO_Free(pUndoSystem, 1);
    pUndoSystem = saved;
    ObjOnDesk_AllDelete(layers);
    LAY_FreeTable();
}

TEST_F(Desk, RenamingAnImageRenamesItsFileInItsFolder) {
    WritePicture(dir, "old.png", 20, 20, 1, 1, 1);
    WritePicture(dir, "taken.png", 20, 20, 1, 1, 1);
    const FSRef ref = refOf(dir + "/old.png");
    DESK* pool = ImagePool_GetDesk();
    ASSERT_NE(ImagePool_Add(pool, ImportPicture(&ref)), nullptr);
    DeskObject* o = &pool->objects[0];
    // Each refusal says its own reason.
    static std::vector<std::string> told;
    plat::SetAlertResponder([](const plat::AlertSpec& a) {
        told.push_back(a.explanation);
        return 1;
    });
    const std::string tooLong = std::string(252, 'x') + ".png";
    struct Case { const char* typed; bool taken; const char* stored; std::string why; } cases[] = {
        // another file of that name stays as it is
        {"taken.png", false, "old.png", "The image “old.png” cannot be renamed “taken.png”: a file of that name is there already."},
        {"../up.png", true, "-up.png", ""},           // never outside its folder
        {".hidden.png", true, "hidden.png", ""},
        {"  new name.png  ", true, "new name.png", ""},
        {" .. ", false, "new name.png",
         "The image “new name.png” cannot be renamed “ .. ”: a file's name needs more than dots and blanks."},
        {tooLong.c_str(), false, "new name.png",
         "The image “new name.png” cannot be renamed: a file's name has at most 255 bytes, and “" + tooLong +
             "” is longer."},
    };
    for (const Case& c : cases) {
        told.clear();
        EXPECT_EQ(ObjOnDesk_SetObjectName(o, c.typed), c.taken) << c.typed;
        const auto* e = static_cast<const PICTPOOLENTRY*>(o->payload);
        EXPECT_STREQ(e->szName, c.stored) << c.typed;
        EXPECT_TRUE(plat::FileExists(dir + "/" + c.stored)) << c.typed;
        EXPECT_TRUE(plat::FileExists(dir + "/taken.png"));
        EXPECT_EQ(told, c.why.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.why}) << c.typed;
    }
    plat::SetAlertResponder({});
    EXPECT_FALSE(plat::FileExists(dir + "/old.png"));
    // A lost image changes only its name.
    std::remove((dir + "/new name.png").c_str());
    auto* e = static_cast<PICTPOOLENTRY*>(o->payload);
    e->ref = FSRef{};
    EXPECT_TRUE(ObjOnDesk_SetObjectName(o, "renamed.png"));
    EXPECT_STREQ(e->szName, "renamed.png");
    EXPECT_FALSE(plat::FileExists(dir + "/renamed.png"));
}

// Not a check: with VORNIK_DESK_ENV_FILE set, writes the environment file of a user who keeps a palette on the
// layer window's desk (its colour 1 is rgb(10, 200, 30)), for the tests of the running program.
TEST(DeskFixture, EnvironmentWithAPaletteOnTheLayerDesk) {
    const char* path = std::getenv("VORNIK_DESK_ENV_FILE");
    if (!path) GTEST_SKIP() << "only writes a fixture";
    EnvImage img = Environement_BuiltIn();
    EnvBar layers;
    layers.bar.bVisible = 1;
    layers.bar.iID = 1001;
    layers.bar.uFlags = 0x100;
    layers.bar.rcBounds = layers.bar.rcFolded = Rect{900, 250, 1030, 850};
    DbItem item;
    item.width = 600, item.height = 130;
    layers.items.push_back(item);
    img.bars.push_back(layers);
    PALETTE* p = newPalette("Greens");
    p->palette[1] = PALETTEENTRY{10, 200, 30, 0};
    DeskObject o;
    ObjOnDesk_Make(&o, kSourcePLET, p, 48, 60, 300, kOriginPALI, 0, 0);
    o.scale = 1.5f;
    img.layerDesk.push_back(ObjOnDesk_Serialize(&o));
    ObjOnDesk_PurgeBlocks(&o);
    img.hasImageDesk = true;
    const std::vector<uint8_t> bytes = Environement_Serialize(img);
    writeBytes(path, bytes);
    EnvImage back;
    std::string why;
    ASSERT_TRUE(Environement_Parse(bytes.data(), bytes.size(), &back, &why)) << why;
    ASSERT_EQ(back.layerDesk.size(), 1u);
}

// Not a check: with VORNIK_DESK_PICTURES_DIR set, writes a thousand photographs' worth of small JPEG files there,
// for the import of a large folder in the running program.
TEST(DeskFixture, AThousandPictures) {
    const char* dir = std::getenv("VORNIK_DESK_PICTURES_DIR");
    if (!dir) GTEST_SKIP() << "only writes a fixture";
    for (int i = 0; i < 1000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "photo%04d.jpg", i);
        WritePicture(dir, name, 1280, 960, uint8_t(i * 7), uint8_t(255 - i % 256), uint8_t(i % 97), "JPEG");
    }
}

}  // namespace

TEST_F(Desk, TheImageListOfAMenuAndTheImageChosenFromIt) {
    DESK* pool = ImagePool_GetDesk();
    for (const char* name : {"first.png", "second.png"}) {
        const FSRef ref = refOf(WritePicture(dir, name, 160, 40, 9, 9, 9));
        ASSERT_NE(ImagePool_Add(pool, ImportPicture(&ref)), nullptr);
    }
    // The second one's file goes: it is named as lost.
    ImagePool_EntryAt(pool, 1)->ref = FSRef{};
    plat::Menu* menu = plat::NewMenu();
    plat::AppendMenuItem(menu, "Add an Image…", plat::FourCC("odAI"));
    plat::AppendMenuItem(menu, "Images", kImageListCommand);
    for (int pass = 0; pass < 2; ++pass) {  // built again when the menu opens again, not appended to
        Image_Pool_BuildImageListinMenu(menu);
        plat::Menu* list = plat::MenuItemSubmenu(menu, 1);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(plat::MenuItemCount(list), 4);
        const struct { const char* title; uint32_t alternate; } rows[] = {
            {"first.png ~", 0},
            {nullptr, plat::kModOption},
            {"Lost or invalid image file: second.png ~", 0},
            {"Lost or invalid image file: second.png", plat::kModOption},
        };
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const plat::MenuItemInfo item = plat::MenuItemAt(list, i);
            EXPECT_EQ(item.command, kImageChoiceCommand);
            if (rows[i].title) { EXPECT_EQ(item.title, rows[i].title); }
            EXPECT_EQ(plat::MenuItemAlternate(list, i), rows[i].alternate);
            int32_t n = 0;
            EXPECT_TRUE(plat::GetMenuItemProperty(list, i, plat::FourCC("INDX"), &n));
            EXPECT_EQ(n, i + 1);
        }
        EXPECT_EQ(plat::MenuItemAt(list, 1).title, dir + "/first.png");
        // Without Option the names are shown, the paths hidden.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(plat::IsMenuItemVisible(list, i), i % 2 == 0) << i;
        EXPECT_EQ(plat::MenuItemAt(menu, 0).command, plat::FourCC("odAI"));  // other items left alone
    }
    plat::DisposeMenu(menu);

    // Item n of the list chooses image (n - 1) / 2: marked and shown at its thumbnail's size; the next choice
    // takes the mark from it and puts it back at its natural size.
    Image_Pool_HighlightImageAtIndex((2 - 1) / 2);
    EXPECT_TRUE(ImagePool_EntryAt(pool, 0)->flags & POOLF_HIGHLIGHT);
    EXPECT_EQ(ObjOnDesk_ScaledWidth(pool->objects[0]), 80);
    EXPECT_EQ(iObjOnDeskSelectIndex, 0);
    Image_Pool_HighlightImageAtIndex((3 - 1) / 2);
    EXPECT_FALSE(ImagePool_EntryAt(pool, 0)->flags & POOLF_HIGHLIGHT);
    EXPECT_EQ(pool->objects[0].scale, 1.f);
    EXPECT_TRUE(ImagePool_EntryAt(pool, 1)->flags & POOLF_HIGHLIGHT);
    Image_Pool_HighlightImageAtIndex(7);  // outside the pool: nothing
    EXPECT_TRUE(ImagePool_EntryAt(pool, 1)->flags & POOLF_HIGHLIGHT);
}

// Library objects and toolbar buttons made into desk objects: the icon sizes by where they come from, a clone of
// its own with the style prefix for each library object, a button's 96-byte blob read back with its commands.
TEST_F(Desk, LibraryObjectsAndButtonsMadeForTheDesk) {
    BIBOBJECT e;
    ObjectBib_InitRecord(&e, "Chair", kBibKindObject, 0, 1, nullptr);
    ObjectBib_SetModel(&e, std::vector<uint8_t>(64, 7), false);
    ObjectBib_SetPicture(&e, plat::EncodeImage(std::vector<uint8_t>(900 * 300 * 4, 200).data(), 900, 300, "PNG"), 900, 300);
    struct Case { uint32_t origin; int w, h; } cases[] = {{kOriginLIBI, 32, 10}, {kOriginBIBI, 90, 30}, {kOriginPALI, 90, 30}};
    for (const Case& c : cases) {
        DeskObject o;
        ObjOnDesk_Make(&o, kSourceBOBJ, &e, kBibEntrySize, 40, 12, c.origin, 2, 4);
        EXPECT_EQ(o.kind, kDeskBIBO);
        EXPECT_EQ(o.width, c.w) << c.origin;
        EXPECT_EQ(o.height, c.h) << c.origin;
        EXPECT_EQ(o.x, 10);
        EXPECT_EQ(o.y, 36);
        ObjOnDesk_Add(o, &desk);
    }
    // Each object holds its own clone, made self-contained; the source is left as it was.
    EXPECT_NE(desk.objects[0].payload, desk.objects[1].payload);
    EXPECT_EQ(Bib_PrefixFlag(e), 0u);
    BIBOBJECT held;
    ASSERT_TRUE(ObjOnDesk_LibraryObject(&desk.objects[0], &held));
    EXPECT_EQ(Bib_PrefixFlag(held), 1u);
    EXPECT_GT(held.model.size(), e.model.size() + kBibPrefixBase - 1);
    EXPECT_STREQ(held.rec.name, "Chair");
    EXPECT_TRUE(Bib_HasPicture(held));
    plat::PixelMap* picture = ObjOnDesk_GetObjecImage(&desk.objects[0], 32, 10);
    ASSERT_NE(picture, nullptr);
    plat::DisposePixelMap(picture);
    // Stored and read back, it is still the same library object.
    const std::vector<uint8_t> blob = ObjOnDesk_Serialize(&desk.objects[1]);
    DeskObject back;
    ASSERT_TRUE(ObjOnDesk_DeSerialize(blob.data(), blob.size(), &back));
    ObjOnDesk_Add(back, &desk);
    BIBOBJECT again;
    ASSERT_TRUE(ObjOnDesk_LibraryObject(&desk.objects.back(), &again));
    EXPECT_EQ(again.model, held.model);
    EXPECT_EQ(desk.objects.back().draw, &ObjOnDesk_DrawBIBO);

    // A plain button is a toolbar cell; a combo its own rectangle, 3 pixels less tall, 5 wider.
    TBButton plain;
    plain.uFlags = kBtnPush, plain.iIcon = 12, plain.iIdm = 396, plain.iIdmShift = 397;
    TBButton combo;
    combo.uFlags = kBtnCombo, combo.iIdm = 769, combo.rc = Rect{0, 0, 23, 100};
    DeskObject b, c;
    ObjOnDesk_Make(&b, kDeskBUTN, &plain, 0, 50, 60, 0, 0, 0);
    ObjOnDesk_Make(&c, kSourceCOMB, &combo, 0, 80, 60, 0, 0, 0);
    EXPECT_EQ(b.width, BTN_X_INC + 23);
    EXPECT_EQ(b.height, BTN_Y_INC + 23);
    EXPECT_EQ(b.payloadSize, 60);
    EXPECT_EQ(c.width, 105);
    EXPECT_EQ(c.height, 20);
    ObjOnDesk_Add(b, &desk);
    ObjOnDesk_Add(c, &desk);
    for (size_t i : {desk.objects.size() - 2, desk.objects.size() - 1}) {
        const std::vector<uint8_t> bb = ObjOnDesk_Serialize(&desk.objects[i]);
        ASSERT_EQ(bb.size(), 96u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bb.data() + 20), 4), "BUTN");
        DeskObject read;
        ASSERT_TRUE(ObjOnDesk_DeSerialize(bb.data(), bb.size(), &read));
        ObjOnDesk_Add(read, &desk);
        TBButton was, now;
        ASSERT_TRUE(ObjOnDesk_Button(&desk.objects[i], &was));
        ASSERT_TRUE(ObjOnDesk_Button(&desk.objects.back(), &now));
        EXPECT_EQ(now.iIdm, was.iIdm);
        EXPECT_EQ(now.iIdmShift, was.iIdmShift);
        EXPECT_EQ(now.uFlags, was.uFlags);
        EXPECT_EQ(desk.objects.back().draw, &ObjOnDesk_DrawBUTN);
    }
    TBButton shown;
    ASSERT_TRUE(ObjOnDesk_Button(&desk.objects[desk.objects.size() - 3], &shown));
    EXPECT_EQ(shown.rc.bottom - shown.rc.top, 20);  // the combo's rectangle
    // A button's blob too short for its record is refused.
    const std::vector<uint8_t> bb = ObjOnDesk_Serialize(&desk.objects[desk.objects.size() - 4]);
    DeskObject cut;
    EXPECT_FALSE(ObjOnDesk_DeSerialize(bb.data(), 36 + 59, &cut));
}

// Not a check: with VORNIK_DESK_COMBO_ENV_FILE set, writes the environment file of a user who keeps the points of
// view's combo button on the layer window's desk, for the tests of the running program.
TEST(DeskFixture, EnvironmentWithThePointsOfViewComboOnTheLayerDesk) {
    const char* path = std::getenv("VORNIK_DESK_COMBO_ENV_FILE");
    if (!path) GTEST_SKIP() << "only writes a fixture";
    EnvImage img = Environement_BuiltIn();
    TBButton combo;
    combo.uFlags = kBtnCombo, combo.iIcon = 1, combo.iIdm = 769, combo.iComboWidth = 150;
    combo.rc = Rect{0, 0, 23, 150};
    DeskObject o;
    ObjOnDesk_Make(&o, kSourceCOMB, &combo, 60, 12, 200, 0, 0, 0);
    img.layerDesk.push_back(ObjOnDesk_Serialize(&o));
    ObjOnDesk_PurgeBlocks(&o);
    img.hasImageDesk = true;
    writeBytes(path, Environement_Serialize(img));
}

// The model snippet and what a library object on the desk puts into a layer: the selection (named after the one
// object it designates) or, with none, the current layer whole; inserted where it was taken, the inserted nodes
// selected; nothing into a locked layer; a block's part made an instance under a name of its own.
TEST(DeskLibraryObjects, TheSnippetGoesIntoALayerWhereItWasTakenAndABlockBecomesAnInstance) {
    FreshModel();
    if (HasFatalFailure()) return;
    DESK* desk = ObjOnDesk_LayerDesk();
    ObjOnDesk_AllDelete(desk);
    LAYER* l0 = LAY_Create(0, 0, 0);
    const float p[4][2] = {{100, 0}, {110, 0}, {110, 10}, {100, 10}};
    for (auto& q : p) Node_AddLone(l0, q[0], q[1], 0, 0);
    for (int i = 0; i < 4; ++i) Vector_Add(l0, i, (i + 1) % 4, 0, nullptr, 0, 0);
    int32_t* nodes = nullptr;  // the object takes the list over
    AllocPtr2_(&nodes, 0, 16);
    for (int i = 0; i < 4; ++i) nodes[i] = i;
    Object_Add(l0, "Square", nodes, 4, 0, 0, 0, 1);
    Node_AddLone(l0, 50, 50, 0, 0);  // outside the selection
    LAY_ChangeCur(l0, 0);
    for (int i = 0; i < 4; ++i) Selection_AddNode(l0, i, 0, 0, 0);
    LAYER* l1 = LAY_Create(1, 0, 0);
    LAYER* l2 = LAY_Create(2, 0, 0);

    ASSERT_TRUE(ObjectBib_Object_PutOnDesk("Model snippet"));
    ASSERT_EQ(desk->objects.size(), 1u);
    char name[40] = {};
    ObjOnDesk_GetObjectName(&desk->objects[0], name);
    EXPECT_STREQ(name, "Square");
    Selection_Free(nullptr);
    ASSERT_TRUE(ObjectBib_Object_PutOnDesk("Model snippet"));  // nothing selected: the current layer whole
    ASSERT_EQ(desk->objects.size(), 2u);
    ObjOnDesk_GetObjectName(&desk->objects[1], name);
    EXPECT_STREQ(name, "Model snippet");

    struct Case { int object; LAYER* into; int nodes; } cases[] = {{0, l1, 4}, {1, l2, 5}};
    for (const Case& c : cases) {
        ASSERT_EQ(ObjOnDesk_ExtractBIBOToLayer(&desk->objects[size_t(c.object)], nullptr, c.into->iNum, false), 1);
        ASSERT_EQ(c.into->iNbNode, c.nodes);
        EXPECT_EQ(c.into->selNode.iNb, c.nodes);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(c.into->pNode[i].x, p[i][0]);
            EXPECT_FLOAT_EQ(c.into->pNode[i].y, p[i][1]);
        }
    }
    EXPECT_EQ(l0->iNbNode, 5);

    // The insertion settings: scaled about the origin, then turned a quarter about z.
    struct Setting { float sx, sy, rz; float x, y; } settings[] = {{2, 3, 0, 220, 30}, {1, 1, float(M_PI / 2), -10, 110}};
    for (const Setting& st : settings) {
        LAYER* into = LAY_Create(5, 0, 0);
        flScaleX = st.sx, flScaleY = st.sy, flRotZ = st.rz;
        ASSERT_EQ(ObjOnDesk_ExtractBIBOToLayer(&desk->objects[0], nullptr, into->iNum, false), 1);
        flScaleX = flScaleY = 1, flRotZ = 0;
        ASSERT_EQ(into->iNbNode, 4);
        EXPECT_NEAR(into->pNode[2].x, st.x, 1e-3);  // (110, 10)
        EXPECT_NEAR(into->pNode[2].y, st.y, 1e-3);
        LAY_Delete(into, 0);
    }

    l1->wFlags |= LAYER_LOCKED;
    EXPECT_EQ(ObjOnDesk_ExtractBIBOToLayer(&desk->objects[0], nullptr, l1->iNum, false), 0);
    EXPECT_EQ(l1->iNbNode, 4);
    EXPECT_EQ(ObjOnDesk_ExtractBIBOToLayer(&desk->objects[0], nullptr, 77, false), 0);  // no such layer

    // A block's part: the object it brings along becomes an instance named after the block.
    BIBOBJECT block;
    ASSERT_TRUE(ObjOnDesk_LibraryObject(&desk->objects[0], &block));
    LAYER* l3 = LAY_Create(3, 0, 0);
    ASSERT_EQ(ObjOnDesk_ExtractBIBOToLayer(nullptr, &block, l3->iNum, false), 1);
    ObjOnDesk_MakeInstanceOfSelection(block);
    int instances = 0;
    for (int i = 0; i < l3->iNbObject; ++i)
        if (l3->pObject[i].wFlags & OBJ_INSTANCE) {
            ++instances;
            EXPECT_EQ(std::string(l3->pObject[i].szName).rfind("Square#", 0), 0u) << l3->pObject[i].szName;
        }
    EXPECT_EQ(instances, 1);

    // A block made of the library object: the dialog proposes the name of the object the part holds whole and takes
    // a new name only (not empty, not a block's, without '#'), trimmed; the block keeps the part, one object of it
    // carrying the block's name, and the library object's picture; the drawing state is as before. Cancel makes none.
    const size_t before = desk->objects.size();
    const int first = iFirstLayer, last = iLastLayer;
    LAYER* current = pLayerCur;
    std::string proposed;
    int shown = 0;
    const struct Try { const char* typed; bool ok; } tries[] = {{"", true}, {"Sq#1", true}, {"  Stair  ", true}};
    SetModalDialogResponder([&](HWND w) {
        ++shown;
        ControlRef field = GrabCRef(w, plat::FourCC("BNam"), 0);
        ASSERT_NE(field, nullptr);
        char text[64] = {};
        Edit_GetTextCtl(field, text, sizeof text);
        proposed = text;
        for (const Try& t : tries) {
            Edit_SetTextCtl(field, t.typed);
            plat::PressControl(GrabCRef(w, kSigOK, 0));
        }
    });
    EXPECT_EQ(BLOCKS_CreateABlockFromDeskObject(&desk->objects[0]), 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(proposed, "Square");
    ASSERT_EQ(desk->objects.size(), before + 1);
    const DeskObject& made = desk->objects.back();
    EXPECT_EQ(made.kind, kDeskBLOK);
    char blockName[40] = {};
    ObjOnDesk_GetObjectName(&made, blockName);
    EXPECT_STREQ(blockName, "Stair");
    BIBOBJECT source, stored;
    ASSERT_TRUE(ObjOnDesk_LibraryObject(&desk->objects[0], &source));
    ASSERT_TRUE(ObjOnDesk_LibraryObject(&made, &stored));
    EXPECT_EQ(stored.picture, source.picture);
    EXPECT_EQ(iFirstLayer, first);
    EXPECT_EQ(iLastLayer, last);
    EXPECT_EQ(pLayerCur, current);
    EXPECT_EQ(pLayer[LAYER_SLOT_INSTANCE]->iNbNode, 0);
    LAYER* l4 = LAY_Create(4, 0, 0);
    ASSERT_EQ(ObjOnDesk_ExtractBIBOToLayer(&made, nullptr, l4->iNum, false), 1);
    ASSERT_EQ(l4->iNbNode, 4);
    int whole = 0;
    for (int i = 0; i < l4->iNbObject; ++i)
        whole += l4->pObject[i].iNbNode == 4 && std::string(l4->pObject[i].szName) == "Stair";
    EXPECT_EQ(whole, 1);
    int number = -1;
    EXPECT_EQ(BLOCKS_CheckUniqueName("Stair", &number), 0);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(BLOCKS_CheckUniqueName("Stairs", &number), 1);
    // With an instance of it in the model, the block's Delete asks first: refused, the block stays.
    Selection_Free(nullptr);
    for (int n = 0; n < 4; ++n) Selection_AddNode(l4, n, 0, 0, 0);
    ObjOnDesk_MakeInstanceOfSelection(stored);
    ASSERT_EQ(INSTANCE_CountInstancesWithName("Stair"), 1);
    ImagePool_InstallWindow();
    pDeskOfContextualClic = desk;
    int asked = 0;
    for (int answer : {2, 1}) {
        iObjOnDeskSelectIndex = int(desk->objects.size()) - 1;
        plat::SetAlertResponder([&](const plat::AlertSpec&) { ++asked; return answer; });
        Command_CommandAndState(nullptr, 1058, 0, 0, 1, 0);
        plat::SetAlertResponder({});
        EXPECT_EQ(desk->objects.size(), answer == 2 ? before + 1 : before) << "answer " << answer;
    }
    EXPECT_EQ(asked, 2);
    ASSERT_TRUE(ObjOnDesk_Make(&desk->objects.emplace_back(), kSourceBOBJ, &stored, kBibEntrySize, 5, 5, kOriginLIBI, 0, 0));
    desk->objects.back().kind = kDeskBLOK;
    SetModalDialogResponder([&](HWND w) { plat::PressControl(GrabCRef(w, kSigCancel, 0)); });
    EXPECT_EQ(BLOCKS_CreateABlockFromDeskObject(&desk->objects[0]), 1);
    EXPECT_EQ(desk->objects.size(), before + 1);
    SetModalDialogResponder({});
    // A library object of two nodes makes no block: the user is told it cannot be inserted.
    LAYER* pair = LAY_Create(6, 0, 0);
    Node_AddLone(pair, 0, 0, 0, 0);
    Node_AddLone(pair, 1, 0, 0, 0);
    LAY_ChangeCur(pair, 0);
    Selection_Free(nullptr);
    ASSERT_TRUE(ObjectBib_Object_PutOnDesk("Pair"));
    std::string told;
    plat::SetAlertResponder([&](const plat::AlertSpec& a) { told = a.message + a.explanation; return a.defaultButton; });
    EXPECT_EQ(BLOCKS_CreateABlockFromDeskObject(&desk->objects.back()), 1);
    plat::SetAlertResponder({});
    EXPECT_NE(told.find(LS(739)), std::string::npos) << told;
    EXPECT_EQ(desk->objects.size(), before + 2);
    ObjOnDesk_AllDelete(desk);
    LAY_FreeTable();
}
