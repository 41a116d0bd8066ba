// Mac Roman, UTF-8 and UTF-16 conversions with our own tables (no toolkit codec knows Mac Roman).
#include "platform/text.h"

#include <algorithm>

namespace plat {

namespace {

// Unicode code points of Mac Roman 0x80..0xFF (0xDB is the euro sign).
const uint16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at i; malformed bytes give U+FFFD and advance by one.
uint32_t nextUtf8(const std::string& s, size_t& i) {
    uint8_t c = uint8_t(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        uint8_t d = uint8_t(s[i + k]);
        if ((d >> 6) != 2) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    i += len;
    return cp;
}

// The code point of the well-formed UTF-8 sequence at i, i moved past it; -1, i unchanged, when the byte at i begins
// none (a stray byte, a sequence cut short, a long form, a surrogate).
int32_t wellFormedUtf8(const std::string& s, size_t& i) {
    size_t j = i;
    const uint32_t cp = nextUtf8(s, j);
    std::string back;
    appendUtf8(back, cp);
    if ((cp >= 0xD800 && cp < 0xE000) || cp > 0x10FFFF || s.compare(i, j - i, back) != 0) return -1;
    i = j;
    return int32_t(cp);
}

}  // namespace

std::string PathDisplayText(const std::string& bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size();) {
        const int32_t cp = wellFormedUtf8(bytes, i);
        if (cp >= 0) {
            appendUtf8(out, uint32_t(cp));
        } else {
            const uint8_t b = uint8_t(bytes[i++]);
            appendUtf8(out, b >= 0xA0 ? b : 0xFFFD);
        }
    }
    return out;
}

bool IsWellFormedUtf8(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();)
        if (wellFormedUtf8(bytes, i) < 0) return false;
    return true;
}

std::string StoredNameToUtf8(const std::string& stored) {
    return IsWellFormedUtf8(stored) ? stored : MacRomanToUtf8(stored);
}

size_t StoreUtf8Name(char* dest, size_t size, const std::string& utf8) {
    if (size == 0) return 0;
    const std::string kept = CutUtf8(utf8, size - 1);
    std::memset(dest, 0, size);
    std::memcpy(dest, kept.data(), kept.size());
    return kept.size();
}

std::string StoredFieldToUtf8(const char* field, size_t size) {
    return field ? StoredNameToUtf8(std::string(field, strnlen(field, size))) : std::string();
}

std::string CutUtf8(const std::string& utf8, size_t bytes) {
    size_t n = std::min(utf8.size(), bytes);
    while (n > 0 && n < utf8.size() && (uint8_t(utf8[n]) & 0xC0) == 0x80) --n;
    return utf8.substr(0, n);
}

std::string CutStoredName(const std::string& stored, size_t bytes) {
    return IsWellFormedUtf8(stored) ? CutUtf8(stored, bytes) : stored.substr(0, bytes);
}

namespace {
const char kUtf8Mark[] = "\xEF\xBB\xBF";
}  // namespace

std::string StoreUtf8Text(const std::string& utf8) {
    std::string macRoman;
    if (Utf8ToMacRoman(utf8, macRoman) && MacRomanToUtf8(macRoman) == utf8) return macRoman;
    return kUtf8Mark + utf8;
}

std::string StoredTextToUtf8(const std::string& stored) {
    if (stored.compare(0, 3, kUtf8Mark) == 0) return stored.substr(3);
    return MacRomanToUtf8(stored);
}

std::string FirstLetters(const std::string& utf8, size_t letters) {
    size_t end = 0, n = 0;
    for (; end < utf8.size(); ++end)
        if ((uint8_t(utf8[end]) & 0xC0) != 0x80 && n++ == letters) break;
    return utf8.substr(0, end);
}

size_t LetterCount(const std::string& utf8) {
    size_t n = 0;
    for (char c : utf8) n += (uint8_t(c) & 0xC0) != 0x80;
    return n;
}

std::u16string PathBytesToUtf16(const std::string& bytes) {
    std::u16string out;
    for (size_t i = 0; i < bytes.size();) {
        const int32_t cp = wellFormedUtf8(bytes, i);
        if (cp < 0) {
            out += char16_t(0xDC00 + uint8_t(bytes[i++]));
        } else if (cp >= 0x10000) {
            out += char16_t(0xD800 + ((cp - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

std::string PathBytesFromUtf16(const std::u16string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const uint32_t u = s[i];
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xDC80 && u < 0xDD00) {
            out += char(u - 0xDC00);  // a byte kept as it was
        } else if (u >= 0xD800 && u < 0xE000) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

uint32_t MacRomanToUnicode(uint8_t c) { return c < 0x80 ? c : kMacRomanHigh[c - 0x80]; }

int UnicodeToMacRoman(uint32_t cp) {
    if (cp < 0x80) return int(cp);
    for (int i = 0; i < 128; ++i)
        if (kMacRomanHigh[i] == cp) return 0x80 + i;
    if (cp == 0x00A4) return 0xDB;  // the currency sign of older tables
    return -1;
}

std::string MacRomanToUtf8(const std::string& macRoman) {
    std::string out;
    out.reserve(macRoman.size());
    for (char c : macRoman) appendUtf8(out, MacRomanToUnicode(uint8_t(c)));
    return out;
}

bool Utf8ToMacRoman(const std::string& utf8, std::string& out, char replacement) {
    out.clear();
    out.reserve(utf8.size());
    bool exact = true;
    for (size_t i = 0; i < utf8.size();) {
        int m = UnicodeToMacRoman(nextUtf8(utf8, i));
        if (m < 0) {
            out += replacement;
            exact = false;
        } else {
            out += char(m);
        }
    }
    return exact;
}

std::u16string Utf8ToUtf16(const std::string& utf8) {
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = nextUtf8(utf8, i);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += char16_t(0xD800 | (cp >> 10));
            out += char16_t(0xDC00 | (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

std::string Utf16ToUtf8(const std::u16string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t cp = s[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        appendUtf8(out, cp);
    }
    return out;
}

}  // namespace plat
