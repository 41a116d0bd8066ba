#include "exchange/obj.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/scene.h"
#include "drawing/drawwin.h"
#include "exchange/textfile.h"
#include "managers/objectmanager.h"
#include "model/facet.h"
#include "model/facetmerge.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "panels/notebook.h"
#include "panels/palette.h"
#include "platform/interface.h"
#include "platform/system.h"
#include "platform/text.h"
#include "shell/metrics.h"
#include "view/extrema.h"
#include "view/selection.h"
#include "view/selzone.h"
#include "view/zoom.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

namespace {

constexpr uint32_t kTypeText = plat::FourCC("TEXT");
const char kRule[] = "####################################";
constexpr int kMaxFaceFields = 0x4000;

std::string MakerSetting(const char* key, const char* fallback)
{
    std::string value;
    if (!plat::BundleInfoString(key, value))
        value = fallback;
    return value;
}

// ---- export

int iCurrentColor = -1;


// Writes one face line (with its "usemtl" line when the colour changes). A polygon without list writes nothing.
void WriteFacet(TxtOut& out, const FACET* facet, int base)
{
    const uint32_t* words = FACET_NodeWords(facet);
    if (!words)
        return;
    int k = base + 1;
    if (facet->iColor != iCurrentColor) {
        iCurrentColor = facet->iColor;
        out.Printf("usemtl Color_%.3d\n", iCurrentColor);
    }
    // The model winds its facets clockwise seen from outside, the format counter-clockwise: the same first node,
    // the others in the reverse order.
    out.Char('f');
    int n = FACET_NodeCount(facet);
    for (int i = 0; i < n; ++i)
        out.Char(' ').Int(int(words[i == 0 ? 0 : n - i] & NODEWORD_INDEX) + k);
    out.Char('\n');
}

bool FacetInMask(const FACET* facet, const std::vector<uint8_t>& mask)
{
    const uint32_t* words = FACET_NodeWords(facet);
    if (!words)
        return false;
    int n = FACET_NodeCount(facet);
    for (int i = 0; i < n; ++i) {
        uint32_t node = words[i] & NODEWORD_INDEX;
        if (node >= mask.size() || !mask[node])
            return false;
    }
    return true;
}

void ExportLayer(TxtOut& out, LAYER* layer, int base, bool swapAxes, std::vector<uint8_t>& mask)
{
    out.Text("#\n");
    out.Printf("# Layer %s\n", LAY_NameUtf8(layer).c_str());
    out.Printf("# Vertices: %d, Facets: %d, Objects: %d\n", layer->iNbNode, layer->iNbFacet, layer->iNbObject);
    out.Text("#\n");
    for (int n = 0; n < layer->iNbNode; ++n) {
        const NODE& p = layer->pNode[n];
        out.Text("v ").Fixed6(double(p.x)).Char(' ');
        if (swapAxes)
            out.Fixed6(double(p.z)).Char(' ').Fixed6(-double(p.y));
        else
            out.Fixed6(double(p.y)).Char(' ').Fixed6(double(p.z));
        out.Char('\n');
        out.MaybeFlush();
    }
    // The export leaves the document as it was: the facets written are noted aside, and the objects' flag words,
    // which the walk down the hierarchy marks, are given back at the end.
    std::vector<uint8_t> written(size_t(layer->iNbFacet), 0);
    std::vector<uint16_t> objectFlags(size_t(layer->iNbObject));
    for (int o = 0; o < layer->iNbObject; ++o) {
        objectFlags[size_t(o)] = layer->pObject[o].wFlags;
        layer->pObject[o].wFlags &= uint16_t(~OBJ_FLAGGED);
    }
    mask.assign(size_t(layer->iNbNode), 0);
    for (int o = 0; o < layer->iNbObject; ++o) {
        OBJECT* root = &layer->pObject[o];
        if (!(root->wFlags & OBJ_ROOT))
            continue;
        for (int guard = 0; guard <= layer->iNbObject; ++guard) {
            bool found = false;
            OBJECT* group = Tavrel_GetDeepest(root, layer, &found);
            group->wFlags |= OBJ_FLAGGED;
            std::fill(mask.begin(), mask.end(), 0);
            for (int k = 0; k < group->iNbNode; ++k) {
                int node = group->pNodeList[k];
                if (node >= 0 && node < layer->iNbNode)
                    mask[size_t(node)] = 1;
            }
            // The group's line is dropped again when no facet follows it.
            size_t mark = out.Mark();
            bool any = false;
            out.Printf("g %s\n", Object_NameUtf8(*group).c_str());
            for (int f = 0; f < layer->iNbFacet; ++f) {
                const FACET* facet = &layer->pFacet[f];
                if (written[size_t(f)] || !FacetInMask(facet, mask))
                    continue;
                WriteFacet(out, facet, base);
                written[size_t(f)] = 1;
                any = true;
                out.MaybeFlush();
            }
            if (!any)
                out.Rewind(mark);
            if (group == root)
                break;
        }
    }
    for (int o = 0; o < layer->iNbObject; ++o)
        layer->pObject[o].wFlags = objectFlags[size_t(o)];
    if (std::find(written.begin(), written.end(), 0) != written.end()) {
        // The facets of no object make the layer's own group, named as the layer is (blanks, which would part
        // the name into several groups, made underscores).
        std::string group;
        for (char c : LAY_NameUtf8(layer)) group += (c == ' ' || c == '\t') ? '_' : c;
        if (group.empty()) group = "layer-" + std::to_string(layer->iNum);
        out.Printf("g %s\n", group.c_str());
        for (int f = 0; f < layer->iNbFacet; ++f)
            if (!written[size_t(f)]) {
                WriteFacet(out, &layer->pFacet[f], base);
                out.MaybeFlush();
            }
    }
}

void WriteMtl(const FSSPEC* spec, const char* mtlName, const char* objName)
{
    COLORUSAGE* usage = Pal_GetProjectColors(0);
    if (!usage)
        return;
    FSSPEC mtl;
    if (UTIL_MakeFSSPEC(&spec->parent, mtlName, &mtl)) {
        FILEHANDLE file = CreateFile(&mtl, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr, kTypeText, kTypeText);
        if (file) {
            Txt_WriteFormat(file, "%s\n", kRule);
            // The maker's addresses only where the settings give them.
            std::string maker = "# Generated by Vornik";
            for (const char* key : {"MakerWeb", "MakerMail"})
                if (const std::string v = MakerSetting(key, ""); !v.empty()) maker += " - " + v;
            Txt_WriteFormat(file, "%s\n", maker.c_str());
            Txt_WriteFormat(file, "#  ColorTable for  %s\n", objName);
            Txt_WriteFormat(file, "%s\n", kRule);
            for (int i = 0; i < 256; ++i) {
                if (usage[i].facets <= 0)
                    continue;
                RGBColor c;
                PALETTEINDEX(i, &c);
                double r = c.red / 65535.0, g = c.green / 65535.0, b = c.blue / 65535.0;
                Txt_WriteFormat(file, "newmtl Color_%.3d\n", i);
                Txt_WriteFormat(file, "Ka %.4f %.4f %.4f\n", r, g, b);
                Txt_WriteFormat(file, "Kd %.4f %.4f %.4f\n", r, g, b);
                Txt_WriteFormat(file, "illum 1\n");
            }
            Txt_WriteFormat(file, "# End of file\n");
            SetEOFatCurrentPosition(file);
            CloseFile(file);
        }
    }
    Pal_FreeProjectColors(usage, 0);
}

// The options dialog: 1 with the two choices, 0 when cancelled.
int OptionsDialog(bool* writeMtl, bool* swapAxes)
{
    HWND dialog = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_OBJOut", "OBJOut", &dialog))
        return 0;
    if (hwndDraw)
        CenterDialog(dialog, hwndDraw);
    plat::InstallEventHandler(
        plat::GetWindowEventTarget(dialog), {{plat::kEventClassControl, plat::kEventControlHit}},
        [](plat::HandlerCall*, plat::Event& e, void* user) -> plat::OSStatus {
            HWND window = static_cast<HWND>(user);
            uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
            if (sig == kSigOK || sig == kSigCancel) {
                UTIL_EndModalDialog(window, sig == kSigOK ? 1 : 2);
                return plat::noErr;
            }
            return plat::eventNotHandledErr;
        },
        dialog);
    int result = UTIL_ShowModalDialog(dialog, false);
    *writeMtl = Button_GetCheckCtl(GrabCRef(dialog, plat::FourCC("_Mtl"), 0)) == 1;
    *swapAxes = Button_GetCheckCtl(GrabCRef(dialog, plat::FourCC("_Inv"), 0)) == 1;
    UTIL_CloseModalDialog(dialog, false);
    return result == 2 ? 0 : 1;
}

}  // namespace

