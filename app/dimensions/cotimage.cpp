/*
 * Draws dimensions that show a picture, and finds, imports and collects the image files behind
 * them. Drawing asks the image pool first; without a match it tries the dimension's stored alias,
 * its file record, the companion folder and at last the user, then writes the entry found back
 * into the dimension and the drawing's style copy. The pool is the shared state: it takes over new
 * entries, which are then used by plain pointer. bFileIsLoading and COTFLAG_NOIMAGE hold back the
 * question to the user. Collecting uses the same search, then fills the companion folder with
 * copies or aliases.
 */
#include "dimensions/cotimage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "dimensions/cotation.h"
#include "dimensions/cotstyle.h"
#include "display/texture.h"
#include "drawing/drawwin.h"
#include "model/layer.h"
#include "documents/filestate.h"
#include "drawing/editline.h"
#include "drawing/fastline.h"
#include "drawing/vectors.h"
#include "managers/imagepool.h"
#include "model/model.h"
#include "model/object.h"
#include "model/objectdata.h"
#include "panels/palette.h"
#include "platform/filedialogs.h"
#include "platform/files.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "view/projection.h"
#include "windowing/dialog.h"
#include "windowing/files.h"
#include "windowing/gdi.h"
#include "windowing/msgbox.h"
#include "windowing/strings.h"
#include "windowing/window.h"

