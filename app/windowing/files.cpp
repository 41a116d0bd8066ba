// Win32-style file access over the platform's file API, references and path texts, the application's folders,
// folder scans, alias files (symbolic links) and the Trash.
#include "windowing/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <map>
#include <sstream>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/system.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "windowing/progress.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

// The error of the latest file call, as a platform code. ReadFile and WriteFile set it each time,
// on success too; CloseFile takes from it the reason why a save failed.
int16_t OSErrLast = 0;

namespace {

const char kDubiousFileName[] = "Dubious File Name";

// A null reference gives an empty path, which Exists and IsDir both answer with false, so callers
// need no null test of their own.
std::string PathOf(const FSRef* ref) { return ref ? std::string(ref->path) : std::string(); }

// lstat looks at the item itself, so a link whose target is gone still exists. RenameFile and
// FILE_CreateAliasOfFSRef rely on this to see that a name is taken.
bool Exists(const std::string& path) {
    struct stat st;
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

// stat follows links, so a link to a folder counts as a folder here.
bool IsDir(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsSymlink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Adds no second separator after the root: "/" and "a" give "/a".
std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// "/home/a.txt" gives "/home", "/a" gives "/", and a text without a separator gives an empty path.
std::string ParentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string LastComponent(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name that names exactly one item in its folder: no separator, not "." or "..", not empty.
bool IsPlainName(const std::string& name) {
    // The limit of 255 counts bytes, whereas an FSSPEC counts UTF-16 units. A name of 200 letters
    // that take two bytes each fits the record but is refused here with its 400 bytes.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos && name.size() <= 255;
}

std::string SpecName(const FSSPEC* spec) {
    // A length beyond the record's 255 units is cut back, so a damaged record cannot make the copy
    // read past the name.
    uint16_t n = spec->length > 255 ? 255 : spec->length;
    return plat::PathBytesFromUtf16(std::u16string(spec->name, n));
}

// The full path an FSSPEC names, empty when its name is not a plain name.
std::string SpecPath(const FSSPEC* spec) {
    if (!spec) return {};
    std::string name = SpecName(spec);
    // Both tests matter: a name with a separator would lead out of the parent folder, and an empty
    // parent would make the path relative to the working directory.
    if (!IsPlainName(name) || spec->parent.path[0] == 0) return {};
    return Join(spec->parent.path, name);
}

// A UTF-8 text into a Mac Roman buffer; "Dubious File Name" (cut) when it has no Mac Roman form or does not fit.
void ToMacRomanText(const std::string& utf8, char* buffer, int size) {
    if (!buffer || size <= 0) return;
    std::string mac;
    // A zero character inside the text would end the C string early and so cut the name. The size
    // test is strict to leave room for the terminator: a buffer of 256 holds at most 255
    // characters.
    if (plat::Utf8ToMacRoman(utf8, mac) && mac.find('\0') == std::string::npos && int(mac.size()) < size) {
        std::memcpy(buffer, mac.c_str(), mac.size() + 1);
        return;
    }
    std::snprintf(buffer, size_t(size), "%s", kDubiousFileName);
}

// The text's bytes whole in the buffer, or "Dubious File Name" when they do not fit: a name or path is never cut
// into another item's.
void CopyWhole(const std::string& bytes, char* buffer, int size) {
    // Callers have already made sure that the buffer is there and its size is above 0.
    if (int(bytes.size()) < size) std::memcpy(buffer, bytes.c_str(), bytes.size() + 1);
    else std::snprintf(buffer, size_t(size), "%s", kDubiousFileName);
}

// A path that does not fit with its terminator is refused and the reference keeps its old content.
bool SetRef(FSRef* ref, const std::string& path) {
    if (!ref || path.size() >= sizeof ref->path) return false;
    std::memcpy(ref->path, path.c_str(), path.size() + 1);
    return true;
}

// With neither right asked for, the file is opened for reading.
plat::OpenMode ModeFor(bool read, bool write) {
    if (read && write) return plat::OpenMode::ReadWrite;
    if (write) return plat::OpenMode::Write;
    return plat::OpenMode::Read;
}

// Sets the codes that are not 0, keeping the other one.
bool ApplyTypeCreator(const std::string& path, uint32_t creator, uint32_t type) {
    if (creator == 0 && type == 0) return true;
    uint32_t oldType = 0, oldCreator = 0;
    // The platform call writes both codes together, so the present ones are read first. With
    // creator 0 and a type given, the file gets the new type and keeps its creator.
    plat::GetFileTypeCreator(path, &oldType, &oldCreator);
    return plat::SetFileTypeCreator(path, type ? type : oldType, creator ? creator : oldCreator);
}

// Answers the folder's path whether it was there or had to be made, and an empty text on failure.
// The failure code is written only when making the folder failed, not for an unsuitable name.
std::string MakeFolderIn(const std::string& parent, const std::string& name, int16_t* failure = nullptr) {
    if (parent.empty() || !IsPlainName(name)) return {};
    std::string path = Join(parent, name);
    if (IsDir(path)) return path;
    int16_t err = plat::MakeFolder(path);
    // An error does not count if the folder is there after all, as when another process made it in
    // between.
    if (err != plat::kErrNone && !IsDir(path)) {
        if (failure) *failure = err;
        return {};
    }
    return path;
}

// For a link the flags describe both ends: lstat marks the alias, and stat then adds what its
// target is. A link to a folder gets alias and folder; a broken link gets no more than alias,
// apart from what its name adds.
uint32_t ItemFlags(const std::string& folder, const std::string& name) {
    std::string path = Join(folder, name);
    uint32_t flags = 0;
    if (!name.empty() && name[0] == '.') flags |= kFileItemInvisible;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) flags |= kFileItemAlias;
    if (::stat(path.c_str(), &st) == 0) {
        // One execute bit, be it the owner's, the group's or the others', is enough to count as an
        // application. Folders are tested first because their execute bits mean something else.
        if (S_ISDIR(st.st_mode)) flags |= kFileItemFolder;
        else if ((st.st_mode & 0111) != 0) flags |= kFileItemApplication;
    }
    // The length test asks for at least one character before the suffix.
    if (name.size() > 8 && name.compare(name.size() - 8, 8, ".desktop") == 0) flags |= kFileItemApplication;
    return flags;
}

// A name a record holds against an item's name: the same bytes, or (unless `bytesOnly`) an old record's Mac Roman
// spelling of it.
struct StoredName {
    // The order of declaration matters: members are initialised in this order, and the constructor
    // reads `bytes` to fill `old`.
    std::string bytes, old;
    StoredName(const char* name, bool bytesOnly) : bytes(name), old(bytesOnly ? bytes : UTIL_MacRomanToUtf8(name)) {}
    bool names(const std::string& item) const { return item == bytes || item == old; }
    // False for a plain ASCII name, which reads the same in Mac Roman and UTF-8. Callers then save
    // themselves a second scan.
    bool spellsAnother() const { return old != bytes; }
};

// Searches depth first and stops at the first match. Hidden items, links and applications are
// passed over, and leaving out links also keeps the walk from running in circles. Nothing deeper
// than 64 levels below the start is looked at.
bool ScanTree(const std::string& folder, const StoredName& name, FSRef* found, int depth) {
    if (depth > 64) return false;
    for (const std::string& child : plat::ListFolder(folder)) {
        uint32_t flags = ItemFlags(folder, child);
        if (flags & (kFileItemAlias | kFileItemInvisible)) continue;
        // Folders come before the application test, so a folder whose name ends in ".desktop" is
        // still searched.
        if (flags & kFileItemFolder) {
            if (ScanTree(Join(folder, child), name, found, depth + 1)) return true;
            continue;
        }
        if (flags & kFileItemApplication) continue;
        if (name.names(child)) return SetRef(found, Join(folder, child));
    }
    return false;
}

bool ScanOneFor(const FSRef* folder, const StoredName& wanted, FSRef* found, bool wantFolder) {
    // The whole name is compared: a name cut to a record's length could be another file's.
    std::string path = folder->path;
    for (const std::string& child : plat::ListFolder(path)) {
        uint32_t flags = ItemFlags(path, child);
        if (flags & (kFileItemAlias | kFileItemInvisible | kFileItemApplication)) continue;
        // Turns down files when a folder is wanted and folders when a file is wanted, so a folder
        // cannot hide a file search's result.
        if (bool(flags & kFileItemFolder) != wantFolder) continue;
        if (wanted.names(child)) return SetRef(found, Join(path, child));
    }
    return false;
}

// The file of the name's own bytes first; only then the one an old record's Mac Roman spelling names.
bool ScanOne(const FSRef* folder, const char* name, FSRef* found, bool wantFolder) {
    if (!folder || !name || !UTIL_FSRefIsValid(folder)) return false;
    const StoredName old(name, false);
    return ScanOneFor(folder, StoredName(name, true), found, wantFolder) ||
           (old.spellsAnother() && ScanOneFor(folder, old, found, wantFolder));
}

// The limit on matches tried in one volume scan. A match whose path fits the reference ends the
// scan, so the count passes 1 only when earlier matches could not be stored.
constexpr int kMaxVolumeHits = 204;

// Files (not folders) named `name` in a volume's tree, depth first, without following links; polls the user's
// cancel every few hundred items. Answers 1 found, 0 not found, 2 cancelled.
int ScanVolume(const std::string& folder, const StoredName& name, FSRef* found, int depth, int& visited,
               int& hits) {
    if (depth > 64) return 0;
    for (const std::string& child : plat::ListFolder(folder)) {
        // `visited` is shared by all levels of the recursion, so the poll comes at every 512th
        // item of the whole volume and not of each folder.
        if (++visited % 512 == 0 && Cancel_Get()) return 2;
        std::string path = Join(folder, child);
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) continue;
        if (S_ISDIR(st.st_mode)) {
            int r = ScanVolume(path, name, found, depth + 1, visited, hits);
            // Found and cancelled both end the scan at once on every level above; 0 goes on with
            // the next item.
            if (r != 0) return r;
        } else if (name.names(child) && ++hits <= kMaxVolumeHits) {
            return SetRef(found, path) ? 1 : 0;
        }
    }
    return 0;
}

// The mount points of real, local file systems.
std::vector<std::string> MountedVolumes() {
    std::vector<std::string> volumes;
    std::ifstream mounts("/proc/self/mounts");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string device, point;
        fields >> device >> point;
        // A prefix test: only mounts backed by a device file pass, which leaves out proc, tmpfs
        // and network shares.
        if (device.rfind("/dev/", 0) != 0) continue;
        std::string decoded;  // the kernel writes blanks and tabs as octal escapes
        for (size_t i = 0; i < point.size(); i++) {
            // A backslash needs three digits after it. "/media/My\040Disk" becomes "/media/My
            // Disk", as octal 040 is 32, the blank; the extra step of 3 skips the digits.
            if (point[i] == '\\' && i + 3 < point.size()) {
                decoded.push_back(char(std::stoi(point.substr(i + 1, 3), nullptr, 8)));
                i += 3;
            } else {
                decoded.push_back(point[i]);
            }
        }
        // A mount point can be listed more than once when mounts are stacked; it is kept once so
        // that it is not searched twice.
        if (std::find(volumes.begin(), volumes.end(), decoded) == volumes.end()) volumes.push_back(decoded);
    }
    return volumes;
}

std::string ExecutablePath() {
    // readlink writes no terminator, so one byte is held back for it.
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    buffer[n] = 0;
    return buffer;
}

}  // namespace

