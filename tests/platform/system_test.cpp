#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "../filelimit.h"
#include "main_env.h"
#include "platform/alerts.h"
#include "platform/drag.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/images.h"
#include "platform/media.h"
#include "platform/modules.h"
#include "platform/movie.h"
#include "platform/pdfdocs.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/windows.h"

#include "../scratch.h"

using namespace plat;

TEST(Prefs, RawBytesRoundTripPerDomainAndKey) {
    EnsureTestApplication();
    const uint8_t bytes[] = {0x00, 0xFF, 0x10, 0x00, 0x7F, 0x80};
    ASSERT_TRUE(PrefsSet("vornik", "GLB_Units", bytes, sizeof bytes));
    ASSERT_TRUE(PrefsSet("vornik.favourites", "GLB_Units", "x", 1));
    auto back = PrefsGet("vornik", "GLB_Units");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, std::vector<uint8_t>(bytes, bytes + sizeof bytes));
    EXPECT_EQ(PrefsGet("vornik.favourites", "GLB_Units")->size(), 1u);
    EXPECT_FALSE(PrefsGet("vornik", "missing").has_value());
    EXPECT_TRUE(PrefsRemove("vornik", "GLB_Units"));
    EXPECT_FALSE(PrefsGet("vornik", "GLB_Units").has_value());
}

// Inside a reading of a domain its keys read and write as outside it, nested readings of other domains keep to
// their own, and what was written inside is in the file once the reading ends.
TEST(Prefs, AReadingOfADomainReadsAndWritesAsSingleCallsDo) {
    EnsureTestApplication();
    const std::string domain = "vornik.reading", other = "vornik.reading.other";
    ASSERT_TRUE(PrefsSet(domain, "before", "ab", 2));
    ASSERT_TRUE(PrefsSet(other, "before", "z", 1));
    {
        PrefsReading reading(domain);
        ASSERT_TRUE(PrefsGet(domain, "before").has_value());
        EXPECT_EQ(*PrefsGet(domain, "before"), (std::vector<uint8_t>{'a', 'b'}));
        EXPECT_FALSE(PrefsGet(domain, "missing").has_value());
        ASSERT_TRUE(PrefsSet(domain, "inside", "cde", 3));
        EXPECT_EQ(PrefsGet(domain, "inside")->size(), 3u);
        EXPECT_TRUE(PrefsRemove(domain, "before"));
        EXPECT_FALSE(PrefsGet(domain, "before").has_value());
        {
            PrefsReading nested(other);
            EXPECT_EQ(*PrefsGet(other, "before"), (std::vector<uint8_t>{'z'}));
            EXPECT_EQ(PrefsGet(domain, "inside")->size(), 3u);
        }
        const std::vector<std::string> keys = PrefsKeys(domain);
        EXPECT_EQ(keys, (std::vector<std::string>{"inside"}));
    }
    // Read again from the file by a reading of its own.
    ASSERT_TRUE(PrefsGet(domain, "inside").has_value());
    EXPECT_EQ(*PrefsGet(domain, "inside"), (std::vector<uint8_t>{'c', 'd', 'e'}));
    EXPECT_FALSE(PrefsGet(domain, "before").has_value());
    EXPECT_TRUE(PrefsRemove(domain, "inside"));
    EXPECT_TRUE(PrefsRemove(other, "before"));
}

// A domain read ahead on a thread reads as one read when asked: its keys as the file holds them, a key written at
// once (while the thread may still read) read back as written, and kept in the file.
TEST(Prefs, ADomainReadAheadReadsAndWritesAsOneReadWhenAsked) {
    EnsureTestApplication();
    const std::string domain = "vornik.ahead";
    ASSERT_TRUE(PrefsSet(domain, "kept", "ab", 2));
    ASSERT_TRUE(PrefsSet(domain, "changed", "x", 1));
    for (int i = 0; i < 200; ++i) {
        const std::string key = "filler" + std::to_string(i);
        ASSERT_TRUE(PrefsSet(domain, key, key.data(), key.size()));
    }
    PreparePrefs(domain);
    ASSERT_TRUE(PrefsSet(domain, "changed", "yz", 2));
    ASSERT_TRUE(PrefsGet(domain, "kept").has_value());
    EXPECT_EQ(*PrefsGet(domain, "kept"), (std::vector<uint8_t>{'a', 'b'}));
    EXPECT_EQ(*PrefsGet(domain, "changed"), (std::vector<uint8_t>{'y', 'z'}));
    EXPECT_EQ(*PrefsGet(domain, "filler199"), (std::vector<uint8_t>{'f', 'i', 'l', 'l', 'e', 'r', '1', '9', '9'}));
    {
        PrefsReading reading(domain);
        EXPECT_EQ(PrefsKeys(domain).size(), 202u);
    }
    for (const std::string& key : PrefsKeys(domain)) EXPECT_TRUE(PrefsRemove(domain, key));
}

