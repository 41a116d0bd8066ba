// One application object for the whole program, private folders (the temporary one too: two copies of this program
// may run at once, and tests keep their files under fixed names), and alerts answered at once: the documents
// report through the windowing layer's message boxes and status bar.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/alerts.h"
#include "platform/events.h"

namespace {

class DocumentsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "test_documents";
    static char* argv[] = {name, nullptr};
    plat::InitApplication(argc, argv);
    plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
  }
  void TearDown() override { plat::SetAlertResponder({}); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new DocumentsEnvironment);

}  // namespace
