// The texture well of the object manager's Data tab on the palette made off screen: a dropped image file (or a
// pool image) becomes the shown object's texture and joins the image pool, other drops change nothing; the best
// frame, the scale from the image's proportions, the texture clipboard from one object to another, the wheel on the
// number fields and the Ctrl-click that takes the texture away. Then the question about a missing texture,
// answered each way, and the blocks tab following a new document.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "display/texture.h"
#include "documents/filecmds.h"
#include "freshmodel.h"
#include "managers/desk.h"
#include "managers/imagepool.h"
#include "managers/missingtexture.h"
#include "managers/objectbib.h"
#include "managers/objectbloctab.h"
#include "managers/objectdbtab.h"
#include "managers/objectmanager.h"
#include "managers/objectsnaptab.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/objectdata.h"
#include "model/objsearch.h"
#include "platform/drag.h"
#include "platform/events.h"
#include "platform/filedialogs.h"
#include "platform/images.h"
#include "platform/interface.h"
#include "platform/userpanes.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "view/selection.h"
#include "windowing/dialog.h"

namespace {

int32_t* nodeList(std::initializer_list<int> nodes)
{
    int32_t* list = nullptr;  // the object takes the list over
    AllocPtr2_(&list, 0, int(nodes.size()) * 4);
    int k = 0;
    for (int n : nodes)
        list[k++] = n;
    return list;
}

// An image file of w x h pixels of one colour; its path.
std::string writeImage(const std::string& name, int w, int h, uint8_t red)
{
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 255);
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = red, rgba[i + 1] = 40, rgba[i + 2] = 40;
    const std::vector<uint8_t> png = plat::EncodeImage(rgba.data(), w, h, "PNG");
    const std::string path = std::string(::testing::TempDir()) + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return path;
}

std::string stringKey(OBJECT& o, const char* key)
{
    int16_t type = 0;
    void* data = nullptr;
    int32_t length = 0;
    if (!o.pData || ObjectDataBase_GetFieldData(&o.pData, key, &type, &data, &length, nullptr, 0, nullptr) != DB_OK ||
        !data)
        return "-";
    return std::string(static_cast<const char*>(data), strnlen(static_cast<const char*>(data), size_t(length)));
}

bool hasKey(OBJECT& o, const char* key)
{
    int16_t type = 0;
    return o.pData && ObjectDataBase_GetFieldData(&o.pData, key, &type, nullptr, nullptr, nullptr, 0, nullptr) == DB_OK;
}

float floatKey(OBJECT& o, const char* key)
{
    int16_t type = 0;
    void* data = nullptr;
    float v = NAN;
    if (o.pData && ObjectDataBase_GetFieldData(&o.pData, key, &type, &data, nullptr, nullptr, 0, nullptr) == DB_OK && data)
        std::memcpy(&v, data, 4);
    return v;
}

std::vector<std::string> snapNames(const OBJECT& o)
{
    std::vector<std::string> out;
    for (int i = 0; i < o.iNbSnap; ++i)
        out.emplace_back(o.pSnap[i].szName);
    return out;
}

class TextureWellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreshModel();
        if (HasFatalFailure())
            return;
        bInterLayerSelect = 1;
        bIgnoreResetNeeded = 0;
        bIgnoreAllMissingTextures = 0;
        ImagePool_Clear(ImagePool_GetDesk());
        layer = LAY_Create(1, 0, 0);
        // A wall 4 long, 0.2 thick and 2 high, and a 1 x 1 tile beside it.
        for (auto [x, y, z] : {std::tuple{0.f, 0.f, 0.f}, {4.f, 0.f, 0.f}, {4.f, 0.2f, 0.f}, {0.f, 0.2f, 0.f},
                               {0.f, 0.f, 2.f}, {4.f, 0.f, 2.f}, {4.f, 0.2f, 2.f}, {0.f, 0.2f, 2.f}, {6.f, 0.f, 0.f},
                               {7.f, 0.f, 0.f}, {7.f, 1.f, 0.f}, {6.f, 1.f, 0.f}})
            Node_AddLone(layer, x, y, z, 0);
        LAY_ChangeCur(layer, 0);
        Object_Add(layer, "Wall", nodeList({0, 1, 2, 3, 4, 5, 6, 7}), 8, 0, 0, 0, 1);
        Object_Add(layer, "Tile", nodeList({8, 9, 10, 11}), 4, 0, 0, 0, 1);
        ASSERT_NE(ObjectManager_CreateBar(), nullptr);
        ObjectManager_On();
        plat::DispatchPostedEvents();
    }
    void TearDown() override
    {
        SetModalDialogResponder({});
        plat::SetFileDialogResponder(nullptr);
        ObjectManager_OnCommand(0, 1);
        ObjectManager_Off();
        plat::DispatchPostedEvents();
        ImagePool_Clear(ImagePool_GetDesk());
        LAY_FreeTable();
    }

    ControlRef field(const char* sig) { return GrabCRef(hwndObjectManager, plat::FourCCFromText(sig), 0); }
    // The Data tab showing one object alone.
    void show(int index)
    {
        Selection_Free(nullptr);
        Object_AddToSelection(layer, index, 0);
        ObjectManager_OnCommand(0, 1);
        ObjectManager_OnCommand(0, 4);
        ASSERT_EQ(iCurrentPanel, 3);
        ASSERT_EQ(ObjectBib_DB_CurrentObject(), &layer->pObject[index]);
    }
    // The well's centre on the screen, or a point beside the well.
    plat::PointF wellPoint(bool inside = true)
    {
        const plat::Rect w = plat::GetControlBounds(field("TxtI"));
        const plat::Rect d = plat::GetWindowContentBounds(hwndObjectManager);
        return inside ? plat::PointF{d.left + (w.left + w.right) / 2.0, d.top + (w.top + w.bottom) / 2.0}
                      : plat::PointF{d.left + w.right + 40.0, d.top + (w.top + w.bottom) / 2.0};
    }
    plat::OSStatus dropFile(const std::string& path, bool inside = true)
    {
        plat::DropRequest r;
        r.flavours.push_back({plat::FourCC("hfs "), std::vector<uint8_t>(path.begin(), path.end()), 0});
        r.location = wellPoint(inside);
        return plat::DeliverDrop(hwndObjectManager, r);
    }

    LAYER* layer = nullptr;
};

TEST_F(TextureWellTest, ADroppedImageBecomesTheTextureAndOtherDropsChangeNothing)
{
    const std::string wall = writeImage("wall.png", 200, 100, 200);
    const std::string text = std::string(::testing::TempDir()) + "/notes.png";
    std::ofstream(text) << "not a picture";
    show(0);
    OBJECT& o = layer->pObject[0];

    // Refused: a text named like a picture, a file beside the well, a drop with nothing in it; each leaves the
    // object and the pool as they were.
    for (auto [path, inside] : {std::pair{text, true}, {wall, false}, {std::string(), true}}) {
        EXPECT_EQ(dropFile(path, inside), plat::dragNotAcceptedErr) << path << " " << inside;
        EXPECT_FALSE(hasKey(o, "TAVREL/Texture"));
        EXPECT_EQ(ImagePool_Count(ImagePool_GetDesk()), 0);
    }

    ASSERT_EQ(dropFile(wall), plat::noErr);
    EXPECT_EQ(stringKey(o, "TAVREL/Texture"), "wall.png");
    EXPECT_EQ(Tavrel_TextureFileOfObject(&o), wall);
    EXPECT_EQ(ImagePool_Count(ImagePool_GetDesk()), 1);
    ObjectDBTabState s = ObjectBib_DB_State();
    EXPECT_EQ(s.texture, "wall.png");
    EXPECT_EQ(s.textureMissing, 0);
    // The well draws the picture: its red fills most of the well.
    plat::PixelMap* shown = plat::RenderControl(field("TxtI"));
    ASSERT_NE(shown, nullptr);
    int red = 0;
    for (int y = 0; y < plat::PixelMapHeight(shown); ++y)
        for (int x = 0; x < plat::PixelMapWidth(shown); ++x)
            if (((plat::GetPixel(shown, x, y) >> 16) & 0xff) > 180 && ((plat::GetPixel(shown, x, y) >> 8) & 0xff) < 80)
                ++red;
    plat::DisposePixelMap(shown);
    EXPECT_GT(red, 1000);

    // The same file dropped again takes no second place in the pool; the texture is found for the 3D view.
    ASSERT_EQ(dropFile(wall), plat::noErr);
    EXPECT_EQ(ImagePool_Count(ImagePool_GetDesk()), 1);
    TEXTUREMAP map;
    ASSERT_TRUE(ObjectBib_Snap_BestUV(&o, layer) >= 1);
    ASSERT_TRUE(Tavrel_IsObjectElligibleForTexturing(&o, &map));
    EXPECT_EQ(Tavrel_FindTextureImage(&map), wall);
}

