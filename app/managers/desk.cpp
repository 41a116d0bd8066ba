/*
 * Keeps the icons that lie on a desk: their array, names, stored form, drawing, mouse handling and
 * commands. Each record owns a payload whose real type follows from its kind: a pool entry for an
 * image, a PALETTE for a palette, a byte vector for library objects, blocks and buttons. Records
 * are filled by ObjOnDesk_Make or ObjOnDesk_DeSerialize, handed over with ObjOnDesk_Add and freed
 * through ObjOnDesk_PurgeBlocks. Painting and hit tests place an icon through the desk's iconRect
 * function. A press or contextual click sets the shared selection that ObjOnDesk_ExecuteFunc later
 * acts on, and a drag leaves its desk and index in statics so that the window dropped on can find
 * the live object.
 */
#include "managers/desk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dimensions/cotation.h"
#include "dimensions/cotops.h"
#include "dimensions/cotstyle.h"
#include "documents/byteorder.h"
#include "documents/docrecords.h"
#include "documents/filestate.h"
#include "drawing/drawwin.h"
#include "drawing/editline.h"
#include "drawing/linetype.h"
#include "panels/linestyle.h"
#include "shell/menus.h"
#include "shell/metrics.h"
#include "interactive/constools.h"
#include "interactive/script.h"
#include "managers/imagepool.h"
#include "managers/objectbib.h"
#include "managers/objectbloctab.h"
#include "managers/objectmanager.h"
#include "model/block.h"
#include "model/facet.h"
#include "model/node.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "view/extrema.h"
#include "view/selection.h"
#include "shell/command.h"
#include "shell/stock.h"
#include "panels/palette.h"
#include "platform/files.h"
#include "platform/interface.h"
#include "platform/menus.h"
#include "platform/printing.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/tracking.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "view/projection.h"
#include "view/undo.h"
#include "viewpoints/pov.h"
#include "viewpoints/layout.h"
#include "windowing/dialog.h"
#include "windowing/dialogbar.h"
#include "windowing/drag.h"
#include "windowing/editfield.h"
#include "windowing/files.h"
#include "windowing/gdi.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"
#include "windowing/toolbar.h"

#include <map>

// Non-zero shows the kind on the layer window's desk. ObjOnDesk_KindShown reads these switches, so
// a kind switched off is neither painted by ObjOnDesk_PaintAll nor found by ObjOnDesk_ObjectAt,
// though its objects stay in the array and are saved.
uint8_t bDisplayObjsOnDesk = 1, bDisplayPalsOnDesk = 1, bDisplayButsOnDesk = 1;
// Points into the desk's vector, so it goes stale as soon as the vector grows or shrinks;
// ObjOnDesk_Add and ObjOnDesk_Delete therefore null it. Code that needs the selection after such a
// change goes by the index below.
DeskObject* pObjOnDeskSelect = nullptr;
// The selection as a position in the desk's array, -1 for none. ObjOnDesk_ExecuteFunc works from
// this value, not from the pointer, and checks it against the array's size before use.
int32_t iObjOnDeskSelectIndex = -1;
DESK* pDeskOfContextualClic = nullptr;

namespace {

// Bytes in front of a stored payload. ObjOnDesk_Serialize fills offsets 8 to 31 (place, scale,
// size, kind, combo selection, payload size) and leaves the rest zero; ObjOnDesk_DeSerialize reads
// the same offsets, so the two must change together.
constexpr size_t kHeader = 36;
// 256 times 2^20, that is 268435456 bytes: the largest payload ObjOnDesk_DeSerialize accepts
// before it copies anything.
constexpr uint32_t kMaxPayload = 256u << 20;

// The layer window's desk measures its objects from the window's top-left corner.
void layerIconRect(const DeskObject* o, LAYERRECT* r, const DESK*) {
    // The corner is the stored place and the scale stretches the icon to the right and downwards
    // only: at x 5 with width 32 and scale 1.5 the right edge is 5 + 48 = 53. The sums are
    // narrowed to 16 bits.
    r->left = o->x;
    r->top = o->y;
    r->right = int16_t(o->x + ObjOnDesk_ScaledWidth(*o));
    r->bottom = int16_t(o->y + ObjOnDesk_ScaledHeight(*o));
}

// An unchecked cast, right only for library objects, blocks and buttons. Callers test the kind and
// the payload first, because an image's or a palette's payload is another type altogether.
std::vector<uint8_t>* storedPayload(const DeskObject* o) { return static_cast<std::vector<uint8_t>*>(o->payload); }

plat::RectF rectF(const LAYERRECT& r) { return plat::RectF{double(r.left), double(r.top), double(r.right), double(r.bottom)}; }

// A name a user typed, as a file's name in the same folder: no folder separators, no leading dot, no blanks at
// either end; empty when nothing is left.
std::string cleanFileName(const char* typed) {
    // For example " .a/b " becomes " .a-b " and then "a-b". Dots are stripped in front only, so
    // "a." keeps its dot.
    std::string s;
    // Separators are replaced before the trimming, so what is typed stays one name in the file's
    // own folder and cannot lead to another one.
    for (const char* p = typed; *p; ++p) s += (*p == '/' || *p == ':' || *p == '\\') ? '-' : *p;
    const size_t a = s.find_first_not_of(" \t.");
    if (a == std::string::npos) return std::string();
    // The name runs from the first character that is not a blank or a dot to the last that is not a blank.
    return s.substr(a, s.find_last_not_of(" \t") + 1 - a);
}

// Clears the whole field, then copies at most size - 1 bytes, so the last byte stays zero and the
// name is terminated even when it had to be cut.
void setName(char* field, size_t size, const std::string& name) {
    std::memset(field, 0, size);
    std::memcpy(field, name.data(), std::min(name.size(), size - 1));
}

// The decoded pictures of the library objects and blocks on the desks, by payload, made at their first drawing.
std::map<const void*, plat::PixelMap*>& pictures() {
    // The key is the payload's address, so an entry must leave the map before its payload is
    // freed; otherwise a later payload given the same address would show the old picture. The map
    // owns the pictures in it.
    static std::map<const void*, plat::PixelMap*> m;
    return m;
}

// ObjOnDesk_PurgeBlocks calls this while the payload still exists. A payload that was never drawn
// has no entry, and nothing happens.
void forgetPicture(const void* payload) {
    auto it = pictures().find(payload);
    if (it == pictures().end()) return;
    plat::DisposePixelMap(it->second);
    pictures().erase(it);
}

// The picture of a library object or block, decoded once; null when it has none.
plat::PixelMap* libraryPicture(const DeskObject* o) {
    // The result still belongs to the cache, so a caller must not dispose of it. A failed decoding
    // is stored as null too, which keeps an object without a picture from being decoded again at
    // every paint.
    if (!o->payload) return nullptr;
    auto it = pictures().find(o->payload);
    if (it != pictures().end()) return it->second;
    BIBOBJECT e;
    plat::PixelMap* p = ObjOnDesk_LibraryObject(o, &e) ? ObjectBib_PictureImage(e) : nullptr;
    pictures()[o->payload] = p;
    return p;
}

}  // namespace

// One desk for the whole run, made at the first call. ObjOnDesk_KindShown recognises it by this
// address, and its window is filled in by the mouse functions below as they receive one.
DESK* ObjOnDesk_LayerDesk() {
    static DESK desk = [] {
        DESK d;
        d.iconRect = layerIconRect;
        return d;
    }();
    return &desk;
}

// The switches hold for the layer window's desk alone; a different desk shows whatever it has. On
// the layer desk an image, which has no case here, falls to the default and is shown.
bool ObjOnDesk_KindShown(const DESK* desk, uint32_t kind) {
    if (desk != ObjOnDesk_LayerDesk()) return true;
    switch (kind) {
        case kDeskBIBO: return bDisplayObjsOnDesk != 0;
        case kDeskBLOK: return bDisplayBlocksOnDesk != 0;
        case kDeskPALO: return bDisplayPalsOnDesk != 0;
        case kDeskBUTN: return bDisplayButsOnDesk != 0;
        default: return true;
    }
}

// Rounds to the nearest pixel and takes a scale of zero or less as 1: width 32 at scale 1.3 gives
// 41.6, hence 42. Icon rectangles and the row and column commands use these two functions, so they
// agree on the size.
int ObjOnDesk_ScaledWidth(const DeskObject& o) { return int(std::lround(float(o.width) * (o.scale > 0 ? o.scale : 1.f))); }
int ObjOnDesk_ScaledHeight(const DeskObject& o) { return int(std::lround(float(o.height) * (o.scale > 0 ? o.scale : 1.f))); }

// ---- The array.

DeskObject* ObjOnDesk_Add(const DeskObject& object, DESK* desk) {
    // The payload passes to the desk with the record: ObjOnDesk_Delete or ObjOnDesk_AllDelete will
    // free it, so the caller must not purge its own copy. The returned pointer holds only until
    // the array next changes.
    if (!desk) return nullptr;
    desk->objects.push_back(object);
    pObjOnDeskSelect = nullptr;  // the array may have moved
    return &desk->objects.back();
}

// Answers 1 when an object was removed, 0 for a null desk or an index outside the array. The
// objects behind it move down by one place, so indices and pointers kept by a caller have to be
// taken anew.
int ObjOnDesk_Delete(int index, DESK* desk) {
    if (!desk || index < 0 || index >= int(desk->objects.size())) return 0;
    // The payload goes before the record, since erasing the record would lose the pointer needed
    // to free it.
    ObjOnDesk_PurgeBlocks(&desk->objects[size_t(index)]);
    desk->objects.erase(desk->objects.begin() + index);
    pObjOnDeskSelect = nullptr;
    if (iObjOnDeskSelectIndex == index) iObjOnDeskSelectIndex = -1;
    return 1;
}

// Frees the payload of each object before clearing the array, then resets both halves of the
// selection, which could otherwise point at what is gone. ObjOnDesk_LoadAll starts with this call.
void ObjOnDesk_AllDelete(DESK* desk) {
    if (!desk) return;
    for (DeskObject& o : desk->objects) ObjOnDesk_PurgeBlocks(&o);
    desk->objects.clear();
    desk->objects.shrink_to_fit();
    pObjOnDeskSelect = nullptr;
    iObjOnDeskSelectIndex = -1;
}

