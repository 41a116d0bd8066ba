// The start window as New shows it: the recent documents and their versions, opening a version in place of its
// document, removing a recent entry, and creating a project, answered by a responder in place of the user.
#include "shell/startwin.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "documents/autosave.h"
#include "documents/filecmds.h"
#include "model/layer.h"
#include "model/node.h"
#include "platform/alerts.h"
#include "platform/filedialogs.h"
#include "platform/graphics.h"
#include "platform/interface.h"
#include "platform/userpanes.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell_env.h"
#include "windowing/dialog.h"
#include "windowing/files.h"
#include "windowing/strings.h"

#include "../scratch.h"

namespace fs = std::filesystem;

namespace {

class StartWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ShellTestCommands();
        ASSERT_FALSE(scratch_.path().empty());
        dir = scratch_.path();
        File_GetMRUFromPrefs();
        File_PurgeMRU(1);
        File_New();
        plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
    }
    void TearDown() override {
        SetModalDialogResponder({});
        plat::SetFileDialogResponder({});
        File_PurgeMRU(1);
        File_New();
        LAY_FreeTable();
        fs::remove_all(dir);
    }
    // A saved document of `nodes` nodes at `path`, put in the recent list.
    void Document(const std::string& path, int nodes) {
        // Saved as a new file: Save As onto a file already there would ask first.
        std::error_code gone;
        fs::remove(path, gone);
        File_New();
        LAYER* l = LAY_Create(0, 0, 0);
        for (int i = 0; i < nodes; ++i) Node_AddLone(l, float(i), 0, 0, 0);
        plat::SetFileDialogResponder([path](const plat::FileDialogSpec& s) {
            plat::FileDialogResult r;
            r.accepted = true;
            r.path = path;
            for (size_t i = 0; i < s.kinds.size(); ++i)
                if (s.kinds[i].label == UTIL_MacRomanToUtf8(LS(132))) r.kind = int(i);
            return r;
        });
        ASSERT_EQ(File_SaveAs(0, 1), 1);
        plat::SetFileDialogResponder({});
    }
    static int Nodes() {
        int n = 0;
        for (int s = iFirstLayer; s <= iLastLayer; ++s) n += pLayer[s] ? pLayer[s]->iNbNode : 0;
        return n;
    }
    // Runs the window with `act` as the user.
    static void Run(std::function<void(HWND)> act) {
        static std::function<void(HWND)> action;
        action = std::move(act);
        SetModalDialogResponder([](HWND w) {
            action(w);
            if (hWndStartUpServices) STARTSERVICES_Quit();
        });
        STARTSERVICES_DialogMain();
        SetModalDialogResponder({});
    }
    static void Press(HWND w, const char (&sig)[5], int number = 0) {
        plat::PressControl(GrabCRef(w, plat::FourCC(sig), number));
    }
    static void Choose(HWND w, const char (&list)[5], int row) {
        plat::ListSetRowSelected(GrabCRef(w, plat::FourCC(list), 0), row, true);
    }
    ScratchFolder scratch_{"vornik-start"};  // removed after TearDown
    std::string dir;
};

}  // namespace

TEST(StartWindowRules, VersionsPairWithTheirDocumentByNameAndKind) {
    struct Row {
        const char* version;
        const char* document;
        bool belongs;
    } rows[] = {
        {"Plan (26-12-20 10.00.00).vrxv", "Plan.vrxx", true},
        {"Plan (26-12-20 10.00.00).vrzv", "Plan.vrzz", true},
        {"Plan (26-12-20 10.00.00).vrzv", "Plan.vrxx", false},  // a compressed version for a plain document
        {"Plan (26-12-20 10.00.00).vrxv", "Plan.vrzz", false},
        {"Tower (26-12-20 10.00.00).vrxv", "Plan.vrxx", false},
        {"Plan.vrxv", "Plan.vrxx", true},
    };
    for (const Row& r : rows)
        EXPECT_EQ(STARTSERVICES_VersionBelongsTo(r.version, r.document), r.belongs) << r.version << " " << r.document;
}

