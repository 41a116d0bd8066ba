// Menus of the interface files as objects, over QMenu.
#include "platform/menus.h"

#include <vector>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <functional>
#include <map>

#include "platform/windows.h"

#include "platform/interface_internal.h"

namespace plat {

namespace {

PopUpResponder g_responder;

uint32_t commandOf(const QAction* a) {
    QString cmd = a->property("command").toString();
    if (cmd.isEmpty()) return 0;  // shorter codes ("new " without its trailing blank) are padded
    return FourCCFromText(cmd.left(4).toStdString());
}

QByteArray propertyName(uint32_t tag) { return QByteArray("xwkr_") + QByteArray::fromStdString(FourCCText(tag)); }

std::vector<std::string> titlesOf(const QMenu* m) {
    std::vector<std::string> out;
    for (const QAction* a : m->actions()) out.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    return out;
}

}  // namespace

struct Menu {
    QMenu* menu = nullptr;
    bool owned = true;
    std::vector<Menu*> subs{};  // submenus taken over
};

namespace {

// Tells the program of a menu's step (opening, an item targeted, closing); defined with the menus of the bar.
void sendMenuEvent(Menu* m, uint32_t kind, int item = -1, uint32_t command = 0);

// Posts the command of a chosen item, with the item's properties.
void postChosen(const QAction* a) {
    uint32_t code = commandOf(a);
    if (!code) return;
    Event ev(kEventClassCommand, kEventCommandProcess);
    ev.set(kParamDirectObject, code);
    ev.set(kParamKeyModifiers, CurrentModifiers());
    for (const QByteArray& name : a->dynamicPropertyNames())
        if (name.startsWith("xwkr_") && name.size() == 9)
            ev.set(FourCCFromText(name.mid(5).toStdString()), int32_t(a->property(name.constData()).toInt()));
    PostEventToTarget(ev, ApplicationTarget(), Priority::High);
}

}  // namespace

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

void SetMenuTitle(Menu* m, const std::string& titleUtf8) {
    if (m) m->menu->setTitle(QString::fromStdString(titleUtf8));
}

namespace {

// A copy of the file's menu, its title, number and items, its submenus copied as the items' own.
Menu* copyOfMenu(const QMenu* found) {
    Menu* m = NewMenu();
    if (!m) return nullptr;
    m->menu->setTitle(found->title());
    m->menu->setProperty("menuId", found->property("menuId"));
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
        if (a->menu())
            if (Menu* sub = copyOfMenu(a->menu())) SetMenuItemSubmenuOwned(m, MenuItemCount(m) - 1, sub);
    }
    return m;
}

}  // namespace

Menu* MenuFromInterface(const std::string& file, const std::string& name) {
    std::unique_ptr<QWidget> top = detail::LoadInterfaceFile(file);
    if (!top) return nullptr;
    QString qname = QString::fromStdString(name);
    QMenu* found = top->objectName() == qname ? qobject_cast<QMenu*>(top.get()) : top->findChild<QMenu*>(qname);
    if (!found) return nullptr;
    // A copy: the file's widgets go with it.
    return copyOfMenu(found);
}

void DisposeMenu(Menu* m) {
    if (!m || !m->owned) return;
    for (Menu* sub : m->subs) delete sub;  // their QMenus are children of this one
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
    info.checkable = a->isCheckable();
    info.statusTip = a->statusTip().toStdString();
    return info;
}

std::string MenuLiteral(const std::string& textUtf8) {
    std::string literal;
    for (char c : textUtf8) literal += c == '&' ? std::string("&&") : std::string(1, c);
    return literal;
}

// Each mark "&" that underlines the next letter goes, "&&" stands for "&".
std::string MenuItemShownTitle(const Menu* m, int index) {
    const std::string text = MenuItemAt(m, index).title;
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        else if (text[i] == '&') continue;
        shown += text[i];
    }
    return shown;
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

