// System services: the bundle, preferences, standard folders, the clipboard, clocks, beeps and the log.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plat {

// ---- The bundle: the read-only resources/ folder beside the executable (VORNIK_BUNDLE overrides it).
std::string ProgramFolder();  // the folder of the running executable
std::string BundlePath();
std::string BundleResourcePath(const std::string& relative);  // empty when the file is missing
std::optional<std::vector<uint8_t>> ReadBundleResource(const std::string& relative);

// The bundle's information keys: resources/Info.json, one flat JSON object of keys to strings or numbers.
// Answers false when the key is missing; numbers come back in their JSON text.
bool BundleInfoString(const std::string& key, std::string& outUtf8);
// The program's name as windows show it ("Vornik"): the bundle's CFBundleName.
std::string ProgramShownName();
// A string value of a JSON object file of the bundle; false when the file, the key or a string value is missing.
bool BundleJsonString(const std::string& file, const std::string& key, std::string& outUtf8);

// Numbered string tables: resources/strings/TABLE.strings, one entry a line, "NUMBER<TAB>TEXT", UTF-8, with the
// escapes \n \r \t \\ and \xHH; lines starting with '#' are comments. Answers false when the entry is missing.
bool BundleString(const std::string& table, int number, std::string& outUtf8);

// ---- Preferences: domains of keys holding raw bytes (stored under $XDG_CONFIG_HOME/vornik/DOMAIN.conf).
bool PrefsSet(const std::string& domain, const std::string& key, const void* data, size_t size);
std::optional<std::vector<uint8_t>> PrefsGet(const std::string& domain, const std::string& key);
bool PrefsRemove(const std::string& domain, const std::string& key);
std::vector<std::string> PrefsKeys(const std::string& domain);
bool PrefsSync(const std::string& domain);
extern const char* const kPrefsDomainMain;  // "vornik"
// The file of the domain is read (and kept) on a thread of its own while the caller goes on: the first reading of
// the domain then finds it read, and reads and writes as ever. Once a run; after the application object is made.
void PreparePrefs(const std::string& domain);
// While one lives, the preferences of its domain are read and written on its thread through one opening of their
// file instead of one a key (a loading pass reads hundreds of keys); what they hold and store is the same.
class PrefsReading {
public:
    explicit PrefsReading(const std::string& domain);
    ~PrefsReading();
    PrefsReading(const PrefsReading&) = delete;
    PrefsReading& operator=(const PrefsReading&) = delete;
};

// ---- Other programs. The installed program of that name (a plain name, looked up on the search path, the
// desktop's applications folder); empty when there is none or the name holds a "/".
std::string FindProgram(const std::string& name);
// Starts the program by its path, with no arguments and no shell, apart from this process; false when it could
// not be started.
bool LaunchProgram(const std::string& path);

// ---- Standard folders, created when missing (0700 for the private ones). Empty string on failure.
std::string SupportFolder();   // $XDG_DATA_HOME/vornik   (the old "Application Support" folder)
std::string UndoFolder();      // $XDG_STATE_HOME/vornik/undo, private (0700)
std::string StateFolder();     // $XDG_STATE_HOME/vornik
std::string ConfigFolder();    // $XDG_CONFIG_HOME/vornik
std::string TempFolder();      // the system temporary folder
std::string HomeFolder();
std::string DesktopFolder();
std::string DocumentsFolder();  // the user's documents folder when there is one, else the home folder
std::string UserShortName();
// The first of the user's preferred languages as a BCP 47 tag ("fr-CA", "en-GB"); empty when none is known.
std::string PreferredLanguage();
// Two UTF-8 texts in the order the desktop's language sorts them for people: below, at or above 0.
int CompareTextForPeople(const std::string& a, const std::string& b);
// True when the two UTF-8 texts are the same letters but for their case (any script's).
bool SameTextIgnoringCase(const std::string& a, const std::string& b);
// The rank of each text (UTF-8) in that order, equal texts sharing a rank: one collation for the whole list.
std::vector<int> RankTextsForPeople(const std::vector<std::string>& texts);

// ---- Clipboard. Private flavours travel as "application/x-vornik-<flavour>" with their exact bytes.
bool ClipboardPutText(const std::string& utf8);
std::optional<std::string> ClipboardGetText();
bool ClipboardPutFlavours(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& flavoursByMime);
std::optional<std::vector<uint8_t>> ClipboardGetFlavour(const std::string& mime);
bool ClipboardHasFlavour(const std::string& mime);
void ClipboardClear();

// ---- Clocks.
double AbsoluteTime();   // seconds since 1 January 2001, 00:00 UTC
// The SHA-256 digest of the bytes, as 64 lower-case hexadecimal digits.
std::string Sha256Hex(const std::string& bytes);
uint32_t TickCount();    // ticks of 1/60 s on the monotonic clock
// Seconds since this process was started by the system (to a hundredth of a second).
double SecondsSinceProcessStart();  // since the program itself started, not the process that exec'd it

// ---- Work on a thread of its own while the caller goes on (from any thread). The thread starts on another
// processor than the caller's when there is one: started on the caller's, as the system places a new thread, it would
// take that processor from the caller for the scheduler's whole turn (milliseconds). The answer is ready once the work
// is done (with its value, or the exception it threw); WaitForStartedWork waits for every such thread.
namespace detail {
// Runs run(arg) on such a thread; false when no thread could be made (nothing is run then).
bool StartThreadAside(void (*run)(void*), void* arg);
}  // namespace detail
template <class Work>
auto StartWork(Work work) -> std::future<decltype(work())> {
    using Task = std::packaged_task<decltype(work())()>;
    auto task = std::make_unique<Task>(std::move(work));
    std::future<decltype(work())> answer = task->get_future();
    auto run = [](void* t) { std::unique_ptr<Task>(static_cast<Task*>(t))->operator()(); };
    if (detail::StartThreadAside(run, task.get())) task.release();
    else (*task)();  // no thread to be had: the work is done here
    return answer;
}
// Waits until every thread of StartWork has done its work (before the program ends: their work may use the
// toolkit's caches, which go with the program). Also run when the program exits.
void WaitForStartedWork();

// ---- Feedback and log.
void Beep();
int BeepCount();  // beeps since start (observable by tests)
// A working note, one the user need not act on (what was opened, shown, answered; how the start-up went): to the
// log file $XDG_STATE_HOME/vornik/vornik.log, and to stderr only when that is not a terminal (a session's log kept
// by whoever started the program), never onto the user's terminal.
void LogLine(const std::string& utf8);
// What the user must read and no window of the program can show (it cannot start, its bundle or its display is
// broken): to stderr, a terminal too, and to the log file.
void LogError(const std::string& utf8);
// The toolkit's own messages go to the log as working notes, its critical and fatal ones as errors.
void LogToolkitMessages();

// ---- File names built from documents or users: '/', ':' and NUL replaced by '-', at most 255 bytes, and
// never ".", ".." or a name with a leading '.' (a leading '.' becomes '_').
std::string SanitizeFileName(const std::string& name);

}  // namespace plat
