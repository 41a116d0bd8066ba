// A temporary folder of this run's own: the tests keep files there under fixed names, and two copies of this
// program may run at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace {

class DisplayEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static char tmpl[] = "/tmp/vornik-displaytest-XXXXXX";
        if (const char* dir = mkdtemp(tmpl))
            setenv("TMPDIR", dir, 1);
    }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

}  // namespace
