// The program's writers of files other than documents (styles, palettes, views, keys, reports) on a full disk and
// on a read-only one: each says in words which file was not saved and why, the older file stays whole, and a new
// file that could not be written leaves nothing behind.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "dimensions/cotstylefile.h"
#include "exchange/textfile.h"
#include "panels/palette.h"
#include "platform/alerts.h"
#include "shell/accel.h"
#include "viewpoints/clicview.h"
#include "viewpoints/povfile.h"
#include "win_env.h"
#include "windowing/files.h"

#include "../scratch.h"

namespace {

std::string ReadAll(const std::string& path) {
    // A file that cannot be opened reads as an empty string, so a lost older file also fails the
    // comparison with "before".
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Fills the file system of the folder to its last byte.
void Fill(const std::string& folder) {
    FILE* f = std::fopen((folder + "/filler").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Without a buffer, the count fwrite returns reflects what the file system took; a buffered
    // write could seem to succeed and fail only at fclose.
    std::setvbuf(f, nullptr, _IONBF, 0);
    std::vector<char> block(65536, 0);
    // Each size is repeated until a write falls short, then halved: 65536, 32768 and so on down to
    // 1, so no gap smaller than a block stays free.
    for (size_t n = block.size(); n > 0; n /= 2)
        while (std::fwrite(block.data(), 1, n, f) == n) {}
    std::fclose(f);
}

// Mounts a 1 MB file system over the scratch folder for each test. A non-empty dir_ after SetUp
// means that the mount is in place.
class WritersTest : public WinTest {
protected:
    void SetUp() override {
        WinTest::SetUp();
        if (::geteuid() != 0) GTEST_SKIP() << "the small file system of this test is mounted, which needs root";
        ASSERT_FALSE(scratch_.path().empty());
        dir_ = scratch_.path();
        if (::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=1M") != 0) {
            dir_.clear();
            GTEST_SKIP() << "no tmpfs can be mounted here (errno " << errno << ")";
        }
    }
    void TearDown() override {
        // TearDown runs after a skipped SetUp too, and dir_ is then empty. The unmount has to come
        // before scratch_ is destroyed, since a folder in use as a mount point cannot be removed.
        if (!dir_.empty()) {
            ::umount(dir_.c_str());
        }
        WinTest::TearDown();
    }
    ScratchFolder scratch_{"vornik-writers"};  // removed after TearDown
    std::string dir_;
};

// Brings the writers' differing results (a bool, or 1 for success) to one form: true means saved.
struct Writer {
    const char* file;
    std::function<bool(const std::string&)> write;
};

const Writer kWriters[] = {
    {"styles.dsty", [](const std::string& p) { return CotationStyle_SaveAs(p, nullptr, 0); }},
    {"views.povl", [](const std::string& p) { return Pov_Save(p, {}, {}, {}) == 1; }},
    {"cameras.cam",
     [](const std::string& p) {
         const CLICVIEW preset{};
         return ClicView_SetTable(&preset, 1) && ClicView_SaveFile(p) == 1;
     }},
    {"colours.pal",
     [](const std::string& p) {
         FSSPEC spec;
         return UTIL_PathToFSSPEC(p, &spec) && Pal_SaveFile(&spec, nullptr, 0) == 1;
     }},
    {"keys list.txt", [](const std::string& p) { return Accelerator_ListTable(p); }},
    {"quantities.txt", [](const std::string& p) { return Txt_WriteReport(p, "Walls\t12 m2\n"); }},
};

}  // namespace

TEST_F(WritersTest, AFullOrReadOnlyDiskIsToldInWordsAndTheOlderFileStays) {
    // The older files must exist before Fill, which leaves no room for their text.
    for (const Writer& w : kWriters) std::ofstream(dir_ + "/" + w.file) << "before";
    Fill(dir_);
    struct Place {
        const char* reason;
        bool remountReadOnly;
    };
    // The order matters: the remount is never undone, and the disk is still full on the second
    // pass, where the read-only reason is expected.
    const Place places[] = {{"the disk is full", false}, {"the disk is read-only", true}};
    for (const Place& place : places) {
        if (place.remountReadOnly) {
            ASSERT_EQ(::mount("tmpfs", dir_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1M"), 0) << errno;
        }
        for (const Writer& w : kWriters) {
            // For "styles.dsty" the second name is "new styles.dsty", which was never created.
            for (const std::string& name : {std::string(w.file), "new " + std::string(w.file)}) {
                SCOPED_TRACE(name + " on " + place.reason);
                const std::string path = dir_ + "/" + name;
                // Must be read before the save, which might itself create the file.
                const bool existed = ::access(path.c_str(), F_OK) == 0;
                // Drops earlier alerts so that the count below covers this save alone.
                plat::TakeAlertRecord();
                EXPECT_FALSE(w.write(path));
                const std::vector<plat::AlertSpec> shown = plat::TakeAlertRecord();
                ASSERT_EQ(shown.size(), 1u);
                EXPECT_EQ(shown[0].message,
                          "\u201c" + name + "\u201d could not be saved: " + place.reason + ".");
                // rfind from position 0 tests for a prefix; comparing with existed also requires
                // that a new file's alert lacks this sentence.
                EXPECT_EQ(shown[0].explanation.rfind("The file keeps what it held before.", 0) == 0, existed)
                    << shown[0].explanation;
                ASSERT_EQ(shown[0].buttons.size(), 1u);
                EXPECT_EQ(shown[0].buttons[0], "OK");
                if (existed) {
                    EXPECT_EQ(ReadAll(path), "before");
                } else {
                    EXPECT_NE(::access(path.c_str(), F_OK), 0) << "a file not saved was left empty";
                }
            }
        }
    }
}
