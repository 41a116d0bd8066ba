#include "exchange/eps.h"

#include <sched.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "dimensions/cotation.h"
#include "dimensions/cotdraw.h"
#include "drawing/dispatch.h"
#include "dimensions/cotsel.h"
#include "dimensions/cotstyle.h"
#include "drawing/drawwin.h"
#include "drawing/editline.h"
#include "drawing/facetdraw.h"
#include "drawing/priority.h"
#include "exchange/picture.h"
#include "exchange/textfile.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/object.h"
#include "panels/linestyle.h"
#include "panels/palette.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/interface.h"
#include "platform/pathrecorder.h"
#include "platform/system.h"
#include "platform/text.h"
#include "shell/metrics.h"
#include "view/extrema.h"
#include "viewpoints/pov.h"
#include "viewpoints/povarray.h"
#include "viewpoints/print.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

float flEpsLineThickness = 0.5f;
uint8_t bEpsUsePalette = 0;
uint8_t bEpsImage = 1;

namespace {

constexpr uint32_t kTypeEPSF = plat::FourCC("EPSF");
constexpr uint32_t kCreatorART5 = plat::FourCC("ART5");
constexpr size_t kSpillSize = 1 << 20;
constexpr double kInchPerHundredthMm = 0.0003937008;

// The longest text WriteNumber writes.
constexpr size_t kNumberMax = 48;
// The bytes a corner's text is copied in when it is no longer: room past the scratches' ends.
constexpr size_t kCopyRun = 32;
char* WriteNumber(char* p, double value);

// Writes the parts of the text handed to it on a thread of its own, in order, while the next parts are made: the
// parts handed while one is written wait in a queue (of a few) and go to the file together.
class Writer {
public:
    explicit Writer(FILEHANDLE file) : file_(file), thread_([this] { run(); }) {}
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer() { finish(); }

    // Hands the text over once there is room in the queue; out gets back a buffer already written (or a new one
    // when none is free), emptied unless asked to keep its old bytes (for a caller that writes over them rather
    // than appending).
    void hand(std::string& out, bool emptied = true)
    {
        std::unique_lock<std::mutex> lock(m_);
        changed_.wait(lock, [&] { return queued_.size() < kQueued; });
        queued_.push_back(std::move(out));
        out = std::string();
        if (!spare_.empty()) {
            out.swap(spare_.back());
            spare_.pop_back();
            if (emptied)
                out.clear();
        }
        changed_.notify_all();
    }
    // Waits for the last part; 0 when every byte was written, else the code of the first failure.
    int16_t finish()
    {
        {
            std::unique_lock<std::mutex> lock(m_);
            changed_.wait(lock, [&] { return queued_.empty() && !busy_; });
            quit_ = true;
            changed_.notify_all();
        }
        if (thread_.joinable())
            thread_.join();
        return error_;
    }

private:
    static constexpr size_t kQueued = 8;
    static constexpr uint64_t kWriteBackRun = 4 << 20;

    void run()
    {
        std::vector<std::string> writing;
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            changed_.wait(lock, [&] { return !queued_.empty() || quit_; });
            if (queued_.empty())
                return;
            writing.swap(queued_);
            busy_ = true;
            lock.unlock();
            int16_t err = plat::kErrNone;
            if (!error_ && !plat::FileWriteParts(file_, writing.data(), writing.size(), &err))
                error_ = err ? err : int16_t(plat::kErrIO);
            for (const std::string& text : writing)
                written_ += text.size();
            // The bytes written so far start for the disk while the next parts are made, a few megabytes at a
            // time: the file's closing sync has only the last ones to wait for.
            if (!error_ && written_ - startedTo_ >= kWriteBackRun) {
                plat::FileStartWriteBack(file_, startedTo_, written_ - startedTo_);
                startedTo_ = written_;
            }
            lock.lock();
            // Every buffer written is kept for a later part until the end: the buffers in use stay as many as the
            // parts on their way at once, each taken from the system once.
            for (std::string& text : writing)
                spare_.push_back(std::move(text));
            writing.clear();
            busy_ = false;
            changed_.notify_all();
        }
    }

    FILEHANDLE file_;
    std::mutex m_;
    std::condition_variable changed_;
    std::vector<std::string> queued_, spare_;   // the parts to write; written buffers for the next parts
    bool busy_ = false, quit_ = false;
    int16_t error_ = plat::kErrNone;
    uint64_t written_ = 0, startedTo_ = 0;   // the bytes written, and those started for the disk
    std::thread thread_;   // last: it starts once the rest is set
};

FILEHANDLE fMacFile = 0;  // 0 while no file is written
Writer* writer = nullptr;  // the file's writer, when its thread could be made
bool bWriteFailed = false;
bool bDashInForce = false;   // the last pattern written was a dash pattern

// Writes what the body has built so far when it is large (or at once with force); the text stays in memory when no
// file is being written (the tests read it there).
void Spill(std::string& out, bool force = false)
{
    if (!fMacFile || out.empty() || (!force && out.size() < kSpillSize))
        return;
    if (writer) {
        writer->hand(out);
        return;
    }
    uint32_t written = 0;
    if (!WriteFile(fMacFile, out.data(), uint32_t(out.size()), &written) || written != out.size())
        bWriteFailed = true;
    out.clear();
}

void Op(std::string& out, const char* op)
{
    out += op;
    out += '\r';
}

// Numbers followed by an operator (of at most 7 letters) and its line's end, written at p (room for N numbers and
// 8 more); returns the end.
template <size_t N> char* PutNumbersOp(char* p, const double (&values)[N], const char* op)
{
    for (double v : values)
        p = WriteNumber(p, v);
    for (int k = 0; k < 7 && op[k]; ++k)
        *p++ = op[k];
    *p++ = '\r';
    return p;
}

// The same, appended at once.
template <size_t N> void NumbersOp(std::string& out, const double (&values)[N], const char* op)
{
    char text[N * kNumberMax + 8];
    out.append(text, size_t(PutNumbersOp(text, values, op) - text));
}

// Output units (pixels of the output medium) of a length in hundredths of a millimetre.
double OutputWidth(double hundredths) { return hundredths * double(flCurMediaHRes) * kInchPerHundredthMm + 0.5; }

void SetLineWidth(std::string& out, double width) { NumbersOp(out, {width}, "w"); }

void SetInt(std::string& out, int value, const char* op)
{
    char text[24];
    std::snprintf(text, sizeof text, "%d ", value);
    out += text;
    Op(out, op);
}

void SetGray(std::string& out, int g) { NumbersOp(out, {std::min(g / 64.0, 1.0)}, "G"); }

// The two digits of each number below 100, for the writers of numbers.
constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

