#include "managers/imagepool.h"

#include <chrono>
#include <cmath>
#include <cstring>

#include "model/model.h"
#include "platform/files.h"
#include "platform/images.h"

namespace {

IMAGEPOOL thePool;

bool sameFile(const FSRef& a, const FSRef& b)
{
    return a.path[0] && std::strncmp(a.path, b.path, sizeof a.path) == 0;
}

}  // namespace

PICTPOOLENTRY::~PICTPOOLENTRY() { plat::DisposePixelMap(image); }

IMAGEPOOL* ImagePool_GetDesk() { return &thePool; }

void ImagePool_Clear(IMAGEPOOL* pool)
{
    if (pool)
        pool->entries.clear();
}

void ImagePool_SpecName(const uint8_t* fileSpec, char* name)
{
    const int n = std::min<int>(fileSpec[6], 63);
    std::memcpy(name, fileSpec + 7, size_t(n));
    name[n] = 0;
}

void ImagePool_MakeSpec(const char* nameMacRoman, uint8_t* fileSpec)
{
    std::memset(fileSpec, 0, 70);
    const size_t n = std::min<size_t>(std::strlen(nameMacRoman), 63);
    fileSpec[6] = uint8_t(n);
    std::memcpy(fileSpec + 7, nameMacRoman, n);
}

std::unique_ptr<PICTPOOLENTRY> ImportPicture(const FSRef* file)
{
    if (!file || !file->path[0])
        return nullptr;
    FSRef resolved = *file;
    FILE_ResolveAlias(file, &resolved);
    std::vector<uint8_t> bytes, rgba;
    int16_t err = 0;
    int w = 0, h = 0;
    if (!plat::ReadWholeFile(resolved.path, bytes, &err) || !plat::DecodeImage(bytes.data(), bytes.size(), rgba, &w, &h) ||
        w <= 0 || h <= 0 || w > 32767 || h > 32767)
        return nullptr;
    auto e = std::make_unique<PICTPOOLENTRY>();
    UTIL_FileNameFromFSRef(&resolved, e->szName, int(sizeof e->szName));
    static int32_t last = 0;
    int32_t id = int32_t(std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count());
    id = id > last ? id : last + 1;   // one identifier per import, even within a second
    last = id;
    e->iPoolId = id;
    e->width = int16_t(w), e->height = int16_t(h);
    ImagePool_MakeSpec(e->szName, e->fileSpec);
    e->ref = resolved;
    e->flags = POOLF_OPEN;
    e->image = plat::PixelMapFromRGBA(rgba.data(), w, h);
    return e;
}

PICTPOOLENTRY* ImagePool_Add(IMAGEPOOL* pool, std::unique_ptr<PICTPOOLENTRY> entry)
{
    if (!pool || !entry)
        return nullptr;
    pool->entries.push_back(std::move(entry));
    return pool->entries.back().get();
}

PICTPOOLENTRY* ImagePool_Locate(const void* key, int mode, IMAGEPOOL* pool, int* index)
{
    if (!key || !pool)
        return nullptr;
    char keyName[64] = {0};
    if (mode == POOLLOC_SPECNAME)
        ImagePool_SpecName(static_cast<const uint8_t*>(key), keyName);
    for (size_t i = 0; i < pool->entries.size(); ++i) {
        PICTPOOLENTRY* e = pool->entries[i].get();
        const bool open = e->flags & POOLF_OPEN;
        char specName[64];
        ImagePool_SpecName(e->fileSpec, specName);
        bool match = false;
        switch (mode) {
            case POOLLOC_SPECNAME:
                match = open && specName[0] && std::strcmp(specName, keyName) == 0;
                break;
            case POOLLOC_FILE:
                match = sameFile(e->ref, *static_cast<const FSRef*>(key));
                break;
            case POOLLOC_ID:
                match = e->iPoolId == *static_cast<const int32_t*>(key);
                break;
            case POOLLOC_NAME:
                match = open && std::strcmp(e->szName, static_cast<const char*>(key)) == 0;
                break;
            case POOLLOC_PICTURE: {
                // The picture block: name (40 bytes), identifier at 40, file record at 44.
                const uint8_t* p = static_cast<const uint8_t*>(key);
                int32_t id;
                std::memcpy(&id, p + 40, 4);
                char name[41];
                std::memcpy(name, p, 40);
                name[40] = 0;
                char pictureSpec[64];
                ImagePool_SpecName(p + 44, pictureSpec);
                match = e->iPoolId == id || std::strcmp(e->szName, name) == 0 ||
                        (specName[0] && std::strcmp(specName, pictureSpec) == 0);
                break;
            }
            default:
                return nullptr;
        }
        if (match) {
            if (index)
                *index = int(i);
            return e;
        }
    }
    return nullptr;
}

