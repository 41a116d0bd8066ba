#include "shell/help.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "drawing/drawwin.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/interface.h"
#include "platform/richtext.h"
#include "platform/system.h"
#include "platform/text.h"
#include "shell/command.h"
#include "shell/update.h"
#include "windowing/dialog.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"
#include "windowing/tooltips.h"

namespace {

constexpr const char* kMarkedCopy = "HTMLFINDER.HTM";
constexpr const char* kAnchorTag = "<a name=\"HTMLFINDER\"></a>";
constexpr const char* kScrollToMark =
    "<script>addEventListener(\"load\", function () { var m = document.getElementsByName(\"HTMLFINDER\")[0]; "
    "if (m) m.scrollIntoView(); });</script>";

// The text with its blanks, controls and bytes beyond ASCII percent-encoded, and the characters of `also`.
std::string percentEncoded(const std::string& text, const char* also = "") {
    std::string url;
    static const char hex[] = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if (c > 32 && c < 127 && !std::strchr(also, c)) url += char(c);
        else url += {'%', hex[c >> 4], hex[c & 15]};
    }
    return url;
}

constexpr const char* kAnchorPage = "HTMLANCHOR.HTM";

// A file of the copy folder, the folder made when missing.
std::string copyFolderFile(const char* name) {
    plat::MakeFolder(plat::SupportFolder());
    plat::MakeFolder(Help_CopyFolder());
    return Help_CopyFolder() + "/" + name;
}

// The desktop is given a file without an anchor: a viewer given a file drops an anchor in its address, or finds
// no file of that name. A page at an anchor is reached through a small page of the copy folder that goes there.
void openFile(const std::string& path, const char* anchor) {
    const std::string page = "file://" + percentEncoded(path);
    std::string opened = path;
    if (anchor && *anchor) {
        // As an HTML attribute and a script's text hold it: no quote, angle bracket, ampersand or backslash.
        const char* const inHtml = "\"'<>&\\";
        const std::string there = "file://" + percentEncoded(path, inHtml) + "#" + percentEncoded(anchor, inHtml);
        const std::string go = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta http-equiv=\"refresh\" "
                               "content=\"0; url=" + there + "\"><script>location.replace(\"" + there +
                               "\");</script></head><body><a href=\"" + there + "\">" + there + "</a></body></html>";
        const std::string at = copyFolderFile(kAnchorPage);
        int16_t err = 0;
        // Not written: the page opens at its top.
        if (plat::WriteFileSafely(at, go.data(), go.size(), &err)) opened = at;
        plat::LogLine("Help page opened: " + page + "#" + percentEncoded(anchor) + " through " + opened);
    } else {
        plat::LogLine("Help page opened: " + page);
    }
    Help_OpenOnDesktop("file://" + percentEncoded(opened), path.substr(path.rfind('/') + 1), 3836, path);
}

std::string filled(int text, const char* a, const char* b = "") {
    std::string s = LS(text);
    for (const auto& [mark, by] : {std::pair<const char*, const char*>{"^0", a}, {"^1", b}})
        if (const size_t at = s.find(mark); at != std::string::npos) s.replace(at, 2, by);
    return s;
}

}  // namespace

bool Help_OpenOnDesktop(const std::string& url, const std::string& what, int hint, const std::string& where) {
    if (plat::OpenURL(url)) return true;
    plat::LogLine("Nothing opened " + url);
    MessageBoxText(hwndDraw, UTIL_ShownParamText(LS(hint), plat::PathDisplayText(where)),
                   UTIL_ShownParamText(LS(3835), plat::PathDisplayText(what)), 0xA1);
    return false;
}

void Help_SayNoMailProgram(const std::string& folder) {
    plat::LogLine("No mail program");
    MessageBoxText(hwndDraw, UTIL_ShownParamText(LS(3839), plat::PathDisplayText(folder)), UTIL_MacRomanToUtf8(LS(3838)),
                   0xA1);
}

