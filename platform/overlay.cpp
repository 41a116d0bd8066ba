// Notices over QWidget: translucent top levels painted with QPainter.
#include "platform/overlay.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/windows_internal.h"

namespace plat {

namespace {

QColor colourOf(const NoticeColour& c) { return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a)); }
QRectF rectOf(const RectF& r) { return QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top); }

QFont fontOf(const std::string& family, double pointSize, bool bold) {
    QFont f = family.empty() ? QGuiApplication::font() : QFont(QString::fromStdString(family));
    f.setPointSizeF(pointSize > 0 ? pointSize : 12);
    f.setBold(bold);
    // Arial and Helvetica are served by their metric-compatible faces.
    f.setStyleHint(QFont::SansSerif);
    return f;
}

QPainterPath pathOf(const NoticeBox& b) {
    QPainterPath p;
    if (b.radius > 0) p.addRoundedRect(rectOf(b.rect), b.radius, b.radius);
    else p.addRect(rectOf(b.rect));
    return p;
}

class NoticeWidget : public QWidget {
public:
    explicit NoticeWidget(Notice n)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                               Qt::NoDropShadowWindowHint | Qt::WindowTransparentForInput | Qt::WindowStaysOnTopHint),
          notice_(std::move(n)) {
        makeShadows();
        makePictures();
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        if (notice_.unmanaged) setWindowFlag(Qt::X11BypassWindowManagerHint);
        setGeometry(notice_.bounds.left, notice_.bounds.top, notice_.bounds.width(), notice_.bounds.height());
    }

    // Another notice in the same window: it is painted and sent to the screen at once.
    void replace(Notice n) {
        notice_ = std::move(n);
        makeShadows();
        makePictures();
        setGeometry(notice_.bounds.left, notice_.bounds.top, notice_.bounds.width(), notice_.bounds.height());
        repaint();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(rect(), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        for (size_t k = 0; k < notice_.boxes.size(); ++k) {
            const NoticeBox& b = notice_.boxes[k];
            if (!shadows_[k].second.isNull()) p.drawImage(shadows_[k].first, shadows_[k].second);
            QPainterPath path = pathOf(b);
            p.fillPath(path, colourOf(b.fill));
            for (const NoticeStroke& s : b.strokes) p.strokePath(path, QPen(colourOf(s.colour), s.width));
        }
        for (size_t k = 0; k < pictures_.size(); ++k) {
            const NoticeImage& im = notice_.images[k];
            if (!pictures_[k].isNull()) p.drawImage(QPointF(im.left, im.top), pictures_[k]);
        }
        for (const NoticeText& t : notice_.texts) {
            p.setFont(fontOf(t.family, t.pointSize, t.bold));
            p.setPen(colourOf(t.colour));
            p.drawText(rectOf(t.frame), Qt::AlignCenter, QString::fromStdString(t.utf8));
        }
    }

private:
    // The shadows once: a notice does not change, and repaints (while it fades) come often.
    void makeShadows() {
        shadows_.clear();
        for (const NoticeBox& b : notice_.boxes)
            if (b.shadowBlur > 0 || b.shadowX != 0 || b.shadowY != 0) {
                QPoint at;
                QImage img = NoticeShadow(b, QSize(notice_.bounds.width(), notice_.bounds.height()), &at);
                shadows_.push_back({at, std::move(img)});
            } else {
                shadows_.push_back({QPoint(), QImage()});
            }
    }

    // The pictures in the pixels the window is painted in, once: drawn as they are at each paint, with no conversion
    // (which the toolkit would spread over threads it starts for it, the first time while the program starts).
    void makePictures() {
        pictures_.clear();
        for (const NoticeImage& im : notice_.images) pictures_.push_back(NoticePicture(im));
        // The window paints from these alone: the notice's own bytes of them are not kept twice.
        for (NoticeImage& im : notice_.images) std::vector<uint8_t>().swap(im.rgba);
    }

    Notice notice_;
    std::vector<std::pair<QPoint, QImage>> shadows_;  // one a box: its place and picture (null: no shadow)
    std::vector<QImage> pictures_;                    // one a picture of the notice (null: none to draw)
};

bool haveGui() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

