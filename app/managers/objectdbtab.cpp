// The object database panel of the object manager.
#include "managers/objectdbtab.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/scene.h"
#include "documents/filestate.h"
#include "drawing/drawwin.h"
#include "exchange/ifccatalog.h"
#include "exchange/ifctags.h"
#include "managers/objectmanager.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/object.h"
#include "model/objectdata.h"
#include "model/objsearch.h"
#include "platform/interface.h"
#include "shell/globals.h"
#include "view/selection.h"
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
std::vector<Listed> g_objects;
int g_current = -1;         // row of g_objects shown
std::string g_texture;      // the texture the well holds (empty: none)

ControlRef ctl(const char* sig)
{
    return hwndObjectManager ? GrabCRef(hwndObjectManager, plat::FourCCFromText(sig), 0) : nullptr;
}

OBJECT* objectOf(int row)
{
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

std::string threeDecimals(double v)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.3f", v);
    return b;
}

// A key of the object's store: its data and length when it is present with that type.
bool readKey(OBJECT* o, const char* key, int16_t wanted, void** data, int32_t* length = nullptr)
{
    int16_t type = 0;
    int32_t n = 0;
    if (!o || !o->pData || ObjectDataBase_GetFieldData(&o->pData, key, &type, data, &n, nullptr, 0, nullptr) != DB_OK ||
        type != wanted)
        return false;
    if (length)
        *length = n;
    return true;
}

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
    return std::string(static_cast<const char*>(d), strnlen(static_cast<const char*>(d), size_t(std::max(0, n))));
}

// The rotation shown: the integer before the last degree sign (the whole text without one).
int rotationShown()
{
    std::string t = text("RotV");
    const size_t deg = t.rfind("\xC2\xB0");
    if (deg != std::string::npos)
        t.resize(deg);
    return std::atoi(t.c_str());
}

void showRotation(int r) { setText("RotV", std::to_string(r) + "\xC2\xB0"); }

void showTexture()
{
    setText("TxtN", g_texture.empty() ? std::string(LS(399)) : g_texture);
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
    int count = 0;
    IFCTAGDICT dictionary;
    IFC_GetTagListAndCount(&count, &dictionary, 1);
    for (const IFCTAG& t : dictionary)
        plat::AddPopupItem(b, std::string(t.szName, strnlen(t.szName, sizeof t.szName)));
    plat::SetControlValue(b, 0);
}

// The texture and smoothing controls from an object's store.
void setOGLPanel(OBJECT* o)
{
    void* d = nullptr;
    setValue("DSmo", readKey(o, "TAVREL/Lissage", DBTYPE_BYTE, &d) && d ? (*static_cast<uint8_t*>(d) == 1 ? 2 : 1)
                                                                        : 3);
    float f = 0;
    setText("DSmA", readKey(o, "TAVREL/AngleLissage", DBTYPE_FLOAT, &d) && d
                        ? (std::memcpy(&f, d, 4), threeDecimals(f))
                        : std::string("0"));
    if (const std::string t = stringKey(o, "TAVREL/Texture"); !t.empty())
        g_texture = t.substr(0, 255);
    showTexture();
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
}

void ensureDirectory(OBJECT* o, const char* name)
{
    int16_t type = 0;
    if (ObjectDataBase_GetFieldData(&o->pData, name, &type, nullptr, nullptr, nullptr, 0, nullptr) != DB_OK)
        ObjectDataBase_CreateField(&o->pData, name, DBTYPE_DIRECTORY, nullptr, 0);
}

void writeString(OBJECT* o, const char* key, const std::string& s)
{
    ObjectDataBase_WriteFieldData(&o->pData, key, DBTYPE_STRING, s.c_str(), int32_t(s.size() + 1));
}

void writeFloat(OBJECT* o, const char* key, float v) { ObjectDataBase_WriteFieldData(&o->pData, key, DBTYPE_FLOAT, &v, 4); }
void writeInt(OBJECT* o, const char* key, int32_t v) { ObjectDataBase_WriteFieldData(&o->pData, key, DBTYPE_INT32, &v, 4); }

// Frees a store left without any entry.
void freeIfEmpty(OBJECT* o)
{
    if (o->pData && ObjectDataBase_GetBlockCount(o->pData) == 0)
        AllocPtr2_(&o->pData, 0, 0);
}

