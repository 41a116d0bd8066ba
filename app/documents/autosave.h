// Earlier states of a document: the autosave ring, written every few minutes while the document has unsaved
// changes into a few compressed files named after the document, in the autosave folder of the preferences (the
// program's own in the user's data folder unless the user chose another), and version copies, the
// previous file of a document moved into a versions folder beside it, named with its modification date.
#pragma once

#include <string>
#include <vector>

#include "windowing/files.h"

extern char szAutoSaveRootFileName[256];
// The autosave folder the user chose (UTF-8), empty for the program's own; kept in the preferences.
extern std::string szAutoSaveFolder;

// Where the autosave writes: the folder chosen while it exists, else "Autosave" in the user's data folder (made
// when needed); empty when neither can be had.
std::string File_AutoSaveFolder();
// The folder chosen in the preferences; the program's own folder stands for no choice. The next copy begins a new
// ring there.
void File_SetAutoSaveFolder(const std::string& folderUtf8);

// One autosave, without a question: 1 when it ran or is not wanted now, 0 when no copy could be placed.
int File_AutoSave();
// A copy of the document with its unsaved changes, written without any question when the program must end at once
// (a logout): the next file of the autosave ring when one was chosen, else the recovery folder. The session's
// record names it. 1 when it was written.
int File_WriteRecoveryCopy();
// The timer's test: the document needs saving, no interactive tool runs, the application is active.
bool File_AutoSaveReady();

// Saves the document after moving its previous file into the versions folder.
int File_SaveVersion();
// Renames the file as a version ("base (yy-MM-dd HH.mm.ss).ext", vrxx -> vrxv, vrzz -> vrzv) and moves it into
// the versions folder beside it; *path then names the moved file. 1 on success; on failure the file keeps its name.
int File_PushFileToVersionFolder(std::string* path);
// The version files of a document folder's versions folder, oldest name first.
std::vector<std::string> File_GetVersions(const std::string& documentFolder);
// "House (13-03-05 14.07.09).vrxv" -> "House.vrxv"; a name without '(' is left alone.
void FILE_GetRootNameFromVersionName(char* name);

// Installs the document commands' timer action and readiness test (autosave), at start-up.
void File_InstallTimers();
