// Extents of the layers' nodes.
#pragma once

#include "model/model.h"

void Model_CalculLayerExtrema(LAYER* layer);
void Model_CalculLayerGeometryExtrema(LAYER* layer, unsigned char meshFlag);
void Model_CalculLayerImageExtrema(LAYER* layer);
