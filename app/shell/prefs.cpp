// The preferences store over the platform's preference domains.
#include "dimensions/cotstylefile.h"
#include "dimensions/cotpalette.h"
#include "sculpt/beveltool.h"
#include "sculpt/insetprofile.h"
#include "sculpt/pushtool.h"
#include "sculpt/quadconnect.h"
#include "sculpt/sculpt3d.h"
#include "shell/prefs.h"
#include "managers/layerslices.h"
#include "viewpoints/animation.h"
#include "display/sunstudy/heliodon.h"
#include "display/sunstudy/movie.h"
#include "modelling/altitude.h"
#include "modelling/explode.h"
#include "modelling/glyph.h"
#include "modelling/numrect.h"

#include "dimensions/cotation.h"
#include "documents/autosave.h"
#include "panels/userscale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "drawing/drawwin.h"
#include "interactive/thickpoly.h"
#include "modelling/facetopts.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "panels/grid.h"
#include "panels/linestyle.h"
#include "panels/notebook.h"
#include "platform/files.h"
#include "platform/system.h"
#include "shell/bigendian.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "shell/variables.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/zoom.h"
#include "windowing/msgbox.h"
#include "windowing/timers.h"

// Domain read at start-up in place of szPrefFile when that one's "Favourites" flag is set and this
// one's file exists. Prefs_FavouritesExist derives the file name from this string, so changing it
// makes the favourites already stored unreachable.
const char* const kFavouritesDomain = "com.brindel.user.favourites";
// Receives a copy of just the four screen resolution and correction values at each save. No
// function here reads it back.
const char* const kCompanionDomain = "com.Brindel.Quillport";

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the four bytes at the end, so a record is built by a chain of Put calls whose order is
// the stored layout. Signed fields are cast to uint32_t by the callers and cast back on reading:
// -1 goes out as FF FF FF FF and returns as -1.
void Put32(Bytes& b, uint32_t v) {
    uint8_t t[4];
    BE_Put32(t, v);
    b.insert(b.end(), t, t + 4);
}
void Put16(Bytes& b, uint16_t v) {
    uint8_t t[2];
    BE_Put16(t, v);
    b.insert(b.end(), t, t + 2);
}
void PutFloat(Bytes& b, float f) {
    uint8_t t[4];
    BE_PutFloat(t, f);
    b.insert(b.end(), t, t + 4);
}
void PutDouble(Bytes& b, double d) {
    uint8_t t[8];
    BE_PutDouble(t, d);
    b.insert(b.end(), t, t + 8);
}
// ---- Records with their stored layouts.

constexpr int kNodeColorSize = 6;
// Six 32-bit fields of 4 bytes each, which SaveLineStyle writes and LoadLineStyle reads at offsets
// 0, 4, 8, 12, 16 and 20.
constexpr int kLineStyleSize = 24;
// Stored width of the operator's name, terminator included, so at most 39 characters of text
// survive a save.
constexpr int kOperatorSize = 40;
static_assert(sizeof(LINESTYLE) == kLineStyleSize, "the line style is stored as 24 bytes");

void SaveNodeColor(Bytes& b) {
    Put16(b, NodeRGBColor.red);
    Put16(b, NodeRGBColor.green);
    Put16(b, NodeRGBColor.blue);
}
// The size is tested before any component is assigned, so a refused value leaves all three as they
// were. The components sit at offsets 0, 2 and 4 in the order SaveNodeColor writes them.
bool LoadNodeColor(const Bytes& b) {
    if (b.size() != kNodeColorSize) return false;
    NodeRGBColor.red = BE_Get16(&b[0]);
    NodeRGBColor.green = BE_Get16(&b[2]);
    NodeRGBColor.blue = BE_Get16(&b[4]);
    return true;
}

void SaveLineStyle(Bytes& b) {
    const LINESTYLE& s = csCurrentStyle;
    // The order of this list is the stored layout. A field added, dropped or moved here must
    // change the offsets in LoadLineStyle and the size constant with it, or styles already stored
    // are read into the wrong fields.
    for (int32_t v : {s.iColor, s.iPen, s.iLineType, s.iKind, s.iLayerStyle, int32_t(s.dwFlags)}) Put32(b, uint32_t(v));
}
bool LoadLineStyle(const Bytes& b) {
    if (b.size() != kLineStyleSize) return false;
    // Decoded into a local and assigned in one go once complete. The field values themselves are
    // not range-checked here.
    LINESTYLE s;
    s.iColor = int32_t(BE_Get32(&b[0]));
    s.iPen = int32_t(BE_Get32(&b[4]));
    s.iLineType = int32_t(BE_Get32(&b[8]));
    s.iKind = int32_t(BE_Get32(&b[12]));
    s.iLayerStyle = int32_t(BE_Get32(&b[16]));
    s.dwFlags = BE_Get32(&b[20]);
    csCurrentStyle = s;
    return true;
}

// The pen table: its count and its 16 entries of a flag byte, 3 padding bytes and a width (132 bytes).
void SaveUserPens(Bytes& b) {
    Bytes stored = LineStyle_NatifSaveBytes(&tabUserPens);
    // Forces the stored length to exactly 132 = 4 + 16 * (1 + 3 + 4), padding with zeros if the
    // image is shorter, because LoadUserPens refuses every other length.
    stored.resize(132, 0);
    b.insert(b.end(), stored.begin(), stored.end());
}
bool LoadUserPens(const Bytes& b) {
    if (b.size() != 132) return false;
    // Parsing starts from a copy of the present table, so a failed parse or a table with a count
    // of 0 leaves tabUserPens untouched.
    USERPENSIZE pens = tabUserPens;
    if (!LineStyle_NatifLoadBytes(b.data(), b.size(), &pens) || pens.iNb == 0) return false;
    tabUserPens = pens;
    return true;
}
void SaveNoteBook(Bytes& b) {
    const std::vector<uint8_t> image = NoteBook_PreferenceImage();
    b.insert(b.end(), image.begin(), image.end());
}
// Size and content checks are left to NoteBook_ReadPreferenceImage. Its result goes back through
// LoadScalar like that of the other records.
bool LoadNoteBook(const Bytes& b) { return NoteBook_ReadPreferenceImage(b.data(), b.size()); }

// Adds up the fields in the order SaveMouseConfig writes them: mode 4, two zoom doubles 16, two
// pan steps 8, nine buttons with three keys each 108, nine button commands 36 and 12 reserved
// bytes. The total is 184, and the fixed offsets in LoadMouseConfig depend on it.
static_assert(kMouseConfigStoredSize == 4 + 8 + 8 + 4 + 4 + 9 * 3 * 4 + 9 * 4 + 12,
              "the mouse configuration is stored as 184 bytes");
