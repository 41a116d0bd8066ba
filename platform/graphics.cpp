// 2D drawing over QPainter on QImage; window ports shown by an event filter on the window's content widget.
#include "platform/graphics.h"
#include "platform/windowpaint.h"
#include "platform/graphics_internal.h"

#include <QBuffer>
#include <QColorDialog>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRawFont>
#include <QRegion>
#include <QScreen>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/system.h"
#include "platform/events_internal.h"
#include "platform/windows_internal.h"

namespace plat {

namespace {

constexpr int kDotsPerMeter72 = 2835;  // 72 pixels per inch: a point is a pixel, as on the old ports
constexpr int kMaxSide = 16384;

QColor qcolour(const Colour& c) {
    return QColor::fromRgbF(float(std::clamp(c.r, 0.0, 1.0)), float(std::clamp(c.g, 0.0, 1.0)),
                            float(std::clamp(c.b, 0.0, 1.0)), float(std::clamp(c.a, 0.0, 1.0)));
}

QRect qrect(const Rect& r) { return QRect(r.left, r.top, r.width(), r.height()); }
QRectF qrectf(const RectF& r) { return QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top); }

QString qstr(const std::string& s) { return QString::fromUtf8(s.data(), int(s.size())); }

QFont fontOf(const std::string& family, double pointSize, bool bold, bool italic) {
    QFont f(qstr(family.empty() ? std::string("Sans Serif") : family));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pointSize > 0 ? pointSize : 12);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

}  // namespace

struct PixelMap {
    QImage image;
    bool transparent = false;
    int contexts = 0;  // contexts drawing into it: its size stays while there are any
    bool blank = false;  // its pixels are still the system's zeroed pages: nothing was ever written into them
    const uchar* mapped = nullptr;  // the pixels mapped from the system when it was made (see newImage)
};

struct Region {
    QRegion region;
};

struct Context {
    explicit Context(QPainter* outside = nullptr) : painter(outside ? *outside : own) {}
    PixelMap* map = nullptr;  // null for a context on a painter of another device (a printed page)
    QImage samePixels;         // for a second context on a map: the map's pixels, drawn on by this one
    QPainter own;
    QPainter& painter;
    QPainterPath path;
    QPen pen{QColor(Qt::black), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin};
    QBrush fill{QColor(Qt::black)};
    // No pen, as a pen of this context's own: a plain Qt::NoPen is one shared by the whole process, whose count of
    // users every change of pen updates (contexts drawing on several threads would wait on each other).
    QPen noPen = [] {
        QPen p{QColor(Qt::black)};
        p.setStyle(Qt::NoPen);
        return p;
    }();
    bool xorMode = false, copyMode = false;
    struct Saved {
        QPen pen;
        QBrush fill;
        bool xorMode, copyMode;
    };
    std::vector<Saved> saved;
};

uint32_t PixelOfColour(const Colour& c) {
    auto b = [](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    return (b(c.a) << 24) | (b(c.r) << 16) | (b(c.g) << 8) | b(c.b);
}

// ---- Pixel maps.

namespace {

// Pixels mapped from the system: they come zeroed, and their pages cost nothing until they are drawn into.
struct MappedPixels {
    void* bits;
    size_t size;
};

void unmapPixels(void* info) {
    auto* m = static_cast<MappedPixels*>(info);
    ::munmap(m->bits, m->size);
    delete m;
}

// The pixels of a new map: erased to white, or to nothing (all bits zero). A large one is mapped from the system (the
// allocator would hand back, and erase, memory it already has): a window's overlay layers are as large as the window,
// and every window has some. Erased to nothing, its pages cost nothing until they are drawn into; erased to white
// (a window's port), its pages are all taken at once, not one at each first write of the erase, unless `aside`: a
// map made on a thread of its own while the application's thread goes on takes them by the erase's writes, since
// taking them at once holds the process's map of memory for the whole erase, and every mapping the application's
// thread makes meanwhile (a window's overlay layers, made as its port is) would wait for it.
QImage newImage(int width, int height, bool transparent, bool* zeroed = nullptr, bool aside = false) {
    QImage image;
    const size_t size = size_t(width) * size_t(height) * 4;
    if (zeroed) *zeroed = false;
    if (size < (size_t(1) << 18)) {
        image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        // Nothing is all bits zero, white all bits one.
        if (!image.isNull()) std::memset(image.bits(), transparent ? 0 : 0xFF, size_t(image.sizeInBytes()));
    } else {
        void* bits = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | (transparent || aside ? 0 : MAP_POPULATE), -1, 0);
        if (bits == MAP_FAILED) return image;
        if (!transparent) std::memset(bits, 0xFF, size);
        image = QImage(static_cast<uchar*>(bits), width, height, qsizetype(width) * 4,
                       QImage::Format_ARGB32_Premultiplied, unmapPixels, new MappedPixels{bits, size});
        if (zeroed) *zeroed = transparent;
    }
    image.setDotsPerMeterX(kDotsPerMeter72);
    image.setDotsPerMeterY(kDotsPerMeter72);
    return image;
}

// Whether the n bytes at p are all zero.
bool zeroBytes(const uchar* p, size_t n) {
    uint64_t any = 0;
    size_t x = 0;
    for (uint64_t word; x + 8 <= n; x += 8) {
        std::memcpy(&word, p + x, 8);
        any |= word;
    }
    for (; x < n; ++x) any |= p[x];
    return any == 0;
}

// Whether every pixel is zero (erased to nothing).
bool allZero(const QImage& image) {
    const size_t row = size_t(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y)
        if (!zeroBytes(image.constScanLine(y), row)) return false;
    return true;
}

// Whether every pixel of a map is zero. Pixels mapped from the system that were never drawn into are on no page
// yet (neither in memory nor in swap, as the system's table of the process's pages tells): they are zero without
// being read, which would cost a fault per page of a window-sized layer. The pages that were filled are read.
bool allZero(const PixelMap& m) {
    const uchar* bits = m.image.constBits();
    const size_t size = size_t(m.image.bytesPerLine()) * size_t(m.image.height());
    static const long page = ::sysconf(_SC_PAGESIZE);
    if (!m.mapped || bits != m.mapped || page <= 0 || uintptr_t(bits) % uintptr_t(page) != 0 ||
        size_t(m.image.bytesPerLine()) != size_t(m.image.width()) * 4)
        return allZero(m.image);
    const size_t pages = (size + size_t(page) - 1) / size_t(page);
    std::vector<uint64_t> entries(pages);
    const int fd = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return allZero(m.image);
    const size_t want = pages * sizeof(uint64_t);
    const ssize_t got = ::pread(fd, entries.data(), want, off_t(uintptr_t(bits) / uintptr_t(page) * sizeof(uint64_t)));
    ::close(fd);
    if (got != ssize_t(want)) return allZero(m.image);
    constexpr uint64_t kPresent = uint64_t(1) << 63, kSwapped = uint64_t(1) << 62;
    for (size_t i = 0; i < pages; ++i) {
        if (!(entries[i] & (kPresent | kSwapped))) continue;
        if (!zeroBytes(bits + i * size_t(page), std::min(size_t(page), size - i * size_t(page)))) return false;
    }
    return true;
}

}  // namespace

namespace {
PixelMap* newPixelMap(int width, int height, bool transparent, bool aside) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return nullptr;
    auto* m = new PixelMap;
    m->image = newImage(width, height, transparent, &m->blank, aside);
    if (m->image.isNull()) {
        delete m;
        return nullptr;
    }
    if (m->blank) m->mapped = m->image.constBits();  // mapped from the system
    m->transparent = transparent;
    return m;
}
}  // namespace

PixelMap* NewPixelMap(int width, int height, bool transparent) { return newPixelMap(width, height, transparent, false); }

void DisposePixelMap(PixelMap* map) { delete map; }

bool GivePixelMapPagesBack(PixelMap* m) {
    if (!m || !m->transparent || !m->mapped || m->image.constBits() != m->mapped) return false;
    const size_t size = size_t(m->image.bytesPerLine()) * size_t(m->image.height());
    if (::madvise(const_cast<uchar*>(m->mapped), size, MADV_DONTNEED) != 0) return false;
    // Clear now; but a context still open on it may paint it again without saying so.
    m->blank = m->contexts == 0;
    return true;
}
int PixelMapWidth(const PixelMap* m) { return m ? m->image.width() : 0; }
int PixelMapHeight(const PixelMap* m) { return m ? m->image.height() : 0; }
int PixelMapRowBytes(const PixelMap* m) { return m ? int(m->image.bytesPerLine()) : 0; }
uint32_t* PixelMapBits(PixelMap* m) {
    if (!m) return nullptr;
    m->blank = false;  // the caller may write
    return reinterpret_cast<uint32_t*>(m->image.bits());
}
bool PixelMapIsTransparent(const PixelMap* m) { return m && m->transparent; }
void MarkPixelMapOpaque(PixelMap* m) {
    // The same bits read with no alpha channel: a drawing of the map copies its rows instead of blending them.
    if (!m || m->contexts > 0 || m->image.format() != QImage::Format_ARGB32_Premultiplied) return;
    m->image.reinterpretAsFormat(QImage::Format_RGB32);
    m->transparent = false;
}

bool ResizePixelMap(PixelMap* m, int width, int height) {
    if (m && m->contexts > 0) return m->image.width() == width && m->image.height() == height;
    if (!m || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return false;
    if (m->image.width() == width && m->image.height() == height) return true;
    bool zeroed = false;
    QImage next = newImage(width, height, m->transparent, &zeroed);
    if (next.isNull()) return false;
    const bool mapped = zeroed;  // pixels mapped from the system (they stay so when the old ones are drawn in)
    // An overlay erased to nothing stays so without its pixels being copied (nor read, when never written).
    if (!m->transparent || !(m->blank || allZero(*m))) {
        QPainter p(&next);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, m->image);
        zeroed = false;
    }
    m->image = std::move(next);
    m->blank = zeroed;
    m->mapped = mapped ? m->image.constBits() : nullptr;
    return true;
}

uint32_t GetPixel(const PixelMap* m, int x, int y) {
    if (!m || x < 0 || y < 0 || x >= m->image.width() || y >= m->image.height()) return 0;
    return m->image.pixel(x, y);  // not premultiplied
}

void ErasePixelMap(PixelMap* m, const Colour& c) {
    if (!m) return;
    m->blank = false;
    m->image.fill(qcolour(c));
}

std::vector<uint8_t> PixelMapRGBA(const PixelMap* m) {
    std::vector<uint8_t> out;
    if (!m) return out;
    QImage img = m->image.convertToFormat(QImage::Format_RGBA8888);
    out.resize(size_t(img.width()) * size_t(img.height()) * 4);
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(out.data() + size_t(y) * size_t(img.width()) * 4, img.constScanLine(y), size_t(img.width()) * 4);
    return out;
}

PixelMap* PixelMapFromRGBA(const uint8_t* rgba, int width, int height) {
    if (!rgba) return nullptr;
    PixelMap* m = NewPixelMap(width, height, false);
    if (!m) return nullptr;
    QImage src(rgba, width, height, width * 4, QImage::Format_RGBA8888);
    m->image = src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m->image.setDotsPerMeterX(kDotsPerMeter72);
    m->image.setDotsPerMeterY(kDotsPerMeter72);
    return m;
}

PixelMap* ScaledPixelMap(const PixelMap* src, int width, int height) {
    if (!src) return nullptr;
    PixelMap* m = NewPixelMap(width, height, false);
    if (!m) return nullptr;
    QPainter p(&m->image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(0, 0, width, height), src->image);
    return m;
}

std::vector<std::string> ImageWriterFormats() {
    std::vector<std::string> out;
    for (const QByteArray& f : QImageWriter::supportedImageFormats()) out.push_back(f.toLower().toStdString());
    return out;
}

bool WritePixelMapFile(const PixelMap* map, const std::string& path, const char* format, int quality, int16_t* err) {
    auto fail = [err](int16_t code) {
        if (err) *err = code;
        return false;
    };
    if (!map || !format) return fail(kErrIO);
    // The same pixels read as opaque 32-bit words: the writer gets 24 bits of colour and no alpha, and no copy of
    // the picture is made.
    const QImage& source = map->image;
    const QImage opaque(source.constBits(), source.width(), source.height(), source.bytesPerLine(),
                        QImage::Format_RGB32);
    std::string temp;
    int16_t e = kErrNone;
    FileHandle fd = FileCreateBeside(path, &temp, &e);
    if (!fd) return fail(e ? e : kErrIO);
    // Encoded in memory, then written by the file layer, which tells why a write failed (a full disk is not a
    // damaged one).
    QByteArray encoded;
    bool ok;
    {
        QBuffer buffer(&encoded);
        ok = buffer.open(QIODevice::WriteOnly);
        if (ok) {
            QImageWriter writer(&buffer, QByteArray(format));
            if (quality >= 0) writer.setQuality(quality);
            ok = writer.write(opaque);
        }
    }
    if (ok) ok = FileWrite(fd, encoded.constData(), size_t(encoded.size()), &e);
    if (!FinishSafeSave(fd, temp, path, ok, &e)) return fail(e != kErrNone ? e : kErrIO);
    return true;
}