TEST_F(StartWindow, OpensTheChosenVersionInPlaceOfItsDocument) {
    const std::string plan = dir + "/Plan.vrxx";
    Document(plan, 3);
    std::string version = plan;
    ASSERT_EQ(File_PushFileToVersionFolder(&version), 1);  // the 3-node state becomes a version
    Document(plan, 5);
    File_New();
    std::vector<std::string> listed;
    Run([&](HWND w) {
        ControlRef recent = GrabCRef(w, plat::FourCC("RCEN"), 0);
        ASSERT_GE(plat::ListRowCount(recent), 1);
        EXPECT_EQ(plat::ListGetCell(recent, 0, 0), "Plan.vrxx");
        ControlRef versions = GrabCRef(w, plat::FourCC("VERS"), 0);
        for (int i = 0; i < plat::ListRowCount(versions); ++i) listed.push_back(plat::ListGetCell(versions, i, 0));
        EXPECT_FALSE(plat::IsControlEnabled(GrabCRef(w, plat::FourCC("OPNV"), 0)));
        // The preview well: a checkerboard where no picture covers it.
        plat::PixelMap* well = plat::RenderControl(GrabCRef(w, plat::FourCC("PREV"), 0));
        ASSERT_NE(well, nullptr);
        EXPECT_NE(plat::GetPixel(well, 4, 4) & 0xffffff, plat::GetPixel(well, 12, 4) & 0xffffff);
        plat::DisposePixelMap(well);
        Choose(w, "VERS", 0);
        EXPECT_TRUE(plat::IsControlEnabled(GrabCRef(w, plat::FourCC("OPNV"), 0)));
        Press(w, "OPNV");
    });
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], fs::path(version).filename().string());
    EXPECT_EQ(Nodes(), 3);  // the version is now the document
    EXPECT_EQ(std::string(szCurFileName), plan);
    // The 5-node document went into the versions folder under its dated name.
    std::vector<std::string> versions = File_GetVersions(dir);
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_TRUE(fs::is_regular_file(versions[0]));
    EXPECT_TRUE(fs::exists(plan));
}

// A file's size is its own, as a file manager shows it: the hidden records kept beside it do not count.
TEST_F(StartWindow, AFileSizeIsTheFilesOwn) {
    const std::string plan = dir + "/Plan.vrxx";
    Document(plan, 3);
    std::string version = plan;
    ASSERT_EQ(File_PushFileToVersionFolder(&version), 1);
    Document(plan, 5);
    const fs::path v(version);
    std::ofstream(v.parent_path() / ("." + v.filename().string() + ".vkrsrc")) << std::string(45000, 'x');
    File_New();
    std::string shown;
    Run([&](HWND w) {
        Choose(w, "VERS", 0);
        shown = plat::GetControlText(GrabCRef(w, plat::FourCC("SIZE"), 0));
    });
    std::string digits = std::to_string(fs::file_size(v));
    for (int at = int(digits.size()) - 3; at > 0; at -= 3) digits.insert(size_t(at), ",");
    EXPECT_EQ(shown, digits + " bytes");
}

// The window over the open document: Cancel, or the window closed without a choice, leaves the document as it was;
// New Document gives it up for an empty one.
TEST_F(StartWindow, GivesUpTheOpenDocumentOnlyForAChoice) {
    const std::string plan = dir + "/Plan.vrxx";
    struct Row {
        const char* button;  // empty: the window closed without a choice
        bool givenUp;
    } rows[] = {{"Canc", false}, {"", false}, {"NEWD", true}};
    for (const Row& r : rows) {
        Document(plan, 3);
        Run([&](HWND w) {
            if (r.button[0]) plat::PressControl(GrabCRef(w, plat::FourCCFromText(r.button), 0));
        });
        EXPECT_EQ(hWndStartUpServices, nullptr) << r.button;
        EXPECT_EQ(Nodes(), r.givenUp ? 0 : 3) << r.button;
        EXPECT_EQ(std::string(szCurFileName), r.givenUp ? std::string(LS(3)) : plan) << r.button;
    }
}