QImage NoticePicture(const NoticeImage& picture) {
    const int w = picture.width, h = picture.height;
    if (w <= 0 || h <= 0 || picture.rgba.size() < size_t(w) * size_t(h) * 4) return QImage();
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    const uint8_t* from = picture.rgba.data();
    for (int y = 0; y < h; ++y) {
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x, from += 4) to[x] = qPremultiply(qRgba(from[0], from[1], from[2], from[3]));
    }
    return out;
}

QImage NoticeShadow(const NoticeBox& b, QSize size, QPoint* at) {
    const int radius = int(std::lround(b.shadowBlur / 2));
    const int margin = 3 * std::max(0, radius) + 2;
    const QRect area = rectOf(b.rect)
                           .translated(b.shadowX, b.shadowY)
                           .toAlignedRect()
                           .adjusted(-margin, -margin, margin, margin)
                           .intersected(QRect(QPoint(0, 0), size));
    *at = area.topLeft();
    QImage img(area.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(b.shadowX - area.left(), b.shadowY - area.top());
    p.fillPath(pathOf(b), QColor(0, 0, 0, int(255 * b.fill.a * 0.5)));
    p.end();
    if (radius <= 0) return img;
    // Each pass averages a run of 2 * radius + 1 pixels, down the columns then along the rows, over the pixels
    // inside the picture only; the running sums give each average in constant time.
    const int w = img.width(), h = img.height();
    std::vector<uint8_t> alpha(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) alpha[size_t(y) * w + x] = uint8_t(qAlpha(in[x]));
    }
    std::vector<int> sums(size_t(std::max(w, h)) + 1);
    std::vector<uint8_t> line(size_t(std::max(w, h)));
    // Blurs the `count` values from `first`, `step` apart.
    auto blurRun = [&](uint8_t* first, int count, size_t step) {
        sums[0] = 0;
        for (int i = 0; i < count; ++i) {
            line[i] = first[i * step];
            sums[i + 1] = sums[i] + line[i];
        }
        for (int i = 0; i < count; ++i) {
            const int lo = std::max(0, i - radius), hi = std::min(count - 1, i + radius);
            first[i * step] = uint8_t((sums[hi + 1] - sums[lo]) / (hi - lo + 1));
        }
    };
    for (int pass = 0; pass < 3; ++pass) {
        for (int x = 0; x < w; ++x) blurRun(alpha.data() + x, h, size_t(w));
        for (int y = 0; y < h; ++y) blurRun(alpha.data() + size_t(y) * w, w, 1);
    }
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) out[x] = qRgba(0, 0, 0, alpha[size_t(y) * w + x]);
    }
    return img;
}


Window* ShowNotice(Notice notice) {
    if (!haveGui()) return nullptr;
    auto* widget = new NoticeWidget(std::move(notice));
    Window* w = AdoptWidget(widget, WindowClass::Overlay);
    widget->show();
    return w;
}

bool ReplaceNotice(Window* w, Notice notice) {
    if (!IsValidWindow(w) || !w->widget || !IsWindowVisible(w)) return false;
    auto* widget = dynamic_cast<NoticeWidget*>(w->widget);
    if (!widget) return false;
    widget->replace(std::move(notice));
    return true;
}

void MeasureNoticeText(const std::string& utf8, const std::string& family, double pointSize, bool bold,
                       double* width, double* height, double* descentAndLeading) {
    QFontMetricsF m(fontOf(family, pointSize, bold));
    QRectF r = m.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(utf8));
    if (width) *width = std::ceil(r.width());
    if (height) *height = std::ceil(std::max(r.height(), m.height()));
    if (descentAndLeading) *descentAndLeading = m.descent() + std::max(0.0, m.leading());
}

namespace {

// A window's fade-in while it runs: a timer of its widget (and so gone with it) that raises the widget's opacity
// towards the window's own. The window's opacity (GetWindowAlpha) is never changed by a fade: a window given
// another opacity meanwhile fades in to that one.
class FadeIn : public QTimer {
public:
    FadeIn(Window* w, double seconds) : QTimer(w->widget), window_(w), widget_(w->widget), seconds_(seconds) {
        setObjectName(kName);
        setInterval(16);
        connect(this, &QTimer::timeout, this, &FadeIn::step);
    }
    static constexpr const char* kName = "vornik.fadeIn";
    // Ends the fade, with the window at its own opacity unless a fade-out takes over from the opacity reached
    // (nothing left to do for a disposed window). The timer leaves the widget at once, so that a new fade can start
    // before it is deleted.
    void finish(bool toItsOwnOpacity = true) {
        stop();
        if (toItsOwnOpacity && owned()) widget_->setWindowOpacity(window_->alpha);
        setParent(nullptr);
        deleteLater();
    }

private:
    bool owned() const { return IsValidWindow(window_) && window_->widget == widget_; }
    void step() {
        const double t = MonotonicSeconds() - t0_;
        if (!owned() || !widget_->isVisible() || t >= seconds_) {
            finish();
            return;
        }
        widget_->setWindowOpacity(window_->alpha * t / seconds_);
    }