uint64_t DigitPair(uint32_t v)
{
    uint16_t two;
    std::memcpy(&two, kPairs + 2 * v, 2);
    return uint64_t(two);
}

// The texts of the thousandths 0 to 1000 as three decimals ("0.000 " to "1.000 "), each in a word (bytes in the
// order written).
constexpr std::array<uint64_t, 1001> kThousandths = [] {
    std::array<uint64_t, 1001> texts{};
    for (uint32_t units = 0; units <= 1000; ++units) {
        const uint32_t fraction = units % 1000;
        const char text[6] = {char('0' + units / 1000), '.', char('0' + fraction / 100), char('0' + fraction / 10 % 10),
                              char('0' + fraction % 10), ' '};
        for (int k = 0; k < 6; ++k)
            texts[units] |= uint64_t(uint8_t(text[k])) << (8 * k);
    }
    return texts;
}();

// A colour's component as WriteNumber writes its share of full intensity (component / 65535), at p (room for 8
// bytes); returns the end. The thousandths are rounded in integers: the exact share of a 16-bit component lies at
// least 1/131070 of a thousandth away from a tie, far beyond the error of the division in doubles, so both round
// alike and the text is the same.
char* PutComponent(char* p, uint32_t component)
{
    const uint64_t text = kThousandths[(component * 2000 + 65535) / 131070];
    std::memcpy(p, &text, 8);   // two bytes past the end, which what follows covers
    return p + 6;
}

// A colour and its operator (of at most 7 letters) and its line's end, written at p (room for 32 bytes); returns
// the end.
char* PutColourOp(char* p, const RGBColor& c, const char* op)
{
    p = PutComponent(PutComponent(PutComponent(p, c.red), c.green), c.blue);
    for (int k = 0; k < 7 && op[k]; ++k)
        *p++ = op[k];
    *p++ = '\r';
    return p;
}

void SetRGBColor(std::string& out, const RGBColor& c) { eps::AppendColour(out, c.red, c.green, c.blue, "XA"); }

// The texts of the last keys (a number's or a few numbers' bits): entries of texts of at most Size bytes, kept
// from one facet to the next on the thread that makes them, each in the place of a number of the caller's (the
// entry holds the key's text only when its key is the key).
template <int Bits, size_t Size> class TextCache {
public:
    struct Entry {
        uint64_t key = 0;
        uint8_t size = 0;   // 0: an empty entry (no text cached is empty)
        char text[Size];
    };
    // The entry in the place of the number: the keys of numbers that follow one another lie side by side.
    Entry& InPlace(uint32_t number) { return entries_[number & ((uint32_t(1) << Bits) - 1)]; }
    static void Keep(Entry& e, uint64_t key, const char* text, size_t size)
    {
        if (size == 0 || size > Size)
            return;
        std::memcpy(e.text, text, size);
        e.size = uint8_t(size);
        e.key = key;
    }

private:
    std::unique_ptr<Entry[]> entries_{new Entry[size_t(1) << Bits]};
};

void SetRGBFillColor(std::string& out, const RGBColor& c) { eps::AppendColour(out, c.red, c.green, c.blue, "Xa"); }

void Pt(std::string& out, double x, double y, const char* op) { NumbersOp(out, {x, y}, op); }

constexpr char kSolid[] = "[]0 d\r";

void Solid(std::string& out)
{
    out += kSolid;
    bDashInForce = false;
}

// Before every solid line or curve: the solid pattern when a dash pattern is in force.
void SolidIfDashed(std::string& out)
{
    if (bDashInForce)
        Solid(out);
}

// The same written at p (room for 8); returns the end.
char* PutSolidIfDashed(char* p)
{
    if (!bDashInForce)
        return p;
    bDashInForce = false;
    std::memcpy(p, kSolid, sizeof kSolid - 1);
    return p + sizeof kSolid - 1;
}

// The cubic segment of the quadratic piece from s with control q to e, y negated.
void QuadraticPiece(std::string& out, const float s[2], const float q[2], const float e[2])
{
    NumbersOp(out,
              {(s[0] + 2.0 * q[0]) / 3.0, -(s[1] + 2.0 * q[1]) / 3.0, (e[0] + 2.0 * q[0]) / 3.0,
               -(e[1] + 2.0 * q[1]) / 3.0, double(e[0]), -double(e[1])},
              "c");
}

bool ScreenPoint(const LAYER* layer, int32_t node, float p[2])
{
    const int32_t k = node & int32_t(NODEWORD_INDEX);
    if (k < 0 || k >= layer->iNbNode)
        return false;
    p[0] = layer->pNode[k].xs;
    p[1] = layer->pNode[k].ys;
    return true;
}

bool LayerShown(const LAYER* layer)
{
    return layer && LAY_Ok(layer) && layer->iNbNode > 0 &&
           (layer->wFlags & LAYER_VIEWCONEMASK) != LAYER_VIEWCONE_OUT;
}

void Progress(int max, int value)
{
    if (max >= 0)
        SBAR_Action(SBAR_GAUGEMAX, 2, nullptr, max, nullptr, 0, nullptr);
    SBAR_Action(SBAR_GAUGEVALUE, 2, nullptr, value, nullptr, 0, nullptr);
}

// The colour index, line type and width (output units) of a vector style word in a layer.
struct SegmentStyle {
    int colour;
    int lineType;
    double width;
};

SegmentStyle StyleOf(const LAYER* layer, uint32_t style)
{
    if (style & VEC_EXPLICIT) {
        const int pen = int((style & VEC_PENMASK) >> 24);
        return {int((style & VEC_COLORMASK) >> 8), int((style & VEC_LINETYPEMASK) >> 16),
                OutputWidth(tabUserPens.pen[pen].flWidth)};
    }
    return {layer->iColor, layer->iLineType, OutputWidth(layer->iThickness)};
}

// One segment of the vector loops, with the colour and width written only when they change.
struct VectorPen {
    int colour = -1;
    double width = -1;
};

void WriteSegment(std::string& out, const LAYER* layer, VectorPen& pen, float x1, float y1, float x2, float y2,
                  uint32_t style)
{
    const SegmentStyle s = StyleOf(layer, style);
    if (s.colour != pen.colour) {
        eps::SetColor(out, s.colour);
        pen.colour = s.colour;
    }
    if (s.width != pen.width) {
        SetLineWidth(out, s.width);
        pen.width = s.width;
    }
    if (s.lineType >= 1) {
        eps::EncapsulateDottedLine(out, x1, y1, x2, y2, EditLine_Get(s.lineType));
        return;
    }
    SolidIfDashed(out);
    Pt(out, x1, -y1, "m");
    Pt(out, x2, -y2, "L");
    Op(out, "S");
}

