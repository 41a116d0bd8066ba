/*
 * Looks a string up by table and number, converts it to Mac Roman and returns a pointer into a
 * per-string cache.
 */
#include "windowing/wintext.h"

#include <map>
#include <string>

#include "platform/system.h"
#include "platform/text.h"

static const char* TableText(const char* table, int n) {
    static std::map<std::pair<std::string, int>, std::string> cache;
    std::string utf8;
    // Map entries never move, so lookups of other numbers leave this pointer valid.
    std::string& slot = cache[{table, n}];
    if (plat::BundleString(table, n, utf8)) {
        plat::Utf8ToMacRoman(utf8, slot);
    } else {
        slot = std::to_string(n);
    }
    return slot.c_str();
}

const char* WinText(int n) { return TableText("128", n); }
const char* WinText800(int n) { return TableText("800", n); }
