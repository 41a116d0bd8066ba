// The start of the engine's object tables.
#include "api/tvstaging.h"

int TvBeginObjectTables() { return TvBeginEdgeStaging(); }
