// The desktop the whole-process benches start on: a window manager on the bench's display, as a user's desktop has
// one, so that the program's windows go through its exchanges (mapping, focus, stacking).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace bench {

// openbox on the display while it lives, once it manages windows (it sets the supporting-check window on the root).
class WindowManager {
public:
    WindowManager()
    {
        pid_ = fork();
        if (pid_ == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            setpgid(0, 0);
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 100 && pid_ > 0; ++i) {
            if (FILE* p = popen("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null", "r")) {
                char buffer[256] = {};
                const bool managing = std::fgets(buffer, sizeof buffer, p) && std::strstr(buffer, "window id");
                pclose(p);
                if (managing) {
                    ready_ = true;
                    break;
                }
            }
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            usleep(100000);
        }
    }
    ~WindowManager()
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    bool Ready() const { return ready_; }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

// `command`'s first line of output, empty when it printed none.
inline std::string FirstLine(const std::string& command)
{
    std::string line;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512] = {};
        if (std::fgets(buffer, sizeof buffer, p))
            line = buffer;
        pclose(p);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

// The place of window `window` (an X window id) on the screen, its content's left, top, width and height; false when
// it has none.
inline bool WindowPlace(const std::string& window, int* x, int* y, int* w, int* h)
{
    const std::string geometry =
        FirstLine("xdotool getwindowgeometry " + window + " 2>/dev/null | tr -d '\\n' | sed 's/.*Position: "
                  "\\([0-9]*\\),\\([0-9]*\\).*Geometry: \\([0-9]*\\)x\\([0-9]*\\).*/\\1 \\2 \\3 \\4/'");
    return std::sscanf(geometry.c_str(), "%d %d %d %d", x, y, w, h) == 4;
}

}  // namespace bench
