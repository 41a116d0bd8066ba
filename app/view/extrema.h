// Extents of the model: per layer, of the layers in the command scope (the group), of the whole model and of the
// selection, in model space and on the screen; and the entity counts.
#pragma once

#include "model/model.h"

// The extents of the group, the reference of the orthographic projections.
extern MODELEXTREMA globalModelExtrema;

void Model_CalculLayerExtrema(LAYER* layer);
void Model_CalculLayerGeometryExtrema(LAYER* layer, unsigned char meshFlag);
void Model_CalculLayerImageExtrema(LAYER* layer);
void Model_CalculAllLayerGeometryExtrema();
void Model_CalculAllLayerImageExtrema();
int Model_CalculModelExtrema(MODELEXTREMA* out);
int Model_CalculGroupExtrema(MODELEXTREMA* out);
int Model_CalculSelectionExtrema(MODELEXTREMA* out);
int Model_CalculSelectionImageExtrema(MODELRECT* out);
int Model_GetGroupImageExtrema(MODELRECT* out);
int Model_CalculGroupImageExtrema(MODELRECT* out, const MODELRECT* viewRect);
int Model_CalculGroupImageFloatExtrema(float* minX, float* minY, float* maxX, float* maxY);
void Model_GetEntityCounts(int* nodes, int* vectors, int* facets, int* curves, int* objects, int* dimensions);

// Size and centre from maximum and minimum.
void Model_ExtremaFinish(MODELEXTREMA* e);