void OBJ_MtlNameFromObjName(const char* objName, char* out, int size)
{
    std::string name = objName;
    size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    name += ".mtl";
    if (int(name.size()) > size - 1)
        name.resize(size_t(size - 1));
    std::memcpy(out, name.c_str(), name.size() + 1);
}

int OBJ_Export(const FSSPEC* spec, bool writeMtl, bool swapAxes)
{
    std::time_t now = std::time(nullptr);
    if (LAY_GetLayersMaxNode() == 0 || LAY_GetLayersMaxFacet() == 0)
        return 0;
    FILEHANDLE file = CreateFile(spec, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr, kTypeText,
                                 kTypeText);
    if (!file) {
        Txt_ReportCannotCreate(spec);
        return 0;
    }
    iCurrentColor = -1;
    TxtOut out(file);
    char timeText[64];
    std::strftime(timeText, sizeof timeText, "%X", std::localtime(&now));
    out.Printf("%s\n", kRule);
    out.Printf("# Generated by Vornik on %s\n", timeText);
    if (const std::string web = MakerSetting("MakerWeb", ""); !web.empty()) out.Printf("# WEB : %s\n", web.c_str());
    if (const std::string mail = MakerSetting("MakerMail", ""); !mail.empty()) out.Printf("# MAIL: %s\n", mail.c_str());
    int unit = iWorldUnitCode >= 0 && iWorldUnitCode < 11 ? iWorldUnitCode : 0;
    out.Printf("# Model unit is  %s\n", szWorldUnit[unit]);
    out.Printf("%s\n", kRule);
    char objName[500];
    UTIL_UnicodeToC(spec->length, spec->name, objName);
    char mtlName[500];
    OBJ_MtlNameFromObjName(objName, mtlName, int(sizeof mtlName));
    if (writeMtl)
        out.Printf("mtllib %s\n", mtlName);
    SBAR_Action(SBAR_GAUGEMAX, 2, nullptr, LAY_CountLayers(), nullptr, 0, nullptr);
    SBAR_Action(SBAR_GAUGEVALUE, 2, nullptr, 0, nullptr, 0, nullptr);
    std::vector<uint8_t> mask;
    int base = 0, ordinal = 0;
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        if (!layer)
            continue;
        SBAR_Action(SBAR_GAUGEVALUE, 2, nullptr, ++ordinal, nullptr, 0, nullptr);
        if (!LAY_Ok(layer) || layer->iNbFacet <= 0)
            continue;
        ExportLayer(out, layer, base, swapAxes, mask);
        base += layer->iNbNode;
    }
    out.Printf("# End of file\n");
    out.Flush();
    SetEOFatCurrentPosition(file);
    // A write that failed (a full disk) leaves no file, and no colour table beside it: the save command tells
    // why, in words, from OSErrLast.
    if (!CloseFile(file))
        return 0;
    if (writeMtl)
        WriteMtl(spec, mtlName, objName);
    return 1;
}

