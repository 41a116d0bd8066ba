// The bundle, preferences, standard folders, the clipboard, clocks, beeps and the log.
#include "platform/system.h"

#include <QCollator>
#include <algorithm>
#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QMimeData>
#include <QProcess>
#include <QSettings>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <future>
#include <mutex>
#include <condition_variable>
#include <pthread.h>
#include <pwd.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/windows_internal.h"

namespace plat {

// Gives the rest of the program its resources, preferences, folders, clipboard, clocks, log,
// background threads and program launching, over Qt and POSIX calls. Bundle lookups start from
// BundlePath, and preference calls go through settingsOf, which prefers a file that a PrefsReading
// on the same thread holds open. The preference files and the log live in folders that are created
// when asked for. Failure comes back as false, an empty string, null or nullopt. String tables,
// the log and the count of running work are each guarded by a mutex, while open preferences are
// kept per thread.
const char* const kPrefsDomainMain = "vornik";

namespace {

std::string executableFolder() {
    char buf[PATH_MAX];
    // The link leads to the running binary whatever the working folder is. readlink writes no
    // terminating zero, so the string below is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string p(buf, size_t(n));
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

// Only an absolute path is taken from the environment; an unset, empty or relative value gives the
// fallback, so a folder never depends on the working directory.
std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return (v && *v == '/') ? std::string(v) : fallback;
}

// mkdir -p; the last component gets `mode`, and private folders are brought to exactly that mode.
bool makePath(const std::string& path, mode_t mode, bool exactMode) {
    if (path.empty()) return false;
    std::string cur;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 steps over the leading slash: "/a/b" gives "/a" first and then,
        // with pos at npos, the whole "/a/b" as the last component.
        pos = path.find('/', pos + 1);
        cur = path.substr(0, pos);
        if (cur.empty()) continue;
        struct stat st;
        if (::stat(cur.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return false;
            continue;
        }
        bool last = pos == std::string::npos;
        // Parents get 0755 whatever `mode` says. EEXIST is no failure, because another process may
        // have made the folder since the stat above.
        if (::mkdir(cur.c_str(), last ? mode : 0755) != 0 && errno != EEXIST) return false;
    }
    // mkdir's mode is narrowed by the umask and leaves an existing folder as it was, so only a
    // chmod brings the folder to the exact mode.
    if (exactMode) ::chmod(path.c_str(), mode);
    return true;
}

std::mutex g_stringsMutex;
// Tables by name, then strings by number. Entries are added on first use and stay until the
// program ends, so each file is read at most once; g_stringsMutex must be held for any access.
std::map<std::string, std::map<int, std::string>> g_tables;

// Turns the escapes of a strings file into bytes. An unknown escape keeps its backslash, and so
// does a backslash that ends the text.
std::string unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        char c = s[++i];
        switch (c) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case '\\': out += '\\'; break;
            case 'x': {
                auto hex = [](char h) -> int {
                    if (h >= '0' && h <= '9') return h - '0';
                    if (h >= 'a' && h <= 'f') return h - 'a' + 10;
                    if (h >= 'A' && h <= 'F') return h - 'A' + 10;
                    return -1;
                };
                int a = i + 1 < s.size() ? hex(s[i + 1]) : -1;
                int b = i + 2 < s.size() ? hex(s[i + 2]) : -1;
                // Exactly two hex digits are taken: "\x41" gives 4 * 16 + 1 = 65, the letter A.
                // With fewer, the "\x" stays as text and the characters after it are read as
                // usual.
                if (a >= 0 && b >= 0) {
                    out += char(a * 16 + b);
                    i += 2;
                } else {
                    out += "\\x";
                }
                break;
            }
            default: out += '\\'; out += c; break;
        }
    }
    return out;
}

// The caller must hold g_stringsMutex, as BundleString does. The returned reference stays good
// when other tables are added, since a std::map does not move its elements.
const std::map<int, std::string>& loadTable(const std::string& table) {
    auto it = g_tables.find(table);
    if (it != g_tables.end()) return it->second;
    // The entry is made before the file is read, so a table whose file is missing is remembered as
    // empty and not looked for again.
    auto& t = g_tables[table];
    std::string path = BundlePath() + "/strings/" + SanitizeFileName(table) + ".strings";
    std::vector<uint8_t> bytes;
    int16_t err;
    if (!ReadWholeFile(path, bytes, &err)) return t;
    std::string all(bytes.begin(), bytes.end());
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        std::string line = all.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        char* stop = nullptr;
        long n = std::strtol(line.c_str(), &stop, 10);
        // The number must run right up to the tab: in a line beginning "12a" strtol stops at the
        // letter, and the line is skipped. When a number occurs twice, the later line wins.
        if (stop != line.c_str() + tab) continue;
        t[int(n)] = unescape(line.substr(tab + 1));
    }
    return t;
}