// Work started beside the caller runs on a processor the caller may use, never on the caller's own when it may use
// several (started there, it would hold the caller up), and on the caller's only one otherwise. Its answer carries
// its value or its exception, and WaitForStartedWork returns only once every such work is done.
TEST(StartedWork, RunsBesideTheCallerAndIsWaitedFor) {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::vector<int> processors;
    for (int i = 0; i < CPU_SETSIZE && processors.size() < 2; ++i)
        if (CPU_ISSET(i, &allowed)) processors.push_back(i);
    struct Case {
        const char* what;
        std::vector<int> callerMay;
    };
    std::vector<Case> cases = {{"one processor", {processors[0]}}};
    if (processors.size() == 2) cases.push_back({"two processors", processors});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cpu_set_t mine;
        CPU_ZERO(&mine);
        for (int p : c.callerMay) CPU_SET(p, &mine);
        ASSERT_EQ(sched_setaffinity(0, sizeof mine, &mine), 0);
        std::future<cpu_set_t> seen = StartWork([] {
            cpu_set_t set;
            CPU_ZERO(&set);
            sched_getaffinity(0, sizeof set, &set);
            return set;
        });
        const cpu_set_t its = seen.get();
        ASSERT_EQ(CPU_COUNT(&its), 1);
        bool among = false;
        for (int p : c.callerMay) among |= CPU_ISSET(p, &its) != 0;
        EXPECT_TRUE(among);
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);

    EXPECT_EQ(StartWork([] { return std::string("read"); }).get(), "read");
    std::future<int> refused = StartWork([]() -> int { throw std::runtime_error("no file"); });
    EXPECT_THROW(refused.get(), std::runtime_error);

    std::atomic<int> done{0};
    for (int i = 0; i < 3; ++i)
        StartWork([&done, i] {
            std::this_thread::sleep_for(std::chrono::milliseconds(40 * (i + 1)));
            ++done;
        });
    WaitForStartedWork();
    EXPECT_EQ(done.load(), 3);
}

// The users' program never turns the recorders on: an alert shown, a drag made and a sound played keep nothing.
TEST(Recorders, KeepNothingUntilATestTurnsThemOn) {
    EnsureTestApplication();
    struct Recording {  // the other tests of this program read the recorders: on again, whatever happens here
        explicit Recording(bool on) { set(on); }
        ~Recording() { set(true); }
        static void set(bool on) {
            RecordAlerts(on);
            RecordDrags(on);
            RecordSounds(on);
        }
    } recording(false);
    SetAlertResponder([](const AlertSpec&) { return 1; });
    SetDragResponder([](const DragRequest&) { return noErr; });
    AlertSpec spec;
    spec.message = "Not kept";
    EXPECT_EQ(RunAlert(spec), 1);
    DragRequest drag;
    drag.flavours.push_back({FourCC("PKOB"), std::vector<uint8_t>(4096, 7), 0});
    drag.imageWidth = drag.imageHeight = 16;
    drag.imageRGBA.assign(16 * 16 * 4, 255);
    EXPECT_EQ(TrackDrag(drag), noErr);
    // A sound file asked for is recorded whether or not it plays.
    const ScratchFolder scratch("vornik-recorded");
    ASSERT_FALSE(scratch.path().empty());
    const std::string& root = scratch.path();
    const std::string click = root + "/recorded.wav";
    int16_t err = 0;
    ASSERT_TRUE(WriteFileSafely(click, "RIFF", 4, &err));
    PlaySoundFile(click);
    EXPECT_TRUE(TakeAlertRecord().empty());
    EXPECT_TRUE(TakeDragRecord().empty());
    EXPECT_TRUE(TakeSoundRecord().empty());
    // Turned on, each keeps what came after.
    Recording::set(true);
    EXPECT_EQ(RunAlert(spec), 1);
    EXPECT_EQ(TrackDrag(drag), noErr);
    PlaySoundFile(click);
    ASSERT_EQ(TakeAlertRecord().size(), 1u);
    const std::vector<DragRequest> drags = TakeDragRecord();
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0].flavours[0].data.size(), 4096u);
    EXPECT_EQ(TakeSoundRecord(), std::vector<std::string>{click});
    SetAlertResponder({});
    SetDragResponder({});
}

// The player readied ahead: its module comes loaded (on a thread of its own) while the loop runs, asking again does
// nothing more, and a sound then plays as ever.
TEST(Sounds, ThePlayerReadiedAheadIsLoadedAndPlays) {
    EnsureTestApplication();
    PrepareSounds();
    PrepareSounds();
    const double end = MonotonicSeconds() + 20;
    while (!LoadedModuleTable("audio") && MonotonicSeconds() < end) RunLoopFor(0.02);
    ASSERT_NE(LoadedModuleTable("audio"), nullptr) << "the audio module was not loaded";
    RunLoopFor(0.1);  // the output found on the loop's thread
    EXPECT_TRUE(PlaySoundFile(VORNIK_TEST_DATA "/../../resources/sounds/clic-128.wav"));
    ReleaseSounds();
}