void Help_LaunchBrowser(const char* address) {
    if (!address || !*address) return;
    if (!Internet_AreWeConnected()) {
        MessageBox(hwndDraw, LS(108), LS(107), 0x8081);
        return;
    }
    plat::OpenURL(percentEncoded(address));
}

std::string Help_Folder() { return plat::BundlePath() + "/help"; }
std::string Help_CopyFolder() { return plat::SupportFolder() + "/Help"; }

void Help_OpenPage(const char* page, const char* anchor) {
    if (!page || !*page) return;
    const std::string name = plat::SanitizeFileName(page);
    const std::string path = Help_Folder() + "/" + name;
    if (name.empty() || !plat::FileExists(path)) {
        Sound(1);
        plat::LogLine("No help page " + path);
        return;
    }
    openFile(path, anchor);
}

// ---- Folding and stripping.

uint8_t Help_AccentRemover(uint8_t c) {
    switch (c) {
    case 0x88: case 0x89: case 0x8A: return 'a';
    case 0x8E: case 0x8F: case 0x90: case 0x91: return 'e';
    case 0x94: case 0x95: return 'i';
    case 0x99: case 0x9A: return 'o';
    case 0x9D: case 0x9E: case 0x9F: return 'u';
    default: return c;
    }
}

namespace {

struct ENTITY {
    const char* name;
    int number;
    uint8_t byte;
};
// The entities the pages use, with the Mac Roman byte each stands for; the first matching row wins.
constexpr ENTITY kEntities[86] = {
    {"nbsp", 160, 0x20},   {"ccedil", 231, 0x8D}, {"eacute", 233, 0x8E}, {"egrave", 232, 0x8F},
    {"ecirc", 234, 0x90},  {"euml", 235, 0x91},   {"agrave", 224, 0x88}, {"aacute", 225, 0x87},
    {"acirc", 226, 0x89},  {"auml", 228, 0x8A},   {"atilde", 227, 0x8B}, {"aring", 229, 0x8C},
    {"igrave", 236, 0x93}, {"iacute", 237, 0x92}, {"icirc", 238, 0x94},  {"iuml", 239, 0x95},
    {"ograve", 242, 0x98}, {"oacute", 243, 0x97}, {"ocirc", 244, 0x99},  {"ouml", 246, 0x9A},
    {"otilde", 245, 0x9B}, {"Ouml", 214, 0x85},   {"divide", 247, 0xD6}, {"ugrave", 249, 0x9D},
    {"uacute", 250, 0x9C}, {"ucirc", 251, 0x9E},  {"uuml", 252, 0x9F},   {"Agrave", 192, 0xCB},
    {"Aacute", 193, 0xE7}, {"Acirc", 194, 0xE5},  {"Atilde", 195, 0xCC}, {"Auml", 196, 0x80},
    {"Aring", 197, 0x81},  {"AElig", 198, 0xAE},  {"aelig", 230, 0xBE},  {"oelig", 339, 0xCF},
    {"Ccedil", 199, 0x82}, {"Egrave", 200, 0xE9}, {"Eacute", 201, 0x83}, {"Ecirc", 202, 0xE6},
    {"Euml", 203, 0xE8},   {"Igrave", 204, 0xED}, {"Iacute", 205, 0xEA}, {"Icirc", 206, 0xEB},
    {"Iuml", 207, 0xEC},   {"ETH", 208, 0xF0},    {"eth", 240, 0xF0},    {"Ntilde", 209, 0x84},
    {"ntilde", 241, 0x96}, {"Ograve", 210, 0xF1}, {"Oacute", 211, 0xEE}, {"Ocirc", 212, 0x85},
    {"Otilde", 213, 0xCD}, {"Oslash", 216, 0xAF}, {"oslash", 248, 0xBF}, {"Ugrave", 217, 0xF4},
    {"Uacute", 218, 0xF2}, {"Ucirc", 219, 0x86},  {"Uuml", 220, 0x86},   {"Yacute", 221, 0xD9},
    {"yacute", 253, 0xD8}, {"THORN", 222, 0xF0},  {"thorn", 254, 0xF0},  {"szlig", 223, 0x73},
    {"yuml", 255, 0xD8},   {"ndash", 8211, 0xD0}, {"mdash", 8212, 0xD1}, {"lsquo", 8216, 0x27},
    {"rsquo", 8217, 0x27}, {"sbquo", 8218, 0xE2}, {"ldquo", 8220, 0x22}, {"rdquo", 8221, 0x22},
    {"bdquo", 8222, 0xE3}, {"dagger", 8224, 0xA0}, {"Dagger", 8225, 0xE0}, {"bull", 8226, 0xA5},
    {"hellip", 8230, 0xC9}, {"permil", 8240, 0xE4}, {"prime", 8242, 0x27}, {"Prime", 8243, 0x22},
    {"prod", 8719, 0xB8},  {"cap", 8745, 0x6E},   {"lt", 60, 0x3C},      {"gt", 62, 0x3E},
    {"copy", 169, 0xA9},   {"reg", 174, 0xA8},
};

}  // namespace

