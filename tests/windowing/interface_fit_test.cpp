// Every window of the bundle's interface files, made as the program makes them and shown: no text is cut by its
// item ("laye" for "layer"), no item crosses the window's edge or its group's, and no two items lie over each other.
// A window with tabs is checked on each of its tabs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "../hook/layoutcheck.h"
#include "platform/interface.h"
#include "platform/system.h"
#include "platform/windows.h"
#include "win_env.h"

namespace {

// The windows of an interface file: the dialogs and panels directly inside its top widget (menus are not windows).
std::vector<std::string> windowNames(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> names;
    static const std::regex window(R"re(^  <widget class="(QDialog|QWidget)" name="([^"]+)">)re");
    std::smatch m;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, m, window)) names.push_back(m[2]);
    return names;
}

std::filesystem::path interfaceFolder() {
    return std::filesystem::path(plat::BundleResourcePath("interface/VRKNibRes.ui")).parent_path();
}

// Faults let through, each with why: what the program changes as it shows the window, and what is left.
struct Mended {
    const char* file;
    const char* fault;  // kind and item, as the check names them
    const char* reason;
};
constexpr Mended kMendedWhenShown[] = {
    {"VRKNib_AideNumV", "edge Cdr1", "the numeric entry bar shows one of its three frames and takes that frame's size"},
    {"VRKNib_AideNumV", "edge Cdr2", "the numeric entry bar shows one of its three frames and takes that frame's size"},
};

// The faults of a shown window that a user sees: cut texts, items across an edge, items over each other.
std::string visibleFaults(const std::string& file, plat::Window* w) {
    std::vector<layoutcheck::Fault> faults = layoutcheck::WindowFaults(w);
    std::erase_if(faults, [&file](const layoutcheck::Fault& f) {
        if (f.kind == "unlabelled") return true;
        for (const Mended& m : kMendedWhenShown)
            if (file == m.file && (f.kind + " " + f.what + " ").starts_with(std::string(m.fault) + " ")) return true;
        return false;
    });
    return faults.empty() ? std::string() : layoutcheck::Describe(faults);
}

TEST_F(WinTest, EveryWindowOfTheInterfaceFilesShowsItsTextsWholeAndItsItemsApart) {
    const std::filesystem::path folder = interfaceFolder();
    ASSERT_FALSE(folder.empty());
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".ui") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 100u);
    int windows = 0;
    for (const std::filesystem::path& path : files) {
        const std::string file = path.stem().string();
        for (const std::string& name : windowNames(path)) {
            plat::Window* w = plat::CreateWindowFromInterface(file, name);
            if (!w) continue;
            SCOPED_TRACE(file + " / " + name + " (" + plat::GetWindowTitle(w) + ")");
            ++windows;
            plat::ShowWindow(w);
            plat::DispatchPostedEvents();
            std::vector<plat::Control*> tabs;
            for (plat::Control* c : plat::WindowControls(w))
                if (plat::GetControlKind(c) == plat::ControlKind::Tabs) tabs.push_back(c);
            EXPECT_EQ(visibleFaults(file, w), "");
            for (plat::Control* t : tabs) {
                for (int32_t tab = 1;; ++tab) {  // tabs count from 1
                    plat::SetControlValue(t, tab);
                    if (plat::GetControlValue(t) != tab) break;
                    plat::DispatchPostedEvents();
                    EXPECT_EQ(visibleFaults(file, w), "") << "tab " << tab;
                }
            }
            plat::DisposeWindow(w);
        }
    }
    EXPECT_GT(windows, 130);
}

}  // namespace