void SaveMouseConfig(Bytes& b) {
    Put32(b, uint32_t(MouseConfig.iWheelMode));
    PutDouble(b, MouseConfig.flZoomStep);
    PutDouble(b, MouseConfig.flZoomStepShift);
    Put32(b, uint32_t(MouseConfig.iPanStep));
    Put32(b, uint32_t(MouseConfig.iPanStepShift));
    for (const auto& key : MouseConfig.buttonKey)
        for (int32_t v : key) Put32(b, uint32_t(v));
    for (int32_t v : MouseConfig.buttonCommand) Put32(b, uint32_t(v));
    // The reserved bytes are carried through unchanged, so whatever a stored value holds there
    // survives a load followed by a save.
    b.insert(b.end(), MouseConfig.reserved, MouseConfig.reserved + sizeof MouseConfig.reserved);
}
// Everything that can be refused is checked before the first assignment to MouseConfig, so a bad
// value cannot leave it half updated. The button keys and commands are taken as they are stored.
bool LoadMouseConfig(const Bytes& b) {
    if (b.size() != kMouseConfigStoredSize) return false;
    // A wheel mode, zoom factors per wheel step above 1 and pan steps in pixels, each within what a wheel can mean.
    double zoom = BE_GetDouble(&b[4]), zoomShift = BE_GetDouble(&b[12]);
    const int32_t mode = int32_t(BE_Get32(&b[0]));
    const int32_t pan = int32_t(BE_Get32(&b[20])), panShift = int32_t(BE_Get32(&b[24]));
    // Written as the negation of the accepted range so that a NaN is refused too: each comparison
    // with NaN is false, which makes the negated test true. A factor of exactly 1 is refused
    // because it would not zoom at all.
    if (!(zoom > 1 && zoom <= 100) || !(zoomShift > 1 && zoomShift <= 100)) return false;
    if (mode < 0 || mode > 16 || pan < 1 || pan > 100000 || panShift < 1 || panShift > 100000) return false;
    MouseConfig.iWheelMode = int32_t(BE_Get32(&b[0]));
    MouseConfig.flZoomStep = zoom;
    MouseConfig.flZoomStepShift = zoomShift;
    MouseConfig.iPanStep = int32_t(BE_Get32(&b[20]));
    MouseConfig.iPanStepShift = int32_t(BE_Get32(&b[24]));
    // Running offset past the mode, the two doubles and the two pan steps: 4 + 16 + 8 = 28. The 27
    // keys take it to 136 and the nine commands to 172, where the 12 reserved bytes begin and end
    // the record at 184.
    size_t at = 28;
    for (auto& key : MouseConfig.buttonKey)
        for (int32_t& v : key) v = int32_t(BE_Get32(&b[at])), at += 4;
    for (int32_t& v : MouseConfig.buttonCommand) v = int32_t(BE_Get32(&b[at])), at += 4;
    std::memcpy(MouseConfig.reserved, &b[at], sizeof MouseConfig.reserved);
    return true;
}

// The table of user scales (404 bytes, big-endian).
void SaveUserScales(Bytes& b) {
    const std::vector<uint8_t> t = UserScale_PrefBytes();
    b.insert(b.end(), t.begin(), t.end());
}
// The whole value and its length are handed over, so UserScale_FromPrefBytes decides whether the
// table is accepted.
bool LoadUserScales(const Bytes& b) { return UserScale_FromPrefBytes(b.data(), b.size()); }

// The grid settings, in the record's stored (big-endian) form.
void SaveGrid(Bytes& b) {
    uint8_t r[kGridRecordSize];
    // The globals are gathered into the record in native byte order and then converted in place.
    // The two steps cannot be swapped, since the first one fills the buffer that the second one
    // converts.
    Grille_GlobalsToGRID(r);
    Grille_ConvertEndian(r);
    b.insert(b.end(), r, r + sizeof r);
}
bool LoadGrid(const Bytes& b) {
    if (b.size() != size_t(kGridRecordSize)) return false;
    uint8_t r[kGridRecordSize];
    // Works on a copy because the conversion is done in place and the stored bytes are const.
    std::memcpy(r, b.data(), sizeof r);
    Grille_ConvertEndian(r);
    // The check comes after the byte order conversion, as it has to see native numbers, and before
    // Grille_GRIDtoGlobals, so that a refused record leaves the current grid alone.
    if (!Grille_RecordIsSound(r)) return false;
    Grille_GRIDtoGlobals(r);
    return true;
}

// The match settings: the 40-byte record with its numbers big-endian; a longer value is read by its first 40 bytes.
void SaveMatch(Bytes& b) {
    // The record is written as a mix of raw memory and converted numbers: bytes 0 to 11, 16 to 19
    // and 36 to 39 are copied as they lie, while the integers at 12, 20 and 24 and the double at
    // 28 go out big-endian. The pieces add up to 12 + 4 + 4 + 4 + 4 + 8 + 4 = 40, so MATCHINFO
    // must keep exactly these offsets.
    const uint8_t* m = reinterpret_cast<const uint8_t*>(&match);
    b.insert(b.end(), m, m + 12);
    Put32(b, uint32_t(match.iAperture));
    b.insert(b.end(), m + 16, m + 20);
    Put32(b, uint32_t(match.iDivisions));
    Put32(b, uint32_t(match.reserved24));
    PutDouble(b, match.dfMatchDistance);
    b.insert(b.end(), m + 36, m + 40);
}
bool LoadMatch(const Bytes& b) {
    if (b.size() < sizeof(MATCHINFO)) return false;
    // The distance and the aperture are decoded straight from their stored offsets and checked
    // before the record is built. An aperture of 0 or 15, or an infinite distance, refuses the
    // whole record and keeps the current match.
    const double distance = BE_GetDouble(&b[28]);
    const int32_t aperture = int32_t(BE_Get32(&b[12]));
    if (!std::isfinite(distance) || aperture < 1 || aperture > 14) return false;
    MATCHINFO m;
    // Copies all 40 bytes to bring in the raw parts, which leaves the four numbers in stored byte
    // order. The assignments that follow replace each of them with its decoded value, so this copy
    // has to come first.
    std::memcpy(&m, b.data(), sizeof m);
    m.iAperture = aperture;
    m.iDivisions = int32_t(BE_Get32(&b[20]));
    m.reserved24 = int32_t(BE_Get32(&b[24]));
    m.dfMatchDistance = distance;
    match = m;
    return true;
}

// A text of fixed width (the operator's name): always `width` bytes, zero-padded.
void SaveOperator(Bytes& b) {
    char text[kOperatorSize] = {0};
    // Cuts a longer name at 39 characters and terminates it. The bytes after the text stay zero
    // from the initialiser, so the stored value holds no stray memory.
    std::snprintf(text, sizeof text, "%s", CurrentOperators);
    b.insert(b.end(), text, text + sizeof text);
}
bool LoadOperator(const Bytes& b) {
    // Requires a zero somewhere in the 40 bytes, so that what is copied into CurrentOperators is a
    // terminated string.
    if (b.size() != kOperatorSize || std::memchr(b.data(), 0, b.size()) == nullptr) return false;
    std::memcpy(CurrentOperators, b.data(), b.size());
    return true;
}

// A text stored with its terminator.
void SaveLibrary(Bytes& b) {
    // Measures at most one less than the buffer size. With the terminator added, the stored text
    // is then no longer than szCurBibName, which is the limit LoadLibrary sets.
    size_t n = strnlen(szCurBibName, sizeof szCurBibName - 1);
    b.insert(b.end(), szCurBibName, szCurBibName + n);
    b.push_back(0);
}
bool LoadLibrary(const Bytes& b) {
    // The last byte must be the terminator, so the copied text always ends inside the buffer. An
    // empty name is stored as one zero byte, so a value with no bytes at all is malformed and
    // refused.
    if (b.empty() || b.size() > sizeof szCurBibName || b.back() != 0) return false;
    std::memcpy(szCurBibName, b.data(), b.size());
    return true;
}

