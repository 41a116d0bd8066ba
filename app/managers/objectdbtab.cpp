// The object database panel of the object manager.
#include "managers/objectdbtab.h"
#include "platform/menus.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/scene.h"
#include "display/settings.h"
#include "display/texture.h"
#include "documents/filestate.h"
#include "drawing/drawwin.h"
#include "exchange/ifccatalog.h"
#include "exchange/ifctags.h"
#include "managers/imagepool.h"
#include "managers/missingtexture.h"
#include "managers/objectmanager.h"
#include "managers/objectsnaptab.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/object.h"
#include "model/objectdata.h"
#include "model/objsearch.h"
#include "platform/drag.h"
#include "platform/images.h"
#include "platform/interface.h"
#include "platform/richtext.h"
#include "platform/text.h"
#include "platform/system.h"
#include "platform/userpanes.h"
#include "shell/globals.h"
#include "view/selection.h"
#include "windowing/capture.h"
#include "windowing/clipboard.h"
#include "viewpoints/pov.h"
#include "windowing/editfield.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"
#include "windowing/toolbar.h"
#include "windowing/window.h"

namespace {

// A listed object, by its layer slot and index (the object arrays may move while the panel is open).
struct Listed {
    int slot, index;
};
// The rows run parallel to the items of the "DObj" popup. Popup values count from 1, so value 3 is
// g_objects[2]; the two must be filled and cleared together.
std::vector<Listed> g_objects;
int g_current = -1;         // row of g_objects shown

// The texture well: the image shown, the texture's file and name; missing while no picture of it could be had.
struct Well {
    // Owned by the well: wellSetImage disposes the old picture when a new one comes in.
    plat::PixelMap* image = nullptr;
    FSRef file{};
    int missing = 0;
    std::string name;  // empty: no texture
    bool lit = false;  // a drag that would give a texture is over it
};
// One well serves whichever object is shown. ObjectBib_DB_Apply writes its name and file into the
// objects, so it has to be brought up to date before an apply, not merely before a repaint.
Well g_well;

// The texture clipboard's record (host order).
constexpr const char* kTextureScrap = "brindel.TavrelTexture-scrap";
// The name starts at byte 116 and has 256 bytes, 255 characters and a closing zero: 116 + 256 =
// 372.
constexpr size_t kTextureScrapSize = 372;

// Gives null while the palette does not exist. The small helpers below accept that: writing to a
// missing control does nothing, reading one gives an empty text or 0.
ControlRef ctl(const char* sig)
{
    return hwndObjectManager ? GrabCRef(hwndObjectManager, plat::FourCCFromText(sig), 0) : nullptr;
}

OBJECT* objectOf(int row)
{
    // Every use of a row goes through these checks, since layers and objects can disappear while
    // the panel is open. The pointer is good only until the object array next moves, so callers
    // fetch it anew instead of storing it.
    if (row < 0 || row >= int(g_objects.size()) || !pLayer)
        return nullptr;
    const Listed& l = g_objects[size_t(row)];
    if (l.slot < 0 || l.slot > iLastLayer || !LAY_Ok(pLayer[l.slot]) || l.index < 0 ||
        l.index >= pLayer[l.slot]->iNbObject)
        return nullptr;
    return &pLayer[l.slot]->pObject[l.index];
}

// The names of a directory's entries (a directory without any gives the one name "!! No Data Field !!"); empty
// when the key is no directory.
std::vector<std::string> entryNames(OBJECT* o, const char* key)
{
    // The number of names is not returned; it follows from the size of the pointer block, so 24
    // bytes with 8-byte pointers are three names. The texts are copied out before the block is
    // freed.
    std::vector<std::string> out;
    char** names = nullptr;
    int16_t type = 0;
    if (o && o->pData &&
        ObjectDataBase_GetFieldData(&o->pData, key, &type, nullptr, nullptr, &names, 0, nullptr) == DB_OK &&
        type == DBTYPE_DIRECTORY && names)
        for (size_t i = 0; i < size_t(_msize(names)) / sizeof(char*); ++i)
            out.emplace_back(names[i]);
    if (names)
        AllocPtr2_(&names, 0, 0);
    return out;
}

void clearPopup(ControlRef c)
{
    if (c)
        plat::RemovePopupItems(c, 0, -1);
}

void setText(const char* sig, const std::string& text)
{
    if (ControlRef c = ctl(sig))
        plat::SetControlText(c, text);
}

std::string text(const char* sig)
{
    ControlRef c = ctl(sig);
    return c ? plat::GetControlText(c) : std::string();
}

void setValue(const char* sig, int v)
{
    if (ControlRef c = ctl(sig))
        plat::SetControlValue(c, v);
}

int value(const char* sig)
{
    ControlRef c = ctl(sig);
    return c ? plat::GetControlValue(c) : 0;
}

// Fields are read back when applying, so a number that passes through here is kept to three
// decimals: 0.12345 becomes "0.123".
std::string threeDecimals(double v)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.3f", v);
    return b;
}

// A key of the object's store: its data and length when it is present with that type.
bool readKey(OBJECT* o, const char* key, int16_t wanted, void** data, int32_t* length = nullptr)
{
    // A key of another type counts as absent. Callers look at the data only after a true result,
    // and they do not free it, unlike the name block in entryNames.
    int16_t type = 0;
    int32_t n = 0;
    if (!o || !o->pData || ObjectDataBase_GetFieldData(&o->pData, key, &type, data, &n, nullptr, 0, nullptr) != DB_OK ||
        type != wanted)
        return false;
    if (length)
        *length = n;
    return true;
}

// Any type will do here, which suits directories such as "IDIFC".
bool hasKey(OBJECT* o, const char* key)
{
    int16_t type = 0;
    return o && o->pData &&
           ObjectDataBase_GetFieldData(&o->pData, key, &type, nullptr, nullptr, nullptr, 0, nullptr) == DB_OK;
}

std::string stringKey(OBJECT* o, const char* key)
{
    void* d = nullptr;
    int32_t n = 0;
    if (!readKey(o, key, DBTYPE_STRING, &d, &n) || !d)
        return {};
    // The stored length bounds the search for the closing zero, so a text stored without one is
    // not read past its end; a negative length is taken as 0.
    return std::string(static_cast<const char*>(d), strnlen(static_cast<const char*>(d), size_t(std::max(0, n))));
}