PixelMap* CopyPixelMap(const PixelMap* src, const Rect& source) {
    if (!src) return nullptr;
    PixelMap* m = NewPixelMap(source.width(), source.height(), false);
    if (!m) return nullptr;
    QPainter p(&m->image);
    p.drawImage(QPoint(0, 0), src->image, qrect(source));
    return m;
}

// ---- Regions.

Region* NewRegion() { return new Region; }
Region* NewRectRegion(const Rect& r) { return new Region{QRegion(qrect(r))}; }
void DisposeRegion(Region* r) { delete r; }
void SetPolygonRegion(Region* r, const int* xy, int count) {
    if (!r) return;
    QPolygon polygon;
    polygon.reserve(count);
    for (int i = 0; i < count; ++i) polygon.append(QPoint(xy[2 * i], xy[2 * i + 1]));
    r->region = count >= 3 ? QRegion(polygon, Qt::OddEvenFill) : QRegion();
}
void UnionRegion(const Region* a, const Region* b, Region* out) {
    if (a && b && out) out->region = a->region.united(b->region);
}
void IntersectRegion(const Region* a, const Region* b, Region* out) {
    if (a && b && out) out->region = a->region.intersected(b->region);
}
void DiffRegion(const Region* a, const Region* b, Region* out) {
    if (a && b && out) out->region = a->region.subtracted(b->region);
}
bool EqualRegion(const Region* a, const Region* b) { return a && b && a->region == b->region; }
bool PointInRegion(const Region* r, int x, int y) { return r && r->region.contains(QPoint(x, y)); }
Rect RegionBounds(const Region* r) {
    if (!r || r->region.isEmpty()) return {};
    QRect b = r->region.boundingRect();
    return Rect{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
}

Region* RegionFromPixelMap(const PixelMap* m, const Rect& source, bool invert) {
    auto* out = new Region;
    if (!m) return out;
    QRect s = qrect(source).intersected(m->image.rect());
    // Runs of wanted pixels per row, as rectangles.
    for (int y = s.top(); y <= s.bottom(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(m->image.constScanLine(y));
        int x = s.left();
        while (x <= s.right()) {
            auto wanted = [&](int xx) { return ((row[xx] & 0xFFFFFF) != 0xFFFFFF) != invert; };
            if (!wanted(x)) {
                ++x;
                continue;
            }
            int start = x;
            while (x <= s.right() && wanted(x)) ++x;
            out->region += QRect(start - source.left, y - source.top, x - start, 1);
        }
    }
    return out;
}

void InvertRegionIn(Region* r, const Rect& within) {
    if (r) r->region = QRegion(qrect(within)).subtracted(r->region);
}

// ---- Raster copies.

void CopyBits(const PixelMap* src, const Rect& source, PixelMap* dst, const Rect& destination, TransferMode mode,
              const CopyColours& colours, const Region* clip) {
    if (!src || !dst || source.width() <= 0 || source.height() <= 0 || destination.width() <= 0 ||
        destination.height() <= 0)
        return;
    QImage part = src->image.copy(qrect(source));
    if (part.width() != destination.width() || part.height() != destination.height())
        part = part.scaled(destination.width(), destination.height(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QRegion area = QRegion(qrect(destination)).intersected(QRegion(dst->image.rect()));
    if (clip) area = area.intersected(clip->region);
    const uint32_t fore = PixelOfColour(colours.foreground) | 0xFF000000u;
    auto comp = [](uint32_t p, int shift) { return int((p >> shift) & 0xFF); };
    if (!area.isEmpty()) dst->blank = false;
    for (const QRect& r : area) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* d = reinterpret_cast<uint32_t*>(dst->image.scanLine(y));
            const auto* s = reinterpret_cast<const uint32_t*>(part.constScanLine(y - destination.top));
            for (int x = r.left(); x <= r.right(); ++x) {
                uint32_t sp = s[x - destination.left], dp = d[x];
                bool sourceWhite = (sp & 0xFFFFFF) == 0xFFFFFF;
                switch (mode) {
                    case TransferMode::SrcCopy: d[x] = sp; break;
                    case TransferMode::SrcOr:
                        // Dark source pixels are painted; pure black takes the foreground colour.
                        if (!sourceWhite) d[x] = (sp & 0xFFFFFF) == 0 ? fore : (sp | 0xFF000000u);
                        break;
                    case TransferMode::NotSrcCopy: d[x] = (~sp & 0xFFFFFF) | 0xFF000000u; break;
                    case TransferMode::NotSrcOr:
                        if ((sp & 0xFFFFFF) != 0) d[x] = (~sp & 0xFFFFFF) | 0xFF000000u;
                        break;
                    case TransferMode::PatXor:
                        if (!sourceWhite) d[x] = (dp ^ 0xFFFFFF) | 0xFF000000u;
                        break;
                    case TransferMode::Blend: {
                        double w[3] = {colours.op.r, colours.op.g, colours.op.b};
                        uint32_t out = 0xFF000000u;
                        for (int k = 0; k < 3; ++k) {
                            int shift = 16 - 8 * k;
                            double v = comp(sp, shift) * w[k] + comp(dp, shift) * (1 - w[k]);
                            out |= uint32_t(std::clamp(int(std::lround(v)), 0, 255)) << shift;
                        }
                        d[x] = out;
                        break;
                    }
                    case TransferMode::AddOver: {
                        uint32_t out = 0xFF000000u;
                        for (int shift : {16, 8, 0})
                            out |= uint32_t((comp(sp, shift) + comp(dp, shift)) & 0xFF) << shift;
                        d[x] = out;
                        break;
                    }
                }
            }
        }
    }
}

// ---- Contexts.

namespace {

// A new context drawing on the device, which shows the map's pixels.
Context* beginOn(PixelMap* map, QImage* device, Context* c) {
    c->map = map;
    map->blank = false;  // a context may draw
    if (!c->painter.begin(device)) {
        delete c;
        return nullptr;
    }
    ++map->contexts;
    c->painter.setRenderHint(QPainter::Antialiasing, false);
    c->painter.setPen(c->pen);
    c->painter.setBrush(Qt::NoBrush);
    c->painter.setFont(fontOf("Helvetica", 12, false, false));
    return c;
}

}  // namespace

Context* BeginContext(PixelMap* map) {
    if (!map) return nullptr;
    return beginOn(map, &map->image, new Context);
}

Context* BeginSecondContext(Context* first) {
    if (!first || !first->map) return nullptr;
    PixelMap* map = first->map;
    // A painter draws on one image only: the second draws on another image over the same pixels.
    auto* c = new Context;
    c->samePixels = QImage(map->image.bits(), map->image.width(), map->image.height(), map->image.bytesPerLine(),
                           map->image.format());
    return beginOn(map, &c->samePixels, c);
}

void EndContext(Context* c) {
    if (!c) return;
    if (c->map) {
        c->painter.end();
        --c->map->contexts;
    } else {
        c->painter.restore();  // the painter belongs to the device: only the state this context set goes
    }
    delete c;
}

Context* BeginContextOnPainter(QPainter* painter) {
    if (!painter || !painter->isActive()) return nullptr;
    auto* c = new Context(painter);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(c->pen);
    painter->setBrush(Qt::NoBrush);
    painter->setFont(fontOf("Helvetica", 12, false, false));
    return c;
}

PixelMap* ContextPixelMap(Context* c) { return c ? c->map : nullptr; }
QPainter* ContextPainter(Context* c) { return c ? &c->painter : nullptr; }

namespace {

void applyComposition(Context* c) {
    if (c->xorMode && c->map && !c->map->transparent)
        c->painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    else if (c->copyMode)
        c->painter.setCompositionMode(QPainter::CompositionMode_Source);
    else
        c->painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// In XOR mode the figure is drawn in white, which inverts what lies under it.
QPen strokePen(Context* c) {
    QPen p = c->pen;
    if (c->xorMode && c->map && !c->map->transparent) p.setColor(Qt::white);
    return p;
}
// The fill's colour as drawn: white in XOR on an opaque map.
QColor fillColour(Context* c) {
    return c->xorMode && c->map && !c->map->transparent ? QColor(Qt::white) : c->fill.color();
}
QBrush fillBrush(Context* c) {
    if (c->xorMode && c->map && !c->map->transparent) return QBrush(Qt::white);
    return c->fill;
}

}  // namespace

void SaveState(Context* c) {
    if (!c) return;
    c->painter.save();
    c->saved.push_back({c->pen, c->fill, c->xorMode, c->copyMode});
}

void RestoreState(Context* c) {
    if (!c || c->saved.empty()) return;
    c->painter.restore();
    c->pen = c->saved.back().pen;
    c->fill = c->saved.back().fill;
    c->xorMode = c->saved.back().xorMode;
    c->copyMode = c->saved.back().copyMode;
    c->saved.pop_back();
    applyComposition(c);
}

void Translate(Context* c, double dx, double dy) {
    if (c) c->painter.translate(dx, dy);
}
void Scale(Context* c, double sx, double sy) {
    if (c) c->painter.scale(sx, sy);
}
void Rotate(Context* c, double radians) {
    if (c) c->painter.rotate(radians * 57.29577951308232);
}
void SetStrokeColour(Context* c, const Colour& colour) {
    if (c) c->pen.setColor(qcolour(colour));
}
void SetFillColour(Context* c, const Colour& colour) {
    if (!c) return;
    // A plain brush takes the colour in place (a new brush is made in the heap).
    if (c->fill.style() == Qt::SolidPattern && c->fill.transform().isIdentity()) c->fill.setColor(qcolour(colour));
    else c->fill = QBrush(qcolour(colour));
}
void SetLineWidth(Context* c, double width) {
    if (!c) return;
    // Dash lengths are kept in pixels whatever the width (Qt counts them in widths).
    QVector<qreal> dashes = c->pen.dashPattern();
    double old = c->pen.widthF() > 0 ? c->pen.widthF() : 1;
    double offset = c->pen.dashOffset();
    bool dashed = c->pen.style() == Qt::CustomDashLine;
    c->pen.setWidthF(width);
    if (dashed) {
        double w = width > 0 ? width : 1;
        for (qreal& d : dashes) d = d * old / w;
        c->pen.setDashPattern(dashes);
        c->pen.setDashOffset(offset * old / w);
    }
}
void SetLineCap(Context* c, LineCap cap) {
    if (c) c->pen.setCapStyle(cap == LineCap::Butt ? Qt::FlatCap : cap == LineCap::Round ? Qt::RoundCap : Qt::SquareCap);
}
void SetLineJoin(Context* c, LineJoin join) {
    if (c)
        c->pen.setJoinStyle(join == LineJoin::Miter ? Qt::MiterJoin : join == LineJoin::Round ? Qt::RoundJoin
                                                                                               : Qt::BevelJoin);
}
void SetLineDash(Context* c, const std::vector<double>& lengths, double phase) {
    if (!c) return;
    Qt::PenCapStyle cap = c->pen.capStyle();
    if (lengths.empty()) {
        c->pen.setStyle(Qt::SolidLine);
        return;
    }
    double w = c->pen.widthF() > 0 ? c->pen.widthF() : 1;
    QVector<qreal> pattern;
    for (double l : lengths) pattern.push_back(std::max(l, 0.0) / w);
    if (pattern.size() % 2) pattern.push_back(pattern.back());
    c->pen.setDashPattern(pattern);
    c->pen.setDashOffset(phase / w);
    c->pen.setCapStyle(cap);
}
void SetAntialias(Context* c, bool on) {
    if (c) c->painter.setRenderHint(QPainter::Antialiasing, on);
}
void SetXorMode(Context* c, bool on) {
    if (!c) return;
    c->xorMode = on;
    applyComposition(c);
}

void BeginPath(Context* c) {
    if (c) c->path = QPainterPath();
}
void MoveTo(Context* c, double x, double y) {
    if (c) c->path.moveTo(x, y);
}
void LineTo(Context* c, double x, double y) {
    if (c) c->path.lineTo(x, y);
}
void AddArc(Context* c, double cx, double cy, double radius, double start, double end, bool clockwise) {
    if (!c || radius <= 0) return;
    // Qt's angles are in degrees, counter-clockwise on screen (toward negative y).
    double sweep = end - start;
    if (clockwise) {
        // Clockwise on a y-down screen is toward decreasing angle as measured toward positive y.
        while (sweep > 0) sweep -= 2 * M_PI;
    } else {
        while (sweep < 0) sweep += 2 * M_PI;
    }
    QRectF box(cx - radius, cy - radius, 2 * radius, 2 * radius);
    double startDeg = -start * 180 / M_PI, sweepDeg = -sweep * 180 / M_PI;
    QPointF first(cx + radius * std::cos(start), cy + radius * std::sin(start));
    if (c->path.elementCount() == 0) c->path.moveTo(first);
    else c->path.lineTo(first);
    c->path.arcTo(box, startDeg, sweepDeg);
}
void AddRect(Context* c, const RectF& r) {
    if (c) c->path.addRect(qrectf(r));
}
void AddRoundedRect(Context* c, const RectF& r, double radius) {
    if (c) c->path.addRoundedRect(qrectf(r), radius, radius);
}
void AddEllipse(Context* c, const RectF& r) {
    if (c) c->path.addEllipse(qrectf(r));
}
void ClosePath(Context* c) {
    if (c) c->path.closeSubpath();
}
void StrokePath(Context* c) {
    if (!c) return;
    c->painter.strokePath(c->path, strokePen(c));
    c->path = QPainterPath();
}
void FillPath(Context* c, bool evenOdd) {
    if (!c) return;
    c->path.setFillRule(evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    c->painter.fillPath(c->path, fillBrush(c));
    c->path = QPainterPath();
}
void FillPathWithPattern(Context* c, const PixelMap* tile, double angle, double scale, double alpha) {
    if (!c || !tile) return;
    QBrush b(tile->image);
    QTransform t;
    if (angle != 0) t.rotateRadians(angle);
    t.scale(scale, scale);
    b.setTransform(t);
    const double opacity = c->painter.opacity();
    c->painter.setOpacity(opacity * std::clamp(alpha, 0.0, 1.0));
    c->painter.fillPath(c->path, b);
    c->painter.setOpacity(opacity);
    c->path = QPainterPath();
}
void FillAndStrokePath(Context* c) {
    if (!c) return;
    c->painter.fillPath(c->path, fillBrush(c));
    c->painter.strokePath(c->path, strokePen(c));
    c->path = QPainterPath();
}

namespace {
// The pixels a context draws on, when what it draws next lands on them as they are: a map of premultiplied pixels,
// no clip, no transform, full opacity, and plain drawing over (or, with `copyToo`, a copy, the same for opaque
// colours). The few drawings most repeated (a small opaque picture, a filled rectangle, a run of digits) then write
// the pixels the painter would, without its work per call.
struct DirectPixels {
    uint32_t* bits = nullptr;
    int stride = 0, width = 0, height = 0;
};

bool directPixels(Context* c, bool copyToo, DirectPixels* d) {
    PixelMap* m = c->map;
    if (!m || m->image.format() != QImage::Format_ARGB32_Premultiplied) return false;
    const QPaintDevice* device = c->painter.device();
    if (device != &m->image && device != &c->samePixels) return false;
    const QPainter::CompositionMode mode = c->painter.compositionMode();
    if (mode != QPainter::CompositionMode_SourceOver && !(copyToo && mode == QPainter::CompositionMode_Source))
        return false;
    if (c->painter.hasClipping() || c->painter.opacity() != 1.0 || !c->painter.deviceTransform().isIdentity())
        return false;
    d->bits = PixelMapBits(m);
    d->stride = int(m->image.bytesPerLine() / 4);
    d->width = m->image.width(), d->height = m->image.height();
    return d->bits != nullptr;
}

// Whether v is a whole number a pixel coordinate can be.
bool wholePixel(double v) { return v == std::floor(v) && std::fabs(v) < 1e7; }

// The pixels from (left, top) to (right, bottom), the ends excluded, set to the pixel: those within the map (none
// for a box wholly beside it).
void fillBox(const DirectPixels& d, int left, int top, int right, int bottom, uint32_t pixel) {
    left = std::max(0, left), right = std::min(d.width, right);
    top = std::max(0, top), bottom = std::min(d.height, bottom);
    if (left >= right) return;
    // The library's fill of 32-bit words, as wide as the processor's stores.
    static_assert(sizeof(wchar_t) == sizeof(uint32_t));
    for (int y = top; y < bottom; ++y)
        std::wmemset(reinterpret_cast<wchar_t*>(d.bits + size_t(y) * size_t(d.stride) + left), wchar_t(pixel),
                     size_t(right - left));
}

// The rows of a picture of 32-bit pixels copied with its top left at (x, y): those within the map.
void copyRows(const DirectPixels& d, const QImage& from, int x, int y) {
    const int left = std::max(0, x), right = std::min(d.width, x + from.width());
    const int top = std::max(0, y), bottom = std::min(d.height, y + from.height());
    if (left >= right) return;
    for (int row = top; row < bottom; ++row)
        std::memcpy(d.bits + size_t(row) * size_t(d.stride) + left,
                    reinterpret_cast<const uint32_t*>(from.constScanLine(row - y)) + (left - x),
                    size_t(right - left) * 4);
}

// A rectangle with whole corners filled with an opaque plain colour, aliased: its pixels set to the colour.
bool fillPixels(Context* c, const RectF& r) {
    const QBrush& brush = c->fill;
    if (brush.style() != Qt::SolidPattern || c->painter.testRenderHint(QPainter::Antialiasing)) return false;
    const QRgba64 colour = brush.color().rgba64();
    if (!colour.isOpaque() || !wholePixel(r.left) || !wholePixel(r.top) || !wholePixel(r.right) ||
        !wholePixel(r.bottom) || r.right <= r.left || r.bottom <= r.top)
        return false;
    DirectPixels d;
    if (!directPixels(c, true, &d)) return false;
    fillBox(d, int(r.left), int(r.top), int(r.right), int(r.bottom), colour.toArgb32());
    return true;
}

// A rectangle with its corners on pixels' centres, inside the map, stroked aliased with an opaque plain pen a pixel
// wide: the pixels under its sides set to the colour. (The painter leaves out a corner of one across the edge.)
bool strokePixels(Context* c, const RectF& r) {
    const QPen& pen = c->pen;
    if (c->xorMode || pen.style() != Qt::SolidLine || pen.widthF() != 1 || pen.brush().style() != Qt::SolidPattern ||
        c->painter.testRenderHint(QPainter::Antialiasing))
        return false;
    const QRgba64 colour = pen.color().rgba64();
    const double left = r.left - 0.5, top = r.top - 0.5, right = r.right - 0.5, bottom = r.bottom - 0.5;
    if (!colour.isOpaque() || !wholePixel(left) || !wholePixel(top) || !wholePixel(right) || !wholePixel(bottom) ||
        right <= left || bottom <= top)
        return false;
    DirectPixels d;
    if (!directPixels(c, true, &d)) return false;
    const uint32_t pixel = colour.toArgb32();
    const int l = int(left), t = int(top), rt = int(right), b = int(bottom);
    if (l < 0 || t < 0 || rt >= d.width || b >= d.height) return false;
    for (int y : {t, b})
        for (int x = l; x <= rt; ++x) d.bits[size_t(y) * d.stride + x] = pixel;
    for (int y = t + 1; y < b; ++y) d.bits[size_t(y) * d.stride + l] = d.bits[size_t(y) * d.stride + rt] = pixel;
    return true;
}
}  // namespace

void FillRect(Context* c, const RectF& r) {
    if (c && !fillPixels(c, r)) c->painter.fillRect(qrectf(r), fillBrush(c));
}
void StrokeRect(Context* c, const RectF& r) {
    if (!c || strokePixels(c, r)) return;
    QPainterPath p;
    p.addRect(qrectf(r));
    c->painter.strokePath(p, strokePen(c));
}
void StrokeLine(Context* c, double x0, double y0, double x1, double y1) {
    if (!c) return;
    c->painter.setPen(strokePen(c));
    c->painter.setBrush(Qt::NoBrush);
    c->painter.drawLine(QPointF(x0, y0), QPointF(x1, y1));
}
namespace {
// A clear of the whole of a transparent map whose pixels are mapped from the system gives their pages back instead
// of writing zeros into them: they read as zeros again and cost no memory until drawn into (a window's overlay
// layers, as large as the window, are erased whole at every drawing of it and mostly hold nothing).
bool giveBackWhole(Context* c, const RectF& r) {
    PixelMap* m = c->map;
    if (!m || !m->transparent || !m->mapped || m->image.constBits() != m->mapped || !m->image.isDetached()) return false;
    if (c->painter.hasClipping() || !c->painter.worldTransform().isIdentity()) return false;
    if (!(r.left <= 0 && r.top <= 0 && r.right >= m->image.width() && r.bottom >= m->image.height())) return false;
    static const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t size = size_t(m->image.bytesPerLine()) * size_t(m->image.height()), whole = size & ~(page - 1);
    uchar* bits = const_cast<uchar*>(m->mapped);
    if (whole && ::madvise(bits, whole, MADV_DONTNEED) != 0) return false;
    std::memset(bits + whole, 0, size - whole);
    return true;
}
}  // namespace

void ClearRect(Context* c, const RectF& r) {
    if (!c || giveBackWhole(c, r)) return;
    c->painter.save();
    c->painter.setCompositionMode(QPainter::CompositionMode_Source);
    c->painter.fillRect(qrectf(r), c->map && c->map->transparent ? QColor(Qt::transparent) : QColor(Qt::white));
    c->painter.restore();
}
void FillLinearGradient(Context* c, const RectF& r, PointF p0, const Colour& c0, PointF p1, const Colour& c1,
                        bool usePath) {
    if (!c) return;
    QLinearGradient g(QPointF(p0.x, p0.y), QPointF(p1.x, p1.y));
    g.setColorAt(0, qcolour(c0));
    g.setColorAt(1, qcolour(c1));
    if (usePath) {
        c->painter.fillPath(c->path, QBrush(g));
        c->path = QPainterPath();
    } else {
        c->painter.fillRect(qrectf(r), QBrush(g));
    }
}
void FillRegion(Context* c, const Region* r) {
    if (!c || !r) return;
    QPainterPath p;
    p.addRegion(r->region);
    c->painter.fillPath(p, fillBrush(c));
}
void FillRectWithPattern(Context* c, const RectF& r, const PixelMap* pattern) {
    if (!c || !pattern) return;
    QBrush b(pattern->image);
    c->painter.fillRect(qrectf(r), b);
}

void SetFont(Context* c, const std::string& family, double pointSize, bool bold, bool italic) {
    if (c) c->painter.setFont(fontOf(family, pointSize, bold, italic));
}
double ContextPixelsPerPoint(Context* c) {
    const QPaintDevice* d = c ? c->painter.device() : nullptr;
    return d && d->logicalDpiY() > 0 ? d->logicalDpiY() / 72.0 : 96.0 / 72.0;
}

namespace {
TextExtent extentOf(const QFontMetricsF& fm, const std::string& utf8) {
    TextExtent e;
    e.width = fm.horizontalAdvance(qstr(utf8));
    e.ascent = fm.ascent();
    e.descent = fm.descent();
    e.leading = fm.leading();
    return e;
}
// A pixel of a map's kind, of this thread's own.
QImage onePixelMap() {
    QImage map(1, 1, QImage::Format_ARGB32_Premultiplied);
    map.setDotsPerMeterX(kDotsPerMeter72);
    map.setDotsPerMeterY(kDotsPerMeter72);
    return map;
}

QImage& measuringDevice() {
    static QImage img = onePixelMap();
    return img;
}
bool measurePreparedDigits(Context* c, const std::string& utf8, TextExtent* e);
}  // namespace

TextExtent MeasureText(Context* c, const std::string& utf8) {
    if (!c) return {};
    TextExtent e;
    if (measurePreparedDigits(c, utf8, &e)) return e;
    return extentOf(QFontMetricsF(c->painter.font(), c->painter.device()), utf8);
}

TextExtent MeasureTextWith(const std::string& family, double pointSize, bool bold, const std::string& utf8) {
    return extentOf(QFontMetricsF(fontOf(family, pointSize, bold, false), &measuringDevice()), utf8);
}

namespace {
// A run of digits (a layer's number, a page's) drawn without laying the text out: each digit's glyph and advance
// are read once per font, and the run's glyphs placed one advance after the other. Used only for a font whose own
// layout of every pair of digits was seen to give the same glyphs at the same places, so that the pixels are those
// of the text drawn in full.
// Each 8-bit part of the pixel times a / 255, rounded as the painter rounds.
uint32_t scaledPixel(uint32_t x, uint32_t a) {
    uint32_t t = (x & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return x | t;
}

uint32_t strokedOver(uint32_t colour, uint32_t under) { return colour + scaledPixel(under, 255 - (colour >> 24)); }

// An opaque colour's ink at each coverage, as blended over a pixel: the pixel is scaled by the rest.
struct InkColour {
    uint32_t colour = 0;
    uint32_t scaled[256] = {};
    explicit InkColour(uint32_t c) : colour(c) {
        for (uint32_t a = 0; a < 256; ++a) scaled[a] = scaledPixel(c, a);
    }
    uint32_t over(uint32_t under, uint32_t coverage) const {
        return coverage == 255 ? colour : strokedOver(scaled[coverage], under);
    }
};

// Each digit's ink is also kept, as the painter lays it at each of the 64 places of a pen within a pixel (its
// coverage of the pixels, read from the digit drawn alone over nothing), so that a run at a pen on those places is
// blended into a map's pixels straight (blendDigits).
struct DigitInk {
    bool made = false;
    int left = 0, top = 0, width = 0, height = 0;  // from the pen's pixel and the baseline
    std::vector<uint8_t> coverage;
};
struct DigitGlyphs {
    QFont font;
    bool usable = false;
    QRawFont raw;
    quint32 glyph[10] = {};
    double advance[10] = {};
    bool blendable = true;          // no ink or colour was seen to differ from the painter's
    std::vector<InkColour> colours;  // those seen to blend as the painter blends them
    DigitInk ink[10][64];
    // Readied ahead (PrepareDigitRuns): the font's ascent, descent and leading, and whether a run's measured width
    // was seen to be the sum of its digits' advances.
    bool measured = false;
    double ascent = 0, descent = 0, leading = 0;
};

bool layDigits(DigitGlyphs* d) {
    const QFont& font = d->font;
    if (font.underline() || font.overline() || font.strikeOut() || font.letterSpacing() != 0 ||
        font.wordSpacing() != 0)
        return false;
    QString pairs;
    for (int a = 0; a < 10; ++a)
        for (int b = 0; b < 10; ++b) pairs += QChar(u'0' + a), pairs += QChar(u'0' + b);
    QTextLayout layout(pairs, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) return false;
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1) return false;
    const QGlyphRun& run = runs.front();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> places = run.positions();
    if (glyphs.size() != pairs.size() || places.size() != pairs.size()) return false;
    d->raw = run.rawFont();
    const QFontMetricsF metrics(font);
    for (int k = 0; k < 10; ++k) {
        d->glyph[k] = glyphs[20 * k];  // the pair "k0"
        d->advance[k] = metrics.horizontalAdvance(QChar(u'0' + k));
    }
    // Every glyph the one of its digit, each pair one advance apart, and the whole run's places the sums of them.
    if (places[0].x() != 0) return false;
    double x = 0;
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const int k = pairs[i].unicode() - u'0';
        if (glyphs[i] != d->glyph[k] || places[i].x() != x || places[i].y() != places[0].y()) return false;
        x += d->advance[k];
    }
    return true;
}

const DigitGlyphs* digitGlyphs(const QFont& font) {
    thread_local std::vector<std::unique_ptr<DigitGlyphs>> fonts;
    for (const auto& d : fonts)
        if (d->font == font) return d->usable ? d.get() : nullptr;
    if (fonts.size() >= 16) fonts.erase(fonts.begin());
    auto d = std::make_unique<DigitGlyphs>();
    d->font = font;
    d->usable = layDigits(d.get());
    fonts.push_back(std::move(d));
    return fonts.back()->usable ? fonts.back().get() : nullptr;
}

constexpr size_t kMostDigits = 16;

// The digits of a run, none when it is not one.
bool runDigits(const std::string& utf8, int* digits) {
    if (utf8.empty() || utf8.size() > kMostDigits) return false;
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] < '0' || utf8[i] > '9') return false;
        digits[i] = utf8[i] - '0';
    }
    return true;
}

void drawGlyphs(QPainter& painter, const DigitGlyphs& d, double x, double y, const int* digits, size_t count) {
    quint32 glyphs[kMostDigits];
    QPointF places[kMostDigits];
    double pen = 0;
    for (size_t i = 0; i < count; ++i) {
        glyphs[i] = d.glyph[digits[i]], places[i] = QPointF(pen, 0);
        pen += d.advance[digits[i]];
    }
    QGlyphRun run;
    run.setRawFont(d.raw);
    run.setRawData(glyphs, places, int(count));
    painter.drawGlyphRun(QPointF(x, y), run);
}

bool drawDigits(QPainter& painter, double x, double y, const std::string& utf8) {
    int digits[kMostDigits];
    if (!runDigits(utf8, digits)) return false;
    const DigitGlyphs* d = digitGlyphs(painter.font());
    if (!d) return false;
    drawGlyphs(painter, *d, x, y, digits, utf8.size());
    return true;
}

// The inks of `count` digits at a pen on the 64th of a pixel: each digit drawn alone over nothing (in a square of
// its own), its coverage the pixels' opacity. False when one reaches the edge of its square.
bool makeInks(const DigitGlyphs& d, int place, const int* digits, int count, DigitInk* const* inks) {
    // Room for the digit four times its font's size across, its pen and baseline a third of the way in.
    const int side = std::clamp(int(std::ceil(d.raw.pixelSize())) * 4, 32, 512), pen = side / 3,
              baseline = 2 * side / 3;
    thread_local QImage scratch;
    if (scratch.width() != side * count || scratch.height() != side)
        scratch = QImage(side * count, side, QImage::Format_ARGB32_Premultiplied);
    scratch.fill(0);
    {
        QPainter painter(&scratch);
        painter.setPen(QPen(Qt::black));
        for (int i = 0; i < count; ++i) drawGlyphs(painter, d, side * i + pen + place / 64.0, baseline, &digits[i], 1);
    }
    for (int i = 0; i < count; ++i) {
        const int from = side * i;
        int left = side, right = -1, top = side, bottom = -1;
        for (int y = 0; y < side; ++y) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(scratch.constScanLine(y)) + from;
            for (int x = 0; x < side; ++x)
                if (row[x] >> 24) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = y;
        }
        DigitInk* ink = inks[i];
        ink->made = true;
        ink->coverage.clear();
        if (right < 0) {
            ink->width = ink->height = 0;
            continue;
        }
        if (left == 0 || top == 0 || right == side - 1 || bottom == side - 1) return false;
        ink->left = left - pen, ink->top = top - baseline;
        ink->width = right + 1 - left, ink->height = bottom + 1 - top;
        for (int y = top; y <= bottom; ++y) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(scratch.constScanLine(y)) + from;
            for (int x = left; x <= right; ++x) ink->coverage.push_back(uint8_t(row[x] >> 24));
        }
    }
    return true;
}

