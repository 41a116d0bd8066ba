// Linked into every test program: its private home (tests/scratch.h), made before any other object of the program
// and removed after every other has ended. The sound server's client keeps its runtime folder there too, where it
// would otherwise leave one in /tmp for every program run.
#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "scratch.h"

namespace {

struct Home {
    Home() : folder(std::string("vornik-") + program_invocation_short_name)
    {
        if (folder.path().empty()) return;
        // Another user may pass through it, not list it: a test reads a file of its own as another user would.
        ::chmod(folder.c_str(), 0711);
        // A runtime folder given (a test's own sound server listens in it) is kept.
        const char* given = std::getenv("XDG_RUNTIME_DIR");
        const std::string runtime = given && *given ? given : folder.path() + "/runtime";
        ::mkdir(runtime.c_str(), 0700);
        setenv("XDG_CONFIG_HOME", (folder.path() + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder.path() + "/data").c_str(), 1);
        setenv("XDG_STATE_HOME", (folder.path() + "/state").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ScratchFolder folder;
};

__attribute__((init_priority(101))) const Home home;

}  // namespace

const std::string& TestHome() { return home.folder.path(); }