TEST_F(TextureWellTest, BestFrameScaleFromTheImageAndTheWheel)
{
    const std::string wall = writeImage("brick.png", 200, 100, 200);
    show(0);
    OBJECT& o = layer->pObject[0];
    ASSERT_EQ(dropFile(wall), plat::noErr);
    const int nodes = layer->iNbNode;

    // Without a frame the scale cannot come from the image: the user is told, the field keeps its value.
    plat::SetControlText(field("TScU"), "1.000");
    ObjectManager_OnCommand(60, 0);
    EXPECT_EQ(plat::GetControlText(field("TScU")), "1.000");

    // The best frame: a "UV_snap" on three new nodes; a second one renames the first.
    ObjectManager_OnCommand(89, 0);
    EXPECT_EQ(snapNames(o), std::vector<std::string>{"UV_snap"});
    EXPECT_EQ(layer->iNbNode, nodes + 3);
    EXPECT_EQ(o.iNbNode, 11);
    const int mapType = ObjectBib_DB_State().mapType;
    EXPECT_TRUE(mapType >= 1 && mapType <= 3);
    EXPECT_EQ(int(floatKey(o, "TAVREL/U_scale") * 1000), 1000);
    ObjectManager_OnCommand(89, 0);
    ASSERT_EQ(o.iNbSnap, 2);
    EXPECT_EQ(std::string(o.pSnap[0].szName).substr(0, 8), "UV_snap_");
    EXPECT_EQ(std::string(o.pSnap[1].szName), "UV_snap");

    // With the cylindrical map a 200 x 100 image gives twice the V scale along U; turned a quarter, half of it.
    for (auto [rotation, expected] : {std::pair{79, "0.500"}, {80, "2.000"}}) {
        plat::SetControlValue(field("MapT"), 2);
        plat::SetControlText(field("TScV"), "1.000");
        ObjectManager_OnCommand(rotation, 0);  // +90 then back to 0
        ObjectManager_OnCommand(60, 0);
        EXPECT_EQ(plat::GetControlText(field("TScU")), expected);
        EXPECT_NEAR(floatKey(o, "TAVREL/U_scale"), std::atof(expected), 1e-4);
    }

    // One notch of the wheel: 0.01 on a scale, 1 on an offset, written at once.
    struct Notch {
        const char* field;
        const char* before;
        int delta;
        const char* after;
        const char* key;
    };
    for (const Notch& n : {Notch{"TScU", "1", 1, "1.010", "TAVREL/U_scale"}, Notch{"TScV", "1", -1, "0.990", "TAVREL/V_scale"},
                           Notch{"TTrU", "2", 1, "3.000", "TAVREL/U_translate"},
                           Notch{"TTrV", "0", -1, "-1.000", "TAVREL/V_translate"}}) {
        plat::SetControlText(field(n.field), n.before);
        EXPECT_TRUE(ObjectBib_DB_OnWheel(field(n.field), 1, n.delta)) << n.field;
        EXPECT_EQ(plat::GetControlText(field(n.field)), n.after) << n.field;
        EXPECT_NEAR(floatKey(o, n.key), std::atof(n.after), 1e-4) << n.field;
    }
    // Not a number field of the tab, a field holding no number, a horizontal wheel, two notches at once: untouched.
    plat::SetControlText(field("TTrU"), "abc");
    EXPECT_FALSE(ObjectBib_DB_OnWheel(field("TTrU"), 1, 1));
    EXPECT_FALSE(ObjectBib_DB_OnWheel(field("ETyp"), 1, 1));
    plat::SetControlText(field("TTrU"), "1");
    EXPECT_FALSE(ObjectBib_DB_OnWheel(field("TTrU"), 0, 1));
    EXPECT_FALSE(ObjectBib_DB_OnWheel(field("TTrU"), 1, 2));
    EXPECT_EQ(plat::GetControlText(field("TTrU")), "1");
}

