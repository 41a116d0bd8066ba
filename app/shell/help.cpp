#include "shell/help.h"

#include <string>

#include "platform/richtext.h"
#include "drawing/drawwin.h"
#include "shell/update.h"
#include "windowing/msgbox.h"
#include "windowing/strings.h"

void Help_LaunchBrowser(const char* address) {
    if (!address || !*address) return;
    if (!Internet_AreWeConnected()) {
        MessageBox(hwndDraw, LS(107), LS(108), 0x8081);
        return;
    }
    // The address as ASCII: anything else is percent-encoded.
    std::string url;
    static const char hex[] = "0123456789ABCDEF";
    for (const char* p = address; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c > 32 && c < 127) url += char(c);
        else url += {'%', hex[c >> 4], hex[c & 15]};
    }
    plat::OpenURL(url);
}