TEST(Alerts, TheResponderAnswersAndWithoutOneTheDefaultIsTaken) {
    EnsureTestApplication();
    TakeAlertRecord();
    SetAlertResponder([](const AlertSpec& s) { return s.buttons.size() == 3 ? 3 : 1; });
    AlertSpec spec;
    spec.message = "Save changes?";
    spec.buttons = {"Save", "Cancel", "Don't Save"};
    spec.cancelButton = 2;
    EXPECT_EQ(RunAlert(spec), 3);
    SetAlertResponder({});
    spec.defaultButton = 2;
    EXPECT_EQ(RunAlert(spec), 2);  // headless: default button, text logged
    auto rec = TakeAlertRecord();
    ASSERT_EQ(rec.size(), 2u);
    EXPECT_EQ(rec[0].message, "Save changes?");
}

// The window title says what the alert is about, and every alert's ends in the program's name.
TEST(Alerts, TheWindowTitleNamesTheSubjectOrTheKind) {
    EnsureTestApplication();
    struct Case {
        AlertKind kind;
        const char* message;
        std::vector<std::string> buttons;
        const char* title;
    };
    const Case cases[] = {
        {AlertKind::Caution, "Triangulation", {"OK", "Cancel", "Other"}, "Triangulation \u2014 fixture"},
        {AlertKind::Caution, "Intersection of two lines", {"OK"}, "Intersection of two lines \u2014 fixture"},
        {AlertKind::Stop, "File error", {"OK"}, "File error \u2014 fixture"},
        // The program's name (the bundle's, here the fixture's), in any case, says nothing more: the kind is told.
        {AlertKind::Caution, "Fixture", {"OK"}, "Warning \u2014 fixture"},
        {AlertKind::Caution, "fixture", {"OK", "Cancel"}, "Question \u2014 fixture"},
        // A sentence, or a headline of many words, is not a title: the kind is told.
        {AlertKind::Caution, "\u201cPlan\u201d has changes that are not saved.", {"Save", "Don't Save", "Cancel"},
         "Question \u2014 fixture"},
        {AlertKind::Stop, "\u201cPlan\u201d could not be saved: the disk is full.", {"Save As\u2026", "Cancel"},
         "Error \u2014 fixture"},
        {AlertKind::Note, "\u201cPlan\u201d cannot be saved in its place: it is locked.", {"OK"},
         "Information \u2014 fixture"},
        {AlertKind::Caution, "Make an object of the selected nodes?", {"OK"}, "Warning \u2014 fixture"},
        {AlertKind::Caution, "Bad node mark:", {"OK"}, "Warning \u2014 fixture"},
        {AlertKind::Caution, "Two\nlines", {"OK"}, "Warning \u2014 fixture"},
        {AlertKind::Note, "", {"OK"}, "Information \u2014 fixture"},
    };
    for (const Case& c : cases) {
        AlertSpec spec;
        spec.kind = c.kind;
        spec.message = c.message;
        spec.buttons = c.buttons;
        EXPECT_EQ(AlertWindowTitle(spec), c.title) << c.message;
    }
}

TEST(Windows, PropertiesRoundTripAndSizesAreExact) {
    EnsureTestApplication();
    Window* w = CreateWindow(WindowClass::Floating, Rect{10, 20, 210, 120}, "Palette");
    ASSERT_TRUE(IsValidWindow(w));
    const uint32_t XWKR = FourCC("XWKR"), COLO = FourCC("COLO"), PDBI = FourCC("PDBI");
    const uint8_t rgb[6] = {0xFF, 0xFF, 0x99, 0x99, 0x00, 0x00};
    EXPECT_TRUE(SetWindowProperty(w, XWKR, COLO, rgb, 6));
    uint8_t back[6] = {};
    EXPECT_TRUE(GetWindowProperty(w, XWKR, COLO, back, 6));
    EXPECT_EQ(std::memcmp(rgb, back, 6), 0);
    uint8_t tooBig[8];
    EXPECT_FALSE(GetWindowProperty(w, XWKR, COLO, tooBig, 8));
    size_t size = 0;
    EXPECT_TRUE(GetWindowPropertySize(w, XWKR, COLO, &size));
    EXPECT_EQ(size, 6u);

    int record = 42;
    EXPECT_TRUE(SetWindowPropertyValue(w, XWKR, PDBI, reinterpret_cast<uintptr_t>(&record)));
    uint64_t v = 0;
    EXPECT_TRUE(GetWindowPropertyValue(w, XWKR, PDBI, &v));
    EXPECT_EQ(*reinterpret_cast<int*>(uintptr_t(v)), 42);
    EXPECT_TRUE(RemoveWindowProperty(w, XWKR, COLO));
    EXPECT_FALSE(GetWindowPropertySize(w, XWKR, COLO, &size));

    ShowWindow(w);
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(FrontWindow(), w);
    EXPECT_EQ(GetWindowContentBounds(w).width(), 200);
    HideWindow(w);
    EXPECT_FALSE(IsWindowVisible(w));
    DisposeWindow(w);
    EXPECT_FALSE(IsValidWindow(w));
    EXPECT_FALSE(SetWindowProperty(w, XWKR, COLO, rgb, 6));
}

