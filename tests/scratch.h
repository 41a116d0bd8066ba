// Scratch folders of the tests, benchmarks and fuzz targets: each is made under $TMPDIR (/tmp when unset) when its
// object is made, and removed with all it holds when the object ends, so that a run leaves nothing behind whether
// its checks pass or fail. A folder kept for the whole program is a static object: it goes when the program returns
// from main or calls exit(), and so do the folders of the functions running when it calls exit(). A program ended by
// Ctrl-C, kill, a closed terminal, a closed pipe (`| head`) or an abort (Qt's, without a display) removes the folders
// alive first, unless it handles those signals itself.
#pragma once

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <sys/wait.h>
#include <unistd.h>

namespace scratch_detail {

// The folders alive, in a form a signal handler may read.
struct Slot {
    char path[4096];
    pid_t owner;
    volatile sig_atomic_t used;
};
inline Slot kept[64];

inline void OnEndSignal(int sig)
{
    const pid_t self = ::getpid();
    for (int i = int(sizeof kept / sizeof kept[0]) - 1; i >= 0; --i)
        if (kept[i].used && kept[i].owner == self) {
            const pid_t rm = ::fork();
            if (rm == 0) {
                char* const argv[] = {const_cast<char*>("rm"), const_cast<char*>("-rf"), const_cast<char*>("--"),
                                      kept[i].path, nullptr};
                char* const envp[] = {nullptr};
                ::execve("/bin/rm", argv, envp);
                ::_exit(127);
            }
            if (rm > 0) ::waitpid(rm, nullptr, 0);
        }
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// A program that calls exit() ends no object of the functions running: their folders go at its end.
inline void RemoveKept()
{
    for (int i = int(sizeof kept / sizeof kept[0]) - 1; i >= 0; --i)
        if (kept[i].used && kept[i].owner == ::getpid()) {
            std::error_code ignored;
            std::filesystem::remove_all(kept[i].path, ignored);
            kept[i].used = 0;
        }
}

// Notes a folder made; its slot, or -1 when all are taken. The first one installs the handler for the signals that
// end a program, where they still do what they do by default (the program's crash report, installed later, takes
// the abort's over).
inline int Keep(const std::string& path)
{
    static const bool installed = [] {
        std::atexit(RemoveKept);
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGABRT}) {
            struct sigaction now {};
            if (::sigaction(sig, nullptr, &now) != 0 || (now.sa_flags & SA_SIGINFO) || now.sa_handler != SIG_DFL)
                continue;
            struct sigaction sa {};
            sa.sa_handler = OnEndSignal;
            sigemptyset(&sa.sa_mask);
            ::sigaction(sig, &sa, nullptr);
        }
        return true;
    }();
    (void)installed;
    if (path.size() >= sizeof kept[0].path) return -1;
    for (int i = 0; i < int(sizeof kept / sizeof kept[0]); ++i)
        if (!kept[i].used) {
            std::memcpy(kept[i].path, path.c_str(), path.size() + 1);
            kept[i].owner = ::getpid();
            kept[i].used = 1;
            return i;
        }
    return -1;
}

}  // namespace scratch_detail

class ScratchFolder {
public:
    // The folder's name begins with NAME ("vornik-exchange" makes /tmp/vornik-exchange-k3Zq9a); path() is empty
    // when no folder could be made.
    explicit ScratchFolder(const std::string& name)
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + "-XXXXXX";
        if (::mkdtemp(pattern.data())) path_ = pattern, slot_ = scratch_detail::Keep(path_);
    }
    ~ScratchFolder() { Remove(); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    const char* c_str() const { return path_.c_str(); }

    // Removes the folder now. A process forked by a test that ends by exit() leaves its parent's folder alone.
    void Remove()
    {
        if (!path_.empty() && owner_ == ::getpid()) {
            Unlock(path_);
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
            if (slot_ >= 0) scratch_detail::kept[slot_].used = 0;
        }
        path_.clear();
    }

private:
    // Gives back the owner's rights on every folder inside (tests make some read-only), so that their files can go.
    static void Unlock(const std::filesystem::path& dir)
    {
        namespace fs = std::filesystem;
        std::error_code e;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, e);
        for (fs::directory_iterator it(dir, e), end; !e && it != end; it.increment(e))
            if (it->is_directory(e) && !it->is_symlink(e)) Unlock(it->path());
    }

    std::string path_;
    pid_t owner_ = ::getpid();
    int slot_ = -1;
};

// The private home of a test program (tests/scratch.cpp, linked into every test program), made before any test and
// removed when the program ends: the settings, data, state and runtime folders and TMPDIR all lie in it, so that
// what the tests and the program write without a folder of their own goes with it.
const std::string& TestHome();
