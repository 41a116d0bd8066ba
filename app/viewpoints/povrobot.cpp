/*
 * Builds, checks, saves, reloads and reprints robots, each a single memory block that records a
 * view, the model's extents, the print scale and paper, and optionally an alias to a PDF. The
 * block is a field database under POVROBOT, little-endian in memory and big-endian on disk;
 * soundForm checks its form on both sides of the conversion. Creating a robot captures the current
 * view and print globals, while updating its PDF loads them back into those globals before
 * printing. The naming functions suggest a numbered name, clean it for use as a file name and list
 * the robots already present.
 */
#include "viewpoints/povrobot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

#include "documents/byteorder.h"
#include "documents/database.h"
#include "documents/filecmds.h"
#include "documents/povrecords.h"
#include "drawing/drawwin.h"
#include "model/heap.h"
#include "model/objectdata.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/interface.h"
#include "platform/printing.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "viewpoints/layout.h"
#include "viewpoints/layoutedit.h"
#include "viewpoints/layoutviews.h"
#include "viewpoints/pov.h"
#include "viewpoints/povarray.h"
#include "viewpoints/print.h"
#include "viewpoints/printpreview.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

// Number the next suggested name takes. POVROBOT_BuildName uses it and steps it on, and
// POVROBOT_GetName steps it back when its dialog is cancelled, so a cancelled name leaves no gap.
int32_t Robot_LastIndex = 1;

namespace {

constexpr int16_t kRevLevel = 0;  // Robot_RevLevel

OBJECTDATABASE** store(uint8_t** robot) { return reinterpret_cast<OBJECTDATABASE**>(robot); }

// Adds a binary field when `create` is true, otherwise rewrites one that exists. The robot goes by
// address because the database call may allocate the block: creation starts from a null pointer.
// Callers must go on with the pointer as it stands after the call.
bool raw(uint8_t** robot, const char* key, const void* data, size_t size, bool create) {
    const int r = create ? ObjectDataBase_CreateField(store(robot), key, DBTYPE_BINARY, data, int32_t(size))
                         : ObjectDataBase_WriteFieldData(store(robot), key, DBTYPE_BINARY, data, int32_t(size));
    return r == DB_OK;
}

// The sub-folder of the document's companion folder, made when missing; empty, with the reason in `err`, when it
// cannot be made.
std::string companionSubFolder(int selector, int16_t* err) {
    FSRef ref{};
    return FILE_GetCompanionSubFolderRef(selector, &ref, err) ? std::string(ref.path) : std::string();
}

// Only a regular file counts, or a link to one; a folder of that name or an empty path gives
// false.
bool fileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Written beside and renamed over the file: a longer older file leaves no tail, a failed write leaves it whole.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes, int16_t* err) {
    return plat::WriteFileSafely(path, bytes.data(), bytes.size(), err);
}

HWND alertOwner() { return pCurPov && pCurPov->iWindowMode == 322 ? plat::FrontWindow() : hwndMain; }

void errorAlert() { MessageBox(alertOwner(), LS(713), LS(7), 161); }

