// Compiles the bundle's editable command and button tables (resources/commands/*.txt) into the raw files the
// program reads at start-up: FuncList (569 x 200 bytes), FuncClasses (27 x 30), ButtonClasses (30 x 30) and
// ButtonList (426 x 60), little-endian, without header. Any malformed line, a wrong count, a duplicate identifier
// or a text too long for its field stops the build with a message naming the file and the line.
//
// usage: vornik_mktables SOURCE_FOLDER OUTPUT_FOLDER
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text.h"

namespace {

// The order of source lines fixes the order of records, so these counts must match the sources
// exactly. The ranges quoted in the class error messages below are literal text and have to follow
// any change here.
constexpr int kNbFunc = 569, kNbFuncClass = 27, kNbButtonClass = 30, kNbButton = 426;
// A command record is filled to its last byte: two words (8), two texts (120), 13 permission words
// (52), then the key and four modifier words (20) make 200.
constexpr size_t kFuncSize = 200, kClassSize = 30, kButtonSize = 60;

[[noreturn]] void fail(const std::string& where, const std::string& why) {
    std::cerr << "vornik_mktables: " << where << ": " << why << "\n";
    std::exit(1);
}

// A blank string has no first kept character, so it returns before the length is worked out from
// the two positions.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> out;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '|')) out.push_back(trim(field));
    // getline yields nothing after a final bar, so the empty last field is added here: "a|b|"
    // gives three fields. A command without a default key depends on this to reach its 7 fields.
    if (!line.empty() && line.back() == '|') out.push_back("");
    return out;
}

// The meaningful lines of a source file with their line numbers (comments and blank lines skipped).
std::vector<std::pair<int, std::string>> readLines(const std::string& path) {
    std::ifstream in(path);
    if (!in) fail(path, "cannot be read");
    std::vector<std::pair<int, std::string>> out;
    std::string line;
    // n counts skipped lines too, so messages give the line an editor shows.
    for (int n = 1; std::getline(in, line); ++n) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Only a # in the very first column starts a comment; after an indent or inside a field it
        // is data.
        if (trim(line).empty() || line[0] == '#') continue;
        out.emplace_back(n, line);
    }
    return out;
}

void put32(std::vector<uint8_t>& b, size_t at, int32_t v) {
    uint32_t u = uint32_t(v);
    // Shifting the unsigned value gives little-endian bytes on any host: 300 is stored as 2C 01 00
    // 00.
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(u >> (8 * i));
}

// The sources are UTF-8; the program reads the tables' texts in its own character set, Mac Roman.
void putText(std::vector<uint8_t>& b, size_t at, size_t width, const std::string& utf8, const std::string& where) {
    std::string text;
    if (!plat::Utf8ToMacRoman(utf8, text)) fail(where, "a character Mac Roman does not have: " + utf8);
    // The length is checked after conversion, so an accented letter of two UTF-8 bytes counts as
    // one. The extra byte keeps a terminating zero, which comes from the caller's zeroed buffer,
    // as the copy below writes none.
    if (text.size() + 1 > width) fail(where, "text longer than " + std::to_string(width - 1) + " bytes: " + utf8);
    std::memcpy(&b[at], text.data(), text.size());
}

int32_t number(const std::string& s, const std::string& where) {
    try {
        size_t used = 0;
        long v = std::stol(s, &used, 10);
        // stol stops quietly at the first odd character, so "12x" would pass as 12. The throw
        // joins stol's own exceptions for empty or oversized input in the handler below.
        if (used != s.size()) throw 0;
        return int32_t(v);
    } catch (...) {
        fail(where, "not a number: \"" + s + "\"");
    }
}

void write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string tmp = path + ".tmp";
    {
        // The inner block closes the stream, flushing it, before the rename puts the finished file
        // under its final name.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) fail(path, "cannot be written");
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) fail(path, "cannot be written");
}

std::vector<uint8_t> names(const std::string& path, int count) {
    auto lines = readLines(path);
    if (int(lines.size()) != count)
        fail(path, "holds " + std::to_string(lines.size()) + " names, not " + std::to_string(count));
    std::vector<uint8_t> out(size_t(count) * kClassSize, 0);
    for (size_t i = 0; i < lines.size(); ++i)
        putText(out, i * kClassSize, kClassSize, trim(lines[i].second), path + ":" + std::to_string(lines[i].first));
    return out;
}

