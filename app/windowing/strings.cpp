// Localised strings, string helpers, number formatting and parsing.
#include "windowing/strings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/system.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "shell/metrics.h"

// A ring of seven results shared by LS, LS800, _ParamText and _ParamTextWithCR. A returned pointer
// keeps its text through six further calls of these functions; the seventh writes over it, so a
// text needed for longer must be copied.
char szString[7][512];
// Starts on the last slot, so that the first NextSlot wraps round to slot 0.
int iString = 6;

namespace {

const char kDubiousString[] = "Dubious string";

char* NextSlot() {
    iString = iString >= 6 ? 0 : iString + 1;
    return szString[iString];
}

// The bundle's table files: table 128 is the general table, 800 the status-bar texts, 129 the unit names.
std::string TableFileName(unsigned table) {
    switch (table) {
        case 128: return "Localizable";
        case 800: return "StatusBar";
        case 129: return "UnitNames";
        default: return std::to_string(table);
    }
}

// Judges the form alone: each lead byte must be followed by its number of continuation bytes, and
// a sequence cut off at the end is refused. An empty text passes.
bool ValidUtf8(const std::string& s) {
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = (unsigned char)s[i];
        if (c < 0x80) {
            i++;
            continue;
        }
        // The top bits of the lead byte give the count of bytes to follow: 0xC3 >> 5 is 6, so one.
        // A continuation byte standing where a lead byte belongs (0x80 to 0xBF) matches none and
        // gives -1.
        int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0) return false;
        for (int k = 1; k <= extra; k++)
            if (i + k >= n || (((unsigned char)s[i + k]) >> 6) != 2) return false;
        i += size_t(extra) + 1;
    }
    return true;
}

// Copies a UTF-8 text cut at a character boundary to at most `max` bytes.
void CopyUtf8Cut(const std::string& s, char* destination, size_t max) {
    // The destination needs max + 1 bytes. With the bytes 61 C3 A9 and max 2, the cut would fall
    // before A9, a continuation byte, so n steps back to 1 and only the "a" is kept.
    size_t n = s.size() < max ? s.size() : max;
    while (n > 0 && n < s.size() && (((unsigned char)s[n]) >> 6) == 2) n--;
    std::memcpy(destination, s.data(), n);
    destination[n] = 0;
}

// Looks a string up, with its own number as the default, into a zero-terminated Mac Roman text.
void LookUp(unsigned table, unsigned number, char* destination, int size) {
    std::string utf8;
    if (!plat::BundleString(TableFileName(table), int(number), utf8)) utf8 = std::to_string(number);
    UTIL_CFStringGetCString(utf8, destination, size);
}

// Lower case of a Mac Roman character (ASCII and the accented Latin letters).
unsigned char LowerMacRoman(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return (unsigned char)(c + 32);
    if (c < 0x80) return c;
    uint32_t u = plat::MacRomanToUnicode(c);
    uint32_t l = u;
    // In this Unicode range a capital stands 0x20 below its small letter (0xC4 to 0xE4); 0xD7 is
    // the multiplication sign and has none. The two letters after it lie outside that pattern.
    if ((u >= 0xC0 && u <= 0xDE && u != 0xD7)) l = u + 0x20;
    else if (u == 0x152) l = 0x153;
    else if (u == 0x178) l = 0xFF;
    if (l == u) return c;
    int m = plat::UnicodeToMacRoman(l);
    // A small letter without a Mac Roman code leaves the character as it was.
    return m < 0 ? c : (unsigned char)m;
}

// Appends to a bounded output (at most 511 characters).
struct Bounded {
    char* out;
    size_t n = 0;
    // One less than a slot of szString, which leaves room for the closing zero; characters past it
    // are dropped silently.
    static constexpr size_t kMax = 511;
    void Put(char c) {
        if (n < kMax) out[n++] = c;
    }
    void Put(const char* s) {
        while (*s) Put(*s++);
    }
};

