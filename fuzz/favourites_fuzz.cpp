// The favourites from outside: any bytes as the favourites domain's file are read as the preferences store reads
// it, into the settings the favourites hold; whatever is stored, the start-up after it reads them or the main
// settings.
#include <cstdint>
#include <string>

#include "fuzz_common.h"
#include "platform/files.h"
#include "platform/system.h"
#include "shell/globals.h"
#include "shell/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart("fuzz_favourites");
    static const bool globals = [] {
        GLB_InitGlobals();
        plat::MakeFolder(plat::ConfigFolder());
        return true;
    }();
    (void)globals;
    const std::string path = plat::ConfigFolder() + "/" + plat::SanitizeFileName(kFavouritesDomain) + ".conf";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    Prefs_GetSatusOfFavourites(kFavouritesDomain);
    Prefs_LoadPreferences(kFavouritesDomain);
    return 0;
}
