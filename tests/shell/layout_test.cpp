// Paper space: the stored forms of layouts and views, the layouts travelling with the document (saved, read and
// saved again to the same bytes), damaged blocks, the draft layers and the views' numbers and frames, the sheet's
// title and full-page view, and a sheet printed to PDF as vectors.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "documents/byteorder.h"
#include "documents/chunkio.h"
#include "documents/natif.h"
#include "documents/natifzip.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "dimensions/cotops.h"
#include "display/sunstudy/sunbar.h"
#include "dimensions/cotstyle.h"
#include "platform/filedialogs.h"
#include "platform/pdfdocs.h"
#include "platform/printing.h"
#include "platform/system.h"
#include "platform/windows.h"
#include "shell/appevents.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "shell_env.h"
#include "shell/cmdlayouts.h"
#include "view/selection.h"
#include "view/undo.h"
#include "viewpoints/layout.h"
#include "viewpoints/layoutdraw.h"
#include "viewpoints/layoutedit.h"
#include "viewpoints/layoutimage.h"
#include "viewpoints/layoutlist.h"
#include "platform/alerts.h"
#include "platform/files.h"
#include "platform/images.h"
#include "platform/interface.h"
#include "windowing/dialog.h"
#include "windowing/files.h"
#include "windowing/messages.h"
#include "windowing/strings.h"
#include "windowing/window.h"
#include "viewpoints/print.h"

#include "../scratch.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Bytes saveDocument() {
    MEMSINK out;
    EXPECT_EQ(Natif_WriteDocument(out), 1);
    return out.bytes;
}

Bytes chunkOf(const Bytes& doc, const char (&tag)[5]) {
    DOCSOURCE in{doc.data(), doc.size(), 0};
    CHUNK c;
    while (Chunk_Next(in, &c) == CHUNK_OK)
        if (c.tag == Chunk_Tag(tag)) return Bytes(c.payload, c.payload + c.length);
    return Bytes{0xEE};  // no such chunk
}

// A layout on A4 with a draft layer holding `views` frames of four nodes each, one view per frame.
void addLayout(const char* name, int views, int pagesX) {
    PAPERSPACE& ps = PaperSpace;
    PaperSpace_PushDraftTable();
    LAYOUT l;
    std::strcpy(l.name, name);
    plat::PageFormatForPaper("A4", &l.sheet.print.format);
    l.sheet.print.hasFormat = true;
    l.sheet.pagesX = pagesX;
    Layout_SheetFromPageFormat(&l.sheet);
    l.draft = Layout_CreateNewDraftLayer(-1);
    for (int v = 0; v < views; ++v) {
        const int index = VIEW_Create(&l);
        VIEW& view = l.pView[index];
        std::snprintf(view.name, sizeof view.name, "%s-doc%d.pdf", name, v);
        view.kind = kViewPdf;
        view.zoom = 1.5 + v, view.panX = -3.25, view.rotation = 0.5;
        view.background[1] = uint16_t(1000 * v);
        if (v == 1) View_SetAlias(&view, View_MakeAlias("/nowhere/doc.pdf"));
        const int first = l.draft->iNbNode;
        const float x = 20.0f * v;
        const float corners[4][2] = {{x, 0}, {x + 15, 0}, {x + 15, 10}, {x, 10}};
        for (const auto& c : corners) Node_AddLone(l.draft, c[0], c[1], 0, 0);
        int32_t* list = static_cast<int32_t*>(AllocDDEPtr(4 * sizeof(int32_t)));
        for (int k = 0; k < 4; ++k) list[k] = first + k;
        char frame[40];
        View_FrameName(view.number, frame);
        Object_Add(l.draft, frame, list, 4, 0, 1, 0, 1);
    }
    ps.current = -1;
    PaperSpace_AddOrUpdateLayout(&ps, &l, 0);
    PaperSpace_PopDraftTable();
}

// A new layout "Sheet" of `pagesX` pages of that paper across, open in the editor with one view over the whole
// page whose border is half a millimetre wide.
void enterSheetWithFullPageView(const char* paper, int pagesX) {
    PAPERSPACE& ps = PaperSpace;
    ps.edit = LAYOUT{};
    ps.edit.flags = 0x01FD;  // the display switches of a new layout
    std::strcpy(ps.edit.name, "Sheet");
    plat::PageFormatForPaper(paper, &ps.edit.sheet.print.format);
    ps.edit.sheet.print.hasFormat = true;
    ps.edit.sheet.pagesX = pagesX;
    Layout_SheetFromPageFormat(&ps.edit.sheet);
    ps.current = -1;
    PaperSpace_EnterPaperSpace(&ps, 0);
    Layout_CreateMaxiView(&ps);
    ps.edit.pView[0].borderWidth = 50;
}

class Layouts : public ::testing::Test {
protected:
    void SetUp() override {
        ShellTestCommands();
        Print_InitPrintEngin();
        PaperSpace_InitPaperSpace(&PaperSpace);
        PaperSpace_ResetDocument();
        // No layout is being edited: a new layout starts from nothing of an earlier one.
        PaperSpace.edit = LAYOUT{};
        rectDrawWin = MODELRECT{0, 0, 600, 800};
        LAY_ChangeCur(LAY_Create(1, 0, 0), 0);
    }
    void TearDown() override {
        plat::SetFileDialogResponder({});
        if (PaperSpace.inPaperSpace) PaperSpace_ExitPaperSpace(&PaperSpace, 0);
        PaperSpace_ResetDocument();
        Natif_ClearHeld();
        LAY_FreeTable();
    }
};

}  // namespace

TEST_F(Layouts, StoredRecordsHaveTheirFixedLayouts) {
    LAYOUT l;
    std::string longName(300, 'n');
    std::strncpy(l.name, longName.c_str(), kLayoutNameMax);
    l.flags = 0x81FD;  // bit 0 (modified) set
    l.sheet.pagesX = 2, l.sheet.pageWidth = 190.5;
    l.iNbView = 3;
    // The sheet's print data: its rectangle, resolution and page range big-endian at 304 + 88.
    l.sheet.print.sheet[0] = 12, l.sheet.print.sheet[3] = -300;
    l.sheet.print.hRes = 600.0, l.sheet.print.firstPage = 2, l.sheet.print.maxPage = 0x01020304;
    uint8_t rec[kLayoutStoredSize];
    Layout_ToStored(l, rec);
    const uint8_t* print = rec + 304 + 88;
    for (int at = 0; at < 16; ++at) EXPECT_EQ(print[at], 0) << at;  // the run-time references are not stored
    EXPECT_EQ(Endian_GetBE16(print + 16), 12u);
    EXPECT_EQ(Endian_GetBE16(print + 22), 0xFED4u);  // -300
    EXPECT_EQ(Endian_GetBE32(print + 32), 0x4082C000u);  // 600.0
    EXPECT_EQ(Endian_GetBE32(print + 48), 2u);
    EXPECT_EQ(Endian_GetBE32(print + 60), 0x01020304u);
    EXPECT_EQ(Endian_GetBE32(rec), 492u);
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(rec + 4)), 255u);
    EXPECT_EQ(Endian_GetBE32(rec + 304 + 64), 2u);        // pages across
    EXPECT_EQ(Endian_GetBE32(rec + 460), 3u);             // view count
    EXPECT_EQ(rec[472], 0xFC);                            // flags low byte first, bit 0 cleared
    EXPECT_EQ(rec[473], 0x81);
    for (int at : {260, 264, 268, 456, 464, 468}) EXPECT_EQ(Endian_GetBE32(rec + at), 0u) << at;
    LAYOUT back;
    Layout_FromStored(rec, &back);
    EXPECT_EQ(back.flags, 0x81FC);
    EXPECT_EQ(back.sheet.pageWidth, 190.5);
    EXPECT_EQ(back.sheet.print.sheet[3], -300);
    EXPECT_EQ(back.sheet.print.hRes, 600.0);
    EXPECT_EQ(back.sheet.print.maxPage, 0x01020304);
    EXPECT_EQ(back.iNbView, 0);  // the views come from their own block

    VIEW v;
    v.kind = kViewPdf, v.number = 7, v.zoom = 2.0, v.hRes = 300;
    v.pdf = reinterpret_cast<plat::PdfDocument*>(0x1234);  // run-time slots are never stored
    uint8_t vr[kViewStoredSize];
    View_ToStored(v, vr);
    EXPECT_EQ(Endian_GetBE32(vr), 456u);
    EXPECT_EQ(std::memcmp(vr + 4, ".pdf", 4), 0);
    EXPECT_EQ(Endian_GetBE32(vr + 8), 7u);
    EXPECT_EQ(Endian_GetBE32(vr + 384), 0u);
    EXPECT_EQ(vr[436], 0x01);
    EXPECT_EQ(vr[437], 0x2C);  // 300
    VIEW w;
    View_FromStored(vr, &w);
    EXPECT_EQ(w.kind, kViewPdf);
    EXPECT_EQ(w.zoom, 2.0);
    EXPECT_EQ(w.pdf, nullptr);
}