// The alias's absolute path, whose last part names the file the alias designates.
std::string aliasTargetName(const std::vector<uint8_t>& alias) {
    // Layout read here: the tag VRAL in bytes 0 to 3, the path's length as a big-endian word at
    // byte 8, the path from byte 12. The size test comes first so that size - 12 cannot wrap. A
    // path /a/b/plan.pdf gives plan.pdf; a malformed alias gives an empty name, which
    // POVROBOT_UpdatePDFFromRobot refuses.
    if (alias.size() < 12 || std::memcmp(alias.data(), "VRAL", 4) != 0) return {};
    const uint32_t n = Endian_GetBE32(alias.data() + 8);
    if (n > alias.size() - 12) return {};
    const std::string path(reinterpret_cast<const char*>(alias.data() + 12), n);
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The model's extents as they are now (the global record follows the view, not every edit).
MODELEXTREMA modelExtrema() {
    MODELEXTREMA e{};
    if (!Model_CalculModelExtrema(&e)) e = globalModelExtrema;
    return e;
}

bool resolve(const std::vector<uint8_t>& alias, FSRef* out) {
    return !alias.empty() && View_ResolveAlias(alias.data(), alias.size(), out);
}

// ---- The file's form, checked entry by entry against the file.

struct FieldRule {
    const char* name;
    uint16_t type;
    uint32_t size;  // exact data size; 0 any
    bool required;
};
// soundForm refers to rows by position: 2 is HiPov, 6 PrintSettings and 7 PageSetUp. A row added
// or moved before these must be followed there. The optional hALias is why a robot has 8 or 9
// fields.
const FieldRule kRules[] = {
    {"Name", DBTYPE_STRING, 0, true},         {"RevLevel", DBTYPE_INT16, 2, true},
    {"HiPov", DBTYPE_BINARY, 0, true},        {"ModelExtrema", DBTYPE_BINARY, 48, true},
    {"DraftingData", DBTYPE_BINARY, 20, true}, {"PaperInfo", DBTYPE_BINARY, kPaperSheetStoredSize, true},
    {"PrintSettings", DBTYPE_BINARY, 0, true}, {"PageSetUp", DBTYPE_BINARY, 0, true},
    {"hALias", DBTYPE_BINARY, 0, false},
};

uint32_t rd32(const uint8_t* p, bool big) { return big ? Endian_GetBE32(p) : Endian_GetLE32(p); }
uint16_t rd16(const uint8_t* p, bool big) {
    return big ? Endian_GetBE16(p) : uint16_t(p[0] | (p[1] << 8));
}

// The block, in either order: one top-level directory "POVROBOT" filling it exactly, with 8 or 9 children, each a
// known field of its type and size, none twice, ending exactly at the directory's end.
bool soundForm(const uint8_t* b, size_t size, bool big) {
    // The fixed head read before the loop ends at byte 19, so this minimum of 20 covers those
    // reads. The upper limit keeps later casts of the size to int in range.
    if (!b || size < 2 + 7 + 9 + 2 || size > size_t(INT32_MAX)) return false;
    if (rd16(b, big) != 1) return false;
    const uint32_t dirSize = rd32(b + 2, big);
    // The directory's size counts from its own size word, so it is the whole block less the 2-byte
    // entry count in front.
    if (dirSize != size - 2 || rd16(b + 6, big) != DBTYPE_DIRECTORY) return false;
    // Nine bytes are compared, so the terminating zero must match too and a longer name is
    // refused.
    if (std::memcmp(b + 8, "POVROBOT", 9) != 0) return false;
    size_t p = 2 + 6 + 9;
    const uint16_t children = rd16(b + p, big);
    if (children != 8 && children != 9) return false;
    p += 2;
    bool seen[std::size(kRules)] = {};
    for (uint16_t i = 0; i < children; ++i) {
        // p never passes size, since each entry is checked against what is left before p moves on;
        // the subtraction therefore cannot wrap. Seven bytes are the least an entry takes: size
        // word, type and an empty name's zero.
        if (size - p < 7) return false;
        const uint32_t esize = rd32(b + p, big);
        const uint16_t type = rd16(b + p + 4, big);
        if (esize < 7 || esize > size - p) return false;
        const uint8_t* name = b + p + 6;
        // The search for the name's end stays within the entry. For RevLevel the entry is 4 + 2 +
        // 9 + 2 = 17 bytes: nameLen is 8 and dataLen is 17 - 6 - 8 - 1 = 2, the size its rule asks
        // for.
        const void* nul = std::memchr(name, 0, esize - 6);
        if (!nul) return false;
        const size_t nameLen = size_t(static_cast<const uint8_t*>(nul) - name);
        const uint8_t* data = name + nameLen + 1;
        const uint32_t dataLen = uint32_t(esize - 6 - nameLen - 1);
        int rule = -1;
        for (size_t k = 0; k < std::size(kRules); ++k)
            if (std::strlen(kRules[k].name) == nameLen && std::memcmp(kRules[k].name, name, nameLen) == 0) rule = int(k);
        if (rule < 0 || seen[rule] || kRules[rule].type != type) return false;
        seen[rule] = true;
        if (kRules[rule].size && dataLen != kRules[rule].size) return false;
        if (type == DBTYPE_STRING && (dataLen < 1 || dataLen > 256 || !std::memchr(data, 0, dataLen))) return false;
        if (rule == 2) {  // the hyper POV: its head, then exactly one word per layer of the POV
            if (dataLen < kHyperPovHeadSize) return false;
            const uint32_t layers = rd32(data + 4 + 252, big);
            // The division comes first so that a huge layer count is refused before 4 * layers
            // could overflow 32 bits. Three layers must make the data exactly 12 bytes longer than
            // the head.
            if (layers > (dataLen - kHyperPovHeadSize) / 4 || kHyperPovHeadSize + 4 * layers != dataLen) return false;
        }
        // Four bytes is the placeholder POVROBOT_CreateWithCurPovAndDraftingData stores when the
        // document has no print settings or page format.
        if ((rule == 6 || rule == 7) && dataLen < 4) return false;
        p += esize;
    }
    // The count of children does not prove this by itself: eight fields could include the alias
    // and lack a required one.
    for (size_t k = 0; k < std::size(kRules); ++k)
        if (kRules[k].required && !seen[k]) return false;
    return p == size;
}

// ---- The naming dialog.

struct NAMEDIALOG {
    HWND d = nullptr;
};

// The array type accepts only a four-letter literal, so a signature of another length does not
// compile.
ControlRef ctl(HWND d, const char (&sig)[5]) { return GrabCRef(d, plat::FourCC(sig), 0); }

plat::OSStatus nameHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    auto* st = static_cast<NAMEDIALOG*>(user);
    ControlRef c = reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef)));
    if (!c) return plat::eventNotHandledErr;
    if (c == ctl(st->d, "OK__")) {
        // The name is tested after cleaning, since a text of spaces or dots alone is not empty as
        // typed but leaves nothing to name a file with.
        if (POVROBOT_CleanName(plat::GetControlText(ctl(st->d, "RNam")).c_str()).empty()) {
            Sound(2);  // the dialog stays
            return plat::noErr;
        }
        UTIL_EndModalDialog(st->d, 1);
    } else if (c == ctl(st->d, "Canc")) {
        UTIL_EndModalDialog(st->d, 2);
    } else if (c == ctl(st->d, "List")) {
        const std::vector<int> rows = plat::ListSelectedRows(c);
        if (!rows.empty()) plat::SetControlText(ctl(st->d, "RNam"), plat::ListGetCell(c, rows[0], 0));
    } else {
        return plat::eventNotHandledErr;
    }
    return plat::noErr;
}