// The texture fields into an object's store; false when a field stopped it (what came before is kept).
bool writeTextureOptions(OBJECT* o, double angle)
{
    ensureDirectory(o, "TAVREL");
    if (value("DSmo") == 3) {
        ObjectDataBase_DeleteField(&o->pData, "TAVREL/Lissage", DBTYPE_BYTE);
        ObjectDataBase_DeleteField(&o->pData, "TAVREL/AngleLissage", DBTYPE_FLOAT);
    } else {
        const uint8_t on = value("DSmo") == 2 ? 1 : 0;
        ObjectDataBase_WriteFieldData(&o->pData, "TAVREL/Lissage", DBTYPE_BYTE, &on, 1);
        writeFloat(o, "TAVREL/AngleLissage", float(angle));
    }
    if (g_texture.empty()) {
        for (auto [key, type] : {std::pair{"TAVREL/Texture", DBTYPE_STRING}, {"TAVREL/TextureFileRef", DBTYPE_BINARY},
                                 {"TAVREL/U_scale", DBTYPE_FLOAT}, {"TAVREL/V_scale", DBTYPE_FLOAT},
                                 {"TAVREL/U_translate", DBTYPE_FLOAT}, {"TAVREL/V_translate", DBTYPE_FLOAT},
                                 {"TAVREL/U_wrap", DBTYPE_INT32}, {"TAVREL/V_wrap", DBTYPE_INT32},
                                 {"TAVREL/MapType", DBTYPE_INT32}})
            ObjectDataBase_DeleteField(&o->pData, key, int16_t(type));
        // A directory left without entries goes too.
        if (const std::vector<std::string> left = entryNames(o, "TAVREL"); left.empty() || left.front()[0] == '!')
            ObjectDataBase_DeleteField(&o->pData, "TAVREL", DBTYPE_DIRECTORY);
        freeIfEmpty(o);
        File_FileNeedSave(1);
        return true;
    }
    writeString(o, "TAVREL/Texture", g_texture);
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
    for (int i = 0; i < plat::PopupItemCount(r); ++i)
        if (plat::PopupItemText(r, i) == name) {
            plat::SetControlValue(r, i + 1);
            ObjectBib_DB_OnSetDataOfRubrique(i);
            return;
        }
}

}  // namespace

OBJECT* ObjectBib_DB_CurrentObject() { return objectOf(g_current); }

int ObjectBib_DB_OnDBTabSwitch(int)
{
    int slot = -1, index = -1;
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
    g_texture.clear();
    int on = 0, off = 0;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!LAY_Ok(l) || l->iNbObject <= 0 || l->selNode.iNb <= 0)
            continue;
        for (const OBJECTNAMEENTRY& e : ObjectManager_MakeNameListOfSelected(l)) {
            OBJECT& o = l->pObject[e.index];
            g_objects.push_back({s, e.index});
            if (list)
                plat::AddPopupItem(list, std::string(size_t(3 * e.depth), ' ') +
                                             std::string(o.szName, strnlen(o.szName, OBJECT_NAMELEN - 1)));
            void* d = nullptr;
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
        setValue("DSmo", on && off ? 0 : on ? 2 : off ? 1 : 3);
        setText("DSmA", "0");
    }
    if (list)
        plat::SetControlValue(list, 1);
    ObjectBib_DB_OnSetRubrique(0);
    bFlag[11] = 1;
    XToolBar_AllRedraw();
    return 1;
}

void ObjectBib_DB_OnExitTab()
{
    bFlag[11] = 0;
    g_objects.clear();
    g_current = -1;
    XToolBar_AllRedraw();
}

void ObjectBib_DB_OnSetRubrique(int row)
{
    OBJECT* o = objectOf(row);
    if (!o)
        return;
    g_current = row;
    // The well follows the object shown: an apply then never writes another object's texture into it, nor takes
    // its own away because another rubric was on show.
    g_texture = stringKey(o, "TAVREL/Texture").substr(0, 255);
    showTexture();
    char bim[96];
    std::snprintf(bim, sizeof bim, " BIM: %s", BO2GetBuildingTypeName(int32_t(o->wFlags >> 8)));
    setText("DBim", bim);
    ControlRef r = ctl("DRub");
    clearPopup(r);
    const std::vector<std::string> rubrics =
        o->pData && ObjectDataBase_GetBlockCount(o->pData) > 0 ? entryNames(o, "") : std::vector<std::string>{};
    if (!rubrics.empty()) {
        for (const std::string& n : rubrics)
            if (r)
                plat::AddPopupItem(r, n);
    } else {
        if (r)
            plat::AddPopupItem(r, LS(657));
        g_texture.clear();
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
    for (char& c : shown)
        if (c == '\r')
            c = '\n';
    setText("DDsp", shown);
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
    if (ObjectDataBase_GetFieldData(&o->pData, rubric.c_str(), &type, nullptr, nullptr, nullptr, 0, nullptr) != DB_OK)
        return;
    ObjectDataBase_DeleteField(&o->pData, rubric.c_str(), type);
    freeIfEmpty(o);
    ObjectBib_DB_OnSetRubrique(g_current);
}

void ObjectBib_DB_Apply(int code)
{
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
    ObjectBib_DB_OnSetRubrique(g_current);
    selectRubric(show);
    if (code != 'T' && pCurPov && pCurPov->iRenderType == 11) {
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
        if (r > 359)
            r = 0;
        else if (r < 0)
            r += 360;
        showRotation(r);
        ObjectBib_DB_Apply('+');
        return;
    }
    case 82:
        IFC_TagDictionaryManager(hwndObjectManager, 1);
        fillTypes();
        return;
    case 83:
        if (ControlRef b = ctl("BTyp"); b && plat::GetControlValue(b) > 0) {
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
    ObjectDBTabState s;
    for (size_t i = 0; i < g_objects.size(); ++i)
        if (const OBJECT* o = objectOf(int(i)))
            s.objects.push_back(o->szName);
    if (ControlRef r = ctl("DRub"))
        for (int i = 0; i < plat::PopupItemCount(r); ++i)
            s.rubrics.push_back(plat::PopupItemText(r, i));
    s.dump = text("DDsp");
    s.smoothing = std::to_string(value("DSmo"));
    s.angle = text("DSmA");
    s.ifcType = text("ETyp");
    s.ifcDescription = text("BDsc");
    s.rotation = std::to_string(rotationShown());
    s.texture = g_texture;
    return s;
}
