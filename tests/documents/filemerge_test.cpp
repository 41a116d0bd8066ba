// Merging another document into the open one: plain, compressed and Windows-version documents, renumbered or into
// the layers of the same number, with their palettes and colours; the dialog's merge, its cancel and its preview;
// damaged files refused with the document as it was.
#include "documents/filemerge.h"
#include "viewpoints/povarray.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "dimensions/cotops.h"
#include "dimensions/cotstyle.h"
#include "documents/chunkio.h"
#include "drawing/drawwin.h"
#include "documents/filecmds.h"
#include "documents/filestate.h"
#include "documents/natif.h"
#include "documents/natifzip.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "ntfixture.h"
#include "panels/dimfonts.h"
#include "panels/palette.h"
#include "platform/alerts.h"
#include "platform/filedialogs.h"
#include "platform/graphics.h"
#include "platform/interface.h"
#include "platform/userpanes.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "drawing/editline.h"
#include "view/undo.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "windowing/strings.h"

#include "../scratch.h"

namespace {

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A layer of `nodes` nodes in a row, each joined to the next by a vector of explicit colour `colour`, and one
// triangle of that colour.
LAYER* Layer(int number, const char* name, int nodes, int colour)
{
    LAYER* l = LAY_Create(number, 0, 0);
    std::snprintf(l->szName, sizeof l->szName, "%s", name);
    l->iColor = 1;
    for (int i = 0; i < nodes; ++i) Node_AddLone(l, float(number * 10 + i), float(i % 2), 0, 0);
    for (int i = 0; i + 1 < nodes; ++i) {
        Vector_Add(l, i, i + 1, 0, nullptr, 0, 0);
        VECTOR& v = l->pVector[l->iNbVector - 1];
        v.dwStyle = (v.dwStyle & ~uint32_t(VEC_COLORMASK)) | VEC_EXPLICIT | (uint32_t(colour) << 8);
    }
    if (nodes >= 3) Facet_Add(l, 1, colour, 3, 0, 1, 2, 0, nullptr, 0, 0);
    return l;
}

class MergeTest : public testing::Test {
 protected:
    void SetUp() override
    {
        ASSERT_FALSE(scratch_.path().empty());
        dir_ = scratch_.path();
        ASSERT_EQ(LAY_InitTable(), 1);
        Pov_Init(&povPers);
        pCurPov = &povPers;
        plat::SetAlertResponder([this](const plat::AlertSpec& s) {
            ++alerts_;
            lastAlert_ = s.message + " " + s.explanation;
            return s.defaultButton;
        });
        // The other document: layers 3, 5, 7 and 9; its colour 5 is pure red, its palette list has "Sunset".
        File_New();
        Layer(3, "Walls", 4, 5);
        Layer(5, "Roof", 3, 5);
        Layer(7, "Ground", 5, 5);
        Layer(9, "Stairs", 3, 5);
        hPalette[5] = PALETTEENTRY{255, 0, 0, 0};
        Pal_RefreshMirror();
        Pal_AddPalette(Palette_EmptyPalette(), "Sunset");
        LAY_ChangeCur(LAY_GetPtr(3), 0);
        other_ = dir_ + "/other.vrxx";
        ASSERT_EQ(Natif_SaveToPath(other_), 1);
        // The open document: layer 1 "Walls", layer 2 "Ground", layer 5 "Top" with two nodes and a vector of
        // colour 5; layers 20 and 21 are free.
        File_New();
        Layer(1, "Walls", 2, 5);
        Layer(2, "Ground", 2, 5);
        top_ = Layer(5, "Top", 2, 5);
        top_->iColor = 9;
        File_FileNeedSave(0);
        palettesBefore_ = iNbPalette;
    }
    void TearDown() override
    {
        SetModalDialogResponder({});
        plat::SetFileDialogResponder({});
        plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
        File_New();
        LAY_FreeTable();
    }
    static std::vector<uint8_t> Snapshot()
    {
        MEMSINK sink;
        Natif_WriteDocument(sink);
        return sink.bytes;
    }
    // The model as a user sees it: each layer's number, name, colour and counts, the palettes and the name.
    static std::string Model()
    {
        std::string out = std::string(szCurFileName) + "; palettes " + std::to_string(iNbPalette);
        for (int s = iFirstLayer; s <= iLastLayer; ++s)
            if (LAYER* l = pLayer[s])
                out += "; " + std::to_string(l->iNum) + " " + l->szName + " c" + std::to_string(l->iColor) + " " +
                       std::to_string(l->iNbNode) + "/" + std::to_string(l->iNbVector) + "/" +
                       std::to_string(l->iNbFacet);
        return out;
    }
    // The rows of the listed layer numbers.
    static std::vector<int> Rows(const FILEMERGEDATA& d, std::initializer_list<int> layers)
    {
        std::vector<int> rows;
        for (int n : layers)
            for (size_t r = 0; r < d.rowLayers.size(); ++r)
                if (d.rowLayers[r] == n) rows.push_back(int(r));
        return rows;
    }
    ScratchFolder scratch_{"vornik-merge"};  // removed after TearDown
    std::string dir_, other_;
    LAYER* top_ = nullptr;
    int palettesBefore_ = 0;
    int alerts_ = 0;
    std::string lastAlert_;
};

}  // namespace

