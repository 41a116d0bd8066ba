/*
 * Keeps a vector of identifiers parallel to the rows of a list control, so that row r stands for
 * ids[r]. Clear and Add change both sides together, and the lookups rely on that match: a row
 * added or removed in the control alone would shift what the rows after it stand for.
 */
#include "windowing/listrows.h"

#include <algorithm>

#include "platform/interface.h"

std::vector<uint32_t> LISTROWS::Selected(const plat::Control* list) const {
    std::vector<uint32_t> out;
    // Row numbers come from the control, so one without an entry in ids is skipped instead of read
    // out of range.
    for (int r : plat::ListSelectedRows(list))
        if (r >= 0 && size_t(r) < ids.size()) out.push_back(ids[size_t(r)]);
    return out;
}

int LISTROWS::RowOf(uint32_t id) const {
    auto it = std::find(ids.begin(), ids.end(), id);
    return it == ids.end() ? -1 : int(it - ids.begin());
}

void LISTROWS::Clear(plat::Control* list) {
    while (plat::ListRowCount(list) > 0) plat::ListDeleteRow(list, plat::ListRowCount(list) - 1);
    ids.clear();
}

void LISTROWS::Add(plat::Control* list, uint32_t id, const std::string& textUtf8) {
    plat::ListInsertRow(list, -1, {textUtf8});
    ids.push_back(id);
}

void LISTROWS::Select(plat::Control* list, const std::vector<uint32_t>& chosen, bool reveal) const {
    for (size_t r = 0; r < ids.size(); ++r)
        plat::ListSetRowSelected(list, int(r), std::find(chosen.begin(), chosen.end(), ids[r]) != chosen.end());
    // The revealed row belongs to chosen.front(), not to the topmost selected one: with ids {5, 9}
    // and chosen {9, 5}, both rows are selected and row 1 is revealed.
    const int first = chosen.empty() ? -1 : RowOf(chosen.front());
    if (reveal && first >= 0) plat::ListRevealRow(list, first);
}