// Null means that no preferences can be had, either for want of a folder or because of what stands
// in the file's place; callers must test for it.
std::unique_ptr<QSettings> settingsFor(const std::string& domain) {
    std::string folder = ConfigFolder();
    if (folder.empty()) return nullptr;
    const std::string file = folder + "/" + SanitizeFileName(domain) + ".conf";
    // A pipe or a device in place of the file would hold the program at its first read: no preferences then.
    if (FileExists(file) && PlainFileSize(file) < 0) return nullptr;
    return std::make_unique<QSettings>(QString::fromStdString(file), QSettings::IniFormat);
}

std::atomic<int> g_beeps{0};
std::mutex g_logMutex;
// The program's own start: taken as the program is loaded, before main (a script that exec's it started the
// process earlier, and that time is not the program's).
const std::chrono::steady_clock::time_point g_programStart = std::chrono::steady_clock::now();

// Starts at the first call and not at program start, so TickCount counts from its own first use.
// The initialisation of a local static is safe across threads.
const QElapsedTimer& monotonic() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}

// Null in a program without a GUI application object, where Qt has no clipboard to give; the
// clipboard functions test for this.
QClipboard* clipboard() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
    return QGuiApplication::clipboard();
}

// The clipboard, to be read: what another program holds there is asked of it through the display, which must then
// serve it (a hold of the display ends first).
QClipboard* foreignClipboard() {
    QClipboard* c = clipboard();
    if (c && !c->ownsClipboard()) EndDisplayHold();
    return c;
}

}  // namespace

std::string ProgramFolder() { return executableFolder(); }

// Worked out once and kept; a missing or empty name in the bundle falls back to the fixed one.
std::string ProgramShownName() {
    static const std::string name = [] {
        std::string n;
        return BundleInfoString("CFBundleName", n) && !n.empty() ? n : std::string("Vornik");
    }();
    return name;
}

// The environment variable wins over the folder beside the executable. The answer is fixed at the
// first call, so a later change of the variable has no effect.
std::string BundlePath() {
    static std::string path = [] {
        const char* v = std::getenv("VORNIK_BUNDLE");
        if (v && *v) return std::string(v);
        return executableFolder() + "/resources";
    }();
    return path;
}

std::string BundleResourcePath(const std::string& relative) {
    // Any two dots in a row are refused, which keeps the path from climbing out of the bundle but
    // also turns away a name such as "a..b".
    if (relative.find("..") != std::string::npos) return {};
    std::string p = BundlePath() + "/" + relative;
    return FileExists(p) ? p : std::string();
}

// An empty file gives an empty vector, a file that is missing or unreadable gives nullopt.
std::optional<std::vector<uint8_t>> ReadBundleResource(const std::string& relative) {
    std::string p = BundleResourcePath(relative);
    if (p.empty()) return std::nullopt;
    std::vector<uint8_t> out;
    int16_t err;
    if (!ReadWholeFile(p, out, &err)) return std::nullopt;
    return out;
}

// Reads and parses the file at each call, unlike BundleInfoString, and accepts string values only.
// outUtf8 is left alone when the answer is false.
bool BundleJsonString(const std::string& file, const std::string& key, std::string& outUtf8) {
    auto bytes = ReadBundleResource(file);
    if (!bytes) return false;
    QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size())));
    QJsonValue v = doc.isObject() ? doc.object().value(QString::fromStdString(key)) : QJsonValue();
    if (!v.isString()) return false;
    outUtf8 = v.toString().toStdString();
    return true;
}