TEST(Files, OldErrorCodesShortReadsAndSafeSaves) {
    EnsureTestApplication();
    std::string folder = SupportFolder();
    ASSERT_FALSE(folder.empty());
    std::string path = folder + "/probe.bin";
    FileDelete(path);
    int16_t err = 0;
    EXPECT_EQ(FileOpen(path, OpenMode::Read, &err), 0);
    EXPECT_EQ(err, kErrNotFound);
    FileHandle h = FileCreate(path, false, &err);
    ASSERT_NE(h, 0);
    EXPECT_EQ(FileCreate(path, false, &err), 0);
    EXPECT_EQ(err, kErrDuplicate);
    EXPECT_TRUE(FileWrite(h, "abcdef", 6, &err));
    EXPECT_EQ(FileSeek(h, 10, SeekFrom::Start, &err), 10);  // past the end grows the file
    EXPECT_EQ(FileSize(h), 10);
    EXPECT_EQ(FileSeek(h, 4, SeekFrom::Start, &err), 4);
    EXPECT_TRUE(FileTruncateAtMark(h, &err));
    EXPECT_EQ(FileSize(h), 4);
    FileSeek(h, 0, SeekFrom::Start, &err);
    char buf[16];
    size_t got = 0;
    bool end = false;
    EXPECT_TRUE(FileRead(h, buf, sizeof buf, &got, &end, &err));
    EXPECT_EQ(got, 4u);
    EXPECT_TRUE(end);
    EXPECT_EQ(std::string(buf, 4), "abcd");
    FileClose(h);

    EXPECT_TRUE(WriteFileSafely(path, "new", 3, &err));
    std::vector<uint8_t> all;
    EXPECT_TRUE(ReadWholeFile(path, all, &err));
    EXPECT_EQ(std::string(all.begin(), all.end()), "new");
    for (auto& n : ListFolder(folder)) EXPECT_EQ(n.find(".saving-"), std::string::npos) << n;

    EXPECT_TRUE(SetFileTypeCreator(path, FourCC("Mzlv"), FourCC("VRKN")));
    uint32_t type = 0, creator = 0;
    EXPECT_TRUE(GetFileTypeCreator(path, &type, &creator));
    EXPECT_EQ(type, FourCC("Mzlv"));
    EXPECT_EQ(creator, FourCC("VRKN"));

    EXPECT_EQ(FileOpen(folder, OpenMode::Read, &err), 0);
    EXPECT_EQ(err, kErrIsFolder);
}

// Pipes, devices, sockets and folders are refused at once by every open, never waited on; a file larger than its
// reader's limit is refused before it is read.
// A scratch file without a name on a folder's disk: on that folder's device, named nowhere, readable back, and
// refused for a folder that is not there.
TEST(Files, AnUnnamedFileLiesOnTheFoldersDiskAndIsNamedNowhere) {
    const ScratchFolder scratch("vornik-unnamed");
    ASSERT_FALSE(scratch.path().empty());
    const std::string dir = scratch.path();
    int16_t err = 0;
    const plat::FileHandle h = plat::FileCreateAnonymousIn(dir, &err);
    ASSERT_NE(h, 0) << err;
    struct stat file {}, folder {};
    ASSERT_EQ(fstat(plat::FileDescriptorOf(h), &file), 0);
    ASSERT_EQ(stat(dir.c_str(), &folder), 0);
    EXPECT_EQ(file.st_dev, folder.st_dev);
    EXPECT_EQ(file.st_nlink, 0u);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    const std::string text = "a document's bytes";
    ASSERT_TRUE(plat::FileWrite(h, text.data(), text.size(), &err));
    ASSERT_EQ(plat::FileSeek(h, 0, plat::SeekFrom::Start, &err), 0);
    std::string back(text.size(), '\0');
    size_t got = 0;
    bool atEnd = false;
    ASSERT_TRUE(plat::FileRead(h, back.data(), back.size(), &got, &atEnd, &err));
    EXPECT_EQ(back, text);
    EXPECT_EQ(plat::ListFolder(dir).size(), 0u) << "the file has no name";
    plat::FileClose(h);
    EXPECT_EQ(plat::FileCreateAnonymousIn(dir + "/missing", &err), 0);
    EXPECT_NE(err, plat::kErrNone);
    EXPECT_EQ(plat::FileCreateAnonymousIn("", &err), 0);
}

