#include "shell/worksession.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "documents/filestate.h"
#include "documents/docrecords.h"
#include "documents/natif.h"
#include "drawing/drawwin.h"
#include "panels/notebook.h"
#include "platform/filedialogs.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/text.h"
#include "shell/appevents.h"
#include "shell/bigendian.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "windowing/dialog.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

WORKINGSESSION CurrentWorkingSession;
std::vector<SESSIONENTRY> gDocSessions;

namespace {

SESSIONCLOCK g_clock = nullptr;
double now() { return g_clock ? g_clock() : plat::AbsoluteTime(); }

constexpr size_t kEntrySize = 56;
constexpr double kUnixOf2001 = 978307200.0;
// About three thousand years either side of 2001: a start beyond is no time the calendar can write.
constexpr double kLatestStart = 1e11;

void copyName(char (&to)[40], const char* from) {
    std::memset(to, 0, sizeof to);
    std::snprintf(to, sizeof to, "%s", from);
}

}  // namespace

void Session_StoreTable() {
    std::vector<uint8_t> chunk = Session_TableToChunk(gDocSessions);
    for (HELDCHUNK& h : gNatifHeld)
        if (h.tag == natif_tag::WRK1) {
            h.payload = std::move(chunk);
            return;
        }
    gNatifHeld.push_back(HELDCHUNK{natif_tag::WRK1, std::move(chunk)});
}

namespace {

// A start as the locale writes a date in full with a short time.
std::string formatted(double absolute) {
    if (!std::isfinite(absolute) || std::fabs(absolute) > kLatestStart) absolute = 0;
    std::time_t t = std::time_t(absolute + kUnixOf2001);
    std::tm local{};
    char text[128] = {};
    if (!localtime_r(&t, &local) || !std::strftime(text, sizeof text, "%A %e %B %Y %H:%M", &local)) return "?";
    return text;
}

// The start of a session in the report: a start that is no time (none stored, or damaged and put back to the
// start of the clock) says so in place of a date the session never had.
std::string startText(double absolute) {
    if (!std::isfinite(absolute) || std::fabs(absolute) > kLatestStart || absolute == 0)
        return "(start not known: the document holds no time for it)";
    return formatted(absolute);
}

}  // namespace

void Session_SetClock(SESSIONCLOCK clock) { g_clock = clock; }

void Session_OpenWorkingSession(WORKINGSESSION* s) {
    s->start = s->resume = now();
    s->total = 0;
    copyName(s->oper, CurrentOperators);
    s->running = bApplicationIsActive != 0;
}

void Session_ActivateWorkingSession(WORKINGSESSION* s) {
    if (s->running) return;
    s->resume = now();
    s->running = true;
}

void Session_SuspendWorkingSession(WORKINGSESSION* s) {
    // Only the time since the last activation counts, once: a second suspension adds nothing.
    if (!s->running) return;
    s->total += std::max(0.0, now() - s->resume);
    s->running = false;
}

void Session_AddSessionToDocumentSession(const WORKINGSESSION* s, std::vector<SESSIONENTRY>* table) {
    SESSIONENTRY e;
    e.start = s->start;
    e.total = s->total;
    std::memcpy(e.oper, s->oper, sizeof e.oper);
    e.oper[39] = 0;
    table->push_back(e);
}

void Session_CloseIntoDocument() {
    const bool wasRunning = CurrentWorkingSession.running;
    Session_SuspendWorkingSession(&CurrentWorkingSession);
    Session_AddSessionToDocumentSession(&CurrentWorkingSession, &gDocSessions);
    Session_StoreTable();
    Session_OpenWorkingSession(&CurrentWorkingSession);
    CurrentWorkingSession.running = wasRunning;
}

void Session_NewDocument() {
    gDocSessions.clear();
    Session_StoreTable();
    const bool wasRunning = CurrentWorkingSession.running || bApplicationIsActive;
    Session_OpenWorkingSession(&CurrentWorkingSession);
    CurrentWorkingSession.running = wasRunning;
}

void Session_AfterRead() {
    const HELDCHUNK* h = Natif_FindHeld(gNatifHeld, natif_tag::WRK1);
    std::vector<SESSIONENTRY> table;
    if (h && Session_TableFromChunk(h->payload.data(), h->payload.size(), &table)) gDocSessions = std::move(table);
    else gDocSessions.clear();
    Session_StoreTable();
}

// S, then the block: count and the entries (an empty table keeps room for one entry, as it always did).
std::vector<uint8_t> Session_TableToChunk(const std::vector<SESSIONENTRY>& table) {
    const size_t n = table.size();
    const uint32_t block = uint32_t(4 + kEntrySize * std::max<size_t>(n, 1));
    std::vector<uint8_t> out(4 + block, 0);
    BE_Put32(out.data(), block);
    // The table in memory order, then stored through the session table's converter.
    const uint32_t count = uint32_t(n);
    std::memcpy(out.data() + 4, &count, 4);
    for (size_t i = 0; i < n; ++i) {
        WORKSESSIONREC r{table[i].start, table[i].total, {}};
        std::memcpy(r.operatorName, table[i].oper, 40);
        std::memcpy(out.data() + 8 + i * kEntrySize, &r, sizeof r);
    }
    WorkSession_ConvertLITTLEtoBIGEndian(out.data() + 4, block);
    return out;
}