namespace {

constexpr const char* kAliasKey = "IMAGE/AliasRecord";
// readAlias accepts the field only under this type, and writeAlias deletes and creates it under
// the same one, so the two must change together.
constexpr int16_t kAliasType = 102;
// A layer with this number never starts the search on disk when it is drawn; its pictures come
// from the pool or are missing.
constexpr int32_t kObjectLibraryLayer = 10002;

// The stored alias of an image file: its absolute path, UTF-8, with its terminating zero.
bool readAlias(COTATION* d, FSRef* out)
{
    if (!d->pDataBase)
        return false;
    int16_t type = 1;
    void* data = nullptr;
    int32_t length = 0;
    // The length counts the terminating zero, so 2 is the shortest that can hold a path: "/" and
    // its zero.
    if (ObjectDataBase_GetFieldData(&d->pDataBase, kAliasKey, &type, &data, &length, nullptr, 0, nullptr) != 0 ||
        type != kAliasType || !data || length < 2 || length > kFSRefPathSize)
        return false;
    const char* p = static_cast<const char*>(data);
    // The last byte must be zero before the data may be read as a C string. "/a/b.png" is stored
    // as 9 bytes: 8 characters and the zero.
    if (p[length - 1] != 0 || p[0] != '/')
        return false;
    UTIL_SetFSRef(out, std::string(p));
    return UTIL_FSRefIsValid(out);
}

// Replaces the stored alias: the old field is deleted before the new one is created, and the zero
// is counted in the length because readAlias rejects data without it.
void writeAlias(COTATION* d, const FSRef& file)
{
    ObjectDataBase_CreateField(&d->pDataBase, "IMAGE", 0, nullptr, 0);
    ObjectDataBase_DeleteField(&d->pDataBase, kAliasKey, kAliasType);
    ObjectDataBase_CreateField(&d->pDataBase, kAliasKey, kAliasType, file.path,
                               int32_t(std::strlen(file.path) + 1));
}

// The test is whether the path can be listed; the items themselves are thrown away.
bool isFolder(const FSRef& r)
{
    std::vector<FILEITEM> items;
    return FILE_ListFolder(&r, items);
}

// The file that a file record names: records made here name a file beside the document (volume and
// folder 0); the folder numbers of other systems name nothing here.
bool specToRef(const uint8_t* spec, FSRef* out)
{
    char name[64];
    ImagePool_SpecName(spec, name);
    // The first six bytes of the record hold the volume and folder numbers; a single nonzero byte
    // among them rejects the record.
    if (!name[0] || std::any_of(spec, spec + 6, [](uint8_t b) { return b != 0; }))
        return false;
    FSRef parent;
    if (!FILE_GetCurrentDocumentParentFolderRef(&parent))
        return false;
    // The name is converted to UTF-8 before it is cleaned, as the path is built in UTF-8. With the
    // document in /docs, "a.png" becomes /docs/a.png, while ".." would name the folder above and
    // is refused.
    const std::string clean = UTIL_CleanFileName(plat::MacRomanToUtf8(name));
    if (clean.empty() || clean == "..")
        return false;
    UTIL_SetFSRef(out, std::string(parent.path) + "/" + clean);
    return UTIL_FSRefIsValid(out);
}

// The question: whether the user looks for the image; the chosen file imported, else null.
std::unique_ptr<PICTPOOLENTRY> askUser(const char* name)
{
    // Raised while the dialogs are open: a redraw beneath them then reaches Cotation_LocateOnDisk
    // with the flag set and gets null, not a second question. Clearing it at the end is right only
    // because that function comes here with the flag at 0.
    bFileIsLoading = 1;
    std::unique_ptr<PICTPOOLENTRY> e;
    if (MessageBox(hwndMain, _ParamText(LS(441), name), LS(7), MB_TWOBUTTONS) == 1) {
        plat::FileDialogSpec spec;
        spec.prompt = plat::MacRomanToUtf8(LS(594));
        spec.kinds = {{"Images", {"png", "jpg", "jpeg", "tif", "tiff", "gif", "bmp"}}};
        const plat::FileDialogResult r = plat::RunFileDialog(spec);
        if (r.accepted) {
            FSRef ref;
            UTIL_SetFSRef(&ref, r.path);
            e = ImportPicture(&ref);
        }
    }
    bFileIsLoading = 0;
    return e;
}

// The pool entry of a picture block: by identifier, name, then file record name; open entries only.
PICTPOOLENTRY* findInPool(DESK* pool, const E_PICTURE& p)
{
    // Only the match by identifier is tested for the open flag here. An entry that has the
    // identifier but is not open gives way to the search by name, then by file record.
    PICTPOOLENTRY* e = ImagePool_Locate(&p.iPoolId, POOLLOC_ID, pool);
    if (e && (e->flags & POOLF_OPEN))
        return e;
    char name[41];
    // The name may fill all 40 bytes without a zero, so it is copied into 41 bytes and ended by
    // hand. The same is done wherever this field is read as a string.
    std::memcpy(name, p.szName, 40);
    name[40] = 0;
    if ((e = ImagePool_Locate(name, POOLLOC_NAME, pool)))
        return e;
    return ImagePool_Locate(p.fileSpec, POOLLOC_SPECNAME, pool);
}

// Pen width in whole pixels, cut down but never below 1, so a thin pen stays visible. At a
// resolution of 72 and a correction of 1, a width of 100 gives 0.1 * 28.35 = 2.83, so 2; a width
// of 10 gives 0.28, raised to 1.
int penPixels(float width, int flags)
{
    const double correction = (flags & 8) ? 1.0 : double(flHCorrector);
    return std::max(1, int(width * 0.001 * (flCurMediaHRes * 0.3937007784843445) * correction));
}

// The projection works on one array: the model point goes in as the first three values and the
// screen position is read from the last two.
plat::PointF screenOf(float x, float y, float z, const MODELRECT* view)
{
    float q[5] = {x, y, z, 0, 0};
    Model_GetScreenCoord(q, nullptr, view);
    return {q[3], q[4]};
}

}  // namespace

void Cotation_GetImageName(const CDS* style, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    // Emptied before the style is tested, so a caller with a usable buffer gets a valid string
    // even for a null style or another type.
    buffer[0] = 0;
    if (!style || style->iType != COT_IMAGE)
        return;
    // One byte is kept for the zero: a size of 8 turns "picture.png" into "picture". The bounded
    // length also copes with a name that fills its field.
    const size_t n = std::min<size_t>(strnlen(style->Picture.szName, sizeof style->Picture.szName), size_t(size - 1));
    std::memcpy(buffer, style->Picture.szName, n);
    buffer[n] = 0;
}

