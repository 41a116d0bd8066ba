// The system clipboard: availability of a flavour, the PNG picture, plain text, and the program's private flavours.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr uint32_t kScrapFlavorLayerBlocs = 0x4C426C6B;  // 'LBlk'
constexpr uint32_t kScrapFlavorText = 0x54455854;        // 'TEXT'
constexpr uint32_t kScrapFlavorPICT = 0x50494354;        // 'PICT'

// The clipboard type of a four-character flavour: 'TEXT' is plain text, any other code the private type
// "application/x-vornik-<code>".
std::string Clipboard_FlavorType(uint32_t flavor);
// The type of a type identifier ("public.png", "com.apple.traditional-mac-plain-text", ...).
std::string Clipboard_IdentifierType(const char* identifier);

// True when the clipboard lists a flavour of that code.
bool IsClipboardFormatAvailable(uint32_t flavor);
// True when the clipboard has data of that type identifier; with out, the data is copied there.
bool IsPasteboardFormatAvailable(const char* identifier, std::vector<uint8_t>* out = nullptr);
// The "public.png" data of the clipboard, when it holds a picture that decodes as PNG.
std::optional<std::vector<uint8_t>> GetPasteboardAsImage();
// Empties the clipboard and puts the Mac Roman text on it as plain text (no terminator).
void PutStringToScrap(const char* text);
// The same for a UTF-8 text (CR or LF line ends), any letter kept; the program's Mac Roman flavour beside it holds
// what Mac Roman can.
void PutUtf8StringToScrap(const std::string& utf8);

// One whole block under one flavour (the clipboard is emptied first), and reading it back.
bool Clipboard_PutFlavor(uint32_t flavor, const void* data, size_t size);
std::optional<std::vector<uint8_t>> Clipboard_GetFlavor(uint32_t flavor);