int OBJ_FileSave(const FSSPEC* spec)
{
    if (LAY_GetLayersMaxNode() == 0 || LAY_GetLayersMaxFacet() == 0)
        return 0;
    bool writeMtl = false, swapAxes = false;
    if (!OptionsDialog(&writeMtl, &swapAxes))
        return 0;
    return OBJ_Export(spec, writeMtl, swapAxes);
}

// ---------------------------------------------------------------------------------------------------------------
// Import.

BILLOFMATERIAL* pBillOfMaterial = nullptr;

namespace {

// The distinct nodes of a set of facets, taken in ascending order, each with the bits it was added with.
class NodeSet {
public:
    // Bits 0 to 62 of a node's mark are the caller's; the top one says the node is in the set.
    static constexpr int kBits = 63;

    // Room for the marks of nodes 0 to nodes - 1; the marks stay clear between takes, so one set serves every
    // group of an import.
    void Fit(int nodes)
    {
        if (nodes > 0 && size_t(nodes) > mark_.size())
            mark_.resize(size_t(nodes), 0);
    }

    [[gnu::always_inline]] void Add(uint32_t node, uint64_t bits = 0)
    {
        uint64_t& mark = mark_[node];
        if (!mark) {
            touched_.push_back(int32_t(node));
            low_ = std::min(low_, int32_t(node));
            high_ = std::max(high_, int32_t(node));
        }
        mark |= bits | kIn;
    }
    // The nodes added since the set was last emptied, ascending; the set keeps them.
    const std::vector<int32_t>& Ascending()
    {
        // A set that fills much of its span is read off the marks in order, a sparse one sorted.
        if (!touched_.empty() && size_t(high_ - low_) / 32 < touched_.size()) {
            size_t k = 0;
            for (int32_t node = low_; node <= high_; ++node)
                if (mark_[size_t(node)])
                    touched_[k++] = node;
        } else {
            std::sort(touched_.begin(), touched_.end());
        }
        return touched_;
    }
    // Whether the node was added with any of the bits.
    bool Has(int32_t node, uint64_t bits) const { return (mark_[size_t(node)] & bits) != 0; }
    void Empty()
    {
        for (const int32_t node : touched_)
            mark_[size_t(node)] = 0;
        touched_.clear();
        low_ = INT32_MAX, high_ = -1;
    }
    // The nodes added since the last call, ascending; the set is empty again after it.
    const std::vector<int32_t>& Take()
    {
        taken_ = Ascending();
        Empty();
        return taken_;
    }

private:
    static constexpr uint64_t kIn = uint64_t(1) << kBits;
    std::vector<uint64_t> mark_;
    std::vector<int32_t> touched_, taken_;
    int32_t low_ = INT32_MAX, high_ = -1;
};

struct ImportState {
    LAYER* layer = nullptr;
    unsigned int uiNbObjects = 0;
    int iNbFacetRangeStart = 0, iNbFacetRangeEnd = 0;
    unsigned int uiNbAddedObject = 0, uiNbAddedAnonymousObject = 0;
    int iOpenedObj = 0;
    bool group = false, faces = false, vertices = false;
    int iCurrentState = 0;
    std::string objectName = "*Anon";
    int colour = 2;
    // The file's vertices past the nodes the layer had before: the node each became, or -1 for one refused (its
    // coordinates not numbers within the model's range); and what the refusals cost.
    int nodeBase = 0;
    std::vector<int32_t> fileNodes;
    int refusedVertices = 0, facesLeftOut = 0;
    NodeSet groupNodes;  // the nodes of the group being made into objects
};

bool StartsWith(const char* line, const char* prefix) { return std::strncmp(line, prefix, std::strlen(prefix)) == 0; }

const char* SkipBlanks(const char* p)
{
    while (*p == ' ')
        ++p;
    return p;
}

std::string_view MaterialName(const char* line)
{
    const char* p = SkipBlanks(line + 6);
    const std::string_view name(p, strnlen(p, 255));
    return name.empty() ? std::string_view("*Anon") : name;
}

std::string Trim(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (b > a && s[b - 1] == ' ')
        --b;
    while (a < b && s[a] == ' ')
        ++a;
    return s.substr(a, b - a);
}

// The object of the nodes of a set of facets, of the given name (the layer's selections left empty).
void ObjectOfNodes(LAYER* layer, const std::vector<int32_t>& nodes, const char* name)
{
    Facet_SelectionFree(layer);
    Node_SelectionFree(layer);
    Object_CreateFromNodes(layer, name, nodes.data(), int(nodes.size()), 0);
}

// The name of a group's child for a material's facets: the group's name and the material's.
std::string ChildName(ImportState& st, int colour)
{
    std::string material;
    if (pBillOfMaterial)
        for (int i = 0; i < pBillOfMaterial->count; ++i)
            if (pBillOfMaterial->entries[i].iPaletteIndex == colour) {
                material = pBillOfMaterial->entries[i].name;
                break;
            }
    material = Trim(material);
    st.objectName = Trim(st.objectName);
    std::string child = st.objectName + "_" + material;
    if (child.size() >= 40)
        child = child.substr(child.size() - 35);
    return child;
}

// The objects of a named group, its facets from start to end: the group's own, then, when its facets have several
// materials, one child for each material's facets, named after the group and the material.
void GroupObjects(ImportState& st, int start, int end)
{
    LAYER* layer = st.layer;
    const int last = std::min(end, layer->iNbFacet);
    NodeSet& nodes = st.groupNodes;
    nodes.Fit(layer->iNbNode);
    // A file of few materials has few colours (one a material, and the first one): each colour is given a bit of
    // the nodes' marks, and a child's nodes are those of the group's that have its bit. With more, the nodes of the
    // group's facets are kept in their order with the runs of facets of one colour in them, and each child's set
    // made from these; either way the facets' records are read once.
    const bool fewColours = !pBillOfMaterial || pBillOfMaterial->count < NodeSet::kBits - 1;
    std::vector<int> bitOfColour(256, -1);
    int bits = 0;
    struct Run {
        int colour;
        size_t end;  // past the run's last node
    };
    std::vector<uint32_t> facetNodes;
    std::vector<Run> runs;
    std::vector<int> facetsOfColour(256, 0);
    if (!fewColours)
        facetNodes.reserve(3 * size_t(std::max(0, last - start)));  // a mesh of polygons grows it
    for (int f = start; f < last; ++f) {
        const FACET* facet = &layer->pFacet[f];
        // The planarity mark, which a selection of the facets sets.
        if (FACET_NodeCount(facet) != 3)
            Facet_IsPlanar(layer, f, nullptr);
        const uint32_t* words = FACET_NodeWords(facet);
        const int n = words ? FACET_NodeCount(facet) : 0;
        const int c = facet->iColor;
        if (c < 0 || c >= 256) {
            for (int k = 0; k < n; ++k)
                nodes.Add(words[k] & NODEWORD_INDEX);
            continue;
        }
        ++facetsOfColour[size_t(c)];
        if (fewColours) {
            if (bitOfColour[size_t(c)] < 0 && bits < NodeSet::kBits)
                bitOfColour[size_t(c)] = bits++;
            const uint64_t bit = bitOfColour[size_t(c)] < 0 ? 0 : uint64_t(1) << bitOfColour[size_t(c)];
            for (int k = 0; k < n; ++k)
                nodes.Add(words[k] & NODEWORD_INDEX, bit);
            continue;
        }
        for (int k = 0; k < n; ++k)
            nodes.Add(words[k] & NODEWORD_INDEX);
        if (runs.empty() || runs.back().colour != c)
            runs.push_back({c, facetNodes.size()});  // each run starts where the one before it ends
        for (int k = 0; k < n; ++k)
            facetNodes.push_back(words[k] & NODEWORD_INDEX);
        runs.back().end = facetNodes.size();
    }
    const std::vector<int32_t>& all = nodes.Ascending();
    ObjectOfNodes(layer, all, st.objectName.c_str());
    if (!fewColours)
        nodes.Empty();  // its marks serve the children's sets
    int total = 0;
    for (const int count : facetsOfColour)
        total += count;
    NodeSet childNodes;  // for a colour given no bit
    std::vector<int32_t> child;
    for (int colour = 0; colour < 256; ++colour) {
        if (facetsOfColour[size_t(colour)] == 0)
            continue;
        if (facetsOfColour[size_t(colour)] == total && total == end - start)
            break;  // a group of one material has no children
        const std::string name = ChildName(st, colour);
        if (fewColours && bitOfColour[size_t(colour)] >= 0) {
            const uint64_t bit = uint64_t(1) << bitOfColour[size_t(colour)];
            child.clear();
            for (const int32_t node : all)
                if (nodes.Has(node, bit))
                    child.push_back(node);
            ObjectOfNodes(layer, child, name.c_str());
            continue;
        }
        NodeSet& set = fewColours ? childNodes : nodes;
        set.Fit(layer->iNbNode);
        if (fewColours) {
            // Past the bits (more colours than the materials allow): the colour's facets read again.
            for (int f = start; f < last; ++f) {
                const FACET* facet = &layer->pFacet[f];
                const uint32_t* words = FACET_NodeWords(facet);
                if (facet->iColor == colour && words)
                    for (int k = 0, n = FACET_NodeCount(facet); k < n; ++k)
                        set.Add(words[k] & NODEWORD_INDEX);
            }
        } else {
            size_t from = 0;
            for (const Run& run : runs) {
                if (run.colour == colour)
                    for (size_t k = from; k < run.end; ++k)
                        set.Add(facetNodes[k]);
                from = run.end;
            }
        }
        ObjectOfNodes(layer, set.Take(), name.c_str());
    }
    nodes.Empty();
}

void CloseGroup(ImportState& st)
{
    if (!st.group)
        return;
    if (st.objectName != "*Anon")
        GroupObjects(st, st.iNbFacetRangeStart, st.iNbFacetRangeEnd);
    ++st.uiNbAddedObject;
    st.group = false;
    --st.iOpenedObj;
}

void CloseState(ImportState& st, int state)
{
    if (state == 1)
        st.vertices = false;
    else if (state == 2) {
        if (st.faces) {
            st.iNbFacetRangeEnd = st.layer->iNbFacet;
            st.faces = false;
        }
    } else if (state == 3)
        CloseGroup(st);
}

void Notebook(const char* text, int newLine) { NoteBook_DisplayText(NoteBook.hwndBar, text, 1, newLine); }

// The lines of the file's own that the report repeats (its comments and its faulty faces): the first ones shown,
// those past them counted and summed up in one line at the end, so that a file of many never floods the notebook.
constexpr int kReportedFileLines = 100;
int g_fileLinesReported = 0, g_fileLinesNotShown = 0;

void ReportFileLine(const char* text)
{
    if (g_fileLinesReported < kReportedFileLines) {
        ++g_fileLinesReported;
        Notebook(text, 1);
    } else {
        ++g_fileLinesNotShown;
    }
}

void ReportLinesNotShown()
{
    if (g_fileLinesNotShown == 0)
        return;
    char text[120];
    std::snprintf(text, sizeof text, "... and %d more comment or faulty lines, not shown", g_fileLinesNotShown);
    Notebook(text, 1);
}

// The bytes after the text's end, all null.
constexpr size_t kTextPadding = 16;

// The bytes before the first line end or null byte at p (as strcspn(p, "\r\n") counts them), sixteen looked at
// a time where the processor compares them so: the text is padded past its end.
size_t LineLength(const char* p)
{
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), nul = _mm_setzero_si128();
    for (size_t at = 0;; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        const __m128i ends = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                                          _mm_cmpeq_epi8(bytes, nul));
        if (const int mask = _mm_movemask_epi8(ends))
            return at + size_t(__builtin_ctz(unsigned(mask)));
    }