// The autosave folder the user chose, as UTF-8 bytes (none: the program's own).
void SaveAutoSaveFolder(Bytes& b) { b.insert(b.end(), szAutoSaveFolder.begin(), szAutoSaveFolder.end()); }
// An empty value is accepted and clears the folder, which is how "none chosen" is read back. A
// zero byte is refused because it would cut the path short wherever it is used as a C string.
bool LoadAutoSaveFolder(const Bytes& b) {
    if (b.size() > 4096 || std::find(b.begin(), b.end(), uint8_t(0)) != b.end()) return false;
    szAutoSaveFolder.assign(b.begin(), b.end());
    return true;
}

// The kind fixes both the C++ type behind an entry's address and the stored size: 1, 2, 4, 4 and 8
// bytes for the numbers. For a record, the entry's own functions decide.
enum PrefKind { kPrefByte, kPrefInt16, kPrefInt32, kPrefFloat, kPrefDouble, kPrefRecord };

// A number is read only inside its meaningful range [lo, hi] (a byte is a flag, 0 or 1): anything else leaves the
// global at its default, as a value of the wrong size does.
struct PrefEntry {
    // The key is the name under which the value lies in users' stored preferences. Changing its
    // spelling, odd or not, loses the stored setting and leaves the default.
    const char* key;
    PrefKind kind;
    // Must point to a variable of exactly the type that kind names, because SaveScalar and
    // LoadScalar cast this pointer without any check. An int32 variable entered as a byte would
    // have one of its four bytes read and written. Null for records.
    void* address;
    // Inclusive bounds, applied on loading and not on saving. The defaults suit flags: an integer
    // or float entry that leaves them out would accept nothing outside 0 to 1. Records do not use
    // them.
    double lo = 0, hi = 1;
    // Set for records and null for numbers. The function puts the stored form into the buffer it
    // gets, which SaveFixed hands over empty.
    void (*save)(Bytes&) = nullptr;
    // Returns false when it refuses the bytes.
    bool (*load)(const Bytes&) = nullptr;
    // The entry is saved like the others but skipped by Prefs_LoadFrom and left out of
    // Prefs_KeyNames, so the variable starts each session with the program's own value.
    bool writtenOnly = false;
};

// The pattern of the records from here on: the module that owns the settings writes its stored
// form into a buffer of fixed size, and the whole buffer is appended. The layout and the checks on
// loading stay with that module, so a change there must keep the size constant in step.
void SaveNumRect(Bytes& b) {
    uint8_t stored[kNumericRectStoredSize];
    NumRect_Store(stored);
    b.insert(b.end(), stored, stored + kNumericRectStoredSize);
}
bool LoadNumRect(const Bytes& b) { return NumRect_Load(b.data(), int(b.size())); }

void SaveExplode(Bytes& b) {
    uint8_t stored[kObjectExplodeStoredSize];
    ObjectExplode_Store(stored);
    b.insert(b.end(), stored, stored + kObjectExplodeStoredSize);
}
bool LoadExplode(const Bytes& b) { return ObjectExplode_Load(b.data(), int(b.size())); }

void SaveGlyphVectorizer(Bytes& b) {
    uint8_t stored[kGlyphVectorizerStoredSize];
    GLYPH_Store(GlyphVectorizer, stored);
    b.insert(b.end(), stored, stored + kGlyphVectorizerStoredSize);
}
bool LoadGlyphVectorizer(const Bytes& b) { return GLYPH_Load(&GlyphVectorizer, b.data(), int(b.size())); }

void SaveThickPoly(Bytes& b) {
    // THICKPOLY_Store must fill all 32 bytes, since the whole buffer is stored whatever it leaves
    // unset.
    uint8_t stored[32];
    THICKPOLY_Store(ThickPoly, stored);
    b.insert(b.end(), stored, stored + 32);
}
bool LoadThickPoly(const Bytes& b) { return THICKPOLY_Load(&ThickPoly, b.data(), int(b.size())); }
void SaveMergeOptions(Bytes& b) {
    uint8_t stored[kFacetMergeOptionsSize];
    FacetMerge_Store(MergeOptions, stored);
    b.insert(b.end(), stored, stored + kFacetMergeOptionsSize);
}
bool LoadMergeOptions(const Bytes& b) { return FacetMerge_Load(&MergeOptions, b.data(), int(b.size())); }

void SaveMountain(Bytes& b) {
    uint8_t stored[sizeof(MOUNTAINDEF)];
    Mountain_Store(MountainDef, stored);
    b.insert(b.end(), stored, stored + sizeof stored);
}
// Success is a result of exactly 1; every other result counts as a refusal.
bool LoadMountain(const Bytes& b) { return Mountain_Load(&MountainDef, b.data(), int(b.size())) == 1; }
void SaveHeliodon(Bytes& b) {
    uint8_t stored[180];
    Heliodon_Store(Heliodon, stored);
    b.insert(b.end(), stored, stored + sizeof stored);
}
bool LoadHeliodon(const Bytes& b) { return Heliodon_Load(&Heliodon, b.data(), b.size()) == 1; }
void SaveHelioMovie(Bytes& b) {
    uint8_t stored[332];
    Heliodon_MovieInfo_Store(HelioMovieInfos, stored);
    b.insert(b.end(), stored, stored + sizeof stored);
}
bool LoadHelioMovie(const Bytes& b) { return Heliodon_MovieInfo_Load(&HelioMovieInfos, b.data(), b.size()) == 1; }
// The sound file of the sun study's movies, a UTF-8 path.
void SaveHelioMovieSound(Bytes& b) { b.assign(Heliodon_MovieSoundPath().begin(), Heliodon_MovieSoundPath().end()); }
// Limits the length to 4096 bytes and takes the content as it is. An empty value clears the path,
// so having no sound file is also restored. The matching save replaces the buffer instead of
// appending to it, which works because SaveFixed starts each value with an empty one.
bool LoadHelioMovieSound(const Bytes& b) {
    if (b.size() > 4096) return false;
    Heliodon_MovieSoundPath().assign(b.begin(), b.end());
    return true;
}

// The animation module appends and reads its own layout here, working directly on the byte vector.
void SaveMovieSettings(Bytes& b) { Anim_SaveMovieInfo(b); }
bool LoadMovieSettings(const Bytes& b) { return Anim_LoadMovieInfo(b); }
// The sound file of the movies, a UTF-8 path.
void SaveMovieSound(Bytes& b) { b.assign(Anim_SoundPath().begin(), Anim_SoundPath().end()); }
// Same rule as for the sun study's sound path: up to 4096 bytes, and an empty value clears it.
bool LoadMovieSound(const Bytes& b) {
    if (b.size() > 4096) return false;
    Anim_SoundPath().assign(b.begin(), b.end());
    return true;
}

