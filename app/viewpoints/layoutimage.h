// Layout sheets as raster images (JPEG, PNG or TIFF at a density the user chooses) and the small JPEG thumbnail
// every layout keeps in the companion folder. Both print the sheet to a temporary PDF file first and rasterise its
// pages; when a page cannot be rasterised at the chosen density the export steps down a fixed ladder of densities.
#pragma once

#include <string>
#include <vector>

#include "viewpoints/layout.h"

// Image formats, by the command that asks for them.
enum : int {
    kLayoutImageJpeg = 1101,
    kLayoutImagePng = 1103,
    kLayoutImageTiff = 1104,
};
constexpr int kLayoutThumbnailSide = 261;

// The file name of page `page` (0-based) of a sheet of `pages` printed pages: "name.png" for a single page, else
// "name-00.png", "name-01.png" and so on. Empty for a code that is no image format. The layout's name is made safe
// as a file name first.
std::string Layout_ImageFileName(const char* layoutName, int code, int pages, int page);
// The density next below d on the ladder 600, 508, 360, 300, 225, 150, 72; 72 or less stays.
double Layout_LowerImageDensity(double d);

// One image written (or left empty) per page of a PDF.
struct LAYOUTIMAGEPAGE {
    std::string path;
    double dpi = 0;     // the density the page was rasterised at, 0 when it could not be at all
    bool written = false;
};
// Rasterises every page of the PDF file into `folder`: page 1 under `firstName`, the others under the numbered
// names of the layout. A density lowered for one page stays lowered for the following ones; every step down and
// its outcome is reported to the user. A page that cannot be rasterised even at 72 dpi leaves an empty file.
std::vector<LAYOUTIMAGEPAGE> Layout_WriteImagesOfPdf(const std::string& pdf, const std::string& folder,
                                                     const std::string& firstName, const char* layoutName,
                                                     int code, double dpi);

// The density dialog: 1 and the density when accepted (72 to 9600), 0 when cancelled.
int Layout_SelectImageDensity(float* density);
// Asks the density and the file, then writes one image per printed page of the sheet. 1 when written.
int Layout_MakeImage(LAYOUT* layout, int code);

// The thumbnail file of a layout ("name.thumbnail" in the THUMBNAILS folder of the companion folder); empty without
// a saved document. With `create` the folder is made when missing.
std::string Layout_ThumbnailPath(const char* layoutName, bool create);
// Writes the layout's thumbnail: its first printed page, at most `side` pixels on its longer side. 1 when written.
int Layout_MakeThumbNail(LAYOUT* layout, int side);
// The thumbnail of every layout, through posted commands (each layout opened in turn, then its thumbnail made).
void Layout_MakeAllThumbNail(PAPERSPACE* ps);