TEST_F(Layouts, ViewsBlocksHoldTheirAliasesAndReadOlderBlocks) {
    LAYOUT l;
    VIEW_Create(&l);
    VIEW_Create(&l);
    View_SetAlias(&l.pView[1], Bytes{1, 2, 3});
    uint32_t size = 0;
    ASSERT_TRUE(Layout_FlattenViews(&l, &size, nullptr));
    EXPECT_EQ(size, 8u + 2 * 468 + 3);
    uint8_t* block = nullptr;
    ASSERT_TRUE(Layout_FlattenViews(&l, &size, &block));
    int32_t count = 0;
    VIEW* views = Layout_UnFlattenViews(block, size, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(views[0].alias, nullptr);
    ASSERT_NE(views[1].alias, nullptr);
    EXPECT_EQ(_msize(views[1].alias), 3);
    EXPECT_EQ(views[1].number, 1);
    // A block cut short gives no views rather than reading past its end.
    for (uint32_t cut : {size - 1, 8u + 468u, 12u, 4u}) {
        int32_t n = -1;
        EXPECT_EQ(Layout_UnFlattenViews(block, cut, &n), nullptr) << cut;
        EXPECT_EQ(n, 0);
    }
    // Version 0: no robot lengths, 464 bytes a view.
    Bytes old(8 + 464);
    Endian_PutBE32(old.data(), 0);
    Endian_PutBE32(old.data() + 4, 1);
    Endian_PutBE32(old.data() + 8, 456);
    View_ToStored(l.pView[0], old.data() + 12);
    VIEW* older = Layout_UnFlattenViews(old.data(), uint32_t(old.size()), &count);
    EXPECT_EQ(count, 1);
    ASSERT_NE(older, nullptr);
    EXPECT_EQ(older[0].robot, nullptr);
    for (VIEW* a : {views, older}) {
        for (int i = 0; i < (a == views ? 2 : 1); ++i) VIEW_ReleaseRefs(&a[i], 1, 1);
        AllocPtr2_(&a, 0, 0);
    }
    AllocPtr2_(&block, 0, 0);
    VIEW_DeleteAll(&l);
}

TEST_F(Layouts, TheLayoutsOfADocumentComeBackByteForByte) {
    addLayout("Plan", 3, 2);
    addLayout("Facade", 1, 1);
    ASSERT_EQ(PaperSpace.layouts.size(), 2u);
    const Bytes first = saveDocument();
    const Bytes pspa = chunkOf(first, "PSPA");
    ASSERT_GT(pspa.size(), 4u);
    EXPECT_EQ(Endian_GetBE32(pspa.data()), pspa.size() - 4);
    Natif_ClearHeld();
    EXPECT_TRUE(PaperSpace.layouts.empty());
    ASSERT_EQ(Natif_ReadDocument(first.data(), first.size()), 1);
    ASSERT_EQ(PaperSpace.layouts.size(), 2u);
    const LAYOUT& plan = PaperSpace.layouts[0];
    EXPECT_STREQ(plan.name, "Plan");
    EXPECT_EQ(plan.sheet.pagesX, 2);
    ASSERT_EQ(plan.iNbView, 3);
    EXPECT_EQ(plan.pView[2].zoom, 3.5);
    EXPECT_NE(plan.pView[1].alias, nullptr);
    // The frames keep their names: every view finds its outline again.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(VIEW_GetContour(&plan, i, nullptr)) << i;
    ASSERT_NE(plan.draft, nullptr);
    EXPECT_EQ(plan.draft->iNbNode, 12);
    EXPECT_NE(plan.draft, PaperSpace.layouts[1].draft);
    const Bytes second = saveDocument();
    EXPECT_EQ(chunkOf(second, "PSPA"), pspa);
    EXPECT_EQ(chunkOf(second, "DFTF"), chunkOf(first, "DFTF"));
    // And through the compressed form.
    MEMSINK zip;
    ASSERT_EQ(Natif_WriteZipDocument(zip), 1);
    Natif_ClearHeld();
    ASSERT_EQ(Natif_ReadZipDocument(zip.bytes.data(), zip.bytes.size()), 1);
    EXPECT_EQ(PaperSpace.layouts.size(), 2u);
    EXPECT_EQ(chunkOf(saveDocument(), "PSPA"), pspa);
    // A document without layouts has an empty chunk.
    PaperSpace_ResetDocument();
    EXPECT_TRUE(chunkOf(saveDocument(), "PSPA").empty());
}

TEST_F(Layouts, ADamagedLayoutsBlockKeepsWhatWasWholeAndNeverReadsPastItsEnd) {
    addLayout("One", 2, 1);
    addLayout("Two", 1, 1);
    Bytes block = PaperSpace_FlattenLayouts(&PaperSpace);
    ASSERT_FALSE(block.empty());
    EXPECT_EQ(PaperSpace_ExtractLayoutNamesFromFlattenedBlock(block.data(), block.size()),
              (std::vector<std::string>{"One", "Two"}));
    // Cut inside the second entry: the first layout stays, with its draft layer.
    const size_t cut = block.size() - 10;
    EXPECT_EQ(PaperSpace_UnFlattenLayouts(&PaperSpace, block.data(), cut), 0);
    ASSERT_EQ(PaperSpace.layouts.size(), 1u);
    EXPECT_NE(PaperSpace.layouts[0].draft, nullptr);
    // A count far larger than the block holds.
    Bytes lying = block;
    Endian_PutBE32(lying.data(), 0x7FFFFFFF);
    EXPECT_EQ(PaperSpace_UnFlattenLayouts(&PaperSpace, lying.data(), lying.size()), 0);
    EXPECT_EQ(PaperSpace.layouts.size(), 2u);
    // Extracting a layout appends a full copy; a name not in the block changes nothing.
    EXPECT_EQ(Layout_ExtractLayoutFromFlattenedBlock("Three", block.data(), block.size()), 0);
    EXPECT_EQ(PaperSpace.layouts.size(), 2u);
    EXPECT_EQ(Layout_ExtractLayoutFromFlattenedBlock("One", block.data(), block.size()), 1);
    ASSERT_EQ(PaperSpace.layouts.size(), 3u);
    EXPECT_EQ(PaperSpace.layouts[2].iNbView, 2);
    EXPECT_NE(PaperSpace.layouts[2].draft, PaperSpace.layouts[0].draft);
    EXPECT_NE(PaperSpace.layouts[2].pView, PaperSpace.layouts[0].pView);
}

TEST_F(Layouts, DraftLayersAndViewNumbersTakeTheLowestFreeNumber) {
    PaperSpace_PushDraftTable();
    // Draft layers that earlier tests left without a layout go first: the numbers counted are this test's own.
    for (int s = iLastDraftLayer; s >= iFirstDraftLayer; --s)
        if (pDraftLayer[s]) Layout_DraftLayerDelete(pDraftLayer[s]);
    LAYER* a = Layout_CreateNewDraftLayer(-1);
    LAYER* b = Layout_CreateNewDraftLayer(-1);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->iNum, 0);
    EXPECT_STREQ(b->szName, "DraftLayer 1");
    EXPECT_EQ(b->iThickness, 25);
    EXPECT_EQ(pLayer, pDraftLayer);
    Layout_DraftLayerDelete(a);
    LAYER* again = Layout_CreateNewDraftLayer(-1);
    EXPECT_EQ(again->iNum, 0);
    EXPECT_STREQ(again->szName, "DraftLayer 0");
    EXPECT_EQ(Layout_CreateNewDraftLayer(2000), nullptr);
    Layout_DraftLayerDelete(again);
    Layout_DraftLayerDelete(b);
    PaperSpace_PopDraftTable();
    EXPECT_NE(pLayer, pDraftLayer);

    LAYOUT l;
    for (int i = 0; i < 4; ++i) VIEW_Create(&l);
    l.pView[2].number = 3;  // views 0, 1, 3 and 3
    int made = VIEW_Create(&l);
    EXPECT_EQ(l.pView[made].number, 2);
    while (l.iNbView < 100) VIEW_Create(&l);
    for (int i = 0; i < 100; ++i) l.pView[i].number = i;
    // With all hundred numbers taken a new view is refused with a message, never given a number in use.
    static int alerts;
    alerts = 0;
    plat::SetAlertResponder([](const plat::AlertSpec&) { return ++alerts, 1; });
    EXPECT_EQ(View_FreeNumber(&l), -1);
    EXPECT_EQ(VIEW_Create(&l), -1);
    EXPECT_EQ(l.iNbView, 100);
    EXPECT_EQ(alerts, 1);
    plat::SetAlertResponder({});
    char frame[40];
    View_FrameName(7, frame);
    EXPECT_STREQ(frame, "ViewPort-007");
    VIEW_DeleteAll(&l);
}

// The commands that make a view refuse, with one message and nothing changed, on a layout whose view numbers are
// all in use.
TEST_F(Layouts, AFullLayoutRefusesANewViewAtTheCommand) {
    PAPERSPACE& ps = PaperSpace;
    enterSheetWithFullPageView("A4", 1);
    while (ps.edit.iNbView < kLayoutViewNumbers) VIEW_Create(&ps.edit);
    for (int i = 0; i < kLayoutViewNumbers; ++i) ps.edit.pView[i].number = i;
    LAYER* L = ps.edit.draft;
    ASSERT_NE(L, nullptr);
    const int nodes = L->iNbNode, objects = L->iNbObject;
    static int alerts;
    alerts = 0;
    plat::SetAlertResponder([](const plat::AlertSpec&) { return ++alerts, 1; });
    Layout_CreateMaxiView(&ps);
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(ps.edit.iNbView, kLayoutViewNumbers);
    EXPECT_EQ(L->iNbNode, nodes) << "no frame is drawn for a view that is refused";
    // Four new nodes selected, as a frame drawn by the user.
    for (int k = 0; k < 4; ++k) Node_AddLone(L, float(k & 1) * 10, float(k >> 1) * 10, 0, 0);
    Selection_Free(L);
    for (int k = 0; k < 4; ++k) Selection_AddNode(L, nodes + k, 0, 0, 0);
    ASSERT_EQ(L->selNode.iNb, 4);
    Layout_CreateAView(&ps, 0);
    EXPECT_EQ(alerts, 2);
    EXPECT_EQ(ps.edit.iNbView, kLayoutViewNumbers);
    EXPECT_EQ(L->iNbObject, objects);
    plat::SetAlertResponder({});
}

TEST_F(Layouts, NamesAreStrippedAndSafeAsFileNames) {
    const struct {
        const char* typed;
        const char* stored;
    } names[] = {{" Plan:1 ", "Plan-1"}, {"  Plan: level 1  ", "Plan- level 1"}, {"Facade", "Facade"}};
    for (const auto& n : names) EXPECT_EQ(Layout_StripName(n.typed), n.stored);
    EXPECT_EQ(Layout_StripName(std::string(300, 'x').c_str()).size(), 255u);
    const struct {
        const char* name;
        const char* file;
    } files[] = {{"../../etc/passwd", "----etc-passwd"}, {".hidden", "hidden"}, {"a/b", "a-b"}, {"", "Layout"}};
    for (const auto& f : files) EXPECT_EQ(Layout_FileSafeName(f.name), f.file) << f.name;
    addLayout("Facade", 0, 1);
    EXPECT_EQ(Layout_NameExists(&PaperSpace, "FACADE"), 0);
    EXPECT_EQ(Layout_NameExists(&PaperSpace, "Plan"), -1);
}

