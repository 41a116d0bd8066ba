// Drags out of a window over QDrag.
#include "platform/drag.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QUrl>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QCursor>
#include <QRandomGenerator>

#include <cstring>
#include <map>

#include "platform/system.h"
#include "platform/text.h"
#include "platform/windows_internal.h"

namespace plat {

namespace {

// When set, this stands in for the whole system drag: TrackDrag hands it the request and returns
// its answer.
DragResponder g_responder;
// Overwritten at the start of each TrackDrag and again once a system drag finishes; a responder
// may set it in between through SetDragEndLocation.
PointF g_dragEnd;
std::vector<DragRequest> g_record;
bool g_recording = false;
// Sender-only data by token; a token is this process's id and a random 64-bit number.
std::map<std::vector<uint8_t>, std::vector<uint8_t>> g_senderOnly;

// Stores the bytes under a fresh 12-byte token, which travels in their place. The process id fills
// bytes 0 to 3, high byte first (0x1234 gives 00 00 12 34), and the random number fills bytes 4 to
// 11.
std::vector<uint8_t> NewToken(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> token(12);
    uint32_t pid = uint32_t(QCoreApplication::applicationPid());
    uint64_t n = QRandomGenerator::global()->generate64();
    for (int i = 0; i < 4; ++i) token[i] = uint8_t(pid >> (24 - 8 * i));
    for (int i = 0; i < 8; ++i) token[4 + i] = uint8_t(n >> (56 - 8 * i));
    // The check comes before the insertion, so the token being made is never swept away with the
    // old ones.
    if (g_senderOnly.size() > 64) g_senderOnly.clear();  // only the drags of the last moments are of use
    g_senderOnly[token] = data;
    return token;
}

// Builds the pixmap shown under the pointer. A missing size or a buffer shorter than width *
// height * 4 gives a null pixmap, and the drag then runs without an image. The product is taken in
// size_t so that large sizes do not overflow int.
QPixmap ImageOf(const DragRequest& r) {
    if (r.imageWidth <= 0 || r.imageHeight <= 0 ||
        r.imageRGBA.size() < size_t(r.imageWidth) * size_t(r.imageHeight) * 4)
        return {};
    // This image only borrows the request's bytes; the conversion on the next line makes an image
    // that owns its pixels. Rows are tightly packed, hence a stride of width * 4.
    QImage img(r.imageRGBA.data(), r.imageWidth, r.imageHeight, r.imageWidth * 4, QImage::Format_RGBA8888);
    QImage out = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (r.darker) {
        // Darker and translucent, baked into the pixmap.
        QImage shaded(out.size(), QImage::Format_ARGB32_Premultiplied);
        shaded.fill(Qt::transparent);
        QPainter p(&shaded);
        p.setOpacity(0.75);
        p.drawImage(0, 0, out);
        // SourceAtop paints black only where the image already has coverage, so transparent
        // surroundings stay transparent. An opaque white pixel ends at 75% opacity with its colour
        // lowered from 255 to about 191.
        p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        p.fillRect(shaded.rect(), QColor(0, 0, 0, 64));
        p.end();
        out = shaded;
    }
    return QPixmap::fromImage(out);
}

}  // namespace

std::string DragMimeType(uint32_t flavour) { return "application/x-vornik-" + FourCCText(flavour); }

// The entry stays in the map, so a token can be read more than once. A null `out` merely asks
// whether the token is known.
bool DraggedSenderOnlyData(const std::vector<uint8_t>& token, std::vector<uint8_t>* out) {
    auto it = g_senderOnly.find(token);
    if (it == g_senderOnly.end()) return false;
    if (out) *out = it->second;
    return true;
}

void SetDragResponder(DragResponder responder) { g_responder = std::move(responder); }

PointF LastDragEndLocation() { return g_dragEnd; }
void SetDragEndLocation(PointF where) { g_dragEnd = where; }

// Switching the recorder off also discards what was recorded, so drags must be taken before that.
void RecordDrags(bool on) {
    g_recording = on;
    if (!on) g_record.clear();
}

std::vector<DragRequest> TakeDragRecord() {
    std::vector<DragRequest> out;
    out.swap(g_record);
    return out;
}

// The order of the checks matters: a request is recorded even if it is then refused, and the
// responder is asked before any window or display is needed, so it works without either.
OSStatus TrackDrag(const DragRequest& request) {
    if (g_recording) g_record.push_back(request);
    // A drag that is refused early thus reports its starting point as its end.
    g_dragEnd = request.mouse;
    if (request.flavours.empty()) return OSStatus(-50);  // nothing to drag
    if (g_responder) return g_responder(request);
    QWidget* source = request.source && IsValidWindow(request.source) ? request.source->widget : nullptr;
    if (!source || !HasDisplay() || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        LogLine("Drag without a display: not dropped");
        return userCanceledErr;
    }
    auto* mime = new QMimeData;
    for (const DragFlavour& f : request.flavours) {
        // A sender-only flavour puts its token into the mime data, never its bytes; the receiver
        // in this process exchanges it through DraggedSenderOnlyData.
        const std::vector<uint8_t>& bytes = (f.flags & kFlavorSenderOnly) ? NewToken(f.data) : f.data;
        mime->setData(QString::fromStdString(DragMimeType(f.type)),
                      QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
        // Other programs do not know the private mime type, so text is offered a second time as
        // ordinary text, converted from Mac Roman to UTF-8. Sender-only text is left out, since
        // this would expose its bytes.
        if (f.type == FourCC("TEXT") && !(f.flags & kFlavorSenderOnly))
            mime->setText(QString::fromStdString(
                MacRomanToUtf8(std::string(reinterpret_cast<const char*>(f.data.data()), f.data.size()))));
    }
    QDrag* drag = new QDrag(source);  // owned by the source widget, deleted by Qt after exec
    drag->setMimeData(mime);
    QPixmap pix = ImageOf(request);
    if (!pix.isNull()) {
        drag->setPixmap(pix);
        // Qt wants the pointer's position inside the image, while the request gives the image's
        // corner relative to the pointer, hence the sign change: an offset of (-10, -5) becomes a
        // hot spot of (10, 5).
        drag->setHotSpot(QPoint(-request.offsetX, -request.offsetY));
    }
    // Every action is offered: the system turns the keys held into one (Alt, the Option key of Option-drags, into a
    // link), and a drag whose action the source does not offer could never be dropped.
    Qt::DropAction a = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    // exec returns after the drag is over, so the pointer is read here as the place where it
    // ended.
    QPoint end = QCursor::pos();
    g_dragEnd = PointF{double(end.x()), double(end.y())};
    // Copy, move and link all count as a drop; the caller is not told which one was chosen.
    return a == Qt::IgnoreAction ? userCanceledErr : noErr;
}

namespace {

struct DropEntry {
    QWidget* widget = nullptr;  // the widget the filter is installed on (a reused window address gets its own)
    DropHandler handler;
    DragTrackHandler track;
    DropRequest last;  // what entered last: a leave carries no data of its own
};
std::map<Window*, DropEntry> g_dropHandlers;
const QString kMimePrefix = QStringLiteral("application/x-vornik-");

// Turns mime data back into flavours. "application/x-vornik-TEXT" leaves the code "TEXT", which
// packs to 0x54455854; a code that is not exactly four bytes long is skipped. One private format
// is enough to mark the drag as coming from this program.
DropRequest requestOf(const QMimeData* mime) {
    DropRequest r;
    for (const QString& format : mime->formats()) {
        if (!format.startsWith(kMimePrefix)) continue;
        std::string code = format.mid(kMimePrefix.size()).toStdString();
        if (code.size() != 4) continue;
        DragFlavour f;
        f.type = (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
                 (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
        QByteArray b = mime->data(format);
        f.data.assign(b.begin(), b.end());
        r.flavours.push_back(std::move(f));
        r.fromThisProgram = true;
    }
    for (const QUrl& u : mime->urls()) {
        if (!u.isLocalFile()) continue;
        std::string path = u.toLocalFile().toStdString();
        r.flavours.push_back(DragFlavour{FourCC("hfs "), std::vector<uint8_t>(path.begin(), path.end()), 0});
    }
    // Text is taken from foreign drags without URLs. This program's own text has already arrived
    // as a private flavour, and a dragged file would otherwise come a second time as the text of
    // its URL.
    if (mime->hasText() && !r.fromThisProgram && mime->urls().isEmpty()) {
        std::string t = mime->text().toStdString();
        r.flavours.push_back(DragFlavour{FourCC("TEXT"), std::vector<uint8_t>(t.begin(), t.end()), 0});
    }
    return r;
}

// No flavour of the request holds any data.
bool readNothing(const DropRequest& r) {
    for (const DragFlavour& f : r.flavours)
        if (!f.data.empty()) return false;
    return true;
}

// Turns Qt's drag events on a window's content widget into calls of the window's handlers. It
// keeps just the window pointer and looks the entry up at each event, so handlers can be replaced
// without installing another filter.
class DropFilter : public QObject {
public:
    DropFilter(Window* w, QObject* parent) : QObject(parent), window(w) {}
    Window* window;

protected:
    DropRequest requestAt(QObject* o, QDropEvent* de) {
        DropRequest r = requestOf(de->mimeData());
        QWidget* widget = qobject_cast<QWidget*>(o);
        // Qt gives the position relative to the widget, while handlers expect global coordinates.
        QPoint g = widget ? widget->mapToGlobal(de->position().toPoint()) : de->position().toPoint();
        r.location = PointF{double(g.x()), double(g.y())};
        r.insideSender = de->source() == o;
        return r;
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        auto it = g_dropHandlers.find(window);
        const bool tracked = it != g_dropHandlers.end() && it->second.track;
        if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
            auto* de = static_cast<QDropEvent*>(e);
            if (tracked) {
                DropRequest r = requestAt(o, de);
                // Kept at each enter and move because both the leave and a drop that reads empty
                // draw on it.
                it->second.last = r;
                int message = e->type() == QEvent::DragEnter ? kDragTrackingEnterWindow : kDragTrackingInWindow;
                if (DeliverDragTrack(window, message, r) != noErr) {
                    de->ignore();
                    return true;
                }
            }
            // Without a tracking handler, hovering is accepted everywhere and the decision is left
            // to the drop handler.
            de->acceptProposedAction();
            return true;
        }
        if (e->type() == QEvent::DragLeave) {
            if (tracked) {
                // The flavours are those last seen over the window, but the location is the
                // pointer's present one.
                DropRequest r = it->second.last;
                QPoint g = QCursor::pos();
                r.location = PointF{double(g.x()), double(g.y())};
                DeliverDragTrack(window, kDragTrackingLeaveWindow, r);
            }
            return true;
        }
        if (e->type() != QEvent::Drop) return QObject::eventFilter(o, e);
        auto* de = static_cast<QDropEvent*>(e);
        DropRequest r = requestAt(o, de);
        // Another program's data can fail to come at the drop itself (an X11 drag ended by a synthetic release
        // reads empty formats there): what the drag offered while it moved over the window stands for it.
        if (tracked && !r.fromThisProgram && !it->second.last.fromThisProgram && readNothing(r) &&
            !readNothing(it->second.last))
            r.flavours = it->second.last.flavours;
        if (DeliverDrop(window, r) == noErr) de->acceptProposedAction();
        else de->ignore();
        // Sent whether the drop was taken or refused, so that the handler can end its tracking in
        // one place. DeliverDragTrack looks the entry up again, so a tracker removed by the drop
        // handler is not called.
        if (tracked) DeliverDragTrack(window, kDragTrackingLeaveWindow, r);
        return true;
    }
};

}  // namespace

namespace {

// A null pointer leaves that handler as it is, while a pointer to an empty function removes it.
// This lets the two public setters share one entry without disturbing each other.
void setHandlers(Window* w, DropHandler* drop, DragTrackHandler* track) {
    if (!w || !IsValidWindow(w)) return;
    QWidget* content = w->content ? w->content : w->widget;
    DropEntry& e = g_dropHandlers[w];
    if (e.widget && e.widget != content) e = DropEntry{};  // a reused address: a window of its own
    if (drop) e.handler = std::move(*drop);
    if (track) e.track = std::move(*track);
    // The filter is installed once per widget, however often handlers change, since a second one
    // would be a duplicate. Being the widget's child, it is destroyed with it.
    if (content && e.widget != content) {
        e.widget = content;
        content->installEventFilter(new DropFilter(w, content));  // kept: the entry stays with its window
    }
    // With both handlers empty the widget stops accepting drops, though the filter stays for later
    // use.
    if (content) content->setAcceptDrops(e.handler || e.track);
}

}  // namespace

void SetWindowDropHandler(Window* w, DropHandler handler) { setHandlers(w, &handler, nullptr); }
void SetWindowDragTrackHandler(Window* w, DragTrackHandler handler) { setHandlers(w, nullptr, &handler); }

OSStatus DeliverDrop(Window* w, const DropRequest& request) {
    auto it = g_dropHandlers.find(w);
    if (it == g_dropHandlers.end() || !IsValidWindow(w) || !it->second.handler) return dragNotAcceptedErr;
    return it->second.handler(request);
}

OSStatus DeliverDragTrack(Window* w, int message, const DropRequest& request) {
    auto it = g_dropHandlers.find(w);
    // A window without a tracker answers noErr, which means no objection to the drag; DeliverDrop
    // without a handler answers with a refusal instead.
    if (it == g_dropHandlers.end() || !IsValidWindow(w) || !it->second.track) return noErr;
    DragTrackHandler track = it->second.track;  // the handler may replace itself
    return track(message, request);
}

}  // namespace plat
