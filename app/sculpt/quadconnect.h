// One-shot mesh commands on the selected facets of a layer: pairing triangles into quadrangles, and joining two
// facets of the same corner count by a band of quadrangles.
#pragma once

#include <cstdint>

#include "model/model.h"
#include "windowing/window.h"

struct QUADOPTIONS {
    float tolerance = 0.1f;
    uint8_t vectorsOnHiddenSides = 1;
};

// The selected facets (or those the node selection spans) quadrangulated in place, recorded for undo (855).
// 1 when written.
int QUAD_Quadrangulate(LAYER* layer);
// Writes the library's last level into the layer in place of the facets without the excluded mark.
int QUAD_Generate(LAYER* layer, const QUADOPTIONS& options);

// The connect settings; the preferences keep them as 12 bytes (an empty slot for the window).
struct CONNECT3D {
    HWND window;               // the settings dialog while it runs
    int32_t colour;            // of the band facets
    uint8_t openEnds;          // the two connected facets are deleted, leaving a tunnel
    uint8_t keepVirtualEdges;  // hidden sides keep their mark and get no vector
    uint8_t transparent;       // the band facets are transparent
};
constexpr int CONNECT3D_STOREDSIZE = 12;
extern CONNECT3D Connect3D;

void CONNECT_Init(CONNECT3D* settings);
void CONNECT_Store(const CONNECT3D& settings, uint8_t out[CONNECT3D_STOREDSIZE]);
bool CONNECT_Load(CONNECT3D* settings, const uint8_t* bytes, int size);
// Joins the layer's two selected facets (recorded for undo, command 861); 1 when the band was written.
int CONNECT_Connect(LAYER* layer, CONNECT3D* settings);
// Writes the band of quadrangles (layer node indices) into the layer.
void CONNECT_Generate(LAYER* layer, const struct MESHQUAD* quads, int count, const CONNECT3D* settings);
// The modal settings dialog.
void CONNECT_DialogMain(CONNECT3D* settings);