// A run of digits laid out at whole 64ths of a pixel: each digit's pixel and ink, and the box of the run's ink.
struct LaidRun {
    size_t count = 0;
    int pixel[kMostDigits] = {};
    const DigitInk* inks[kMostDigits] = {};
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
};

// Lays the run out with the font's inks; with `make`, those not made yet are made (false when one cannot be, the
// font's runs then left to the painter), without it false when one is missing. False too off the 64ths of a pixel.
bool layRun(DigitGlyphs* d, bool make, double x, double y, const int* digits, size_t count, LaidRun* run) {
    run->count = count;
    double pen = 0;
    for (size_t i = 0; i < count; ++i) {
        const double at = (x + pen) * 64;
        pen += d->advance[digits[i]];
        if (!wholePixel(at)) return false;
        const int place = int(at) & 63;
        run->pixel[i] = int(std::floor(at / 64));
        DigitInk& ink = d->ink[digits[i]][place];
        if (!ink.made) {
            DigitInk* made = &ink;
            if (!make) return false;
            if (!makeInks(*d, place, &digits[i], 1, &made)) {
                d->blendable = false;
                return false;
            }
        }
        run->inks[i] = &ink;
        if (ink.width == 0) continue;
        run->left = std::min(run->left, run->pixel[i] + ink.left);
        run->right = std::max(run->right, run->pixel[i] + ink.left + ink.width);
        run->top = std::min(run->top, int(y) + ink.top);
        run->bottom = std::max(run->bottom, int(y) + ink.top + ink.height);
    }
    return true;
}

