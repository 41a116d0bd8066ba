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

#include "documents/autosave.h"
#include "documents/chunkio.h"
#include "documents/filecmds.h"
#include "documents/natifzip.h"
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
const char kLockSuffix[] = ".lock";
const char kCopySuffix[] = ".vrzz";

const char kSavingField[] = "saving";

// The most of a record that is read: a longer one is damaged.
constexpr size_t kRecordLimit = size_t(1) << 20;

// On a copy: the document whose work it keeps (its path, UTF-8; empty for an untitled document).
constexpr uint32_t kCopyDocumentType = Chunk_Tag("DOCN");
constexpr int16_t kCopyDocumentId = 128;

struct DeadRecord {
    std::string path;     // the record
    std::string lock;     // its session's lock file
    // Held locked until the user has chosen, so that no other start offers the same work: the lock file, and the
    // record itself for a record of the earlier form.
    int lockFd = -1, fd = -1;
    std::vector<RECOVERYENTRY> entries;
    bool damaged = false;
    time_t since = 0;     // when its session began, 0 when not known
    time_t until = 0;     // when its record last changed
};

// A copy that no readable record names, offered on its own.
struct FoundCopy {
    std::string copy;
    std::string document;  // from the copy's own record of it
    bool documentKnown = false;
    time_t saved = 0;
};

int g_lockFd = -1;
std::string g_lockPath, g_recordPath;
bool g_recordWritten = false;
RECOVERYENTRY g_current;
std::string g_saving;  // the file a save is writing now, whose temporary file an end in the middle leaves behind
std::vector<DeadRecord> g_dead;
std::vector<FoundCopy> g_found;
// The copies this session wrote or took over: the only ones the quit's sweep removes.
std::vector<std::string> g_mine;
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

// At most kRecordLimit bytes and one more, which tells that the file is longer.
std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    off_t at = 0;
    while (text.size() <= kRecordLimit) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n <= 0) break;
        text.append(buffer, size_t(n));
        at += n;
    }
    return text;
}

bool endsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

std::string nameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `path` lies directly in `folder` (the same folder however either is spelled).
bool directlyIn(const std::string& path, const std::string& folder) {
    if (folder.empty()) return false;
    struct stat a {}, b {};
    return ::stat(folderOf(path).c_str(), &a) == 0 && ::stat(folder.c_str(), &b) == 0 && S_ISDIR(a.st_mode) &&
           sameFile(a, b);
}

// "N - Autosave of NAME.vrzz", the name of a ring's copy.
bool isRingName(const std::string& name) {
    size_t digits = 0;
    while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) ++digits;
    if (digits == 0 || digits > 3) return false;
    const std::string middle = " - " + plat::MacRomanToUtf8(LS(123));
    const size_t n = sizeof kCopySuffix - 1;
    return name.compare(digits, middle.size(), middle) == 0 && name.size() > digits + middle.size() + n &&
           endsWith(name, kCopySuffix);
}

// "NAME.vrzz", the name of a copy in the Recovery folder (made from the document's name, never hidden).
bool isRecoveryName(const std::string& name) {
    return name.size() > sizeof kCopySuffix - 1 && name[0] != '.' && name[0] != ' ' && endsWith(name, kCopySuffix);
}

// The record written beside and renamed over the one before; synced, as a rename makes it the record.
void writeOwn() {
    if (g_lockFd < 0) return;
    std::vector<RECOVERYENTRY> entries;
    if (!g_current.copy.empty()) entries.push_back(g_current);
    // Until there is something to name, the session needs no record: its lock file tells that it runs.
    if (entries.empty() && g_saving.empty() && !g_recordWritten) return;
    std::string text = Recovery_RecordText(entries);
    if (!g_saving.empty()) text += std::string(kSavingField) + "\t" + escaped(g_saving) + "\n";
    int16_t err = 0;
    if (plat::WriteFileSafely(g_recordPath, text.data(), text.size(), &err))
        g_recordWritten = true;
    else
        plat::LogLine("The record of unsaved work could not be written: " + g_recordPath + ": " +
                      plat::WriteFailureReason(err));
}

