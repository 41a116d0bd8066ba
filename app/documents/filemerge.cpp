/*
 * Brings layers, layouts and blocks of another document into the open one, and rebuilds the open
 * document layer by layer under new numbers. Both ways start from the bytes of a native document:
 * the preparation checks them chunk by chunk and lists what they hold, and the later steps go back
 * to those bytes for the geometry. One dialog handler serves both dialogs through a FILEMERGEDATA.
 * In a merge it records choices and a result code, and the work follows once the modal run ends;
 * the reorganiser moves and undoes groups while its dialog is open. Working layer 0 holds the
 * preview in both, so it must be emptied when the dialog goes.
 */
#include "documents/filemerge.h"
#include "documents/fileclass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "documents/byteorder.h"
#include "documents/chunkio.h"
#include "documents/endian.h"
#include "documents/filecmds.h"
#include "documents/filestate.h"
#include "documents/natif.h"
#include "documents/natifreport.h"
#include "documents/povrecords.h"
#include "drawing/drawwin.h"
#include "drawing/editline.h"
#include "model/bloc.h"
#include "model/bloc_legacy.h"
#include "model/heap.h"
#include "model/hierarchy.h"
#include "model/layer.h"
#include "managers/desk.h"
#include "managers/objectbib.h"
#include "managers/objectbloctab.h"
#include "managers/objectmanager.h"
#include "dimensions/cotation.h"
#include "dimensions/cotstyle.h"
#include "panels/dimfonts.h"
#include "panels/linestyle.h"
#include "panels/palette.h"
#include "platform/alerts.h"
#include "platform/graphics.h"
#include "platform/interface.h"
#include "platform/text.h"
#include "platform/userpanes.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "view/check.h"
#include "view/extrema.h"
#include "view/names.h"
#include "view/objcheck.h"
#include "view/undo.h"
#include "windowing/window.h"
#include "windowing/dialog.h"
#include "managers/layerwin.h"
#include "platform/events.h"
#include "platform/system.h"
#include "windowing/drag.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"
#include "viewpoints/layout.h"
#include "windowing/messages.h"

using namespace natif_tag;

namespace {

// String-table entry used when no layer number is left; its parameter is filled with the text of
// the row, number included.
constexpr uint32_t kNoFreeLayerString = 1020;

// The first chunk of a tag after the document header; false when the document has none or ends short.
bool FindChunk(const std::vector<uint8_t>& doc, uint32_t tag, CHUNK* out)
{
    // The first Chunk_Next takes the document header, so a tag is compared with the chunks behind
    // it and never with the header itself.
    DOCSOURCE in{doc.data(), doc.size(), 0};
    CHUNK c;
    if (Chunk_Next(in, &c) != CHUNK_OK)
        return false;
    // Any status other than CHUNK_OK ends the search, so a clean end and a cut-off chunk both
    // answer false. A caller that must tell them apart has to walk the chunks itself, as
    // File_Merge_PrepareBytes does.
    while (Chunk_Next(in, &c) == CHUNK_OK)
        if (c.tag == tag) {
            *out = c;
            return true;
        }
    return false;
}

// The blocks of the document's "BLOC" chunks (each a big-endian size, then a stored desk object), in file order;
// a chunk that holds no block is passed over, an empty one ends them. The caller purges their payloads.
std::vector<DeskObject> DocumentBlocks(const std::vector<uint8_t>& doc)
{
    std::vector<DeskObject> out;
    DOCSOURCE in{doc.data(), doc.size(), 0};
    CHUNK c;
    if (Chunk_Next(in, &c) != CHUNK_OK)
        return out;
    while (Chunk_Next(in, &c) == CHUNK_OK) {
        if (c.tag != BLOC)
            continue;
        // Fewer than four bytes cannot hold the size word. Leaving here also keeps `c.length - 4`
        // below from wrapping around.
        if (c.length < 4)
            break;
        const uint32_t size = Endian_GetBE32(c.payload);
        DeskObject o;
        // The size is tested before the stored object is read, so the reader is never given more
        // bytes than the chunk has. With a chunk of 20 bytes, 16 are left after the size word: a
        // size of 16 is read, one of 17 is passed over.
        if (size > c.length - 4 || !ObjOnDesk_DeSerialize(c.payload + 4, size, &o))
            continue;
        // A kept block goes to the caller with its payload. A desk object of another kind is
        // released here, since the caller never sees it.
        if (o.kind == kDeskBLOK)
            out.push_back(o);
        else
            ObjOnDesk_PurgeBlocks(&o);
    }
    return out;
}

// The array reference takes a literal of exactly four characters plus its terminator, so a
// signature of the wrong length does not compile. The number tells controls of one signature
// apart: "List" 0 holds the layers, 1 the layouts and 2 the blocks.
ControlRef Ctl(HWND w, const char (&sig)[5], int number = 0) { return GrabCRef(w, plat::FourCC(sig), number); }

// The unit's display name, for the 'Conv' box.
const char* UnitName(int code) { return code >= 0 && code < 14 ? szWorldUnit[code] : "?"; }

// The six model checks of a layer, announced in the status bar; 1 when one of them found a fault.
int CheckLayer(LAYER* layer, int alert)
{
    // The table order is the order in which the checks run and in which their names appear in the
    // status bar.
    struct Check {
        const char* name;
        int (*run)(LAYER*, int, int, int);
    } const checks[] = {{"Layer Root", Model_CheckLayerRoot}, {"Nodes", Model_CheckNodes},
                        {"Vectors", Model_CheckVectors},      {"Facets", Model_CheckFacets},
                        {"Dimensions", Model_CheckCotations}, {"Objects", Model_CheckObjects}};
    int faults = 0;
    for (const Check& c : checks) {
        SBAR_Action(SBAR_SETTEXT, 3, c.name, 0, nullptr, 0, nullptr);
        // The call stands on the right of `|=`, so a fault found by one check does not stop the
        // later ones; they all run and the answer is 1 if one or more of them reported something.
        faults |= c.run(layer, 1, alert, 0) ? 1 : 0;
    }
    SBAR_Action(SBAR_SETTEXT, 3, "", 0, nullptr, 0, nullptr);
    return faults;
}

// Reads a stored bloc into the layer `target` (every section goes there).
int ReadBlocInto(const std::vector<uint8_t>& bloc, int revision, int targetNumber, int unitCode, bool objects)
{
    // Two 32-bit words are the least a bloc can be here; anything shorter is refused before memory
    // is taken.
    if (bloc.size() < 8)
        return 0;
    // The readers take a heap block of their own.
    int32_t* copy = nullptr;
    // The old and new sizes decide what the call does: from 0 to the bloc's size it allocates, and
    // the call with the two swapped, after the read, gives the block back.
    if (!AllocPtr2_(&copy, 0, int(bloc.size())))
        return 0;
    std::memcpy(copy, bloc.data(), bloc.size());
    BLOCPARAM param;
    std::memset(&param, 0, sizeof param);
    param.bloc = copy;
    param.blocSize = int32_t(bloc.size());
    // The parameter has the opposite sense of the argument: a merge passes `objects` true and so
    // skips nothing, while the layer preview passes false.
    param.skipObjects = objects ? 0 : 1;
    param.transform = 1;
    param.scale = XYZ{1, 1, 1};
    param.referenceNode = -1;
    param.unitCode = unitCode;
    // The upper 16 bits carry the target layer and the lower ones the selector for all source
    // layers. For target 12 the entry is 0x000C0000 combined with LAYERMAP_ALL. The map points at
    // this local, so it must not outlive the call.
    const uint32_t entry = (uint32_t(targetNumber) << 16) | LAYERMAP_ALL;
    LAYERMAP map{&entry, 1};
    // Blocs written up to revision 5 have a reader of their own, so the revision must be that of
    // the document the bloc came from, not that of the open one.
    const int ok = revision > 5 ? Model_BlocToLayer(&param, &map, 1, 0, 1) : Model_BlocToLayerAnte5(&param, &map, 1, 0, 1);
    // Released whatever the reader answered, before the result is looked at; any answer but 1
    // counts as a failure.
    AllocPtr2_(&copy, int(bloc.size()), 0);
    return ok == 1 ? 1 : 0;
}

// A layer that shows only what was added to `layer` after the first `vectors` vectors and `facets` facets.
LAYER AddedPart(const LAYER* layer, int vectors, int facets)
{
    // A shallow copy whose vector and facet pointers lead into the layer's own tables: recolouring
    // through it changes the real layer. With 100 vectors before and 130 now, it starts at vector
    // 100 and counts 30. It must not be disposed of, nor used after the layer's tables may have
    // moved. Plain fields such as the colour are separate copies.
    LAYER part = *layer;
    part.pVector = layer->pVector ? layer->pVector + vectors : nullptr;
    part.iNbVector = layer->iNbVector - vectors;
    part.pFacet = layer->pFacet ? layer->pFacet + facets : nullptr;
    part.iNbFacet = layer->iNbFacet - facets;
    part.pCrease = nullptr;  // the weights and spare fields stay with the layer's own tables
    part.pSpare = nullptr;
    return part;
}

// Whether a layer of another number has that stored name, the names compared as read.
bool NameUsedByAnother(const char* name, int number)
{
    // Both sides are compared in their converted form, so two stored spellings that read the same
    // count as a clash.
    const std::string shown = plat::StoredNameToUtf8(name);
    // Slots may be null. The layer of the given number is left out, or a layer would clash with
    // the name it already bears.
    for (int s = iFirstLayer; s <= iLastLayer; ++s)
        if (pLayer[s] && pLayer[s]->iNum != number && LAY_NameUtf8(pLayer[s]) == shown)
            return true;
    return false;
}

// The names and layer numbers of the document's combinations.
std::vector<FILEMERGEDATA::COMBINATION> Combinations(const CHUNK& c)
{
    std::vector<FILEMERGEDATA::COMBINATION> out;
    std::vector<COMBINAISON> read;
    // The payload is checked before the reader sees it; if either refuses, the result is empty and
    // the popup gets no combinations.
    if (!Natif_CheckPayload(LYCB, c.payload, c.length, 8, 0) || !Combinaison_ReadChunk(c.payload, c.length, &read))
        return out;
    for (const COMBINAISON& r : read) {
        FILEMERGEDATA::COMBINATION comb;
        comb.name = r.name;
        comb.layers = r.layers;
        out.push_back(std::move(comb));
    }
    return out;
}

// The stored layer headers of an "LYDT" chunk, converted (none when its count is 0, has its top bit set or does
// not fit the chunk).
std::vector<LAYER> StoredLayers(const CHUNK& c)
{
    std::vector<LAYER> out;
    const uint32_t n = c.length >= 4 ? Endian_GetBE32(c.payload) : 0;
    // The limit is found by dividing the room left, because multiplying a large count by the
    // record size could overflow and pass. A chunk under four bytes has set the count to 0, so the
    // test leaves at `n == 0` before `c.length - 4` could wrap.
    if (n == 0 || (n & 0x80000000u) || n > (c.length - 4) / LAYER_STOREDSIZE)
        return out;
    for (uint32_t i = 0; i < n; ++i) {
        uint8_t stored[LAYER_STOREDSIZE];
        // The record is converted from a local buffer, so the document's bytes stay as they are
        // for later extractions.
        std::memcpy(stored, c.payload + 4 + size_t(i) * LAYER_STOREDSIZE, LAYER_STOREDSIZE);
        LAYER read;
        // Zeroed first, so that a field the conversion does not fill holds 0 or null and not stack
        // contents.
        std::memset(&read, 0, sizeof read);
        LAY_ConvertEndian(&read, stored, kFromFile);
        // A stored name may fill its whole field; the forced terminator bounds the string reads
        // that follow, such as the "%s" that makes the rows.
        read.szName[LAYER_NAMELEN - 1] = 0;
        out.push_back(read);
    }
    return out;
}

// After layers came in: the extents, the counts, the object hierarchy and the object manager follow.
void AfterLayersCame()
{
    // The old object hierarchy is deleted before it is rebuilt from the layers now present, and
    // the managers are told last, when there is a finished state to show. Call this once after a
    // whole batch, not for each layer.
    Model_CalculGroupExtrema(&globalModelExtrema);
    LAY_SetPointCount();
    Object_DeleteHierarchy(nullptr);
    Object_RebuildHierarchyByQZR(nullptr);
    ObjectManager_ResetNeeded(0xffff);
    ObjectBib_Block_UpdateFromExternalCommand(1);
}

// The colour, pen width, line thickness and line type of the document's header of the layer.
void TakeHeaderStyle(LAYER* layer, const LAYER& header)
{
    // Just these four fields are taken over. The header comes without tables and under the
    // document's number, so a whole-structure assignment would wipe out the layer's geometry,
    // number and flags.
    layer->iColor = header.iColor;
    layer->iPenWidth = header.iPenWidth;
    layer->iThickness = header.iThickness;
    layer->iLineType = header.iLineType;
}

// No layer number is left for the layer of that row.
void NoFreeNumber(const FILEMERGEDATA* d, int row)
{
    // A merge runs after its dialog has closed and `window` is null, so the message belongs to the
    // main window; the reorganiser is still in its dialog, which then owns it.
    MessageBoxText(d->window ? d->window : hwndMain,
                   UTIL_ShownParamText(LS(kNoFreeLayerString), plat::StoredNameToUtf8(d->rows[size_t(row)])),
                   "Layer numbers", 161);
}

// The layer takes the document's name of its row ("%03i - name"), made unique against the layers of other numbers
// by "_n" (n counted over the whole merge), and cleaned of forbidden characters.
void NameFromRow(LAYER* layer, const std::string& text, int* suffix)
{
    // The row starts with the padded number, so the first " - " is the separator even when the
    // name holds another: "012 - A - B" gives "A - B".
    const size_t dash = text.find(" - ");
    char name[LAYER_NAMELEN] = {};
    std::snprintf(name, sizeof name, "%s", dash == std::string::npos ? "" : text.c_str() + dash + 3);
    if (NameUsedByAnother(name, layer->iNum)) {
        // The base is cut so that the suffix still fits; otherwise the copy into `name` could drop
        // the number and the loop would try the same name again.
        const std::string base = plat::CutStoredName(name, 35);
        do {
            // The counter belongs to the caller and moves on with each try. If "Wall" clashes with
            // the counter at 0, "Wall_0" is tried, then "Wall_1" if that is taken too; the next
            // clashing name of the same merge then starts at "_2".
            const std::string numbered = base + "_" + std::to_string((*suffix)++);
            std::snprintf(name, sizeof name, "%s", numbered.c_str());
        } while (NameUsedByAnother(name, layer->iNum));
    }
    Model_FiltreSz(name, name);
    std::memcpy(layer->szName, name, LAYER_NAMELEN);
}

}  // namespace