// ---- File API.

namespace {

// A file written under CREATE_ALWAYS or CREATE_EMPTY: a temporary file beside its target until it is closed.
struct SafeSave {
    std::string temp, target;
    uint32_t type = 0, creator = 0;  // the codes the target gets (those it had where the caller gives 0)
    bool failed = false;
    bool made = false;  // the target was made empty by the opening: a save that fails takes it away again
};
// Holds an entry from CreateFile to CloseFile for each handle that writes to a temporary file. A
// handle without an entry writes straight to its file.
std::map<FILEHANDLE, SafeSave> g_saves;

// The whole of the file at `from` written into `to`.
bool CopyInto(const std::string& from, plat::FileHandle to, int16_t* err) {
    // Copies in pieces of 1 MiB. `to` stays open and belongs to the caller, and its mark is left
    // at the end of the copied bytes.
    plat::FileHandle in = plat::FileOpen(from, plat::OpenMode::Read, err);
    if (!in) return false;
    std::vector<char> buffer(size_t(1) << 20);
    bool ok = true, atEnd = false;
    while (ok && !atEnd) {
        size_t got = 0;
        // The last read can reach the end with no bytes left, and then there is nothing to write.
        ok = plat::FileRead(in, buffer.data(), buffer.size(), &got, &atEnd, err) &&
             (got == 0 || plat::FileWrite(to, buffer.data(), got, err));
    }
    plat::FileClose(in);
    return ok;
}

// Does nothing for a handle that is not a safe save, so the writing calls can use it without
// asking first.
void MarkFailed(FILEHANDLE file) {
    auto it = g_saves.find(file);
    if (it != g_saves.end()) it->second.failed = true;
}

}  // namespace

