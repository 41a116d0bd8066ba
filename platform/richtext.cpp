#include "platform/richtext.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <QDesktopServices>
#include <QFontDatabase>
#include <QUrl>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextImageFormat>
#include <QImage>
#include <QTimer>

#include "platform/interface_internal.h"
#include "platform/richtext_internal.h"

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
        if (ev->type() == QEvent::KeyPress || ev->type() == QEvent::MouseButtonPress)
            pendingSelection.reset();  // the user places the caret now: the one still waiting for the layout goes
        if (ev->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(ev);
            if (edit->isReadOnly() && refused && !k->text().isEmpty() && k->text().at(0).isPrint()) {
                refused(control, refusedUser);
                return true;
            }
            return false;
        }
        // A right click the program took (its own contextual menu) shows no menu of the toolkit after it.
        if (ev->type() == QEvent::ContextMenu && menuTaken) {
            menuTaken = false;
            return true;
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
        const bool taken = click(control, pos, button, mods, clickUser);
        menuTaken = taken && button == 2;
        return taken;
    }
    bool menuTaken = false;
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
    // The selection given with a long content, set once the document has laid its text out up to it: setting it
    // at once would lay the whole text out before the program could go on, to show the caret.
    std::optional<std::pair<int, int>> pendingSelection;
    void selectOnceLaidOut(int start, int end) {
        pendingSelection = {start, end};
        if (!layoutWatch) {
            layoutWatch = new QTimer(this);
            layoutWatch->setInterval(20);
            QObject::connect(layoutWatch, &QTimer::timeout, this, [this] {
                if (!pendingSelection) {
                    layoutWatch->stop();
                    return;
                }
                QTextDocument* doc = edit->document();
                QTextBlock b = doc->findBlock(std::max(pendingSelection->first, pendingSelection->second));
                if (!b.isValid()) b = doc->lastBlock();
                if (!b.layout() || b.layout()->lineCount() == 0) return;  // not reached yet
                const auto [a, z] = *pendingSelection;
                pendingSelection.reset();
                layoutWatch->stop();
                RichTextSetSelection(control, a, z);
            });
        }
        layoutWatch->start();
    }
    QTimer* layoutWatch = nullptr;
};

Watcher* watcherOf(Control* c) {
    QTextEdit* e = viewOf(c);
    if (!e) return nullptr;
    auto* w = e->findChild<Watcher*>("vornik.richtext", Qt::FindDirectChildrenOnly);
    if (!w) w = new Watcher(e);
    w->control = c;
    return w;
}

const Watcher* existingWatcherOf(const Control* c) {
    QTextEdit* e = viewOf(c);
    return e ? e->findChild<Watcher*>("vornik.richtext", Qt::FindDirectChildrenOnly) : nullptr;
}

// New text of at least this many characters, making at least half of the content, is laid out by the document in
// steps between the program's events rather than at once (a report of 10^5 lines takes seconds to lay out).
constexpr size_t kStepwiseLayout = size_t(1) << 16;

}  // namespace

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

// The formats of the styles a content uses, made once each: a report alternates between a few styles over
// hundreds of thousands of spans.
class Formats {
public:
    const QTextCharFormat& of(const RichSpan& s) {
        for (size_t i = 0; i < styles.size(); ++i)
            if (sameStyle(styles[i], s)) return formats[i];
        if (styles.size() == kKept) styles.erase(styles.begin()), formats.erase(formats.begin());
        RichSpan style = s;
        style.text.clear();
        styles.push_back(std::move(style));
        formats.push_back(formatOf(s));
        return formats.back();
    }

private:
    static constexpr size_t kKept = 16;
    std::vector<RichSpan> styles;
    std::vector<QTextCharFormat> formats;
};

