// Model unit, screen scale and the document's metrics record.
#include "shell/metrics.h"

#include <cstdio>
#include <cstring>
#include <string>


#include "documents/docrecords.h"
#include "dimensions/cotation.h"
#include "display/scene.h"
#include "model/layer.h"
#include "platform/interface.h"
#include "shell/globals.h"
#include "view/extrema.h"
#include "view/planes.h"
#include "viewpoints/povarray.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

int32_t iWorldUnitCode = kUnitMetre;
float flCurrentModelUnitToCm = 100.0f;
float flScreenHRes = 72.0f, flScreenVRes = 72.0f;
float flScreenDiagonal = 15.4f;
float flCurMediaHRes = 72.0f, flCurMediaVRes = 72.0f;
float flHCorrector = 1.0f, flVCorrector = 1.0f;
float flHPixPerCm = 28.346456f, flVPixPerCm = 28.346456f;
char szWorldUnit[14][10];

namespace {

// Inches in one centimetre (1 / 2.54): a density in pixels per inch times this gives pixels per
// centimetre, 72 * 0.39370078 = 28.346456.
constexpr float kCmPerInch = 0.39370078f;

}  // namespace

float Metrics_CalculCurrentModelUnitToCm(int code) {
    switch (code) {
        case kUnitInch: return 2.54f;
        case kUnitFoot: return 30.48f;
        case kUnitYard: return 91.44f;
        case kUnitMile: return 160934.4f;
        default: break;
    }
    // The metric codes 0 to 6 are powers of ten. The count starts at the millimetre's 0.1 cm and
    // multiplies by ten once per code, so the metre (3) gives 100 and the kilometre (6) gives
    // 100000.
    float cm = 0.1f;
    for (int i = 0; i < code && i < 40; i++) cm *= 10.0f;
    return cm;
}

float Metrics_CalcPixPerCm(float resolution, float calibration) { return resolution * kCmPerInch * calibration; }

float Metrics_CalcScale(float a, float b, float c) { return 1.0f / (b * a * c); }

// With the view scale, the centimetres per model unit and the pixels per centimetre, this is the
// length of one pixel in model units: 1 / (100 * 1 * 28.346456) is about 0.000353 m. No factor may
// be zero.
float Metrics_CalcPix(float a, float b, float c) { return 1.0f / (b * a * c); }

// Derives the three globals from the unit code, the screen densities and the calibration factors;
// it has to run again after a change to one of those, and before Metrics_ChangeModel, which
// divides by the new unit's centimetres.
void Metrics_CalculGlobales() {
    flCurrentModelUnitToCm = Metrics_CalculCurrentModelUnitToCm(iWorldUnitCode);
    flHPixPerCm = flScreenHRes * kCmPerInch * flHCorrector;
    flVPixPerCm = kCmPerInch * flScreenVRes * flVCorrector;
}

int Metrics_RoundText(char* text, int size) {
    if (!text || size <= 0) return 0;
    // Ends the text inside the buffer before it is read as a string.
    text[size - 1] = 0;
    std::string t(text);
    // A calibration factor shown without its trailing zeros: 2.50 becomes 2.5, 96.000 becomes 96.
    float value;
    // A text without a point is refused because dropping its zeros would change the value: 100
    // would become 1.
    if (t.find('.') == std::string::npos || !MyAtof(t.c_str(), &value)) {
        Sound(1);
        return 0;
    }
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
    // A text such as ".00" or "-.0" has no digit left by now and becomes 0.
    if (t.empty() || t == "-" || t == "+") t.assign(1, '0');
    std::memcpy(text, t.c_str(), t.size() + 1);
    return 1;
}

static_assert(kMetricsStoredSize == int(kMetricsSize), "the document's metrics record is the stored METRICS");

void Metrics_FillRecord(const METRICS_VIEW& view, uint8_t out[kMetricsStoredSize]) {
    // Zeroed first, so a field not assigned below is stored as 0.
    METRICSREC m{};
    m.worldUnitCode = iWorldUnitCode;
    m.convertModele = bConvertModele;
    m.metricDisplay = bMetricDisplay;
    m.footInchType = bFootInchType;
    m.decimalFract = bDecimalFract;
    m.screenHRes = flScreenHRes;
    m.hCorrector = flHCorrector;
    m.screenVRes = flScreenVRes;
    m.vCorrector = flVCorrector;
    m.povScale = view.orthoScale;
    m.hPixPerCm = flHPixPerCm;
    m.vPixPerCm = flVPixPerCm;
    m.modelUnitToCm = flCurrentModelUnitToCm;
    m.calcPixH = Metrics_CalcPix(view.orthoScale, flCurrentModelUnitToCm, flHPixPerCm);
    m.calcPixV = Metrics_CalcPix(view.orthoScale, flCurrentModelUnitToCm, flVPixPerCm);
    m.originX = view.originX;
    m.originY = view.originY;
    m.cotationViewScale = view.dimViewScale;
    std::memcpy(out, &m, kMetricsStoredSize);
    // The byte order is changed last and only in the copy; the fields of m stay in the machine's
    // order.
    METRICS_ConvertEndian(out);
}

void Metrics_ChangeModel(int previousCode) {
    if (previousCode == iWorldUnitCode || flCurrentModelUnitToCm == 0) return;
    // Old centimetres over new ones: from metres to centimetres f is 100 / 1, and a node at 2 goes
    // to 200. The scaling is done in place, so a second call with the same previousCode would
    // scale the model again.
    float f = Metrics_CalculCurrentModelUnitToCm(previousCode) / flCurrentModelUnitToCm;
    // The points of view, and the display engine's lengths: the live scene and the scene kept with each point of
    // view.
    Pov_ConvertToModelUnit(pCurPov, f);
    for (POVENTRY& e : pPov) Pov_ConvertToModelUnit(&e.pov, f);
    PovArray_ChangeScenes([f](TvScene* scene) { Tavrel_ConvertToModelUnit(scene, f); });
    if (!pLayer) return;
    for (int i = iFirstLayer; i <= iLastLayer; i++) {
        LAYER* layer = pLayer[i];
        if (!layer || layer->iNbNode <= 0 || !layer->pNode) continue;
        for (int n = 0; n < layer->iNbNode; n++) {
            layer->pNode[n].x *= f;
            layer->pNode[n].y *= f;
            layer->pNode[n].z *= f;
        }
        // The extrema come from the nodes, so they are computed once all of the layer's nodes are
        // scaled.
        Model_CalculLayerExtrema(layer);
        for (int d = 0; layer->pCotation && d < layer->iNbCotation; d++)
            Cotation_ConvertToModelUnit(&layer->pCotation[d], f);
    }
    for (int i = 0; pPlan && i < iNbPlan; i++) Plan_ConvertToModelUnit(&pPlan[i], f);
    for (int i = 0; pProj && i < iNbProj; i++) Proj_ConvertToModelUnit(&pProj[i], f);
}

int Metrics_Round(plat::Control* field) {
    if (!field) return 0;
    char text[256];
    std::snprintf(text, sizeof text, "%s", UTIL_Utf8ToMacRoman(plat::GetControlText(field)).c_str());
    // On a refusal the field keeps what the user typed, since only the local copy was worked on.
    if (!Metrics_RoundText(text, sizeof text)) return 0;
    plat::SetControlText(field, UTIL_MacRomanToUtf8(text));
    return 1;
}
