// The image pool window: the content of dialog bar 1702, a desk of image objects with its own trash. Images come
// from files, folders and drops of files; they are moved by dragging, deleted by a drop on the trash, resized and
// arranged from the menus of a right click, and dragged out onto other windows.
//
// Coordinates: an object's x is measured from the window's left edge and its y from its bottom edge, so that the
// images stay at the bottom when the window grows.
#pragma once

#include <cstdint>
#include <string>

#include "managers/desk.h"
#include "platform/menus.h"
#include "windowing/window.h"

struct PICTPOOLENTRY;

constexpr int32_t kImagePoolBarId = 1702;
// The bar's window (null while there is none).
extern HWND hwndImagePoolDialogbar;

// The icon of an image: from (x, height + y), its scaled size plus 3 pixels for the shadow.
void ImagePool_IconObjectGetRect(const DeskObject* object, LAYERRECT* rect, const DESK* desk);
// The trash: 15 x 19 pixels at (trash left, height + trash offset).
void ImagePool_TrashRect(const DESK* desk, LAYERRECT* rect);
// Lays the images out in rows from the bottom, right of the trash, in array order, within width pixels.
void ImagePool_Arrange(DESK* desk, int width);
// The commands of the pool's menus (1065 to 1069, 1141, 1142) on its desk.
void ImagePool_ExecuteFunc(int32_t id, DESK* desk);
// The help tag of an image: "name - width x height, dpi dpi, size Kb" (the size when known); extended (the
// command key held), the file's full path, or why there is none. In UTF-8, names and paths as written.
std::string ImagePool_ToolTipText(const PICTPOOLENTRY* entry, bool extended);
// The desk's help tag for the pointer (global): over an image, its text (with "(+)": more with the command key) and,
// extended, its file; elsewhere the pool's name, near the pointer. Always 1: there is a tag.
int ImagePool_ToolTipSet(HWND window, plat::PointF mouse, DESK* desk, plat::HelpTagContent* content);
// Paints the window's content (background, trash, images) into a context of W x H.
void ImagePool_PaintAll(plat::Context* context, DESK* desk, int W, int H);

// The menu items of code 'odIL' get a submenu listing the pool's images, two items an image of code 'RIMA': its
// name followed by " ~" and, shown in its place while Option is held, its file's path (for a lost image both say
// so). Each item's 'INDX' property is its position in the list from 1.
constexpr uint32_t kImageListCommand = 0x6f64494cu;    // 'odIL'
constexpr uint32_t kImageChoiceCommand = 0x52494d41u;  // 'RIMA'
void Image_Pool_BuildImageListinMenu(plat::Menu* menu);
// The image chosen from such a list: the one chosen before goes back to its natural size, this one is marked,
// selected and shown at its thumbnail's size, and the pool is arranged.
void Image_Pool_HighlightImageAtIndex(int index);

// The bar's creator and the pool's commands, installed once at start-up.
void ImagePool_InstallWindow();
