/*
 * Writes a report with the signal number and call stack when a fatal signal ends the process, and
 * starts the desktop's mail composer on request. InstallCrashReports works out the folder and
 * copies it into a fixed buffer up front, so that the handler needs no string allocation. The
 * handler builds the file name on its own stack from that buffer, writes the report with plain
 * system calls and raises the signal again. ComposeMail shares no state with the rest.
 */
#include "platform/crashlog.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

#include "platform/system.h"

namespace plat {

namespace {

char g_folder[1024];

// Writes the decimal digits of v (at least `width` of them) into out; answers the end.
char* digits(char* out, long v, int width) {
    // Digits are produced lowest first and then copied out in reverse. With v = 7 and width 2, tmp
    // holds "70" and out receives "07". No terminator is written.
    char tmp[24];
    int n = 0;
    if (v < 0) v = 0;
    do {
        tmp[n++] = char('0' + v % 10);
        v /= 10;
    } while (v > 0 && n < 20);
    while (n < width) tmp[n++] = '0';
    while (n > 0) *out++ = tmp[--n];
    return out;
}

void put(int fd, const char* text) {
    ssize_t r = ::write(fd, text, std::strlen(text));
    (void)r;
}

// Only calls that a signal handler may make, but for the call stack (whose library is loaded beforehand).
void onFatal(int sig) {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    // The time in the file name is UTC.
    gmtime_r(&now, &t);
    // The folder is at most 1023 characters, and the name adds 31 and a terminator, so the path
    // fits.
    char path[1200];
    char* p = path;
    size_t n = std::strlen(g_folder);
    std::memcpy(p, g_folder, n);
    p += n;
    const char* name = "/Vornik ";
    std::memcpy(p, name, 8);
    p += 8;
    p = digits(p, t.tm_year + 1900, 4), *p++ = '-';
    p = digits(p, t.tm_mon + 1, 2), *p++ = '-';
    p = digits(p, t.tm_mday, 2), *p++ = '-';
    p = digits(p, t.tm_hour, 2), p = digits(p, t.tm_min, 2), p = digits(p, t.tm_sec, 2);
    // Seven bytes take in the terminating zero, which ends the path.
    std::memcpy(p, ".crash", 7);
    ::mkdir(g_folder, 0700);
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
        char line[64];
        char* q = line;
        const char* head = "vornik ended by signal ";
        std::memcpy(q, head, std::strlen(head));
        q = digits(q + std::strlen(head), sig, 1);
        *q++ = '\n';
        *q = 0;
        put(fd, line);
        put(fd, "Call stack:\n");
        void* frames[64];
        backtrace_symbols_fd(frames, backtrace(frames, 64), fd);
        ::close(fd);
    }
    // The signal is blocked while its handler runs, so the raised one stays pending and ends the
    // process by its default action on return.
    signal(sig, SIG_DFL);
    raise(sig);
}

}  // namespace

std::string CrashReportsFolder() {
    std::string state = StateFolder();
    return state.empty() ? std::string() : state + "/DiagnosticReports";
}

void InstallCrashReports() {
    const std::string folder = CrashReportsFolder();
    // With no folder, or one too long for the buffer, no handlers are installed.
    if (folder.empty() || folder.size() >= sizeof g_folder) return;
    std::memcpy(g_folder, folder.c_str(), folder.size() + 1);
    void* warm[2];
    backtrace(warm, 2);  // loads the unwinder now, not inside the handler
    struct sigaction sa {};
    sa.sa_handler = onFatal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    for (int sig : {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE}) sigaction(sig, &sa, nullptr);
}

bool ComposeMail(const std::string& to, const std::string& cc, const std::string& subject, const std::string& body,
                 const std::vector<std::string>& attachments) {
    QStringList args;
    args << "--utf8" << "--subject" << QString::fromStdString(subject) << "--body" << QString::fromStdString(body);
    if (!cc.empty()) args << "--cc" << QString::fromStdString(cc);
    for (const std::string& a : attachments) args << "--attach" << QString::fromStdString(a);
    if (!to.empty()) args << QString::fromStdString(to);
    // Arguments are handed over as they are: no shell reads them.
    return QProcess::startDetached("xdg-email", args);
}

}  // namespace plat
