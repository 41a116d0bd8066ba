// Drawing scales: the 21 standard scales, the user's own scales and those of the document (the table of at most
// 50 ratios kept in the preferences as "UserScales" and, for the document's, in the chunk "USCL"), the scale menu
// that the scale combos share (command 365), what choosing in it does to the current view, and the user scales
// dialog.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/menus.h"
#include "windowing/messages.h"

// One user scale: kind 1 the user's own, 0 one of the current document; the ratio, drawing size over model size.
struct USERSCALE {
    uint8_t kind;
    uint8_t pad[3];
    float ratio;
};
static_assert(sizeof(USERSCALE) == 8, "a user scale is 8 bytes");
constexpr int kMaxUserScales = 50;
struct USERSCALETABLE {
    int32_t count;
    USERSCALE scale[kMaxUserScales];
};
static_assert(sizeof(USERSCALETABLE) == 404, "the table of user scales is 404 bytes");
extern USERSCALETABLE tabUserScales;

extern const int32_t tabEchelle[21];  // denominators of the standard scales
constexpr int iNbScale = 21;
extern int32_t iNumCurScale;          // the 1-based item the combos show
extern float flLastScale;             // the view's scale before the last change

// The kinds of the scale menu's items, as their item property 'SCAL' names them.
enum class ScaleItem { Standard, Separator, Edit, User, Current };  // 'iech', 'nech', 'eech', 'uech', 'aech'

// Empties the menu and fills it: the standard scales, a separator, the edit item (LS 87), the user scales, a
// separator and the current scale of the view; answers the number of items.
int AideNum_BuildMenu(plat::Menu* menu);
// The texts of the menu's items (Mac Roman), in order.
std::vector<std::string> AideNum_MenuTexts();
ScaleItem AideNum_MenuItemKind(int item);  // 1-based
// The notifications of the scale combos (codes 109 to 114); false for other codes.
bool AideNum_ComboNotify(const CTRLNOTIFY& n);

// The user scales dialog: 1 when closed with OK (the table replaced), 2 with Cancel.
int UserScale_DialogMain();
// A ratio as the list and the menu show it: "1:%.*f" of 1 / ratio below 1, else "%.*f".
std::string UserScale_Text(float ratio);

// The document's scales (kind 0), in the chunk's big-endian form: int32 n, then n records of 8 bytes.
std::vector<uint8_t> UserScale_ChunkPayload();
// Appends the chunk's scales while fewer than 50 are in use; 1, or 0 when the payload is cut short (the scales
// read so far stay).
int UserScale_NatifLoadBytes(const uint8_t* payload, size_t size);
// Removes the document's scales (before a new or opened document).
void UserScale_PurgeDocumentScales();
// The preference "UserScales": the 404 bytes of the table, big-endian; false (nothing changed) for a malformed one.
std::vector<uint8_t> UserScale_PrefBytes();
bool UserScale_FromPrefBytes(const uint8_t* bytes, size_t size);