// The order differs from findInPool: the name comes first and the identifier last, and an entry
// that is not open is accepted too.
const PICTPOOLENTRY* Cotation_GetImagePreview(const CDS* style)
{
    DESK* pool = ImagePool_GetDesk();
    if (!style || style->iType != COT_IMAGE || !pool)
        return nullptr;
    const E_PICTURE& p = style->Picture;
    char name[41];
    std::memcpy(name, p.szName, 40);
    name[40] = 0;
    // An empty name is not looked up, so it cannot match an entry by accident.
    if (PICTPOOLENTRY* e = name[0] ? ImagePool_Locate(name, POOLLOC_NAME, pool) : nullptr)
        return e;
    if (PICTPOOLENTRY* e = ImagePool_Locate(p.fileSpec, POOLLOC_SPECNAME, pool))
        return e;
    return ImagePool_Locate(&p.iPoolId, POOLLOC_ID, pool);
}

// Each source is tried only when the one before gave no picture, and the question to the user
// comes last. The name used is the one in the dimension's own data, not one from the caller's
// style.
PICTPOOLENTRY* Cotation_LocateOnDisk(const uint8_t* fileSpec, DESK* pool, COTATION* d)
{
    if (!fileSpec || !pool || !d || !d->pData)
        return nullptr;
    const E_PICTURE& pic = d->pData->img.Picture;
    char name[41];
    std::memcpy(name, pic.szName, 40);
    name[40] = 0;
    std::unique_ptr<PICTPOOLENTRY> e;
    bool ask = false;
    FSRef ref;
    // A stored alias that names a folder or does not import is no failure yet: the search goes on
    // with the file record.
    if (readAlias(d, &ref) && !isFolder(ref))
        e = ImportPicture(&ref);
    if (!e) {
        // The file of the record, through an alias file when it is one (an alias whose original is
        // gone names nothing).
        const bool resolved = specToRef(fileSpec, &ref);
        FSRef target = ref;
        if (resolved && FILE_ResolveAlias(&ref, &target) && !isFolder(target))
            e = ImportPicture(&target);
        if (!e) {
            FSRef parent;
            if (!FILE_GetCurrentDocumentParentFolderRef(&parent)) {
                ask = true;   // an untitled document has no companion folder
            } else if (resolved) {
                return nullptr;   // a folder, or a file that is not a picture
            } else if (name[0] && FILE_IsFileInCompanionFolderOfCurrentDocument(name, &ref)) {
                // The file found is remembered in the dimension, so the next search reaches it
                // through readAlias without going through the companion folder.
                writeAlias(d, ref);
                if (!(e = ImportPicture(&ref)))
                    return nullptr;
            } else {
                ask = true;
            }
        }
    }
    if (ask) {
        // Cotation_DrawImage sets COTFLAG_NOIMAGE once a picture is missing, so the user is asked
        // once and not at each redraw. Nothing is asked while a document loads either.
        if (bFileIsLoading || (d->cFlags & COTFLAG_NOIMAGE))
            return nullptr;
        e = askUser(name);
    }
    if (!e)
        return nullptr;
    // Marked before the hand-over: after the move the local pointer is empty and the pool owns the
    // entry.
    e->flags |= POOLF_FROMDIM;
    return ImagePool_Add(pool, std::move(e));
}

