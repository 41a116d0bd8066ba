// Blocs of documents before version 6, of the older Windows documents and of desk objects saved by earlier
// releases: from memory, or straight from an open file at its current position.
#pragma once

#include <cstdint>

#include "model/bloc.h"

// Reads the bloc of param->bloc, or when it is null from the open file param->file (big-endian documents of
// versions 1 and 2 hold their facets in the older stored form; older Windows files are in host order). With
// progress 1 the gauge follows the file position and is closed on return. 1 on success; a bloc that fails its
// checks leaves every layer as it was. A short read of the file is reported; the file is left open for the caller.
int Model_BlocToLayerAnte5(BLOCPARAM* param, const LAYERMAP* map, int growth, int progress, int bigEndian);

// The older 68-byte stored facet (big-endian files of versions 1 and 2) into a record, its crease weights into
// `crease` and its spare fields into `spare` (null: not read).
void Facet_FromOldStored(FACET* facet, const uint8_t stored[68], FACETCREASE* crease, FACETSPARE* spare);
