// Name conformance: the names of layers, working planes and objects made distinct (a numbered suffix on each
// repeat) and cleaned of control characters, reserved characters and surrounding blanks.
#pragma once

// Writes the cleaned source into the target (may be the same field of 40 characters); 1 when something was
// replaced or blanks were removed.
int Model_FiltreSz(const char* source, char* target);
// verbose adds the progress lines, report the correction lines; scope 2 visible layers, 3 the current layer,
// others all user layers (for the objects).
void Model_ConformToAC(int verbose, int report, int scope);

#include <cstdint>

// Brings every stored IFC building type (of the user layers, their objects and the layer combinations) to the
// running catalogue from the catalogue identifier a document was read with (8 bytes).
void Model_ConvertIFCTypesEveryWhere(const uint8_t* catalog);
