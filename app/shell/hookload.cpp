#include "shell/hookload.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "platform/system.h"

namespace {

void* g_module = nullptr;

// The module's entry of that name, called when it is there.
void callEntry(const char* name) {
    if (!g_module) return;
    if (auto entry = reinterpret_cast<void (*)()>(::dlsym(g_module, name))) entry();
    else plat::LogError(std::string("The test hook has no entry ") + name + ".");
}

}  // namespace

void Shell_LoadTestHook() {
    if (g_module || !std::getenv("VORNIK_TEST_HOOK")) return;
    // Only the module beside the program: the environment says whether, never which file is loaded.
    const std::string path = plat::ProgramFolder() + "/libvornik_testhook.so";
    g_module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!g_module) {
        const char* why = ::dlerror();
        plat::LogError("The test hook could not be loaded: " + std::string(why ? why : path));
    }
}

void Shell_StartTestHook() { callEntry("vornik_testhook_start"); }
