// File access over POSIX, answering the old platform's error codes.
#include "platform/files.h"
#include "platform/files_internal.h"
#include "platform/system.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <mutex>
#include <new>
#include <set>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace plat {

namespace {

// Handles are descriptors plus one, so that 0 is never a valid handle.
int fdOf(FileHandle h) { return h > 0 ? h - 1 : -1; }

void setErr(int16_t* err, int16_t value) {
    if (err) *err = value;
}

std::string sidecarPath(const std::string& path, const char* suffix) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "/." + name + suffix;
}

void putBE32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

uint32_t getBE32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace

int16_t ErrnoToFileError(int e) {
    switch (e) {
        case 0: return kErrNone;
        case ENOENT: return kErrNotFound;
        case ENOTDIR: return kErrDirNotFound;
        case EEXIST: return kErrDuplicate;
        case ENOSPC:
        case EDQUOT: return kErrDiskFull;
        case EACCES:
        case EPERM: return kErrPermission;
        case EROFS: return kErrLocked;
        case EISDIR: return kErrIsFolder;
        case EBUSY:
        case ETXTBSY: return kErrBusy;
        case EBADF: return kErrBadRef;
        case EINVAL: return kErrParam;
        case ENOMEM: return kErrMemory;
        case ENAMETOOLONG: return kErrNameTooLong;
        case EFBIG: return kErrTooLargeForDisk;
        default: return kErrIO;
    }
}

FileHandle FileOpen(const std::string& path, OpenMode mode, int16_t* err) {
    int flags = mode == OpenMode::Read ? O_RDONLY : mode == OpenMode::Write ? O_WRONLY : O_RDWR;
    // Opened without waiting (a pipe with no writer or a terminal would hold the open for ever), then checked: only
    // a plain file is kept, and it goes back to ordinary blocking reads and writes.
    int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        setErr(err, errno == ENXIO ? kErrIsFolder : ErrnoToFileError(errno));
        return 0;
    }
    struct stat st;
    const bool stated = ::fstat(fd, &st) == 0;
    if (!stated || !S_ISREG(st.st_mode)) {
        const int e = errno;
        ::close(fd);
        setErr(err, stated ? kErrIsFolder : ErrnoToFileError(e));
        return 0;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    setErr(err, kErrNone);
    return fd + 1;
}

FileHandle FileCreate(const std::string& path, bool openExisting, int16_t* err, uint32_t mode) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode));
    if (fd < 0 && errno == EEXIST && openExisting) return FileOpen(path, OpenMode::ReadWrite, err);
    if (fd < 0) {
        setErr(err, ErrnoToFileError(errno));
        return 0;
    }
    setErr(err, kErrNone);
    return fd + 1;
}

bool FileRead(FileHandle h, void* buffer, size_t size, size_t* readOut, bool* atEnd, int16_t* err) {
    int fd = fdOf(h);
    size_t done = 0;
    if (atEnd) *atEnd = false;
    while (done < size) {
        ssize_t n = ::read(fd, static_cast<char*>(buffer) + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (readOut) *readOut = done;
            setErr(err, ErrnoToFileError(errno));
            return false;
        }
        if (n == 0) {
            if (atEnd) *atEnd = true;
            break;
        }
        done += size_t(n);
    }
    if (readOut) *readOut = done;
    setErr(err, done < size ? kErrEndOfFile : kErrNone);
    return true;
}

bool FileWrite(FileHandle h, const void* buffer, size_t size, int16_t* err) {
    int fd = fdOf(h);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, static_cast<const char*>(buffer) + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            setErr(err, ErrnoToFileError(errno));
            return false;
        }
        done += size_t(n);
    }
    setErr(err, kErrNone);
    return true;
}

bool FileStartWriteBack(FileHandle h, uint64_t from, uint64_t length) {
    return ::sync_file_range(fdOf(h), off64_t(from), off64_t(length), SYNC_FILE_RANGE_WRITE) == 0;
}