#else
    return std::strcspn(p, "\r\n");
#endif
}

// The run of decimal digits at p, at most eight of them, read in one word (the text is padded past its end): their
// count, and their value in *value. A byte is a digit when its high half is 3 and adding 6 keeps it so; a carry out
// of a byte that is not a digit goes only into the bytes after it.
[[gnu::always_inline]] inline int EightDigits(const char* p, uint64_t* value)
{
    uint64_t chunk;
    std::memcpy(&chunk, p, sizeof chunk);
    const uint64_t high = chunk & 0xF0F0F0F0F0F0F0F0ull;
    const uint64_t low = ((chunk + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull) >> 4;
    const uint64_t other = (high | low) ^ 0x3333333333333333ull;  // zero in the bytes that are digits
    const int digits = other ? __builtin_ctzll(other) / 8 : 8;
    if (digits == 0) {
        *value = 0;
        return 0;
    }
    // The digits' values moved to the word's high end, below them zeros; then pairs, fours and the eight combined.
    uint64_t v = (chunk - 0x3030303030303030ull) << (8 * (8 - digits));
    v = v * 10 + (v >> 8);
    v = (((v & 0x000000FF000000FFull) * 0x000F424000000064ull) +
         (((v >> 16) & 0x000000FF000000FFull) * 0x0000271000000001ull)) >> 32;
    *value = v & 0xFFFFFFFFull;
    return digits;
}

// The number at the start of a vertex field, as the standard conversion reads it in the C locale: plain decimal
// forms are read straight (correctly rounded, as the standard conversion rounds them), anything else (a leading
// plus, blanks other than spaces, hexadecimal, words, numbers past the range of doubles) by the standard conversion.
// Where the short form was read, *fieldEnd is set to the blank or null byte past the field.
double FieldNumber(const char* p, const char** fieldEnd)
{
    const char* digits = *p == '-' ? p + 1 : p;
    // The usual short form (at most 15 digits, no exponent): its digits as a whole number, exact in a double, over
    // an exact power of ten, which one division rounds correctly.
    {
        static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9, 1e10, 1e11,
                                           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        static constexpr uint64_t kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
        const char* q = digits;
        uint64_t whole = 0;  // wraps past 19 digits, which the short form leaves to the standard conversion
        int count = 0, decimals = 0;
        // The digits at q, eight at a time, added to whole; their count.
        const auto digitRun = [&q, &whole] {
            int run = 0;
            for (int n = 8; n == 8; run += n) {
                uint64_t value;
                n = EightDigits(q, &value);
                whole = whole * kScale[n] + value;
                q += n;
            }
            return run;
        };
        count = digitRun();
        if (*q == '.') {
            ++q;
            decimals = digitRun();
            count += decimals;
        }
        if (count > 0 && count <= 15 && (*q == ' ' || *q == 0)) {
            *fieldEnd = q;
            const double value = double(whole) / kTens[decimals];
            return *p == '-' ? -value : value;
        }
    }
    if ((*digits >= '0' && *digits <= '9') || *digits == '.') {
        double value = 0;
        const char* end = digits;
        while (*end && *end != ' ')
            ++end;
        const auto [past, error] = std::from_chars(p, end, value);
        if (error == std::errc() && *past != 'x' && *past != 'X')
            return value;
    }
    return std::strtod(p, nullptr);
}

// The decimal integer at the start of a field (an optional sign, then digits), as the standard conversion reads it;
// *end is set past what was read. The first eight digits are read at once, any more one by one.
long FieldInteger(const char* p, const char** end)
{
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    uint64_t first;
    p += EightDigits(p, &first);
    long value = long(first);
    while (*p >= '0' && *p <= '9' && value < 1000000000000L)
        value = value * 10 + (*p++ - '0');
    *end = p;
    return negative ? -value : value;
}

// One face line: the vertex numbers of its fields, resolved against the layer's nodes.
bool ReadFace(ImportState& st, const char* p, int lineNumber, int* faceLines)
{
    static std::vector<uint32_t> nodes;
    nodes.clear();
    p = SkipBlanks(p);
    int fields = 0;
    bool outside = false;
    const long count = st.nodeBase + long(st.fileNodes.size());
    bool refused = false;
    while (*p) {  // at a field: the blanks before it are passed
        if (++fields > kMaxFaceFields)
            return false;  // past the largest facet: the line is ignored and not counted
        long k = FieldInteger(p, &p);
        while (*p && *p != ' ')
            ++p;  // the rest of the field (its texture and normal numbers)
        long node = k >= 1 ? k - 1 : k + count;
        outside = outside || node < 0 || node >= count;
        if (!outside && node >= st.nodeBase) {
            node = st.fileNodes[size_t(node - st.nodeBase)];
            refused = refused || node < 0;
        }
        nodes.push_back(uint32_t(node));
        while (*p == ' ')
            ++p;
    }
    ++*faceLines;
    // A face of one or two fields, or one naming a vertex that is not there, makes no facet.
    if (fields < 3 || outside) {
        char text[80];
        std::snprintf(text, sizeof text, "Bad Facet detected on line %d", lineNumber);
        ReportFileLine(text);
        return false;
    }
    if (refused) {
        char text[100];
        std::snprintf(text, sizeof text, "Face on line %d left out: it uses a refused vertex", lineNumber);
        ReportFileLine(text);
        ++st.facesLeftOut;
        return false;
    }
    // The file winds its faces counter-clockwise seen from outside, the model clockwise: the first node kept, the
    // others taken in the reverse order (the export turns them back).
    std::reverse(nodes.begin() + 1, nodes.end());
    int n = int(nodes.size());
    if (n <= 4) {
        Facet_Add(st.layer, 1, st.colour, n, nodes[0], nodes[1], nodes[2], n == 4 ? nodes[3] : 0, nullptr, 1, 0);
    } else {
        uint32_t* list = nullptr;
        if (!AllocPtr2_(&list, 0, n * 4))
            return false;
        std::memcpy(list, nodes.data(), size_t(n) * 4);
        if (!Facet_Add(st.layer, 1, st.colour, n, 0, 0, 0, 0, list, 1, 0))
            AllocPtr2_(&list, 0, 0);
    }
    return true;
}

}  // namespace