// Names are made unique as the user reads them: a layer of the other document named as written is a repeat of an
// open layer of an older document's Mac Roman name with the same letters (0x8E is e acute there); a repeat in letters
// of other scripts keeps them, cut between two letters to leave room for its number.
TEST_F(MergeTest, LayerNamesAreMadeUniqueAsRead)
{
    std::string ideographs;
    for (int k = 0; k < 13; ++k) ideographs += "\u58c1";  // the whole field of 39 bytes
    const std::string walls = "\u0421\u0442\u0435\u043d\u044b \u58c1 \u0142";
    File_New();
    Layer(3, "Caf\u00e9", 3, 5);
    Layer(5, walls.c_str(), 3, 5);
    Layer(7, ideographs.c_str(), 3, 5);
    const std::string path = dir_ + "/names.vrxx";
    ASSERT_EQ(Natif_SaveToPath(path), 1);
    File_New();
    Layer(1, "Caf\x8E", 2, 5);
    Layer(2, walls.c_str(), 2, 5);
    Layer(4, ideographs.c_str(), 2, 5);
    FILEMERGEDATA d;
    ASSERT_EQ(File_Merge_Prepare(&d, path), 1);
    d.iTargetLayer = 20;
    ASSERT_EQ(File_Merge_MergeLayers(&d, Rows(d, {3, 5, 7})), 3);
    const std::string expected[] = {"Caf\u00e9_0", walls + "_1", ideographs.substr(0, 33) + "_2"};
    for (int k = 0; k < 3; ++k) {
        ASSERT_NE(LAY_GetPtr(20 + k), nullptr) << k;
        EXPECT_EQ(LAY_NameUtf8(LAY_GetPtr(20 + k)), expected[k]);
    }
}

TEST_F(MergeTest, RenumberedLayersComeInWithUniqueNamesColoursAndPalettes)
{
    FILEMERGEDATA d;
    ASSERT_EQ(File_Merge_Prepare(&d, other_), 1);
    ASSERT_EQ(d.rows.size(), 5u);
    EXPECT_EQ(d.rows[1], "003 - Walls");
    EXPECT_EQ(d.rowLayers, (std::vector<int>{0, 3, 5, 7, 9}));
    EXPECT_EQ(File_Merge_ExtractDocumentRevision(d.document), int(kNatifRevision));
    d.iTargetLayer = 20;
    d.bImportPalettes = 1;
    ASSERT_EQ(File_Merge_MergeLayers(&d, Rows(d, {3, 7, 9})), 3);
    const struct {
        int number;
        const char* name;
        int nodes;
    } expected[] = {{20, "Walls_0", 4}, {21, "Ground_1", 5}, {22, "Stairs", 3}};
    for (const auto& e : expected) {
        LAYER* l = LAY_GetPtr(e.number);
        ASSERT_NE(l, nullptr) << e.number;
        EXPECT_STREQ(l->szName, e.name);
        EXPECT_EQ(l->iNbNode, e.nodes) << e.number;
        EXPECT_EQ(l->iNbVector, e.nodes - 1) << e.number;
        ASSERT_EQ(l->iNbFacet, 1) << e.number;
        // The document's red (its colour 5) is the current palette's red.
        EXPECT_EQ(int((l->pVector[0].dwStyle & VEC_COLORMASK) >> 8), 2) << e.number;
        EXPECT_EQ(l->pFacet[0].iColor, 2) << e.number;
    }
    EXPECT_FLOAT_EQ(LAY_GetPtr(21)->pNode[4].x, 74.0f);
    EXPECT_EQ(iNbPalette, palettesBefore_ + 2);  // the document's standard palette and "Sunset", prefixed
    EXPECT_STREQ(pPalette[iNbPalette - 1].name, "X_Sunset");
    EXPECT_EQ(bFileNeedSave, 1);
}

