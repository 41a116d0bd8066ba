// The loader of the platform's modules: each from the program's own folder, never from the search path.
#include "platform/modules.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>

#include "platform/system.h"

namespace plat {

namespace {
std::mutex g_mutex;
std::map<std::string, const void*> g_tables;  // by name, null for a module that could not be loaded
}  // namespace

const void* LoadedModuleTable(const char* name) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_tables.find(name);
    return it == g_tables.end() ? nullptr : it->second;
}

const void* ModuleTable(const char* name) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_tables.find(name);
    if (it != g_tables.end()) return it->second;
    const void* table = nullptr;
    const std::string path = ProgramFolder() + "/libvornik_" + name + ".so";
    if (void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        using Entry = const void* (*)();
        const std::string entry = std::string("vornik_") + name + "_module";
        if (auto get = reinterpret_cast<Entry>(::dlsym(module, entry.c_str()))) table = get();
        if (!table) LogError("The module " + path + " has no entry " + entry + ".");
    } else {
        const char* why = ::dlerror();
        LogError("The module " + path + " could not be loaded: " + (why ? why : "no reason given"));
    }
    g_tables.emplace(name, table);
    return table;
}

}  // namespace plat