int OBJ_BillSize(int n) { return int(sizeof(int32_t)) + (n > 0 ? n : 1) * int(sizeof(BILLMATERIAL)) + 8; }

namespace {

// Material names and their palette indices: open addressing over views of the names, its room made once from
// the number of names it may take.
class MaterialTable {
public:
    explicit MaterialTable(size_t names)
    {
        size_t room = 16;
        while (room < 2 * names)
            room <<= 1;
        slots_.resize(room);
    }
    static size_t HashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }
    // The index of the name: `index` when the name is new (and then taken in), else the one it was given first.
    std::pair<int, bool> Insert(std::string_view name, int index) { return Insert(name, HashOf(name), index); }
    // The same with the name's hash (HashOf) already made.
    std::pair<int, bool> Insert(std::string_view name, size_t hash, int index)
    {
        const size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (!slot.used) {
                slot = Slot{name, index, true};
                return {index, true};
            }
            if (slot.name == name)
                return {slot.index, false};
        }
    }

    // Asks memory for the slot where a name of that hash is looked for first, ahead of its Insert.
    void Prefetch(size_t hash) const { __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]); }

private:
    struct Slot {
        std::string_view name;
        int index = 0;
        bool used = false;
    };
    std::vector<Slot> slots_;
};

// The bill's entries for the material names of the given lines not yet in it, in their order; every name a palette
// index in turn from 2 to 255, then from 2 again. The palette index of each line's material, -1 for a line that
// names none.
std::vector<int> AddMaterialsOfLines(const std::vector<const char*>& lines, BILLOFMATERIAL* bill)
{
    int next = 2;
    MaterialTable colourOf(size_t(bill->count) + lines.size());
    for (int i = 0; i < bill->count; ++i)
        colourOf.Insert(bill->entries[i].name, bill->entries[i].iPaletteIndex);
    std::vector<int> colours(lines.size(), -1);
    // The names and their hashes first, then the table's slots asked for some names ahead of their turn: the table
    // of 10^5 names is larger than the caches, and each name's first look would wait on memory.
    struct Named {
        size_t line;
        std::string_view name;
        size_t hash;
    };
    std::vector<Named> named;
    named.reserve(lines.size());
    for (size_t k = 0; k < lines.size(); ++k)
        if (StartsWith(lines[k], "usemtl")) {
            const std::string_view name = MaterialName(lines[k]);
            named.push_back({k, name, MaterialTable::HashOf(name)});
        }
    constexpr size_t kAhead = 16;
    for (size_t j = 0; j < std::min(kAhead, named.size()); ++j)
        colourOf.Prefetch(named[j].hash);
    for (size_t j = 0; j < named.size(); ++j) {
        if (j + kAhead < named.size())
            colourOf.Prefetch(named[j + kAhead].hash);
        const auto [k, name, hash] = named[j];
        const auto [colour, added] = colourOf.Insert(name, hash, next);
        colours[k] = colour;
        if (!added)
            continue;
        BILLMATERIAL& e = bill->entries[bill->count++];
        const size_t length = std::min(name.size(), sizeof e.name - 1);
        std::memcpy(e.name, name.data(), length);
        e.name[length] = 0;
        e.iPaletteIndex = next;
        next = next == 255 ? 2 : next + 1;
    }
    return colours;
}

}  // namespace