TEST_F(MergeTest, KeptNumbersMergeIntoTheExistingLayerWhichKeepsItsOwnAttributesAndColours)
{
    FILEMERGEDATA d;
    ASSERT_EQ(File_Merge_Prepare(&d, other_), 1);
    d.iTargetLayer = -1;
    ASSERT_EQ(File_Merge_MergeLayers(&d, Rows(d, {5})), 1);
    LAYER* l = LAY_GetPtr(5);
    ASSERT_EQ(l, top_);
    EXPECT_STREQ(l->szName, "Top");
    EXPECT_EQ(l->iColor, 9);
    ASSERT_EQ(l->iNbNode, 5);
    ASSERT_EQ(l->iNbVector, 3);
    // What the layer held keeps its colour; what came in follows the current palette.
    EXPECT_EQ(int((l->pVector[0].dwStyle & VEC_COLORMASK) >> 8), 5);
    EXPECT_EQ(int((l->pVector[1].dwStyle & VEC_COLORMASK) >> 8), 2);
    EXPECT_EQ(l->pVector[1].iNode1, 2);  // the merged vectors join the merged nodes
    EXPECT_EQ(iNbPalette, palettesBefore_);  // palettes only when asked
}

// Merged objects take unique numbers above every object of the user layers, as new objects do; their hierarchy and
// their instance mark come with them. Both ways of merging: into a new layer and into the layer of the same number.
TEST_F(MergeTest, MergedObjectsTakeNewUniqueNumbers)
{
    auto group = [](LAYER* l, const char* name, std::initializer_list<int> nodes) {
        std::vector<int32_t> list(nodes);
        return Object_AddCopy(l, name, list.data(), int(list.size()), DRAWTYPE_PLAIN, 0);
    };
    File_New();
    LAYER* source = Layer(3, "Doors", 5, 5);
    group(source, "Door", {0, 1, 2, 3});
    group(source, "Knob", {0, 1});
    group(source, "Lamp", {4})->wFlags |= OBJ_INSTANCE;
    const std::string doors = dir_ + "/doors.vrxx";
    ASSERT_EQ(Natif_SaveToPath(doors), 1);
    for (const int targetLayer : {20, -1}) {
        File_New();
        group(Layer(1, "Lot", 3, 5), "Lot", {0, 1, 2});
        group(Layer(3, "Plot", 3, 5), "Path", {0, 1});
        FILEMERGEDATA d;
        ASSERT_EQ(File_Merge_Prepare(&d, doors), 1);
        d.iTargetLayer = targetLayer;
        ASSERT_EQ(File_Merge_MergeLayers(&d, Rows(d, {3})), 1);
        LAYER* merged = LAY_GetPtr(targetLayer < 0 ? 3 : 20);
        ASSERT_NE(merged, nullptr);
        const int first = targetLayer < 0 ? 1 : 0;  // "Path" stays first in the layer merged into
        ASSERT_EQ(merged->iNbObject, first + 3) << targetLayer;
        std::vector<int> numbers;
        for (int s = iFirstLayer; s <= iLastLayer; ++s)
            for (int o = 0; pLayer[s] && o < pLayer[s]->iNbObject; ++o)
                numbers.push_back(pLayer[s]->pObject[o].iUniqueNum);
        std::vector<int> sorted = numbers;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a unique number twice, target "
                                                                                  << targetLayer;
        for (int o = first; o < merged->iNbObject; ++o)
            EXPECT_EQ(merged->pObject[o].iUniqueNum, 3 + o - first) << merged->pObject[o].szName;
        const OBJECT& door = merged->pObject[first];
        EXPECT_EQ(std::string(door.szName).rfind("Door", 0), 0u);
        ASSERT_EQ(door.iNbChild, 1);
        EXPECT_EQ(std::string(merged->pObject[door.pChildList[0]].szName).rfind("Knob", 0), 0u);
        EXPECT_TRUE(merged->pObject[first + 2].wFlags & OBJ_INSTANCE);
    }
}

TEST_F(MergeTest, NoFreeNumberStopsWithAMessage)
{
    FILEMERGEDATA d;
    ASSERT_EQ(File_Merge_Prepare(&d, other_), 1);
    d.iTargetLayer = LAYER_MAXNUM;
    alerts_ = 0;
    EXPECT_EQ(File_Merge_MergeLayers(&d, Rows(d, {3, 7})), -1);
    EXPECT_EQ(alerts_, 1);
    EXPECT_NE(LAY_GetPtr(LAYER_MAXNUM), nullptr);  // the first one had a number
}