// The flags tell which of the data, the thumbnail and the opened image the entry holds. Each flag
// is cleared along with its resource, so a second call finds nothing to free. The entry itself,
// with its name and file reference, stays usable.
void ObjOnDesk_FreeExternalPtrsOfPictPoolEntry(PICTPOOLENTRY* e) {
    if (!e) return;
    if (e->flags & POOLF_PICTDATA) {
        e->data.clear();
        e->data.shrink_to_fit();
        e->flags &= ~uint32_t(POOLF_PICTDATA);
    }
    if (e->flags & POOLF_THUMBNAIL) {
        plat::DisposePixelMap(e->thumbnail);
        e->thumbnail = nullptr;
        e->flags &= ~uint32_t(POOLF_THUMBNAIL);
    }
    if (e->flags & POOLF_OPEN) {
        plat::DisposePixelMap(e->image);
        e->image = nullptr;
        e->flags &= ~uint32_t(POOLF_OPEN);
    }
}

// Frees what the payload refers to but keeps the payload. Library objects, blocks and buttons are
// plain bytes with nothing behind them, so they need no case here.
void ObjOnDesk_FreeExternalPtrs(DeskObject* o) {
    if (!o || !o->payload) return;
    if (o->kind == kDeskIMAG) ObjOnDesk_FreeExternalPtrsOfPictPoolEntry(static_cast<PICTPOOLENTRY*>(o->payload));
    if (o->kind == kDeskPALO) {
        auto* p = static_cast<PALETTE*>(o->payload);
        Palette_Dispose(p->palette);
        // DrawPALO and ExtractPALOToCurPal test this pointer, so nulling it makes them do nothing
        // instead of reading freed colours.
        p->palette = nullptr;
    }
}

// The full release of an object, in a fixed order: what the payload refers to, the picture cached
// under its address, then the payload itself. The record stays, emptied, and a second call returns
// at once because the payload is null.
void ObjOnDesk_PurgeBlocks(DeskObject* o) {
    if (!o || !o->payload) return;
    ObjOnDesk_FreeExternalPtrs(o);
    forgetPicture(o->payload);
    // The way of freeing must match the way each payload was made: a pool entry with delete, a
    // palette with free, and a byte vector with delete under its own type. A new kind with another
    // payload type needs its own case here.
    switch (o->kind) {
        case kDeskIMAG: delete static_cast<PICTPOOLENTRY*>(o->payload); break;
        case kDeskPALO: std::free(o->payload); break;
        default: delete storedPayload(o); break;
    }
    o->payload = nullptr;
}

// ---- Names.

void ObjOnDesk_GetObjectName(const DeskObject* o, char* name) {
    // Needs a buffer of at least 40 bytes and writes at most 39 characters and a terminator. When
    // there is no name to give, the buffer is left as it was, which is why callers clear it first.
    // The encoding depends on the kind; ObjOnDesk_ShownName converts it.
    if (!o || !o->payload || !name) return;
    if (o->kind == kDeskBIBO || o->kind == kDeskBLOK) {
        // The library record's 40-character name at offset 4 of its stored form.
        const std::vector<uint8_t>& b = *storedPayload(o);
        // The name takes bytes 4 to 43, so a record needs 44 bytes. A shorter one, or a field with
        // no zero among its 40 bytes, is reported by the fixed text and is not read as a string.
        const char* field = b.size() >= 44 ? reinterpret_cast<const char*>(b.data() + 4) : nullptr;
        if (!field || !std::memchr(field, 0, 40)) std::snprintf(name, 40, "%s", "!!! Damaged - Should be destroyed !!!");
        else std::snprintf(name, 40, "%.39s", field);
        return;
    }
    const char* from = nullptr;
    TBButton b;
    // The text is looked up with the modifier keys held at this moment, so the same button may
    // give another name while a key is down.
    if (ObjOnDesk_Button(o, &b)) from = XCustomize_GetLibelle(b, true, plat::CurrentModifiers());
    // Declared outside the test because `from` points into this string until the copy at the end;
    // a temporary would be gone by then.
    std::string image;  // an image's name is its file's, in the program's Mac Roman here
    if (o->kind == kDeskIMAG) from = (image = UTIL_Utf8ToMacRoman(ObjOnDesk_ShownName(o))).c_str();
    if (o->kind == kDeskPALO) from = static_cast<const PALETTE*>(o->payload)->name;
    if (!from) return;
    std::snprintf(name, 40, "%.39s", from);
}

// The name in UTF-8, empty without an object or payload. Images must be answered first:
// ObjOnDesk_GetObjectName calls back here for them, and without this branch the two functions
// would call each other without end.
std::string ObjOnDesk_ShownName(const DeskObject* o) {
    if (!o || !o->payload) return {};
    if (o->kind == kDeskIMAG) return ImagePool_ShownName(static_cast<const PICTPOOLENTRY*>(o->payload));
    char name[40] = {};
    ObjOnDesk_GetObjectName(o, name);
    // A block's or a library entry's name is its record's, stored as written.
    if (o->kind == kDeskBLOK || o->kind == kDeskBIBO || o->kind == kDeskPALO) return plat::StoredFieldToUtf8(name);
    return UTIL_MacRomanToUtf8(name);
}

// The index of the first block with that name, -1 when there is none. Both names go through
// BLOCKS_NameUtf8 before they are compared, so the comparison is made on the converted names and
// not on raw bytes. Blocks hidden by their switch are searched too.
int ObjOnDesk_FindBlock(const DESK* desk, const char* name) {
    if (!desk || !name) return -1;
    for (size_t i = 0; i < desk->objects.size(); ++i) {
        if (desk->objects[i].kind != kDeskBLOK) continue;
        char held[40] = {};
        ObjOnDesk_GetObjectName(&desk->objects[i], held);
        if (BLOCKS_NameUtf8(held) == BLOCKS_NameUtf8(name)) return int(i);
    }
    return -1;
}

void ObjOnDesk_BlockClashNotice(const char* headline, const char* name) {
    char line[100];
    std::snprintf(line, sizeof line, "%.39s: %.39s", name ? name : "", LS(505));
    HWND box = MessageBlackBox(1, hwndDraw, headline, line);
    Sound(11);
    // The notice does not hold up the program: the box stays while a timer runs, and the timer's
    // callback takes it down. The callback captures nothing, so the window travels as its user
    // data. No box, no timer.
    if (box)
        plat::InstallTimer(1.0, 0, [](plat::TimerRef, void* b) { MessageBlackBox(0, static_cast<HWND>(b), nullptr, nullptr); },
                           box);
}

namespace {

// A refused name told to the user: the text (a template of the strings table) filled with the old name, the new
// one and the reason, each as written (UTF-8; the names of the program's Mac Roman records are given converted).
bool refuseName(int text, int title, const std::string& old, const std::string& typed, const std::string& why = "") {
    MessageBoxText(hwndMain, UTIL_ShownParamText(LS(text), old, &typed, &why), UTIL_MacRomanToUtf8(LS(title)),
                   MB_ONEBUTTON);
    return false;
}

}  // namespace

// Where the name goes depends on the kind: into the PALETTE, into the stored library record, into
// the command table for a button, or onto the file on disk for an image. True means the name
// stands, even when an image's was unchanged. False means it was refused, with a message for most
// reasons and silently for an empty name.
bool ObjOnDesk_SetObjectName(DeskObject* o, const char* typed) {
    if (!o || !o->payload || !typed) return false;
    if (o->kind == kDeskPALO) {
        std::string s = typed;
        if (s.empty()) return false;
        plat::StoreUtf8Name(static_cast<PALETTE*>(o->payload)->name, kPaletteNameSize, s);
        return true;
    }
    if (o->kind == kDeskBIBO || o->kind == kDeskBLOK) {
        std::vector<uint8_t>& b = *storedPayload(o);
        if (!*typed) return false;
        char old[40] = {};
        // Read before the record is overwritten: both the messages and the search for instances
        // further down need the old name.
        ObjOnDesk_GetObjectName(o, old);
        // A block's name and a library entry's are typed and kept as written.
        const bool block = o->kind == kDeskBLOK;
        const std::string shownOld = block ? BLOCKS_NameUtf8(old) : plat::StoredFieldToUtf8(old);
        const std::string shownTyped = typed;
        // The same 44 bytes that ObjOnDesk_GetObjectName asks for; a shorter record has no room
        // for the name and is refused before anything is written.
        if (b.size() < 44) return refuseName(3967, 402, shownOld, shownTyped);
        // The instances of a block find it by its name: two blocks of the desk never share one.
        const DESK* desk = ObjOnDesk_LayerDesk();
        const int other = o->kind == kDeskBLOK ? ObjOnDesk_FindBlock(desk, typed) : -1;
        // A block that finds itself is no clash, so giving it its own name again passes. The test
        // compares addresses, so `o` has to be the element of the layer desk's array and not a
        // copy of it.
        if (other >= 0 && &desk->objects[size_t(other)] != o) return refuseName(3968, 736, shownOld, shownTyped);
        // Blocks alone refuse a '#'; the name of a library object may hold one.
        if (o->kind == kDeskBLOK && std::strchr(typed, '#')) return refuseName(3998, 736, shownOld, shownTyped);
        // Written inside the existing vector, so the payload keeps its address and the picture
        // cached under it remains valid.
        plat::StoreUtf8Name(reinterpret_cast<char*>(b.data() + 4), 40, typed);
        if (block) {
            // Its instances follow it under the new name, so that they still find their block.
            char now[40] = {};
            // Read back instead of using what was typed: the field holds 40 bytes, so a long name
            // may have been shortened, and the instances must carry exactly what the block now
            // holds.
            ObjOnDesk_GetObjectName(o, now);
            if (INSTANCE_RenameInstancesOfBlock(old, now) > 0) {
                ObjectManager_ResetNeeded(0xffff);
                File_FileNeedSave(1);
            }
            ObjectBib_Block_UpdateFromExternalCommand(1);
        }
        return true;
    }
    if (o->kind == kDeskBUTN) {
        // The text of the command behind the button, which every button and tooltip of that command shows.
        TBButton b;
        int32_t id = 0;
        if (!*typed || !ObjOnDesk_Button(o, &b)) return false;
        // The button holds no text of its own. This finds the number of the command it stands for,
        // under the modifier keys held now; when no command is found the id stays 0 and the name
        // is refused.
        XCustomize_GetToolTip(b, true, plat::CurrentModifiers(), &id);
        const int at = id > 0 ? Func_IndexOf(id) : -1;
        if (at < 0) return refuseName(3969, 402, "", UTIL_MacRomanToUtf8(typed));
        setName(pFunc[at].szName, sizeof pFunc[at].szName, typed);
        return true;
    }
    if (o->kind != kDeskIMAG) return false;
    // An image's name is typed in UTF-8 and becomes its file's name as written.
    auto* e = static_cast<PICTPOOLENTRY*>(o->payload);
    const std::string name = cleanFileName(typed);
    // A copy is needed, because setName overwrites the entry's field before the dimensions and
    // views are searched for the old name.
    const std::string old = e->szName;
    const std::string shownOld = plat::StoredNameToUtf8(old.c_str()), &shownName = name;  // for the messages
    if (!*typed) return false;
    // Something was typed but nothing usable is left, as with " ..", so the user is told; a wholly
    // empty name was turned down silently just above.
    if (name.empty()) return refuseName(3963, 593, shownOld, typed);
    if (name.size() > 255) return refuseName(3964, 593, shownOld, shownName);
    // The same name, compared in its stored form and in UTF-8, counts as done without touching the
    // file, which could otherwise be reported as a duplicate of itself.
    if (name == old || name == plat::StoredNameToUtf8(old.c_str())) return true;
    // The file is renamed first and the entry only once that has succeeded, so a refusal leaves
    // the entry, the file and their users in agreement.
    if (UTIL_FSRefIsValid(&e->ref)) {
        // The file is renamed in its own folder; another file of that name is never replaced.
        const int16_t err = RenameFile(&e->ref, name.c_str());
        if (err == plat::kErrDuplicate) return refuseName(3832, 593, shownOld, shownName);
        if (err == plat::kErrNotFound) return refuseName(3965, 593, shownOld, shownName);
        if (err != plat::kErrNone)
            return refuseName(3966, 593, shownOld, shownName, plat::WriteFailureReason(err));
        setName(e->szName, sizeof e->szName, name);
        // Made from the new name, so it has to follow setName. The dimensions and layout views
        // that use the image are then moved from the old name to the new one.
        ImagePool_MakeSpec(e->szName, e->fileSpec);
        Cotation_RenameImageinAllDims(old.c_str(), e->szName);
        Layout_RenameImageinAllViews(old.c_str(), e->szName, &e->ref);
        File_FileNeedSave(1);
    } else {
        setName(e->szName, sizeof e->szName, name);  // a lost image: only the entry's name
    }
    return true;
}

