// Work kept through a crash: each running session keeps a small record in the user's support folder, naming the
// newest autosave copy of the document while it has unsaved changes. A normal quit removes the record; a record
// left by a session that ended otherwise (a crash, a kill, a logout) is found at the next start, which offers each
// copy it names: Open brings the work back under the document's own name, marked changed; Discard lets it go.
// Nothing of a copy is overwritten or removed before the user has chosen, and nothing is removed that the program
// did not make: a copy named by a record is checked against the program's own folders, names and kind first.
//
// The record is a text file, "vornik recovery 1" on its first line, then one line per document:
// "document<TAB>PATH<TAB>COPY<TAB>SECONDS", PATH the document's file (empty for an untitled one), COPY the autosave
// copy, SECONDS the time it was written (seconds since 1970); while a save runs, a line "saving<TAB>PATH" names the
// file it writes. Tabs, line breaks and backslashes in the paths are written as \t, \n and \\. Each version of the
// record is written beside it and renamed over it, so that an end at any moment leaves a whole record.
//
// A running session holds a lock on its lock file ("session-PID-RANDOM.lock" beside its record
// "session-PID-RANDOM.record"), which the system drops when the process ends in any way; the lock file's time is
// the session's start. A record of an earlier form, locked on itself, is taken as its session's while that lock is
// held. A copy that no readable record names and no running session may be writing (its record damaged or lost)
// is offered at the next start on its own: one in the Recovery folder always, an autosave ring's copy when it was
// written while a session ran whose record is damaged (from its lock file's time to a minute after the record's last
// change). The copies the autosave writes carry the document's path, which such an offer names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RECOVERYENTRY {
    std::string document;  // UTF-8 path of the document's file, empty for an untitled document
    std::string copy;      // UTF-8 path of the autosave copy
    int64_t saved = 0;     // when the copy was written, seconds since 1970
};

// The folder of the records and of the copies written where no autosave folder was chosen.
std::string Recovery_Folder();
// At start-up: this session's record is made and locked; the records of sessions that ended without quitting
// are kept aside for the offer.
void Recovery_BeginSession();
// At the end of the run. A normal quit removes the record and the copies this session wrote in the recovery folder
// that no record names; `keepWork` (a quit asked by the system while the document has changes) leaves it for the
// next start.
void Recovery_EndSession(bool keepWork);
// The open document's newest copy is `copyUtf8`: the record names it.
void Recovery_Note(const std::string& documentUtf8, const std::string& copyUtf8);
// A save is writing `fileUtf8` (empty: no save now). The next start clears what a save interrupted by the end of
// the session left beside that file.
void Recovery_NoteSaving(const std::string& fileUtf8);
// The open document has nothing left to recover (saved, replaced, discarded).
void Recovery_Forget();
// What the record names now (an empty copy: nothing), to put back with Recovery_Put.
RECOVERYENTRY Recovery_Current();
void Recovery_Put(const RECOVERYENTRY& entry);
// True when an autosave must not write over that file: another session's record names it, it waits for the
// user's answer, or it lies in the Recovery folder and this session did not write it.
bool Recovery_IsProtected(const std::string& pathUtf8);
// The work of the sessions that ended without quitting, newest first (read at Recovery_BeginSession).
std::vector<RECOVERYENTRY> Recovery_Pending();
// The offer at start-up, one question per copy (those the records name, then those found without a record): Open
// or Discard. Answers how many were opened.
int Recovery_OfferAtStart();
// The folders where the program writes its copies of unsaved work: the Recovery folder ("NAME.vrzz") and the
// autosave folders (the program's own, the one the user chose, the folder of the ring now written), whose copies
// are named "N - Autosave of NAME.vrzz".
struct RECOVERYFOLDERS {
    std::string recovery;
    std::vector<std::string> rings;
};
RECOVERYFOLDERS Recovery_CopyFolders();
// Why the file at `copyUtf8` is not a copy of unsaved work the program made (for the document `documentUtf8`,
// empty for none), as the end of a sentence: not there, a link or no plain file, outside the program's folders,
// named as the program names no copy, not a compressed document, the document itself. Empty when it is one of the
// program's own copies, which the program may delete.
std::string Recovery_NotOwnCopy(const std::string& copyUtf8, const std::string& documentUtf8,
                                const RECOVERYFOLDERS& folders);
// Records on a copy the document it keeps the work of (empty: an untitled one), for a copy found without a record.
void Recovery_MarkCopy(const std::string& copyUtf8, const std::string& documentUtf8);
// What is wrong with a record's text as the end of a sentence ("it is empty", "it is cut short", ...); empty
// when it is whole. `complete` is false when the text is only the first part of a longer file.
std::string Recovery_RecordDamage(const std::string& text, bool complete);
// Parses and writes the record's text (for the tests of its form).
std::vector<RECOVERYENTRY> Recovery_ParseRecord(const std::string& text, bool* valid);
// The files a save was writing when the record's session ended (its "saving" lines), never empty.
std::vector<std::string> Recovery_ParseSavings(const std::string& text);
std::string Recovery_RecordText(const std::vector<RECOVERYENTRY>& entries);