bool BundleInfoString(const std::string& key, std::string& outUtf8) {
    // Parsed once for the whole run. A missing or malformed file leaves an empty object, so that
    // every key is then reported as absent.
    static const QJsonObject info = [] {
        auto bytes = ReadBundleResource("Info.json");
        if (!bytes) return QJsonObject();
        QByteArray b(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size()));
        QJsonDocument doc = QJsonDocument::fromJson(b);
        return doc.isObject() ? doc.object() : QJsonObject();
    }();
    QJsonValue v = info.value(QString::fromStdString(key));
    if (v.isString()) {
        outUtf8 = v.toString().toStdString();
        return true;
    }
    if (v.isDouble()) {
        double d = v.toDouble();
        // A whole number is written without a decimal point, 3.0 as "3". Others get 17 significant
        // digits, enough to read the same double back, so 0.1 becomes "0.10000000000000001".
        outUtf8 = (d == double(int64_t(d))) ? std::to_string(int64_t(d)) : QString::number(d, 'g', 17).toStdString();
        return true;
    }
    if (v.isBool()) {
        outUtf8 = v.toBool() ? "1" : "0";
        return true;
    }
    return false;
}

bool BundleString(const std::string& table, int number, std::string& outUtf8) {
    // Held through the lookup and the copy, since loadTable may add to the shared map and read a
    // file on the way.
    std::lock_guard<std::mutex> lock(g_stringsMutex);
    const auto& t = loadTable(table);
    auto it = t.find(number);
    if (it == t.end()) return false;
    outUtf8 = it->second;
    return true;
}

namespace {

// The domain a PrefsReading keeps open on this thread, with its settings (null when its file cannot be read).
struct OpenPrefs {
    std::string domain;
    std::unique_ptr<QSettings> settings;
    // The entry that was innermost on this thread before this one, which makes nested PrefsReading
    // objects a stack.
    OpenPrefs* outer = nullptr;
};
thread_local OpenPrefs* t_openPrefs = nullptr;

// The settings of the domain: those kept open for it on this thread, else a new opening held by `own`.
QSettings* settingsOf(const std::string& domain, std::unique_ptr<QSettings>& own) {
    // Searched from the innermost outwards. A matching entry whose settings are null answers null
    // at once: the file is not tried again while that reading lasts.
    for (OpenPrefs* o = t_openPrefs; o; o = o->outer)
        if (o->domain == domain) return o->settings.get();
    own = settingsFor(domain);
    return own.get();
}

}  // namespace

// The toolkit keeps a file read by one opening of it for the next openings, on any thread, as long as it has not
// changed: one opening read on the thread is all it takes.
namespace {
std::future<void> g_prefsReadAhead;
}

void PreparePrefs(const std::string& domain) {
    // Only the first call starts a reading. The future is not taken anywhere here and so stays
    // valid, and later calls return at once, even for another domain.
    if (g_prefsReadAhead.valid()) return;
    g_prefsReadAhead = StartWork([domain] {
        if (std::unique_ptr<QSettings> s = settingsFor(domain)) s->allKeys();
    });
}

PrefsReading::PrefsReading(const std::string& domain) {
    // The old head is stored as `outer` before t_openPrefs is changed in the next statement.
    auto* o = new OpenPrefs{domain, settingsFor(domain), t_openPrefs};
    t_openPrefs = o;
}

PrefsReading::~PrefsReading() {
    // Takes off the innermost entry without checking whose it is, so PrefsReading objects must end
    // in the reverse order of their making, on the thread that made them.
    OpenPrefs* o = t_openPrefs;
    if (!o) return;
    t_openPrefs = o->outer;
    delete o;
}

bool PrefsSet(const std::string& domain, const std::string& key, const void* data, size_t size) {
    std::unique_ptr<QSettings> own;
    QSettings* s = settingsOf(domain, own);
    if (!s || key.empty()) return false;
    s->setValue(QString::fromStdString(key), QByteArray(static_cast<const char*>(data), qsizetype(size)));
    // Writes the change out now, so that the status read next tells whether the file could be
    // written; setValue alone only changes memory.
    s->sync();
    return s->status() == QSettings::NoError;
}

std::optional<std::vector<uint8_t>> PrefsGet(const std::string& domain, const std::string& key) {
    std::unique_ptr<QSettings> own;
    QSettings* s = settingsOf(domain, own);
    if (!s) return std::nullopt;
    QVariant v = s->value(QString::fromStdString(key));
    // An invalid value means the key is absent, and is told apart from a key stored with no bytes,
    // which gives an empty vector.
    if (!v.isValid()) return std::nullopt;
    QByteArray b = v.toByteArray();
    return std::vector<uint8_t>(b.begin(), b.end());
}