void SaveSculptor(Bytes& b) {
    uint8_t stored[SCULPT3D_STOREDSIZE];
    SCULPT3D_Store(Sculpt3D, stored);
    b.insert(b.end(), stored, stored + SCULPT3D_STOREDSIZE);
}
bool LoadSculptor(const Bytes& b) { return SCULPT3D_Load(&Sculpt3D, b.data(), int(b.size())); }
// Uses the same stored layout and size as the sculptor's record. The two differ in the global they
// carry and in their key, so a change to the SCULPT3D format affects both.
void SaveSubdivider(Bytes& b) {
    uint8_t stored[SCULPT3D_STOREDSIZE];
    SCULPT3D_Store(SubDiv3D, stored);
    b.insert(b.end(), stored, stored + SCULPT3D_STOREDSIZE);
}
bool LoadSubdivider(const Bytes& b) { return SCULPT3D_Load(&SubDiv3D, b.data(), int(b.size())); }
void SaveExtrude(Bytes& b) {
    uint8_t stored[PUSH3D_STOREDSIZE];
    PUSH3D_Store(Push3D, stored);
    b.insert(b.end(), stored, stored + PUSH3D_STOREDSIZE);
}
bool LoadExtrude(const Bytes& b) { return PUSH3D_Load(&Push3D, b.data(), int(b.size())); }
void SaveBevel(Bytes& b) {
    uint8_t stored[BEVEL3D_STOREDSIZE];
    BEVEL3D_Store(Bevel3D, stored);
    b.insert(b.end(), stored, stored + BEVEL3D_STOREDSIZE);
}
bool LoadBevel(const Bytes& b) { return BEVEL3D_Load(&Bevel3D, b.data(), int(b.size())); }
void SaveProfile(Bytes& b) {
    uint8_t stored[INNERPROFILE_STOREDSIZE];
    INSIDEHOLE_Store(InnerProfile, stored);
    b.insert(b.end(), stored, stored + INNERPROFILE_STOREDSIZE);
}
bool LoadProfile(const Bytes& b) { return INSIDEHOLE_Load(&InnerProfile, b.data(), int(b.size())); }
void SaveConnexion(Bytes& b) {
    uint8_t stored[CONNECT3D_STOREDSIZE];
    CONNECT_Store(Connect3D, stored);
    b.insert(b.end(), stored, stored + CONNECT3D_STOREDSIZE);
}
bool LoadConnexion(const Bytes& b) { return CONNECT_Load(&Connect3D, b.data(), int(b.size())); }

// The slices of the layer icons' layout: as many as the count read before them.
void SaveSlices(Bytes& b) {
    const Bytes p = ALIGN_Payload();
    b.insert(b.end(), p.begin(), p.end());
}
bool LoadSlices(const Bytes& b) {
    // Depends on iNbAlignData having been read already. That holds because "LayerSliceDataSize"
    // stands just before "LayerSliceData" in the table and entries are loaded in table order.
    ALIGN_Load(b.data(), b.size(), iNbAlignData);
    return true;
}

// Builds an entry that works through its two functions. The address stays null, which is fine
// because SaveScalar and LoadScalar do not touch it for this kind.
PrefEntry Record(const char* key, void (*save)(Bytes&), bool (*load)(const Bytes&)) {
    PrefEntry e{key, kPrefRecord, nullptr};
    e.save = save;
    e.load = load;
    return e;
}
// Keeps the default bounds, which do not matter here because the entry is not loaded.
PrefEntry WrittenOnly(const char* key, PrefKind kind, void* address) {
    PrefEntry e{key, kind, address};
    e.writtenOnly = true;
    return e;
}