// One pass over the template: each present text replaces the first occurrence of its placeholder; the
// substituted texts are not searched again. With `withCR`, the first line break written as the two characters
// backslash and "n" becomes a carriage return; later ones and line feeds stay as they are.
char* Substitute(const char* tmpl, const char* const* texts, int count, bool withCR) {
    bool used[5] = {false, false, false, false, false};
    char* slot = NextSlot();
    Bounded b{slot};
    if (!tmpl) tmpl = "";
    for (const char* p = tmpl; *p; p++) {
        // A mark with a null text, a repeated mark or a digit not below count is copied as it
        // stands: "^0 of ^1, ^0" with "a" and "b" gives "a of b, ^0".
        if (p[0] == '^' && p[1] >= '0' && p[1] < '0' + count) {
            int i = p[1] - '0';
            if (texts[i] && !used[i]) {
                used[i] = true;
                b.Put(texts[i]);
                p++;
                continue;
            }
        }
        b.Put(*p);
    }
    slot[b.n] = 0;
    // Then the first backslash and "n" of the result, only that one, becomes a carriage return.
    if (withCR)
        if (char* at = std::strstr(slot, "\\n")) {
            *at = '\r';
            // Closes the gap of one character; the + 1 moves the closing zero along.
            std::memmove(at + 1, at + 2, std::strlen(at + 2) + 1);
        }
    return slot;
}

// Locale-independent fixed notation.
std::string Fixed(double value, int decimals) {
    char buffer[400];
    // A negative count means six decimals, which the imperial form relies on when it passes a
    // precision of -1.
    if (decimals < 0) decimals = 6;
    auto r = std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::fixed, decimals);
    // A result too long for the buffer gives "0" instead of a cut number.
    if (r.ec != std::errc()) return "0";
    *r.ptr = 0;
    return buffer;
}

// The one result buffer of FieldFloatText and FloatToString: the next call of either replaces the
// text, so two numbers in one message need a copy of the first.
char szTemp[100];

void StoreTemp(const std::string& s) {
    std::snprintf(szTemp, sizeof szTemp, "%s", s.c_str());
}

}  // namespace

// Tries Mac Roman first, then the UTF-8 bytes cut at a character boundary, and for malformed input
// writes the fixed text and answers false. True therefore doesn't tell which encoding the
// destination holds. The size counts the closing zero.
bool UTIL_CFStringGetCString(const std::string& utf8, char* destination, int size, int) {
    if (!destination || size <= 0) return false;
    std::string macRoman;
    if (ValidUtf8(utf8) && plat::Utf8ToMacRoman(utf8, macRoman)) {
        size_t n = macRoman.size() < size_t(size - 1) ? macRoman.size() : size_t(size - 1);
        std::memcpy(destination, macRoman.data(), n);
        destination[n] = 0;
        return true;
    }
    if (ValidUtf8(utf8)) {
        CopyUtf8Cut(utf8, destination, size_t(size - 1));
        return true;
    }
    std::snprintf(destination, size_t(size), "%s", kDubiousString);
    return false;
}

std::string UTIL_MacRomanToUtf8(const char* macRoman) { return plat::MacRomanToUtf8(macRoman ? macRoman : ""); }

namespace {

// A program's text (Mac Roman) with "^0".."^(count - 1)" replaced by texts as written (UTF-8), in one pass (each
// placeholder's first place takes its text, which is not looked into again); the whole in UTF-8. With `withCR` the
// result's first "\\n" (backslash and n) then becomes a carriage return.
std::string ShownSubstitute(const char* tmpl, const std::string* const* given, int count, bool withCR) {
    // Only the template is converted, before the insertion, because the given texts are UTF-8
    // already. The marks are plain ASCII, so the byte-wise search can't match inside a longer
    // character.
    const std::string text = UTIL_MacRomanToUtf8(tmpl);
    bool used[5] = {};
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const int k = text[i] == '^' && i + 1 < text.size() ? text[i + 1] - '0' : -1;
        if (k >= 0 && k < count && given[k] && !used[k]) {
            out += *given[k];
            used[k] = true;
            ++i;
        } else {
            out += text[i];
        }
    }
    if (withCR)
        if (const size_t at = out.find("\\n"); at != std::string::npos) out.replace(at, 2, "\r");
    return out;
}

}  // namespace