// A layout's name is kept as typed in any letters, cut to its field between letters; an older document's Mac Roman
// name reads as before. Names are matched as read (ignoring case in any script), and a name made a file's is cleaned.
TEST_F(Layouts, NamesAreKeptAsWrittenAndOldOnesReadAsBefore) {
    std::string ideographs, accented = "x";
    for (int k = 0; k < 90; ++k) ideographs += "\u4e8b", accented += "\u0142";
    const struct {
        std::string typed, stored;
    } names[] = {
        {"  \u0411\u044e\u0440\u043e \u4e8b\u52a1\u6240 \u0142 ", "\u0411\u044e\u0440\u043e \u4e8b\u52a1\u6240 \u0142"},
        {ideographs, ideographs.substr(0, 255)},  // 85 letters of three bytes fill the 255 bytes
        {accented, accented.substr(0, 255)},      // 127 letters of two after the "x": the 128th would be split
        {"\u041f\u043b\u0430\u043d: 1", "\u041f\u043b\u0430\u043d- 1"},
    };
    for (const auto& n : names) EXPECT_EQ(Layout_StripName(n.typed), n.stored) << n.typed;
    addLayout("\u0411\u044e\u0440\u043e", 0, 1);
    addLayout("Caf\x8E", 0, 1);  // an older document's Mac Roman: 0x8E is e acute
    EXPECT_EQ(Layout_NameExists(&PaperSpace, "\u0431\u044e\u0440\u043e"), 0);
    EXPECT_EQ(Layout_NameExists(&PaperSpace, "CAF\u00c9"), 1);
    EXPECT_EQ(Layout_NameExists(&PaperSpace, "Caf\x8E"), -1);  // typed text is UTF-8, never Mac Roman
    const struct {
        const char* stored;
        std::string file;
    } files[] = {
        {"Caf\x8E", "Caf\u00e9"},
        {"\u0411\u044e\u0440\u043e/../\u4e8b", "\u0411\u044e\u0440\u043e---\u4e8b"},
        {"..\u0142", "-\u0142"},
        {".\u0142", "\u0142"},
    };
    for (const auto& f : files) EXPECT_EQ(Layout_FileSafeName(f.stored), f.file) << f.stored;
    // Pictures named after the layout are named as it reads, cut between letters to a file name's 255 bytes.
    EXPECT_EQ(Layout_ImageFileName("Caf\x8E", kLayoutImageJpeg, 1, 0), "Caf\u00e9.jpg");
    const std::string long255 = ideographs.substr(0, 255);
    const std::string image = Layout_ImageFileName(long255.c_str(), kLayoutImageJpeg, 1, 0);
    EXPECT_EQ(image, ideographs.substr(0, 249) + ".jpg");
}

TEST_F(Layouts, TheSheetGivesTheTitleAndTheFullPageView) {
    LAYOUT l;
    l.sheet.print.format.widthPt = 595, l.sheet.print.format.heightPt = 842;
    l.sheet.print.format.hRes = l.sheet.print.format.vRes = 72;
    l.sheet.pagesX = 2;
    EXPECT_EQ(Layout_TitleWithSize("Plan (old)", l), "Plan (420mm x 297mm)");

    PAPERSPACE& ps = PaperSpace;
    ps.edit = LAYOUT{};
    LAYOUT_PAPERSHEET& s = ps.edit.sheet;
    s.pagesX = 2, s.pagesY = 1, s.pageWidth = 190, s.pageHeight = 277;
    s.marginTop = s.marginLeft = s.marginBottom = s.marginRight = 10;
    ps.current = -1;
    PaperSpace_EnterPaperSpace(&ps, 0);
    ASSERT_EQ(ps.inPaperSpace, 1);
    EXPECT_EQ(pLayer, pDraftLayer);
    ASSERT_NE(ps.edit.draft, nullptr);
    Layout_CreateMaxiView(&ps);
    ASSERT_EQ(ps.edit.iNbView, 1);
    const LAYER* L = ps.edit.draft;
    ASSERT_EQ(L->iNbNode, 4);
    const float want[4][2] = {{-190, 138.5f}, {190, 138.5f}, {190, -138.5f}, {-190, -138.5f}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(L->pNode[k].x, want[k][0]);
        EXPECT_FLOAT_EQ(L->pNode[k].y, want[k][1]);
    }
    EXPECT_TRUE(VIEW_GetContour(&ps.edit, 0, nullptr));
    EXPECT_EQ(ps.currentView, 0);  // the new view is the current one
    // A click inside the frame finds the view; one outside finds none.
    std::vector<plat::PointF> outline;
    VIEW_GetContour(&ps.edit, 0, &outline);
    const int cx = int((outline[0].x + outline[2].x) / 2), cy = int((outline[0].y + outline[2].y) / 2);
    EXPECT_EQ(VIEW_MatchBySurface(&ps.edit, cx, cy, -1), 0);
    EXPECT_EQ(VIEW_MatchBySurface(&ps.edit, int(outline[0].x) - 50, cy, -1), -1);
    PaperSpace_ExitLayoutEditor(&ps);
    EXPECT_EQ(ps.inPaperSpace, 0);
    EXPECT_NE(pLayer, pDraftLayer);
    ASSERT_EQ(ps.layouts.size(), 1u);
    EXPECT_EQ(ps.layouts[0].iNbView, 1);
}

// A view made from the model goes where the sheet is free, against the free room's upper left corner: a captured
// picture made smaller to fit the room, a printed one at its own size; with no room left, to the middle at half size.
TEST_F(Layouts, ANewViewGoesToTheSheetsFreeRoom) {
    PAPERSPACE& ps = PaperSpace;
    ps.edit = LAYOUT{};
    LAYOUT_PAPERSHEET& s = ps.edit.sheet;
    s.pagesX = s.pagesY = 1, s.pageWidth = 190, s.pageHeight = 277;  // printable: x -95 to 95, y -138.5 to 138.5
    s.marginTop = s.marginLeft = s.marginBottom = s.marginRight = 10;
    ps.current = -1;
    PaperSpace_EnterPaperSpace(&ps, 0);
    ASSERT_NE(ps.edit.draft, nullptr);
    double cx = 0, cy = 0, k = 0;
    const double w = 529, h = 353;  // a 3D view's capture, in millimetres at its own size
    Layout_PlaceNewView(&ps.edit, w, h, true, &cx, &cy, &k);
    EXPECT_NEAR(k, 190 / w, 1e-9);
    EXPECT_NEAR(cx, 0, 1e-9);
    EXPECT_NEAR(cy + h * k / 2, 138.5, 1e-9);
    Layout_PlaceNewView(&ps.edit, 100, 50, false, &cx, &cy, &k);
    EXPECT_EQ(k, 1);
    EXPECT_NEAR(cx, -45, 1e-9);
    EXPECT_NEAR(cy, 113.5, 1e-9);
    // A view over the upper half of the sheet: the next one goes under it, 5 mm apart.
    LAYER* L = ps.edit.draft;
    Selection_Free(L);
    for (const auto& c : {std::pair{-95.f, 138.5f}, {95.f, 138.5f}, {95.f, 0.f}, {-95.f, 0.f}})
        ASSERT_TRUE(Node_Add2(L, c.first, c.second, 0, nullptr));
    Layout_CreateAView(&ps, 0);
    ASSERT_EQ(ps.edit.iNbView, 1);
    Layout_PlaceNewView(&ps.edit, w, h, true, &cx, &cy, &k);
    EXPECT_NEAR(k, 190 / w, 1e-9);
    EXPECT_NEAR(cy + h * k / 2, -5, 1e-9);
    EXPECT_GT(cy - h * k / 2, -138.5);
    // The whole page taken: the middle, at most half the printable area.
    Layout_CreateMaxiView(&ps);
    Layout_PlaceNewView(&ps.edit, w, h, true, &cx, &cy, &k);
    EXPECT_NEAR(cx, 0, 1e-9);
    EXPECT_NEAR(cy, 0, 1e-9);
    EXPECT_NEAR(k, 95 / w, 1e-9);
}

// The sun study speaks of the model: it goes while a sheet is edited and comes back when the sheet is left.
TEST_F(Layouts, TheSunStudyStepsAsideWhileASheetIsEdited) {
    Heliodon_On();
    ASSERT_TRUE(Heliodon_IsVisible());
    PAPERSPACE& ps = PaperSpace;
    ps.edit = LAYOUT{};
    ps.edit.sheet.pageWidth = 190, ps.edit.sheet.pageHeight = 277;
    ps.current = -1;
    PaperSpace_EnterPaperSpace(&ps, 0);
    EXPECT_FALSE(Heliodon_IsVisible());
    PaperSpace_ExitPaperSpace(&ps, 0);
    EXPECT_TRUE(Heliodon_IsVisible());
    Heliodon_Off();
    // Not shown before, not shown after.
    PaperSpace_EnterPaperSpace(&ps, 0);
    PaperSpace_ExitPaperSpace(&ps, 0);
    EXPECT_FALSE(Heliodon_IsVisible());
}

