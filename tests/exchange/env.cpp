// One application object, private folders, and alerts answered at once with their default button.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/alerts.h"
#include "platform/events.h"

namespace {

class ExchangeEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_exchange";
        static char* argv[] = {name, nullptr};
        plat::InitApplication(argc, argv);
        plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
    }
    void TearDown() override { plat::SetAlertResponder({}); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ExchangeEnvironment);

}  // namespace
