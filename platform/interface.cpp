// Windows, controls and menus from the bundle's Qt Designer files.
#include "platform/interface.h"
#include "platform/interface_internal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractSlider>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QTabBar>
#include <QAction>
#include <QComboBox>
#include <QBuffer>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QAbstractItemDelegate>
#include <QListWidget>
#include <QTimer>
#include <QToolTip>
#include <QHelpEvent>
#include <QScreen>
#include <QPointer>
#include <QDropEvent>
#include <QProgressBar>
#include <QRegion>
#include <QPushButton>
#include <QPixmap>
#include <QIcon>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>
#include <future>
#include <memory>
#include <optional>

#include "platform/files.h"
#include "platform/images_internal.h"
#include "platform/modules.h"
#include "platform/system.h"
#include "platform/windows_internal.h"

namespace plat {


namespace {

std::vector<QAction*> g_menuActions;
// The application's menu bar; it goes with the window that holds it.
QPointer<QMenuBar> g_menuBar;

// While it lives the application has no library path: nothing made meanwhile looks for a plugin.
class WithoutLibraryPaths {
public:
    WithoutLibraryPaths() : paths_(QCoreApplication::libraryPaths()) { QCoreApplication::setLibraryPaths({}); }
    ~WithoutLibraryPaths() { QCoreApplication::setLibraryPaths(paths_); }
    WithoutLibraryPaths(const WithoutLibraryPaths&) = delete;
    WithoutLibraryPaths& operator=(const WithoutLibraryPaths&) = delete;

private:
    QStringList paths_;
};

// The designer loader, in the interface module loaded at the first file. A loader loads every designer plugin of the
// library paths as it is made (one of them brings a whole scene-graph runtime with it); the files use the toolkit's
// own widgets only, so it is made while the application has no library path.
const UiLoaderModuleTable* interfaceLoader() {
    static const UiLoaderModuleTable* loader = [] {
        const UiLoaderModuleTable* m = Module<UiLoaderModuleTable>("uiloader");
        WithoutLibraryPaths none;
        if (m) m->make();
        return m;
    }();
    return loader;
}

// The bytes of interface file `file` (resources/interface/FILE.ui); false when it cannot be read.
bool readFile(const std::string& file, QByteArray* text) {
    std::string path = BundleResourcePath("interface/" + SanitizeFileName(file) + ".ui");
    if (path.empty()) return false;
    std::vector<uint8_t> bytes;
    int16_t err;
    if (!ReadWholeFile(path, bytes, &err)) return false;
    *text = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    return true;
}

std::unique_ptr<QWidget> loadText(QByteArray text, bool withoutPlugins = false) {
    QBuffer f(&text);
    if (!f.open(QIODevice::ReadOnly)) return nullptr;
    const UiLoaderModuleTable* loader = interfaceLoader();
    if (!loader) return nullptr;
    std::optional<WithoutLibraryPaths> none;
    if (withoutPlugins) none.emplace();
    return std::unique_ptr<QWidget>(loader->load(&f));
}

std::unique_ptr<QWidget> loadFile(const std::string& file) {
    QByteArray text;
    if (!readFile(file, &text)) return nullptr;
    return loadText(std::move(text));
}

// "OKAY" or "OKAY_3": a four-character signature and an optional number.
bool parseControlName(const QString& name, uint32_t& sig, int& id) {
    if (name.size() < 4) return false;
    if (name.size() > 4 && name.at(4) != '_') return false;
    std::string s = name.left(4).toStdString();
    if (s.size() != 4) return false;
    sig = FourCCFromText(s);
    id = 0;
    if (name.size() > 5) {
        bool ok = false;
        id = name.mid(5).toInt(&ok);
        if (!ok) return false;
    }
    return true;
}

void sendHit(Control* c, uint32_t part = 0) {
    Event ev(kEventClassControl, kEventControlHit);
    ev.set(kParamControlRef, uint64_t(reinterpret_cast<uintptr_t>(c)));
    ev.set(kParamControlSignature, c->signature);
    ev.set(kParamControlId, uint32_t(c->id));
    if (part) ev.set(kParamControlPart, part);
    if (SendEventToTarget(ev, c->target) == noErr) return;
    if (IsValidWindow(c->window)) SendEventToTarget(ev, c->window->target);
}

// A field's text changed by the user: class 'text', kind 2, to the field's window, with the field.
void sendTextInput(Control* c) {
    Event ev(kEventClassTextInput, kEventTextInputUnicode);
    ev.set(kParamControlRef, uint64_t(reinterpret_cast<uintptr_t>(c)));
    ev.set(kParamControlSignature, c->signature);
    ev.set(kParamControlId, uint32_t(c->id));
    if (IsValidWindow(c->window)) SendEventToTarget(ev, c->window->target);
}

void collectControls(Window* w, QWidget* root = nullptr) {
    for (QWidget* child : (root ? root : w->widget)->findChildren<QWidget*>()) {
        uint32_t sig;
        int id;
        if (!parseControlName(child->objectName(), sig, id)) continue;
        auto* c = new Control{child, sig, id, w, NewEventTarget()};
        w->controls.push_back(c);
        if (auto* b = qobject_cast<QAbstractButton*>(child))
            QObject::connect(b, &QAbstractButton::clicked, [c] { sendHit(c); });
        else if (auto* cb = qobject_cast<QComboBox*>(child))
            QObject::connect(cb, QOverload<int>::of(&QComboBox::activated), [c](int) { sendHit(c); });
        else if (auto* sl = qobject_cast<QAbstractSlider*>(child))
            QObject::connect(sl, &QAbstractSlider::valueChanged, [c](int) { sendHit(c); });
        else if (auto* sp = qobject_cast<QSpinBox*>(child))
            QObject::connect(sp, QOverload<int>::of(&QSpinBox::valueChanged), [c](int) { sendHit(c); });
        else if (auto* tw = qobject_cast<QTabWidget*>(child))
            // After the change, so that the handler reads the tab chosen.
            QObject::connect(tw, &QTabWidget::currentChanged, [c](int) { sendHit(c); });
        else if (auto* lw = qobject_cast<QListWidget*>(child)) {
            QObject::connect(lw, &QListWidget::itemSelectionChanged, [c] { sendHit(c); });
            QObject::connect(lw, &QListWidget::itemDoubleClicked, [c](QListWidgetItem*) {
                sendHit(c, kListPartDoubleClick);
            });
            // Rows are edited only when asked (ListEditRow): the row becomes plain again when its editor closes.
            lw->setEditTriggers(QAbstractItemView::NoEditTriggers);
            QObject::connect(lw->itemDelegate(), &QAbstractItemDelegate::closeEditor, lw, [c, lw](QWidget*) {
                lw->setProperty("vkEditing", false);
                for (int r = 0; r < lw->count(); ++r) {
                    QListWidgetItem* it = lw->item(r);
                    if (it->flags() & Qt::ItemIsEditable) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
                }
                sendHit(c, kListPartEditEnded);
            });
        }
        else if (auto* tw = qobject_cast<QTableWidget*>(child)) {
            QObject::connect(tw, &QTableWidget::itemSelectionChanged, [c] { sendHit(c); });
            QObject::connect(tw, &QTableWidget::cellDoubleClicked, [c](int, int) { sendHit(c, kListPartDoubleClick); });
        }
        else if (auto* le = qobject_cast<QLineEdit*>(child))
            QObject::connect(le, &QLineEdit::textEdited, [c](const QString&) { sendTextInput(c); });
        QObject::connect(child, &QObject::destroyed, [c] {
            DisposeEventTarget(c->target);
            delete c;
        });
    }
}

// Actions belong to the file's top widget, which goes away: the menu bar takes them over.
void collectActions(QMenu* menu, QMenuBar* bar) {
    for (QAction* a : menu->actions()) {
        if (a->menu()) {
            collectActions(a->menu(), bar);
            continue;
        }
        if (a->parent() != menu && a->parent() != bar) a->setParent(bar);
        if (a->isSeparator()) continue;
        // An item shown in two menus is one action: it posts its command once.
        if (std::find(g_menuActions.begin(), g_menuActions.end(), a) != g_menuActions.end()) continue;
        QString cmd = a->property("command").toString();
        if (cmd.isEmpty()) cmd = a->objectName();
        // A code like "new " loses its trailing blank in the file: shorter codes are padded with blanks.
        if (cmd.isEmpty()) continue;
        uint32_t code = FourCCFromText(cmd.left(4).toStdString());
        a->setData(QVariant::fromValue(uint(code)));
        QObject::connect(a, &QAction::triggered, [code] {
            Event ev(kEventClassCommand, kEventCommandProcess);
            ev.set(kParamDirectObject, code);
            ev.set(kParamKeyModifiers, CurrentModifiers());
            PostEventToTarget(ev, ApplicationTarget(), Priority::High);
        });
        g_menuActions.push_back(a);
    }
}

QAction* actionFor(uint32_t command) {
    detail::FillMenuBar();
    for (QAction* a : g_menuActions)
        if (a->data().toUInt() == command) return a;
    return nullptr;
}

// The frame of a dialog: its close box and Escape (when no control of the dialog took the key) both go the close
// box's way, to the window's target, so that the program ends the dialog as by its Cancel button; the toolkit's own
// answer (hiding the dialog behind the program's back) never comes.
class DialogFrame : public QObject {
public:
    DialogFrame(Window* w, QObject* parent) : QObject(parent), window(w) {}
    Window* window;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!IsValidWindow(window) || o != window->widget) return false;
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() != Qt::Key_Escape || (k->modifiers() & ~Qt::KeypadModifier)) return false;
            window->widget->close();
            return true;
        }
        if (e->type() == QEvent::Show) {
            // Return accepts the dialog: in a dialog with a default button, the button that has the keyboard does
            // not take Return for itself (Space still presses it).
            const QList<QPushButton*> buttons = window->widget->findChildren<QPushButton*>();
            if (std::any_of(buttons.begin(), buttons.end(), [](QPushButton* b) { return b->isDefault(); }))
                for (QPushButton* b : buttons)
                    if (!b->isDefault()) b->setAutoDefault(false);
        }
        if (e->type() == QEvent::Close) {
            if (RequestWindowClose(window)) {
                e->ignore();
                return true;
            }
        }
        return false;
    }
};

}  // namespace

