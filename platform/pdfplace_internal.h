// The pages of other PDF files placed on a printed PDF: the printer draws a small marked picture where each page
// goes, and once the file is written every mark is replaced by the page it stands for. The replacing lives in a
// file of its own in the PDF module, the only one that includes qpdf (whose headers build as C++17 only with clang).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct PlacedPdfPage {
    std::string path;
    int page;
};

// The mark of a placed page: four pixels, the outer three fixed, the second carrying the page's number in the job.
inline constexpr uint8_t kMarkFirst[3] = {0x13, 0x57, 0x9B}, kMarkThird[3] = {0x24, 0x68, 0xAC},
                         kMarkLast[3] = {0xC3, 0x3C, 0x96};

// The marks of the written file replaced by the pages they stand for (the mark numbered n by placed[n]). False when a
// file or page cannot be read.
bool PlaceMarkedPdfPages(const std::string& file, const std::vector<PlacedPdfPage>& placed);
// The same in the PDF module, which holds qpdf.
bool PlaceMarkedPages(const std::string& file, const std::vector<PlacedPdfPage>& placed);

}  // namespace plat
