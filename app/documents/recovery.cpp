#include "documents/recovery.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "documents/filecmds.h"
#include "documents/preview.h"
#include "platform/alerts.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "windowing/strings.h"
#include "windowing/window.h"

namespace {

const char kHeader[] = "vornik recovery 1";
const char kRecordSuffix[] = ".record";

const char kSavingField[] = "saving";

struct DeadRecord {
    std::string path;
    int fd = -1;  // held locked until the user has chosen, so that no other start offers the same work
    std::vector<RECOVERYENTRY> entries;
};

int g_fd = -1;
std::string g_recordPath;
RECOVERYENTRY g_current;
std::string g_saving;  // the file a save is writing now, whose temporary file an end in the middle leaves behind
std::vector<DeadRecord> g_dead;
// Why this session keeps no record (its folder not usable), told once at start; empty when it keeps one.
std::string g_offFolder, g_offReason;

std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

std::string unescaped(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char n = s[++i];
        out += n == 't' ? '\t' : n == 'n' ? '\n' : n;
    }
    return out;
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    size_t at = 0;
    for (;;) {
        const size_t tab = line.find('\t', at);
        out.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos) return out;
        at = tab + 1;
    }
}

}  // namespace

std::vector<std::string> Recovery_ParseSavings(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::vector<std::string> f = fields(text.substr(at, end - at));
        if (f.size() == 2 && f[0] == kSavingField && !f[1].empty()) out.push_back(unescaped(f[1]));
        at = end + 1;
    }
    return out;
}

namespace {

std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n <= 0 || text.size() > (size_t(1) << 20)) break;
        text.append(buffer, size_t(n));
        at += n;
    }
    return text;
}

// Our record written in place (the lock belongs to the file, which a rename would replace), then synced unless
// `sync` is false.
void writeOwn(bool sync = true) {
    if (g_fd < 0) return;
    std::vector<RECOVERYENTRY> entries;
    if (!g_current.copy.empty()) entries.push_back(g_current);
    std::string text = Recovery_RecordText(entries);
    if (!g_saving.empty()) text += std::string(kSavingField) + "\t" + escaped(g_saving) + "\n";
    if (::ftruncate(g_fd, 0) != 0) return;
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::pwrite(g_fd, text.data() + done, text.size() - done, off_t(done));
        if (n <= 0) return;
        done += size_t(n);
    }
    if (sync) ::fdatasync(g_fd);
}

std::vector<std::string> recordFiles() {
    std::vector<std::string> out;
    const std::string folder = Recovery_Folder();
    if (folder.empty()) return out;
    for (const std::string& name : plat::ListFolder(folder)) {
        const size_t n = sizeof kRecordSuffix - 1;
        if (name.size() > n && name[0] != '.' && name.compare(name.size() - n, n, kRecordSuffix) == 0)
            out.push_back(folder + "/" + name);
    }
    return out;
}

std::vector<RECOVERYENTRY> entriesOf(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return {};
    bool valid = false;
    std::vector<RECOVERYENTRY> entries = Recovery_ParseRecord(readAll(fd), &valid);
    ::close(fd);
    return entries;
}

void closeDead(DeadRecord& d, bool remove) {
    if (remove) ::unlink(d.path.c_str());
    if (d.fd >= 0) ::close(d.fd);
    d.fd = -1;
}

// The copies in the recovery folder that no record names any more.
void sweepCopies() {
    const std::string folder = Recovery_Folder();
    if (folder.empty()) return;
    std::vector<std::string> named;
    for (const std::string& r : recordFiles())
        for (const RECOVERYENTRY& e : entriesOf(r)) named.push_back(e.copy);
    if (!g_current.copy.empty()) named.push_back(g_current.copy);
    for (const std::string& name : plat::ListFolder(folder)) {
        const std::string path = folder + "/" + name;
        if (name.size() < 6 || name.compare(name.size() - 5, 5, ".vrzz") != 0) continue;
        if (std::find(named.begin(), named.end(), path) == named.end()) Natif_DeleteWithSidecars(path);
    }
}

