// Help pages from outside and the help search: any bytes as a page of the help folder (a bundle of this run's own,
// the real one's other folders shared) are searched for a word the input begins with; every occurrence found has
// its preview and its marked copy made. The same bytes stripped as a page by themselves.
#include <cstdint>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

#include "fuzz_common.h"
#include "platform/system.h"
#include "shell/help.h"

namespace {

// A bundle whose help folder is this run's own: every other entry of the real bundle linked in.
void makeBundle()
{
    char exe[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string real = n > 0 ? std::string(exe, size_t(n)) : std::string();
    real = real.substr(0, real.rfind('/')) + "/resources";
    const std::string bundle = FuzzFolder() + "/bundle";
    mkdir(bundle.c_str(), 0755);
    mkdir((bundle + "/help").c_str(), 0755);
    if (DIR* d = opendir(real.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == ".." || name == "help") continue;
            const int linked = symlink((real + "/" + name).c_str(), (bundle + "/" + name).c_str());
            (void)linked;
        }
        closedir(d);
    }
    setenv("VORNIK_BUNDLE", bundle.c_str(), 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool bundle = [] {
        makeBundle();
        return true;
    }();
    (void)bundle;
    FuzzStart("fuzz_help");
    if (size < 1) return 0;
    // The word: the first byte's low bits give its length (1 to 8), taken from the bytes after it.
    const size_t length = std::min<size_t>(1 + (data[0] & 7), size - 1);
    const std::string word(reinterpret_cast<const char*>(data + 1), length);
    const bool caseSensitive = data[0] & 8, accentSensitive = data[0] & 16;
    std::vector<uint8_t> page(data, data + size);
    const std::string path = Help_Folder() + "/CFUZZ.htm";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(page.data(), 1, page.size(), f);
        std::fclose(f);
    }
    std::vector<size_t> found = Help_FindInPage(page.data(), page.size(), word, caseSensitive, accentSensitive);
    for (size_t at : found)
        if (at >= page.size()) __builtin_trap();
    char title[256];
    Help_HtmlToTxt(page.data(), page.size(), title, sizeof title);
    bool overflow = false;
    int shown = 0;
    for (const HELPHIT& hit : Help_Search(word, caseSensitive, accentSensitive, 50, &overflow)) {
        if (++shown > 4) break;
        Help_Preview(hit, 200);
        Help_CreateTemporaryFile(hit);
    }
    return 0;
}