// Fixed keys in the order in which they are written.
const std::vector<PrefEntry>& Table() {
    // Built on the first call and shared by every later one. The same order serves loading and
    // saving, so an entry that depends on another must come after it, as the layer slices do after
    // their size. Each plain entry gives key, kind, address and then the two bounds.
    static const std::vector<PrefEntry> table = {
        Record("Grille", SaveGrid, LoadGrid),
        {"Fenetre plein ecran", kPrefByte, &bMaximized},
        {"Precision pouces fractionnaires", kPrefInt32, &iFractInchPrecision, 1, 1024},
        {"Axe2D", kPrefByte, &bAxe2DVisible},
        {"Facette automatique", kPrefInt32, &iFacetAuto, 0, 2},
        {"Objet automatique", kPrefInt32, &iObjectAuto, 0, 2},
        {"Object Hierarchy traversal", kPrefByte, &bSelectTopDown},
        {"Petite palette", kPrefByte, &bSmallPalette},
        {"Intervalle enregistrement automatique (s)", kPrefInt32, &iAutoSaveEllapse, 0, 86400},
        {"Nombre de fichiers tournants", kPrefInt32, &iAutoSaveNbFiles, 1, 100},
        Record("Autosave folder", SaveAutoSaveFolder, LoadAutoSaveFolder),
        {"Nombre de decimales", kPrefInt32, &iNbDecimales, 0, 9},
        {"Increment deplacement lent", kPrefFloat, &flIncSlow, 1e-06, 1000000.0},
        {"Increment deplacement rapide", kPrefFloat, &flIncFast, 1e-06, 1000000.0},
        {"Increment angle lent", kPrefFloat, &flIncSlowAngle, 1e-06, 360},
        {"Increment angle rapide", kPrefFloat, &flIncFastAngle, 1e-06, 360},
        {"Afficher decoupe facettes", kPrefByte, &bShowCutFacet},
        {"Interactive Shot", kPrefByte, &bInteractiveShot},
        {"Nombre de 'zoomlevel' memorises", kPrefInt32, &iZoomLevelNbMax, 1, 10000},
        {"Affichage noeuds tous calques", kPrefByte, &bNodesOfTheGroup},
        {"Display Node Numbers", kPrefByte, &bNodesNumbers},
        {"Pas de dessin des splines", kPrefFloat, &flSplineDrawStep, 1e-06, 1},
        {"Pas de transfert au 3D des splines", kPrefFloat, &flSplineTo3DStep, 1e-06, 1},
        {"Facteur de zoom avant", kPrefFloat, &flZoomFactorAV, 1.001, 100},
        {"Facteur de zoom arriere", kPrefFloat, &flZoomFactorAR, 0.01, 0.999},
        {"Paint with BitBlt", kPrefByte, &bDrawOnPaintWithBitBlt},
        {"Paint with XDraw", kPrefByte, &bDrawWithFastDraw},
        {"Paint with Quartz", kPrefByte, &bDrawWithQuartz},
        {"Interactive style", kPrefInt32, &iBoxStyle, 0, 16},
        {"Resolution V de l'ecran", kPrefFloat, &flScreenVRes, 10, 2000},
        {"Resolution H de l'ecran", kPrefFloat, &flScreenHRes, 10, 2000},
        {"Facteur correctif H de l'ecran", kPrefFloat, &flHCorrector, 0.1, 10},
        {"Facteur correctif V de l'ecran", kPrefFloat, &flVCorrector, 0.1, 10},
        {"Mode de selection", kPrefInt32, &iSelMode, 0, 16},
        {"Selection inter-calques", kPrefByte, &bInterLayerSelect},
        {"Selection automatique", kPrefInt32, &iSelAuto, 0, 65535},
        {"Filaire plus facet", kPrefInt32, &iFilairePlusFacet, 0, 65535},
        {"ToolTip ON/OFF", kPrefByte, &bToolTip},
        {"Decoration ON/OFF", kPrefByte, &bDecoration},
        {"Valider le choix des objects", kPrefByte, &bObjectChoise},
        {"Angle de contrainte", kPrefFloat, &flContrainteAngle, 0, 360},
        {"Contrainte ON/OFF", kPrefByte, &bHorizVerti},
        {"Ne creer que le profil par coupe", kPrefByte, &bProfilOnly},
        {"Projection ou deplacement", kPrefByte, &bProj_Projection},
        {"Projection avec liaison", kPrefByte, &bProj_Liaison},
        {"Projection avec facette", kPrefInt32, &iProj_Facette, 0, 16},
        {"Facettes triangulees", kPrefByte, &bFacetTriangle},
        {"AutoUpdate", kPrefByte, &bIgnoreAutoUpdate},
        {"Derniere vue", kPrefInt32, &iLastShow, 0, 15},
        {"Couleur courante", kPrefInt32, &iFrontColor, 0, 255},
        WrittenOnly("Change point de vue ou image", kPrefByte, &bPovOrImage),
        {"UndoNbMax", kPrefInt32, &iUndoNbMax, 0, 100000},
        {"Office97Look", kPrefByte, &bOffice97Look},
        {"Polish mode", kPrefByte, &bPolish},
        {"Auto change current layer on node selection", kPrefByte, &bAutoChangeLayerCur},
        {"Reticule prolonge sur les grilles", kPrefByte, &bReticuleOnGrid},
        {"Node Style", kPrefInt32, &iNodeStyle, 0, 16},
        Record("Node Color", SaveNodeColor, LoadNodeColor),
        {"Thermoform elasticity", kPrefFloat, &flThermoformageTension, 0, 1000},
        {"Thermoform step X", kPrefInt32, &iThermoformagePasX, 1, 10000},
        {"Thermoform step Y", kPrefInt32, &iThermoformagePasY, 1, 10000},
        {"Translate Direct", kPrefByte, &bTranslateDirect},
        WrittenOnly("AutoScale", kPrefByte, &bAutoScale),
        {"Pov show flags", kPrefInt32, &iPovShowFlag, 0, 65535},
        {"Inserer les noeuds d'une decoupe de poly", kPrefByte, &bInsertPolySplitNodes},
        {"Nombre de segments d'une decoupe de poly", kPrefInt32, &iDDPolySplit, 1, 100000},
        {"Longueur pour la decoupe de poly", kPrefFloat, &flPolySplitLength, 1e-06, 1000000000.0},
        {"Decoupe poly par nombre ou longueur", kPrefByte, &bPolySplitByLength},
        {"Liste des calques triee alphabetiquement", kPrefByte, &bLayerListOrderAlpha},
        {"Cotation Show Frame", kPrefByte, &bCotationShowFrame},
        {"Border generator angle", kPrefFloat, &flContourAutoAngle1, 0, 6.2832},
        {"Border generator angle1", kPrefFloat, &flContourAutoAngle2, 0, 6.2832},
        {"Border generator Action", kPrefInt32, &iContourAutoAction, 0, 16},
        {"Stroke Discriminant", kPrefFloat, &flStrokeDiscriminant, 0, 1},
        {"Speech Recognition", kPrefByte, &bSpeechReconON},
        {"MetricDisplay", kPrefByte, &bMetricDisplay},
        {"FootInchType", kPrefByte, &bFootInchType},
        {"DecimalFract", kPrefByte, &bDecimalFract},
        {"OpenVector Centered", kPrefByte, &bOpenVector_Centered},
        {"OpenVector Width", kPrefFloat, &flOpenVector_Width, 0, 1000000000.0},
        {"OpenVector Distance", kPrefFloat, &flOpenVector_Distance, 0, 1000000000.0},
        {"Mimic AutoCad Zoom", kPrefByte, &bMimicAutoCadZoom},
        {"Block Third Coord", kPrefByte, &bBlockZinOrthoView},
        {"FLash Draw", kPrefByte, &bFlashDraw},
        {"FLash Mode", kPrefByte, &bFlashMode},
        {"Palet Picker First", kPrefByte, &bPalPickerFirst},
        {"Palet Show Used Colors", kPrefByte, &bPalShowUsedColors},
        {"Allow Layer Shifting", kPrefByte, &bLayerShiftingAllowed},
        {"Minimize when inactive", kPrefByte, &bMinimizeIfInactive},
        {"AutoFade", kPrefByte, &bAutoFadeDialogBars},
        {"AutoFadeDelay", kPrefInt32, &iAutoFadeDelay, 0, 600000},
        {"Genie Effect on Windows", kPrefByte, &bUseGenieEffectOnWindows},
        {"Sound when AutoSave", kPrefByte, &bSoundWhileAutoSaving},
        {"PrimitiveMode", kPrefByte, &bBiblioSetup_Inter},
        {"PrimitiveCube3Pts", kPrefByte, &bBiblioSetup_Cub3Pts},
        {"Nodes on Circle", kPrefInt32, &iDDPolyStep, 2, 100000},
        {"Nodes on Arc", kPrefInt32, &iArcPolyStep, 2, 100000},
        {"Display Blocks on Desk", kPrefByte, &bDisplayBlocksOnDesk},
        {"Linkage with Edges", kPrefByte, &bLinkWithEdges},
        {"Linkage with Facets", kPrefByte, &bLinkWithFacets},
        {"Linkage with Triangles", kPrefByte, &bLinkTriangulate},
        {"Sound on Snaps", kPrefByte, &bSoundSnaps},
        {"Favourites", kPrefByte, &bUseFavourite},
        {"FyingCamera", kPrefByte, &bUseFlyingCamera},
        {"Screen Diagonal", kPrefFloat, &flScreenDiagonal, 1, 1000},
        {"Print Mode", kPrefInt32, &PrintPrefs[0], 1, 3},
        {"Print Count", kPrefInt32, &PrintPrefs[1], 1, 999},
        {"Flatness", kPrefDouble, &flPlanarityCoeff, 0, 1000000000.0},
        Record("Fichier bibliotheque", SaveLibrary, LoadLibrary),
        {"Nombre de fichiers memorises", kPrefInt32, &iNbMRUFile, 0, 1000},
        {"LastScale", kPrefFloat, &flLastSelectedScale, 1e-09, 1000000000.0},
        Record("VectorStyle_1", SaveLineStyle, LoadLineStyle),
        Record("UserPens", SaveUserPens, LoadUserPens),
        Record("NoteBook", SaveNoteBook, LoadNoteBook),
        Record("AnimMovieSetUp", SaveMovieSettings, LoadMovieSettings),
        Record("AnimMovieSound", SaveMovieSound, LoadMovieSound),
        {"Nombre de clicview", kPrefInt32, &iNbClicView, 0, 10000},
        {"Numero du clicview courant", kPrefInt32, &iCurClicView, 0, 10000},
        {"Altitude du clicview courant", kPrefFloat, &flClicViewAltitude, -1000000000.0, 1000000000.0},
        {"Model World Coordinates Code", kPrefInt32, &iWorldUnitCode, 0, 13},
        {"Hide Texts in Fills", kPrefByte, &bHideTextInFills},
        {"Use VFonts on Screen", kPrefByte, &bUseVFonts},
        {"Rotate Dimensions", kPrefByte, &bRotateDims},
        {"Fill selected Surface Dimensions", kPrefByte, &bFillSelectedSurfDims},
        {"TavrelCaptureFormat", kPrefInt32, &iTavrelPreferedCaptureFormat, 0, 16},
        Record("MouseConfig", SaveMouseConfig, LoadMouseConfig),
        Record("Numeric Rect", SaveNumRect, LoadNumRect),
        Record("ExplodeObject", SaveExplode, LoadExplode),
        Record("GlyphVectorizer", SaveGlyphVectorizer, LoadGlyphVectorizer),
        Record("MountainZColorizer", SaveMountain, LoadMountain),
        Record("Heliodon", SaveHeliodon, LoadHeliodon),
        Record("HelioMovieSetUp", SaveHelioMovie, LoadHelioMovie),
        Record("HelioMovieSound", SaveHelioMovieSound, LoadHelioMovieSound),
        Record("UserScales", SaveUserScales, LoadUserScales),
        Record("Match system", SaveMatch, LoadMatch),
        Record("ThickPoly", SaveThickPoly, LoadThickPoly),
        Record("Facet_MergeOptions", SaveMergeOptions, LoadMergeOptions),
        {"Expand Presentations", kPrefByte, &bExpandPresentations},
        {"Conge3D Type", kPrefInt32, &iElevationConge_Type, 0, 16},
        {"Conge3D Radius Type", kPrefInt32, &iElevationConge_RadiusType, 0, 16},
        {"Conge3D Nb Points", kPrefInt32, &iElevationConge_NbPts, 1, 10000},
        {"Conge3D Radius", kPrefFloat, &flElevationConge_Radius, 0, 1000000000.0},
        {"Conge3D Radius1", kPrefFloat, &flElevationConge_Radius1, 0, 1000000000.0},
        {"Conge3D Height", kPrefFloat, &flElevationConge_Height, 0, 1000000000.0},
        {"Conge3D Counterpart", kPrefByte, &bElevationConge_Close},
        Record("LastOperator", SaveOperator, LoadOperator),
        {"Ignore StartUpServices", kPrefByte, &bIgnoreStartUpServices},
        {"Mesh Preview Profile", kPrefByte, &bMeshSimplifiedProfile},
        {"Mesh Preview Level", kPrefInt16, &iMeshViewMaxLevel, -32768, 32},
        Record("Sculptor", SaveSculptor, LoadSculptor),
        Record("Subdivider", SaveSubdivider, LoadSubdivider),
        Record("Connexion", SaveConnexion, LoadConnexion),
        Record("Sculpt_Extrude", SaveExtrude, LoadExtrude),
        Record("Sculpt_Bevel", SaveBevel, LoadBevel),
        Record("Sculpt_Profile", SaveProfile, LoadProfile),
        {"LayerSliceDataSize", kPrefInt32, &iNbAlignData, 0, 1048576},
        Record("LayerSliceData", SaveSlices, LoadSlices),
        {"PolyBoolDelete", kPrefByte, &bDeleteSourceObjects},
        {"PolyBoolFacet", kPrefByte, &bMakeFacet},
    };
    return table;
}

