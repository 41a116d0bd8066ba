#include "panels/notebook.h"

#include <cstring>
#include <ctime>

#include "platform/system.h"
#include "windowing/strings.h"

NOTEBOOK NoteBook = {};

namespace {

std::string gText;
std::vector<NOTEBOOKRUN> gRuns;
CALEPIN_RUNSTYLE gApplied = {};
int gPane = 1;
bool gShown = false;

void Append(const std::string& s)
{
    if (s.empty())
        return;
    if (!gRuns.empty() && gRuns.back().start + gRuns.back().length == gText.size() &&
        std::memcmp(&gRuns.back().style, &gApplied, sizeof gApplied) == 0)
        gRuns.back().length += s.size();
    else
        gRuns.push_back({gText.size(), s.size(), gApplied});
    gText += s;
}

void Type(const char* text, int newLine)
{
    std::string s;
    if (newLine && !gText.empty())
        s = "\n";
    s += text;
    Append(s);
    plat::LogLine("notebook: " + UTIL_MacRomanToUtf8(text));
}

void Stamp(const char* format, int newLine)
{
    std::time_t now = std::time(nullptr);
    char buffer[128];
    std::strftime(buffer, sizeof buffer, format, std::localtime(&now));
    Type(buffer, newLine);
}

}  // namespace

int NoteBook_DisplayText(HWND, const char* text, int, int newLine)
{
    // The notebook takes text at its end only: a report never overwrites what is there.
    if (!text)
        return 0;
    Type(text, newLine);
    return 0;
}

void NoteBook_SetDefaultValues(NOTEBOOK* notebook)
{
    if (!notebook)
        return;
    CALEPIN_RUNSTYLE& s = notebook->runStyle;
    const uint8_t link = s.link;
    std::memset(&s, 0, sizeof s);
    static const char font[] = "Geneva";
    s.fontName[0] = uint8_t(sizeof font - 1);
    std::memcpy(s.fontName + 1, font, sizeof font - 1);
    s.size = 12 << 16;
    s.link = link;  // the link to a point of view keeps its value
}

void NoteBook_SetCurrentTextStyle(HWND) { gApplied = NoteBook.runStyle; }

void NoteBook_SetCurrentTextStyleFont(HWND)
{
    std::memcpy(gApplied.fontName, NoteBook.runStyle.fontName, sizeof gApplied.fontName);
}

void NoteBook_InsertDate(HWND, int, int newLine) { Stamp("%A %d %B %Y", newLine); }
void NoteBook_InsertTime(HWND, int, int newLine) { Stamp("%H:%M:%S", newLine); }

void NoteBook_ActivatePane(HWND, int pane)
{
    if (pane == 1 || pane == 2)
        gPane = pane;
}
int NoteBook_ActivePane() { return gPane; }

void NoteBook_On() { gShown = true; }
bool NoteBook_IsShown() { return gShown; }

const std::string& NoteBook_Text() { return gText; }
const std::vector<NOTEBOOKRUN>& NoteBook_Runs() { return gRuns; }
