/*
 * Exchanges survey points with text files whose lines are a star followed by 24-character words,
 * each led by a two-digit index. Writing walks the layers in range and turns each node into one
 * line in millimetres. Reading is a single pass in which words set running coordinates and the
 * current style, and words 83 and 88 create geometry from what came before them, so word order
 * matters. Word 84 switches to a fresh pair of layers, which later points then fill. The extrema
 * and the view are brought up to date once, after the whole file.
 */
#include "exchange/gsi.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "documents/filestate.h"
#include "drawing/drawwin.h"
#include "exchange/textfile.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "panels/grid.h"
#include "panels/linestyle.h"
#include "panels/palette.h"
#include "shell/metrics.h"
#include "view/extrema.h"
#include "view/selection.h"
#include "view/zoom.h"
#include "viewpoints/pov.h"
#include "windowing/stddlg.h"
#include "windowing/strings.h"

namespace {

// Ten words and the star take 241 bytes, so such a line fits with its line end. Buffers need one
// byte more for the terminator.
constexpr int kGsiLine = 250;
// Index in characters 0 and 1, unit digit at 5, sign and sixteen digits from 6 to 22, then a
// blank.
constexpr int kWordLength = 24;

// Millimetres per model unit, metric or imperial.
double MillimetresPerUnit()
{
    return double(Metrics_CalculCurrentModelUnitToCm(iWorldUnitCode)) * 10.0;
}

// The next line of the file, or the last one when it ends without a line end (at most kGsiLine bytes).
bool NextLine(char* line, FILEHANDLE file)
{
    if (Txt_ReadReadAnyText(line, kGsiLine, file))
        return true;
    uint32_t got = 0;
    uint8_t eof = 0;
    // Reaching the end of the file may be reported as a failure; with eof set, the bytes that were
    // read still count.
    if (!ReadFile(file, line, kGsiLine, &got, &eof) && !eof)
        return false;
    line[got] = 0;
    return got > 0 && got < uint32_t(kGsiLine);
}

LINESTYLE Style(int colour, int pen)
{
    LINESTYLE s{};
    s.iColor = colour;
    s.iPen = pen;
    s.iLineType = 0;
    s.iKind = 1;
    s.iLayerStyle = 0;
    s.dwFlags = 1;
    return s;
}

// The two layers filled together: measured points in one, the station symbol in the other.
struct Batch {
    LAYER* nodes = nullptr;
    LAYER* station = nullptr;
};

// Writes the pair to out only when both layers exist, so a failure leaves the caller's former pair
// in place.
bool MakeBatch(int number, int yellow, Batch* out)
{
    char name[LAYER_NAMELEN];
    std::snprintf(name, sizeof name, "BATCH#%.3d - Nodes", number);
    LAYER* nodes = LAY_Create(LAY_FindNewNum(-1), 0, 1);
    if (!nodes)
        return false;
    std::memcpy(nodes->szName, name, LAYER_NAMELEN);
    nodes->iColor = 0;
    std::snprintf(name, sizeof name, "BATCH#%.3d - Station", number);
    LAYER* station = LAY_Create(LAY_FindNewNum(-1), 0, 1);
    if (!station)
        return false;
    std::memcpy(station->szName, name, LAYER_NAMELEN);
    station->iColor = yellow;
    station->iPenWidth = 2;
    station->iThickness = 50;
    out->nodes = nodes;
    out->station = station;
    return true;
}

// The instrument station: a square pyramid up to the instrument height, the plumb line and a tripod.
// The station's symbol: false, and nothing drawn, when a corner of it lies beyond the model's range.
bool StationSymbol(LAYER* layer, double x, double y, double zs, double h, int red, int counter)
{
    // The pyramid scales with the instrument height, while d converts the tripod's fixed
    // millimetres to model units. A height of 1500 mm gives a pyramid 200 mm wide and high.
    double top = zs + h, s = h * 0.13333333333333333, d = 1.0 / MillimetresPerUnit();
    // Nodes 0 to 3 are the pyramid's base, 4 its apex, 5 the ground point, 6 to 8 the feet and 9
    // the base centre where the legs meet. The feet form an equilateral triangle of 900 mm sides,
    // 519.615 mm from the ground point.
    const double pos[10][3] = {
        {x - s / 2, y - s / 2, top - s}, {x + s / 2, y - s / 2, top - s}, {x + s / 2, y + s / 2, top - s},
        {x - s / 2, y + s / 2, top - s}, {x, y, top},
        {x, y, zs},
        {x, y + 519.615 * d, zs},        {x + 450 * d, y - 259.808 * d, zs}, {x - 450 * d, y - 259.808 * d, zs},
        {x, y, top - s},
    };
    // All corners are tested before the first node is added, so a refusal leaves the layer
    // unchanged.
    for (const auto& p : pos)
        for (double c : p)
            if (!Node_CoordinateInRange(c))
                return false;
    Node_AddNb(layer, 10);
    // Four base edges, four sides, the plumb line and three legs.
    Vector_AddNb(layer, 12);
    // Taken before the nodes are added, because the layer may already hold some; the vectors and
    // the selection count from here.
    int first = layer->iNbNode;
    for (const auto& p : pos)
        Node_AddLone(layer, float(p[0]), float(p[1]), float(p[2]), 1);
    auto join = [&](int a, int b) { return Vector_Add(layer, first + a, first + b, 0, nullptr, 0, 1); };
    join(1, 0);
    join(2, 1);
    join(3, 2);
    join(3, 0);
    for (int c = 0; c < 4; ++c)
        join(4, c);
    int plumb = join(5, 4);
    if (plumb >= 0) {
        uint32_t& style = layer->pVector[plumb].dwStyle;
        // The old colour, line type and pen bits are cleared first, or they would mix with the new
        // ones.
        style = (style & ~(VEC_COLORMASK | VEC_LINETYPEMASK | VEC_PENMASK)) | VEC_EXPLICIT |
                (uint32_t(red & 0xff) << 8) | (1u << 16) | (4u << 24);
    }
    for (int f = 6; f < 9; ++f)
        join(9, f);
    // Emptied before, so that only these ten nodes enter the object, and again afterwards.
    Selection_Free(layer);
    Selection_AddNodeNb(layer, 10);
    for (int k = 0; k < 10; ++k)
        Selection_AddNode(layer, first + k, 1, 0, 0);
    char name[40];
    std::snprintf(name, sizeof name, "Station-%.3d", counter);
    Object_CreateFromSelection(layer, name, 0, 0);
    Selection_Free(layer);
    return true;
}

}  // namespace

