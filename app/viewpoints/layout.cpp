/*
 * Keeps a document's layouts, each with its sheet, views and draft layer, and turns them into byte
 * blocks and back. Saving goes from PaperSpace_DocumentChunk through PaperSpace_FlattenLayouts to
 * the stored records; loading goes back from PaperSpace_TakeDocumentChunks and appends each layout
 * with PaperSpace_AddOrUpdateLayout. Draft layers live in a table of their own, which has to take
 * the place of the normal layer table while they are read or written, so that work stands between
 * PaperSpace_PushDraftTable and PaperSpace_PopDraftTable. The edit copy in a PAPERSPACE can share
 * its view array and draft layer with a stored layout, which deletion and renaming take into
 * account.
 */
#include "viewpoints/layout.h"
#include "viewpoints/folders.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "documents/byteorder.h"
#include "documents/docrecords.h"
#include "documents/natif.h"
#include "documents/povrecords.h"
#include "managers/objectmanager.h"
#include "model/bloc.h"
#include "model/heap.h"
#include "model/layer.h"
#include "shell/globals.h"
#include "platform/pdfdocs.h"
#include "platform/system.h"
#include "platform/text.h"
#include "view/clip.h"
#include "view/depthfilter.h"
#include "viewpoints/povrobot.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

PAPERSPACE PaperSpace;
// An empty range has its last slot one below its first, so loops over the draft layers run zero
// times. The count always equals last - first + 1, and creating or deleting a draft layer changes
// count and last together.
int iNbDraftLayer = 0, iFirstDraftLayer = LAYER_NBWORKING, iLastDraftLayer = LAYER_NBWORKING - 1;