uint8_t Help_EntityByte(const std::string& entity) {
    for (const ENTITY& e : kEntities)
        if (entity == e.name || entity == "#" + std::to_string(e.number)) return e.byte;
    return 0;
}

namespace {

// A closing tag of a table cell (td, th) or row (tr), in either case.
bool endsCellOrRow(const std::string& tag) {
    if (tag.size() < 3 || tag[0] != '/') return false;
    const std::string name{char(std::tolower(uint8_t(tag[1]))), char(std::tolower(uint8_t(tag[2])))};
    if (name != "td" && name != "th" && name != "tr") return false;
    return tag.size() == 3 || std::isspace(uint8_t(tag[3]));
}

}  // namespace

void Help_HtmlToTxt(uint8_t* buffer, size_t size, char* title, size_t titleSize) {
    bool inTag = false, inEntity = false, inTitle = false;
    std::string entity, tag;
    size_t titleLength = 0;
    if (title && titleSize) title[0] = 0;
    auto toTitle = [&](uint8_t c) {
        if (!title || !inTitle || titleLength + 1 >= titleSize) return;
        title[titleLength++] = char(c);
        title[titleLength] = 0;
    };
    uint8_t kept = 0;  // the last byte of the text so far (tags and unknown entities left out)
    for (size_t i = 0; i < size; ++i) {
        const uint8_t c = buffer[i];
        if (i > 0 && buffer[i - 1]) kept = buffer[i - 1];
        const bool afterReturn = kept == 13;
        if (inTag) {
            buffer[i] = 0;
            if (c == '>') {
                inTag = false;
                // The opening and the closing title tags both switch the title on or off, and restart it.
                std::string t = tag;
                if (!t.empty() && t[0] == '/') t.erase(0, 1);
                if (t == "title" || t.rfind("TITLE", 0) == 0) {
                    inTitle = !inTitle;
                    if (inTitle) titleLength = 0;
                    if (inTitle && title && titleSize) title[0] = 0;
                }
                // The end of a table's cell or row parts words as a line end does (once).
                if (!afterReturn && endsCellOrRow(tag)) buffer[i] = 13;
            } else {
                tag += char(c);
            }
            continue;
        }
        if (inEntity) {
            if (c == ';') {
                inEntity = false;
                buffer[i] = Help_EntityByte(entity);
                if (buffer[i]) toTitle(buffer[i]);
            } else {
                if (entity.size() < 98) entity += char(c);
                buffer[i] = 0;
            }
            continue;
        }
        if (c == '<') {
            inTag = true;
            tag.clear();
            buffer[i] = 0;
        } else if (c == '&') {
            inEntity = true;
            entity.clear();
            buffer[i] = 0;
        } else if (c == 10 && !afterReturn) {
            // A page written with bare line feeds: its line ends part words as a carriage return does (a line
            // feed after a line end, or after a cell's or a row's end, adds nothing).
            buffer[i] = 13;
        } else {
            toTitle(c);
        }
    }
}

// ---- Searching.

