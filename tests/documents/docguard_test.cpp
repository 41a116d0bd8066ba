// The lock beside an open document and the stamp of its file: who holds a lock, a stale one taken over, a lock of
// another live process left alone, and a file written by someone else told apart from the one last read.
#include "documents/docguard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "../scratch.h"

namespace {

std::string Folder()
{
    static const ScratchFolder folder("vornik-docguard");
    return folder.path();
}

std::string Read(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

std::string Host()
{
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    return host;
}

// A process id that no process has any more: a child that has ended and been waited for.
pid_t GonePid()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

std::string LockOf(const std::string& host, long pid)
{
    return "vornik document lock\nuser=someone\nhost=" + host + "\npid=" + std::to_string(pid) + "\nsince=1767120000\n";
}

}  // namespace

TEST(DocGuard, TheLockNamesItsHolderAndGoesWithTheDocument)
{
    const std::string doc = Folder() + "/\xd0\x94\xd0\xbe\xd0\xbc.vrxx", lock = DocGuard_LockPath(doc);
    EXPECT_EQ(lock, Folder() + "/.~lock.\xd0\x94\xd0\xbe\xd0\xbc.vrxx#");
    Write(doc, "x");
    DocGuard_Hold(doc);
    EXPECT_EQ(DocGuard_Held(), doc);
    DOCLOCKHOLDER h;
    ASSERT_TRUE(DocGuard_ParseLock(Read(lock), &h)) << Read(lock);
    EXPECT_EQ(h.pid, getpid());
    EXPECT_EQ(h.host, Host());
    EXPECT_FALSE(h.user.empty());
    EXPECT_GT(h.since, 0);
    EXPECT_FALSE(DocGuard_HeldElsewhere(doc, &h)) << "this program's own lock";
    DocGuard_Hold("");
    EXPECT_NE(access(lock.c_str(), F_OK), 0) << "the lock goes with the document";
}

TEST(DocGuard, AStaleLockIsTakenOverAndALiveOneIsNot)
{
    const std::string doc = Folder() + "/plan.vrxx", lock = DocGuard_LockPath(doc);
    Write(doc, "x");
    const struct {
        const char* what;
        std::string text;
        bool held;
    } cases[] = {
        {"a process gone from this machine", LockOf(Host(), GonePid()), false},
        {"a lock cut short", "vornik document lock\nuser=someone\n", false},
        {"a live process of this machine", LockOf(Host(), getppid()), true},
        {"a process of another machine", LockOf("elsewhere.example", GonePid()), true},
    };
    for (const auto& c : cases) {
        Write(lock, c.text);
        DOCLOCKHOLDER h;
        EXPECT_EQ(DocGuard_HeldElsewhere(doc, &h), c.held) << c.what;
        DocGuard_Hold(doc);
        EXPECT_EQ(DocGuard_Held().empty(), c.held) << c.what;
        if (c.held) {
            EXPECT_EQ(Read(lock), c.text) << c.what << ": another's lock is left as it is";
            EXPECT_EQ(h.user, "someone");
        } else {
            ASSERT_TRUE(DocGuard_ParseLock(Read(lock), &h)) << c.what;
            EXPECT_EQ(h.pid, getpid()) << c.what << ": taken over";
        }
        DocGuard_Hold("");
        if (c.held) {
            EXPECT_EQ(Read(lock), c.text) << c.what << ": not ours to remove";
        }
        unlink(lock.c_str());
    }
}

TEST(DocGuard, AFileWrittenByAnotherIsToldApart)
{
    const std::string doc = Folder() + "/stamped.vrxx", other = Folder() + "/other.vrxx";
    Write(doc, "as read");
    DocGuard_NoteOnDisk(doc);
    EXPECT_FALSE(DocGuard_ChangedOnDisk(doc));
    // Another program saves as this one does: beside the file, then over it.
    Write(other, "as they saved it");
    ASSERT_EQ(rename(other.c_str(), doc.c_str()), 0);
    EXPECT_TRUE(DocGuard_ChangedOnDisk(doc));
    DocGuard_NoteOnDisk(doc);
    EXPECT_FALSE(DocGuard_ChangedOnDisk(doc));
    EXPECT_FALSE(DocGuard_ChangedOnDisk(other + ".x")) << "no file: nothing to lose";
    Write(other, "never read here");
    EXPECT_TRUE(DocGuard_ChangedOnDisk(other)) << "a file this program never read or wrote";
    Write(other, "");
    EXPECT_FALSE(DocGuard_ChangedOnDisk(other)) << "an empty file holds nothing to lose";
}