void SetMenuItemProperty(Menu* m, int index, uint32_t tag, int32_t value) {
    if (m && index >= 0 && index < MenuItemCount(m))
        m->menu->actions()[index]->setProperty(propertyName(tag).constData(), value);
}

bool GetMenuItemProperty(const Menu* m, int index, uint32_t tag, int32_t* value) {
    if (!m || index < 0 || index >= MenuItemCount(m)) return false;
    QVariant v = m->menu->actions()[index]->property(propertyName(tag).constData());
    if (!v.isValid()) return false;
    if (value) *value = v.toInt();
    return true;
}

void SetMenuItemStyle(Menu* m, int index, uint32_t style) {
    if (!m || index < 0 || index >= MenuItemCount(m)) return;
    QAction* a = m->menu->actions()[index];
    QFont f = a->font();
    f.setBold((style & 1) != 0);
    f.setItalic((style & 2) != 0);
    f.setUnderline((style & 4) != 0);
    a->setFont(f);
}

void SetMenuItemFolderIcon(Menu* m, int index) {
    if (m && index >= 0 && index < MenuItemCount(m))
        m->menu->actions()[index]->setIcon(QApplication::style()->standardIcon(QStyle::SP_DirIcon));
}

namespace {
void reportShown(QMenu* q);
}

void SetMenuItemSubmenuOwned(Menu* m, int index, Menu* sub) {
    if (!m || !sub || index < 0 || index >= MenuItemCount(m)) return;
    sub->owned = false;
    // A submenu tells the observer what it shows, as the menus of the bar do.
    QObject::connect(sub->menu, &QMenu::aboutToShow, sub->menu, [q = sub->menu] { reportShown(q); });
    sub->menu->setParent(m->menu, sub->menu->windowFlags());
    m->menu->actions()[index]->setMenu(sub->menu);
    m->subs.push_back(sub);
}

void CheckMenuItem(Menu* m, int index, bool checked) {
    if (!m || index < 0 || index >= MenuItemCount(m)) return;
    QAction* a = m->menu->actions()[index];
    // Only an item with a checked state shows a check box: one that the interface file makes checkable, or one
    // that comes to be checked.
    if (checked) a->setCheckable(true);
    a->setChecked(checked);
}

namespace {
void reportShown(QMenu* q);
}

namespace {
int g_lastSubmenuItem = -1;
}

int PopUpMenuLastSubmenuItem() { return g_lastSubmenuItem; }

int PopUpMenuObjectAt(Menu* m, int x, int y, int initial) {
    g_lastSubmenuItem = -1;
    if (!m || MenuItemCount(m) == 0) return -1;
    int chosen = -1;
    if (!detail::PopUpResponderAnswer(titlesOf(m->menu), x, y, &chosen)) {
        if (!HasDisplay()) return -1;  // nobody to choose
        QList<QAction*> actions = m->menu->actions();
        QAction* at = (initial >= 0 && initial < int(actions.size())) ? actions[initial] : nullptr;
        // A pop-up tells the observer what it shows, as the menus of the bar do.
        QMenu* q = m->menu;
        q->setProperty("vornikInitial", QVariant::fromValue(static_cast<QObject*>(at)));
        std::vector<QMetaObject::Connection> shown;
        shown.push_back(QObject::connect(q, &QMenu::aboutToShow, q, [q] { reportShown(q); }));
        // The item under the pointer reaches the program as a targeted item, as in the menus of the bar, so that
        // it can say what the item does.
        shown.push_back(QObject::connect(q, &QMenu::hovered, q, [m](QAction* a) {
            const int index = int(m->menu->actions().indexOf(a));
            if (index >= 0) sendMenuEvent(m, kEventMenuTargetItem, index, commandOf(a));
        }));
        for (QAction* a : actions)  // its submenus too, as they open
            if (QMenu* sub = a->menu())
                shown.push_back(QObject::connect(sub, &QMenu::aboutToShow, sub, [sub] { reportShown(sub); }));
        QAction* hit = m->menu->exec(QPoint(x, y), at);
        q->setProperty("vornikInitial", QVariant());
        for (const QMetaObject::Connection& c : shown) QObject::disconnect(c);
        chosen = hit ? int(actions.indexOf(hit)) : -1;
        if (hit && chosen < 0) {  // an item of a submenu: the index is that of the item holding it
            for (int i = 0; i < int(actions.size()); ++i)
                if (actions[i]->menu() && actions[i]->menu()->actions().contains(hit)) {
                    chosen = i;
                    g_lastSubmenuItem = int(actions[i]->menu()->actions().indexOf(hit));
                }
            if (hit->isEnabled()) postChosen(hit);
            return chosen;
        }
    }
    if (chosen >= 0 && !m->menu->actions()[chosen]->isEnabled()) chosen = -1;
    if (chosen < 0) return -1;
    postChosen(m->menu->actions()[chosen]);
    return chosen;
}

