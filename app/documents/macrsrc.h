// Classic Mac resource forks, as the old Mac documents carry them. A fork is a 16-byte header (offsets and lengths
// of the data area and of the map), the data area (each resource a u32 length and its bytes) and the map: a type
// list (type, count, offset of its reference list) and, per type, 12-byte references (id, offset of the name in
// the name list or 0xFFFF, attributes, offset of the data in the data area). Everything is big-endian.
//
// Linux keeps no resource forks, so the fork of a document is looked for where copies of Mac files put it: the
// extended attribute "user.com.apple.ResourceFork" of the document itself, an AppleDouble file "._NAME" beside it,
// a raw fork "NAME.rsrc" beside it, or a MacBinary file "NAME.bin" beside it. A document that is itself a MacBinary
// file brings both of its forks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct MACRESOURCE {
    uint32_t type = 0;
    int16_t id = 0;
    uint8_t attributes = 0;
    std::string name;        // Mac Roman, empty without a name
    uint32_t offset = 0;     // of the resource's bytes in the fork
    uint32_t size = 0;
};

struct MACRESFORK {
    std::vector<uint8_t> bytes;
    std::vector<MACRESOURCE> resources;  // in map order: by type, then by reference
    // The number of resources of a type, and the index-th of them (1 is the first; null past the count).
    int Count(uint32_t type) const;
    const MACRESOURCE* Get(uint32_t type, int index) const;
    const uint8_t* Data(const MACRESOURCE& r) const { return bytes.data() + r.offset; }
};

// Parses a fork; false when any offset, count or length leaves the bytes (the fork is then empty).
bool MacRsrc_Parse(std::vector<uint8_t> bytes, MACRESFORK* fork);

// Where the two forks of a MacBinary file (I, II or III) of `fileSize` bytes lie, from its first 128 bytes; false
// when it is not one.
bool MacRsrc_MacBinaryForks(const uint8_t* header, size_t fileSize, size_t* dataAt, size_t* dataLength,
                            size_t* rsrcAt, size_t* rsrcLength);
// The two forks of a MacBinary file; false when the bytes are not one.
bool MacRsrc_SplitMacBinary(const uint8_t* data, size_t size, std::vector<uint8_t>* dataFork,
                            std::vector<uint8_t>* resourceFork);
// The resource fork held in an AppleDouble (or AppleSingle) file; false when there is none.
bool MacRsrc_FromAppleDouble(const uint8_t* data, size_t size, std::vector<uint8_t>* resourceFork);

// Finds and parses the resource fork of a document by the places above; false ("fork missing") when none parses.
bool MacRsrc_OpenForkOf(const std::string& documentPath, MACRESFORK* fork);