TEST_F(TextureWellTest, TheClipboardCarriesTheTextureToAnotherObjectAndCtrlClickTakesItAway)
{
    const std::string wall = writeImage("stone.png", 64, 64, 220);
    show(0);
    ASSERT_EQ(dropFile(wall), plat::noErr);
    plat::SetControlText(field("TScU"), "2.5");
    plat::SetControlText(field("TScV"), "0.75");
    plat::SetControlText(field("TTrU"), "0.125");
    plat::SetControlText(field("TTrV"), "-3");
    plat::SetControlValue(field("WrpU"), 2);
    plat::SetControlValue(field("WrpV"), 3);
    plat::SetControlValue(field("MapT"), 3);
    ObjectManager_OnCommand(79, 0);  // 90 degrees, applied with everything above
    ObjectManager_OnCommand(67, 0);

    show(1);
    EXPECT_EQ(ObjectBib_DB_State().texture, "");
    ObjectManager_OnCommand(68, 0);
    OBJECT& tile = layer->pObject[1];
    const ObjectDBTabState s = ObjectBib_DB_State();
    EXPECT_EQ(s.texture, "stone.png");
    EXPECT_EQ(s.mapping, "2.500 0.750 0.125 -3.000 2 3");
    EXPECT_EQ(s.mapType, 3);
    EXPECT_EQ(s.rotation, "90");
    EXPECT_EQ(stringKey(tile, "TAVREL/Texture"), "stone.png");
    EXPECT_NEAR(floatKey(tile, "TAVREL/V_translate"), -3.0f, 1e-6);

    // Ctrl-click: the texture, its file and the mapping go; the rotation stays.
    ObjectBib_DB_WellPress(plat::kModCmd);
    EXPECT_EQ(ObjectBib_DB_State().texture, "");
    for (const char* key : {"TAVREL/Texture", "TAVREL/TextureFileRef", "TAVREL/U_scale", "TAVREL/V_scale",
                            "TAVREL/U_translate", "TAVREL/V_translate", "TAVREL/U_wrap", "TAVREL/V_wrap",
                            "TAVREL/MapType"})
        EXPECT_FALSE(hasKey(tile, key)) << key;
    EXPECT_TRUE(hasKey(tile, "TAVREL/ImageRotation"));
    // Wall kept its own.
    EXPECT_EQ(stringKey(layer->pObject[0], "TAVREL/Texture"), "stone.png");
}