plat::RectF Cotation_ImageRect(const LAYER* layer, const COTATION* d, const E_PICTURE& pic, const PICTPOOLENTRY* entry,
                               float ratio, const MODELRECT* view, float* scale)
{
    // All the nodes are checked before the first one is read. The mask keeps the index bits of a
    // node reference and drops the rest. On an early return the scale is not written, so callers
    // must set it beforehand.
    for (int k = 0; k < d->iNbNode; ++k)
        if (int32_t(uint32_t(d->piNode[k]) & COT_NODEINDEX) >= layer->iNbNode)
            return {};   // a dimension whose nodes are gone has no picture on the screen
    if (d->iNbNode < 1)
        return {};
    const NODE& first = layer->pNode[uint32_t(d->piNode[0]) & COT_NODEINDEX];
    const plat::PointF at = screenOf(first.x, first.y, first.z, view);
    int left = int(at.x), top = int(at.y);
    // With three nodes or more the corner is the smallest x and the smallest y over the loop,
    // taken apart: nodes at (40,10), (10,30) and (25,50) give (10,10), which is no node. It uses
    // the screen positions stored in the nodes, so these must be up to date.
    if (d->iNbNode >= 3) {
        left = top = 32767;
        for (int k = 0; k < d->iNbNode; ++k) {
            const NODE& n = layer->pNode[uint32_t(d->piNode[k]) & COT_NODEINDEX];
            left = std::min(left, int(n.xs)), top = std::min(top, int(n.ys));
        }
    }
    // The anchor offset is in model units. It is projected together with the first node, and the
    // difference of the two screen points, cut to whole pixels, moves the corner.
    const plat::PointF anchor =
        screenOf(first.x + pic.flAnchor[0], first.y + pic.flAnchor[1], first.z + pic.flAnchor[2], view);
    left += int(anchor.x - at.x), top += int(anchor.y - at.y);
    // Flag 4 keeps the picture's own scale. With flScale 0.5 and ratio 2, an image 200 wide covers
    // 200 pixels without the flag and 100 with it.
    const float k = (pic.uFlags & 4) ? pic.flScale : pic.flScale * ratio;
    if (scale)
        *scale = k;
    const int w = entry ? entry->width : 0, h = entry ? entry->height : 0;
    return {double(left), double(top), double(left + std::lround(w * k)), double(top + std::lround(h * k))};
}

