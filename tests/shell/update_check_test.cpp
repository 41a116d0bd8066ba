// The update check against a small HTTP server of the test's own on 127.0.0.1.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/alerts.h"
#include "platform/events.h"
#include "shell/globals.h"
#include "shell/help.h"
#include "shell/update.h"
#include "shell_env.h"

namespace {

// Answers GET requests from a table of paths; anything else gets 404.
class LocalServer {
public:
    // The socket is bound and listening before the thread starts, so a test can connect as soon as
    // the constructor returns; the backlog holds connections that arrive before the first accept.
    LocalServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, so runs side by side do not collide;
        // getsockname below reads back the number chosen.
        a.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        ::listen(fd_, 8);
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters: stop_ is set first, then shutdown wakes an accept that is blocking,
    // serve() sees the error and returns, and join can finish. Without the wake-up, join could
    // wait forever.
    ~LocalServer() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    int port() const { return port_; }
    // Replaces any body already stored for the path, which lets one test change the site's answer
    // between checks. The lock is needed because serve() reads the table on its own thread.
    void set(const std::string& path, const std::string& body) {
        std::lock_guard<std::mutex> l(m_);
        files_[path] = body;
    }
    void clear() {
        std::lock_guard<std::mutex> l(m_);
        files_.clear();
    }

private:
    // Handles one connection at a time and closes it after a single reply, as the Connection:
    // close header announces.
    void serve() {
        while (!stop_) {
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::string request;
            char buf[1024];
            // A request may arrive in several pieces, so reading goes on until the blank line that
            // ends the headers, or until the peer closes or an error occurs.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, size_t(n));
            }
            // The path starts after the four characters "GET " and ends at the next space: in "GET
            // /news.txt HTTP/1.1" that space is at 13, giving 13 - 4 = 9 characters, "/news.txt".
            std::string path = request.substr(4, request.find(' ', 4) - 4);
            std::string reply;
            {
                // Held until the reply is built, since `it` points into the table; released before
                // sending, so a slow client does not block set() or clear().
                std::lock_guard<std::mutex> l(m_);
                auto it = files_.find(path);
                if (it == files_.end())
                    reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found";
                else
                    reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(it->second.size()) +
                            "\r\nConnection: close\r\n\r\n" + it->second;
            }
            ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }
    int fd_ = -1, port_ = 0;
    // Written by the destructor's thread and read by the serving thread, hence atomic.
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex m_;
    // Keyed by the path with its leading slash, as it stands in the request line; guarded by m_.
    std::map<std::string, std::string> files_;
};


}  // namespace

// Digits are needed on both sides of the point, and only a line ending may follow them.
TEST(UpdateCheck, VersionTextsAreMajorPointMinorOrNothing) {
    struct {
        const char* text;
        bool ok;
        uint32_t major, minor;
    } cases[] = {{"5.12", true, 5, 12}, {"5.9\n", true, 5, 9}, {"20.0\r\n", true, 20, 0}, {"5", false, 0, 0},
                 {"abc", false, 0, 0}, {"5.x", false, 0, 0}, {".5", false, 0, 0}, {"5.12 beta", false, 0, 0},
                 {"", false, 0, 0}};
    for (auto& c : cases) {
        uint32_t major = 0, minor = 0;
        EXPECT_EQ(Update_ParseVersion(c.text, &major, &minor), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(major, c.major) << c.text;
            EXPECT_EQ(minor, c.minor) << c.text;
        }
    }
}