// ---- Extractors.

int File_Merge_ExtractDocumentRevision(const std::vector<uint8_t>& document)
{
    // -1 means that the revision is missing or unreadable, which callers test before they choose a
    // bloc reader. It cannot be mistaken for revision 0.
    CHUNK c;
    if (!FindChunk(document, REVL, &c) || c.length < 4)
        return -1;
    return int(Endian_GetBE32(c.payload));
}

// Gives a copy of the first header with that number. On false `header` is left untouched, so a
// caller must not read it without testing the answer.
bool File_Merge_ExtractLayerHeader(const std::vector<uint8_t>& document, int number, LAYER* header)
{
    CHUNK c;
    if (!FindChunk(document, LYDT, &c))
        return false;
    for (const LAYER& l : StoredLayers(c))
        if (l.iNum == number) {
            *header = l;
            return true;
        }
    return false;
}

// Gives the bloc without its leading size word, as ReadBlocInto expects it. An empty vector says
// that no geometry was found for the number, and the merge does not take that as a failure: the
// layer comes in empty.
std::vector<uint8_t> File_Merge_ExtractLayer(const std::vector<uint8_t>& document, int number)
{
    DOCSOURCE in{document.data(), document.size(), 0};
    CHUNK c;
    if (Chunk_Next(in, &c) != CHUNK_OK)
        return {};
    while (Chunk_Next(in, &c) == CHUNK_OK) {
        if (c.tag != GEOM || c.length < 8)
            continue;
        // The payload: the bloc's size, then the bloc: its layer count n, n layer numbers, then the first layer's
        // section, which starts with its number.
        const uint32_t size = Endian_GetBE32(c.payload);
        if (size < 8 || size > c.length - 4)
            continue;
        const uint8_t* bloc = c.payload + 4;
        const uint32_t n = Endian_GetBE32(bloc);
        // The sum is taken in 64 bits, so a huge count cannot wrap below `size`. It makes sure
        // that the layer count, the list of numbers and the first word of the section lie inside
        // the bloc: with n = 1 that takes 12 bytes.
        if (n < 1 || n > uint32_t(LAYER_MAXNUM) || 4 + 4 * uint64_t(n) + 4 > size)
            continue;
        // The section follows the count and the list, so its number is at offset 8 for one layer
        // and at 12 for two. The first section alone decides the match.
        if (int(Endian_GetBE32(bloc + 4 + 4 * n)) == number)
            return std::vector<uint8_t>(bloc, bloc + size);
    }
    return {};
}

// ---- Preparing.

int File_Merge_Prepare(FILEMERGEDATA* d, const std::string& pathUtf8)
{
    std::vector<uint8_t> bytes;
    // A reader that finds the file cut short or damaged tells that it was not merged: nothing of it comes in.
    NATIFWAYIN merging(pathUtf8, "merged");
    // `merging` lives to the end of the function, so its wording covers both the reader called
    // here and the checks of File_Merge_PrepareBytes.
    const int read = File_ReadAsNative(pathUtf8, &bytes);
    // 0 and -1 go back as they are, because File_Merge tells the user itself for 0 and stays
    // silent for -1, where the reader has already spoken.
    if (read != 1)
        return read;
    return File_Merge_PrepareBytes(d, std::move(bytes));
}

