// One application object for the whole program, private folders, and alerts answered at once with their
// default button: the model reports through the windowing layer's message boxes and sounds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/alerts.h"
#include "platform/events.h"

namespace {

class BooleansEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_booleans";
        static char* argv[] = {name, nullptr};
        plat::InitApplication(argc, argv);
        plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
    }
    void TearDown() override { plat::SetAlertResponder({}); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new BooleansEnvironment);

}  // namespace