// Returns 0 on failure. Writing with CREATE_ALWAYS or CREATE_EMPTY goes to a temporary file and
// reaches the target in CloseFile; the other ways open the file itself. CREATE_NEW refuses an
// existing item, OPEN_EXISTING makes nothing, and CREATE_EMPTY without write access fails. The
// unnamed parameters have no effect.
FILEHANDLE CreateFile(const FSSPEC* spec, uint32_t access, uint32_t, void*, uint32_t disposition, uint32_t, void*,
                      uint32_t creator, uint32_t type) {
    std::string path = SpecPath(spec);
    if (path.empty()) return 0;
    bool read = (access & GENERIC_READ) != 0;
    bool write = (access & GENERIC_WRITE) != 0;
    int16_t err = 0;
    if ((disposition == CREATE_ALWAYS || disposition == CREATE_EMPTY) && write) {
        // Written in a copy beside the target, which takes its place when it is closed whole: a full disk or a
        // failed write never leaves a ruin of the old file. The copy starts as the file was, as an existing file
        // opened unchanged does, or empty for a writer that writes the whole file (no copy of the old bytes).
        if (IsDir(path) || (Exists(path) && plat::PlainFileSize(path) < 0)) return 0;
        SafeSave save;
        // A missing target is made empty first, because the copy for CREATE_ALWAYS opens it for
        // reading. `made` records this so that each failure below can take it away again.
        if (!Exists(path)) {
            plat::FileHandle made = plat::FileCreate(path, true, &err);
            if (!made) {
                OSErrLast = err;
                return 0;
            }
            plat::FileClose(made);
            save.made = true;
        }
        save.target = path;
        // The codes are read now because the temporary file will replace the target; CloseFile
        // puts them on the result. Codes given by the caller win over those the file had.
        plat::GetFileTypeCreator(path, &save.type, &save.creator);
        if (type) save.type = type;
        if (creator) save.creator = creator;
        plat::FileHandle h = plat::FileCreateBeside(path, &save.temp, &err);
        if (!h) {
            OSErrLast = err;
            if (save.made) plat::FileDelete(path);
            return 0;
        }
        // After the copy the mark stands at the end, so it goes back to the start, where a newly
        // opened file has it. A failure here closes and deletes the temporary file, and the old
        // target stays as it was.
        if ((disposition == CREATE_ALWAYS && !CopyInto(path, h, &err)) ||
            plat::FileSeek(h, 0, plat::SeekFrom::Start, &err) < 0) {
            OSErrLast = err;
            plat::FileClose(h);
            plat::FileDelete(save.temp);
            if (save.made) plat::FileDelete(path);
            return 0;
        }
        // From here on CloseFile must be called, since it alone finishes the save and removes the
        // entry.
        g_saves[h] = std::move(save);
        return h;
    }
    // CREATE_ALWAYS gets here only without write access, because the branch above has dealt with
    // writing.
    if (disposition == CREATE_NEW || disposition == CREATE_ALWAYS) {
        if (disposition == CREATE_NEW && Exists(path)) return 0;
        if (IsDir(path)) return 0;
        if (!Exists(path)) {
            plat::FileHandle made = plat::FileCreate(path, disposition == CREATE_ALWAYS, &err);
            if (!made) return 0;
            plat::FileClose(made);
        }
        // The result is not looked at: a file whose codes cannot be set is still opened.
        ApplyTypeCreator(path, creator, type);
    } else if (disposition != OPEN_EXISTING) {
        return 0;
    }
    // Every call opens its own descriptor: a file already open for writing never shares a handle.
    plat::FileHandle h = plat::FileOpen(path, ModeFor(read, write), &err);
    if (!h) return 0;
    if (disposition == CREATE_ALWAYS && plat::FileSeek(h, 0, plat::SeekFrom::Start, &err) < 0) {
        plat::FileClose(h);
        return 0;
    }
    return h;
}