// The rotation shown: the integer before the last degree sign (the whole text without one).
int rotationShown()
{
    // The two bytes are the degree sign in UTF-8. "90°" gives 90, "45" gives 45, and text that
    // does not begin with a number gives 0.
    std::string t = text("RotV");
    const size_t deg = t.rfind("\xC2\xB0");
    if (deg != std::string::npos)
        t.resize(deg);
    return std::atoi(t.c_str());
}

void showRotation(int r) { setText("RotV", std::to_string(r) + "\xC2\xB0"); }

void showTexture()
{
    setText("TxtN", g_well.name.empty() ? std::string(LS(399)) : g_well.name);
    if (ControlRef w = ctl("TxtI"))
        plat::InvalidateControl(w);
}

// Takes over the picture, which may be null. The old one is disposed first, so the picture already
// on show must not be passed in again.
void wellSetImage(plat::PixelMap* image)
{
    if (g_well.image)
        plat::DisposePixelMap(g_well.image);
    g_well.image = image;
}

void wellClear()
{
    wellSetImage(nullptr);
    g_well.file = FSRef{};
    g_well.missing = 0;
    g_well.name.clear();
}

// The well from an object's store: its texture's name, file and picture. A texture already on show keeps its
// picture (and is not looked for again: a missing one is asked for once).
void wellFromObject(OBJECT* o)
{
    // Cut to 255 characters, the longest name the clipboard record can hold, so that comparisons
    // with the name in the well agree.
    const std::string name = stringKey(o, "TAVREL/Texture").substr(0, 255);
    if (name.empty()) {
        wellClear();
        return;
    }
    const std::string path = Tavrel_TextureFileOfObject(o);
    // A missing texture counts as already shown too; otherwise each refresh after an apply would
    // ask the user for the file again.
    const bool same = name == g_well.name && (g_well.image || g_well.missing);
    if (same)
        return;
    FSRef known{}, found{};
    if (!path.empty())
        UTIL_SetFSRef(&known, path);
    // Finding the picture may involve asking the user, so a mere change of the shown object can
    // open a question here.
    wellSetImage(ObjectBib_DB_GetTexturePreview(name.c_str(), path.empty() ? nullptr : &known, &found));
    g_well.missing = g_well.image ? 0 : 1;
    g_well.name = name;
    // Without a picture the well keeps the path the object had, so a later apply does not lose it.
    g_well.file = g_well.image ? found : known;
    // A file the user showed for a missing texture is kept with the object.
    if (g_well.image && UTIL_FSRefIsValid(&found) && path != found.path) {
        Tavrel_SetObjectTexture(o, name, found.path);
        File_FileNeedSave(1);
    }
}

// The file of the texture on show: its own when it is there, else found by its name.
bool wellFile(FSRef* out)
{
    if (g_well.name.empty())
        return false;
    if (UTIL_FSRefIsValid(&g_well.file)) {
        *out = g_well.file;
        return true;
    }
    // Nothing was remembered, so the name is looked up in the image pool and the document's and
    // support folders, without asking the user.
    return ObjectBib_DB_LocateTexture(g_well.name.c_str(), out, nullptr) == 1;
}

void showIFCControls(bool shown)
{
    for (const char* sig : {"ETyp", "BDsc", "BDic", "BTyp", "BApl", "ETyL", "BDsL"})
        if (ControlRef c = ctl(sig))
            plat::ShowControl(c, shown);
}

void fillTypes()
{
    ControlRef b = ctl("BTyp");
    if (!b)
        return;
    clearPopup(b);
    // The object types as the dictionary's menu lists them.
    if (plat::Menu* menu = IFC_TagDictionaryBuildMenu(plat::NewMenu(), 1)) {
        for (int i = 0; i < plat::MenuItemCount(menu); ++i)
            plat::AddPopupItem(b, plat::MenuItemShownTitle(menu, i));
        plat::DisposeMenu(menu);
    }
    // Popup items count from 1, so 0 means no type chosen; command 83 ignores that value.
    plat::SetControlValue(b, 0);
}

// The texture and smoothing controls from an object's store.
void setOGLPanel(OBJECT* o)
{
    // "DSmo" has four values: 1 smoothing off, 2 on, 3 no setting stored in the object, and 0 for
    // several objects that disagree, which ObjectBib_DB_OnDBTabSwitch sets.
    void* d = nullptr;
    setValue("DSmo", readKey(o, "TAVREL/Lissage", DBTYPE_BYTE, &d) && d ? (*static_cast<uint8_t*>(d) == 1 ? 2 : 1)
                                                                        : 3);
    float f = 0;
    // The bytes are copied into f before they are formatted, and the comma fixes that order.
    // Copying also avoids relying on the alignment of data inside the store.
    setText("DSmA", readKey(o, "TAVREL/AngleLissage", DBTYPE_FLOAT, &d) && d
                        ? (std::memcpy(&f, d, 4), threeDecimals(f))
                        : std::string("0"));
    if (!stringKey(o, "TAVREL/Texture").empty())
        wellFromObject(o);
    showTexture();
    // A key that the object lacks leaves its field as it was, unlike the mapping type and rotation
    // below, which fall back to 1 and 0.
    for (auto [sig, key] : {std::pair{"TScU", "TAVREL/U_scale"}, {"TScV", "TAVREL/V_scale"},
                            {"TTrU", "TAVREL/U_translate"}, {"TTrV", "TAVREL/V_translate"}})
        if (readKey(o, key, DBTYPE_FLOAT, &d) && d) {
            std::memcpy(&f, d, 4);
            setText(sig, threeDecimals(f));
        }
    int32_t i = 0;
    for (auto [sig, key] : {std::pair{"WrpU", "TAVREL/U_wrap"}, {"WrpV", "TAVREL/V_wrap"}})
        if (readKey(o, key, DBTYPE_INT32, &d) && d) {
            std::memcpy(&i, d, 4);
            setValue(sig, i);
        }
    setValue("MapT", readKey(o, "TAVREL/MapType", DBTYPE_INT32, &d) && d ? (std::memcpy(&i, d, 4), i) : 1);
    showRotation(readKey(o, "TAVREL/ImageRotation", DBTYPE_INT32, &d) && d ? (std::memcpy(&i, d, 4), i) : 0);
    // This switch belongs to the whole scene, not to the object, and is only refreshed here.
    setValue("RTxt", (tvScene.displayFlags & TVF_TEXTURES) ? 1 : 0);
}

void ensureDirectory(OBJECT* o, const char* name)
{
    // Any existing field of that name is left alone. The directory has to exist before keys such
    // as "TAVREL/U_wrap" are written below it.
    int16_t type = 0;
    if (ObjectDataBase_GetFieldData(&o->pData, name, &type, nullptr, nullptr, nullptr, 0, nullptr) != DB_OK)
        ObjectDataBase_CreateField(&o->pData, name, DBTYPE_DIRECTORY, nullptr, 0);
}

