/*
 * Shows or hides a window's menu bar and controls how the window may be sized; the fixed-size
 * state lives in a dynamic property on the widget, which SetWindowResizable writes and the query
 * and frame placement read back.
 */
#include "platform/frames.h"

#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>

#include <algorithm>

#include "platform/windows_internal.h"

namespace plat {

void SetMenuBarVisible(Window* w, bool visible) {
    if (!IsValidWindow(w)) return;
    if (auto* mw = qobject_cast<QMainWindow*>(w->widget))
        if (QMenuBar* bar = mw->menuWidget() ? qobject_cast<QMenuBar*>(mw->menuWidget()) : nullptr)
            bar->setVisible(visible);
    if (w->widget->layout()) w->widget->layout()->activate();
}

bool IsMenuBarVisible(const Window* w) {
    if (!IsValidWindow(w)) return false;
    // isHidden is the bar's own flag, so a bar in a window that is not on screen yet still counts
    // as visible.
    if (auto* mw = qobject_cast<QMainWindow*>(w->widget))
        if (QWidget* bar = mw->menuWidget()) return !bar->isHidden();
    return false;
}

void SetWindowResizable(Window* w, bool resizable) {
    if (!IsValidWindow(w) || !w->widget->isWindow()) return;
    w->widget->setProperty("vornik.fixedsize", !resizable);
    if (resizable) {
        w->widget->setMinimumSize(0, 0);
        w->widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        w->widget->setFixedSize(w->widget->size());
    }
}

bool IsWindowResizable(const Window* w) {
    return IsValidWindow(w) && !w->widget->property("vornik.fixedsize").toBool();
}

void SetWindowFrameBounds(Window* w, const Rect& frame) {
    if (!IsValidWindow(w)) return;
    QWidget* wd = w->widget;
    if (!wd->isWindow()) {
        wd->setGeometry(frame.left, frame.top, std::max(1, frame.width()), std::max(1, frame.height()));
        return;
    }
    // The decorations are what the frame has beyond the widget's own geometry.
    QRect f = wd->frameGeometry(), g = wd->geometry();
    // A geometry 800 wide inside a frame 810 wide gives dw = 10, so a requested frame of 500 makes
    // the widget 490 wide.
    int dw = f.width() - g.width(), dh = f.height() - g.height();
    bool fixed = wd->property("vornik.fixedsize").toBool();
    // Equal minimum and maximum sizes would clamp the resize below, so they are lifted first and
    // fixed again at the new size.
    if (fixed) {
        wd->setMinimumSize(0, 0);
        wd->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    wd->move(frame.left, frame.top);
    wd->resize(std::max(1, frame.width() - dw), std::max(1, frame.height() - dh));
    if (wd->layout()) wd->layout()->activate();
    if (fixed) wd->setFixedSize(wd->size());
}

}  // namespace plat