TEST_F(MergeTest, CompressedAndWindowsDocumentsMergeThroughTheirReaders)
{
    const std::vector<uint8_t> document = Snapshot();
    // The other document compressed.
    const std::vector<uint8_t> plain = [&] {
        std::vector<uint8_t> b;
        int16_t err;
        plat::ReadWholeFile(other_, b, &err);
        return b;
    }();
    File_New();
    ASSERT_EQ(Natif_ReadDocument(plain.data(), plain.size()), 1);
    const std::string zipped = dir_ + "/other.vrzz";
    ASSERT_EQ(Natif_FileZipSaveToPath(zipped, 0), 1);
    File_New();
    ASSERT_EQ(Natif_ReadDocument(document.data(), document.size()), 1);
    File_FileNeedSave(0);
    const std::string windows = dir_ + "/old.vrw";
    WriteBytes(windows, Frame(Document("6.030")));

    struct Case {
        std::string path;
        std::vector<int> layers;
        std::vector<int> nodes;
    } cases[] = {{zipped, {7, 9}, {5, 3}}, {windows, {4, 6}, {3, 3}}};
    for (const Case& c : cases) {
        File_New();
        ASSERT_EQ(Natif_ReadDocument(document.data(), document.size()), 1);
        std::snprintf(szCurFileName, sizeof szCurFileName, "%s", "Plan.vrxx");
        File_FileNeedSave(0);
        const std::string before = Model();
        // An undo step of this document, which reading the other one must keep.
        UNDOSYSTEM* saved = pUndoSystem;
        pUndoSystem = UNDO_New("UNDO.merge", "REDO.merge");
        ASSERT_NE(pUndoSystem, nullptr);
        Undo_AddToUndo(5, 1, 500, 1, -1);
        const int32_t steps = pUndoSystem->undoLastIndex;
        ASSERT_NE(steps, -1);
        FILEMERGEDATA d;
        ASSERT_EQ(File_Merge_Prepare(&d, c.path), 1) << c.path;
        // Reading the other document left this one as it was, with its undo journal.
        EXPECT_EQ(Model(), before) << c.path;
        EXPECT_EQ(pUndoSystem->undoLastIndex, steps) << c.path;
        UNDO_Free(pUndoSystem, 1);
        pUndoSystem = saved;
        EXPECT_STREQ(szCurFileName, "Plan.vrxx");
        d.iTargetLayer = -1;
        std::vector<int> rows;
        for (int n : c.layers)
            for (size_t r = 0; r < d.rowLayers.size(); ++r)
                if (d.rowLayers[r] == n) rows.push_back(int(r));
        ASSERT_EQ(File_Merge_MergeLayers(&d, rows), int(c.layers.size())) << c.path;
        for (size_t i = 0; i < c.layers.size(); ++i) {
            LAYER* l = LAY_GetPtr(c.layers[i]);
            ASSERT_NE(l, nullptr) << c.path << " " << c.layers[i];
            EXPECT_EQ(l->iNbNode, c.nodes[i]) << c.path << " " << c.layers[i];
            EXPECT_EQ(l->iNbFacet, 1) << c.path << " " << c.layers[i];
        }
        EXPECT_EQ(LAY_GetPtr(5)->iNbNode, 2);  // the layers not chosen are not merged
    }
    EXPECT_STREQ(LAY_GetPtr(4)->szName, "Walls_0");  // the open document has a layer "Walls"
}