void writeString(OBJECT* o, const char* key, const std::string& s)
{
    // The closing zero is stored with the text, so "Wall" takes 5 bytes.
    ObjectDataBase_WriteFieldData(&o->pData, key, DBTYPE_STRING, s.c_str(), int32_t(s.size() + 1));
}

void writeFloat(OBJECT* o, const char* key, float v) { ObjectDataBase_WriteFieldData(&o->pData, key, DBTYPE_FLOAT, &v, 4); }
void writeInt(OBJECT* o, const char* key, int32_t v) { ObjectDataBase_WriteFieldData(&o->pData, key, DBTYPE_INT32, &v, 4); }

// Frees a store left without any entry.
void freeIfEmpty(OBJECT* o)
{
    // Called after a deletion, so that removing the last rubric leaves no empty store behind on
    // the object.
    if (o->pData && ObjectDataBase_GetBlockCount(o->pData) == 0)
        AllocPtr2_(&o->pData, 0, 0);
}

// The texture fields into an object's store; false when a field stopped it (what came before is kept).
bool writeTextureOptions(OBJECT* o, double angle)
{
    ensureDirectory(o, "TAVREL");
    // Value 3 means that the object has no smoothing of its own, so both keys go away instead of
    // being written as off. Value 0 does not get here, because ObjectBib_DB_Apply stops at it.
    if (value("DSmo") == 3) {
        ObjectDataBase_DeleteField(&o->pData, "TAVREL/Lissage", DBTYPE_BYTE);
        ObjectDataBase_DeleteField(&o->pData, "TAVREL/AngleLissage", DBTYPE_FLOAT);
    } else {
        const uint8_t on = value("DSmo") == 2 ? 1 : 0;
        ObjectDataBase_WriteFieldData(&o->pData, "TAVREL/Lissage", DBTYPE_BYTE, &on, 1);
        writeFloat(o, "TAVREL/AngleLissage", float(angle));
    }
    // An empty name in the well removes the texture. The mapping fields are then not even read, so
    // a bad number in them does not matter.
    if (g_well.name.empty()) {
        Tavrel_RemoveObjectTexture(o);
        File_FileNeedSave(1);
        return true;
    }
    // Without a known file the name is stored with an empty path, and the file is searched for by
    // name when it is needed.
    Tavrel_SetObjectTexture(o, g_well.name, UTIL_FSRefIsValid(&g_well.file) ? g_well.file.path : "");
    double v = 0;
    for (auto [sig, key] : {std::pair{"TScU", "TAVREL/U_scale"}, {"TScV", "TAVREL/V_scale"},
                            {"TTrU", "TAVREL/U_translate"}, {"TTrV", "TAVREL/V_translate"}}) {
        if (!Edit_GetFloat(ctl(sig), -1, &v, 1, 1))
            return false;
        writeFloat(o, key, float(v));
    }
    writeInt(o, "TAVREL/U_wrap", value("WrpU"));
    writeInt(o, "TAVREL/V_wrap", value("WrpV"));
    writeInt(o, "TAVREL/MapType", value("MapT"));
    writeInt(o, "TAVREL/ImageRotation", rotationShown());
    File_FileNeedSave(1);
    return true;
}

void selectRubric(const std::string& name)
{
    ControlRef r = ctl("DRub");
    if (!r)
        return;
    // Popup rows count from 0 but control values from 1. When no item has the name, the choice
    // made by the refresh before it stays.
    for (int i = 0; i < plat::PopupItemCount(r); ++i)
        if (plat::PopupItemText(r, i) == name) {
            plat::SetControlValue(r, i + 1);
            ObjectBib_DB_OnSetDataOfRubrique(i);
            return;
        }
}

// ---- The texture well.

// The picture of a pool image: a copy of its thumbnail.
plat::PixelMap* thumbnailOf(const PICTPOOLENTRY* e)
{
    if (!e || !(e->flags & POOLF_THUMBNAIL) || !e->thumbnail)
        return nullptr;
    // Scaling to the same size makes a copy. The well disposes its picture, so handing it the
    // pool's own thumbnail would destroy that one.
    return plat::ScaledPixelMap(e->thumbnail, plat::PixelMapWidth(e->thumbnail), plat::PixelMapHeight(e->thumbnail));
}

PICTPOOLENTRY* poolImageNamed(const char* name)
{
    DESK* pool = ImagePool_GetDesk();
    // Entries without a thumbnail are passed over, so a hit always has a picture to copy. The name
    // must match exactly, including case.
    for (int i = 0; pool && i < ImagePool_Count(pool); ++i)
        if (PICTPOOLENTRY* e = ImagePool_EntryAt(pool, i); e && std::strcmp(e->szName, name) == 0 &&
                                                           (e->flags & POOLF_THUMBNAIL) && e->thumbnail)
            return e;
    return nullptr;
}

void paintWell(plat::Control* c, plat::Context* ctx, void*)
{
    const plat::Rect b = plat::GetControlBounds(c);
    const double w = b.right - b.left, h = b.bottom - b.top;
    // A checkerboard behind the image shows its transparent parts.
    for (int y = 0; y < int(h); y += 8)
        for (int x = 0; x < int(w); x += 8) {
            // Squares of 8 alternate: the one at (8, 0) has 1 + 0 = 1, odd, and is grey; the one
            // at (8, 8) has 2 and is white. Those at the edges are cut to the well.
            const double v = ((x / 8 + y / 8) % 2) ? 0.8 : 1.0;
            plat::SetFillColour(ctx, plat::Colour{v, v, v, 1});
            plat::FillRect(ctx, plat::RectF{double(x), double(y), std::min(w, x + 8.0), std::min(h, y + 8.0)});
        }
    if (g_well.image) {
        const double iw = plat::PixelMapWidth(g_well.image), ih = plat::PixelMapHeight(g_well.image);
        double dw = w, dh = h;
        // The longer side fills the well and the other keeps the proportion: 200x100 in a 64x64
        // well gives dw 64 and dh 100 * 64 / 200 = 32.
        if (ih >= iw)
            dw = iw * h / ih;
        else
            dh = ih * w / iw;
        plat::SaveState(ctx);
        // With the origin moved to the centre the image turns about its middle. The state is
        // restored afterwards so that the frame is not turned with it.
        plat::Translate(ctx, w / 2, h / 2);
        plat::Rotate(ctx, -double(rotationShown()) * M_PI / 180.0);
        plat::DrawPixelMap(ctx, g_well.image, plat::RectF{-dw / 2, -dh / 2, dw / 2, dh / 2});
        plat::RestoreState(ctx);
    } else if (g_well.missing) {
        // A texture whose image cannot be had: a red cross.
        plat::SetStrokeColour(ctx, plat::Colour{0.85, 0, 0, 1});
        plat::SetLineWidth(ctx, 2);
        plat::StrokeLine(ctx, 6, 6, w - 6, h - 6);
        plat::StrokeLine(ctx, w - 6, 6, 6, h - 6);
    }
    plat::SetStrokeColour(ctx, g_well.lit ? plat::Colour{0.1, 0.35, 0.9, 1} : plat::Colour{0, 0, 0, 1});
    plat::SetLineWidth(ctx, g_well.lit ? 3 : 1);
    plat::StrokeRect(ctx, plat::RectF{0.5, 0.5, w - 0.5, h - 0.5});
}