void Cotation_DrawImage(plat::Context* c, LAYER* layer, COTATION* d, CDS* st, int flags, const MODELRECT* clip,
                        const MODELRECT* view)
{
    (void)clip;
    if (d->iNbNode < 1 || !d->pData)
        return;
    // This is the drawing's copy of the style; the dimension's own record is
    // d->pData->img.Picture. A change meant to last must reach both.
    E_PICTURE& pic = st->Picture;
    const bool paper = flags & 0x48;
    const bool selected = d->cFlags & COTFLAG_SELECTED;
    const NODE& first = layer->pNode[uint32_t(d->piNode[0]) & COT_NODEINDEX];
    DESK* pool = ImagePool_GetDesk();
    const PICTPOOLENTRY* entry = nullptr;
    const plat::PixelMap* image = nullptr;
    bool missing = false;
    // The image itself is needed when flag 8 is set, when the frame-only display is off, or when
    // the dimension is selected. Otherwise the pool is only asked for the size, and neither the
    // disk nor the user is troubled.
    if ((flags & 8) || !bCotationShowFrame || selected) {
        if (pool) {
            PICTPOOLENTRY* found = findInPool(pool, pic);
            if (!found && layer->iNum != kObjectLibraryLayer) {
                if ((found = Cotation_LocateOnDisk(pic.fileSpec, pool, d))) {
                    // The dimension now names the entry it was found as.
                    E_PICTURE& own = d->pData->img.Picture;
                    // Clearing the field first guarantees the ending zero, since at most 39
                    // characters are copied.
                    std::memset(own.szName, 0, sizeof own.szName);
                    std::memcpy(own.szName, found->szName,
                                std::min(std::strlen(found->szName), sizeof own.szName - 1));   // cut to 39
                    own.iPoolId = found->iPoolId;
                    std::memcpy(own.fileSpec, found->fileSpec, sizeof own.fileSpec);
                    own.imageSlot = 0;
                    own.cState = 3;
                    // The rest of this drawing reads pic, so the copy gets the new name,
                    // identifier and file record as well.
                    std::memcpy(pic.szName, own.szName, sizeof pic.szName);
                    pic.iPoolId = own.iPoolId;
                    std::memcpy(pic.fileSpec, own.fileSpec, sizeof pic.fileSpec);
                    File_FileNeedSave(1);
                }
            }
            entry = found;
            image = Image_Pool_GetImageAsCGImage(entry);
            // An entry without a usable image counts as missing too. This value also chooses the
            // caption, even in the case below where the flag is left clear.
            missing = !image;
            // While the document is read the picture is not looked for (nor the user asked): it is not marked
            // missing then, so that the first drawing after the reading looks for it.
            if (missing && (found || !bFileIsLoading))
                d->cFlags |= COTFLAG_NOIMAGE;
            else
                d->cFlags &= uint8_t(~COTFLAG_NOIMAGE);
        }
    } else if (pool) {
        entry = findInPool(pool, pic);   // only the frame: its size from the pool
    }
    // Stays 1 when Cotation_ImageRect returns early without writing a scale.
    float k = 1;
    const plat::RectF rect = Cotation_ImageRect(layer, d, pic, entry, Cotation_CalculViewScaleRatio(flags), view, &k);
    const int left = int(rect.left), top = int(rect.top);
    const int w = entry ? entry->width : 0, h = entry ? entry->height : 0;
    const plat::PointF corner{double(left), double(top)};
    // Flag 0x10 turns the picture about its centre, otherwise about its top-left corner. With left
    // 100, width 200 and scale 0.5, the centre lies at 100 + 50 = 150.
    const plat::PointF pivot = (pic.uFlags & 0x10) ? plat::PointF{double(left + std::lround(w * 0.5 * k)),
                                                                  double(top + std::lround(h * 0.5 * k))}
                                                   : corner;
    if (image)
        ImagePool_Draw1(c, image, entry, -pic.flRotation, corner, pivot, rect, pic.uFlags & 0x100, pic.rgb[0],
                        pic.uFlags & 1, layer, d->iNbNode, d->piNode, pic.uFlags & 0x10, paper);
    // The frame.
    if (pic.uFlags & 0x40) {
        const E_PEN& pen = pic.FramePen;
        const int width = penPixels(pen.flWidth, flags);
        const RGBColor colour = PALETTEINDEX(pen.iColor);
        if (!(flags & 0x10) && bUseFastDraw == 1 && !(flags & 8) && width < 2)
            MyDraw_SetColorbyRGB(&colour);
        plat::SaveState(c);
        plat::SetStrokeColour(c, ColourOfRGB(colour));
        plat::SetLineWidth(c, width);
        std::vector<plat::PointF> loop;
        // Flag 1 with at least three nodes makes the frame follow the node loop; otherwise it is
        // the picture's rectangle, which has no size when the pool has no entry.
        if ((pic.uFlags & 1) && d->iNbNode > 2) {
            for (int i = 0; i < d->iNbNode; ++i) {
                const NODE& n = layer->pNode[uint32_t(d->piNode[i]) & COT_NODEINDEX];
                loop.push_back({n.xs, n.ys});
            }
        } else {
            loop = {{rect.left, rect.top}, {rect.right, rect.top}, {rect.right, rect.bottom}, {rect.left, rect.bottom}};
        }
        // Line type 0 or less draws no frame, 1 is solid, and from 2 on the type picks a style,
        // type 2 being pLineStyle[0]. Without a style table these are drawn solid too.
        if (pen.iLineType > 0) {
            // A line is centred on its path: one pixel wide at 10.5 it fills the pixel from 10 to
            // 11, while at 10 it would spread over two. Even widths need no shift.
            const double o = width % 2 ? 0.5 : 0.0;
            for (size_t i = 0; i < loop.size(); ++i) {
                // The remainder closes the loop: with four corners, the last segment runs from
                // corner 3 back to corner 0.
                const plat::PointF a = loop[i], b = loop[(i + 1) % loop.size()];
                if (pen.iLineType >= 2 && pLineStyle)
                    Vector_DrawDottedLineQUARTZ(c, float(a.x), float(a.y), float(b.x), float(b.y),
                                                &pLineStyle[pen.iLineType - 2], Cotation_CalculViewScaleRatio(flags),
                                                0, nullptr, 0, float(a.x), float(a.y));
                else
                    plat::StrokeSegment(c, std::trunc(a.x) + o, std::trunc(a.y) + o, std::trunc(b.x) + o,
                                        std::trunc(b.y) + o);
            }
        }
        plat::RestoreState(c);
    }
    // Handles: a 20 by 10 box above and right of the text anchor.
    const plat::PointF h0 =
        screenOf(first.x + d->flTextOffset[0], first.y + d->flTextOffset[1], first.z + d->flTextOffset[2], view);
    const int x = int(h0.x), y = int(h0.y);
    // The corners are stored as y, x pairs. An anchor at x 100, y 50 gives (50,100), (50,120),
    // (40,120), (40,100).
    const int32_t pts[8] = {y, x, y, x + 20, y - 10, x + 20, y - 10, x};
    std::memcpy(d->ptHandle, pts, sizeof pts);
    // The caption.
    const char* what = missing ? LS(442) : (!selected && !(flags & 8) && bCotationShowFrame == 1) ? LS(319) : nullptr;
    if (what) {
        char name[41];
        std::memcpy(name, pic.szName, 40);
        name[40] = 0;
        std::string caption = std::string(what) + ": " + name;
        caption.resize(std::min<size_t>(caption.size(), 255));
        plat::SaveState(c);
        plat::SetFont(c, "Arial", 9);
        plat::SetFillColour(c, ColourOfRGB(PALETTEINDEX(layer->iColor)));
        // The text starts 3 pixels right of the 20 pixel wide handle box.
        plat::DrawText(c, x + 20 + 3, y, plat::MacRomanToUtf8(caption));
        plat::RestoreState(c);
    }
}