std::string nameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A system error as the end of a sentence ("permission denied").
std::string reasonOf(int error) {
    std::string text = std::strerror(error);
    if (!text.empty()) text[0] = char(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

// When a copy was saved, for the offer; empty for a time that cannot be one (before the program existed, or more than
// a day ahead of the clock: a damaged record).
std::string whenText(int64_t seconds) {
    constexpr int64_t kEarliest = 946684800;  // 1 January 2000
    if (seconds < kEarliest || seconds > int64_t(std::time(nullptr)) + 86400) return {};
    const time_t t = time_t(seconds);
    struct tm local {};
    if (!localtime_r(&t, &local)) return {};
    char text[100];
    std::strftime(text, sizeof text, "%A %e %B %Y at %H:%M", &local);
    std::string s = text;
    // "%e" pads the day with a blank.
    const size_t twoBlanks = s.find("  ");
    if (twoBlanks != std::string::npos) s.erase(twoBlanks, 1);
    return s;
}

}  // namespace

std::string Recovery_Folder() {
    const std::string support = plat::SupportFolder();
    if (support.empty()) return {};
    const std::string folder = support + "/Recovery";
    if (!plat::IsFolder(folder)) plat::MakeFolder(folder, 0700);
    return plat::IsFolder(folder) ? folder : std::string();
}

std::vector<RECOVERYENTRY> Recovery_ParseRecord(const std::string& text, bool* valid) {
    std::vector<RECOVERYENTRY> out;
    *valid = false;
    size_t at = 0;
    bool first = true;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (first) {
            first = false;
            if (line != kHeader) return out;
            *valid = true;
            continue;
        }
        const std::vector<std::string> f = fields(line);
        if (f.size() != 4 || f[0] != "document" || f[2].empty()) continue;
        RECOVERYENTRY e;
        e.document = unescaped(f[1]);
        e.copy = unescaped(f[2]);
        char* stop = nullptr;
        e.saved = std::strtoll(f[3].c_str(), &stop, 10);
        if (stop == f[3].c_str()) e.saved = 0;
        out.push_back(e);
    }
    return out;
}

std::string Recovery_RecordText(const std::vector<RECOVERYENTRY>& entries) {
    std::string text = std::string(kHeader) + "\n";
    for (const RECOVERYENTRY& e : entries)
        text += "document\t" + escaped(e.document) + "\t" + escaped(e.copy) + "\t" + std::to_string(e.saved) + "\n";
    return text;
}