namespace {

// Little-endian fields of a record's memory image (the order the byte-order tables start from).
template <typename T>
void put(uint8_t* at, T v) {
    // Copying the bytes avoids a misaligned access: fields are written at plain byte offsets into
    // a uint8_t buffer, which need not suit the alignment of a double.
    std::memcpy(at, &v, sizeof v);
}
template <typename T>
T get(const uint8_t* at) {
    T v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// A reader of a block that never goes past its end.
struct Cursor {
    const uint8_t* data;
    // at never exceeds size, so size - at cannot wrap below zero. A cursor set up at a later
    // position must start within the block for this to hold.
    size_t size, at = 0;
    // Once false it stays false, and each later read then gives 0 or null without moving. Callers
    // can therefore read several fields in a row and test ok once at the end.
    bool ok = true;
    uint32_t be32() {
        if (!ok || size - at < 4) return ok = false, 0;
        const uint32_t v = Endian_GetBE32(data + at);
        at += 4;
        return v;
    }
    // The pointer returned lies inside the block, so it is valid only as long as the block is.
    // Comparing n with the bytes left, and not at + n with size, keeps a huge n from overflowing
    // the sum.
    const uint8_t* take(size_t n) {
        if (!ok || size - at < n) return ok = false, nullptr;
        const uint8_t* p = data + at;
        at += n;
        return p;
    }
};

void appendBE32(std::vector<uint8_t>& out, uint32_t v) {
    const size_t at = out.size();
    out.resize(at + 4);
    Endian_PutBE32(out.data() + at, v);
}

void appendBytes(std::vector<uint8_t>& out, const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}

// Bytes 0 to 15 and 24 to 31 are not written here, so the buffer must arrive zeroed;
// Layout_ToStored clears the whole record first. The page format and print settings have no fixed
// size and go into blocks behind the record instead.
void printDataToMemory(const DOCUMENTPRINTDATA& d, uint8_t* m) {
    // 0 .. 15 run-time references: stored as zero.
    for (int k = 0; k < 4; ++k) put<int16_t>(m + 16 + 2 * k, d.sheet[k]);
    put<double>(m + 32, d.hRes);
    put<double>(m + 40, d.vRes);
    put<int32_t>(m + 48, d.firstPage);
    put<int32_t>(m + 52, d.lastPage);
    put<int32_t>(m + 56, d.minPage);
    put<int32_t>(m + 60, d.maxPage);
}

void printDataFromMemory(const uint8_t* m, DOCUMENTPRINTDATA* d) {
    for (int k = 0; k < 4; ++k) d->sheet[k] = get<int16_t>(m + 16 + 2 * k);
    d->hRes = get<double>(m + 32);
    d->vRes = get<double>(m + 40);
    d->firstPage = get<int32_t>(m + 48);
    d->lastPage = get<int32_t>(m + 52);
    d->minPage = get<int32_t>(m + 56);
    d->maxPage = get<int32_t>(m + 60);
}

}  // namespace

// The offsets are part of the stored format and must match Layout_SheetFromMemory. Eight doubles
// fill bytes 0 to 63, then come two integers, two doubles and the print data from 88. Inside a
// layout record, where the sheet starts at 304, hRes is therefore at 304 + 72 = 376.
void Layout_SheetToMemory(const LAYOUT_PAPERSHEET& s, uint8_t* m) {
    const double v[8] = {s.paperHeight, s.paperWidth, s.pageHeight, s.pageWidth,
                         s.marginTop,   s.marginLeft, s.marginBottom, s.marginRight};
    for (int k = 0; k < 8; ++k) put<double>(m + 8 * k, v[k]);
    put<int32_t>(m + 64, s.pagesX);
    put<int32_t>(m + 68, s.pagesY);
    put<double>(m + 72, s.hRes);
    put<double>(m + 80, s.vRes);
    printDataToMemory(s.print, m + 88);
}

void Layout_SheetFromMemory(const uint8_t* m, LAYOUT_PAPERSHEET* s) {
    // The order of this table must be the same as that of the values in Layout_SheetToMemory,
    // since both are matched by index only.
    double* v[8] = {&s->paperHeight, &s->paperWidth, &s->pageHeight, &s->pageWidth,
                    &s->marginTop,   &s->marginLeft, &s->marginBottom, &s->marginRight};
    for (int k = 0; k < 8; ++k) *v[k] = get<double>(m + 8 * k);
    s->pagesX = get<int32_t>(m + 64);
    s->pagesY = get<int32_t>(m + 68);
    s->hRes = get<double>(m + 72);
    s->vRes = get<double>(m + 80);
    printDataFromMemory(m + 88, &s->print);
}

namespace {

// The draft-layer slot of a layer, or -1.
int draftSlot(const LAYER* layer) {
    // Only slots of the draft range are searched, so a working layer gives -1 like null or an
    // unknown layer. Layout_DraftLayerDelete relies on this to leave such layers alone.
    if (!layer || !pDraftLayer) return -1;
    for (int s = iFirstDraftLayer; s <= iLastDraftLayer; ++s)
        if (pDraftLayer[s] == layer) return s;
    return -1;
}

// The draft table is made at start-up with working layers of its own (GLB_InitGlobals); a program part that runs
// without the start-up (a test) gets the same table on first use.
bool ensureDraftTable() {
    if (pDraftLayer) return true;
    // The first LAYER_NBWORKING slots belong to the working layers; draft layers are added behind
    // them, from slot LAYER_NBWORKING on.
    if (!AllocPtr2_(&pDraftLayer, 0, int(LAYER_NBWORKING * sizeof(LAYER*)))) return false;
    for (int i = 0; i < LAYER_NBWORKING; ++i) {
        LAYER* layer = static_cast<LAYER*>(AllocDDEPtr(int(sizeof(LAYER))));
        if (!layer) continue;
        layer->iSize = LAYER_STOREDSIZE;
        layer->iNum = 10000 + i;
        layer->screenBox[0] = INT32_MAX;
        pDraftLayer[i] = layer;
    }
    iNbDraftLayer = 0;
    iFirstDraftLayer = LAYER_NBWORKING;
    iLastDraftLayer = LAYER_NBWORKING - 1;
    return true;
}

// While the pending state says draft blocs are read, every layer of a bloc becomes a new draft layer.
LAYER* draftLayerForBloc(int32_t) { return Layout_CreateNewDraftLayer(-1); }

LAYER* readDraftBloc(const uint8_t* data, uint32_t size) {
    if (size == 0) return nullptr;
    // Copying into 32-bit integers gives the bloc the alignment that a position inside a byte
    // block may lack. The length is rounded up: 10 bytes need (10 + 3) / 4 = 3 integers.
    std::vector<int32_t> copy((size + 3) / 4);
    std::memcpy(copy.data(), data, size);
    BLOCPARAM param;
    std::memset(&param, 0, sizeof param);
    param.bloc = copy.data();
    param.blocSize = int32_t(size);
    param.keepObjectIdentity = 1;
    // New draft layers go to the end of the table, so the first one made from this bloc lands at
    // before + 1. With before = 11, slot 12 is kept, and slots 13 and up are deleted from the end,
    // which leaves slot 12 where it is.
    const int before = iLastDraftLayer;
    PaperSpace.pending = 1;
    // The hook is set only around this one conversion and taken out right after it, so that other
    // blocs do not turn into draft layers.
    Model_BlocLayerMaker = draftLayerForBloc;
    const int ok = Model_BlocToLayer(&param, nullptr, 1, 0, 1);
    Model_BlocLayerMaker = nullptr;
    PaperSpace.pending = 0;
    // The layout's draft layer is the first made from its bloc; any further layer of the bloc goes.
    LAYER* draft = iLastDraftLayer > before ? pDraftLayer[before + 1] : nullptr;
    while (iLastDraftLayer > before + 1) Layout_DraftLayerDelete(pDraftLayer[iLastDraftLayer]);
    // A conversion can fail after it has already made a layer. That layer is removed too, and the
    // caller gets null.
    if (!ok && draft) {
        Layout_DraftLayerDelete(draft);
        draft = nullptr;
    }
    return draft;
}

// The draft table must be in force when this runs, because the slot is an index into it. A layer
// that is not a draft layer gives an empty result, which is stored as a block of length 0.
std::vector<uint8_t> draftBloc(LAYER* draft) {
    std::vector<uint8_t> out;
    const int slot = draftSlot(draft);
    if (slot < 0) return out;
    const int first = iFirstLayer, last = iLastLayer;
    LAYER* cur = pLayerCur;
    // The range of layers is narrowed to the one slot, with that layer current and marked, so that
    // the general file-saving routine writes just this draft. Range and current layer are put back
    // before returning.
    iFirstLayer = iLastLayer = slot;
    pLayerCur = draft;
    draft->wFlags |= LAYER_MARKED;
    int32_t* bloc = nullptr;
    const int size = Model_LayerToBlocForFileSaving(&bloc, 0);
    if (size > 0 && bloc) appendBytes(out, bloc, size_t(size));
    if (bloc) AllocPtr2_(&bloc, 0, 0);
    draft->wFlags &= uint16_t(~LAYER_MARKED);
    iFirstLayer = first, iLastLayer = last;
    pLayerCur = cur;
    return out;
}

// An entry is the fixed record followed by four blocks, each with a big-endian length in front:
// page format, print settings, draft bloc and views. A part that is absent still gets its length
// of 0, since readers find the blocks by order alone. A change here must be made in
// readLayoutEntry and skipLayoutEntry as well.
void appendLayoutEntry(LAYOUT& l, std::vector<uint8_t>& out) {
    uint8_t rec[kLayoutStoredSize];
    Layout_ToStored(l, rec);
    appendBytes(out, rec, sizeof rec);
    const DOCUMENTPRINTDATA& d = l.sheet.print;
    const std::vector<uint8_t> format = d.hasFormat ? plat::FlattenPageFormat(d.format) : std::vector<uint8_t>();
    appendBE32(out, uint32_t(format.size()));
    appendBytes(out, format.data(), format.size());
    const std::vector<uint8_t> settings =
        d.hasSettings ? plat::FlattenPrintSettings(d.settings) : std::vector<uint8_t>();
    appendBE32(out, uint32_t(settings.size()));
    appendBytes(out, settings.data(), settings.size());
    const std::vector<uint8_t> bloc = draftBloc(l.draft);
    appendBE32(out, uint32_t(bloc.size()));
    appendBytes(out, bloc.data(), bloc.size());
    uint32_t size = 0;
    uint8_t* views = nullptr;
    if (l.iNbView > 0 && Layout_FlattenViews(&l, &size, &views) && views) {
        appendBE32(out, size);
        appendBytes(out, views, size);
        AllocPtr2_(&views, 0, 0);
    } else {
        appendBE32(out, 0);
    }
}

// One entry of a flattened layouts block into a layout record with a draft layer of its own. False when the
// entry runs past the block.
bool readLayoutEntry(Cursor& c, LAYOUT* l) {
    const uint8_t* rec = c.take(kLayoutStoredSize);
    if (!rec) return false;
    Layout_FromStored(rec, l);
    // All four blocks are located before anything is built from them. A truncated entry thus fails
    // while the record owns no draft layer or view array, and there is nothing to release.
    const uint32_t l1 = c.be32();
    const uint8_t* format = c.take(l1);
    const uint32_t l2 = c.be32();
    const uint8_t* settings = c.take(l2);
    const uint32_t l3 = c.be32();
    const uint8_t* bloc = c.take(l3);
    const uint32_t l4 = c.be32();
    const uint8_t* views = c.take(l4);
    if (!c.ok) return false;
    DOCUMENTPRINTDATA& d = l->sheet.print;
    // A format or settings block that cannot be turned back only clears its flag; the layout
    // itself is still read.
    d.hasFormat = l1 && plat::UnflattenPageFormat(format, l1, &d.format);
    d.hasSettings = l2 && plat::UnflattenPrintSettings(settings, l2, &d.settings);
    l->draft = l3 ? readDraftBloc(bloc, l3) : nullptr;
    // A layout with no bloc, or with one that cannot be read, gets an empty draft layer to draw
    // on.
    if (!l->draft) l->draft = Layout_CreateNewDraftLayer(-1);
    l->pView = l4 ? Layout_UnFlattenViews(views, l4, &l->iNbView) : nullptr;
    // The count and the array go together: without an array the count must be 0, because loops
    // over the views trust the count.
    if (!l->pView) l->iNbView = 0;
    return true;
}

bool skipLayoutEntry(Cursor& c, const uint8_t** record) {
    *record = c.take(kLayoutStoredSize);
    // A failed be32 yields 0 and the following take fails too, so a damaged length ends the loop.
    for (int k = 0; k < 4 && c.ok; ++k) c.take(c.be32());
    return c.ok;
}

}  // namespace

bool View_IsImageKind(uint32_t kind) {
    // PDF is not in the list. VIEW_ReleaseRefs depends on that, as it treats a PDF view and an
    // image view differently.
    static const uint32_t kinds[] = {plat::FourCC(".bmp"), plat::FourCC(".gif"), plat::FourCC(".img"),
                                     plat::FourCC(".jp2"), plat::FourCC(".jpg"), plat::FourCC(".pic"),
                                     plat::FourCC(".png"), plat::FourCC(".tif")};
    return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

// Clearing the list drops the records only. Layouts that own views or draft layers have to go
// through Layout_DeleteAll before this is called.
void PaperSpace_InitPaperSpace(PAPERSPACE* ps) {
    if (!ps) return;
    ps->iSize = 572;
    ps->layouts.clear();
    ps->configuration = 1001;
    // With -1 no layout is chosen, and the next PaperSpace_AddOrUpdateLayout appends one. The
    // value -2 is different: it makes that function do nothing.
    ps->current = -1;
    ps->currentView = -1;
    ps->inPaperSpace = 0;
    ps->pending = 0;
    ps->transparency = nullptr;
    ps->windowHeight = -1.0f;
    ps->spare[0] = ps->spare[1] = ps->spare[2] = 0;
}

// ---- Stored forms.

void Layout_ToStored(const LAYOUT& l, uint8_t out[kLayoutStoredSize]) {
    // Zeroing first gives the gaps between the fields, such as bytes 260 to 271, a fixed content,
    // so equal layouts yield equal records.
    std::memset(out, 0, kLayoutStoredSize);
    put<int32_t>(out, int32_t(kLayoutStoredSize));
    std::memcpy(out + 4, l.name, 256);
    // The name field is 256 bytes from offset 4; its last byte is forced to zero so that a reader
    // finds an end even if the name fills the field.
    out[4 + 255] = 0;
    for (int k = 0; k < 4; ++k) put<int16_t>(out + 272 + 2 * k, l.reserved16[k]);
    for (int k = 0; k < 3; ++k) put<double>(out + 280 + 8 * k, l.reservedDouble[k]);
    Layout_SheetToMemory(l.sheet, out + 304);
    put<int32_t>(out + 460, l.iNbView);
    put<uint16_t>(out + 472, l.flags);
    std::memcpy(out + 474, l.reservedTail, sizeof l.reservedTail);
    // The byte order is changed last and in place, since the fields above are written in memory
    // order. Layout_FromStored does the same step first, on a copy, and so leaves the caller's
    // block unchanged.
    LAYOUT_LayoutConvertEndian(out);
}

// The target is overwritten with a fresh LAYOUT, so it must not own views or a draft layer at this
// point; their pointers would be lost.
void Layout_FromStored(const uint8_t in[kLayoutStoredSize], LAYOUT* l) {
    uint8_t m[kLayoutStoredSize];
    std::memcpy(m, in, sizeof m);
    LAYOUT_LayoutConvertEndian(m);
    *l = LAYOUT{};
    std::memcpy(l->name, m + 4, 256);
    l->name[255] = 0;
    for (int k = 0; k < 4; ++k) l->reserved16[k] = get<int16_t>(m + 272 + 2 * k);
    for (int k = 0; k < 3; ++k) l->reservedDouble[k] = get<double>(m + 280 + 8 * k);
    Layout_SheetFromMemory(m + 304, &l->sheet);
    // A page count of 0 or less in a record becomes 1, so later code can count on at least one
    // page each way.
    l->sheet.pagesX = std::max(1, l->sheet.pagesX);
    l->sheet.pagesY = std::max(1, l->sheet.pagesY);
    l->iNbView = 0;  // the views come from their own block
    l->flags = get<uint16_t>(m + 472);
    std::memcpy(l->reservedTail, m + 474, sizeof l->reservedTail);
}

// The alias, robot, file reference and loaded picture or PDF are not part of the record.
// Layout_FlattenViews writes the alias and robot behind it; the rest exists only while the program
// runs.
void View_ToStored(const VIEW& v, uint8_t out[kViewStoredSize]) {
    std::memset(out, 0, kViewStoredSize);
    put<int32_t>(out, int32_t(kViewStoredSize));
    put<uint32_t>(out + 4, v.kind);
    put<int32_t>(out + 8, v.number);
    out[12] = v.reserved, out[13] = v.notPrinted, out[14] = v.nameShown, out[15] = v.borderDrawn;
    for (int k = 0; k < 3; ++k) put<uint16_t>(out + 16 + 2 * k, v.background[k]);
    put<float>(out + 24, v.documentOpacity);
    put<float>(out + 28, v.backgroundOpacity);
    put<float>(out + 32, v.borderWidth);
    for (int k = 0; k < 3; ++k) put<uint16_t>(out + 36 + 2 * k, v.border[k]);
    std::memcpy(out + 128, v.name, 256);
    out[128 + 255] = 0;
    put<int32_t>(out + 392, v.pageCount);
    put<int32_t>(out + 396, v.page);
    put<double>(out + 400, v.zoom);
    put<double>(out + 408, v.panX);
    put<double>(out + 416, v.panY);
    put<double>(out + 424, v.rotation);
    put<int16_t>(out + 436, v.hRes);
    put<int16_t>(out + 438, v.vRes);
    std::memcpy(out + 440, v.reservedTail, sizeof v.reservedTail);
    LAYOUT_ViewConvertEndian(out);
}

// The size at offset 0 is not checked. The view comes back without alias, robot, file or picture,
// and the caller adds what its block holds.
void View_FromStored(const uint8_t in[kViewStoredSize], VIEW* v) {
    uint8_t m[kViewStoredSize];
    std::memcpy(m, in, sizeof m);
    LAYOUT_ViewConvertEndian(m);
    *v = VIEW{};
    v->kind = get<uint32_t>(m + 4);
    v->number = get<int32_t>(m + 8);
    v->reserved = m[12], v->notPrinted = m[13], v->nameShown = m[14], v->borderDrawn = m[15];
    for (int k = 0; k < 3; ++k) v->background[k] = get<uint16_t>(m + 16 + 2 * k);
    v->documentOpacity = get<float>(m + 24);
    v->backgroundOpacity = get<float>(m + 28);
    v->borderWidth = get<float>(m + 32);
    for (int k = 0; k < 3; ++k) v->border[k] = get<uint16_t>(m + 36 + 2 * k);
    std::memcpy(v->name, m + 128, 256);
    v->name[255] = 0;
    v->pageCount = get<int32_t>(m + 392);
    v->page = get<int32_t>(m + 396);
    v->zoom = get<double>(m + 400);
    v->panX = get<double>(m + 408);
    v->panY = get<double>(m + 416);
    v->rotation = get<double>(m + 424);
    v->hRes = get<int16_t>(m + 436);
    v->vRes = get<int16_t>(m + 438);
    std::memcpy(v->reservedTail, m + 440, sizeof v->reservedTail);
}

// ---- Flattened views.

int Layout_FlattenViews(const LAYOUT* layout, uint32_t* size, uint8_t** block) {
    if (!layout) return 0;
    // The header takes 8 bytes, and each view 468: its record plus three 4-byte lengths, for
    // record, alias and robot. Two views, one with an alias of 100 bytes, need 8 + 936 + 100 =
    // 1044. The sum is kept in 64 bits so that it can be checked against INT32_MAX before it is
    // narrowed.
    uint64_t total = 8 + uint64_t(468) * uint32_t(std::max(0, layout->iNbView));
    for (int i = 0; i < layout->iNbView; ++i) {
        const VIEW& v = layout->pView[i];
        if (v.alias) total += uint32_t(_msize(v.alias));
        if (v.robot) total += uint32_t(_msize(v.robot));
    }
    if (total > uint64_t(INT32_MAX)) return 0;
    if (size) *size = uint32_t(total);
    // Without a block pointer the call only reports the size.
    if (!block) return 1;
    uint8_t* b = nullptr;
    if (!AllocPtr2_(&b, 0, int(total))) return 0;
    uint8_t* p = b;
    // The leading 1 is the version. It tells Layout_UnFlattenViews that each view has a robot
    // length after its alias.
    Endian_PutBE32(p, 1), p += 4;
    Endian_PutBE32(p, uint32_t(layout->iNbView)), p += 4;
    for (int i = 0; i < layout->iNbView; ++i) {
        const VIEW& v = layout->pView[i];
        Endian_PutBE32(p, kViewStoredSize), p += 4;
        View_ToStored(v, p), p += kViewStoredSize;
        const uint32_t a = v.alias ? uint32_t(_msize(v.alias)) : 0;
        Endian_PutBE32(p, a), p += 4;
        if (a) std::memcpy(p, v.alias, a), p += a;
        const uint32_t r = v.robot ? uint32_t(_msize(v.robot)) : 0;
        Endian_PutBE32(p, r), p += 4;
        if (r) {
            std::memcpy(p, v.robot, r);
            // The conversion works on the copy inside the block, so the view's own robot keeps its
            // byte order in memory.
            POVROBOT_Convert2BigIndian(p, r);
            p += r;
        }
    }
    *block = b;
    return 1;
}

// Returns an array the caller owns, or null with a count of 0 if the block is short, empty of
// views or memory runs out. No partial list is handed out.
VIEW* Layout_UnFlattenViews(const uint8_t* block, uint32_t size, int32_t* count) {
    if (count) *count = 0;
    if (!block) return nullptr;
    Cursor c{block, size};
    const uint32_t version = c.be32();
    const uint32_t n = c.be32();
    // The smallest possible view takes 464 bytes, the 468 of the current form less the robot
    // length that version 0 lacks. A count the block cannot hold is refused before memory is set
    // aside for it: 1000 bytes allow 2 views at most.
    if (!c.ok || n == 0 || n > size / 464) return nullptr;
    std::vector<VIEW> views(n);
    for (uint32_t i = 0; i < n && c.ok; ++i) {
        c.be32();  // the record size
        const uint8_t* rec = c.take(kViewStoredSize);
        if (!rec) break;
        View_FromStored(rec, &views[i]);
        const uint32_t a = c.be32();
        const uint8_t* alias = c.take(a);
        if (a && alias && (views[i].alias = static_cast<uint8_t*>(CloneMemoryBlock(alias, int(a)))) == nullptr)
            c.ok = false;
        if (version >= 1) {
            const uint32_t r = c.be32();
            const uint8_t* robot = c.take(r);
            // A robot that is not whole is left out: the view keeps its document without it.
            if (r && robot) views[i].robot = POVROBOT_FromFileBytes(robot, r);
        }
    }
    if (!c.ok) {
        // The views read so far already own aliases and robots, which the vector would not free by
        // itself.
        for (VIEW& v : views) VIEW_ReleaseRefs(&v, 1, 1);
        return nullptr;
    }
    VIEW* array = nullptr;
    if (!AllocPtr2_(&array, 0, int(n * sizeof(VIEW)))) {
        for (VIEW& v : views) VIEW_ReleaseRefs(&v, 1, 1);
        return nullptr;
    }
    // The bytewise copy hands the alias and robot pointers over to the array. The views in the
    // vector must not be released after this.
    std::memcpy(static_cast<void*>(array), views.data(), n * sizeof(VIEW));
    if (count) *count = int32_t(n);
    return array;
}

// ---- Flattened layouts.

std::vector<uint8_t> PaperSpace_FlattenLayouts(PAPERSPACE* ps) {
    std::vector<uint8_t> out;
    // No layouts gives no bytes at all, not a count of 0, and PaperSpace_DocumentChunk then leaves
    // its payload empty as well.
    if (!ps || ps->layouts.empty()) return out;
    PaperSpace_PushDraftTable();
    appendBE32(out, uint32_t(ps->layouts.size()));
    for (LAYOUT& l : ps->layouts) appendLayoutEntry(l, out);
    PaperSpace_PopDraftTable();
    return out;
}

int PaperSpace_UnFlattenLayouts(PAPERSPACE* ps, const uint8_t* block, size_t size) {
    if (!ps) return 0;
    PaperSpace_PushDraftTable();
    // The old layouts go before the block is looked at, so a bad block also leaves them deleted.
    // Entries read before a failure stay in the list, and the result is then 0.
    Layout_DeleteAll(ps);
    Cursor c{block, block ? size : 0};
    const uint32_t n = c.be32();
    bool ok = c.ok;
    for (uint32_t i = 0; ok && i < n; ++i) {
        LAYOUT l;
        if (!readLayoutEntry(c, &l)) {
            ok = false;
            break;
        }
        // PaperSpace_AddOrUpdateLayout makes the layout it adds current. Without this reset the
        // second entry would replace the first.
        ps->current = -1;
        PaperSpace_AddOrUpdateLayout(ps, &l, 0);
    }
    PaperSpace_PopDraftTable();
    return ok ? 1 : 0;
}

std::vector<std::string> PaperSpace_ExtractLayoutNamesFromFlattenedBlock(const uint8_t* block, size_t size) {
    std::vector<std::string> names;
    Cursor c{block, block ? size : 0};
    const uint32_t n = c.be32();
    for (uint32_t i = 0; c.ok && i < n; ++i) {
        const uint8_t* rec = nullptr;
        // A damaged entry ends the search, and the names found up to there are still returned.
        if (!skipLayoutEntry(c, &rec)) break;
        char name[256];
        std::memcpy(name, rec + 4, 255);
        name[255] = 0;
        names.emplace_back(name);
    }
    return names;
}

int Layout_ExtractLayoutFromFlattenedBlock(const char* name, const uint8_t* block, size_t size) {
    if (!name) return 0;
    Cursor c{block, block ? size : 0};
    const uint32_t n = c.be32();
    for (uint32_t i = 0; c.ok && i < n; ++i) {
        // The start is kept because skipLayoutEntry moves past the whole entry. Once the name
        // matches, a second cursor reads the same entry again from here.
        const size_t start = c.at;
        const uint8_t* rec = nullptr;
        if (!skipLayoutEntry(c, &rec)) return 0;
        char stored[256];
        std::memcpy(stored, rec + 4, 255);
        stored[255] = 0;
        // Names are compared byte by byte, and the first match ends the search. Only this one
        // layout is added to PaperSpace; those already there stay.
        if (std::strcmp(stored, name) != 0) continue;
        Cursor entry{block, size, start};
        PaperSpace_PushDraftTable();
        LAYOUT l;
        const bool ok = readLayoutEntry(entry, &l);
        if (ok) {
            PaperSpace.current = -1;
            PaperSpace_AddOrUpdateLayout(&PaperSpace, &l, 0);
        }
        PaperSpace_PopDraftTable();
        return ok ? 1 : 0;
    }
    return 0;
}

// ---- Document chunks.

bool PaperSpace_IsDocumentChunk(uint32_t tag) { return tag == natif_tag::PSPA || tag == natif_tag::DFTF; }

// An empty result means there is nothing to store under that tag. For DFTF the count is written
// even with no folders, so its payload has at least 4 bytes.
std::vector<uint8_t> PaperSpace_DocumentChunk(uint32_t tag) {
    std::vector<uint8_t> p;
    if (tag == natif_tag::PSPA) {
        // The layouts being edited are the document's as they stand.
        if (PaperSpace.inPaperSpace && PaperSpace.current != -2)
            PaperSpace_AddOrUpdateLayout(&PaperSpace, &PaperSpace.edit, 0);
        const std::vector<uint8_t> block = PaperSpace_FlattenLayouts(&PaperSpace);
        if (block.empty()) return p;
        appendBE32(p, uint32_t(block.size()));
        appendBytes(p, block.data(), block.size());
        return p;
    }
    if (tag == natif_tag::DFTF) {
        appendBE32(p, uint32_t(PaperSpace.folders.size()));
        for (const LAYOUTFOLDER& f : PaperSpace.folders) {
            const size_t at = p.size();
            // Each folder takes a 284-byte header and 256 bytes for each name: two names make 284
            // + 512 = 796. The pointer r is taken after the resize, since growing the vector can
            // move it.
            p.resize(at + 284 + f.names.size() * 256, 0);
            uint8_t* r = p.data() + at;
            std::memcpy(r, &f.state, 4);
            std::memcpy(r + 4, f.name, 256);
            r[4 + 255] = 0;
            r[260] = f.open;
            std::memcpy(r + 261, f.spare, 3);
            std::memcpy(r + 264, f.words, sizeof f.words);
            const uint32_t count = uint32_t(f.names.size());
            std::memcpy(r + 276, &count, 4);
            // Only the header changes its byte order, count included, so the count has to be in
            // place before this call. The names are plain bytes and follow as they are.
            LAYOUTF_ConvertEndian(r);
            for (size_t k = 0; k < f.names.size(); ++k) std::memcpy(r + 284 + 256 * k, f.names[k].data(), 256);
        }
    }
    return p;
}

// Chunks of the two layout tags are read and removed from the list, even if their content is
// damaged; others stay for the caller.
void PaperSpace_TakeDocumentChunks(std::vector<HELDCHUNK>& held) {
    for (auto it = held.begin(); it != held.end();) {
        if (!PaperSpace_IsDocumentChunk(it->tag)) {
            ++it;
            continue;
        }
        const std::vector<uint8_t>& p = it->payload;
        if (it->tag == natif_tag::PSPA) {
            if (p.size() >= 4) {
                const uint32_t b = Endian_GetBE32(p.data());
                // The stated length is cut to what the payload really holds, so a wrong length
                // cannot lead the reader past its end.
                PaperSpace_UnFlattenLayouts(&PaperSpace, p.data() + 4, std::min<size_t>(b, p.size() - 4));
                Layout_CheckMEPNames(&PaperSpace);
            }
        } else {
            Cursor c{p.data(), p.size()};
            const uint32_t n = c.be32();
            std::vector<LAYOUTFOLDER> folders;
            for (uint32_t i = 0; c.ok && i < n; ++i) {
                const uint8_t* stored = c.take(284);
                if (!stored) break;
                uint8_t r[284];
                std::memcpy(r, stored, sizeof r);
                LAYOUTF_ConvertEndian(r);
                LAYOUTFOLDER f;
                std::memcpy(&f.state, r, 4);
                std::memcpy(f.name, r + 4, 256);
                f.name[255] = 0;
                f.open = r[260];
                std::memcpy(f.spare, r + 261, 3);
                std::memcpy(f.words, r + 264, sizeof f.words);
                uint32_t count;
                std::memcpy(&count, r + 276, 4);
                // The count is compared by division, because count * 256 could overflow where
                // size_t has 32 bits. Names beyond the payload make the whole chunk fail.
                const uint8_t* names = count <= (p.size() - c.at) / 256 ? c.take(size_t(count) * 256) : nullptr;
                if (!names) {
                    c.ok = false;
                    break;
                }
                f.names.resize(count);
                for (uint32_t k = 0; k < count; ++k) {
                    std::memcpy(f.names[k].data(), names + 256 * k, 256);
                    f.names[k][255] = 0;
                }
                folders.push_back(std::move(f));
            }
            // The folders are replaced only when each one could be read; otherwise the present
            // list stays as it was.
            if (c.ok) PaperSpace.folders = std::move(folders);
        }
        // The payload is used by reference above, so the chunk may be erased only now.
        it = held.erase(it);
    }
}

void PaperSpace_ResetDocument() {
    if (!PaperSpace.layouts.empty()) {
        PaperSpace_PushDraftTable();
        Layout_DeleteAll(&PaperSpace);
        PaperSpace_PopDraftTable();
    }
    PaperSpace.folders.clear();
    PaperSpace.current = -1;
    PaperSpace.currentView = -1;
}

// ---- Draft layers.

void PaperSpace_PutDraftTableInForce() {
    // If the table cannot be made, the layer table in force stays unchanged.
    if (!ensureDraftTable()) return;
    pLayer = pDraftLayer;
    iNbLayer = iNbDraftLayer;
    iFirstLayer = iFirstDraftLayer;
    iLastLayer = iLastDraftLayer;
    iLayerAction = LAYERACTION_CURRENT;
}

// The present drawing state is saved before the draft table replaces it. Each call needs one
// PaperSpace_PopDraftTable, on paths that fail too.
void PaperSpace_PushDraftTable() {
    UTIL_SavDrawParam(0);
    PaperSpace_PutDraftTableInForce();
}

void PaperSpace_PopDraftTable() { UTIL_SavDrawParam(1); }

// A negative number asks for the lowest free one: with 0, 1 and 3 in use it gives 2. A number
// passed in is checked against LAYER_MAXNUM but not against those in use. Returns null if no
// number or memory is left.
LAYER* Layout_CreateNewDraftLayer(int number) {
    if (!ensureDraftTable()) return nullptr;
    if (number < 0) {
        for (int n = 0; n <= LAYER_MAXNUM && number < 0; ++n) {
            bool used = false;
            for (int s = iFirstDraftLayer; s <= iLastDraftLayer && !used; ++s)
                used = pDraftLayer[s] && pDraftLayer[s]->iNum == n;
            if (!used) number = n;
        }
        if (number < 0) {
            Sound(1);
            return nullptr;
        }
    }
    if (number > LAYER_MAXNUM) {
        Sound(1);
        return nullptr;
    }
    LAYER* layer = nullptr;
    if (!AllocPtr2_(&layer, 0, int(sizeof(LAYER)))) return nullptr;
    const int slots = iLastDraftLayer + 1;
    // This has to be known before the table grows, because growing can move it. pLayer would then
    // still point at the old place, so the table is put in force again at the end.
    const bool inForce = pLayer == pDraftLayer;
    // The layer is allocated before the table grows, so either failure leaves the table and its
    // counts as they were.
    if (!AllocPtr2_(&pDraftLayer, slots * int(sizeof(LAYER*)), (slots + 1) * int(sizeof(LAYER*)))) {
        AllocPtr2_(&layer, 0, 0);
        return nullptr;
    }
    ++iNbDraftLayer;
    ++iLastDraftLayer;
    pDraftLayer[iLastDraftLayer] = layer;
    layer->iSize = LAYER_STOREDSIZE;
    layer->iNum = number;
    std::snprintf(layer->szName, LAYER_NAMELEN, "DraftLayer %u", unsigned(number));
    layer->wFlags = uint16_t((layer->wFlags | 0x0001 | 0x0400) & ~(0x0002 | 0x0200));
    // Icons are laid out twenty to a row, 23 apart across and 20 apart down. Number 45 gets x = 5
    // * 23 = 115 and y = -(2 * 20) = -40.
    layer->iIconX = (number % 20) * 23;
    layer->iIconY = -(number / 20) * 20;
    layer->iColor = 0;
    layer->iPenWidth = 1;
    layer->iThickness = 25;
    layer->flAngle = 1.309f;
    layer->iViewKind = 1;
    layer->screenBox[0] = INT32_MAX;
    if (inForce) PaperSpace_PutDraftTableInForce();
    return layer;
}

// Null or a layer outside the draft range does nothing, so callers need not test first. Draft
// layers behind the deleted one move down a slot, and slot numbers kept from before no longer fit
// them.
void Layout_DraftLayerDelete(LAYER* layer) {
    const int slot = draftSlot(layer);
    if (slot < 0) return;
    const bool inForce = pLayer == pDraftLayer;
    if (pLayerCur == layer) pLayerCur = nullptr;
    LAY_HandleDispose(layer);
    AllocPtr2_(&layer, 0, 0);
    if (inForce) Model_DisposePriorityList();  // it names its layers by their slots, which the next ones leave
    for (int s = slot; s < iLastDraftLayer; ++s) pDraftLayer[s] = pDraftLayer[s + 1];
    const int slots = iLastDraftLayer + 1;
    --iNbDraftLayer;
    --iLastDraftLayer;
    AllocPtr2_(&pDraftLayer, slots * int(sizeof(LAYER*)), (slots - 1) * int(sizeof(LAYER*)));
    if (inForce) PaperSpace_PutDraftTableInForce();
}

// ---- Layouts and views.

void PaperSpace_AddOrUpdateLayout(PAPERSPACE* ps, const LAYOUT* layout, uint8_t notify) {
    // Copies the layout into the current place, or appends it if current names none: with 3
    // layouts and current = 5 it becomes index 3, and current changes to 3. The copy takes over
    // the pointers to views and draft layer, not their content. A replaced record is overwritten
    // without releasing anything, so its old pointers are the caller's concern.
    if (!ps || !layout || ps->current == -2) return;
    LAYOUT copy = *layout;
    copy.flags &= uint16_t(~kLayoutModified);
    copy.printSession = nullptr;
    if (ps->current < 0 || ps->current >= int(ps->layouts.size())) {
        ps->layouts.push_back(copy);
        ps->current = int(ps->layouts.size()) - 1;
    } else {
        ps->layouts[size_t(ps->current)] = copy;
    }
    // When the edit copy is itself the source, only its modified flag is cleared; its print
    // session, which the stored copy drops, stays.
    if (&ps->edit != layout) ps->edit = ps->layouts[size_t(ps->current)];
    else ps->edit.flags &= uint16_t(~kLayoutModified);
    if (notify) XControl_Notify(XCN_COMBOSETVALUE, 779, ps->current, 0);
}

// Frees what the view refers to, not the view. For a PDF the cached image can be kept with
// releaseCachedImage = 0; for an image kind the picture goes in any case.
void VIEW_ReleaseRefs(VIEW* v, uint8_t releaseRobot, uint8_t releaseCachedImage) {
    if (!v) return;
    if (v->alias) AllocPtr2_(&v->alias, 0, 0);
    if (releaseRobot && v->robot) AllocPtr2_(&v->robot, 0, 0);
    if (v->kind == kViewPdf) {
        plat::ReleasePdfDocument(v->pdf);
        v->pdf = nullptr;
        if (releaseCachedImage) {
            plat::DisposePixelMap(v->image);
            v->image = nullptr;
        }
    } else if (View_IsImageKind(v->kind)) {
        plat::DisposePixelMap(v->image);
        v->image = nullptr;
    }
}

void VIEW_DeleteAll(LAYOUT* layout) {
    if (!layout || !layout->pView) return;
    for (int i = 0; i < layout->iNbView; ++i) VIEW_ReleaseRefs(&layout->pView[i], 1, 1);
    AllocPtr2_(&layout->pView, 0, 0);
    // Reached only if there was a view array, so a layout without views is not marked as modified.
    layout->flags |= kLayoutModified;
    layout->iNbView = 0;
}

void Layout_Delete(PAPERSPACE* ps, int index) {
    if (!ps || index < 0 || index >= int(ps->layouts.size())) return;
    LAYOUT& l = ps->layouts[size_t(index)];
    // Decided before anything is released, since VIEW_DeleteAll sets the layout's pointer to null
    // and the comparison would then fail.
    const bool shared = (l.pView && ps->edit.pView == l.pView) || (l.draft && ps->edit.draft == l.draft);
    VIEW_DeleteAll(&l);
    Layout_DraftLayerDelete(l.draft);
    l.draft = nullptr;
    int position = 0;
    const int folder = DRAFTFOLDERS_IsLayoutInAFolder(ps, &l, &position);
    if (folder >= 0) DRAFTFOLDERS_RemoveLayoutNameFromFolderIndex(ps, folder, l.name);
    if (shared) {
        // The edit copy must not keep what was just released.
        ps->edit.pView = nullptr;
        ps->edit.iNbView = 0;
        ps->edit.draft = nullptr;
    }
    // This comes last because l refers into the list and its name is needed for the folder.
    // ps->current is not adjusted, so callers that keep using it have to set it.
    ps->layouts.erase(ps->layouts.begin() + index);
}

void Layout_DeleteAll(PAPERSPACE* ps) {
    if (!ps) return;
    while (!ps->layouts.empty()) Layout_Delete(ps, 0);
}

// Margins, paper size and print data keep their values. If views are deleted, the layout is also
// marked as modified.
void Layout_Clear(LAYOUT* l) {
    if (!l) return;
    std::memset(l->name, 0, sizeof l->name);
    l->window = nullptr;
    l->sheet.pagesX = l->sheet.pagesY = 1;
    l->sheet.hRes = l->sheet.vRes = 300.0;
    Layout_DraftLayerDelete(l->draft);
    l->draft = nullptr;
    VIEW_DeleteAll(l);
}

// The number is padded to three digits: 7 gives ViewPort-007, and 1234 stays ViewPort-1234.
void View_FrameName(int number, char out[40]) { std::snprintf(out, 40, "ViewPort-%.3i", number); }

// Gives the lowest number no view uses, so the number of a deleted view is taken again. Numbers
// run from 0 to kLayoutViewNumbers - 1; -1 means all are in use.
int View_FreeNumber(const LAYOUT* layout) {
    if (!layout) return -1;
    for (int n = 0; n < kLayoutViewNumbers; ++n) {
        bool used = false;
        for (int i = 0; i < layout->iNbView && !used; ++i) used = layout->pView[i].number == n;
        if (!used) return n;
    }
    return -1;
}

// A full layout is reported to the user here with a sound and a message, so callers should not add
// a message of their own.
int Layout_CanTakeAView(const LAYOUT* layout) {
    if (!layout) return 0;
    if (View_FreeNumber(layout) >= 0) return 1;
    Sound(2);
    const std::string text = "This layout already has " + std::to_string(kLayoutViewNumbers) +
                             " views, each view number is in use. Delete a view to make room for a new one.";
    MessageBox(hwndMain, text.c_str(), "Views of the Layout", MB_ONEBUTTON);
    return 0;
}

// Returns the index in the array, which can differ from the view's number, or -1. Growing the
// array can move it, so pointers into it held elsewhere, as in another copy of the layout, no
// longer hold.
int VIEW_Create(LAYOUT* layout) {
    if (!layout || !Layout_CanTakeAView(layout)) return -1;
    const int number = View_FreeNumber(layout);
    const int count = layout->iNbView;
    if (!AllocPtr2_(&layout->pView, count * int(sizeof(VIEW)), (count + 1) * int(sizeof(VIEW)))) return -1;
    layout->pView[count] = VIEW{};
    layout->pView[count].number = number;
    layout->iNbView = count + 1;
    layout->flags |= kLayoutModified;
    return count;
}

std::string Layout_StripName(const std::string& typed) {
    // The cut to the longest allowed name comes first, so that a space left at its end by the cut
    // is trimmed too. It also means that leading spaces count towards the limit.
    std::string s = plat::CutUtf8(typed, size_t(kLayoutNameMax));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    size_t lead = 0;
    while (lead < s.size() && s[lead] == ' ') ++lead;
    s.erase(0, lead);
    POVROBOT_StripName(s.data());
    return s;
}

std::string Layout_FileSafeName(const char* name) {
    std::string s = name ? plat::StoredFieldToUtf8(name, size_t(kLayoutNameMax) + 1) : std::string();
    std::replace(s.begin(), s.end(), '/', '-');
    std::replace(s.begin(), s.end(), ':', '-');
    // Each pass makes the string one character shorter, so the loop ends. For example "../a:b" is
    // "..-a-b" at this point and becomes "--a-b".
    for (size_t at; (at = s.find("..")) != std::string::npos;) s.replace(at, 2, "-");
    while (!s.empty() && s.front() == '.') s.erase(0, 1);
    // A name made up of a single dot, or an empty or null one, ends up empty and gets this
    // fallback.
    if (s.empty()) s = "Layout";
    return s;
}

// Returns an index, so the first layout gives 0 and a hit has to be tested with >= 0. Case is
// ignored, unlike in DRAFTFOLDERS_GetLAYOUTIndexFromLAYOUTName.
int Layout_NameExists(const PAPERSPACE* ps, const std::string& nameUtf8) {
    if (!ps) return -1;
    for (size_t i = 0; i < ps->layouts.size(); ++i)
        if (plat::SameTextIgnoringCase(plat::StoredFieldToUtf8(ps->layouts[i].name), nameUtf8)) return int(i);
    return -1;
}

// Replaces one byte by another, so the length of a name does not change. It runs after layouts are
// loaded from a document.
void Layout_CheckMEPNames(PAPERSPACE* ps) {
    if (!ps) return;
    for (LAYOUT& l : ps->layouts) std::replace(std::begin(l.name), std::end(l.name), ':', '-');
}

// ---- Aliases: "VRAL", version 1, the absolute path and the path relative to the document's folder, each a
// big-endian length and UTF-8 bytes.

std::vector<uint8_t> View_MakeAlias(const char* path) {
    std::vector<uint8_t> a;
    if (!path || !*path) return a;
    appendBytes(a, "VRAL", 4);
    appendBE32(a, 1);
    const std::string abs(path);
    appendBE32(a, uint32_t(abs.size()));
    appendBytes(a, abs.data(), abs.size());
    std::string rel;
    FSRef folder{};
    if (FILE_GetCurrentDocumentParentFolderRef(&folder)) {
        std::string base(folder.path);
        // The closing slash keeps a folder from matching one whose name only starts the same:
        // /docs must not match /docsold/a.png. With /docs/img/a.png the relative part is
        // img/a.png.
        if (!base.empty() && base.back() != '/') base += '/';
        if (abs.compare(0, base.size(), base) == 0) rel = abs.substr(base.size());
    }
    appendBE32(a, uint32_t(rel.size()));
    appendBytes(a, rel.data(), rel.size());
    return a;
}

// The absolute path is tried first, then the relative one against the present document's folder. A
// document moved together with its pictures is thus still resolved. Bytes behind the two paths are
// ignored.
bool View_ResolveAlias(const uint8_t* alias, size_t size, FSRef* out) {
    Cursor c{alias, alias ? size : 0};
    const uint8_t* magic = c.take(4);
    if (!magic || std::memcmp(magic, "VRAL", 4) != 0 || c.be32() != 1) return false;
    const uint32_t la = c.be32();
    const uint8_t* abs = c.take(la);
    const uint32_t lr = c.be32();
    const uint8_t* rel = c.take(lr);
    if (!c.ok) return false;
    const std::string absolute(reinterpret_cast<const char*>(abs), la);
    if (!absolute.empty() && UTIL_PathNameToFSRef(absolute.c_str(), out)) return true;
    FSRef folder{};
    if (lr && FILE_GetCurrentDocumentParentFolderRef(&folder)) {
        std::string p(folder.path);
        if (!p.empty() && p.back() != '/') p += '/';
        p.append(reinterpret_cast<const char*>(rel), lr);
        if (UTIL_PathNameToFSRef(p.c_str(), out)) return true;
    }
    return false;
}

// The view gets its own copy of the bytes. An empty alias just removes the old one.
void View_SetAlias(VIEW* v, const std::vector<uint8_t>& alias) {
    if (!v) return;
    if (v->alias) AllocPtr2_(&v->alias, 0, 0);
    if (!alias.empty()) v->alias = static_cast<uint8_t*>(CloneMemoryBlock(alias.data(), int(alias.size())));
}

void Layout_RenameImageinAllViews(const char* oldName, const char* newName, const FSRef* file) {
    if (!oldName || !newName || !file || !file->path[0]) return;
    const std::string now = file->path;
    const size_t slash = now.rfind('/');
    // Before the rename the file stood in the same folder under its old name: its bytes, or an old record's Mac
    // Roman spelling of it.
    const std::string folder = slash == std::string::npos ? std::string() : now.substr(0, slash + 1);
    const std::string before = folder + oldName, beforeOld = folder + UTIL_MacRomanToUtf8(oldName);
    auto rename = [&](LAYOUT& l) {
        for (int i = 0; l.pView && i < l.iNbView; ++i) {
            VIEW& v = l.pView[i];
            if (!View_IsImageKind(v.kind) || std::strcmp(v.name, oldName) != 0) continue;
            // The same name can stand for files in different folders, so the path has to match
            // too. The new path is accepted as well, for a view whose file reference already
            // follows the rename.
            if (v.file.path != before && v.file.path != beforeOld && v.file.path != now) continue;
            std::memset(v.name, 0, sizeof v.name);
            std::strncpy(v.name, newName, kLayoutNameMax);
            UTIL_SetFSRef(&v.file, now);
            View_SetAlias(&v, View_MakeAlias(now.c_str()));
            l.flags |= kLayoutModified;
        }
    };
    for (LAYOUT& l : PaperSpace.layouts) rename(l);
    if (PaperSpace.inPaperSpace && PaperSpace.edit.pView != nullptr) {
        bool shared = false;
        for (const LAYOUT& l : PaperSpace.layouts) shared = shared || l.pView == PaperSpace.edit.pView;
        // An edit copy that shares its view array with a stored layout was already handled through
        // that layout; only an array of its own needs a pass.
        if (!shared) rename(PaperSpace.edit);
    }
}

// ---- Folders.

int DRAFTFOLDERS_IsLayoutInAFolder(const PAPERSPACE* ps, const LAYOUT* layout, int* position) {
    return ps && layout ? FOLDERS_Find(ps->folders, layout->name, position) : -1;
}

// Returns 1 only if the name was in that folder; a folder index out of range gives 0.
int DRAFTFOLDERS_RemoveLayoutNameFromFolderIndex(PAPERSPACE* ps, int folder, const char* name) {
    if (!ps || !name || folder < 0 || folder >= int(ps->folders.size())) return 0;
    return FOLDERS_Remove(ps->folders[size_t(folder)], name) ? 1 : 0;
}

int DRAFTFOLDERS_GetLAYOUTIndexFromLAYOUTName(const PAPERSPACE* ps, const char* name) {
    if (!ps || !name) return -1;
    // Both names are converted to UTF-8 before they are compared, so one name stored in two
    // encodings can match. Case counts here: "Plan" does not find "plan".
    const std::string wanted = plat::StoredFieldToUtf8(name, size_t(kLayoutNameMax) + 1);
    for (size_t i = 0; i < ps->layouts.size(); ++i)
        if (plat::StoredFieldToUtf8(ps->layouts[i].name) == wanted) return int(i);
    return -1;
}
