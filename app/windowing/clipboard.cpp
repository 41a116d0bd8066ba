/*
 * Translates between the program's four-character flavours with Mac Roman text and the clipboard's
 * named types with UTF-8 text. Text is written in two forms at once, a private flavour with the
 * program's own bytes and text/plain for others, and reading prefers the private one. Pictures are
 * only read here, as PNG.
 */
#include "windowing/clipboard.h"

#include <cstring>

#include "platform/events.h"
#include "platform/system.h"
#include "platform/text.h"

namespace {

constexpr const char* kPlainText = "text/plain";
constexpr const char* kPng = "image/png";

// A text with CR (or CR LF) line ends with LF ones, without zeros.
std::string lfLines(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out += '\n';
            // The LF of a CR LF pair is skipped, so "a", CR, LF, "b" gives one line end and not
            // two.
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else if (s[i] != '\0') {
            out += s[i];
        }
    }
    return out;
}

// Mac Roman with CR line ends to UTF-8 with LF, and back.
std::string MacTextToUtf8(const std::string& mac) { return lfLines(plat::MacRomanToUtf8(mac)); }

// Turns each LF into CR. The CR of a CR LF pair is dropped because the LF behind it becomes the
// CR; a lone CR stays.
std::string Utf8ToMacText(const std::string& utf8) {
    std::string mac;
    plat::Utf8ToMacRoman(utf8, mac);
    std::string out;
    out.reserve(mac.size());
    for (size_t i = 0; i < mac.size(); ++i) {
        if (mac[i] == '\r' && i + 1 < mac.size() && mac[i + 1] == '\n') continue;
        out += mac[i] == '\n' ? '\r' : mac[i];
    }
    return out;
}

}  // namespace

// Each code, 'TEXT' included, gets a private type: 'LBlk' gives "application/x-vornik-LBlk".
// Functions that also want plain text ask for text/plain themselves.
std::string Clipboard_FlavorType(uint32_t flavor) { return "application/x-vornik-" + plat::FourCCText(flavor); }

std::string Clipboard_IdentifierType(const char* identifier) {
    // Null gives an empty type, which IsPasteboardFormatAvailable takes as not available.
    if (!identifier) return {};
    if (!std::strcmp(identifier, "public.png")) return kPng;
    if (!std::strcmp(identifier, "com.apple.traditional-mac-plain-text") || !std::strcmp(identifier, "public.utf8-plain-text") ||
        !std::strcmp(identifier, "public.plain-text"))
        return kPlainText;
    // A name of four characters is read as a flavour code and so meets the type
    // Clipboard_PutFlavor writes.
    if (std::strlen(identifier) == 4) return Clipboard_FlavorType(plat::FourCCFromText(identifier));
    return std::string("application/x-vornik-") + identifier;
}

bool IsClipboardFormatAvailable(uint32_t flavor) {
    if (plat::ClipboardHasFlavour(Clipboard_FlavorType(flavor))) return true;
    if (flavor == kScrapFlavorText) return plat::ClipboardHasFlavour(kPlainText);
    // A PNG stands in for a picture here. Its data comes from GetPasteboardAsImage, as
    // Clipboard_GetFlavor falls back for text only.
    if (flavor == kScrapFlavorPICT) return plat::ClipboardHasFlavour(kPng);
    return false;
}

bool IsPasteboardFormatAvailable(const char* identifier, std::vector<uint8_t>* out) {
    std::string type = Clipboard_IdentifierType(identifier);
    if (type.empty() || !plat::ClipboardHasFlavour(type)) return false;
    if (out) {
        // A listed type can still yield no data; then the answer is false and *out stays as it
        // was.
        auto data = plat::ClipboardGetFlavour(type);
        if (!data) return false;
        *out = std::move(*data);
    }
    return true;
}

std::optional<std::vector<uint8_t>> GetPasteboardAsImage() {
    std::vector<uint8_t> data;
    if (!IsPasteboardFormatAvailable("public.png", &data)) return std::nullopt;
    // Just these leading bytes are compared; the rest of the data is handed on without being
    // decoded.
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data.size() < 8 || std::memcmp(data.data(), sig, 8) != 0) return std::nullopt;
    return data;
}

namespace {

// Both forms go in one call, since each put empties the clipboard first.
void putText(const std::string& utf8, const std::string& mac) {
    plat::ClipboardPutFlavours({{kPlainText, std::vector<uint8_t>(utf8.begin(), utf8.end())},
                                {Clipboard_FlavorType(kScrapFlavorText), std::vector<uint8_t>(mac.begin(), mac.end())}});
}

}  // namespace

void PutStringToScrap(const char* text) {
    const std::string mac = text ? text : "";
    putText(MacTextToUtf8(mac), mac);
}

void PutUtf8StringToScrap(const std::string& utf8) {
    std::string mac;
    plat::Utf8ToMacRoman(utf8, mac);
    putText(lfLines(utf8), mac);
}

bool Clipboard_PutFlavor(uint32_t flavor, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    // Null data makes an empty block, whatever the size says.
    std::vector<uint8_t> bytes(p, p + (p ? size : 0));
    std::vector<std::pair<std::string, std::vector<uint8_t>>> flavours{{Clipboard_FlavorType(flavor), bytes}};
    if (flavor == kScrapFlavorText) {
        std::string utf8 = MacTextToUtf8(std::string(bytes.begin(), bytes.end()));
        flavours.push_back({kPlainText, std::vector<uint8_t>(utf8.begin(), utf8.end())});
    }
    return plat::ClipboardPutFlavours(flavours);
}

std::optional<std::vector<uint8_t>> Clipboard_GetFlavor(uint32_t flavor) {
    // The private flavour returns the bytes as they were put; text from elsewhere goes through the
    // conversion to Mac Roman with CR.
    if (auto own = plat::ClipboardGetFlavour(Clipboard_FlavorType(flavor))) return own;
    if (flavor == kScrapFlavorText) {
        if (auto text = plat::ClipboardGetText()) {
            std::string mac = Utf8ToMacText(*text);
            return std::vector<uint8_t>(mac.begin(), mac.end());
        }
    }
    return std::nullopt;
}