// The documents cut short or damaged that the merge meets, made from a sound one, with the classifier's verdict on
// each; the merge refuses every one with one message in the words of that verdict, and the document stays as it was.
TEST_F(MergeTest, DamagedOrOldDocumentsAreRefusedAndTheDocumentStaysAsItWas)
{
    std::vector<uint8_t> good;
    int16_t err;
    ASSERT_TRUE(plat::ReadWholeFile(other_, good, &err));
    // Where the first layer bloc lies, to damage it; where the first layer chunk and the last chunk begin, to cut
    // there.
    size_t geom = 0, firstGeom = 0, lastChunk = 0;
    {
        DOCSOURCE in{good.data(), good.size(), 0};
        CHUNK c;
        while (Chunk_Next(in, &c) == CHUNK_OK) {
            if (c.tag == Chunk_Tag("GEOM") && c.length > 16 && !geom) geom = c.start;
            if (c.tag == Chunk_Tag("GEOM") && !firstGeom) firstGeom = c.start - kChunkHeaderSize;
            lastChunk = c.start - kChunkHeaderSize;
        }
    }
    ASSERT_GT(geom, 0u);
    const auto cut = [&](size_t at) { return std::vector<uint8_t>(good.begin(), good.begin() + long(at)); };
    std::vector<uint8_t> badBloc = good;
    Endian_PutBE32(badBloc.data() + geom + 4 + 4 + 4 + 4, 0x7fffffff);  // the node count of its layer
    std::vector<uint8_t> oldRevision = good;
    {
        DOCSOURCE in{oldRevision.data(), oldRevision.size(), 0};
        CHUNK c;
        while (Chunk_Next(in, &c) == CHUNK_OK)
            if (c.tag == Chunk_Tag("REVL")) Endian_PutBE32(oldRevision.data() + c.start, 2);
    }
    std::vector<uint8_t> noChunk = cut(46);
    for (uint8_t b : {1, 2, 3, 4, 0x7f, 0xff, 0xff, 0xf0}) noChunk.push_back(b);
    noChunk.resize(noChunk.size() + 20);
    std::vector<uint8_t> endlessHeader = good;
    Endian_PutBE32(endlessHeader.data() + 4, 0xffffffffu);
    // The whole-document compressed form of the same document, cut inside its data and with a length prefix no file
    // can have.
    MEMSINK z;
    ASSERT_EQ(Natif_WriteSuperZipFrame(z, [&](DOCSINK& pipe) { return pipe.Write(good.data(), good.size()); }), 1);
    std::vector<uint8_t> zipCut(z.bytes.begin(), z.bytes.end() - 10), zipPrefix = z.bytes;
    Endian_PutBE32(zipPrefix.data(), 0xffffffffu);
    const std::string cutShort = "is cut short: the file ends before the document does. It was not merged.";
    const std::string noChunks = "is damaged: part of it is not made of a document's chunks. It was not merged.";
    const std::string noReader = "is not a document: no reader of the program accepts it. It was not merged.";
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        NatifFraming verdict;
        int prepared;
        std::string words;
        const char* name = "bad.vrxx";
    } cases[] = {
        {"cut inside a chunk", cut(good.size() / 2), NatifFraming::CutShort, 0, cutShort},
        {"cut before its first layer chunk", cut(firstGeom), NatifFraming::CutShort, 0, cutShort},
        {"cut before its last chunk", cut(lastChunk), NatifFraming::CutShort, 0, cutShort},
        {"its header alone", cut(46), NatifFraming::CutShort, 0, cutShort},
        {"bytes that are no chunk after its header", noChunk, NatifFraming::DamagedChunks, 0, noChunks},
        {"a header chunk of length 0xFFFFFFFF", endlessHeader, NatifFraming::DamagedChunks, 0, noChunks},
        {"damaged layer bloc", badBloc, NatifFraming::Whole, 0, noReader},
        {"revision 2", oldRevision, NatifFraming::Whole, kMergeEarlierRevision,
         "is a document of an earlier revision of the program, which cannot be merged. Open it and save it"},
        {"not a document", std::vector<uint8_t>(300, 'x'), NatifFraming::NotNative, 0, noReader},
        {"compressed, cut inside its data", zipCut, NatifFraming::CutShort, -1, cutShort, "bad.vrzz"},
        {"compressed, its length prefix 0xFFFFFFFF", zipPrefix, NatifFraming::DamagedLength, -1,
         "is damaged: the length it gives of itself cannot be a document's. It was not merged.", "bad.vrzz"},
    };
    EXPECT_EQ(Natif_Framing(good.data(), good.size()), NatifFraming::Whole);
    EXPECT_EQ(Natif_Framing(z.bytes.data(), z.bytes.size()), NatifFraming::Whole);
    const std::string before = Model();
    for (const auto& c : cases) {
        EXPECT_EQ(Natif_Framing(c.bytes.data(), c.bytes.size()), c.verdict) << c.what;
        const std::string path = dir_ + "/" + c.name;
        WriteBytes(path, c.bytes);
        FILEMERGEDATA d;
        EXPECT_EQ(File_Merge_Prepare(&d, path), c.prepared) << c.what;
        alerts_ = 0;
        lastAlert_.clear();
        FSRef ref{};
        std::snprintf(ref.path, sizeof ref.path, "%s", path.c_str());
        File_Merge(&ref);  // the dialog is not shown: the user is told
        EXPECT_EQ(alerts_, 1) << c.what;
        EXPECT_NE(lastAlert_.find(std::string("\"") + c.name + "\" " + c.words), std::string::npos)
            << c.what << ": " << lastAlert_;
        EXPECT_EQ(Model(), before) << c.what;
        EXPECT_EQ(bFileNeedSave, 0) << c.what;
        std::remove(path.c_str());
    }
}