std::string UTIL_ShownParamText(const char* tmpl, const std::string& p0, const std::string* p1, const std::string* p2) {
    // A null p1 or p2 leaves its mark visible in the result.
    const std::string* given[3] = {&p0, p1, p2};
    return ShownSubstitute(tmpl, given, 3, false);
}

std::string UTIL_ShownParamTextWithCR(const char* tmpl, const std::vector<std::string>& texts) {
    const std::string* given[5] = {};
    // Texts past the fifth are ignored. The count also bounds the marks: with two texts, "^2"
    // stays as written.
    const int count = int(std::min<size_t>(texts.size(), 5));
    for (int k = 0; k < count; ++k) given[k] = &texts[size_t(k)];
    return ShownSubstitute(tmpl, given, count, true);
}

std::string UTIL_Utf8ToMacRoman(const std::string& utf8) {
    std::string out;
    plat::Utf8ToMacRoman(utf8, out);
    return out;
}

namespace {

char* RingLookUp(unsigned table, int number) {
    char* slot = NextSlot();
    char text[300];
    LookUp(table, unsigned(number), text, sizeof text);
    std::snprintf(slot, 512, "%s", text);
    return slot;
}

}  // namespace

char* LS(int number) { return RingLookUp(128, number); }

char* LS800(int number) { return RingLookUp(800, number); }

// The destination must hold 255 bytes. Both numbers are taken as unsigned 16-bit values, so -1
// asks for 65535, and the answer is 1 whether or not the string was found.
int UTIL_GetIndexedC_String(int16_t table, int16_t number, char* destination) {
    LookUp(uint16_t(table), uint16_t(number), destination, 255);
    return 1;
}

char* _ParamText(const char* tmpl, const char* p0, const char* p1, const char* p2, const char* p3) {
    const char* texts[4] = {p0, p1, p2, p3};
    return Substitute(tmpl, texts, 4, false);
}

char* _ParamTextWithCR(const char* tmpl, const char* p0, const char* p1, const char* p2, const char* p3,
                       const char* p4) {
    const char* texts[5] = {p0, p1, p2, p3, p4};
    return Substitute(tmpl, texts, 5, true);
}

// Answers equal (0) or different (1) and gives no order, so it can't serve for sorting. A null
// pointer equals only another null pointer.
int _stricmp(const char* a, const char* b) {
    if (!a || !b) return a == b ? 0 : 1;
    for (;; a++, b++) {
        if (LowerMacRoman((unsigned char)*a) != LowerMacRoman((unsigned char)*b)) return 1;
        if (!*a) return 0;
    }
}

// Compares zero-padded copies of at most 254 characters, so a difference further on goes unseen,
// and a text that ends early differs from a longer one. Null counts as an empty text here, unlike
// in _stricmp; a difference is -1 whichever text is greater.
int _strnicmp(const char* a, const char* b, size_t n) {
    char x[255] = {0}, y[255] = {0};
    std::snprintf(x, sizeof x, "%s", a ? a : "");
    std::snprintf(y, sizeof y, "%s", b ? b : "");
    if (n > sizeof x) n = sizeof x;
    for (size_t i = 0; i < n; i++)
        if (LowerMacRoman((unsigned char)x[i]) != LowerMacRoman((unsigned char)y[i])) return -1;
    return 0;
}