namespace {

// The companion folder's file of that name, anywhere inside it.
bool inCompanion(const char* name)
{
    FSRef found;
    return name[0] && FILE_IsFileInCompanionFolderOfCurrentDocument(name, &found);
}

}  // namespace

// The file's bytes are copied unchanged when the entry has a valid file; the data held in the pool
// serves only when it has none. An unreadable file gives false and does not fall back to that
// data.
bool Cotation_SaveAsPict(const PICTPOOLENTRY* e)
{
    if (!e)
        return false;
    // The entry's name comes from a document: it names a file in that folder only.
    const std::string name = UTIL_CleanFileName(e->szName);
    // The search covers the whole companion folder, so a file of that name in another subfolder
    // also stops the writing.
    if (name.empty() || inCompanion(name.c_str()))
        return false;
    FSRef folder;
    if (!FILE_GetCompanionSubFolderRef(14, &folder))
        return false;
    const std::string target = std::string(folder.path) + "/" + plat::MacRomanToUtf8(name);
    std::vector<uint8_t> bytes;
    int16_t err = 0;
    if (UTIL_FSRefIsValid(&e->ref)) {
        if (!plat::ReadWholeFile(e->ref.path, bytes, &err))
            return false;
    } else if ((e->flags & POOLF_OPEN) && (e->flags & POOLF_PICTDATA) && !e->data.empty()) {
        bytes = e->data;   // the picture as the entry holds it, in its own image format
    } else {
        return false;
    }
    return plat::WriteFileSafely(target, bytes.data(), bytes.size(), &err);
}

namespace {

// A texture's file into the companion folder's "IMAGES" under its own name: copied (mode 2) or aliased. A different
// file of that name already there is kept: nothing is overwritten.
bool gatherTexture(const std::string& path, int mode, const FSRef& images)
{
    // A path without a slash is taken whole: rfind then gives npos, and npos + 1 wraps to 0.
    const std::string name = UTIL_CleanFileName(path.substr(path.rfind('/') + 1));
    if (name.empty())
        return false;
    const std::string target = std::string(images.path) + "/" + name;
    std::vector<uint8_t> bytes;
    int16_t err = 0;
    // The file is read in alias mode too, so no alias is made to a file that cannot be read.
    if (!plat::ReadWholeFile(path, bytes, &err))
        return false;
    if (plat::FileExists(target))
        return false;   // the same file is there already, or another of that name that stays
    if (mode == 2)
        return plat::WriteFileSafely(target, bytes.data(), bytes.size(), &err);
    FSRef ref;
    UTIL_SetFSRef(&ref, path);
    return FILE_CreateAliasOfFSRef(&images, &ref);
}

}  // namespace

