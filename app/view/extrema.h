// Extents of the model: per layer, of the layers in the command scope (the group), of the whole model and of the
// selection, in model space and on the screen; and the entity counts.
#pragma once

#include "model/model.h"

// The extents of the group, the reference of the orthographic projections.
extern MODELEXTREMA globalModelExtrema;

// The least and greatest of screen places (a place that is no number passed over), from which a layer's image
// extremes are made.
struct ImagePlaces {
    float minX = 3.4028235e38f, minY = 3.4028235e38f, maxX = -3.4028235e38f, maxY = -3.4028235e38f;
    void add(float x, float y)
    {
        if (x < minX) minX = x;
        if (x > maxX) maxX = x;
        if (y < minY) minY = y;
        if (y > maxY) maxY = y;
    }
    void add(const ImagePlaces& o)
    {
        if (o.minX < minX) minX = o.minX;
        if (o.maxX > maxX) maxX = o.maxX;
        if (o.minY < minY) minY = o.minY;
        if (o.maxY > maxY) maxY = o.maxY;
    }
};

void Model_CalculLayerExtrema(LAYER* layer);
// The image extremes of a layer (not the ghost layer) from the places of its drawn nodes, gathered as its nodes were
// placed on the screen: as Model_CalculLayerImageExtrema makes them, its clipped segments' ends added here.
void Model_SetLayerImageExtrema(LAYER* layer, ImagePlaces drawnNodes);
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