// Texts written together land one after the other, whole, however many there are (more than one system call
// takes) and with empty ones among them; where the file stops growing partway, the bytes before stand in order
// and the write fails.
TEST(Files, PartsWrittenTogetherFollowEachOther) {
    const ScratchFolder scratch("vornik-parts");
    ASSERT_FALSE(scratch.path().empty());
    const std::string& root = scratch.path();
    const std::string path = root + "/parts.bin";
    const struct {
        int count;
        size_t limit;   // 0: none
    } cases[] = {{1, 0}, {3, 0}, {200, 0}, {200, 150000}};
    for (const auto& c : cases) {
        std::vector<std::string> parts;
        std::string whole;
        for (int k = 0; k < c.count; ++k) {
            parts.push_back(k % 7 == 3 ? std::string() : std::string(size_t(k * 37 % 5000 + 1), char('a' + k % 26)));
            whole += parts.back();
        }
        int16_t err = 0;
        plat::FileHandle h = plat::FileCreate(path, true, &err);
        ASSERT_NE(h, 0) << err;
        ASSERT_EQ(ftruncate(plat::FileDescriptorOf(h), 0), 0);
        bool ok;
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (c.limit)
                limit = std::make_unique<FileSizeLimit>(c.limit);
            ok = plat::FileWriteParts(h, parts.data(), parts.size(), &err);
        }
        const int16_t writeErr = err;
        plat::FileClose(h);
        std::vector<uint8_t> back;
        ASSERT_TRUE(plat::ReadWholeFile(path, back, &err));
        const std::string written(back.begin(), back.end());
        if (c.limit) {
            ASSERT_GT(whole.size(), c.limit);
            EXPECT_FALSE(ok) << c.count << " parts";
            EXPECT_NE(writeErr, plat::kErrNone);
            EXPECT_TRUE(written == whole.substr(0, c.limit)) << written.size() << " bytes";
        } else {
            EXPECT_TRUE(ok) << c.count << " parts";
            EXPECT_EQ(writeErr, plat::kErrNone);
            EXPECT_TRUE(written == whole) << c.count << " parts, " << written.size() << " bytes of " << whole.size();
        }
    }
    unlink(path.c_str());
}

TEST(Files, SpecialFilesAreRefusedWithoutWaitingAndLargeFilesBeforeReading) {
    EnsureTestApplication();
    const ScratchFolder scratch("vornik-special");
    ASSERT_FALSE(scratch.path().empty());
    const std::string dir = scratch.path();
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s/socket", dir.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    alarm(20);  // an open that waits ends the test here
    for (const std::string& path : {dir + "/pipe", dir + "/socket", std::string("/dev/zero"), dir}) {
        int16_t err = 0;
        for (OpenMode mode : {OpenMode::Read, OpenMode::ReadWrite, OpenMode::Write}) {
            EXPECT_EQ(FileOpen(path, mode, &err), 0) << path;
            EXPECT_EQ(err, kErrIsFolder) << path;
        }
        EXPECT_EQ(FileCreate(path, true, &err), 0) << path;
        std::vector<uint8_t> bytes;
        EXPECT_FALSE(ReadWholeFile(path, bytes, &err)) << path;
        EXPECT_LT(PlainFileSize(path), 0) << path;
        // The readers that hand a file to the toolkit's image, PDF and sound readers open it the same way.
        ImageFileInfo info;
        std::vector<uint8_t> rgba;
        int h = 0, v = 0;
        SoundFileInfo sound;
        EXPECT_FALSE(ReadImageFileInfo(path, &info)) << path;
        EXPECT_FALSE(DecodeImageFileScaled(path, 8, 8, rgba)) << path;
        EXPECT_EQ(ReadImageFile(path, &h, &v), nullptr) << path;
        EXPECT_EQ(OpenPdfDocument(path), nullptr) << path;
        EXPECT_FALSE(ReadSoundFileInfo(path, &sound)) << path;
    }
    alarm(0);
    ::close(sock);

    // Sparse: nothing is written, the size alone is large.
    const std::string big = dir + "/big.bin";
    ASSERT_TRUE(WriteFileSafely(big, "VRKY", 4, nullptr));
    ASSERT_EQ(truncate(big.c_str(), int64_t(64) << 30), 0);
    std::vector<uint8_t> bytes;
    int16_t err = 0;
    EXPECT_FALSE(ReadWholeFile(big, bytes, &err));
    EXPECT_EQ(err, kErrFileBounds);
    EXPECT_TRUE(bytes.empty());
    // What the user is told names the limit.
    struct Why { int16_t err; uint64_t limit; const char* text; };
    const Why whys[] = {
        {kErrFileBounds, kWholeFileLimit, "It is larger than the 2 GB such a file can hold."},
        {kErrFileBounds, uint64_t(16) << 20, "It is larger than the 16 MB such a file can hold."},
        {kErrFileBounds, 4096, "It is larger than the 4 KB such a file can hold."},
        {kErrIsFolder, kWholeFileLimit, "It is not a plain file (a folder, a pipe or a device)."},
        {kErrNotFound, kWholeFileLimit, "It cannot be found."},
        {kErrMemory, kWholeFileLimit, "There is not enough memory to read it."},
        {kErrIO, kWholeFileLimit, "It cannot be read."},
    };
    for (const Why& w : whys) EXPECT_EQ(ReadFailureText(w.err, w.limit), w.text) << w.err;
    EXPECT_EQ(PlainFileSize(big), int64_t(64) << 30);
    ASSERT_EQ(truncate(big.c_str(), 4096), 0);
    EXPECT_FALSE(ReadWholeFile(big, bytes, &err, 4095));
    EXPECT_EQ(err, kErrFileBounds);
    EXPECT_TRUE(ReadWholeFile(big, bytes, &err, 4096));
    EXPECT_EQ(bytes.size(), 4096u);
    std::system(("rm -rf " + dir).c_str());
}

