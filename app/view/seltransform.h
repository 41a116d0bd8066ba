// Moving the selected nodes: translation, rotation about an axis, scaling.
#pragma once

void Selection_Translate(float dx, float dy, float dz);
void Selection_Rotate(float angle, float ax, float ay, float az, float bx, float by, float bz,
                      unsigned char followDimensions);
void Selection_Scale(unsigned char centroid, float sx, float sy, float sz, float cx, float cy, float cz);
// 1 when more than one user layer has a node selection; with the list flag, a new heap array of those layers.
int Selection_IsMultiLayer(unsigned char list, void*** outLayers, int* outCount);