// The steps build on each other: the server's table, the current version and the list of alerts
// carry over from one check to the next.
TEST(UpdateCheck, AgainstALocalSite) {
    ShellTestApplication();
    LocalServer server;
    std::snprintf(szSiteURL, sizeof szSiteURL, "http://127.0.0.1:%d", server.port());
    CurrentVersionMS = 5;
    CurrentVersionLS = 9;
    std::vector<plat::AlertSpec> alerts;
    // Captures a local by reference, so the responder is taken out again at the end of the test.
    plat::SetAlertResponder([&alerts](const plat::AlertSpec& a) {
        alerts.push_back(a);
        return 2;
    });
    server.set("/news.txt", "Version 5.12 draws faster.");

    // A newer minor number (12 > 9) is announced with the site's news.
    server.set("/vrk_update/Update.txt", "5.12\n");
    EXPECT_EQ(Update_Check(), UpdateResult::Newer);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].explanation, "Version 5.12 draws faster.");

    // The same version, or an older one, is the latest.
    server.set("/vrk_update/Update.txt", "5.9");
    EXPECT_EQ(Update_Check(), UpdateResult::Latest);
    // The major number decides first: 4.30 is older than 5.9 although 30 > 9.
    server.set("/vrk_update/Update.txt", "4.30");
    EXPECT_EQ(Update_Check(), UpdateResult::Latest);
    CurrentVersionLS = 12;
    server.set("/vrk_update/Update.txt", "5.12");
    EXPECT_EQ(Update_Check(), UpdateResult::Latest);

    // A text that is no version announces nothing, even without a point (which once meant 20.0).
    server.set("/vrk_update/Update.txt", "20");
    EXPECT_EQ(Update_Check(), UpdateResult::Malformed);
    server.set("/vrk_update/Update.txt", "oops");
    EXPECT_EQ(Update_Check(), UpdateResult::Malformed);
    // Ten bytes or more, an empty file, and a missing one end the check silently.
    server.set("/vrk_update/Update.txt", "5.1234567\n");
    EXPECT_EQ(Update_Check(), UpdateResult::NoAnswer);
    server.set("/vrk_update/Update.txt", "");
    EXPECT_EQ(Update_Check(), UpdateResult::NoAnswer);
    server.clear();
    EXPECT_EQ(Update_Check(), UpdateResult::NoAnswer);
    // Still the one alert from the first check: none of the checks since has added another.
    EXPECT_EQ(alerts.size(), 1u);

    // A newer version whose news cannot be fetched is not announced.
    CurrentVersionLS = 9;
    // clear() also removed the news, so this version is found newer (6 > 5) but has no text to
    // show.
    server.set("/vrk_update/Update.txt", "6.0");
    EXPECT_EQ(Update_Check(), UpdateResult::Newer);
    EXPECT_EQ(alerts.size(), 1u);

    // Downloads stop at their limit.
    server.set("/big", std::string(5000, 'x'));
    std::vector<uint8_t> buffer;
    int32_t count = 0;
    // Reaching the limit counts as success: 100 of the 5000 bytes are delivered.
    EXPECT_TRUE(Internet_DownLoad((std::string(szSiteURL) + "/big").c_str(), 100, buffer, &count));
    EXPECT_EQ(count, 100);
    plat::SetAlertResponder({});
}

TEST(UpdateCheck, AnUnreachableSiteIsSilent) {
    ShellTestApplication();
    // Binding and closing a socket yields a port number that was free a moment ago, so a
    // connection to it is refused.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);  // nobody listens on that port now
    std::snprintf(szSiteURL, sizeof szSiteURL, "http://127.0.0.1:%d", ntohs(a.sin_port));
    EXPECT_EQ(Update_Check(), UpdateResult::NoAnswer);
    std::snprintf(szSiteURL, sizeof szSiteURL, "no address");
    EXPECT_FALSE(Internet_AreWeConnected());
    EXPECT_EQ(Update_Check(), UpdateResult::NotConnected);
    // The .invalid domain is reserved and never resolves. A host that cannot be looked up gives
    // NotConnected, while the refused port above gives NoAnswer.
    std::snprintf(szSiteURL, sizeof szSiteURL, "http://host.invalid");
    EXPECT_EQ(Update_Check(), UpdateResult::NotConnected);
}

// A link opened while the site cannot be reached: the alert's headline says there is no connection, its
// explanation what to do.
TEST(UpdateCheck, NoConnectionIsTheHeadline) {
    ShellTestApplication();
    std::snprintf(szSiteURL, sizeof szSiteURL, "http://host.invalid");
    // Static, so the responder can reach it without a capture; cleared because it would keep its
    // entries if the test were repeated in one process.
    static std::vector<plat::AlertSpec> shown;
    shown.clear();
    plat::SetAlertResponder([](const plat::AlertSpec& s) {
        shown.push_back(s);
        return 1;
    });
    Help_LaunchBrowser("https://host.invalid/page");
    plat::RunLoopFor(0.05);  // the sheet is answered from the event loop
    plat::SetAlertResponder({});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, "No connection to the internet.");
    EXPECT_EQ(shown[0].explanation, "Connect to the internet and try again.");
}
