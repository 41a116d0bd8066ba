// The rows of a list control named by identifiers of the caller's: the list shows texts, the caller keeps what
// each row stands for in the same order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {
struct Control;
}

struct LISTROWS {
    std::vector<uint32_t> ids;  // one per row, in display order

    // The selected rows' identifiers in display order.
    std::vector<uint32_t> Selected(const plat::Control* list) const;
    int RowOf(uint32_t id) const;  // -1 when no row has it
    void Clear(plat::Control* list);
    void Add(plat::Control* list, uint32_t id, const std::string& textUtf8);
    // Selects exactly the rows of those identifiers; with `reveal` the first of them is scrolled into sight.
    void Select(plat::Control* list, const std::vector<uint32_t>& chosen, bool reveal) const;
};
