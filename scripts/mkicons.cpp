// Renders the bundle's button icons from their editable sources (resources/icons/*.txt) into the icon stock image
// the toolbars draw from: 22 x 22 icons in cells of 23 x 23 pixels, 30 to a row, icon n (from 1) in column
// (n - 1) mod 30 and row (n - 1) div 30, each icon one pixel into its cell; the alpha channel is the icon's mask.
//
// The source form, one statement a line, "#" to the end of the line is a comment:
//   include FILE                 reads another source file of the same folder in place
//   colour NAME RRGGBB           names a colour of the palette (the only way colours are written)
//   part NAME ... end            a reusable drawing, placed by "use"
//   icon N ... end               the drawing of icon N
//   picture NAME W H ... end     a picture of its own, W x H pixels (1 to 512), written as NAME.png (letters and
//                                digits) by the second usage below; its coordinates are its own pixels
// Inside a part or an icon, coordinates are pixels of the 22 x 22 icon, integers at pixel centres (0 to 21):
//   pen COLOUR | none            outline colour            fill COLOUR | none        fill colour
//   width W                      outline width (1)         dash ON OFF | none        dashed outlines
//   line X Y X Y ...             open polyline             poly X Y X Y ...          closed polygon
//   rect X0 Y0 X1 Y1             rectangle                 round X0 Y0 X1 Y1 R       rounded rectangle
//   circle CX CY R               circle                    ellipse CX CY RX RY       ellipse
//   arc CX CY R FROM TO          arc, degrees, 0 to the right, counter-clockwise (90 is up)
//   pie CX CY R FROM TO          sector                    curve X0 Y0 X1 Y1 X2 Y2 X3 Y3   cubic Bezier
//   arrow X0 Y0 X1 Y1            line ending in a head     arcarrow CX CY R FROM TO  arc ending in a head
//   node X Y                     a node: 3 x 3 square in the outline colour
//   text CX CY SIZE TEXT         bold glyphs (DejaVu Sans Condensed where installed) of SIZE pixels, centred on
//                                (CX, CY), in the outline colour
//   use NAME [DX DY [SCALE]]     the part, shifted (and scaled about its origin); the current colours carry in,
//                                the width and the dashes start afresh
// Closed shapes are filled with the fill colour, then outlined. Each icon starts with pen "ink", no fill, width 1.
//
// usage: vornik_mkicons SOURCE_FILE OUTPUT_PNG [SCALE]   (SCALE 2 to 8: the same stock enlarged, to look at)
//        vornik_mkicons SOURCE_FILE --pictures OUTPUT_FOLDER   (each picture of the source, on a transparent ground)
// Any malformed statement, an unknown colour or part, an icon defined twice or an icon that draws nothing stops
// with a message naming the file and the line.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kIcon = 22, kCell = 23, kPerRow = 30;

struct Statement {
    std::string where;                // file:line
    std::vector<std::string> words;
};

struct Drawing {
    std::string where;
    std::vector<Statement> body;
};

std::map<std::string, QColor> g_colours;
std::map<std::string, Drawing> g_parts;
std::map<int, Drawing> g_icons;
struct Picture {
    Drawing drawing;
    int width = 0, height = 0;
};
std::map<std::string, Picture> g_pictures;

[[noreturn]] void fail(const std::string& where, const std::string& why) {
    std::cerr << "vornik_mkicons: " << where << ": " << why << "\n";
    std::exit(1);
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line.substr(0, line.find('#')));
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