bool FileWriteParts(FileHandle h, const std::string* parts, size_t count, int16_t* err) {
    int fd = fdOf(h);
    constexpr size_t kMost = 64;   // parts a call
    size_t first = 0, skip = 0;    // the first part not yet written whole, and its bytes already written
    while (first < count) {
        iovec io[kMost];
        size_t n = 0;
        for (size_t k = first; k < count && n < kMost; ++k) {
            const size_t from = k == first ? skip : 0;
            if (parts[k].size() == from) continue;
            io[n].iov_base = const_cast<char*>(parts[k].data()) + from;
            io[n].iov_len = parts[k].size() - from;
            ++n;
        }
        if (n == 0) break;
        ssize_t done = ::writev(fd, io, int(n));
        if (done < 0) {
            if (errno == EINTR) continue;
            setErr(err, ErrnoToFileError(errno));
            return false;
        }
        if (done == 0) {   // nothing taken: the file cannot grow
            setErr(err, kErrIO);
            return false;
        }
        // Past the parts written whole; the rest of the last one next time.
        size_t left = size_t(done);
        while (first < count && left >= parts[first].size() - skip) {
            left -= parts[first].size() - skip;
            ++first;
            skip = 0;
        }
        skip += left;
    }
    setErr(err, kErrNone);
    return true;
}

int64_t FileSeek(FileHandle h, int64_t offset, SeekFrom from, int16_t* err) {
    int fd = fdOf(h);
    int whence = from == SeekFrom::Current ? SEEK_CUR : from == SeekFrom::End ? SEEK_END : SEEK_SET;
    off_t r = ::lseek(fd, off_t(offset), whence);
    if (r < 0) {
        setErr(err, errno == EINVAL ? kErrPosition : ErrnoToFileError(errno));
        return -1;
    }
    // A mark past the end grows the file, as the old platform did.
    struct stat st;
    if (::fstat(fd, &st) == 0 && r > st.st_size) {
        int flags = ::fcntl(fd, F_GETFL);
        if ((flags & O_ACCMODE) != O_RDONLY && ::ftruncate(fd, r) != 0) {
            setErr(err, ErrnoToFileError(errno));
            return -1;
        }
    }
    setErr(err, kErrNone);
    return int64_t(r);
}

int64_t FileTell(FileHandle h) { return int64_t(::lseek(fdOf(h), 0, SEEK_CUR)); }

int64_t FileSize(FileHandle h) {
    struct stat st;
    if (::fstat(fdOf(h), &st) != 0) return -1;
    return int64_t(st.st_size);
}

bool FileTruncateAtMark(FileHandle h, int16_t* err) {
    int fd = fdOf(h);
    off_t mark = ::lseek(fd, 0, SEEK_CUR);
    if (mark < 0 || ::ftruncate(fd, mark) != 0) {
        setErr(err, ErrnoToFileError(errno));
        return false;
    }
    setErr(err, kErrNone);
    return true;
}

namespace {

// The views open now, for the bus-error handler: a file shortened under a view makes the system end the program
// at the first byte gone; the handler puts zeroed pages in their place instead, from there to the view's end, and
// marks the view cut. A fault anywhere else goes to the handler that was there before (the crash report).
struct ViewSlot {
    std::atomic<uintptr_t> begin{0}, end{0};
    std::atomic<bool> cut{false};
};
constexpr int kViewSlots = 16;
ViewSlot viewSlots[kViewSlots];
std::mutex viewSlotsTaken;
struct sigaction busBefore {};
bool busHandled = false;

void onBusError(int sig, siginfo_t* info, void* context) {
    // Only a fault of the system's has an address (a signal sent by a process has none).
    const bool fault = info && info->si_code > 0;
    const uintptr_t at = fault ? reinterpret_cast<uintptr_t>(info->si_addr) : 0;
    const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
    for (ViewSlot& v : viewSlots) {
        if (!fault) break;
        const uintptr_t b = v.begin.load(), e = v.end.load();
        if (b == 0 || at < b || at >= e) continue;
        const uintptr_t from = at & ~(page - 1);
        // mmap is a plain system call here, safe in a handler.
        if (::mmap(reinterpret_cast<void*>(from), e - from, PROT_READ | PROT_WRITE,
                   MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) == MAP_FAILED)
            break;
        v.cut.store(true);
        return;
    }
    // Not a view's: the handler before takes it (or the default, which ends the program): called here, or put back
    // for the fault to come again as the instruction runs again (a signal sent is sent again).
    if ((busBefore.sa_flags & SA_SIGINFO) && busBefore.sa_sigaction) {
        busBefore.sa_sigaction(sig, info, context);
        return;
    }
    ::sigaction(SIGBUS, &busBefore, nullptr);
    if (!fault) ::raise(sig);
}

}  // namespace