// Fills the merge data from a document in memory: 1 when it can be merged, 0 when it is refused,
// kMergeEarlierRevision when it is too old. `movedTo` and `convNumLayer` are not set here; the
// reorganiser sizes them afterwards from the rows found.
int File_Merge_PrepareBytes(FILEMERGEDATA* d, std::vector<uint8_t> bytes)
{
    d->document = std::move(bytes);
    d->rows.clear();
    d->rowLayers.clear();
    d->blocks.clear();
    d->layouts.clear();
    d->layoutsBlock.clear();
    d->combinations.clear();
    d->bPreviewShown = 0;
    d->bConvertUnits = 1;
    d->bCheckLayers = 0;
    d->bImportPalettes = 0;
    d->bTransposeColours = 1;
    // Both codes start as the model's unit, so a document without a "CVAR" chunk is taken to be in
    // that unit and nothing is rescaled.
    d->iCurUnitCode = d->iDocUnitCode = iWorldUnitCode;
    d->flDocViewScale = d->flPreviewViewScale = 1.0f;
    Pov_Init(&d->povPreview);
    const std::vector<uint8_t>& doc = d->document;
    DOCSOURCE in{doc.data(), doc.size(), 0};
    CHUNK c;
    if (Chunk_Next(in, &c) != CHUNK_OK || (c.tag != VRKW && c.tag != VRKX && c.tag != VRKY))
        return 0;
    // An empty header is accepted and gives no header line; one with contents must be at least a
    // whole DOCHEADER, or the two copies below could read past it.
    if (c.length != 0) {
        if (c.length < sizeof(DOCHEADER))
            return 0;
        // One byte longer than the stored fields and zeroed, so both texts end even when the
        // document fills them completely.
        char text[kDocHeaderTextSize + 1] = {}, version[kDocHeaderVersionSize + 1] = {};
        std::memcpy(text, c.payload, kDocHeaderTextSize);
        std::memcpy(version, c.payload + kDocHeaderTextSize, kDocHeaderVersionSize);
        char line[200];
        std::snprintf(line, sizeof line, "%s %s %s %s %s", LS(125), text, LS(126), LS(127), version);
        d->headerLine = line;
    }
    // Set as the walk passes "REVL" and used for the chunks behind it; a chunk in front of it is
    // checked with revision 0.
    uint32_t revision = 0;
    for (;;) {
        const ChunkStatus st = Chunk_Next(in, &c);
        if (st == CHUNK_END)
            break;
        if (st != CHUNK_OK)
            return 0;  // a document that ends inside a chunk is not merged
        // Every chunk the merge reads must hold what it announces, every layer bloc included.
        switch (c.tag) {
            case LYDT:
                // With the top bit set, as in 0x80000001, the value is not a plain count. The
                // payload check is skipped and StoredLayers gives no rows, but the document is not
                // refused for it.
                if (c.length >= 4 && (Endian_GetBE32(c.payload) & 0x80000000u))
                    break;
                [[fallthrough]];
            case CVAR: case CTSC: case POC2: case POVC: case LYCB: case LNS3: case UPEN: case CLUT: case CCOL: case GEOM:
                if (!Natif_CheckPayload(c.tag, c.payload, c.length, revision, 0))
                    return 0;
                break;
            default:
                break;
        }
        // The payload check above has already made sure that the announced size fits the chunk.
        // The deeper test is limited to blocs that ReadBlocInto gives to the later reader, the one
        // for revisions above 5.
        if (c.tag == GEOM && c.length > 0 && revision > 5 &&
            !Model_BlocIsReadable(c.payload + 4, int32_t(Endian_GetBE32(c.payload)), 1, nullptr))
            return 0;
        if (c.tag == REVL) {
            if (c.length < 4)
                return 0;
            if (Endian_GetBE32(c.payload) < 3)
                return kMergeEarlierRevision;  // documents older than revision 3 are not merged
            revision = Endian_GetBE32(c.payload);
        } else if (c.tag == LYDT) {
            // `rows` and `rowLayers` grow together and share their index: layer 7 named Roof adds
            // "007 - Roof" and 7. NameFromRow later takes the name back out of that text, so the
            // format and its separator must change in both places.
            for (const LAYER& l : StoredLayers(c)) {
                char row[64];
                std::snprintf(row, sizeof row, "%03i - %s", l.iNum, l.szName);
                d->rows.push_back(row);
                d->rowLayers.push_back(l.iNum);
            }
        } else if (c.tag == CVAR) {
            if (c.length < 16)
                return 0;
            // The unit code is the fourth 32-bit word of the chunk, hence the 16 bytes asked for
            // above.
            d->iDocUnitCode = int(Endian_GetBE32(c.payload + 12));
        } else if (c.tag == CTSC) {
            if (c.length < 4)
                return 0;
            // The scale is stored as the bits of a big-endian float, so the bytes are put in order
            // as an integer and then copied into the float: 0x40000000 becomes 2.0. A value that
            // is not finite or not above zero leaves the 1.0 set earlier.
            uint32_t bits = Endian_GetBE32(c.payload);
            float scale;
            std::memcpy(&scale, &bits, 4);
            if (std::isfinite(scale) && scale > 0)
                d->flDocViewScale = scale;
        } else if (c.tag == POC2 || c.tag == POVC) {
            if (c.length < (c.tag == POC2 ? kPovSize : kOldPovSize))
                return 0;
            uint8_t stored[kPovSize];
            // An older camera record is converted in two steps, to the structure and then to the
            // current stored form, so that one path leads to the live camera for both kinds.
            if (c.tag == POVC) {
                POVREC older;
                POV_OldFromStored(c.payload, older);
                POV_ToStored(older, stored);
            } else {
                std::memcpy(stored, c.payload, kPovSize);
            }
            POV_StoredToLive(stored, d->povPreview);
            // The preview starts as a wireframe whatever the document's view was: PaintPreview
            // fills facets for type 3 and draws edges for the others.
            d->povPreview.iRenderType = 0;
        } else if (c.tag == LYCB) {
            d->combinations = Combinations(c);
        }
    }
    // Just the names are kept. The payloads are released at once, and File_Merge_ExtractBloc reads
    // a block again by its name when it is previewed, dragged or merged.
    for (const DeskObject& block : DocumentBlocks(doc)) {
        char name[40] = {};
        ObjOnDesk_GetObjectName(&block, name);
        d->blocks.emplace_back(name);
        DeskObject o = block;
        ObjOnDesk_PurgeBlocks(&o);
    }
    // The layouts: the names in the document's flattened paper space, which is kept for the merge.
    CHUNK paper;
    if (FindChunk(doc, PSPA, &paper) && paper.length >= 4) {
        const uint32_t size = Endian_GetBE32(paper.payload);
        // A size beyond the chunk leaves the layout list empty, without refusing the rest of the
        // document.
        if (size <= paper.length - 4) {
            d->layoutsBlock.assign(paper.payload + 4, paper.payload + 4 + size);
            d->layouts = PaperSpace_ExtractLayoutNamesFromFlattenedBlock(d->layoutsBlock.data(), d->layoutsBlock.size());
        }
    }
    d->povPreview.dwFlags &= ~uint32_t(0x8);
    d->iCurUnitCode = iWorldUnitCode;
    // Skipped when the units agree, and when the model's factor is 0, by which the next step would
    // divide.
    if (d->iDocUnitCode != d->iCurUnitCode && flCurrentModelUnitToCm != 0.0f) {
        // The preview's camera in the current model unit.
        const float k = Metrics_CalculCurrentModelUnitToCm(d->iDocUnitCode) / flCurrentModelUnitToCm;
        POV& p = d->povPreview;
        p.flTargetX *= k, p.flTargetY *= k, p.flTargetZ *= k;
        p.flEyeX *= k, p.flEyeY *= k, p.flEyeZ *= k;
        p.flDistance *= k;
    }
    // Run after the scaling, so the values derived from the camera match its new position.
    Pov_Calcul(&d->povPreview, 47);
    d->flPreviewViewScale = d->flDocViewScale;
    // `listed` maps the rows of the visible list to indices of `rows`. It starts as 0, 1, 2 and so
    // on; the reorganiser shortens it as layers are moved, so a list row must not be used directly
    // as an index of `rows`.
    d->listed.clear();
    for (size_t i = 0; i < d->rows.size(); ++i) d->listed.push_back(int(i));
    return 1;
}

// ---- Merging.

int File_Merge_MergeLayers(FILEMERGEDATA* d, const std::vector<int>& rows)
{
    // Answers the number of layers merged, 0 when none was, or -1 when it had to stop at a row.
    // The dialog may be closed by now, so everything needed comes from `d` and `rows`.
    const std::vector<uint8_t>& doc = d->document;
    CHUNK c;
    // Line types: a document with more of them gives its table.
    if (FindChunk(doc, LNS3, &c) && c.length >= 4 && int(Endian_GetBE32(c.payload)) > iNbLineStyle)
        EditLine_ReadStored(c.payload, c.length);
    // The document's pens, to carry its vectors' pens over to the current ones.
    USERPENSIZE pens;
    std::memset(&pens, 0, sizeof pens);
    // The defaults are set before the document's pens are read over them. Without a readable
    // "UPEN" chunk `havePens` stays false and the pen numbers come in unchanged.
    LineStyle_SetDefaultSizes(&pens, 0);
    pens.iNb = 8;
    const bool havePens = FindChunk(doc, UPEN, &c) && LineStyle_NatifLoadBytes(c.payload, c.length, &pens);
    // Palettes, under the names "X_" and theirs.
    if (d->bImportPalettes && FindChunk(doc, CLUT, &c)) {
        PALETTE* list = nullptr;
        int32_t n = 0;
        if (Pal_ListFromBlock(c.payload, c.length, &list, &n)) {
            for (int32_t i = 0; i < n; ++i) {
                char name[kPaletteNameSize];
                const std::string prefixed = std::string("X_") + list[i].name;
                std::snprintf(name, sizeof name, "%s", prefixed.c_str());
                Pal_AddPalette(list[i].palette, name);  // the list takes the palette
                // The palette list now owns this one. Clearing the pointer keeps Pal_FreeList from
                // releasing it along with the temporary list.
                list[i].palette = nullptr;
            }
            Pal_FreeList(list, n);
        }
    }
    const int revision = File_Merge_ExtractDocumentRevision(doc);
    if (revision < 0)
        return 0;  // without a revision no layer is merged
    int32_t transpose[256];
    bool transposing = false;
    if (d->bTransposeColours && FindChunk(doc, CCOL, &c) && c.length >= 1024) {
        // The document's palette serves just to build the table and is disposed of at once; the
        // table alone is used for the layers below.
        PALETTEOBJECT source = Pal_PaletteFromColours(c.payload);
        if (source) {
            Pal_MakeTransposeColorsTable(hPalette ? hPalette : peMillion, source, transpose);
            Palette_Dispose(source);
            transposing = true;
        }
    }
    // Tells the bloc reader which unit the coordinates are in. With conversion off it is given the
    // model's own unit, so the numbers are taken as they stand.
    const int unitCode = d->bConvertUnits ? d->iDocUnitCode : iWorldUnitCode;
    int suffix = 0;  // the "_n" of names that clash, counted over the merge
    int merged = 0;
    bool first = true;
    for (int row : rows) {
        if (row < 0 || size_t(row) >= d->rowLayers.size())
            continue;
        const int source = d->rowLayers[size_t(row)];
        int target = source;
        // Without a first number (-1) a layer keeps its number and joins a layer already there.
        // With 10 chosen and free, the first row becomes layer 10 and later rows ask
        // LAY_FindNewNum(10); if 10 is taken, the first row asks too, so a renumbered layer does
        // not fall into an existing one.
        if (d->iTargetLayer >= 0) {
            target = first && !LAY_GetPtr(d->iTargetLayer) ? d->iTargetLayer : LAY_FindNewNum(d->iTargetLayer);
            first = false;
        }
        // The answer is -1 and not 0, so File_Merge still refreshes the model for rows that came
        // in before this one.
        if (target < 0 || target > LAYER_MAXNUM) {
            NoFreeNumber(d, row);
            return -1;
        }
        LAYER header;
        const bool haveHeader = File_Merge_ExtractLayerHeader(doc, source, &header);
        LAYER* layer = LAY_GetPtr(target);
        const bool created = !layer;
        if (created) {
            layer = LAY_Create(target, 0, 1);
            if (!layer)
                return -1;
            // A layer that was there already keeps its own style and locks; the document's apply
            // just to one made here.
            if (haveHeader) {
                TakeHeaderStyle(layer, header);
                // The lock bits are cleared and then taken from the document; the other flags stay
                // as LAY_Create set them.
                layer->wFlags = uint16_t((layer->wFlags & ~LAYER_ANYLOCK) | (header.wFlags & LAYER_ANYLOCK));
            }
        }
        // Taken before the read, since the new elements are appended: these counts are later the
        // border between what the layer held and what came in.
        const int vectorsBefore = layer->iNbVector, facetsBefore = layer->iNbFacet, dimensionsBefore = layer->iNbCotation;
        const std::vector<uint8_t> bloc = File_Merge_ExtractLayer(doc, source);
        // An empty bloc is not an error and passes on. After a failed read a layer made for this
        // row is removed again, while one that existed before is kept, and the merge goes on with
        // the next row.
        if (!bloc.empty() && !ReadBlocInto(bloc, revision, target, unitCode, true)) {
            if (created)
                LAY_Delete(layer, 1);
            continue;
        }
        // The pointer is fetched anew by number, so nothing below relies on the one taken before
        // the read.
        layer = LAY_GetPtr(target);
        if (!layer)
            continue;
        // Named before anything is told of it, so that the user reads the name the layer keeps.
        if (created)
            NameFromRow(layer, d->rows[size_t(row)], &suffix);
        // Colours and pens of what came in follow the current palette and pens; what the layer held stays.
        LAYER added = AddedPart(layer, vectorsBefore, facetsBefore);
        if (transposing) {
            // Runs before the transposition, which looks colours up in a table of 256 entries. The
            // user is told how many dimensions had their colour reset.
            const int reset = Model_CheckCotationsColorIndex(layer);
            if (reset > 0) {
                char count[16];
                std::snprintf(count, sizeof count, "%i", reset);
                const std::string shownCount = count;
                MessageBoxText(d->window ? d->window : hwndMain,
                               UTIL_ShownParamText(LS(847), LAY_NameUtf8(layer), &shownCount),
                               UTIL_MacRomanToUtf8(LS(846)), MB_ONEBUTTON);
            }
            Pal_TransposeColorsOfLayer(&added, transpose);
            // `added` is a copy, so its transposed colour has to be carried back by hand. For an
            // existing layer it is not, because that layer's own colour already belongs to the
            // current palette.
            if (created)
                layer->iColor = added.iColor;
        }
        if (havePens)
            LineStyle_TransposePensOfLayer(&added, &pens, &tabUserPens);
        // The count taken before the read makes this start at the dimensions that have just come
        // in.
        CotationFonts_AddNameToDimFontMenuForLayer(pDimFontData, layer, dimensionsBefore);
        if (d->bCheckLayers)
            CheckLayer(layer, 0);
        Model_CalculLayerExtrema(layer);
        ++merged;
    }
    if (merged > 0)
        File_FileNeedSave(1);
    return merged;
}