// A file's bytes seen in place are the file's, from any offset; writing to them changes nothing in the file. A file
// shortened under a view (another program's doing) reads zeros past its new end and the view says it was cut, the
// program going on; a view of more than the file holds is refused. A fault elsewhere still reaches the crash report.
TEST(Files, BytesSeenInPlaceAreTheFilesAndAFileCutUnderThemReadsAsZeros) {
    const ScratchFolder scratch("vornik-view");
    ASSERT_FALSE(scratch.path().empty());
    const std::string dir = scratch.path(), path = dir + "/seen.bin";
    const long page = sysconf(_SC_PAGESIZE);
    std::vector<uint8_t> bytes(size_t(page) * 8 + 123);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + i / 4096);
    int16_t err = 0;
    ASSERT_TRUE(WriteFileSafely(path, bytes.data(), bytes.size(), &err));
    FileHandle h = FileOpen(path, OpenMode::Read, &err);
    ASSERT_NE(h, 0);
    {
        FileView view;
        EXPECT_FALSE(view.Open(h, 100, bytes.size()));  // more than the file holds from there
        EXPECT_EQ(view.data(), nullptr);
        ASSERT_TRUE(view.Open(h, 100, bytes.size() - 100));
        ASSERT_EQ(view.size(), bytes.size() - 100);
        EXPECT_EQ(std::memcmp(view.data(), bytes.data() + 100, bytes.size() - 100), 0);
        const_cast<uint8_t*>(view.data())[0] = uint8_t(~bytes[100]);
        EXPECT_FALSE(view.Cut());
    }
    std::vector<uint8_t> back;
    ASSERT_TRUE(ReadWholeFile(path, back, &err));
    EXPECT_TRUE(back == bytes);

    FileView view;
    ASSERT_TRUE(view.Open(h, 0, bytes.size()));
    ASSERT_EQ(truncate(path.c_str(), 2 * page + 10), 0);
    uint64_t sum = 0, zeros = 0;
    for (uint64_t i = 0; i < view.size(); ++i) {
        sum += view.data()[i];
        zeros += view.data()[i] == 0;
    }
    EXPECT_TRUE(view.Cut());
    EXPECT_GE(zeros, bytes.size() - size_t(3 * page));
    EXPECT_EQ(std::memcmp(view.data(), bytes.data(), size_t(2 * page)), 0);
    EXPECT_GT(sum, 0u);
    view.Close();
    EXPECT_TRUE(view.Cut());  // told once closed too
    ASSERT_TRUE(view.Open(h, 0, 2 * uint64_t(page)));
    EXPECT_FALSE(view.Cut());
    view.Close();
    FileClose(h);
    EXPECT_EXIT(
        {
            FileView v;
            FileHandle again = FileOpen(path, OpenMode::Read, nullptr);
            if (!again || !v.Open(again, 0, uint64_t(page))) std::_Exit(3);
            std::raise(SIGBUS);  // not a view's fault
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGBUS), "");
    std::system(("rm -rf " + dir).c_str());
}

