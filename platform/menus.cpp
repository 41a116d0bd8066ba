// Menus of the interface files as objects, over QMenu.
#include "platform/menus.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "platform/interface_internal.h"

namespace plat {

namespace {

PopUpResponder g_responder;

uint32_t commandOf(const QAction* a) {
    QString cmd = a->property("command").toString();
    if (cmd.size() < 4) return 0;
    return FourCCFromText(cmd.left(4).toStdString());
}

std::vector<std::string> titlesOf(const QMenu* m) {
    std::vector<std::string> out;
    for (const QAction* a : m->actions()) out.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    return out;
}

}  // namespace

struct Menu {
    QMenu* menu = nullptr;
};

bool detail::PopUpResponderAnswer(const std::vector<std::string>& items, int x, int y, int* answer) {
    if (!g_responder) return false;
    int r = g_responder(items, x, y);
    *answer = (r >= 0 && r < int(items.size()) && items[size_t(r)] != "-") ? r : -1;
    return true;
}

void SetPopUpResponder(PopUpResponder responder) { g_responder = std::move(responder); }

Menu* NewMenu() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    return new Menu{new QMenu};
}

Menu* MenuFromInterface(const std::string& file, const std::string& name) {
    std::unique_ptr<QWidget> top = detail::LoadInterfaceFile(file);
    if (!top) return nullptr;
    QString qname = QString::fromStdString(name);
    QMenu* found = top->objectName() == qname ? qobject_cast<QMenu*>(top.get()) : top->findChild<QMenu*>(qname);
    if (!found) return nullptr;
    // A copy of the items: the file's widgets go with it.
    Menu* m = NewMenu();
    if (!m) return nullptr;
    m->menu->setTitle(found->title());
    for (QAction* a : found->actions()) {
        if (a->isSeparator()) {
            m->menu->addSeparator();
            continue;
        }
        QAction* b = m->menu->addAction(a->text());
        b->setProperty("command", a->property("command"));
        b->setEnabled(a->isEnabled());
        b->setCheckable(a->isCheckable());
        b->setChecked(a->isChecked());
    }
    return m;
}

void DisposeMenu(Menu* m) {
    if (!m) return;
    delete m->menu;
    delete m;
}

int MenuItemCount(const Menu* m) { return m ? int(m->menu->actions().size()) : 0; }

MenuItemInfo MenuItemAt(const Menu* m, int index) {
    MenuItemInfo info;
    if (!m || index < 0 || index >= MenuItemCount(m)) return info;
    const QAction* a = m->menu->actions()[index];
    info.title = a->isSeparator() ? "-" : a->text().toStdString();
    info.command = commandOf(a);
    info.enabled = a->isEnabled();
    info.checked = a->isChecked();
    return info;
}

int AppendMenuItem(Menu* m, const std::string& title, uint32_t command) {
    if (!m) return -1;
    if (title == "-") {
        m->menu->addSeparator();
    } else {
        QAction* a = m->menu->addAction(QString::fromStdString(title));
        if (command) a->setProperty("command", QString::fromStdString(FourCCText(command)));
    }
    return MenuItemCount(m) - 1;
}

void DeleteMenuItems(Menu* m, int first, int count) {
    if (!m || first < 0) return;
    QList<QAction*> actions = m->menu->actions();
    int end = count < 0 ? int(actions.size()) : std::min(int(actions.size()), first + count);
    for (int i = first; i < end; ++i) {
        m->menu->removeAction(actions[i]);
        delete actions[i];
    }
}

void EnableMenuItem(Menu* m, int index, bool enable) {
    if (m && index >= 0 && index < MenuItemCount(m)) m->menu->actions()[index]->setEnabled(enable);
}

void CheckMenuItem(Menu* m, int index, bool checked) {
    if (!m || index < 0 || index >= MenuItemCount(m)) return;
    QAction* a = m->menu->actions()[index];
    a->setCheckable(true);
    a->setChecked(checked);
}

int PopUpMenuObjectAt(Menu* m, int x, int y, int initial) {
    if (!m || MenuItemCount(m) == 0) return -1;
    int chosen = -1;
    if (!detail::PopUpResponderAnswer(titlesOf(m->menu), x, y, &chosen)) {
        if (!HasDisplay()) return -1;  // nobody to choose
        QList<QAction*> actions = m->menu->actions();
        QAction* at = (initial >= 0 && initial < int(actions.size())) ? actions[initial] : nullptr;
        QAction* hit = m->menu->exec(QPoint(x, y), at);
        chosen = hit ? int(actions.indexOf(hit)) : -1;
    }
    if (chosen >= 0 && !m->menu->actions()[chosen]->isEnabled()) chosen = -1;
    if (chosen < 0) return -1;
    if (uint32_t code = commandOf(m->menu->actions()[chosen])) {
        Event ev(kEventClassCommand, kEventCommandProcess);
        ev.set(kParamDirectObject, code);
        ev.set(kParamKeyModifiers, CurrentModifiers());
        PostEventToTarget(ev, ApplicationTarget(), Priority::High);
    }
    return chosen;
}

}  // namespace plat