// ---- Stored form.

std::vector<uint8_t> ObjOnDesk_Serialize(const DeskObject* o) {
    // Gives the 36-byte header followed by the payload in its kind's own form. An unknown kind or
    // an empty payload gives an empty vector, which ObjOnDesk_SaveAll takes as a sign to leave the
    // object out.
    if (!o) return {};
    std::vector<uint8_t> payload;
    switch (o->kind) {
        case kDeskIMAG: payload = ImagePool_ObjectSerialize(static_cast<const PICTPOOLENTRY*>(o->payload)); break;
        case kDeskPALO: payload = Pal_ObjectSerialize(static_cast<const PALETTE*>(o->payload)); break;
        case kDeskBIBO:
        case kDeskBLOK:
        case kDeskBUTN:
            if (o->payload) payload = *storedPayload(o);
            break;
        default: return {};
    }
    if (payload.empty()) return {};
    std::vector<uint8_t> out(kHeader, 0);
    uint8_t* h = out.data();
    // The fields are copied in the machine's byte order at fixed offsets, the vertical value
    // before the horizontal one in each pair, and turned to big-endian together by the conversion
    // below.
    std::memcpy(h + 8, &o->y, 2);
    std::memcpy(h + 10, &o->x, 2);
    std::memcpy(h + 12, &o->scale, 4);
    std::memcpy(h + 16, &o->height, 2);
    std::memcpy(h + 18, &o->width, 2);
    std::memcpy(h + 24, &o->comboSelection, 4);
    std::memcpy(h + 28, &o->payloadSize, 4);
    ObjOnDesk_DeskObjectConvertEndian(h);
    // Comes after the conversion, which would otherwise turn these four bytes as well.
    Endian_PutBE32(h + 20, o->kind);  // in reading order
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

bool ObjOnDesk_DeSerialize(const uint8_t* blob, size_t size, DeskObject* out) {
    // The size is tested against the header before the subtraction, because an unsigned difference
    // below zero would wrap to a huge number. On failure `out` is not touched; on success the
    // caller owns the payload until it hands the record to ObjOnDesk_Add.
    if (!blob || !out || size < kHeader || size - kHeader > kMaxPayload) return false;
    uint8_t h[kHeader];
    std::memcpy(h, blob, kHeader);
    ObjOnDesk_DeskObjectConvertBigToHostEndian(h);
    DeskObject o;
    std::memcpy(&o.y, h + 8, 2);
    std::memcpy(&o.x, h + 10, 2);
    std::memcpy(&o.scale, h + 12, 4);
    std::memcpy(&o.height, h + 16, 2);
    std::memcpy(&o.width, h + 18, 2);
    std::memcpy(&o.kind, h + 20, 4);
    std::memcpy(&o.comboSelection, h + 24, 4);
    std::memcpy(&o.payloadSize, h + 28, 4);
    // Written as a negated range so that a value that is not a number fails it too and becomes 1.
    if (!(o.scale > 0 && o.scale < 1000)) o.scale = 1;  // a damaged or zero scale is drawn at natural size
    const uint8_t* p = blob + kHeader;
    const size_t n = size - kHeader;
    switch (o.kind) {
        case kDeskIMAG: {
            std::unique_ptr<PICTPOOLENTRY> e = ImagePool_ObjectDeSerialize(p, n);
            if (!e) return false;
            // Ownership leaves the smart pointer for the plain payload field here; from now on
            // ObjOnDesk_PurgeBlocks has to free it.
            o.payload = e.release();
            // Function pointers are not part of the stored form, so each kind gets its drawing
            // function again here.
            o.draw = ObjOnDesk_DrawIMAG;
            break;
        }
        case kDeskPALO:
            if (!(o.payload = Pal_ObjectDeSerialize(p, n))) return false;
            o.draw = ObjOnDesk_DrawPALO;
            break;
        case kDeskBIBO:
        case kDeskBLOK:
            // The bytes are kept undecoded, so a damaged library record still loads. It shows
            // later through the replacement text for its name or a missing picture.
            o.payload = new std::vector<uint8_t>(p, p + n);
            o.draw = ObjOnDesk_DrawBIBO;
            break;
        case kDeskBUTN:
            // Too few bytes for a button are refused and surplus ones dropped, so the payload is
            // exactly one stored TBButton, the size ObjOnDesk_DrawBUTN writes back into it.
            if (n < sizeof(TBButton)) return false;
            o.payload = new std::vector<uint8_t>(p, p + sizeof(TBButton));
            o.draw = ObjOnDesk_DrawBUTN;
            break;
        default: break;  // neither drawn nor stored again
    }
    *out = o;
    return true;
}

// Blobs come out in array order, which is also the order of painting, so overlapping icons keep
// their order after a reload.
std::vector<std::vector<uint8_t>> ObjOnDesk_SaveAll(const DESK* desk) {
    std::vector<std::vector<uint8_t>> out;
    if (!desk) return out;
    for (const DeskObject& o : desk->objects) {
        std::vector<uint8_t> blob = ObjOnDesk_Serialize(&o);
        if (!blob.empty()) out.push_back(std::move(blob));
    }
    return out;
}

// Replaces what the desk held. A blob that cannot be read is skipped and the following ones still
// load, so indices may differ from those at saving time.
void ObjOnDesk_LoadAll(const std::vector<std::vector<uint8_t>>& blobs, DESK* desk) {
    if (!desk) return;
    ObjOnDesk_AllDelete(desk);
    for (const std::vector<uint8_t>& b : blobs) {
        DeskObject o;
        if (ObjOnDesk_DeSerialize(b.data(), b.size(), &o)) ObjOnDesk_Add(o, desk);
    }
    if (desk->window) plat::InvalidateWindow(desk->window);
}

// ---- Making objects.

int ObjOnDesk_Make(DeskObject* out, uint32_t sourceKind, void* source, int32_t payloadSize, int v, int h,
                   uint32_t originKind, int dx, int dy) {
    (void)originKind;
    // An image entry or a palette is taken over as it stands, so the record then owns the caller's
    // pointer; a library object or a button is copied, and the caller keeps its own. The answer is
    // 1 whenever `out` is given.
    if (!out) return 0;
    out->reserved = 0;
    out->y = int16_t(v - dy);
    out->x = int16_t(h - dx);
    out->payloadSize = payloadSize;
    if (sourceKind == kDeskIMAG) {
        auto* e = static_cast<PICTPOOLENTRY*>(source);
        out->x = int16_t(h + dx);
        out->kind = kDeskIMAG;
        out->payload = e;
        out->draw = ObjOnDesk_DrawIMAG;
        const int w = std::max<int>(e->width, 1), ht = std::max<int>(e->height, 1);
        // Fits the longer side to 32 pixels: 640 by 480 gives a factor of 0.05 and an icon of 32
        // by 24. A very thin picture such as 3200 by 10 would lose its short side, hence the
        // minimum of 1.
        const double f = 32.0 / std::max(w, ht);
        out->width = int16_t(std::max(1, int(w * f)));
        out->height = int16_t(std::max(1, int(ht * f)));
        out->scale = 1;
    } else if (sourceKind == kSourcePLET) {
        out->kind = kDeskPALO;
        out->payload = source;
        out->draw = ObjOnDesk_DrawPALO;
        out->width = out->height = 32;
        out->scale = 1;
    } else if (sourceKind == kSourceBOBJ && source) {
        // Worked on as a copy, because the model may be replaced below and the caller's entry must
        // stay as it was.
        BIBOBJECT clone = *static_cast<const BIBOBJECT*>(source);
        // Only a model that does not yet carry the prefix, and is not empty, gets one; an entry
        // that has it is stored without a second one. With no palette loaded the colours stay
        // zero, and with no line style table the count passed is 0.
        if (Bib_PrefixFlag(clone) != 1 && !clone.model.empty()) {
            // Self-contained: the colours, line types and pens it was made with travel in front of its bloc.
            uint8_t palette[4 * kBibPrefixColours] = {};
            if (hPalette) std::memcpy(palette, hPalette, sizeof palette);
            std::vector<uint8_t> bloc = clone.model;
            ObjectBib_SetModel(&clone,
                               ObjectBib_MakeModelBlock(palette, pLineStyle, pLineStyle ? iNbLineStyle : 0,
                                                        &tabUserPens, bloc.data(), int(bloc.size())),
                               true);
        }
        out->kind = kDeskBIBO;
        out->payload = new std::vector<uint8_t>(ObjectBib_ObjectSerialize(clone));
        out->draw = ObjOnDesk_DrawBIBO;
        const int pw = int(clone.rec.values448[1]), ph = int(clone.rec.values448[2]);
        // A picture of 640 by 320 gives an icon of 64 by 32 for the first two origins, a tenth of
        // its size, and of 32 by 16 for the third, which fits the longer side to 32. For another
        // origin the width, height and scale already in `out` are left alone.
        if (originKind == kOriginBIBI || originKind == kOriginPALI) {
            out->width = int16_t(std::max(1, int(pw * 0.1)));
            out->height = int16_t(std::max(1, int(ph * 0.1)));
            out->scale = 1;
        } else if (originKind == kOriginLIBI) {
            const double f = 32.0 / std::max(1, std::max(pw, ph));
            out->width = int16_t(std::max(1, int(std::max(pw, 1) * f)));
            out->height = int16_t(std::max(1, int(std::max(ph, 1) * f)));
            out->scale = 1;
        }
    } else if ((sourceKind == kDeskBUTN || sourceKind == kSourceCOMB) && source) {
        TBButton b = *static_cast<const TBButton*>(source);
        out->kind = kDeskBUTN;
        out->payloadSize = 60;
        out->draw = ObjOnDesk_DrawBUTN;
        out->scale = 1;
        if (sourceKind == kSourceCOMB) {
            b.rc.bottom = int16_t(b.rc.bottom - 3);
            out->width = int16_t(std::max(1, b.rc.right - b.rc.left));
            out->height = int16_t(std::max(1, b.rc.bottom - b.rc.top));
        } else {
            out->width = int16_t(BTN_X_INC + 23);
            out->height = int16_t(BTN_Y_INC + 23);
        }
        // Built before the 5 extra pixels of a combo are added, so the button's own rectangle
        // keeps the true width: a combo 80 wide has an icon of 85. ObjOnDesk_DrawBUTN and
        // ObjOnDesk_GetObjecImage take the 5 off again before drawing the face.
        b.rc = Rect{int16_t(v), int16_t(h), int16_t(v + out->height), int16_t(h + out->width)};
        if (sourceKind == kSourceCOMB) out->width = int16_t(out->width + 5);
        // The state at the time of the copy is not kept. When the icon is painted, drawButtonFace
        // asks the command for the current state of push and toggle buttons.
        b.uState = 0;
        auto* stored = new std::vector<uint8_t>(sizeof(TBButton));
        TBButton_ToStored(&b, 1, stored->data());
        out->payload = stored;
    }
    return 1;
}

// Decodes a fresh entry from the stored bytes at each call, so changing the result does not change
// the object on the desk. False for the other kinds or when the bytes cannot be read.
bool ObjOnDesk_LibraryObject(const DeskObject* o, BIBOBJECT* out) {
    if (!o || !o->payload || !out || (o->kind != kDeskBIBO && o->kind != kDeskBLOK)) return false;
    const std::vector<uint8_t>& b = *storedPayload(o);
    return ObjectBib_ObjectDeSerialize(b.data(), b.size(), out);
}

// The size test comes before the conversion, which reads a whole stored TBButton. Callers rely on
// a true answer as proof that the payload is a byte vector of at least that size.
bool ObjOnDesk_Button(const DeskObject* o, TBButton* out) {
    if (!o || !o->payload || !out || o->kind != kDeskBUTN) return false;
    const std::vector<uint8_t>& b = *storedPayload(o);
    if (b.size() < sizeof(TBButton)) return false;
    TBButton_FromStored(b.data(), 1, out);
    return true;
}

// ---- Drawing.

void ObjOnDesk_PaintAll(plat::Context* c, DESK* desk) {
    // Objects are painted in array order, so a later one covers an earlier one where they overlap.
    // An object without a drawing function is passed over.
    if (!c || !desk) return;
    for (DeskObject& o : desk->objects)
        if (o.draw && ObjOnDesk_KindShown(desk, o.kind)) o.draw(&o, c, desk);
}

void ObjOnDesk_DrawIMAG(DeskObject* o, plat::Context* c, DESK* desk) {
    const auto* e = static_cast<const PICTPOOLENTRY*>(o->payload);
    LAYERRECT r;
    desk->iconRect(o, &r, desk);
    // The picture leaves out the last 3 pixels at the right and bottom, where the shadow shows: an
    // icon of 32 pixels has 29 of picture. ObjOnDesk_StartDrag takes off the same 3 so that the
    // dragged picture matches.
    const plat::RectF area{double(r.left), double(r.top), double(r.right - 3), double(r.bottom - 3)};
    plat::SaveState(c);
    if (e && e->thumbnail) {
        plat::SetFillColour(c, {0, 0, 0, 0.35});
        plat::FillRect(c, plat::RectF{area.left + 4, area.top + 4, area.right + 3, area.bottom + 3});
        plat::DrawPixelMap(c, e->thumbnail, area, nullptr, true, 1.0);
    }
    plat::SetLineWidth(c, 1);
    // The red cross marks an entry whose image is not open, over its thumbnail if it still has
    // one, so the icon remains visible and can be picked.
    if (!e || !e->thumbnail || !(e->flags & POOLF_OPEN)) {
        plat::SetStrokeColour(c, {1, 0, 0, 1});
        plat::BeginPath(c);
        plat::MoveTo(c, area.left, area.top);
        plat::LineTo(c, area.right, area.bottom);
        plat::MoveTo(c, area.right, area.top);
        plat::LineTo(c, area.left, area.bottom);
        plat::StrokePath(c);
    }
    plat::SetStrokeColour(c, {0, 0, 0, 1});
    // The half-pixel inset centres the one-pixel line on a row of pixels, which keeps the frame
    // sharp and inside the area.
    plat::StrokeRect(c, plat::RectF{area.left + 0.5, area.top + 0.5, area.right - 0.5, area.bottom - 0.5});
    if (e && (e->flags & POOLF_HIGHLIGHT)) {
        plat::SetLineWidth(c, 1.5);
        plat::SetStrokeColour(c, {0.85, 0.2, 0.2, 1});
        plat::StrokeRect(c, plat::RectF{area.left + 0.5, area.top + 0.5, area.right - 0.5, area.bottom - 0.5});
    }
    plat::RestoreState(c);
}

void ObjOnDesk_DrawPALO(DeskObject* o, plat::Context* c, DESK* desk) {
    const auto* p = static_cast<const PALETTE*>(o->payload);
    if (!p || !p->palette) return;
    LAYERRECT r;
    desk->iconRect(o, &r, desk);
    // Cell sizes are fractions so that sixteen of them fill the icon exactly at whatever scale: an
    // icon 40 wide has cells of 2.5 pixels, where whole numbers would leave a strip empty.
    const double cw = (r.right - r.left) / 16.0, ch = (r.bottom - r.top) / 16.0;
    // Row r, column c shows colour r + 16 c: each column holds sixteen consecutive indices.
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 16; ++col) {
            const PALETTEENTRY& e = p->palette[row + 16 * col];
            plat::SetFillColour(c, {e.red / 255.0, e.green / 255.0, e.blue / 255.0, 1});
            plat::FillRect(c, plat::RectF{r.left + col * cw, r.top + row * ch, r.left + (col + 1) * cw,
                                          r.top + (row + 1) * ch});
        }
}

