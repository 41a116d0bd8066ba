// Error reporting of the display engine: one installable callback receives every report, with a kind (fatal or
// warning) and a message such as "Tavrel error (G0007)".
#pragma once

#include "base/kvapi.h"

enum { KV_ERROR_FATAL = 1, KV_ERROR_WARNING = 2 };

// The callback: kind and a zero-terminated message, valid during the call only.
typedef void (*KvErrorFxType)(unsigned kind, const char* message);

KV_API void KvError(const char* message);    // fatal report; returns when the callback returns
KV_API void KvWarning(const char* message);  // warning
// A fatal report made of two texts, the first followed by the second.
KV_API void KvErrorDuo(const char* first, const char* second);
KV_API void KvStop(long code);
KV_API KvErrorFxType KvSetErrorFx(KvErrorFxType fx);
KV_API KvErrorFxType KvResetErrorFx();
KV_API KvErrorFxType KvGetErrorFx();
// The callback in place when the library is loaded: it writes the message on the standard error and returns.
KV_API void KvErrorMainFx(unsigned kind, const char* message);
// Writes a length byte, the text (at most 255 characters) and a zero; returns the address of the copied text.
KV_API char* KvCopyCStringToPascalString(char* destination, const char* text);

extern "C" {
TAVREL_API KvErrorFxType tvSetErrorFx(KvErrorFxType fx);
TAVREL_API KvErrorFxType tvResetErrorFx();
}