// ---- Preview.

namespace {

// Working layer 0 emptied for a new preview, none shown meanwhile; null when there is none.
LAYER* EmptyPreview(FILEMERGEDATA* d)
{
    // The flag and the name are cleared even when there is no working layer, so neither can go on
    // describing an earlier preview.
    LAYER* work = pLayer ? pLayer[LAYER_SLOT_WORKING] : nullptr;
    d->bPreviewShown = 0;
    d->szPreviewName[0] = 0;
    if (work)
        LAY_HandleDispose(work);
    return work;
}

}  // namespace

int File_Merge_PreviewLayer(FILEMERGEDATA* d, int row)
{
    // Emptied before the row is checked: a call with row -1 is how the dialog clears the preview
    // when nothing is selected.
    LAYER* work = EmptyPreview(d);
    if (!work)
        return 0;
    if (row < 0 || size_t(row) >= d->rowLayers.size())
        return 0;
    const int number = d->rowLayers[size_t(row)];
    const int revision = File_Merge_ExtractDocumentRevision(d->document);
    const std::vector<uint8_t> bloc = File_Merge_ExtractLayer(d->document, number);
    if (revision < 0 || bloc.empty())
        return 0;
    // Read in the document's unit, which fits the camera that the preparation scaled to the
    // model's unit. Objects are left out of the preview.
    if (!ReadBlocInto(bloc, revision, work->iNum, d->iDocUnitCode, false))
        return 0;
    work->wFlags |= LAYER_VISIBLE;
    LAYER header;
    if (File_Merge_ExtractLayerHeader(d->document, number, &header))
        TakeHeaderStyle(work, header);
    std::snprintf(d->szPreviewName, sizeof d->szPreviewName, "%s", d->rows[size_t(row)].c_str());
    d->bPreviewShown = 1;
    // A fault does not hide the preview. The user is told of it, and the layer check is switched
    // on for the merge that may follow.
    if (work->iNbNode > 0 && CheckLayer(work, 0)) {
        MessageBox(d->window ? d->window : hwndMain, LS(820), LS(396), MB_SHEET | MB_ONEBUTTON);
        d->bCheckLayers = 1;
    } else {
        d->flPreviewViewScale = d->flDocViewScale;
    }
    return 1;
}

// Hands over the first block of that name, and the caller must purge it. Other blocks, later ones
// of the same name included, are released here, so the loop has to run to the end even after a
// match.
bool File_Merge_ExtractBloc(const std::vector<uint8_t>& document, const std::string& name, DeskObject* out)
{
    bool found = false;
    for (DeskObject& block : DocumentBlocks(document)) {
        char held[40] = {};
        ObjOnDesk_GetObjectName(&block, held);
        if (!found && name == held) {
            *out = block;
            found = true;
        } else {
            ObjOnDesk_PurgeBlocks(&block);
        }
    }
    return found;
}

int File_Merge_PreviewBlock(FILEMERGEDATA* d, int row)
{
    LAYER* work = EmptyPreview(d);
    if (!work)
        return 0;
    DeskObject block;
    if (row < 0 || size_t(row) >= d->blocks.size() || !File_Merge_ExtractBloc(d->document, d->blocks[size_t(row)], &block))
        return 0;
    BIBOBJECT entry;
    const bool read = ObjOnDesk_LibraryObject(&block, &entry) && ObjectBib_ReadIntoLayer(entry, work) == 1;
    // Purged before the result is tested, so the payload is released on the failing path as well.
    ObjOnDesk_PurgeBlocks(&block);
    if (!read)
        return 0;
    // Drawn as the library's pictures are, in the current layer's colour and pen.
    work->wFlags |= LAYER_VISIBLE;
    if (pLayerCur)
        TakeHeaderStyle(work, *pLayerCur);
    std::snprintf(d->szPreviewName, sizeof d->szPreviewName, "%s", d->blocks[size_t(row)].c_str());
    d->bPreviewShown = 1;
    return 1;
}


// Merges blocks until one replaces a block on the desk, then stops and hands the rows not yet done
// back through `waiting`. With rows 0, 2 and 5 and a clash at 2, blocks 0 and 2 are in and 5
// waits. An empty `waiting` means that there is nothing more to ask.
int File_Merge_MergeBlocks(FILEMERGEDATA* d, const std::vector<int>& rows, std::vector<int>* waiting)
{
    DESK* desk = ObjOnDesk_LayerDesk();
    int made = 0;
    std::vector<int> rest;
    for (size_t k = 0; k < rows.size(); ++k) {
        const int row = rows[k];
        DeskObject block;
        if (row < 0 || size_t(row) >= d->blocks.size() || !File_Merge_ExtractBloc(d->document, d->blocks[size_t(row)], &block))
            continue;
        const int held = ObjOnDesk_FindBlock(desk, d->blocks[size_t(row)].c_str());
        if (held >= 0) {
            ObjOnDesk_BlockClashNotice(LS(746), d->blocks[size_t(row)].c_str());
            // The icon's area is invalidated while the old block still exists; after the deletion
            // the index no longer stands for it.
            ObjOnDesk_InvalIcon(&desk->objects[size_t(held)], desk);
            ObjOnDesk_Delete(held, desk);
        }
        block.x = block.y = 1;  // the desk's top-left corner
        // The desk takes over the block with its payload, so there is no purge here as there is in
        // the preview. The pointer returned becomes the desk's selection.
        DeskObject* added = ObjOnDesk_Add(block, desk);
        pObjOnDeskSelect = added;
        ObjOnDesk_InvalIcon(added, desk);
        ++made;
        // After a replaced block the user confirms the rest again.
        if (held >= 0) {
            rest.assign(rows.begin() + std::ptrdiff_t(k) + 1, rows.end());
            break;
        }
    }
    // Written even when it is empty, so a caller's earlier contents cannot keep its loop going.
    if (waiting)
        *waiting = std::move(rest);
    if (made > 0) {
        bDisplayBlocksOnDesk = 1;
        File_FileNeedSave(1);
        ObjectBib_Block_UpdateFromExternalCommand(1);
        if (desk->window)
            plat::InvalidateWindow(desk->window);
    }
    return made;
}

int File_Merge_MergeLayouts(FILEMERGEDATA* d, const std::vector<int>& rows)
{
    // Each layout comes in as the last one; the layout shown, and the one being edited in paper space, stay.
    const int32_t current = PaperSpace.current;
    // Extracting a layout may change both values, so they are saved before the loop and put back
    // after it, also when nothing was added.
    const LAYOUT edit = PaperSpace.edit;
    int added = 0;
    for (int row : rows)
        if (row >= 0 && size_t(row) < d->layouts.size() &&
            Layout_ExtractLayoutFromFlattenedBlock(d->layouts[size_t(row)].c_str(), d->layoutsBlock.data(),
                                                   d->layoutsBlock.size()))
            ++added;
    PaperSpace.current = current;
    PaperSpace.edit = edit;
    if (added > 0) {
        File_FileNeedSave(1);
        XControl_Notify(XCN_COMBOSETVALUE, 779, PaperSpace.current, 0);
    }
    return added;
}