void Recovery_BeginSession() {
    if (g_fd >= 0) return;
    const std::string folder = Recovery_Folder();
    if (folder.empty()) {
        const std::string support = plat::SupportFolder();
        if (support.empty()) return;
        g_offFolder = support + "/Recovery";
        struct stat st {};
        const bool there = ::lstat(g_offFolder.c_str(), &st) == 0;
        g_offReason = there && !S_ISDIR(st.st_mode) ? "it is not a folder"
                      : ::mkdir(g_offFolder.c_str(), 0700) != 0 ? reasonOf(errno)
                                                                 : "it could not be made";
        plat::LogLine("Crash recovery is off: " + g_offFolder + ": " + g_offReason);
        return;
    }
    // The records of the sessions that ended without quitting: no process holds their lock.
    for (const std::string& path : recordFiles()) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);  // a session that runs now
            continue;
        }
        bool valid = false;
        DeadRecord d;
        d.path = path;
        d.fd = fd;
        const std::string text = readAll(fd);
        d.entries = Recovery_ParseRecord(text, &valid);
        // A save that the end interrupted left its temporary file beside the document: it goes now, whether or
        // not the document is one of the recent ones.
        for (const std::string& saving : Recovery_ParseSavings(text))
            if (plat::RemoveStaleSaveFiles(saving) > 0) plat::LogLine("Interrupted save cleared: " + saving);
        // Only the copies that are still there are offered.
        d.entries.erase(std::remove_if(d.entries.begin(), d.entries.end(),
                                       [](const RECOVERYENTRY& e) { return plat::PlainFileSize(e.copy) <= 0; }),
                        d.entries.end());
        if (d.entries.empty()) {
            closeDead(d, true);
            continue;
        }
        plat::LogLine("Unsaved work of an earlier session: " + path);
        g_dead.push_back(std::move(d));
    }
    uint8_t random[6];
    char name[64];
    if (::getrandom(random, sizeof random, 0) != ssize_t(sizeof random)) std::memset(random, 0, sizeof random);
    std::snprintf(name, sizeof name, "session-%ld-%02x%02x%02x%02x%02x%02x%s", long(::getpid()), random[0],
                  random[1], random[2], random[3], random[4], random[5], kRecordSuffix);
    g_recordPath = folder + "/" + name;
    g_fd = ::open(g_recordPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (g_fd >= 0 && ::flock(g_fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(g_fd);
        g_fd = -1;
    }
    if (g_fd < 0) {
        g_offFolder = folder;
        g_offReason = reasonOf(errno);
        plat::LogLine("Crash recovery is off: no record of unsaved work can be kept in " + folder + ": " + g_offReason);
        return;
    }
    // The session's first record names no copy and no save: lost, it leaves a later start nothing to offer, so the
    // start does not wait for the disk to keep it.
    writeOwn(!g_current.copy.empty() || !g_saving.empty());
}

void Recovery_EndSession(bool keepWork) {
    for (DeadRecord& d : g_dead) closeDead(d, false);
    g_dead.clear();
    if (g_fd < 0) return;
    if (keepWork && !g_current.copy.empty()) {
        writeOwn();
        plat::LogLine("Unsaved work kept for the next start: " + g_current.copy);
    } else {
        ::unlink(g_recordPath.c_str());
        g_current = RECOVERYENTRY{};
        sweepCopies();
    }
    ::close(g_fd);
    g_fd = -1;
}

void Recovery_Note(const std::string& documentUtf8, const std::string& copyUtf8) {
    g_current.document = documentUtf8;
    g_current.copy = copyUtf8;
    g_current.saved = int64_t(std::time(nullptr));
    writeOwn();
}

void Recovery_NoteSaving(const std::string& fileUtf8) {
    if (g_saving == fileUtf8) return;
    g_saving = fileUtf8;
    writeOwn();
}

void Recovery_Forget() {
    if (g_current.copy.empty()) return;
    g_current = RECOVERYENTRY{};
    writeOwn();
}

RECOVERYENTRY Recovery_Current() { return g_current; }

void Recovery_Put(const RECOVERYENTRY& entry) {
    g_current = entry;
    writeOwn();
}

bool Recovery_IsProtected(const std::string& pathUtf8) {
    for (const DeadRecord& d : g_dead)
        for (const RECOVERYENTRY& e : d.entries)
            if (e.copy == pathUtf8) return true;
    for (const std::string& r : recordFiles()) {
        if (r == g_recordPath) continue;
        for (const RECOVERYENTRY& e : entriesOf(r))
            if (e.copy == pathUtf8) return true;
    }
    return false;
}

std::vector<RECOVERYENTRY> Recovery_Pending() {
    std::vector<RECOVERYENTRY> out;
    for (const DeadRecord& d : g_dead) out.insert(out.end(), d.entries.begin(), d.entries.end());
    std::stable_sort(out.begin(), out.end(),
                     [](const RECOVERYENTRY& a, const RECOVERYENTRY& b) { return a.saved > b.saved; });
    // A copy named more than once (by one record or by several) is offered once, at its newest.
    std::vector<RECOVERYENTRY> once;
    for (const RECOVERYENTRY& e : out)
        if (std::none_of(once.begin(), once.end(), [&e](const RECOVERYENTRY& o) { return o.copy == e.copy; }))
            once.push_back(e);
    return once;
}

int Recovery_OfferAtStart() {
    if (!g_offFolder.empty()) {
        plat::AlertSpec alert;
        alert.kind = plat::AlertKind::Caution;
        alert.message = "Unsaved work will not be kept through a crash in this session.";
        alert.explanation = "The folder \u201c" + g_offFolder + "\u201d cannot hold the record of it: " + g_offReason +
                            ".";
        alert.buttons = {"OK"};
        alert.owner = hwndMain;
        alert.centerOnOwner = hwndMain != nullptr;
        plat::RunAlert(alert);
        g_offFolder.clear();
    }
    int opened = 0;
    bool keep = false;  // an Open that did not happen: the work is offered again at the next start
    // Newest first; one document is open at a time, so each Open after the first asks about the one before.
    std::vector<RECOVERYENTRY> pending = Recovery_Pending();
    for (const RECOVERYENTRY& e : pending) {
        const std::string name = e.document.empty() ? plat::MacRomanToUtf8(LS(3)) : plat::PathDisplayText(nameOf(e.document));
        plat::AlertSpec alert;
        alert.kind = plat::AlertKind::Caution;
        alert.message = "\u201c" + name + "\u201d has changes that were not saved when Vornik last ended.";
        const std::string when = whenText(e.saved);
        alert.explanation = (when.empty() ? std::string("Vornik kept a copy of them; when it was saved is not known")
                                          : "Vornik kept a copy of them, saved on " + when) +
                            ". Open it to go on with your work, or discard it.";
        alert.buttons = {"Open", "Discard"};
        alert.defaultButton = 1;
        alert.owner = hwndMain;
        alert.centerOnOwner = hwndMain != nullptr;
        plat::LogLine("Recovery offered: " + name + " from " + e.copy);
        const int answer = plat::RunAlert(alert);
        if (answer != 1) {
            // Discarded: the copy goes with everything kept beside it for it.
            Natif_DeleteWithSidecars(e.copy);
            plat::LogLine("Recovery discarded: " + name);
        } else if (File_SaveAsNeeded(0) == 1 && File_OpenRecovered(e.copy, e.document) == 1) {
            ++opened;
            plat::LogLine("Recovered: " + name);
        } else {
            keep = true;
        }
    }
    // Chosen: the records go; a copy opened is named by this session's record from now on.
    for (DeadRecord& d : g_dead) closeDead(d, !keep);
    g_dead.clear();
    if (!keep) sweepCopies();
    return opened;
}
