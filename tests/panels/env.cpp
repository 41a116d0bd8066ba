// One application object for the whole program, private folders (the support folder among them), and alerts
// answered at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/alerts.h"
#include "platform/events.h"

namespace {

class PanelsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "test_panels";
    static char* argv[] = {name, nullptr};
    plat::InitApplication(argc, argv);
    plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
  }
  void TearDown() override { plat::SetAlertResponder({}); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new PanelsEnvironment);

}  // namespace
