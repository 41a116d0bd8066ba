// Image export of the current 2D view: the layers in scope drawn, without grid and axes, into an off-screen image
// of their screen extent grown by 5 pixels, and written by one of the installed image writers in the format the
// options dialog names. Formats are known by the four-character type codes of the old graphics exporters, with
// their file-name extensions and menu texts; the 3D view's captures use the same tables.
//
// The vector picture is a PDF page of the export rectangle's size (a point a pixel): the old platform's QuickDraw
// picture has no reader on the desktop.
#pragma once

#include <cstdint>
#include <vector>

#include "windowing/files.h"
#include "windowing/gdi.h"

struct PICTOPTIONS {
    uint8_t bPicture;        // 1: the vector picture (a PDF file); 0: a bitmap in the format of exportType
    uint32_t exportType;     // type code of the chosen format
    float flEstimatedMB;     // uncompressed size of the bitmap, megabytes of 1,000,000 bytes
};
extern PICTOPTIONS PictOptions;

// Writes the image file after the options dialog: 1 when written; 0 for no extent (silently), Cancel, or a
// failure that was reported. The file takes the extension of the chosen format in place of the panel's.
int PICT_FileSave(const FSSPEC* spec);
// The view as the image export draws it (the layers in scope, without grid and axes, on white) over the screen
// rectangle from (left, top) to (right, bottom), scaled by `scale`, in a new off-screen world of that size (the caller
// disposes of it); null when no world of that size can be made.
GWorldPtr PICT_DrawnView(double left, double top, double right, double bottom, double scale);
// The options dialog: 1 OK (the options stored), 2 Cancel (the options as they were).
int PICT_DialogMain();

// The extension of a type code with its point (".???" for a code that is not known); always 1. out holds at least
// six bytes.
int ConvertType2Extension(uint32_t type, char* out);
// The menu text of a type code as a length-prefixed string; 0 for a code that is not known (out unchanged).
int ConvertType2String(uint32_t type, unsigned char* out);
// Appends the type code of every installed image writer to the list ('grex': the exporters; only flag 0, the
// writers known by a code, exists here); adds one to *count for each. 0.
int AddComponentFileTypes(uint32_t componentType, int fileExtensionFlag, std::vector<uint32_t>* list, int* count);
// The image writer's format name of a type code ("png"); null for a code no writer takes.
const char* Pict_WriterFormat(uint32_t type);