int GSI_Write(const FSSPEC* spec)
{
    FILEHANDLE file = 0;
    if (!Txt_Write_CreateFile(&file, spec))
        return 0;
    int point = 1;
    char line[300];
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        const LAYER* layer = pLayer[s];
        if (!layer || !LAY_Ok(layer))
            continue;
        for (int j = 0; j < layer->iNbNode; ++j) {
            const NODE& p = layer->pNode[j];
            // Fractions of a millimetre are cut off, not rounded: 1.2346 units of 100 cm become
            // 1234.
            auto mm = [](float v) { return (long long)(double(v * flCurrentModelUnitToCm) * 10.0); };
            Txt_WriteLn(file, "*", 0);
            // Fills exactly 24 characters. Point 13, node 12 of layer 3, gives
            // "110013+VRK003N000000012 ", from which the reader takes "000012" as the name.
            std::snprintf(line, sizeof line, "11%04i+VRK%03iN%09i ", point + j, layer->iNum, j);
            Txt_WriteLn(file, line, 0);
            std::snprintf(line, sizeof line, "81...0%+.16lld 82...0%+.16lld 83...0%+.16lld \r\n", mm(p.x), mm(p.y),
                          mm(p.z));
            Txt_WriteLn(file, line, 0);
        }
        // Numbering runs on across layers: after a layer of three nodes the next starts at 4.
        // Skipped layers use no numbers.
        point += layer->iNbNode;
    }
    SetEOFatCurrentPosition(file);
    // A write that failed (a full disk) leaves no file: the save command tells why, in words, from OSErrLast.
    return CloseFile(file) ? 1 : 0;
}

bool GSI_Accept(const FSRef* ref)
{
    char buffer[1000];
    if (!Txt_ReadHead(ref, buffer, int(sizeof buffer)))
        return false;
    // The marks may stand anywhere in the head, in any order, but all four must be there.
    return std::strstr(buffer, "*11") && std::strstr(buffer, "81...") && std::strstr(buffer, "82...") &&
           std::strstr(buffer, "83...");
}

int GSI_Read(const FSRef* ref)
{
    unsigned char join = 1;
    if (StdDlg_DialogMain(1, LS(724), LS(725), STDDLG_CHECK, &join, 0, 0, 0) != 1)
        return 0;
    return GSI_ReadFile(ref, join == 1);
}