// The dialog as the user runs it: the layer list, the preview of the chosen layer, a cancel, a merge.
TEST_F(MergeTest, TheDialogPreviewsMergesAndCancels)
{
    const std::string before = Model();
    FSRef ref{};
    std::snprintf(ref.path, sizeof ref.path, "%s", other_.c_str());
    int rows = 0, inked = 0;
    std::string from;
    SetModalDialogResponder([&](HWND w) {
        ControlRef list = GrabCRef(w, plat::FourCC("List"), 0);
        rows = plat::ListRowCount(list);
        char text[16] = {};
        Edit_GetTextCtl(GrabCRef(w, plat::FourCC("From"), 0), text, sizeof text);
        from = text;
        plat::ListSetRowSelected(list, 3, true);  // "007 - Ground"
        plat::PixelMap* shown = plat::RenderControl(GrabCRef(w, plat::FourCC("View"), 0));
        ASSERT_NE(shown, nullptr);
        const int width = plat::PixelMapWidth(shown), height = plat::PixelMapHeight(shown);
        inked = 0;
        for (int y = 2; y < height - 2; ++y)
            for (int x = 2; x < width - 2; ++x)
                if ((plat::GetPixel(shown, x, y) & 0xffffff) != 0xffffff) ++inked;
        plat::DisposePixelMap(shown);
        plat::PressControl(GrabCRef(w, plat::FourCC("Canc"), 0));
    });
    File_Merge(&ref);
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(from, std::to_string(LAY_FindNewNum(0)));  // the first free number
    EXPECT_GT(inked, 20);  // the chosen layer is drawn in the preview
    EXPECT_EQ(Model(), before);
    EXPECT_EQ(bFileNeedSave, 0);
    EXPECT_EQ(pLayer[LAYER_SLOT_WORKING]->iNbNode, 0);  // the preview's layer is emptied

    SetModalDialogResponder([](HWND w) {
        ControlRef list = GrabCRef(w, plat::FourCC("List"), 0);
        plat::ListSetRowSelected(list, 1, true);
        plat::ListSetRowSelected(list, 4, true);
        Edit_SetTextCtl(GrabCRef(w, plat::FourCC("From"), 0), "2000");  // not a layer number: the dialog stays
        plat::PressControl(GrabCRef(w, plat::FourCC("OK__"), 0));
        Edit_SetTextCtl(GrabCRef(w, plat::FourCC("From"), 0), "40");
        plat::PressControl(GrabCRef(w, plat::FourCC("OK__"), 0));
    });
    File_Merge(&ref);
    ASSERT_NE(LAY_GetPtr(40), nullptr);
    ASSERT_NE(LAY_GetPtr(41), nullptr);
    EXPECT_EQ(LAY_GetPtr(40)->iNbNode, 4);
    EXPECT_STREQ(LAY_GetPtr(41)->szName, "Stairs");
    EXPECT_EQ(LAY_GetPtr(2000), nullptr);
    EXPECT_EQ(bFileNeedSave, 1);
}