namespace {

std::map<QMenu*, Menu*> g_barMenus;
std::vector<Menu*> g_barOrder;
QPointer<QMenuBar> g_bar;
QPointer<QWidget> g_beforeBar;  // the widget that had the keys when the bar took them
MenuShownObserver g_shownObserver;

Rect globalRect(const QWidget* w, const QRect& r) {
    QPoint at = w->mapToGlobal(r.topLeft());
    return Rect{at.x(), at.y(), at.x() + r.width(), at.y() + r.height()};
}

// Tells the observer what a shown menu holds and where, once the menu has laid its items out.
void reportShown(QMenu* q) {
    QPointer<QMenu> menu(q);
    QTimer::singleShot(0, [menu] {
        if (!menu || !menu->isVisible() || !g_shownObserver) return;
        std::vector<ShownMenuItem> items;
        for (QAction* a : menu->actions()) {
            if (!a->isVisible()) continue;
            ShownMenuItem item;
            item.separator = a->isSeparator();
            item.title = item.separator ? "-" : a->text().remove('&').toStdString();
            item.command = commandOf(a);
            item.enabled = a->isEnabled();
            item.submenu = a->menu() != nullptr;
            item.checked = a->isCheckable() && a->isChecked();
            item.help = a->property("vornikHelp").toString().toStdString();
            item.current = menu->property("vornikInitial").value<QObject*>() == a;
            item.place = globalRect(menu, menu->actionGeometry(a));
            items.push_back(item);
        }
        g_shownObserver(menu->title().remove('&').toStdString(), items);
    });
}

void sendMenuEvent(Menu* m, uint32_t kind, int item, uint32_t command) {
    Event ev(kEventClassMenu, kind);
    ev.set(kParamMenuId, int32_t(GetMenuId(m)));
    ev.set(kParamMenuRef, uint64_t(reinterpret_cast<uintptr_t>(m)));
    if (item >= 0) {
        ev.set(kParamMenuItem, uint32_t(item));
        ev.set(kParamDirectObject, command);
    }
    SendEventToTarget(ev, ApplicationTarget());
}

// Follows the modifier keys while a menu of the bar is open.
class AlternateFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
            auto* k = static_cast<QKeyEvent*>(e);
            auto it = g_barMenus.find(qobject_cast<QMenu*>(o));
            if (it != g_barMenus.end()) UpdateMenuAlternates(it->second, ModifiersOf(k->modifiers()));
        }
        if (e->type() == QEvent::Show && g_shownObserver)
            if (auto* q = qobject_cast<QMenu*>(o)) reportShown(q);
        // A disabled item is never made active, so the menu tells nothing of it; the pointer over it still
        // reaches the program as the targeted item, which then says why it cannot be chosen.
        if (e->type() == QEvent::MouseMove)
            if (auto* q = qobject_cast<QMenu*>(o)) {
                QAction* a = q->actionAt(static_cast<QMouseEvent*>(e)->position().toPoint());
                auto it = g_barMenus.find(q);
                if (a != lastDisabled_ && a && !a->isEnabled() && !a->isSeparator() && !a->menu() &&
                    it != g_barMenus.end()) {
                    const int index = int(q->actions().indexOf(a));
                    if (index >= 0) sendMenuEvent(it->second, kEventMenuTargetItem, index, commandOf(a));
                }
                lastDisabled_ = a && !a->isEnabled() ? a : nullptr;
            }
        return false;
    }