std::unique_ptr<QWidget> detail::LoadInterfaceFile(const std::string& file) { return loadFile(file); }

Window* CreateWindowFromInterface(const std::string& file, const std::string& name) {
    std::unique_ptr<QWidget> top = loadFile(file);
    if (!top) return nullptr;
    QString qname = QString::fromStdString(name);
    QWidget* found = top->objectName() == qname ? top.get() : top->findChild<QWidget*>(qname);
    if (!found) return nullptr;
    if (found != top.get()) {
        found->setParent(nullptr);
    } else {
        top.release();
    }
    // A window marked "windowClass" = "floating" in the file is a floating utility window (palettes); a dialog is
    // a dialog of the main window. Both belong to the main window (transient for it), so that a window manager
    // keeps them above it.
    bool floating = found->property("windowClass").toString() == "floating";
    const bool dialog = !floating && qobject_cast<QDialog*>(found);
    const Qt::WindowFlags flags = floating ? Qt::WindowFlags(Qt::Tool) : dialog ? Qt::WindowFlags(Qt::Dialog)
                                                                                : Qt::WindowFlags(Qt::Window);
    QWidget* owner = (floating || dialog) ? OwnerWidgetFor(WindowClass::Floating, nullptr) : nullptr;
    const QSize size = found->size();
    found->setParent(owner, flags);
    found->resize(size);  // the file's size is the window's, not what the toolkit would make of its contents
    Window* w = AdoptWidget(found, floating ? WindowClass::Floating : WindowClass::Document);
    if (dialog) found->installEventFilter(new DialogFrame(w, found));
    collectControls(w);
    return w;
}

int AppendControlsFromInterface(Window* w, const std::string& file, const std::string& name) {
    if (!IsValidWindow(w)) return -1;
    std::unique_ptr<QWidget> top = loadFile(file);
    if (!top) return -1;
    QString qname = QString::fromStdString(name);
    QWidget* found = top->objectName() == qname ? top.get() : top->findChild<QWidget*>(qname);
    if (!found) return -1;
    // The panel's widgets move over the content at their places in the panel, above what is there.
    auto* layer = new QWidget(w->content);
    layer->setObjectName("vornik.panel");
    layer->setGeometry(0, 0, std::max(found->width(), w->content->width()),
                       std::max(found->height(), w->content->height()));
    const QObjectList children = found->children();  // a copy: reparenting changes the list
    QRegion taken;
    for (QObject* o : children)
        if (auto* child = qobject_cast<QWidget*>(o)) {
            QRect g = child->geometry();
            child->setParent(layer);
            child->setGeometry(g);
            child->show();
            taken += g;
        }
    // The layer takes the clicks on its own controls only: the window's controls around them (OK, Cancel, the
    // tabs) stay within reach.
    layer->setMask(taken.isEmpty() ? QRegion(0, 0, 1, 1) : taken);
    size_t before = w->controls.size();
    collectControls(w, layer);
    layer->show();
    layer->raise();
    return int(w->controls.size() - before);
}

void RemoveControlsAfter(Window* w, int keep) {
    if (!IsValidWindow(w) || keep < 0 || size_t(keep) >= w->controls.size()) return;
    std::vector<Control*> gone(w->controls.begin() + keep, w->controls.end());
    w->controls.resize(size_t(keep));
    for (Control* c : gone) {
        c->widget->hide();
        c->widget->deleteLater();  // the control record goes with its widget
    }
    // Panel layers left empty go too.
    for (QWidget* layer : w->content->findChildren<QWidget*>("vornik.panel", Qt::FindDirectChildrenOnly)) {
        bool used = false;
        for (Control* c : w->controls)
            if (layer->isAncestorOf(c->widget)) used = true;
        if (!used) layer->deleteLater();
    }
}

Control* FindControl(Window* w, uint32_t signature, int id) {
    if (!IsValidWindow(w)) return nullptr;
    for (Control* c : w->controls)
        if (c->signature == signature && c->id == id) return c;
    return nullptr;
}

std::vector<Control*> WindowControls(Window* w) { return IsValidWindow(w) ? w->controls : std::vector<Control*>{}; }
uint32_t GetControlSignature(const Control* c) { return c ? c->signature : 0; }
int GetControlId(const Control* c) { return c ? c->id : 0; }
Window* GetControlWindow(const Control* c) { return c ? c->window : nullptr; }

int32_t GetControlValue(const Control* c) {
    if (!c) return 0;
    if (auto* cb = qobject_cast<QCheckBox*>(c->widget))
        return cb->checkState() == Qt::PartiallyChecked ? 2 : cb->checkState() == Qt::Checked ? 1 : 0;
    if (auto* b = qobject_cast<QAbstractButton*>(c->widget)) return b->isChecked() ? 1 : 0;
    if (auto* pb = qobject_cast<QProgressBar*>(c->widget)) return pb->value();
    if (auto* cb = qobject_cast<QComboBox*>(c->widget)) return cb->currentIndex() + 1;
    if (auto* tw = qobject_cast<QTabWidget*>(c->widget)) return tw->currentIndex() + 1;  // tabs count from 1
    if (auto* sl = qobject_cast<QAbstractSlider*>(c->widget)) return sl->value();
    if (auto* sp = qobject_cast<QSpinBox*>(c->widget)) return sp->value();
    return 0;
}