// Writes the stored form of one entry, with numbers in big-endian order whatever the processor. No
// range is checked here, so a global that has drifted out of its bounds is still written and then
// refused at the next load.
void SaveScalar(const PrefEntry& e, Bytes& b) {
    switch (e.kind) {
        case kPrefByte: b.push_back(*static_cast<uint8_t*>(e.address)); break;
        case kPrefInt16: Put16(b, uint16_t(*static_cast<int16_t*>(e.address))); break;
        case kPrefInt32: Put32(b, uint32_t(*static_cast<int32_t*>(e.address))); break;
        case kPrefFloat: PutFloat(b, *static_cast<float*>(e.address)); break;
        case kPrefDouble: PutDouble(b, *static_cast<double*>(e.address)); break;
        case kPrefRecord: e.save(b); break;
    }
}

// Both bounds are accepted. Every integer and float kind fits a double exactly, so one comparison
// serves all of them. NaN and infinities are refused before the bounds are looked at.
bool InRange(const PrefEntry& e, double v) { return std::isfinite(v) && v >= e.lo && v <= e.hi; }

// A value of the wrong size, or a number that is not finite or lies outside its range, leaves the global as it is.
bool LoadScalar(const PrefEntry& e, const Bytes& b) {
    switch (e.kind) {
        case kPrefByte:
            if (b.size() != 1 || !InRange(e, b[0])) return false;
            *static_cast<uint8_t*>(e.address) = b[0];
            return true;
        case kPrefInt16: {
            if (b.size() != 2) return false;
            // Goes through int16_t before the range test so that the sign is restored: the bytes
            // FF FF become -1, not 65535.
            const int16_t v = int16_t(BE_Get16(b.data()));
            if (!InRange(e, v)) return false;
            *static_cast<int16_t*>(e.address) = v;
            return true;
        }
        case kPrefInt32: {
            if (b.size() != 4) return false;
            // The sign is restored first, so that a stored FF FF FF FF is tested as -1 and refused
            // by an entry whose lower bound is 0.
            const int32_t v = int32_t(BE_Get32(b.data()));
            if (!InRange(e, v)) return false;
            *static_cast<int32_t*>(e.address) = v;
            return true;
        }
        case kPrefFloat: {
            if (b.size() != 4) return false;
            float f = BE_GetFloat(b.data());
            if (!InRange(e, f)) return false;
            *static_cast<float*>(e.address) = f;
            return true;
        }
        case kPrefDouble: {
            if (b.size() != 8) return false;
            double d = BE_GetDouble(b.data());
            if (!InRange(e, d)) return false;
            *static_cast<double*>(e.address) = d;
            return true;
        }
        // The record's own function checks both size and content. The bounds of the entry play no
        // part.
        case kPrefRecord: return e.load(b);
    }
    return false;
}

// Joins prefix and index with one space, so "Variable" and 3 give "Variable 3". Loading and saving
// both build their keys here and so cannot disagree.
std::string ListKey(const char* prefix, int i) { return std::string(prefix) + " " + std::to_string(i); }

// A shrinking list would otherwise leave old entries behind that the next load takes for current
// ones.
constexpr int kListKeysRemoved = 100;  // list keys are cleared up to this index at save

