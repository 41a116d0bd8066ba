// Documents of the program's earlier Mac version (type 'CMDL', creator 'QZR1'), read only. The data fork holds a
// 512-byte header (the current view, the unit, the presence bits of layers 0 to 95), one block per present layer
// (nodes, vectors, texts, splines, facets, groups, dimensions) and a trailer of object data; the resource fork
// (documents/macrsrc.h) holds the palettes, the layer names, the line types, the points of view and the layer
// combinations. Every number is big-endian and every float a fast floating-point (FFP) value.
//
// The reader checks every block, count, length and node index against the file before it uses it; a damaged
// block stops the reading with a message, a second block of a layer number already read is left out with a
// message, and each block, section and entry is left at its start plus its stored length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "windowing/files.h"

struct MACRESFORK;

constexpr uint32_t kNatifMACType = 0x434D444C;     // 'CMDL'
constexpr uint32_t kNatifMACCreator = 0x515A5231;  // 'QZR1'

// The view kind (VIEWTYPE) of an old view code: -3 to 6 by the old table, any other value unchanged.
int NatifMAC_ViewKind(int code);
// The palette index of an old colour code, nearest in the current palette.
int NatifMAC_ColourIndex(uint32_t code);

// The content test over the data fork: 1 when the header and the first layer block pass its checks.
int NatifMAC_SilentVerify(const uint8_t* data, size_t size);
// 1 when the file (or the data fork of a MacBinary file) is an old Mac document; shows nothing.
int NatifMAC_Accept(const FSRef* file);
int NatifMAC_AcceptPath(const std::string& path);

// Reads an old Mac document into the current document, which the caller has emptied (layer 0 exists); the file is
// opened read-only and its resource fork looked for beside it. 1 read (also when only the geometry could be read,
// after a message), 0 when reading stopped (what was read stays; the caller clears it), -1 when it stopped after
// telling the user why.
int NatifMAC_FileLoad(const FSRef* file);
int NatifMAC_LoadFromPath(const std::string& path);
// The same over the data fork's bytes; `fork` null when the resource fork is missing.
int NatifMAC_ReadDocument(const uint8_t* data, size_t size, const MACRESFORK* fork);