void ObjOnDesk_DrawBIBO(DeskObject* o, plat::Context* c, DESK* desk) {
    LAYERRECT r;
    desk->iconRect(o, &r, desk);
    // Without a picture the frame below is still drawn, so the object can be seen and selected.
    // Its colour tells a block, red, from a library object, black.
    if (plat::PixelMap* p = libraryPicture(o)) plat::DrawPixelMap(c, p, rectF(r), nullptr, true, 1.0);
    plat::SetLineWidth(c, 1);
    plat::SetStrokeColour(c, o->kind == kDeskBLOK ? plat::Colour{1, 0, 0, 1} : plat::Colour{0, 0, 0, 1});
    plat::StrokeRect(c, plat::RectF{r.left - 0.5, r.top - 0.5, r.right + 0.5, r.bottom + 0.5});
}

namespace {

// A button's face at its rectangle: a toolbar button as the toolbars draw it, a combo as a pop-up box with its
// command's name.
void drawButtonFace(plat::Context* c, const TBButton& b, bool askState) {
    // With `askState` a push or toggle button shows what its command reports now; without it, as
    // for the picture of a drag, the stored state is drawn. A button that is neither drawable nor
    // a combo gets no face.
    TBButton shown = b;
    if (askState && (b.uFlags & (kBtnPush | kBtnToggle)) && b.iIdm > 0 && hwndMain)
        shown.uState = uint32_t(Command_CommandAndState(hwndMain, b.iIdm, 0, 0, 0, 0));
    const plat::RectF face{double(b.rc.left), double(b.rc.top), double(b.rc.right), double(b.rc.bottom)};
    if (b.uFlags & kBtnDrawable) {
        TBInfo look;
        look.bIconMode = 1;
        const uint8_t flat = bOffice97Look;
        // The look is a global shared with the toolbars: it is forced for this one call and put
        // back afterwards, so no return may be added between the two assignments.
        bOffice97Look = 1;
        shown.rc.right = int16_t(shown.rc.right - 1), shown.rc.bottom = int16_t(shown.rc.bottom - 1);
        XToolBar_DrawButton(c, &look, shown);
        bOffice97Look = flat;
    } else if (b.uFlags & kBtnCombo) {
        XToolBar_DrawComboFace(c, face, XToolBar_ComboValueText(b.iIdm));  // the value its owner holds now
    }
}

}  // namespace

void ObjOnDesk_DrawBUTN(DeskObject* o, plat::Context* c, DESK* desk) {
    TBButton b;
    // Beyond reading the button, this proves the payload is long enough for the rectangle that is
    // written back into it below. Painting therefore changes the stored bytes.
    if (!ObjOnDesk_Button(o, &b)) return;
    LAYERRECT r;
    desk->iconRect(o, &r, desk);
    if (b.uFlags & kBtnCombo) r.right = int16_t(r.right - 5);
    b.rc = Rect{r.top, r.left, r.bottom, r.right};
    // The rectangle follows the icon, so that a combo's pop-up opens under it.
    TBButton_ToStored(&b, 1, storedPayload(o)->data());
    plat::SaveState(c);
    drawButtonFace(c, b, true);
    plat::SetLineWidth(c, 1);
    plat::SetStrokeColour(c, {0, 0, 0, 1});
    plat::BeginPath(c);
    plat::AddRoundedRect(c, plat::RectF{r.left - 0.5, r.top - 0.5, r.right + 0.5, r.bottom + 0.5}, 2.5);
    plat::StrokePath(c);
    plat::RestoreState(c);
}

int ObjOnDesk_ObjectAt(const DESK* desk, int x, int y) {
    // The rectangle includes its left and top edges but not its right and bottom ones, so two
    // icons that touch do not both claim the shared edge. Hidden kinds are skipped; -1 means that
    // nothing lies there.
    if (!desk || !desk->iconRect) return -1;
    for (size_t i = 0; i < desk->objects.size(); ++i) {
        if (!ObjOnDesk_KindShown(desk, desk->objects[i].kind)) continue;
        LAYERRECT r;
        desk->iconRect(&desk->objects[i], &r, desk);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return int(i);
    }
    return -1;
}

