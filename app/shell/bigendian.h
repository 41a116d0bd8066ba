// Big-endian stored forms of numbers: the settings, metrics and variable records write through these.
#pragma once

#include <cstdint>
#include <cstring>

// Numbers are stored most significant byte first by shifting, so the bytes are the same whatever
// the host's byte order; wider and floating forms go through the 32-bit pair. The caller provides
// the 2, 4 or 8 bytes, at any alignment.
inline void BE_Put32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
inline uint32_t BE_Get32(const uint8_t* p) {
    // Each byte is widened first: as a promoted int, 0x80 << 24 would not fit.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline void BE_Put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
inline uint16_t BE_Get16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
inline void BE_Put64(uint8_t* p, uint64_t v) {
    BE_Put32(p, uint32_t(v >> 32));
    BE_Put32(p + 4, uint32_t(v));
}
inline uint64_t BE_Get64(const uint8_t* p) { return (uint64_t(BE_Get32(p)) << 32) | BE_Get32(p + 4); }
inline void BE_PutFloat(uint8_t* p, float f) {
    uint32_t v;
    // Copies the bit pattern, not the value: 1.0f gives 3F 80 00 00.
    std::memcpy(&v, &f, 4);
    BE_Put32(p, v);
}
inline float BE_GetFloat(const uint8_t* p) {
    uint32_t v = BE_Get32(p);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}
inline void BE_PutDouble(uint8_t* p, double d) {
    uint64_t v;
    std::memcpy(&v, &d, 8);
    BE_Put64(p, v);
}
inline double BE_GetDouble(const uint8_t* p) {
    uint64_t v = BE_Get64(p);
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}