// Collects the names of the robot files under a folder, without extension, going down into
// sub-folders. The entries are read and the directory closed before any recursion, so one
// directory at a time is open however deep the tree. Sorting makes the list independent of the
// disk's own order. A folder that cannot be opened adds nothing.
void scan(const std::string& folder, std::vector<std::string>* list, int depth) {
    if (depth > 32) return;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) names.emplace_back(e->d_name);
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (name.empty() || name[0] == '.') continue;  // invisible items
        const std::string path = folder + "/" + name;
        struct stat st {};
        // lstat looks at the link itself, so links are passed over and cannot lead the walk in a
        // circle or out of the folder.
        if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) continue;  // alias files
        if (S_ISDIR(st.st_mode)) {
            scan(path, list, depth + 1);
        } else if (S_ISREG(st.st_mode)) {
            const std::string shown = name.substr(0, 99);
            const size_t dot = shown.find_last_of('.');
            if (dot != std::string::npos && shown.compare(dot + 1, std::string::npos, kRobotFileExtension) == 0)
                list->push_back(shown.substr(0, dot));
        }
    }
}

}  // namespace

// ---- The block.

std::string POVROBOT_Name(const uint8_t* robot) {
    uint8_t* r = const_cast<uint8_t*>(robot);
    int16_t type = 0;
    void* data = nullptr;
    int32_t length = 0;
    if (!r || ObjectDataBase_GetFieldData(store(&r), "POVROBOT/Name", &type, &data, &length, nullptr, 0, nullptr) !=
                  DB_OK || type != DBTYPE_STRING || length < 1)
        return {};
    // The stored length bounds the search for the terminating zero, so a name without one is still
    // read within its field.
    return std::string(static_cast<const char*>(data), strnlen(static_cast<const char*>(data), size_t(length)));
}

// Copies a field out of the block, so the result outlives later changes to the robot. With a null
// `out` it only tells whether the field exists, as POVROBOT_SaveAs uses it. On failure `out` is
// left as it was.
bool POVROBOT_Field(const uint8_t* robot, const char* key, std::vector<uint8_t>* out) {
    uint8_t* r = const_cast<uint8_t*>(robot);
    int16_t type = 0;
    void* data = nullptr;
    int32_t length = 0;
    std::string full = std::string("POVROBOT/") + key;
    if (!r || ObjectDataBase_GetFieldData(store(&r), full.c_str(), &type, &data, &length, nullptr, 0, nullptr) != DB_OK)
        return false;
    if (out) out->assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + std::max(0, length));
    return true;
}