TEST_F(Layouts, ASheetPrintsToPdfAsVectorPages) {
    PAPERSPACE& ps = PaperSpace;
    enterSheetWithFullPageView("A3", 2);
    const ScratchFolder scratch("vornik-sheet");
    ASSERT_FALSE(scratch.path().empty());
    const std::string& root = scratch.path();
    static std::string target;
    target = root + "/sheet.pdf";
    static std::string proposed;
    plat::SetFileDialogResponder([](const plat::FileDialogSpec& s) {
        proposed = s.proposedName;
        plat::FileDialogResult r;
        r.accepted = true;
        r.path = target;
        return r;
    });
    std::string written;
    static int inkLeft, inkTop, inkRight, inkBottom, pageW, pageH;
    inkLeft = inkTop = 1 << 30, inkRight = inkBottom = -1;
    plat::SetPrintPageObserver([](const plat::PixelMap* m) {
        if (pageW) return;  // the first page
        pageW = plat::PixelMapWidth(m), pageH = plat::PixelMapHeight(m);
        for (int y = 0; y < pageH; y += 2)
            for (int x = 0; x < pageW; x += 2)
                if ((plat::GetPixel(m, x, y) & 0xFFFFFF) != 0xFFFFFF)
                    inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x), inkTop = std::min(inkTop, y),
                    inkBottom = std::max(inkBottom, y);
    });
    pageW = 0;
    ASSERT_EQ(Layout_PrintPaperSheet(&ps.edit, kLayoutToPdf, &written, 1), 1);
    plat::SetPrintPageObserver({});
    // The full-page frame's border runs along the printable page of the first printer page: its left, top and
    // bottom edges at the page's edges, its right edge on the second page.
    EXPECT_LE(inkLeft, 8);
    EXPECT_LE(inkTop, 8);
    EXPECT_GE(inkBottom, pageH - 10);
    EXPECT_GE(inkRight, pageW - 10);
    EXPECT_EQ(proposed, "Sheet.pdf");
    // The file itself, rendered: the same frame along the first page's printable area.
    {
        plat::PdfDocument* doc = plat::OpenPdfDocument(target);
        ASSERT_NE(doc, nullptr);
        double wpt = 0, hpt = 0;
        ASSERT_TRUE(plat::PdfPageMediaBox(doc, 1, &wpt, &hpt));
        EXPECT_NEAR(wpt, 842, 2);  // A3
        EXPECT_NEAR(hpt, 1191, 2);
        plat::PixelMap* m = plat::RenderPdfPage(doc, 1, 30);
        ASSERT_NE(m, nullptr);
        int l = 1 << 30, t = 1 << 30, r = -1, b = -1;
        const int w = plat::PixelMapWidth(m), h = plat::PixelMapHeight(m);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((plat::GetPixel(m, x, y) & 0xFFFFFF) != 0xFFFFFF)
                    l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
        // The margins are 6.35 mm: 7.5 pixels at 30 dpi.
        EXPECT_NEAR(l, 7.5, 2) << w << "x" << h;
        EXPECT_NEAR(t, 7.5, 2);
        EXPECT_NEAR(b, h - 8.5, 2);
        EXPECT_GE(r, w - 9);
        plat::DisposePixelMap(m);
        plat::ReleasePdfDocument(doc);
    }
    EXPECT_EQ(written, target);
    const std::string pdf = slurp(target);
    ASSERT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
    int pages = 0;
    for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        pages += pdf.compare(at, 12, "/Type /Pages") != 0;
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(pdf.find("/Subtype /Image"), std::string::npos);  // the frame's border is a line, not a picture
    EXPECT_EQ(ps.edit.printSession, nullptr);
    EXPECT_EQ(flCurMediaHRes, flScreenHRes);
    // Cancelling the save panel prints nothing.
    plat::SetFileDialogResponder([](const plat::FileDialogSpec&) { return plat::FileDialogResult{}; });
    EXPECT_EQ(Layout_PrintPaperSheet(&ps.edit, kLayoutToPdf, &written, 1), 0);
}

// The sheet's own drawing prints, as vectors, on the page where it lies: on a sheet of two A4 pages side by side, a
// line on the first page and a dimension with its text on the second.
TEST_F(Layouts, TheSheetsOwnDrawingPrintsOnItsPage) {
    PAPERSPACE& ps = PaperSpace;
    enterSheetWithFullPageView("A4", 2);
    LAYER* L = ps.edit.draft;
    ASSERT_NE(L, nullptr);
    // The sheet is 2 x 210 mm wide, its origin at its centre: the first page's middle is at x = -105.
    const int a = L->iNbNode;
    Node_Add2(L, -150, 40, 0, nullptr);
    Node_Add2(L, -60, 40, 0, nullptr);
    Node_Add2(L, 60, -40, 0, nullptr);
    Node_Add2(L, 150, -40, 0, nullptr);
    ASSERT_GE(Vector_Add(L, a, a + 1, 0, nullptr, 0, 0), 0);
    {
        CDS st;
        Cotation_CDSInit(&st);
        st.iType = 0;
        Cotation_CDSFree(&st);
        st.pszText = static_cast<char*>(CloneMemoryBlock("DIMTEXT", 8));
        st.Text.textSlot = 1;
        CLICKNODE picks[3];
        for (int k = 0; k < 2; ++k) {
            picks[k].x = L->pNode[a + 2 + k].x, picks[k].y = L->pNode[a + 2 + k].y, picks[k].z = 0;
            picks[k].iNode = a + 2 + k, picks[k].layer = L;
        }
        picks[2].x = 100, picks[2].y = -20, picks[2].z = 0;
        ASSERT_EQ(Cotation_Add(L, 2, 0, 3, picks, &st), 1);
        Cotation_CDSFree(&st);
    }
    Model_Calcul(0, &rectDrawWin);
    const ScratchFolder scratch("vornik-drawn");
    ASSERT_FALSE(scratch.path().empty());
    const std::string& root = scratch.path();
    // The view shows an image at the sheet's centre, clear of both.
    {
        const std::vector<uint8_t> green = [] {
            std::vector<uint8_t> rgba(60 * 60 * 4, 0);
            for (size_t i = 0; i < rgba.size(); i += 4) rgba[i + 1] = 200, rgba[i + 3] = 255;
            return rgba;
        }();
        const std::vector<uint8_t> png = plat::EncodeImage(green.data(), 60, 60, "PNG");
        const std::string image = root + "/image.png";
        std::ofstream(image, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), long(png.size()));
        ASSERT_EQ(VIEW_SetDocument(&ps.edit, 0, image.c_str()), 1);
    }
    static std::string target;
    target = root + "/sheet.pdf";
    plat::SetFileDialogResponder([](const plat::FileDialogSpec&) {
        plat::FileDialogResult r;
        r.accepted = true, r.path = target;
        return r;
    });
    // Drawn by either of the 2D paths.
    for (const uint8_t quartz : {0, 1}) {
    SCOPED_TRACE(quartz ? "path drawing" : "pixel drawing");
    bDrawWithQuartz = quartz;
    ASSERT_EQ(Layout_PrintPaperSheet(&ps.edit, kLayoutToPdf, nullptr, 1), 1);
    bDrawWithQuartz = 0;
    plat::PdfDocument* doc = plat::OpenPdfDocument(target);
    ASSERT_NE(doc, nullptr);
    // Ink inside a box of millimetres of a page (from its top left corner).
    auto ink = [&](int page, double left, double top, double right, double bottom) {
        plat::PixelMap* m = plat::RenderPdfPage(doc, page, 72);
        if (!m) return -1;
        const double k = 72 / 25.4;
        int n = 0;
        for (int y = int(top * k); y < int(bottom * k) && y < plat::PixelMapHeight(m); ++y)
            for (int x = int(left * k); x < int(right * k) && x < plat::PixelMapWidth(m); ++x)
                n += (plat::GetPixel(m, x, y) & 0xFFFFFF) != 0xFFFFFF;
        plat::DisposePixelMap(m);
        return n;
    };
    // The line: x from -150 to -60 on the sheet, 45 to 135 mm from the first page's left edge; 40 mm above the
    // middle of a 297 mm page.
    EXPECT_GT(ink(1, 50, 100, 130, 115), 40) << "the line on the first page";
    EXPECT_EQ(ink(1, 50, 160, 130, 200), 0) << "nothing of the dimension on the first page";
    // The dimension: its nodes 60 and 150 mm right of the sheet's middle, 40 mm below the page's middle.
    EXPECT_GT(ink(2, 50, 150, 160, 200), 40) << "the dimension on the second page";
    EXPECT_EQ(ink(2, 50, 100, 130, 115), 0) << "nothing of the line on the second page";
    plat::ReleasePdfDocument(doc);
    // In vectors: the text is text.
    const std::string text = "pdftotext -f 2 -l 2 '" + target + "' - 2>/dev/null";
    std::string read;
    if (FILE* p = popen(text.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, p)) read += buffer;
        pclose(p);
    }
    EXPECT_NE(read.find("DIMTEXT"), std::string::npos) << read;
    }
}

// A print job of A5 pages into a PDF file at a resolution.
static plat::PrintJob* a5Job(const std::string& file, double dpi) {
    plat::PageFormat f;
    plat::PageFormatForPaper("A5", &f);
    f.hRes = f.vRes = dpi;
    plat::PrintSettings s;
    s.destination = plat::PrintDestination::File, s.outputFile = file;
    int err = 0;
    return plat::BeginPrintJob(f, s, &err);
}

// A page of a job at 300 dpi counts 300 / 72 of its pixels to a point of its fonts (a window's surface 96 / 72): a
// text sized in the page's pixels is printed at that height, as large on paper as the drawing around it.
TEST_F(Layouts, APrintedPageCountsItsPixelsPerPointAtTheJobsResolution) {
    const ScratchFolder scratch("vornik-points");
    ASSERT_FALSE(scratch.path().empty());
    const std::string& root = scratch.path();
    const std::string page = root + "/page.pdf";
    plat::PrintJob* job = a5Job(page, 300);
    ASSERT_NE(job, nullptr);
    double perPoint = 0, textHeight = 0;
    ASSERT_TRUE(Print_DrawVectorPage(job, 1200, 1600, [&](GrafPtr port) {
        plat::Context* c = BeginPortContext(port);
        perPoint = plat::ContextPixelsPerPoint(c);
        plat::SetFont(c, "Helvetica", 100 / perPoint);  // 100 pixels of the page: 24 points
        const plat::TextExtent e = plat::MeasureText(c, "Hg");
        textHeight = e.ascent + e.descent;
        plat::EndContext(c);
    }));
    ASSERT_TRUE(plat::EndPrintJob(job));
    EXPECT_NEAR(perPoint, 300.0 / 72.0, 1e-9);
    EXPECT_NEAR(textHeight, 100 * 1.16, 100 * 0.25);  // a face's ascent and descent: about 1.16 of its size
    EXPECT_NEAR(plat::ContextPixelsPerPoint(nullptr), 96.0 / 72.0, 1e-9);
}

