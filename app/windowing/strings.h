// Localised strings by number, length-prefixed / C / UTF-16 string helpers, template substitution, case-insensitive
// comparison, number formatting for fields and strict number parsing.
//
// Texts are 8-bit Mac Roman. LS, LS800, _ParamText and _ParamTextWithCR return one of seven rotating
// 512-byte buffers: a returned text stays intact through six further such calls; use it at once or copy it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>


extern char szString[7][512];
extern int iString;  // slot written last (starts at 6)

char* LS(int number);              // table 128
char* LS800(int number);           // table 800 (status-bar texts)
// String of any table, by numbers, into a caller buffer of 255 bytes; always 1.
int UTIL_GetIndexedC_String(int16_t table, int16_t number, char* destination);

// A platform text (UTF-8) into a zero-terminated 8-bit text of at most size - 1 bytes: Mac Roman when every
// character has one, else the UTF-8 bytes; "Dubious string" (cut to the size) and false when neither works.
bool UTIL_CFStringGetCString(const std::string& utf8, char* destination, int size, int preferredEncoding = 0);
// Mac Roman <-> UTF-8 of zero-terminated texts.
std::string UTIL_MacRomanToUtf8(const char* macRoman);
// A text of the program's (Mac Roman) with "^0" replaced by a name or path as written (UTF-8): the whole in UTF-8;
// "^1" and "^2" too when p1 and p2 are given.
std::string UTIL_ShownParamText(const char* tmplMacRoman, const std::string& p0Utf8, const std::string* p1Utf8 = nullptr,
                                const std::string* p2Utf8 = nullptr);
// The same with up to five texts as written ("^0".."^4"), the result's first "\\n" made a carriage return, as
// _ParamTextWithCR does for the program's own texts.
std::string UTIL_ShownParamTextWithCR(const char* tmplMacRoman, const std::vector<std::string>& textsUtf8);
std::string UTIL_Utf8ToMacRoman(const std::string& utf8);

// "^0".."^3" (and "^4") replaced by the texts that are present, in one pass over the template (a placeholder
// that a substituted text contains is not replaced again); _ParamTextWithCR then turns the first "\n" (backslash
// and n) into a carriage return.
char* _ParamText(const char* tmpl, const char* p0, const char* p1 = nullptr, const char* p2 = nullptr,
                 const char* p3 = nullptr);
char* _ParamTextWithCR(const char* tmpl, const char* p0, const char* p1 = nullptr, const char* p2 = nullptr,
                       const char* p3 = nullptr, const char* p4 = nullptr);
inline char* ParamText(const char* tmpl, const char* p0, const char* p1 = nullptr, const char* p2 = nullptr,
                       const char* p3 = nullptr) {
    return _ParamText(tmpl, p0, p1, p2, p3);
}
inline char* ParamTextWithCR(const char* tmpl, const char* p0, const char* p1 = nullptr, const char* p2 = nullptr,
                             const char* p3 = nullptr, const char* p4 = nullptr) {
    return _ParamTextWithCR(tmpl, p0, p1, p2, p3, p4);
}

int _stricmp(const char* a, const char* b);              // 0 when equal ignoring case, 1 otherwise
int _strnicmp(const char* a, const char* b, size_t n);   // 0 when the first n characters match ignoring case

// Length-prefixed strings hold at most 255 characters.
char* UTIL_PtoCstr(unsigned char* s);                      // in place
unsigned char* UTIL_CtoPstr(char* s);                      // in place; a longer text is cut to 255
void UTIL_PtoOtherCstr(const unsigned char* s, char* destination);
void UTIL_CtoOtherPstr(const char* s, unsigned char* destination);

// Counted UTF-16 names (file names): Mac Roman to UTF-16, at most 255 characters, and back (the destination holds
// length + 1 bytes).
void UTIL_CtoUnicode(const char* s, uint16_t* length, char16_t* units);
void UTIL_UnicodeToC(uint16_t length, const char16_t* units, char* destination);

int ftoi(float value);                           // nearest, halves away from zero
// Field text of a number: decimal form (at most eight significant digits; precision -1 the shortest form), or,
// with unitFlag 1 and metric display off, feet / inches with fractions. One static buffer of 100 bytes.
char* FloatToString(float value, uint8_t unitFlag, int precision);
// The same for a field the user reads and types over: the seven significant digits a float holds, no more (no
// rounding noise, "2.475" and not "2.4749999"), and past them no trailing zeros. Files keep FloatToString's form.
char* FieldFloatText(float value, uint8_t unitFlag, int precision);
float UTIL_Modulo360(float angle);
bool MyAtof(const char* text, float* destination);
bool MyAtofWithNUmericExtract(const char* text, float* destination);