// Builds a new robot from the current view, extents and print globals. Each step runs only if the
// ones before it succeeded, and a failure at any point frees the partial block and returns null.
// The caller owns the block returned. The directory has to be created first because the other
// fields are placed under it.
uint8_t* POVROBOT_CreateWithCurPovAndDraftingData(const char* name) {
    uint8_t* robot = nullptr;
    const char* n = name ? name : "";
    bool ok = ObjectDataBase_CreateField(store(&robot), "POVROBOT", DBTYPE_DIRECTORY, nullptr, 0) == DB_OK &&
              ObjectDataBase_CreateField(store(&robot), "POVROBOT/Name", DBTYPE_STRING, n, int32_t(std::strlen(n) + 1)) ==
                  DB_OK &&
              ObjectDataBase_CreateField(store(&robot), "POVROBOT/RevLevel", DBTYPE_INT16, &kRevLevel, 2) == DB_OK;
    std::vector<uint8_t> hyper = ok ? Pov_MakeHyperPOVfromCurrentPOV(n) : std::vector<uint8_t>();
    // The hyper POV is produced in file order, but the block holds its fields in memory order, so
    // it is converted before it is stored. Code that shows a stored view converts it back with
    // kToFile.
    ok = ok && hyper.size() >= kHyperPovHeadSize && POV_HYPERPOVConvertEndian(hyper.data(), uint32_t(hyper.size()), kFromFile);
    ok = ok && raw(&robot, "POVROBOT/HiPov", hyper.data(), hyper.size(), true);
    const MODELEXTREMA extents = modelExtrema();
    ok = ok && raw(&robot, "POVROBOT/ModelExtrema", &extents, sizeof extents, true);
    // Three flag bytes and a spare, then scale, pan x, pan y and ratio as floats at offsets 4, 8,
    // 12 and 16: 20 bytes. POVROBOT_UpdatePDFFromRobot reads and rewrites the same offsets.
    uint8_t drafting[kRobotDraftingDataSize] = {bCenter, bScaleAuto, bPrintGroup, 0};
    std::memcpy(drafting + 4, &flScale, 4);
    std::memcpy(drafting + 8, &flPanX, 4);
    std::memcpy(drafting + 12, &flPanY, 4);
    std::memcpy(drafting + 16, &flRatio, 4);
    ok = ok && raw(&robot, "POVROBOT/DraftingData", drafting, sizeof drafting, true);
    LAYOUT_PAPERSHEET paper;
    paper.paperHeight = paper.paperWidth = paper.pageHeight = paper.pageWidth = 0;
    paper.marginTop = paper.marginLeft = paper.marginBottom = paper.marginRight = 0;
    paper.pagesX = iNbPageX, paper.pagesY = iNbPageY;
    paper.hRes = paper.vRes = 300.0;
    paper.print = DocumentPrintData;
    uint8_t sheet[kPaperSheetStoredSize];
    Layout_SheetToMemory(paper, sheet);
    ok = ok && raw(&robot, "POVROBOT/PaperInfo", sheet, sizeof sheet, true);
    // Both print fields are required by kRules, so a missing setting is stored as four zero bytes.
    // Readers take a field of 4 bytes or less as no setting.
    const uint8_t none[4] = {0, 0, 0, 0};
    const std::vector<uint8_t> settings =
        DocumentPrintData.hasSettings ? plat::FlattenPrintSettings(DocumentPrintData.settings) : std::vector<uint8_t>();
    ok = ok && raw(&robot, "POVROBOT/PrintSettings", settings.size() > 4 ? settings.data() : none,
                   settings.size() > 4 ? settings.size() : 4, true);
    const std::vector<uint8_t> format =
        DocumentPrintData.hasFormat ? plat::FlattenPageFormat(DocumentPrintData.format) : std::vector<uint8_t>();
    ok = ok && raw(&robot, "POVROBOT/PageSetUp", format.size() > 4 ? format.data() : none,
                   format.size() > 4 ? format.size() : 4, true);
    if (!ok && robot) AllocPtr2_(&robot, 0, 0);
    return ok ? robot : nullptr;
}

bool POVROBOT_IsSound(const uint8_t* robot, size_t size) { return soundForm(robot, size, false); }

// Returns the robot as it goes to disk, or an empty vector when its form does not hold. The
// allocation's size is taken as the robot's size, so the fields must fill the block exactly. The
// conversion works on a copy, and the robot in memory stays usable.
std::vector<uint8_t> POVROBOT_ToFileBytes(const uint8_t* robot) {
    if (!robot) return {};
    const size_t size = size_t(_msize(robot));
    if (!POVROBOT_IsSound(robot, size)) return {};
    std::vector<uint8_t> bytes(robot, robot + size);
    if (!POVROBOT_Convert2BigIndian(bytes.data(), uint32_t(bytes.size()))) return {};
    return bytes;
}

// The bytes are checked before conversion, in file order, so that the conversion meets only sizes
// that fit, and once more afterwards in memory order. The caller owns the block returned; null
// means the bytes were refused or could not be copied.
uint8_t* POVROBOT_FromFileBytes(const uint8_t* bytes, size_t size) {
    if (!soundForm(bytes, size, true)) return nullptr;
    uint8_t* robot = static_cast<uint8_t*>(CloneMemoryBlock(bytes, int(size)));
    if (!robot) return nullptr;
    if (!POVROBOT_Convert2LittleIndian(robot, uint32_t(size)) || !POVROBOT_IsSound(robot, size)) {
        AllocPtr2_(&robot, 0, 0);
        return nullptr;
    }
    return robot;
}

uint8_t* POVROBOT_GetRobotFromFile(const FSRef* file) {
    if (!file || !file->path[0]) return nullptr;
    // A plain file only (a pipe or a device is refused before anything waits on it), of a robot's size at most.
    constexpr uint64_t kRobotLimit = 64u << 20;
    std::vector<uint8_t> bytes;
    int16_t err = 0;
    if (!plat::ReadWholeFile(file->path, bytes, &err, kRobotLimit)) return nullptr;
    return POVROBOT_FromFileBytes(bytes.data(), bytes.size());
}