// A box of a map's pixels, from (left, top) to (right, bottom) not included.
struct PixelBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The laid run blended in the ink's colour into the pixels of `box`, the rest of its ink left out as the map's
// edges leave it out; `bits` holds the box's pixels.
void blendRun(const LaidRun& run, int y, const InkColour& ink, uint32_t* bits, int stride, const PixelBox& box) {
    for (size_t i = 0; i < run.count; ++i) {
        const DigitInk& digit = *run.inks[i];
        const int x0 = run.pixel[i] + digit.left, y0 = y + digit.top;
        const int fromX = std::max(0, box.left - x0), toX = std::min(digit.width, box.right - x0);
        const int fromY = std::max(0, box.top - y0), toY = std::min(digit.height, box.bottom - y0);
        for (int dy = fromY; dy < toY; ++dy) {
            const uint8_t* coverage = digit.coverage.data() + size_t(dy) * digit.width;
            uint32_t* row = bits + size_t(y0 + dy - box.top) * stride + (x0 - box.left);
            for (int dx = fromX; dx < toX; ++dx)
                if (coverage[dx]) row[dx] = ink.over(row[dx], coverage[dx]);
        }
    }
}

const InkColour* checkedColour(const DigitGlyphs& d, uint32_t colour) {
    for (const InkColour& known : d.colours)
        if (known.colour == colour) return &known;
    return nullptr;
}

// A run of digits blended straight into the context's pixels, as the painter would draw it: its pen and every
// digit's on a 64th of a pixel (the painter's own steps), its baseline on a pixel, its ink inside the map, an opaque
// colour. The first run of each colour is drawn by the painter and the blend checked against it: a difference (a
// painter blending text otherwise, say) leaves the font's runs to the painter from then on.
const DigitGlyphs* preparedDigits(Context* c);

bool blendDigits(Context* c, double x, double y, const std::string& utf8, const QColor& colour) {
    int digits[kMostDigits];
    if (!wholePixel(y) || !colour.rgba64().isOpaque() || !runDigits(utf8, digits)) return false;
    if (!c->painter.testRenderHint(QPainter::TextAntialiasing)) return false;
    DirectPixels target;
    if (!directPixels(c, false, &target)) return false;
    const size_t count = utf8.size();
    const uint32_t src = colour.rgba64().toArgb32();
    LaidRun run;
    // The part of the run's ink on the map: the map's edges clip it as they clip the painter's.
    auto inked = [&](PixelBox* box) {
        box->left = std::max(0, run.left), box->top = std::max(0, run.top);
        box->right = std::min(target.width, run.right), box->bottom = std::min(target.height, run.bottom);
        return box->left < box->right && box->top < box->bottom;
    };
    const PixelBox map{0, 0, target.width, target.height};
    // The digits readied ahead, when they hold every ink of the run and its colour checked: no font to load.
    if (const DigitGlyphs* p = preparedDigits(c)) {
        const InkColour* ink = checkedColour(*p, src);
        if (ink && layRun(const_cast<DigitGlyphs*>(p), false, x, y, digits, count, &run)) {
            PixelBox box;
            if (inked(&box)) blendRun(run, int(y), *ink, target.bits, target.stride, map);
            return true;
        }
        run = LaidRun{};
    }
    DigitGlyphs* d = const_cast<DigitGlyphs*>(digitGlyphs(c->painter.font()));
    if (!d || !d->blendable || !layRun(d, true, x, y, digits, count, &run)) return false;
    PixelBox box;
    if (!inked(&box)) return true;  // no ink on the map
    if (const InkColour* ink = checkedColour(*d, src)) {
        blendRun(run, int(y), *ink, target.bits, target.stride, map);
        return true;
    }
    // Unchecked: the run blended into a copy of its box, compared with the painter's drawing.
    const InkColour unchecked(src);
    const int boxWidth = box.right - box.left;
    std::vector<uint32_t> copy(size_t(boxWidth) * size_t(box.bottom - box.top));
    for (int row = box.top; row < box.bottom; ++row)
        std::memcpy(&copy[size_t(row - box.top) * boxWidth], target.bits + size_t(row) * target.stride + box.left,
                    size_t(boxWidth) * 4);
    blendRun(run, int(y), unchecked, copy.data(), boxWidth, box);
    c->painter.setPen(QPen(colour));
    drawGlyphs(c->painter, *d, x, y, digits, count);
    for (int row = box.top; row < box.bottom && d->blendable; ++row)
        d->blendable = std::memcmp(&copy[size_t(row - box.top) * boxWidth],
                                   target.bits + size_t(row) * target.stride + box.left, size_t(boxWidth) * 4) == 0;
    if (d->blendable) d->colours.push_back(unchecked);
    return true;
}

