// ASCII STL export: the facets in scope as one solid of triangles, moved into the positive octant when needed.
#pragma once

#include "windowing/files.h"

// 1 after writing the file; 0 when a facet is still not a triangle after the split (it is then selected and
// shown) or the file cannot be created. The split into triangles stays in the model.
int STL_FileSave(const FSSPEC* spec);
