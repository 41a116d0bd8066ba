// The reader of menu bars against the designer loader: the program's own bar and the fixture's come out the same
// (menus, items in order, separators, submenus, every property of each, each menu telling of its items hovered),
// and a bar the reader does not make whole is refused, for the loader to read.
#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMetaProperty>
#include <QUiLoader>

#include <functional>
#include <memory>
#include <string>

#include "main_env.h"
#include "platform/interface_internal.h"

namespace {

// The bar read in its two steps, as the program reads its own; null when the text has no such bar or the reader
// refuses it.
QMenuBar* ReadMenuBar(const QByteArray& text, const QString& name) {
    const std::shared_ptr<const plat::detail::MenuBarRecord> record = plat::detail::ParseMenuBar(text, name);
    return record ? plat::detail::MakeMenuBar(record) : nullptr;
}

QByteArray fileText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every property of `o`, its own and the dynamic ones, one a line (but its size when `sized` is false).
QString propertiesOf(const QObject* o, bool sized = true) {
    QString out;
    const QMetaObject* meta = o->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (!sized && (p.name() == QByteArrayView("width") || p.name() == QByteArrayView("height"))) continue;
        const QVariant v = p.read(o);
        out += QString("  %1=%2\n").arg(p.name(), v.canConvert<QString>() ? v.toString() : v.typeName());
    }
    for (const QByteArray& name : o->dynamicPropertyNames())
        out += QString("  %1:=%2\n").arg(QString::fromUtf8(name), o->property(name.constData()).toString());
    return out;
}

// How often menu `m` tells that its item `a` is hovered when the item is: what the program shows the item's help by.
int heardHovering(QMenu* m, QAction* a) {
    int heard = 0;
    const QMetaObject::Connection c = QObject::connect(m, &QMenu::hovered, [&heard, a](QAction* h) { heard += h == a; });
    a->hover();
    QObject::disconnect(c);
    return heard;
}

// A bar or menu, its items and its submenus, as text.
QString describe(QWidget* w, int depth = 0) {
    QString out = QString(depth, ' ') + w->metaObject()->className() + " " + w->objectName() + "\n";
    // The bar's size is its main window's to give: the loader's is a child's size until then, this one a window's.
    out += propertiesOf(w, depth > 0);
    for (QAction* a : w->actions()) {
        out += QString(depth + 1, ' ') + "item " + a->objectName() + (a->isSeparator() ? " (separator)" : "") + "\n";
        out += propertiesOf(a);
        if (auto* m = qobject_cast<QMenu*>(w)) out += QString("  hovering heard %1 times\n").arg(heardHovering(m, a));
        if (a->menu()) out += describe(a->menu(), depth + 2);
    }
    return out;
}

QString loadedBar(const QByteArray& text, const QString& name) {
    QByteArray copy = text;
    QBuffer f(&copy);
    f.open(QIODevice::ReadOnly);
    QUiLoader loader;
    std::unique_ptr<QWidget> top(loader.load(&f));
    if (!top) return {};
    auto* bar = top->objectName() == name ? qobject_cast<QMenuBar*>(top.get()) : top->findChild<QMenuBar*>(name);
    if (!bar) return {};
    bar->setParent(nullptr);
    std::unique_ptr<QMenuBar> own(bar == top.get() ? static_cast<QMenuBar*>(top.release()) : bar);
    return describe(own.get());
}

QString readBar(const QByteArray& text, const QString& name) {
    std::unique_ptr<QMenuBar> bar(ReadMenuBar(text, name));
    return bar ? describe(bar.get()) : QString();
}

// The same bar made with its menus' titles first (`empty`: its menus had no item then), their items afterwards.
QString readBarFilledLater(const QByteArray& text, const QString& name, bool* empty) {
    std::shared_ptr<const plat::detail::MenuBarRecord> record = plat::detail::ParseMenuBar(text, name);
    if (!record) return {};
    std::function<void()> fill;
    std::unique_ptr<QMenuBar> bar(plat::detail::MakeMenuBar(std::move(record), &fill));
    *empty = true;
    for (QAction* a : bar->actions())
        if (a->menu()) *empty = *empty && a->menu()->actions().isEmpty();
    fill();
    return describe(bar.get());
}

}  // namespace