void LoadVariables(const PrefsGetter& get) {
    for (int i = 0; i <= 9998; i++) {
        auto value = get(ListKey("Variable", i));
        // The first missing index ends the list, so the keys have to be saved without gaps. A
        // malformed record, by contrast, is passed over and the search goes on with the next
        // index.
        if (!value) break;
        if (value->size() != size_t(kVariableStoredSize)) continue;  // malformed: skipped
        VARIABLE v;
        Variable_RecordFromBytes(value->data(), v);
        // A value that is NaN or infinite is dropped before it can reach the table.
        if (!std::isfinite(v.value)) continue;
        // The first stored records overwrite the changeable variables, which lie behind the
        // immutable ones; the rest are appended. With 3 immutable and 2 changeable variables in a
        // table of 5, record 0 goes to slot 3, record 1 to slot 4 and record 2 is appended. The
        // second condition keeps the index inside the table.
        if (i < iNbVarMutable && iNbVarImmutable + i < iNbVar) {
            pVar[iNbVarImmutable + i] = v;
        } else {
            Variable_Append(&pVar, &iNbVar, v.name, v.value, v.keep);
        }
    }
}

void SaveVariables(const std::string& domain) {
    // Counts the records written, not the table slots. Skipped variables thus leave no gap in the
    // numbering, at which LoadVariables would stop.
    int k = 0;
    for (int32_t i = 0; pVar && i < iNbVar; i++) {
        const VARIABLE& v = pVar[i];
        // Only variables marked to be kept are stored, and one with an immutable name is passed
        // over even if it carries the mark.
        if (v.keep != 1 || Variable_IsImmutableName(v.name)) continue;
        uint8_t raw[kVariableStoredSize];
        Variable_RecordToBytes(v, raw);
        plat::PrefsSet(domain, ListKey("Variable", k++), raw, sizeof raw);
    }
    // Removes the keys left from a longer list. With 7 variables saved, "Variable 7" to "Variable
    // 99" are cleared, and the missing "Variable 7" is where the next load stops. With 100 or more
    // saved, nothing is cleared.
    for (; k < kListKeysRemoved; k++) plat::PrefsRemove(domain, ListKey("Variable", k));
}

// The library dimension styles, numbered from 0; the keys of former styles beyond them are removed.
void SaveDimensionStyles(const std::string& domain) {
    int records = 0;
    for (const auto& [key, bytes] : CotationStyle_PrefsRecords()) {
        // An empty record means that its key must not exist, so the key is removed and not stored
        // with no content.
        if (bytes.empty())
            plat::PrefsRemove(domain, key);
        else
            plat::PrefsSet(domain, key, bytes.data(), bytes.size());
        // Keys that begin with "DimStyles T" accompany a numbered style and are not counted. The
        // prefix is 11 characters long, which is the length given to compare. The count gives the
        // first index to clear below.
        if (key.compare(0, 11, "DimStyles T") != 0) ++records;
    }
    // Clears both families of keys for the 100 indices after the last style. With 3 styles that is
    // "DimStyles 3" to "DimStyles 102" and "DimStyles T3" to "DimStyles T102".
    for (int k = records; k < records + kListKeysRemoved; k++) {
        plat::PrefsRemove(domain, ListKey("DimStyles", k));
        plat::PrefsRemove(domain, "DimStyles T" + std::to_string(k));
    }
}

// ---- Camera lens presets.

static_assert(sizeof(CLICVIEW) == kClicViewStoredSize, "a lens preset is stored as 52 bytes");

// One preset offered when no usable table is stored. The film size is not listed here because
// InstallBuiltInLenses works it out from the position.
struct BuiltInLens {
    const char* name;
    float focal;
};
// The count of 6 is repeated in InstallBuiltInLenses and has to follow any change here. Index 0
// has a special role: it gets no film size, and LoadLenses falls back to it when the current index
// is out of range.
constexpr BuiltInLens kBuiltInLenses[6] = {{"Interactive", 0},     {"Human eye", 16},     {"24x36 - 35 mm", 35},
                                           {"24x36 - 50 mm", 50},  {"24x36 - 70 mm", 70}, {"24x36 - 150 mm", 150}};

// Replaces the whole table; the old presets are not carried over. Pointer and count are reset
// before the new allocation, so a failure leaves an empty table with count 0 and not a count
// without memory behind it. The caller fills the new entries.
bool SetClicViewCount(int32_t count) {
    if (pClicView) AllocPtr2_(&pClicView, _msize(pClicView), 0);
    pClicView = nullptr;
    iNbClicView = 0;
    if (count <= 0) return true;
    if (!AllocPtr2_(&pClicView, 0, count * kClicViewStoredSize)) return false;
    iNbClicView = count;
    return true;
}

void InstallBuiltInLenses() {
    // If the table cannot be allocated, the program goes on with no presets and a count of 0.
    if (!SetClicViewCount(6)) return;
    for (int i = 0; i < 6; i++) {
        CLICVIEW& c = pClicView[i];
        // Clears the entire entry first, because the bytes of the name field behind the text are
        // stored as well by SaveLenses.
        std::memset(&c, 0, sizeof c);
        std::snprintf(c.szName, sizeof c.szName, "%s", kBuiltInLenses[i].name);
        c.flFocal = kBuiltInLenses[i].focal;
        // The first preset has neither focal length nor film size; the others get a film of 24 by
        // 36, as their names say.
        c.flFilmWidth = i == 0 ? 0 : 24;
        c.flFilmHeight = i == 0 ? 0 : 36;
    }
}

// The stored table must hold exactly the stored count of presets; anything else gives the built-in ones.
bool LensesAreSound(const Bytes& value) {
    for (size_t at = 0; at + kClicViewStoredSize <= value.size(); at += kClicViewStoredSize)
        for (int field = 40; field < 52; field += 4) {
            const float v = BE_GetFloat(value.data() + at + field);
            if (!std::isfinite(v) || v < 0 || v > 1e6f) return false;
        }
    return true;
}

void LoadLenses(const PrefsGetter& get) {
    // Copied because SetClicViewCount resets iNbClicView. The count itself was read from "Nombre
    // de clicview" in the table pass, so this function must run after that.
    int32_t count = iNbClicView;
    auto value = count >= 1 && count <= 10000 ? get("Tableau des clicview") : std::nullopt;
    // The order of these tests matters. The size test comes before LensesAreSound, so that whole
    // records are examined: 6 presets need 6 * 52 = 312 bytes. SetClicViewCount comes last because
    // it discards the present table, and if it fails the built-in presets are installed.
    if (!value || value->size() != size_t(count) * kClicViewStoredSize || !LensesAreSound(*value) ||
        !SetClicViewCount(count)) {
        InstallBuiltInLenses();
    } else {
        for (int32_t i = 0; i < count; i++) {
            const uint8_t* p = value->data() + size_t(i) * kClicViewStoredSize;
            CLICVIEW& c = pClicView[i];
            std::memcpy(c.szName, p, sizeof c.szName);
            // The 40 stored name bytes need not contain a zero, so the last one is forced to be
            // the terminator. A name that fills the field loses its final character.
            c.szName[sizeof c.szName - 1] = 0;
            c.flFocal = BE_GetFloat(p + 40);
            c.flFilmWidth = BE_GetFloat(p + 44);
            c.flFilmHeight = BE_GetFloat(p + 48);
        }
    }
    // The current index is loaded separately from the table and may point past its end, for
    // instance when the built-in presets replaced a longer one. Index 0 is also kept when the
    // table is empty, so users of the index still have to look at the count.
    if (iCurClicView < 0 || iCurClicView >= iNbClicView) iCurClicView = 0;
}

