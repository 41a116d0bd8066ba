// The question asked when a texture's image file cannot be found: the user shows the file, has the disks searched
// for it, or goes on without it (once, or for every missing texture from then on).
#pragma once

#include "windowing/files.h"

// Set by "Skip All": missing textures are only listed in the notebook from then on.
extern unsigned char bIgnoreAllMissingTextures;

// Asks for the image of the texture named `name`; 1 with the replacement file in *found, 0 without one.
int ImagePool_MissingTexture(const char* name, FSRef* found);