// The question about a missing texture, by the button pressed: Locate with an image chosen gives that file (a text
// chosen gives none), Skip none, Skip All none and lists every later one in the notebook without asking.
TEST_F(TextureWellTest, TheMissingTextureQuestion)
{
    const std::string found = writeImage("found.png", 20, 10, 90);
    const std::string text = std::string(::testing::TempDir()) + "/found.txt";
    std::ofstream(text) << "words";
    struct Case {
        const char* button;
        std::string chosen;
        int result;
        unsigned char ignoreAfter;
    };
    int asked = 0;
    for (const Case& c : {Case{"IKno", found, 1, 0}, Case{"IKno", text, 0, 0}, Case{"TBad", "", 0, 0},
                          Case{"TBal", "", 0, 1}}) {
        bIgnoreAllMissingTextures = 0;
        asked = 0;
        const std::string button = c.button;
        SetModalDialogResponder([&asked, button](HWND d) {
            ++asked;
            EXPECT_EQ(plat::GetControlText(GrabCRef(d, plat::FourCC("INam"), 0)), "lost.png");
            plat::PressControl(GrabCRef(d, plat::FourCCFromText(button.c_str()), 0));
        });
        const std::string chosen = c.chosen;
        plat::SetFileDialogResponder([chosen](const plat::FileDialogSpec&) {
            plat::FileDialogResult r;
            r.accepted = !chosen.empty();
            r.path = chosen;
            return r;
        });
        FSRef out{};
        EXPECT_EQ(ImagePool_MissingTexture("lost.png", &out), c.result) << c.button << " " << c.chosen;
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(bIgnoreAllMissingTextures, c.ignoreAfter);
        if (c.result) {
            EXPECT_EQ(std::string(out.path), found);
        }
    }
    // Once skipped for all, nothing more is asked.
    asked = 0;
    FSRef out{};
    EXPECT_EQ(ImagePool_MissingTexture("other.png", &out), 0);
    EXPECT_EQ(asked, 0);

    // An object whose texture is missing keeps it when the user skips; the file the user shows is kept with it.
    bIgnoreAllMissingTextures = 0;
    OBJECT& o = layer->pObject[0];
    Tavrel_SetObjectTexture(&o, "found.png", "");
    SetModalDialogResponder([](HWND d) { plat::PressControl(GrabCRef(d, plat::FourCC("TBad"), 0)); });
    show(0);
    EXPECT_EQ(ObjectBib_DB_State().textureMissing, 1);
    ObjectManager_OnCommand(43, 0);
    EXPECT_EQ(stringKey(o, "TAVREL/Texture"), "found.png");
    ObjectManager_OnCommand(0, 1);
    SetModalDialogResponder([](HWND d) { plat::PressControl(GrabCRef(d, plat::FourCC("IKno"), 0)); });
    plat::SetFileDialogResponder([found](const plat::FileDialogSpec&) {
        plat::FileDialogResult r;
        r.accepted = true;
        r.path = found;
        return r;
    });
    show(0);
    EXPECT_EQ(ObjectBib_DB_State().textureMissing, 0);
    EXPECT_EQ(Tavrel_TextureFileOfObject(&o), found);
    EXPECT_EQ(ImagePool_Count(ImagePool_GetDesk()), 1);
}

TEST_F(TextureWellTest, TheBlocksTabFollowsANewDocumentARenameAndADeletion)
{
    DESK* desk = ObjOnDesk_LayerDesk();
    ObjOnDesk_AllDelete(desk);
    ObjectManager_OnCommand(0, 5);
    ASSERT_EQ(iCurrentPanel, 4);
    EXPECT_TRUE(ObjectBib_Block_Rows().empty());
    BIBOBJECT entry;
    ObjectBib_InitRecord(&entry, "Door", kBibKindBlock, 0, 1.0f, nullptr);
    DeskObject block;
    block.kind = kDeskBLOK;
    block.payloadSize = kBibEntrySize;
    block.payload = new std::vector<uint8_t>(ObjectBib_ObjectSerialize(entry));
    ObjOnDesk_Add(block, desk);
    File_New();
    EXPECT_EQ(ObjectBib_Block_Rows(), std::vector<std::string>{"Door"});
    EXPECT_EQ(iSelectedBlock, 0);
    // Renamed on the desk, it is listed under its new name.
    ASSERT_TRUE(ObjOnDesk_SetObjectName(&desk->objects[0], "Gate"));
    EXPECT_EQ(ObjectBib_Block_Rows(), std::vector<std::string>{"Gate"});
    // Deleted from the desk, it is no longer listed.
    iObjOnDeskSelectIndex = 0;
    ObjOnDesk_ExecuteFunc(1058, desk);
    EXPECT_TRUE(desk->objects.empty());
    EXPECT_TRUE(ObjectBib_Block_Rows().empty());
    ObjOnDesk_AllDelete(desk);
    layer = nullptr;
}

}  // namespace
