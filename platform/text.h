// Text encodings: the program's own char strings are Mac Roman; the screen and the file system speak UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace plat {

std::string MacRomanToUtf8(const std::string& macRoman);
// Characters Mac Roman cannot hold become `replacement`; answers false when any was replaced.
bool Utf8ToMacRoman(const std::string& utf8, std::string& outMacRoman, char replacement = '?');
std::u16string Utf8ToUtf16(const std::string& utf8);
std::string Utf16ToUtf8(const std::u16string& utf16);

// File and folder names are the file system's bytes, most often UTF-8 but not always (a name made under a Latin-1
// locale, say). They are carried as they are; these turn them into a text to show and into the program's UTF-16
// names without losing a byte.
// The name as the user reads it: well-formed UTF-8 as it is, any other byte as the Latin-1 letter it most likely
// stood for.
std::string PathDisplayText(const std::string& bytes);
// UTF-16 of the name, a byte that is no part of well-formed UTF-8 kept as the lone surrogate U+DC00 + byte; and
// back, so that PathBytesFromUtf16(PathBytesToUtf16(b)) == b for any bytes b.
std::u16string PathBytesToUtf16(const std::string& bytes);
std::string PathBytesFromUtf16(const std::u16string& utf16);
// True when every byte belongs to a well-formed UTF-8 sequence (the empty text is).
bool IsWellFormedUtf8(const std::string& bytes);
// A name or path a record holds, as UTF-8: records written now hold the file system's bytes, older ones the Mac Roman
// text. Well-formed UTF-8 is taken as written; any other text was an old record's and is read as Mac Roman.
std::string StoredNameToUtf8(const std::string& stored);
// A name as a record stores it: the UTF-8 as written into the field `dest` of `size` bytes, cut to size - 1 bytes
// between two letters (never inside one) and the rest of the field zeroed. Answers the bytes kept.
size_t StoreUtf8Name(char* dest, size_t size, const std::string& utf8);
// A stored name cut to at most `bytes` bytes, in its own form: a name written in UTF-8 between two letters, an older
// record's Mac Roman (one letter a byte) at any byte.
std::string CutStoredName(const std::string& stored, size_t bytes);
// A text of any length as a record stores it (without its terminating 0): its Mac Roman form when every letter has
// one, so that older versions read it as before, else the UTF-8 after the byte order mark EF BB BF, which no older
// record begins with. And back: a stored text as UTF-8 (an older record's text read as Mac Roman).
std::string StoreUtf8Text(const std::string& utf8);
std::string StoredTextToUtf8(const std::string& stored);
// The first `letters` letters of a UTF-8 text (a letter counted at each byte that begins one), and their count.
std::string FirstLetters(const std::string& utf8, size_t letters);
size_t LetterCount(const std::string& utf8);
// The name a record's fixed field holds (up to its first 0 or its end), read as StoredNameToUtf8 reads it.
std::string StoredFieldToUtf8(const char* field, size_t size);
template <size_t N>
std::string StoredFieldToUtf8(const char (&field)[N])
{
    return StoredFieldToUtf8(field, N);
}
template <size_t N>
size_t StoreUtf8Name(char (&dest)[N], const std::string& utf8)
{
    return StoreUtf8Name(dest, N, utf8);
}
// The UTF-8 text cut to at most `bytes` bytes between two letters.
std::string CutUtf8(const std::string& utf8, size_t bytes);
// The Unicode code point of a Mac Roman byte, and back (-1 when Mac Roman has no such character).
uint32_t MacRomanToUnicode(uint8_t c);
int UnicodeToMacRoman(uint32_t codePoint);

// Copies `source` into the buffer `dest` of `size` bytes, cut to size - 1 bytes when longer, and always ends it
// with a 0 (a null source gives the empty text). The bytes after the end are left as they were.
inline void CopyCString(char* dest, size_t size, const char* source)
{
    if (size == 0) return;
    const size_t n = source ? std::strlen(source) : 0;
    const size_t kept = n < size ? n : size - 1;
    if (kept) std::memcpy(dest, source, kept);
    dest[kept] = 0;
}
template <size_t N>
void CopyCString(char (&dest)[N], const char* source)
{
    CopyCString(dest, N, source);
}

}  // namespace plat