// Saves a robot under a cleaned name, and first secures its PDF and alias when withPdf is set. The
// alias must be in the block before the block is turned into file bytes, or the saved robot would
// not know its PDF. It returns 0 both for a failure and when the user declines to replace a file.
// Adding the alias can change *robot, which stays the caller's.
int POVROBOT_SaveAs(uint8_t** robot, const char* name, uint8_t withPdf, FSRef* pdf, uint8_t replaceSilently) {
    if (!robot || !*robot || !name || !*name) return 0;
    // The files are named as the robot is, as written (an older robot's Mac Roman name as it reads).
    const std::string base = plat::StoredNameToUtf8(POVROBOT_CleanName(name));
    if (base.empty()) return 0;
    const std::string fileName = base + "." + kRobotFileExtension;
    int16_t folderErr = plat::kErrIO;
    const std::string robots = companionSubFolder(12, &folderErr);
    if (robots.empty()) {
        // The document's folder takes no companion folder (a read-only disk): the robot is not saved, and said so.
        UTIL_FileNotSaved(fileName, folderErr, false, alertOwner());
        return 0;
    }
    const std::string path = robots + "/" + fileName;
    if (fileExists(path) && !replaceSilently &&
        MessageBoxText(nullptr, UTIL_ShownParamText(LS(714), fileName), UTIL_MacRomanToUtf8(LS(7)), 18) != 1)
        return 0;
    if (withPdf) {
        const std::string folder = companionSubFolder(13, &folderErr);
        const std::string pdfName = base + ".pdf";
        if (folder.empty()) {
            UTIL_FileNotSaved(pdfName, folderErr, false, alertOwner());
            return 0;
        }
        const std::string pdfPath = folder + "/" + pdfName;
        int16_t err = 0;
        // An existing PDF is left alone. A missing one is created empty, so the path exists when
        // the alias is made from it and printing can fill it later.
        if (!fileExists(pdfPath) && !writeFile(pdfPath, {}, &err)) {
            UTIL_FileNotSaved(pdfPath, err, true, alertOwner());
            return 0;
        }
        FSRef ref{};
        UTIL_SetFSRef(&ref, pdfPath);
        if (pdf) *pdf = ref;
        // An alias already in the robot is kept; a second field of that name would fail the form
        // check.
        if (!POVROBOT_Field(*robot, "hALias", nullptr)) {
            const std::vector<uint8_t> alias = View_MakeAlias(pdfPath.c_str());
            if (alias.empty() || !raw(robot, "POVROBOT/hALias", alias.data(), alias.size(), true)) {
                errorAlert();
                return 0;
            }
        }
    }
    const std::vector<uint8_t> bytes = POVROBOT_ToFileBytes(*robot);
    if (bytes.empty()) {
        errorAlert();
        return 0;
    }
    int16_t err = 0;
    if (!writeFile(path, bytes, &err)) {
        UTIL_FileNotSaved(path, err, true, alertOwner());
        return 0;
    }
    return 1;
}

// Shortens the caller's `name` in place by removing its extension, then searches with the robot
// extension added, so the name may be given with or without one.
int POVROBOT_CheckRobotWithName(char* name, const FSRef* folder, FSRef* found) {
    if (!name || !folder) return 0;
    FileRemoveExtension(name);
    char file[300];
    std::snprintf(file, sizeof file, "%s.%s", name, kRobotFileExtension);
    return FILE_ScanDirectoryForName(folder, file, found) ? 1 : 0;
}

// Returns 1 when the view's robot carries an alias, whether or not the file is found;
// `notResolved` tells the two cases apart, and `pdf` is written only when the alias resolves.
int POVROBOT_IsRobotValidInView(const VIEW* view, FSRef* pdf, uint8_t* notResolved) {
    if (notResolved) *notResolved = 0;
    std::vector<uint8_t> alias;
    if (!view || !view->robot || !POVROBOT_Field(view->robot, "hALias", &alias)) return 0;
    FSRef ref{};
    const bool ok = resolve(alias, &ref);
    if (notResolved) *notResolved = ok ? 0 : 1;
    if (ok && pdf) *pdf = ref;
    return 1;
}

void POVROBOT_ShowInModelSpace(void*, LAYOUT* l, int index) {
    if (!l || index < 0 || index >= l->iNbView || !l->pView[index].robot) return;
    std::vector<uint8_t> hyper;
    // The view is copied out and checked before the layout editor is left, so a robot without a
    // usable view changes nothing on screen.
    if (!POVROBOT_Field(l->pView[index].robot, "HiPov", &hyper) || hyper.size() < kHyperPovHeadSize) return;
    PaperSpace_QuitLayoutEditor(&PaperSpace);
    POV_HYPERPOVConvertEndian(hyper.data(), uint32_t(hyper.size()), kToFile);
    Pov_ShowHyperPOV(hyper);
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 14);
}