namespace {

uint8_t lowerMacRoman(uint8_t c) {
    if (c >= 'A' && c <= 'Z') return uint8_t(c + 32);
    static const uint8_t upper[] = {0x83, 0xE9, 0xE6, 0xE8, 0xCB, 0xE5, 0x80, 0x82, 0x85, 0x86, 0xEB, 0xEC, 0xEF,
                                    0xF4, 0xF3};
    static const uint8_t lower[] = {0x8E, 0x8F, 0x90, 0x91, 0x88, 0x89, 0x8A, 0x8D, 0x9A, 0x9F, 0x94, 0x95, 0x99,
                                    0x9D, 0x9E};
    for (size_t i = 0; i < sizeof upper; ++i)
        if (upper[i] == c) return lower[i];
    return c;
}

// A page byte as it is compared: only A to Z lose their case (so a capital accented letter is never folded).
uint8_t pageFold(uint8_t c, bool caseSensitive, bool accentSensitive) {
    if (!caseSensitive && c >= 'A' && c <= 'Z') c = uint8_t(c + 32);
    if (!accentSensitive) c = Help_AccentRemover(c);
    return c;
}

bool matchesAt(const uint8_t* page, size_t size, size_t p, const std::string& what, bool cs, bool as) {
    size_t i = p;
    bool afterSpace = false;
    for (size_t k = 0; k < what.size();) {
        // Bytes 0 and 10 are nothing; after a matched blank, further blanks are nothing too.
        while (i < size && (page[i] == 0 || page[i] == 10 || (afterSpace && (page[i] == ' ' || page[i] == 13))))
            ++i;
        if (i >= size) return false;
        uint8_t c = page[i] == 13 ? uint8_t(' ') : pageFold(page[i], cs, as);
        const uint8_t w = uint8_t(what[k]);
        if (c == 0xCF && !cs && k + 1 < what.size() && w == 'o' && what[k + 1] == 'e') {
            k += 2;
            ++i;
            afterSpace = false;
            continue;
        }
        if (c != w) return false;
        afterSpace = c == ' ';
        ++k;
        ++i;
    }
    return true;
}

std::string prepared(const std::string& what, bool cs, bool as) {
    std::string w = what;
    for (char& c : w) {
        uint8_t b = uint8_t(c);
        if (!cs) b = lowerMacRoman(b);
        if (!as) b = Help_AccentRemover(b);
        c = char(b);
    }
    return w;
}

}  // namespace

std::vector<size_t> Help_FindInPage(const uint8_t* page, size_t size, const std::string& what, bool cs, bool as) {
    std::vector<size_t> at;
    const std::string w = prepared(what, cs, as);
    if (w.empty()) return at;
    for (size_t p = 0; p < size; ++p) {
        const uint8_t c = page[p];
        if (c == 0 || c == 10 || c == 13) continue;
        if (matchesAt(page, size, p, w, cs, as)) at.push_back(p);
    }
    return at;
}

std::vector<HELPHIT> Help_Search(const std::string& what, bool cs, bool as, size_t maxRows, bool* overflow) {
    std::vector<HELPHIT> hits;
    if (overflow) *overflow = false;
    for (const std::string& name : plat::ListFolder(Help_Folder())) {
        if (name.empty() || name[0] != 'C' || name == kMarkedCopy) continue;
        const std::string path = Help_Folder() + "/" + name;
        std::vector<uint8_t> page;
        int16_t err = 0;
        if (plat::IsFolder(path) || !plat::ReadWholeFile(path, page, &err) || page.size() < what.size()) continue;
        char title[256];
        Help_HtmlToTxt(page.data(), page.size(), title, sizeof title);
        for (size_t at : Help_FindInPage(page.data(), page.size(), what, cs, as)) {
            if (hits.size() >= maxRows) {
                if (overflow) *overflow = true;
                return hits;
            }
            hits.push_back(HELPHIT{name, at, title, Help_WordsAround(page.data(), page.size(), at, what.size())});
        }
    }
    return hits;
}

