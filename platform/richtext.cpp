#include "platform/richtext.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <QDesktopServices>
#include <QFontDatabase>
#include <QUrl>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "platform/interface_internal.h"

namespace plat {

namespace {

constexpr int kKeyProperty = QTextFormat::UserProperty + 1;

QTextEdit* viewOf(const Control* c) { return c ? qobject_cast<QTextEdit*>(c->widget) : nullptr; }

QTextCharFormat formatOf(const RichSpan& s) {
    QTextCharFormat f;
    if (!s.font.empty()) f.setFontFamilies({QString::fromStdString(s.font)});
    f.setFontPointSize(s.points > 0 ? s.points : 12);
    f.setForeground(QColor::fromRgb(s.red >> 8, s.green >> 8, s.blue >> 8));
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.italic);
    f.setFontUnderline(s.underline);
    f.setFontStrikeOut(s.strike);
    f.setProperty(kKeyProperty, qulonglong(s.key));
    return f;
}

RichSpan spanOf(const QTextCharFormat& f) {
    RichSpan s;
    QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty()) s.font = families.first().toStdString();
    s.points = f.fontPointSize() > 0 ? f.fontPointSize() : 12;
    QColor c = f.foreground().color();
    s.red = uint16_t(c.red() * 257);
    s.green = uint16_t(c.green() * 257);
    s.blue = uint16_t(c.blue() * 257);
    s.bold = f.fontWeight() >= QFont::DemiBold;
    s.italic = f.fontItalic();
    s.underline = f.fontUnderline();
    s.strike = f.fontStrikeOut();
    s.key = uint32_t(f.property(kKeyProperty).toULongLong());
    return s;
}

bool sameStyle(const RichSpan& a, const RichSpan& b) {
    return a.font == b.font && a.points == b.points && a.red == b.red && a.green == b.green && a.blue == b.blue &&
           a.bold == b.bold && a.italic == b.italic && a.underline == b.underline && a.strike == b.strike &&
           a.key == b.key;
}

class Watcher : public QObject {
public:
    explicit Watcher(QTextEdit* e) : QObject(e), edit(e) {
        setObjectName("vornik.richtext");
        QObject::connect(e->document(), &QTextDocument::contentsChange, this, [this](int, int, int) {
            if (quiet) return;
            shown.reset();  // changed in the view: it holds what it was given no longer
            if (changed) changed(control, changedUser);
        });
        e->viewport()->installEventFilter(this);
        e->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(ev);
            if (edit->isReadOnly() && refused && !k->text().isEmpty() && k->text().at(0).isPrint()) {
                refused(control, refusedUser);
                return true;
            }
            return false;
        }
        if (ev->type() != QEvent::MouseButtonPress || !click) return false;
        auto* m = static_cast<QMouseEvent*>(ev);
        int pos = edit->cursorForPosition(m->position().toPoint()).position();
        uint32_t button = m->button() == Qt::LeftButton ? 1 : m->button() == Qt::RightButton ? 2 : 3;
        uint32_t mods = 0;
        if (m->modifiers() & Qt::ControlModifier) mods |= 0x0100;
        if (m->modifiers() & Qt::ShiftModifier) mods |= 0x0200;
        if (m->modifiers() & Qt::AltModifier) mods |= 0x0800;
        if (m->modifiers() & Qt::MetaModifier) mods |= 0x1000;
        return click(control, pos, button, mods, clickUser);
    }
    QTextEdit* edit;
    Control* control = nullptr;
    bool quiet = false;
    // The content last given, while the view still holds it unchanged.
    std::optional<std::vector<RichSpan>> shown;
    RichTextChangedProc changed = nullptr;
    void* changedUser = nullptr;
    RichTextClickProc click = nullptr;
    void* clickUser = nullptr;
    RichTextRefusedKeyProc refused = nullptr;
    void* refusedUser = nullptr;
};

Watcher* watcherOf(Control* c) {
    QTextEdit* e = viewOf(c);
    if (!e) return nullptr;
    auto* w = e->findChild<Watcher*>("vornik.richtext", Qt::FindDirectChildrenOnly);
    if (!w) w = new Watcher(e);
    w->control = c;
    return w;
}

}  // namespace

bool IsRichTextView(const Control* c) { return viewOf(c) != nullptr; }

namespace {

// Whether `now` is `old` with text added at its end: every span of `old` but the last one the same, the last one
// of the same style with a text that `now`'s begins with. *whole is then the number of spans of `old`, *kept the
// length of its last text.
bool grownAtEnd(const std::vector<RichSpan>& old, const std::vector<RichSpan>& now, size_t* whole, size_t* kept) {
    const size_t n = old.size();
    if (n == 0 || now.size() < n) return false;
    for (size_t i = 0; i + 1 < n; ++i)
        if (!(old[i] == now[i])) return false;
    const RichSpan& a = old[n - 1];
    const RichSpan& b = now[n - 1];
    if (!sameStyle(a, b) || b.text.compare(0, a.text.size(), a.text) != 0) return false;
    *whole = n;
    *kept = a.text.size();
    return true;
}

void insertSpan(QTextCursor& cursor, const RichSpan& s, size_t from) {
    if (from >= s.text.size()) return;
    QString text = QString::fromUtf16(s.text.data() + from, qsizetype(s.text.size() - from));
    text.replace(QChar('\r'), QChar('\n'));
    cursor.insertText(text, formatOf(s));
}

}  // namespace

