// Repaint of dimension layers into an off-screen map of 1600 x 1200: 1000 linear dimensions whose texts are drawn
// in the system font and in the stroke font (the same dimensions and texts, interleaved), and 100 image dimensions
// of a 200 x 100 picture held by the image pool.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "dimensions/cotation.h"
#include "dimensions/cotdraw.h"
#include "dimensions/cotops.h"
#include "dimensions/cotstyle.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "managers/imagepool.h"
#include "model/layer.h"
#include "model/node.h"
#include "platform/alerts.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/images.h"
#include "shell/globals.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "viewpoints/pov.h"
#include "tests/scratch.h"

namespace {

constexpr int kW = 1600, kH = 1200;
// Height stands before width here: the order is top, left, bottom, right.
const MODELRECT kRect{0, 0, kH, kW};

void Start()
{
    // The static initialiser makes the set-up run once, though both layer builders call it.
    static bool started = [] {
        static int argc = 1;
        static char name[] = "dimdraw_bench";
        static char* argv[] = {name, nullptr};
        plat::InitApplication(argc, argv);
        // Alerts are answered with their default button, so a run never waits for a user.
        plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
        LAY_InitTable();
        iLastShow = 1;
        Pov_Init(&povPers);
        pCurPov = &povPers;
        pCurPov->dwFlags |= 0x2000 | 0x4000 | 0x8000 | 0x10000 | 0x800000 | 0x1000000;
        flCotationViewScale = 0;   // dimensions at their own sizes
        return true;
    }();
    (void)started;
}

// The top view at one pixel a model unit with the origin in the middle of the map, once the layer's nodes exist.
void View()
{
    // Entries 0 to 2 of p carry the model point in; 3 and 4 bring its screen position back.
    auto screen = [](float x, float* sx, float* sy) {
        float p[5] = {x, 0, 0, 0, 0};
        Model_GetScreenCoord(p, nullptr, &kRect);
        *sx = p[3], *sy = p[4];
    };
    Model_CalculGroupExtrema(&globalModelExtrema);
    pCurPov->flPanX = pCurPov->flPanY = 0;
    pCurPov->flOrthoScale = 1;
    Model_Calcul(CALC_EYE | CALC_NOMATCH, &kRect);
    float x0, y0, x1, y1;
    screen(0, &x0, &y0);
    screen(1, &x1, &y1);
    // The projection is measured, not assumed: if model x 0 and 1 land 4 pixels apart at scale 1,
    // the scale becomes 0.25.
    pCurPov->flOrthoScale = 1 / (x1 - x0);
    Model_Calcul(CALC_EYE | CALC_NOMATCH, &kRect);
    screen(0, &x0, &y0);
    // The same probing finds the pan: the origin is projected at pan 0 and again at pan 1, and the
    // difference is the shift for one unit of pan. If x goes from 500 to 503, the pan that brings
    // it to 800 is (800 - 500) / 3 = 100. The scale must be settled before this.
    pCurPov->flPanX = pCurPov->flPanY = 1;
    Model_Calcul(CALC_EYE | CALC_NOMATCH, &kRect);
    screen(0, &x1, &y1);
    pCurPov->flPanX = (kW / 2 - x0) / (x1 - x0), pCurPov->flPanY = (kH / 2 - y0) / (y1 - y0);
    Model_Calcul(CALC_EYE | CALC_NOMATCH, &kRect);
}

// 1000 horizontal dimensions on a grid of 40 rows, each between two nodes 30 units apart.
LAYER* Linear()
{
    static LAYER* l = [] {
        Start();
        LAYER* layer = LAY_Create(1, 0, 0);
        LAY_ChangeCur(layer, 0);
        CDS s;
        Cotation_CDSInit(&s);
        for (int i = 0; i < 1000; ++i) {
            // Item 26 falls in column 1 of row 1, at (-640, -532). The whole grid stays within 800
            // units across and 600 up or down of the origin, so at one pixel a unit all of it is
            // on the map.
            const float x = float((i % 25) * 60 - 700), y = float((i / 25) * 28 - 560);
            Node_AddLone(layer, x, y, 0, 1);
            Node_AddLone(layer, x + 30, y, 0, 1);
            CLICKNODE picks[3];
            // Node numbers rest on the layer starting empty and each pass adding exactly two
            // nodes: pass 3 uses nodes 6 and 7.
            picks[0].x = x, picks[0].y = y, picks[0].iNode = 2 * i, picks[0].layer = layer;
            picks[1].x = x + 30, picks[1].y = y, picks[1].iNode = 2 * i + 1, picks[1].layer = layer;
            picks[2].x = x, picks[2].y = y + 10;
            Cotation_Add(layer, 2, 0, 3, picks, &s);
        }
        Cotation_CDSFree(&s);
        return layer;
    }();
    // Kept outside the static block because both benchmarks share one viewpoint: the layer is
    // built once, but the view is set again on each call.
    View();
    return l;
}

// 100 image dimensions of one picture.
LAYER* Images()
{
    static LAYER* l = [] {
        Start();
        std::vector<uint8_t> rgba(200 * 100 * 4, 200);
        const std::vector<uint8_t> png = plat::EncodeImage(rgba.data(), 200, 100, "PNG");
        static const ScratchFolder folder("vornik-dimdrawbench");  // removed at the end
        const std::string path = folder.path() + "/picture.png";
        int16_t err = 0;
        plat::WriteFileSafely(path, png.data(), png.size(), &err);
        FSRef ref;
        UTIL_SetFSRef(&ref, path);
        PICTPOOLENTRY* e = ImagePool_Add(ImagePool_GetDesk(), ImportPicture(&ref));
        LAYER* layer = LAY_Create(2, 0, 0);
        LAY_ChangeCur(layer, 0);
        CDS s;
        Cotation_CDSInit(&s);
        s.iType = COT_IMAGE;
        Cotation_CDSFree(&s);
        std::strcpy(s.Picture.szName, e->szName);
        s.Picture.iPoolId = e->iPoolId;
        s.Picture.uFlags = 4;
        s.Picture.flScale = 1;
        for (int i = 0; i < 100; ++i) {
            const float x = float((i % 10) * 150 - 750), y = float((i / 10) * 110 - 550);
            Node_AddLone(layer, x, y, 0, 1);
            CLICKNODE pick;
            // One node is added per pass, so the node's number is the loop index.
            pick.x = x, pick.y = y, pick.iNode = i, pick.layer = layer;
            Cotation_Add(layer, 1, 0, 1, &pick, &s);
        }
        return layer;
    }();
    View();
    return l;
}

// The map is created and disposed of outside the timed loop; erasing it is timed along with the
// drawing, and gives every pass the same blank start.
void Repaint(benchmark::State& state, LAYER* layer)
{
    plat::PixelMap* map = plat::NewPixelMap(kW, kH);
    for (auto _ : state) {
        plat::ErasePixelMap(map, {1, 1, 1, 1});
        plat::Context* c = plat::BeginContext(map);
        Cotation_DrawLayerInContext(c, layer, DRAWF_SCREEN, &kRect, &kRect);
        plat::EndContext(c);
    }
    plat::DisposePixelMap(map);
}

// Arg 0: the system font; 1: the stroke font.
void BM_LinearTexts(benchmark::State& state)
{
    LAYER* layer = Linear();
    // The font choice is a global read at drawing time, so the same cached layer serves both
    // arguments.
    bUseVFonts = uint8_t(state.range(0));
    Repaint(state, layer);
    state.SetItemsProcessed(state.iterations() * layer->iNbCotation);
}

void BM_ImageDimensions(benchmark::State& state)
{
    LAYER* layer = Images();
    // Set explicitly, since the text benchmark leaves the global at its last argument.
    bUseVFonts = 0;
    Repaint(state, layer);
    state.SetItemsProcessed(state.iterations() * layer->iNbCotation);
}

}  // namespace

// Running the pair twice shows how much two runs with the same font differ, which helps tell
// warm-up from the cost of the font.
BENCHMARK(BM_LinearTexts)->Arg(0)->Arg(1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageDimensions)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