// The 2-pixel margin covers the frame, which is drawn slightly outside the icon. To move or resize
// an icon, call it before and after the change: the first call clears the old place, the second
// paints the new one.
void ObjOnDesk_InvalIcon(const DeskObject* o, const DESK* desk) {
    if (!o || !desk || !desk->window || !desk->iconRect) return;
    LAYERRECT r;
    desk->iconRect(o, &r, desk);
    plat::InvalidateWindowRect(desk->window, plat::Rect{r.left - 2, r.top - 2, r.right + 2, r.bottom + 2});
}

// ---- Drags.

namespace {
DESK* g_dragDesk = nullptr;
// Kept as an index and not as a pointer, because the array may move while the drag is under way;
// both lookups check it against the array again.
int g_dragIndex = -1;
plat::PointF g_dragDown;  // where the drag under way was taken (global)
bool g_dropTaken = false;  // a window of this program took the drag of the last press
}  // namespace

plat::PixelMap* ObjOnDesk_GetObjecImage(const DeskObject* o, int width, int height) {
    // The caller owns the picture returned and must dispose of it; a thumbnail or a cached picture
    // is scaled into a new map, not handed out itself. Null means that there is nothing to show,
    // and ObjOnDesk_StartDrag then refuses the drag.
    if (!o || !o->payload || width <= 0 || height <= 0) return nullptr;
    if (o->kind == kDeskIMAG) {
        const auto* e = static_cast<const PICTPOOLENTRY*>(o->payload);
        return e->thumbnail ? plat::ScaledPixelMap(e->thumbnail, width, height) : nullptr;
    }
    if (o->kind == kDeskBIBO || o->kind == kDeskBLOK) {
        plat::PixelMap* p = libraryPicture(o);
        return p ? plat::ScaledPixelMap(p, width, height) : nullptr;
    }
    if (o->kind == kDeskBUTN) {
        TBButton b;
        if (!ObjOnDesk_Button(o, &b)) return nullptr;
        plat::PixelMap* map = plat::NewPixelMap(width, height);
        if (!map) return nullptr;
        if (plat::Context* c = plat::BeginContext(map)) {
            plat::SetFillColour(c, {1, 1, 1, 1});
            plat::FillRect(c, plat::RectF{0, 0, double(width), double(height)});
            b.rc = Rect{0, 0, int16_t(height), int16_t((b.uFlags & kBtnCombo) ? width - 5 : width)};
            drawButtonFace(c, b, false);
            plat::SetStrokeColour(c, {0, 0, 0, 1});
            plat::SetLineWidth(c, 1);
            plat::StrokeRect(c, plat::RectF{0.5, 0.5, width - 0.5, height - 0.5});
            plat::EndContext(c);
        }
        return map;
    }
    if (o->kind != kDeskPALO) return nullptr;
    plat::PixelMap* map = plat::NewPixelMap(width, height);
    if (!map) return nullptr;
    if (plat::Context* c = plat::BeginContext(map)) {
        // A copy of the record placed at (0, 0) with scale 1 on a temporary desk lets
        // ObjOnDesk_DrawPALO fill the map unchanged. The copy shares the payload with the
        // original, so it must not be purged.
        DeskObject at = *o;
        at.x = at.y = 0;
        at.width = int16_t(width), at.height = int16_t(height), at.scale = 1;
        DESK here;
        here.iconRect = layerIconRect;
        ObjOnDesk_DrawPALO(&at, c, &here);
        plat::SetStrokeColour(c, {0, 0, 0, 1});
        plat::SetLineWidth(c, 1);
        plat::StrokeRect(c, plat::RectF{0.5, 0.5, width - 0.5, height - 0.5});
        plat::EndContext(c);
    }
    return map;
}

// ---- The enlarged view.

namespace {

// The borderless window of the object shown enlarged and its picture (owned, except an image's thumbnail).
HWND g_enlarged = nullptr;
plat::PixelMap* g_enlargedPicture = nullptr;
// Tells ObjOnDesk_HideImage whether to dispose of the picture. A thumbnail belongs to its pool
// entry and a library picture to the cache, and freeing either here would leave a dangling pointer
// there.
bool g_enlargedOwned = false;
plat::HandlerRef g_enlargedHandler = nullptr;

plat::OSStatus enlargedProc(plat::HandlerCall*, plat::Event& e, void* window) {
    HWND w = static_cast<HWND>(window);
    // Events other than a draw request, or a request with no picture set, are reported as not
    // handled and go on to the next handler.
    if (e.eventClass() != plat::kEventClassWindow || e.eventKind() != plat::kEventWindowDrawContent || !g_enlargedPicture)
        return plat::eventNotHandledErr;
    PAINT paint;
    if (!BeginPaint(w, &paint)) return plat::noErr;
    if (plat::Context* c = BeginPortContext(paint.port)) {
        const plat::Rect b = plat::GetWindowContentBounds(w);
        const plat::RectF all{0, 0, double(b.width()), double(b.height())};
        plat::DrawPixelMap(c, g_enlargedPicture, all, nullptr, true, 1.0);
        plat::SetStrokeColour(c, {0, 0, 0, 1});
        plat::SetLineWidth(c, 1);
        plat::StrokeRect(c, plat::RectF{0.5, 0.5, all.right - 0.5, all.bottom - 0.5});
        plat::EndContext(c);
    }
    EndPaint(w, &paint);
    return plat::noErr;
}

}  // namespace

void ObjOnDesk_ShowImage(const DeskObject* o, int x, int y, const DESK* desk) {
    // Takes down an earlier view first, while the statics still describe it; setting the new
    // picture beforehand would lose the old window and a picture it owned.
    ObjOnDesk_HideImage();
    if (!o || !o->payload || !desk || !desk->window) return;
    int width = 0, height = 0;
    if (o->kind == kDeskIMAG) {
        // An image at the size of its thumbnail, which stays the entry's.
        const auto* e = static_cast<const PICTPOOLENTRY*>(o->payload);
        if (!e->thumbnail) return;
        g_enlargedPicture = e->thumbnail;
        g_enlargedOwned = false;
        width = plat::PixelMapWidth(e->thumbnail), height = plat::PixelMapHeight(e->thumbnail);
    } else if (o->kind == kDeskPALO) {
        // A palette is drawn as 16 by 16 colours, so 160 pixels give squares of 10.
        width = height = 160;
        g_enlargedPicture = ObjOnDesk_GetObjecImage(o, width, height);
        g_enlargedOwned = true;
    } else if (o->kind == kDeskBIBO || o->kind == kDeskBLOK) {
        // A library object or block at the size of its picture, which stays the desk's; one whose point of view
        // renders with the display engine rendered so, at that size.
        if ((g_enlargedPicture = libraryPicture(o))) {
            width = plat::PixelMapWidth(g_enlargedPicture), height = plat::PixelMapHeight(g_enlargedPicture);
            g_enlargedOwned = false;
            BIBOBJECT entry;
            if (ObjOnDesk_LibraryObject(o, &entry) && entry.rec.pov.renderType == 11)
                if (plat::PixelMap* rendered = ObjOnDesk_ShowImageinOGL(entry, width, height)) {
                    // The cached picture loses nothing when it is replaced here, as the cache
                    // still holds it. The rendered one belongs to this view, hence the ownership
                    // set below.
                    g_enlargedPicture = rendered;
                    g_enlargedOwned = true;
                }
        }
    } else if (o->kind == kDeskBUTN) {
        width = ObjOnDesk_ScaledWidth(*o), height = ObjOnDesk_ScaledHeight(*o);
        g_enlargedPicture = ObjOnDesk_GetObjecImage(o, width, height);
        g_enlargedOwned = true;
    }
    if (!g_enlargedPicture || width <= 0 || height <= 0) {
        g_enlargedPicture = nullptr;
        return;
    }
    // Its top-left corner at the mouse, moved left and up as far as needed to stay on the screen.
    Point p{int16_t(y), int16_t(x)};
    ClientToScreen(desk->window, &p);
    const plat::Rect screen = plat::MainScreenAvailableBounds();
    // For a screen from 0 to 1000 and a picture 160 wide, a mouse at 900 gives min(900, 840) =
    // 840. The maximum is taken last, so a picture larger than the screen starts at its left or
    // top edge.
    const int left = std::max(screen.left, std::min(int(p.h), screen.right - width));
    const int top = std::max(screen.top, std::min(int(p.v), screen.bottom - height));
    g_enlarged = plat::CreateWindow(plat::WindowClass::HelpTag, plat::Rect{left, top, left + width, top + height});
    if (!g_enlarged) {
        ObjOnDesk_HideImage();
        return;
    }
    // Installed before the window is shown, so that the first request to draw already finds the
    // handler.
    g_enlargedHandler = plat::InstallEventHandler(plat::GetWindowEventTarget(g_enlarged),
                                                  {{plat::kEventClassWindow, plat::kEventWindowDrawContent}},
                                                  enlargedProc, g_enlarged);
    plat::ShowWindow(g_enlarged);
    plat::InvalidateWindow(g_enlarged);
}

// Returns a picture of its own, which ObjOnDesk_ShowImage marks as owned and disposes of later, or
// null, in which case the cached picture stays in use.
plat::PixelMap* ObjOnDesk_ShowImageinOGL(const BIBOBJECT& entry, int width, int height) {
    Hourglass(1, 0);
    plat::PixelMap* rendered = ObjectBib_DrawEntry(entry, width, height, true);
    Hourglass(0, 0);
    // The drawing window shows its own scene again.
    if (hwndDraw && pCurPov && pCurPov->iRenderType == 11) RedrawWindow(hwndDraw, nullptr, 0, 6);
    return rendered;
}

// The order matters: first the handler, then the window, and only then the picture that the
// handler draws from. With no view open it just resets the statics, so it can be called at any
// time.
void ObjOnDesk_HideImage() {
    if (g_enlargedHandler) plat::RemoveEventHandler(g_enlargedHandler);
    g_enlargedHandler = nullptr;
    if (g_enlarged) plat::DisposeWindow(g_enlarged);
    g_enlarged = nullptr;
    if (g_enlargedOwned && g_enlargedPicture) plat::DisposePixelMap(g_enlargedPicture);
    g_enlargedPicture = nullptr;
    g_enlargedOwned = false;
}

HWND ObjOnDesk_EnlargedWindow() { return g_enlarged; }

