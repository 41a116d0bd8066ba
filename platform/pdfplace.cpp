#include "platform/pdfplace_internal.h"

// No use of qpdf's old PointerHolder here: its headers leave it out.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace plat {

namespace {

// The number a picture of the written file carries when it is a mark (its samples, RGB), or -1.
int markNumber(const std::string& samples) {
    if (samples.size() != 12) return -1;
    const auto* b = reinterpret_cast<const uint8_t*>(samples.data());
    if (std::memcmp(b, kMarkFirst, 3) != 0 || std::memcmp(b + 6, kMarkThird, 3) != 0 || std::memcmp(b + 9, kMarkLast, 3) != 0)
        return -1;
    return int((uint32_t(b[3]) << 16) | (uint32_t(b[4]) << 8) | b[5]);
}

// A form of a page of another file: the page's drawing as the file stores it (its one content stream, copied as it
// is, neither decoded nor compressed again) with the page's resources, box and rotation; a page of several content
// streams goes through their concatenation.
QPDFObjectHandle formOfPage(QPDF& out, QPDF& source, QPDFPageObjectHelper& page) {
    QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
    if (contents.isArray() && contents.getArrayNItems() == 1) contents = contents.getArrayItem(0);
    QPDFObjectHandle resources = page.getAttribute("/Resources", false);
    if (!contents.isStream() || !resources.isDictionary())
        return out.copyForeignObject(page.getFormXObjectForPage(true));
    if (!resources.isIndirect()) resources = source.makeIndirectObject(resources);
    const QPDFObjectHandle::Rectangle box = page.getTrimBox().getArrayAsRectangle();
    QPDFObjectHandle form = out.copyForeignObject(contents);
    QPDFObjectHandle d = form.getDict();
    d.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    d.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    d.replaceKey("/BBox", QPDFObjectHandle::newArray(box));
    d.replaceKey("/Matrix", QPDFObjectHandle::newArray(page.getMatrixForTransformations()));
    d.replaceKey("/Resources", out.copyForeignObject(resources));
    return form;
}

}  // namespace

// Each mark becomes a form of its file's page (its own rotation kept), mapped onto the mark's unit square as the
// picture was.

bool PlaceMarkedPages(const std::string& file, const std::vector<PlacedPdfPage>& placed) {
    try {
        QPDF out;
        out.processFile(file.c_str());
        std::map<std::string, std::unique_ptr<QPDF>> sources;  // alive until the file is written
        std::vector<bool> done(placed.size(), false);
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(out).getAllPages()) {
            QPDFObjectHandle resources = page.getAttribute("/Resources", false);
            QPDFObjectHandle xobjects = resources.isDictionary() ? resources.getKey("/XObject") : QPDFObjectHandle();
            if (!xobjects.isDictionary()) continue;
            for (const std::string& key : xobjects.getKeys()) {
                QPDFObjectHandle image = xobjects.getKey(key);
                if (!image.isStream()) continue;
                QPDFObjectHandle d = image.getDict();
                if (!d.getKey("/Subtype").isNameAndEquals("/Image") || !d.getKey("/Width").isInteger() ||
                    d.getKey("/Width").getIntValue() != 4 || !d.getKey("/Height").isInteger() ||
                    d.getKey("/Height").getIntValue() != 1)
                    continue;
                const std::shared_ptr<Buffer> samples = image.getStreamData(qpdf_dl_generalized);
                const int n = markNumber(std::string(reinterpret_cast<const char*>(samples->getBuffer()), samples->getSize()));
                if (n < 0 || n >= int(placed.size())) continue;
                std::unique_ptr<QPDF>& source = sources[placed[size_t(n)].path];
                if (!source) {
                    source = std::make_unique<QPDF>();
                    source->processFile(placed[size_t(n)].path.c_str());
                }
                std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*source).getAllPages();
                const int p = placed[size_t(n)].page;
                if (p < 1 || p > int(pages.size())) return false;
                QPDFObjectHandle form = formOfPage(out, *source, pages[size_t(p - 1)]);
                // The form's box, through its own matrix, onto the unit square.
                double m[6] = {1, 0, 0, 1, 0, 0}, box[4] = {0, 0, 0, 0};
                QPDFObjectHandle formDict = form.getDict();
                QPDFObjectHandle matrix = formDict.getKey("/Matrix"), bbox = formDict.getKey("/BBox");
                if (matrix.isArray() && matrix.getArrayNItems() == 6)
                    for (int k = 0; k < 6; ++k) m[k] = matrix.getArrayItem(k).getNumericValue();
                if (!bbox.isArray() || bbox.getArrayNItems() != 4) return false;
                for (int k = 0; k < 4; ++k) box[k] = bbox.getArrayItem(k).getNumericValue();
                double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
                for (int corner = 0; corner < 4; ++corner) {
                    const double x = box[corner & 1 ? 2 : 0], y = box[corner & 2 ? 3 : 1];
                    const double u = m[0] * x + m[2] * y + m[4], v = m[1] * x + m[3] * y + m[5];
                    x0 = std::min(x0, u), x1 = std::max(x1, u), y0 = std::min(y0, v), y1 = std::max(y1, v);
                }
                const double w = x1 - x0, h = y1 - y0;
                if (!(w > 0) || !(h > 0)) return false;
                formDict.replaceKey("/Matrix", QPDFObjectHandle::newArray(QPDFObjectHandle::Matrix(
                                               m[0] / w, m[1] / h, m[2] / w, m[3] / h, (m[4] - x0) / w, (m[5] - y0) / h)));
                xobjects.replaceKey(key, form);
                done[size_t(n)] = true;
            }
        }
        for (bool placedHere : done)
            if (!placedHere) return false;
        const std::string again = file + ".placed";
        {
            QPDFWriter writer(out, again.c_str());
            writer.setDecodeLevel(qpdf_dl_none);  // the streams go out as they came, compressed as they were
            writer.write();
        }
        return std::rename(again.c_str(), file.c_str()) == 0;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace plat
