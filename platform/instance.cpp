// The single-instance socket: a Unix-domain stream socket, watched by the event loop (Qt's network module is not
// needed for it, and the start-up maps none of it).
#include "platform/instance.h"
#include "platform/system.h"

#include <QByteArray>
#include <QCoreApplication>

#include <QList>
#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace plat {

namespace {

constexpr qint64 kMaxRequest = 64 * 1024;

// Request: "vornik-open\n", then one absolute path a line, then an empty line. Answer: "ok\n". A path goes as the
// file system's bytes, whatever they are: only a line break and the backslash are written
// otherwise, as a backslash and "n" and as two backslashes.
QByteArray encode(const std::vector<std::string>& documents) {
    QByteArray out("vornik-open\n");
    std::string cwd;
    if (char* here = ::getcwd(nullptr, 0)) {
        cwd = here;
        std::free(here);
    }
    for (const std::string& d : documents) {
        const std::string abs = d.empty() || d[0] == '/' ? d : (cwd == "/" ? "" : cwd) + "/" + d;
        for (char c : abs) {
            if (c == '\n') out += "\\n";
            else if (c == '\\') out += "\\\\";
            else out += c;
        }
        out += '\n';
    }
    return out + "\n";
}

// A path of a request as it was sent; false when it holds an escape that encode never writes.
bool decoded(const QByteArray& line, std::string* path) {
    path->clear();
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] != '\\') {
            *path += line[i];
            continue;
        }
        if (++i == line.size()) return false;
        if (line[i] == 'n') *path += '\n';
        else if (line[i] == '\\') *path += '\\';
        else return false;
    }
    return true;
}

// The socket's address; false when the path does not fit in one.
bool addressOf(const std::string& path, sockaddr_un* a) {
    std::memset(a, 0, sizeof *a);
    a->sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof a->sun_path) return false;
    std::memcpy(a->sun_path, path.data(), path.size());
    return true;
}

// Waits until the descriptor is ready for `events`, at most `ms` milliseconds.
bool waitFor(int fd, short events, int ms) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int r = ::poll(&p, 1, ms);
        if (r < 0 && errno == EINTR) continue;
        return r > 0 && (p.revents & events);
    }
}

// A socket connected to the one at `path`, waiting at most `ms` milliseconds; -1 when nobody listens there.
int connectTo(const std::string& path, int ms) {
    sockaddr_un a;
    if (!addressOf(path, &a)) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
    if (errno == EAGAIN || errno == EINPROGRESS) {
        int error = 0;
        socklen_t size = sizeof error;
        if (waitFor(fd, POLLOUT, ms) && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
            return fd;
    }
    ::close(fd);
    return -1;
}

// One connection of another launch: its request gathered as it comes.
struct Connection {
    int fd = -1;
    QByteArray received;
    std::unique_ptr<QSocketNotifier> notifier;
    ~Connection() {
        notifier.reset();
        if (fd >= 0) ::close(fd);
    }
};

struct Server {
    int fd = -1;
    std::string path;
    std::unique_ptr<QSocketNotifier> notifier;
    std::function<void(const std::vector<std::string>&)> onRequest;
    std::map<int, std::unique_ptr<Connection>> connections;  // by descriptor
    ~Server() {
        connections.clear();
        notifier.reset();
        if (fd >= 0) {
            ::close(fd);
            ::unlink(path.c_str());
        }
    }
    void drop(int connection) {
        auto it = connections.find(connection);
        if (it == connections.end()) return;
        // Its notifier is the one calling: it goes once the call has returned, and hears nothing more.
        QSocketNotifier* notifier = it->second->notifier.release();
        notifier->setEnabled(false);
        notifier->deleteLater();
        connections.erase(it);
    }
    void accept();
    void read(Connection* c);
};

Server* g_server = nullptr;

void Server::accept() {
    for (;;) {
        const int c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (c < 0) return;
        auto connection = std::make_unique<Connection>();
        connection->fd = c;
        connection->notifier = std::make_unique<QSocketNotifier>(c, QSocketNotifier::Read);
        Connection* raw = connection.get();
        QObject::connect(raw->notifier.get(), &QSocketNotifier::activated, [this, raw] { read(raw); });
        connections[c] = std::move(connection);
    }
}

void Server::read(Connection* c) {
    const int id = c->fd;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(c->fd, buffer, sizeof buffer);
        if (n > 0) {
            c->received.append(buffer, qsizetype(n));
            if (c->received.size() > kMaxRequest) return drop(id);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // The other launch closed its end: whatever came is all there is.
        if (!c->received.endsWith("\n\n")) return drop(id);
        break;
    }
    std::vector<std::string> documents;
    const int parsed = ParseOpenRequest(c->received.toStdString(), &documents);
    if (parsed == 0) return;  // wait for the rest
    if (parsed < 0) return drop(id);
    const char answer[] = "ok\n";
    if (::send(c->fd, answer, sizeof answer - 1, MSG_NOSIGNAL) != ssize_t(sizeof answer - 1)) return drop(id);
    drop(id);
    // Served from the event loop, not from inside this socket's notice: opening a document can run a modal dialog.
    auto onRequest = this->onRequest;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [onRequest, documents] { onRequest(documents); }, Qt::QueuedConnection);
}

}  // namespace