bool PrefsRemove(const std::string& domain, const std::string& key) {
    std::unique_ptr<QSettings> own;
    QSettings* s = settingsOf(domain, own);
    if (!s) return false;
    s->remove(QString::fromStdString(key));
    s->sync();
    return true;
}

std::vector<std::string> PrefsKeys(const std::string& domain) {
    std::vector<std::string> out;
    std::unique_ptr<QSettings> own;
    QSettings* s = settingsOf(domain, own);
    if (!s) return out;
    for (const QString& k : s->allKeys()) out.push_back(k.toStdString());
    return out;
}

bool PrefsSync(const std::string& domain) {
    std::unique_ptr<QSettings> own;
    QSettings* s = settingsOf(domain, own);
    if (!s) return false;
    s->sync();
    return s->status() == QSettings::NoError;
}

std::string HomeFolder() {
    const char* h = std::getenv("HOME");
    if (h && *h) return h;
    struct passwd pw, *res = nullptr;
    char buf[4096];
    // pw_dir points into `buf`; the conversion to std::string copies it before the buffer goes.
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &res) == 0 && res) return pw.pw_dir;
    return "/tmp";
}

std::string SupportFolder() {
    std::string p = envOr("XDG_DATA_HOME", HomeFolder() + "/.local/share") + "/vornik";
    return makePath(p, 0755, false) ? p : std::string();
}

std::string StateFolder() {
    std::string p = envOr("XDG_STATE_HOME", HomeFolder() + "/.local/state") + "/vornik";
    // The mode is enforced at each call, so a state folder that was opened up to others is closed
    // again the next time it is asked for.
    return makePath(p, 0700, true) ? p : std::string();
}

std::string UndoFolder() {
    std::string state = StateFolder();
    if (state.empty()) return {};
    std::string p = state + "/undo";
    return makePath(p, 0700, true) ? p : std::string();
}

std::string ConfigFolder() {
    std::string p = envOr("XDG_CONFIG_HOME", HomeFolder() + "/.config") + "/vornik";
    // Created with 0700, but an existing folder keeps the mode the user gave it.
    return makePath(p, 0700, false) ? p : std::string();
}

std::string TempFolder() {
    // The folder is not created here. Trailing slashes are dropped so that callers can append
    // "/name": "/var/tmp//" becomes "/var/tmp", while a lone "/" stays.
    std::string p = envOr("TMPDIR", "/tmp");
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

std::string DesktopFolder() {
    QString d = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return d.isEmpty() ? HomeFolder() : d.toStdString();
}

std::string DocumentsFolder() {
    const QString d = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The folder must also exist, unlike in DesktopFolder, where a path that is merely configured
    // is enough.
    return d.isEmpty() || !QFileInfo(d).isDir() ? HomeFolder() : d.toStdString();
}

std::string UserShortName() {
    struct passwd pw, *res = nullptr;
    char buf[4096];
    // The account database comes before the environment here, the other way round from HomeFolder.
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &res) == 0 && res && pw.pw_name) return pw.pw_name;
    const char* u = std::getenv("USER");
    return u ? u : "user";
}

int CompareTextForPeople(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).localeAwareCompare(QString::fromStdString(b));
}

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// Gives each text its place in the sorted order, equal texts sharing one. For "b", "a", "b" the
// order is 1, 0, 2 and the ranks are 1, 0, 1; a "c" added to them would get 3, not 2.
std::vector<int> RankTextsForPeople(const std::vector<std::string>& texts) {
    QCollator collator;
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    // A sort key is made once for each text, so the sort compares ready keys and does not collate
    // the same strings again and again.
    for (const std::string& t : texts) keys.push_back(collator.sortKey(QString::fromStdString(t)));
    std::vector<size_t> order(texts.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a].compare(keys[b]) < 0; });
    std::vector<int> rank(texts.size(), 0);
    for (size_t k = 0; k < order.size(); ++k)
        rank[order[k]] = k > 0 && keys[order[k - 1]].compare(keys[order[k]]) == 0 ? rank[order[k - 1]] : int(k);
    return rank;
}

std::string PreferredLanguage() {
    const QStringList languages = QLocale::system().uiLanguages();
    return languages.isEmpty() ? std::string() : languages.first().toStdString();
}

bool ClipboardPutText(const std::string& utf8) {
    QClipboard* c = clipboard();
    if (!c) return false;
    c->setText(QString::fromStdString(utf8));
    return true;
}

