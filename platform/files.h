// File access with the old platform's error codes, safe saves and folder helpers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// The old platform's file error codes, which callers test and show.
constexpr int16_t kErrNone = 0;
constexpr int16_t kErrDiskFull = -34;      // dskFulErr
constexpr int16_t kErrIO = -36;            // ioErr
constexpr int16_t kErrEndOfFile = -39;     // eofErr
constexpr int16_t kErrPosition = -40;      // posErr
constexpr int16_t kErrNotFound = -43;      // fnfErr
constexpr int16_t kErrLocked = -44;        // wPrErr (write-protected volume)
constexpr int16_t kErrFileLocked = -45;    // fLckdErr
constexpr int16_t kErrBusy = -47;          // fBsyErr
constexpr int16_t kErrDuplicate = -48;     // dupFNErr
constexpr int16_t kErrOpenWrite = -49;     // opWrErr
constexpr int16_t kErrParam = -50;         // paramErr
constexpr int16_t kErrBadRef = -51;        // rfNumErr
constexpr int16_t kErrPermission = -54;    // permErr
constexpr int16_t kErrMemory = -108;       // memFullErr
constexpr int16_t kErrDirNotFound = -120;  // dirNFErr
constexpr int16_t kErrIsFolder = -1302;    // notAFileErr: a folder, a pipe, a device or a socket
constexpr int16_t kErrFileBounds = -1309;  // fileBoundsErr: the file is larger than its reader takes
constexpr int16_t kErrNameTooLong = -37;   // bdNamErr: the name is longer than its folder takes
constexpr int16_t kErrTooLargeForDisk = -1310;  // the file would be larger than its disk keeps a file

int16_t ErrnoToFileError(int err);

enum class OpenMode { Read = 1, Write = 2, ReadWrite = 3 };
enum class SeekFrom { Current = 1, End = 2, Start = 3 };

// A file handle; 0 is never a valid handle.
using FileHandle = int32_t;

// Opens an existing plain file. Pipes, devices and sockets are refused (kErrIsFolder) before anything could wait
// on them: the open itself never blocks. Every file the program opens goes through here.
FileHandle FileOpen(const std::string& path, OpenMode mode, int16_t* err);
// Creates a new file (exclusive: kErrDuplicate when it exists) or, with `openExisting`, opens it unchanged.
FileHandle FileCreate(const std::string& path, bool openExisting, int16_t* err, uint32_t mode = 0644);
// Reads up to `size` bytes; a short read at the end succeeds with *atEnd set.
bool FileRead(FileHandle h, void* buffer, size_t size, size_t* read, bool* atEnd, int16_t* err);
// Writes all bytes or fails.
bool FileWrite(FileHandle h, const void* buffer, size_t size, int16_t* err);
// Writes the texts one after the other, all of their bytes, in as few system calls as the system allows; or fails.
bool FileWriteParts(FileHandle h, const std::string* parts, size_t count, int16_t* err);
// Starts putting the bytes written from `from` on (length bytes) on the disk, without waiting for them: the sync
// that ends a safe write then has less left to wait for. False where the system does not take the request (nothing
// is lost: the sync writes them all the same).
bool FileStartWriteBack(FileHandle h, uint64_t from, uint64_t length);
// Moves the mark; past the end grows the file. Answers the new mark, -1 on failure.
int64_t FileSeek(FileHandle h, int64_t offset, SeekFrom from, int16_t* err);
int64_t FileTell(FileHandle h);
int64_t FileSize(FileHandle h);
bool FileTruncateAtMark(FileHandle h, int16_t* err);