void OBJ_IniBillOfMaterial(const char* begin, const char* end, BILLOFMATERIAL* bill)
{
    std::vector<const char*> lines;
    for (const char* p = begin; p < end; p += std::strlen(p) + 1)
        lines.push_back(p);
    AddMaterialsOfLines(lines, bill);
}

void OBJ_WriteBillOfMaterialToNoteBook(const BILLOFMATERIAL* bill)
{
    if (!bill)
        return;
    const int shown = std::min(bill->count, kReportedMaterials);
    for (int i = 0; i < shown; ++i) {
        const BILLMATERIAL& e = bill->entries[i];
        char text[80];
        std::snprintf(text, sizeof text, "Assigned palette index %03d ( color: ", e.iPaletteIndex);
        Notebook(text, 1);
        CALEPIN_RUNSTYLE saved = NoteBook.style;
        RGBColor c;
        PALETTEINDEX(e.iPaletteIndex, &c);
        NoteBook.style.textColor[0] = c.red;
        NoteBook.style.textColor[1] = c.green;
        NoteBook.style.textColor[2] = c.blue;
        NoteBook_SetCurrentTextStyle(NoteBook.hwndBar);
        Notebook("XXXXXXX", 0);
        NoteBook.style = saved;
        NoteBook_SetCurrentTextStyle(NoteBook.hwndBar);
        Notebook(" ) to material : ", 0);
        NoteBook.style.bold = 1;
        NoteBook_SetCurrentTextStyle(NoteBook.hwndBar);
        Notebook(e.name, 0);
        NoteBook.style = saved;
        NoteBook_SetCurrentTextStyle(NoteBook.hwndBar);
    }
    // The rest summed up in one line (their palette indices go on in turn after the last one shown).
    if (bill->count > shown) {
        char text[120];
        std::snprintf(text, sizeof text, "... and %d more materials, not listed", bill->count - shown);
        Notebook(text, 1);
    }
}