bool FileView::Open(FileHandle h, uint64_t offset, uint64_t length) {
    Close();
    cut_ = false;
    struct stat st;
    const int fd = fdOf(h);
    if (length == 0 || fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) < offset ||
        uint64_t(st.st_size) - offset < length || length > uint64_t(SIZE_MAX) / 2)
        return false;
    {
        std::lock_guard<std::mutex> lock(viewSlotsTaken);
        for (int k = 0; k < kViewSlots && slot_ < 0; ++k)
            if (viewSlots[k].end.load() == 0) slot_ = k;
        if (slot_ < 0) return false;
        if (!busHandled) {
            struct sigaction sa {};
            sa.sa_sigaction = onBusError;
            sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
            sigemptyset(&sa.sa_mask);
            if (::sigaction(SIGBUS, &sa, &busBefore) != 0) {
                slot_ = -1;
                return false;
            }
            busHandled = true;
        }
        viewSlots[slot_].cut.store(false);
        viewSlots[slot_].end.store(1);  // taken; no address is ever below 1
    }
    const uint64_t page = uint64_t(::sysconf(_SC_PAGESIZE));
    const uint64_t from = offset & ~(page - 1);
    mapped_ = size_t(offset + length - from);
    // Read in as the cache's pages (asked for as writable, the system would copy each one), then writable: a page
    // written to becomes the process's own copy, and the file never changes.
    map_ = ::mmap(nullptr, mapped_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, off_t(from));
    if (map_ != MAP_FAILED && ::mprotect(map_, mapped_, PROT_READ | PROT_WRITE) != 0) {
        ::munmap(map_, mapped_);
        map_ = MAP_FAILED;
    }
    if (map_ == MAP_FAILED) {
        map_ = nullptr;
        mapped_ = 0;
        viewSlots[slot_].end.store(0);
        slot_ = -1;
        return false;
    }
    viewSlots[slot_].begin.store(reinterpret_cast<uintptr_t>(map_));
    viewSlots[slot_].end.store(reinterpret_cast<uintptr_t>(map_) + mapped_);
    data_ = static_cast<const uint8_t*>(map_) + (offset - from);
    size_ = length;
    return true;
}

void FileView::Close() {
    if (slot_ >= 0) {
        cut_ = cut_ || viewSlots[slot_].cut.load();
        viewSlots[slot_].begin.store(0);
        viewSlots[slot_].end.store(0);
        slot_ = -1;
    }
    if (map_) ::munmap(map_, mapped_);
    map_ = nullptr;
    mapped_ = 0;
    data_ = nullptr;
    size_ = 0;
}

bool FileView::Cut() const { return cut_ || (slot_ >= 0 && viewSlots[slot_].cut.load()); }

bool FileSync(FileHandle h) { return ::fsync(fdOf(h)) == 0; }

bool FileClose(FileHandle h) {
    int fd = fdOf(h);
    if (fd < 0) return false;
    return ::close(fd) == 0;
}

bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int16_t FileRename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? kErrNone : ErrnoToFileError(errno);
}

int16_t FileDelete(const std::string& path) {
    int r = IsFolder(path) ? ::rmdir(path.c_str()) : ::unlink(path.c_str());
    return r == 0 ? kErrNone : ErrnoToFileError(errno);
}