// ---- Digits readied ahead (PrepareDigitRuns): a font's digit glyphs, advances and metrics, their ink at every place
// a run reaches that starts or ends at a whole pixel, and the blend of a few colours checked against the painter's
// over pixels of every kind, made on a thread of its own with a font of that thread's. The thread that asked for
// them then measures and draws runs of digits in that font without loading the font itself.

constexpr int kMapDpi = 72;  // the maps' (kDotsPerMeter72)

struct PreparedDigitRuns {
    std::thread::id thread;  // the thread whose contexts use them
    QFont font;              // the font as that thread's painters on a map hold it (compared, never drawn with)
    QFont seen;              // the last painter's font found equal to it: its copies are too, with no comparing
    std::shared_future<std::shared_ptr<DigitGlyphs>> made;
};
std::atomic<PreparedDigitRuns*> g_preparedRuns{nullptr};

// The font as a painter on a map holds it.
QFont fontOnMap(const std::string& family, double pointSize) {
    QImage map = onePixelMap();
    QPainter painter(&map);
    painter.setFont(fontOf(family, pointSize, false, false));
    return painter.font();
}

// Whether the font's measure of every digit and every pair of digits is the sum of their advances.
bool measuresAsAdvances(DigitGlyphs* d) {
    const QImage map = onePixelMap();
    const QFontMetricsF metrics(d->font, &map);
    d->ascent = metrics.ascent(), d->descent = metrics.descent(), d->leading = metrics.leading();
    for (int a = 0; a < 10; ++a) {
        if (metrics.horizontalAdvance(QString(QChar(u'0' + a))) != d->advance[a]) return false;
        for (int b = 0; b < 10; ++b) {
            const QChar pair[2] = {QChar(u'0' + a), QChar(u'0' + b)};
            if (metrics.horizontalAdvance(QString(pair, 2)) != d->advance[a] + d->advance[b]) return false;
        }
    }
    return true;
}