namespace {

// The preview of working layer 0 in the view area: its vectors, or its facets painted far to near, in the view
// kind of the preview's camera, fitted into the area.
void PaintPreview(plat::Control* c, plat::Context* ctx, void* user)
{
    auto* d = static_cast<FILEMERGEDATA*>(user);
    const plat::Rect b = plat::GetControlBounds(c);
    const double w = b.width(), h = b.height();
    plat::SetFillColour(ctx, {1, 1, 1, 1});
    plat::FillRect(ctx, {0, 0, w, h});
    LAYER* work = pLayer ? pLayer[LAYER_SLOT_WORKING] : nullptr;
    if (d->bPreviewShown && work && work->iNbNode > 0) {
        const POV& pov = d->povPreview;
        // A view kind outside 1 to 8 is shown as 4, the perspective.
        const int kind = pov.iViewKind >= 1 && pov.iViewKind <= 8 ? pov.iViewKind : 4;
        std::vector<double> sx(size_t(work->iNbNode)), sy(size_t(work->iNbNode)), depth(size_t(work->iNbNode));
        for (int i = 0; i < work->iNbNode; ++i) {
            const NODE& n = work->pNode[i];
            double x = n.x, y = n.y, z = 0;
            // Kind 2 looks along y and shows x and z, kind 8 looks along x and shows y and z, kind
            // 1 shows x and y as they are; the rest go through the camera. The third value is the
            // depth, greater for what is farther away, and the facet sort relies on that sense.
            if (kind == 2) y = n.z, z = -n.y;
            else if (kind == 8) x = n.y, y = n.z, z = -n.x;
            else if (kind != 1) {
                float eye[3];
                Pov_ModelToEye(&pov, n.x, n.y, n.z, eye);
                // Nodes at the eye or behind it have a depth of zero or less; the lower limit
                // keeps the division finite. The sort still gets the true depth.
                const double dz = eye[2] > 1e-3f ? eye[2] : 1e-3;
                x = eye[0] / dz, y = eye[1] / dz, z = eye[2];
            }
            sx[size_t(i)] = x, sy[size_t(i)] = y, depth[size_t(i)] = z;
        }
        const auto [minX, maxX] = std::minmax_element(sx.begin(), sx.end());
        const auto [minY, maxY] = std::minmax_element(sy.begin(), sy.end());
        // The smallest span stands in for a model that is flat or a single point, which would
        // otherwise divide by zero.
        const double spanX = std::max(*maxX - *minX, 1e-9), spanY = std::max(*maxY - *minY, 1e-9);
        // One scale for both directions keeps the proportions, and 10 units less leave a margin of
        // 5 on each side. An area of 210 by 110 with spans of 20 by 5 gives min(10, 20) = 10.
        const double k = std::min((w - 10) / spanX, (h - 10) / spanY);
        // Centres the drawing, with y turned over because it grows downwards in the area. In that
        // example, with both minimums 0, x runs from 5 to 205, and y = 0 lands at 80 and y = 5 at
        // 30.
        const double ox = (w - spanX * k) / 2 - *minX * k, oy = (h + spanY * k) / 2 + *minY * k;
        auto X = [&](int i) { return ox + sx[size_t(i)] * k; };
        auto Y = [&](int i) { return oy - sy[size_t(i)] * k; };
        // A node word carries flags beside its index, so the index is masked out before it is
        // compared with the node count.
        auto valid = [&](uint32_t word) { return int(word & NODEWORD_INDEX) < work->iNbNode; };
        plat::SetLineWidth(ctx, 1);
        if (pov.iRenderType == 3 && work->iNbFacet > 0) {
            std::vector<std::pair<double, int>> order;
            for (int f = 0; f < work->iNbFacet; ++f) {
                const FACET& facet = work->pFacet[f];
                const uint32_t* words = FACET_NodeWords(&facet);
                const int count = FACET_NodeCount(&facet);
                if (!words || count < 3) continue;
                double sum = 0;
                bool ok = true;
                for (int j = 0; j < count; ++j) {
                    // Once one node is out of range `ok` stays false and the depth table is no
                    // longer read; such a facet is left out of the drawing order.
                    ok = ok && valid(words[j]);
                    if (ok) sum += depth[words[j] & NODEWORD_INDEX];
                }
                if (ok) order.push_back({sum / count, f});
            }
            // The farthest facets come first, so nearer ones are painted over them. The order
            // rests on the mean depth of the corners.
            std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first > b.first; });
            for (const auto& [unused, f] : order) {
                const FACET& facet = work->pFacet[f];
                const uint32_t* words = FACET_NodeWords(&facet);
                const RGBColor col = PALETTEINDEX(facet.iColor);
                plat::SetFillColour(ctx, {col.red / 65535.0, col.green / 65535.0, col.blue / 65535.0, 1});
                plat::SetStrokeColour(ctx, {0, 0, 0, 1});
                plat::BeginPath(ctx);
                for (int j = 0; j < FACET_NodeCount(&facet); ++j) {
                    const int n = int(words[j] & NODEWORD_INDEX);
                    if (j == 0) plat::MoveTo(ctx, X(n), Y(n));
                    else plat::LineTo(ctx, X(n), Y(n));
                }
                plat::ClosePath(ctx);
                plat::FillPath(ctx);
            }
        }
        // Wireframe: the facets' edges, but for the edges that no vector shows (their first node word is virtual).
        if (pov.iRenderType != 3)
            for (int f = 0; f < work->iNbFacet; ++f) {
                const FACET& facet = work->pFacet[f];
                const uint32_t* words = FACET_NodeWords(&facet);
                const int count = FACET_NodeCount(&facet);
                if (!words || count < 2) continue;
                const RGBColor col = PALETTEINDEX(facet.iColor);
                plat::SetStrokeColour(ctx, {col.red / 65535.0, col.green / 65535.0, col.blue / 65535.0, 1});
                plat::BeginPath(ctx);
                for (int j = 0; j < count; ++j) {
                    // The modulo closes the outline: with four corners, the edge from corner 3
                    // goes back to corner 0.
                    const uint32_t a = words[j], b = words[(j + 1) % count];
                    if ((a & NODEWORD_VIRTUAL) || !valid(a) || !valid(b)) continue;
                    plat::MoveTo(ctx, X(int(a & NODEWORD_INDEX)), Y(int(a & NODEWORD_INDEX)));
                    plat::LineTo(ctx, X(int(b & NODEWORD_INDEX)), Y(int(b & NODEWORD_INDEX)));
                }
                plat::StrokePath(ctx);
            }
        const RGBColor layerColour = PALETTEINDEX(work->iColor);
        for (int v = 0; v < work->iNbVector; ++v) {
            const VECTOR& vec = work->pVector[v];
            if (vec.iNode1 < 0 || vec.iNode2 < 0 || vec.iNode1 >= work->iNbNode || vec.iNode2 >= work->iNbNode)
                continue;
            // A vector marked explicit has its colour index in the style word from bit 8 up; the
            // others take the layer's colour.
            const RGBColor col = (vec.dwStyle & VEC_EXPLICIT) ? PALETTEINDEX(int((vec.dwStyle & VEC_COLORMASK) >> 8))
                                                              : layerColour;
            plat::SetStrokeColour(ctx, {col.red / 65535.0, col.green / 65535.0, col.blue / 65535.0, 1});
            plat::BeginPath(ctx);
            plat::MoveTo(ctx, X(vec.iNode1), Y(vec.iNode1));
            plat::LineTo(ctx, X(vec.iNode2), Y(vec.iNode2));
            plat::StrokePath(ctx);
        }
    }
    plat::SetStrokeColour(ctx, {0, 0, 0, 1});
    plat::SetLineWidth(ctx, 1);
    // The half-unit inset puts the one-unit frame line inside the area. It is drawn with or
    // without a preview.
    plat::StrokeRect(ctx, {0.5, 0.5, w - 1, h - 1});
}

// Frames the preview's camera on working layer 0: aimed at the middle of its extents from far enough to see them
// whole, its angles kept.
void FramePreview(FILEMERGEDATA* d)
{
    LAYER* work = pLayer ? pLayer[LAYER_SLOT_WORKING] : nullptr;
    if (!work || work->iNbNode == 0)
        return;
    // Both corners start at the first node, which is why a layer without nodes has to leave above.
    float lo[3] = {work->pNode[0].x, work->pNode[0].y, work->pNode[0].z}, hi[3] = {lo[0], lo[1], lo[2]};
    for (int i = 1; i < work->iNbNode; ++i) {
        const float v[3] = {work->pNode[i].x, work->pNode[i].y, work->pNode[i].z};
        for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], v[a]), hi[a] = std::max(hi[a], v[a]);
    }
    POV& p = d->povPreview;
    p.flTargetX = (lo[0] + hi[0]) / 2, p.flTargetY = (lo[1] + hi[1]) / 2, p.flTargetZ = (lo[2] + hi[2]) / 2;
    const float diagonal = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                     (hi[2] - lo[2]) * (hi[2] - lo[2]));
    // Twice the diagonal of the extents, and at least 1 so that a single point does not put the
    // eye on its target. Extents of 3 by 4 by 12 have a diagonal of 13 and give a distance of 26.
    p.flDistance = std::max(2.0f * diagonal, 1.0f);
    // The eye is worked out again from the new target and distance, so this must come after both
    // are set.
    Pov_Calcul(&p, POVCALC_AZIMUTH | POVCALC_ELEVATION | POVCALC_ROLL | POVCALC_EYE | POVCALC_PYRAMID);
}

// The entries (indices of the document's layer rows) of the rows selected in the list.
std::vector<int> SelectedRows(HWND w) { return plat::ListSelectedRows(Ctl(w, "List", 0)); }

