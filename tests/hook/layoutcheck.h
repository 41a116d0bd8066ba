// The faults of a window's layout, as a user would see them: a text wider (or taller) than its item ("cut"), an
// item that the window's edge or its holder's edge cuts through ("edge"), two items over each other ("overlap"; a
// holder only when it is crossed, not when it holds the other), an edit field with no text over it or to its left
// ("unlabelled"). The test hook logs them for the running program's windows; the interface tests check every window
// of the bundle's files with them.
#pragma once

#include <string>
#include <vector>

#include "platform/interface.h"
#include "platform/windows.h"

namespace layoutcheck {

struct Fault {
    std::string kind;  // "cut", "edge", "overlap", "unlabelled"
    std::string what;  // the item (or the two items) and, for a cut, its text
};

inline std::string Describe(const std::vector<Fault>& faults) {
    std::string out;
    for (const Fault& f : faults) out += " " + f.kind + " " + f.what;
    return out.empty() ? " fits" : out;
}

// A window's items placed wholly outside it ("folded away": a panel that the program brings in when it is needed)
// are checked on their own: their texts and their own items, not their place among the window's. Holders that start
// at the same corner of the same holder are alternatives, of which the program shows one at a time (the panes of a
// tab, the sizes of a bar): their items are checked against each other's only within one alternative.
// Two items of the very same bounds are such alternatives too.
inline std::vector<Fault> WindowFaults(plat::Window* w) {
    const plat::Rect content = plat::GetWindowContentBounds(w);
    const int width = content.width(), height = content.height();
    const std::vector<plat::ShownItem> items = plat::WindowShownItems(w);
    const size_t n = items.size();
    auto outside = [width, height](const plat::Rect& r) {
        return r.width() <= 0 || r.height() <= 0 || r.right <= 0 || r.bottom <= 0 || r.left >= width ||
               r.top >= height;
    };
    // The chain of holders of each item, from the window down to the item itself.
    std::vector<std::vector<size_t>> chain(n);
    for (size_t i = 0; i < n; ++i) {
        for (int p = int(i); p >= 0; p = items[size_t(p)].holderIndex) chain[i].insert(chain[i].begin(), size_t(p));
    }
    // Folded away: an item outside the window whose holder is inside it (or is the window itself).
    auto foldedTop = [&](size_t i) {
        const int h = items[i].holderIndex;
        return outside(items[i].bounds) && (h < 0 || !outside(items[size_t(h)].bounds));
    };
    std::vector<bool> inFolded(n, false), zero(n, false);
    for (size_t i = 0; i < n; ++i) {
        zero[i] = items[i].bounds.width() <= 0 || items[i].bounds.height() <= 0;
        for (size_t p : chain[i]) inFolded[i] = inFolded[i] || foldedTop(p) || zero[p];
    }
    std::vector<Fault> faults;
    for (size_t i = 0; i < n; ++i) {
        const plat::ShownItem& s = items[i];
        if (zero[i]) continue;
        const plat::Rect& r = s.bounds;
        // A text within a pixel of its height still shows whole: the font's line includes its leading.
        if (s.neededWidth > r.width() || s.neededHeight > r.height() + 1)
            faults.push_back({"cut", s.name + " \"" + s.text + "\" (needs " + std::to_string(s.neededWidth) + "x" +
                                         std::to_string(s.neededHeight) + ", has " + std::to_string(r.width()) + "x" +
                                         std::to_string(r.height()) + ")"});
        const plat::Rect& p = s.parentBounds;
        if (!foldedTop(i) && (r.left < p.left || r.top < p.top || r.right > p.right || r.bottom > p.bottom))
            faults.push_back({"edge", s.name});
    }
    // An edit field is labelled by a text over it or anywhere to its left on its row.
    const std::vector<plat::Rect> texts = plat::WindowTextBounds(w);
    for (size_t i = 0; i < n; ++i) {
        const plat::ShownItem& e = items[i];
        if (e.kind != plat::ControlKind::Edit || inFolded[i]) continue;
        bool labelled = false;
        for (const plat::Rect& t : texts) {
            const bool column = t.left < e.bounds.right && e.bounds.left < t.right;
            const bool row = t.top < e.bounds.bottom && e.bounds.top < t.bottom;
            labelled |= (column && t.bottom <= e.bounds.top + 2 && t.bottom >= e.bounds.top - 24) ||
                        (row && t.right <= e.bounds.left);
        }
        if (!labelled) faults.push_back({"unlabelled", e.name});
    }
    auto inside = [](const plat::Rect& a, const plat::Rect& b) {
        return a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;
    };
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            const plat::ShownItem &a = items[i], &b = items[j];
            if (zero[i] || zero[j]) continue;
            const bool meet = a.bounds.left < b.bounds.right && b.bounds.left < a.bounds.right &&
                              a.bounds.top < b.bounds.bottom && b.bounds.top < a.bounds.bottom;
            if (!meet || (a.holder && inside(b.bounds, a.bounds)) || (b.holder && inside(a.bounds, b.bounds))) continue;
            // Two items of the very same bounds are alternatives too (a field or a check box in one place).
            if (a.bounds == b.bounds) continue;
            // Where their chains part: a folded-away panel, or two alternatives, are never seen together.
            size_t k = 0;
            while (k < chain[i].size() && k < chain[j].size() && chain[i][k] == chain[j][k]) ++k;
            if (k < chain[i].size() && k < chain[j].size()) {
                const plat::ShownItem &pa = items[chain[i][k]], &pb = items[chain[j][k]];
                if (foldedTop(chain[i][k]) || foldedTop(chain[j][k])) continue;
                if (pa.holder && pb.holder && pa.bounds.left == pb.bounds.left && pa.bounds.top == pb.bounds.top)
                    continue;
            }
            faults.push_back({"overlap", a.name + " " + b.name});
        }
    return faults;
}

}  // namespace layoutcheck
