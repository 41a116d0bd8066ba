// What libtavrel shows to its callers. The library is built with hidden visibility: only its exported interface
// (the tv functions and the few C helpers the engine's interface names) carries TAVREL_API. The classes carry
// KV_API, which exports them only from the build the engine's own tests link (TAVREL_EXPORT_ALL).
#pragma once

#define TAVREL_API __attribute__((visibility("default")))

#ifdef TAVREL_EXPORT_ALL
#define KV_API __attribute__((visibility("default")))
#else
#define KV_API
#endif