std::string CodesSidecarPath(const std::string& path) { return sidecarPath(path, ".vkinfo"); }

int16_t MakeFolder(const std::string& path, uint32_t mode) {
    return ::mkdir(path.c_str(), mode_t(mode)) == 0 ? kErrNone : ErrnoToFileError(errno);
}

std::vector<std::string> ListFolder(const std::string& path) {
    std::vector<std::string> out;
    DIR* d = ::opendir(path.c_str());
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        out.emplace_back(e->d_name);
    }
    ::closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

bool MoveToTrash(const std::string& path) { return QFile::moveToTrash(QString::fromStdString(path)); }

int64_t PlainFileSize(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? int64_t(st.st_size) : -1;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, int16_t* err, uint64_t limit) {
    out.clear();
    FileHandle h = FileOpen(path, OpenMode::Read, err);
    if (!h) return false;
    int64_t size = FileSize(h);
    if (size < 0 || uint64_t(size) > limit) {
        FileClose(h);
        setErr(err, size < 0 ? kErrIO : kErrFileBounds);
        return false;
    }
    try {
        out.resize(size_t(size));
    } catch (const std::bad_alloc&) {
        FileClose(h);
        out = std::vector<uint8_t>();
        setErr(err, kErrMemory);
        return false;
    }
    size_t got = 0;
    bool end;
    bool ok = FileRead(h, out.data(), out.size(), &got, &end, err);
    FileClose(h);
    out.resize(got);
    if (ok) setErr(err, kErrNone);
    return ok;
}

std::string ReadFailureText(int16_t err, uint64_t limit) {
    switch (err) {
        case kErrFileBounds: {
            // The limit in the largest unit it fills, rounded up (2^31 - 1 bytes is "2 GB").
            const char* units[] = {"bytes", "KB", "MB", "GB"};
            int unit = 0;
            uint64_t amount = limit;
            while (unit < 3 && amount >= 1024) amount = (amount + 1023) / 1024, ++unit;
            return "It is larger than the " + std::to_string(amount) + " " + units[unit] + " such a file can hold.";
        }
        case kErrIsFolder: return "It is not a plain file (a folder, a pipe or a device).";
        case kErrNotFound:
        case kErrDirNotFound: return "It cannot be found.";
        case kErrPermission: return "You are not allowed to read it.";
        case kErrMemory: return "There is not enough memory to read it.";
        default: return "It cannot be read.";
    }
}

FileHandle FileCreateAnonymous(int16_t* err) {
    int fd = ::memfd_create("vornik-scratch", MFD_CLOEXEC);
    if (fd < 0) fd = ::open(TempFolder().c_str(), O_RDWR | O_TMPFILE | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        setErr(err, ErrnoToFileError(errno));
        return 0;
    }
    setErr(err, kErrNone);
    return fd + 1;
}

FileHandle FileCreateAnonymousIn(const std::string& folder, int16_t* err) {
    const int fd = folder.empty() ? -1 : ::open(folder.c_str(), O_RDWR | O_TMPFILE | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        setErr(err, folder.empty() ? kErrDirNotFound : ErrnoToFileError(errno));
        return 0;
    }
    setErr(err, kErrNone);
    return fd + 1;
}

namespace {

// The temporary files of the safe saves running now, which a sweep of stale ones leaves alone; and the codes each
// still owes its target (a file system without extended attributes).
std::mutex g_savingMutex;
std::set<std::string> g_saving;
struct OwedCodes { uint32_t type, creator; };
std::vector<std::pair<std::string, OwedCodes>> g_owedCodes;

const char kSavingMark[] = ".saving-";
constexpr size_t kSavingRandom = 8;

bool setCodesOn(int fd, uint32_t type, uint32_t creator) {
    uint8_t t[4], c[4];
    putBE32(t, type);
    putBE32(c, creator);
    return ::fsetxattr(fd, "user.vornik.type", t, 4, 0) == 0 && ::fsetxattr(fd, "user.vornik.creator", c, 4, 0) == 0;
}

}  // namespace