// The curves of one object, each preceded by the layer's colour and line thickness.
void WriteCurve(std::string& out, const LAYER* layer, const OBJECT& o)
{
    if (o.iDrawType == DRAWTYPE_SPN || o.iDrawType == DRAWTYPE_SPC)
        eps::EncapsulateSpline(out, layer, o.pNodeList, o.iNbNode, o.iDrawType);
    else if (o.iDrawType == DRAWTYPE_BEZ)
        eps::EncapsulateBezier(out, layer, o.pNodeList, o.iNbNode);
}

// For each object of a layer, the one facet its nodes cover, or -1 when they cover none or several.
std::vector<int> SingleFacetOfObjects(const LAYER* layer)
{
    std::vector<int> single(size_t(std::max(layer->iNbObject, 0)), -1);
    std::vector<uint8_t> marked(size_t(std::max(layer->iNbNode, 0)));
    for (int i = 0; i < layer->iNbObject; ++i) {
        const OBJECT& o = layer->pObject[i];
        if (o.iNbNode <= 0 || !o.pNodeList)
            continue;
        for (int k = 0; k < o.iNbNode; ++k)
            if (o.pNodeList[k] >= 0 && o.pNodeList[k] < layer->iNbNode)
                marked[size_t(o.pNodeList[k])] = 1;
        int found = -1, count = 0;
        for (int f = 0; f < layer->iNbFacet && count < 2; ++f) {
            const FACET* facet = &layer->pFacet[f];
            const uint32_t* words = FACET_NodeWords(facet);
            const int n = FACET_NodeCount(facet);
            if (!words || n <= 0)
                continue;
            bool all = true;
            for (int k = 0; k < n && all; ++k) {
                const uint32_t v = words[k] & NODEWORD_INDEX;
                all = v < marked.size() && marked[v];
            }
            if (all) {
                found = f;
                ++count;
            }
        }
        if (count == 1)
            single[size_t(i)] = found;
        for (int k = 0; k < o.iNbNode; ++k)
            if (o.pNodeList[k] >= 0 && o.pNodeList[k] < layer->iNbNode)
                marked[size_t(o.pNodeList[k])] = 0;
    }
    return single;
}

// The wire-frame of the objects that carry a facet (their curves, and the vectors between their nodes that are
// not the facet's own). Worked out from the objects' node lists: the user's selection is left as it is.
struct WireFrameCache {
    const LAYER* layer = nullptr;
    std::vector<int> single;
};
WireFrameCache wireCache;

void EncapsulateFacetWireFrame(std::string& out, int facet, LAYER* layer)
{
    if (wireCache.layer != layer) {
        wireCache.layer = layer;
        wireCache.single = SingleFacetOfObjects(layer);
    }
    std::vector<uint8_t> marked;
    for (int i = 0; i < layer->iNbObject; ++i) {
        if (wireCache.single[size_t(i)] != facet)
            continue;
        const OBJECT& o = layer->pObject[i];
        for (int c = 0; c < o.iNbChild && o.pChildList; ++c) {
            const int child = o.pChildList[c];
            if (child < 0 || child >= layer->iNbObject)
                continue;
            const OBJECT& curve = layer->pObject[child];
            if (curve.iDrawType != DRAWTYPE_SPN && curve.iDrawType != DRAWTYPE_SPC && curve.iDrawType != DRAWTYPE_BEZ)
                continue;
            eps::SetColor(out, layer->iColor);
            SetLineWidth(out, OutputWidth(layer->iThickness));
            WriteCurve(out, layer, curve);
        }
        if (layer->iNbVector <= 0)
            break;
        marked.assign(size_t(layer->iNbNode), 0);
        for (int k = 0; k < o.iNbNode; ++k)
            if (o.pNodeList[k] >= 0 && o.pNodeList[k] < layer->iNbNode)
                marked[size_t(o.pNodeList[k])] = 1;
        const FACET* f = &layer->pFacet[facet];
        if (const uint32_t* words = FACET_NodeWords(f))
            for (int k = 0; k < FACET_NodeCount(f); ++k) {
                const uint32_t v = words[k] & NODEWORD_INDEX;
                if (v < marked.size())
                    marked[v] = 0;
            }
        VectorPen pen;
        for (int v = 0; v < layer->iNbVector; ++v) {
            const VECTOR& vec = layer->pVector[v];
            if (vec.iNode1 < 0 || vec.iNode2 < 0 || vec.iNode1 >= layer->iNbNode || vec.iNode2 >= layer->iNbNode)
                continue;
            if (!marked[size_t(vec.iNode1)] || !marked[size_t(vec.iNode2)])
                continue;
            const NODE& a = layer->pNode[vec.iNode1];
            const NODE& b = layer->pNode[vec.iNode2];
            WriteSegment(out, layer, pen, a.xs, a.ys, b.xs, b.ys, vec.dwStyle);
        }
    }
}

RGBColor PencilColour()
{
    return pCurPov ? RGBColor{pCurPov->edgeColor[0], pCurPov->edgeColor[1], pCurPov->edgeColor[2]} : RGBColor{};
}

double PencilWidth() { return OutputWidth(pCurPov ? pCurPov->iPenWidth : 0); }