bool Session_TableFromChunk(const uint8_t* p, size_t size, std::vector<SESSIONENTRY>* table) {
    if (!p || size < 8) return false;
    const uint32_t block = BE_Get32(p);
    if (block < 4 || block > size - 4) return false;
    // The table read through its converter, which refuses a count the block cannot hold.
    std::vector<uint8_t> t(p + 4, p + 4 + block);
    if (!WorkSession_ConvertBIGtoLITTLEEndian(t.data(), block)) return false;
    uint32_t count;
    std::memcpy(&count, t.data(), 4);
    table->clear();
    for (uint32_t i = 0; i < count; ++i) {
        WORKSESSIONREC r;
        std::memcpy(&r, t.data() + 4 + i * kEntrySize, sizeof r);
        SESSIONENTRY s;
        s.start = r.start;
        s.total = r.total;
        // A damaged entry counts no time, and a start that cannot be a date is the start of the clock.
        if (!std::isfinite(s.start) || std::fabs(s.start) > kLatestStart) s.start = 0;
        if (!std::isfinite(s.total) || s.total < 0) s.total = 0;
        std::memcpy(s.oper, r.operatorName, 40);
        s.oper[39] = 0;  // a name without its end is cut
        table->push_back(s);
    }
    return true;
}

std::string Session_Duration(double seconds) {
    const long long whole = std::llround(std::max(0.0, seconds));
    char text[64];
    std::snprintf(text, sizeof text, "%lldh %.2lldmn %.2llds", whole / 3600, whole % 3600 / 60, whole % 60);
    return text;
}

std::string Session_Report(const std::vector<SESSIONENTRY>& table, const WORKINGSESSION& s, const char* fileName) {
    std::string r;
    char line[512];
    // An operator's name as its record holds it: the letters of the name as written, or an older record's Mac Roman.
    auto oper = [](const char (&name)[40]) { return plat::StoredNameToUtf8(std::string(name, strnlen(name, 40))); };
    if (table.empty()) {
        const double running = s.total + (s.running ? std::max(0.0, now() - s.resume) : 0.0);
        std::snprintf(line, sizeof line, "%s %s (%s)\t%s\r%s\r", UTIL_MacRomanToUtf8(LS(686)).c_str(),
                      formatted(s.start).c_str(), Session_Duration(running).c_str(), oper(s.oper).c_str(),
                      UTIL_MacRomanToUtf8(LS(687)).c_str());
        return line;
    }
    r += formatted(now()) + "\r";
    const char* name = std::strrchr(fileName, '/');
    r += std::string(name ? name + 1 : fileName) + "\r";
    double sum = 0;
    for (const SESSIONENTRY& e : table) {
        std::snprintf(line, sizeof line, "%s\t %s\t(%s)\r", startText(e.start).c_str(), Session_Duration(e.total).c_str(),
                      oper(e.oper).c_str());
        r += line;
        sum += e.total;
    }
    std::snprintf(line, sizeof line, "%s\t %s (%d sessions)\r", UTIL_MacRomanToUtf8(LS(684)).c_str(),
                  Session_Duration(std::floor(sum)).c_str(), int(table.size()));
    r += line;
    return r;
}

namespace {

// The document's name with "txt" in place of its extension.
std::string reportFileName(const std::string& document) {
    const size_t slash = document.rfind('/');
    std::string name = slash == std::string::npos ? document : document.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return (dot == std::string::npos ? name + "." : name.substr(0, dot + 1)) + "txt";
}

// The report with the desktop's line ends.
std::string asText(const std::string& report) {
    std::string t = report;
    for (char& c : t)
        if (c == '\r') c = '\n';
    return t;
}

void writeReportFile(const std::string& report) {
    const std::string document = szCurFileName;
    plat::FileDialogSpec spec;
    spec.save = true;
    spec.prompt = UTIL_MacRomanToUtf8(LS(685));
    spec.kinds.push_back({"Text", {"txt"}});
    const size_t slash = document.rfind('/');
    if (slash != std::string::npos) spec.directory = document.substr(0, slash);
    spec.proposedName = reportFileName(document);
    CommonDialog_DialogBox(1);
    plat::FileDialogResult r = plat::RunFileDialog(spec);
    CommonDialog_DialogBox(0);
    if (!r.accepted || r.path.empty()) return;
    // Written beside and renamed over the chosen file: a failed write leaves an older report whole.
    const std::string t = asText(report);
    int16_t err = 0;
    if (!plat::WriteFileSafely(r.path, t.data(), t.size(), &err))
        UTIL_FileNotSaved(r.path, err, true);
}

}  // namespace

void Session_ExportSessionTimes(bool noFile, bool reset) {
    if (reset) {
        gDocSessions.clear();
        Session_StoreTable();
        const bool wasRunning = CurrentWorkingSession.running;
        Session_OpenWorkingSession(&CurrentWorkingSession);
        CurrentWorkingSession.running = wasRunning;
        return;
    }
    const std::string report = Session_Report(gDocSessions, CurrentWorkingSession, File_CurrentNameUtf8().c_str());
    plat::LogLine("Work time report: " + asText(report));
    if (!plat::ClipboardPutText(asText(report))) return;
    if (!NoteBook_IsPaneLocked(NoteBook.hwndBar, 2)) {
        NoteBook_DisplayUtf8TextinPane(NoteBook.hwndBar, report, 1, 1, 2, 1);
        NoteBook_On();
    }
    if (!noFile && !gDocSessions.empty()) writeReportFile(report);
}

namespace {

int32_t exportHandler(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate())) return call.state;
    Session_ExportSessionTimes(call.id == 801, call.id == 1093);
    return Command_Finish(call, CommandOutcome::Acted);
}

}  // namespace

void Command_InstallWorkSessionHandlers() {
    Command_SetHandler(800, exportHandler);
    Command_SetHandler(801, exportHandler);
    Command_SetHandler(1093, exportHandler);
}