// The reorganiser: groups moved back under new numbers, the last one undone and moved again, and the saved
// points of view and combinations following the new numbers at the end; the save question comes first.
TEST_F(MergeTest, ReorganisingMovesGroupsUndoesOneAndRenumbersTheReferences)
{
    UNDOSYSTEM* saved = pUndoSystem;
    pUndoSystem = UNDO_New("UNDO.merge", "REDO.merge");
    ASSERT_NE(pUndoSystem, nullptr);
    File_New();
    Layer(1, "A", 2, 5);
    Layer(2, "B", 3, 5);
    Layer(3, "C", 4, 5);
    POVENTRY saved3;
    Pov_Init(&saved3.pov);
    std::snprintf(saved3.pov.szName, sizeof saved3.pov.szName, "Three");
    saved3.layers = {1, 2, 3};
    pPov.push_back(saved3);
    COMBINAISON both = Combinaison_New();
    both.layers = {1, 3};
    Combinaison_Add(both);
    const std::string path = dir_ + "/organise.vrxx";
    ASSERT_EQ(Natif_SaveToPath(path), 1);
    FSRef ref{};
    std::snprintf(ref.path, sizeof ref.path, "%s", path.c_str());

    // A modified document is not given up when the save question is cancelled.
    File_New();
    Layer(4, "Work", 3, 5);
    File_FileNeedSave(1);
    plat::SetAlertResponder([](const plat::AlertSpec&) { return 3; });
    bool shown = false;
    SetModalDialogResponder([&](HWND) { shown = true; });
    File_Reorganize(&ref);
    EXPECT_FALSE(shown);
    EXPECT_NE(LAY_GetPtr(4), nullptr);
    plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
    File_New();

    std::vector<std::string> listed;
    bool undoAfterTwo = false, undoAfterOne = false, undoAtFirst = true;
    SetModalDialogResponder([&](HWND w) {
        ControlRef list = GrabCRef(w, plat::FourCC("List"), 0);
        ControlRef from = GrabCRef(w, plat::FourCC("From"), 0);
        auto choose = [&](std::initializer_list<const char*> names) {
            for (int r = 0; r < plat::ListRowCount(list); ++r) {
                const std::string text = plat::ListGetCell(list, r, 0);
                bool on = false;
                for (const char* n : names) on = on || text == n;
                plat::ListSetRowSelected(list, r, on);
            }
        };
        auto press = [&](const char (&sig)[5]) { plat::PressControl(GrabCRef(w, plat::FourCC(sig), 0)); };
        undoAtFirst = plat::IsControlEnabled(GrabCRef(w, plat::FourCC("Cani"), 0));
        choose({"001 - A", "002 - B"});
        Edit_SetTextCtl(from, "10");
        press("OK__");
        choose({"003 - C"});
        press("OK__");
        undoAfterTwo = plat::IsControlEnabled(GrabCRef(w, plat::FourCC("Cani"), 0));
        press("Cani");
        undoAfterOne = plat::IsControlEnabled(GrabCRef(w, plat::FourCC("Cani"), 0));
        for (int r = 0; r < plat::ListRowCount(list); ++r) listed.push_back(plat::ListGetCell(list, r, 0));
        choose({"003 - C"});
        Edit_SetTextCtl(from, "20");
        press("OK__");
        press("Canc");
    });
    File_Reorganize(&ref);
    EXPECT_FALSE(undoAtFirst);
    EXPECT_TRUE(undoAfterTwo);
    EXPECT_TRUE(undoAfterOne);  // the first group is still there to undo
    EXPECT_EQ(listed, (std::vector<std::string>{"000 - " + std::string(LAY_GetPtr(0) ? LAY_GetPtr(0)->szName : ""),
                                                 "003 - C"}));
    const struct {
        int number;
        const char* name;
        int nodes;
    } expected[] = {{10, "A", 2}, {11, "B", 3}, {20, "C", 4}};
    for (const auto& e : expected) {
        LAYER* l = LAY_GetPtr(e.number);
        ASSERT_NE(l, nullptr) << e.number;
        EXPECT_STREQ(l->szName, e.name);
        EXPECT_EQ(l->iNbNode, e.nodes);
    }
    for (int gone : {1, 2, 3, 12}) EXPECT_EQ(LAY_GetPtr(gone), nullptr) << gone;
    ASSERT_EQ(pPov.size(), 1u);
    std::vector<uint32_t> povLayers;
    for (uint32_t e : pPov[0].layers) povLayers.push_back(e & 0x0FFFFFFFu);
    EXPECT_EQ(povLayers, (std::vector<uint32_t>{10, 11, 20}));
    ASSERT_EQ(pCombinaison.size(), 1u);
    EXPECT_EQ(pCombinaison[0].layers, (std::vector<int>{10, 20}));
    UNDO_Free(pUndoSystem, 1);
    pUndoSystem = saved;
}

// A layer never moved is listed again after an undo even when a moved layer took its number.
TEST_F(MergeTest, UndoListsAgainALayerWhoseNumberAMovedLayerTook)
{
    UNDOSYSTEM* saved = pUndoSystem;
    pUndoSystem = UNDO_New("UNDO.merge", "REDO.merge");
    ASSERT_NE(pUndoSystem, nullptr);
    File_New();
    Layer(1, "A", 2, 5);
    Layer(2, "B", 3, 5);
    Layer(3, "C", 4, 5);
    const std::string path = dir_ + "/relist.vrxx";
    ASSERT_EQ(Natif_SaveToPath(path), 1);
    File_New();
    FSRef ref{};
    std::snprintf(ref.path, sizeof ref.path, "%s", path.c_str());
    std::vector<std::string> listed;
    SetModalDialogResponder([&](HWND w) {
        ControlRef list = GrabCRef(w, plat::FourCC("List"), 0);
        auto move = [&](const char* row, const char* from) {
            for (int r = 0; r < plat::ListRowCount(list); ++r)
                plat::ListSetRowSelected(list, r, plat::ListGetCell(list, r, 0) == row);
            Edit_SetTextCtl(GrabCRef(w, plat::FourCC("From"), 0), from);
            plat::PressControl(GrabCRef(w, plat::FourCC("OK__"), 0));
        };
        move("003 - C", "1");  // C takes number 1, which A had
        move("002 - B", "5");
        plat::PressControl(GrabCRef(w, plat::FourCC("Cani"), 0));
        for (int r = 0; r < plat::ListRowCount(list); ++r) listed.push_back(plat::ListGetCell(list, r, 0));
        plat::PressControl(GrabCRef(w, plat::FourCC("Canc"), 0));
    });
    File_Reorganize(&ref);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[1], "001 - A");
    EXPECT_EQ(listed[2], "002 - B");
    EXPECT_EQ(LAY_GetPtr(1)->iNbNode, 4);  // C
    EXPECT_EQ(LAY_GetPtr(5), nullptr);
    UNDO_Free(pUndoSystem, 1);
    pUndoSystem = saved;
}

