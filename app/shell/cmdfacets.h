// The dispatcher's handlers of the facet commands that act on the facet selection (colour, direction, normals).
#pragma once

void Command_InstallFacetHandlers();
