#include "platform/frames.h"

#include <QMainWindow>
#include <QMenuBar>

#include "platform/windows_internal.h"

namespace plat {

void SetMenuBarVisible(Window* w, bool visible) {
    if (!IsValidWindow(w)) return;
    if (auto* mw = qobject_cast<QMainWindow*>(w->widget))
        if (QMenuBar* bar = mw->menuWidget() ? qobject_cast<QMenuBar*>(mw->menuWidget()) : nullptr)
            bar->setVisible(visible);
}

bool IsMenuBarVisible(const Window* w) {
    if (!IsValidWindow(w)) return false;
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

}  // namespace plat
