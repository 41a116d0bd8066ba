// Operations on dimensions: creation from picks, the commands that make or break dimensions, the editing commands
// of the selected dimensions, the transforms that keep a dimension's own geometry with its nodes, and the freezing
// of texts and user tags.
#pragma once

#include <cstdint>
#include <string>

struct LAYER;
struct COTATION;
struct CDS;
struct CLICKNODE;
struct SCRIPT;
struct E_TEXT;
struct E_DESIGN;
struct XYZ;

// ---- Creation.
// The automatic index of the palette (at most 7 characters) and whether the last palette dimension took it.
extern char szIndice[8];
extern unsigned char bThisDimHadAnIndex;

// Appends the dimensions that the picks make to the layer, in the style given (or the palette's style when null).
// 1 when something was made; 0 when the palette's style holds undetermined fields, when the picks are too few for
// the type, or for a type that makes nothing.
// `kind`, when 0 or more, is the kind made in place of the style's (a horizontal or vertical dimension only).
int Cotation_Add(LAYER* layer, int nodeCount, int select, int pickCount, const CLICKNODE* picks, const CDS* style,
                 int32_t kind = -1);
int Cotation_IndiceInsert(CDS* style);
void Cotation_IndiceNext(char* index);
// The action of the dimension tools: the picks of the running tool in the palette's style.
uint8_t Cotation_InteractiveAdd(const SCRIPT* step);
// Commands 517, 289, 598, 173.
void Cotation_FastVectorCotation();
void Cotation_SetZofTopographicPoints();
void Cotation_CreateFacetsWithSelection();
void Cotation_BreakMultiple();

// ---- Editing the selected dimensions.
// The dimension under the drawing window's pop-up menu (set by the drawing window when the menu opens).
extern int iNumLayerOfPopUp, iNumDimOfPopUp;
void Cotation_Modify();
void Cotation_SelectionResetTextPosition();
void Cotation_Align();
void Cotation_AlignOnMe();
void Cotation_SetValue();
void Cotation_ChangeSelectionTextSize(bool larger);
void Cotation_ChangeType();
// The alignment refusal for the current selection: 0 when it may run, else the message number (407 or 408).
int Cotation_AlignRefusal();
// The new value of SetValue for the selected dimensions (model units), without the dialog: 1 when changed.
int Cotation_SetValueTo(double value);

// ---- Transforms.
// The place of the dimension's first node; the origin when it has none or the index is outside the layer.
XYZ Cotation_FirstNode(const LAYER* layer, const COTATION* dimension);
uint8_t Cotation_InteractiveTranslate(const SCRIPT* step);
uint8_t Cotation_InteractiveTranslateText(const SCRIPT* step);
void Cotation_FollowRotation(double angle, double ax, double ay, double az, double bx, double by, double bz);
void Cotation_FollowRotationInLayer(LAYER* layer, double angle, double ax, double ay, double az, double bx,
                                    double by, double bz);
void Cotation_Rotate(LAYER* layer, COTATION* dimension, double angle, double ax, double ay, double az, double bx,
                     double by, double bz);
void Cotation_FlipFromViewToView(LAYER* layer, int from, int to);
void Cotation_FlipMetaFromViewToView(char* text, int from, int to);
void Cotation_FlipDesignatorFromViewToView(float* points, int count, int from, int to);

// ---- Freezing and tags.
void Cotation_FreezeSelectionText(bool selectedOnly, bool final);
// Expands `text` (UTF-8, at most 499 letters, written back) with the freezing rules; `layer` and `dimension` give
// the nodes and the colour that a tolerance class may change.
void Cotation_FreezeWildCards(LAYER* layer, COTATION* dimension, double measure, float secondMeasure,
                              std::string& text, const CDS* style, bool final);
void Cotation_AddNewTag(bool lowerCase);
// Appends the tag " \N(text)" (or "\n", the text UTF-8) to the dimension's text: 0 when it has no text.
int Cotation_AppendTag(LAYER* layer, int index, bool lowerCase, const char* tag);
bool Cotation_IsVolumeType(const CDS* style);
bool Cotation_HasATrueMeasurement(const CDS* style);
bool Cotation_HasADifferentialValue(const COTATION* dimension, double* display, double* model);
// The measures a dimension shows: for chained dimensions those of its first segment.
bool Cotation_Measures(LAYER* layer, const COTATION* dimension, double* measure, float* second);