// The corners' texts of one facet ("x y ", y negated), each made once: its outline and its edges write them again.
// Kept from facet to facet on the thread that makes them.
class FacetCorners {
public:
    // The texts of the n corners of words; false when one of them has no place on the screen.
    bool Make(const LAYER* layer, const uint32_t* words, int n)
    {
        if (text_.size() < size_t(n) * 2 * kNumberMax + kCopyRun)
            text_.resize(size_t(n) * 2 * kNumberMax + kCopyRun);
        if (at_.size() < size_t(n) + 1)
            at_.resize(size_t(n) + 1);
        char* c = text_.data();
        for (int k = 0; k < n; ++k) {
            float pt[2];
            if (!ScreenPoint(layer, int32_t(words[k]), pt))
                return false;
            at_[size_t(k)] = uint32_t(c - text_.data());
            c = PutCorner(c, pt[0], pt[1], words[k] & NODEWORD_INDEX);
        }
        at_[size_t(n)] = uint32_t(c - text_.data());
        n_ = n;
        return true;
    }
    // The most bytes Facet writes: its outline (each corner and its operator), the fill colour, the edges with their
    // solid pattern.
    size_t FacetRoom() const { return 3 * size_t(at_[size_t(n_)]) + size_t(n_) * 16 + 64 + kCopyRun; }
    // The outline: the path through the corners, at p; returns the end.
    char* Outline(char* p) const
    {
        p = Corner(p, 0, 'm');
        for (int k = 1; k < n_; ++k)
            p = Corner(p, k, 'L');
        return p;
    }
    // The facet's text of the corners made last, at p (room for FacetRoom): its outline filled with its colour
    // unless it is transparent, then its edges but the hidden ones when the outlines are shown. Returns the end.
    char* Facet(char* p, const FACET* f, const uint32_t* words, uint32_t flags, float light) const
    {
        auto put = [&](const char* op, size_t size) {
            std::memcpy(p, op, size);
            p += size;
        };
        if (!(f->wFlags & FACET_TRANSPARENT)) {
            p = Outline(p);
            RGBColor fillColour{0xffff, 0xffff, 0xffff};
            if (flags & POV_COLOURS)
                fillColour = (flags & POV_SHADING) ? Facet_ShadedColour(f->iColor, light) : PALETTEINDEX(f->iColor);
            p = PutColourOp(p, fillColour, "Xa");
            put("F\r", 2);
        }
        if (flags & POV_OUTLINES) {
            for (int k = 0; k < n_; ++k) {
                if (words[k] & NODEWORD_VIRTUAL)
                    continue;
                p = PutSolidIfDashed(p);
                p = Corner(p, k, 'm');
                p = Corner(p, (k + 1) % n_, 'L');
                put("S\r", 2);
            }
        }
        return p;
    }

private:
    // A corner's text ("x y ", y negated) at c (room for 2 numbers and kCopyRun more), through the cache of the last
    // corners' texts (a mesh's corners come back in the facets around them): the text is the point's alone, kept in
    // the place of the corner's node (the facets of a mesh take their nodes in runs, so the places looked at follow
    // one another in memory). Returns the end.
    char* PutCorner(char* c, float x, float y, uint32_t node)
    {
        // The point's bits taken from its registers (bytes stored as floats and read back as a wider word would
        // wait for the store).
        const uint64_t key = uint64_t(std::bit_cast<uint32_t>(x)) | uint64_t(std::bit_cast<uint32_t>(y)) << 32;
        auto& e = cache_.InPlace(node);
        if (e.size && e.key == key) {
            std::memcpy(c, e.text, kCopyRun);   // past the text's end too, which what follows covers
            return c + e.size;
        }
        char* end = WriteNumber(WriteNumber(c, x), -y);
        cache_.Keep(e, key, c, size_t(end - c));
        return end;
    }

    char* Corner(char* p, int k, char op) const
    {
        const size_t from = at_[size_t(k)], size = at_[size_t(k) + 1] - from;
        // A short corner's text (the usual one) copied as a whole run, past its end too, which what follows covers.
        if (size <= kCopyRun)
            std::memcpy(p, text_.data() + from, kCopyRun);
        else
            std::memcpy(p, text_.data() + from, size);
        p += size;
        *p++ = op;
        *p++ = '\r';
        return p;
    }

    TextCache<12, kCopyRun> cache_;
    std::vector<char> text_;
    std::vector<uint32_t> at_;   // where each corner's text begins, and the end of the last
    int n_ = 0;
};

// The corners' texts of the facets this thread makes, one for the export facet by facet and in parts.
FacetCorners& ThreadCorners()
{
    thread_local FacetCorners corners;
    return corners;
}

// The facet of a priority entry and its node words; null when it has none or no corner.
const FACET* EntryFacet(const PRIORITY& entry, const uint32_t** words, int* n)
{
    const LAYER* layer = entry.layer;
    if (!layer || entry.facet < 0 || entry.facet >= layer->iNbFacet)
        return nullptr;
    const FACET* f = &layer->pFacet[entry.facet];
    *words = FACET_NodeWords(f);
    *n = *words ? FACET_NodeCount(f) : 0;
    return *n > 0 ? f : nullptr;
}

// Appends what write puts at the string's end (given where to write, it returns the end of what it wrote), room
// bytes at most.
template <class Put> void AppendPut(std::string& out, size_t room, Put&& write)
{
    const size_t at = out.size();
    out.resize(at + room);
    out.resize(size_t(write(out.data() + at) - out.data()));
}

void EncapsulateThisFace(std::string& out, const PRIORITY& entry)
{
    const uint32_t* words = nullptr;
    int n = 0;
    const FACET* f = EntryFacet(entry, &words, &n);
    FacetCorners& corners = ThreadCorners();
    if (!f || !corners.Make(entry.layer, words, n))
        return;
    const uint32_t flags = pCurPov ? pCurPov->dwFlags : 0;
    AppendPut(out, corners.FacetRoom(), [&](char* p) { return corners.Facet(p, f, words, flags, entry.light); });
    if (flags & POV_OBJECTWIREFRAMES) {
        LAYER* layer = entry.layer;
        int32_t originFacet = 0;
        LAYER* origin = Facet_PieceOrigin(layer, entry.facet, &originFacet);
        const bool piece = origin != nullptr;
        LAYER* sourceLayer = piece ? origin : layer;
        const int sourceFacet = piece ? originFacet : entry.facet;
        if (sourceFacet < 0 || sourceFacet >= sourceLayer->iNbFacet)
            return;
        if (!(sourceLayer->pFacet[sourceFacet].wFlags & FACET_WIREFRAME) || sourceLayer->iNbObject <= 0)
            return;
        if (piece) {
            AppendPut(out, corners.FacetRoom(), [&](char* p) { return corners.Outline(p); });
            Op(out, "gsave");
            Op(out, "clip");
            EncapsulateFacetWireFrame(out, sourceFacet, sourceLayer);
            Op(out, "grestore");
        } else {
            EncapsulateFacetWireFrame(out, sourceFacet, sourceLayer);
        }
        Solid(out);
        SetRGBColor(out, PencilColour());
        SetLineWidth(out, PencilWidth());
    }
}

// The layer's dimensions as the view draws them (lines, end marks, texts as the outlines of their letters),
// taken from the dimension drawing itself as paths of the view's pixels.
void EncapsulateDimensionDrawing(std::string& out, LAYER* layer)
{
    if (!layer || layer->iNbCotation <= 0)
        return;
    const int w = rectDrawWin.right - rectDrawWin.left, h = rectDrawWin.bottom - rectDrawWin.top;
    plat::PathRecording recording(std::max(1, w), std::max(1, h));
    if (!recording.context())
        return;
    // As the window draws them, in its pixels as the nodes are: the whole of each, inside the file's box.
    Cotation_DrawLayerInContext(recording.context(), layer, DRAWF_SCREEN | 0x10 | DRAWF_NOMARKS | DRAWF_NOSELECTION,
                                nullptr, &rectDrawWin);
    auto rgb = [](const plat::Colour& c) {
        auto k = [](double v) { return uint16_t(std::lround(std::clamp(v, 0.0, 1.0) * 65535.0)); };
        return RGBColor{k(c.r), k(c.g), k(c.b)};
    };
    Solid(out);
    for (const plat::RecordedPath& p : recording.take()) {
        if (p.colour.a <= 0)
            continue;
        if (p.fill)
            SetRGBFillColor(out, rgb(p.colour));
        else {
            SetRGBColor(out, rgb(p.colour));
            SetLineWidth(out, p.width);
        }
        for (size_t k = 0; k < p.contours.size(); ++k) {
            const std::vector<plat::PointF>& c = p.contours[k];
            if (c.size() < 2)
                continue;
            Pt(out, c[0].x, -c[0].y, "m");
            for (size_t i = 1; i < c.size(); ++i)
                Pt(out, c[i].x, -c[i].y, "L");
            if (!p.fill && p.closed[k])
                Pt(out, c[0].x, -c[0].y, "L");
            if (!p.fill)
                Op(out, "S");
        }
        if (p.fill)
            Op(out, "F");
        Spill(out);
    }
}