TEST_F(Layouts, APdfPagePlacedInAViewPrintsWhereTheViewIs) {
    // A one-page PDF of a blue square and a word, made by a print job of the program's own.
    const ScratchFolder scratch("vornik-placed");
    ASSERT_FALSE(scratch.path().empty());
    const std::string& root = scratch.path();
    // Named in letters the old Western text lacks: the view opens it by its path's own bytes.
    const std::string page = root + "/\xE9\xA1\xB5 page.pdf", sheet = root + "/sheet.pdf";
    {
        plat::PrintJob* job = a5Job(page, 72);
        ASSERT_NE(job, nullptr);
        ASSERT_TRUE(Print_DrawVectorPage(job, 300, 400, [](GrafPtr port) {
            plat::Context* c = BeginPortContext(port);
            plat::SetFillColour(c, {0, 0, 1, 1});
            plat::FillRect(c, {0, 0, 300, 400});
            plat::SetFillColour(c, {1, 1, 1, 1});
            plat::SetFont(c, "Helvetica", 30);
            plat::DrawText(c, 40, 200, "PLACEDPAGE");
            plat::EndContext(c);
        }));
        ASSERT_TRUE(plat::EndPrintJob(job));
    }
    // Two frames of other sizes and places: the page, centred on each, moves from one to the other as the frames'
    // middles do. The first, over the upper half of the sheet, clips it.
    struct Case {
        const char* what;
        float left, bottom, right, top;
    };
    const Case cases[] = {{"upper half", -140, 10, 140, 200}, {"larger, lower", -100, -200, 140, 20}};
    double firstX = 0, firstY = 0;  // the blue's middle on the printed sheet in the first frame
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        PAPERSPACE& ps = PaperSpace;
        ps.edit = LAYOUT{};
        std::strcpy(ps.edit.name, "Placed");
        plat::PageFormatForPaper("A3", &ps.edit.sheet.print.format);
        ps.edit.sheet.print.hasFormat = true;
        Layout_SheetFromPageFormat(&ps.edit.sheet);
        ps.current = -1;
        PaperSpace_EnterPaperSpace(&ps, 0);
        LAYER* L = ps.edit.draft;
        for (const auto& p : {std::pair{k.left, k.top}, {k.right, k.top}, {k.right, k.bottom}, {k.left, k.bottom}})
            Node_Add2(L, p.first, p.second, 0, nullptr);
        Model_Calcul(0, &rectDrawWin);
        Layout_CreateAView(&ps, 0);
        ASSERT_EQ(ps.edit.iNbView, 1);
        ASSERT_EQ(VIEW_SetDocument(&ps.edit, 0, page.c_str()), 1);
        EXPECT_EQ(ps.edit.pView[0].kind, kViewPdf);
        EXPECT_STREQ(ps.edit.pView[0].name, "\xE9\xA1\xB5 page.pdf");
        EXPECT_EQ(ps.edit.pView[0].pageCount, 1);
        static std::string target;
        target = sheet;
        plat::SetFileDialogResponder([](const plat::FileDialogSpec&) {
            plat::FileDialogResult r;
            r.accepted = true, r.path = target;
            return r;
        });
        ASSERT_EQ(Layout_PrintPaperSheet(&ps.edit, kLayoutToPdf, nullptr, 1), 1);
        const std::string bytes = slurp(sheet);
        EXPECT_EQ(bytes.find("/Subtype /Image"), std::string::npos);
        plat::PdfDocument* doc = plat::OpenPdfDocument(sheet);
        ASSERT_NE(doc, nullptr);
        plat::PixelMap* m = plat::RenderPdfPage(doc, 1, 20);
        ASSERT_NE(m, nullptr);
        const int w = plat::PixelMapWidth(m), h = plat::PixelMapHeight(m);
        int blueTop = 0, blueBottom = 0, left = w, right = -1, top = h, bottom = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if ((plat::GetPixel(m, x, y) & 0xFFFFFF) != 0x0000FF) continue;
                (y < h / 2 ? blueTop : blueBottom)++;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        const std::string extent = std::to_string(left) + "," + std::to_string(top) + " to " + std::to_string(right) +
                                   "," + std::to_string(bottom) + " of " + std::to_string(w) + "x" + std::to_string(h);
        // The blue rectangle: 300 x 400 of the A5 page's 420 x 595 points, 105.7 x 141.2 mm.
        EXPECT_NEAR(right + 1 - left, 300.0 / 420 * 148 / 297 * w, 2) << extent;
        const double middleX = (left + right + 1) / 2.0, middleY = (top + bottom + 1) / 2.0;
        if (&k == cases) {
            EXPECT_GT(blueTop, w * h / 20) << extent;
            EXPECT_EQ(blueBottom, 0) << "the page is not clipped to the frame: " << extent;
            firstX = middleX, firstY = middleY;
        } else {
            EXPECT_NEAR(bottom + 1 - top, 400.0 / 595 * 210 / 420 * h, 2) << extent;
            // The sheet's millimetres to the printed sheet's pixels.
            const double perX = w / 297.0, perY = h / 420.0;
            const Case& f = cases[0];
            EXPECT_NEAR(middleX - firstX, ((k.left + k.right) - (f.left + f.right)) / 2 * perX, 2) << extent;
            EXPECT_NEAR(middleY - firstY, -((k.bottom + k.top) - (f.bottom + f.top)) / 2 * perY, 2) << extent;
        }
        plat::DisposePixelMap(m);
        plat::ReleasePdfDocument(doc);
        PaperSpace_ExitPaperSpace(&ps, 0);
    }
}

TEST(LayoutImages, FileNamesAndTheDensityLadder) {
    const struct {
        const char* name;
        int code, pages, page;
        const char* want;
    } names[] = {
        {"Plan", kLayoutImagePng, 1, 0, "Plan.png"},     {"Plan", kLayoutImagePng, 2, 0, "Plan-00.png"},
        {"Plan", kLayoutImagePng, 2, 1, "Plan-01.png"},  {"Plan", kLayoutImageJpeg, 6, 5, "Plan-05.jpg"},
        {"Plan", kLayoutImageTiff, 1, 0, "Plan.tiff"},   {"Plan", 1102, 1, 0, ""},
        {"../up/Plan", kLayoutImagePng, 1, 0, "--up-Plan.png"},
    };
    for (const auto& c : names)
        EXPECT_EQ(Layout_ImageFileName(c.name, c.code, c.pages, c.page), c.want) << c.name << " " << c.code;
    const double ladder[][2] = {{9600, 600}, {601, 600}, {600, 508}, {508, 360}, {400, 360}, {360, 300},
                                {300, 225}, {225, 150}, {150, 72}, {100, 72}, {72, 72}, {50, 50}};
    for (const auto& step : ladder) EXPECT_EQ(Layout_LowerImageDensity(step[0]), step[1]) << step[0];
}

TEST_F(Layouts, TheDensityDialogTakesATypedOrListedDensityWithinItsRange) {
    static const char* typed;
    const struct {
        const char* text;
        int result;
        float density;
    } cases[] = {{"300", 1, 300}, {"50", 1, 72}, {"20000", 1, 9600}, {"2*150", 1, 300}, {"abc", 0, 0}};
    for (const auto& c : cases) {
        typed = c.text;
        SetModalDialogResponder([](HWND d) {
            ControlRef field = GrabCRef(d, plat::FourCC("DnsT"), 0);
            char shown[32] = {0};
            Edit_GetTextCtl(field, shown, sizeof shown);
            EXPECT_STREQ(shown, "300");
            Edit_SetTextCtl(field, typed);
            plat::PressControl(GrabCRef(d, kSigOK, 0));
            // A text that is no number keeps the dialog open: Cancel then ends it.
            if (typed && std::strcmp(typed, "abc") == 0) plat::PressControl(GrabCRef(d, kSigCancel, 0));
        });
        float density = 0;
        EXPECT_EQ(Layout_SelectImageDensity(&density), c.result) << c.text;
        EXPECT_EQ(density, c.density) << c.text;
    }
    SetModalDialogResponder({});
}

TEST_F(Layouts, ASheetBecomesOneImagePerPrintedPageAtTheDensityThatWorks) {
    PAPERSPACE& ps = PaperSpace;
    enterSheetWithFullPageView("A4", 2);
    const ScratchFolder scratch("vornik-images");
    ASSERT_FALSE(scratch.path().empty());
    const std::string& root = scratch.path();
    static std::string dir;
    dir = root;
    // The pages name the maker's site (start-up reads it from the bundle): a short one here, whose text the PNG
    // keeps as it is.
    struct SiteKept {
        char site[sizeof szSiteURL];
        SiteKept() { std::memcpy(site, szSiteURL, sizeof site); }
        ~SiteKept() { std::memcpy(szSiteURL, site, sizeof site); }
    } kept;
    std::snprintf(szSiteURL, sizeof szSiteURL, "%s", "http://v.example");
    // Through the command's own path: the density dialog's OK (300 proposed), a name of the user's for the first
    // page (a file of that name already there goes to the Trash), the layout's numbered name for the second.
    {
        std::ofstream(dir + "/Mine.png") << "an older file";
        SetModalDialogResponder([](HWND d) { plat::PressControl(GrabCRef(d, kSigOK, 0)); });
        static std::string proposed;
        plat::SetFileDialogResponder([](const plat::FileDialogSpec& s) {
            proposed = s.proposedName;
            plat::FileDialogResult r;
            r.accepted = true, r.path = dir + "/Mine.png";
            return r;
        });
        ASSERT_EQ(Layout_MakeImage(&ps.edit, kLayoutImagePng), 1);
        SetModalDialogResponder({});
        EXPECT_EQ(proposed, "Sheet-00.png");
        for (const char* name : {"Mine.png", "Sheet-01.png"}) {
            int hd = 0, vd = 0;
            plat::PixelMap* m = plat::ReadImageFile(dir + "/" + name, &hd, &vd);
            ASSERT_NE(m, nullptr) << name;
            EXPECT_EQ(hd, 300) << name;
            EXPECT_EQ(vd, 300) << name;
            EXPECT_NEAR(plat::PixelMapWidth(m), 595 * 300 / 72.0, 2) << name;  // an A4 page
            plat::DisposePixelMap(m);
            const std::string bytes = slurp(dir + "/" + name);
            EXPECT_NE(bytes.find("Created by Vornik - http://v.example"), std::string::npos) << name;
            ASSERT_GT(bytes.size(), 26u);
            EXPECT_EQ(bytes[25], 2) << name << ": the page is written as opaque RGB";
            uint32_t type = 0, creator = 0;
            ASSERT_TRUE(plat::GetFileTypeCreator(dir + "/" + name, &type, &creator));
            EXPECT_EQ(type, plat::FourCC("PNGf"));
        }
        EXPECT_FALSE(plat::FileExists(dir + "/Sheet-00.png"));
    }
    // Too dense to rasterise: each page at the first density of the ladder that works, which stays for the next.
    std::string pdf;
    ASSERT_EQ(Layout_PrintPaperSheet(&ps.edit, kLayoutToTempPdf, &pdf, 0), 1);
    const std::vector<LAYOUTIMAGEPAGE> pages =
        Layout_WriteImagesOfPdf(pdf, dir, "Dense-00.jpg", "Dense", kLayoutImageJpeg, 9600);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].path, dir + "/Dense-01.jpg");
    for (const LAYOUTIMAGEPAGE& p : pages) {
        EXPECT_TRUE(p.written) << p.path;
        EXPECT_EQ(p.dpi, 600) << p.path;
        // The JFIF header: units 1 (dots per inch), then the two densities, big-endian.
        const std::string bytes = slurp(p.path);
        const size_t jfif = bytes.find(std::string("JFIF\0", 5));
        ASSERT_NE(jfif, std::string::npos) << p.path;
        ASSERT_GT(bytes.size(), jfif + 12);
        EXPECT_EQ(bytes[jfif + 7], 1) << p.path;
        EXPECT_EQ((uint8_t(bytes[jfif + 8]) << 8) | uint8_t(bytes[jfif + 9]), 600) << p.path;
        EXPECT_EQ((uint8_t(bytes[jfif + 10]) << 8) | uint8_t(bytes[jfif + 11]), 600) << p.path;
    }
    // Without a PDF nothing is written.
    EXPECT_TRUE(Layout_WriteImagesOfPdf(dir + "/none.pdf", dir, "x.png", "x", kLayoutImagePng, 72).empty());
    // Cancelling the density dialog writes nothing and asks no file.
    static int asked;
    asked = 0;
    SetModalDialogResponder([](HWND d) { plat::PressControl(GrabCRef(d, kSigCancel, 0)); });
    plat::SetFileDialogResponder([](const plat::FileDialogSpec&) { return ++asked, plat::FileDialogResult{}; });
    EXPECT_EQ(Layout_MakeImage(&ps.edit, kLayoutImagePng), 0);
    EXPECT_EQ(asked, 0);
    SetModalDialogResponder({});
    plat::FileDelete(pdf);
}