char* UTIL_PtoCstr(unsigned char* s) {
    unsigned n = s[0];
    // Source and target overlap, hence memmove. The length byte's place makes room for the closing
    // zero, so the text needs no extra space.
    std::memmove(s, s + 1, n);
    s[n] = 0;
    return reinterpret_cast<char*>(s);
}

// Converts in place and cuts at 255, the most a length byte can say. The closing zero is
// overwritten or left outside the length, so the result must no longer be read as a C string.
unsigned char* UTIL_CtoPstr(char* s) {
    size_t n = std::strlen(s);
    if (n > 255) n = 255;
    std::memmove(s + 1, s, n);
    s[0] = char(n);
    return reinterpret_cast<unsigned char*>(s);
}

// The destination needs one byte more than the length, up to 256.
void UTIL_PtoOtherCstr(const unsigned char* s, char* destination) {
    unsigned n = s[0];
    std::memmove(destination, s + 1, n);
    destination[n] = 0;
}

void UTIL_CtoOtherPstr(const char* s, unsigned char* destination) {
    size_t n = std::strlen(s);
    if (n > 255) n = 255;
    std::memmove(destination + 1, s, n);
    destination[0] = (unsigned char)n;
}

// Writes at most 255 units, one for each Mac Roman character, and no closing zero: the length is
// the only end mark.
void UTIL_CtoUnicode(const char* s, uint16_t* length, char16_t* units) {
    uint16_t n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p && n < 255; p++)
        units[n++] = char16_t(plat::MacRomanToUnicode(*p));
    *length = n;
}

// The destination must hold length + 1 bytes (256 at most), and each of the three outcomes below
// stays within that.
void UTIL_UnicodeToC(uint16_t length, const char16_t* units, char* destination) {
    if (length > 255) length = 255;
    std::string out;
    bool macRoman = true;
    for (uint16_t i = 0; i < length && macRoman; i++) {
        // Half of a surrogate pair is no character by itself, and a zero unit would end the C
        // string early; either one gives up the Mac Roman form for the whole text.
        int m = (units[i] >= 0xD800 && units[i] < 0xE000) ? -1 : plat::UnicodeToMacRoman(units[i]);
        if (m < 0 || m == 0) macRoman = false;
        else out.push_back(char(m));
    }
    if (macRoman) {
        std::memcpy(destination, out.data(), out.size());
        destination[out.size()] = 0;
        return;
    }
    std::string utf8 = plat::Utf16ToUtf8(std::u16string(units, length));
    // UTF-8 is taken only if it fits the same space. Two Japanese characters need 6 bytes but have
    // room for 2, so the fixed text is written instead, itself cut to "Du".
    if (utf8.size() <= length && ValidUtf8(utf8)) {
        std::memcpy(destination, utf8.data(), utf8.size());
        destination[utf8.size()] = 0;
        return;
    }
    std::snprintf(destination, size_t(length) + 1, "%s", kDubiousString);
}

int ftoi(float value) {
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. Values past the range of int are
    // held at its ends, since converting them directly is undefined.
    double r = std::round(double(value));
    if (r >= 2147483647.0) return 2147483647;
    if (r <= -2147483648.0) return -2147483647 - 1;
    return int(r);
}

namespace {

// The metric form of a float: at most `significant` significant digits; `precision` decimals (-1: as many as the
// digits allow, without the zeros after them). With `trimBeyond`, a precision past the digits a float holds takes the
// meaningful ones only, without the zeros after them.
std::string metricText(float value, int precision, int significant, bool trimBeyond) {
    double a = std::fabs(double(value));
    // Counts the digits before the point; 0.5 counts as one. From 1e15 on the count is fixed at
    // 16, which leaves no decimals and avoids a conversion that could overflow.
    int d = a >= 1e15 ? 16 : int(std::to_string((long long)a).size());
    // The decimals still allowed: 12.345 with 8 significant digits has d = 2 and a budget of 6, so
    // it is written as 12.345000 and trimmed to 12.345.
    int budget = significant - d < 0 ? 0 : significant - d;
    if (precision == -1 || (trimBeyond && precision > budget)) {
        std::string text = Fixed(value, budget);
        // Zeros are removed only behind a point; otherwise 100 would become 1.
        if (text.find('.') != std::string::npos) {
            while (!text.empty() && text.back() == '0') text.pop_back();
            if (!text.empty() && text.back() == '.') text.pop_back();
        }
        return text;
    }
    int decimals = precision < 0 ? 0 : precision;
    if (decimals > budget) decimals = budget;
    return Fixed(value, decimals);
}

}  // namespace