// Replaces the view stored in a layout's robot by the current one, once the user confirms. Paper
// space is left before the current point of view is read and entered again on both the failing and
// the normal path. The other fields, extents and print data among them, keep their values.
void POVROBOT_UpdateWithCurrentPOV(LAYOUT* l, int index) {
    if (!l || index < 0 || index >= l->iNbView || !l->pView[index].robot) return;
    VIEW* v = &l->pView[index];
    const std::string name = POVROBOT_Name(v->robot);
    Sound(2);
    if (MessageBoxText(hwndDraw, UTIL_ShownParamText(LS(721), plat::StoredNameToUtf8(name)),
                       UTIL_MacRomanToUtf8(LS(720)), 33426) != 1)
        return;
    PaperSpace_ExitPaperSpace(&PaperSpace, 1);
    std::vector<uint8_t> hyper = Pov_MakeHyperPOVfromCurrentPOV(name.c_str());
    if (hyper.size() < kHyperPovHeadSize ||
        !POV_HYPERPOVConvertEndian(hyper.data(), uint32_t(hyper.size()), kFromFile) ||
        !raw(&l->pView[index].robot, "POVROBOT/HiPov", hyper.data(), hyper.size(), false)) {
        PaperSpace_EnterPaperSpace(&PaperSpace, 1);
        return;
    }
    Layout_UpdateAView(l, index, 1, 0);
    PaperSpace_EnterPaperSpace(&PaperSpace, 1);
    // The view is looked up again by index after the layout update, not through the pointer taken
    // earlier. The save that follows passes 0 for replaceSilently, so an existing file still
    // brings up the question.
    v = &l->pView[index];
    if (v->robot) POVROBOT_SaveAs(&v->robot, POVROBOT_Name(v->robot).c_str(), 0, nullptr, 0);
}

