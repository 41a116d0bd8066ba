// File access in the Win32 style over the platform's file API, file references and specifications, path texts,
// the application's fixed folders, folder scans, alias files and the Trash.
//
// Every call reports failure by its result (0 handle, false, an error code or -1) and never shows a message;
// callers report with UTIL_FileError, passing the open handle so that it is closed first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A reference to an existing (or about to exist) item: its absolute path, UTF-8, zero-terminated.
// An empty path is no reference. A plain record: it may be copied and zeroed freely.
constexpr int kFSRefPathSize = 4096;  // the longest path the system opens
struct FSRef {
    char path[kFSRefPathSize];
};

// The program's file record (FSSPEC): the parent folder and a counted UTF-16 name (at most 255 code units).
// It names a file that need not exist yet.
struct FSSPEC {
    FSRef parent;
    uint16_t length;
    char16_t name[255];
};

// An open file; 0 means failure or no file.
typedef int32_t FILEHANDLE;

// Code of the last error of ReadFile or WriteFile (0 after a success); old platform codes (plat::kErr...).
extern int16_t OSErrLast;

// Access bits of CreateFile.
constexpr uint32_t GENERIC_READ = 0x80000000u;
constexpr uint32_t GENERIC_WRITE = 0x40000000u;
// Creation dispositions of CreateFile.
constexpr uint32_t CREATE_NEW = 1;     // fails when the file exists
constexpr uint32_t CREATE_ALWAYS = 2;  // creates, or opens an existing file unchanged; written in a copy (CloseFile)
constexpr uint32_t OPEN_EXISTING = 3;
constexpr uint32_t CREATE_EMPTY = 6;   // as CREATE_ALWAYS, the copy starting empty: for a writer of the whole file
// SetFilePointer methods.
constexpr int FILE_CURRENT = 1;
constexpr int FILE_END = 2;
constexpr int FILE_BEGIN = 3;
// OpenFile permissions.
constexpr int8_t fsRdPerm = 1;
constexpr int8_t fsWrPerm = 2;
constexpr int8_t fsRdWrPerm = 3;

// ---- File API.
FILEHANDLE CreateFile(const FSSPEC* spec, uint32_t access, uint32_t share, void* security, uint32_t disposition,
                      uint32_t flags, void* templateFile, uint32_t creator, uint32_t type);
FILEHANDLE OpenFile(const FSRef* ref, int8_t permission);
// Closes a file. One opened with CREATE_ALWAYS or CREATE_EMPTY for writing was written in a copy beside it: only now, when every
// write succeeded and the bytes are on the disk, does it take the target's place (false, with OSErrLast, when not;
// the target then stays as it was).
bool CloseFile(FILEHANDLE file);
// Reads at the current position; the end of the file is a success with *endFlag 1. OSErrLast gets the code.
bool ReadFile(FILEHANDLE file, void* buffer, uint32_t count, uint32_t* actualCount = nullptr,
              uint8_t* endFlag = nullptr);
// Writes at the current position; true only without error. OSErrLast gets the code.
bool WriteFile(FILEHANDLE file, const void* buffer, uint32_t count, uint32_t* actualCount = nullptr,
               void* ignored = nullptr);
// A write into the file made by the platform's own call (on another thread, say) failed with err: one written in
// a copy then does not take its target's place at CloseFile. OSErrLast gets the code.
void ReportFailedWrite(FILEHANDLE file, int16_t err);
// Moves the position (method 1 current, 2 end, 3 start), growing the file when needed; the new position
// (low 32 bits) or 0xFFFFFFFF.
uint32_t SetFilePointer(FILEHANDLE file, int32_t offset, void* ignored, int method);
uint32_t GetFileSize(FILEHANDLE file);  // 0 when it cannot be read
int16_t SetEOFatCurrentPosition(FILEHANDLE file);
int16_t SetCreatorAndFileType(const FSRef* ref, uint32_t creator, uint32_t type);
// Reads the Finder codes kept for a file; false when there are none.
bool GetCreatorAndFileType(const FSRef* ref, uint32_t* creator, uint32_t* type);
int16_t FSBumpDate(const FSRef* ref);
// Renames an item in its folder (the new name's bytes, at most 255); the reference then names it.
int16_t RenameFile(FSRef* ref, const char* newName);