// The cursor announces what a press would do in ObjectBib_DB_WellPress: Command removes the
// texture, Option opens its file. With both keys or neither, the cursor is left as it is.
void wellMouse(plat::Control*, plat::PaneMouse kind, plat::PointF, uint32_t button, uint32_t modifiers, void*)
{
    if (kind == plat::PaneMouse::Down && button == 1)
        ObjectBib_DB_WellPress(modifiers);
    else if (kind == plat::PaneMouse::Moved || kind == plat::PaneMouse::Entered) {
        const bool cmd = modifiers & plat::kModCmd, option = modifiers & plat::kModOption;
        if (cmd && !option)
            SetCursorDisappear();
        else if (option && !cmd)
            SetCursorShowImage();
    } else if (kind == plat::PaneMouse::Exited) {
        SetCursorArrow();
    }
}

// The well's bounds on the screen.
plat::Rect wellOnScreen()
{
    // An empty rectangle stands for a well that cannot be hit, because another panel is current or
    // the control is hidden. overWell relies on this, since the drag handlers are set for the
    // whole palette window.
    ControlRef w = ctl("TxtI");
    if (!w || !hwndObjectManager || iCurrentPanel != 3 || !plat::IsControlShown(w))
        return plat::Rect{};
    plat::Rect r = plat::GetControlBounds(w);
    const plat::Rect d = plat::GetWindowContentBounds(hwndObjectManager);
    r.left = int16_t(r.left + d.left), r.right = int16_t(r.right + d.left);
    // Control bounds are relative to the window's content while drag positions are on the screen,
    // so the content's origin is added.
    r.top = int16_t(r.top + d.top), r.bottom = int16_t(r.bottom + d.top);
    return r;
}

bool overWell(plat::PointF at)
{
    const plat::Rect r = wellOnScreen();
    // The right and bottom edges are outside, and an empty rectangle contains no point.
    return r.right > r.left && at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom;
}

void light(bool on)
{
    // Drag tracking calls this over and over, so the well is repainted only when the state really
    // changes.
    if (g_well.lit == on)
        return;
    g_well.lit = on;
    if (ControlRef w = ctl("TxtI"))
        plat::InvalidateControl(w);
}

plat::OSStatus trackDrag(int message, const plat::DropRequest& r)
{
    // The highlight must go out on leaving the window as well as on leaving the well, since no
    // later position would switch it off.
    if (message == plat::kDragTrackingLeaveWindow) {
        light(false);
        return plat::noErr;
    }
    if (!overWell(r.location)) {
        light(false);
        return plat::noErr;
    }
    const bool takes = ImagePool_DragCarriesTexture(r);
    light(takes);
    if (takes)
        SetCursorArrow();
    else
        SetCursorNotAllowed();
    return plat::noErr;
}

// The texture scrap's fields.
void putInt(uint8_t* rec, size_t at, int32_t v) { std::memcpy(rec + at, &v, 4); }
void putFloat(uint8_t* rec, size_t at, float v) { std::memcpy(rec + at, &v, 4); }
int32_t getInt(const uint8_t* rec, size_t at)
{
    int32_t v;
    std::memcpy(&v, rec + at, 4);
    return v;
}
float getFloat(const uint8_t* rec, size_t at)
{
    float v;
    std::memcpy(&v, rec + at, 4);
    return v;
}

void copyTexture()
{
    double v[4];
    const char* fields[4] = {"TScU", "TScV", "TTrU", "TTrV"};
    // All four numbers are read before anything is put together, so a field without a valid number
    // leaves the clipboard untouched.
    for (int i = 0; i < 4; ++i)
        if (!Edit_GetFloat(ctl(fields[i]), -1, &v[i], 1, 1))
            return;
    // Zero filling matters for the name: at most 255 bytes are copied to 116 to 370, which leaves
    // byte 371 as the closing zero.
    std::vector<uint8_t> rec(kTextureScrapSize, 0);
    putInt(rec.data(), 84, value("WrpU"));
    putInt(rec.data(), 88, value("WrpV"));
    putInt(rec.data(), 92, value("MapT"));
    // The two scales and two translations go to offsets 96, 100, 104 and 108, the order in which
    // pasteTexture reads them.
    for (int i = 0; i < 4; ++i)
        putFloat(rec.data(), 96 + 4 * size_t(i), float(v[i]));
    putInt(rec.data(), 112, rotationShown());
    std::memcpy(rec.data() + 116, g_well.name.c_str(), std::min<size_t>(g_well.name.size(), 255));
    plat::ClipboardPutFlavours({{Clipboard_IdentifierType(kTextureScrap), rec}});
}

void pasteTexture()
{
    std::vector<uint8_t> rec;
    if (!IsPasteboardFormatAvailable(kTextureScrap, &rec) || rec.size() < kTextureScrapSize) {
        Sound(6);
        return;
    }
    const std::string name(reinterpret_cast<const char*>(rec.data() + 116), strnlen(reinterpret_cast<const char*>(rec.data() + 116), 255));
    // A texture already on show keeps its picture, and one already known to be missing is not
    // asked for again. Only the mapping is then taken from the record.
    if (name != g_well.name || (!g_well.image && !g_well.missing)) {
        wellClear();
        if (!name.empty()) {
            FSRef found{};
            wellSetImage(ObjectBib_DB_GetTexturePreview(name.c_str(), nullptr, &found));
            // A texture that could not be found is still pasted by name, with the red cross shown
            // in its place.
            g_well.missing = g_well.image ? 0 : 1;
            g_well.file = found;
            g_well.name = name;
        }
    }
    showTexture();
    const char* fields[4] = {"TScU", "TScV", "TTrU", "TTrV"};
    for (int i = 0; i < 4; ++i)
        setText(fields[i], threeDecimals(getFloat(rec.data(), 96 + 4 * size_t(i))));
    setValue("WrpU", getInt(rec.data(), 84));
    setValue("WrpV", getInt(rec.data(), 88));
    setValue("MapT", getInt(rec.data(), 92));
    showRotation(getInt(rec.data(), 112));
    // All controls must be filled by now, because the apply takes its values from them and not
    // from the record.
    ObjectBib_DB_Apply('+');
    Sound(6);
}

