// The notebook: the program's report log. Reports are appended to its text in the current typing style; every
// appended text is also written to the log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "windowing/window.h"

// The typing style of the notebook (280 bytes as stored).
struct CALEPIN_RUNSTYLE {
    unsigned char fontName[256];  // length-prefixed
    int32_t size;                 // 16.16 fixed point
    uint16_t rgb[3];
    uint16_t reserved[3];
    uint8_t bold;
    uint8_t link;
    uint8_t reserved2[6];
};
static_assert(sizeof(CALEPIN_RUNSTYLE) == 280, "a notebook typing style is 280 bytes");

struct NOTEBOOK {
    HWND hwndBar;                 // the notebook bar window, passed to every notebook call
    CALEPIN_RUNSTYLE runStyle;    // the typing-style record
};
extern NOTEBOOK NoteBook;

// One stretch of the notebook's text with the style it was typed in.
struct NOTEBOOKRUN {
    size_t start;
    size_t length;
    CALEPIN_RUNSTYLE style;
};

// Writes the default typing style (Geneva 12, black, plain) into the record; no pane changes.
void NoteBook_SetDefaultValues(NOTEBOOK* notebook);

// Writes the text in the current style: at the end (append 1), after a line break (newLine 1). 0 on success.
int NoteBook_DisplayText(HWND bar, const char* text, int append, int newLine);
// Applies the typing-style record (all of it, or only its font) to what is typed next.
void NoteBook_SetCurrentTextStyle(HWND bar);
void NoteBook_SetCurrentTextStyleFont(HWND bar);
// Appends the current date (long form) or time, after a new line with (1, 1).
void NoteBook_InsertDate(HWND bar, int atEnd, int newLine);
void NoteBook_InsertTime(HWND bar, int atEnd, int newLine);
// Switches the notebook bar to pane 1 (general notebook) or 2 (project notebook).
void NoteBook_ActivatePane(HWND bar, int pane);
int NoteBook_ActivePane();
// Shows the notebook window.
void NoteBook_On();
bool NoteBook_IsShown();

// The text typed so far (Mac Roman, lines separated by "\n") and its style runs.
const std::string& NoteBook_Text();
const std::vector<NOTEBOOKRUN>& NoteBook_Runs();