void SaveLenses(const std::string& domain) {
    // With no presets nothing is written, and a table stored earlier keeps its key. The count of 0
    // saved beside it makes the next load install the built-in presets.
    if (iNbClicView <= 0 || !pClicView) return;
    Bytes b;
    for (int32_t i = 0; i < iNbClicView; i++) {
        const CLICVIEW& c = pClicView[i];
        // Writes the name at its full width, not up to its terminator, so that every record has
        // the same 52 bytes and the floats stay at their offsets.
        b.insert(b.end(), c.szName, c.szName + sizeof c.szName);
        PutFloat(b, c.flFocal);
        PutFloat(b, c.flFilmWidth);
        PutFloat(b, c.flFilmHeight);
    }
    plat::PrefsSet(domain, "Tableau des clicview", b.data(), b.size());
}

// Starts each value with an empty buffer, which the save functions that assign instead of
// appending rely on.
void SaveFixed(const std::string& domain, const PrefEntry& e) {
    Bytes b;
    SaveScalar(e, b);
    plat::PrefsSet(domain, e.key, b.data(), b.size());
}

}  // namespace

int Prefs_LoadPreferences(const char* domainName) {
    std::string domain = domainName ? domainName : "";
    // Without a domain nothing is read and the defaults stand. The result is 1 here as well, so it
    // does not tell whether preferences were found.
    if (domain.empty()) return 1;
    // Has to stay alive until Prefs_LoadFrom returns, because every key is fetched during that
    // call.
    plat::PrefsReading reading(domain);  // one opening of the file for every key
    return Prefs_LoadFrom([&domain](const std::string& key) { return plat::PrefsGet(domain, key); });
}

// Lists the fixed keys that are read back, plus the lens table, which is stored outside the entry
// table. The numbered keys of variables and dimension styles are not included, as their number
// varies.
std::vector<std::string> Prefs_KeyNames() {
    std::vector<std::string> keys;
    for (const PrefEntry& e : Table())
        if (!e.writtenOnly) keys.push_back(e.key);
    keys.push_back("Tableau des clicview");
    return keys;
}

// Reads all settings through a getter, so the values can come from any source that answers by key.
// The fixed entries go first because the later steps use globals they set. A missing or refused
// value leaves its global as it was. The result is always 1.
int Prefs_LoadFrom(const PrefsGetter& get) {
    // The size the zoom ring was made with, remembered before the table pass may overwrite the
    // global, to be compared with the new size afterwards.
    int32_t zoomRing = iZoomLevelNbMax;
    for (const PrefEntry& e : Table()) {
        if (e.writtenOnly) continue;
        auto value = get(e.key);
        if (value) LoadScalar(e, *value);
    }
    // Takes over the screen resolution just loaded, so it has to come after the table pass.
    flCurMediaVRes = flScreenVRes;
    flCurMediaHRes = flScreenHRes;
    // The table accepts stored levels down to -32768, and this raises everything below 1 to 1. A
    // stored -5 thus loads as 1, while a 40 is refused by the table and keeps the previous level.
    if (iMeshViewMaxLevel < 1) iMeshViewMaxLevel = 1;
    // The zoom history is a ring of that many entries, made before the preferences are read: an absurd size is
    // refused, a new one remakes the ring.
    if (iZoomLevelNbMax < 1 || iZoomLevelNbMax > 10000) iZoomLevelNbMax = zoomRing;
    if (iZoomLevelNbMax != zoomRing) Model_InitZoomLevels();
    // Uses iNbClicView and iCurClicView, which the table pass has set by now.
    LoadLenses(get);
    LoadVariables(get);
    CotationStyle_LoadPrefs(get);
    return 1;
}

namespace {

// The preferences' file could not be written: said in words, with the reason the folder gives (a full disk shows
// only as a failed write).
void TellPreferencesNotSaved(HWND owner, const std::string& domain) {
    // The cause is worked out here because PrefsSync only reports that the save failed. With no
    // configuration folder at all, that is the reason given; otherwise the preferences file itself
    // is tried, under the same name that the favourites check builds.
    const std::string folder = plat::ConfigFolder();
    const int16_t err = folder.empty() ? plat::kErrDirNotFound
                                       : plat::WritableInPlace(folder + "/" + plat::SanitizeFileName(domain) + ".conf");
    UTIL_WriteFailedAlert(owner, "Your preferences could not be saved", err,
                          "The program keeps the preferences it saved last time.", false);
}

}  // namespace

void Prefs_SavePreferences(HWND owner, const char* domainName) {
    std::string domain = domainName ? domainName : "";
    if (domain.empty()) return;
    // Covers the write-only entries too. These calls and the ones below set values in the domain;
    // PrefsSync then reports whether they reached the file, which is why it stands after the last
    // of them.
    for (const PrefEntry& e : Table()) SaveFixed(domain, e);
    SaveLenses(domain);
    SaveVariables(domain);
    SaveDimensionStyles(domain);
    Cotation_SaveLastStyle(domain);
    if (!plat::PrefsSync(domain)) TellPreferencesNotSaved(owner, domain);

    // Writes the four screen values a second time, into the companion domain, picked out by their
    // exact key text. Renaming one of these keys in the table without changing it here would
    // silently drop it from the copy.
    for (const PrefEntry& e : Table()) {
        std::string key = e.key;
        if (key == "Resolution V de l'ecran" || key == "Resolution H de l'ecran" ||
            key == "Facteur correctif H de l'ecran" || key == "Facteur correctif V de l'ecran")
            SaveFixed(kCompanionDomain, e);
    }
    plat::PrefsSync(kCompanionDomain);
}

// Reads the one flag directly from the stored domain, without loading anything, so the choice
// between the two domains can be made first. A missing value, or one that is not a single byte,
// counts as 0.
uint8_t Prefs_GetSatusOfFavourites(const char* domainName) {
    auto value = plat::PrefsGet(domainName ? domainName : "", "Favourites");
    return value && value->size() == 1 ? (*value)[0] : 0;
}

bool Prefs_FavouritesExist() {
    std::string folder = plat::ConfigFolder();
    return !folder.empty() && plat::FileExists(folder + "/" + plat::SanitizeFileName(kFavouritesDomain) + ".conf");
}

// Loads exactly one of the two domains, never one on top of the other. The flag is taken from
// szPrefFile, and the favourites are used only if their file exists as well; otherwise szPrefFile
// is loaded. The result is 1 when the favourites were used.
int Prefs_LoadAtStartUp() {
    int favourites = 0;
    if (Prefs_GetSatusOfFavourites(szPrefFile) != 0 && Prefs_FavouritesExist()) {
        Prefs_LoadPreferences(kFavouritesDomain);
        favourites = 1;
    } else {
        Prefs_LoadPreferences(szPrefFile);
    }
    // Runs after the loading in both cases, so that what it computes can take the loaded settings
    // into account.
    Metrics_CalculGlobales();
    return favourites;
}

// Always saves to szPrefFile, also in a session that started from the favourites domain, which is
// left unchanged here.
void Prefs_SaveAtQuit(HWND mainWindow) { Prefs_SavePreferences(mainWindow, szPrefFile); }
