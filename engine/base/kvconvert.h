// Locale-free conversions between numbers and text, on caller-owned buffers.
#pragma once

#include <cstdint>

#include "base/kvapi.h"

// Writes the decimal digits of value (at most `room` of them, the lowest kept) and a terminator; room falls by the
// digits written, which are also returned.
KV_API uint32_t KvSetStringFromUInt32(char* buffer, uint32_t& room, uint32_t value);
// Writes value with at most `decimals` decimals, in scientific notation from 10^power up; size counts the
// terminator. False when not even one digit could be written.
KV_API bool KvSetStringFromFloat32(char* buffer, uint32_t size, int32_t power, int32_t decimals, float value);
// Reads a number with a point or a comma as decimal separator; true when the whole text was a number.
KV_API bool KvGetFloatFromString(float& result, const char* text);
// A colour value of 0..1 as a byte, truncated; values outside are clamped and one that is not a number gives 0.
inline uint8_t KvColourByte(float c) { return c > 0.0f ? (c < 1.0f ? uint8_t(c * 255.0f) : uint8_t(255)) : uint8_t(0); }
