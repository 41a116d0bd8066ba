// The blocks panel of the object manager.
#include "managers/objectbloctab.h"

#include <algorithm>

#include "drawing/drawwin.h"
#include "managers/desk.h"
#include "managers/objectbib.h"
#include "managers/objectmanager.h"
#include "model/block.h"
#include "platform/graphics.h"
#include "platform/interface.h"
#include "platform/userpanes.h"
#include "shell/globals.h"
#include "windowing/dialog.h"
#include "windowing/dialogbar.h"
#include "windowing/drag.h"
#include "windowing/sound.h"
#include "windowing/tbdrag.h"
#include "windowing/strings.h"
#include "windowing/window.h"

// Lists the blocks on the layer desk, shows the picture of the chosen one in a well and lets it be
// dragged out from there. Switching to the panel refills the list, which rebuilds g_blocks, the
// map from list rows to desk indexes, and puts iSelectedBlock on the first row. Painting, dragging
// and the reported well state then go from iSelectedBlock through g_blocks to the desk object and
// the library entry stored in it. Once blocks are added or removed the list must be filled again,
// or rows and desk indexes no longer match.
int iSelectedBlock = -1;

namespace {

std::vector<int> g_blocks;  // the desk index of each row's block

ControlRef ctl(const char* sig)
{
    return hwndObjectManager ? GrabCRef(hwndObjectManager, plat::FourCCFromText(sig), 0) : nullptr;
}

// The picture of the block of a row: the one its entry carries; null when it has none.
plat::PixelMap* pictureOfRow(int row)
{
    DESK* desk = ObjOnDesk_LayerDesk();
    // The desk may have shrunk since the list was filled, so the remembered index is checked
    // against its present size.
    if (!desk || row < 0 || row >= int(g_blocks.size()) || g_blocks[size_t(row)] >= int(desk->objects.size()))
        return nullptr;
    const DeskObject& o = desk->objects[size_t(g_blocks[size_t(row)])];
    const auto* stored = static_cast<const std::vector<uint8_t>*>(o.payload);
    BIBOBJECT entry;
    // The kind is tested before the payload is read, because the bytes are a library entry only
    // for a block. A payload that does not deserialize counts as no picture.
    if (o.kind != kDeskBLOK || !stored || !ObjectBib_ObjectDeSerialize(stored->data(), stored->size(), &entry))
        return nullptr;
    // The caller owns the picture and disposes it after use.
    return ObjectBib_PictureImage(entry);
}

// Where the picture goes: scaled by the smaller ratio, shrunk by 3 pixels on every side, centred.
plat::RectF placeInWell(int pw, int ph, int ww, int wh)
{
    // A 200x100 picture in a 100x80 well is scaled by 0.5 to 100x50 at (0, 15); the margin then
    // leaves 94x44 at (3, 18).
    plat::RectF r = ObjectBib_FitPicture(pw, ph, ww, wh);
    r.left += 3, r.top += 3, r.right -= 3, r.bottom -= 3;
    return r;
}

// With no block chosen the well shows a text; a chosen block without a picture leaves it white.
// The frame comes last so that the picture cannot cover it.
void paintWell(plat::Control* c, plat::Context* ctx, void*)
{
    const plat::Rect b = plat::GetControlBounds(c);
    const double w = b.right - b.left, h = b.bottom - b.top;
    plat::SetFillColour(ctx, plat::Colour{1, 1, 1, 1});
    plat::FillRect(ctx, plat::RectF{0, 0, w, h});
    if (iSelectedBlock < 0) {
        plat::SetFillColour(ctx, plat::Colour{0.35, 0.35, 0.35, 1});
        plat::SetFont(ctx, "Lucida Grande", 11);
        plat::DrawTextInBox(ctx, plat::RectF{4, h / 2 - 8, w - 4, h / 2 + 8}, LS(399), 1);
    } else if (plat::PixelMap* p = pictureOfRow(iSelectedBlock)) {
        // The picture is decoded from the stored entry at each repaint and freed at once, so
        // nothing is cached that a change of the block could make stale.
        plat::DrawPixelMap(ctx, p, placeInWell(plat::PixelMapWidth(p), plat::PixelMapHeight(p), int(w), int(h)));
        plat::DisposePixelMap(p);
    }
    plat::SetStrokeColour(ctx, plat::Colour{0, 0, 0, 1});
    plat::SetLineWidth(ctx, 1);
    plat::StrokeRect(ctx, plat::RectF{0.5, 0.5, w - 0.5, h - 0.5});
}

void fillList()
{
    g_blocks.clear();
    ControlRef l = ctl("KLst");
    if (l)
        while (plat::ListRowCount(l) > 0)
            plat::ListDeleteRow(l, plat::ListRowCount(l) - 1);
    if (DESK* desk = ObjOnDesk_LayerDesk())
        for (size_t i = 0; i < desk->objects.size(); ++i)
            if (desk->objects[i].kind == kDeskBLOK) {
                char name[40] = {};
                ObjOnDesk_GetObjectName(&desk->objects[i], name);
                // This runs even when the list control is missing, and once per inserted row, so
                // that row n of the list stays entry n of g_blocks.
                g_blocks.push_back(int(i));
                if (l)
                    plat::ListInsertRow(l, -1, {BLOCKS_NameUtf8(name)});
            }
    iSelectedBlock = g_blocks.empty() ? -1 : 0;
    if (l && iSelectedBlock == 0)
        plat::ListSetRowSelected(l, 0, true);
    if (ControlRef w = ctl("KWel"))
        plat::InvalidateControl(w);
}

void showSwitch()
{
    if (ControlRef c = ctl("KSho"))
        plat::SetControlValue(c, bDisplayBlocksOnDesk ? 1 : 0);
}

// A press on the well drags the block shown.
void wellPress(plat::Control*, plat::PaneMouse kind, plat::PointF, uint32_t button, uint32_t, void*)
{
    if (kind == plat::PaneMouse::Down && button == 1 && iSelectedBlock != -1)
        ObjectBib_Block_OnDragStart();
}

}  // namespace

