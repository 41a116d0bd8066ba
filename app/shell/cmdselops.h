// The dispatcher's handlers of operations on the selection whose work lives elsewhere: the area of a node loop,
// fitting the view to the selection, dimensions of the selected vectors, facets from dimensions and the boxes
// around the selection.
#pragma once

void Command_InstallSelectionOperationHandlers();
