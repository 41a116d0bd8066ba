// The menu bar of an interface file, read by itself. The designer loader parses the whole file into a tree of its
// own, then makes every widget and action of it through the meta-object system; a menu bar needs only its menus and
// the items they show. This reader makes just those, as the loader makes them: the same names, properties (set in
// the file's order), items in order, separators, submenus and menu actions. A bar holding anything else (another
// kind of widget, a property of another type, an action group) is not read here: the caller leaves it to the loader.
// The text is read into plain records first (on any thread: no object is made), then the records are made into the
// bar's objects on the application's thread: the bar with its menus' titles, then the menus' items.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QXmlStreamReader>

#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/interface_internal.h"

namespace plat::detail {

namespace {

struct Property {
    QByteArray name;
    QVariant value;
};
using Properties = std::vector<Property>;

// A menu (or the bar) of the file, before it is made.
struct MenuRecord {
    QString name;
    Properties properties;
    std::vector<QString> items;                    // the names of its <addaction> elements, in order
    std::vector<std::unique_ptr<MenuRecord>> subs;  // the menus inside it
};

}  // namespace

// What the file says of the bar: its menus and the actions of the file by name.
struct MenuBarRecord {
    std::unique_ptr<MenuRecord> bar;
    QHash<QString, Properties> actions;
};

namespace {

class Reader {
public:
    Reader(const QByteArray& text, const QString& barName) : xml_(text), barName_(barName) {}

    // The bar, or null when the file has none of that name or holds something this reader does not make.
    std::unique_ptr<MenuBarRecord> read() {
        while (!xml_.atEnd() && ok_) {
            xml_.readNext();
            if (!xml_.isStartElement()) continue;
            if (xml_.name() == u"widget") readWidget();
            else if (xml_.name() == u"action") readAction();
            else if (xml_.name() == u"actiongroup") fail();  // a bar may show a group's actions
            // The root element and the file's other parts (its class name, resources, connections) are passed.
        }
        if (xml_.hasError() || !ok_ || !bar_) return nullptr;
        auto record = std::make_unique<MenuBarRecord>();
        record->bar = std::move(bar_);
        record->actions = std::move(actions_);
        return record;
    }

private:
    QXmlStreamReader xml_;
    QString barName_;
    bool ok_ = true;
    std::unique_ptr<MenuRecord> bar_;
    QHash<QString, Properties> actions_;

    void fail() { ok_ = false; }

    // On a <property>: its value when it is a string, a number or a truth value.
    void readProperty(Properties& out) {
        Property p{xml_.attributes().value(QLatin1String("name")).toUtf8(), QVariant()};
        int values = 0;
        while (ok_ && xml_.readNextStartElement()) {
            const QStringView tag = xml_.name();
            const QString text = xml_.readElementText();
            ++values;
            if (tag == u"string") {
                p.value = text;
            } else if (tag == u"number") {
                bool good = false;
                const int n = text.toInt(&good);
                if (!good) fail();
                p.value = n;
            } else if (tag == u"bool") {
                if (text != u"true" && text != u"false") fail();
                p.value = text == u"true";
            } else {
                fail();
            }
        }
        if (values != 1 || p.name.isEmpty()) fail();
        if (ok_) out.push_back(std::move(p));
    }

    // On an <action>: its properties, for the menus that show it.
    void readAction() {
        const QString name = xml_.attributes().value(QLatin1String("name")).toString();
        Properties properties;
        while (ok_ && xml_.readNextStartElement()) {
            if (xml_.name() == u"property") readProperty(properties);
            else fail();
        }
        if (name.isEmpty()) fail();
        actions_[name] = std::move(properties);  // of two of one name, the later is shown, as with the loader
    }

    // On a <widget>: the bar asked for is taken whole; the others are searched for it and for actions.
    void readWidget() {
        const QXmlStreamAttributes a = xml_.attributes();
        if (a.value(QLatin1String("class")) == u"QMenuBar" && a.value(QLatin1String("name")) == barName_) {
            if (bar_) return fail();  // two bars of that name: the loader's choice is left to it
            bar_ = readMenu(a.value(QLatin1String("name")).toString());
            return;
        }
        while (ok_ && xml_.readNextStartElement()) {
            if (xml_.name() == u"widget") readWidget();
            else if (xml_.name() == u"action") readAction();
            else if (xml_.name() == u"actiongroup") fail();  // a bar may show a group's actions
            else xml_.skipCurrentElement();
        }
    }