// The U (or V) scale that keeps the image's proportions on the object's "UV_snap" frame.
void scaleFromImage(bool u)
{
    OBJECT* o = objectOf(g_current);
    if (!o)
        return;
    // objectOf has just accepted g_current, so the row and its layer are valid here.
    LAYER* l = pLayer[g_objects[size_t(g_current)].slot];
    const std::string caption = UTIL_ShownParamText(LS(781), Object_NameUtf8(*o));
    for (int k = 0; k < o->iNbSnap; ++k) {
        const SNAP& snap = o->pSnap[k];
        if (std::strncmp(snap.szName, "UV_snap", sizeof snap.szName) != 0)
            continue;
        FSRef file{};
        plat::ImageFileInfo info;
        if (!wellFile(&file) || !plat::ReadImageFileInfo(file.path, &info) || info.width <= 0 || info.height <= 0) {
            MessageBox(hwndObjectManager, LS(784), LS(783), MB_ONEBUTTON | MB_SHEET);
            return;  // said once: no other frame has a picture to measure either
        }
        double su = 0, sv = 0;
        if (!Edit_GetFloat(ctl("TScU"), -1, &su, 1, 0) || !Edit_GetFloat(ctl("TScV"), -1, &sv, 1, 0))
            break;
        const int r = rotationShown();
        // A, the image's extent along U, is its width unless the image is turned by a quarter,
        // when width and height change places.
        const double A = (r == 90 || r == 270) ? info.height : info.width;
        const double B = (r == 90 || r == 270) ? info.width : info.height;
        auto in = [&](int n) { return n >= 0 && n < l->iNbNode; };
        // A frame that refers to nodes outside the layer cannot be measured, so the next "UV_snap"
        // frame is tried.
        if (!in(snap.iOrigin) || !in(snap.iAxis) || !in(snap.iPlane))
            continue;
        auto dist = [&](int a, int b) {
            const NODE& p = l->pNode[a];
            const NODE& q = l->pNode[b];
            return std::sqrt(double(p.x - q.x) * (p.x - q.x) + double(p.y - q.y) * (p.y - q.y) +
                             double(p.z - q.z) * (p.z - q.z));
        };
        // L1 and L2 are the lengths of the frame's two sides, both measured from its origin.
        const double L1 = dist(snap.iOrigin, snap.iAxis), L2 = dist(snap.iOrigin, snap.iPlane);
        const int m = value("MapT");
        double result = 0;
        if (u)
            result = m == 1 ? (L1 > 0 ? (A / B) * (L2 / L1) * sv : 0) : m == 2 ? (A / B) * sv : 0.5 * (A / B) * sv;
        else
            result = m == 1 ? (L2 > 0 ? (B / A) * (L1 / L2) * su : 0) : m == 2 ? (B / A) * su : 2 * su * (B / A);
        // Written as a negated comparison so that a result that is not a number is turned away
        // along with zero and negative ones. A side of length 0 arrives here as 0.
        if (!(result > 0) || !std::isfinite(result))
            break;
        setText(u ? "TScU" : "TScV", threeDecimals(result));
        ObjectBib_DB_Apply('+');
        return;
    }
    MessageBoxText(hwndObjectManager, UTIL_MacRomanToUtf8(LS(782)), caption, MB_ONEBUTTON | MB_SHEET);
}

void renderTextures()
{
    if (value("RTxt"))
        tvScene.displayFlags |= TVF_TEXTURES;
    else
        tvScene.displayFlags &= ~uint32_t(TVF_TEXTURES);
    // Tells the panels that the texture switch changed; in this one,
    // ObjectBib_DB_UpdateFromExternalCommand answers the same flag. The scene is then dropped
    // before the redraw, so it is not drawn from its old contents.
    Tavrel_UpdateFromExternalCommand(0x20000);
    Tavrel_DestroyScene(&tvScene, 0);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 14);
}

void bestFrame()
{
    OBJECT* o = objectOf(g_current);
    if (!o)
        return;
    // A negative result means that no mapping was found, and the object's settings stay. Otherwise
    // the result is a mapping type, which must be in its control before the apply reads it.
    const int m = ObjectBib_Snap_BestUV(o, pLayer[g_objects[size_t(g_current)].slot]);
    if (m < 0)
        return;
    setValue("MapT", m);
    ObjectBib_DB_Apply('+');
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 14);
}

}  // namespace

OBJECT* ObjectBib_DB_CurrentObject() { return objectOf(g_current); }

int ObjectBib_DB_OnDBTabSwitch(int)
{
    int slot = -1, index = -1;
    // Refuses the switch with 0 when no object is touched by the selection. This comes before the
    // list and the well are cleared, so a refusal leaves the panel's contents alone.
    if (Object_ObjectFlagBySelection(0, &slot, &index, 2) <= 0) {
        Sound(1);
        MessageBox(hwndObjectManager, LS(787), LS(785), MB_ONEBUTTON | MB_SHEET);
        return 0;
    }
    fillTypes();
    setText("ETyp", "");
    setText("BDsc", "");
    ControlRef list = ctl("DObj");
    clearPopup(list);
    g_objects.clear();
    wellClear();  // a texture missing before is looked for again
    setValue("RTxt", (tvScene.displayFlags & TVF_TEXTURES) ? 1 : 0);
    int on = 0, off = 0;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!LAY_Ok(l) || l->iNbObject <= 0 || l->selNode.iNb <= 0)
            continue;
        for (const OBJECTNAMEENTRY& e : ObjectManager_MakeNameListOfSelected(l)) {
            OBJECT& o = l->pObject[e.index];
            g_objects.push_back({s, e.index});
            // Three spaces per level show the nesting, so an object at depth 2 is indented by six.
            // Item and g_objects entry are added in the same pass to keep their order equal.
            if (list)
                plat::AddPopupItem(list, std::string(size_t(3 * e.depth), ' ') +
                                             Object_NameUtf8(o));
            void* d = nullptr;
            // Objects without the key set neither mark, so one smoothed object among others
            // without a setting still shows as on.
            if (readKey(&o, "TAVREL/Lissage", DBTYPE_BYTE, &d) && d)
                (*static_cast<uint8_t*>(d) == 1 ? on : off) = 1;
        }
    }
    if (g_objects.empty()) {
        Sound(1);
        MessageBox(hwndObjectManager, LS(787), LS(785), MB_ONEBUTTON | MB_SHEET);
        return 0;
    }
    if (g_objects.size() == 1) {
        setOGLPanel(objectOf(0));
    } else {
        // A mix gives 0, and ObjectBib_DB_Apply beeps at 0 instead of forcing one setting on all
        // objects.
        setValue("DSmo", on && off ? 0 : on ? 2 : off ? 1 : 3);
        setText("DSmA", "0");
    }
    if (list)
        plat::SetControlValue(list, 1);
    // Sets g_current and fills the rest of the panel, so it has to come after g_objects is
    // complete.
    ObjectBib_DB_OnSetRubrique(0);
    bFlag[11] = 1;
    XToolBar_AllRedraw();
    return 1;
}