// Returns only when the drag has ended. While it runs, the drop side can reach the object through
// ObjOnDesk_DraggedObject or ObjOnDesk_DraggedDeskObject; afterwards both answer null.
void ObjOnDesk_StartDrag(HWND w, const plat::Event& mouseDown, DESK* d, int index, bool group) {
    if (!d || index < 0 || index >= int(d->objects.size())) return;
    const DeskObject& o = d->objects[size_t(index)];
    LAYERRECT r;
    d->iconRect(&o, &r, d);
    const int width = std::max(1, r.right - r.left - (o.kind == kDeskIMAG ? 3 : 0));
    const int height = std::max(1, r.bottom - r.top - (o.kind == kDeskIMAG ? 3 : 0));
    plat::PixelMap* picture = ObjOnDesk_GetObjecImage(&o, width, height);
    if (!picture) {
        Sound(1);
        return;
    }
    DragImage image;
    image.width = width, image.height = height;
    image.rgba = plat::PixelMapRGBA(picture);
    plat::DisposePixelMap(picture);
    const std::vector<uint8_t> blob = ObjOnDesk_Serialize(&o);
    // Prepared as zeros because the blob is empty for an object that cannot be stored. The kind is
    // written again below, so it is right even then, and ObjOnDesk_DraggedObject compares it.
    std::vector<uint8_t> header(kHeader, 0);
    std::copy(blob.begin(), blob.begin() + long(std::min(blob.size(), kHeader)), header.begin());
    Endian_PutBE32(header.data() + 20, o.kind);
    // These statics must be set before tracking starts, as the drop is handled inside the drag
    // call below.
    g_dragDesk = d;
    g_dragIndex = index;
    g_dragDown = plat::GetGlobalMouse();
    g_dropTaken = false;
    Point topLeft{r.top, r.left};
    Rect rect{r.top, r.left, r.bottom, r.right};
    // A library object or block travels as its serialised library object, which other windows read; the other
    // kinds as their header, which only this program's windows understand.
    const bool library = !group && (o.kind == kDeskBIBO || o.kind == kDeskBLOK) && o.payload;
    // The group comes first: an Option drag of a library object or block carries the group flavour
    // and the plain header, not the serialised object.
    const uint32_t flavour = group ? 0x4d4f444bu : !library ? 0x4f4f444bu : o.kind == kDeskBLOK ? 0x424b4f42u : 0x504b4f42u;
    const std::vector<uint8_t> data = library ? *storedPayload(&o) : header;
    UTIL_MyDoDragWithCGImage(mouseDown, w, &topLeft, &image, &rect, nullptr, flavour, data.data(), data.size(),
                             nullptr, 0, true);
    g_dragDesk = nullptr;
    g_dragIndex = -1;
}

void ObjOnDesk_DropTaken() { g_dropTaken = true; }

namespace {

// Option and Command held on a press: every object of the pressed one's kind follows the mouse's horizontal
// moves, scaled by 1 + 0.005 a pixel and spread out from the press by as much, until the release.
void liveScale(HWND w, DESK* d, uint32_t kind, int pressX) {
    // The places at the time of the press. Each move is worked out from these and not from the
    // last result, so the rounding does not add up over a long drag.
    std::vector<int> xs;
    for (const DeskObject& o : d->objects) xs.push_back(o.x);
    for (;;) {
        const plat::TrackedMouse m = plat::WaitNextMouseEvent();
        if (m.cancelled || m.kind == plat::kEventMouseUp) break;
        if (m.kind != plat::kEventMouseDragged || m.window != w) continue;
        // Pressed at 100 with the mouse now at 140, dx is 0.2 and the scale 1.2; an object that
        // began at 150 goes to 150 + 10 = 160. The new scale replaces the former one, and vertical
        // places do not change.
        const double dx = (m.local.x - pressX) * 0.005;
        float f = float(1 + dx);
        // Reached when the mouse is more than 200 pixels to the left of the press. A negative size
        // cannot be drawn, so two beeps sound and the scale falls back to 1.
        if (f < 0) {
            Sound(1);
            Sound(1);
            f = 1;
        }
        for (size_t i = 0; i < d->objects.size() && i < xs.size(); ++i) {
            DeskObject& o = d->objects[i];
            if (o.kind != kind) continue;
            o.x = int16_t(xs[i] + int((xs[i] - pressX) * dx));
            o.scale = f;
        }
        RedrawWindow(w, nullptr, 0, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    Sound(11);
}

}  // namespace

// True when the press fell on an object, which then becomes the selection. What follows depends on
// the button and keys: live scaling with Option and Command, the enlarged view on a double click
// or with Command, otherwise a drag.
bool ObjOnDesk_LayerPress(HWND w, const plat::Event& e, int x, int y, uint32_t modifiers) {
    DESK* d = ObjOnDesk_LayerDesk();
    d->window = w;
    const int i = ObjOnDesk_ObjectAt(d, x, y);
    if (i < 0) return false;
    pObjOnDeskSelect = &d->objects[size_t(i)];
    iObjOnDeskSelectIndex = i;
    if (e.value<uint32_t>(plat::kParamMouseButton, 1) != 1) return true;  // no drag; the wheel may scale it
    // Both keys together have to be tested first, since the tests below for Command alone and for
    // Option alone would also accept the pair.
    if ((modifiers & plat::kModCmd) && (modifiers & plat::kModOption)) {
        liveScale(w, d, d->objects[size_t(i)].kind, x);
        return true;
    }
    if (e.value<uint32_t>(plat::kParamClickCount, 1) == 2 || (modifiers & plat::kModCmd)) {
        // Shown enlarged while the button is held.
        ObjOnDesk_ShowImage(&d->objects[size_t(i)], x, y, d);
        return true;
    }
    const bool group = (modifiers & plat::kModOption) != 0;
    // Read before the drag, because a drop may delete the object. For the same reason the index is
    // compared with the array's size again before the button is fired.
    const bool button = d->objects[size_t(i)].kind == kDeskBUTN;
    const plat::PointF down = plat::GetGlobalMouse();
    ObjOnDesk_StartDrag(w, e, d, i, group);
    // A button let go where it was pressed is a click on it, whether or not a drop came of it.
    const plat::PointF up = plat::GetGlobalMouse();
    // Counts as a click only if no window of this program took the drop, Option was not held and
    // the mouse moved at most 3 pixels each way between press and release.
    if (button && !group && !g_dropTaken && std::abs(up.x - down.x) <= 3 && std::abs(up.y - down.y) <= 3 &&
        i < int(d->objects.size()))
        ObjOnDesk_FireButton(&d->objects[size_t(i)], d, plat::CurrentModifiers());
    return true;
}

// True when the pointer is over an icon, whether or not something was scaled; the scale changes
// only while the third button is down. Without Option one object changes, with it all those of the
// same kind.
bool ObjOnDesk_LayerWheel(HWND w, int x, int y, int delta, uint32_t modifiers, bool thirdButtonDown) {
    DESK* d = ObjOnDesk_LayerDesk();
    d->window = w;
    for (DeskObject& o : d->objects) {
        LAYERRECT r;
        d->iconRect(&o, &r, d);
        if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) continue;
        if (!thirdButtonDown) return true;
        if (!ObjOnDesk_KindShown(d, o.kind)) continue;
        if (modifiers & plat::kModOption) {
            // The two factors are reciprocals, so one step up and one step down cancel but for
            // rounding. Places spread from the pointer: with the pointer at 100 an object at 200
            // goes to 205 on a step up.
            const double f = delta > 0 ? 1.05 : 0.95238095;
            for (DeskObject& other : d->objects) {
                if (other.kind != o.kind) continue;
                other.x = int16_t(std::lround((other.x - x) * f + x));
                other.scale = float(other.scale * f);
            }
        } else {
            o.scale = float(o.scale * (delta > 0 ? 1.05 : 0.952380952));
        }
        RedrawWindow(w, nullptr, 0, RDW_INVALIDATE);
        return true;
    }
    return false;
}

bool ObjOnDesk_LayerContextualClick(HWND w, int x, int y) {
    DESK* d = ObjOnDesk_LayerDesk();
    d->window = w;
    int hit = -1;
    // Searched from the end of the array, because the last object is painted on top and is the one
    // the user sees under the pointer.
    for (int i = int(d->objects.size()) - 1; i >= 0 && hit < 0; --i) {
        if (!ObjOnDesk_KindShown(d, d->objects[size_t(i)].kind)) continue;
        LAYERRECT r;
        d->iconRect(&d->objects[size_t(i)], &r, d);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) hit = i;
    }
    if (hit < 0) return false;
    // The desk and the selection are set before the menu is prepared, since its items are enabled
    // for the chosen object and the command picked acts on that selection.
    pDeskOfContextualClic = d;
    pObjOnDeskSelect = &d->objects[size_t(hit)];
    iObjOnDeskSelectIndex = hit;
    plat::Menu* m = UTIL_GetMenuFromNIB("VRKNibRes", "PopUpDeskObject", nullptr);
    if (!m) return true;
    Main_OnMenuEnableItems(m, false);  // what the chosen object does not take is shown disabled
    Point p{int16_t(y), int16_t(x)};
    ClientToScreen(w, &p);
    plat::PopUpMenuObjectAt(m, p.h, p.v, 0);
    plat::DisposeMenu(m);
    return true;
}

// Finds the live object behind a dropped header. Null outside a drag, when the index no longer
// fits, or when the kind at offset 20 of the header differs from that of the object. The pointer
// is good only while the drag lasts and the array is unchanged.
DeskObject* ObjOnDesk_DraggedObject(const std::vector<uint8_t>& header, DESK** desk) {
    if (!g_dragDesk || header.size() < kHeader || g_dragIndex < 0 || g_dragIndex >= int(g_dragDesk->objects.size()))
        return nullptr;
    DeskObject* o = &g_dragDesk->objects[size_t(g_dragIndex)];
    if (Endian_GetBE32(header.data() + 20) != o->kind) return nullptr;
    if (desk) *desk = g_dragDesk;
    return o;
}

plat::PointF ObjOnDesk_DragOrigin() { return g_dragDown; }

// The same lookup for a caller that has no header to compare, so it trusts the drag statics and
// checks the index alone.
DeskObject* ObjOnDesk_DraggedDeskObject(DESK** desk) {
    if (!g_dragDesk || g_dragIndex < 0 || g_dragIndex >= int(g_dragDesk->objects.size())) return nullptr;
    if (desk) *desk = g_dragDesk;
    return &g_dragDesk->objects[size_t(g_dragIndex)];
}

