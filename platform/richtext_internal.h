// Rich text for the other parts of the platform layer: spans written into a Qt text document.
#pragma once

#include <vector>

#include "platform/richtext.h"

class QTextDocument;

namespace plat {

// Replaces the document's content by the spans; a span whose key is among the pictures is that picture, each of
// its pixels `pictureScale` units of the document wide and high (a picture the desktop cannot read is left out).
void FillRichDocument(QTextDocument* doc, const std::vector<RichSpan>& spans, const RichPictures& pictures,
                      double pictureScale);

}  // namespace plat
