// Clipping against the perspective view pyramid, in eye coordinates (x right, y up, z the depth), and the
// clipped-segment lists of layers partly in view.
#pragma once

#include <vector>

#include "model/model.h"

// 1 when the eye point lies inside the pyramid and the depth limits.
int Model_NodeInCone(const float* eye);
// 0 wholly inside, 1 wholly outside, 2 partly inside.
int Model_LayerInCone(const LAYER* layer, const MODELRECT* rect, float cx, float cy);
// -1 wholly outside; otherwise bit 1 the first end moved, bit 2 the second; moved ends are written back.
int Model_ClipVectorByPyramidInEyeCoord(float* x1, float* y1, float* z1, float* x2, float* y2, float* z2);
int Model_ClipVectorByPyramid(float* x1, float* y1, float* z1, float* x2, float* y2, float* z2);
// Rebuilds the layer's clipped-segment list (five 32-bit words per record); 0 when the layer has no vectors.
int Model_ClipModel(LAYER* layer, const MODELRECT* rect);
// The same for each of the layers, the layers on several threads at once.
void Model_ClipLayers(const std::vector<LAYER*>& layers, const MODELRECT* rect);
// Frees the hidden-surface priority list, sets its count to 0 and empties the ghost working layer.
void Model_DisposePriorityList();