bool ObjOnDesk_DropImageOnDrawing(const DeskObject* o, int x, int y) {
    // Conditions that end the drop before anything is recorded: the object must be an image with a
    // payload, and there must be a current layer that is not locked. The image must also be open,
    // as tested below.
    if (!o || o->kind != kDeskIMAG || !o->payload || !pLayerCur || LAY_IsLocked(pLayerCur)) return false;
    const auto* e = static_cast<const PICTPOOLENTRY*>(o->payload);
    if (!(e->flags & POOLF_OPEN)) return false;
    // Recorded before the first change, since a node may be added below as well as the dimension;
    // undo then brings back both.
    Undo_AddToUndo(pLayerCur->iNum, 1, 468, 1, UNDO_NODES | UNDO_DIMENSIONS | UNDO_SELECTION);
    CDS style;
    // When the current dimension type is already 10, its style is kept and only the picture
    // changes; otherwise a fresh style is set to that type. Either way the style has to be freed
    // on each path out, including the failed one.
    if (Cotation_GetCurrentType() == 10) {
        Cotation_GetStyle(&style);
    } else {
        Cotation_CDSInit(&style);
        style.iType = 10;
    }
    std::memset(style.Picture.szName, 0, sizeof style.Picture.szName);
    std::memcpy(style.Picture.szName, e->szName, std::min(std::strlen(e->szName), sizeof style.Picture.szName - 1));
    style.Picture.iPoolId = e->iPoolId;
    std::memcpy(style.Picture.fileSpec, e->fileSpec, sizeof style.Picture.fileSpec);
    if (!(style.Picture.flScale > 0)) style.Picture.flScale = 1;
    // On the selected nodes, else on a new node at the point under the pointer.
    std::vector<CLICKNODE> picks;
    const SELLIST& sel = pLayerCur->selNode;
    for (int k = 0; k < sel.iNb; ++k) {
        const int n = sel.pList[k];
        // The selection is a list of node numbers; one that is outside the layer's present nodes
        // is skipped so that the array is not read out of bounds.
        if (n < 0 || n >= pLayerCur->iNbNode) continue;
        CLICKNODE c;
        c.x = pLayerCur->pNode[n].x, c.y = pLayerCur->pNode[n].y, c.z = pLayerCur->pNode[n].z;
        c.iNode = n, c.layer = c.layerCur = pLayerCur, c.iKind = 1;
        picks.push_back(c);
    }
    if (picks.empty()) {
        float w[5] = {0, 0, 0, 0, 0};
        const bool seen = Model_GetWorldCoord(float(x), float(y), w, &rectDrawWin) == 1;
        // Node_AddLone puts the new node at the end, so its number is the count less one. It is
        // tried only when the point under the mouse could be turned into a place in the model.
        const int n = seen && Node_AddLone(pLayerCur, w[0], w[1], w[2], 0) ? pLayerCur->iNbNode - 1 : -1;
        if (n < 0) {
            Sound(2);
            Cotation_CDSFree(&style);
            return false;
        }
        CLICKNODE c;
        c.x = w[0], c.y = w[1], c.z = w[2], c.xs = float(x), c.ys = float(y);
        c.iNode = n, c.layer = c.layerCur = pLayerCur, c.iKind = 1;
        picks.push_back(c);
    }
    const int made = Cotation_Add(pLayerCur, int(picks.size()), 0, int(picks.size()), picks.data(), &style);
    Cotation_CDSFree(&style);
    if (pCurPov) pCurPov->dwFlags |= 0x10000;  // image dimensions shown
    File_FileNeedSave(1);
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 14);
    return made == 1;
}

// ---- Library objects, blocks and buttons taken off the desk.

int ObjOnDesk_ExtractBIBOToLayer(const DeskObject* o, const BIBOBJECT* given, int layerNumber, bool recordUndo) {
    // Takes the entry given, else decodes it from the desk object, so `o` may be null when `given`
    // is not. Answers 1 once the object is in the layer, and 0 for a layer that is missing or
    // locked or an entry that cannot be read.
    BIBOBJECT entry;
    if (given) entry = *given;
    else if (!ObjOnDesk_LibraryObject(o, &entry)) return 0;
    LAYER* l = LAY_GetPtr(layerNumber);
    if (!l || LAY_IsLocked(l)) return 0;
    if (recordUndo) Undo_AddToUndo(l->iNum, 1, 630, 1, UNDO_ALL);
    Selection_Free(nullptr);
    // New nodes are added behind the existing ones, so this count separates them: with 10 before
    // and 14 after, nodes 10 to 13 are the ones selected. ObjOnDesk_MakeInstanceOfSelection
    // depends on that selection.
    const int before = l->iNbNode;
    if (ObjectBib_ReadIntoLayerWithInsertionSettings(entry, l) != 1) return 0;
    for (int n = before; n < l->iNbNode; ++n) Selection_AddNode(l, n, 0, 0, 0);
    if (iSelMode == 1) Facet_CreateSelectionWithNodeSelection();
    ObjectManager_ResetNeeded(0xffff);
    File_FileNeedSave(1);
    Model_Calcul(5, &rectDrawWin);
    return 1;
}

void ObjOnDesk_MakeInstanceOfSelection(const BIBOBJECT& entry) {
    // The object the selection designates, else one made over the selected nodes.
    int slot = -1, index = -1;
    LAYER* layer = nullptr;
    OBJECT* whole = nullptr;
    if (Object_ObjectFlagBySelection(1, &slot, &index, 1) == 1 && slot >= 0 && (layer = pLayer[slot]) && index >= 0 &&
        index < layer->iNbObject)
        whole = &layer->pObject[index];
    if (!whole && (layer = pLayerCur) && layer->selNode.iNb > 0) {
        const int before = layer->iNbObject;
        Object_CreateFromSelection(layer, entry.rec.name, 1, 0);
        // A higher count shows that an object was really made, and it is the last one. Its address
        // is taken only now, after the creation, which may have moved the array.
        if (layer->iNbObject > before) whole = &layer->pObject[layer->iNbObject - 1];
    }
    if (!whole) return;
    whole->wFlags |= OBJ_INSTANCE;
    std::memset(whole->szName, 0, OBJECT_NAMELEN);
    plat::CopyCString(whole->szName, OBJECT_NAMELEN, entry.rec.name);
    Object_CreateNewName(whole->szName, OBJECT_NAMELEN);
    ObjectManager_ResetNeeded(0xffff);
}

bool ObjOnDesk_DropLibraryObjectOnDrawing(const std::vector<uint8_t>& blob, bool block) {
    BIBOBJECT entry;
    if (!pLayerCur || !ObjectBib_ObjectDeSerialize(blob.data(), blob.size(), &entry)) return false;
    if (!ObjOnDesk_ExtractBIBOToLayer(nullptr, &entry, pLayerCur->iNum, true)) return false;
    flScaleX = flScaleY = flScaleZ = 1;
    flRotX = flRotY = flRotZ = 0;
    // Must follow the extraction directly, while the nodes just read in are still the selection
    // that the instance is made from.
    if (block) ObjOnDesk_MakeInstanceOfSelection(entry);
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 14);
    // Put down where the next click says.
    Interactive_PlayScript(scriptTranslateBibObject, 1, 454, bPolish);
    return true;
}

// A combo opens its menu under the rectangle that ObjOnDesk_DrawBUTN stored, so it has to have
// been painted; other buttons fire their command with the modifiers given. Combos and toggles are
// redrawn afterwards because their face shows a value or state.
void ObjOnDesk_FireButton(const DeskObject* o, const DESK* desk, uint32_t modifiers) {
    TBButton b;
    if (!ObjOnDesk_Button(o, &b)) return;
    if (b.uFlags & kBtnCombo) {
        if (desk && desk->window) XToolBar_PopComboMenu(desk->window, b, true);
        if (desk) ObjOnDesk_InvalIcon(o, desk);  // the value chosen shows
        return;
    }
    XToolBar_Fire(b, true, modifiers);
    if (desk && (b.uFlags & kBtnToggle)) ObjOnDesk_InvalIcon(o, desk);
}

// Chooses the area the picture covers: the whole drawing window, or the box around the selection
// with 10 pixels added on each side, so that a box of 100 by 50 gives 120 by 70. `area` may be
// null; otherwise it receives the area used.
void ObjOnDesk_PictureOfSelection(BIBOBJECT* entry, bool selected, MODELRECT* area) {
    MODELRECT shown = rectDrawWin;
    const int W = rectDrawWin.right - rectDrawWin.left, H = rectDrawWin.bottom - rectDrawWin.top;
    MODELRECT box{};
    if (selected && Model_CalculSelectionImageExtrema(&box)) {
        const int bw = box.right - box.left, bh = box.bottom - box.top;
        // An empty box, or one whose surface exceeds that of the window, is not used and the
        // window's area stands.
        if (bw > 0 && bh > 0 && bw * bh <= W * H)
            shown = MODELRECT{int16_t(box.top - 10), int16_t(box.left - 10), int16_t(box.bottom + 10), int16_t(box.right + 10)};
    }
    // Each side is at least 16 pixels, so a very small window still gives a picture.
    ObjectBib_ObjectCreatePicture(std::max(shown.right - shown.left, 16), std::max(shown.bottom - shown.top, 16), entry);
    if (area) *area = shown;
}

bool ObjOnDesk_EntryOfSelection(const char* name, BIBOBJECT* entry, MODELRECT* area) {
    // The given name is only a fallback: when the selection designates one object that has a name,
    // that name is taken. Its length is bounded, so a field without a terminator is not overrun.
    std::string taken = name ? name : "";
    int slot = -1, index = -1;
    if (Object_ObjectFlagBySelection(1, &slot, &index, 1) == 1 && slot >= 0 && pLayer[slot] && index >= 0 &&
        index < pLayer[slot]->iNbObject && pLayer[slot]->pObject[index].szName[0])
        taken.assign(pLayer[slot]->pObject[index].szName, strnlen(pLayer[slot]->pObject[index].szName, OBJECT_NAMELEN - 1));
    if (!ObjectBib_MakeEntryFromSelection(taken.c_str(), entry)) return false;
    ObjOnDesk_PictureOfSelection(entry, true, area);
    return true;
}

bool ObjectBib_Object_PutOnDesk(const char* name) {
    bool selected = false;
    // A single layer with a selected node is enough to make the entry from the selection; with
    // none, the current layer is taken whole.
    if (pLayer)
        for (int s = iFirstLayer; s <= iLastLayer; ++s) selected = selected || (pLayer[s] && pLayer[s]->selNode.iNb > 0);
    BIBOBJECT entry;
    if (!selected) {
        // The current layer whole.
        if (!pLayerCur || pLayerCur->iNbNode <= 0) {
            Sound(1);
            return false;
        }
        // Stays zero when there is no current point of view, so the record is still filled with
        // defined bytes.
        uint8_t pov[kPovSize] = {};
        if (pCurPov) POV_LiveToStored(*pCurPov, nullptr, pov);
        ObjectBib_InitRecord(&entry, name, kBibKindObject, iWorldUnitCode, flCotationViewScale, pov);
        // Changed after ObjectBib_InitRecord, which receives the point of view; done earlier,
        // these values would be replaced by it.
        entry.rec.pov.layerCount = 0;
        entry.rec.pov.layerListSlot = 0;
        entry.rec.pov.value260 = 506;
        entry.rec.pov.viewKind = iLastShow;
        if (!ObjectBib_LayerToEntryModel(pLayerCur, &entry)) {
            Sound(1);
            return false;
        }
        ObjOnDesk_PictureOfSelection(&entry, false);
    } else if (!ObjOnDesk_EntryOfSelection(name, &entry)) {
        Sound(1);
        return false;
    }
    DESK* d = ObjOnDesk_LayerDesk();
    DeskObject o;
    ObjOnDesk_Make(&o, kSourceBOBJ, &entry, kBibEntrySize, 5, 5, kOriginLIBI, 0, 0);
    // Switched on so that the new icon is seen at once even if library objects were hidden on the
    // desk.
    bDisplayObjsOnDesk = 1;
    ObjOnDesk_InvalIcon(ObjOnDesk_Add(o, d), d);
    if (d->window) plat::InvalidateWindowRect(d->window, plat::Rect{5, 5, 50, 50});
    return true;
}