void SetControlValue(Control* c, int32_t value) {
    if (!c) return;
    if (auto* cbx = qobject_cast<QCheckBox*>(c->widget)) {
        if (value == 2) cbx->setTristate(true);
        cbx->setCheckState(value == 2 ? Qt::PartiallyChecked : value ? Qt::Checked : Qt::Unchecked);
        return;
    }
    if (auto* pb = qobject_cast<QProgressBar*>(c->widget)) {
        pb->setValue(value);
        return;
    }
    if (auto* r = qobject_cast<QRadioButton*>(c->widget); r && value == 0 && r->isChecked()) {
        // A radio button of an exclusive group is turned off only outside the group's rule.
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    } else if (auto* b = qobject_cast<QAbstractButton*>(c->widget)) b->setChecked(value != 0);
    else if (auto* cb = qobject_cast<QComboBox*>(c->widget)) cb->setCurrentIndex(value - 1);
    else if (auto* tw = qobject_cast<QTabWidget*>(c->widget)) tw->setCurrentIndex(value - 1);
    else if (auto* sl = qobject_cast<QAbstractSlider*>(c->widget)) sl->setValue(value);
    else if (auto* sp = qobject_cast<QSpinBox*>(c->widget)) sp->setValue(value);
}

std::string GetControlText(const Control* c) {
    if (!c) return {};
    if (auto* e = qobject_cast<QLineEdit*>(c->widget)) return e->text().toStdString();
    if (auto* l = qobject_cast<QLabel*>(c->widget)) return l->text().toStdString();
    if (auto* b = qobject_cast<QAbstractButton*>(c->widget)) return b->text().toStdString();
    if (auto* t = qobject_cast<QPlainTextEdit*>(c->widget)) return t->toPlainText().toStdString();
    if (auto* t = qobject_cast<QTextEdit*>(c->widget)) return t->toPlainText().toStdString();
    if (auto* cb = qobject_cast<QComboBox*>(c->widget)) return cb->currentText().toStdString();
    return {};
}

void SetControlText(Control* c, const std::string& text) {
    if (!c) return;
    QString q = QString::fromStdString(text);
    if (auto* e = qobject_cast<QLineEdit*>(c->widget)) e->setText(q);
    else if (auto* l = qobject_cast<QLabel*>(c->widget)) l->setText(q);
    else if (auto* b = qobject_cast<QAbstractButton*>(c->widget)) b->setText(q);
    else if (auto* t = qobject_cast<QPlainTextEdit*>(c->widget)) t->setPlainText(q);
    else if (auto* t = qobject_cast<QTextEdit*>(c->widget)) t->setPlainText(q);
    else if (auto* cb = qobject_cast<QComboBox*>(c->widget)) {
        // The item of that text is chosen; a box that takes typing shows any other text as if typed.
        const int i = cb->findText(q, Qt::MatchFixedString);
        if (i >= 0) cb->setCurrentIndex(i);
        if (cb->isEditable()) cb->setEditText(i >= 0 ? cb->itemText(i) : q);
    }
}

void EnableControl(Control* c, bool enable) {
    if (c) c->widget->setEnabled(enable);
}

bool IsControlEnabled(const Control* c) { return c && c->widget->isEnabled(); }

bool IsControlVisible(const Control* c) {
    return c && IsValidWindow(c->window) && c->widget->isVisibleTo(c->window->widget);
}

void ShowControl(Control* c, bool show) {
    if (c) c->widget->setVisible(show);
}

bool SetButtonPicture(Control* c, const std::vector<uint8_t>& png) {
    auto* b = c ? qobject_cast<QAbstractButton*>(c->widget) : nullptr;
    if (!b || png.empty() || png.size() > size_t(INT32_MAX)) return false;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(png.data()), qsizetype(png.size()));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return false;
    const QPixmap picture = QPixmap::fromImage(ReadImage(&buffer));
    if (picture.isNull()) return false;
    b->setIcon(QIcon(picture));
    const int side = std::max(8, std::min(b->width(), b->height()) - 8);
    b->setIconSize(QSize(side, side));
    return true;
}

bool PressControl(Control* c) {
    auto* b = c ? qobject_cast<QAbstractButton*>(c->widget) : nullptr;
    if (!b || !b->isEnabled()) return false;
    b->click();
    return true;
}

int PopUpMenuAt(const std::vector<std::string>& items, int x, int y, int initial) {
    int answer = -1;
    if (detail::PopUpResponderAnswer(items, x, y, &answer)) return answer;
    // Without a display nobody can choose: no item is taken.
    if (!HasDisplay() || items.empty()) return -1;
    QMenu menu;
    std::vector<QAction*> actions;
    for (const std::string& text : items) {
        if (text == "-") {
            actions.push_back(menu.addSeparator());
            continue;
        }
        actions.push_back(menu.addAction(QString::fromStdString(text)));
    }
    QAction* at = (initial >= 0 && initial < int(actions.size())) ? actions[size_t(initial)] : nullptr;
    QAction* chosen = menu.exec(QPoint(x, y), at);
    for (size_t i = 0; i < actions.size(); ++i)
        if (actions[i] == chosen) return int(i);
    return -1;
}

namespace {

// The menu bar read ahead: its file and name, and the reading.
struct PreparedBar {
    std::string source;
    std::future<std::shared_ptr<const detail::MenuBarRecord>> record;
};
PreparedBar g_prepared;

std::string sourceOf(const std::string& file, const std::string& name) { return file + "\n" + name; }

}  // namespace

void PrepareMenuBarFromInterface(const std::string& file, const std::string& name) {
    if (g_prepared.record.valid()) return;
    g_prepared.source = sourceOf(file, name);
    g_prepared.record = StartWork([file, name]() -> std::shared_ptr<const detail::MenuBarRecord> {
        QByteArray text;
        if (!readFile(file, &text)) return nullptr;
        return detail::ParseMenuBar(text, QString::fromStdString(name));
    });
}

namespace {

// Gives a document window its menu bar and lays the window out at once: its content is then as large as it will be
// shown, so what is made to its size before the window is shown (the drawing area, its ports and overlay layers)
// is not made again at the first show. (A child of a window not shown yet counts as hidden, and the layout leaves
// a hidden bar out: the bar, unless it was hidden on purpose, is marked to be shown with its window.)
void giveMenuBar(QMainWindow* window, QMenuBar* bar) {
    window->setMenuBar(bar);
    if (bar->isHidden() && !bar->testAttribute(Qt::WA_WState_ExplicitShowHide)) bar->setVisible(true);
    if (QLayout* layout = window->layout()) {
        layout->invalidate();
        layout->activate();
    }
}

}  // namespace

