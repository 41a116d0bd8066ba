// The loss of the display on X11: the X library calls its I/O error handler, then ends the program. Ours tells the
// loop driver first. (Apart from the loop's file: the X library's names clash with the toolkit's.)
#include <QGuiApplication>

#include <X11/Xlib.h>

#include "platform/events_internal.h"

namespace plat::detail {

namespace {

XIOErrorHandler g_before = nullptr;  // the handler found, which ends the program
void (*g_lost)() = nullptr;

int onIOError(Display* display) {
    if (g_lost) g_lost();
    return g_before ? g_before(display) : 0;
}

}  // namespace

void WatchDisplayLoss(void (*lost)()) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display() || g_lost) return;
    g_lost = lost;
    g_before = XSetIOErrorHandler(onIOError);
}

}  // namespace plat::detail
