// Text encodings: the program's own char strings are Mac Roman; the screen and the file system speak UTF-8.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

std::string MacRomanToUtf8(const std::string& macRoman);
// Characters Mac Roman cannot hold become `replacement`; answers false when any was replaced.
bool Utf8ToMacRoman(const std::string& utf8, std::string& outMacRoman, char replacement = '?');
std::u16string Utf8ToUtf16(const std::string& utf8);
std::string Utf16ToUtf8(const std::u16string& utf16);
// The Unicode code point of a Mac Roman byte, and back (-1 when Mac Roman has no such character).
uint32_t MacRomanToUnicode(uint8_t c);
int UnicodeToMacRoman(uint32_t codePoint);

}  // namespace plat