void ObjectBib_DB_OnExitTab()
{
    // Undoes what ObjectBib_DB_OnDBTabSwitch set. With the list empty and g_current at -1,
    // objectOf gives null and later commands on the current object do nothing.
    bFlag[11] = 0;
    g_objects.clear();
    g_current = -1;
    XToolBar_AllRedraw();
}

void ObjectBib_DB_OnSetRubrique(int row)
{
    // A row that no longer leads to an object changes nothing, and the previous object stays
    // current.
    OBJECT* o = objectOf(row);
    if (!o)
        return;
    g_current = row;
    // The well follows the object shown: an apply then never writes another object's texture into it, nor takes
    // its own away because another rubric was on show.
    wellFromObject(o);
    showTexture();
    char bim[96];
    // The building type is kept above the low 8 bits of the flags: 0x0305 gives type 3.
    std::snprintf(bim, sizeof bim, " BIM: %s", BO2GetBuildingTypeName(int32_t(o->wFlags >> 8)));
    setText("DBim", bim);
    ControlRef r = ctl("DRub");
    clearPopup(r);
    // The empty key names the root of the store, so its entries are the rubrics.
    const std::vector<std::string> rubrics =
        o->pData && ObjectDataBase_GetBlockCount(o->pData) > 0 ? entryNames(o, "") : std::vector<std::string>{};
    if (!rubrics.empty()) {
        for (const std::string& n : rubrics)
            if (r)
                plat::AddPopupItem(r, n);
    } else {
        // An object without data gets one placeholder item, so row 0 exists and
        // ObjectBib_DB_OnSetDataOfRubrique can go on to show its own notice.
        if (r)
            plat::AddPopupItem(r, LS(657));
        wellClear();
        showTexture();
        setValue("DSmo", 3);
    }
    if (r)
        plat::SetControlValue(r, 1);
    ObjectBib_DB_OnSetDataOfRubrique(0);
}

void ObjectBib_DB_OnSetDataOfRubrique(int row)
{
    OBJECT* o = objectOf(g_current);
    ControlRef r = ctl("DRub");
    // Guards against rows from an older fill of the popup, and against value("DRub") - 1 being -1
    // when nothing is chosen.
    if (!o || !r || row < 0 || row >= plat::PopupItemCount(r))
        return;
    if (!o->pData || ObjectDataBase_GetBlockCount(o->pData) == 0) {
        setText("DDsp", LS(656));
        return;
    }
    const std::string rubric = plat::PopupItemText(r, row);
    char* dump = nullptr;
    int found = 0;
    ObjectDataBase_DumpDirectoryToBlock(&dump, rubric.c_str(), o->pData, 0, 0, 0, &found);
    std::string shown = " ";
    if (dump) {
        shown.append(dump, size_t(_msize(dump)));
        AllocPtr2_(&dump, 0, 0);
    }
    // Carriage returns in the dump become line feeds for the text control.
    for (char& c : shown)
        if (c == '\r')
            c = '\n';
    setText("DDsp", shown);
    // The IFC controls are hidden only on the "TAVREL" rubric of an object that has IFC data. An
    // object without such data keeps them visible, since that is where it can be given a type.
    const bool hasIFC = hasKey(o, "IDIFC");
    if (rubric == "TAVREL") {
        setOGLPanel(o);
        setText("ETyp", "");
        setText("BDsc", "");
        if (hasIFC)
            showIFCControls(false);
    } else if (rubric == "IDIFC") {
        setText("ETyp", stringKey(o, "IDIFC/Type"));
        setText("BDsc", stringKey(o, "IDIFC/Description"));
        showIFCControls(true);
    } else {
        setText("ETyp", "");
        setText("BDsc", "");
        if (!hasIFC)
            showIFCControls(true);
    }
}

void ObjectBib_DB_OnDeleteRubrique()
{
    OBJECT* o = objectOf(g_current);
    ControlRef r = ctl("DRub");
    if (!o || !o->pData || !r)
        return;
    const int row = plat::GetControlValue(r) - 1;
    if (row < 0 || row >= plat::PopupItemCount(r))
        return;
    const std::string rubric = plat::PopupItemText(r, row);
    int16_t type = 0;
    // The lookup serves two ends: it proves that the popup's text really is a field, and it
    // supplies the type that the deletion needs.
    if (ObjectDataBase_GetFieldData(&o->pData, rubric.c_str(), &type, nullptr, nullptr, nullptr, 0, nullptr) != DB_OK)
        return;
    ObjectDataBase_DeleteField(&o->pData, rubric.c_str(), type);
    freeIfEmpty(o);
    // The popup still lists the deleted rubric, so everything is read again from the store.
    ObjectBib_DB_OnSetRubrique(g_current);
}