// Whether runs blended in the colour give the painter's pixels: every digit at every place made, over pixels of
// every kind (clear, translucent, opaque).
bool blendsAsPainter(DigitGlyphs* d, const std::vector<int>& places, uint32_t colour) {
    static constexpr uint32_t kUnders[] = {0x00000000u, 0xFFFFFFFFu, 0xFF000000u, 0xFFD9D9DEu,
                                           0xFF8C8C94u, 0x80402010u, 0xFF3366CCu, 0x40404040u};
    const int size = int(std::ceil(d->raw.pixelSize())) + 1, rowHeight = 3 * size;
    double runWidth = 0;
    for (double advance : d->advance) runWidth += advance;
    const int width = int(std::ceil(runWidth)) + 4 * size, height = rowHeight * int(places.size());
    QImage painted(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(painted.scanLine(y));
        for (int x = 0; x < width; ++x) row[x] = kUnders[size_t(7 * x + 3 * y) % std::size(kUnders)];
    }
    QImage blended = painted.copy();
    static constexpr int kRun[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const InkColour ink(colour);
    QPainter painter(&painted);
    painter.setPen(QPen(QColor::fromRgba(colour)));
    for (size_t i = 0; i < places.size(); ++i) {
        const double x = 2 * size + places[i] / 64.0;
        const int baseline = int(i) * rowHeight + 2 * size;
        LaidRun run;
        if (!layRun(d, false, x, baseline, kRun, 10, &run)) return false;
        if (run.right > run.left && (run.left < 0 || run.top < int(i) * rowHeight || run.right > width ||
                                     run.bottom > int(i + 1) * rowHeight))
            return false;
        blendRun(run, baseline, ink, reinterpret_cast<uint32_t*>(blended.bits()), int(blended.bytesPerLine() / 4),
                 PixelBox{0, 0, width, height});
        drawGlyphs(painter, *d, x, baseline, kRun, 10);
    }
    painter.end();
    return painted == blended;
}

std::shared_ptr<DigitGlyphs> prepareDigitRuns(const std::string& family, double pointSize,
                                              const std::vector<uint32_t>& colours) {
    detail::WaitForFontConfiguration();
    auto d = std::make_shared<DigitGlyphs>();
    d->font = fontOnMap(family, pointSize);
    d->usable = layDigits(d.get());
    if (d->usable) {
        d->measured = measuresAsAdvances(d.get());
        // The places of the pens of runs that start or end at a whole pixel, when the digits share one advance.
        std::vector<int> places;
        for (int k = -int(kMostDigits); k <= int(kMostDigits); ++k) {
            const double at = k * d->advance[0] * 64;
            if (!wholePixel(at)) continue;
            const int place = int(int64_t(at) & 63);
            if (std::find(places.begin(), places.end(), place) == places.end()) places.push_back(place);
        }
        static constexpr int kDigits[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        for (int place : places) {
            DigitInk* inks[10];
            for (int k = 0; k < 10; ++k) inks[k] = &d->ink[k][place];
            d->blendable = d->blendable && makeInks(*d, place, kDigits, 10, inks);
        }
        for (uint32_t colour : colours)
            if (d->blendable && blendsAsPainter(d.get(), places, colour)) d->colours.emplace_back(colour);
    }
    // The font and its glyphs are this thread's: they go with it.
    d->raw = QRawFont();
    d->font = QFont();
    return d;
}

const DigitGlyphs* preparedDigits(Context* c) {
    PreparedDigitRuns* p = g_preparedRuns.load(std::memory_order_acquire);
    if (!p || std::this_thread::get_id() != p->thread) return nullptr;
    const QPaintDevice* device = c->painter.device();
    if (!device || device->logicalDpiY() != kMapDpi) return nullptr;
    const QFont& font = c->painter.font();
    if (!font.isCopyOf(p->seen)) {
        if (!(font == p->font)) return nullptr;
        p->seen = font;
    }
    const DigitGlyphs* d = p->made.get().get();  // ready long since, unless the first runs come at once
    return d && d->usable && d->blendable ? d : nullptr;
}

bool measurePreparedDigits(Context* c, const std::string& utf8, TextExtent* e) {
    int digits[kMostDigits];
    if (!runDigits(utf8, digits)) return false;
    const DigitGlyphs* d = preparedDigits(c);
    if (!d || !d->measured) return false;
    e->width = 0;
    for (size_t i = 0; i < utf8.size(); ++i) e->width += d->advance[digits[i]];
    e->ascent = d->ascent, e->descent = d->descent, e->leading = d->leading;
    return true;
}

}  // namespace

void DrawText(Context* c, double x, double y, const std::string& utf8) {
    if (!c) return;
    const QColor colour = fillColour(c);
    if (blendDigits(c, x, y, utf8, colour)) {
        // The pen as a text drawn by the painter leaves it.
        const QPen& pen = c->painter.pen();
        if (pen.color() != colour || pen.style() != Qt::SolidLine || pen.widthF() != 1 || pen.isCosmetic() ||
            pen.capStyle() != Qt::SquareCap || pen.joinStyle() != Qt::BevelJoin || pen.brush().style() != Qt::SolidPattern)
            c->painter.setPen(QPen(colour));
        return;
    }
    c->painter.setPen(QPen(colour));
    if (drawDigits(c->painter, x, y, utf8)) return;
    c->painter.drawText(QPointF(x, y), qstr(utf8));
}

void PrepareDigitRuns(const std::string& family, double pointSize, const std::vector<Colour>& colours) {
    if (g_preparedRuns.load(std::memory_order_acquire)) return;
    auto* p = new PreparedDigitRuns;
    p->thread = std::this_thread::get_id();
    p->font = fontOnMap(family, pointSize);
    std::vector<uint32_t> inks;
    for (const Colour& colour : colours) inks.push_back(qcolour(colour).rgba64().toArgb32());
    p->made = StartWork([family, pointSize, inks] { return prepareDigitRuns(family, pointSize, inks); }).share();
    g_preparedRuns.store(p, std::memory_order_release);
}

// ---- Small drawings one after another written straight into the pixels (BeginDirectRun).

namespace {
// An ink's blend over the pixels it most often lies on (the inside of a box of one colour, say), looked up: a table of
// the blend at every coverage for each of a few pixels, made once a pixel was blended over often enough.
class InkOver {
public:
    explicit InkOver(const InkColour* ink) : ink_(ink) {}
    uint32_t over(uint32_t under, uint8_t coverage) {
        if (under != lastUnder_ || !last_) {
            const uint32_t* table = tableOf(under);
            if (!table) return missed(under, coverage);
            lastUnder_ = under, last_ = table;
        }
        return last_[coverage];
    }

private:
    static constexpr int kTables = 6, kSeen = 32, kOften = 24;
    const uint32_t* tableOf(uint32_t under) const {
        for (int i = 0; i < count_; ++i)
            if (unders_[i] == under) return tables_[i].data();
        return nullptr;
    }
    uint32_t missed(uint32_t under, uint8_t coverage) {
        const size_t slot = (under * 0x9E3779B1u) >> 27;  // the top five bits: one of kSeen
        if (seen_[slot] != under) seen_[slot] = under, times_[slot] = 0;
        if (++times_[slot] == kOften && count_ < kTables) {
            unders_[count_] = under;
            for (uint32_t a = 0; a < 256; ++a) tables_[count_][a] = strokedOver(ink_->scaled[a], under);
            ++count_;
        }
        return strokedOver(ink_->scaled[coverage], under);
    }
    const InkColour* ink_;
    uint32_t lastUnder_ = 0;
    const uint32_t* last_ = nullptr;
    int count_ = 0;
    uint32_t unders_[kTables] = {};
    std::array<uint32_t, 256> tables_[kTables];
    uint32_t seen_[kSeen] = {};
    int times_[kSeen] = {};
};
}  // namespace

struct DirectRun {
    Context* context = nullptr;
    DirectPixels target;
    bool antialiased = false;
    DigitGlyphs* digits = nullptr;  // the font's digits readied ahead
    std::vector<QColor> colours;
    std::vector<std::unique_ptr<InkOver>> inks;  // null for a colour whose runs DrawText draws
    const QColor* last = nullptr;                // the colour of the last run drawn
};

namespace {
// The run's digits blended over the pixels of the box, each of its pixels as the ink over it at its coverage (the
// pixel itself at none, the colour at full).
void overRun(const LaidRun& run, int y, InkOver& ink, const DirectPixels& target, const PixelBox& box) {
    for (size_t i = 0; i < run.count; ++i) {
        const DigitInk& digit = *run.inks[i];
        const int x0 = run.pixel[i] + digit.left, y0 = y + digit.top;
        const int fromX = std::max(0, box.left - x0), toX = std::min(digit.width, box.right - x0);
        const int toY = std::min(digit.height, box.bottom - y0);
        for (int dy = std::max(0, box.top - y0); dy < toY; ++dy) {
            const uint8_t* coverage = digit.coverage.data() + size_t(dy) * size_t(digit.width);
            uint32_t* pixels = target.bits + size_t(y0 + dy) * size_t(target.stride) + x0;
            for (int dx = fromX; dx < toX; ++dx) pixels[dx] = ink.over(pixels[dx], coverage[dx]);
        }
    }
}
}  // namespace

DirectRun* BeginDirectRun(Context* c, const std::vector<Colour>& digitColours) {
    auto run = std::make_unique<DirectRun>();
    if (!c || !directPixels(c, false, &run->target)) return nullptr;
    run->context = c;
    run->antialiased = c->painter.testRenderHint(QPainter::Antialiasing);
    const DigitGlyphs* prepared =
        c->painter.testRenderHint(QPainter::TextAntialiasing) ? preparedDigits(c) : nullptr;
    run->digits = const_cast<DigitGlyphs*>(prepared);
    for (const Colour& colour : digitColours) {
        const QRgba64 ink = run->colours.emplace_back(qcolour(colour)).rgba64();
        const InkColour* checked = prepared && ink.isOpaque() ? checkedColour(*prepared, ink.toArgb32()) : nullptr;
        run->inks.push_back(checked ? std::make_unique<InkOver>(checked) : nullptr);
    }
    return run.release();
}

bool DirectDigits(DirectRun* run, double x, double y, const char* digits, size_t count, size_t colour) {
    if (!run || colour >= run->inks.size() || !run->inks[colour] || !wholePixel(y) || count == 0 ||
        count > kMostDigits)
        return false;
    int laidDigits[kMostDigits];
    for (size_t i = 0; i < count; ++i) {
        if (digits[i] < '0' || digits[i] > '9') return false;
        laidDigits[i] = digits[i] - '0';
    }
    LaidRun laid;
    if (!layRun(run->digits, false, x, y, laidDigits, count, &laid)) return false;
    const DirectPixels& t = run->target;
    const PixelBox box{std::max(0, laid.left), std::max(0, laid.top), std::min(t.width, laid.right),
                       std::min(t.height, laid.bottom)};
    if (box.left < box.right && box.top < box.bottom) overRun(laid, int(y), *run->inks[colour], t, box);
    run->last = &run->colours[colour];
    return true;
}

bool DirectCopy(DirectRun* run, const PixelMap* map, int x, int y) {
    if (!run || !map || map == run->context->map || map->image.format() != QImage::Format_RGB32) return false;
    copyRows(run->target, map->image, x, y);
    return true;
}

bool DirectFill(DirectRun* run, const RectF& r, const Colour& colour) {
    if (!run || run->antialiased || !wholePixel(r.left) || !wholePixel(r.top) || !wholePixel(r.right) ||
        !wholePixel(r.bottom) || r.right <= r.left || r.bottom <= r.top)
        return false;
    const QRgba64 fill = qcolour(colour).rgba64();
    if (!fill.isOpaque()) return false;
    fillBox(run->target, int(r.left), int(r.top), int(r.right), int(r.bottom), fill.toArgb32());
    return true;
}

void EndDirectRun(DirectRun* run) {
    if (run && run->last) run->context->painter.setPen(QPen(*run->last));
    delete run;
}

void DrawTextInBox(Context* c, const RectF& box, const std::string& utf8, int justification) {
    if (!c) return;
    int align = justification == 0 ? Qt::AlignLeft : justification > 0 ? Qt::AlignHCenter : Qt::AlignRight;
    c->painter.setPen(QPen(fillColour(c)));
    c->painter.drawText(qrectf(box), align | Qt::AlignTop | Qt::TextWordWrap, qstr(utf8));
}

namespace {
// An opaque map drawn whole at its own size at a whole place: its rows copied.
bool copyOpaquePixels(Context* c, const PixelMap* map, const RectF& to) {
    const QImage& from = map->image;
    if (from.format() != QImage::Format_RGB32 || !wholePixel(to.left) || !wholePixel(to.top) ||
        to.right - to.left != from.width() || to.bottom - to.top != from.height())
        return false;
    DirectPixels d;
    if (c->map == map || !directPixels(c, true, &d)) return false;
    copyRows(d, from, int(to.left), int(to.top));
    return true;
}
}  // namespace

void DrawPixelMap(Context* c, const PixelMap* map, const RectF& destination, const RectF* source, bool smooth,
                  double alpha) {
    if (!c || !map) return;
    if (!source && alpha >= 1 && copyOpaquePixels(c, map, destination)) return;
    // Only the two settings this drawing changes are put back (a whole save of the painter's state costs more than
    // drawing a small map).
    // Each change of a hint makes the painter's engine work out its state again: a setting as it stands is left.
    const bool smoothBefore = c->painter.testRenderHint(QPainter::SmoothPixmapTransform);
    const double opacityBefore = c->painter.opacity(), opacity = std::clamp(alpha, 0.0, 1.0);
    if (smooth != smoothBefore) c->painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    if (opacity != opacityBefore) c->painter.setOpacity(opacity);
    QRectF s = source ? qrectf(*source) : QRectF(map->image.rect());
    c->painter.drawImage(qrectf(destination), map->image, s);
    if (smooth != smoothBefore) c->painter.setRenderHint(QPainter::SmoothPixmapTransform, smoothBefore);
    if (opacity != opacityBefore) c->painter.setOpacity(opacityBefore);
}

void ClipToRect(Context* c, const RectF& r) {
    if (c) c->painter.setClipRect(qrectf(r), c->painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}
void ClipToPath(Context* c) {
    if (!c) return;
    c->painter.setClipPath(c->path, c->painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    c->path = QPainterPath();
}
void ClipToRegion(Context* c, const Region* r) {
    if (c && r) c->painter.setClipRegion(r->region, c->painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

// ---- Window ports.

namespace {

// Owns a window's port and shows it after the window's own painting.
class PortKeeper : public QObject {
public:
    PortKeeper(QWidget* widget, bool transparent) : QObject(widget), widget_(widget), transparent_(transparent) {
        setObjectName("vornik.port");
        widget->installEventFilter(this);
    }
    ~PortKeeper() override {
        if (ahead_.valid()) DisposePixelMap(ahead_.get());
        DisposePixelMap(port);
    }
    // The pixels, made at the widget's size when first asked for (a window's whole map is megabytes), or taken from
    // the thread that made them ahead.
    PixelMap* pixels() {
        const int width = std::max(1, widget_->width()), height = std::max(1, widget_->height());
        if (!port && ahead_.valid()) {
            port = ahead_.get();
            if (port) ResizePixelMap(port, width, height);  // the widget's size may have changed meanwhile
        }
        if (!port) port = NewPixelMap(width, height, transparent_);
        return port;
    }
    // Has the pixels made at the widget's present size on a thread of their own, while the program goes on: the
    // system gives and the erase fills their pages, milliseconds for a window-sized map, which the first paint
    // would otherwise wait for. A later size is given by the resize of the first use.
    void makeAhead() {
        if (port || ahead_.valid()) return;
        const int width = std::max(1, widget_->width()), height = std::max(1, widget_->height());
        const bool transparent = transparent_;
        ahead_ = StartWork([=] { return newPixelMap(width, height, transparent, true); });
    }
    PixelMap* port = nullptr;
    bool painting = false;  // inside the window's own paint: what is drawn now is shown at its end
    bool invalidated = true;  // the content must be drawn again at the next paint
    bool overlayOnly = false; // an overlay layer inside the window asked for the next paint
    bool drawnAhead = false;  // the port holds the content the next paint would draw
    bool flushed = false;     // what was drawn into the port outside a paint waits for a paint to be shown

protected:
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (obj != widget_) return false;
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show) invalidated = true;
        if (e->type() != QEvent::Paint) return false;
        flushed = false;
        // The widget's own painting first (it sends the draw-content event, whose handlers draw into the port),
        // then the port over it.
        painting = true;
        static_cast<QObject*>(widget_)->event(e);
        painting = false;
        if (pixels()) {  // made now when nothing drew into it
            // A transparent port that holds nothing leaves what lies below it as it is: it is not laid over it. An
            // overlay layer is as large as its window and mostly holds nothing; the pages its erase gave back are
            // known to be zero without being read.
            if (port->transparent && allZero(*port)) return true;
            QPainter p(widget_);
            // A transparent port (an overlay layer inside its owner) is laid over what lies below it; any other port
            // replaces the widget's pixels.
            p.setCompositionMode(port->transparent ? QPainter::CompositionMode_SourceOver
                                                   : QPainter::CompositionMode_Source);
            QRect r = static_cast<QPaintEvent*>(e)->rect();
            p.drawImage(r, port->image, r);
        }
        return true;
    }

private:
    QWidget* widget_;
    bool transparent_;
    std::future<PixelMap*> ahead_;
};

// The keeper of a window's port, when the port was made.
PortKeeper* keeperFound(const Window* w) {
    return w->content->findChild<PortKeeper*>("vornik.port", Qt::FindDirectChildrenOnly);
}

PortKeeper* keeperOf(Window* w) {
    if (!IsValidWindow(w)) return nullptr;
    auto* k = keeperFound(w);
    if (!k) k = new PortKeeper(w->content, w->cls == WindowClass::Overlay);
    return k;
}

}  // namespace

PixelMap* WindowPort(Window* w) {
    PortKeeper* k = keeperOf(w);
    if (!k || !k->pixels()) return nullptr;
    ResizePixelMap(k->port, std::max(1, w->content->width()), std::max(1, w->content->height()));
    return k->port;
}

void PrepareWindowPort(Window* w) {
    if (PortKeeper* k = keeperOf(w)) k->makeAhead();
}

void DrawWindowContentAhead(Window* w) {
    if (!IsValidWindow(w) || !w->content->isVisible()) return;
    auto* k = keeperFound(w);
    if (!k || k->painting || !k->invalidated) return;
    // Drawn as inside the paint: what the handlers flush is shown by the paint to come, which is asked for once.
    k->invalidated = false;
    k->painting = true;
    Event ev(kEventClassWindow, kEventWindowDrawContent);
    SendEventToTarget(ev, w->target);
    k->painting = false;
    k->drawnAhead = true;
    w->content->update();
}

Context* BeginWindowContext(Window* w) { return BeginContext(WindowPort(w)); }

namespace {
bool insideItsPaint(Window* w) {
    auto* k = keeperFound(w);
    return k && k->painting;
}
}  // namespace

// An overlay layer inside its owner is shown again by the owner's own paint, which repaints what lies above it:
// asking for it then would only ask the owner to paint once more, and again.
bool shownByItsOwnersPaint(Window* w) {
    return w->cls == WindowClass::Overlay && !w->widget->isWindow() && w->parent && IsValidWindow(w->parent) &&
           insideItsPaint(w->parent);
}

namespace {
// An overlay layer inside its owner asks the owner for a paint that only shows the owner's port.
void noteOverlayFlush(Window* w) {
    if (w->cls != WindowClass::Overlay || w->widget->isWindow() || !w->parent || !IsValidWindow(w->parent)) return;
    if (auto* k = keeperFound(w->parent))
        k->overlayOnly = true;
}
}  // namespace

bool TakeDrawContentRequest(Window* w) {
    if (!IsValidWindow(w)) return false;
    auto* k = keeperFound(w);
    if (!k) return true;
    // A paint that only an overlay layer asked for shows the port as it is: drawing the content again would clear
    // the layers, whose feedback is what changed. So does the paint after the content was drawn ahead.
    const bool draw = k->invalidated || !(k->overlayOnly || k->drawnAhead);
    k->invalidated = k->overlayOnly = k->drawnAhead = false;
    return draw;
}

void NoteWindowInvalidated(Window* w) {
    if (!IsValidWindow(w)) return;
    if (auto* k = keeperFound(w)) k->invalidated = true;
}

void FlushWindowPort(Window* w) {
    if (!IsValidWindow(w) || insideItsPaint(w) || shownByItsOwnersPaint(w)) return;
    noteOverlayFlush(w);
    if (w->cls != WindowClass::Overlay)
        if (auto* k = keeperFound(w)) k->flushed = true;
    w->content->update();
}

void PaintWindowNow(Window* w) {
    if (IsValidWindow(w) && w->content->isVisible()) w->content->repaint();
}

bool WindowContentWaits(Window* w) {
    if (!IsValidWindow(w) || !w->content->isVisible() || insideItsPaint(w)) return false;
    auto* k = keeperFound(w);
    return k && (k->invalidated || k->drawnAhead || k->flushed);
}

// ---- The screen.

Rect MainScreenBounds() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return Rect{0, 0, 1024, 768};
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return Rect{0, 0, 1024, 768};
    QRect g = s->geometry();
    return Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

namespace {
ScreenChangeProc g_screenProc = nullptr;
void* g_screenUser = nullptr;
bool g_screenConnected = false;

void notifyScreen(uint32_t flags) {
    if (g_screenProc) g_screenProc(flags, g_screenUser);
}
void watchScreen(QScreen* s) {
    QObject::connect(s, &QScreen::geometryChanged, qApp, [] { notifyScreen(0x40); });
}
}  // namespace

void SetScreenChangeHandler(ScreenChangeProc proc, void* user) {
    g_screenProc = proc;
    g_screenUser = user;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || g_screenConnected) return;
    g_screenConnected = true;
    for (QScreen* s : QGuiApplication::screens()) watchScreen(s);
    QObject::connect(app, &QGuiApplication::screenAdded, app, [](QScreen* s) {
        watchScreen(s);
        notifyScreen(0x10);
    });
    QObject::connect(app, &QGuiApplication::screenRemoved, app, [](QScreen*) { notifyScreen(0x20); });
}

// ---- The colour picker.

namespace {
ColourPickerResponder g_pickerResponder;
}

void SetColourPickerResponder(ColourPickerResponder responder) { g_pickerResponder = std::move(responder); }

bool PickColour(const Colour& start, const std::string& title, Colour* chosen,
                const std::function<void(const Colour&)>& live) {
    Colour out = start;
    bool ok = false;
    if (g_pickerResponder) {
        ok = g_pickerResponder(start, &out);
    } else if (HasDisplay()) {
        QColorDialog dialog(qcolour(start), OwnerWidgetFor(WindowClass::Alert, nullptr));
        dialog.setWindowTitle(qstr(title));
        if (live)
            QObject::connect(&dialog, &QColorDialog::currentColorChanged, &dialog, [&live](const QColor& q) {
                live(Colour{q.redF(), q.greenF(), q.blueF(), 1});
            });
        ok = RunToolkitDialog(dialog);
        QColor q = dialog.selectedColor();
        out = Colour{q.redF(), q.greenF(), q.blueF(), 1};
    }
    if (ok && chosen) *chosen = out;
    return ok;
}

// ---- Direct drawing of many small figures.
void StrokeSegment(Context* c, double x0, double y0, double x1, double y1) {
    if (!c) return;
    // The painter keeps the pen between segments; it is set again only when the context's pen changed.
    if (c->xorMode) c->painter.setPen(strokePen(c));
    else if (!(c->painter.pen() == c->pen)) c->painter.setPen(c->pen);
    c->painter.drawLine(QLineF(x0, y0, x1, y1));
}

namespace {

// What the painter writes for a short segment of whole pixels in a thin aliased pen, taken from the painter itself
// once for each pen: for every extent up to kShortSegment pixels, the pixels the segment touches from its start;
// the pixel one stroke gives over nothing; and whether one stroke over any pixel is that pixel plus the one before
// it scaled by what the stroke leaves through (the plain painting of one colour), so that the pixels can be written
// straight.
constexpr int kShortSegment = 8;
constexpr int kShortSide = 2 * kShortSegment + 1;
struct ShortSegments {
    QPen pen;
    bool made = false, usable = false;
    double at = 0;  // where in its pixel a segment's end lies: 0 at the corner, 0.5 at the middle
    uint32_t colour = 0;
    std::vector<std::pair<int8_t, int8_t>> touched[kShortSide * kShortSide];
};

void makeShortSegments(ShortSegments& s, const QPen& pen, bool centred) {
    s.pen = pen;
    s.at = centred ? 0.5 : 0;
    s.made = true;
    s.usable = false;
    constexpr int side = 2 * kShortSide, mid = kShortSide;
    QImage scratch(side, side, QImage::Format_ARGB32_Premultiplied);
    auto stroke = [&](int dx, int dy, uint32_t under) {
        scratch.fill(under);
        QPainter p(&scratch);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(pen);
        p.drawLine(QLineF(mid + s.at, mid + s.at, mid + dx + s.at, mid + dy + s.at));
    };
    auto pixel = [&](int x, int y) { return reinterpret_cast<const uint32_t*>(scratch.constScanLine(y))[x]; };
    // The pixel one stroke gives: that of a segment of no length between pixels' corners, the first of a segment
    // one pixel long between their middles (where a segment of no length gives nothing).
    const int length = centred ? 1 : 0;
    stroke(length, 0, 0);
    int px = 0, py = 0;
    for (int k = 1; k < side * side && pixel(px, py) == 0; ++k) px = k % side, py = k / side;
    s.colour = pixel(px, py);
    if (s.colour == 0) return;
    for (const uint32_t under : {0x80402010u, 0xff123456u, 0x20100804u, 0xffffffffu}) {
        stroke(length, 0, under);
        if (pixel(px, py) != strokedOver(s.colour, under)) return;
    }
    for (int dy = -kShortSegment; dy <= kShortSegment; ++dy)
        for (int dx = -kShortSegment; dx <= kShortSegment; ++dx) {
            auto& touched = s.touched[(dy + kShortSegment) * kShortSide + dx + kShortSegment];
            touched.clear();
            stroke(dx, dy, 0);
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    const uint32_t v = pixel(x, y);
                    if (v == 0) continue;
                    if (v != s.colour) return;  // a pixel struck twice or in part: left to the painter
                    touched.emplace_back(int8_t(x - mid), int8_t(y - mid));
                }
        }
    s.usable = true;
}

// The pixels of the pen's short segments, made once for the process and shared by its threads (the painting
// threads are new for each picture): each thread keeps the last it asked for, centred or not; the process keeps
// the last few pens'.
const ShortSegments& shortSegments(const QPen& pen, bool centred) {
    thread_local std::shared_ptr<const ShortSegments> both[2];
    std::shared_ptr<const ShortSegments>& mine = both[centred ? 1 : 0];
    if (mine && mine->pen == pen) return *mine;
    static std::mutex lock;
    static std::vector<std::shared_ptr<const ShortSegments>> kept;
    constexpr size_t kKept = 8;
    const std::lock_guard<std::mutex> hold(lock);
    const double at = centred ? 0.5 : 0;
    for (const std::shared_ptr<const ShortSegments>& k : kept)
        if (k->at == at && k->pen == pen) return *(mine = k);
    auto made = std::make_shared<ShortSegments>();
    makeShortSegments(*made, pen, centred);
    if (kept.size() == kKept) kept.erase(kept.begin());
    kept.push_back(made);
    return *(mine = made);
}

}  // namespace

namespace {

// The straight writing of a context's short segments, its checks made (the painter's pen set to the context's): none
// (fast null) when the context's painting is not plain or its pen not thin.
struct StraightSegments {
    const ShortSegments* fast = nullptr;
    uint32_t* bits = nullptr;
    size_t row = 0;
    int width = 0, height = 0;
    double at = 0;
    bool opaque = false;  // each pixel struck is the pen's colour
    // Whether the segment s (x0, y0, x1, y1) is written straight.
    bool straight(const int16_t* s) const {
        const int x0 = s[0], y0 = s[1], dx = s[2] - x0, dy = s[3] - y0;
        return bits && std::abs(dx) <= kShortSegment && std::abs(dy) <= kShortSegment && x0 >= kShortSegment &&
               y0 >= kShortSegment && x0 < width - kShortSegment && y0 < height - kShortSegment;
    }
    // The pixels of rows y0 to y1 (excluded) the straight segment s strikes.
    void write(const int16_t* s, int y0, int y1) const {
        const int x = s[0], y = s[1];
        for (const auto& [ox, oy] : fast->touched[(s[3] - y + kShortSegment) * kShortSide + s[2] - x + kShortSegment])
            if (y + oy >= y0 && y + oy < y1) {
                uint32_t& px = bits[size_t(y + oy) * row + size_t(x + ox)];
                px = opaque ? fast->colour : strokedOver(fast->colour, px);
            }
    }
};

StraightSegments straightSegments(Context* c, bool centred) {
    if (c->xorMode) c->painter.setPen(strokePen(c));
    else if (!(c->painter.pen() == c->pen)) c->painter.setPen(c->pen);
    QPainter& p = c->painter;
    const QPen& pen = p.pen();
    const bool plain = c->map && !c->xorMode && !c->copyMode && !p.testRenderHint(QPainter::Antialiasing) &&
                       p.compositionMode() == QPainter::CompositionMode_SourceOver && p.opacity() == 1 &&
                       p.deviceTransform().isIdentity() && !p.hasClipping() && pen.style() == Qt::SolidLine &&
                       pen.widthF() <= 1 && pen.brush().style() == Qt::SolidPattern &&
                       c->map->image.format() == QImage::Format_ARGB32_Premultiplied;
    StraightSegments s;
    s.at = centred ? 0.5 : 0;
    s.fast = plain ? &shortSegments(pen, centred) : nullptr;
    if (!s.fast || !s.fast->usable) {
        s.fast = nullptr;
        return s;
    }
    s.opaque = s.fast->colour >> 24 == 0xFF;
    s.width = c->map->image.width(), s.height = c->map->image.height();
    s.bits = PixelMapBits(c->map);
    s.row = size_t(c->map->image.bytesPerLine() / 4);
    return s;
}

// The segments of one call, one at a time: the straight ones written, the others through the painter (which strikes
// a pixel where two segments of one call meet once only).
void strokeEach(Context* c, const StraightSegments& s, const int16_t* xy, size_t count) {
    for (size_t i = 0; i < count; ++i, xy += 4) {
        if (s.straight(xy))
            s.write(xy, 0, s.height);
        else
            c->painter.drawLine(QLineF(xy[0] + s.at, xy[1] + s.at, xy[2] + s.at, xy[3] + s.at));
    }
}

}  // namespace

void StrokeSegments(Context* c, const int16_t* xy, size_t count, bool centred, int threads) {
    if (!c || !xy || count == 0) return;
    const StraightSegments s = straightSegments(c, centred);
    // Many segments are written in bands of rows at once, each band on a thread of its own, the straight ones; the
    // others then through the painter. Every stroke over a pixel gives the one colour over what was there, the
    // pixel scaled by what the stroke leaves through, whatever came before: a pixel struck as many times, in any
    // order, is the same.
    constexpr size_t kBandsFrom = 1 << 14;
    const int height = s.height;
    if (threads > 1 && s.bits && count >= kBandsFrom && height >= 4 * threads) {
        // Bands of about as many segments each: the small far ones crowd into few rows.
        std::vector<uint32_t> perRow(size_t(height), 0);
        size_t straights = 0;
        for (size_t i = 0; i < count; ++i)
            if (s.straight(xy + 4 * i)) ++perRow[size_t(xy[4 * i + 1])], ++straights;
        std::vector<int> first(size_t(threads) + 1, height);
        first[0] = 0;
        size_t before = 0;
        for (int y = 0, t = 1; y < height && t < threads; ++y) {
            before += perRow[size_t(y)];
            if (before * size_t(threads) >= straights * size_t(t)) first[size_t(t++)] = y + 1;
        }
        auto band = [&](int t) {
            const int y0 = first[size_t(t)], y1 = first[size_t(t) + 1];
            if (y0 >= y1) return;
            for (size_t i = 0; i < count; ++i)
                if (const int16_t* g = xy + 4 * i; g[1] + kShortSegment >= y0 && g[1] - kShortSegment < y1 && s.straight(g))
                    s.write(g, y0, y1);
        };
        std::vector<std::future<void>> others;
        for (int t = 1; t < threads; ++t) {
            try {
                others.push_back(std::async(std::launch::async, band, t));
            } catch (const std::exception&) {
                band(t);  // no thread to be had: here
            }
        }
        band(0);
        for (std::future<void>& f : others) f.get();
        for (size_t i = 0; i < count; ++i, xy += 4)
            if (!s.straight(xy)) c->painter.drawLine(QLineF(xy[0] + s.at, xy[1] + s.at, xy[2] + s.at, xy[3] + s.at));
        return;
    }
    strokeEach(c, s, xy, count);
}

namespace {

// What the painter fills of a small polygon of whole-pixel corners, aliased, taken from the painter itself once for
// each shape: the corners' places from the top left corner of their box, which lies within kSmallFill pixels each
// way, give the same pixels wherever the polygon lies wholly within a map (the painter's filling moves by whole
// pixels with it). A shape's pixels are read from it filled over nothing in a scratch picture of the thread's own;
// a shape whose pixels were not all struck whole, or struck outside its box (the pixels from its top left corner
// up to those of its right and bottom corners, excluded), is left to the painter.
constexpr int kSmallFill = 7;           // the box's extent each way: its pixels fit the 8 x 8 bits of a mask
constexpr int kSmallFillCorners = 8;    // the corners' places fit the key's 52 bits
constexpr size_t kSmallShapes = 4096;   // shapes kept by a thread (a power of two); a shape past them is painted
struct SmallFills {
    struct Shape {
        uint64_t key = 0;   // the corners' count, then their places, 3 bits each; 0 for none
        uint64_t mask = 0;  // the pixels struck, bit 8 y + x from the box's top left corner
        bool usable = false;
    };
    std::vector<Shape> shapes = std::vector<Shape>(kSmallShapes);
    size_t kept = 0;
    QPainter::RenderHints hints{};  // those of the painter the shapes were read from
    QImage scratch;
    bool begun = false;   // the shapes the process knows taken in
    size_t shared = 0;    // of kept, those the process knows
};

// The shapes read by the threads of the process, for a painter of those hints: a new thread starts from them (the
// painting threads are new for each picture), and a thread's own are added to them once its figures end.
struct SharedFills {
    std::mutex lock;
    std::vector<SmallFills::Shape> shapes;
    size_t kept = 0;
    QPainter::RenderHints hints{};
};
SharedFills& sharedFills() {
    static SharedFills shared;
    return shared;
}

// The shape's place in a table of kSmallShapes: where its key lies, or the free place its search ends on.
size_t shapePlace(const std::vector<SmallFills::Shape>& shapes, uint64_t key) {
    size_t at = size_t((key * 0x9E3779B97F4A7C15ull) >> 52) & (kSmallShapes - 1);
    while (shapes[at].key != 0 && shapes[at].key != key) at = (at + 1) & (kSmallShapes - 1);
    return at;
}

// This thread's shapes, for a painter of those hints.
SmallFills& smallFills(const QPainter& painter) {
    thread_local SmallFills fills;
    if (!fills.begun || painter.renderHints() != fills.hints) {
        fills.begun = true;
        fills.hints = painter.renderHints();
        SharedFills& shared = sharedFills();
        const std::lock_guard<std::mutex> hold(shared.lock);
        if (shared.kept && shared.hints == fills.hints) {
            fills.shapes = shared.shapes;
            fills.kept = shared.kept;
        } else {
            fills.shapes.assign(kSmallShapes, {});
            fills.kept = 0;
        }
        fills.shared = fills.kept;
    }
    return fills;
}

// The shapes this thread read that the process does not know yet, added to those it knows.
void shareFills(SmallFills& fills) {
    if (fills.kept == fills.shared) return;
    SharedFills& shared = sharedFills();
    const std::lock_guard<std::mutex> hold(shared.lock);
    if (shared.hints != fills.hints || shared.shapes.empty()) {
        shared.shapes.assign(kSmallShapes, {});
        shared.kept = 0;
        shared.hints = fills.hints;
    }
    for (const SmallFills::Shape& shape : fills.shapes) {
        if (shape.key == 0 || shared.kept >= kSmallShapes / 2) continue;
        const size_t at = shapePlace(shared.shapes, shape.key);
        if (shared.shapes[at].key == 0) shared.shapes[at] = shape, ++shared.kept;
    }
    fills.shared = fills.kept;
}

// The shape's entry, read from the painter when it is new; null when the table is full.
const SmallFills::Shape* smallShape(SmallFills& fills, uint64_t key, const int32_t* xy, int count, int left, int top,
                                    int width, int height) {
    const size_t at = shapePlace(fills.shapes, key);
    if (fills.shapes[at].key == key) return &fills.shapes[at];
    if (fills.kept >= kSmallShapes / 2) return nullptr;
    constexpr int kAt = 8, kSide = 24;  // where the box's corner lies in the scratch picture, and its size
    if (fills.scratch.isNull()) fills.scratch = QImage(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    fills.scratch.fill(0u);
    {
        QPainter p(&fills.scratch);
        p.setRenderHints(fills.hints);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(Qt::white));
        QPointF moved[kSmallFillCorners];
        for (int i = 0; i < count; ++i) moved[i] = QPointF(xy[2 * i] + kAt - left, xy[2 * i + 1] + kAt - top);
        p.drawPolygon(moved, count, Qt::WindingFill);
    }
    SmallFills::Shape& shape = fills.shapes[at];
    shape.key = key;
    shape.usable = true;
    ++fills.kept;
    for (int y = 0; y < kSide; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(fills.scratch.constScanLine(y));
        for (int x = 0; x < kSide; ++x) {
            const uint32_t v = row[x];
            if (v == 0) continue;
            const int dx = x - kAt, dy = y - kAt;
            if (v != 0xFFFFFFFFu || dx < 0 || dy < 0 || dx >= width || dy >= height) shape.usable = false;
            else shape.mask |= uint64_t(1) << (8 * dy + dx);
        }
    }
    return &shape;
}

// The polygon of count corners (x, y each), when small and within the map of d, filled with the opaque pixel as the
// painter fills it aliased (non-zero winding); false, with nothing written, for any other.
bool fillSmall(SmallFills& fills, const DirectPixels& d, const int32_t* xy, int count, uint32_t pixel) {
    if (count < 3 || count > kSmallFillCorners) return false;
    int32_t x0 = xy[0], x1 = x0, y0 = xy[1], y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, xy[2 * i]), x1 = std::max(x1, xy[2 * i]);
        y0 = std::min(y0, xy[2 * i + 1]), y1 = std::max(y1, xy[2 * i + 1]);
    }
    if (x0 < 0 || y0 < 0 || x1 > d.width || y1 > d.height || x1 - x0 > kSmallFill || y1 - y0 > kSmallFill)
        return false;
    uint64_t key = uint64_t(count);
    for (int i = 0; i < count; ++i)
        key |= (uint64_t(xy[2 * i] - x0) | uint64_t(xy[2 * i + 1] - y0) << 3) << (4 + 6 * i);
    const SmallFills::Shape* shape = smallShape(fills, key, xy, count, x0, y0, x1 - x0, y1 - y0);
    if (!shape || !shape->usable) return false;
    uint32_t* at = d.bits + size_t(y0) * size_t(d.stride) + size_t(x0);
    for (uint64_t m = shape->mask; m; m &= m - 1) {
        const int b = __builtin_ctzll(m);
        at[size_t(b >> 3) * size_t(d.stride) + size_t(b & 7)] = pixel;
    }
    return true;
}