bool Txt_AcceptTrimble(const FSRef* ref)
{
    char buffer[1000];
    uint32_t read = 0;
    if (!Txt_ReadHead(ref, buffer, int(sizeof buffer), &read))
        return false;
    // An OBJ file is text: a head holding a zero byte is some binary file, whatever letters its bytes also make.
    if (std::memchr(buffer, 0, read))
        return false;
    return std::strstr(buffer, "mtllib") || std::strstr(buffer, "v ");
}

int OBJ_Import(const FSRef* ref, OBJIMPORTCOUNTS* counts)
{
    FILEHANDLE file = OpenFile(ref, fsRdPerm);
    if (!file)
        return 0;
    uint32_t size = GetFileSize(file);
    if (size == 0) {
        NoteBook_ActivatePane(NoteBook.hwndBar, 1);
        Notebook("!!!! Empty OBJ File... !!!!", 1);
        NoteBook_On();
        Sound(1);
        Sound(1);
        CloseFile(file);
        return 0;
    }
    // The whole text in one block, not cleared first: the read fills it. Null bytes past its end let the lines and
    // the numbers be read a word at a time.
    std::unique_ptr<char[]> block(new (std::nothrow) char[size_t(size) + kTextPadding]);
    if (!block) {
        CloseFile(file);
        return 0;
    }
    char* text = block.get();
    bIgnoreResetNeeded = 1;
    NoteBook_On();
    NoteBook_ActivatePane(NoteBook.hwndBar, 2);
    Notebook("----------------------------------------------------------------", 1);
    NoteBook_InsertDate(NoteBook.hwndBar, 1, 1);
    Notebook(" - ", 0);
    NoteBook_InsertTime(NoteBook.hwndBar, 1, 0);
    NoteBook_DisplayUtf8Text(NoteBook.hwndBar, plat::PathDisplayText(ref->path), 1, 1);  // the file as written
    g_fileLinesReported = g_fileLinesNotShown = 0;
    uint32_t got = 0;
    uint8_t eof = 0;
    ReadFile(file, text, size, &got, &eof);
    CloseFile(file);
    if (got != size) {
        bIgnoreResetNeeded = 0;
        return 0;
    }
    // Lines: every CR and LF becomes a null byte; a second null right after a line end belongs to it. The lines are
    // split and sorted by kind in one pass: a line's first bytes are read once its own end is a null byte.
    std::memset(text + size, 0, kTextPadding);
    std::vector<std::pair<const char*, int>> lines;  // start and line number
    lines.reserve(size / 24 + 16);
    ImportState st;
    st.layer = pLayerCur;
    st.nodeBase = st.layer->iNbNode;
    int vertexCount = 0, faceCount = 0;
    std::vector<const char*> materialLineStarts;  // the lines that may name a material
    {
        const auto lineEnd = [](char c) { return c == 0 || c == '\r' || c == '\n'; };
        uint32_t i = 0;
        int number = 1;
        while (i < size) {
            const char* line = &text[i];
            lines.emplace_back(line, number++);
            i += uint32_t(LineLength(line));  // the text's own end is a null byte
            if (i < size)
                text[i++] = 0;  // the line end
            if (i < size && lineEnd(text[i]))
                text[i++] = 0;  // a second null byte belongs to the same line end
            if (line[1] == ' ' && line[0] == 'v')
                ++vertexCount;
            else if (line[1] == ' ' && line[0] == 'f')
                ++faceCount;
            else if (line[1] == ' ' && line[0] == 'g')
                ++st.uiNbObjects;
            else if (line[0] == 'u' && line[1] == 's' && line[2] == 'e')
                materialLineStarts.push_back(line);
        }
    }
    if ((vertexCount && !Node_AddNb(st.layer, vertexCount)) || (faceCount && !Facet_AddNb(st.layer, faceCount))) {
        bIgnoreResetNeeded = 0;
        return 0;
    }
    Heap_Prefault(st.layer->pNode + st.layer->iNbNode, static_cast<long long>(vertexCount) * static_cast<long long>(sizeof(NODE)));
    Heap_Prefault(st.layer->pFacet + st.layer->iNbFacet, static_cast<long long>(faceCount) * static_cast<long long>(sizeof(FACET)));
    std::vector<int> materialColours;  // of the lines that may name a material
    size_t materialLine = 0;
    if (!materialLineStarts.empty()) {
        pBillOfMaterial = nullptr;
        if (AllocPtr2_(&pBillOfMaterial, 0, OBJ_BillSize(int(materialLineStarts.size())))) {
            // Every entry is written: its pages had at once.
            Heap_Prefault(pBillOfMaterial, OBJ_BillSize(int(materialLineStarts.size())));
            materialColours = AddMaterialsOfLines(materialLineStarts, pBillOfMaterial);
        }
    }
    SBAR_Action(SBAR_GAUGEMAX, 2, nullptr, int32_t(lines.size() / 256), nullptr, 0, nullptr);
    SBAR_Action(SBAR_GAUGEVALUE, 2, nullptr, 0, nullptr, 0, nullptr);
    int verticesRead = 0, faceLines = 0, gauge = 0;
    const int facetsBefore = st.layer->iNbFacet;
    for (size_t li = 0; li < lines.size(); ++li) {
        const char* line = lines[li].first;
        if (li % 256 == 0)
            SBAR_Action(SBAR_GAUGEVALUE, 2, nullptr, ++gauge, nullptr, 0, nullptr);
        if (line[0] == '#') {
            ReportFileLine(line);
        } else if (line[0] == 'v' && line[1] == ' ') {
            if (!st.vertices) {
                CloseState(st, 2);
                if (st.iCurrentState == 2)
                    CloseGroup(st);
                st.vertices = true;
                st.iCurrentState = 1;
            }
            // Three fields, each ending at the next single blank: two blanks in a row give an empty field (0).
            const char* p = SkipBlanks(line + 1);
            double v[3] = {0, 0, 0};
            bool inRange = true;
            for (double& value : v) {
                value = *p && *p != ' ' ? FieldNumber(p, &p) : 0.0;
                inRange = inRange && Node_CoordinateInRange(value);
                while (*p && *p != ' ')
                    ++p;
                if (*p == ' ')
                    ++p;
            }
            if (!inRange) {
                char report[120];
                std::snprintf(report, sizeof report,
                              "Vertex on line %d refused: a coordinate is not a finite number within the model's range",
                              lines[li].second);
                ReportFileLine(report);
                st.fileNodes.push_back(-1);
                ++st.refusedVertices;
                continue;
            }
            st.fileNodes.push_back(st.layer->iNbNode);
            Node_AddLone(st.layer, float(v[0]), float(v[1]), float(v[2]), 1);
            ++verticesRead;
        } else if (line[0] == 'f' && line[1] == ' ') {
            if (!st.faces) {
                st.vertices = false;
                st.iNbFacetRangeStart = st.layer->iNbFacet;
                st.faces = true;
                st.iCurrentState = 2;
            }
            ReadFace(st, line + 1, lines[li].second, &faceLines);
        } else if (line[0] == 'g' && line[1] == ' ') {
            const char* p = SkipBlanks(line + 1);
            if (!*p) {
                ++st.uiNbAddedAnonymousObject;
                continue;
            }
            st.vertices = false;
            CloseState(st, 2);
            if (st.iCurrentState == 1 || st.iCurrentState == 2)
                CloseGroup(st);
            st.group = true;
            st.iCurrentState = 3;
            st.objectName.assign(p, strnlen(p, 499));
            ++st.iOpenedObj;
        } else if (StartsWith(line, "usemtl")) {
            if (pBillOfMaterial) {
                while (materialLine < materialLineStarts.size() && materialLineStarts[materialLine] != line)
                    ++materialLine;
                if (materialLine < materialColours.size())
                    st.colour = materialColours[materialLine];
            } else {
                st.colour = 2;
            }
        }
    }
    ReportLinesNotShown();
    const int facetsMade = st.layer->iNbFacet - facetsBefore;
    // End of the text.
    CloseState(st, st.iCurrentState);
    st.vertices = false;
    CloseState(st, 2);
    CloseGroup(st);
    int savedMode = iSelMode;
    iSelMode = 1;
    Selection_SelectAllUndrawn();  // freed again before the model is drawn
    FacetMerge_MakeFacetEdges();
    Selection_Free(st.layer);
    iSelMode = savedMode;
    block.reset();
    iLayerAction = LAYERACTION_CURRENT;
    if (pCurPov) {
        pCurPov->iRenderType = 0;
        pCurPov->dwFlags |= POV_SHADING;
    }
    Model_CalculAllLayerGeometryExtrema();
    Model_CalculAllLayerImageExtrema();
    if (pCurPov)
        Pov_Propose(pCurPov, &rectDrawWin);
    Model_SetView(4);
    bIgnoreResetNeeded = 0;
    char fileName[256];
    UTIL_FileNameFromFSRef(ref, fileName, int(sizeof fileName));
    if (MessageBoxText(hwndMain, UTIL_MacRomanToUtf8(LS(726)), plat::PathDisplayText(fileName), 18) == 1) {
        for (int n = 0; n < st.layer->iNbNode; ++n) {
            NODE& p = st.layer->pNode[n];
            float y = p.y;
            p.y = -p.z;
            p.z = y;
        }
        Model_CalculAllLayerGeometryExtrema();
        Model_CalculAllLayerImageExtrema();
        if (pCurPov)
            Pov_Propose(pCurPov, &rectDrawWin);
        Model_SetView(4);
    }
    if (counts) {
        counts->vertices = vertexCount, counts->verticesRead = verticesRead;
        counts->faces = facetsMade, counts->faceLines = faceLines;
        counts->objects = int(st.uiNbObjects), counts->addedObjects = int(st.uiNbAddedObject);
        counts->anonymousObjects = int(st.uiNbAddedAnonymousObject), counts->openedObjects = st.iOpenedObj;
        counts->refusedVertices = st.refusedVertices, counts->facesLeftOut = st.facesLeftOut;
    }
    return 1;
}

