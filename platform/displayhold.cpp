// The display held for the program alone while it makes a whole arrangement of windows (see DisplayHold).
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/windows.h"
#include "platform/windows_internal.h"

namespace plat {

namespace {

// The hold now on, and the thread that ends it at its limit: a hold must not outlast its work, whatever the program
// does meanwhile (the connection takes requests from any thread).
struct Hold {
    std::mutex mutex;
    std::condition_variable ended;
    xcb_connection_t* connection = nullptr;  // while the display is held
    std::thread limit;
};

// Never destroyed: a program ended by exit() from within a hold must not meet a thread still joinable.
Hold& hold() {
    static Hold* h = new Hold;
    return *h;
}

// Lets the display serve the other clients again; false when it was not held. Called with the hold's mutex taken.
bool release(Hold& h) {
    if (!h.connection) return false;
    xcb_ungrab_server(h.connection);
    xcb_flush(h.connection);
    h.connection = nullptr;
    h.ended.notify_all();
    return true;
}

}  // namespace

DisplayHold::DisplayHold(double limitSeconds) {
    Hold& h = hold();
    xcb_connection_t* c = XcbConnection();
    if (!c || limitSeconds <= 0) return;
    std::unique_lock<std::mutex> lock(h.mutex);
    if (h.connection || h.limit.joinable()) return;  // one hold at a time
    xcb_grab_server(c);
    // Held once the display has taken the request, before any other client's request that follows.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    h.connection = c;
    holds_ = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    h.limit = std::thread([&h, end] {
        std::unique_lock<std::mutex> waiting(h.mutex);
        if (!h.ended.wait_until(waiting, end, [&h] { return h.connection == nullptr; })) release(h);
    });
}

DisplayHold::~DisplayHold() {
    if (!holds_) return;
    Hold& h = hold();
    std::thread limit;
    {
        std::lock_guard<std::mutex> lock(h.mutex);
        release(h);
        limit.swap(h.limit);
    }
    if (limit.joinable()) limit.join();
}

void EndDisplayHold() {
    Hold& h = hold();
    std::lock_guard<std::mutex> lock(h.mutex);
    release(h);
}

}  // namespace plat
