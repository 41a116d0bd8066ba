// The help: the book of HTML pages in the bundle's "help" folder, its search dialog, and opening pages and addresses
// in the user's browser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Opens the address with the system's launch service; when the program is not connected, tells so and opens
// nothing.
void Help_LaunchBrowser(const char* address);
// Opens the address with the desktop's viewer for it; when the desktop has none, says so (LS 3835 with `what`)
// with the hint text `hint` that names `where` (both the file system's bytes, shown as written), and answers false.
bool Help_OpenOnDesktop(const std::string& url, const std::string& what, int hint, const std::string& where);
// Tells that no mail program can write the message, naming the folder of the crash reports (shown as written).
void Help_SayNoMailProgram(const std::string& folder);
// Opens a page of the help book, at the anchor when one is given (nullptr: the top of the page).
void Help_OpenPage(const char* page, const char* anchor);

// The folder of the help book (the bundle's), and the folder where the marked copy of a found page is written.
std::string Help_Folder();
std::string Help_CopyFolder();

// ---- Searching (the texts are Mac Roman bytes).
// Folds one byte: the lower-case à â ä é è ê ë î ï ô ö ù û ü lose their accents; every other byte stays.
uint8_t Help_AccentRemover(uint8_t c);
// Strips the page in place: the bytes of tags become 0, an entity becomes its character (or 0 when unknown) and its
// other bytes 0, and a bare line feed (one that follows no carriage return) becomes a carriage return, so that a line
// end parts words as a blank does. With `title`, the text between the title tags is copied there (at most
// titleSize - 1 bytes).
void Help_HtmlToTxt(uint8_t* buffer, size_t size, char* title, size_t titleSize);
// The byte that an entity (the text between "&" and ";") stands for, 0 for none.
uint8_t Help_EntityByte(const std::string& entity);

struct HELPHIT {
    std::string file;   // the page's file name
    size_t offset = 0;  // where the occurrence starts in the page's bytes
    std::string title;  // the page's title
    std::string words;  // the words around the occurrence (Help_WordsAround)
};
// Every occurrence of `what` in the stripped page: tags, line ends and runs of blanks match one blank of the search
// text, "oe" matches the ligature, and the case and accents are ignored unless asked.
std::vector<size_t> Help_FindInPage(const uint8_t* page, size_t size, const std::string& what, bool caseSensitive,
                                    bool accentSensitive);
// The search of every page of the help folder whose name begins with "C"; stops at `maxRows`, with *overflow set.
std::vector<HELPHIT> Help_Search(const std::string& what, bool caseSensitive, bool accentSensitive, size_t maxRows,
                                 bool* overflow);
// The words around an occurrence of `length` bytes at `offset` of a stripped page, as a row of the result list
// shows them: from the start of its sentence, or five words before it, to the end of the word 40 bytes after it, an
// ellipsis where the sentence goes on (Mac Roman, without marks).
std::string Help_WordsAround(const uint8_t* page, size_t size, size_t offset, size_t length);
// The sentence around an occurrence, the found text between two 0xF0 marks (Mac Roman).
std::string Help_Preview(const HELPHIT& hit, size_t length);
// Writes the page with the anchor "HTMLFINDER" at the occurrence into the copy folder; answers the copy's path
// ("" on failure).
std::string Help_CreateTemporaryFile(const HELPHIT& hit);

// The search dialog on a text (UTF-8); with autoRun, it searches at once, opens a single result without showing
// itself, and shows itself only when there is more than one.
int Help_DialogMain(const char* text, int autoRun);

void Command_InstallHelpHandlers();  // 535, 536 and 645
