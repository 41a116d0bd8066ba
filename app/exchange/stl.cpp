#include "exchange/stl.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "exchange/textfile.h"
#include "model/facet.h"
#include "model/facetsplit.h"
#include "model/layer.h"
#include "platform/interface.h"
#include "view/selection.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

namespace {

const char szEnteteSTL[] = "solid";
const char szFacetNormal[] = "facet normal";
const char szOuterLoop[] = "outer loop";
const char szVertex[] = "vertex";
const char szEndLoop[] = "endloop";
const char szEndFacet[] = "endfacet";
const char szEndSolid[] = "endsolid";

constexpr uint32_t kTypeText = plat::FourCC("TEXT");
constexpr int kCommandFacetSelectionMode = 380;
constexpr int kCommandFitSelection = 650;

void StartPass()
{
    SBAR_Action(SBAR_GAUGEMAX, 2, nullptr, LAY_CountLayers() + 1, nullptr, 0, nullptr);
    SBAR_Action(SBAR_GAUGEVALUE, 2, nullptr, 0, nullptr, 0, nullptr);
}

// Selects and shows the facet that is not a triangle, then tells the user.
void ShowNonTriangle(LAYER* layer, int k)
{
    Selection_Free(layer);
    FACET* f = &layer->pFacet[k];
    const uint32_t* words = FACET_NodeWords(f);
    int n = words ? FACET_NodeCount(f) : 0;
    Selection_AddNodeNb(layer, n);
    for (int i = 0; i < n; ++i)
        Selection_AddNode(layer, int(words[i] & NODEWORD_INDEX), 1, 0, 0);
    char name[LAYER_NAMELEN + 1] = {};
    std::memcpy(name, layer->szName, LAYER_NAMELEN);
    char text[200];
    std::snprintf(text, sizeof text, "In Layer <%s> Facet# %d is not triangular !", name, k);
    MessageBox(nullptr, "Facet has been selected for you - STL Export canceled", text, 129);
    Facet_ShowNumber(layer, k);
    ForwardMessage(HWND_APPLICATION, kEventClassMZLT, kMZLT_Command, kCommandFacetSelectionMode, 0, 0);
    ForwardMessage(HWND_APPLICATION, kEventClassMZLT, kMZLT_Command, kCommandFitSelection, 0, 0);
}

}  // namespace

int STL_FileSave(const FSSPEC* spec)
{
    // 1. Every facet in scope becomes triangles.
    StartPass();
    int ordinal = 0;
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        if (layer && LAY_Ok(layer) && layer->iNbFacet > 0)
            Facet_LayerDivide(layer, 3, 0);
        SBAR_Action(SBAR_GAUGEVALUE, 2, nullptr, ++ordinal, nullptr, 0, nullptr);
    }
    // 2. Check.
    StartPass();
    ordinal = 0;
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        if (layer && LAY_Ok(layer))
            for (int k = 0; k < layer->iNbFacet; ++k)
                if (!(layer->pFacet[k].wFlags & FACET_TRIANGLE) || (layer->pFacet[k].wFlags & FACET_POLYGON)) {
                    ShowNonTriangle(layer, k);
                    return 0;
                }
        SBAR_Action(SBAR_GAUGEVALUE, 2, nullptr, ++ordinal, nullptr, 0, nullptr);
    }
    // 3. Extent of the nodes used by facets in scope.
    StartPass();
    ordinal = 0;
    float minX = 3.4028235e38f, minY = 3.4028235e38f, minZ = 3.4028235e38f;
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        if (layer && LAY_Ok(layer))
            for (int k = 0; k < layer->iNbFacet; ++k)
                for (int i = 0; i < 3; ++i) {
                    const NODE& p = layer->pNode[layer->pFacet[k].iNode[i] & NODEWORD_INDEX];
                    minX = std::fmin(minX, p.x);
                    minY = std::fmin(minY, p.y);
                    minZ = std::fmin(minZ, p.z);
                }
        SBAR_Action(SBAR_GAUGEVALUE, 2, nullptr, ++ordinal, nullptr, 0, nullptr);
    }
    // 4. Translation into the positive octant.
    float tx = 0, ty = 0, tz = 0;
    if (minX < 0 || minY < 0 || minZ < 0 || std::isnan(minX) || std::isnan(minY) || std::isnan(minZ)) {
        MessageBox(nullptr, "it will be translated to the positive octant.", "The model has negative coordinates", 1);
        tx = -minX;
        ty = -minY;
        tz = -minZ;
    }
    // 5. The file.
    FILEHANDLE file = CreateFile(spec, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr, kTypeText,
                                 kTypeText);
    if (!file) {
        Txt_ReportCannotCreate(spec);
        return 0;
    }
    char name[256];
    UTIL_UnicodeToC(spec->length, spec->name, name);
    name[199] = 0;
    Txt_WriteFormat(file, "%s %s\r\n", szEnteteSTL, name);
    StartPass();
    ordinal = 0;
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        if (layer && LAY_Ok(layer))
            for (int k = 0; k < layer->iNbFacet; ++k) {
                float nx, ny, nz;
                Facet_GetNormale(layer, k, &nx, &ny, &nz);
                // A degenerate triangle has no direction: readers take a zero normal, not a non-number.
                if (!std::isfinite(nx) || !std::isfinite(ny) || !std::isfinite(nz) || (nx == 0 && ny == 0 && nz == 0))
                    nx = ny = nz = 0;
                else
                    nx = -nx, ny = -ny, nz = -nz;
                Txt_WriteFormat(file, "   %s %f %f %f\r\n", szFacetNormal, double(nx), double(ny), double(nz));
                Txt_WriteFormat(file, "      %s\r\n", szOuterLoop);
                for (int i = 2; i >= 0; --i) {
                    const NODE& p = layer->pNode[layer->pFacet[k].iNode[i] & NODEWORD_INDEX];
                    Txt_WriteFormat(file, "         %s %f %f %f\r\n", szVertex, double(p.x + tx), double(p.y + ty),
                         double(p.z + tz));
                }
                Txt_WriteFormat(file, "      %s\r\n", szEndLoop);
                Txt_WriteFormat(file, "   %s\r\n", szEndFacet);
            }
        SBAR_Action(SBAR_GAUGEVALUE, 2, nullptr, ++ordinal, nullptr, 0, nullptr);
    }
    Txt_WriteFormat(file, "%s %s\r\n", szEndSolid, name);
    SetEOFatCurrentPosition(file);
    CloseFile(file);
    return 1;
}