int Txt_ReadTrimble(const FSRef* ref)
{
    OBJIMPORTCOUNTS c;
    if (OBJ_Import(ref, &c) != 1)
        return 0;
    if (pBillOfMaterial) {
        OBJ_MaterialRecolorize(pBillOfMaterial);
        OBJ_WriteBillOfMaterialToNoteBook(pBillOfMaterial);
        AllocPtr2_(&pBillOfMaterial, 0, 0);
    }
    char report[300];
    std::snprintf(report, sizeof report, "Nodes  %d / %d\nFaces   %d / %d", c.vertices, c.verticesRead, c.faces,
                  c.faceLines);
    Notebook(report, 1);
    if (c.refusedVertices) {
        std::snprintf(report, sizeof report, "Vertices refused: %d; faces left out for them: %d", c.refusedVertices,
                      c.facesLeftOut);
        Notebook(report, 1);
    }
    std::snprintf(report, sizeof report, "Objects  detected: %d / added %d  (*anon: %d / %d), %d= %d+%d", c.objects,
                  c.addedObjects, c.objects - c.addedObjects, c.anonymousObjects, c.objects, c.addedObjects,
                  c.anonymousObjects);
    Notebook(report, 1);
    std::snprintf(report, sizeof report, "Objects  control (must be 0):  %d", c.openedObjects);
    Notebook(report, 1);
    NoteBook_On();
    return 1;
}