    Window* window_;
    QWidget* widget_;  // the timer's parent
    double seconds_;
    double t0_ = MonotonicSeconds();
};

// Found by its name: the widget has other timers of its own (the end of a drag, a modal loop's look), and without
// a meta-object of its own a fade would be taken for any of them.
FadeIn* fadeInOf(const Window* w) {
    return static_cast<FadeIn*>(
        w->widget->findChild<QTimer*>(QString::fromLatin1(FadeIn::kName), Qt::FindDirectChildrenOnly));
}

}  // namespace

void FadeOutWindow(Window* w, double seconds) {
    if (!IsValidWindow(w)) return;
    QWidget* widget = w->widget;
    // A fade-in still running gives way: the fade-out starts from the opacity it had reached.
    const double start = widget->windowOpacity();
    if (FadeIn* in = fadeInOf(w)) in->finish(false);
    // While the loop runs, the window may be disposed (and its widget with it, once deletions are run).
    QPointer<QWidget> alive(widget);
    auto owned = [&] { return alive && IsValidWindow(w) && w->widget == widget; };
    if (HasDisplay() && seconds > 0 && widget->isVisible()) {
        double t0 = MonotonicSeconds();
        // A frame's step at most, and never past the fade's end: the last step would otherwise keep the caller
        // waiting up to a whole step longer than the fade.
        for (double t = 0; t < seconds && owned() && widget->isVisible(); t = MonotonicSeconds() - t0) {
            widget->setWindowOpacity(std::max(0.0, start * (1 - t / seconds)));
            RunLoopFor(std::min(0.016, seconds - t));
        }
    }
    if (!owned()) return;
    HideWindow(w);
    widget->setWindowOpacity(w->alpha);
}

void FadeInWindow(Window* w, double seconds) {
    if (!IsValidWindow(w)) return;
    FadeIn* running = fadeInOf(w);
    const bool shown = IsWindowVisible(w);
    const bool fades = HasDisplay() && seconds > 0;
    // A window hidden before its fade-in ended fades in anew.
    if (running && (!shown || !fades)) {
        running->finish();
        running = nullptr;
    }
    // A window on the screen is only brought forward (its fade-in, when one runs, goes on).
    if (shown || !fades) {
        ShowWindow(w);
        return;
    }
    // Shown now, taking clicks and keys from the first moment, while its opacity rises on the loop's timer.
    w->widget->setWindowOpacity(0);
    (new FadeIn(w, seconds))->start();
    ShowWindow(w);
}

void ShowPuffAt(int x, int y) {
    if (!HasDisplay() || !haveGui()) return;
    Notice n;
    n.bounds = Rect{x - 24, y - 24, x + 24, y + 24};
    NoticeBox b;
    b.rect = RectF{4, 4, 44, 44};
    b.radius = 20;
    b.fill = NoticeColour{0.85, 0.85, 0.85, 0.8};
    n.boxes.push_back(b);
    Window* w = ShowNotice(n);
    if (!w) return;
    // Fades out over a quarter of a second by itself, then goes.
    auto* timer = new QTimer(w->widget);
    double t0 = MonotonicSeconds();
    QObject::connect(timer, &QTimer::timeout, [w, t0, timer] {
        double t = MonotonicSeconds() - t0;
        if (t < 0.25) {
            SetWindowAlpha(w, 1 - t / 0.25);
            return;
        }
        timer->stop();
        DisposeWindow(w);
    });
    timer->start(16);
}

void HideCursor() {
    if (!haveGui()) return;
    if (QGuiApplication::overrideCursor()) QGuiApplication::changeOverrideCursor(QCursor(Qt::BlankCursor));
    else QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
}

}  // namespace plat