// Opens the file itself, so writes through this handle change it at once, without the temporary
// file of CreateFile. OSErrLast is left alone.
FILEHANDLE OpenFile(const FSRef* ref, int8_t permission) {
    std::string path = PathOf(ref);
    if (path.empty()) return 0;
    int16_t err;
    return plat::FileOpen(path, ModeFor(permission & fsRdPerm, permission & fsWrPerm), &err);
}

bool CloseFile(FILEHANDLE file) {
    if (!file) return false;
    auto it = g_saves.find(file);
    if (it == g_saves.end()) return plat::FileClose(file);
    SafeSave save = std::move(it->second);
    // The entry goes before the file is closed: a later file may get the same handle and must not
    // find this save's record.
    g_saves.erase(it);
    // A failed write has left its reason in OSErrLast, and that code is handed on as the reason
    // for the failed save.
    int16_t err = save.failed && OSErrLast != plat::kErrNone ? OSErrLast : plat::kErrNone;
    // The fourth argument says whether the temporary file may take the target's place. One failed
    // write is enough to forbid it, and the old file then stays.
    if (!plat::FinishSafeSave(file, save.temp, save.target, !save.failed, &err)) {
        OSErrLast = err;
        // The target made at opening goes away again, but only while it is still empty, so content
        // that got there in the meantime is kept.
        if (save.made && plat::PlainFileSize(save.target) == 0) plat::FileDelete(save.target);
        return false;
    }
    // Set after the exchange, because the file now at the target's path is the former temporary
    // one.
    if (save.type || save.creator) plat::SetFileTypeCreator(save.target, save.type, save.creator);
    return true;
}

// Reaching the end of the file is a success: the result is true, and the end shows in endFlag and
// as kErrEndOfFile in OSErrLast. Handle 0 fails with kErrBadRef.
bool ReadFile(FILEHANDLE file, void* buffer, uint32_t count, uint32_t* actualCount, uint8_t* endFlag) {
    size_t got = 0;
    bool atEnd = false;
    int16_t err = plat::kErrBadRef;
    bool ok = file != 0 && plat::FileRead(file, buffer, count, &got, &atEnd, &err);
    OSErrLast = ok ? (atEnd ? plat::kErrEndOfFile : plat::kErrNone) : err;
    if (actualCount) *actualCount = uint32_t(got);
    if (endFlag) *endFlag = atEnd ? 1 : 0;
    return ok;
}

bool WriteFile(FILEHANDLE file, const void* buffer, uint32_t count, uint32_t* actualCount, void*) {
    int16_t err = plat::kErrBadRef;
    bool ok = file != 0 && plat::FileWrite(file, buffer, count, &err);
    OSErrLast = ok ? plat::kErrNone : err;
    // The mark makes CloseFile give up the whole save, even if the caller ignores this result and
    // later writes succeed.
    if (!ok) MarkFailed(file);
    // A failed write reports 0 bytes, even if a part of them reached the file.
    if (actualCount) *actualCount = ok ? count : 0;
    return ok;
}

// For a writer that finds the failure by itself. An error of 0 becomes kErrIO, so that CloseFile
// has a reason to give.
void ReportFailedWrite(FILEHANDLE file, int16_t err) {
    OSErrLast = err ? err : plat::kErrIO;
    MarkFailed(file);
}