void insertSpan(QTextCursor& cursor, const RichSpan& s, size_t from, Formats& formats) {
    if (from >= s.text.size()) return;
    QString text = QString::fromUtf16(s.text.data() + from, qsizetype(s.text.size() - from));
    text.replace(QChar('\r'), QChar('\n'));
    cursor.insertText(text, formats.of(s));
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
    size_t added = 0, total = 0;
    for (size_t i = 0; i < spans.size(); ++i) {
        total += spans[i].text.size();
        if (!grown || i + 1 >= whole) added += spans[i].text.size() - (grown && i + 1 == whole ? kept : 0);
    }
    QTextDocument* doc = e->document();
    const QSizeF page = doc->pageSize();
    // (A document without a page size lays nothing out at all: its selection costs nothing.)
    const bool stepwise = added >= kStepwiseLayout && 2 * added >= total && !page.isNull();
    w->quiet = true;
    // New content is no step the user could undo: the history goes with the old content.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    // A document without a page size lays nothing out; given its size back, it lays its whole text out again in
    // steps from the event loop, beginning at the top.
    if (stepwise) doc->setPageSize(QSizeF(0, 0));
    if (!grown) doc->clear();
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::End);
    // One edit: the document is told of the whole content once, not once per span.
    cursor.beginEditBlock();
    Formats formats;
    if (grown) insertSpan(cursor, spans[whole - 1], kept, formats);
    for (size_t i = grown ? whole : 0; i < spans.size(); ++i) insertSpan(cursor, spans[i], 0, formats);
    cursor.endEditBlock();
    if (stepwise) doc->setPageSize(page);
    doc->setUndoRedoEnabled(undo);
    w->quiet = false;
    w->shown = spans;
    if (stepwise) w->selectOnceLaidOut(selStart, selEnd);
    else RichTextSetSelection(c, selStart, selEnd);
    return true;
}

void FillRichDocument(QTextDocument* doc, const std::vector<RichSpan>& spans, const RichPictures& pictures,
                      double pictureScale) {
    if (!doc) return;
    doc->clear();
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    Formats formats;
    int named = 0;
    for (const RichSpan& s : spans) {
        const auto found = s.key ? pictures.find(s.key) : pictures.end();
        QImage image;
        if (found != pictures.end() && found->second && !found->second->empty() &&
            image.loadFromData(found->second->data(), int(found->second->size()))) {
            const QUrl name(QString("vornik-picture:%1").arg(++named));
            doc->addResource(QTextDocument::ImageResource, name, image);
            QTextImageFormat f;
            f.setName(name.toString());
            f.setWidth(image.width() * pictureScale);
            f.setHeight(image.height() * pictureScale);
            cursor.insertImage(f);
            continue;
        }
        if (found != pictures.end()) continue;
        insertSpan(cursor, s, 0, formats);
    }
    cursor.endEditBlock();
}

bool RichTextLayoutPending(const Control* c) {
    const Watcher* w = existingWatcherOf(c);
    return w && w->pendingSelection.has_value();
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
    if (const Watcher* w = existingWatcherOf(c); w && w->pendingSelection) {
        if (start) *start = w->pendingSelection->first;
        if (end) *end = w->pendingSelection->second;
        return true;
    }
    QTextCursor cur = e->textCursor();
    if (start) *start = cur.selectionStart();
    if (end) *end = cur.selectionEnd();
    return true;
}

bool RichTextCharacterPlace(const Control* c, int position, double* x, double* baseline) {
    QTextEdit* e = viewOf(c);
    if (!e || position < 0 || position > e->document()->characterCount() - 1) return false;
    const QTextBlock block = e->document()->findBlock(position);
    const QTextLayout* layout = block.layout();
    if (!block.isValid() || !layout) return false;
    const int inBlock = position - block.position();
    const QTextLine line = layout->lineForTextPosition(inBlock);
    if (!line.isValid()) return false;
    const QRectF blockRect = e->document()->documentLayout()->blockBoundingRect(block);
    if (x) *x = blockRect.left() + line.cursorToX(inBlock);
    if (baseline) *baseline = blockRect.top() + line.y() + line.ascent();
    return true;
}

bool RichTextSetSelection(Control* c, int start, int end) {
    QTextEdit* e = viewOf(c);
    if (!e) return false;
    if (Watcher* w = watcherOf(c)) w->pendingSelection.reset();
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