// Turns list rows into indices of `rows` through `listed`. With `listed` holding 0, 2 and 3,
// selecting list row 1 gives entry 2.
std::vector<int> SelectedEntries(const FILEMERGEDATA* d)
{
    std::vector<int> out;
    for (int row : SelectedRows(d->window))
        if (row >= 0 && size_t(row) < d->listed.size()) out.push_back(d->listed[size_t(row)]);
    return out;
}

void ShowPreview(FILEMERGEDATA* d)
{
    HWND w = d->window;
    const std::vector<int> rows = SelectedEntries(d);
    // With several rows selected the first is previewed; with none, -1 empties the preview.
    File_Merge_PreviewLayer(d, rows.empty() ? -1 : rows[0]);
    // A layer's row holds its name as the document stores it.
    if (ControlRef name = Ctl(w, "LNam")) {
        plat::SetControlText(name, d->bPreviewShown ? plat::StoredNameToUtf8(d->szPreviewName) : std::string());
        plat::InvalidateWindow(w);
    }
    FramePreview(d);
    plat::InvalidateControl(Ctl(w, "View"));
}

// `item` counts from 0: 0 selects all rows, 1 changes nothing, and 2 is the first combination.
// Popup value 3 thus becomes item 2 and combination 0.
void SelectCombination(FILEMERGEDATA* d, int item)
{
    ControlRef list = Ctl(d->window, "List", 0);
    const int rows = plat::ListRowCount(list);
    if (item == 0) {
        for (int r = 0; r < rows; ++r) plat::ListSetRowSelected(list, r, true);
    } else if (item >= 2 && size_t(item - 2) < d->combinations.size()) {
        for (int r = 0; r < rows; ++r) plat::ListSetRowSelected(list, r, false);
        // A combination names layer numbers, which are looked up through `listed`; a number that
        // is not in the list is passed over.
        for (int number : d->combinations[size_t(item - 2)].layers)
            for (size_t r = 0; r < d->listed.size(); ++r)
                if (d->rowLayers[size_t(d->listed[r])] == number) {
                    plat::ListSetRowSelected(list, int(r), true);
                    break;
                }
    } else {
        return;
    }
    Control_SetState(Ctl(d->window, "OK__"), !SelectedRows(d->window).empty());
}

// 'OK__': the first layer number when renumbering; false when it is not a layer number (the dialog stays).
bool AcceptTarget(FILEMERGEDATA* d)
{
    HWND w = d->window;
    // An unticked box means that layers keep their numbers. A dialog without the box needs a
    // number, so it falls through to the field.
    if (Ctl(w, "Free") && !Button_GetCheckCtl(Ctl(w, "Free"))) {
        d->iTargetLayer = -1;
        return true;
    }
    char text[32] = {};
    Edit_GetTextCtl(Ctl(w, "From"), text, sizeof text);
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    // Refuses an empty field, trailing characters as in "12a", and numbers outside 0 to
    // LAYER_MAXNUM. A number too large for strtol comes back as the greatest long and fails the
    // same test.
    if (end == text || *end || n < 0 || n > LAYER_MAXNUM) {
        Sound(11);
        UTIL_ShakeWindow(w);
        plat::SetKeyboardFocus(w, Ctl(w, "From"));
        return false;
    }
    d->iTargetLayer = int(n);
    return true;
}

// The list shows the document's layers not yet in the model.
void ListLayers(FILEMERGEDATA* d)
{
    ControlRef list = Ctl(d->window, "List", 0);
    while (plat::ListRowCount(list) > 0) plat::ListDeleteRow(list, 0);
    for (int entry : d->listed) plat::ListInsertRow(list, -1, {plat::StoredNameToUtf8(d->rows[size_t(entry)])});
    // Refilling the list drops its selection, so there is nothing to confirm until the user
    // selects again.
    Control_SetState(Ctl(d->window, "OK__"), false);
}

void EndOrganizer(FILEMERGEDATA* d)
{
    d->iResult = 2;
    UTIL_EndModalDialog(d->window, 2);
}

void MoveGroup(FILEMERGEDATA* d)
{
    // The selection is read before ListLayers refills the list. When no layer is left to place,
    // the dialog ends by itself.
    File_Reorganize_MoveLayers(d, SelectedEntries(d));
    if (d->listed.empty())
        return EndOrganizer(d);
    ListLayers(d);
    Control_SetState(Ctl(d->window, "Cani"), d->iNbInsertActions > 0);
}

void UndoGroup(FILEMERGEDATA* d)
{
    if (!File_Reorganize_UndoGroup(d))
        return EndOrganizer(d);
    ListLayers(d);
    Control_SetState(Ctl(d->window, "Cani"), d->iNbInsertActions > 0);
}

int16_t g_lastTab = 1;  // the tab shown last (1 layers, 2 layouts, 3 blocks), kept between dialogs

std::vector<int> SelectedBlocks(HWND w) { return plat::ListSelectedRows(Ctl(w, "List", 2)); }
std::vector<int> SelectedLayouts(HWND w) { return plat::ListSelectedRows(Ctl(w, "List", 1)); }

// The rows of the tab's list that are chosen.
std::vector<int> SelectedOfTab(FILEMERGEDATA* d)
{
    // Relies on `tab` being current, which is why ShowTab sets it before it asks for the
    // selection.
    return d->tab == 3 ? SelectedBlocks(d->window) : d->tab == 2 ? SelectedLayouts(d->window) : SelectedRows(d->window);
}

void ShowBlockPreview(FILEMERGEDATA* d)
{
    const std::vector<int> rows = SelectedBlocks(d->window);
    File_Merge_PreviewBlock(d, rows.empty() ? -1 : rows[0]);
    Static_SetTextCtrl(Ctl(d->window, "LNam"), d->bPreviewShown ? d->szPreviewName : "");
    FramePreview(d);
}

// A tab shown: the preview dropped, the merge offered when the tab's list has a selection.
void ShowTab(FILEMERGEDATA* d, int tab)
{
    HWND w = d->window;
    // The tabs change with no transition (its direction would follow the tabs' order).
    MakeTransition(w, tab > g_lastTab ? 1 : 2, kNoTransition);
    d->tab = tab;
    g_lastTab = int16_t(tab);
    plat::SetControlValue(Ctl(w, "GTab"), tab);
    // The tabs share one working layer, so the geometry of the tab being left must go before the
    // new tab previews its own.
    if (pLayer && pLayer[LAYER_SLOT_WORKING]) LAY_HandleDispose(pLayer[LAYER_SLOT_WORKING]);
    d->bPreviewShown = 0;
    Static_SetTextCtrl(Ctl(w, "LNam"), "");
    // Layouts have no preview: the view, its buttons and the previewed name are hidden on their tab.
    for (const char* sig : {"View", "LNam", "Wire", "Soli", "VTop", "VFrt", "VRit", "VPrs", "Left", "Up__", "Down", "Rigt"})
        if (ControlRef c = GrabCRef(w, plat::FourCCFromText(sig), 0)) plat::ShowControl(c, tab != 2);
    if (tab == 3) ShowBlockPreview(d);
    else if (tab == 1) ShowPreview(d);
    Control_SetState(Ctl(w, "OK__"), !SelectedOfTab(d).empty());
    ApplyTransition(w, 0.5);
}

// A press on the preview drags what it shows out: a block of the blocks tab as its stored desk object ('BLOB'),
// a layer of the layers tab as a library object ('PKOB') named after its row; the layer window's desk takes both.
void DragPreview(FILEMERGEDATA* d, plat::Control* view)
{
    // Nothing is dragged unless a preview with nodes is shown; a press on the empty view does
    // nothing.
    LAYER* work = pLayer ? pLayer[LAYER_SLOT_WORKING] : nullptr;
    if (!d->bPreviewShown || !work || work->iNbNode == 0)
        return;
    std::vector<uint8_t> data;
    uint32_t flavour = 0;
    if (d->tab == 3) {
        DeskObject block;
        // Read from the document again by the name previewed, so the stored block is dragged and
        // not the geometry made for the preview.
        if (!File_Merge_ExtractBloc(d->document, d->szPreviewName, &block))
            return;
        data = ObjOnDesk_Serialize(&block);
        ObjOnDesk_PurgeBlocks(&block);
        flavour = plat::FourCC("BLOB");
    } else {
        BIBOBJECT entry;
        uint8_t pov[kPovSize] = {};
        POV_LiveToStored(d->povPreview, nullptr, pov);
        // The entry records the document's unit when conversion is on and the model's when it is
        // off, the same choice the merge makes for its layers.
        ObjectBib_InitRecord(&entry, d->szPreviewName, kBibKindObject, d->bConvertUnits ? d->iDocUnitCode : iWorldUnitCode,
                             d->flDocViewScale, pov);
        entry.rec.pov.layerCount = 0;
        entry.rec.pov.layerListSlot = 0;
        entry.rec.pov.value260 = 506;
        if (!ObjectBib_LayerToEntryModel(work, &entry))
            return;
        data = ObjectBib_ObjectSerialize(entry);
        flavour = plat::FourCC("PKOB");
    }
    if (data.empty())
        return;
    UTIL_DragWithControlImage(d->window, view, flavour, data.data(), data.size());
    if (hwndLayer) plat::InvalidateWindow(hwndLayer);
}

void PreviewMouse(plat::Control* view, plat::PaneMouse kind, plat::PointF, uint32_t button, uint32_t, void* user)
{
    if (kind == plat::PaneMouse::Down && button == 1)
        DragPreview(static_cast<FILEMERGEDATA*>(user), view);
}