// Returns the low 32 bits of the new position, or 0xFFFFFFFF on failure. In a file of 100 bytes,
// FILE_END with offset -10 gives 90; FILE_BEGIN with 150 makes the file 150 bytes long and gives
// 150. A target before the start is refused and the mark stays.
uint32_t SetFilePointer(FILEHANDLE file, int32_t offset, void*, int method) {
    if (!file) return 0xFFFFFFFFu;
    int64_t base;
    switch (method) {
        case FILE_CURRENT: base = plat::FileTell(file); break;
        case FILE_END: base = plat::FileSize(file); break;
        case FILE_BEGIN: base = 0; break;
        default: return 0xFFFFFFFFu;
    }
    if (base < 0) return 0xFFFFFFFFu;
    // Added in 64 bits, so a large position plus the offset cannot overflow.
    int64_t target = base + int64_t(offset);
    if (target < 0) return 0xFFFFFFFFu;
    int16_t err;
    int64_t size = plat::FileSize(file);
    if (size >= 0 && target > size) {
        // Past the end: the file grows to the target.
        if (plat::FileSeek(file, target, plat::SeekFrom::Start, &err) < 0) return 0xFFFFFFFFu;
        // Cutting at the mark also lengthens: the end of the file is set to where the mark stands.
        if (!plat::FileTruncateAtMark(file, &err)) return 0xFFFFFFFFu;
    }
    int64_t r = plat::FileSeek(file, target, plat::SeekFrom::Start, &err);
    if (r < 0) return 0xFFFFFFFFu;
    return uint32_t(uint64_t(r) & 0xFFFFFFFFu);
}

// Gives the low 32 bits of the size. An answer of 0 can mean an empty file, a bad handle or an
// error.
uint32_t GetFileSize(FILEHANDLE file) {
    if (!file) return 0;
    int64_t size = plat::FileSize(file);
    return size < 0 ? 0 : uint32_t(uint64_t(size) & 0xFFFFFFFFu);
}

// Cuts or lengthens the file to its mark. A failure counts as a failed write, so a safe save is
// given up on closing.
int16_t SetEOFatCurrentPosition(FILEHANDLE file) {
    if (!file) return plat::kErrBadRef;
    int16_t err = plat::kErrNone;
    if (!plat::FileTruncateAtMark(file, &err)) {
        MarkFailed(file);
        // An error without a code is reported as kErrIO, because 0 would read as success.
        return err ? err : plat::kErrIO;
    }
    return plat::kErrNone;
}

int16_t SetCreatorAndFileType(const FSRef* ref, uint32_t creator, uint32_t type) {
    std::string path = PathOf(ref);
    if (!Exists(path)) return plat::kErrNotFound;
    if (IsDir(path)) return plat::kErrIsFolder;
    if (!ApplyTypeCreator(path, creator, type)) return plat::kErrIO;
    FSRef parent;
    // The folder's date moves along with the change of codes; whether that works does not affect
    // the result.
    if (GetParentFolderOfRef(ref, &parent)) FSBumpDate(&parent);
    return plat::kErrNone;
}

bool GetCreatorAndFileType(const FSRef* ref, uint32_t* creator, uint32_t* type) {
    uint32_t t = 0, c = 0;
    std::string path = PathOf(ref);
    // The platform call takes the type first, this function the creator first. The outputs are
    // optional and stay untouched on failure.
    if (!Exists(path) || !plat::GetFileTypeCreator(path, &t, &c)) return false;
    if (creator) *creator = c;
    if (type) *type = t;
    return true;
}

int16_t FSBumpDate(const FSRef* ref) {
    std::string path = PathOf(ref);
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return plat::kErrNotFound;
    struct timespec now;
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return plat::kErrIO;
    // If the clock shows exactly the date the item already has, a second is added, so that the
    // date is sure to change.
    if (now.tv_sec == st.st_mtim.tv_sec && now.tv_nsec == st.st_mtim.tv_nsec) now.tv_sec += 1;
    struct timespec times[2];
    times[0].tv_sec = 0;
    // UTIME_OMIT leaves the access time alone; only the modification time in times[1] is written.
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = now;
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);  // a failure to write the date is not an error
    return plat::kErrNone;
}

// Renames within the same folder and then points the reference at the new path. An FSRef holds a
// path as text, so other copies of it still name the old one.
int16_t RenameFile(FSRef* ref, const char* newName) {
    std::string from = PathOf(ref);
    if (!Exists(from)) return plat::kErrNotFound;
    if (!newName || std::strlen(newName) > 255) return plat::kErrParam;  // refused, never cut
    const std::string name = newName;  // the file system's bytes
    if (!IsPlainName(name)) return plat::kErrParam;
    std::string to = Join(ParentOf(from), name);
    // Must come before the test for a duplicate, which would find the item itself and report a
    // clash.
    if (to == from) return plat::kErrNone;
    if (Exists(to)) return plat::kErrDuplicate;  // never replace another item
    int16_t err = plat::FileRename(from, to);
    if (err != plat::kErrNone) return err;
    SetRef(ref, to);
    return plat::kErrNone;
}

// ---- References, specifications and paths.

