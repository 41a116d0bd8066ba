// Another client of the display, on a connection of its own, for the platform tests that watch what the program does
// to the display's other clients: it owns the clipboard by a window of its own, and asks the display a question.
#pragma once

#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>

class OtherClient {
public:
    OtherClient() : c_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(c_)) return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        const char name[] = "CLIPBOARD";
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr);
        if (r) clipboard_ = r->atom;
        std::free(r);
    }
    ~OtherClient() {
        if (refusing_.joinable()) {
            // A message to its own window wakes the thread that waits for the display's events.
            stop_ = true;
            xcb_client_message_event_t wake{};
            wake.response_type = XCB_CLIENT_MESSAGE;
            wake.format = 32;
            wake.window = window_;
            wake.type = XCB_ATOM_STRING;
            xcb_send_event(c_, 0, window_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&wake));
            xcb_flush(c_);
            refusing_.join();
        }
        xcb_disconnect(c_);
    }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    bool Ready() const { return !xcb_connection_has_error(c_) && clipboard_ != XCB_ATOM_NONE; }
    void Own(bool own) { set(own ? window_ : xcb_window_t(XCB_WINDOW_NONE)); }
    void CloseWindow() {
        xcb_destroy_window(c_, window_);
        sync();
    }

    // A question, asked now; its answer is awaited on a thread (it comes once the display serves this client).
    std::future<void> Ask() {
        const xcb_get_input_focus_cookie_t asked = xcb_get_input_focus(c_);
        xcb_flush(c_);
        return std::async(std::launch::async, [this, asked] { std::free(xcb_get_input_focus_reply(c_, asked, nullptr)); });
    }

    // Owns the clipboard, and answers every request for its contents with nothing, on a thread of its own.
    void OwnAndRefuse() {
        Own(true);
        refusing_ = std::thread([this] {
            while (!stop_) {
                xcb_generic_event_t* e = xcb_wait_for_event(c_);
                if (!e) return;
                if ((e->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
                    const auto* asked = reinterpret_cast<const xcb_selection_request_event_t*>(e);
                    xcb_selection_notify_event_t none{};
                    none.response_type = XCB_SELECTION_NOTIFY;
                    none.time = asked->time;
                    none.requestor = asked->requestor;
                    none.selection = asked->selection;
                    none.target = asked->target;
                    none.property = XCB_ATOM_NONE;
                    xcb_send_event(c_, 0, asked->requestor, XCB_EVENT_MASK_NO_EVENT,
                                   reinterpret_cast<const char*>(&none));
                    xcb_flush(c_);
                }
                std::free(e);
            }
        });
    }

private:
    void set(xcb_window_t owner) {
        xcb_set_selection_owner(c_, owner, clipboard_, XCB_CURRENT_TIME);
        sync();
    }
    void sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }
    xcb_connection_t* c_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_atom_t clipboard_ = XCB_ATOM_NONE;
    std::thread refusing_;
    std::atomic<bool> stop_{false};
};
