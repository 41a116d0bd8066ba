// The library panel of the object manager: the libraries of the current library's folder in a popup, the entries of
// the current library in a list with the chosen entry's well, the insertion settings, and the edit zone through
// which entries are found, stored, renamed and deleted.
#pragma once

#include <string>
#include <vector>

#include "windowing/dialog.h"

struct BIBOBJECT;

// Builds the panel (once, with the palette) and refills it when the panel is shown.
void ObjectBib_Object_OnInitDialog();
void ObjectBib_Object_OnTabSwitch();
// The panel's controls (11 to 27 of the palette's table) and the library commands 1036 to 1049.
void ObjectBibTab_OnCommand(int id, int code);
// 1 when an entry is loaded.
int ObjectBib_ObjectLoaded();

// Opens (create 0) or creates (create 1) a library, asking for its file when `ask`, else takes the remembered one;
// rebuilds the list of libraries of its folder and lists its entries. 1 done, 0 cancelled or failed.
int ObjectBib_BibCreateOpen(int create, int ask);
// Lists the current library's entries, selecting the row of dwCurObjectOffset (else the first) and loading it.
void ObjectBib_Object_ObjectLoadList();
// Reads the insertion settings from the fields; 0 when a field holds no number (the field tells the user).
int ObjectBib_Object_GetValue();
// Drags the loaded entry out of the well (flavour 'PKOL', the entry's stored form); a beep for an entry without a
// model.
void ObjectBib__Object_OnDragStart(ControlRef well);
// A row of the list dragged out carries its entry's record ('BOBJ', the 504 stored bytes): the loaded entry when
// the record is its own (copied into `out` when given); false for any other record, or when nothing is loaded.
bool ObjectBib_LoadedEntryOfRecord(const std::vector<uint8_t>& record, BIBOBJECT* out);
// Such a record dropped on the drawing window: the loaded entry goes into the current layer by the insertion
// settings (one undo step) and follows the mouse until a click puts it down. False when the record is not the
// loaded entry's or nothing went in.
bool ObjectBib_DropRecordOnDrawing(const std::vector<uint8_t>& record);

// The libraries of a folder: visible plain files (not links, not programs) named "*.bib" (any case) or typed
// 'CSRT' by 'QZR1' or 'Mzlt'; full paths in the folder's order.
std::vector<std::string> ObjectBib_BibAddFromSameFolder(const std::string& folder);
// The list of libraries purged: a library listed more than once (by the same path, or another path to the same
// file) stays at its first place, libraries that merely share a file name all stay; then the too-old libraries go
// (each reported). `keep` is the library that must stay current: its index in the result, -1 when gone.
std::vector<std::string> ObjectBib_BibPurge(const std::vector<std::string>& libraries, const std::string& keep,
                                            int* keepIndex);
// What the popup shows for each library: its file name, followed by its folder's name in parentheses when another
// library has the same file name (the folder's whole path when their folders' names are the same too).
std::vector<std::string> ObjectBib_LibraryLabels(const std::vector<std::string>& libraries);
// A name made unique among the rows: "base#n" with n one more than the largest number any "base#k" row holds,
// when the name itself is taken; cut to 39 characters.
std::string ObjectBib_ObjectCheckName(const std::string& candidate, const std::vector<std::string>& rows);

// What the panel shows, for the tests of the running program.
std::vector<std::string> ObjectBibTab_Rows();
// What the well shows: "empty", "picture WxH" (the entry's own) or "drawn WxH" (the entry drawn for the well).
std::string ObjectBibTab_WellState();
