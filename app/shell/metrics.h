// The model unit and the screen's physical scale: unit codes to centimetres, pixel densities, the conversion of
// a whole model to another unit, the clean-up of calibration fields and the document's metrics record.
#pragma once

#include <cstdint>

// Model unit codes.
constexpr int kUnitMillimetre = 0;
constexpr int kUnitCentimetre = 1;
constexpr int kUnitDecimetre = 2;
constexpr int kUnitMetre = 3;
constexpr int kUnitDecametre = 4;
constexpr int kUnitHectometre = 5;
constexpr int kUnitKilometre = 6;
constexpr int kUnitInch = 7;
constexpr int kUnitFoot = 8;
constexpr int kUnitYard = 12;
constexpr int kUnitMile = 13;

extern int32_t iWorldUnitCode;         // default 3, the metre
extern float flCurrentModelUnitToCm;   // centimetres per model unit
extern float flScreenHRes, flScreenVRes;  // pixels per inch
extern float flCurMediaHRes, flCurMediaVRes;
extern float flHCorrector, flVCorrector;  // calibration factors
extern float flHPixPerCm, flVPixPerCm;
extern float flScreenDiagonal;         // inches, for the calibration from the diagonal
extern char szWorldUnit[14][10];       // display names of the unit codes

float Metrics_CalculCurrentModelUnitToCm(int code);
void Metrics_CalculGlobales();
float Metrics_CalcPixPerCm(float resolution, float calibration);
float Metrics_CalcScale(float a, float b, float c);
float Metrics_CalcPix(float a, float b, float c);
// Clean-up of a calibration field's text, in place (at most `size` bytes): trailing zeros dropped, then the
// last significant decimal; answers 0 after sounding when the text is empty, all zeros, not a number or has no
// point.
int Metrics_RoundText(char* text, int size);
namespace plat { struct Control; }
// The same clean-up on an edit field's text.
int Metrics_Round(plat::Control* field);

// Converts the model from the unit `previousCode` to iWorldUnitCode (whose centimetres are already in
// flCurrentModelUnitToCm): every node of the user layers, then their extrema, the working planes and the
// projections. The working layers are left alone.
void Metrics_ChangeModel(int previousCode);

// The document's metrics record "MTRX" (128 bytes, big-endian).
constexpr int kMetricsStoredSize = 128;
struct METRICS_VIEW {  // what the record takes from the current view and the dimensions
    float orthoScale;
    float originX, originY;
    float dimViewScale;
};
void Metrics_FillRecord(const METRICS_VIEW& view, uint8_t out[kMetricsStoredSize]);