void EncapsulateWireFrame(std::string& out)
{
    const int slots = iLastLayer - iFirstLayer + 1;
    Progress(std::max(slots, 0) + 1, 0);
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        if (LayerShown(layer)) {
            eps::EncapsulateDimensions(out, layer);
            eps::EncapsulateVectors(out, layer);
            eps::EncapsulateSplines(out, layer);
            EncapsulateDimensionDrawing(out, layer);
        }
        Progress(-1, s - iFirstLayer + 1);
        Spill(out);
    }
}

// The facets' text made part by part on several cores and taken in the list's order: each facet's text stands on
// its own when no object's wire-frame is drawn (the wire-frames keep a cache and a dash state) and no dash pattern
// is in force. False, with nothing written, when they cannot be.
bool EncapsulateFacetsOnCores(std::string& out)
{
    // Facets a part: about 100 KB of text, which stays in the cache of the processor making it, and fewer fresh
    // pages for the parts waiting for the file than with larger parts.
    constexpr int kPart = 512;
    const int parts = (iNbPriority + kPart - 1) / kPart;
    // The processors this process may run on, one of them left to the thread writing the file; this thread makes
    // parts as well while it waits for the next one to write.
    cpu_set_t set;
    CPU_ZERO(&set);
    const int processors = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    const int threads = std::min({processors - 1, 8, parts});
    const uint32_t flags = pCurPov ? pCurPov->dwFlags : 0;
    if (threads < 2 || bDashInForce || (flags & POV_OBJECTWIREFRAMES))
        return false;
    // A window of parts in making: those taken wait for the file, the next ones for a free place.
    const int window = 2 * threads;
    std::vector<std::string> texts(static_cast<size_t>(window));
    std::vector<uint8_t> ready(static_cast<size_t>(window), 0);
    std::mutex m;
    std::condition_variable changed;
    int next = 0, taken = 0;
    bool failed = false;
    // A part may be begun while fewer than the window wait for the file.
    auto canBegin = [&] { return next < parts && next < taken + window; };
    // The largest part made so far: a buffer used before keeps its whole room when that part fits in it; a new one
    // (the writer still holds the written ones), or one too small, takes the room of that part and an eighth at
    // once rather than growing to it step by step, each step a copy.
    size_t largest = 0;
    // Makes the next part (the lock held on entry and on return; the part made without it).
    auto makeOne = [&](std::unique_lock<std::mutex>& lock) {
        const int part = next++;
        std::string text = std::move(texts[size_t(part % window)]);
        const size_t room = largest && text.capacity() >= largest ? text.capacity() : largest + largest / 8;
        lock.unlock();
        bool ok = true;
        try {
            // Each facet written straight into the part, over what the buffer held before (a string clears the
            // bytes it grows by, so a buffer used again is not cleared again), growing by half when the next facet
            // might not fit.
            if (text.size() < room)
                text.resize(room);
            size_t used = 0;
            FacetCorners& corners = ThreadCorners();
            for (int i = part * kPart; i < std::min(iNbPriority, (part + 1) * kPart); ++i) {
                const PRIORITY& entry = pPriority[i];
                const uint32_t* words = nullptr;
                int n = 0;
                const FACET* f = EntryFacet(entry, &words, &n);
                if (!f || !corners.Make(entry.layer, words, n))
                    continue;
                const size_t need = corners.FacetRoom();
                if (text.size() - used < need)
                    text.resize(std::max(text.size() + text.size() / 2, used + need));
                used = size_t(corners.Facet(text.data() + used, f, words, flags, entry.light) - text.data());
            }
            text.resize(used);
        } catch (const std::bad_alloc&) {
            ok = false;
        }
        lock.lock();
        largest = std::max(largest, text.size());
        texts[size_t(part % window)] = std::move(text);
        ready[size_t(part % window)] = 1;
        failed = failed || !ok;
        changed.notify_all();
    };
    auto work = [&] {
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            changed.wait(lock, [&] { return failed || next >= parts || canBegin(); });
            if (failed || next >= parts)
                return;
            makeOne(lock);
        }
    };
    std::vector<std::thread> helpers;
    for (int t = 0; t < threads; ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    if (helpers.empty())
        return false;
    std::unique_lock<std::mutex> lock(m);
    for (int part = 0; part < parts; ++part) {
        const size_t slot = size_t(part % window);
        // While the part to write is being made, this thread makes the next ones too.
        while (!failed && !ready[slot]) {
            if (canBegin())
                makeOne(lock);
            else
                changed.wait(lock, [&] { return failed || ready[slot] || canBegin(); });
        }
        if (failed)
            break;
        std::string text = std::move(texts[slot]);
        lock.unlock();
        if (writer) {
            // Each part to the file as it is, after what came before the parts; text gets back a written buffer
            // with its bytes, which the part made in it next writes over.
            if (!out.empty())
                writer->hand(out);
            writer->hand(text, false);
        } else {
            if (out.empty())
                out.swap(text);
            else
                out += text;
            text.clear();
            Spill(out, true);   // each part to the file as it is (out empty again: the next part is taken, not copied)
        }
        const int done = std::min(iNbPriority, (part + 1) * kPart);
        Progress(-1, done / 100);
        AvanceWatch(1);
        lock.lock();
        texts[slot] = std::move(text);   // its buffer for a later part
        ready[slot] = 0;
        ++taken;
        changed.notify_all();
    }
    lock.unlock();
    for (std::thread& t : helpers)
        t.join();
    if (failed)
        throw std::bad_alloc();
    return true;
}

void EncapsulateFacets(std::string& out)
{
    if (!pPriority || iNbPriority <= 0)
        return;
    Progress(iNbPriority / 100 + 1, 0);
    SetInt(out, 0, "J");
    SetInt(out, 2, "j");
    SetRGBColor(out, PencilColour());
    SetLineWidth(out, PencilWidth());
    if (EncapsulateFacetsOnCores(out))
        return;
    wireCache = {};
    for (int i = 0; i < iNbPriority; ++i) {
        EncapsulateThisFace(out, pPriority[i]);
        if ((i + 1) % 100 == 0) {
            Progress(-1, (i + 1) / 100);
            AvanceWatch(1);
            Spill(out);
        }
    }
    wireCache = {};
}