std::optional<std::string> ClipboardGetText() {
    QClipboard* c = foreignClipboard();
    if (!c) return std::nullopt;
    const QMimeData* m = c->mimeData();
    if (!m || !m->hasText()) return std::nullopt;
    return m->text().toStdString();
}

// All flavours go into one QMimeData because setMimeData replaces the whole clipboard; setting
// them one by one would leave only the last.
bool ClipboardPutFlavours(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& flavours) {
    QClipboard* c = clipboard();
    if (!c) return false;
    auto* m = new QMimeData;
    for (auto& [mime, bytes] : flavours) {
        QByteArray b(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        // Both names of plain text fill the same slot, so the later one wins if both are given.
        if (mime == "text/plain" || mime == "text/plain;charset=utf-8") m->setText(QString::fromUtf8(b));
        else m->setData(QString::fromStdString(mime), b);
    }
    // The clipboard owns the object from here on; it must not be deleted or changed afterwards.
    c->setMimeData(m);
    return true;
}

std::optional<std::vector<uint8_t>> ClipboardGetFlavour(const std::string& mime) {
    QClipboard* c = foreignClipboard();
    if (!c) return std::nullopt;
    const QMimeData* m = c->mimeData();
    if (!m) return std::nullopt;
    QString type = QString::fromStdString(mime);
    if (!m->hasFormat(type)) return std::nullopt;
    QByteArray b = m->data(type);
    return std::vector<uint8_t>(b.begin(), b.end());
}

bool ClipboardHasFlavour(const std::string& mime) {
    QClipboard* c = clipboard();
    // With no owner there is nothing to ask for, and the answer is given before foreignClipboard
    // can end a display hold.
    if (!c || ClipboardHasNoOwner()) return false;
    c = foreignClipboard();
    const QMimeData* m = c->mimeData();
    return m && m->hasFormat(QString::fromStdString(mime));
}

void ClipboardClear() {
    if (QClipboard* c = clipboard()) c->clear();
}

std::string Sha256Hex(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArray(bytes.data(), qsizetype(bytes.size())), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

namespace {

// The threads of StartWork still working.
std::mutex g_workMutex;
std::condition_variable g_workDone;
// Threads counted from just before their creation until their work has returned; read and changed
// only under g_workMutex.
int g_working = 0;

struct ThreadStart {
    void (*run)(void*);
    void* arg;
};

void* runThread(void* p) {
    // Takes over the block that StartThreadAside allocated, so it is freed when the thread ends.
    const std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(p));
    start->run(start->arg);
    std::lock_guard<std::mutex> lock(g_workMutex);
    if (--g_working == 0) g_workDone.notify_all();
    return nullptr;
}

}  // namespace

// Runs `run(arg)` on a detached thread, kept off the caller's processor where possible. On false
// nothing has run, and `arg` is still the caller's to free.
bool detail::StartThreadAside(void (*run)(void*), void* arg) {
    // The static makes this register once, at the first start. Exit handlers run in reverse order,
    // so the wait comes before the destruction of statics that were complete by then, which
    // running work may still use.
    static const bool waitAtExit = std::atexit(WaitForStartedWork) == 0;
    (void)waitAtExit;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    // Any processor the caller may use but its own.
    cpu_set_t processors;
    const int here = sched_getcpu();
    // A caller on processor 2 of 0 to 3 leaves 0, 1 and 3 to the thread. With a single processor
    // the set would become empty, so the affinity is then left as inherited.
    if (here >= 0 && sched_getaffinity(0, sizeof processors, &processors) == 0 && CPU_ISSET(here, &processors) &&
        CPU_COUNT(&processors) > 1) {
        CPU_CLR(here, &processors);
        pthread_attr_setaffinity_np(&attributes, sizeof processors, &processors);
    }
    {
        // Counted before the thread exists: a quick thread could otherwise lower the count first,
        // and a wait begun in between would miss it.
        std::lock_guard<std::mutex> lock(g_workMutex);
        ++g_working;
    }
    auto* start = new ThreadStart{run, arg};
    pthread_t thread;
    const bool made = pthread_create(&thread, &attributes, runThread, start) == 0;
    pthread_attr_destroy(&attributes);
    // runThread will not run, so the block and the count it would have released are given back
    // here, waking a waiter if this was the last.
    if (!made) {
        delete start;
        std::lock_guard<std::mutex> lock(g_workMutex);
        if (--g_working == 0) g_workDone.notify_all();
    }
    return made;
}

// Must not be called from started work: that thread is itself in the count, and the wait would
// never end.
void WaitForStartedWork() {
    std::unique_lock<std::mutex> lock(g_workMutex);
    g_workDone.wait(lock, [] { return g_working == 0; });
}

// Follows the wall clock, so it can jump when the clock is set; use TickCount or
// SecondsSinceProcessStart to measure a span. The offset is taken off in whole milliseconds before
// the division.
double AbsoluteTime() { return double(QDateTime::currentMSecsSinceEpoch() - 978307200000LL) / 1000.0; }

// Sixty ticks a second: 500,000,000 ns * 60 / 1,000,000,000 = 30. The 32-bit count wraps after
// about 828 days.
uint32_t TickCount() { return uint32_t(monotonic().nsecsElapsed() * 60 / 1000000000LL); }

double SecondsSinceProcessStart() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_programStart).count();
}