// Whether the context's fills of an opaque plain colour are written straight.
bool straightFills(Context* c) {
    return !c->xorMode && !c->painter.testRenderHint(QPainter::Antialiasing);
}

// A small polygon of whole-pixel corners within the map, filled aliased with an opaque plain colour: the pixels the
// painter strikes set to the colour.
bool fillSmallPolygon(Context* c, const QPointF* corners, int count) {
    if (count > kSmallFillCorners || !straightFills(c)) return false;
    const QBrush& brush = c->fill;
    if (brush.style() != Qt::SolidPattern || !brush.transform().isIdentity()) return false;
    const QRgba64 colour = brush.color().rgba64();
    if (!colour.isOpaque()) return false;
    int32_t xy[2 * kSmallFillCorners];
    for (int i = 0; i < count; ++i) {
        const double x = corners[i].x(), y = corners[i].y();
        if (!(std::fabs(x) < 32768 && std::fabs(y) < 32768)) return false;
        xy[2 * i] = int32_t(x), xy[2 * i + 1] = int32_t(y);
        if (xy[2 * i] != x || xy[2 * i + 1] != y) return false;
    }
    DirectPixels d;
    return directPixels(c, false, &d) && fillSmall(smallFills(c->painter), d, xy, count, colour.toArgb32());
}