void UTIL_SetFSRef(FSRef* ref, const std::string& utf8Path) {
    if (!ref) return;
    // A path that is too long empties the reference, so it cannot go on naming the former item.
    if (!SetRef(ref, utf8Path)) ref->path[0] = 0;
}

// The item need not exist; only the name is checked. `parent` must not point into `spec`, which is
// cleared before the parent is copied.
bool UTIL_MakeFSSPEC(const FSRef* parent, const char* nameMacRoman, FSSPEC* spec) {
    if (!parent || !spec || !nameMacRoman) return false;
    std::memset(spec, 0, sizeof *spec);
    // A name longer than the record's 255 characters is refused, never cut: the cut name could be another file's.
    if (std::strlen(nameMacRoman) > sizeof spec->name / sizeof spec->name[0]) return false;
    spec->parent = *parent;
    UTIL_CtoUnicode(nameMacRoman, &spec->length, spec->name);
    return IsPlainName(SpecName(spec));
}

// Makes a text usable as a file name: separators become hyphens first, then leading dots go, so
// the result is neither hidden nor "..". "../a/b" gives "-a-b", and a text of dots alone gives an
// empty name, which the caller has to expect.
std::string UTIL_CleanFileName(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (c == '/') c = '-';
    const size_t first = out.find_first_not_of('.');
    return first == std::string::npos ? std::string() : out.substr(first);
}

// Only takes the text apart, so the file need not exist. "/a.txt" gives the parent "/"; a path
// that ends in a separator has an empty name and is refused.
bool UTIL_PathToFSSPEC(const std::string& utf8Path, FSSPEC* spec) {
    const size_t slash = utf8Path.rfind('/');
    if (slash == std::string::npos || !spec) return false;
    FSRef parent;
    UTIL_SetFSRef(&parent, slash == 0 ? "/" : utf8Path.substr(0, slash));
    // The name keeps its bytes: a letter Mac Roman lacks would become another file's name.
    const std::u16string name = plat::PathBytesToUtf16(utf8Path.substr(slash + 1));
    std::memset(spec, 0, sizeof *spec);
    // The parent is empty here when its path was too long for a reference.
    if (!parent.path[0] || name.size() > sizeof spec->name / sizeof spec->name[0]) return false;
    spec->parent = parent;
    spec->length = uint16_t(name.size());
    std::copy(name.begin(), name.end(), spec->name);
    return IsPlainName(SpecName(spec));
}

// The item must exist. Otherwise the answer is false and the reference keeps its content.
bool UTIL_FSSPECtoFSRef(const FSSPEC* spec, FSRef* ref) {
    std::string path = SpecPath(spec);
    if (!Exists(path)) return false;
    return SetRef(ref, path);
}

bool UTIL_FSReftoFSSPEC(const FSRef* ref, FSSPEC* spec) {
    std::string path = PathOf(ref);
    // The root is refused because it has neither a parent folder nor a name.
    if (!Exists(path) || !spec || path == "/") return false;
    std::memset(spec, 0, sizeof *spec);
    if (!SetRef(&spec->parent, ParentOf(path))) return false;
    std::u16string name = plat::PathBytesToUtf16(LastComponent(path));
    if (name.size() > 255) return false;
    spec->length = uint16_t(name.size());
    std::memcpy(spec->name, name.data(), name.size() * sizeof(char16_t));
    return true;
}

bool UTIL_FSRefIsValid(const FSRef* ref) { return Exists(PathOf(ref)); }

bool GetParentFolderOfRef(const FSRef* ref, FSRef* parent) {
    std::string path = PathOf(ref);
    if (!Exists(path) || path == "/") return false;
    return SetRef(parent, ParentOf(path));
}

bool UTIL_PathNameToFSRef(const char* path, FSRef* ref) {
    if (!path || !*path) return false;
    // The path's own bytes first; an old record's Mac Roman path names the file its letters spell.
    const std::string bytes(path);
    if (Exists(bytes)) return SetRef(ref, bytes);
    const std::string old = UTIL_MacRomanToUtf8(path);
    // The second spelling is tried only if it differs from the bytes already looked for.
    return old != bytes && Exists(old) && SetRef(ref, old);
}

void UTIL_PathNameFromFSRef(const FSRef* ref, char* buffer, int size) {
    if (!buffer || size <= 0) return;
    // The whole buffer is cleared, so an item that does not exist leaves an empty text.
    std::memset(buffer, 0, size_t(size));
    const std::string path = PathOf(ref);
    if (!Exists(path)) return;
    CopyWhole(path, buffer, size);  // the file system's bytes, which UTIL_PathNameToFSRef takes back
}

std::string UTIL_PathOfFSSPEC(const FSSPEC* spec) { return SpecPath(spec); }

// There is no size parameter: the buffer must hold kFSRefPathSize bytes. The text is Mac Roman,
// unlike the raw bytes from UTIL_PathNameFromFSRef.
void UTIL_PathNameFromFSSPEC(const FSSPEC* spec, char* buffer) {
    buffer[0] = 0;
    std::string path = SpecPath(spec);
    if (path.empty()) return;
    ToMacRomanText(path, buffer, kFSRefPathSize);
}

