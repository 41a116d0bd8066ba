// Between printing's entry points (platform/printing.cpp) and the print module (platform/printing_qt.cpp).
#pragma once

#include <string>
#include <vector>

#include "platform/printing.h"

class QPainter;
class QRectF;

namespace plat {

// The module's entry points, as their namesakes in platform/printing.h (the dialogs without their responders);
// placePdfPage as PlacePdfPageInPrintJob (platform/graphics_internal.h).
struct PrintModuleTable {
    std::vector<std::string> (*printerNames)();
    std::vector<std::string> (*printerPapers)(const std::string& printer);
    bool (*pageSetupDialog)(PageFormat* f);
    bool (*printDialog)(PrintSettings* s, const PageFormat& f);
    PrintJob* (*beginJob)(const PageFormat& f, const PrintSettings& s, int* status);
    bool (*beginVectorPage)(PrintJob* job, int width, int height);
    Context* (*beginPageContext)(PrintJob* job);
    bool (*endVectorPage)(PrintJob* job);
    int (*richTextPageCount)(const PageFormat& f, const std::vector<RichSpan>& spans, const RichPictures& pictures);
    bool (*printRichText)(PrintJob* job, const std::vector<RichSpan>& spans, const RichPictures& pictures, int first,
                          int last);
    bool (*endJob)(PrintJob* job, int16_t* err);
    bool (*placePdfPage)(QPainter* painter, const std::string& path, int page, const QRectF& target);
};

}  // namespace plat
