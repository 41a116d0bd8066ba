// One application object for the whole program, private folders (the temporary one too: two copies of this program
// may run at once), and alerts answered at once with their default button, from the start of every test whatever
// the test before it left: the model reports through the windowing layer's message boxes and sounds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/alerts.h"
#include "platform/events.h"

namespace {

class ManagersEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_managers";
        static char* argv[] = {name, nullptr};
        plat::InitApplication(argc, argv);
        plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
    }
    void TearDown() override { plat::SetAlertResponder({}); }
};

// A test that answers alerts itself and then takes its answerer away would leave a later test's alert open on the
// screen, waiting for a click.
class DefaultAnswers : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
    }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ManagersEnvironment);
const auto* const kDefaultAnswers = [] {
    auto* listener = new DefaultAnswers;
    ::testing::UnitTest::GetInstance()->listeners().Append(listener);
    return listener;
}();

}  // namespace
