// Hooks between the event model and the toolkit backend that drives the loop. Not for callers outside platform/.
#pragma once

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace plat::detail {

// Waits until the system's font configuration, loaded on a thread of its own from the start, is ready (loading it
// then when nobody started it).
void WaitForFontConfiguration();

// The connection to the display is lost (the program ends from under its loop): nothing is asked of it any more.
extern bool g_displayLost;
// On X11, `lost` is called when the X library finds the connection to the display lost, before it ends the program.
void WatchDisplayLoss(void (*lost)());

using WakeProc = void (*)();
// Called after every post, from any thread: the loop driver schedules a drain of the queue.
extern WakeProc g_wake;

// A modal session: one of our modal loops or a toolkit dialog run with exec(). While one runs, a busy bracket
// around it lets input through (the modal window is there to be answered), also a bracket begun inside an outer
// session (an alert shown by the work of a dialog's button), and a quit request from outside cancels
// the sessions one by one, the innermost first, with `cancel`; the quit handler runs once the last one has ended,
// so that quitting goes its normal way.
class ModalSession {
public:
    // `window` is the session's window, shown to the modal-window observer once it is on the screen.
    ModalSession(QWidget* window, std::function<void()> cancel);
    ~ModalSession();
    ModalSession(const ModalSession&) = delete;
    ModalSession& operator=(const ModalSession&) = delete;

    std::function<void()> cancel;
    std::shared_ptr<std::string> told;  // the title told to the modal-window observer, for its end
    bool liftedBusy = false;            // the session took the busy bracket's hold off input, to put back at its end
};

}  // namespace plat::detail