bool SetMenuBarFromInterface(const std::string& file, const std::string& name, Window* w) {
    static std::string s_source;  // the file and name of the menu bar in g_menuBar
    auto* window = IsValidWindow(w) ? qobject_cast<QMainWindow*>(w->widget) : nullptr;
    if (window && g_menuBar && !g_menuBar->parent() && s_source == sourceOf(file, name)) {
        // The bar read before the window existed: the window takes it as it is, the file is not read again.
        giveMenuBar(window, g_menuBar);
        return true;
    }
    // A bar whose menus are still empty gets their items before another bar takes its place (its window keeps it).
    detail::FillMenuBar();
    std::shared_ptr<const detail::MenuBarRecord> record;
    const bool prepared = g_prepared.record.valid() && g_prepared.source == sourceOf(file, name);
    if (prepared) record = g_prepared.record.get();
    const QString qname = QString::fromStdString(name);
    QByteArray text;
    if (!prepared) {
        if (!readFile(file, &text)) return false;
        record = detail::ParseMenuBar(text, qname);
    }
    // The bar alone, by the reader of menu bars; one holding what that reader does not make, by the loader. The
    // reader's bar shows its titles at once; its menus get their items (hundreds) when one is first opened or asked
    // for, or once the window is on the screen (FinishMenuBar).
    QMenuBar* bar = nullptr;
    std::function<void()> fillMenus;
    std::unique_ptr<QWidget> top;  // the loader's top widget: it holds the actions until the bar takes them
    if (record) {
        // A menu bar needs no plugin, but its extension button's icon would have every image reader loaded to
        // tell the built-in format of its picture.
        WithoutLibraryPaths none;
        bar = detail::MakeMenuBar(record, &fillMenus);
    } else {
        if (text.isEmpty() && !readFile(file, &text)) return false;
        top = loadText(std::move(text), true);
        if (!top) return false;
        bar = top->objectName() == qname ? qobject_cast<QMenuBar*>(top.get()) : top->findChild<QMenuBar*>(qname);
        if (!bar) return false;
        bar->setParent(nullptr);
        if (bar == top.get()) top.release();
    }
    g_menuActions.clear();
    if (fillMenus) {
        detail::AdoptMenuBar(bar, [fillMenus, bar] {
            fillMenus();
            for (QAction* a : bar->actions())
                if (a->menu()) collectActions(a->menu(), bar);
        });
    } else {
        for (QAction* a : bar->actions())
            if (a->menu()) collectActions(a->menu(), bar);
        detail::AdoptMenuBar(bar);
    }
    auto* mw = IsValidWindow(w) ? qobject_cast<QMainWindow*>(w->widget) : nullptr;
    if (mw) {
        giveMenuBar(mw, bar);
    }
    if (g_menuBar && g_menuBar != bar && !g_menuBar->parent()) delete g_menuBar.data();
    g_menuBar = bar;
    s_source = sourceOf(file, name);
    return true;
}

void FinishMenuBar() { detail::FillMenuBar(); }

void PrepareInterfaceLoader() {
    static bool started = false;
    if (started) return;
    started = true;
    // Only the library: the loader itself is a toolkit object of the application's thread, made at the first file.
    StartWork([] { Module<UiLoaderModuleTable>("uiloader"); });
}

std::vector<MenuItemInfo> MenuBarItems() {
    detail::FillMenuBar();
    std::vector<MenuItemInfo> out;
    for (QAction* a : g_menuActions)
        out.push_back({.command = a->data().toUInt(), .title = a->text().toStdString(), .enabled = a->isEnabled(),
                       .checked = a->isChecked(), .statusTip = a->statusTip().toStdString()});
    return out;
}

bool TriggerMenuCommand(uint32_t command) {
    QAction* a = actionFor(command);
    if (!a || !a->isEnabled()) return false;
    a->trigger();
    return true;
}

namespace {

// Sends the input of an interface window's widgets to the window's target first.
class InputToTarget : public QObject {
public:
    InputToTarget(Window* w, bool wheelOverControls, QObject* parent)
        : QObject(parent), window(w), wheelOverControls(wheelOverControls) {}
    Window* window;
    bool wheelOverControls;
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                // Keys once, from the widget that has the focus (a key left to the field would come back from its
                // parent otherwise).
                if (o != QApplication::focusWidget()) return false;
                return IsValidWindow(window) && DeliverInput(window, e);
            case QEvent::Wheel:
                if (o != window->widget) return wheelOverControl(o, static_cast<QWheelEvent*>(e));
                // A turn a control left comes up to the window: its target has seen it already.
                if (seen(static_cast<QWheelEvent*>(e))) return false;
                return IsValidWindow(window) && DeliverInput(window, e);
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove:
                if (o != window->widget) return false;
                return IsValidWindow(window) && DeliverInput(window, e);
            default: return false;
        }
    }

private:
    // A slider or a spin box takes the wheel itself: over one, when the window asked for it, the window's target
    // has the turn first (at the window's coordinates), and the control only gets what the target leaves.
    bool wheelOverControl(QObject* o, QWheelEvent* we) {
        if (!wheelOverControls || !IsValidWindow(window) ||
            !(qobject_cast<QAbstractSlider*>(o) || qobject_cast<QAbstractSpinBox*>(o)))
            return false;
        auto* over = static_cast<QWidget*>(o);
        if (!window->widget->isAncestorOf(over)) return false;
        last = {we->timestamp(), we->globalPosition()};
        QWheelEvent at(over->mapTo(window->widget, we->position()), we->globalPosition(), we->pixelDelta(),
                       we->angleDelta(), we->buttons(), we->modifiers(), we->phase(), we->inverted());
        return DeliverInput(window, &at);
    }
    bool seen(const QWheelEvent* we) const {
        return last.first == we->timestamp() && last.second == we->globalPosition();
    }
    std::pair<quint64, QPointF> last{0, QPointF(-1e9, -1e9)};
};

// Sends an interface window's moves and size changes to the window's target.
class BoundsToTarget : public QObject {
public:
    explicit BoundsToTarget(Window* w, QObject* parent) : QObject(parent), window(w) {}
    Window* window;
    bool eventFilter(QObject* o, QEvent* e) override {
        if ((e->type() != QEvent::Move && e->type() != QEvent::Resize) || !IsValidWindow(window) ||
            o != window->widget)
            return false;
        DeliverInput(window, e);
        return false;  // the widget still moves and lays itself out
    }
};

}  // namespace

void DeliverBoundsOfInterfaceWindow(Window* w) {
    if (IsValidWindow(w)) w->widget->installEventFilter(new BoundsToTarget(w, w->widget));
}

void DeliverInputOfInterfaceWindow(Window* w, bool wheelOverControls) {
    if (!IsValidWindow(w)) return;
    auto* filter = new InputToTarget(w, wheelOverControls, w->widget);
    w->widget->installEventFilter(filter);
    w->widget->setMouseTracking(true);
    for (Control* c : w->controls) c->widget->installEventFilter(filter);
}

namespace {

// Turns a control's context clicks into mouse-down events of its window's target.
class ContextClicks : public QObject {
public:
    ContextClicks(Control* c, QObject* parent) : QObject(parent), control(c) {}
    Control* control;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::ContextMenu) return taken;  // the menu of a click a handler took stays away
        if (e->type() != QEvent::MouseButtonPress) return false;
        auto* me = static_cast<QMouseEvent*>(e);
        const bool meta = me->modifiers() & Qt::MetaModifier;
        const uint32_t button = me->button() == Qt::RightButton ? 2 : me->button() == Qt::MiddleButton ? 3 : 1;
        taken = false;
        if ((button == 1 && !meta) || !control->window || !IsValidWindow(control->window)) return false;
        // The press comes from the control or, for a text area, from the viewport inside it.
        const QWidget* pressed = o->isWidgetType() ? static_cast<QWidget*>(o) : control->widget;
        const QPoint at = pressed->mapTo(control->window->content, me->position().toPoint());
        Event ev(kEventClassMouse, kEventMouseDown);
        ev.set(kParamMouseLocation, PointF{me->globalPosition().x(), me->globalPosition().y()});
        ev.set(kParamWindowMouseLocation, PointF{double(at.x()), double(at.y())});
        ev.set(kParamMouseButton, button);
        ev.set(kParamClickCount, uint32_t(1));
        uint32_t mods = 0;
        if (me->modifiers() & Qt::ControlModifier) mods |= kModCmd;
        if (me->modifiers() & Qt::ShiftModifier) mods |= kModShift;
        if (me->modifiers() & Qt::AltModifier) mods |= kModOption;
        if (meta) mods |= kModControl;
        ev.set(kParamKeyModifiers, mods);
        taken = SendEventToTarget(ev, GetWindowEventTarget(control->window)) == noErr;
        return taken;
    }
    bool taken = false;
};

}  // namespace