// Shows the robot's view, loads its print data into the globals and prints to the PDF of its
// alias. Returns 1 when the PDF was written, 0 on failure and -1 when the preview was cancelled.
// The required fields are checked before anything is shown or changed.
int POVROBOT_UpdatePDFFromRobot(uint8_t** robot, uint8_t force, FSRef* pdf) {
    if (!robot || !*robot) return 0;
    std::vector<uint8_t> hyper, extrema, drafting, paperBytes, format, settings, alias;
    if (!POVROBOT_Field(*robot, "HiPov", &hyper) || hyper.size() < kHyperPovHeadSize ||
        !POVROBOT_Field(*robot, "ModelExtrema", &extrema) || extrema.size() != 48 ||
        !POVROBOT_Field(*robot, "DraftingData", &drafting) || drafting.size() != kRobotDraftingDataSize ||
        !POVROBOT_Field(*robot, "PaperInfo", &paperBytes) || paperBytes.size() != kPaperSheetStoredSize)
        return 0;
    POVROBOT_Field(*robot, "PageSetUp", &format);
    POVROBOT_Field(*robot, "PrintSettings", &settings);
    LAYOUT_PAPERSHEET paper;
    Layout_SheetFromMemory(paperBytes.data(), &paper);
    DOCUMENTPRINTDATA print = paper.print;
    print.hasFormat = format.size() > 4 && plat::UnflattenPageFormat(format.data(), format.size(), &print.format);
    print.hasSettings =
        settings.size() > 4 && plat::UnflattenPrintSettings(settings.data(), settings.size(), &print.settings);
    // The PDF: where the alias says, or made again under its name in the PDF folder.
    FSRef file{};
    POVROBOT_Field(*robot, "hALias", &alias);
    if (!resolve(alias, &file)) {
        const std::string folder = companionSubFolder(13, nullptr);
        const std::string target = aliasTargetName(alias);
        // Only a plain visible file name is accepted here. An absent or malformed alias yields an
        // empty name and ends the update.
        if (folder.empty() || target.empty() || target.find('/') != std::string::npos || target[0] == '.') return 0;
        const std::string path = folder + "/" + target;
        int16_t err = 0;
        if (!fileExists(path) && !writeFile(path, {}, &err)) return 0;
        const std::vector<uint8_t> fresh = View_MakeAlias(path.c_str());
        // The existing alias field is rewritten, not added, so later updates find the new file
        // directly.
        if (fresh.empty() || !raw(robot, "POVROBOT/hALias", fresh.data(), fresh.size(), false)) return 0;
        UTIL_SetFSRef(&file, path);
    }
    // The robot's view in the drawing window.
    POV_HYPERPOVConvertEndian(hyper.data(), uint32_t(hyper.size()), kToFile);
    Pov_ShowHyperPOV(hyper);
    Model_Calcul(0, &rectDrawWin);
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 14);
    // Pending events are handled before the window is captured or printed, which lets a queued
    // redraw take place first.
    plat::ProcessPendingEvents();
    // This render type is captured from the window and not printed, so the function returns before
    // the robot's print settings replace the document's.
    if (pCurPov && pCurPov->iRenderType == 11) {
        if (!Layout_WriteCapturePdf(file.path)) return 0;
        if (pdf) *pdf = file;
        return 1;
    }
    bCenter = drafting[0], bScaleAuto = drafting[1], bPrintGroup = drafting[2];
    std::memcpy(&flScale, drafting.data() + 4, 4);
    std::memcpy(&flPanX, drafting.data() + 8, 4);
    std::memcpy(&flPanY, drafting.data() + 12, 4);
    std::memcpy(&flRatio, drafting.data() + 16, 4);
    // Stored page counts are brought into 1 to 10: a 0 becomes 1 and a 25 becomes 10.
    iNbPageX = std::clamp(paper.pagesX, 1, 10), iNbPageY = std::clamp(paper.pagesY, 1, 10);
    // The document's own print data is set aside while the robot's is in force. Both exits below
    // call putBack; a new return added after this point has to do so as well.
    const DOCUMENTPRINTDATA own = DocumentPrintData;
    DocumentPrintData = print;
    auto putBack = [&] {
        DocumentPrintData.hasFormat = own.hasFormat, DocumentPrintData.format = own.format;
        DocumentPrintData.hasSettings = own.hasSettings, DocumentPrintData.settings = own.settings;
    };
    const MODELEXTREMA now = modelExtrema();
    // The extents are compared byte for byte, so the smallest change in the model brings the
    // preview up again. With equal extents and no `force`, the stored settings are printed without
    // asking.
    const bool changed = std::memcmp(extrema.data(), &now, 48) != 0;
    if (force || changed) {
        int result = kPreviewPageSetup;
        // A request for page set-up closes the preview, so the set-up runs and the preview opens
        // again until the user prints or cancels.
        while (result == kPreviewPageSetup) {
            result = Print_Preview(301);
            if (result == kPreviewPageSetup) Print_Setup(1, 0, nullptr, &DocumentPrintData);
        }
        if (result == kPreviewCancel || result == 0) {
            putBack();
            return -1;
        }
        // The preview may have altered scale, pan, page counts or format, so these are read back
        // from the globals into the robot. The spare fourth byte is carried over from the old
        // data.
        uint8_t d[kRobotDraftingDataSize] = {bCenter, bScaleAuto, bPrintGroup, drafting[3]};
        std::memcpy(d + 4, &flScale, 4);
        std::memcpy(d + 8, &flPanX, 4);
        std::memcpy(d + 12, &flPanY, 4);
        std::memcpy(d + 16, &flRatio, 4);
        raw(robot, "POVROBOT/DraftingData", d, sizeof d, false);
        paper.pagesX = iNbPageX, paper.pagesY = iNbPageY;
        paper.print = DocumentPrintData;
        uint8_t sheet[kPaperSheetStoredSize];
        Layout_SheetToMemory(paper, sheet);
        raw(robot, "POVROBOT/PaperInfo", sheet, sizeof sheet, false);
        const uint8_t none[4] = {0, 0, 0, 0};
        const std::vector<uint8_t> flat =
            DocumentPrintData.hasFormat ? plat::FlattenPageFormat(DocumentPrintData.format) : std::vector<uint8_t>();
        raw(robot, "POVROBOT/PageSetUp", flat.size() > 4 ? flat.data() : none, flat.size() > 4 ? flat.size() : 4,
            false);
        raw(robot, "POVROBOT/ModelExtrema", &now, 48, false);
    }
    const bool printed = Print_Print(0, 2, file.path);
    putBack();
    if (!printed) return 0;
    // The alias is read and resolved anew after printing, and `pdf` is filled only if it still
    // leads to a file.
    alias.clear();
    POVROBOT_Field(*robot, "hALias", &alias);
    if (resolve(alias, &file) && pdf) *pdf = file;
    return 1;
}

// ---- Names.

void POVROBOT_StripName(char* name) {
    for (char* p = name; p && *p; ++p)
        if (*p == ':') *p = '-';
}

// Turns typed text into a name fit for a file, possibly an empty one, which callers must test for.
// The cut to 39 leaves room for the terminating zero in the 40 bytes of POVROBOT_GetName. For
// example "  ../a:b " is trimmed to "../a:b", becomes "..-a-b" once the separators are replaced,
// and ends as "--a-b". Leading dots go because scan skips names that begin with one.
std::string POVROBOT_CleanName(const char* text) {
    std::string s = plat::CutUtf8(text ? text : "", 39);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    size_t lead = 0;
    while (lead < s.size() && s[lead] == ' ') ++lead;
    s.erase(0, lead);
    POVROBOT_StripName(s.data());
    std::replace(s.begin(), s.end(), '/', '-');
    // Each ".." made one '-'.
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const bool pair = s[i] == '.' && i + 1 < s.size() && s[i + 1] == '.';
        out += pair ? '-' : s[i];
        i += pair ? 1 : 0;
    }
    while (!out.empty() && out.front() == '.') out.erase(0, 1);
    return out;
}

