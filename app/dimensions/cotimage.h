// Image dimensions: finding a dimension's picture when the image pool does not hold it, the name and preview of a
// style's image for the palette, and the drawing of an image dimension (its picture, frame, handles and caption).
#pragma once

#include <cstdint>

#include "platform/graphics.h"

struct LAYER;
struct COTATION;
struct CDS;
struct MODELRECT;
struct PICTPOOLENTRY;
struct DESK;

// The image name of a style of image type into the buffer (cut to its size); empty for other types.
void Cotation_GetImageName(const CDS* style, char* buffer, int size);
// The pool entry whose image a style of image type shows: by the image's name, then by its file's name, then by
// its pool identifier; null for other types, without a pool, or when the pool has none of them.
const PICTPOOLENTRY* Cotation_GetImagePreview(const CDS* style);
// Finds and imports the picture of an image dimension that the pool does not hold: through the dimension's stored
// alias, its file record, a file of its image name in the document's companion folder, and last the user.
// The new entry, placed in the pool, or null.
PICTPOOLENTRY* Cotation_LocateOnDisk(const uint8_t* fileSpec, DESK* pool, COTATION* dimension);

// The screen rectangle of an image dimension's picture of the entry's size (empty without an entry): from the first
// node, or the top-left corner of the node loop, moved by the picture's anchor offset, at the picture's scale times
// ratio unless it keeps its own; scale, when not null, gets the scale used.
struct E_PICTURE;
plat::RectF Cotation_ImageRect(const LAYER* layer, const COTATION* dimension, const E_PICTURE& picture,
                               const PICTPOOLENTRY* entry, float ratio, const MODELRECT* view, float* scale);
// The image dimension's drawing step: style is the drawing's copy of the dimension's style.
void Cotation_DrawImage(plat::Context* c, LAYER* layer, COTATION* dimension, CDS* style, int flags,
                        const MODELRECT* clip, const MODELRECT* view);

// Writes a pool image into the companion folder's "IMAGES": a copy of its file, or the picture data it holds;
// nothing when the companion folder already has a file of its name. True when a file was written.
bool Cotation_SaveAsPict(const PICTPOOLENTRY* entry);
// Gathers the pictures of the model's image dimensions beside the document: mode 1 as alias files in the companion
// folder (pictures held only in the pool are written out), mode 2 as copies in its "IMAGES". What cannot be found,
// copied or aliased is skipped. The number of images gathered.
int Cotation_CollectModelImagesInSpecifiedFormat(int mode);
// The question of the collection's form: 1 aliases, 2 copies (checked at opening).
int Cotation_AskWhatFormat();
// The command: the form asked, then the collection.
void Cotation_CollectModelImages();
