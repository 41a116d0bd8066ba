// One application object for the whole program, private folders, and alerts answered at once with their
// default button: the model reports through the windowing layer's message boxes and sounds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/alerts.h"
#include "platform/events.h"

namespace {

class DimensionsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static char tmpl[] = "/tmp/vornik-dimtest-XXXXXX";
        if (const char* home = mkdtemp(tmpl)) {
            setenv("XDG_CONFIG_HOME", (std::string(home) + "/config").c_str(), 1);
            setenv("XDG_DATA_HOME", (std::string(home) + "/data").c_str(), 1);
            setenv("XDG_STATE_HOME", (std::string(home) + "/state").c_str(), 1);
            setenv("TMPDIR", home, 1);  // the tests' files under fixed names: two copies of this program may run at once
        }
        static int argc = 1;
        static char name[] = "test_dimensions";
        static char* argv[] = {name, nullptr};
        plat::InitApplication(argc, argv);
        plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
    }
    void TearDown() override { plat::SetAlertResponder({}); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new DimensionsEnvironment);

}  // namespace
