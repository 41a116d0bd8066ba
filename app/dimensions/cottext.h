// Dimension texts: the expansion of a text template with its wild cards (measures in units, coordinates, heights,
// slope, dates, the document, the operator, the view scale, the differential reference and tolerance classes,
// hidden tags), and the layout of a text box with its four handle corners.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include <vector>

#include "windowing/window.h"

struct LAYER;
struct COTATION;
struct CDS;
struct E_TEXT;

// The differential display (references and tolerance classes shown).
extern unsigned char bUseDiffentialDisplay;
extern RGBColor AboveToleranceColor, UnderToleranceColor;

enum CotExpandMode {
    COTEXPAND_DRAW = 0,     // the text shown with a dimension (with the tolerance room when measured)
    COTEXPAND_FREEZE = 1,   // freezing for good: every wild card replaced
    COTEXPAND_EXPORT = 2,   // freezing for an export: "\M", "\m" (without operator), "\U" and "\u" kept live
};

struct COTEXPANSION {
    std::string text;
    bool referenceRead = false;
    double reference = 0;
    double tolerance = 0;
    double difference = 0;
    double lastMeasure = 100.0;
    int toleranceLine = -1;
    int toleranceOffset = 0;
    bool outOfTolerance = false;   // a reference and a class whose difference passes the tolerance
    bool above = false;            // the difference is positive
};

struct COTTEXTCONTEXT {
    const std::tm* now = nullptr;                            // the local time; null: the clock
    std::function<int(const std::string&)> width;            // text width in pixels at the main size (drawing)
    std::function<int(const std::string&)> toleranceWidth;   // the same at the tolerance size
};

// Expands the template (UTF-8, its first 999 letters) of a dimension of `layer` in `style` into a UTF-8 text, with
// the names of the document and the operator as written; the result is cut at 999 letters (freezing: 499).
void Cotation_ExpandText(const char* templateText, const CDS* style, const COTATION* dimension, const LAYER* layer,
                         double measure, float secondMeasure, CotExpandMode mode, COTEXPANSION* out,
                         const COTTEXTCONTEXT* context = nullptr);

// The zero display of a formatted number: trailing zeros of an all-zero fraction dropped (and the point too with
// 0x1000) unless 0x4000 keeps them.
std::string Cotation_ZeroDisplay(const std::string& number, uint32_t textFlags);

// ---- The text box.
struct COTTEXTBOX {
    float x, y;          // top-left corner T
    int width, height;   // W and H
    float angle;         // text angle h, radians
};
// The four handle corners of a box (top-left, top-right, bottom-right, bottom-left, each (v, h)), for a box of at
// least 20 x 10 pixels turned through its angle.
void Cotation_SetHandles(COTATION* dimension, const COTTEXTBOX& box);
// Lines of an expanded text (UTF-8): cut at carriage returns, line feeds dropped, each line at most 512 letters.
std::vector<std::string> Cotation_TextLines(const std::string& text);
// The corner T of the box for a point-anchored text (area, topographic point, volume) at anchor (ax, ay).
void Cotation_PlacePointText(uint32_t textFlags, float ax, float ay, int width, int height, float angle,
                             float* tx, float* ty);

// ---- Placement of a text box (screen pixels, y down).
struct COTPOINT2 {
    float x, y;
};
// The corner T of a linear dimension's text at its standard place. p1 is the first end, p2 the second end once
// turned onto the line's horizontal, p2s the second end as drawn; e1 and e2 the room of the ends (pixels); leader,
// when not null, receives the two ends of the leader line (its first x is NaN when there is none).
COTPOINT2 Cotation_PlaceLinearText(const E_TEXT& text, COTPOINT2 p1, COTPOINT2 p2, COTPOINT2 p2s, float lineAngle,
                                   float textAngle, int width, int height, float e1, float e2, float gapScale,
                                   COTPOINT2* leader);
// The corner T of an angle dimension's text anchored at a.
COTPOINT2 Cotation_PlaceAngleText(const E_TEXT& text, COTPOINT2 a, float lineAngle, float textAngle, bool moved,
                                  int width, int height);
// Text sizes in pixels (at least 1, at most 510 on screen).
int Cotation_TextPixels(float points, float ratio, bool unbounded);