int ParseOpenRequest(const std::string& request, std::vector<std::string>* documents) {
    documents->clear();
    if (request.size() < 2 || request.compare(request.size() - 2, 2, "\n\n") != 0) return 0;
    const QList<QByteArray> lines = QByteArray::fromStdString(request).split('\n');
    if (lines.isEmpty() || lines[0] != "vornik-open") return -1;
    for (int i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty()) continue;
        // A path holds no null byte: one in a request would cut the path short where it is used.
        std::string path;
        if (!lines[i].startsWith('/') || lines[i].contains('\0') || !decoded(lines[i], &path)) {
            LogLine("A request from another launch named no plain path: refused.");
            documents->clear();
            return -1;
        }
        documents->push_back(path);
    }
    return 1;
}

bool HandOverToRunningInstance(const std::string& socketPath, const std::vector<std::string>& documents) {
    const int fd = connectTo(socketPath, 1000);
    if (fd < 0) return false;
    const QByteArray request = encode(documents);
    qsizetype sent = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (sent < request.size()) {
        const ssize_t n = ::send(fd, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
        if ((n < 0 && errno != EAGAIN && errno != EINTR) || left <= 0 || !waitFor(fd, POLLOUT, left)) {
            ::close(fd);
            return false;
        }
    }
    QByteArray answer;
    while (!answer.contains('\n') && waitFor(fd, POLLIN, 5000)) {
        char buffer[64];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        answer.append(buffer, qsizetype(n));
    }
    ::close(fd);
    return answer.startsWith("ok");
}

bool ListenForOtherInstances(const std::string& socketPath,
                             std::function<void(const std::vector<std::string>&)> onRequest) {
    StopListeningForOtherInstances();
    sockaddr_un a;
    if (!addressOf(socketPath, &a)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    auto bound = [&] { return ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0; };
    if (!bound()) {
        // A socket file with nobody behind it is what an ended instance leaves.
        const bool inUse = errno == EADDRINUSE;
        const int probe = inUse ? connectTo(socketPath, 200) : -1;
        const bool replace = inUse && probe < 0;
        if (probe >= 0) ::close(probe);
        if (!replace || ::unlink(socketPath.c_str()) != 0 || !bound()) {
            ::close(fd);
            return false;
        }
    }
    // Only this user reaches it: the mode is set before anyone can connect.
    if (::chmod(socketPath.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        ::unlink(socketPath.c_str());
        return false;
    }
    auto* server = new Server;
    server->fd = fd;
    server->path = socketPath;
    server->onRequest = std::move(onRequest);
    server->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(server->notifier.get(), &QSocketNotifier::activated, [server] { server->accept(); });
    g_server = server;
    return true;
}

void StopListeningForOtherInstances() {
    delete g_server;
    g_server = nullptr;
}

}  // namespace plat
