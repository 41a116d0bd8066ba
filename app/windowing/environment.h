// Environment files: the whole arrangement of the interface (dock windows, status bar, dialog bars with their
// items, toolbars with their buttons, the accelerator table, the desks of the layer window and of the image pool,
// the palettes, the toolbar highlight colour and the drawing window's windowed bounds), magic "VREV", version 9
// when written. A file is read whole and checked section by section into an EnvImage before anything changes: a
// damaged file is refused with a message and the current arrangement stays. Older versions (0 to 8) lack the
// later sections and are upgraded as they are read.
//
// The user's arrangement is "UserEnvV19_00.env" in the support folder, read at start-up and written at quit; the
// standard one is "Standard.env" (the user's own copy in the support folder first, written by command 764, else
// the bundle's, else the built-in arrangement); "New.env" likewise for a new arrangement. Commands: 593 the menu
// of environments, 599 new, 600 open, 601 save as, 763 standard, 764 save as standard, 884 reload through
// "Temp.env".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "windowing/dock.h"

namespace plat {
struct Menu;
}
#include "windowing/statusbar.h"
#include "windowing/toolbar.h"
#include "windowing/window.h"

constexpr int32_t kEnvVersion = 9;
extern const char* const szEnvExtension;  // "env"

struct EnvBar {
    DbInfoBar bar;  // run-time fields cleared, pItem null
    std::vector<DbItem> items;
};
struct EnvToolBar {
    TBInfo info;  // pButton and pSizes null
    std::vector<TBButton> buttons;
};
struct EnvImage {
    int32_t version = kEnvVersion;
    std::vector<DockRecord> docks;
    StatusBar status;
    std::vector<EnvBar> bars;
    std::vector<EnvToolBar> toolbars;
    std::vector<uint8_t> accelerators;  // the table stream as stored
    std::vector<std::vector<uint8_t>> layerDesk, imageDesk;  // serialised desk objects
    bool hasImageDesk = false, hasPalettes = false, hasHighlight = false, hasDrawRect = false;
    std::vector<uint8_t> palettes;  // the palette list block as stored (panels/palette.h)
    RGBColor highlight{0xFFFF, 0xFFFF, 0xFFFF};
    Rect drawRect;
};

// Parses a whole file; false with the reason in *why when a count, size or record does not fit the bytes.
bool Environement_Parse(const uint8_t* data, size_t size, EnvImage* out, std::string* why);
// The stored bytes of an image (always version 9 with every section; the quick-dialogs bar last).
std::vector<uint8_t> Environement_Serialize(const EnvImage& image);
// The current arrangement as an image.
EnvImage Environement_Capture();
// Replaces the current arrangement by the image's: every toolbar and dialog bar is deleted first.
bool Environement_Apply(const EnvImage& image);
// The built-in standard arrangement (when no standard file exists).
EnvImage Environement_BuiltIn();

// Selector 0 the given file, 303 the standard arrangement, 305 the new one; any other: false. A damaged file is
// refused with a message and nothing changes.
bool Environement_LoadFile(int selector, const std::string& path);
// The present arrangement written to the file (beside it, then renamed over it); false with the reason in *err, told
// by the caller.
bool Environement_SaveFile(const std::string& path, int16_t* err = nullptr);
bool Environement_LoadWithUserName();
// The user's own arrangement kept for the next start; a failure is told in words.
bool Environement_SaveWithUserName();
bool Environement_Open(const std::string* path);
bool Environement_SaveAs(bool asStandard);
// The menu of the environment files found in the support folder, and the popup of command 593.
void Environement_PopupCreate();
const std::vector<std::string>& Environement_MenuItems();  // file paths; empty when the folder holds none
// The pop-up of the environment combos (command 366): the files of that menu, the one the present arrangement was
// read from checked (and answered; else the first item); the single disabled item "(no environment file)" when
// there is none.
int Environement_ComboMenu(plat::Menu* menu);
// The owner of the environment combos: 109 (a file chosen, its 1-based position as value) opens that arrangement
// through command 600; 110 lists the files again and 113 shows item `value` (1-based; 0 the present arrangement's);
// 112 and 114 need nothing more. False for other codes.
struct CTRLNOTIFY;
bool Environement_ComboNotify(const CTRLNOTIFY& notification);
void Environement_Popup();
// Command 884: the arrangement written to "Temp.env", every toolbar and bar deleted and the file loaded back.
bool Environement_Reload();
void Environement_InstallCommands();
// The user's, the standard and the temporary file paths.
std::string Environement_UserPath();
std::string Environement_TempPath();