namespace {

// Turns a primary click on a static text into a hit of the text.
class StaticTextClicks : public QObject {
public:
    StaticTextClicks(Control* c, QObject* parent) : QObject(parent), control(c) {}
    Control* control;
    bool pressed = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease) return false;
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton) return false;
        if (e->type() == QEvent::MouseButtonPress) {
            pressed = control->widget->isEnabled();
            return false;
        }
        const bool inside = control->widget->rect().contains(me->position().toPoint());
        if (pressed && inside) sendHit(control, kStaticTextPartClick);
        pressed = false;
        return false;
    }
};

}  // namespace

void SetStaticTextReportsClicks(Control* c) {
    if (!c || !qobject_cast<QLabel*>(c->widget) || c->widget->property("vkTakesClicks").toBool()) return;
    c->widget->setProperty("vkTakesClicks", true);
    c->widget->installEventFilter(new StaticTextClicks(c, c->widget));
}

void SetControlReportsContextClicks(Control* c) {
    if (!c || !c->widget) return;
    auto* filter = new ContextClicks(c, c->widget);
    c->widget->installEventFilter(filter);
    // A text area takes its clicks in its viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(c->widget)) area->viewport()->installEventFilter(filter);
}

void SetControlPassesClicks(Control* c, bool passes) {
    if (c) c->widget->setAttribute(Qt::WA_TransparentForMouseEvents, passes);
}

void SetControlReadOnly(Control* c, bool readOnly) {
    if (auto* e = c ? qobject_cast<QLineEdit*>(c->widget) : nullptr) e->setReadOnly(readOnly);
}

namespace {

// Shows a help tag's text below a global hot rectangle, centred, over the widget w until the pointer leaves the
// rectangle; an empty text hides the tag shown. The tag stays on the screen's width, and goes above the rectangle
// where it would pass the screen's bottom.
void showTagBelow(QWidget* w, const std::string& text, const QRect& hot) {
    if (text.empty()) {
        QToolTip::hideText();
        return;
    }
    const QPoint below(hot.left() + hot.width() / 2, hot.top() + hot.height());
    QToolTip::showText(below, QString::fromStdString(text), w, QRect(w->mapFromGlobal(hot.topLeft()), hot.size()));
    const QScreen* screen = QGuiApplication::screenAt(hot.center());
    const QRect s = screen ? screen->availableGeometry() : QRect();
    // The toolkit puts the tip's corner at the point: centre it under the rectangle instead.
    for (QWidget* tip : QApplication::topLevelWidgets()) {
        if (tip->objectName() != QLatin1String("qtooltip_label") || !tip->isVisible()) continue;
        int left = below.x() - tip->width() / 2, top = below.y() + 2;
        if (!s.isEmpty()) {
            left = std::max(left, s.left());
            if (left + tip->width() > s.left() + s.width()) left = s.left() + s.width() - tip->width();
            if (top + tip->height() > s.top() + s.height()) top = hot.top() - tip->height();
        }
        tip->move(left, top);
    }
}

QRect globalRectOf(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// Answers a control's tooltip requests with the text of its help-tag procedure, below the control and centred.
class HelpTag : public QObject {
public:
    HelpTag(Control* c, HelpTagProc p, QObject* parent) : QObject(parent), control(c), proc(p) {}
    Control* control;
    HelpTagProc proc;
    std::string text() const {
        int provided = 2;
        std::string t;
        if (proc) proc(control, 0, &provided, &t);
        return provided == 0 ? t : std::string();
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::ToolTip) return false;
        showTagBelow(control->widget, text(), globalRectOf(control->widget));
        return true;  // the tag or none: never the widget's own tooltip
    }
};

HelpTag* helpTagOf(const Control* c) {
    if (!c || !c->widget) return nullptr;
    for (QObject* o : c->widget->children())  // a class without a meta-object of its own: no qobject_cast
        if (auto* tag = dynamic_cast<HelpTag*>(o)) return tag;
    return nullptr;
}

// Answers the tooltip requests of a window's content (and of its controls without a tag of their own, which pass
// them on) with the content of the window's help-tag procedure for the pointer.
class WindowHelpTag : public QObject {
public:
    WindowHelpTag(Window* w, WindowHelpTagProc p, QObject* parent) : QObject(parent), window(w), proc(p) {}
    Window* window;
    WindowHelpTagProc proc;
    bool content(PointF global, HelpTagContent* c) const {
        int provided = 2;
        *c = HelpTagContent{};
        if (proc) proc(window, global, 0, &provided, c);
        return provided == 0 && !c->textUtf8.empty();
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::ToolTip) return false;
        const QPoint at = static_cast<QHelpEvent*>(e)->globalPos();
        HelpTagContent c;
        QWidget* w = window->content;
        if (!content(PointF{double(at.x()), double(at.y())}, &c)) {
            QToolTip::hideText();
            return true;
        }
        const bool extended = !c.extendedUtf8.empty() && (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);
        const QRect hot = c.hot.width() > 0 && c.hot.height() > 0
                              ? QRect(c.hot.left, c.hot.top, c.hot.width(), c.hot.height())
                              : globalRectOf(w);
        showTagBelow(w, extended ? c.extendedUtf8 : c.textUtf8, hot);
        return true;
    }
};

WindowHelpTag* helpTagOf(const Window* w) {
    if (!IsValidWindow(w) || !w->content) return nullptr;
    for (QObject* o : w->content->children())
        if (auto* tag = dynamic_cast<WindowHelpTag*>(o)) return tag;
    return nullptr;
}

}  // namespace

void SetControlHelpTag(Control* c, HelpTagProc proc) {
    if (!c || !c->widget) return;
    HelpTag* tag = helpTagOf(c);
    if (!proc) {
        delete tag;  // removes its filter
        return;
    }
    if (tag) {
        tag->proc = proc;
        return;
    }
    c->widget->installEventFilter(new HelpTag(c, proc, c->widget));
}

std::string ControlHelpTagText(Control* c) {
    const HelpTag* tag = helpTagOf(c);
    return tag ? tag->text() : std::string();
}

void SetWindowHelpTag(Window* w, WindowHelpTagProc proc) {
    if (!IsValidWindow(w) || !w->content) return;
    WindowHelpTag* tag = helpTagOf(w);
    if (!proc) {
        delete tag;
        return;
    }
    if (tag) {
        tag->proc = proc;
        return;
    }
    w->content->installEventFilter(new WindowHelpTag(w, proc, w->content));
}

bool WindowHelpTagContent(Window* w, PointF globalMouse, HelpTagContent* content) {
    const WindowHelpTag* tag = helpTagOf(w);
    HelpTagContent c;
    const bool shown = tag && tag->content(globalMouse, &c);
    if (content) *content = shown ? c : HelpTagContent{};
    return shown;
}

}  // namespace plat