namespace {

// The text of a stripped page from `start` on, as it reads (blanks, line ends and table cells as one blank, the
// ligature as "oe"), the `length` bytes written from the occurrence at `offset` between two 0xF0 marks; it ends
// once more than `most` bytes are written, or before the page's last byte.
std::string readText(const uint8_t* page, size_t size, size_t start, size_t offset, size_t length, size_t most) {
    std::string out;
    size_t sinceMark = 0;
    bool marking = false;
    uint8_t before = 0;
    for (size_t i = start; i + 1 < size && out.size() <= most; ++i) {
        const uint8_t c = page[i];
        if (i == offset) {
            out += " \xF0";
            marking = true;
            sinceMark = 0;
        }
        const size_t was = out.size();
        if (c == 0 || c == 9 || c == 10 || c == 0x96) continue;
        if (out.empty() && (c == 13 || c == ' ')) continue;
        if (c == ' ') {
            if (before != ' ') out += ' ';
        } else if (c == 13) {
            if (before != ' ') out += ' ';
        } else if (c == 0xCF) {
            out += "oe";
        } else {
            out += char(c);
        }
        before = c;
        if (marking) {
            sinceMark += out.size() - was;
            if (sinceMark >= length) {
                out += '\xF0';
                marking = false;
            }
        }
    }
    return out;
}

}  // namespace

std::string Help_WordsAround(const uint8_t* page, size_t size, size_t offset, size_t length) {
    if (offset >= size) return {};
    // Back to the sentence's start, or five words before the occurrence.
    size_t start = offset, words = 0;
    bool inWord = false;
    while (start > 0) {
        const uint8_t c = page[start - 1];
        if (c == '.' || c == ':') break;
        const bool blank = c == ' ' || c == 13;
        if (blank && inWord && ++words == 5) break;
        if (c != 0 && c != 10) inWord = !blank;
        --start;
    }
    const bool cutBefore = start > 0 && page[start - 1] != '.' && page[start - 1] != ':';
    const std::string read = readText(page, size, start, offset, length, 250);
    // Up to the end of the word that passes 40 bytes after the occurrence, without the marks.
    const size_t found = read.find('\xF0'), ended = read.find('\xF0', found + 1);
    const size_t keep = (ended == std::string::npos ? read.size() : ended) + 40;
    size_t cut = keep < read.size() ? read.find(' ', keep) : std::string::npos;
    std::string text = read.substr(0, cut);
    text.erase(std::remove(text.begin(), text.end(), '\xF0'), text.end());
    text.erase(std::unique(text.begin(), text.end(), [](char a, char b) { return a == ' ' && b == ' '; }), text.end());
    const size_t first = text.find_first_not_of(' ');
    text.erase(0, first == std::string::npos ? text.size() : first);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    const bool more = cut != std::string::npos || read.size() > 250;
    return (cutBefore ? "\xC9" : "") + text + (more ? "\xC9" : "");
}

std::string Help_Preview(const HELPHIT& hit, size_t length) {
    std::vector<uint8_t> page;
    int16_t err = 0;
    if (!plat::ReadWholeFile(Help_Folder() + "/" + plat::SanitizeFileName(hit.file), page, &err) ||
        hit.offset >= page.size())
        return {};
    Help_HtmlToTxt(page.data(), page.size(), nullptr, 0);
    size_t start = hit.offset;
    while (start > 0 && page[start - 1] != '.' && page[start - 1] != ':') --start;
    return readText(page.data(), page.size(), start, hit.offset, length, 990);
}