TEST(LayoutFolders, NewFolderNamesAndLayoutMoves) {
    PAPERSPACE ps;
    EXPECT_EQ(DRAFTFOLDERS_NewFolderName(&ps), "DraftFolder#1");
    DRAFTFOLDERS_Add(&ps, "DraftFolder#1");
    DRAFTFOLDERS_Add(&ps, "DraftFolder#3");
    EXPECT_EQ(DRAFTFOLDERS_NewFolderName(&ps), "DraftFolder#2");
    EXPECT_EQ(DRAFTFOLDERS_AddLayoutNameToFolderIndexAtBegining(&ps, 1, "B"), 1);
    EXPECT_EQ(DRAFTFOLDERS_AddLayoutNameToFolderIndexAtBegining(&ps, 1, "A"), 1);
    EXPECT_EQ(DRAFTFOLDERS_AddLayoutNameToFolderIndexAtBegining(&ps, 2, "A"), 0);
    ASSERT_EQ(ps.folders[1].names.size(), 2u);
    EXPECT_STREQ(ps.folders[1].names[0].data(), "A");
    // Layouts 1 to 5; layout 5 dropped on layout 2 above or below its middle, layout 2 on layout 5 below it.
    const struct {
        int from, target;
        bool below;
        const char* order;
    } moves[] = {{4, 1, false, "15234"}, {4, 1, true, "12534"}, {1, 4, true, "13452"}, {1, 4, false, "13425"},
                 {0, 0, true, "12345"}};
    for (const auto& m : moves) {
        ps.layouts.clear();
        for (char c = '1'; c <= '5'; ++c) {
            LAYOUT l;
            l.name[0] = c;
            ps.layouts.push_back(l);
        }
        DRAFTFOLDERS_MoveLayout(&ps, m.from, m.target, m.below);
        std::string order;
        for (const LAYOUT& l : ps.layouts) order += l.name[0];
        EXPECT_EQ(order, m.order) << m.from << " on " << m.target << (m.below ? " below" : " above");
    }
    ps.layouts.clear();
}

TEST_F(Layouts, TheLayoutListShowsTheLayoutsAndFoldersAndDeletesOnlyWhenUnlocked) {
    addLayout("Ground floor", 0, 1);
    addLayout("First floor", 0, 2);
    addLayout("Roof", 0, 1);
    PAPERSPACE& ps = PaperSpace;
    DRAFTFOLDERS_Add(&ps, "Floors");
    DRAFTFOLDERS_AddLayoutNameToFolderIndexAtBegining(&ps, 0, "First floor");
    DRAFTFOLDERS_AddLayoutNameToFolderIndexAtBegining(&ps, 0, "Ground floor");
    DRAFTFOLDERS_AddLayoutNameToFolderIndexAtBegining(&ps, 0, "Gone");  // names no layout: shows no row
    static std::vector<std::string> layouts, folders, open, filedOut;
    static int alerts;
    alerts = 0;
    plat::SetAlertResponder([](const plat::AlertSpec&) { return ++alerts, 1; });
    SetModalDialogResponder([](HWND d) {
        layouts = DRAFTFOLDERS_LayoutRows();
        folders = DRAFTFOLDERS_FolderRows();
        plat::PressControl(GrabCRef(d, plat::FourCC("OpnA"), 0));
        open = DRAFTFOLDERS_FolderRows();
        // Only the layouts in no folder.
        plat::PressControl(GrabCRef(d, plat::FourCC("SeeA"), 0));
        filedOut = DRAFTFOLDERS_LayoutRows();
        plat::PressControl(GrabCRef(d, plat::FourCC("SeeA"), 0));
        // Locked, the delete button does nothing; unlocked it deletes the selected layout (Roof) after asking.
        ControlRef list = GrabCRef(d, plat::FourCC("DftL"), 0);
        for (int r = 0; r < plat::ListRowCount(list); ++r) plat::ListSetRowSelected(list, r, r == 2);
        plat::PressControl(GrabCRef(d, plat::FourCC("DelL"), 0));
        EXPECT_EQ(PaperSpace.layouts.size(), 3u);
        plat::PressControl(GrabCRef(d, plat::FourCC("Cad3"), 0));
        plat::PressControl(GrabCRef(d, plat::FourCC("DelL"), 0));
        plat::PressControl(GrabCRef(d, kSigOK, 0));
    });
    EXPECT_EQ(DRAFTFOLDERS_DialogMain(), 0);
    SetModalDialogResponder({});
    plat::SetAlertResponder({});
    // The sheet's size in centimetres: its pages and its outer margins.
    const LAYOUT_PAPERSHEET& one = PaperSpace.layouts[0].sheet;
    char a4[32], two[32];
    std::snprintf(a4, sizeof a4, "%.2f x %.2f", (one.marginLeft + one.marginRight + one.pageWidth) * 0.1,
                  (one.marginTop + one.marginBottom + one.pageHeight) * 0.1);
    std::snprintf(two, sizeof two, "%.2f x %.2f", (one.marginLeft + one.marginRight + 2 * one.pageWidth) * 0.1,
                  (one.marginTop + one.marginBottom + one.pageHeight) * 0.1);
    EXPECT_STREQ(a4, "20.99 x 29.70");
    EXPECT_EQ(layouts, (std::vector<std::string>{"Ground floor  \u2713   " + std::string(a4),
                                                 "First floor  \u2713   " + std::string(two), "Roof   " + std::string(a4)}));
    EXPECT_EQ(folders, (std::vector<std::string>{"\u25B8 Floors"}));
    EXPECT_EQ(open, (std::vector<std::string>{"\u25BE Floors", "      Ground floor", "      First floor"}));
    EXPECT_EQ(filedOut, (std::vector<std::string>{"Roof   " + std::string(a4)}));
    EXPECT_EQ(alerts, 1);
    ASSERT_EQ(PaperSpace.layouts.size(), 2u);
    EXPECT_STREQ(PaperSpace.layouts[1].name, "First floor");
    EXPECT_EQ(DRAFTFOLDERS_Window(), nullptr);
}

TEST_F(Layouts, TheClipboardsPictureAndTheThumbnailGoBesideTheDocument) {
    const ScratchFolder scratch("vornik-beside");
    ASSERT_FALSE(scratch.path().empty());
    const std::string& root = scratch.path();
    // A folder whose name is not ASCII: its bytes name the pictures' files whole.
    const std::string folder = root + "/\xD0\xBF\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82\xD1\x8B";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string kept = szCurFileName;
    std::snprintf(szCurFileName, sizeof szCurFileName, "%s/plan.vrxx", folder.c_str());
    PAPERSPACE& ps = PaperSpace;
    enterSheetWithFullPageView("A4", 1);
    ASSERT_EQ(ps.edit.iNbView, 1);
    ASSERT_EQ(ps.edit.pView[0].kind, kViewNothing);
    // No picture on the clipboard: the view stays empty.
    plat::ClipboardPutText("no picture");
    EXPECT_EQ(VIEW_GetClipBoardForView(&ps.edit, 0), 0);
    EXPECT_EQ(ps.edit.pView[0].kind, kViewNothing);
    std::vector<uint8_t> rgba(40 * 20 * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i + 2] = 255, rgba[i + 3] = 255;  // blue
    ASSERT_TRUE(plat::ClipboardPutFlavours({{"image/png", plat::EncodeImage(rgba.data(), 40, 20, "PNG")}}));
    ASSERT_EQ(VIEW_GetClipBoardForView(&ps.edit, 0), 1);
    EXPECT_EQ(ps.edit.pView[0].kind, plat::FourCC(".png"));
    EXPECT_STREQ(ps.edit.pView[0].name, "ClipBoard.png");
    FSRef found{};
    ASSERT_TRUE(FILE_IsFileInCompanionFolderOfCurrentDocument("ClipBoard.png", &found));
    // The image renamed (as the image pool renames it): the view follows it, a view of another image does not.
    ASSERT_EQ(RenameFile(&found, "Plan.png"), 0);
    Layout_RenameImageinAllViews("Other.png", "Plan.png", &found);
    EXPECT_STREQ(ps.edit.pView[0].name, "ClipBoard.png");
    Layout_RenameImageinAllViews("ClipBoard.png", "Plan.png", &found);
    EXPECT_STREQ(ps.edit.pView[0].name, "Plan.png");
    EXPECT_STREQ(ps.edit.pView[0].file.path, found.path);
    EXPECT_EQ(std::string(found.path).rfind(folder + "/", 0), 0u) << found.path;
    plat::DisposePixelMap(ps.edit.pView[0].image);
    ps.edit.pView[0].image = nullptr;
    EXPECT_EQ(Layout_UpdateAView(&ps.edit, 0, 0, 0), 1) << "the view finds its image under the new name";
    ASSERT_NE(ps.edit.pView[0].image, nullptr) << "the image read again from the folder";
    EXPECT_EQ(plat::PixelMapWidth(ps.edit.pView[0].image), 40);
    // The thumbnail: the first printed page, 261 pixels on its longer side, in THUMBNAILS; made again in place.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(Layout_MakeThumbNail(&ps.edit, kLayoutThumbnailSide), 1);
        const std::string path = Layout_ThumbnailPath("Sheet", false);
        EXPECT_NE(path.find("/THUMBNAILS/Sheet.thumbnail"), std::string::npos) << path;
        int hd = 0, vd = 0;
        plat::PixelMap* m = plat::ReadImageFile(path, &hd, &vd);
        ASSERT_NE(m, nullptr) << path;
        EXPECT_EQ(plat::PixelMapHeight(m), kLayoutThumbnailSide);
        EXPECT_NEAR(plat::PixelMapWidth(m), 261 * 210 / 297.0, 2);
        plat::DisposePixelMap(m);
        EXPECT_EQ(slurp(path).compare(0, 3, "\xFF\xD8\xFF"), 0) << "a JPEG";
    }
    PaperSpace_ExitPaperSpace(&ps, 0);
    std::snprintf(szCurFileName, sizeof szCurFileName, "%s", kept.c_str());
}