// The sessions that keep files in the Recovery folder: the paths of their records and lock files without the
// suffix.
std::vector<std::string> sessionFiles() {
    std::vector<std::string> out;
    const std::string folder = Recovery_Folder();
    if (folder.empty()) return out;
    for (const std::string& name : plat::ListFolder(folder)) {
        if (name[0] == '.') continue;
        for (const char* suffix : {kRecordSuffix, kLockSuffix}) {
            const size_t n = std::strlen(suffix);
            if (name.size() > n && endsWith(name, suffix)) {
                const std::string base = folder + "/" + name.substr(0, name.size() - n);
                if (std::find(out.begin(), out.end(), base) == out.end()) out.push_back(base);
            }
        }
    }
    return out;
}

std::vector<std::string> recordFiles() {
    std::vector<std::string> out;
    for (const std::string& base : sessionFiles())
        if (plat::FileExists(base + kRecordSuffix)) out.push_back(base + kRecordSuffix);
    return out;
}

std::vector<RECOVERYENTRY> entriesOf(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return {};
    bool valid = false;
    std::string text = readAll(fd);
    ::close(fd);
    if (text.size() > kRecordLimit) text.resize(kRecordLimit);
    return Recovery_ParseRecord(text, &valid);
}

void closeDead(DeadRecord& d, bool remove) {
    if (remove) {
        ::unlink(d.path.c_str());
        plat::RemoveStaleSaveFiles(d.path);  // a version of it that its session did not finish writing
        ::unlink(d.lock.c_str());
    }
    if (d.fd >= 0) ::close(d.fd);
    if (d.lockFd >= 0) ::close(d.lockFd);
    d.fd = d.lockFd = -1;
}

// A copy of the program's own, deleted with what is kept beside it; anything else is left where it is.
void deleteCopy(const std::string& copy, const std::string& document) {
    const std::string why = Recovery_NotOwnCopy(copy, document, Recovery_CopyFolders());
    if (why.empty())
        Natif_DeleteWithSidecars(copy);
    else
        plat::LogLine("Recovery left a file that is not its copy: " + copy + ": " + why);
}

