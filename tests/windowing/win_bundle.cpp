// The windowing tests run on a copy of the program's bundle with the test fixtures' interface files added, made
// before any test asks for the bundle.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "../scratch.h"

namespace fs = std::filesystem;

namespace {

struct FixtureBundle {
    FixtureBundle() {
        std::error_code ec;
        fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (ec) return;
        fs::path source = exe.parent_path() / "resources";
        if (root.path().empty() || !fs::is_directory(source)) return;
        fs::path bundle = fs::path(root.path()) / "resources";
        fs::copy(source, bundle, fs::copy_options::recursive, ec);
        if (ec) return;
        fs::path fixtures = fs::path(VORNIK_TEST_DATA).parent_path() / "windowing" / "data";
        for (const auto& entry : fs::directory_iterator(fixtures, ec))
            if (entry.path().extension() == ".ui")
                fs::copy_file(entry.path(), bundle / "interface" / entry.path().filename(),
                              fs::copy_options::overwrite_existing, ec);
        setenv("VORNIK_BUNDLE", bundle.c_str(), 1);
    }
    ScratchFolder root{"vornik-winbundle"};  // made before the constructor's body runs
};

FixtureBundle g_bundle;

}  // namespace