TEST_F(Layouts, ASheetPrintsToEpsWithItsVectors) {
    PAPERSPACE& ps = PaperSpace;
    const ScratchFolder scratch("vornik-eps");
    ASSERT_FALSE(scratch.path().empty());
    const std::string& root = scratch.path();
    static std::string target, proposed;
    plat::SetFileDialogResponder([](const plat::FileDialogSpec& s) {
        proposed = s.proposedName;
        plat::FileDialogResult r;
        r.accepted = true, r.path = target;
        return r;
    });
    // One page: an EPS file; two pages across: PostScript of both pages.
    for (int pages : {1, 2}) {
        enterSheetWithFullPageView("A4", pages);
        target = root + "/sheet" + std::to_string(pages) + ".eps";
        std::string written;
        ASSERT_EQ(Layout_PrintPaperSheet(&ps.edit, kLayoutToEps, &written, 1), 1) << pages;
        EXPECT_EQ(written, target);
        EXPECT_EQ(proposed, "Sheet.eps");
        const std::string eps = slurp(target);
        if (pages == 1) EXPECT_EQ(eps.compare(0, 23, "%!PS-Adobe-3.0 EPSF-3.0"), 0) << eps.substr(0, 40);
        else EXPECT_NE(eps.find("%%Pages: 2"), std::string::npos);
        EXPECT_NE(eps.find("%%BoundingBox"), std::string::npos);
        EXPECT_EQ(eps.find("/ImageType"), std::string::npos) << "the frame's border is a line, not a picture";
        uint32_t type = 0, creator = 0;
        ASSERT_TRUE(plat::GetFileTypeCreator(target, &type, &creator));
        EXPECT_EQ(type, plat::FourCC("EPSF"));
        PaperSpace_ExitPaperSpace(&ps, 0);
    }
    // Cancelling the save panel writes nothing.
    plat::SetFileDialogResponder([](const plat::FileDialogSpec&) { return plat::FileDialogResult{}; });
    enterSheetWithFullPageView("A4", 1);
    EXPECT_EQ(Layout_PrintPaperSheet(&ps.edit, kLayoutToEps, nullptr, 1), 0);
    PaperSpace_ExitPaperSpace(&ps, 0);
}

TEST_F(Layouts, TheLayoutMenuAndTheCombosShowTheFoldersFirstAndFindALayoutsEntry) {
    const uint32_t rlay = plat::FourCC("RLAY"), index = plat::FourCC("INDX"), running = plat::FourCC("MIDX");
    PAPERSPACE& ps = PaperSpace;
    // Without layouts or folders: the one disabled item.
    plat::Menu* m = plat::NewMenu();
    EXPECT_EQ(PaperSpace_PopupCreate(&ps, m), 1);
    EXPECT_EQ(plat::MenuItemAt(m, 0).title, UTIL_MacRomanToUtf8(LS(709)));
    EXPECT_FALSE(plat::MenuItemAt(m, 0).enabled);
    EXPECT_EQ(PaperSpace_LocateLayoutInComboMenu(&ps, m, 0), 0);

    addLayout("Ground floor", 0, 1);
    addLayout("First floor", 0, 1);
    addLayout("Roof", 0, 1);
    addLayout("Site", 0, 1);
    DRAFTFOLDERS_Add(&ps, "Floors");
    DRAFTFOLDERS_AddLayoutNameToFolderIndexAtBegining(&ps, 0, "Gone");  // names no layout: no item
    DRAFTFOLDERS_AddLayoutNameToFolderIndexAtBegining(&ps, 0, "First floor");
    DRAFTFOLDERS_AddLayoutNameToFolderIndexAtBegining(&ps, 0, "Ground floor");
    DRAFTFOLDERS_Add(&ps, "Empty");
    ASSERT_EQ(PaperSpace_PopupCreate(&ps, m), 4);
    const struct {
        const char* title;
        uint32_t command;
        bool enabled;
        int index, running;  // -1: no property
    } want[] = {{"Floors", 0, true, -1, -1}, {"Empty", 0, false, -1, -1}, {"Roof", rlay, true, 2, 2}, {"Site", rlay, true, 3, 3}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(want[k].title);
        const plat::MenuItemInfo item = plat::MenuItemAt(m, k);
        EXPECT_EQ(item.title, want[k].title);
        EXPECT_EQ(item.command, want[k].command);
        EXPECT_EQ(item.enabled, want[k].enabled);
        int32_t v = -1;
        EXPECT_EQ(plat::GetMenuItemProperty(m, k, index, &v) ? v : -1, want[k].index);
        EXPECT_EQ(plat::GetMenuItemProperty(m, k, running, &v) ? v : -1, want[k].running);
    }
    plat::Menu* floors = plat::MenuItemSubmenu(m, 0);
    ASSERT_NE(floors, nullptr);
    ASSERT_EQ(plat::MenuItemCount(floors), 2);
    for (int k = 0; k < 2; ++k) {
        int32_t v = -1, r = -1;
        EXPECT_EQ(plat::MenuItemAt(floors, k).title, k == 0 ? "Ground floor" : "First floor");
        EXPECT_TRUE(plat::GetMenuItemProperty(floors, k, index, &v) && v == k);
        EXPECT_TRUE(plat::GetMenuItemProperty(floors, k, running, &r) && r == 0);  // the folder's entry
    }
    EXPECT_EQ(plat::MenuItemSubmenu(m, 1), nullptr);
    // A layout in a folder is found at its folder's entry; one the menu does not hold, past the last item.
    const struct {
        int layout, entry;
    } located[] = {{0, 0}, {1, 0}, {2, 2}, {3, 3}, {7, 4}};
    for (const auto& l : located) EXPECT_EQ(PaperSpace_LocateLayoutInComboMenu(&ps, m, l.layout), l.entry) << l.layout;

    // The menu bar's layout menu: its fixed items kept, a separator, the same entries.
    plat::Menu* bar = plat::NewMenu();
    for (int k = 0; k < kLayoutMenuFixedItems; ++k) plat::AppendMenuItem(bar, "fixed", 0);
    plat::AppendMenuItem(bar, "left over", 0);
    PaperSpace_AddViewsToMenu(&ps, bar);
    ASSERT_EQ(plat::MenuItemCount(bar), kLayoutMenuFixedItems + 5);
    EXPECT_EQ(plat::MenuItemAt(bar, kLayoutMenuFixedItems).title, "-");
    for (int k = 0; k < 4; ++k) EXPECT_EQ(plat::MenuItemAt(bar, kLayoutMenuFixedItems + 1 + k).title, want[k].title);
    plat::DisposeMenu(bar);
    plat::DisposeMenu(m);

    // The combos follow an entry chosen, a layout shown and the list emptied; the popped menu opens on that entry.
    EXPECT_TRUE(PaperSpace_ComboNotify(CTRLNOTIFY{XCN_COMBOSELECT, 779, 4, 3}));
    EXPECT_EQ(PaperSpace_ComboSelection(), 3);
    EXPECT_TRUE(PaperSpace_ComboNotify(CTRLNOTIFY{XCN_COMBOSETVALUE, 779, 1, 0}));
    EXPECT_EQ(PaperSpace_ComboSelection(), 0);
    PaperSpace_ComboNotify(CTRLNOTIFY{XCN_COMBOSETVALUE, 779, 2, 0});
    m = plat::NewMenu();
    EXPECT_EQ(PaperSpace_ComboMenu(m), 2);
    EXPECT_EQ(plat::MenuItemCount(m), 4);
    plat::DisposeMenu(m);
    EXPECT_TRUE(PaperSpace_ComboNotify(CTRLNOTIFY{XCN_COMBOCLEAR, 779, 0, 0}));
    EXPECT_EQ(PaperSpace_ComboSelection(), 0);
    EXPECT_FALSE(PaperSpace_ComboNotify(CTRLNOTIFY{XCN_BUTTONSTATE, 779, 0, 0}));
    // A layout item chosen opens its layout; any other item is not one.
    EXPECT_TRUE(Command_LayoutMenuItem(rlay, true, 3, true, 3));
    EXPECT_FALSE(Command_LayoutMenuItem(rlay, true, 3, false, 0));
    EXPECT_FALSE(Command_LayoutMenuItem(plat::FourCC("RPOV"), true, 1, true, 1));
    plat::ProcessPendingEvents();
}