// The order of the branches matters. The reorganiser's buttons come before the merge's, "OK__" of
// the layouts and blocks tabs before that of the layers, and the numbered lists before the plain
// "List". Branches that return skip the redraw of the view at the end.
void OnCommand(FILEMERGEDATA* d, uint32_t sig, int id)
{
    HWND w = d->window;
    auto is = [sig](const char (&s)[5]) { return sig == plat::FourCC(s); };
    if (is("Canc")) {
        d->iResult = 2;
        UTIL_EndModalDialog(w, 2);
    } else if (d->organizer && is("OK__")) {
        if (SelectedRows(w).empty() || !AcceptTarget(d)) return;
        MoveGroup(d);
    } else if (d->organizer && is("Cani")) {
        UndoGroup(d);
    } else if (d->organizer && is("Chek")) {
        d->bCheckLayers = Button_GetCheckCtl(Ctl(w, "Chek")) ? 1 : 0;
    } else if (is("OK__") && (d->tab == 2 || d->tab == 3)) {
        if (SelectedOfTab(d).empty()) return;
        // The result code tells File_Merge what to do after the modal run: 1 merges layers, 2 is a
        // cancel, 3 merges layouts and 4 blocks.
        d->iResult = d->tab == 2 ? 3 : 4;
        UTIL_EndModalDialog(w, d->iResult);
    } else if (is("GTab")) {
        const int tab = std::clamp(plat::GetControlValue(Ctl(w, "GTab")), 1, 3);
        if (tab != d->tab) ShowTab(d, tab);
    } else if (is("List") && id == 2) {
        Control_SetState(Ctl(w, "OK__"), !SelectedBlocks(w).empty());
        ShowBlockPreview(d);
    } else if (is("List") && id == 1) {
        Control_SetState(Ctl(w, "OK__"), !SelectedLayouts(w).empty());
        return;
    } else if (is("OK__")) {
        if (SelectedRows(w).empty() || !AcceptTarget(d)) return;
        d->bConvertUnits = Button_GetCheckCtl(Ctl(w, "Conv")) ? 1 : 0;
        d->iResult = 1;
        UTIL_EndModalDialog(w, 1);
    } else if (is("Free")) {
        const bool on = Button_GetCheckCtl(Ctl(w, "Free")) != 0;
        Control_SetState(Ctl(w, "FmTx"), on);
        Control_SetState(Ctl(w, "From"), on);
    } else if (is("ImpP")) {
        d->bImportPalettes = Button_GetCheckCtl(Ctl(w, "ImpP")) ? 1 : 0;
    } else if (is("TrpC")) {
        d->bTransposeColours = Button_GetCheckCtl(Ctl(w, "TrpC")) ? 1 : 0;
    } else if (is("Grup")) {
        SelectCombination(d, plat::GetControlValue(Ctl(w, "Grup")) - 1);
    } else if (is("List")) {
        Control_SetState(Ctl(w, "OK__"), !SelectedRows(w).empty());
        ShowPreview(d);
    } else if (is("Wire")) {
        d->povPreview.iRenderType = 0;
    } else if (is("Soli")) {
        LAYER* work = pLayer[LAYER_SLOT_WORKING];
        // Filled drawing needs facets; without them the view stays as it is and a sound answers.
        if (work && work->iNbFacet > 0) d->povPreview.iRenderType = 3;
        else Sound(2);
    } else if (is("VTop") || is("VFrt") || is("VRit") || is("VPrs")) {
        d->povPreview.iViewKind = is("VTop") ? 1 : is("VFrt") ? 2 : is("VRit") ? 8 : 4;
        // Framed again for the perspective, the one of these views that PaintPreview draws through
        // the camera; the others fit themselves from the node coordinates.
        if (is("VPrs")) FramePreview(d);
    } else if (is("Left") || is("Up__") || is("Down") || is("Rigt")) {
        const int command = is("Left") ? 338 : is("Up__") ? 339 : is("Down") ? 340 : 341;
        Pov_Change(&d->povPreview, command, 1);
    } else {
        return;
    }
    plat::InvalidateControl(Ctl(w, "View"));
}

plat::OSStatus MergeHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    // `user` is the FILEMERGEDATA on the stack of File_Merge or File_Reorganize, so the window
    // must be closed before those return.
    OnCommand(static_cast<FILEMERGEDATA*>(user), e.value<uint32_t>(plat::kParamControlSignature),
              int(e.value<uint32_t>(plat::kParamControlId)));
    return plat::noErr;
}

void FillDialog(FILEMERGEDATA* d, const std::string& pathUtf8)
{
    HWND w = d->window;
    Button_SetCheckCtl(Ctl(w, "Free"), 1);
    Button_SetCheckCtl(Ctl(w, "Conv"), 1);
    Button_SetCheckCtl(Ctl(w, "ImpP"), 0);
    Button_SetCheckCtl(Ctl(w, "TrpC"), 1);
    Control_SetState(Ctl(w, "OK__"), false);
    char from[16];
    // LAY_FindNewNum can answer below zero when no number is left; the field then shows 0.
    std::snprintf(from, sizeof from, "%i", std::max(0, LAY_FindNewNum(0)));
    Edit_SetTextCtl(Ctl(w, "From"), from);
    const size_t slash = pathUtf8.rfind('/');
    // The file's name as written, whatever its letters.
    plat::SetControlText(Ctl(w, "MNam"),
                         plat::PathDisplayText(slash == std::string::npos ? pathUtf8 : pathUtf8.substr(slash + 1)));
    Static_SetTextCtrl(Ctl(w, "CpRy"), d->headerLine.c_str());
    Static_SetTextCtrl(Ctl(w, "LNam"), "");
    // The units of the conversion, after the box's own title.
    ControlRef conv = Ctl(w, "Conv");
    std::string title = conv ? plat::GetControlText(conv) : std::string();
    // Units from an earlier filling are cut off before the new ones are added, so the title does
    // not grow: "Title (a->b) " becomes "Title" first.
    if (size_t cut = title.find(" ("); cut != std::string::npos) title.erase(cut);
    title += std::string(" (") + plat::MacRomanToUtf8(UnitName(d->iDocUnitCode)) + "->" +
             plat::MacRomanToUtf8(UnitName(d->iCurUnitCode)) + ") ";
    if (conv) plat::SetControlText(conv, title);
    ControlRef list = Ctl(w, "List", 0);
    for (int entry : d->listed) plat::ListInsertRow(list, -1, {plat::StoredNameToUtf8(d->rows[size_t(entry)])});
    ControlRef grup = Ctl(w, "Grup");
    for (const FILEMERGEDATA::COMBINATION& comb : d->combinations)
        ComboBox_AddText(grup, plat::StoredNameToUtf8(comb.name));
    plat::SetControlValue(grup, 1);
    // The reorganiser gives no mouse procedure, so nothing can be dragged out of its preview.
    plat::SetUserPaneProcs(Ctl(w, "View"), PaintPreview, d->organizer ? nullptr : PreviewMouse, d);
    plat::SetKeyboardFocus(w, Ctl(w, "From"));
    if (ControlRef layouts = Ctl(w, "List", 1))
        for (const std::string& name : d->layouts) plat::ListInsertRow(layouts, -1, {plat::MacRomanToUtf8(name)});
    // The blocks list marks the dialog with tabs. ShowTab runs last because it reads the lists
    // filled above, and a dialog without that list is not switched.
    if (ControlRef blocks = Ctl(w, "List", 2)) {
        for (const std::string& name : d->blocks) plat::ListInsertRow(blocks, -1, {plat::MacRomanToUtf8(name)});
        ShowTab(d, std::clamp(int(g_lastTab), 1, 3));
    }
}

}  // namespace

namespace {

// A whole document of a revision the merge does not read: opened and saved, it is of the current one.
void EarlierRevisionAlert(const std::string& pathUtf8)
{
    const size_t slash = pathUtf8.rfind('/');
    const std::string name = plat::PathDisplayText(slash == std::string::npos ? pathUtf8 : pathUtf8.substr(slash + 1));
    plat::AlertSpec alert = MessageBox_Spec("", "Document of an earlier revision", 161);
    alert.explanation = "\"" + name + "\" is a document of an earlier revision of the program, which cannot be merged. "
                        "Open it and save it: saved, it can be merged. It was not merged.";
    alert.owner = hwndMain;
    plat::RunAlert(alert);
}

}  // namespace

// Runs a whole merge from choosing the file to refreshing the model. A cancelled panel or a
// refused file ends it before the dialog opens, with the model untouched.
void File_Merge(const FSRef* file)
{
    std::string path;
    if (file) {
        path = file->path;
    } else {
        uint32_t type = 0, creator = 0;
        if (!FileName_NavGetFile(LS(129), &path, &type, &creator))
            return;
    }
    // Told as Open tells it: refused before any reader, or after all of them.
    if (File_RefusedBeforeReading(path, "merged"))
        return;
    FILEMERGEDATA d;
    const int prepared = File_Merge_Prepare(&d, path);
    if (prepared == kMergeEarlierRevision) {
        EarlierRevisionAlert(path);
        return;
    }
    if (prepared != 1) {
        if (prepared == 0)
            File_NotADocumentAlert(path, "merged");  // else its reader told why
        return;
    }
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_FileMerge", "FileMerge", &w))
        return;
    d.window = w;
    plat::InstallEventHandler(plat::GetWindowEventTarget(w), {{plat::kEventClassControl, plat::kEventControlHit}},
                              MergeHandler, &d);
    FillDialog(&d, path);
    if (hwndDraw) CenterDialog(w, hwndDraw);
    UTIL_ShowModalDialog(w, true);
    // Blocks: after a block that replaced one of the desk, the dialog asks again, the rows still to merge chosen.
    while (d.iResult == 4) {
        std::vector<int> waiting;
        // The modal run is over but the window still exists, so the selection can be read from its
        // list.
        File_Merge_MergeBlocks(&d, SelectedBlocks(w), &waiting);
        if (waiting.empty())
            break;
        ControlRef list = Ctl(w, "List", 2);
        for (int r = 0; r < plat::ListRowCount(list); ++r)
            plat::ListSetRowSelected(list, r, std::find(waiting.begin(), waiting.end(), r) != waiting.end());
        // Reset to cancel before the dialog runs again, so that closing it without a new
        // confirmation leaves the loop instead of repeating the merge.
        d.iResult = 2;
        ShowTab(&d, 3);
        UTIL_RunModalDialog(w);
    }
    // Both selections are read before the window closes, since its lists go with it.
    const std::vector<int> rows = SelectedEntries(&d);
    const std::vector<int> layouts = SelectedLayouts(w);
    // The view's procedures hold a pointer to the local `d`; they are taken off before the window
    // closes so that no late redraw uses it.
    plat::SetUserPaneProcs(Ctl(w, "View"), nullptr, nullptr, nullptr);
    UTIL_CloseModalDialog(w, true);
    d.window = nullptr;
    if (pLayer && pLayer[LAYER_SLOT_WORKING]) LAY_HandleDispose(pLayer[LAYER_SLOT_WORKING]);
    d.bPreviewShown = 0;
    if (d.iResult == 3)
        File_Merge_MergeLayouts(&d, layouts);
    if (d.iResult != 1)
        return;
    // -1 also leads to the refresh, because rows handled before the stop may already have brought
    // layers in.
    if (File_Merge_MergeLayers(&d, rows) != 0) {
        if (pCurPov && pCurPov->iRenderType == 11) pCurPov->iRenderType = 0;
        AfterLayersCame();
        Command_Post(d.povPreview.iViewKind == 4 ? 527 : 327);
        Command_Post(318);
    }
}