// At a normal quit: the copies this session wrote in the Recovery folder and no longer needs.
void sweepMine() {
    const std::string folder = Recovery_Folder();
    for (const std::string& copy : g_mine)
        if (copy != g_current.copy && directlyIn(copy, folder) && plat::FileExists(copy) &&
            !Recovery_IsProtected(copy))
            deleteCopy(copy, std::string());
    g_mine.clear();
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

time_t modifiedAt(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

// An earlier session's files: its lock taken (false: it runs still, `*since` its start), its record read.
bool takeSession(const std::string& base, DeadRecord* d, time_t* since) {
    d->path = base + kRecordSuffix;
    d->lock = base + kLockSuffix;
    const bool hadLock = plat::FileExists(d->lock);
    d->lockFd = ::open(d->lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    struct stat st {};
    if (d->lockFd >= 0 && ::flock(d->lockFd, LOCK_EX | LOCK_NB) != 0) {
        *since = ::fstat(d->lockFd, &st) == 0 ? st.st_mtime : std::time(nullptr);
        closeDead(*d, false);
        return false;
    }
    d->since = hadLock && d->lockFd >= 0 && ::fstat(d->lockFd, &st) == 0 ? st.st_mtime : 0;
    d->fd = ::open(d->path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (d->fd >= 0 && ::flock(d->fd, LOCK_EX | LOCK_NB) != 0) {
        // A session of the earlier form, which locks its record.
        *since = ::fstat(d->fd, &st) == 0 ? st.st_mtime : std::time(nullptr);
        closeDead(*d, false);
        return false;
    }
    return true;
}

// The copies no readable record names, in the Recovery folder and, where a damaged record's session may have
// written them, in the rings: never those a running session may be writing (since `running` began).
void findUnnamedCopies(const std::vector<std::string>& named, time_t running) {
    const RECOVERYFOLDERS folders = Recovery_CopyFolders();
    std::vector<std::pair<time_t, time_t>> spans;  // when damaged records' sessions ran
    for (const DeadRecord& d : g_dead)
        if (d.damaged && d.since > 0) spans.emplace_back(d.since, d.until);
    std::vector<std::string> candidates;
    for (const std::string& name : plat::ListFolder(folders.recovery))
        if (isRecoveryName(name)) candidates.push_back(folders.recovery + "/" + name);
    if (!spans.empty())
        for (const std::string& ring : folders.rings)
            for (const std::string& name : plat::ListFolder(ring))
                if (isRingName(name)) {
                    const std::string path = ring + "/" + name;
                    const time_t t = modifiedAt(path);
                    if (std::any_of(spans.begin(), spans.end(),
                                    [t](const auto& s) { return t >= s.first && t <= s.second + 60; }) &&
                        std::find(candidates.begin(), candidates.end(), path) == candidates.end())
                        candidates.push_back(path);
                }
    for (const std::string& copy : candidates) {
        if (std::find(named.begin(), named.end(), copy) != named.end()) continue;
        const time_t t = modifiedAt(copy);
        if (running > 0 && t >= running) continue;
        if (!Recovery_NotOwnCopy(copy, std::string(), folders).empty()) continue;
        FoundCopy f;
        f.copy = copy;
        f.saved = t;
        std::string mark;
        std::vector<uint8_t> data;
        if (Natif_GetResource(copy, kCopyDocumentType, kCopyDocumentId, &mark, &data)) {
            f.documentKnown = true;
            f.document.assign(data.begin(), data.end());
        }
        plat::LogLine("Unsaved work that no record names: " + copy);
        g_found.push_back(f);
    }
    std::stable_sort(g_found.begin(), g_found.end(),
                     [](const FoundCopy& a, const FoundCopy& b) { return a.saved > b.saved; });
}

plat::AlertSpec offerAlert(const std::string& message, const std::string& explanation) {
    plat::AlertSpec alert;
    alert.kind = plat::AlertKind::Caution;
    alert.message = message;
    alert.explanation = explanation;
    alert.buttons = {"Open", "Discard"};
    alert.defaultButton = 1;
    alert.owner = hwndMain;
    alert.centerOnOwner = hwndMain != nullptr;
    return alert;
}

std::string documentName(const std::string& document) {
    return document.empty() ? plat::MacRomanToUtf8(LS(3)) : plat::PathDisplayText(nameOf(document));
}

// One question about a copy: 1 opened, 0 discarded, -1 an Open that did not happen (the copy stays offered).
int offerCopy(const plat::AlertSpec& alert, const std::string& name, const std::string& copy,
              const std::string& document) {
    plat::LogLine("Recovery offered: " + name + " from " + copy);
    if (plat::RunAlert(alert) != 1) {
        // Discarded: the copy goes with everything kept beside it for it.
        deleteCopy(copy, document);
        plat::LogLine("Recovery discarded: " + name);
        return 0;
    }
    if (File_SaveAsNeeded(0) == 1 && File_OpenRecovered(copy, document) == 1) {
        plat::LogLine("Recovered: " + name);
        return 1;
    }
    return -1;
}

}  // namespace

RECOVERYFOLDERS Recovery_CopyFolders() {
    RECOVERYFOLDERS f;
    f.recovery = Recovery_Folder();
    const std::string support = plat::SupportFolder();
    std::vector<std::string> rings = {support.empty() ? std::string() : support + "/Autosave", szAutoSaveFolder,
                                      szAutoSaveFileName[0] ? folderOf(szAutoSaveFileName) : std::string()};
    for (const std::string& r : rings)
        if (!r.empty() && std::find(f.rings.begin(), f.rings.end(), r) == f.rings.end()) f.rings.push_back(r);
    return f;
}

std::string Recovery_NotOwnCopy(const std::string& copy, const std::string& document, const RECOVERYFOLDERS& folders) {
    struct stat st {};
    if (copy.empty() || ::lstat(copy.c_str(), &st) != 0) return "it is not there";
    if (S_ISLNK(st.st_mode)) return "it is a link";
    if (!S_ISREG(st.st_mode)) return "it is not a plain file";
    const std::string name = nameOf(copy);
    const bool inRecovery = directlyIn(copy, folders.recovery);
    const bool inRing = std::any_of(folders.rings.begin(), folders.rings.end(),
                                    [&copy](const std::string& r) { return directlyIn(copy, r); });
    if (!inRecovery && !inRing) return "it is outside the folders of the program's copies";
    if (!(inRecovery && isRecoveryName(name)) && !(inRing && isRingName(name)))
        return "its name is not one the program gives its copies";
    struct stat doc {};
    if (!document.empty() && (document == copy || (::stat(document.c_str(), &doc) == 0 && sameFile(doc, st))))
        return "it is the document itself";
    const int fd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    uint8_t head[8];
    const bool compressed = fd >= 0 && ::pread(fd, head, sizeof head, 0) == ssize_t(sizeof head) &&
                            Natif_ZipAcceptBytes(head, sizeof head) == 1;
    if (fd >= 0) ::close(fd);
    if (!compressed) return "it is not a compressed document";
    return {};
}

void Recovery_MarkCopy(const std::string& copy, const std::string& document) {
    Natif_PutResource(copy, kCopyDocumentType, kCopyDocumentId, "Docu",
                      std::vector<uint8_t>(document.begin(), document.end()));
}

std::string Recovery_RecordDamage(const std::string& text, bool complete) {
    if (text.empty()) return "it is empty";
    if (!complete || text.size() > kRecordLimit) return "it is longer than a record can be";
    if (text.back() != '\n') return "it is cut short";
    size_t at = 0;
    bool first = true;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (first) {
            first = false;
            if (line != kHeader) return "its first line is not that of a record";
            continue;
        }
        const std::vector<std::string> f = fields(line);
        const bool entry = f.size() == 4 && f[0] == "document" && !f[2].empty() && !f[3].empty() &&
                           std::all_of(f[3].begin(), f[3].end(), [](char c) { return c == '-' || std::isdigit(static_cast<unsigned char>(c)); });
        const bool saving = f.size() == 2 && f[0] == kSavingField;
        if (!entry && !saving) return "a line of it cannot be read";
    }
    return {};
}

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
    if (g_lockFd >= 0) return;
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
    const RECOVERYFOLDERS folders = Recovery_CopyFolders();
    std::vector<std::string> named;  // every copy a readable record names
    time_t running = 0;              // the start of the earliest session that runs now
    for (const std::string& base : sessionFiles()) {
        DeadRecord d;
        time_t since = 0;
        if (!takeSession(base, &d, &since)) {
            // A session that runs now: what its record names is its own.
            running = running == 0 ? since : std::min(running, since);
            for (const RECOVERYENTRY& e : entriesOf(d.path)) named.push_back(e.copy);
            continue;
        }
        if (d.fd < 0) {
            closeDead(d, true);  // the lock file of a session that ended with nothing to name
            continue;
        }
        std::string text = readAll(d.fd);
        const std::string damage = Recovery_RecordDamage(text, text.size() <= kRecordLimit);
        if (text.size() > kRecordLimit) text.resize(kRecordLimit);
        struct stat st {};
        d.until = ::fstat(d.fd, &st) == 0 ? st.st_mtime : std::time(nullptr);
        bool valid = false;
        d.entries = Recovery_ParseRecord(text, &valid);
        if (!damage.empty()) {
            d.damaged = true;
            plat::LogLine("Record of unsaved work damaged: " + d.path + ": " + damage);
        }
        for (const RECOVERYENTRY& e : d.entries) named.push_back(e.copy);
        // A save that the end interrupted left its temporary file beside the document: it goes now, whether or
        // not the document is one of the recent ones.
        for (const std::string& saving : Recovery_ParseSavings(text))
            if (plat::RemoveStaleSaveFiles(saving) > 0) plat::LogLine("Interrupted save cleared: " + saving);
        // Only the copies that are still there are offered, and only the program's own: a record naming anything
        // else leaves it where it is.
        d.entries.erase(std::remove_if(d.entries.begin(), d.entries.end(),
                                       [&folders](const RECOVERYENTRY& e) {
                                           struct stat there {};
                                           if (::lstat(e.copy.c_str(), &there) != 0) return true;
                                           const std::string why = Recovery_NotOwnCopy(e.copy, e.document, folders);
                                           if (why.empty()) return false;
                                           plat::LogLine("Recovery record names a file that is not its copy, left "
                                                         "where it is: " + e.copy + ": " + why);
                                           return true;
                                       }),
                        d.entries.end());
        if (d.entries.empty() && !d.damaged) {
            closeDead(d, true);
            continue;
        }
        if (!d.entries.empty()) plat::LogLine("Unsaved work of an earlier session: " + d.path);
        g_dead.push_back(std::move(d));
    }
    findUnnamedCopies(named, running);
    uint8_t random[6];
    char name[64];
    if (::getrandom(random, sizeof random, 0) != ssize_t(sizeof random)) std::memset(random, 0, sizeof random);
    std::snprintf(name, sizeof name, "session-%ld-%02x%02x%02x%02x%02x%02x", long(::getpid()), random[0],
                  random[1], random[2], random[3], random[4], random[5]);
    g_recordPath = folder + "/" + name + kRecordSuffix;
    g_lockPath = folder + "/" + name + kLockSuffix;
    g_lockFd = ::open(g_lockPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (g_lockFd >= 0 && ::flock(g_lockFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(g_lockFd);
        g_lockFd = -1;
    }
    if (g_lockFd < 0) {
        g_offFolder = folder;
        g_offReason = reasonOf(errno);
        plat::LogLine("Crash recovery is off: no record of unsaved work can be kept in " + folder + ": " + g_offReason);
        return;
    }
    g_recordWritten = false;
    writeOwn();
}

void Recovery_EndSession(bool keepWork) {
    for (DeadRecord& d : g_dead) closeDead(d, false);
    g_dead.clear();
    g_found.clear();
    if (g_lockFd < 0) return;
    if (keepWork && !g_current.copy.empty()) {
        writeOwn();
        plat::LogLine("Unsaved work kept for the next start: " + g_current.copy);
    } else {
        ::unlink(g_recordPath.c_str());
        g_current = RECOVERYENTRY{};
        sweepMine();
        ::unlink(g_lockPath.c_str());
    }
    ::close(g_lockFd);
    g_lockFd = -1;
}

void Recovery_Note(const std::string& documentUtf8, const std::string& copyUtf8) {
    g_current.document = documentUtf8;
    g_current.copy = copyUtf8;
    g_current.saved = int64_t(std::time(nullptr));
    if (!copyUtf8.empty() && std::find(g_mine.begin(), g_mine.end(), copyUtf8) == g_mine.end())
        g_mine.push_back(copyUtf8);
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
    // A file in the Recovery folder that this session did not write: another session's work, or work no record
    // names any more.
    if (std::find(g_mine.begin(), g_mine.end(), pathUtf8) == g_mine.end() && plat::FileExists(pathUtf8) &&
        directlyIn(pathUtf8, Recovery_Folder()))
        return true;
    for (const DeadRecord& d : g_dead)
        for (const RECOVERYENTRY& e : d.entries)
            if (e.copy == pathUtf8) return true;
    for (const FoundCopy& f : g_found)
        if (f.copy == pathUtf8) return true;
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
    for (const RECOVERYENTRY& e : Recovery_Pending()) {
        const std::string name = documentName(e.document);
        const std::string when = whenText(e.saved);
        const int answer = offerCopy(
            offerAlert("\u201c" + name + "\u201d has changes that were not saved when Vornik last ended.",
                       (when.empty() ? std::string("Vornik kept a copy of them; when it was saved is not known")
                                     : "Vornik kept a copy of them, saved on " + when) +
                           ". Open it to go on with your work, or discard it."),
            name, e.copy, e.document);
        opened += answer == 1;
        keep = keep || answer < 0;
    }
    // The copies no record names: a record damaged or lost. Said as what they are, with what the copy tells.
    std::vector<FoundCopy> found = g_found;
    std::vector<FoundCopy> kept;
    for (const FoundCopy& f : found) {
        const std::string name = f.documentKnown ? documentName(f.document) : std::string();
        const std::string when = whenText(f.saved);
        const std::string of = f.documentKnown ? "It holds changes to \u201c" + name + "\u201d"
                                               : "The name of its document is not known";
        const int answer = offerCopy(
            offerAlert("A copy of unsaved work from an earlier session was found.",
                       of + (when.empty() ? std::string("; when it was saved is not known")
                                          : ", and it was saved on " + when) +
                           ". Open it to go on with your work, or discard it."),
            f.documentKnown ? name : nameOf(f.copy), f.copy, f.documentKnown ? f.document : std::string());
        opened += answer == 1;
        if (answer < 0) kept.push_back(f);
    }
    g_found = kept;  // still protected from the autosave while this session runs
    // Chosen: the records go; a copy opened is named by this session's record from now on.
    for (DeadRecord& d : g_dead) closeDead(d, !keep);
    g_dead.clear();
    return opened;
}
