// The start window: the project chooser that New shows. It lists the recent documents; for the chosen one it shows
// the preview, the file's dates, size, folder and the operator of its last save, the project it belongs to and its
// saved versions; and it opens a document or one of its versions, opens another document, starts a new document,
// creates a project folder, adds a document to the recent list, and removes a recent entry or a version.
#pragma once

#include <string>

#include "windowing/window.h"

extern HWND hWndStartUpServices;

// Shows the window over the open document and returns when it closes. The open document is given up only for what
// the user chooses there (a document opened, a project or a new document made, a merge or a reorganisation into a
// new document); Cancel, Escape or the close box leave it as it was. The save question is the caller's.
void STARTSERVICES_DialogMain();
// Closes the window when it is open, as Cancel does.
void STARTSERVICES_Quit();

// A version file belongs to a document when its root name without extension is the document's name without
// extension and the kinds pair: "vrxv" with "vrxx", "vrzv" with "vrzz". Names are file names, not paths.
bool STARTSERVICES_VersionBelongsTo(const std::string& versionName, const std::string& documentName);

// Creates the project `name` in `parentFolder`: the folder parentFolder/name holding a new empty document, which
// takes the place of the open one once its file is made (the save question is the caller's), saved as name.vrxx, its companion folder with its five sub-folders and its versions folder. False, with nothing
// left behind but what was made, when the name is not a usable folder name or a step fails; `why` then says why in
// words for the user ("the disk is read-only"), or is empty when the save of the document failed and told it.
bool STARTSERVICES_CreateProject(const std::string& parentFolder, const std::string& nameUtf8,
                                 std::string* why = nullptr);

// Puts version file `versionPath` in the place of the document `documentPath`: the version is moved into the
// document's folder, the document is pushed into the versions folder under its dated name, and the version takes
// the document's name. False (the files as they were, when the first move fails) on failure.
bool STARTSERVICES_PutVersionInPlace(const std::string& versionPath, const std::string& documentPath);