// ---- The layer reorganiser.

int File_Reorganize_MoveLayers(FILEMERGEDATA* d, const std::vector<int>& entries)
{
    const int revision = File_Merge_ExtractDocumentRevision(d->document);
    // The number table must hold LAYER_MAXNUM + 1 entries before the first move; File_Reorganize
    // sizes it after the preparation.
    if (revision < 0 || d->convNumLayer.size() < size_t(LAYER_MAXNUM + 1))
        return 0;
    std::vector<int> moved;
    int result = 0;
    for (int entry : entries) {
        if (entry < 0 || size_t(entry) >= d->rowLayers.size())
            continue;
        const int old = d->rowLayers[size_t(entry)];
        // No flag for the first layer is needed here: once it occupies the chosen number,
        // LAY_GetPtr finds it and the following ones ask for a new number. This also holds for a
        // later group sent to the same number.
        const int target = !LAY_GetPtr(d->iTargetLayer) ? d->iTargetLayer : LAY_FindNewNum(d->iTargetLayer);
        if (target < 0 || target > LAYER_MAXNUM) {
            NoFreeNumber(d, entry);
            // The loop ends but the function goes on, so layers already moved still get their undo
            // step and leave the list.
            result = -1;
            break;
        }
        LAYER* layer = LAY_Create(target, 0, 1);
        if (!layer)
            break;
        LAYER header;
        if (File_Merge_ExtractLayerHeader(d->document, old, &header)) {
            TakeHeaderStyle(layer, header);
            // Visibility and lock come from the document here, where a merge takes just the locks:
            // the reorganised layers should look as they did before.
            const uint16_t kept = LAYER_VISIBLE | LAYER_LOCKED;
            layer->wFlags = uint16_t((layer->wFlags & ~kept) | (header.wFlags & kept));
        }
        const std::vector<uint8_t> bloc = File_Merge_ExtractLayer(d->document, old);
        // The source was written from this same model, so the current unit is the right one and
        // nothing is scaled.
        if (!bloc.empty() && !ReadBlocInto(bloc, revision, target, d->iCurUnitCode, true)) {
            LAY_Delete(layer, 1);
            continue;
        }
        layer = LAY_GetPtr(target);
        if (!layer)
            continue;
        if (d->bCheckLayers)
            CheckLayer(layer, 0);
        NameFromRow(layer, d->rows[size_t(entry)], &d->suffix);
        Model_CalculLayerExtrema(layer);
        // Records old number to new, for example 5 to 20. File_Reorganize_Finish passes the table
        // on to renumber whatever refers to layers by number.
        if (old >= 0 && old <= LAYER_MAXNUM)
            d->convNumLayer[size_t(old)] = target;
        d->movedTo[size_t(entry)] = target;
        moved.push_back(target);
    }
    // The group is one undo step, which takes its new layers away.
    for (size_t k = 0; k < moved.size(); ++k)
        Undo_AddToUndo(moved[k], int(k) + 1, kCommandNewLayer, 1, 0);
    // Runs after the loop, so that the entries being worked on do not shift in the meantime.
    // `movedTo` holds -1 for a layer that is not placed.
    std::erase_if(d->listed, [d](int e) { return d->movedTo[size_t(e)] >= 0; });
    // The action count must match the undo steps made, since the undo button goes by it; a call
    // that moved nothing adds no step and leaves it alone.
    if (!moved.empty()) {
        ++d->iNbInsertActions;
        File_FileNeedSave(1);
    }
    return result < 0 ? result : int(moved.size());
}

bool File_Reorganize_UndoGroup(FILEMERGEDATA* d)
{
    if (d->iNbInsertActions <= 0 || !pUndoSystem)
        return false;
    // Undoes the last group. What it took away is not assumed: the loop below asks the model which
    // layers are still there.
    UNDO_Undo(pUndoSystem, 0);
    --d->iNbInsertActions;
    // Every layer of the document that is not (or no longer) in the model is listed again, under its own number.
    d->listed.clear();
    for (size_t e = 0; e < d->rowLayers.size(); ++e) {
        if (d->movedTo[e] >= 0 && LAY_GetPtr(d->movedTo[e]))
            continue;
        d->movedTo[e] = -1;
        const int old = d->rowLayers[e];
        // A layer back in the list stands for its own number again; if its old target stayed in
        // the table, references would be renumbered to a layer that is gone.
        if (old >= 0 && old <= LAYER_MAXNUM)
            d->convNumLayer[size_t(old)] = old;
        d->listed.push_back(int(e));
    }
    return true;
}

void File_Reorganize_Finish(FILEMERGEDATA* d)
{
    // The dependencies are renumbered before the refresh, so that the refresh sees the new
    // numbers. The saved combinations must be back in place by now.
    if (d->convNumLayer.size() >= size_t(LAYER_MAXNUM + 1))
        LAY_RenumberDependencies(d->convNumLayer.data(), LAYER_MAXNUM);
    if (pCurPov && pCurPov->iRenderType == 11)
        pCurPov->iRenderType = 0;
    AfterLayersCame();
    Command_Post(d->povPreview.iViewKind == 4 ? 527 : 327);
    // Commands are posted in the order in which they are to run; the one that creates or saves the
    // document is posted after the view commands.
    Command_Post(318);
    // Nothing moved: a new document; else the result is saved under a new name.
    Command_Post(int(d->listed.size()) == d->iNbOriginalLayers ? 300 : 499);
}

void File_Reorganize(const FSRef* file)
{
    // The open document is replaced: never without the save question.
    if (File_SaveAsNeeded(0) != 1)
        return;
    FSRef ref{};
    if (file) {
        ref = *file;
    } else {
        std::string path;
        uint32_t type = 0, creator = 0;
        // A path that does not fit the reference is refused, because a shortened one could name
        // another file.
        if (!FileName_NavGetFile(LS(129), &path, &type, &creator) || path.size() >= sizeof ref.path)
            return;
        std::snprintf(ref.path, sizeof ref.path, "%s", path.c_str());
    }
    if (!File_Open(-1, &ref))
        return;
    // The document as opened, whatever its kind, is the source of its layers; the model keeps the rest.
    MEMSINK sink;
    // The document is written to memory before the layers are deleted; from then on these bytes
    // are the one source from which they can be brought back.
    if (Natif_WriteDocument(sink) != 1)
        return;
    // The combinations wait aside while the layers are away, and take their new numbers at the end.
    std::vector<COMBINAISON> combinations = std::move(pCombinaison);
    // A vector that has been moved from may hold anything, so it is emptied explicitly before the
    // layers are deleted.
    pCombinaison.clear();
    LAY_AllDelete();
    FILEMERGEDATA d;
    d.organizer = true;
    if (!File_Merge_PrepareBytes(&d, std::move(sink.bytes))) {
        MessageBox(hwndMain, LS(144), LS(142), 161);
        return;
    }
    // Both codes are set to the model's unit, since the bytes came from this model; the preview
    // reads with the document's code, the moves with the current one.
    d.iDocUnitCode = d.iCurUnitCode = iWorldUnitCode;
    if (pCurPov) d.povPreview = *pCurPov;
    d.povPreview.dwFlags &= ~uint32_t(0x8);
    d.bImportPalettes = d.bTransposeColours = 1;
    d.convNumLayer.resize(size_t(LAYER_MAXNUM + 1));
    // Starts as the identity, so layers that are never moved map to themselves. The bound is
    // included, which is why the table has LAYER_MAXNUM + 1 entries.
    for (int i = 0; i <= LAYER_MAXNUM; ++i) d.convNumLayer[size_t(i)] = i;
    d.movedTo.assign(d.rows.size(), -1);
    // Kept for the end: if as many rows are still listed as there were at first, nothing was
    // moved.
    d.iNbOriginalLayers = int(d.rows.size());
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_FileMerge", "FileOrganize", &w))
        return;
    d.window = w;
    plat::InstallEventHandler(plat::GetWindowEventTarget(w), {{plat::kEventClassControl, plat::kEventControlHit}},
                              MergeHandler, &d);
    FillDialog(&d, ref.path);
    Control_SetState(Ctl(w, "Cani"), false);
    Button_SetCheckCtl(Ctl(w, "Chek"), 0);
    if (hwndDraw) CenterDialog(w, hwndDraw);
    UTIL_ShowModalDialog(w, true);
    plat::SetUserPaneProcs(Ctl(w, "View"), nullptr, nullptr, nullptr);
    UTIL_CloseModalDialog(w, true);
    d.window = nullptr;
    if (pLayer && pLayer[LAYER_SLOT_WORKING]) LAY_HandleDispose(pLayer[LAYER_SLOT_WORKING]);
    d.bPreviewShown = 0;
    // Put back before the finish, because the renumbering there has to reach the combinations too.
    pCombinaison = std::move(combinations);
    File_Reorganize_Finish(&d);
}
