// Compiles the editable stroke font (resources/fonts/StrokeFont.txt) into the glyph data the dimension texts are
// drawn with: a size byte, a byte not read, then one record per character code from 32 to 255, each of
// [a byte not read, the advance, a byte not read, the stroke count n, n stroke bytes]. A stroke byte holds a
// direction in bits 0-2 (0 up, then clockwise by 45 degrees), a length of 0 to 7 units in bits 3-5 and, in bit 6,
// whether it draws. Longer segments become several strokes; pen moves are split into a diagonal and a straight part.
// A malformed line, a segment at another angle, a code given twice or a glyph past 255 strokes stops the build with
// a message naming the file and the line.
//
// usage: vornik_mkstrokefont SOURCE OUTPUT...   (every output gets the same data)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& where, const std::string& why)
{
    std::cerr << "vornik_mkstrokefont: " << where << ": " << why << "\n";
    std::exit(1);
}

struct Glyph {
    int advance = 0;
    std::vector<uint8_t> strokes;
};

// The direction code of a unit step (dx, dy), y upwards.
int direction(int dx, int dy)
{
    static const int code[3][3] = {{5, 6, 7}, {4, -1, 0}, {3, 2, 1}};   // [dx + 1][dy + 1]
    return code[dx + 1][dy + 1];
}

int sign(int v) { return (v > 0) - (v < 0); }

// Strokes of up to 7 units along one direction, at least one (a dot is one stroke of length 0).
void straight(std::vector<uint8_t>& out, int dx, int dy, int length, bool draw)
{
    const int d = length == 0 ? 0 : direction(dx, dy);
    do {
        const int l = length > 7 ? 7 : length;
        out.push_back(uint8_t(d | (l << 3) | (draw ? 0x40 : 0)));
        length -= l;
    } while (length > 0);
}

int number(const std::string& s, const std::string& where)
{
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 0);
    if (s.empty() || *end || v < -64 || v > 255)
        fail(where, "not a number in range: \"" + s + "\"");
    return int(v);
}

Glyph compile(std::istringstream& in, const std::string& where)
{
    Glyph g;
    std::string token;
    if (!(in >> token))
        fail(where, "no advance");
    g.advance = number(token, where);
    if (g.advance < 0)
        fail(where, "negative advance");
    int x = 0, y = 0;   // the pen
    bool lifted = true, any = false, empty = false;
    int inRun = 0;   // positions of the current run so far
    auto closeRun = [&] {
        if (inRun == 1)
            straight(g.strokes, 0, 0, 0, true);   // a lone position: a dot
        inRun = 0;
    };
    while (in >> token) {
        if (token == "-") {
            empty = true;
            continue;
        }
        if (token == "/") {
            closeRun();
            lifted = true;
            continue;
        }
        const size_t comma = token.find(',');
        if (comma == std::string::npos)
            fail(where, "not a position: \"" + token + "\"");
        const int px = number(token.substr(0, comma), where), py = number(token.substr(comma + 1), where);
        if (px < -16 || px > 32 || py < -16 || py > 32)
            fail(where, "position off the grid: \"" + token + "\"");
        int dx = px - x, dy = py - y;
        if (lifted) {
            // A move: the diagonal part first, then the straight rest.
            const int diag = std::min(std::abs(dx), std::abs(dy));
            if (diag > 0)
                straight(g.strokes, sign(dx), sign(dy), diag, false);
            dx -= sign(dx) * diag, dy -= sign(dy) * diag;
            if (dx || dy)
                straight(g.strokes, sign(dx), sign(dy), std::abs(dx) + std::abs(dy), false);
            lifted = false;
        } else {
            if (dx && dy && std::abs(dx) != std::abs(dy))
                fail(where, "segment to " + token + " is neither straight nor at 45 degrees");
            straight(g.strokes, sign(dx), sign(dy), std::max(std::abs(dx), std::abs(dy)), true);
        }
        x = px, y = py;
        ++inRun;
        any = true;
    }
    closeRun();
    if (any == empty)
        fail(where, any ? "a path and \"-\" together" : "no path (\"-\" for a glyph that draws nothing)");
    if (!any)
        straight(g.strokes, 0, 0, 0, false);   // one empty move, so that the glyph advances
    if (g.strokes.size() > 255)
        fail(where, "more than 255 strokes");
    return g;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: vornik_mkstrokefont SOURCE OUTPUT...\n";
        return 2;
    }
    const std::string path = argv[1];
    std::ifstream in(path);
    if (!in)
        fail(path, "cannot be read");
    int size = -1;
    bool haveMissing = false;
    Glyph missing;
    std::map<int, Glyph> glyphs;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string where = path + ":" + std::to_string(n);
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::istringstream fields(line.substr(first));
        if (line[first] == '\'') {
            if (line.size() < first + 3 || line[first + 2] != '\'')
                fail(where, "a quoted character is one character between single quotes");
            const int code = uint8_t(line[first + 1]);
            if (code < 32 || code > 126)
                fail(where, "a quoted character must be printable ASCII; give other codes in hexadecimal");
            fields.seekg(3);
            if (!glyphs.emplace(code, compile(fields, where)).second)
                fail(where, "character given twice");
            continue;
        }
        std::string word;
        fields >> word;
        if (word == "size") {
            std::string v;
            fields >> v;
            size = number(v, where);
            if (size < 1)
                fail(where, "size must be 1 to 255");
        } else if (word == "missing") {
            if (haveMissing)
                fail(where, "missing glyph given twice");
            missing = compile(fields, where);
            haveMissing = true;
        } else {
            const int code = number(word, where);
            if (code < 32 || code > 255)
                fail(where, "code outside 32 to 255");
            if (!glyphs.emplace(code, compile(fields, where)).second)
                fail(where, "code given twice");
        }
    }
    if (size < 0)
        fail(path, "no size line");
    if (!haveMissing)
        fail(path, "no missing glyph");
    if (!glyphs.count(32))
        fail(path, "no space (0x20)");
    std::vector<uint8_t> out = {uint8_t(size), 0};
    for (int code = 32; code <= 255; ++code) {
        const auto it = glyphs.find(code);
        const Glyph& g = it == glyphs.end() ? missing : it->second;
        out.insert(out.end(), {0, uint8_t(g.advance), 0, uint8_t(g.strokes.size())});
        out.insert(out.end(), g.strokes.begin(), g.strokes.end());
    }
    for (int i = 2; i < argc; ++i) {
        const std::string target = argv[i], tmp = target + ".tmp";
        {
            std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
            f.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
            if (!f)
                fail(tmp, "cannot be written");
        }
        if (std::rename(tmp.c_str(), target.c_str()) != 0)
            fail(target, "cannot be written");
    }
    return 0;
}
