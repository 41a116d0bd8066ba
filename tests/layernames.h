// Layer names as documents hold them, and as the user reads them: a plain name, an older document's Mac Roman
// record, a name in other letters, and a typed name cut to the field between two letters.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "model/layer.h"

struct LAYERNAMECASE {
    std::string stored;  // as the record holds it (a record's bytes when old, else the name as typed)
    bool oldRecord;      // stored byte for byte, as an older document has it
    std::string shown;   // as every list, message and report shows it (UTF-8)
};

inline std::vector<LAYERNAMECASE> LayerNameCases()
{
    std::string typed, cut;
    for (int k = 0; k < 20; ++k) typed += "\u58c1";  // 60 bytes: the 39 of the field hold 13 of them
    for (int k = 0; k < 13; ++k) cut += "\u58c1";
    return {
        {"Walls", false, "Walls"},
        {"Caf\x8E", true, "Caf\u00e9"},  // 0x8E is e acute in Mac Roman
        {"\u0421\u0442\u0435\u043d\u044b \u58c1 \u0142", false, "\u0421\u0442\u0435\u043d\u044b \u58c1 \u0142"},
        {typed, false, cut},
    };
}

inline void NameLayer(LAYER* layer, const LAYERNAMECASE& c)
{
    if (!c.oldRecord) {
        LAY_SetNameUtf8(layer, c.stored);
        return;
    }
    std::memset(layer->szName, 0, sizeof layer->szName);
    std::memcpy(layer->szName, c.stored.data(), std::min(c.stored.size(), sizeof layer->szName - 1));
}