int RemoveStaleSaveFiles(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) return 0;
    if (name.size() > 200) name.resize(200);
    const std::string prefix = "." + name + kSavingMark;
    int removed = 0;
    for (const std::string& child : ListFolder(folder)) {
        // ".NAME.saving-XXXXXXXX" and its sidecar "..NAME.saving-XXXXXXXX.vkinfo".
        std::string temp = child;
        if (temp.size() > 8 && temp.compare(temp.size() - 7, 7, ".vkinfo") == 0 && temp[0] == '.' && temp[1] == '.')
            temp = temp.substr(1, temp.size() - 8);
        if (temp.size() != prefix.size() + kSavingRandom || temp.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string full = folder + "/" + child, own = folder + "/" + temp;
        {
            std::lock_guard<std::mutex> lock(g_savingMutex);
            if (g_saving.count(own)) continue;
        }
        struct stat st;
        if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(full.c_str()) == 0) ++removed;
    }
    return removed;
}

std::string WriteFailureReason(int16_t err) {
    switch (err) {
        case kErrDiskFull: return "the disk is full";
        case kErrLocked: return "the disk is read-only";
        case kErrFileLocked: return "the file is read-only";
        case kErrPermission: return "you are not allowed to write there";
        case kErrNotFound:
        case kErrDirNotFound: return "its folder no longer exists";
        case kErrBusy: return "the file is in use";
        case kErrIsFolder: return "a folder or another item that is not a file has that name";
        case kErrDuplicate: return "another item has that name";
        case kErrMemory: return "there is not enough memory";
        case kErrFileBounds: return "it would be larger than such a file can hold";
        case kErrNameTooLong: return "the name is too long for the folder";
        case kErrTooLargeForDisk: return "the file is too large for this disk";
        case kErrIO: return "the disk could not be written (it may be damaged or disconnected)";
        default: return "the file could not be written";
    }
}

int16_t WritableInPlace(const std::string& path) {
    size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kErrDirNotFound;
    struct statvfs vfs;
    if (::statvfs(folder.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY)) return kErrLocked;
    const bool exists = ::stat(path.c_str(), &st) == 0;
    // A file without any write bit is read-only, also for the superuser, whom the system would let through.
    if (exists && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0) return kErrFileLocked;
    if (exists && ::access(path.c_str(), W_OK) != 0) return errno == EROFS ? kErrLocked : kErrPermission;
    // A save writes a new file beside the old one and renames it: the folder must take both.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return errno == EROFS ? kErrLocked : kErrPermission;
    return kErrNone;
}

FileHandle FileCreateBeside(const std::string& path, std::string* tempPath, int16_t* err, uint32_t type,
                            uint32_t creator) {
    RemoveStaleSaveFiles(path);
    // The name is cut so that the dot, the suffix and the random part fit in a 255-byte name.
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() > 200) name.resize(200);
    struct stat st;
    const bool replaces = ::stat(path.c_str(), &st) == 0;
    // A new document gets 0666 less the user's file-creation mask, as any file the user makes.
    const mode_t mode = replaces ? (st.st_mode & 07777) : 0666;
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        uint8_t random[8];
        if (::getrandom(random, sizeof random, 0) != ssize_t(sizeof random)) {
            setErr(err, ErrnoToFileError(errno));
            return 0;
        }
        temp = folder + "/." + name + kSavingMark;
        for (uint8_t r : random) temp += kLetters[r % (sizeof kLetters - 1)];
        fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, replaces ? 0600 : mode);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        setErr(err, ErrnoToFileError(errno));
        return 0;
    }
    // The codes before the mode, which may be read-only; a file system without them gets them beside the target
    // once it is in place.
    if ((type || creator) && !setCodesOn(fd, type, creator)) {
        std::lock_guard<std::mutex> lock(g_savingMutex);
        g_owedCodes.push_back({temp, OwedCodes{type, creator}});
    }
    if (replaces) {
        // The owner first (a change of owner clears the set-id bits), then the mode. Only the superuser may give
        // the file to another owner; the group is kept where the user belongs to it.
        const bool owned = ::fchown(fd, st.st_uid, st.st_gid) == 0 || ::fchown(fd, uid_t(-1), st.st_gid) == 0;
        (void)owned;
        ::fchmod(fd, mode);
    }
    {
        std::lock_guard<std::mutex> lock(g_savingMutex);
        g_saving.insert(temp);
    }
    if (tempPath) *tempPath = temp;
    setErr(err, kErrNone);
    return fd + 1;
}

