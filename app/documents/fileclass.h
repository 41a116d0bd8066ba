// What a file named from outside holds for the program, told before any reader opens it. Open, Merge, the command
// line and a later launch's hand-over all ask here, so that one fault gets one answer whichever way the file came.
#pragma once

#include <string>

// What a name that holds no document is, for the user ("a folder", "a pipe", "a socket", "a device", "a loop of
// links"); empty for a plain file that may hold one, and for a name that names nothing.
std::string File_NotAFileOfDocuments(const std::string& pathUtf8);
// True when the name names nothing at all (not even a link).
bool File_NamesNothing(const std::string& pathUtf8);
// Refuses, with one message that says why, a name that no reader may try: not a plain file, larger than a
// document can be, or unreadable (no permission, a disk error). False when readers may try it. A name that names
// nothing is left to the caller, which tells where it was looked for.
// `verb` ends the message, as the way the file came in ("opened", "merged").
bool File_RefusedBeforeReading(const std::string& pathUtf8, const char* verb = "opened");
// Tells the user that the name holds no document the program reads, and why: no file at all, not a plain file,
// larger than a document can be, unreadable, an empty file, a document cut short or damaged (as the readers judge
// its chunks), or a file no reader accepts. `verb` ends the message ("opened",
// "merged").
void File_NotADocumentAlert(const std::string& pathUtf8, const char* verb = "opened");

enum class NatifFraming;
// What is wrong with a native document that is cut short or damaged, after its name: "is cut short: the file ends
// before the document does." and the like.
std::string File_FaultText(NatifFraming fault);
// The title of the messages about that fault, the same whichever way the file came.
const char* File_FaultTitle(NatifFraming fault);
// Tells that the file was not taken (`verb`: "opened", "merged") for that fault.
void File_FaultAlert(const std::string& pathUtf8, NatifFraming fault, const char* verb);