const plat::PixelMap* Image_Pool_GetImageAsCGImage(const PICTPOOLENTRY* entry)
{
    if (!entry)
        return nullptr;
    if (!entry->image) {
        std::vector<uint8_t> bytes, rgba;
        int16_t err = 0;
        int w = 0, h = 0;
        if ((entry->flags & POOLF_PICTDATA) && !entry->data.empty())
            bytes = entry->data;
        else if (!plat::ReadWholeFile(entry->ref.path, bytes, &err))
            return nullptr;
        if (!plat::DecodeImage(bytes.data(), bytes.size(), rgba, &w, &h) || w <= 0 || h <= 0)
            return nullptr;
        entry->image = plat::PixelMapFromRGBA(rgba.data(), w, h);
    }
    return entry->image;
}

const plat::PixelMap* ImagePool_Draw1(plat::Context* c, const plat::PixelMap* image, const PICTPOOLENTRY* entry,
                                      float angle, plat::PointF origin, plat::PointF pivot, const plat::RectF& rect,
                                      bool alpha, uint16_t transparency, bool clip, const LAYER* layer, int count,
                                      const int32_t* nodes, bool centred, bool noMark)
{
    if (!image)
        image = Image_Pool_GetImageAsCGImage(entry);
    if (!c || !image)
        return image;
    plat::SaveState(c);
    if (!noMark) {
        plat::BeginPath(c);
        plat::AddEllipse(c, {pivot.x - 4, pivot.y - 4, pivot.x + 4, pivot.y + 4});
        plat::SetFillColour(c, {1, 0, 0, 0.5});
        plat::SetStrokeColour(c, {0, 0, 0, 0.5});
        plat::SetLineWidth(c, 1);
        plat::FillAndStrokePath(c);
    }
    if (clip && count > 2 && layer && nodes) {
        plat::BeginPath(c);
        for (int k = 0; k < count; ++k) {
            const uint32_t n = uint32_t(nodes[k]) & 0x3fffffffu;
            if (int32_t(n) >= layer->iNbNode)
                continue;
            const NODE& p = layer->pNode[n];
            if (k == 0)
                plat::MoveTo(c, p.xs, p.ys);
            else
                plat::LineTo(c, p.xs, p.ys);
        }
        plat::ClosePath(c);
        plat::ClipToPath(c);
    }
    const double w = rect.right - rect.left, h = rect.bottom - rect.top;
    plat::RectF to{origin.x, origin.y, origin.x + w, origin.y + h};
    if (angle != 0) {
        // The angle turns counter-clockwise with y upwards: clockwise on the screen for a negative angle.
        plat::Translate(c, pivot.x, pivot.y);
        plat::Rotate(c, -angle * M_PI / 180.0);
        to = centred ? plat::RectF{-w / 2, -h / 2, w / 2, h / 2} : plat::RectF{0, 0, w, h};
    }
    plat::DrawPixelMap(c, image, to, nullptr, true, alpha ? (65535.0 - transparency) / 65535.0 : 1.0);
    plat::RestoreState(c);
    return image;
}