bool RichTextSetContent(Control* c, const std::vector<RichSpan>& spans, int selStart, int selEnd) {
    QTextEdit* e = viewOf(c);
    if (!e) return false;
    Watcher* w = watcherOf(c);
    // Content that only grew at its end (a notebook written to) gets the new part alone: laying out a long text
    // again costs seconds.
    size_t whole = 0, kept = 0;
    const bool grown = w->shown && grownAtEnd(*w->shown, spans, &whole, &kept);
    w->quiet = true;
    QTextDocument* doc = e->document();
    // New content is no step the user could undo: the history goes with the old content.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    if (!grown) doc->clear();
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::End);
    // One edit: the document is told of the whole content once, not once per span.
    cursor.beginEditBlock();
    if (grown) insertSpan(cursor, spans[whole - 1], kept);
    for (size_t i = grown ? whole : 0; i < spans.size(); ++i) insertSpan(cursor, spans[i], 0);
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(undo);
    w->quiet = false;
    w->shown = spans;
    RichTextSetSelection(c, selStart, selEnd);
    return true;
}

bool RichTextGetContent(const Control* c, std::vector<RichSpan>* spans) {
    QTextEdit* e = viewOf(c);
    if (!e || !spans) return false;
    spans->clear();
    QTextDocument* doc = e->document();
    bool firstBlock = true;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (!firstBlock) {
            // The line break takes the style of the text before it.
            RichSpan br = spans->empty() ? RichSpan() : spans->back();
            br.text = u"\n";
            if (!spans->empty() && sameStyle(spans->back(), br)) spans->back().text += u'\n';
            else spans->push_back(br);
        }
        firstBlock = false;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            QTextFragment f = it.fragment();
            if (!f.isValid()) continue;
            RichSpan s = spanOf(f.charFormat());
            QString t = f.text();
            s.text.assign(reinterpret_cast<const char16_t*>(t.utf16()), size_t(t.size()));
            if (!spans->empty() && sameStyle(spans->back(), s)) spans->back().text += s.text;
            else spans->push_back(std::move(s));
        }
    }
    return true;
}

bool RichTextGetSelection(const Control* c, int* start, int* end) {
    QTextEdit* e = viewOf(c);
    if (!e) return false;
    QTextCursor cur = e->textCursor();
    if (start) *start = cur.selectionStart();
    if (end) *end = cur.selectionEnd();
    return true;
}

bool RichTextSetSelection(Control* c, int start, int end) {
    QTextEdit* e = viewOf(c);
    if (!e) return false;
    QTextCursor cur(e->document());
    const int last = cur.document()->characterCount() - 1;
    cur.setPosition(std::clamp(start, 0, last));
    cur.setPosition(std::clamp(end, 0, last), QTextCursor::KeepAnchor);
    e->setTextCursor(cur);
    e->ensureCursorVisible();
    return true;
}

void RichTextSetBackground(Control* c, uint16_t red, uint16_t green, uint16_t blue) {
    QTextEdit* e = viewOf(c);
    if (!e) return;
    QPalette p = e->palette();
    p.setColor(QPalette::Base, QColor::fromRgb(red >> 8, green >> 8, blue >> 8));
    e->setPalette(p);
    e->viewport()->update();
}

void RichTextSetReadOnly(Control* c, bool readOnly) {
    if (QTextEdit* e = viewOf(c)) e->setReadOnly(readOnly);
}

void RichTextSetChangedProc(Control* c, RichTextChangedProc proc, void* user) {
    if (Watcher* w = watcherOf(c)) {
        w->changed = proc;
        w->changedUser = user;
    }
}

void RichTextSetClickProc(Control* c, RichTextClickProc proc, void* user) {
    if (Watcher* w = watcherOf(c)) {
        w->click = proc;
        w->clickUser = user;
    }
}

bool OpenURL(const std::string& url) { return QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); }

void RichTextSetRefusedKeyProc(Control* c, RichTextRefusedKeyProc proc, void* user) {
    if (Watcher* w = watcherOf(c)) {
        w->refused = proc;
        w->refusedUser = user;
    }
}

std::vector<std::string> FontFamilies() {
    std::vector<std::string> out;
    for (const QString& f : QFontDatabase::families()) out.push_back(f.toStdString());
    return out;
}

}  // namespace plat