char* FieldFloatText(float value, uint8_t unitFlag, int precision) {
    // The imperial form and the non-finite values are left to FloatToString, which uses the same
    // result buffer.
    if (!std::isfinite(value) || (unitFlag == 1 && !bMetricDisplay)) return FloatToString(value, unitFlag, precision);
    // A float holds seven significant digits: the eighth would show its rounding (2.4749999 for 2.475).
    StoreTemp(metricText(value, precision, 7, true));
    return szTemp;
}

char* FloatToString(float value, uint8_t unitFlag, int precision) {
    if (!std::isfinite(value)) {
        StoreTemp(std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf");
        return szTemp;
    }
    // Only a unitFlag of 1 marks a value that follows the imperial setting; others take the metric
    // form.
    if (unitFlag != 1 || bMetricDisplay) {
        StoreTemp(metricText(value, precision, 8, false));
        return szTemp;
    }

    // Imperial form: inches, or feet when bFootInchType is 1.
    bool feetMode = bFootInchType == 1;
    // The factor turns model units into centimetres, which are then divided by the centimetres in
    // a foot or an inch.
    double v = double(value) * double(flCurrentModelUnitToCm) / (feetMode ? 30.48 : 2.54);
    const char inchMark = '"', footMark = '\'';
    if (bDecimalFract == 1) {
        StoreTemp(Fixed(v, precision) + (feetMode ? footMark : inchMark));
        return szTemp;
    }
    // Rounds before whole and fraction are split, so that 2.9999999 counts as 3 and not as 2 with
    // a remainder.
    v = std::strtod(Fixed(v, precision).c_str(), nullptr);
    double a = std::fabs(v);
    long long feet = 0;
    if (feetMode) {
        feet = (long long)a;
        // The remainder of a foot in inches: 5.5 feet gives 5 and 6.
        a = (a - double(feet)) * 12;
    }
    long long inches = (long long)a;
    int den = iFractInchPrecision > 0 ? iFractInchPrecision : 1;
    // Rounds to the nearest fraction: a remainder of 0.75 with a denominator of 16 gives
    // int(12.5), so 12/16, which the loop below halves to 3/4.
    int num = int(float(den) * float(a - double(inches)) + 0.5f);
    // A fraction rounded up to a whole carries on: 5 feet 11.99 inches in sixteenths gives 16/16,
    // then 12 inches, then 6 feet.
    if (num >= den) {
        inches += 1;
        num = 0;
        if (feetMode && inches >= 12) {
            inches = 0;
            feet += 1;
        }
    } else {
        while (num != 0 && num % 2 == 0 && den % 2 == 0) {
            num /= 2;
            den /= 2;
        }
    }
    std::string text;
    // Tested after rounding, so a tiny negative length shows as zero without a minus sign.
    if (feet == 0 && inches == 0 && num == 0) {
        text = std::string("0") + inchMark;
    } else {
        if (v < 0) text += "-";
        // Examples: 5.5 feet gives 5' 6" and 5.125 feet gives 5' 1 1/2". A text ending in whole
        // feet or whole inches keeps a space at its end, which matters when texts are compared.
        if (feet != 0) text += std::to_string(feet) + footMark + " ";
        if (inches != 0) text += std::to_string(inches);
        if (inches != 0 && num != 0) text += " ";
        if (inches != 0 && num == 0) text += std::string(1, inchMark) + " ";
        if (num != 0) text += std::to_string(num) + "/" + std::to_string(den) + inchMark;
    }
    StoreTemp(text);
    return szTemp;
}

// Keeps the sign and leaves 360 itself alone: 370 gives 10, 360 stays 360, -370 gives -10 and -360
// gives 0. Infinities and NaN come back unchanged.
float UTIL_Modulo360(float angle) {
    if (!std::isfinite(angle)) return angle;
    // Large angles go through fmod because the loops would run very long, and for a big enough
    // float subtracting 360 no longer changes the value, so they would never end.
    if (std::fabs(angle) > 1e7f) angle = std::fmod(angle, 360.0f);
    if (angle < 0) {
        while (angle <= -360) angle += 360;
    } else {
        while (angle > 360) angle -= 360;
    }
    return angle;
}

namespace {

constexpr char kIgnored = 1;  // a character that the lenient parse replaced

// Validates with the strict rules (ignored characters pass), then converts the number at the start.
bool ParseNumber(const char* text, float* destination) {
    // Counts digits, signs and separators alike, so a sign or a space is accepted only before all
    // of them: " -5" passes, while "5-", "- 5" and "1 000" are refused.
    int significant = 0;
    bool separator = false;
    for (const char* p = text; *p; p++) {
        char c = *p;
        if (c >= '0' && c <= '9') {
            significant++;
        } else if (c == '+' || c == '-') {
            if (significant > 0) return false;
            significant++;
        } else if (c == ',' || c == '.') {
            // Comma and point both serve as the decimal separator and only one may occur, so
            // "1,234.5" is refused.
            if (separator) return false;
            separator = true;
            significant++;
        } else if (c == ' ') {
            if (significant > 0) return false;
        } else if (c != kIgnored) {
            return false;
        }
    }
    const char* p = text;
    while (*p == ' ' || *p == kIgnored) p++;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        p++;
    }
    std::string number;
    // Stops at the first other character. In the lenient parse "12cm" gives 12 and "3x4" gives 3;
    // the digits after the gap are not joined on.
    for (; *p; p++) {
        if (*p >= '0' && *p <= '9') number.push_back(*p);
        else if (*p == ',' || *p == '.') number.push_back('.');
        else break;
    }
    double value = 0;
    // A text without digits, even an empty one, gives 0 and still answers true. Otherwise a bare
    // point at either end is tidied: "5." becomes "5" and ",5" becomes "0.5".
    if (!number.empty() && number != ".") {
        if (number.back() == '.') number.pop_back();
        if (number.front() == '.') number.insert(number.begin(), '0');
        // from_chars ignores the locale and accepts no plus sign, which is why the sign was taken
        // off before.
        std::from_chars(number.data(), number.data() + number.size(), value);
    }
    *destination = float(negative ? -value : value);
    return true;
}

}  // namespace

bool MyAtof(const char* text, float* destination) {
    if (!text) return false;
    // The marker character would pass ParseNumber as ignorable, so a text that already contains it
    // is refused here to keep this parse strict.
    for (const char* p = text; *p; p++)
        if (*p == kIgnored) return false;
    return ParseNumber(text, destination);
}

bool MyAtofWithNUmericExtract(const char* text, float* destination) {
    if (!text) return false;
    char copy[500];
    // Works on a copy of at most 499 characters, which leaves the caller's text unchanged.
    std::snprintf(copy, sizeof copy, "%s", text);
    for (char* p = copy; *p; p++) {
        char c = *p;
        // Foreign characters are marked instead of removed, so that digits on either side of them
        // don't run together. Spaces are kept and still follow the strict rule: "12 cm" fails
        // where "12cm" gives 12.
        if (c == ',') *p = '.';
        else if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == ' ')) *p = kIgnored;
    }
    return ParseNumber(copy, destination);
}