void ObjectBib_Block_OnInitDialog()
{
    if (ControlRef w = ctl("KWel")) {
        plat::SetControlText(w, "");
        plat::SetUserPaneProcs(w, paintWell, wellPress, nullptr);
    }
}

void ObjectBib_Block_OnDragStart()
{
    DESK* desk = ObjOnDesk_LayerDesk();
    ControlRef w = ctl("KWel");
    if (!desk || !w || !hwndObjectManager || iSelectedBlock < 0 || iSelectedBlock >= int(g_blocks.size()))
        return;
    const int index = g_blocks[size_t(iSelectedBlock)];
    // The index is checked again here because the desk can change between filling the list and the
    // press; the payload must exist because it is dereferenced below.
    if (index < 0 || index >= int(desk->objects.size()) || desk->objects[size_t(index)].kind != kDeskBLOK ||
        !desk->objects[size_t(index)].payload)
        return;
    DeskObject& block = desk->objects[size_t(index)];
    const plat::Rect b = plat::GetControlBounds(w);
    plat::PixelMap* picture = ObjOnDesk_GetObjecImage(&block, b.right - b.left, b.bottom - b.top);
    if (!picture)
        picture = pictureOfRow(iSelectedBlock);  // the block's stored picture, as the well shows it
    if (!picture) {
        Sound(1);
        return;
    }
    DragImage image;
    image.width = plat::PixelMapWidth(picture);
    image.height = plat::PixelMapHeight(picture);
    image.rgba = plat::PixelMapRGBA(picture);
    plat::DisposePixelMap(picture);
    // The block's stored form: the library entry it holds.
    const std::vector<uint8_t> payload = *static_cast<const std::vector<uint8_t>*>(block.payload);
    hwndDragOrigin = hwndObjectManager;
    pObjOnDeskSelect = &block;
    iObjOnDeskSelectIndex = index;
    // The pane callback hands over no event, so a mouse-down at the present mouse position is made
    // up for the drag routine.
    plat::Event down(plat::kEventClassMouse, plat::kEventMouseDown);
    down.set(plat::kParamMouseLocation, plat::GetGlobalMouse());
    Point topLeft{int16_t(b.top), int16_t(b.left)};
    Rect rect{int16_t(b.top), int16_t(b.left), int16_t(b.bottom), int16_t(b.right)};
    UTIL_MyDoDragWithCGImage(down, hwndObjectManager, &topLeft, &image, &rect, nullptr, plat::FourCC("BKOB"),
                             payload.data(), payload.size(), nullptr, 0, true);
}

void ObjectBib_Block_OnTabSwitch(int)
{
    showSwitch();
    fillList();
}

void ObjectBib_Block_OnCommand(int id, int)
{
    if (id == 47) {
        ControlRef l = ctl("KLst");
        const std::vector<int> rows = l ? plat::ListSelectedRows(l) : std::vector<int>{};
        // Only the first selected row counts; an empty selection brings the text back into the
        // well.
        iSelectedBlock = rows.empty() ? -1 : rows.front();
        if (ControlRef w = ctl("KWel"))
            plat::InvalidateControl(w);
    } else if (id == 48) {
        bDisplayBlocksOnDesk = bDisplayBlocksOnDesk ? 0 : 1;
        showSwitch();
        if (hwndLayer)
            RedrawWindow(hwndLayer, nullptr, 0, 14);
    }
}

void ObjectBib_Block_UpdateFromExternalCommand(int flags)
{
    // Nothing is lost by ignoring the call while another panel is current, since
    // ObjectBib_Block_OnTabSwitch refreshes both the switch and the list.
    if (!hwndObjectManager || iCurrentPanel != 4)
        return;
    if (flags & 1)
        fillList();
    if (flags & 2)
        showSwitch();
}

std::vector<std::string> ObjectBib_Block_Rows()
{
    std::vector<std::string> rows;
    if (ControlRef l = ctl("KLst"))
        for (int r = 0; r < plat::ListRowCount(l); ++r)
            rows.push_back(plat::ListGetCell(l, r, 0));
    return rows;
}

std::string ObjectBib_Block_WellState()
{
    // A chosen block whose picture cannot be read also gives "empty". The size comes from
    // placeInWell, as in painting, so the 200x100 picture in a 100x80 well is reported as "picture
    // 94x44".
    plat::PixelMap* p = pictureOfRow(iSelectedBlock);
    if (!p)
        return "empty";
    ControlRef w = ctl("KWel");
    const plat::Rect b = w ? plat::GetControlBounds(w) : plat::Rect{};
    const plat::RectF r = placeInWell(plat::PixelMapWidth(p), plat::PixelMapHeight(p), b.right - b.left,
                                      b.bottom - b.top);
    plat::DisposePixelMap(p);
    return "picture " + std::to_string(int(r.right - r.left + 0.5)) + "x" + std::to_string(int(r.bottom - r.top + 0.5));
}
