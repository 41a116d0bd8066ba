// The single-instance socket: a later launch's request reaches the running instance's procedure; what is not a
// plain request is dropped; a socket left by an ended instance is replaced, one with a listener behind it is not.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "main_env.h"
#include "platform/instance.h"
#include "platform/system.h"

#include "../scratch.h"

using namespace plat;

namespace {

std::string socketPath(const char* name) {
    static const ScratchFolder dir("vornik-instance");
    return dir.path() + "/" + name;
}

int boundSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Runs the event loop until `done` or 5 s.
void serveUntil(const std::atomic<bool>& done) {
    const double start = MonotonicSeconds();
    while (!done && MonotonicSeconds() - start < 5) RunLoopFor(0.01);
    RunLoopFor(0.05);  // the request's procedure runs from the loop
}

// Sends raw bytes as another launch would and answers what came back before the instance closed the connection.
std::string sendRaw(const std::string& path, const std::string& bytes) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        for (size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += size_t(n);
        }
        ::shutdown(fd, SHUT_WR);
        char buffer[64];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) answer.append(buffer, size_t(n));
    }
    ::close(fd);
    return answer;
}

}  // namespace

TEST(Instance, ALaterLaunchHandsItsDocumentsOverAsAbsolutePaths) {
    EnsureTestApplication();
    const std::string path = socketPath("handover.sock");
    std::vector<std::vector<std::string>> requests;
    ASSERT_TRUE(ListenForOtherInstances(path, [&](const std::vector<std::string>& d) { requests.push_back(d); }));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "only this user may reach the instance";

    std::atomic<bool> done{false}, handed{false};
    std::thread launch([&] {
        handed = HandOverToRunningInstance(path, {"/tmp/a b.vrxx", "plan.vrxx", "/tmp/two\nlines.vrxx",
                                                  "/tmp/caf\xe9.vrxx", "/tmp/\xd0\x94\xd0\xbe\xd0\xbc\\n.vrxx"});
        done = true;
    });
    serveUntil(done);
    launch.join();
    EXPECT_TRUE(handed);
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0].size(), 5u);
    EXPECT_EQ(requests[0][0], "/tmp/a b.vrxx");
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    EXPECT_EQ(requests[0][1], std::string(here) + "/plan.vrxx");
    // The names arrive as the file system's bytes: a line break, a Latin-1 byte, a backslash before an "n".
    EXPECT_EQ(requests[0][2], "/tmp/two\nlines.vrxx");
    EXPECT_EQ(requests[0][3], "/tmp/caf\xe9.vrxx");
    EXPECT_EQ(requests[0][4], "/tmp/\xd0\x94\xd0\xbe\xd0\xbc\\n.vrxx");

    // A launch with no document hands over an empty request: the user started the program again.
    done = false;
    std::thread again([&] {
        handed = HandOverToRunningInstance(path, {});
        done = true;
    });
    serveUntil(done);
    again.join();
    EXPECT_TRUE(handed);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[1].empty());

    StopListeningForOtherInstances();
    EXPECT_NE(::access(path.c_str(), F_OK), 0) << "the socket goes with the listener";
    EXPECT_FALSE(HandOverToRunningInstance(path, {})) << "nobody listens any more";
}

TEST(Instance, RequestsThatAreNotPlainAreDroppedUnanswered) {
    EnsureTestApplication();
    const std::string path = socketPath("hostile.sock");
    int served = 0;
    ASSERT_TRUE(ListenForOtherInstances(path, [&](const std::vector<std::string>&) { ++served; }));
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a relative path", "vornik-open\nplan.vrxx\n\n"},
        {"a null byte in a path", std::string("vornik-open\n/tmp/a\0b\n\n", 22)},
        {"another greeting", "hello\n/tmp/a\n\n"},
        {"a request longer than 64 KiB", "vornik-open\n/" + std::string(70 * 1024, 'a') + "\n\n"},
        {"a request cut short", "vornik-open\n/tmp/a\n"},
        {"an escape the launch never writes", "vornik-open\n/tmp/a\\tb\n\n"},
        {"an escape cut short", "vornik-open\n/tmp/a\\\n\n"},
    };
    for (const auto& c : cases) {
        std::atomic<bool> done{false};
        std::string answer;
        std::thread launch([&] {
            answer = sendRaw(path, c.bytes);
            done = true;
        });
        serveUntil(done);
        launch.join();
        EXPECT_EQ(answer, "") << c.what;
    }
    EXPECT_EQ(served, 0);
    StopListeningForOtherInstances();
}

TEST(Instance, AStaleSocketIsReplacedButALiveOneIsNot) {
    EnsureTestApplication();
    // What an ended instance leaves: the socket file, nobody behind it.
    const std::string stale = socketPath("stale.sock");
    ::unlink(stale.c_str());
    const int left = boundSocket(stale);
    ASSERT_GE(left, 0);
    ::close(left);
    EXPECT_TRUE(ListenForOtherInstances(stale, [](const std::vector<std::string>&) {}));
    StopListeningForOtherInstances();

    // Another instance listening there keeps its socket.
    const std::string live = socketPath("live.sock");
    ::unlink(live.c_str());
    const int other = boundSocket(live);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::listen(other, 4), 0);
    EXPECT_FALSE(ListenForOtherInstances(live, [](const std::vector<std::string>&) {}));
    EXPECT_EQ(::access(live.c_str(), F_OK), 0);
    ::close(other);
    ::unlink(live.c_str());
}