namespace plat {

namespace {

ControlKind kindOf(const QWidget* w) {
    if (qobject_cast<const QCheckBox*>(w)) return ControlKind::CheckBox;
    if (qobject_cast<const QRadioButton*>(w)) return ControlKind::Radio;
    if (qobject_cast<const QAbstractButton*>(w)) return ControlKind::PushButton;
    if (qobject_cast<const QComboBox*>(w)) return ControlKind::Popup;
    if (qobject_cast<const QSpinBox*>(w)) return ControlKind::LittleArrows;
    if (qobject_cast<const QAbstractSlider*>(w)) return ControlKind::Slider;
    if (qobject_cast<const QLineEdit*>(w)) return ControlKind::Edit;
    if (qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w)) return ControlKind::TextArea;
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->pixmap().isNull() ? ControlKind::StaticText : ControlKind::Image;
    if (qobject_cast<const QListWidget*>(w) || qobject_cast<const QTableWidget*>(w)) return ControlKind::List;
    if (qobject_cast<const QTabWidget*>(w)) return ControlKind::Tabs;
    if (qobject_cast<const QProgressBar*>(w)) return ControlKind::Progress;
    if (qobject_cast<const QGroupBox*>(w)) return ControlKind::Group;
    return ControlKind::Unknown;
}

// The width a widget's text needs in its own font, its indicator or bevel included (0 without text).
int neededWidthOf(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().isEmpty() || !l->pixmap().isNull() || l->wordWrap()) return 0;
        int widest = 0;
        for (const QString& line : l->text().split(QLatin1Char('\n')))
            widest = std::max(widest, l->fontMetrics().horizontalAdvance(line));
        return widest;
    }
    // Check boxes and radio buttons: the indicator, its gap and the text, as the style lays them out.
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
        return static_cast<QAbstractButton*>(w)->text().isEmpty() ? 0 : w->sizeHint().width();
    // A push button's text inside its bevel.
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text().isEmpty() ? 0 : b->fontMetrics().horizontalAdvance(b->text()) + 4;
    // A group's title in its frame, the tabs of a tab pane side by side.
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title().isEmpty() ? 0 : g->minimumSizeHint().width();
    if (auto* t = qobject_cast<QTabWidget*>(w)) return t->count() ? t->tabBar()->sizeHint().width() : 0;
    // A field the user cannot type in shows its text as a label does: inside its frame and margins. (A field being
    // typed in scrolls its text.)
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->text().isEmpty() || (e->isEnabled() && !e->isReadOnly())) return 0;
        const QMargins m = e->textMargins() + e->contentsMargins();
        return e->fontMetrics().horizontalAdvance(e->text()) + m.left() + m.right() + 8;  // its frame, its inset
    }
    return 0;
}

// The height it needs: its lines (a label that wraps, at its width), a button's line of text.
int neededHeightOf(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().isEmpty() || !l->pixmap().isNull()) return 0;
        if (l->wordWrap()) return l->heightForWidth(l->width());
        return int(l->text().count(QLatin1Char('\n')) + 1) * l->fontMetrics().height();
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text().isEmpty() ? 0 : b->fontMetrics().height();
    return 0;
}

}  // namespace

ControlKind GetControlKind(const Control* c) { return c ? kindOf(c->widget) : ControlKind::Unknown; }

void SetControlMinMax(Control* c, int32_t min, int32_t max) {
    if (!c) return;
    if (auto* sl = qobject_cast<QAbstractSlider*>(c->widget)) sl->setRange(min, max);
    else if (auto* sp = qobject_cast<QSpinBox*>(c->widget)) sp->setRange(min, max);
    else if (auto* pb = qobject_cast<QProgressBar*>(c->widget)) pb->setRange(min, max);
}

void GetControlMinMax(const Control* c, int32_t* min, int32_t* max) {
    int32_t lo = 0, hi = 0;
    if (c) {
        if (auto* sl = qobject_cast<QAbstractSlider*>(c->widget)) lo = sl->minimum(), hi = sl->maximum();
        else if (auto* sp = qobject_cast<QSpinBox*>(c->widget)) lo = sp->minimum(), hi = sp->maximum();
        else if (auto* pb = qobject_cast<QProgressBar*>(c->widget)) lo = pb->minimum(), hi = pb->maximum();
        else if (qobject_cast<QAbstractButton*>(c->widget)) hi = 1;
        else if (auto* cb = qobject_cast<QComboBox*>(c->widget)) lo = 1, hi = cb->count();
    }
    if (min) *min = lo;
    if (max) *max = hi;
}

Rect GetControlBounds(const Control* c) {
    if (!c || !c->window) return {};
    QPoint tl = c->widget->mapTo(c->window->content, QPoint(0, 0));
    return Rect{tl.x(), tl.y(), tl.x() + c->widget->width(), tl.y() + c->widget->height()};
}

bool IsControlShown(const Control* c) {
    return c && c->window && c->window->content && c->widget->isVisibleTo(c->window->content);
}

Rect GetControlTabBounds(const Control* c, int tab) {
    auto* t = c ? qobject_cast<QTabWidget*>(c->widget) : nullptr;
    Window* w = t ? c->window : nullptr;
    if (!t || !IsValidWindow(w) || !w->content || tab < 1 || tab > t->count()) return Rect{};
    const QRect r = t->tabBar()->tabRect(tab - 1);
    const QPoint tl = t->tabBar()->mapTo(w->content, r.topLeft());
    return Rect{tl.x(), tl.y(), tl.x() + r.width(), tl.y() + r.height()};
}

std::vector<ShownItem> WindowShownItems(Window* w) {
    std::vector<ShownItem> out;
    if (!IsValidWindow(w) || !w->content) return out;
    QWidget* content = w->content;
    auto boundsOf = [content](const QWidget* c) {
        const QPoint tl = c->mapTo(content, QPoint(0, 0));
        return Rect{tl.x(), tl.y(), tl.x() + c->width(), tl.y() + c->height()};
    };
    // The items of the interface file: named widgets, less the toolkit's own parts of a widget ("qt_...", the
    // insides of popups, spin boxes, tab bars and scrolled lists) and the layers that carry a panel's items.
    auto isItem = [](const QWidget* c) {
        const QString name = c->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || name == QLatin1String("vornik.panel"))
            return false;
        for (const QWidget* p = c->parentWidget(); p; p = p->parentWidget())
            if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
                qobject_cast<const QTabBar*>(p) || qobject_cast<const QAbstractScrollArea*>(p))
                return false;
        return true;
    };
    std::vector<const QWidget*> widgets;
    for (QWidget* c : content->findChildren<QWidget*>()) {
        if (!isItem(c) || !c->isVisibleTo(content)) continue;
        ShownItem item;
        item.name = c->objectName().toStdString();
        item.kind = kindOf(c);
        item.bounds = boundsOf(c);
        item.parentBounds = Rect{0, 0, content->width(), content->height()};
        if (auto* l = qobject_cast<QLabel*>(c)) item.text = l->text().toStdString();
        else if (auto* b = qobject_cast<QAbstractButton*>(c)) item.text = b->text().toStdString();
        else if (auto* g = qobject_cast<QGroupBox*>(c)) item.text = g->title().toStdString();
        item.neededWidth = neededWidthOf(c);
        item.neededHeight = neededHeightOf(c);
        widgets.push_back(c);
        out.push_back(std::move(item));
    }
    // Each item's holder: the nearest item above it.
    for (size_t i = 0; i < out.size(); ++i) {
        for (const QWidget* p = widgets[i]->parentWidget(); p && p != content; p = p->parentWidget()) {
            auto at = std::find(widgets.begin(), widgets.end(), p);
            if (at == widgets.end()) continue;
            out[size_t(at - widgets.begin())].holder = true;
            out[i].holderIndex = int(at - widgets.begin());
            out[i].parentBounds = boundsOf(p);
            break;
        }
    }
    for (ShownItem& item : out)
        if (item.kind == ControlKind::Group || item.kind == ControlKind::Tabs) item.holder = true;
    return out;
}

std::vector<Rect> WindowTextBounds(Window* w) {
    std::vector<Rect> out;
    if (!IsValidWindow(w) || !w->content) return out;
    for (QWidget* c : w->content->findChildren<QWidget*>()) {
        const auto* l = qobject_cast<QLabel*>(c);
        const auto* b = qobject_cast<QAbstractButton*>(c);
        if (!(l && !l->text().isEmpty()) && !(b && !b->text().isEmpty())) continue;
        if (!c->isVisibleTo(w->content)) continue;
        const QPoint tl = c->mapTo(w->content, QPoint(0, 0));
        out.push_back(Rect{tl.x(), tl.y(), tl.x() + c->width(), tl.y() + c->height()});
    }
    return out;
}

