/*
 * Makes, holds and releases the preview picture as JPEG bytes. Both makers obtain an image, let
 * Flatten encode it and pass the bytes to SetPreviewImage, which releases the previous block
 * before allocating the next. The length is not stored beside the pointer, so readers ask the heap
 * for it with _msize.
 */
#include "viewpoints/povimage.h"

#include <cstdlib>
#include <cstring>

#include "documents/preview.h"
#include "drawing/drawwin.h"
#include "model/heap.h"
#include "platform/graphics.h"
#include "platform/images.h"
#include "platform/system.h"
#include "platform/windows.h"
#include "windowing/gdi.h"
#include "windowing/sound.h"

namespace {

// The picture becomes the preview image, in a heap block of its own.
void SetPreviewImage(const std::vector<uint8_t>& jpeg)
{
    Pov_KillPreviewImage();
    // With no bytes or no memory the pointer ends up null: a failed picture still removes the
    // earlier one.
    if (jpeg.empty() || !AllocPtr2_(&pFlatPreviewImage, 0, int(jpeg.size()))) {
        pFlatPreviewImage = nullptr;
        return;
    }
    std::memcpy(pFlatPreviewImage, jpeg.data(), jpeg.size());
}

// The JPEG bytes of an image, which is released.
std::vector<uint8_t> Flatten(CGImageRef image)
{
    std::vector<uint8_t> jpeg;
    if (!image) return jpeg;
    int length = 0;
    uint8_t* block = UTIL_FlattenCGImage(image, &length);
    // The image is no longer needed once encoded. The block is freed further down, after its bytes
    // are copied, and free accepts null.
    plat::DisposePixelMap(image);
    if (block && length > 0) jpeg.assign(block, block + length);
    std::free(block);
    return jpeg;
}

}  // namespace

std::vector<uint8_t> Pov_CaptureDrawingWindow()
{
    if (!hwndDraw || !plat::IsValidWindow(hwndDraw)) return {};
    return Flatten(UTIL_CreateCGImageWithWindowContent(hwndDraw, nullptr));
}

void Pov_MakePreviewImage()
{
    SetPreviewImage(Pov_CaptureDrawingWindow());
    Sound(7);
}

void Pov_MakePreviewImageOfIcone(int32_t kind)
{
    std::vector<uint8_t> jpeg;
    if (auto png = plat::ReadBundleResource(kind == 1 ? "images/IconVRZ.png" : "images/IconVRX.png")) {
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
        if (plat::DecodeImage(png->data(), png->size(), rgba, &width, &height) && width > 0 && height > 0) {
            // JPEG has no transparency: the icon lies on white.
            for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
                const unsigned a = rgba[i + 3];
                // Blends the channel with white according to alpha: a black pixel with alpha 51
                // becomes (0 * 51 + 255 * 204) / 255 = 204. Alpha itself is made opaque only after
                // the three channels have used it.
                for (size_t c = 0; c < 3; ++c) rgba[i + c] = uint8_t((rgba[i + c] * a + 255 * (255 - a)) / 255);
                rgba[i + 3] = 255;
            }
            jpeg = Flatten(plat::PixelMapFromRGBA(rgba.data(), width, height));
        }
    }
    SetPreviewImage(jpeg);
    Sound(7);
}

void Pov_KillPreviewImage()
{
    // The release needs the block's present size, which has to be asked while the pointer is still
    // valid.
    if (pFlatPreviewImage) AllocPtr2_(&pFlatPreviewImage, _msize(pFlatPreviewImage), 0);
    pFlatPreviewImage = nullptr;
}

std::vector<uint8_t> Pov_PreviewImageBytes()
{
    if (!pFlatPreviewImage) return {};
    const int size = _msize(pFlatPreviewImage);
    return size > 0 ? std::vector<uint8_t>(pFlatPreviewImage, pFlatPreviewImage + size) : std::vector<uint8_t>();
}