// Bytes of a plain file seen in memory for reading, the pages of the system's cache of the file itself (nothing is
// copied nor cleared), read in at once. Should the file be shortened while it is seen so, the bytes gone read as
// zeros instead of ending the program, and Cut() says so: whatever was read from them must then be refused.
class FileView {
public:
    FileView() = default;
    ~FileView() { Close(); }
    FileView(const FileView&) = delete;
    FileView& operator=(const FileView&) = delete;
    // Sees the `length` bytes from `offset` on; false (nothing seen) when the system cannot show them so or the file
    // is shorter: the caller reads them instead.
    bool Open(FileHandle h, uint64_t offset, uint64_t length);
    void Close();
    const uint8_t* data() const { return data_; }
    uint64_t size() const { return size_; }
    // Whether some of the bytes were gone from the file when they were read (still told once closed, until the
    // next Open).
    bool Cut() const;

private:
    void* map_ = nullptr;
    size_t mapped_ = 0;
    const uint8_t* data_ = nullptr;
    uint64_t size_ = 0;
    int slot_ = -1;
    bool cut_ = false;
};
// A scratch file with no name that no other process can reach, gone when closed: in memory where the system
// allows it, else an unnamed file in the temporary folder.
FileHandle FileCreateAnonymous(int16_t* err);
// The same kept on the disk of `folder` (never in memory), for scratch data as large as a document; 0 (*err set)
// where that folder's system cannot make a file without a name.
FileHandle FileCreateAnonymousIn(const std::string& folder, int16_t* err);
// The temporary file of a safe save: a new file under a random name beside `path` (so that the rename cannot cross
// devices), with the mode and, where the system allows it, the owner and group of the file at `path`; a new
// document gets the mode the user's file-creation mask gives. *tempPath receives its name. With a type or a
// creator, the codes are given to the temporary file before its mode (a read-only mode would refuse them); where
// the file system keeps no codes, FinishSafeSave puts them beside the target (never beside the temporary file).
// What an interrupted earlier save of `path` left beside it goes first (RemoveStaleSaveFiles).
FileHandle FileCreateBeside(const std::string& path, std::string* tempPath, int16_t* err, uint32_t type = 0,
                            uint32_t creator = 0);
// Removes what interrupted safe saves of `path` left beside it: hidden ".NAME.saving-XXXXXXXX" files and their type
// sidecars, but none that a save of this program writes now. Answers how many went.
int RemoveStaleSaveFiles(const std::string& path);
// Ends a safe save begun by FileCreateBeside: when `ok`, the temporary file is synced, closed and renamed over
// `target`; otherwise, or when one of these steps fails, it is closed and deleted and the target stays as it was.
// *err keeps the first error met (kErrIO when a step failed without one). Answers whether the target was replaced.
bool FinishSafeSave(FileHandle h, const std::string& tempPath, const std::string& target, bool ok, int16_t* err);
bool FileSync(FileHandle h);
// The system descriptor of a handle (-1 for none), for the writers of this layer that need one.
int FileDescriptorOf(FileHandle h);
bool FileClose(FileHandle h);

bool FileExists(const std::string& path);
bool IsFolder(const std::string& path);
int16_t FileRename(const std::string& from, const std::string& to);  // replaces the target
int16_t FileDelete(const std::string& path);
// The file beside `path` that keeps its type and creator where the file system has no extended attributes.
std::string CodesSidecarPath(const std::string& path);
int16_t MakeFolder(const std::string& path, uint32_t mode = 0755);    // kErrDuplicate when it exists
std::vector<std::string> ListFolder(const std::string& path);        // names, sorted, without "." and ".."
bool MoveToTrash(const std::string& path);

// Whole-file helpers.
// What a file read whole may hold unless its reader says otherwise: the 2 GB that the program's 32-bit sizes hold.
constexpr uint64_t kWholeFileLimit = 0x7FFFFFFFu;
// Reads a plain file whole. A file larger than `limit` is refused with kErrFileBounds before anything is read; when
// the memory cannot be had the answer is false with kErrMemory. Never throws.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, int16_t* err,
                   uint64_t limit = kWholeFileLimit);
// Why a file could not be read, for the user: one sentence after the error ReadWholeFile gave (the limit named when
// the file was too large for it).
std::string ReadFailureText(int16_t err, uint64_t limit = kWholeFileLimit);
// Why a file could not be written, for the user: the end of a sentence "... could not be saved: REASON." for the
// error a writer met (0 or an unknown code: it could not be written). The one table of these words.
std::string WriteFailureReason(int16_t err);
// Whether the file at `path` (existing or to be made) can be written in its place: kErrNone, kErrFileLocked (the file
// is read-only), kErrLocked (its disk is mounted read-only), kErrPermission (the user may not write it or its
// folder), kErrDirNotFound (its folder is gone).
int16_t WritableInPlace(const std::string& path);
// The size of the plain file at `path`, -1 when there is none (a folder, a pipe or a device included).
int64_t PlainFileSize(const std::string& path);
// Safe save: writes a temporary file beside the target, syncs it and renames it over the target.
bool WriteFileSafely(const std::string& path, const void* data, size_t size, int16_t* err);

// Type and creator codes, kept in extended attributes where the file system has them.
bool SetFileTypeCreator(const std::string& path, uint32_t type, uint32_t creator);
bool GetFileTypeCreator(const std::string& path, uint32_t* type, uint32_t* creator);

}  // namespace plat
