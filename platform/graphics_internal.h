// What the platform's own modules share about drawing contexts.
#pragma once

#include <string>

class QPainter;
class QRectF;

namespace plat {

struct Context;
// A context drawing through a painter that another device owns (a printed page); ending it gives the painter its
// state back and leaves it active. Null when the painter is not active.
Context* BeginContextOnPainter(QPainter* painter);
// The painter a context draws through (null for none).
QPainter* ContextPainter(Context* c);
// A page of a PDF file placed on the page that a print job to a PDF file draws, in the painter's rectangle: the
// painter marks the place with a small picture (under its transformation, clip and opacity), and the job puts the
// page there, a form made of the file's own page (its lines, fills and text as they are), when it ends. False
// when the painter draws for no such job.
bool PlacePdfPageInPrintJob(QPainter* painter, const std::string& path, int page, const QRectF& target);

}  // namespace plat