std::string Help_CreateTemporaryFile(const HELPHIT& hit) {
    std::vector<uint8_t> page;
    int16_t err = 0;
    if (!plat::ReadWholeFile(Help_Folder() + "/" + plat::SanitizeFileName(hit.file), page, &err) ||
        hit.offset > page.size())
        return {};
    // An occurrence that begins with an entity is marked before the entity, not inside it.
    size_t at = hit.offset;
    if (at < page.size() && page[at] == ';')
        for (size_t back = at; back > 0 && at - back < 99; --back)
            if (page[back - 1] == '&') {
                at = back - 1;
                break;
            }
    // The copy lives outside the book: its links and pictures are still found in the book. It scrolls itself to
    // the place found once shown, since viewers given a file on the desktop drop (or refuse) an anchor in its URL.
    const std::string base = "<base href=\"file://" + percentEncoded(Help_Folder()) + "/\">" + kScrollToMark;
    std::string copy(page.begin(), page.begin() + long(at));
    copy = base + copy + kAnchorTag + std::string(page.begin() + long(at), page.end());
    const std::string path = copyFolderFile(kMarkedCopy);
    if (!plat::WriteFileSafely(path, copy.data(), copy.size(), &err)) {
        UTIL_WriteFailedAlert(hwndDraw, "The help page with the place found marked could not be written", err,
                              "Open the page from the help's contents instead.", false);
        return {};
    }
    return path;
}

// ---- The search dialog.

namespace {

bool g_caseSensitive = false, g_accentSensitive = false;
constexpr size_t kMostRows = 500;

struct HelpDialog {
    HWND window = nullptr;
    std::vector<HELPHIT> hits;
    std::string what;  // Mac Roman
    bool autoRun = false;
};

ControlRef control(HWND w, const char (&sig)[5]) { return GrabCRef(w, plat::FourCC(sig), 0); }

std::string shown(const std::string& macRoman) {
    std::string s = macRoman;
    for (char& c : s)
        if (uint8_t(c) == 0xF0) c = '|';  // the marks around the found text
    return UTIL_MacRomanToUtf8(s.c_str());
}

int selectedRow(HelpDialog& d) {
    std::vector<int> rows = plat::ListSelectedRows(control(d.window, "HLST"));
    return rows.empty() || rows[0] >= int(d.hits.size()) ? -1 : rows[0];
}

void preview(HelpDialog& d) {
    const int row = selectedRow(d);
    plat::SetControlText(control(d.window, "HPRV"), row < 0 ? "" : shown(Help_Preview(d.hits[size_t(row)], d.what.size())));
}

void openResult(HelpDialog& d) {
    const int row = selectedRow(d);
    if (row < 0) return;
    const std::string copy = Help_CreateTemporaryFile(d.hits[size_t(row)]);
    if (!copy.empty()) openFile(copy, nullptr);  // the copy scrolls itself to the place found
}

void search(HelpDialog& d) {
    ControlRef list = control(d.window, "HLST");
    d.what = UTIL_Utf8ToMacRoman(plat::GetControlText(control(d.window, "HTXT")));
    while (plat::ListRowCount(list) > 0) plat::ListDeleteRow(list, 0);
    d.hits.clear();
    if (d.what.size() < 2) {
        Sound(2);
        plat::SetKeyboardFocus(d.window, control(d.window, "HTXT"));
        plat::SetControlText(control(d.window, "HPRV"), UTIL_MacRomanToUtf8(LS(102)));
        plat::SetControlText(control(d.window, "HPRG"), "");
        return;
    }
    if (!plat::IsFolder(Help_Folder())) {
        Sound(2);
        MessageBoxText(d.window, UTIL_MacRomanToUtf8(LS(101)) + " " + plat::PathDisplayText(Help_Folder()),
                       UTIL_MacRomanToUtf8(LS(100)), 0x80A1);
        return;
    }
    bool overflow = false;
    d.hits = Help_Search(d.what, g_caseSensitive, g_accentSensitive, kMostRows, &overflow);
    // Each hit by its page's title and the words around it.
    for (const HELPHIT& h : d.hits)
        plat::ListInsertRow(list, -1, {UTIL_MacRomanToUtf8(((h.title.empty() ? h.file : h.title) + " \xD1 " + h.words).c_str())});
    if (overflow) plat::ListInsertRow(list, -1, {UTIL_MacRomanToUtf8(LS(106))});
    char count[128];
    std::snprintf(count, sizeof count, "%zu %s", d.hits.size(), LS(104));
    plat::SetControlText(control(d.window, "HPRG"), UTIL_MacRomanToUtf8(count));
    plat::LogLine("Help search for " + UTIL_MacRomanToUtf8(d.what.c_str()) + ": " + std::to_string(d.hits.size()) +
                  " found");
    for (const HELPHIT& h : d.hits) plat::LogLine("Help found " + h.file + " " + std::to_string(h.offset));
    if (d.hits.empty()) {
        plat::SetControlText(control(d.window, "HPRV"), UTIL_MacRomanToUtf8(LS(99)));
        return;
    }
    plat::ListSetRowSelected(list, 0, true);
    preview(d);
}

plat::OSStatus onEvent(plat::HandlerCall* next, plat::Event& e, void* user) {
    HelpDialog& d = *static_cast<HelpDialog*>(user);
    const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature, 0);
    const uint32_t part = e.value<uint32_t>(plat::kParamControlPart, 0);
    if (sig == plat::FourCC("OK__")) {
        search(d);
    } else if (sig == plat::FourCC("HOPN")) {
        openResult(d);
    } else if (sig == plat::FourCC("HLST")) {
        if (part == plat::kListPartDoubleClick) openResult(d);
        else preview(d);
    } else if (sig == plat::FourCC("HCAS")) {
        g_caseSensitive = plat::GetControlValue(control(d.window, "HCAS")) != 0;
    } else if (sig == plat::FourCC("HACC")) {
        g_accentSensitive = plat::GetControlValue(control(d.window, "HACC")) != 0;
    } else if (sig == plat::FourCC("Canc")) {
        UTIL_EndModalDialog(d.window, 0);
    } else {
        return plat::CallNextEventHandler(next, e);
    }
    return plat::noErr;
}

}  // namespace