// Suggests a name made of the kind of view, the prefix, a running number and, for kinds drawn to
// scale, the scale. Every call uses up a number. View 4 and unlisted views get no scale.
void POVROBOT_BuildName(const char* prefix, char out[80]) {
    const char* kind = "";
    bool scaled = true;
    switch (iLastShow) {
        case 1: kind = LS(18); break;
        case 2: kind = LS(23); break;
        case 3: kind = LS(20); break;
        case 4: kind = LS(24), scaled = false; break;
        case 6: kind = LS(19); break;
        case 7: kind = LS(22); break;
        case 8: kind = LS(21); break;
        default: scaled = false; break;
    }
    const std::string kindName = kind;
    const int n = Robot_LastIndex++;
    char base[64];
    std::snprintf(base, sizeof base, "%s-%s#%i", kindName.c_str(), prefix ? prefix : "", n);
    // Ends a long base at 41 bytes so that the scale still finds room in the 80 of `out`; a
    // shorter base already ends before this point.
    base[41] = 0;
    char suffix[40] = {0};
    if (scaled && bScaleAuto != 1 && flScale > 0 && Print_PaperScaled()) {
        // The chosen scale of the print: the paper scale the robot's drawing has.
        char n[32];
        Print_PaperScaleText(Print_PaperScaleOf(flScale), n, sizeof n);
        std::snprintf(suffix, sizeof suffix, "_(1:%s)", n);
    } else if (scaled) {
        const float s = pCurPov ? pCurPov->flOrthoScale : 1.0f;
        // Reductions are written as a ratio and enlargements as a factor: 0.02 gives "_(1/50.00)"
        // and 2 gives "_(2.00)".
        if (s <= 1.0f) std::snprintf(suffix, sizeof suffix, "_(1/%.*f)", 2, double(1.0f / s));
        else std::snprintf(suffix, sizeof suffix, "_(%.*f)", 2, double(s));
    }
    std::snprintf(out, 80, "%s%s", base, suffix);
}

void POVROBOT_ScanDirectoryForName(const FSRef* folder, std::vector<std::string>* list) {
    if (!folder || !list || !folder->path[0]) return;
    scan(folder->path, list, 0);
}

std::vector<std::string> POVROBOT_NameListRows(uint8_t modelSpace) {
    std::vector<std::string> rows{"<><><><>  Project Robots  <><><><>"};
    auto add = [&](const LAYOUT& l) {
        for (int i = 0; i < l.iNbView; ++i)
            if (l.pView[i].robot) rows.push_back(POVROBOT_Name(l.pView[i].robot));
    };
    // Outside model space the current layout is taken from PaperSpace.edit, its working copy, so
    // its stored version is passed over here to avoid listing its robots twice.
    for (size_t i = 0; i < PaperSpace.layouts.size(); ++i)
        if (modelSpace || int(i) != PaperSpace.current) add(PaperSpace.layouts[i]);
    if (!modelSpace) add(PaperSpace.edit);
    rows.push_back("<><><><>  Disk Robots  <><><><>");
    FSRef companion{};
    if (FILE_CreateCompanionFolderForCurrentDocument(&companion)) POVROBOT_ScanDirectoryForName(&companion, &rows);
    return rows;
}

// Asks for a robot's name, with a numbered suggestion selected for overtyping. Returns 1 with the
// cleaned name in `name`, which must hold 40 bytes, or 0 with `name` untouched.
int POVROBOT_GetName(char* name, uint8_t modelSpace) {
    if (!name) return 0;
    HWND d = nullptr;
    if (!UTIL_GetDialogFromNIB("LayOut", "RobotName", &d)) return 0;
    NAMEDIALOG st{d};
    char suggestion[80];
    POVROBOT_BuildName("Robot", suggestion);
    Edit_SetTextCtl(ctl(d, "RNam"), suggestion);
    ControlRef list = ctl(d, "List");
    for (const std::string& row : POVROBOT_NameListRows(modelSpace))
        plat::ListInsertRow(list, -1, {plat::StoredNameToUtf8(row)});
    plat::SetKeyboardFocus(d, ctl(d, "RNam"));
    UTIL_EditFielSelectAll(d, ctl(d, "RNam"));
    if (hwndDraw) CenterDialog(d, hwndDraw);
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(d),
                                                   {{plat::kEventClassControl, plat::kEventControlHit}}, nameHandler, &st);
    const int result = UTIL_ShowModalDialog(d, true);
    plat::RemoveEventHandler(h);
    // The text is read before the dialog is closed, while its control still exists.
    const std::string text = plat::GetControlText(ctl(d, "RNam"));
    UTIL_CloseModalDialog(d, true);
    if (result != 1) {
        --Robot_LastIndex;
        return 0;
    }
    plat::StoreUtf8Name(name, 40, POVROBOT_CleanName(text.c_str()));
    return 1;
}