private:
    QPointer<QAction> lastDisabled_;
};

void adopt(QMenu* q) {
    auto* m = new Menu{q, false};
    g_barMenus[q] = m;
    g_barOrder.push_back(m);
    static AlternateFilter* filter = new AlternateFilter(QCoreApplication::instance());
    q->installEventFilter(filter);
    QObject::connect(q, &QMenu::aboutToShow, [m] { PrepareMenuForShow(m); });
    QObject::connect(q, &QMenu::aboutToHide, [m] {
        sendMenuEvent(m, kEventMenuClosed);
        // Closed, every item's key reaches the program again, alternates included: the program decides.
        for (QAction* a : m->menu->actions()) a->setVisible(true);
    });
    // Items the program adds to a menu of the bar (layouts, combinations) post their command when chosen, as the
    // interface file's items do; each by the one menu that holds it (or holds its added submenu).
    QObject::connect(q, &QMenu::triggered, [q](QAction* a) {
        if (!a || a->data().isValid()) return;  // an item of the interface file posts its own command
        QMenu* owner = nullptr;
        for (QObject* o : a->associatedObjects())
            if (auto* mm = qobject_cast<QMenu*>(o)) owner = mm;
        const bool mine = owner == q || (owner && g_barMenus.find(owner) == g_barMenus.end() &&
                                         q->actions().contains(owner->menuAction()));
        if (mine && a->isEnabled()) postChosen(a);
    });
    // A command chosen by the mouse leaves no keyboard navigation of the bar behind: the keys (Escape for the
    // tool the command starts) go where they went before the bar took them, not to the bar.
    QObject::connect(q, &QMenu::triggered, [](QAction*) {
        QTimer::singleShot(0, [] {
            if (!g_bar || QApplication::focusWidget() != g_bar.data()) return;
            if (g_beforeBar && g_beforeBar->window() == g_bar->window()) g_beforeBar->setFocus(Qt::OtherFocusReason);
            else g_bar->window()->setFocus(Qt::OtherFocusReason);
        });
    });
    QObject::connect(q, &QMenu::hovered, [m](QAction* a) {
        int index = int(m->menu->actions().indexOf(a));
        if (index >= 0) sendMenuEvent(m, kEventMenuTargetItem, index, commandOf(a));
    });
    for (QAction* a : q->actions())
        if (a->menu()) adopt(a->menu());
}

QAction* actionAt(const Menu* m, int index) {
    if (!m || index < 0 || index >= int(m->menu->actions().size())) return nullptr;
    return m->menu->actions()[index];
}

}  // namespace

namespace {

std::function<void()> g_fillBar;  // fills the menus of g_bar while they are still empty

// Fills them; false when they were already.
bool fillBar() {
    if (!g_fillBar) return false;
    const std::function<void()> fill = std::move(g_fillBar);
    g_fillBar = nullptr;
    if (!g_bar) return false;
    fill();
    for (QAction* a : g_bar->actions())
        if (a->menu()) adopt(a->menu());
    return true;
}

}  // namespace