// The polygon filled by the painter, without its outline.
void paintPolygon(Context* c, const QPointF* corners, int count) {
    if (c->painter.pen().style() != Qt::NoPen) c->painter.setPen(c->noPen);
    if (c->xorMode) c->painter.setBrush(fillBrush(c));
    else c->painter.setBrush(c->fill);
    c->painter.drawPolygon(corners, count, Qt::WindingFill);
}

// The pixel of an opaque colour as the painter writes it. A part that is a whole number of 65,535ths (as every
// colour of 16 bits a part is) is taken from a table of the painter's own conversions of each, made once; any other
// part through the painter's colour.
uint32_t opaquePixel(const Colour& colour) {
    static const std::vector<uint8_t> byPart = [] {
        std::vector<uint8_t> t(65536);
        for (size_t k = 0; k < t.size(); ++k)
            t[k] = uint8_t(qcolour(Colour{double(k) / 65535, 0, 0, 1}).rgba64().toArgb32() >> 16);
        return t;
    }();
    uint32_t pixel = 0xFF000000u;
    int shift = 16;
    for (const double v : {colour.r, colour.g, colour.b}) {
        const double held = std::clamp(v, 0.0, 1.0);
        const size_t k = size_t(held * 65535 + 0.5);
        if (double(k) / 65535 != held) return qcolour(colour).rgba64().toArgb32();
        pixel |= uint32_t(byPart[k]) << shift;
        shift -= 8;
    }
    return pixel;
}

}  // namespace

struct SmallFigures {
    Context* fills = nullptr;
    Context* lines = nullptr;
    DirectPixels pixels;  // bits null when the fills are not written straight
    SmallFills* shapes = nullptr;
    StraightSegments segments;
    Colour colour{-1, -1, -1, -1};  // the last fill colour and its pixel
    uint32_t pixel = 0;
};

SmallFigures* BeginSmallFigures(Context* fills, Context* lines, bool centred) {
    if (!fills || !lines || fills->map != lines->map) return nullptr;
    auto* f = new SmallFigures;
    f->fills = fills, f->lines = lines;
    if (straightFills(fills) && directPixels(fills, false, &f->pixels)) f->shapes = &smallFills(fills->painter);
    else f->pixels = {};
    f->segments = straightSegments(lines, centred);
    return f;
}

void EndSmallFigures(SmallFigures* f) {
    if (f && f->shapes) shareFills(*f->shapes);
    delete f;
}

void FillSmallPolygon(SmallFigures* f, const int32_t* xy, int count, const Colour& colour) {
    if (!f || count < 3) return;
    if (f->shapes && colour.a == 1) {
        if (!(colour == f->colour)) f->colour = colour, f->pixel = opaquePixel(colour);
        if (fillSmall(*f->shapes, f->pixels, xy, count, f->pixel)) return;
    }
    // Not to be written straight: through the painter, without asking again.
    static thread_local QVector<QPointF> poly;
    poly.resize(count);
    for (int i = 0; i < count; ++i) poly[i] = QPointF(double(xy[2 * i]), double(xy[2 * i + 1]));
    SetFillColour(f->fills, colour);
    paintPolygon(f->fills, poly.constData(), count);
}

void StrokeSmallSegments(SmallFigures* f, const int16_t* xy, size_t count) {
    if (!f || !xy || count == 0) return;
    if (f->segments.fast) {
        // The painter's pen is the lines' own: the fills, when they are the same context, leave it so.
        if (f->fills == f->lines && f->lines->painter.pen().style() == Qt::NoPen)
            f->lines->painter.setPen(f->lines->pen);
        strokeEach(f->lines, f->segments, xy, count);
    } else {
        StrokeSegments(f->lines, xy, count, f->segments.at != 0);
    }
}

void FillPolygon(Context* c, const PointF* points, int count) {
    if (!c || count < 3) return;
    static thread_local QVector<QPointF> poly;
    poly.resize(count);
    for (int i = 0; i < count; ++i) poly[i] = QPointF(points[i].x, points[i].y);
    if (fillSmallPolygon(c, poly.constData(), count)) return;
    paintPolygon(c, poly.constData(), count);
}

}  // namespace plat

namespace plat {

namespace {

PointF pt(const QPointF& p) { return PointF{p.x(), p.y()}; }

// A cubic as quadratics: one when it is a raised quadratic (the two control points name the same quadratic
// control), else two, one per half, each with the control that matches the half's end tangents on average.
void cubicAsQuadratics(QPointF p0, QPointF c1, QPointF c2, QPointF p3, std::vector<OutlineElement>* out) {
    const QPointF q1 = (3 * c1 - p0) / 2, q2 = (3 * c2 - p3) / 2;
    if (std::hypot(q1.x() - q2.x(), q1.y() - q2.y()) < 1e-6 * (1 + std::hypot(p3.x() - p0.x(), p3.y() - p0.y()))) {
        out->push_back({OutlineStep::Quad, pt((q1 + q2) / 2), pt(p3)});
        return;
    }
    const QPointF a = (p0 + c1) / 2, b = (c1 + c2) / 2, c = (c2 + p3) / 2, d = (a + b) / 2, e = (b + c) / 2,
                  m = (d + e) / 2;
    out->push_back({OutlineStep::Quad, pt((3 * (a + d) - p0 - m) / 4), pt(m)});
    out->push_back({OutlineStep::Quad, pt((3 * (e + c) - m - p3) / 4), pt(p3)});
}

}  // namespace

bool TextGlyphOutlines(const std::u16string& text, const std::string& family, double size,
                       std::vector<GlyphOutline>* out) {
    out->clear();
    QRawFont raw = QRawFont::fromFont(fontOf(family, 12, false, false));
    if (!raw.isValid() || !(size > 0)) return false;
    raw.setPixelSize(size);
    const QString s = QString::fromStdU16String(text);
    const QList<quint32> glyphs = raw.glyphIndexesForString(s);
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
    double x = 0;
    for (qsizetype i = 0; i < glyphs.size() && i < s.size(); ++i) {
        GlyphOutline g;
        g.glyph = glyphs[i];
        g.character = int(i);
        g.origin = PointF{x, 0};
        x += i < advances.size() ? advances[i].x() : 0;
        if (g.glyph != 0) {
            const QPainterPath path = raw.pathForGlyph(g.glyph);
            bool open = false;
            QPointF last;
            for (int k = 0; k < path.elementCount(); ++k) {
                const QPainterPath::Element e = path.elementAt(k);
                if (e.type == QPainterPath::MoveToElement) {
                    if (open) g.elements.push_back({OutlineStep::Close, {}, {}});
                    g.elements.push_back({OutlineStep::Move, {}, pt(e)});
                    open = true;
                } else if (e.type == QPainterPath::LineToElement) {
                    g.elements.push_back({OutlineStep::Line, {}, pt(e)});
                } else if (e.type == QPainterPath::CurveToElement && k + 2 < path.elementCount()) {
                    cubicAsQuadratics(last, e, path.elementAt(k + 1), path.elementAt(k + 2), &g.elements);
                    last = path.elementAt(k + 2);
                    k += 2;
                    continue;
                }
                last = e;
            }
            if (open) g.elements.push_back({OutlineStep::Close, {}, {}});
        }
        out->push_back(std::move(g));
    }
    return true;
}

}  // namespace plat