// ---- References, specifications and path texts. A path given to UTIL_PathNameToFSRef or a name given to the scans
// below is the file system's bytes, or an old record's Mac Roman text, which names the file its letters spell.
// UTIL_FileNameFromFSRef gives the name's bytes (plat::StoredNameToUtf8 shows a stored one) and
// UTIL_PathNameFromFSRef the path's ("Dubious File Name" for one longer than the buffer); the other path texts made
// here (UTIL_PathNameFromFSSPEC, UTIL_GetAFilePath) are Mac Roman ("Dubious File Name" for a path Mac Roman cannot
// spell).
bool UTIL_MakeFSSPEC(const FSRef* parent, const char* nameMacRoman, FSSPEC* spec);
// A name taken from a document or the user made fit to name a file: no "/", no leading ".".
std::string UTIL_CleanFileName(const std::string& name);
// An absolute path chosen in a file panel, as its folder and its name: the file system's bytes, the name kept
// byte for byte.
bool UTIL_PathToFSSPEC(const std::string& path, FSSPEC* spec);
bool UTIL_FSSPECtoFSRef(const FSSPEC* spec, FSRef* ref);  // true when the item exists
bool UTIL_FSReftoFSSPEC(const FSRef* ref, FSSPEC* spec);  // true for an existing item
bool UTIL_FSRefIsValid(const FSRef* ref);
bool GetParentFolderOfRef(const FSRef* ref, FSRef* parent);
bool UTIL_PathNameToFSRef(const char* path, FSRef* ref);  // false for the empty text or a missing item
void UTIL_PathNameFromFSRef(const FSRef* ref, char* buffer, int size);
void UTIL_PathNameFromFSSPEC(const FSSPEC* spec, char* buffer /* kFSRefPathSize */);
std::string UTIL_PathOfFSSPEC(const FSSPEC* spec);  // the file system's bytes; empty for a bad record
void UTIL_FileNameFromFSRef(const FSRef* ref, char* buffer, int size);
std::string UTIL_CFFileNameFromFSRef(const FSRef* ref);  // the item name as UTF-8, empty for a bad reference
void UTIL_SetFSRef(FSRef* ref, const std::string& utf8Path);  // fills a reference from a UTF-8 path
bool UTIL_GetAFilePath(int selector, char* path /* 256 */, FSRef* ref = nullptr);
void UTIL_GetUserName(char* name /* 256 */);

// ---- Folders of the application.
bool FILE_GetVornikSupportFolderRef(FSRef* ref);
bool FILE_GetVornikUndoRedoFolderRef(FSRef* ref);  // per user and private
bool FILE_GetUserDeskTopFolder(FSRef* ref);
bool FILE_GetCurrentDocumentParentFolderRef(FSRef* ref);
// With `err`, a folder that could not be made sets it to the reason (left as it was when there is no saved document).
bool FILE_CreateCompanionFolderForCurrentDocument(FSRef* ref, int16_t* err = nullptr);
bool FILE_GetCompanionSubFolderRef(int selector, FSRef* ref, int16_t* err = nullptr);  // 11 THUMBNAILS ... 15 EXPORTS
bool FILE_IsFileInSupportFolder(const char* name, FSRef* ref);
bool FILE_IsFileInCompanionFolderOfCurrentDocument(const char* name, FSRef* ref);

// ---- Scans, enumeration, aliases and the Trash.
bool FILE_ScanDirectoryForName(const FSRef* folder, const char* name, FSRef* found);
// Every mounted volume, volume by volume, with progress in the status bar and the user's cancel.
bool FILE_SearchForFileOnAllVolumes(const char* name, FSRef* found);
// 1 found, 0 not found, 2 cancelled by the user.
int FILE_ScanVolumeForName(const FSRef* volumeRoot, const char* name, FSRef* found);
bool FILE_ScanOneDirectoryForName(const FSRef* folder, const char* name, FSRef* found);
bool FILE_ScanOneDirectoryForFolderName(const FSRef* folder, const char* name, FSRef* found);

constexpr uint32_t kFileItemFolder = 1;
constexpr uint32_t kFileItemInvisible = 2;
constexpr uint32_t kFileItemAlias = 4;
constexpr uint32_t kFileItemApplication = 8;
struct FILEITEM {
    FSRef ref;
    uint32_t flags;  // kFileItem... bits
};
// The items directly in a folder, sorted by name; false when the folder cannot be read.
bool FILE_ListFolder(const FSRef* folder, std::vector<FILEITEM>& items);

bool FILE_CreateAliasOfFSRef(const FSRef* folder, const FSRef* target);
bool FILE_ResolveAlias(const FSRef* in, FSRef* out);
bool FILE_MoveToTrash(const FSRef* ref);
