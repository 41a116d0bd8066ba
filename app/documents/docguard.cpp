#include "documents/docguard.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system.h"

namespace {

constexpr char kLockHeading[] = "vornik document lock";

std::string gHeld;  // the document whose lock is ours
std::string gStampPath;
DISKSTAMP gStamp;

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}
std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string UserName()
{
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && *pw->pw_name)
        return pw->pw_name;
    if (const char* user = std::getenv("USER"); user && *user)
        return user;
    return "uid " + std::to_string(::getuid());
}

std::string HostName()
{
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0 || !host[0])
        return "localhost";
    return host;
}

// One line of the lock's text holds no line break.
std::string OneLine(std::string s)
{
    for (char& c : s)
        if (c == '\n' || c == '\r')
            c = ' ';
    return s;
}

std::string LockText()
{
    return std::string(kLockHeading) + "\nuser=" + OneLine(UserName()) + "\nhost=" + OneLine(HostName()) +
           "\npid=" + std::to_string(::getpid()) + "\nsince=" + std::to_string(int64_t(std::time(nullptr))) + "\n";
}

// The lock's text, at most a few kilobytes; empty when there is none or it cannot be read.
std::string ReadLock(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::string();
    std::string text;
    char buffer[1024];
    for (ssize_t n; text.size() < 4096 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    ::close(fd);
    return text;
}

bool Ours(const DOCLOCKHOLDER& h) { return h.pid == ::getpid() && h.host == HostName(); }

bool Stale(const DOCLOCKHOLDER& h)
{
    return h.host == HostName() && (h.pid <= 0 || (::kill(pid_t(h.pid), 0) != 0 && errno == ESRCH));
}

void Release()
{
    if (gHeld.empty())
        return;
    const std::string lock = DocGuard_LockPath(gHeld);
    DOCLOCKHOLDER h;
    // Only our own lock goes: one another program took over meanwhile is its own.
    if (DocGuard_ParseLock(ReadLock(lock), &h) && Ours(h))
        ::unlink(lock.c_str());
    gHeld.clear();
}

// Made new: a lock another program made at the same moment wins, and the open that follows is told of it.
bool Create(const std::string& lock)
{
    const int fd = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return false;
    const std::string text = LockText();
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    if (!written)
        ::unlink(lock.c_str());
    return written;
}

}  // namespace

std::string DocGuard_LockPath(const std::string& document)
{
    // The document's own name is a file name already; the lock's stays hidden whatever it begins with.
    std::string name = NameOf(document);
    for (char& c : name)
        if (c == '/')
            c = '-';
    return FolderOf(document) + "/.~lock." + name + "#";
}

bool DocGuard_ParseLock(const std::string& text, DOCLOCKHOLDER* h)
{
    *h = DOCLOCKHOLDER{};
    if (text.rfind(std::string(kLockHeading) + "\n", 0) != 0)
        return false;
    bool pid = false;
    for (size_t at = sizeof kLockHeading; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        char* stop = nullptr;
        if (key == "user") {
            h->user = value;
        } else if (key == "host") {
            h->host = value;
        } else if (key == "pid") {
            h->pid = std::strtoll(value.c_str(), &stop, 10);
            pid = stop && *stop == 0 && !value.empty();
        } else if (key == "since") {
            h->since = std::strtoll(value.c_str(), &stop, 10);
        }
    }
    return pid && !h->host.empty();
}

bool DocGuard_HeldElsewhere(const std::string& document, DOCLOCKHOLDER* holder)
{
    const std::string text = ReadLock(DocGuard_LockPath(document));
    if (text.empty())
        return false;
    // A lock this program cannot read (cut short by a crash while it was written) holds nobody.
    DOCLOCKHOLDER h;
    if (!DocGuard_ParseLock(text, &h) || Ours(h) || Stale(h))
        return false;
    if (holder)
        *holder = h;
    return true;
}

void DocGuard_Hold(const std::string& document)
{
    if (document == gHeld)
        return;
    Release();
    if (document.empty())
        return;
    static const bool atEnd = std::atexit(Release) == 0;
    (void)atEnd;
    const std::string lock = DocGuard_LockPath(document);
    if (!Create(lock)) {
        // A stale lock, one that cannot be read, or our own is taken over.
        if (errno != EEXIST || DocGuard_HeldElsewhere(document, nullptr))
            return;
        ::unlink(lock.c_str());
        if (!Create(lock))
            return;
    }
    gHeld = document;
    plat::LogLine("Document locked: " + lock);
}

const std::string& DocGuard_Held() { return gHeld; }

DISKSTAMP DocGuard_StampOf(const std::string& path)
{
    DISKSTAMP s;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return s;
    s.exists = true;
    s.device = uint64_t(st.st_dev);
    s.inode = uint64_t(st.st_ino);
    s.size = int64_t(st.st_size);
    s.modifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

void DocGuard_NoteOnDisk(const std::string& path)
{
    gStampPath = path;
    gStamp = DocGuard_StampOf(path);
}

bool DocGuard_ChangedOnDisk(const std::string& path)
{
    const DISKSTAMP now = DocGuard_StampOf(path);
    if (!now.exists || now.size == 0)
        return false;
    return path != gStampPath || !(now == gStamp);
}