void ObjectBib_DB_Apply(int code)
{
    // The code picks the target: 'T' writes the IFC texts of the current object, '+' its texture
    // and smoothing, '*' the same for the listed objects that carry OBJ_MARK2.
    OBJECT* current = objectOf(g_current);
    if (!current)
        return;
    std::string show;
    if (code == 'T') {
        ensureDirectory(current, "IDIFC");
        writeString(current, "IDIFC/Type", text("ETyp"));
        writeString(current, "IDIFC/Description", text("BDsc"));
        File_FileNeedSave(1);
        show = "IDIFC";
    } else {
        double angle = 0;
        // The angle is read once, before any object is touched, so an invalid one changes nothing.
        if (!Edit_GetFloat(ctl("DSmA"), -1, &angle, 0, 1))
            return;
        if (value("DSmo") == 0) {
            Sound(1);
            return;
        }
        if (code == '+') {
            writeTextureOptions(current, angle);
        } else {
            for (size_t i = 0; i < g_objects.size(); ++i)
                if (OBJECT* o = objectOf(int(i)); o && (o->wFlags & OBJ_MARK2))
                    if (!writeTextureOptions(o, angle))
                        break;
        }
        show = "TAVREL";
    }
    // The write may have created or removed a rubric, so the popup is rebuilt. That puts it on the
    // first rubric, and selectRubric then returns to the one just written.
    ObjectBib_DB_OnSetRubrique(g_current);
    selectRubric(show);
    if (code != 'T' && pCurPov && pCurPov->iRenderType == 11) {
        // Render type 11 draws from the built scene, which still holds the old values, so it is
        // marked for building again before the redraw.
        tvScene.built = 0;
        if (hwndDraw)
            RedrawWindow(hwndDraw, nullptr, 0, 14);
    }
}

void ObjectBib_DB_OnCommand(int id, int)
{
    switch (id) {
    case 42:
        ObjectBib_DB_Apply('*');
        return;
    case 43:
        ObjectBib_DB_Apply('+');
        return;
    case 44: {
        const int row = value("DObj") - 1;
        ObjectBib_DB_OnSetRubrique(row);
        if (OBJECT* o = objectOf(row)) {
            // Choosing an object in the popup also replaces the selection in the drawing. An
            // object of another layer than the current one is shown in the panel but not selected.
            Selection_Free(nullptr);
            if (pLayer[g_objects[size_t(row)].slot] == pLayerCur)
                Object_AddpObjToSelection(pLayerCur, o, 0);
            if (hwndDraw)
                RedrawWindow(hwndDraw, nullptr, 0, 14);
        }
        return;
    }
    case 45:
        ObjectBib_DB_OnSetDataOfRubrique(value("DRub") - 1);
        return;
    case 46:
        ObjectBib_DB_OnDeleteRubrique();
        return;
    case 79:
    case 80: {
        int r = rotationShown() + (id == 79 ? 90 : -90);
        // A quarter turn past the end wraps: 270 + 90 = 360 becomes 0, and 0 - 90 becomes 270.
        if (r > 359)
            r = 0;
        else if (r < 0)
            r += 360;
        showRotation(r);
        ObjectBib_DB_Apply('+');
        return;
    }
    case 41:
    case 62:
    case 63:
    case 65:
    case 66:
    case 70:
    case 71:
    case 75:
        ObjectBib_DB_Apply('+');
        return;
    case 64:
        // Entering an angle implies smoothing. With "DSmo" left at 3 the apply would delete the
        // angle instead of storing it.
        setValue("DSmo", 2);
        ObjectBib_DB_Apply('+');
        return;
    case 50:
        setText("TScU", threeDecimals(1));
        setText("TScV", threeDecimals(1));
        ObjectBib_DB_Apply('+');
        return;
    case 69:
        setText("TTrU", threeDecimals(0));
        setText("TTrV", threeDecimals(0));
        ObjectBib_DB_Apply('+');
        return;
    case 60:
    case 61:
        scaleFromImage(id == 60);
        return;
    case 67:
        copyTexture();
        return;
    case 68:
        pasteTexture();
        return;
    case 72:
        renderTextures();
        return;
    case 89:
        bestFrame();
        return;
    case 82:
        IFC_TagDictionaryManager(hwndObjectManager, 1);
        // The dictionary may have been edited in the dialog, so its types are listed again.
        fillTypes();
        return;
    case 83:
        if (ControlRef b = ctl("BTyp"); b && plat::GetControlValue(b) > 0) {
            // The type is cut to 39 characters and goes through the text field, because that is
            // where the apply reads it from.
            setText("ETyp", plat::PopupItemText(b, plat::GetControlValue(b) - 1).substr(0, 39));
            ObjectBib_DB_Apply('T');
        }
        return;
    case 84:
        ObjectBib_DB_Apply('T');
        return;
    default:
        return;
    }
}

ObjectDBTabState ObjectBib_DB_State()
{
    // Read from the controls and the well rather than from the stores, so it reports what the user
    // sees, including entries not yet applied.
    ObjectDBTabState s;
    for (size_t i = 0; i < g_objects.size(); ++i)
        if (const OBJECT* o = objectOf(int(i)))
            s.objects.push_back(Object_NameUtf8(*o));
    if (ControlRef r = ctl("DRub"))
        for (int i = 0; i < plat::PopupItemCount(r); ++i)
            s.rubrics.push_back(plat::PopupItemText(r, i));
    s.dump = text("DDsp");
    s.smoothing = std::to_string(value("DSmo"));
    s.angle = text("DSmA");
    s.ifcType = text("ETyp");
    s.ifcDescription = text("BDsc");
    s.rotation = std::to_string(rotationShown());
    s.texture = g_well.name;
    s.textureMissing = g_well.missing;
    s.textureFile = UTIL_FSRefIsValid(&g_well.file) ? g_well.file.path : "";
    s.mapType = value("MapT");
    for (const char* sig : {"TScU", "TScV", "TTrU", "TTrV"})
        s.mapping += text(sig) + " ";
    s.mapping += std::to_string(value("WrpU")) + " " + std::to_string(value("WrpV"));
    s.renderTextures = value("RTxt");
    return s;
}

// ---- Texture files and pictures.

int ObjectBib_DB_LocateTexture(const char* name, FSRef* file, bool* added)
{
    if (added)
        *added = false;
    DESK* pool = ImagePool_GetDesk();
    // A name from a document names a file of a folder, never a path.
    if (!pool || !name || !*name || std::strchr(name, '/') || name[0] == '.')
        return 0;
    // The pool is asked first. Only a name it does not hold is looked for in the document's
    // companion folder and then in the support folder, and a file found there is taken into the
    // pool.
    if (PICTPOOLENTRY* e = ImagePool_Locate(name, POOLLOC_NAME, pool)) {
        if (file)
            *file = e->ref;
        return 1;
    }
    FSRef found{};
    if (!FILE_IsFileInCompanionFolderOfCurrentDocument(name, &found) && !FILE_IsFileInSupportFolder(name, &found))
        return 0;
    // Starts out as the found file, so there is a usable result even if resolving leaves it alone.
    FSRef resolved = found;
    FILE_ResolveAlias(&found, &resolved);
    // `added` reports a pool that has grown through this call; a hit in the pool above leaves it
    // false.
    if (ImagePool_TakeFile(&resolved) && added)
        *added = true;
    if (file)
        *file = resolved;
    return 1;
}