void readFile(const std::string& folder, const std::string& name, int depth) {
    if (depth > 8) fail(name, "includes nest too deep");
    const std::string path = folder + "/" + name;
    std::ifstream in(path);
    if (!in) fail(path, "cannot be read");
    Drawing* open = nullptr;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        const std::string where = path + ":" + std::to_string(n);
        std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        if (open) {
            if (w[0] == "end") {
                if (open->body.empty()) fail(open->where, "draws nothing");
                open = nullptr;
            } else if (w[0] == "part" || w[0] == "icon" || w[0] == "picture" || w[0] == "colour" || w[0] == "include") {
                fail(where, "\"" + w[0] + "\" inside a drawing (missing \"end\")");
            } else {
                open->body.push_back({where, w});
            }
            continue;
        }
        if (w[0] == "include" && w.size() == 2) {
            if (w[1].find('/') != std::string::npos || w[1].rfind("..", 0) == 0) fail(where, "includes name files of this folder only");
            readFile(folder, w[1], depth + 1);
        } else if (w[0] == "colour" && w.size() == 3) {
            QColor c(QString::fromStdString("#" + w[2]));
            if (w[2].size() != 6 || !c.isValid()) fail(where, "a colour is six hexadecimal digits");
            g_colours[w[1]] = c;
        } else if (w[0] == "part" && w.size() == 2) {
            if (g_parts.count(w[1])) fail(where, "part " + w[1] + " defined twice");
            open = &g_parts[w[1]];
            open->where = where;
        } else if (w[0] == "icon" && w.size() == 2) {
            char* endp = nullptr;
            long id = std::strtol(w[1].c_str(), &endp, 10);
            if (*endp || id < 1 || id > 9999) fail(where, "an icon number is 1 or more");
            if (g_icons.count(int(id))) fail(where, "icon " + w[1] + " defined twice");
            open = &g_icons[int(id)];
            open->where = where;
        } else if (w[0] == "picture" && w.size() == 4) {
            bool named = !w[1].empty();
            for (char c : w[1]) named = named && std::isalnum(static_cast<unsigned char>(c));
            if (!named) fail(where, "a picture's name is letters and digits");
            if (g_pictures.count(w[1])) fail(where, "picture " + w[1] + " defined twice");
            Picture& pic = g_pictures[w[1]];
            pic.width = std::atoi(w[2].c_str()), pic.height = std::atoi(w[3].c_str());
            if (pic.width < 1 || pic.width > 512 || pic.height < 1 || pic.height > 512)
                fail(where, "a picture is 1 to 512 pixels wide and high");
            open = &pic.drawing;
            open->where = where;
        } else {
            fail(where, "expected include, colour, part, icon or picture");
        }
    }
    if (open) fail(open->where, "no \"end\"");
}

struct Pens {
    QColor pen{0x30, 0x30, 0x30};
    bool hasPen = true;
    QColor fill;
    bool hasFill = false;
    double width = 1;
    double dashOn = 0, dashOff = 0;
};

class Renderer {
public:
    explicit Renderer(QPainter& p) : p_(p) {}

    void drawIcon(const Drawing& d) {
        Pens pens;
        auto ink = g_colours.find("ink");
        if (ink != g_colours.end()) pens.pen = ink->second;
        run(d, pens, 0);
    }

private:
    QPainter& p_;

    static double num(const Statement& s, size_t i) {
        if (i >= s.words.size()) fail(s.where, "\"" + s.words[0] + "\" needs more numbers");
        // Whatever the build machine's locale, the point is the decimal separator.
        const std::string& w = s.words[i];
        double v = 0;
        auto [end, err] = std::from_chars(w.data(), w.data() + w.size(), v);
        if (err != std::errc() || end != w.data() + w.size() || !std::isfinite(v))
            fail(s.where, "not a number: \"" + w + "\"");
        return v;
    }
    static void count(const Statement& s, size_t n, bool pairs = false) {
        if (pairs ? (s.words.size() < 5 || s.words.size() % 2 == 0) : s.words.size() != n + 1)
            fail(s.where, "\"" + s.words[0] + "\" takes " + (pairs ? std::string("two or more points") : std::to_string(n) + " numbers"));
    }
    static QColor colour(const Statement& s, const std::string& name) {
        auto it = g_colours.find(name);
        if (it == g_colours.end()) fail(s.where, "unknown colour " + name);
        return it->second;
    }
    // Angles of the source run counter-clockwise with y up; the painter's y runs down.
    static QPointF polar(double cx, double cy, double r, double deg) {
        const double a = deg * M_PI / 180;
        return {cx + r * std::cos(a), cy - r * std::sin(a)};
    }

