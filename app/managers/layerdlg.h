// The layer dialogs: the layer edit dialog (name, colour, line thickness, line type, building type and X-ray of the
// current layer), the new-layers dialog that makes one layer or numbered blocks of layers, and the layer combinations
// editor.
#pragma once

#include <string>
#include <vector>

#include "windowing/window.h"

// The combinations editor, null while it is closed.
extern HWND hwndGroupEditor;

// Runs the edit dialog on the current layer; 1 when it closed with OK.
int RenameLayer_DialogMain();

// What one OK of the new-layers dialog asks for.
struct NEWLAYERBLOCK {
    int first = 0;         // number of the first layer
    std::string name;      // base name (blank: the default names)
    int perRun = 1;        // layers per run, 1 to 100
    int runs = 1;          // 1 to 20
    int step = 1;          // number step from one run to the next, perRun to 100
    bool combine = false;  // one combination per run
    int colour = 39;       // palette index; -1 a random one per layer
};
// Makes the block: 0 with nothing made when a number it needs is above 1999 or used (the caller tells the user),
// else the number of layers made; one undo step for the whole block.
int NewLayer_MakeBlock(const NEWLAYERBLOCK& block);
// Runs the new-layers dialog until it is closed.
void NewLayer_DialogMain();

// Opens the combinations editor (modeless), or shakes it when it is open.
void Combinaison_DialogMain();

// Raises by `offset` (1 to 50) the number of every user layer numbered `first` or more, the references to layer
// numbers following: 1 done, 0 refused (a beep) when the highest number would reach 2000.
int MoveHI_Apply(int first, int offset);
// The number shift dialog on the layer window: 1 when the numbers were shifted, 2 when cancelled or when the shift
// was refused (nothing renumbered).
int MoveHI_DialogMain();

// The lines "%03i - %s" of every user layer (locked ones too), each followed by a carriage return, in the layer
// menus' order (by number, or by name while the layer list is in alphabetical order).
std::string LAY_NamesText();

// The new-stack sheet: the name typed (at most 39 characters) into `name`; 1 with OK and a name, 0 cancelled (also
// after 20 seconds without an answer).
int STACK_DialogMain(char name[50]);
// A new empty stack named `name`, its icon centred on the layer window's client point (x, y); its index.
int STACK_Place(const char* name, int x, int y);
// Waits for the next press: inside the layer window it places the stack there, elsewhere it beeps.
void STACK_DropInLayerWindow(const char* name);
