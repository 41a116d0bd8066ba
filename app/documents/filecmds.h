// The document life cycle: a new empty document, opening a document of any kind the program reads (choosing the
// reader by the kind picked in the panel, by the recent list or by content), saving under the current name, Save
// As with a choice of format, the question before changes are discarded, quitting; the document kinds and the
// file panels behind them; the list of recent documents.
//
// Opening reads the new file before it gives up the current document: a cancelled panel or a file that no reader
// takes leaves the document as it was. Saving writes beside the target and renames over it, so a failed save keeps
// the previous file, and the document stays modified.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "windowing/files.h"

// ---- Document kinds: a Mac file type and a creator ('****' any creator).
constexpr uint32_t kKindAnyCreator = 0x2A2A2A2Au;  // '****'
struct DOCKINDINFO {
    uint32_t type, creator;
    int openItem;          // item of the open panel's popup, -1 none
    int saveItem;          // item of the Save As popup, -1 none
    int labelString;       // string-table entry of the popup label
    const char* openExtensions;  // blank-separated, without dots
    const char* saveExtension;   // with its dot; "" none
};
// The kind's row of the table; null for an unknown kind.
const DOCKINDINFO* File_KindInfo(uint32_t type, uint32_t creator);
// Writes the extension of a kind with its dot (empty for kinds without one).
void FileQueryExtension(uint32_t type, uint32_t creator, char* out);
// Cuts the name at its last '.'; the position of the cut, or null when there is no '.'.
char* FileRemoveExtension(char* name);
// 1 for the Mac types the program can open.
int File_isReadableFormat(uint32_t type);
// The kind the content probe of Open would read the file as (the first acceptance test that takes it), 0 none.
uint32_t File_ProbeKind(const FSRef* ref);

// The document of a file of any kind the program reads, as the bytes of a plain native document: a plain document
// as it is stored, any other through the reader the content probe chooses. The open document is left as it was.
// 1 with the bytes; 0 when no reader takes the file or it is damaged; -1 when its reader took it, found it damaged
// and told the user why.
int File_ReadAsNative(const std::string& pathUtf8, std::vector<uint8_t>* bytes);

// ---- State of the document.
extern uint8_t bDocMustBeSavedAsNatif;  // read by a non-native reader: Save behaves as Save As
extern uint8_t bAddPreviewToNativDoc, bCollectImagesWhenSave, bCreateProjectFolderWhenSave;
extern uint8_t bQuitForbidden;
extern uint8_t bAutoSave;  // the autosave timer runs (a setting; on by default)
extern int iQuitRecursiveLevel;
// The kinds the two popups show first (the last ones chosen).
extern uint32_t gCurrentTypeM, gCurrentCreatorM, gCurrentType, gCurrentCreator;

// ---- Commands.
void File_New();
// 1 when no user layer holds a node and paper space holds no layout and is not being worked in (nothing worth
// asking about).
int File_IsDocumentEmpty();
int File_NeedToBeSaved();
// 1 while the document is open read-only because another copy of the program has it open: Save asks for a place.
int File_IsOpenReadOnly();
// With a reference: chosen by content. Without: index -1 runs the open panel, index >= 0 reopens a recent entry.
// 1 when a document was loaded; 0 on cancel or when no reader took the file (the document is then unchanged).
int File_Open(int index, const FSRef* ref);
int File_Save();
// saveAs 1: Save As (the document takes the new name for the plain native kind); 0: Save a Copy. 1 on cancel.
int File_SaveAs(int noRecent, unsigned saveAs);
// Reopens the document's own file with the reader of its kind, discarding the changes after the save question.
int File_Revert();
// A document asked to be opened again (by a later launch, the desktop, a drop) that is the file of the open
// document: the user is told that it is open already and, when its file was written since it was read or saved
// here, offered to revert to it. False when the path is not the open document's file (nothing is said).
bool File_TellIfAlreadyOpen(const std::string& path);
// Opens an autosave copy kept through a crash in place of the document: it comes in under the document's own name
// (`documentUtf8`, untitled when empty), marked changed, and the session's record of unsaved work names the copy.
// 1 when it was read.
int File_OpenRecovered(const std::string& copyUtf8, const std::string& documentUtf8);
// The question whether to save changes: 1 when the caller may go on, 0 when the user cancelled or the save failed.
int File_SaveAsNeeded(int useSaveAs);
// The quit sequence: the save question, then the end of the run. Answers 1 when the program may end.
int File_Quit(int unused);

// ---- Panels.
// The document open panel with its kind popup: 1 with the path and the kind chosen, 0 on cancel.
int FileName_NavGetFile(const char* prompt, std::string* path, uint32_t* type, uint32_t* creator);
// The Save As panel with its format popup: 1 with the path and the kind chosen, 0 on cancel.
int FileName_NavPutFile(const char* prompt, std::string* path, uint32_t* type, uint32_t* creator,
                        const std::string& folder, unsigned saveAs);

// ---- Recent documents, most recent first, kept in the preferences.
struct MRUENTRY {
    std::string path;     // the file system's bytes
    uint32_t type = 0, creator = 0;
    double time = 0;      // seconds since 1 January 2001
};
// Puts a document at the head of the list when its kind is readable.
void File_AddToMRU(const char* path, uint32_t type, uint32_t creator);
// clearAll: empties the list; otherwise drops the entries whose file no longer exists.
void File_PurgeMRU(uint8_t clearAll);
// Removes entry `index`: the following entries move up and the last slot is emptied (the list keeps its size).
void File_RemoveFromMRU(int index);
int File_IsMRUEmpty();
int File_MRUCount();
const MRUENTRY* File_MRUEntry(int index);
void File_SaveMRUtoPrefs();
void File_GetMRUFromPrefs();
// The stored form of one entry (1188 bytes): the path, then the FSSPEC record (the reference of its folder
// left empty, the file's name as a counted UTF-16 name), room kept for the old file reference, the kind
// (little-endian) and the time (a little-endian double). A record whose FSSPEC has no name holds a Mac
// Roman path (an earlier version's).
constexpr int kMRUStoredSize = 1188;
void File_MRUToStored(const MRUENTRY& entry, uint8_t out[kMRUStoredSize]);
bool File_MRUFromStored(const uint8_t* stored, size_t size, MRUENTRY* entry);
