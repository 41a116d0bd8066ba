#include "base/kverror.h"

#include <cstdio>
#include <cstring>

static KvErrorFxType _KvErrorFx = KvErrorMainFx;

static void Report(unsigned kind, const char* message) {
  KvErrorFxType fx = _KvErrorFx ? _KvErrorFx : KvErrorMainFx;
  fx(kind, message ? message : "");
}

void KvError(const char* message) { Report(KV_ERROR_FATAL, message); }

void KvWarning(const char* message) { Report(KV_ERROR_WARNING, message); }

void KvErrorDuo(const char* first, const char* second) {
  char text[1024];
  std::snprintf(text, sizeof text, "%s%s", first ? first : "", second ? second : "");
  Report(KV_ERROR_FATAL, text);
}

void KvStop(long) {}

KvErrorFxType KvSetErrorFx(KvErrorFxType fx) {
  _KvErrorFx = fx ? fx : KvErrorMainFx;
  return _KvErrorFx;
}

KvErrorFxType KvResetErrorFx() {
  _KvErrorFx = KvErrorMainFx;
  return _KvErrorFx;
}

KvErrorFxType KvGetErrorFx() { return _KvErrorFx; }

void KvErrorMainFx(unsigned kind, const char* message) {
  // Until the application installs its own callback nothing is shown to the user; the report stays visible to
  // whoever runs the program from a terminal, and the engine goes on with the element concerned dropped.
  std::fprintf(stderr, "libtavrel %s: %s\n", kind == KV_ERROR_FATAL ? "error" : "warning", message);
}

char* KvCopyCStringToPascalString(char* destination, const char* text) {
  size_t n = std::strlen(text);
  if (n > 255) n = 255;
  destination[0] = static_cast<char>(static_cast<unsigned char>(n));
  std::memcpy(destination + 1, text, n);
  destination[1 + n] = 0;
  return destination + 1;
}

KvErrorFxType tvSetErrorFx(KvErrorFxType fx) { return KvSetErrorFx(fx); }

KvErrorFxType tvResetErrorFx() { return KvResetErrorFx(); }