TEST(MenuBarFile, MadeAsTheLoaderMakesIt) {
    EnsureTestApplication();
    struct Case {
        QString file;
        QString bar;
    };
    for (const Case& c : {Case{VORNIK_TEST_DATA "/../../resources/interface/VRKNibRes.ui", "MenuBar"},
                          Case{VORNIK_TEST_DATA "/bundle/interface/Fixture.ui", "Bar"}}) {
        const QByteArray text = fileText(c.file);
        ASSERT_FALSE(text.isEmpty()) << c.file.toStdString();
        const QString loaded = loadedBar(text, c.bar);
        ASSERT_FALSE(loaded.isEmpty());
        bool emptyFirst = false;
        // Made whole at once, and with the menus' items made after their titles.
        for (const QString& read : {readBar(text, c.bar), readBarFilledLater(text, c.bar, &emptyFirst)}) {
            const QStringList a = loaded.split('\n'), b = read.split('\n');
            for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
                ASSERT_EQ(b[i].toStdString(), a[i].toStdString()) << c.file.toStdString() << " line " << i;
            EXPECT_EQ(b.size(), a.size()) << c.file.toStdString();
            EXPECT_GT(a.size(), 20);  // the bars have menus and items to compare
            // Each menu tells of each of its items hovered, once: the status bar shows the item's help from it.
            EXPECT_EQ(read.count("hovering heard 1 times"), read.count("hovering heard")) << c.file.toStdString();
            EXPECT_GT(read.count("hovering heard"), 2) << c.file.toStdString();
        }
        EXPECT_TRUE(emptyFirst) << c.file.toStdString();
    }
}

TEST(MenuBarFile, BarsItDoesNotMakeWholeAreRefused) {
    EnsureTestApplication();
    const QByteArray head = "<?xml version=\"1.0\"?><ui version=\"4.0\"><widget class=\"QMainWindow\" name=\"W\">";
    const QByteArray tail = "</widget></ui>";
    const QByteArray action = "<action name=\"a1\"><property name=\"text\"><string>One</string></property></action>";
    struct Case {
        const char* what;
        QByteArray bar;
        bool made;
    };
    for (const Case& c : {
             Case{"a plain bar", "<widget class=\"QMenuBar\" name=\"Bar\"><widget class=\"QMenu\" name=\"m\">"
                                 "<addaction name=\"a1\"/></widget><addaction name=\"m\"/></widget>" + action,
                  true},
             Case{"no bar of that name", "<widget class=\"QMenuBar\" name=\"Other\"/>", false},
             Case{"another kind of widget in the bar",
                  "<widget class=\"QMenuBar\" name=\"Bar\"><widget class=\"QPushButton\" name=\"b\"/></widget>", false},
             Case{"a property of another type",
                  "<widget class=\"QMenuBar\" name=\"Bar\"><property name=\"geometry\"><rect><x>0</x><y>0</y>"
                  "<width>9</width><height>9</height></rect></property></widget>", false},
             Case{"an item's icon", "<widget class=\"QMenuBar\" name=\"Bar\"><addaction name=\"i\"/></widget>"
                                    "<action name=\"i\"><property name=\"icon\"><iconset><normaloff>x.png</normaloff>"
                                    "</iconset></property></action>", false},
             Case{"a number that is none", "<widget class=\"QMenuBar\" name=\"Bar\"><widget class=\"QMenu\" name=\"m\">"
                                           "<property name=\"menuId\" stdset=\"0\"><number>x</number></property>"
                                           "</widget></widget>", false},
             Case{"an action group", "<widget class=\"QMenuBar\" name=\"Bar\"><addaction name=\"g\"/></widget>"
                                     "<actiongroup name=\"g\"/>", false},
             Case{"two bars of that name", "<widget class=\"QMenuBar\" name=\"Bar\"/><widget class=\"QMenuBar\" "
                                           "name=\"Bar\"/>", false},
             Case{"cut short", "<widget class=\"QMenuBar\" name=\"Bar\"><widget class=\"QMenu\" name=\"m\">", false},
         }) {
        QByteArray text = head + c.bar + tail;
        if (QByteArray(c.what) == "cut short") text = head + c.bar;
        std::unique_ptr<QMenuBar> bar(ReadMenuBar(text, "Bar"));
        EXPECT_EQ(bar != nullptr, c.made) << c.what;
        if (c.made && bar) {
            ASSERT_EQ(bar->actions().size(), 1);
            QMenu* m = bar->actions()[0]->menu();
            ASSERT_NE(m, nullptr);
            ASSERT_EQ(m->actions().size(), 1);
            EXPECT_EQ(m->actions()[0]->text().toStdString(), "One");
            EXPECT_EQ(m->actions()[0]->parent(), bar.get());
        }
    }
}