void SetControlBounds(Control* c, const Rect& r) {
    if (!c || !c->window) return;
    QWidget* parent = c->widget->parentWidget();
    QPoint tl = parent ? parent->mapFrom(c->window->content, QPoint(r.left, r.top)) : QPoint(r.left, r.top);
    c->widget->setGeometry(tl.x(), tl.y(), std::max(0, r.width()), std::max(0, r.height()));
}

std::string GetControlAttribute(const Control* c, const std::string& name) {
    if (!c) return {};
    QVariant v = c->widget->property(name.c_str());
    return v.isValid() ? v.toString().toStdString() : std::string();
}

void SetKeyboardFocus(Window* w, Control* c) {
    if (!IsValidWindow(w)) return;
    if (c) c->widget->setFocus(Qt::OtherFocusReason);
    else if (QWidget* f = w->widget->focusWidget()) f->clearFocus();
}

Control* GetKeyboardFocus(Window* w) {
    if (!IsValidWindow(w)) return nullptr;
    QWidget* f = w->widget->focusWidget();
    for (Control* c : w->controls)
        if (c->widget == f) return c;
    return nullptr;
}

void SetControlSelection(Control* c, int start, int end) {
    if (!c) return;
    if (auto* e = qobject_cast<QLineEdit*>(c->widget)) {
        if (start < 0 || end < 0) e->selectAll();
        else e->setSelection(start, std::max(0, end - start));
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(c->widget)) {
        QTextCursor cursor = t->textCursor();
        if (start < 0 || end < 0) {
            cursor.select(QTextCursor::Document);
        } else {
            const int n = int(t->toPlainText().size());
            cursor.setPosition(std::min(start, n));
            cursor.setPosition(std::min(end, n), QTextCursor::KeepAnchor);
        }
        t->setTextCursor(cursor);
    }
}

void GetControlSelection(const Control* c, int* start, int* end) {
    int s = 0, e = 0;
    if (c) {
        if (auto* le = qobject_cast<QLineEdit*>(c->widget)) {
            if (le->hasSelectedText()) {
                s = le->selectionStart();
                e = s + le->selectionLength();
            } else {
                s = e = le->cursorPosition();
            }
        } else if (auto* t = qobject_cast<QPlainTextEdit*>(c->widget)) {
            const QTextCursor cursor = t->textCursor();
            s = cursor.selectionStart();
            e = cursor.selectionEnd();
        }
    }
    if (start) *start = s;
    if (end) *end = e;
}

int AddPopupItem(Control* c, const std::string& text) {
    auto* cb = c ? qobject_cast<QComboBox*>(c->widget) : nullptr;
    if (!cb) return -1;
    cb->addItem(QString::fromStdString(text));
    return cb->count() - 1;
}

void RemovePopupItems(Control* c, int first, int count) {
    auto* cb = c ? qobject_cast<QComboBox*>(c->widget) : nullptr;
    if (!cb || first < 0) return;
    int last = count < 0 ? cb->count() : std::min(cb->count(), first + count);
    for (int i = last - 1; i >= first; --i) cb->removeItem(i);
}

int PopupItemCount(const Control* c) {
    auto* cb = c ? qobject_cast<QComboBox*>(c->widget) : nullptr;
    return cb ? cb->count() : 0;
}

std::string PopupItemText(const Control* c, int index) {
    auto* cb = c ? qobject_cast<QComboBox*>(c->widget) : nullptr;
    return cb && index >= 0 && index < cb->count() ? cb->itemText(index).toStdString() : std::string();
}

void EnablePopupItem(Control* c, int index, bool enable) {
    auto* cb = c ? qobject_cast<QComboBox*>(c->widget) : nullptr;
    auto* model = cb ? qobject_cast<QStandardItemModel*>(cb->model()) : nullptr;
    if (!model || index < 0 || index >= cb->count()) return;
    if (QStandardItem* item = model->item(index)) item->setEnabled(enable);
}

namespace {
QTableWidget* tableOf(const Control* c) { return c ? qobject_cast<QTableWidget*>(c->widget) : nullptr; }
QListWidget* listOf(const Control* c) { return c ? qobject_cast<QListWidget*>(c->widget) : nullptr; }
}  // namespace

void SetListContextClicks(Control* c) {
    QListWidget* lw = listOf(c);
    if (!lw || lw->contextMenuPolicy() == Qt::CustomContextMenu) return;
    lw->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(lw, &QWidget::customContextMenuRequested, lw, [c, lw](const QPoint& at) {
        if (QListWidgetItem* item = lw->itemAt(at)) lw->setCurrentItem(item);
        sendHit(c, kListPartContextClick);
    });
}

int ListRowCount(const Control* c) {
    if (auto* t = tableOf(c)) return t->rowCount();
    if (auto* l = listOf(c)) return l->count();
    return 0;
}

int ListColumnCount(const Control* c) {
    if (auto* t = tableOf(c)) return t->columnCount();
    return listOf(c) ? 1 : 0;
}

int ListInsertRow(Control* c, int row, const std::vector<std::string>& columns) {
    if (auto* t = tableOf(c)) {
        if (row < 0 || row > t->rowCount()) row = t->rowCount();
        t->insertRow(row);
        for (int col = 0; col < int(columns.size()) && col < t->columnCount(); ++col)
            t->setItem(row, col, new QTableWidgetItem(QString::fromStdString(columns[col])));
        return row;
    }
    if (auto* l = listOf(c)) {
        if (row < 0 || row > l->count()) row = l->count();
        l->insertItem(row, QString::fromStdString(columns.empty() ? std::string() : columns[0]));
        return row;
    }
    return -1;
}

void ListDeleteRow(Control* c, int row) {
    if (auto* t = tableOf(c)) {
        if (row >= 0 && row < t->rowCount()) t->removeRow(row);
    } else if (auto* l = listOf(c)) {
        if (row >= 0 && row < l->count()) delete l->takeItem(row);
    }
}

void ListSetCell(Control* c, int row, int column, const std::string& text) {
    QString q = QString::fromStdString(text);
    if (auto* t = tableOf(c)) {
        if (row < 0 || row >= t->rowCount() || column < 0 || column >= t->columnCount()) return;
        if (QTableWidgetItem* it = t->item(row, column)) it->setText(q);
        else t->setItem(row, column, new QTableWidgetItem(q));
    } else if (auto* l = listOf(c)) {
        if (column == 0 && row >= 0 && row < l->count()) l->item(row)->setText(q);
    }
}

std::string ListGetCell(const Control* c, int row, int column) {
    if (auto* t = tableOf(c)) {
        QTableWidgetItem* it = (row >= 0 && column >= 0) ? t->item(row, column) : nullptr;
        return it ? it->text().toStdString() : std::string();
    }
    if (auto* l = listOf(c))
        if (column == 0 && row >= 0 && row < l->count()) return l->item(row)->text().toStdString();
    return {};
}

void ListSetRowSelected(Control* c, int row, bool selected) {
    if (auto* t = tableOf(c)) {
        if (row < 0 || row >= t->rowCount()) return;
        for (int col = 0; col < t->columnCount(); ++col) {
            if (!t->item(row, col)) t->setItem(row, col, new QTableWidgetItem);
            t->item(row, col)->setSelected(selected);
        }
    } else if (auto* l = listOf(c)) {
        if (row >= 0 && row < l->count()) l->item(row)->setSelected(selected);
    }
}

