// What the platform's own modules share about drawing contexts.
#pragma once

class QPainter;

namespace plat {

struct Context;
// A context drawing through a painter that another device owns (a printed page); ending it gives the painter its
// state back and leaves it active. Null when the painter is not active.
Context* BeginContextOnPainter(QPainter* painter);
// The painter a context draws through (null for none).
QPainter* ContextPainter(Context* c);

}  // namespace plat
