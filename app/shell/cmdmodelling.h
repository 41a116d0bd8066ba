// The dispatcher's handlers of the modelling operations on the selection: extrusion and its settings, revolution,
// the cut by the working plane, the projections onto the projection plane and the prolonging of vectors to the
// working plane. Each records one undo step over the layers it changes.
#pragma once

void Command_InstallModellingHandlers();