// The document's unit converts the merged nodes unless asked not to; its line types replace the current table only
// when it has more of them.
TEST_F(MergeTest, UnitsAndLineTypesFollowTheRules)
{
    const int unit = iWorldUnitCode;
    const float toCm = flCurrentModelUnitToCm;
    const std::vector<uint8_t> current = Snapshot();
    // The other document in centimetres with twelve line types.
    File_New();
    iWorldUnitCode = kUnitCentimetre;
    Metrics_CalculGlobales();
    Layer(3, "Beam", 3, 5);
    std::vector<EDITLINE> twelve(pLineStyle, pLineStyle + iNbLineStyle);
    twelve.resize(12, twelve[0]);
    ASSERT_EQ(EditLine_SetTable(twelve.data(), 12), 1);
    const std::string cm = dir_ + "/cm.vrxx";
    ASSERT_EQ(Natif_SaveToPath(cm), 1);
    iWorldUnitCode = unit;
    Metrics_CalculGlobales();
    ASSERT_FLOAT_EQ(flCurrentModelUnitToCm, toCm);
    const float k = Metrics_CalculCurrentModelUnitToCm(kUnitCentimetre) / toCm;
    ASSERT_NE(k, 1.0f);
    const struct {
        const char* path;
        bool convert;
        float x;       // the merged layer's node 1
        int lineTypes; // after the merge
    } cases[] = {{cm.c_str(), true, 31 * k, 12}, {cm.c_str(), false, 31, 12}, {other_.c_str(), true, 51, 10}};
    for (const auto& c : cases) {
        File_New();
        ASSERT_EQ(Natif_ReadDocument(current.data(), current.size()), 1);
        ASSERT_EQ(iNbLineStyle, 10);
        FILEMERGEDATA d;
        ASSERT_EQ(File_Merge_Prepare(&d, c.path), 1) << c.path;
        d.iTargetLayer = 30;
        d.bConvertUnits = c.convert ? 1 : 0;
        ASSERT_EQ(File_Merge_MergeLayers(&d, {int(d.rows.size()) - (c.path == cm.c_str() ? 1 : 3)}), 1);
        LAYER* l = LAY_GetPtr(30);
        ASSERT_NE(l, nullptr);
        EXPECT_FLOAT_EQ(l->pNode[1].x, c.x) << c.path << " " << c.convert;
        EXPECT_EQ(iNbLineStyle, c.lineTypes) << c.path;
    }
    EXPECT_EQ(iWorldUnitCode, unit);
}

// The fonts of the dimensions that come in join the dimension-font list.
TEST_F(MergeTest, MergedDimensionsBringTheirFonts)
{
    File_New();
    LAYER* l = Layer(3, "Dims", 3, 5);
    std::vector<CLICKNODE> picks(3);
    for (int i = 0; i < 2; ++i) {
        picks[size_t(i)].x = l->pNode[i].x;
        picks[size_t(i)].y = l->pNode[i].y;
        picks[size_t(i)].iNode = i;
    }
    picks[2].y = 5;
    CDS style;
    Cotation_CDSInit(&style);
    std::snprintf(style.Text.Font.szName, sizeof style.Text.Font.szName, "%s", "Merge Test Sans");
    ASSERT_EQ(Cotation_Add(l, 2, 0, 3, picks.data(), &style), 1);
    Cotation_CDSFree(&style);
    const std::string path = dir_ + "/dims.vrxx";
    ASSERT_EQ(Natif_SaveToPath(path), 1);
    File_New();
    DIMFONTS* saved = pDimFontData;
    DIMFONTS fonts;
    pDimFontData = &fonts;
    FILEMERGEDATA d;
    ASSERT_EQ(File_Merge_Prepare(&d, path), 1);
    d.iTargetLayer = 30;
    ASSERT_EQ(File_Merge_MergeLayers(&d, {int(d.rows.size()) - 1}), 1);
    EXPECT_EQ(LAY_GetPtr(30)->iNbCotation, 1);
    EXPECT_GT(CotationFonts_IsInDimFontMenu("Merge Test Sans", &fonts), 0);
    pDimFontData = saved;
}