int Help_DialogMain(const char* text, int autoRun) {
    HelpDialog d;
    if (!UTIL_GetDialogFromNIB("VRKNib_HelpSearch", "HelpSearch", &d.window)) return 0;
    std::string t = text ? text : "";
    if (t.size() > 255) t.resize(255);
    plat::SetControlText(control(d.window, "HTXT"), t);
    if (autoRun) g_caseSensitive = g_accentSensitive = false;
    plat::SetControlValue(control(d.window, "HCAS"), g_caseSensitive ? 1 : 0);
    plat::SetControlValue(control(d.window, "HACC"), g_accentSensitive ? 1 : 0);
    plat::InstallEventHandler(plat::GetWindowEventTarget(d.window), {{plat::kEventClassControl, plat::kEventControlHit}},
                              onEvent, &d);
    if (autoRun) {
        search(d);
        // One result or none: opened at once, and the dialog never shows.
        if (d.hits.size() <= 1) {
            openResult(d);
            if (d.hits.empty()) MessageBox(hwndDraw, filled(3840, d.what.c_str()).c_str(), LS(99), 0xA1);
            DialogItems_Forget(d.window);
            plat::DisposeWindow(d.window);
            return 0;
        }
    }
    if (hwndDraw) CenterDialog(d.window, hwndDraw);
    plat::SetKeyboardFocus(d.window, control(d.window, "HTXT"));
    UTIL_ShowModalDialog(d.window, true);
    UTIL_CloseModalDialog(d.window, true);
    return 0;
}

// ---- The commands.

namespace {

int32_t helpIndex(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    Help_OpenPage("HelpCenter1.htm", nullptr);
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

int32_t helpSearch(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    Help_DialogMain("", 0);
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

// Help on the last tooltip: the help searched for its name at once.
int32_t helpOnTip(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    if (!szLastToolTip[0]) {
        MessageBox(hwndDraw, LS(3841), "", 0xA1);
        return Command_Finish(call, CommandOutcome::Acted);
    }
    Help_DialogMain(UTIL_MacRomanToUtf8(szLastToolTip).c_str(), 1);
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

}  // namespace

void Command_InstallHelpHandlers() {
    Command_SetHandler(535, helpIndex);
    Command_SetHandler(536, helpSearch);
    Command_SetHandler(645, helpOnTip);
}
