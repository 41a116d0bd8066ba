// Windows of the bundle's interface files, made as the program makes them: a text shown wider than its control is
// cut ("laye" for "layer").
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/interface.h"
#include "platform/system.h"
#include "platform/windows.h"
#include "win_env.h"

namespace {

// The names of the top-level windows of an interface file.
std::vector<std::string> windowNames(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> names;
    static const std::regex top(R"re(^ <widget class="[A-Za-z]+" name="([^"]+)")re");
    std::smatch m;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, m, top)) names.push_back(m[1]);
    return names;
}

// Texts that were cut, by file and text: each one now fits its control.
TEST_F(WinTest, TextsOfTheInterfaceFilesFitTheirControls) {
    struct Case {
        const char* file;
        const char* text;
    };
    const Case cases[] = {
        {"VRKNib_CollectImages", "Gather the images in the document's folder as:"},
        {"VRKNib_ToolBarManager", "Button width and height (23 to 46):"},
        {"VRKNib_Preferences", "Skip the start-up window"},
        {"VRKNib_NewLayer", "A random colour for each layer"},
        {"LayOut", "Border width (1/100 mm)"},
        {"VRKNib_GenProfile", "Delete the vector of each edge whose angle is at least the first angle"},
        {"VRKNib_GenProfile", "Delete the vector of each edge whose angle is at most the first angle"},
        {"VRKNib_LayerBySlice", "Delete Empty Layers"},
        {"VRKNib_Tavrel", "New working plane"},
        {"VRKNib_Tavrel", "Facets outside objects"},
        {"VRKNib_ObjectManager", "All selected"},
        {"VRKNib_Heliodon", "Camera at the sun"},
        {"VRKNib_ObjectInspector", "shown in X-ray"},
        {"VRKNib_DimStyle", "No box"},
        {"VRKNib_DimStyle", "Vector hatch"},
    };
    const std::filesystem::path folder =
        std::filesystem::path(plat::BundleResourcePath("interface/VRKNibRes.ui")).parent_path();
    ASSERT_FALSE(folder.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.text);
        int found = 0;
        for (const std::string& name : windowNames(folder / (std::string(c.file) + ".ui"))) {
            plat::Window* w = plat::CreateWindowFromInterface(c.file, name);
            if (!w) continue;
            for (plat::Control* control : plat::WindowControls(w)) {
                if (plat::GetControlText(control) != c.text) continue;
                ++found;
                EXPECT_LE(plat::ControlNeededWidth(control), plat::GetControlBounds(control).width());
            }
            plat::DisposeWindow(w);
        }
        EXPECT_GT(found, 0);
    }
}

}  // namespace
