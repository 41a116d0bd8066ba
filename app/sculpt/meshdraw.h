// Cage objects in the 2D views: at every paint each cage object's smooth surface is made, projected and drawn
// (its profile edges, and its inner edges too when the settings show them); a cage the mesh library refuses is
// shown by its refused facets in colour. Also the dialog of how surfaces are previewed.
#pragma once

#include <functional>
#include <vector>

#include "model/model.h"
#include "platform/events.h"
#include "platform/graphics.h"
#include "windowing/gdi.h"

struct MESH;

void MESH_DrawLayerQUARTZ(plat::Context* c, LAYER* layer, int drawFlags, const MODELRECT* view);
void MESH_DrawLayer(GrafPtr port, LAYER* layer, int drawFlags, const MODELRECT* view);
// One edge between two points laid out as nodes (x, y, z, then the screen x and y, which it overwrites); a null
// context draws with the port's pen. Negative when the edge lies outside the view pyramid.
int MESH_DrawClippedEdge(plat::Context* c, float* a, float* b, const MODELRECT* view, int drawFlags);
// Fills the refused facets of a cage: mode 2 into the overlay's ghost context, -1 into the given context, any
// other mode into the overlay's main context. 0 for a null record.
int MESH_DrawDubiousMesh(MESH* mesh, int mode, plat::Context* c, const MODELRECT* view);
// For the palette tools' ghosts: the outline colour that shows on the current background (white on a dark one,
// else black); the mesh's extracted nodes projected into the view (screen x and y in their two caller words);
// the ghost context of the overlay emptied and the drawing window redrawn when a tool closes.
plat::Colour MESH_GhostContrastColour();
void MESH_ProjectForGhost(MESH* mesh);
void MESH_ClearToolGhost();
// The layer's lines shown or hidden in the view while a palette tool runs (the point of view's flag 0x10); the
// drawing window redrawn.
void MESH_ShowLayerLines(bool show);
void MESH_RedrawDrawing();
// A palette tool's window set up: the handler for its buttons, close box, moves, keys, typed text and wheel, the
// numeric fields' handler, the wheel delivered, Escape as the close box.
void MESH_InstallToolPalette(HWND window, plat::HandlerProc handler, void* data);
// The events of a palette whose commands are its controls' signatures (the cage palettes, the ring cut, the pipe),
// routed to the tool that owns it: the close box as the command `close` (number 0), a control hit as the control's
// signature and number, an edited field (one that `field` names) as its signature and number, the wheel over an
// enabled control to `wheel` with its axis and delta. The wheel over no such control sets the arrow and goes on, as
// does an edited field. Nothing is routed while the window is not set.
struct TOOLPALETTEROUTES {
    uint32_t close;
    std::function<void(uint32_t signature, int number)> command;
    std::function<bool(uint32_t signature)> field;
    std::function<void(ControlRef control, uint32_t axis, int32_t delta)> wheel;
};
plat::OSStatus MESH_RouteToolPaletteEvent(HWND window, plat::Event& event, const TOOLPALETTEROUTES& routes);
// The event kinds it takes.
std::vector<plat::EventTypeSpec> MESH_ToolPaletteEvents();
// A projected mesh node's screen place; false when it has none (behind the eye, out of reach).
bool MESH_GhostPoint(const MESH* mesh, uint32_t index, float* x, float* y);
// A face of a tool's ghost outlined in the context's stroke: its sides in order, the closing one included, the
// hidden sides left out when skipHidden; corners without a screen place are passed over. The kept nodes that a drawn
// side reaches (and the first corner) are marked for MESH_GhostKeptNodes.
void MESH_GhostOutline(plat::Context* c, MESH* mesh, const uint32_t* index, uint32_t n, bool skipHidden);
// Red circles round the kept nodes that MESH_GhostOutline marked.
void MESH_GhostKeptNodes(plat::Context* c, const MESH* mesh);
// The modal dialog of the preview level, the profile-only switch and the cage-with-surface switch.
void MESH_SetUpRawMeshDrawing();
// Hooks the surfaces into the two render paths of the drawing window.
void MESH_InstallDrawing();