TEST_F(Layouts, UndoInTheLayoutEditorTakesTheViewsBackWithTheirFrames) {
    PAPERSPACE& ps = PaperSpace;
    enterSheetWithFullPageView("A4", 1);  // one undo step: the full-page view
    ASSERT_EQ(ps.edit.iNbView, 1);
    LAYER* L = ps.edit.draft;
    // A second view from four selected nodes, given a name to know it by.
    Selection_Free(L);
    const float corners[4][2] = {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}};
    for (const auto& c : corners) ASSERT_TRUE(Node_Add2(L, c[0], c[1], 0, nullptr));
    Layout_CreateAView(&ps, 0);
    ASSERT_EQ(ps.edit.iNbView, 2);
    std::strcpy(ps.edit.pView[1].name, "second");
    ps.edit.pView[1].zoom = 2.5;
    const int frames = L->iNbObject;
    // The current view's frame deleted: one step that takes view and frame.
    ps.currentView = 0;
    Layout_DeleteAView(&ps);
    ASSERT_EQ(ps.edit.iNbView, 1);
    EXPECT_STREQ(ps.edit.pView[0].name, "second");
    EXPECT_EQ(L->iNbObject, frames - 1);

    const struct {
        bool undo;
        int views, objects;
        const char* lastName;
    } steps[] = {
        {true, 2, frames, "second"},  // the deleted view is back, in its place in the stack
        {true, 1, frames - 1, ""},    // the view from the selection goes with its frame
        {true, 0, 0, nullptr},        // the full-page view
        {false, 1, 1, ""},
        {false, 2, 2, "second"},
        {false, 1, 1, "second"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.undo ? "undo to " : "redo to ") + std::to_string(s.views) + " views");
        if (s.undo) UNDO_Undo(pUndoSystem, 1);
        else UNDO_Redo(pUndoSystem);
        L = ps.edit.draft;
        ASSERT_EQ(ps.edit.iNbView, s.views);
        EXPECT_EQ(L->iNbObject, s.objects);
        EXPECT_TRUE(ps.edit.flags & kLayoutModified);
        EXPECT_LT(ps.currentView, s.views);
        for (int v = 0; v < s.views; ++v) {
            char frame[40];
            View_FrameName(ps.edit.pView[v].number, frame);
            bool found = false;
            for (int o = 0; o < L->iNbObject; ++o) found = found || std::strcmp(L->pObject[o].szName, frame) == 0;
            EXPECT_TRUE(found) << frame;
        }
        if (s.lastName) {
            EXPECT_STREQ(ps.edit.pView[s.views - 1].name, s.lastName);
            if (*s.lastName) { EXPECT_DOUBLE_EQ(ps.edit.pView[s.views - 1].zoom, 2.5); }
        }
    }
    PaperSpace_ExitLayoutEditor(&ps);
    ASSERT_EQ(ps.layouts.size(), 1u);
    EXPECT_EQ(ps.layouts[0].iNbView, 1);
}

TEST_F(Layouts, ADeletedViewTakesItsFramesOwnNodesAndLeavesTheSheetsDrawing) {
    PAPERSPACE& ps = PaperSpace;
    enterSheetWithFullPageView("A4", 1);
    LAYER* L = ps.edit.draft;
    // A view from four selected nodes joined by lines, and a line of the sheet's drawing from one of its corners.
    Selection_Free(L);
    const int first = L->iNbNode;
    const float corners[4][2] = {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}};
    for (const auto& c : corners) ASSERT_TRUE(Node_Add2(L, c[0], c[1], 0, nullptr));
    for (int k = 0; k < 4; ++k) Vector_Add(L, first + k, first + (k + 1) % 4, 0, nullptr, 1, 0);
    Layout_CreateAView(&ps, 0);
    ASSERT_EQ(ps.edit.iNbView, 2);
    Selection_Free(L);
    ASSERT_TRUE(Node_Add2(L, 80, 80, 0, nullptr));
    Vector_Add(L, first + 2, L->iNbNode - 1, 0, nullptr, 1, 0);
    Selection_Free(L);
    const int nodes = L->iNbNode, vectors = L->iNbVector, objects = L->iNbObject;
    ps.currentView = 1;
    Layout_DeleteAView(&ps);
    ASSERT_EQ(ps.edit.iNbView, 1);
    EXPECT_EQ(L->iNbObject, objects - 1);
    // Three corners were only the frame's; the one the drawing's line leaves from stays, with that line.
    EXPECT_EQ(L->iNbNode, nodes - 3);
    EXPECT_EQ(L->iNbVector, 1);
    EXPECT_LT(L->iNbVector, vectors);
    bool lineKept = false;
    for (int i = 0; i < L->iNbVector; ++i) {
        const NODE &a = L->pNode[L->pVector[i].iNode1], &b = L->pNode[L->pVector[i].iNode2];
        lineKept = lineKept || (a.x == 50 && a.y == 50 && b.x == 80) || (b.x == 50 && b.y == 50 && a.x == 80);
    }
    EXPECT_TRUE(lineKept);
    // The full-page view keeps its frame whole.
    char frame[40];
    View_FrameName(ps.edit.pView[0].number, frame);
    int full = -1;
    for (int o = 0; o < L->iNbObject; ++o)
        if (std::strcmp(L->pObject[o].szName, frame) == 0) full = o;
    ASSERT_GE(full, 0);
    EXPECT_EQ(L->pObject[full].iNbNode, 4);
    for (int k = 0; k < L->pObject[full].iNbNode; ++k) EXPECT_LT(L->pObject[full].pNodeList[k], L->iNbNode);
    // One undo step gives the view, its frame and its nodes back.
    UNDO_Undo(pUndoSystem, 1);
    L = ps.edit.draft;
    EXPECT_EQ(ps.edit.iNbView, 2);
    EXPECT_EQ(L->iNbNode, nodes);
    EXPECT_EQ(L->iNbObject, objects);
    PaperSpace_ExitLayoutEditor(&ps);
}

TEST_F(Layouts, ANewLayoutIsListedInTheCombosFromItsDialogsOkNotOnlyOnceStored) {
    PAPERSPACE& ps = PaperSpace;
    // A main window that passes the toolkit's notifications to the combos' owners, as the shell's does.
    HWND main = plat::CreateWindow(plat::WindowClass::Document, {50, 50, 450, 350}, "main");
    DbInfoBar bar;
    bar.pfnEvent = [](plat::HandlerCall*, plat::Event& e, void*) {
        CommandMessage m;
        if (!GetCommandMessage(e, &m) || m.id != WM_XCONTROLNOTIFY) return plat::OSStatus(plat::eventNotHandledErr);
        const auto* n = reinterpret_cast<const CTRLNOTIFY*>(uintptr_t(m.param));
        return n && Main_OnNotify(hwndMain, *n) ? plat::OSStatus(plat::noErr) : plat::OSStatus(plat::eventNotHandledErr);
    };
    SetWindowDescriptor(main, DbInfoBar_Copy(&bar));
    hwndMain = main;
    static const char* typed;
    SetModalDialogResponder([](HWND d) {
        Edit_SetTextCtl(GrabCRef(d, plat::FourCC("PNam"), 0), typed);
        plat::PressControl(GrabCRef(d, typed ? kSigOK : kSigCancel, 0));
    });
    auto titles = [] {
        plat::Menu* m = plat::NewMenu();
        const int shown = PaperSpace_ComboMenu(m);
        std::vector<std::string> t;
        for (int k = 0; k < plat::MenuItemCount(m); ++k) t.push_back(plat::MenuItemAt(m, k).title);
        plat::DisposeMenu(m);
        return std::make_pair(t, shown);
    };
    using Titles = std::vector<std::string>;
    // The first layout of a document: the entry replaces the "no layout" item and is shown.
    typed = "Plans";
    ASSERT_EQ(Layout_CreateAndEditNew(&ps, 1), 1);
    ASSERT_TRUE(ps.inPaperSpace);
    EXPECT_EQ(titles(), std::make_pair(Titles{"Plans"}, 0));
    // The editor's own refresh of the combos keeps it shown; choosing it opens nothing more.
    PaperSpace_ComboNotify(CTRLNOTIFY{XCN_COMBOSETVALUE, 779, uint32_t(-1), 0});
    EXPECT_EQ(titles(), std::make_pair(Titles{"Plans"}, 0));
    plat::Menu* m = plat::NewMenu();
    PaperSpace_ComboMenu(m);
    EXPECT_EQ(plat::MenuItemAt(m, 0).command, 0u);
    plat::DisposeMenu(m);
    // Stored on leaving the editor: listed once, as a layout.
    PaperSpace_QuitLayoutEditor(&ps);
    ASSERT_FALSE(ps.inPaperSpace);
    ASSERT_EQ(ps.layouts.size(), 1u);
    EXPECT_EQ(titles(), std::make_pair(Titles{"Plans"}, 0));

    // After stored layouts and a folder: the new one comes last, and is shown.
    addLayout("Roof", 0, 1);
    DRAFTFOLDERS_Add(&ps, "Floors");
    DRAFTFOLDERS_AddLayoutNameToFolderIndexAtBegining(&ps, 0, "Roof");
    typed = "Sections";
    ASSERT_EQ(Layout_CreateAndEditNew(&ps, 1), 1);
    EXPECT_EQ(titles(), std::make_pair(Titles{"Floors", "Plans", "Sections"}, 2));
    // Stored, then another layout opened: the combos show that one.
    PaperSpace_QuitLayoutEditor(&ps);
    PaperSpace_EnterLayoutEditor(&ps, 0);
    EXPECT_EQ(titles(), std::make_pair(Titles{"Floors", "Plans", "Sections"}, 1));
    PaperSpace_QuitLayoutEditor(&ps);

    // A dialog cancelled lists nothing; a new layout deleted in the editor leaves the combos.
    typed = nullptr;
    EXPECT_EQ(Layout_CreateAndEditNew(&ps, 1), 2);
    EXPECT_EQ(titles().first, (Titles{"Floors", "Plans", "Sections"}));
    typed = "Scrap";
    ASSERT_EQ(Layout_CreateAndEditNew(&ps, 1), 1);
    EXPECT_EQ(titles().first, (Titles{"Floors", "Plans", "Sections", "Scrap"}));
    PaperSpace_DeleteCurrentLayout(&ps);
    plat::ProcessPendingEvents();
    if (ps.inPaperSpace) PaperSpace_ExitPaperSpace(&ps, 0);
    EXPECT_EQ(titles().first, (Titles{"Floors", "Plans", "Sections"}));
    SetModalDialogResponder({});
    hwndMain = nullptr;
    plat::DisposeWindow(main);
}