bool WriteResource(int number, std::string& out)
{
    auto bytes = plat::ReadBundleResource("rsrc/WSTR/" + std::to_string(number) + ".ps");
    if (!bytes)
        return false;
    out.append(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return true;
}

// The message (Mac Roman, "^0" for the file), the file's path shown as written.
void ReportError(const char* message, const FSSPEC* spec)
{
    SBAR_SetPaneTextUtf8(3, UTIL_ShownParamText(message, plat::PathDisplayText(UTIL_PathOfFSSPEC(spec))));
}

// A number as AppendNumber writes it, at p (room for kNumberMax bytes); the end of what it wrote.
char* WriteNumber(char* p, double value)
{
    if (!std::isfinite(value))
        value = 0;   // a point the view cannot place: PostScript has no name for it
    const double a = std::fabs(value);
    // Below 100000 (three decimals), away from a tie, integer arithmetic gives what printf's "%.3f" would.
    if (a < 99999.0) {
        const double scaled = a * 1000.0;
        const double frac = scaled - double(int64_t(scaled));   // scaled >= 0: its integer part by truncation
        if (std::fabs(frac - 0.5) > 1e-6) {
            const uint32_t units = uint32_t(int64_t(scaled + 0.5));   // below 10^8
            const uint32_t whole = units / 1000, fraction = units % 1000;
            // Five digits of the whole part, then the point, three decimals and the blank, each made in a register
            // (bytes in the order written); the whole part less as many leading zeros as it has fewer digits: no
            // branch on the digits (they vary) and no bytes stored to be read back.
            const uint32_t high = whole / 100;
            const int skip = 4 - (whole >= 10) - (whole >= 100) - (whole >= 1000) - (whole >= 10000);
            const uint64_t digits =
                (uint64_t('0' + high / 100) | DigitPair(high % 100) << 8 | DigitPair(whole % 100) << 24) >> (8 * skip);
            const uint64_t decimals =
                uint64_t('.') | uint64_t('0' + fraction / 100) << 8 | DigitPair(fraction % 100) << 16 |
                uint64_t(' ') << 32;
            *p = '-';
            p += std::signbit(value);
            // Bytes past each part's end too, which what follows covers.
            std::memcpy(p, &digits, 8);
            std::memcpy(p + (5 - skip), &decimals, 8);
            return p + (10 - skip);
        }
    }
    const int digits = a >= 1e15 ? 16 : int(std::to_string(static_cast<long long>(a)).size());
    const int decimals = std::clamp(8 - digits, 0, 3);
    // As printf writes it in kNumberMax bytes (a longer text is cut there, as it always was).
    char text[kNumberMax];
    std::snprintf(text, sizeof text, "%.*f ", decimals, value);
    const size_t n = std::strlen(text);
    std::memcpy(p, text, n);
    return p + n;
}

}  // namespace