void UTIL_FileNameFromFSRef(const FSRef* ref, char* buffer, int size) {
    if (!buffer || size <= 0) return;
    buffer[0] = 0;
    std::string path = PathOf(ref);
    if (!Exists(path)) return;
    CopyWhole(LastComponent(path), buffer, size);  // the name's own bytes
}

std::string UTIL_CFFileNameFromFSRef(const FSRef* ref) {
    std::string path = PathOf(ref);
    return Exists(path) ? LastComponent(path) : std::string();
}

// `full` is the item asked for and `base` the folder to fall back on. If selector 18 finds no
// BACKBONES folder, the reference names the support folder and the answer is false. `path` must
// hold 256 bytes and is filled even if the item does not exist; without `ref`, existence is not
// tested.
bool UTIL_GetAFilePath(int selector, char* path, FSRef* ref) {
    std::string base, full;
    std::string bundle = plat::BundlePath();
    switch (selector) {
        case 0:
        case 2: base = full = ParentOf(ExecutablePath()); break;
        case 5: base = full = ExecutablePath(); break;
        case 1: base = full = Join(bundle, "plugins"); break;
        case 3: base = full = Join(bundle, "Localized.rsrc"); break;
        case 6: base = full = bundle; break;
        case 17: base = full = Join(bundle, "Vornik X.rsrc"); break;
        // The all-users support folder is the read-only bundle; what is written goes to the user's folder.
        case 4: base = bundle; full = Join(bundle, "Help"); break;
        case 7:
        case 9: base = full = plat::SupportFolder(); break;
        case 8:
        case 10: base = full = plat::UndoFolder(); break;
        // An empty base stays empty, since joining it would give the relative path "BACKBONES".
        case 18: base = plat::SupportFolder(); full = base.empty() ? base : Join(base, "BACKBONES"); break;
        case 19: base = full = plat::ConfigFolder(); break;
        default: return false;
    }
    if (full.empty()) return false;
    if (path) ToMacRomanText(full, path, 256);
    if (!ref) return true;
    if (Exists(base)) SetRef(ref, base);
    if (!Exists(full)) return false;
    return SetRef(ref, full);
}

// The buffer must hold 256 bytes.
void UTIL_GetUserName(char* name) {
    if (!UTIL_CFStringGetCString(plat::UserShortName(), name, 256)) std::snprintf(name, 256, "Dubious string");
}

// ---- Folders of the application.

bool FILE_GetVornikSupportFolderRef(FSRef* ref) {
    std::string path = plat::SupportFolder();
    return !path.empty() && SetRef(ref, path);
}

bool FILE_GetVornikUndoRedoFolderRef(FSRef* ref) {
    std::string path = plat::UndoFolder();
    return !path.empty() && SetRef(ref, path);
}

bool FILE_GetUserDeskTopFolder(FSRef* ref) {
    std::string path = plat::DesktopFolder();
    return IsDir(path) && SetRef(ref, path);
}

bool FILE_GetCurrentDocumentParentFolderRef(FSRef* ref) {
    std::string doc = szCurFileName;  // the path's own bytes
    if (doc.empty() || doc[0] != '/') return false;  // untitled: the document has no file yet
    std::string parent = ParentOf(doc);
    return IsDir(parent) && SetRef(ref, parent);
}

// Makes the folder beside the document if it is not there yet. `err` is written only when making
// it fails, so an untitled document returns false with `err` unchanged.
bool FILE_CreateCompanionFolderForCurrentDocument(FSRef* ref, int16_t* err) {
    FSRef parent;
    if (!FILE_GetCurrentDocumentParentFolderRef(&parent)) return false;
    std::string path = MakeFolderIn(parent.path, UTIL_MacRomanToUtf8(szCompanionFolder), err);
    return !path.empty() && SetRef(ref, path);
}

bool FILE_GetCompanionSubFolderRef(int selector, FSRef* ref, int16_t* err) {
    static const char* const kNames[] = {"THUMBNAILS", "ROBOTS", "PDF", "IMAGES", "EXPORTS"};
    // Selectors 11 to 15 pick the names in order: 11 is THUMBNAILS, 13 is PDF, 15 is EXPORTS. The
    // companion folder is made first if need be.
    if (selector < 11 || selector > 15) return false;
    FSRef companion;
    if (!FILE_CreateCompanionFolderForCurrentDocument(&companion, err)) return false;
    std::string path = MakeFolderIn(companion.path, kNames[selector - 11], err);
    return !path.empty() && SetRef(ref, path);
}

bool FILE_IsFileInSupportFolder(const char* name, FSRef* ref) {
    FSRef folder;
    return FILE_GetVornikSupportFolderRef(&folder) && FILE_ScanDirectoryForName(&folder, name, ref);
}

bool FILE_IsFileInCompanionFolderOfCurrentDocument(const char* name, FSRef* ref) {
    FSRef parent;
    if (!FILE_GetCurrentDocumentParentFolderRef(&parent)) return false;
    std::string companion = Join(parent.path, UTIL_MacRomanToUtf8(szCompanionFolder));
    // A mere question must not make the folder, so a missing one simply means that the file is not
    // found.
    if (!IsDir(companion)) return false;
    FSRef folder;
    return SetRef(&folder, companion) && FILE_ScanDirectoryForName(&folder, name, ref);
}