plat::PixelMap* ObjectBib_DB_GetTexturePreview(const char* name, const FSRef* known, FSRef* foundFile)
{
    if (!name || !*name)
        return nullptr;
    // The sources are tried from cheapest to most intrusive: a thumbnail in the pool, the known
    // file, the document's companion folder, and last the missing texture handling. The picture
    // returned belongs to the caller.
    if (PICTPOOLENTRY* e = poolImageNamed(name)) {
        // foundFile is written only once a pool entry is at hand, so callers pass in an empty
        // reference and test it afterwards.
        if (foundFile)
            *foundFile = e->ref;
        return thumbnailOf(e);
    }
    FSRef file{};
    if (known && UTIL_FSRefIsValid(known) && ImagePool_IsTextureOfSupportedTypes(known))
        file = *known;
    else if ((std::strchr(name, '/') || name[0] == '.' || !FILE_IsFileInCompanionFolderOfCurrentDocument(name, &file)) &&
             !ImagePool_MissingTexture(name, &file))
        return nullptr;
    PICTPOOLENTRY* e = ImagePool_TakeFile(&file);
    if (!e)
        return nullptr;
    if (foundFile)
        *foundFile = file;
    return thumbnailOf(e);
}

void ObjectBib_DB_UpdateFromExternalCommand(uint32_t flags)
{
    // Another panel needs no update, because the switch is read again whenever this one is opened.
    if ((flags & 0x20000) && hwndObjectManager && iCurrentPanel == 3)
        setValue("RTxt", (tvScene.displayFlags & TVF_TEXTURES) ? 1 : 0);
}

void ObjectDB_OnInitDialog()
{
    if (!hwndObjectManager)
        return;
    if (ControlRef w = ctl("TxtI")) {
        plat::SetControlText(w, "");
        plat::SetUserPaneProcs(w, paintWell, wellMouse, nullptr);
    }
    wellClear();
    setText("TxtN", "");
    setValue("MapT", 1);
    // Both handlers belong to the whole window, so they test for themselves whether the position
    // is over the well.
    plat::SetWindowDropHandler(hwndObjectManager, [](const plat::DropRequest& r) { return ObjectBib_DB_ReceiveDrop(r); });
    plat::SetWindowDragTrackHandler(hwndObjectManager, trackDrag);
    // The wheel over the number fields reaches the palette's handler.
    plat::DeliverInputOfInterfaceWindow(hwndObjectManager);
}

plat::OSStatus ObjectBib_DB_ReceiveDrop(const plat::DropRequest& drop)
{
    // The highlight goes out first, so it does not remain after a refused drop.
    light(false);
    if (!overWell(drop.location) || !objectOf(g_current))
        return plat::dragNotAcceptedErr;
    DroppedTexture t;
    if (!ImagePool_TextureOfDrop(drop, &t)) {
        Sound(1);
        return plat::dragNotAcceptedErr;
    }
    g_well.missing = 1;  // while the picture is made
    wellSetImage(thumbnailOf(t.entry));
    g_well.missing = g_well.image ? 0 : 1;
    g_well.name = t.name.substr(0, 255);
    g_well.file = t.file;
    showTexture();
    // The drop is complete only when written to the current object. The name and file must be in
    // the well by then.
    ObjectBib_DB_Apply('+');
    plat::LogLine("Texture dropped: " + plat::MacRomanToUtf8(g_well.name));
    return plat::noErr;
}

void ObjectBib_DB_WellPress(uint32_t modifiers)
{
    const bool cmd = modifiers & plat::kModCmd, option = modifiers & plat::kModOption;
    if (g_well.name.empty())
        return;
    if (cmd && !option) {
        const plat::Rect r = wellOnScreen();
        if (r.right > r.left)
            PoofAnimation((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // Clearing the name is what removes the texture, as the apply takes an empty name to mean
        // none. The animation runs first, at the centre of the well.
        wellClear();
        showTexture();
        ObjectBib_DB_Apply('+');
    } else if (option && !cmd) {
        FSRef file{};
        if (!wellFile(&file))
            return;
        const bool opened = plat::OpenURL("file://" + std::string(file.path));
        plat::LogLine(std::string(opened ? "Texture opened: " : "No application opened ") + file.path);
    }
}

bool ObjectBib_DB_OnWheel(ControlRef c, uint32_t axis, int32_t delta)
{
    // Returning false declares the wheel step not handled here.
    if (!c || iCurrentPanel != 3 || axis != 1 || (delta != 1 && delta != -1))
        return false;
    // Each field remembers its step as a power of ten for as long as the program runs: -2 steps by
    // 0.01, 0 by 1.
    static int8_t sbSpeed_U_Scale = -2, sbSpeed_V_Scale = -2, sbSpeed_U_Trans = 0, sbSpeed_V_Trans = 0;
    const uint32_t sig = plat::GetControlSignature(c);
    int8_t* digit = sig == plat::FourCC("TScU")   ? &sbSpeed_U_Scale
                    : sig == plat::FourCC("TScV") ? &sbSpeed_V_Scale
                    : sig == plat::FourCC("TTrU") ? &sbSpeed_U_Trans
                    : sig == plat::FourCC("TTrV") ? &sbSpeed_V_Trans
                    : sig == plat::FourCC("DSmA") ? &sbSpeed_SmoothAngle
                                                  : nullptr;
    double v = 0;
    // Steps start from the number now in the field; without a valid one the wheel does nothing.
    if (!digit || !Edit_GetFloat(c, -1, &v, sig == plat::FourCC("DSmA") ? 0 : 1, 0))
        return false;
    // A digit the user picked in the field (one character selected) becomes its step.
    int start = 0, end = 0;
    plat::GetControlSelection(c, &start, &end);
    if (end - start == 1)
        *digit = UTIL_EditFielGetDigitSelector(hwndObjectManager, c);
    // With the digit at -2, one step up takes 1.000 to 1.010; with the digit at 1 it would add 10.
    v += double(delta) * std::pow(10.0, double(*digit));
    plat::SetControlText(c, threeDecimals(v));
    ObjectBib_DB_Apply('+');
    // The apply can write the fields anew, so the digit is selected after it. The next wheel step
    // then finds one character selected and keeps the same step.
    UTIL_EditFielSelectDigit(hwndObjectManager, c, *digit);
    return true;
}