int FileDescriptorOf(FileHandle h) { return fdOf(h); }

PlainFileReader::PlainFileReader(const std::string& path) {
    int16_t err = kErrNone;
    handle_ = FileOpen(path, OpenMode::Read, &err);
    open_ = handle_ && file_.open(fdOf(handle_), QIODevice::ReadOnly, QFileDevice::DontCloseHandle);
}

PlainFileReader::~PlainFileReader() {
    file_.close();
    if (handle_) FileClose(handle_);
}

bool FinishSafeSave(FileHandle h, const std::string& tempPath, const std::string& target, bool ok, int16_t* err) {
    if (ok && ::fsync(fdOf(h)) != 0) {
        setErr(err, ErrnoToFileError(errno));
        ok = false;
    }
    if (::close(fdOf(h)) != 0 && ok) {
        setErr(err, ErrnoToFileError(errno));
        ok = false;
    }
    if (ok) {
        const int16_t r = FileRename(tempPath, target);
        if (r != kErrNone) {
            setErr(err, r);
            ok = false;
        }
    }
    if (!ok) {
        ::unlink(tempPath.c_str());
        if (err && *err == kErrNone) *err = kErrIO;
    }
    bool owed = false;
    OwedCodes codes{0, 0};
    {
        std::lock_guard<std::mutex> lock(g_savingMutex);
        g_saving.erase(tempPath);
        for (auto it = g_owedCodes.begin(); it != g_owedCodes.end(); ++it)
            if (it->first == tempPath) {
                owed = true;
                codes = it->second;
                g_owedCodes.erase(it);
                break;
            }
    }
    if (ok && owed) SetFileTypeCreator(target, codes.type, codes.creator);
    return ok;
}

bool WriteFileSafely(const std::string& path, const void* data, size_t size, int16_t* err) {
    std::string temp;
    FileHandle h = FileCreateBeside(path, &temp, err);
    if (!h) return false;
    const bool written = FileWrite(h, data, size, err);
    return FinishSafeSave(h, temp, path, written, err);
}

bool SetFileTypeCreator(const std::string& path, uint32_t type, uint32_t creator) {
    uint8_t t[4], c[4];
    putBE32(t, type);
    putBE32(c, creator);
    if (::setxattr(path.c_str(), "user.vornik.type", t, 4, 0) == 0 &&
        ::setxattr(path.c_str(), "user.vornik.creator", c, 4, 0) == 0)
        return true;
    // The file system refuses extended attributes: a sidecar beside the file holds both codes.
    uint8_t both[8];
    std::memcpy(both, t, 4);
    std::memcpy(both + 4, c, 4);
    int16_t err;
    return WriteFileSafely(sidecarPath(path, ".vkinfo"), both, 8, &err);
}

bool GetFileTypeCreator(const std::string& path, uint32_t* type, uint32_t* creator) {
    uint8_t t[4], c[4];
    if (::getxattr(path.c_str(), "user.vornik.type", t, 4) == 4 &&
        ::getxattr(path.c_str(), "user.vornik.creator", c, 4) == 4) {
        if (type) *type = getBE32(t);
        if (creator) *creator = getBE32(c);
        return true;
    }
    std::vector<uint8_t> both;
    int16_t err;
    if (ReadWholeFile(sidecarPath(path, ".vkinfo"), both, &err) && both.size() == 8) {
        if (type) *type = getBE32(both.data());
        if (creator) *creator = getBE32(both.data() + 4);
        return true;
    }
    return false;
}

}  // namespace plat
