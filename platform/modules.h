// The parts of the platform built on large outside libraries (the movie writer's FFmpeg, the PDF readers' poppler
// and qpdf, the audio devices and the speech recogniser, the network) live in modules of their own beside the
// program, libvornik_NAME.so, loaded at their first use: a start-up maps none of those libraries. Each module hands
// out one table of its subsystem's entry points (its function vornik_NAME_module) and calls back into the program
// for the rest of the platform.
#pragma once

namespace plat {

// The table of module NAME, loaded once at the first call and kept to the end; null when the module cannot be
// loaded (the reason is logged, once).
const void* ModuleTable(const char* name);
template <class Table>
const Table* Module(const char* name) {
    return static_cast<const Table*>(ModuleTable(name));
}
// The same when the module is loaded already, else null (nothing is loaded).
const void* LoadedModuleTable(const char* name);
template <class Table>
const Table* LoadedModule(const char* name) {
    return static_cast<const Table*>(LoadedModuleTable(name));
}

}  // namespace plat

// What a module defines to hand out its table (a Table). The entry has the type the loader calls it by, an untyped
// pointer, which LoadedModule and ModuleTable cast back to the Table.
#define VORNIK_MODULE_ENTRY(name, Table) \
    extern "C" __attribute__((visibility("default"))) const void* vornik_##name##_module()
