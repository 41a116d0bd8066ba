// The path recorder: a paint device whose engine keeps each primitive as paths, transformed to device space.
#include "platform/pathrecorder.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>

#include <cmath>

#include "platform/graphics_internal.h"

namespace plat {

namespace {

// Collects what a QPainter draws as flattened outlines in device coordinates. The painter reports
// its pen, brush and transform to the engine, which caches them and applies them to each primitive
// that follows. Paths, polygons and texts meet in record(), which appends a fill, a stroke or both
// to one list, so the list keeps the drawing order. PathRecording owns the device and its painter,
// hands out a context on that painter, and moves the list out once drawing has ended.
class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    std::vector<RecordedPath> paths;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // The painter flags only what changed since the last call, so the cached values must outlive
    // the primitives; reading an unflagged one could fetch nothing useful.
    void updateState(const QPaintEngineState& s) override {
        if (s.state() & DirtyPen) pen_ = s.pen();
        if (s.state() & DirtyBrush) brush_ = s.brush();
        if (s.state() & DirtyTransform) transform_ = s.transform();
    }
    void drawPath(const QPainterPath& path) override { record(path, brush_.style() != Qt::NoBrush, true); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        if (!points || count <= 0) return;
        QPainterPath path(points[0]);
        for (int i = 1; i < count; ++i) path.lineTo(points[i]);
        // A polyline stays open and is not filled, whatever the brush; the other modes return to
        // the first point, so three points give a closed triangle.
        if (mode != PolylineMode) path.closeSubpath();
        if (mode == OddEvenMode) path.setFillRule(Qt::OddEvenFill);
        record(path, mode != PolylineMode && brush_.style() != Qt::NoBrush, true);
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        QPainterPath path;
        path.addText(p, item.font(), item.text());
        // A text is filled with the pen's colour.
        const QBrush kept = brush_;
        // record() fills with brush_, so the pen's colour stands in for it during this call. The
        // real brush must come back afterwards, since the painter will not report an unchanged
        // brush again.
        brush_ = QBrush(pen_.color());
        record(path, true, false);
        brush_ = kept;
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}  // pictures are not paths
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}

private:
    QPen pen_;
    QBrush brush_;
    QTransform transform_;

    static Colour colourOf(const QColor& c) { return Colour{c.redF(), c.greenF(), c.blueF(), c.alphaF()}; }

    // The fill is appended before the stroke, so an outline lies over its own area. Curves become
    // line segments here, after the transform is applied.
    void record(const QPainterPath& path, bool filled, bool stroked) {
        if (path.isEmpty()) return;
        if (filled) {
            RecordedPath r;
            r.fill = true;
            r.evenOdd = path.fillRule() == Qt::OddEvenFill;
            r.colour = colourOf(brush_.color());
            for (const QPolygonF& poly : path.toFillPolygons(transform_)) {
                std::vector<PointF> c;
                for (const QPointF& q : poly) c.push_back(PointF{q.x(), q.y()});
                r.contours.push_back(std::move(c));
                r.closed.push_back(true);
            }
            if (!r.contours.empty()) paths.push_back(std::move(r));
        }
        if (stroked && pen_.style() != Qt::NoPen) {
            RecordedPath r;
            r.colour = colourOf(pen_.color());
            // The square root of the determinant's size is the mean scale: stretching by 2 across
            // and 8 down gives 4, so a pen 3 wide is recorded as 12. A cosmetic pen ignores the
            // transform, and width 0 counts as 1.
            const double scale = std::sqrt(std::fabs(transform_.determinant()));
            r.width = (pen_.widthF() > 0 ? pen_.widthF() : 1.0) * (pen_.isCosmetic() ? 1.0 : scale);
            for (const QPolygonF& poly : path.toSubpathPolygons(transform_)) {
                std::vector<PointF> c;
                for (const QPointF& q : poly) c.push_back(PointF{q.x(), q.y()});
                // A subpath counts as closed when its last point equals its first and it has more
                // than two points; a line ending on its own start has two and stays open.
                const bool closed = poly.size() > 2 && poly.isClosed();
                r.contours.push_back(std::move(c));
                r.closed.push_back(closed);
            }
            if (!r.contours.empty()) paths.push_back(std::move(r));
        }
    }
};

class RecordingDevice : public QPaintDevice {
public:
    RecordingDevice(int w, int h) : w_(w), h_(h) {}
    ~RecordingDevice() override = default;
    QPaintEngine* paintEngine() const override { return &engine; }
    // Mutable because paintEngine() is const yet must return an engine that can be changed.
    mutable RecordingEngine engine;

protected:
    // At 72 dots per inch one device unit is one point; a width of 144 reports 50 mm, the fraction
    // being cut off.
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: return w_;
        case PdmHeight: return h_;
        case PdmWidthMM: return int(w_ * 25.4 / 72);
        case PdmHeightMM: return int(h_ * 25.4 / 72);
        case PdmNumColors: return 1 << 24;
        case PdmDepth: return 32;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 72;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    int w_, h_;
};

}  // namespace

// The painter is declared after the device, so it is destroyed first, while the device it paints
// on still exists.
struct PathRecording::Impl {
    RecordingDevice device;
    QPainter painter;
    Context* context = nullptr;
    // Sizes below 1 are raised to 1. The context stays null when the painter cannot begin.
    Impl(int w, int h) : device(std::max(1, w), std::max(1, h)) {
        if (painter.begin(&device)) context = BeginContextOnPainter(&painter);
    }
};

PathRecording::PathRecording(int width, int height) : impl_(std::make_unique<Impl>(width, height)) {}

PathRecording::~PathRecording() {
    if (impl_->context) EndContext(impl_->context);
    if (impl_->painter.isActive()) impl_->painter.end();
}

Context* PathRecording::context() { return impl_->context; }

// The context goes before the painter it draws through. Clearing the pointer keeps the destructor
// from ending it a second time.
std::vector<RecordedPath> PathRecording::take() {
    if (impl_->context) EndContext(impl_->context);
    impl_->context = nullptr;
    if (impl_->painter.isActive()) impl_->painter.end();
    return std::move(impl_->device.engine.paths);
}

}  // namespace plat