namespace eps {

void AppendNumber(std::string& out, double value)
{
    char text[kNumberMax];
    out.append(text, size_t(WriteNumber(text, value) - text));
}

void AppendColour(std::string& out, uint16_t red, uint16_t green, uint16_t blue, const char* op)
{
    char text[32];
    out.append(text, size_t(PutColourOp(text, RGBColor{red, green, blue}, op) - text));
}

void ResetState() { bDashInForce = false; }

void SetColor(std::string& out, int index)
{
    const RGBColor c = PALETTEINDEX(index);
    if (!bEpsUsePalette) {
        SetRGBColor(out, c);
        return;
    }
    const int cyan = 65535 - c.red, magenta = 65535 - c.green, yellow = 65535 - c.blue;
    const int black = std::min({cyan, magenta, yellow});
    AppendNumber(out, (cyan - black) / 65535.0);
    AppendNumber(out, (magenta - black) / 65535.0);
    AppendNumber(out, (yellow - black) / 65535.0);
    AppendNumber(out, black / 65535.0);
    char name[32];
    std::snprintf(name, sizeof name, "(Col%d) 0 ", index);
    out += name;
    Op(out, "X");
}

void EncapsulateDottedLine(std::string& out, float x1, float y1, float x2, float y2, const EDITLINE* style)
{
    if (!style || style->iNb <= 0) {
        Solid(out);
    } else {
        out += '[';
        const int n = std::min(style->iNb, 6);
        for (int k = 0; k < n; ++k)
            AppendNumber(out, std::fabs(OutputWidth(style->flDash[k])));
        out += "]0 d\r";
        bDashInForce = true;
    }
    Pt(out, x1, -y1, "m");
    Pt(out, x2, -y2, "L");
    Op(out, "S");
}

void EncapsulateSpline(std::string& out, const LAYER* layer, const int32_t* nodes, int count, int type)
{
    if (!nodes || count <= 0)
        return;
    std::vector<std::array<float, 2>> p(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        if (!ScreenPoint(layer, nodes[k], p[size_t(k)].data()))
            return;
    SolidIfDashed(out);
    auto mid = [&](int a, int b) {
        return std::array<float, 2>{(p[size_t(a)][0] + p[size_t(b)][0]) / 2, (p[size_t(a)][1] + p[size_t(b)][1]) / 2};
    };
    if (type == DRAWTYPE_SPC) {
        if (count < 2) {
            Pt(out, p[0][0], -p[0][1], "m");
            Op(out, "S");
            return;
        }
        std::array<float, 2> start = mid(0, 1);
        Pt(out, start[0], -start[1], "m");
        std::array<float, 2> s = start;
        for (int k = 1; k <= count; ++k) {
            const std::array<float, 2> e = mid(k % count, (k + 1) % count);
            QuadraticPiece(out, s.data(), p[size_t(k % count)].data(), e.data());
            s = e;
        }
        Op(out, "S");
        return;
    }
    Pt(out, p[0][0], -p[0][1], "m");
    if (count > 2) {
        std::array<float, 2> s = p[0];
        for (int k = 1; k <= count - 2; ++k) {
            const std::array<float, 2> e = k == count - 2 ? p[size_t(count - 1)] : mid(k, k + 1);
            QuadraticPiece(out, s.data(), p[size_t(k)].data(), e.data());
            s = e;
        }
    }
    Op(out, "S");
}

void EncapsulateBezier(std::string& out, const LAYER* layer, const int32_t* nodes, int count)
{
    if (!nodes || count <= 0)
        return;
    float p[2];
    if (!ScreenPoint(layer, nodes[0], p))
        return;
    SolidIfDashed(out);
    Pt(out, p[0], -p[1], "m");
    for (int i = 0; count >= 4 && i < (count - 1) / 3; ++i) {
        float q[3][2];
        bool ok = true;
        for (int k = 0; k < 3 && ok; ++k)
            ok = ScreenPoint(layer, nodes[3 * i + 1 + k], q[k]);
        if (!ok)
            break;
        NumbersOp(out, {q[0][0], -q[0][1], q[1][0], -q[1][1], q[2][0], -q[2][1]}, "c");
    }
    Op(out, "S");
}

void EncapsulateDimensions(std::string& out, LAYER* layer)
{
    if (layer->iNbCotation <= 0 || !layer->pCotation)
        return;
    Progress(layer->iNbCotation / 100 + 1, 0);
    SetInt(out, 0, "J");
    SetInt(out, 2, "j");
    for (int i = 0; i < layer->iNbCotation; ++i) {
        if ((i + 1) % 100 == 0) {
            Progress(-1, (i + 1) / 100);
            AvanceWatch(1);
        }
        const COTATION* dim = &layer->pCotation[i];
        if (dim->iType != 7 || !Cotation_IsVisible(layer, dim) || dim->iNbNode <= 0 || !dim->piNode)
            continue;
        CDS style{};
        if (!Cotation_CotationToCDSNoText(dim, &style))
            continue;
        const E_FILL& fill = style.Fill;
        std::vector<std::array<float, 2>> p;
        p.reserve(size_t(dim->iNbNode));
        bool ok = true;
        for (int k = 0; k < dim->iNbNode && ok; ++k) {
            std::array<float, 2> pt{};
            ok = ScreenPoint(layer, dim->piNode[k], pt.data());
            p.push_back(pt);
        }
        if (!ok)
            continue;
        if ((fill.uFlags & 0x1) && (fill.uFlags & 0x4)) {
            SetRGBFillColor(out, PALETTEINDEX(int(fill.uFillColor & 0xff)));
            Pt(out, p[0][0], -p[0][1], "m");
            for (size_t k = 1; k < p.size(); ++k)
                Pt(out, p[k][0], -p[k][1], "L");
            Op(out, "F");
        }
        const bool outline = (fill.uFlags & 0x400) && ((fill.uFlags & 0x1000) || layer->iNbVector > 0) &&
                             fill.Pen.iLineType >= 1 && dim->iNbNode >= 2;
        if (!outline)
            continue;
        int width = int(OutputWidth(fill.Pen.flWidth));
        if (width <= 0)
            width = 1;
        SetLineWidth(out, width);
        SetColor(out, fill.Pen.iColor);
        for (int k = 0; k + 1 < dim->iNbNode; ++k) {
            if ((dim->piNode[k] & int32_t(NODEWORD_VIRTUAL)) && !(fill.uFlags & 0x1000))
                continue;
            const auto& a = p[size_t(k)];
            const auto& b = p[size_t(k + 1)];
            if (fill.Pen.iLineType == 1) {
                SolidIfDashed(out);
                Pt(out, std::trunc(a[0]), -std::trunc(a[1]), "m");
                Pt(out, std::trunc(b[0]), -std::trunc(b[1]), "L");
                Op(out, "S");
            } else {
                EncapsulateDottedLine(out, a[0], a[1], b[0], b[1], EditLine_Get(fill.Pen.iLineType - 1));
            }
        }
        Spill(out);
    }
}

void EncapsulateVectors(std::string& out, LAYER* layer)
{
    if (!pCurPov || !(pCurPov->dwFlags & 0x10))
        return;
    SetInt(out, 0, "J");
    SetInt(out, 2, "j");
    SetGray(out, 0);
    VectorPen pen;
    const bool clipped = layer->iNbClipSeg > 0 && layer->pClipSeg;
    const int n = clipped ? layer->iNbClipSeg : layer->iNbVector;
    for (int i = 0; i < n; ++i) {
        if ((i + 1) % 100 == 0) {
            AvanceWatch(1);
            Spill(out);
        }
        float x1, y1, x2, y2;
        uint32_t style;
        if (clipped) {
            const float* e = layer->pClipSeg + 5 * i;
            x1 = e[0], y1 = e[1], x2 = e[2], y2 = e[3];
            std::memcpy(&style, &e[4], 4);
        } else {
            const VECTOR& v = layer->pVector[i];
            if (v.iNode1 < 0 || v.iNode2 < 0 || v.iNode1 >= layer->iNbNode || v.iNode2 >= layer->iNbNode)
                continue;
            x1 = layer->pNode[v.iNode1].xs, y1 = layer->pNode[v.iNode1].ys;
            x2 = layer->pNode[v.iNode2].xs, y2 = layer->pNode[v.iNode2].ys;
            style = v.dwStyle;
        }
        WriteSegment(out, layer, pen, x1, y1, x2, y2, style);
    }
}

void EncapsulateSplines(std::string& out, LAYER* layer)
{
    if (layer->iNbObject <= 0 || !layer->pObject)
        return;
    SetColor(out, layer->iColor);
    SetLineWidth(out, OutputWidth(layer->iThickness));
    Solid(out);
    for (int i = 0; i < layer->iNbObject; ++i)
        WriteCurve(out, layer, layer->pObject[i]);
}

void EncapsulateBody(std::string& out)
{
    const int renderType = pCurPov ? pCurPov->iRenderType : 0;
    if (renderType == 0)
        EncapsulateWireFrame(out);
    else if (Pov_CanVectorial() == 1)
        EncapsulateFacets(out);
}

}  // namespace eps

int EPSF_DialogMain()
{
    HWND dialog = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_EPSExport", "EPSExport", &dialog))
        return 0;
    if (hwndDraw)
        CenterDialog(dialog, hwndDraw);
    ControlRef field = GrabCRef(dialog, plat::FourCC("Thik"), 0);
    ControlRef palette = GrabCRef(dialog, plat::FourCC("UPal"), 0);
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", double(flEpsLineThickness));
    Edit_SetTextCtl(field, text);
    Button_SetCheckCtl(palette, 0);
    Button_SetCheckCtl(GrabCRef(dialog, plat::FourCC("Imag"), 0), 1);
    plat::InstallEventHandler(
        plat::GetWindowEventTarget(dialog), {{plat::kEventClassControl, plat::kEventControlHit}},
        [](plat::HandlerCall*, plat::Event& e, void* user) -> plat::OSStatus {
            HWND window = static_cast<HWND>(user);
            const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
            if (sig == kSigCancel) {   // Cancel, Escape and the close box: nothing is written
                UTIL_EndModalDialog(window, 0);
                return plat::noErr;
            }
            if (sig == kSigOK) {
                double width = 0;
                if (!Edit_GetFloat(GrabCRef(window, plat::FourCC("Thik"), 0), -1, &width, 0, 1))
                    return plat::noErr;   // the field blinks; the dialog stays open
                flEpsLineThickness = float(width);
                bEpsUsePalette = Button_GetCheckCtl(GrabCRef(window, plat::FourCC("UPal"), 0)) == 1 ? 1 : 0;
                bEpsImage = Button_GetCheckCtl(GrabCRef(window, plat::FourCC("Imag"), 0)) == 1 ? 1 : 0;
                UTIL_EndModalDialog(window, 1);
                return plat::noErr;
            }
            return plat::eventNotHandledErr;
        },
        dialog);
    const int result = UTIL_ShowModalDialog(dialog, true);
    UTIL_CloseModalDialog(dialog, true);
    return result == 1 ? 1 : 0;
}

std::string eps::BoundingBoxComments(double width, double height)
{
    char box[160];
    std::snprintf(box, sizeof box, "%%%%BoundingBox: 0 0 %d %d\n%%%%HiResBoundingBox: 0 0 %.3f %.3f\n",
                  int(std::ceil(width)), int(std::ceil(height)), width, height);
    return box;
}

std::string eps::PreviewComments(const uint8_t* rgba, int width, int height)
{
    if (!rgba || width < 1 || height < 1)
        return {};
    constexpr int kPerLine = 40;
    const int linesPerRow = (width + kPerLine - 1) / kPerLine;
    std::string out = "%%BeginPreview: " + std::to_string(width) + " " + std::to_string(height) + " 8 " +
                      std::to_string(linesPerRow * height) + "\n";
    static const char kHex[] = "0123456789ABCDEF";
    static const char kEnd[] = "%%EndPreview\n";
    // Each line is "% ", two digits a pixel and a line feed: the text is written in place, its size known.
    const size_t head = out.size();
    out.resize(head + size_t(height) * (size_t(linesPerRow) * 3 + size_t(width) * 2) + sizeof kEnd - 1);
    char* at = out.data() + head;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (x % kPerLine == 0)
                *at++ = '%', *at++ = ' ';
            const uint8_t* p = rgba + (size_t(y) * size_t(width) + size_t(x)) * 4;
            // Light on the page (the picture over white paper), then inverted: 0 is white in a preview.
            const double a = p[3] / 255.0;
            const double light = (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) * a + 255.0 * (1 - a);
            const int ink = 255 - std::clamp(int(std::lround(light)), 0, 255);
            *at++ = kHex[ink >> 4];
            *at++ = kHex[ink & 15];
            if (x % kPerLine == kPerLine - 1 || x == width - 1)
                *at++ = '\n';
        }
    std::memcpy(at, kEnd, sizeof kEnd - 1);
    return out;
}

