// Folding the model onto the working plane, frame-to-frame transforms, the transposer and node picking.
#pragma once

#include "model/model.h"

struct PLAN;

extern unsigned char bRabat;          // 1 while the model is folded
extern char szRabatPlanName[40];

void Model_Rabat();
void Model_RabatNodeList(NODE* nodes, int count, const PLAN* frame);
void Model_RabatBackNodeList(NODE* nodes, int count, const PLAN* frame);
void Model_RotateToVector(const float* so, const float* su, const float* sw, const float* to, const float* tu,
                          const float* tw, unsigned char ghost, unsigned char extrema);
void Model_RotateToVectorWithDims(const float* so, const float* su, const float* sw, const float* to,
                                  const float* tu, const float* tw);
int Model_TransposeOrthoView();
void Model_RotateFromOrtoViewToOrthoView(LAYER* layer, int source, int target);
int Model_GetClosestNode(int sx, int sy, int* outSlot, int* outNode, unsigned char match);
int Model_CheckLayerNode(const LAYER* layer, int node);