    QPen outline(const Pens& k) const {
        QPen pen(k.pen, k.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        if (k.dashOn > 0) pen.setDashPattern({k.dashOn / k.width, k.dashOff / k.width}), pen.setCapStyle(Qt::FlatCap);
        return pen;
    }
    void shape(const QPainterPath& path, const Pens& k, bool closed) {
        if (closed && k.hasFill) p_.fillPath(path, k.fill);
        if (k.hasPen) p_.strokePath(path, outline(k));
    }
    void head(QPointF tip, QPointF from, const Pens& k) {
        const double dx = tip.x() - from.x(), dy = tip.y() - from.y(), len = std::hypot(dx, dy);
        if (len == 0) return;
        const double ux = dx / len, uy = dy / len, size = 3.2 + k.width;
        QPainterPath h;
        h.moveTo(tip + QPointF(ux, uy));
        h.lineTo(tip - QPointF(ux * size, uy * size) + QPointF(-uy * size * 0.62, ux * size * 0.62));
        h.lineTo(tip - QPointF(ux * size, uy * size) - QPointF(-uy * size * 0.62, ux * size * 0.62));
        h.closeSubpath();
        p_.fillPath(h, k.pen);
    }
    static QPainterPath arcPath(double cx, double cy, double r, double from, double to) {
        QPainterPath path(polar(cx, cy, r, from));
        path.arcTo(QRectF(cx - r, cy - r, 2 * r, 2 * r), from, to - from);
        return path;
    }

    void run(const Drawing& d, Pens& k, int depth) {
        if (depth > 8) fail(d.where, "parts nest too deep");
        for (const Statement& s : d.body) {
            const std::string& op = s.words[0];
            if (op == "pen" || op == "fill") {
                if (s.words.size() != 2) fail(s.where, "\"" + op + "\" takes one colour or none");
                bool none = s.words[1] == "none";
                (op == "pen" ? k.hasPen : k.hasFill) = !none;
                if (!none) (op == "pen" ? k.pen : k.fill) = colour(s, s.words[1]);
            } else if (op == "width") {
                count(s, 1);
                k.width = num(s, 1);
                if (k.width <= 0 || k.width > 6) fail(s.where, "a width lies above 0 and up to 6");
            } else if (op == "dash") {
                if (s.words.size() == 2 && s.words[1] == "none") k.dashOn = 0;
                else count(s, 2), k.dashOn = num(s, 1), k.dashOff = num(s, 2);
            } else if (op == "line" || op == "poly") {
                count(s, 0, true);
                QPainterPath path(QPointF(num(s, 1), num(s, 2)));
                for (size_t i = 3; i + 1 < s.words.size(); i += 2) path.lineTo(num(s, i), num(s, i + 1));
                if (op == "poly") path.closeSubpath();
                shape(path, k, op == "poly");
            } else if (op == "rect" || op == "round") {
                count(s, op == "rect" ? 4 : 5);
                QRectF r(QPointF(num(s, 1), num(s, 2)), QPointF(num(s, 3), num(s, 4)));
                QPainterPath path;
                if (op == "rect") path.addRect(r.normalized());
                else path.addRoundedRect(r.normalized(), num(s, 5), num(s, 5));
                shape(path, k, true);
            } else if (op == "circle" || op == "ellipse") {
                count(s, op == "circle" ? 3 : 4);
                const double rx = num(s, 3), ry = op == "circle" ? rx : num(s, 4);
                QPainterPath path;
                path.addEllipse(QPointF(num(s, 1), num(s, 2)), rx, ry);
                shape(path, k, true);
            } else if (op == "arc" || op == "arcarrow" || op == "pie") {
                count(s, 5);
                const double cx = num(s, 1), cy = num(s, 2), r = num(s, 3), from = num(s, 4), to = num(s, 5);
                if (op == "pie") {
                    QPainterPath path(QPointF(cx, cy));
                    path.arcTo(QRectF(cx - r, cy - r, 2 * r, 2 * r), from, to - from);
                    path.closeSubpath();
                    shape(path, k, true);
                } else {
                    Pens open = k;
                    open.hasFill = false;
                    shape(arcPath(cx, cy, r, from, to), open, false);
                    if (op == "arcarrow") {
                        const double back = (to > from ? -1 : 1) * 40 / std::max(r, 1.0);
                        head(polar(cx, cy, r, to), polar(cx, cy, r, to + back), k);
                    }
                }
            } else if (op == "curve") {
                count(s, 8);
                QPainterPath path(QPointF(num(s, 1), num(s, 2)));
                path.cubicTo(num(s, 3), num(s, 4), num(s, 5), num(s, 6), num(s, 7), num(s, 8));
                Pens open = k;
                open.hasFill = false;
                shape(path, open, false);
            } else if (op == "arrow") {
                count(s, 4);
                const QPointF a(num(s, 1), num(s, 2)), b(num(s, 3), num(s, 4));
                const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
                const double cut = std::min(len, 2.0 + k.width);
                QPointF stop = len > 0 ? b - (b - a) * (cut / len) : b;
                QPainterPath path(a);
                path.lineTo(stop);
                Pens open = k;
                open.hasFill = false;
                shape(path, open, false);
                head(b, a, k);
            } else if (op == "node") {
                count(s, 2);
                p_.fillRect(QRectF(num(s, 1) - 1.5, num(s, 2) - 1.5, 3, 3), k.pen);
            } else if (op == "text") {
                if (s.words.size() != 5) fail(s.where, "\"text\" takes a centre, a size and one word");
                QFont font("DejaVu Sans Condensed");
                font.setBold(true);
                font.setPixelSize(std::max(4, int(std::lround(num(s, 3)))));
                font.setHintingPreference(QFont::PreferFullHinting);
                QPainterPath path;
                path.addText(0, 0, font, QString::fromStdString(s.words[4]));
                QRectF b = path.boundingRect();
                path.translate(num(s, 1) - b.center().x(), num(s, 2) - b.center().y());
                p_.fillPath(path, k.pen);
            } else if (op == "use") {
                if (s.words.size() != 2 && s.words.size() != 4 && s.words.size() != 5)
                    fail(s.where, "\"use\" takes a part name, then a shift and a scale if wanted");
                auto it = g_parts.find(s.words[1]);
                if (it == g_parts.end()) fail(s.where, "unknown part " + s.words[1]);
                p_.save();
                if (s.words.size() >= 4) p_.translate(num(s, 2), num(s, 3));
                if (s.words.size() == 5) p_.scale(num(s, 4), num(s, 4));
                Pens inner = k;
                inner.width = 1, inner.dashOn = 0;
                run(it->second, inner, depth + 1);
                p_.restore();
            } else {
                fail(s.where, "unknown statement \"" + op + "\"");
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: vornik_mkicons SOURCE_FILE OUTPUT_PNG [SCALE] | SOURCE_FILE --pictures OUTPUT_FOLDER\n";
        return 2;
    }
    // Glyphs need the font database; no display is used.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qargc = 1;
    QGuiApplication app(qargc, argv);

    std::string source = argv[1], folder = ".", name = source;
    if (size_t slash = source.rfind('/'); slash != std::string::npos) folder = source.substr(0, slash), name = source.substr(slash + 1);
    readFile(folder, name, 0);
    if (argc == 4 && std::string(argv[2]) == "--pictures") {
        if (g_pictures.empty()) fail(source, "defines no picture");
        for (const auto& [pictureName, pic] : g_pictures) {
            QImage image(pic.width, pic.height, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing, true);
            Renderer r(p);
            p.translate(0.5, 0.5);  // integer coordinates at pixel centres
            r.drawIcon(pic.drawing);
            p.end();
            const std::string out = std::string(argv[3]) + "/" + pictureName + ".png", tmp = out + ".tmp.png";
            if (!image.save(QString::fromStdString(tmp), "PNG")) fail(out, "cannot be written");
            if (std::rename(tmp.c_str(), out.c_str()) != 0) fail(out, "cannot be written");
        }
        return 0;
    }
    if (g_icons.empty()) fail(source, "defines no icon");
    const double scale = argc == 4 ? std::atof(argv[3]) : 1;
    if (scale < 1 || scale > 8) fail(argv[3], "the scale lies between 1 and 8");

    const int last = g_icons.rbegin()->first, rows = (last + kPerRow - 1) / kPerRow;
    QImage stock(int(kPerRow * kCell * scale), int(rows * kCell * scale), QImage::Format_ARGB32_Premultiplied);
    stock.fill(Qt::transparent);
    QPainter p(&stock);
    p.setRenderHint(QPainter::Antialiasing, true);
    Renderer r(p);
    for (const auto& [n, d] : g_icons) {
        const int col = (n - 1) % kPerRow, row = (n - 1) / kPerRow;
        p.save();
        p.scale(scale, scale);
        p.translate(col * kCell + 1, row * kCell + 1);
        p.setClipRect(QRectF(0, 0, kIcon, kIcon));
        p.translate(0.5, 0.5);  // integer coordinates at pixel centres
        r.drawIcon(d);
        p.restore();
    }
    p.end();
    const std::string out = argv[2], tmp = out + ".tmp.png";
    if (!stock.save(QString::fromStdString(tmp), "PNG")) fail(out, "cannot be written");
    if (std::rename(tmp.c_str(), out.c_str()) != 0) fail(out, "cannot be written");
    return 0;
}