std::vector<uint8_t> functions(const std::string& path) {
    auto lines = readLines(path);
    if (int(lines.size()) != kNbFunc)
        fail(path, "holds " + std::to_string(lines.size()) + " commands, not " + std::to_string(kNbFunc));
    std::vector<uint8_t> out(size_t(kNbFunc) * kFuncSize, 0);
    std::set<int32_t> ids;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string where = path + ":" + std::to_string(lines[i].first);
        auto f = split(lines[i].second);
        if (f.size() != 7) fail(where, "needs 7 fields separated by |");
        size_t at = i * kFuncSize;
        int32_t id = number(f[0], where), cls = number(f[1], where);
        if (id < 300 || id > 999) fail(where, "identifier outside 300 to 999");
        // insert reports false in second when the identifier is already in the set.
        if (!ids.insert(id).second) fail(where, "duplicate identifier " + f[0]);
        if (cls != 100 && (cls < 0 || cls >= kNbFuncClass)) fail(where, "class outside 0 to 26 and not 100");
        put32(out, at, id);
        put32(out, at + 4, cls);
        putText(out, at + 8, 60, f[3], where);
        putText(out, at + 68, 60, f[4], where);
        // The shorthands differ only in the third word: "*" clears the third and sixth, "*r" only
        // the sixth.
        std::string perms = f[5] == "*" ? "1101101111111" : f[5] == "*r" ? "1111101111111" : f[5];
        if (perms.size() != 13 || perms.find_first_not_of("01") != std::string::npos)
            fail(where, "permission words must be 13 digits 0 or 1, * or *r");
        for (int w = 0; w < 13; ++w) put32(out, at + 128 + size_t(4 * w), perms[size_t(w)] - '0');
        // Without a key the last 20 bytes of the record stay zero.
        if (!f[6].empty()) {
            std::istringstream key(f[6]);
            std::string ch, mod;
            key >> ch;
            // Keys without a printing character are named: their key caps are the system's character codes.
            const int named = ch == "escape" ? 27 : ch == "return" ? 13 : ch == "delete" ? 127 : ch == "backspace" ? 8 : 0;
            if (!named && ch.size() != 1)
                fail(where, "the default key is one character (or escape, return, delete, backspace) followed by modifiers");
            // As an example, "S shift cmd" stores 83 at offset 180 and 1 at 184 and 196, leaving
            // 188 and 192 zero.
            put32(out, at + 180, named ? uint32_t(named) : uint8_t(ch[0]));
            while (key >> mod) {
                // Offset 0 can mean "unknown" because no modifier is stored there. Modifiers may
                // come in any order.
                size_t slot = mod == "shift" ? 184 : mod == "control" ? 188 : mod == "option" ? 192 : mod == "cmd" ? 196 : 0;
                if (!slot) fail(where, "unknown modifier " + mod);
                put32(out, at + slot, 1);
            }
        }
    }
    return out;
}

std::vector<uint8_t> buttons(const std::string& path) {
    auto lines = readLines(path);
    if (int(lines.size()) != kNbButton)
        fail(path, "holds " + std::to_string(lines.size()) + " buttons, not " + std::to_string(kNbButton));
    std::vector<uint8_t> out(size_t(kNbButton) * kButtonSize, 0);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string where = path + ":" + std::to_string(lines[i].first);
        auto f = split(lines[i].second);
        if (f.size() != 9) fail(where, "needs 9 fields separated by |");
        size_t at = i * kButtonSize;
        put32(out, at + 4, number(f[0], where));   // flags
        put32(out, at + 8, number(f[1], where));   // icon
        // Fields 2 to 6 land at offsets 12 to 28. Bytes 32 to 35 and 40 to 59 are never set and
        // stay zero.
        for (int c = 0; c < 5; ++c) put32(out, at + 12 + size_t(4 * c), number(f[size_t(2 + c)], where));
        put32(out, at + 36, number(f[7], where));  // combo width
        int32_t cls = number(f[8], where);
        if (cls < 0 || cls >= kNbButtonClass) fail(where, "class outside 0 to 29");
        put32(out, at + 0, cls);                   // the reserved first word keeps the button's class
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: vornik_mktables SOURCE_FOLDER OUTPUT_FOLDER\n";
        return 2;
    }
    std::string src = argv[1], dst = argv[2];
    // Each table is compiled in full before its file is opened, so a bad source leaves its old
    // output alone, while tables written earlier in this sequence are already replaced. The output
    // folder must exist, since opening a file does not create it.
    write(dst + "/FuncList", functions(src + "/FuncList.txt"));
    write(dst + "/FuncClasses", names(src + "/FuncClasses.txt", kNbFuncClass));
    write(dst + "/ButtonClasses", names(src + "/ButtonClasses.txt", kNbButtonClass));
    write(dst + "/ButtonList", buttons(src + "/ButtonList.txt"));
    return 0;
}
