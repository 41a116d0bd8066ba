/*
 * Turns integers and floats into decimal text, and text back into floats. Float output picks plain
 * or scientific notation from the size of the value; both paths format through WriteFixed, which
 * prints its whole part and its decimals with KvSetStringFromUInt32. The characters left are
 * counted and passed down, with the terminator's place kept out of that count. Reading is a
 * separate single pass over the text.
 */
#include "base/kvconvert.h"

#include <cmath>

uint32_t KvSetStringFromUInt32(char* buffer, uint32_t& room, uint32_t value) {
  uint32_t n = 0;
  if (value == 0) {
    if (room >= 1) buffer[n++] = '0';
  } else {
    // Digits come lowest first and are turned round below, so a short room loses the high ones:
    // 1234 with room 2 gives "34". The buffer needs room + 1 bytes.
    while (value != 0 && n < room) {
      buffer[n++] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
    for (uint32_t i = 0; i < n / 2; ++i) {
      char c = buffer[i];
      buffer[i] = buffer[n - 1 - i];
      buffer[n - 1 - i] = c;
    }
  }
  buffer[n] = 0;
  room -= n;
  return n;
}

static uint32_t DigitCount(uint32_t v) {
  uint32_t n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

// d must stay at or below 9, as 10^10 does not fit in 32 bits; WriteFixed caps it.
static uint32_t Pow10(int32_t d) {
  uint32_t p = 1;
  while (d-- > 0) p *= 10;
  return p;
}

// Writes the whole part of m and its decimals at `out`, with `room` characters for digits and the point; returns
// the characters written (0 when no whole digit fits). `carry` tells that the rounding reached the next unit.
static uint32_t WriteFixed(char* out, uint32_t room, float m, int32_t decimals, bool* carry) {
  double whole = std::floor(static_cast<double>(m));
  if (whole > 4294967295.0) whole = 4294967295.0;
  uint32_t w = static_cast<uint32_t>(whole);
  uint32_t k = DigitCount(w);
  int32_t d = decimals;
  // A float carries about seven significant digits, so whole digits use up decimals: 123.456 asked
  // with 6 decimals gets 4.
  if (k <= 7 && 7 - static_cast<int32_t>(k) < d) d = 7 - static_cast<int32_t>(k);
  if (d < 0) d = 0;
  if (d > 9) d = 9;
  float frac = m - static_cast<float>(whole);
  float scaled = static_cast<float>(Pow10(d)) * frac;
  uint32_t f = static_cast<uint32_t>(scaled);
  // An exact half is not rounded up: 2.5 with no decimals gives "2".
  if (scaled - static_cast<float>(f) > 0.5f) ++f;
  if (carry) *carry = false;
  // 1.999 with 2 decimals scales to 99.9, rounds to 100 and so becomes "2".
  if (f >= Pow10(d)) {
    if (w < 0xffffffffu) ++w;
    f = 0;
    if (carry) *carry = true;
  }
  uint32_t left = room;
  uint32_t n = KvSetStringFromUInt32(out, left, w);
  if (n == 0) return 0;
  if (f == 0) return n;
  int32_t dp = d < static_cast<int32_t>(left) - 1 ? d : static_cast<int32_t>(left) - 1;
  if (dp <= 0) return n;
  // Keep the leading digits of the decimals when the room cuts them.
  uint32_t fd = DigitCount(f);
  // f has lost its leading zeros: 0.05 with 2 decimals gives f = 5 and needs one zero put back.
  int32_t zeros = d - static_cast<int32_t>(fd);
  if (dp < d) {
    int32_t drop = d - dp;
    if (drop >= static_cast<int32_t>(fd)) f = 0;
    else f /= Pow10(drop);
    if (zeros > dp) zeros = dp;
    fd = f ? DigitCount(f) : 0;
  }
  char* p = out + n;
  *p++ = '.';
  for (int32_t i = 0; i < zeros; ++i) *p++ = '0';
  if (f) {
    uint32_t r = fd;
    p += KvSetStringFromUInt32(p, r, f);
  }
  while (p > out + n + 1 && p[-1] == '0') --p;
  if (p == out + n + 1) --p;  // only zeros were left: no point either
  *p = 0;
  return static_cast<uint32_t>(p - out);
}

bool KvSetStringFromFloat32(char* buffer, uint32_t size, int32_t power, int32_t decimals, float value) {
  if (size == 0) return false;
  buffer[0] = 0;
  if (!std::isfinite(value)) return false;  // no digits stand for an infinity or a non-number
  float m = std::fabs(value);
  bool negative = value < 0.0f;
  float low = std::exp(-2.3025851f * static_cast<float>(decimals));
  float high = std::pow(10.0f, static_cast<float>(power));
  // With power 6 and decimals 3, 1234.5 stays plain, while 0.0005 lies under 10^-3 and becomes
  // "5e-4". Zero must take the plain path, as it has no logarithm.
  bool fixed = m < 1e-15f || (low < m && m < high);
  char* p = buffer;
  if (fixed) {
    if (size < 2 + (negative ? 1u : 0u)) return false;
    uint32_t room = size - 1;
    if (negative) {
      *p++ = '-';
      room = size - 2;
    }
    uint32_t n = WriteFixed(p, room, m, decimals, nullptr);
    if (n == 0) {
      buffer[0] = 0;
      return false;
    }
    return true;
  }
  if (size < 6 + (negative ? 1u : 0u)) return false;
  // Five places are held back for the e, the exponent's sign, two exponent digits and the
  // terminator.
  uint32_t room = size - 5;
  if (negative) {
    *p++ = '-';
    room = size - 6;
  }
  float l = std::log(m) * 0.4342944920063019f;
  int32_t n = static_cast<int32_t>(l);
  if (l - static_cast<float>(n) > 0.5f) ++n;
  float q = m / static_cast<float>(std::pow(10.0, static_cast<double>(n)));
  // n can be one too high, by rounding or because the cast cuts a negative logarithm towards zero:
  // 5000 gives n = 4 and q = 0.5, corrected to 3 and 5.
  if (q < 1.0f) {
    q *= 10.0f;
    --n;
  }
  bool carry = false;
  uint32_t written = WriteFixed(p, room, q, decimals, &carry);
  if (written == 0) {
    buffer[0] = 0;
    return false;
  }
  if (carry && p[0] == '1' && p[1] == '0' && p[2] == 0) {  // the mantissa reached 10
    p[1] = 0;
    written = 1;
    ++n;
  }
  p += written;
  *p++ = 'e';
  uint32_t left = static_cast<uint32_t>(buffer + size - 1 - p);
  if (n < 0) {
    if (left) {
      *p++ = '-';
      --left;
    }
    KvSetStringFromUInt32(p, left, static_cast<uint32_t>(-n));
  } else {
    KvSetStringFromUInt32(p, left, static_cast<uint32_t>(n));
  }
  return true;
}

bool KvGetFloatFromString(float& result, const char* text) {
  result = 0.0f;
  const char* p = text;
  while (*p == ' ') ++p;
  // Blank text counts as success with the value 0.
  if (!*p) return true;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  float r = 0.0f;
  while (*p >= '0' && *p <= '9') r = r * 10.0f + static_cast<float>(*p++ - '0');
  if (*p == '.' || *p == ',') {
    ++p;
    float w = 0.1f;
    while (*p >= '0' && *p <= '9') {
      r += static_cast<float>(*p++ - '0') * w;
      w *= 0.1f;
    }
  }
  if (*p == 'e' || *p == 'E') {
    ++p;
    bool en = false;
    if (*p == '+' || *p == '-') en = *p++ == '-';
    float s = 0.0f;
    while (*p >= '0' && *p <= '9') s = s * 10.0f + static_cast<float>(*p++ - '0');
    r = static_cast<float>(r * std::pow(10.0, static_cast<double>(en ? -s : s)));
  }
  if (negative) r = -r;
  // The value is stored even if other text follows it: "12px" gives 12 and false.
  result = r;
  while (*p == ' ') ++p;
  return *p == 0;
}