namespace {

// The preview of the view over its extent: at most 600 pixels on its longer side.
std::string ViewPreview(float minX, float minY, float maxX, float maxY)
{
    const double side = std::max(double(maxX) - minX, double(maxY) - minY);
    if (!(side > 0))
        return {};
    GWorldPtr world = PICT_DrawnView(minX, minY, maxX, maxY, std::min(1.0, 600.0 / side));
    if (!world)
        return {};
    const plat::PixelMap* map = GetGWorldPixMap(world);
    const std::vector<uint8_t> rgba = plat::PixelMapRGBA(map);
    std::string preview = eps::PreviewComments(rgba.data(), plat::PixelMapWidth(map), plat::PixelMapHeight(map));
    DisposeGWorld(world);
    return preview;
}

}  // namespace

int EPSF_FileSave(const FSSPEC* spec, bool askOptions)
{
    // The options come first: while they are asked and after a Cancel no file of the name exists.
    if (askOptions && !EPSF_DialogMain())
        return 0;
    FILEHANDLE file = CreateFile(spec, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_EMPTY, 0, nullptr,
                                 kCreatorART5, kTypeEPSF);
    if (!file) {
        ReportError("\xA5\xA5\xA5\xA5 Error \xA5\xA5\xA5\xA5 Cannot create the file ^0\n", spec);
        return 0;
    }
    std::string out;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    // The model's drawing with the dimensions drawn beside it; nothing when the model draws nothing.
    if (double box[4]; Print_GroupScreenBox(box))
        minX = float(box[0]), minY = float(box[1]), maxX = float(box[2]), maxY = float(box[3]);
    if (!(minX <= maxX && minY <= maxY))
        minX = minY = maxX = maxY = 0;   // nothing drawn: an empty page
    if (!WriteResource(500, out)) {
        CloseFile(file);
        return 0;
    }
    // The box in the header, where page layout programs and Ghostscript's EPS crop read it: the drawing from the
    // page origin, where the prolog puts its bottom-left corner. DSC comments end in line feeds.
    const size_t firstLine = out.find('\n');
    out.insert(firstLine == std::string::npos ? out.size() : firstLine + 1,
               eps::BoundingBoxComments(double(maxX) - minX, double(maxY) - minY));
    // The preview follows the header's comments.
    if (bEpsImage) {
        const size_t end = out.find("%%EndComments");
        const size_t after = end == std::string::npos ? std::string::npos : out.find('\n', end);
        if (after != std::string::npos)
            out.insert(after + 1, ViewPreview(minX, minY, maxX, maxY));
    }
    eps::AppendNumber(out, minX);
    eps::AppendNumber(out, minY);
    eps::AppendNumber(out, maxX);
    eps::AppendNumber(out, maxY);
    out += '\r';
    if (!WriteResource(501, out)) {
        CloseFile(file);
        return 0;
    }
    fMacFile = file;
    bWriteFailed = false;
    // The file is written on a thread of its own while the body is made (in order, part by part); without that
    // thread, here between the parts.
    std::unique_ptr<Writer> parts;
    try {
        parts = std::make_unique<Writer>(file);
    } catch (const std::system_error&) {
    }
    writer = parts.get();
    eps::ResetState();
    SetLineWidth(out, flEpsLineThickness);
    Hourglass(1, 0);
    eps::EncapsulateBody(out);
    Hourglass(0, 0);
    WriteResource(502, out);
    out += "%%EOF\n";
    Spill(out, true);
    if (parts) {
        if (const int16_t err = parts->finish()) {
            bWriteFailed = true;
            ReportFailedWrite(file, err);
        }
    }
    writer = nullptr;
    fMacFile = 0;
    SetEOFatCurrentPosition(file);
    CloseFile(file);
    if (bWriteFailed) {
        ReportError("\xA5\xA5\xA5\xA5 Error \xA5\xA5\xA5\xA5 The file ^0 could not be written whole\n", spec);
        return 0;
    }
    return 1;
}