TEST(Folders, UndoFolderIsPrivate) {
    EnsureTestApplication();
    std::string undo = UndoFolder();
    ASSERT_FALSE(undo.empty());
    struct stat st;
    ASSERT_EQ(stat(undo.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Names, FileNamesFromDataAreCleaned) {
    struct Case { const char* in; const char* out; } cases[] = {
        {"House", "House"}, {"a/b", "a-b"}, {"../etc", "_.-etc"}, {"..", "_"}, {".", "_"},
        {".hidden", "_hidden"}, {"", "_"}, {"13/03/05 14:07", "13-03-05 14-07"},
    };
    for (auto& c : cases) EXPECT_EQ(SanitizeFileName(c.in), c.out) << c.in;
    EXPECT_EQ(SanitizeFileName(std::string(300, 'x')).size(), 255u);
}

TEST(Text, MacRomanRoundTrips) {
    std::string mac = "Caf\x8E \xDB \xA5 \xD2x\xD3";  // é, €, •, “ ”
    std::string utf8 = MacRomanToUtf8(mac);
    EXPECT_EQ(utf8, "Café € • “x”");
    std::string back;
    EXPECT_TRUE(Utf8ToMacRoman(utf8, back));
    EXPECT_EQ(back, mac);
    EXPECT_FALSE(Utf8ToMacRoman("日本", back));
    EXPECT_EQ(back, "??");
    for (int c = 0; c < 256; ++c) EXPECT_EQ(UnicodeToMacRoman(MacRomanToUnicode(uint8_t(c))), c);
    EXPECT_EQ(Utf16ToUtf8(u"a€𝄞"), "a€𝄞");  // a surrogate pair among them
}

// A path is the file system's bytes: shown as the user wrote it, carried through UTF-16 names without a byte lost.
TEST(Text, PathBytesRoundTripAndShowAsWritten) {
    const struct { std::string bytes, shown; } cases[] = {
        {"Maison \xc3\x89T\xc3\x89 \xc3\xb1 \xe6\x97\xa5\xe6\x9c\xac \xce\xa9.vrxx", "Maison ÉTÉ ñ 日本 Ω.vrxx"},
        {"\xd0\x94\xd0\xbe\xd0\xbc.vrxx", "Дом.vrxx"},
        {"caf\xe9.vrxx", "café.vrxx"},                      // Latin-1, not UTF-8
        {"two\nlines \xf0\x9d\x84\x9e", "two\nlines 𝄞"},    // a line break, a character beyond 16 bits
        {"cut \xe6\x97", "cut \xc3\xa6\xef\xbf\xbd"},  // a sequence cut short: stray bytes, read as Latin-1 where they can be
        {"long \xc0\xaf", "long \xc3\x80\xc2\xaf"},      // a long form of '/' is no '/'
        {"sur \xed\xa0\x80", "sur \xc3\xad\xc2\xa0\xef\xbf\xbd"},  // nor is a surrogate a letter
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathDisplayText(c.bytes), c.shown) << c.bytes;
        EXPECT_EQ(PathBytesFromUtf16(PathBytesToUtf16(c.bytes)), c.bytes) << c.bytes;
    }
    std::string every;
    for (int b = 1; b < 256; ++b) every += char(b);
    EXPECT_EQ(PathBytesFromUtf16(PathBytesToUtf16(every)), every);
    EXPECT_EQ(PathBytesToUtf16("\xd0\x94"), u"Д");
}

// A name a record holds: the file system's bytes in records written now, Mac Roman in old ones.
TEST(Text, StoredNamesReadAsWrittenOrAsTheirOldMacRoman) {
    const struct { std::string stored, shown; } cases[] = {
        {"\xd0\x91\xd1\x8e\xd1\x80\xd0\xbe.vrxx", "Бюро.vrxx"},
        {"\xe4\xba\x8b\xe5\x8a\xa1\xe6\x89\x80.png", "事务所.png"},
        {"\xc5\x81\xc3\xb3" "d\xc5\xba \xc5\x82", "Łódź ł"},
        {"Maison \x8et\x8e.vrxx", "Maison été.vrxx"},  // an old record's Mac Roman
        {"caf\xe9.png", "caf\xc3\x88.png"},          // no UTF-8: an old record's, so Mac Roman (0xE9 is "È")
        {"plain.png", "plain.png"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(StoredNameToUtf8(c.stored), c.shown) << c.stored;
    EXPECT_TRUE(IsWellFormedUtf8("Бюро 事务所 ł"));
    EXPECT_FALSE(IsWellFormedUtf8("caf\xe9"));
    EXPECT_FALSE(IsWellFormedUtf8("cut \xe6\x97"));
}

// A stored name cut to a field in its own form: UTF-8 between two letters, an old record's Mac Roman at any byte.
TEST(Text, StoredNamesCutInTheirOwnForm) {
    const struct { std::string stored; size_t bytes; std::string cut; } cases[] = {
        {"Walls", 3, "Wal"},
        {"Walls", 9, "Walls"},
        {"\xd0\xa1\xd1\x82\xd0\xb5", 3, "\xd0\xa1"},   // "Сте": the third byte would split "т"
        {"\xe5\xa3\x81\xe5\xa3\x81", 5, "\xe5\xa3\x81"},  // "壁壁": one whole letter
        {"Caf\x8E\x8E", 4, "Caf\x8E"},                  // Mac Roman: 0x8E is a letter of its own
        {"\xe5\xa3\x81", 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CutStoredName(c.stored, c.bytes), c.cut) << c.stored << " " << c.bytes;
}

// A record's fixed field: read up to its first 0 or its end, cut when stored between letters, and names matched as
// read, whatever their script, ignoring case.
TEST(Text, FixedNameFieldsAreCutBetweenLettersAndMatchedAsRead) {
    const char full[4] = {'a', 'b', 'c', 'd'};  // no 0 within the field
    EXPECT_EQ(StoredFieldToUtf8(full, sizeof full), "abcd");
    EXPECT_EQ(StoredFieldToUtf8("Caf\x8E\0junk", 10), "Caf\u00e9");
    const struct { std::string text; size_t bytes; std::string cut; } cuts[] = {
        {"\u0411\u044e\u0440\u043e", 5, "\u0411\u044e"},     // two-byte letters: the third would be split
        {"\u4e8b\u52a1\u6240", 8, "\u4e8b\u52a1"},            // three-byte ones
        {"a\U0001F3E0b", 4, "a"},                                 // a four-byte one is kept whole or not at all
        {"plain", 10, "plain"},
        {"plain", 0, ""},
    };
    for (const auto& c : cuts) EXPECT_EQ(CutUtf8(c.text, c.bytes), c.cut) << c.text << " " << c.bytes;
    char field[8];
    std::memset(field, 'x', sizeof field);
    EXPECT_EQ(StoreUtf8Name(field, "\u0411\u044e\u0440\u043e"), 6u);
    EXPECT_EQ(std::string(field, sizeof field), std::string("\u0411\u044e\u0440") + std::string(2, '\0'));
    EXPECT_TRUE(SameTextIgnoringCase("\u0411\u042e\u0420\u041e \u0141", "\u0431\u044e\u0440\u043e \u0142"));
    EXPECT_TRUE(SameTextIgnoringCase("Plan", "PLAN"));
    // Letters whose UTF-8 differs only in bytes that Mac Roman would fold are not the same name.
    EXPECT_FALSE(SameTextIgnoringCase("\u0400", "\u040a"));
    EXPECT_FALSE(SameTextIgnoringCase("Plan", "Plan 2"));
}

TEST(Bundle, NumberedStringsAndClipboardText) {
    EnsureTestApplication();
    std::string s;
    EXPECT_TRUE(BundleString("Test", 2, s));
    EXPECT_EQ(s, "two\tlines\nhere");
    EXPECT_FALSE(BundleString("Test", 3, s));
    EXPECT_FALSE(BundleString("NoSuchTable", 1, s));
    ASSERT_TRUE(ClipboardPutText("node 1\t2\t3"));
    EXPECT_EQ(ClipboardGetText().value_or(""), "node 1\t2\t3");
    ASSERT_TRUE(ClipboardPutFlavours({{"application/x-vornik-LBlk", {1, 0, 2}}}));
    EXPECT_TRUE(ClipboardHasFlavour("application/x-vornik-LBlk"));
    EXPECT_EQ(ClipboardGetFlavour("application/x-vornik-LBlk")->size(), 3u);
}

TEST(Clock, MonotonicAndAbsolute) {
    double a = MonotonicSeconds();
    uint32_t t = TickCount();
    EXPECT_GE(MonotonicSeconds(), a);
    EXPECT_GE(TickCount(), t);
    EXPECT_GT(AbsoluteTime(), 8.0e8);  // after 2026 in seconds since 2001
}

TEST(Bundle, InformationKeys) {
    EnsureTestApplication();
    std::string v;
    EXPECT_TRUE(BundleInfoString("CFBundleName", v));
    EXPECT_EQ(v, "fixture");
    EXPECT_TRUE(BundleInfoString("TavrelMaxObjects", v));
    EXPECT_EQ(v, "4096");
    EXPECT_FALSE(BundleInfoString("Missing", v));
    double h = 0, vv = 0;
    MainScreenDpi(&h, &vv);
    EXPECT_GT(h, 0);
    EXPECT_GT(vv, 0);
}

TEST(Images, JpegAndPngRoundTrip) {
    EnsureTestApplication();
    std::vector<uint8_t> rgba(16 * 8 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 200;
        rgba[i + 1] = 40;
        rgba[i + 2] = 10;
        rgba[i + 3] = 255;
    }
    for (const char* format : {"JPEG", "PNG"}) {
        std::vector<uint8_t> file = EncodeImage(rgba.data(), 16, 8, format, 90);
        ASSERT_FALSE(file.empty()) << format;
        std::vector<uint8_t> back;
        int w = 0, h = 0;
        ASSERT_TRUE(DecodeImage(file.data(), file.size(), back, &w, &h)) << format;
        EXPECT_EQ(w, 16);
        EXPECT_EQ(h, 8);
        EXPECT_NEAR(back[0], 200, 8) << format;
        EXPECT_NEAR(back[1], 40, 8) << format;
    }
    std::vector<uint8_t> junk(10, 7), out;
    int w, h;
    EXPECT_FALSE(DecodeImage(junk.data(), junk.size(), out, &w, &h));
}