TEST_F(StartWindow, RemovingARecentEntryKeepsTheListLength) {
    Document(dir + "/A.vrxx", 1);
    Document(dir + "/B.vrxx", 1);
    Document(dir + "/C.vrxx", 1);
    File_New();
    ASSERT_EQ(File_MRUCount(), 3);  // C, B, A
    int rows = 0;
    Run([&](HWND w) {
        Choose(w, "RCEN", 1);
        Press(w, "DELR");
        ControlRef recent = GrabCRef(w, plat::FourCC("RCEN"), 0);
        rows = plat::ListRowCount(recent);
    });
    EXPECT_EQ(File_MRUCount(), 2);
    EXPECT_EQ(File_MRUEntry(0)->path, dir + "/C.vrxx");
    EXPECT_EQ(File_MRUEntry(1)->path, dir + "/A.vrxx");
    EXPECT_EQ(rows, 2);  // the list shows the entries; the emptied slot stays at the end of the table
}

TEST_F(StartWindow, CreatesAProjectFolderWithItsDocumentAndFolders) {
    plat::SetFileDialogResponder([this](const plat::FileDialogSpec& s) {
        EXPECT_TRUE(s.folders);
        plat::FileDialogResult r;
        r.accepted = true;
        r.path = dir;
        return r;
    });
    // A name that is not a folder name is refused, the window stays.
    bool stayed = false;
    Run([&](HWND w) {
        Edit_SetTextCtl(GrabCRef(w, plat::FourCC("PNAM"), 0), "../up");
        Press(w, "CREA", 1);
        stayed = hWndStartUpServices != nullptr && !fs::exists(dir + "/../up");
        Edit_SetTextCtl(GrabCRef(w, plat::FourCC("PNAM"), 0), "Tower");
        Press(w, "CREA", 1);
    });
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(fs::is_regular_file(dir + "/Tower/Tower.vrxx"));
    EXPECT_EQ(std::string(szCurFileName), dir + "/Tower/Tower.vrxx");
    for (const char* sub : {"THUMBNAILS", "ROBOTS", "PDF", "IMAGES", "EXPORTS"})
        EXPECT_TRUE(fs::is_directory(dir + "/Tower/" + UTIL_MacRomanToUtf8(szCompanionFolder) + "/" + sub)) << sub;
    EXPECT_TRUE(fs::is_directory(dir + "/Tower/" + UTIL_MacRomanToUtf8(szVersionFolder[0] ? szVersionFolder : "Versions")));
}

// Merge on the chosen recent document: the window closes and the merge dialog runs on that document.
TEST_F(StartWindow, MergesTheChosenRecentDocument) {
    Document(dir + "/A.vrxx", 3);
    File_New();
    bool enabled = false;
    Run([&](HWND w) {
        Choose(w, "RCEN", 0);
        enabled = plat::IsControlEnabled(GrabCRef(w, plat::FourCC("MRGR"), 0));
        Press(w, "MRGR");
    });
    EXPECT_TRUE(enabled);
    EXPECT_EQ(hWndStartUpServices, nullptr);
    std::string merged;
    SetModalDialogResponder([&](HWND w) {
        char name[100] = {};
        Static_GetTextCtrl(GrabCRef(w, plat::FourCC("MNam"), 0), name, sizeof name);
        merged = name;
        plat::ListSetRowSelected(GrabCRef(w, plat::FourCC("List"), 0), 0, true);
        plat::PressControl(GrabCRef(w, plat::FourCC("OK__"), 0));
    });
    for (int i = 0; i < 20 && merged.empty(); ++i) plat::RunLoopFor(0.05);
    SetModalDialogResponder({});
    EXPECT_EQ(merged, "A.vrxx");
    EXPECT_EQ(Nodes(), 3);  // the document's layer came in
}