namespace detail {
void AdoptMenuBar(QMenuBar* bar, std::function<void()> fillMenus) {
    for (auto& [q, m] : g_barMenus) delete m;
    g_barMenus.clear();
    g_barOrder.clear();
    g_bar = bar;
    g_fillBar = nullptr;
    // The widget that had the keys when the bar took them (Escape after a menu leaves the bar with them).
    static bool watching = false;
    if (!watching) {
        watching = true;
        QObject::connect(qApp, &QApplication::focusChanged, [](QWidget* from, QWidget* to) {
            if (g_bar && to == g_bar.data() && from && !qobject_cast<QMenu*>(from)) g_beforeBar = from;
        });
    }
    if (!fillMenus) {
        for (QAction* a : bar->actions())
            if (a->menu()) adopt(a->menu());
        return;
    }
    // A menu opened before the others are filled fills them all, then opens as they do (its handlers, connected
    // as it is filled, hear nothing of this opening).
    g_fillBar = std::move(fillMenus);
    for (QAction* a : bar->actions())
        if (QMenu* q = a->menu())
            QObject::connect(q, &QMenu::aboutToShow, q, [q] {
                if (!fillBar()) return;
                auto it = g_barMenus.find(q);
                if (it != g_barMenus.end()) PrepareMenuForShow(it->second);
            });
}

void FillMenuBar() { fillBar(); }
}  // namespace detail

void SetMenuShownObserver(MenuShownObserver observer) { g_shownObserver = std::move(observer); }

std::vector<std::pair<std::string, Rect>> MenuBarTitlePlaces() {
    std::vector<std::pair<std::string, Rect>> out;
    if (!g_bar || !g_bar->isVisible()) return out;
    for (QAction* a : g_bar->actions())
        if (a->menu() && a->isVisible())
            out.emplace_back(a->text().remove('&').toStdString(), globalRect(g_bar, g_bar->actionGeometry(a)));
    return out;
}

void PrepareMenuForShow(Menu* m) {
    if (!m) return;
    UpdateMenuAlternates(m, CurrentModifiers());
    sendMenuEvent(m, kEventMenuOpening);
    sendMenuEvent(m, kEventMenuEnableItems);
}

Menu* MenuBarMenu(int menuId) {
    fillBar();
    for (Menu* m : g_barOrder)
        if (GetMenuId(m) == menuId) return m;
    return nullptr;
}

std::vector<Menu*> MenuBarMenus() {
    fillBar();
    return g_barOrder;
}

int GetMenuId(const Menu* m) { return m ? m->menu->property("menuId").toInt() : 0; }

Menu* MenuItemSubmenu(const Menu* m, int index) {
    QAction* a = actionAt(m, index);
    if (!a || !a->menu()) return nullptr;
    auto it = g_barMenus.find(a->menu());
    if (it != g_barMenus.end()) return it->second;
    for (Menu* sub : m->subs)
        if (sub->menu == a->menu()) return sub;
    return nullptr;
}

void SetMenuItemText(Menu* m, int index, const std::string& title) {
    if (QAction* a = actionAt(m, index)) a->setText(QString::fromStdString(title));
}

uint32_t MenuItemAlternate(const Menu* m, int index) {
    QAction* a = actionAt(m, index);
    if (!a || index == 0) return 0;
    QString alt = a->property("alternate").toString();
    return alt == "option" ? kModOption : alt == "control" ? kModControl : 0;
}

void SetMenuItemAlternate(Menu* m, int index, uint32_t modifier) {
    if (QAction* a = actionAt(m, index))
        a->setProperty("alternate", modifier == kModOption ? "option" : modifier == kModControl ? "control" : "");
}

bool IsMenuItemVisible(const Menu* m, int index) {
    QAction* a = actionAt(m, index);
    return a && a->isVisible();
}