// ---- Commands.

void ObjOnDesk_ExecuteFunc(int32_t id, DESK* desk) {
    if (!desk || !desk->iconRect) return;
    // The index is checked at each command because objects may have been deleted since the click
    // that set it. With no valid selection the command does nothing.
    if (iObjOnDeskSelectIndex < 0 || iObjOnDeskSelectIndex >= int(desk->objects.size())) return;
    DeskObject* o = &desk->objects[size_t(iObjOnDeskSelectIndex)];
    auto* entry = o->kind == kDeskIMAG ? static_cast<PICTPOOLENTRY*>(o->payload) : nullptr;
    switch (id) {
        case 1051:
            ObjOnDesk_InvalIcon(o, desk);
            o->scale = float(double(o->scale) * 1.3);
            ObjOnDesk_InvalIcon(o, desk);
            break;
        case 1052:
            ObjOnDesk_InvalIcon(o, desk);
            // The reciprocal of 1.3, so this command takes back one step of the enlargement above.
            o->scale = float(double(o->scale) * 0.7692307692307692);
            ObjOnDesk_InvalIcon(o, desk);
            break;
        case 1053:
            ObjOnDesk_InvalIcon(o, desk);
            o->scale = 1;
            if (entry) entry->flags &= ~uint32_t(POOLF_HIGHLIGHT);
            ObjOnDesk_InvalIcon(o, desk);
            break;
        case 1054:
            if (!entry || !entry->thumbnail || o->width <= 0) break;
            ObjOnDesk_InvalIcon(o, desk);
            // Scales the icon to the width of the thumbnail in pixels: an icon 32 wide with a
            // thumbnail of 128 gets scale 4.
            o->scale = float(plat::PixelMapWidth(entry->thumbnail)) / float(o->width);
            ObjOnDesk_InvalIcon(o, desk);
            break;
        case 1055:
            if (entry && UTIL_FSRefIsValid(&entry->ref)) plat::ShowInViewer(entry->ref.path);
            break;
        case 1056:
        case 1057: {
            // Each object of the same kind is placed against the one before it, starting from the
            // selected one. With that at (10, 20) and 32 by 32, the next, 24 high, goes to x 47
            // and y 28 in a row, the bottoms level; in a column it goes to x 10 and y -9, above
            // it.
            const DeskObject* prev = o;
            for (DeskObject& other : desk->objects) {
                if (&other == o || other.kind != o->kind) continue;
                ObjOnDesk_InvalIcon(&other, desk);
                if (id == 1056) {
                    other.x = int16_t(prev->x + 5 + ObjOnDesk_ScaledWidth(*prev));
                    other.y = int16_t(prev->y + ObjOnDesk_ScaledHeight(*prev) - ObjOnDesk_ScaledHeight(other));
                } else {
                    other.x = prev->x;
                    other.y = int16_t(prev->y - 5 - ObjOnDesk_ScaledHeight(other));
                }
                ObjOnDesk_InvalIcon(&other, desk);
                prev = &other;
            }
            break;
        }
        case 1058: {
            LAYERRECT r;
            // The rectangle is taken before the deletion, after which `o` no longer points at this
            // object.
            desk->iconRect(o, &r, desk);
            ObjOnDesk_Delete(iObjOnDeskSelectIndex, desk);
            if (desk->window) plat::InvalidateWindowRect(desk->window, plat::Rect{r.left - 2, r.top - 2, r.right + 2, r.bottom + 2});
            File_FileNeedSave(1);
            ObjectBib_Block_UpdateFromExternalCommand(1);
            break;
        }
        case 1059:
            ObjOnDesk_Rename(o);
            break;
        case 1147:
            BLOCKS_CreateABlockFromDeskObject(o);
            ObjectBib_Block_UpdateFromExternalCommand(1);
            break;
        case 1088:
            for (DeskObject& other : desk->objects) {
                if (other.kind != o->kind) continue;
                ObjOnDesk_InvalIcon(&other, desk);
                other.scale = 1;
                if (other.kind == kDeskIMAG && other.payload)
                    static_cast<PICTPOOLENTRY*>(other.payload)->flags &= ~uint32_t(POOLF_HIGHLIGHT);
                ObjOnDesk_InvalIcon(&other, desk);
            }
            break;
        default: break;
    }
}

namespace {

// The object whose name the open dialog edits, set by ObjOnDesk_Rename for the length of the modal
// loop. It points at the caller's record, so the desk's array must not change meanwhile.
DeskObject* g_renamed = nullptr;

// Cancel ends the dialog with 0 and an accepted name with 1. A refused name beeps and leaves the
// dialog open with the text in place, so the user can correct it.
plat::OSStatus renameHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    HWND w = static_cast<HWND>(user);
    const int item = DialogItemOfControlEvent(w, e);
    if (item < 1) return plat::eventNotHandledErr;
    ControlRef hit = GETDITEM(w, item);
    if (hit == GrabCRef(w, kSigCancel, 0)) {
        UTIL_EndModalDialog(w, 0);
        return plat::noErr;
    }
    if (hit != GrabCRef(w, kSigOK, 0)) return plat::eventNotHandledErr;
    // An image's name as typed, in UTF-8 and whole (a file's name), a block's, a library entry's and a palette's in
    // UTF-8 too; a button's, the text of its command, in the program's Mac Roman.
    ControlRef field = GrabCRef(w, plat::FourCCFromText("LNam"), 0);
    const bool written = g_renamed && g_renamed->kind != kDeskBUTN;
    // A button's label is its command's text, which the menus and tooltips read in Western letters only: a label
    // with other letters is refused with its reason rather than kept with "?" in their place.
    std::string western;
    if (!written && !plat::Utf8ToMacRoman(plat::GetControlText(field), western)) {
        Sound(2);
        MessageBoxText(w, "The label \u201c" + plat::GetControlText(field) +
                              "\u201d cannot be used: a command's text is written in Western letters, digits and signs.",
                       UTIL_MacRomanToUtf8(LS(402)), MB_ONEBUTTON);
        return plat::noErr;
    }
    char text[kFieldBufferSize] = {};
    if (!written) Edit_GetTextCtl(field, text, sizeof text);
    std::string s = written ? plat::GetControlText(field) : std::string(text);
    const size_t a = s.find_first_not_of(" \t");
    // Cuts the blanks at both ends, so " a b " becomes "a b"; a name of blanks alone becomes empty
    // and is refused below.
    s = a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(" \t") - a + 1);
    // Library objects, blocks (cut between letters) and palettes keep 39 bytes; an image keeps its whole file name.
    if (g_renamed && g_renamed->kind == kDeskBUTN) s = s.substr(0, 39);
    else if (g_renamed && g_renamed->kind != kDeskIMAG) s = plat::CutUtf8(s, 39);
    if (s.empty() || !g_renamed || !ObjOnDesk_SetObjectName(g_renamed, s.c_str())) {
        Sound(2);
        return plat::noErr;
    }
    UTIL_EndModalDialog(w, 1);
    return plat::noErr;
}

}  // namespace

// True only when a new name was accepted. The call returns after the dialog is closed; the handler
// has by then stored the name through ObjOnDesk_SetObjectName.
bool ObjOnDesk_Rename(DeskObject* o) {
    if (!o || !o->payload) return false;
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_Rename", "Rename", &w)) return false;
    char name[256] = {};
    ObjOnDesk_GetObjectName(o, name);
    // An image is shown by its file's name as written.
    const std::string shown = o->kind == kDeskIMAG
                                  ? plat::StoredNameToUtf8(static_cast<const PICTPOOLENTRY*>(o->payload)->szName)
                                  : ObjOnDesk_ShownName(o);
    ControlRef label = GrabCRef(w, plat::FourCCFromText("LRen"), 0);
    char title[kFieldBufferSize] = {};
    // The label's own text is a template: it is read first and then set again with the present
    // name filled in.
    Static_GetTextCtrl(label, title, sizeof title);
    plat::SetControlText(label, UTIL_ShownParamText(title, shown));
    if (HWND lw = plat::GetControlWindow(label)) plat::InvalidateWindow(lw);
    ControlRef field = GrabCRef(w, plat::FourCCFromText("LNam"), 0);
    plat::SetControlText(field, shown);
    g_renamed = o;
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                                                   {{plat::kEventClassControl, plat::kEventControlHit}}, renameHandler, w);
    if (hwndDraw) CenterDialog(w, hwndDraw);
    plat::SetKeyboardFocus(w, field);
    const int result = UTIL_ShowModalDialog(w, true);
    // The handler is removed while its window still exists, and the pointer it uses is cleared
    // last.
    plat::RemoveEventHandler(h);
    UTIL_CloseModalDialog(w, true);
    g_renamed = nullptr;
    return result == 1;
}

void ObjOnDesk_ExtractPALOToCurPal(const DeskObject* o) {
    if (!o || o->kind != kDeskPALO || !o->payload) return;
    const auto* p = static_cast<const PALETTE*>(o->payload);
    // Null once the colours have been freed; the current palette then stays as it is.
    if (!p->palette) return;
    // 256 colours of 4 bytes in the order red, green, blue, flags, copied field by field so that
    // the result does not depend on the layout of PALETTEENTRY.
    uint8_t bytes[1024];
    for (int i = 0; i < 256; ++i) {
        bytes[4 * i] = p->palette[i].red;
        bytes[4 * i + 1] = p->palette[i].green;
        bytes[4 * i + 2] = p->palette[i].blue;
        bytes[4 * i + 3] = p->palette[i].flags;
    }
    Pal_SetCurrentColours(bytes);
    File_FileNeedSave(1);
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 14);
    if (hwndLayer) RedrawWindow(hwndLayer, nullptr, 0, 14);
}