bool ListIsRowSelected(const Control* c, int row) {
    if (auto* t = tableOf(c)) {
        QTableWidgetItem* it = row >= 0 ? t->item(row, 0) : nullptr;
        return it && it->isSelected();
    }
    if (auto* l = listOf(c)) return row >= 0 && row < l->count() && l->item(row)->isSelected();
    return false;
}

void ListRevealRow(Control* c, int row) {
    if (auto* t = tableOf(c)) {
        if (row >= 0 && row < t->rowCount() && t->columnCount() > 0) t->scrollTo(t->model()->index(row, 0));
    } else if (auto* l = listOf(c)) {
        if (row >= 0 && row < l->count()) l->scrollToItem(l->item(row));
    }
}

bool ListEditRow(Control* c, int row) {
    QListWidget* l = listOf(c);
    if (!l || row < 0 || row >= l->count()) return false;
    QListWidgetItem* it = l->item(row);
    it->setFlags(it->flags() | Qt::ItemIsEditable);
    l->scrollToItem(it);
    l->setCurrentItem(it);
    l->setProperty("vkEditing", true);
    l->editItem(it);
    return true;
}

bool ListIsEditing(const Control* c) {
    const QListWidget* l = listOf(c);
    return l && l->property("vkEditing").toBool();
}

void ListEndEditing(Control* c) {
    QListWidget* l = listOf(c);
    if (!l || !l->property("vkEditing").toBool()) return;
    // The editor takes its text when it loses the focus.
    if (QWidget* f = QApplication::focusWidget(); f && l->isAncestorOf(f)) l->setFocus();
}

Rect ListRowBounds(const Control* c, int row) {
    if (const QTableWidget* t = tableOf(c)) {
        // A table's row: its cells from the first to the last column.
        if (row < 0 || row >= t->rowCount() || t->columnCount() <= 0 || !c->window) return {};
        const QRect r = t->visualRect(t->model()->index(row, 0))
                            .united(t->visualRect(t->model()->index(row, t->columnCount() - 1)))
                            .intersected(t->viewport()->rect());
        if (r.isEmpty()) return {};
        const QPoint at = t->viewport()->mapTo(c->window->content, r.topLeft());
        return Rect{at.x(), at.y(), at.x() + r.width(), at.y() + r.height()};
    }
    const QListWidget* l = listOf(c);
    if (!l || row < 0 || row >= l->count() || !c->window) return {};
    const QRect r = l->visualItemRect(l->item(row)).intersected(l->viewport()->rect());
    if (r.isEmpty()) return {};
    const QPoint at = l->viewport()->mapTo(c->window->content, r.topLeft());
    return Rect{at.x(), at.y(), at.x() + r.width(), at.y() + r.height()};
}

namespace {
// Takes the rows dragged from a list of the same window and tells the list's owner where they were dropped.
class RowDropFilter : public QObject {
public:
    RowDropFilter(Control* c, QListWidget* l) : QObject(l), c_(c), list_(l) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (t != QEvent::DragEnter && t != QEvent::DragMove && t != QEvent::Drop) return false;
        auto* d = static_cast<QDropEvent*>(e);
        auto* from = qobject_cast<QListWidget*>(d->source());
        if (!from || from->window() != list_->window()) {
            d->ignore();
            return true;
        }
        if (t != QEvent::Drop) {
            d->setDropAction(Qt::CopyAction);
            d->accept();
            return true;
        }
        const QPoint at = d->position().toPoint();
        QListWidgetItem* target = list_->itemAt(at);
        const int row = target ? list_->row(target) : -1;
        bool below = false;
        if (target) {
            const QRect r = list_->visualItemRect(target);
            below = at.y() > r.top() + r.height() / 2;
        }
        d->setDropAction(Qt::CopyAction);
        d->accept();
        uint32_t source = 0;
        for (Control* other : c_->window->controls)
            if (other->widget == from) source = other->signature;
        Event ev(kEventClassControl, kEventControlHit);
        ev.set(kParamControlRef, uint64_t(reinterpret_cast<uintptr_t>(c_)));
        ev.set(kParamControlSignature, c_->signature);
        ev.set(kParamControlId, uint32_t(c_->id));
        ev.set(kParamControlPart, kListPartDrop);
        ev.set(kParamDropSource, source);
        ev.set(kParamDropRow, uint32_t(row));
        ev.set(kParamDropBelow, uint32_t(below ? 1 : 0));
        // After the drag has ended, so that the handler may rebuild both lists.
        Control* c = c_;
        QPointer<QListWidget> alive(list_);
        QTimer::singleShot(0, [c, alive, ev]() mutable {
            if (!alive) return;
            if (SendEventToTarget(ev, c->target) != noErr && IsValidWindow(c->window)) SendEventToTarget(ev, c->window->target);
        });
        return true;
    }

private:
    Control* c_;
    QListWidget* list_;
};
}  // namespace

void ListSetRowDrags(Control* c, bool drags, bool takes) {
    QListWidget* l = listOf(c);
    if (!l) return;
    l->setDragEnabled(drags);
    l->setDragDropMode(drags || takes ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    l->setDefaultDropAction(Qt::CopyAction);
    l->viewport()->setAcceptDrops(takes);
    if (takes && !l->viewport()->findChild<RowDropFilter*>(QString(), Qt::FindDirectChildrenOnly) &&
        !l->property("vkDrops").toBool()) {
        l->viewport()->installEventFilter(new RowDropFilter(c, l));
        l->setProperty("vkDrops", true);
    }
}

namespace {
// Starts drags of a list's rows out of the list: the press is remembered, the move that goes beyond the drag
// distance hands the row to the owner.
class RowDragOutFilter : public QObject {
public:
    RowDragOutFilter(QListWidget* l, std::function<void(int)> start) : QObject(l), list_(l), start_(std::move(start)) {}
    void setStart(std::function<void(int)> start) { start_ = std::move(start); }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (!start_) return false;
        if (e->type() == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(e);
            QListWidgetItem* it = m->button() == Qt::LeftButton ? list_->itemAt(m->position().toPoint()) : nullptr;
            row_ = it ? list_->row(it) : -1;
            down_ = m->position().toPoint();
        } else if (e->type() == QEvent::MouseButtonRelease) {
            row_ = -1;
        } else if (e->type() == QEvent::MouseMove && row_ >= 0) {
            auto* m = static_cast<QMouseEvent*>(e);
            if (!(m->buttons() & Qt::LeftButton)) {
                row_ = -1;
                return false;
            }
            if ((m->position().toPoint() - down_).manhattanLength() < QApplication::startDragDistance()) return true;
            const int row = row_;
            row_ = -1;
            if (row < list_->count() && !list_->item(row)->isSelected()) list_->setCurrentRow(row);
            std::function<void(int)> start = start_;  // the drag may change the filter's function
            start(row);
            return true;  // the list's own handling of the move (a rubber band of rows) is not wanted
        }
        return false;
    }

private:
    QListWidget* list_;
    std::function<void(int)> start_;
    int row_ = -1;
    QPoint down_;
};
}  // namespace

void ListSetRowDragOut(Control* c, std::function<void(int row)> start) {
    QListWidget* l = listOf(c);
    if (!l) return;
    if (auto* f = l->viewport()->findChild<RowDragOutFilter*>(QString(), Qt::FindDirectChildrenOnly)) {
        f->setStart(std::move(start));
        return;
    }
    auto* f = new RowDragOutFilter(l, std::move(start));
    f->setParent(l->viewport());
    l->viewport()->installEventFilter(f);
}

std::vector<int> ListSelectedRows(const Control* c) {
    std::vector<int> out;
    for (int r = 0; r < ListRowCount(c); ++r)
        if (ListIsRowSelected(c, r)) out.push_back(r);
    return out;
}

}  // namespace plat