void Beep() {
    // Counted even when there is no application to sound it, so BeepCount tells of requests and
    // not of sounds.
    ++g_beeps;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

int BeepCount() { return g_beeps; }

namespace {

void logLine(const std::string& utf8, bool toStderr) {
    // One lock covers both outputs, so lines from several threads do not mix. The mutex is not
    // recursive: nothing called below may log.
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (toStderr) std::fprintf(stderr, "%s\n", utf8.c_str());
    std::string state = StateFolder();
    if (state.empty()) return;
    // Opened for appending and closed again for each line, so a line has left the program's
    // buffers by the time the call returns.
    if (FILE* f = std::fopen((state + "/vornik.log").c_str(), "a")) {
        std::string stamp = QDateTime::currentDateTime().toString(Qt::ISODate).toStdString();
        std::fprintf(f, "%s %s\n", stamp.c_str(), utf8.c_str());
        std::fclose(f);
    }
}

}  // namespace

void LogLine(const std::string& utf8) {
    // Ordinary lines are kept off a terminal and go to stderr only when it leads elsewhere; this
    // is checked once, at the first line. Errors go to stderr either way.
    static const bool terminal = ::isatty(STDERR_FILENO) == 1;
    logLine(utf8, !terminal);
}

void LogError(const std::string& utf8) { logLine(utf8, true); }

void LogToolkitMessages() {
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        // Only critical and fatal messages count as errors; warnings take the quieter path with
        // information and debug output.
        if (type == QtCriticalMsg || type == QtFatalMsg) LogError(text.toStdString());
        else LogLine(text.toStdString());
    });
}

// Makes one path component of any text. Bytes are replaced one for one, and the checks for empty
// and dot names come last because the replacing and cutting before them settle what is left.
std::string SanitizeFileName(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) out += (c == '/' || c == ':' || c == '\0') ? '-' : c;
    if (out.size() > 255) {
        out.resize(255);
        // Never cut a UTF-8 sequence in two.
        while (!out.empty() && (uint8_t(out.back()) & 0xC0) == 0x80) out.pop_back();
        // The loop above removed the trailing continuation bytes, and this removes their lead
        // byte: a three-byte character begun at offset 253 goes entirely, leaving 253 bytes. A
        // character that ends exactly at the cut goes as well.
        if (!out.empty() && uint8_t(out.back()) >= 0xC0) out.pop_back();
    }
    if (out.empty() || out == "." || out == "..") return "_";
    // Keeps the result from being a hidden file: ".notes" becomes "_notes".
    if (out[0] == '.') out[0] = '_';
    return out;
}

}  // namespace plat

namespace plat {

std::string FindProgram(const std::string& name) {
    // Only a bare name is accepted, so the search stays within the folders of the executable path.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return {};
    const QString q = QString::fromStdString(name);
    QString found = QStandardPaths::findExecutable(q);
    // The name as given is tried first, then in lower case, so "Gimp" also finds "gimp".
    if (found.isEmpty()) found = QStandardPaths::findExecutable(q.toLower());
    return found.toStdString();
}

bool LaunchProgram(const std::string& path) {
    // The path is passed as the program itself with an empty argument list, so spaces in it do not
    // split it. The program runs on independently, and true says only that it was started.
    return !path.empty() && QProcess::startDetached(QString::fromStdString(path), QStringList());
}

}  // namespace plat