    // On the bar or one of its menus.
    std::unique_ptr<MenuRecord> readMenu(const QString& name) {
        auto m = std::make_unique<MenuRecord>();
        m->name = name;
        while (ok_ && xml_.readNextStartElement()) {
            const QStringView tag = xml_.name();
            if (tag == u"property") {
                readProperty(m->properties);
            } else if (tag == u"addaction") {
                m->items.push_back(xml_.attributes().value(QLatin1String("name")).toString());
                xml_.skipCurrentElement();
            } else if (tag == u"widget" && xml_.attributes().value(QLatin1String("class")) == u"QMenu") {
                m->subs.push_back(readMenu(xml_.attributes().value(QLatin1String("name")).toString()));
            } else {
                fail();
            }
        }
        return m;
    }
};

// Makes the bar of a record, in the loader's order: its titles, then (at once, or later) its menus' items.
class Maker {
public:
    explicit Maker(std::shared_ptr<const MenuBarRecord> record) : record_(std::move(record)) {}

    static void apply(QObject* o, const Properties& properties) {
        for (const Property& p : properties) o->setProperty(p.name.constData(), p.value);
    }

    // The bar with its menus, each empty until fillMenus. A menu tells of its items' hovering and choosing (its
    // hovered and triggered signals, by which the program shows an item's help and hears a choice) only for the
    // actions that a menu bar does not own as they are added to it: the loader's belong to its top widget then. The
    // items are made in a holder of their own, then given to the bar once every menu has them.
    QMenuBar* titles() {
        bar_ = new QMenuBar;
        bar_->setObjectName(record_->bar->name);
        apply(bar_, record_->bar->properties);
        holder_ = new QObject(bar_);
        for (const auto& sub : record_->bar->subs) {
            auto* q = new QMenu(bar_);
            q->setObjectName(sub->name);
            apply(q, sub->properties);
            empty_.push_back({q, sub.get()});
        }
        items(bar_, *record_->bar);
        return bar_;
    }

    // The items of every menu of the bar (once).
    void fillMenus() {
        for (const auto& [q, m] : empty_)
            if (q) fill(q, *m);
        empty_.clear();
        for (QAction* a : std::as_const(made_)) a->setParent(bar_);
        delete holder_;
    }

private:
    std::shared_ptr<const MenuBarRecord> record_;
    QMenuBar* bar_ = nullptr;
    QObject* holder_ = nullptr;
    QHash<QString, QAction*> made_;
    std::vector<std::pair<QPointer<QMenu>, const MenuRecord*>> empty_;  // the menus made without their items

    // Makes `m`'s menus (each whole) before its own items, as the loader does.
    void fill(QWidget* w, const MenuRecord& m) {
        for (const auto& sub : m.subs) {
            auto* q = new QMenu(w);
            q->setObjectName(sub->name);
            apply(q, sub->properties);
            fill(q, *sub);
        }
        items(w, m);
    }

    void items(QWidget* w, const MenuRecord& m) {
        for (const QString& item : m.items) {
            if (item == u"separator") {
                auto* separator = new QAction(w);
                separator->setSeparator(true);
                w->addAction(separator);
            } else if (auto found = record_->actions.constFind(item); found != record_->actions.constEnd()) {
                QAction*& a = made_[item];
                if (!a) {
                    a = new QAction(holder_);
                    a->setObjectName(item);
                    apply(a, *found);
                }
                w->addAction(a);
            } else if (QMenu* sub = w->findChild<QMenu*>(item)) {
                w->addAction(sub->menuAction());
            }
            // A name of nothing in the file shows nothing, as with the loader.
        }
    }
};

}  // namespace

std::shared_ptr<const MenuBarRecord> ParseMenuBar(const QByteArray& text, const QString& name) {
    return Reader(text, name).read();
}

QMenuBar* MakeMenuBar(std::shared_ptr<const MenuBarRecord> record, std::function<void()>* fillMenus) {
    auto maker = std::make_shared<Maker>(std::move(record));
    QMenuBar* bar = maker->titles();
    if (fillMenus) *fillMenus = [maker] { maker->fillMenus(); };
    else maker->fillMenus();
    return bar;
}

}  // namespace plat::detail
