/*
 * Writes the layers in scope as one ASCII STL solid. STL_FileSave copies the triangles of the
 * facets into a list, finds their smallest coordinates, chooses a shift, and at last creates the
 * file and writes the list. A facet that yields anything but triangles goes to ShowNonTriangle,
 * and the save ends there. Text goes out through Txt_WriteFormat with its own line ends, so szEol
 * has no part in it.
 */
#include "exchange/stl.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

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
    // Without node words the count is taken as 0: nothing is selected, yet the message and the two
    // commands still follow.
    const uint32_t* words = FACET_NodeWords(f);
    int n = words ? FACET_NodeCount(f) : 0;
    Selection_AddNodeNb(layer, n);
    for (int i = 0; i < n; ++i)
        Selection_AddNode(layer, int(words[i] & NODEWORD_INDEX), 1, 0, 0);
    const std::string headline = "A facet of the layer \u201c" + LAY_NameUtf8(layer) +
                                 "\u201d cannot be cut into triangles (its nodes may lie on one line).";
    MessageBox(nullptr,
               "The STL file was not written. The facet is selected and shown: mend it or delete it, then save "
               "again.",
               UTIL_Utf8ToMacRoman(headline).c_str(), 129);
    Facet_ShowNumber(layer, k);
    ForwardMessage(HWND_APPLICATION, kEventClassMZLT, kMZLT_Command, kCommandFacetSelectionMode, 0, 0);
    ForwardMessage(HWND_APPLICATION, kEventClassMZLT, kMZLT_Command, kCommandFitSelection, 0, 0);
}

}  // namespace

int STL_FileSave(const FSSPEC* spec)
{
    // 1. The triangles of every facet in scope, with their normals. A facet of more nodes is divided aside: the
    //    document keeps its own facets (an export never changes it).
    struct Triangle {
        float normal[3];
        NODE corner[3];
    };
    // Holds copies of the normals and corners, so nothing below goes back to the layers once the
    // visits are over.
    std::vector<Triangle> triangles;
    StartPass();
    int ordinal = 0;
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        if (layer && LAY_Ok(layer))
            for (int k = 0, facets = layer->iNbFacet; k < facets; ++k) {
                bool triangular = true;
                // The callback looks facets and nodes up in the layer it is handed, l, and not in
                // layer. Its return leaves one piece and not the loop, so a failure is remembered
                // in triangular and acted on after the visit.
                const bool visited = Facet_VisitPieces(layer, k, 3, [&](LAYER* l, int piece) {
                    const FACET& f = l->pFacet[piece];
                    const uint32_t* words = FACET_NodeWords(&f);
                    if (!words || !(f.wFlags & FACET_TRIANGLE) || (f.wFlags & FACET_POLYGON)) {
                        triangular = false;
                        return;
                    }
                    Triangle t{};
                    Facet_GetNormale(l, piece, &t.normal[0], &t.normal[1], &t.normal[2]);
                    for (int i = 0; i < 3; ++i)
                        t.corner[i] = l->pNode[words[i] & NODEWORD_INDEX];
                    triangles.push_back(t);
                });
                if (!visited || !triangular) {
                    // Here k is the document's own facet, not a piece, so it can be selected and
                    // mended. Returning before CreateFile leaves a file already at spec as it was.
                    ShowNonTriangle(layer, k);
                    return 0;
                }
            }
        SBAR_Action(SBAR_GAUGEVALUE, 2, nullptr, ++ordinal, nullptr, 0, nullptr);
    }
    // 2. Extent of the triangles' corners.
    float minX = 3.4028235e38f, minY = 3.4028235e38f, minZ = 3.4028235e38f, largest = 1;
    // With no triangles the minima stay at the largest float, so no shift is chosen and the solid
    // is written empty. The extent starts at 1, which keeps the rounding limit from falling under
    // 1e-6.
    for (const Triangle& t : triangles)
        for (const NODE& p : t.corner) {
            minX = std::fmin(minX, p.x);
            minY = std::fmin(minY, p.y);
            minZ = std::fmin(minZ, p.z);
            largest = std::fmax(largest, std::fmax(std::fabs(p.x), std::fmax(std::fabs(p.y), std::fabs(p.z))));
        }
    // 3. Translation into the positive octant. A coordinate below zero by no more than the rounding of the model's
    // own size (a corner computed at -0.0000001) is zero, and written so.
    const float rounding = 1e-6f * largest;
    float tx = 0, ty = 0, tz = 0;
    // One axis under the limit moves all three, each by its own minimum: x from -2 to 3 becomes 0
    // to 5, and y from 5 to 9 becomes 0 to 4. For a model reaching 500 the limit is 0.0005, so a
    // minimum of -0.0003 causes no shift.
    if (minX < -rounding || minY < -rounding || minZ < -rounding || std::isnan(minX) || std::isnan(minY) ||
        std::isnan(minZ)) {
        MessageBox(nullptr, "it will be translated to the positive octant.", "The model has negative coordinates", 1);
        tx = -minX;
        ty = -minY;
        tz = -minZ;
    }
    // 4. The file.
    FILEHANDLE file = CreateFile(spec, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr, kTypeText,
                                 kTypeText);
    if (!file) {
        Txt_ReportCannotCreate(spec);
        return 0;
    }
    char name[256];
    UTIL_UnicodeToC(spec->length, spec->name, name);
    // The cut at 199 characters keeps the first and last lines well inside the 500-byte buffer of
    // Txt_WriteFormat.
    name[199] = 0;
    Txt_WriteFormat(file, "%s %s\r\n", szEnteteSTL, name);
    for (const Triangle& t : triangles) {
        float nx = t.normal[0], ny = t.normal[1], nz = t.normal[2];
        // A degenerate triangle has no direction: readers take a zero normal, not a non-number.
        if (!std::isfinite(nx) || !std::isfinite(ny) || !std::isfinite(nz) || (nx == 0 && ny == 0 && nz == 0))
            nx = ny = nz = 0;
        else
            nx = -nx, ny = -ny, nz = -nz;
        Txt_WriteFormat(file, "   %s %f %f %f\r\n", szFacetNormal, double(nx), double(ny), double(nz));
        Txt_WriteFormat(file, "      %s\r\n", szOuterLoop);
        // Corners go out last to first, which reverses the winding; the normal was negated above
        // to turn with it. The two changes belong together.
        for (int i = 2; i >= 0; --i) {
            const NODE& p = t.corner[i];
            // A sum may still lie a hair under zero: with rounding 0.0005, -0.0003 is written as
            // 0.000000 and not as -0.000300.
            auto placed = [rounding](float v, float by) { return v + by < 0 && v + by >= -rounding ? 0.0 : double(v + by); };
            Txt_WriteFormat(file, "         %s %f %f %f\r\n", szVertex, placed(p.x, tx), placed(p.y, ty),
                            placed(p.z, tz));
        }
        Txt_WriteFormat(file, "      %s\r\n", szEndLoop);
        Txt_WriteFormat(file, "   %s\r\n", szEndFacet);
    }
    Txt_WriteFormat(file, "%s %s\r\n", szEndSolid, name);
    SetEOFatCurrentPosition(file);
    // A write that failed (a full disk) leaves no file: the save command tells why, in words, from OSErrLast.
    return CloseFile(file) ? 1 : 0;
}