// ---- Scans, enumeration, aliases, Trash.

bool FILE_ScanDirectoryForName(const FSRef* folder, const char* name, FSRef* found) {
    // Searches the folder and its subfolders, in contrast to the two FILE_ScanOneDirectory
    // functions, which stay on one level.
    if (!folder || !name || !IsDir(folder->path)) return false;
    // The file of the name's own bytes first; only then the one an old record's Mac Roman spelling names.
    const StoredName old(name, false);
    return ScanTree(folder->path, StoredName(name, true), found, 0) ||
           (old.spellsAnother() && ScanTree(folder->path, old, found, 0));
}

int FILE_ScanVolumeForName(const FSRef* volumeRoot, const char* name, FSRef* found) {
    if (!volumeRoot || !name || !IsDir(volumeRoot->path)) return 0;
    // A cancel that is already pending stops the scan before the volume is touched.
    if (Cancel_Get()) {
        plat::Beep();
        return 2;
    }
    int visited = 0, hits = 0;
    // Both spellings of the name are accepted in the same pass, so the first file that fits either
    // one wins.
    int r = ScanVolume(volumeRoot->path, StoredName(name, false), found, 0, visited, hits);  // one pass of the volume
    if (r == 2) plat::Beep();
    return r;
}

bool FILE_SearchForFileOnAllVolumes(const char* name, FSRef* found) {
    if (!name || !*name) return false;
    std::vector<std::string> volumes = MountedVolumes();
    int count = int(volumes.size());
    // Paired with Cancel_Destroy on both ways out, after a hit and after the loop.
    Cancel_Create();
    Cancel_SetPos(0);
    for (int i = 0; i < count; i++) {
        // With three volumes the bar shows 25, 50 and 75; dividing by count + 1 keeps it below 100
        // while the last one is searched.
        Cancel_SetPos(int32_t((i + 1) * 100 / (count + 1)));
        FSRef root;
        if (!SetRef(&root, volumes[i]) || !IsDir(volumes[i])) continue;
        // The name and the volume as written.
        const std::string volume = plat::PathDisplayText(volumes[i]);
        const std::string shownName = plat::StoredNameToUtf8(name);
        auto say = [&](int text) {
            SBAR_Action(SBAR_BACKCOLOR, 3, nullptr, 0, &COLOR_TIPYELLOW, 0, nullptr);
            SBAR_SetPaneTextUtf8(3, UTIL_ShownParamText(LS(text), shownName, &volume));
        };
        say(728);
        int r = FILE_ScanVolumeForName(&root, name, found);
        if (r == 1) {
            say(729);
            Cancel_Destroy();
            return true;
        }
        // Cancelling leaves by the same way as finding nothing, so the caller gets false in both
        // cases.
        if (r == 2) break;
    }
    Cancel_Destroy();
    plat::Beep();
    plat::Beep();
    return false;
}

bool FILE_ScanOneDirectoryForName(const FSRef* folder, const char* name, FSRef* found) {
    return ScanOne(folder, name, found, false);
}

bool FILE_ScanOneDirectoryForFolderName(const FSRef* folder, const char* name, FSRef* found) {
    return ScanOne(folder, name, found, true);
}

// The list is emptied first, also when the folder is not valid. Hidden items, links and
// applications are included with their flags for the caller to filter; an item whose path does not
// fit a reference is left out.
bool FILE_ListFolder(const FSRef* folder, std::vector<FILEITEM>& items) {
    items.clear();
    if (!folder || !IsDir(folder->path)) return false;
    for (const std::string& child : plat::ListFolder(folder->path)) {
        FILEITEM item;
        if (!SetRef(&item.ref, Join(folder->path, child))) continue;
        item.flags = ItemFlags(folder->path, child);
        items.push_back(item);
    }
    return true;
}

bool FILE_CreateAliasOfFSRef(const FSRef* folder, const FSRef* target) {
    std::string t = PathOf(target);
    if (!folder || !IsDir(folder->path) || !Exists(t)) return false;
    // The link bears the target's own name, so making one in the target's own folder fails: the
    // name is taken there.
    std::string alias = Join(folder->path, LastComponent(t));
    if (Exists(alias)) return false;
    return ::symlink(t.c_str(), alias.c_str()) == 0;
}

bool FILE_ResolveAlias(const FSRef* in, FSRef* out) {
    std::string path = PathOf(in);
    if (!IsSymlink(path)) return true;  // not an alias: the output is left as it is
    char resolved[PATH_MAX];
    // realpath follows a chain of links to its end. For a broken link the output stays as it is
    // while the answer is still true, so the caller should fill it beforehand.
    if (::realpath(path.c_str(), resolved) && Exists(resolved)) SetRef(out, resolved);
    return true;
}

bool FILE_MoveToTrash(const FSRef* ref) {
    std::string path = PathOf(ref);
    // Exists does not follow links, so a broken link can be moved to the Trash too.
    return Exists(path) && plat::MoveToTrash(path);
}