// Works in two passes, first the image dimensions, then the object textures. Pictures found on the
// way are added to the pool, and the search may ask the user about one that cannot be found.
int Cotation_CollectModelImagesInSpecifiedFormat(int mode)
{
    DESK* pool = ImagePool_GetDesk();
    if (!pool || !pLayer)
        return 0;
    int gathered = 0;
    CDS st;
    // One style record serves all the dimensions and is filled again for each; only its picture
    // part is used here.
    std::memset(&st, 0, sizeof st);
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        if (!layer)
            continue;
        for (int i = 0; i < layer->iNbCotation; ++i) {
            COTATION* d = &layer->pCotation[i];
            if (d->iType != COT_IMAGE || !d->pData)
                continue;
            Cotation_CotationToCDSNoText(d, &st);
            PICTPOOLENTRY* e = findInPool(pool, st.Picture);
            if (!e)
                e = Cotation_LocateOnDisk(st.Picture.fileSpec, pool, d);
            if (!e)
                continue;
            // An entry with picture data is written out in mode 1 as well. The other aliases go
            // into the companion folder itself, not into its image subfolder.
            if (mode == 2 || (e->flags & POOLF_PICTDATA)) {
                gathered += Cotation_SaveAsPict(e);
            } else if (UTIL_FSRefIsValid(&e->ref)) {
                FSRef companion;
                if (FILE_CreateCompanionFolderForCurrentDocument(&companion) && !inCompanion(e->szName))
                    gathered += FILE_CreateAliasOfFSRef(&companion, &e->ref);
            }
        }
    }
    // The textures of the objects.
    FSRef images;
    // Without the image subfolder the textures are skipped, but the dimensions already gathered
    // still count.
    if (!FILE_GetCompanionSubFolderRef(14, &images))
        return gathered;
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        if (!layer)
            continue;
        for (int i = 0; i < layer->iNbObject; ++i) {
            TEXTUREMAP map;
            if (!Tavrel_IsObjectElligibleForTexturing(&layer->pObject[i], &map))
                continue;
            const std::string path = Tavrel_FindTextureImage(&map);
            if (path.empty())
                continue;
            // Only pictures are gathered: a document's texture names any file.
            FSRef ref;
            UTIL_SetFSRef(&ref, path);
            // A file already in the pool passes at once; any other must import as a picture and be
            // added to the pool before it is gathered.
            if (!ImagePool_Locate(&ref, POOLLOC_FILE, pool) && !ImagePool_Add(pool, ImportPicture(&ref)))
                continue;
            // In mode 2 a texture shared by several objects counts once: from the second time on
            // its target exists and gatherTexture returns false.
            gathered += gatherTexture(path, mode, images);
        }
    }
    return gathered;
}

int Cotation_AskWhatFormat()
{
    HWND w = nullptr;
    // Without the dialog the answer is 2, the same as the choice checked at opening.
    if (!UTIL_GetDialogFromNIB("VRKNib_CollectImages", "CollectImages", &w))
        return 2;
    const uint32_t mode = plat::FourCC("Mode");
    CheckRadioButtonCtl(w, mode, 1, 2, 2);
    if (hwndDraw)
        CenterDialog(w, hwndDraw);
    // Installed before the modal loop starts, as this handler moves the radio mark and ends the
    // loop on OK. The window travels as the user pointer because the lambda captures nothing.
    plat::InstallEventHandler(
        plat::GetWindowEventTarget(w), {{plat::kEventClassControl, plat::kEventControlHit}},
        [](plat::HandlerCall*, plat::Event& e, void* user) -> plat::OSStatus {
            const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
            if (sig == plat::FourCC("Mode"))
                CheckRadioButtonCtl(static_cast<HWND>(user), sig, 1, 2, int(e.value<uint32_t>(plat::kParamControlId)));
            else if (sig == kSigOK)
                UTIL_EndModalDialog(static_cast<HWND>(user), 1);
            return plat::noErr;
        },
        w);
    UTIL_ShowModalDialog(w, false);
    // Read while the window still exists, so it must come before the closing call. Any state other
    // than button 1 checked counts as 2.
    const int chosen = GetCheckedRadioButtonCtl(w, mode, 1, 2) == 1 ? 1 : 2;
    UTIL_CloseModalDialog(w, false);
    return chosen;
}

void Cotation_CollectModelImages()
{
    Cotation_CollectModelImagesInSpecifiedFormat(Cotation_AskWhatFormat());
}