namespace {

int ShortcutModifiers(uint32_t modifiers) {
    int combined = 0;
    if (modifiers & kModCmd) combined |= Qt::CTRL;
    if (modifiers & kModShift) combined |= Qt::SHIFT;
    if (modifiers & kModOption) combined |= Qt::ALT;
    if (modifiers & kModControl) combined |= Qt::META;
    return combined;
}

// The keys of the menu glyph codes.
int GlyphKey(int glyph) {
    static const struct {
        int glyph, key;
    } kKeys[] = {{2, Qt::Key_Tab},       {4, Qt::Key_Enter},     {9, Qt::Key_Space},     {11, Qt::Key_Return},
                 {23, Qt::Key_Backspace}, {27, Qt::Key_Escape},  {28, Qt::Key_Delete},   {98, Qt::Key_PageUp},
                 {100, Qt::Key_Left},    {101, Qt::Key_Right},   {102, Qt::Key_Home},    {103, Qt::Key_Help},
                 {104, Qt::Key_Up},      {105, Qt::Key_End},     {106, Qt::Key_Down},    {107, Qt::Key_PageDown},
                 {135, Qt::Key_F13},     {136, Qt::Key_F14},     {137, Qt::Key_F15}};
    if (glyph >= 111 && glyph <= 122) return Qt::Key_F1 + (glyph - 111);
    for (const auto& k : kKeys)
        if (k.glyph == glyph) return k.key;
    return 0;
}

}  // namespace

void SetMenuItemKey(Menu* m, int index, uint32_t keyChar, uint32_t modifiers) {
    QAction* a = actionAt(m, index);
    if (!a) return;
    if (!keyChar) {
        a->setShortcut(QKeySequence());
        return;
    }
    QKeySequence key(QString(QChar(char16_t(keyChar))).toUpper());
    a->setShortcut(key.isEmpty() ? QKeySequence() : QKeySequence(key[0].key() | ShortcutModifiers(modifiers)));
}

void SetMenuItemKeyGlyph(Menu* m, int index, int glyph, uint32_t modifiers) {
    QAction* a = actionAt(m, index);
    if (!a) return;
    const int key = GlyphKey(glyph);
    a->setShortcut(key ? QKeySequence(key | ShortcutModifiers(modifiers)) : QKeySequence());
}

std::string MenuItemKeyText(const Menu* m, int index) {
    QAction* a = actionAt(m, index);
    return a ? a->shortcut().toString(QKeySequence::PortableText).toStdString() : std::string();
}

void UpdateMenuAlternates(Menu* m, uint32_t modifiers) {
    if (!m) return;
    QList<QAction*> actions = m->menu->actions();
    for (int i = 0; i < int(actions.size()); ++i) {
        uint32_t alt = MenuItemAlternate(m, i);
        if (!alt) continue;
        // The head is the nearest item before that is no alternate.
        int head = i - 1;
        while (head > 0 && MenuItemAlternate(m, head)) --head;
        bool held = (modifiers & alt) != 0;
        actions[i]->setVisible(held);
        if (held) actions[head]->setVisible(false);
    }
    for (int i = 0; i < int(actions.size()); ++i) {
        if (MenuItemAlternate(m, i)) continue;
        bool anyShown = false;
        for (int j = i + 1; j < int(actions.size()) && MenuItemAlternate(m, j); ++j) anyShown |= actions[j]->isVisible();
        actions[i]->setVisible(!anyShown);
    }
}

void SetMenuId(Menu* m, int menuId) {
    if (m) m->menu->setProperty("menuId", menuId);
}

void SetMenuItemHelp(Menu* m, int index, const std::string& text) {
    QAction* a = actionAt(m, index);
    if (!a) return;
    // As a paragraph, which the tooltip wraps to its width rather than running it off the screen in one line.
    const QString help = QString::fromStdString(text);
    a->setToolTip(help.isEmpty() ? help : "<p>" + help.toHtmlEscaped() + "</p>");
    a->setProperty("vornikHelp", help);
    m->menu->setToolTipsVisible(true);
}

std::string MenuItemHelp(const Menu* m, int index) {
    QAction* a = actionAt(m, index);
    return a ? a->property("vornikHelp").toString().toStdString() : std::string();
}

std::string MenuItemText(const Menu* m, int index) {
    QAction* a = actionAt(m, index);
    return a ? a->text().toStdString() : std::string();
}

}  // namespace plat
