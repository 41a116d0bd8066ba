/*
 * Lets the program paint a control and follow the mouse over it through plain callbacks, and keeps
 * tagged bytes on controls. The callbacks live in a filter object that is a child of the control's
 * widget, made when the first callback is set and found again by its object name. Paint events go
 * through an off-screen pixel map that is then drawn onto the widget; mouse events are translated
 * and handed straight to the callback. Rendering to a map and sending mouse events by hand use the
 * same stored callbacks without a Qt event. Tagged bytes are dynamic properties of the widget.
 */
#include "platform/userpanes.h"

#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/interface_internal.h"

namespace plat {


namespace {

// The prefix keeps these apart from the widget's own Qt properties, which setProperty would
// otherwise change.
QByteArray propertyName(uint32_t creator, uint32_t tag) {
    return QByteArray("vornik.prop.") + QByteArray::fromStdString(FourCCText(creator) + "." + FourCCText(tag));
}

uint32_t buttonOf(Qt::MouseButton b) {
    return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 3 : 0;
}

class PaneFilter : public QObject {
public:
    // The widget is the parent, so the filter is deleted with it and needs no cleanup elsewhere.
    PaneFilter(Control* c) : QObject(c->widget), control(c) {
        setObjectName("vornik.pane");
        c->widget->installEventFilter(this);
        // Without tracking, Qt sends moves only while a button is held.
        c->widget->setMouseTracking(true);
        c->widget->setAttribute(Qt::WA_Hover, true);
    }
    Control* control;
    PanePaintProc paint = nullptr;
    PaneMouseProc mouse = nullptr;
    void* user = nullptr;

    void paintInto(QPainter& p) {
        // A control of zero width or height still gets a map of at least 1 × 1.
        PixelMap* map = NewPixelMap(std::max(1, control->widget->width()), std::max(1, control->widget->height()), true);
        if (!map) return;
        if (Context* ctx = BeginContext(map)) {
            paint(control, ctx, user);
            EndContext(ctx);
        }
        std::vector<uint8_t> rgba = PixelMapRGBA(map);
        // The image uses the bytes of `rgba` in place, so the vector must live until the drawing
        // is done. Rows are packed: a map 10 wide has 40 bytes a row.
        QImage img(rgba.data(), PixelMapWidth(map), PixelMapHeight(map), PixelMapWidth(map) * 4,
                   QImage::Format_RGBA8888);
        p.drawImage(0, 0, img);
        DisposePixelMap(map);
    }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (obj != control->widget) return false;
        switch (e->type()) {
            case QEvent::Paint: {
                if (!paint) return false;
                QPainter p(control->widget);
                paintInto(p);
                // Taking the event keeps the widget from painting itself over the pane; without a
                // painter it draws as usual.
                return true;
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseMove: {
                if (!mouse) return false;
                auto* me = static_cast<QMouseEvent*>(e);
                // On a move Qt names no button, so the callback gets 0 even during a drag.
                mouse(control, e->type() == QEvent::MouseMove ? PaneMouse::Moved : PaneMouse::Down,
                      PointF{me->position().x(), me->position().y()}, buttonOf(me->button()),
                      ModifiersOf(me->modifiers()), user);
                // A press ends here, while a move goes on to the widget as well.
                return e->type() == QEvent::MouseButtonPress;
            }
            case QEvent::Enter:
            case QEvent::Leave:
                // Entries and exits carry no details: the point, button and modifiers are all
                // zero.
                if (mouse) mouse(control, e->type() == QEvent::Enter ? PaneMouse::Entered : PaneMouse::Exited, {}, 0, 0, user);
                return false;
            default: return false;
        }
    }
};

PaneFilter* filterOf(Control* c, bool make) {
    if (!c || !c->widget) return nullptr;
    // The name must stay the one the constructor sets, or a second filter would be added at each
    // call.
    auto* f = c->widget->findChild<PaneFilter*>("vornik.pane", Qt::FindDirectChildrenOnly);
    if (!f && make) f = new PaneFilter(c);
    return f;
}

}  // namespace

void SetUserPaneProcs(Control* c, PanePaintProc paint, PaneMouseProc mouse, void* user) {
    // With both callbacks null no filter is made, but one already there is emptied and lets the
    // widget's events through.
    PaneFilter* f = filterOf(c, paint || mouse);
    if (!f) return;
    f->paint = paint;
    f->mouse = mouse;
    f->user = user;
    c->widget->update();
}

void InvalidateControl(Control* c) {
    if (c && c->widget) c->widget->update();
}

PixelMap* RenderControl(Control* c) {
    if (!c || !c->widget) return nullptr;
    PixelMap* map = NewPixelMap(std::max(1, c->widget->width()), std::max(1, c->widget->height()), true);
    if (!map) return nullptr;
    PaneFilter* f = filterOf(c, false);
    if (f && f->paint) {
        if (Context* ctx = BeginContext(map)) {
            f->paint(c, ctx, f->user);
            EndContext(ctx);
        }
        // The map goes to the caller undisposed; it comes back unpainted if no context could be
        // begun.
        return map;
    }
    // The conversion gives four bytes a pixel in R, G, B, A order with no padding between rows.
    QImage img = c->widget->grab().toImage().convertToFormat(QImage::Format_RGBA8888);
    PixelMap* drawn = PixelMapFromRGBA(img.constBits(), img.width(), img.height());
    if (drawn) {
        DisposePixelMap(map);
        return drawn;
    }
    return map;
}

void SendPaneMouse(Control* c, PaneMouse kind, PointF where, uint32_t button, uint32_t modifiers) {
    PaneFilter* f = filterOf(c, false);
    if (f && f->mouse) f->mouse(c, kind, where, button, modifiers, f->user);
}

bool SetControlProperty(Control* c, uint32_t creator, uint32_t tag, const void* data, size_t size) {
    // Null data is accepted only with size 0, which stores an empty property that still counts as
    // present.
    if (!c || !c->widget || (!data && size)) return false;
    c->widget->setProperty(propertyName(creator, tag).constData(),
                           QByteArray(static_cast<const char*>(data), qsizetype(size)));
    // setProperty answers false for a dynamic property even when it was stored, so its result is
    // not used.
    return true;
}

bool GetControlProperty(const Control* c, uint32_t creator, uint32_t tag, void* out, size_t size) {
    if (!c || !c->widget) return false;
    QVariant v = c->widget->property(propertyName(creator, tag).constData());
    if (!v.isValid()) return false;
    QByteArray b = v.toByteArray();
    // A value stored with 4 bytes and asked for with 8 is refused, and `out` is left as it was.
    if (size_t(b.size()) != size) return false;
    if (size) std::memcpy(out, b.constData(), size);
    return true;
}

bool RemoveControlProperty(Control* c, uint32_t creator, uint32_t tag) {
    if (!c || !c->widget) return false;
    QByteArray name = propertyName(creator, tag);
    // Asked first, because setting an invalid QVariant in the next step removes the property.
    bool had = c->widget->property(name.constData()).isValid();
    c->widget->setProperty(name.constData(), QVariant());
    return had;
}

}  // namespace plat