int GSI_ReadFile(const FSRef* ref, bool joinPoints)
{
    FILEHANDLE file = OpenFile(ref, fsRdPerm);
    if (!file)
        return 0;
    RGBColor yellowRgb{0xFFFF, 0xFFFF, 0}, redRgb{0xFFFF, 0, 0};
    int yellow = Palette_GetNearestPaletteIndex(hPalette, &yellowRgb);
    int red = Palette_GetNearestPaletteIndex(hPalette, &redRgb);
    const LINESTYLE pointStyle = Style(0, 1), stationStyle = Style(yellow, 5);
    // The points and stations are drawn in styles of their own; the user's current style comes back after.
    struct KeepStyle {
        // Saved before the loop changes the style; the destructor puts it back on every return
        // below.
        LINESTYLE saved = csCurrentStyle;
        ~KeepStyle() { csCurrentStyle = saved; }
    } keepStyle;
    Batch batch;
    // Batch 0 receives points that come before any station word.
    if (!MakeBatch(0, yellow, &batch)) {
        CloseFile(file);
        return 0;
    }
    int batchCounter = 1, stationCounter = 1;
    // These keep their values from word to word and from line to line.
    double X = 0, Y = 0, Z = 0, Zs = 0;
    std::string pointName;
    LAYER* target = batch.nodes;
    char line[kGsiLine + 1];
    const double toModel = 1.0 / MillimetresPerUnit();
    int lineNumber = 0, refused = 0, firstRefused = 0;
    while (NextLine(line, file)) {
        ++lineNumber;
        if (line[0] != '*')
            continue;
        size_t length = std::strlen(line);
        while (length && (line[length - 1] == '\r' || line[length - 1] == '\n'))
            --length;
        bool endOfLine = false;
        // The last word may lack its closing blank, so 23 characters are enough; the value ends
        // within them.
        for (size_t at = 1; at + kWordLength - 1 <= length && !endOfLine; at += kWordLength) {
            const char* w = line + at;
            int wi = (w[0] - '0') * 10 + (w[1] - '0');
            if (w[0] < '0' || w[0] > '9' || w[1] < '0' || w[1] > '9')
                continue;
            int unit = w[5] >= '0' && w[5] <= '9' ? w[5] - '0' : 0;
            // Copying 17 characters keeps atof from running into the next word.
            double value = std::atof(std::string(w + 6, 17).c_str());
            if (wi >= 81 && wi <= 88) {
                // Unit 6 counts tenths and 8 hundredths of a millimetre, the rest whole ones:
                // 123456 with unit 8 is 1234.56 mm.
                value = value * (unit == 6 ? 0.1 : unit == 8 ? 0.01 : 1.0) * toModel;
                // A coordinate out of the model's range leaves the rest of its line out.
                if (!Node_CoordinateInRange(value)) {
                    if (refused++ == 0)
                        firstRefused = lineNumber;
                    break;
                }
                value = float(value);
            }
            switch (wi) {
            case 11:
                pointName.assign(w + 17, 6);
                csCurrentStyle = pointStyle;
                break;
            case 81:
                X = value;
                target = batch.nodes;
                break;
            case 82: Y = value; break;
            case 83: {
                Z = value;
                // Asked before the node is added: the first point of a layer has no predecessor to
                // join, so the chain doesn't cross batches.
                bool hadNode = target->iNbNode > 0;
                Node_AddLone(target, float(X), float(Y), float(Z), 0);
                if (joinPoints && hadNode)
                    Vector_Add(target, target->iNbNode - 2, target->iNbNode - 1, 0, nullptr, 0, 0);
                int32_t* list = nullptr;
                if (AllocPtr2_(&list, 0, 4)) {
                    list[0] = target->iNbNode - 1;
                    Object_AddToLayer(target, pointName.c_str(), list, 1, 8, 1);
                }
                endOfLine = true;
                break;
            }
            case 84:
                // Points after this station go to layers of their own.
                if (!MakeBatch(batchCounter, yellow, &batch)) {
                    CloseFile(file);
                    return 0;
                }
                ++batchCounter;
                csCurrentStyle = stationStyle;
                X = value;
                target = batch.station;
                break;
            case 85: Y = value; break;
            case 86:
                Zs = value;
                // Centres the grid on the station: X 100 with a grid size of 40 gives an origin of
                // 80. X and Y must already be set by words 84 and 85.
                flGridOrg[0] = float(X - 0.5 * flGridSize[0]);
                flGridOrg[1] = float(Y - 0.5 * flGridSize[1]);
                flGridOrg[2] = float(Zs);
                flThirdCote[0] = float(Zs);
                break;
            case 88:
                // The value is the instrument height. A refused symbol still uses up its station
                // number.
                if (!StationSymbol(target, X, Y, Zs, value, red, stationCounter++) && refused++ == 0)
                    firstRefused = lineNumber;
                endOfLine = true;
                break;
            default: break;
            }
        }
    }
    CloseFile(file);
    // Refused points are reported, but the import still counts as done.
    if (refused)
        Txt_TellPointsRefused(ref, refused, firstRefused);
    File_FileNeedSave(1);
    iLayerAction = LAYERACTION_ALL;
    Model_CalculAllLayerGeometryExtrema();
    Model_CalculAllLayerImageExtrema();
    LAY_ChangeCur(batch.nodes, 0);
    if (pCurPov) {
        Pov_Propose(pCurPov, &rectDrawWin);
        // Joined points show through their vectors; unjoined ones need the node display.
        if (joinPoints)
            pCurPov->dwFlags &= ~POV_SHOWNODES;
        else
            pCurPov->dwFlags |= POV_SHOWNODES;
    }
    Model_SetView(4);
    return 1;
}
