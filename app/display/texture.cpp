/*
 * Maps images onto the objects of a layer: it reads an object's TAVREL keys, finds and decodes the
 * image, keeps the resulting texture in a shared pool and computes u and v for the nodes.
 * Tavrel_IsObjectElligibleForTexturing fills a TEXTUREMAP, which has to happen before
 * Tavrel_PrepareTexture turns it into a pool entry and a UVFRAME. tvGetUV then evaluates that
 * frame point by point, and Tavrel_AddTexturedObject sends the facets to the engine.
 * Tavrel_MarkFacetOfTexturableObjects applies the same eligibility and image tests to mark the
 * facets that belong to textured objects. The remaining functions write, remove and read back the
 * keys of an object.
 */
#include "display/texture.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/build.h"
#include "display/capture.h"
#include "display/scene.h"
#include "managers/objectdbtab.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/model.h"
#include "model/object.h"
#include "model/objectdata.h"
#include "platform/files.h"
#include "platform/images.h"
#include "platform/system.h"

// Null until Texture_CreatePool or the first Texture_AddToPool makes it, so users test it first.
Tavrel_TexturePool* pTexturesPool = nullptr;

namespace {

// The low 30 bits of a facet's node word are the node index; the two high bits must be masked off
// before indexing.
constexpr uint32_t kNodeMask = 0x3fffffff;
constexpr float kHalfPi = 1.5707964f, kTwoPi = 6.2831855f, kPi = 3.1415927f;

// stat follows symbolic links, so a link to a regular file counts, while a folder or an empty path
// does not.
bool fileExists(const std::string& p) {
    struct stat st;
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A key's value: its first four bytes, only when the entry holds at least four.
template <class T>
bool readKey(OBJECT* o, const char* key, T* out) {
    // T has to be a four-byte type, since four bytes are copied whatever T is. On failure *out is
    // left untouched, which lets callers set a default first and ignore the answer.
    int16_t type = 0;
    void* data = nullptr;
    int32_t length = 0;
    if (!o->pData || DB_OK != ObjectDataBase_GetFieldData(&o->pData, key, &type, &data, &length, nullptr, 0, nullptr))
        return false;
    if (!data || length < 4) return false;
    std::memcpy(out, data, 4);
    return true;
}

using V = double[3];
void subV(const double* a, const double* b, double* o) { o[0] = a[0] - b[0], o[1] = a[1] - b[1], o[2] = a[2] - b[2]; }
double dotV(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double lenV(const double* a) { return std::sqrt(dotV(a, a)); }
void normV(double* a) {
    // A zero vector stays zero instead of becoming NaN; degenerate frames rely on this.
    double l = lenV(a);
    if (l > 0) a[0] /= l, a[1] /= l, a[2] /= l;
}
void crossV(const double* a, const double* b, double* o) {
    o[0] = a[1] * b[2] - a[2] * b[1], o[1] = a[2] * b[0] - a[0] * b[2], o[2] = a[0] * b[1] - a[1] * b[0];
}
double angleV(const double* a, const double* b) {
    // A zero-length argument gives 0/0, so NaN is the answer for "no angle" and callers have to
    // test for it. The clamp handles rounding: a cosine of 1.0000001 would otherwise make acos
    // return NaN for parallel vectors.
    double c = dotV(a, b) / (lenV(a) * lenV(b));
    if (std::isnan(c)) return NAN;
    return std::acos(std::clamp(c, -1.0, 1.0));
}
// The side of a on the axis b: 1 when they point the same way, -1 when opposite. A zero vector has
// no angle and counts as 1.
double sgnV(const double* a, const double* b) {
    double t = angleV(a, b);
    if (std::isnan(t)) t = 0;
    return std::cos(t) >= 0 ? 1.0 : -1.0;
}
// The projection of x on the line through p0 and p1; false when the two points are too close.
bool proj(const double* x, const double* p0, const double* p1, double* q) {
    double d[3], w[3];
    subV(p1, p0, d);
    // This is a squared length, so the points are refused when closer than about 0.0032. t is not
    // clamped: the projection may fall outside the segment.
    const double dd = dotV(d, d);
    if (dd < 1e-5) return false;
    subV(x, p0, w);
    const double t = dotV(w, d) / dd;
    for (int i = 0; i < 3; ++i) q[i] = p0[i] + t * d[i];
    return true;
}

// The u of the curved maps from the radial vector r.
void curvedU(UVFRAME* f, const double* r, double radius) {
    // acos only gives 0 to pi, so the angle to axisV decides which half of the turn r lies in.
    // With r along -axisV, t is pi/2 and the angle to axisV is pi, so theta becomes 3pi/2 and u is
    // 0.75 at scale 1 without translation.
    const double t = angleV(r, f->axisU);
    // On the axis itself no direction exists. The flag tells repairSeam to borrow a u from another
    // corner of the facet.
    if (radius < double(0.001f) || std::isnan(t)) {
        f->uUndefined = 1;
        return;
    }
    double theta = t;
    if (angleV(r, f->axisV) > kHalfPi) theta = kTwoPi - theta;
    // translateU is a length along the surface; dividing it by the radius turns it into an angle.
    f->u = (theta - f->translateU / radius) / kTwoPi / f->scaleU;
    f->uUndefined = 0;
}

}  // namespace

// ---- Pool.

Tavrel_TexturePool::~Tavrel_TexturePool() {
    for (auto& e : entries_) tvDeleteTexture(&e.textureId);
}

// Wrapping and rotation are part of the identity, because both are fixed when the texture is
// created. One image used with two wrap modes therefore takes two entries.
TEXTUREPOOLENTRY* Tavrel_TexturePool::Tavrel_TextureExist(const std::string& path, int wrapU, int wrapV, int rotation) {
    for (auto& e : entries_)
        if (e.path == path && e.wrapU == wrapU && e.wrapV == wrapV && e.rotation == rotation) return &e;
    return nullptr;
}

// The entry starts with an empty path and zero sizes; Tavrel_MakeTexture fills them in after the
// call.
TEXTUREPOOLENTRY* Tavrel_TexturePool::Tavrel_AddTexture(int textureId) {
    entries_.emplace_back();
    TEXTUREPOOLENTRY& e = entries_.back();
    std::memset(e.name, 0, sizeof e.name);
    std::memset(e.fileRef, 0, sizeof e.fileRef);
    e.width = e.height = 0;
    e.wrapU = e.wrapV = e.rotation = 0;
    e.textureId = textureId;
    return &e;
}

void Tavrel_TexturePool::Tavrel_DeleteAll() { entries_.clear(); }

// Finds the smallest power of two that is at least 0.7 of the side, so an image is shrunk by at
// most 30 percent and otherwise enlarged. A side of 700 gives 9 (512/700 is 0.73), a side of 800
// gives 10 (512/800 is only 0.64). The side must be positive.
int Tavrel_TextureSideLog2(int side) {
    int n = 0;
    long w = 1;
    while (double(w) / side < 0.7) w *= 2, ++n;
    return n;
}

// The result is a malloc block that the caller has to free or hand to a texture. The four output
// sizes describe the image after rotation and are written only on success; every failure returns
// null.
uint8_t* Tavrel_GetPixMapForTexture(const std::string& path, int rotation, int* lw, int* lh, int* ow, int* oh) {
    if (rotation != 0 && rotation != 90 && rotation != 180 && rotation != 270) return nullptr;
    std::vector<uint8_t> bytes;
    int16_t err = 0;
    if (!plat::ReadWholeFile(path, bytes, &err)) return nullptr;
    std::vector<uint8_t> rgba;
    int W = 0, H = 0;
    if (!plat::DecodeImage(bytes.data(), bytes.size(), rgba, &W, &H) || W <= 0 || H <= 0) return nullptr;
    const int l2w = Tavrel_TextureSideLog2(W), l2h = Tavrel_TextureSideLog2(H);
    // Caps a side at 8192 texels, which by the 0.7 rule admits source sides up to 11702.
    if (l2w > 13 || l2h > 13) return nullptr;
    const int w = 1 << l2w, h = 1 << l2h;
    // Scaled into w x h, bottom row first, premultiplied blue, green, red, alpha.
    std::vector<uint8_t> scaled(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        // Samples the nearest source row at the middle of the target row, counting from the
        // bottom. With H = 8 and h = 4, y = 0 reads row int(3.5 * 8 / 4) = 7, the last one. The
        // min keeps the index inside the image.
        const int sy = std::min(H - 1, int((h - 1 - y + 0.5) * H / h));
        for (int x = 0; x < w; ++x) {
            const int sx = std::min(W - 1, int((x + 0.5) * W / w));
            const uint8_t* s = &rgba[(size_t(sy) * size_t(W) + size_t(sx)) * 4];
            uint8_t* d = &scaled[(size_t(y) * size_t(w) + size_t(x)) * 4];
            const unsigned a = s[3];
            // Colour is scaled by alpha with the fraction dropped: 200 at alpha 128 becomes 100.
            d[0] = uint8_t(s[2] * a / 255), d[1] = uint8_t(s[1] * a / 255), d[2] = uint8_t(s[0] * a / 255), d[3] = uint8_t(a);
        }
    }
    const bool quarter = rotation == 90 || rotation == 270;
    // A quarter turn swaps the sides, so target rows are h texels long. For w = 4, h = 2 and 90
    // degrees, the texel x = 3, y = 0 lands at 3 * 2 + 1 = 7.
    const int tw = quarter ? h : w, th = quarter ? w : h;
    auto* out = static_cast<uint8_t*>(std::malloc(scaled.size()));
    if (!out) return nullptr;
    const uint32_t* src = reinterpret_cast<const uint32_t*>(scaled.data());
    uint32_t* dst = reinterpret_cast<uint32_t*>(out);
    const size_t n = size_t(w) * size_t(h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t k = size_t(y) * size_t(w) + size_t(x);
            switch (rotation) {
                case 0: dst[k] = src[k]; break;
                case 180: dst[n - 1 - k] = src[k]; break;
                case 90: dst[size_t(x) * size_t(tw) + size_t(h - 1 - y)] = src[k]; break;   // to (h-1-y, x)
                case 270: dst[size_t(w - 1 - x) * size_t(tw) + size_t(y)] = src[k]; break;  // to (y, w-1-x)
            }
        }
    *lw = quarter ? l2h : l2w;
    *lh = quarter ? l2w : l2h;
    *ow = tw, *oh = th;
    return out;
}

TEXTUREPOOLENTRY* Tavrel_TexturePool::Tavrel_MakeTexture(const std::string& path, int wrapU, int wrapV, int rotation) {
    int lw = 0, lh = 0, w = 0, h = 0;
    uint8_t* texels = Tavrel_GetPixMapForTexture(path, rotation, &lw, &lh, &w, &h);
    if (!texels) return nullptr;
    // Modes 1 and 2 have their own bits and all other values share the third. The default mode 3
    // in both directions thus gives 0x400 | 0x2000.
    const unsigned wrap = (wrapU == 1 ? 0x100u : wrapU == 2 ? 0x200u : 0x400u) |
                          (wrapV == 1 ? 0x800u : wrapV == 2 ? 0x1000u : 0x2000u);
    TVTEXTUREID id = -1;
    if (!tvCreateTexture(&id, lw, lh, 0x40042, texels, wrap) || !tvIsTexture(id)) {
        std::free(texels);  // no texture owns it
        return nullptr;
    }
    TEXTUREPOOLENTRY* e = Tavrel_AddTexture(id);
    e->width = w, e->height = h;
    // Without a slash rfind returns npos, and npos + 1 wraps to 0, so the whole path is the name.
    // The copy below keeps at most 39 bytes.
    const std::string name = path.substr(path.rfind('/') + 1);
    std::snprintf(e->name, 40, "%s", name.c_str());
    e->wrapU = wrapU, e->wrapV = wrapV, e->rotation = rotation;
    e->path = path;
    return e;
}

void Texture_CreatePool() {
    // The destructor deletes the engine textures of the old pool, so entry pointers and texture
    // ids taken from it are dead after this call.
    delete pTexturesPool;
    pTexturesPool = new Tavrel_TexturePool;
}

// Loads an image only when no entry matches. A failed load is not remembered: it returns null, and
// the next request reads the file again.
TEXTUREPOOLENTRY* Texture_AddToPool(const std::string& path, int wrapU, int wrapV, int rotation) {
    if (!pTexturesPool) pTexturesPool = new Tavrel_TexturePool;
    if (TEXTUREPOOLENTRY* e = pTexturesPool->Tavrel_TextureExist(path, wrapU, wrapV, rotation)) return e;
    return pTexturesPool->Tavrel_MakeTexture(path, wrapU, wrapV, rotation);
}

void Texture_DeleteAll() {
    if (pTexturesPool) pTexturesPool->Tavrel_DeleteAll();
}

// ---- Mapping.

bool Tavrel_IsObjectElligibleForTexturing(OBJECT* o, TEXTUREMAP* map) {
    // An object qualifies with a snap named "UV_snap", the first one being used, and a non-empty
    // TAVREL/Texture key. Whether the image exists is not tested here.
    if (!o || o->iNbSnap <= 0 || !o->pSnap) return false;
    int snap = -1;
    for (int i = 0; i < o->iNbSnap && snap < 0; ++i)
        if (std::strncmp(o->pSnap[i].szName, "UV_snap", sizeof o->pSnap[i].szName) == 0) snap = i;
    if (snap < 0 || !o->pData) return false;
    int16_t type = 0;
    void* data = nullptr;
    int32_t length = 0;
    if (DB_OK != ObjectDataBase_GetFieldData(&o->pData, "TAVREL/Texture", &type, &data, &length, nullptr, 0, nullptr) ||
        !data || length <= 0)
        return false;
    // The stored name is copied within its own length and always ends with a terminator.
    const size_t n = std::min(size_t(length), sizeof map->imageName - 1);
    std::memcpy(map->imageName, data, n);
    map->imageName[n] = 0;
    map->snapIndex = snap;
    std::memset(map->fileRef, 0, sizeof map->fileRef);
    if (DB_OK == ObjectDataBase_GetFieldData(&o->pData, "TAVREL/TextureFileRef", &type, &data, &length, nullptr, 0, nullptr) &&
        data)
        std::memcpy(map->fileRef, data, std::min<size_t>(80, size_t(std::max(0, length))));
    // Defaults come before the reads, because readKey leaves a field alone when its key is absent
    // or too short. An object with only a name gets the flat map at scale 1.
    map->scaleU = map->scaleV = 1.0f;
    map->translateU = map->translateV = 0.0f;
    map->wrapU = map->wrapV = 3;
    map->mapType = 1;
    map->rotation = 0;
    readKey(o, "TAVREL/U_scale", &map->scaleU);
    readKey(o, "TAVREL/V_scale", &map->scaleV);
    readKey(o, "TAVREL/U_translate", &map->translateU);
    readKey(o, "TAVREL/V_translate", &map->translateV);
    readKey(o, "TAVREL/U_wrap", &map->wrapU);
    readKey(o, "TAVREL/V_wrap", &map->wrapV);
    readKey(o, "TAVREL/MapType", &map->mapType);
    readKey(o, "TAVREL/ImageRotation", &map->rotation);
    return true;
}

// An absolute name is taken as it stands or not at all. A bare name is tried in the image folder,
// then the home folder, then through the object library; an empty string means not found.
std::string Tavrel_FindTextureImage(const TEXTUREMAP* map) {
    const std::string name = map->imageName;
    if (name.empty()) return {};
    if (name[0] == '/') return fileExists(name) ? name : std::string();
    // A bare name: no "..", no folder of its own.
    if (name.find("..") != std::string::npos || name.find('/') != std::string::npos) return {};
    // Folder and name are simply joined, so szImageFolderName must bring its own trailing slash.
    for (const std::string& folder : {szImageFolderName, plat::HomeFolder() + "/"})
        if (!folder.empty() && fileExists(folder + name)) return folder + name;
    FSRef found{};
    if (ObjectBib_DB_LocateTexture(name.c_str(), &found, nullptr) && fileExists(found.path)) return found.path;
    return {};
}

namespace {

void ensureDirectory(OBJECT* o, const char* name) {
    int16_t type = 0;
    if (ObjectDataBase_GetFieldData(&o->pData, name, &type, nullptr, nullptr, nullptr, 0, nullptr) != DB_OK)
        ObjectDataBase_CreateField(&o->pData, name, DBTYPE_DIRECTORY, nullptr, 0);
}

// The names under a directory; empty when it is none.
std::vector<std::string> entriesOf(OBJECT* o, const char* key) {
    std::vector<std::string> out;
    char** names = nullptr;
    int16_t type = 0;
    if (o->pData &&
        ObjectDataBase_GetFieldData(&o->pData, key, &type, nullptr, nullptr, &names, 0, nullptr) == DB_OK &&
        type == DBTYPE_DIRECTORY && names)
        for (size_t i = 0; i < size_t(_msize(names)) / sizeof(char*); ++i) out.emplace_back(names[i]);
    if (names) AllocPtr2_(&names, 0, 0);
    return out;
}

}  // namespace

bool Tavrel_SetObjectTexture(OBJECT* o, const std::string& name, const std::string& path) {
    if (!o || name.empty()) return false;
    ensureDirectory(o, "TAVREL");
    // Keeps at most 255 bytes plus the terminator, so a 300-byte name is stored as 256 bytes.
    const std::string kept = name.substr(0, 255);
    if (ObjectDataBase_WriteFieldData(&o->pData, "TAVREL/Texture", DBTYPE_STRING, kept.c_str(),
                                      int32_t(kept.size() + 1)) != DB_OK)
        return false;
    if (path.empty())
        ObjectDataBase_DeleteField(&o->pData, "TAVREL/TextureFileRef", DBTYPE_BINARY);
    else
        ObjectDataBase_WriteFieldData(&o->pData, "TAVREL/TextureFileRef", DBTYPE_BINARY, path.c_str(),
                                      int32_t(path.size() + 1));
    return true;
}

void Tavrel_RemoveObjectTexture(OBJECT* o) {
    if (!o || !o->pData) return;
    const std::pair<const char*, int> keys[] = {
        {"TAVREL/Texture", DBTYPE_STRING},  {"TAVREL/TextureFileRef", DBTYPE_BINARY}, {"TAVREL/U_scale", DBTYPE_FLOAT},
        {"TAVREL/V_scale", DBTYPE_FLOAT},   {"TAVREL/U_translate", DBTYPE_FLOAT},     {"TAVREL/V_translate", DBTYPE_FLOAT},
        {"TAVREL/U_wrap", DBTYPE_INT32},    {"TAVREL/V_wrap", DBTYPE_INT32},          {"TAVREL/MapType", DBTYPE_INT32}};
    for (const auto& [key, type] : keys) ObjectDataBase_DeleteField(&o->pData, key, int16_t(type));
    // A directory left without entries (the store lists an empty one under a name beginning with "!") goes too.
    const std::vector<std::string> left = entriesOf(o, "TAVREL");
    if (left.empty() || left.front()[0] == '!') ObjectDataBase_DeleteField(&o->pData, "TAVREL", DBTYPE_DIRECTORY);
    // Once its last block is gone the store itself is released, so an object without other data
    // returns to having none.
    if (o->pData && ObjectDataBase_GetBlockCount(o->pData) == 0) AllocPtr2_(&o->pData, 0, 0);
}

std::string Tavrel_TextureFileOfObject(OBJECT* o) {
    int16_t type = 0;
    void* data = nullptr;
    int32_t length = 0;
    if (!o || !o->pData ||
        ObjectDataBase_GetFieldData(&o->pData, "TAVREL/TextureFileRef", &type, &data, &length, nullptr, 0, nullptr) !=
            DB_OK ||
        !data || length <= 1 || type != DBTYPE_BINARY)
        return {};
    const char* p = static_cast<const char*>(data);
    const std::string path(p, strnlen(p, size_t(length)));
    return !path.empty() && path[0] == '/' && fileExists(path) ? path : std::string();
}

// Builds the mapping frame from the three nodes of the snap. map must have been filled by
// Tavrel_IsObjectElligibleForTexturing for this same object, since snapIndex is used unchecked.
// Null means draw without texture, and f is then not filled.
TEXTUREPOOLENTRY* Tavrel_PrepareTexture(LAYER* layer, OBJECT* o, const TEXTUREMAP* map, UVFRAME* f) {
    const std::string path = Tavrel_FindTextureImage(map);
    if (path.empty()) {
        // The object keeps its keys: the image may come back; this build draws it without texture.
        if (layer->iNum != 10000) plat::LogLine(std::string("Lost texture image: ") + map->imageName);
        return nullptr;
    }
    const SNAP& snap = o->pSnap[map->snapIndex];
    auto in = [&](int n) { return n >= 0 && n < layer->iNbNode; };
    // Node numbers in a snap may point outside the layer; they are tested before anything is
    // loaded or dereferenced.
    if (!in(snap.iOrigin) || !in(snap.iAxis) || !in(snap.iPlane)) return nullptr;
    TEXTUREPOOLENTRY* e = Texture_AddToPool(path, map->wrapU, map->wrapV, map->rotation);
    if (!e) return nullptr;
    auto pos = [&](int n, double* out) {
        const NODE& p = layer->pNode[n];
        out[0] = p.x, out[1] = p.y, out[2] = p.z;
    };
    double O[3], A[3], B[3], w[3];
    pos(snap.iOrigin, O);
    pos(snap.iAxis, A);
    pos(snap.iPlane, B);
    subV(A, O, f->axisU);
    subV(B, O, w);
    f->lengthU = double(float(lenV(f->axisU)));
    f->lengthV = double(float(lenV(w)));
    normV(f->axisU);
    normV(w);
    // The third node only fixes the plane; crossing back makes axisV perpendicular to axisU. With
    // O (0,0,0), A (2,0,0) and B (1,3,0), axisU is (1,0,0), axisN (0,0,1) and axisV (0,1,0).
    // lengthV stays the full distance from O to B, about 3.16, not the height 3.
    crossV(f->axisU, w, f->axisN);
    normV(f->axisN);
    crossV(f->axisN, f->axisU, f->axisV);
    normV(f->axisV);
    for (int i = 0; i < 3; ++i) {
        f->origin[i] = O[i];
        // These points lie one unit along each axis and give proj the second point of its line.
        f->originU[i] = O[i] + f->axisU[i];
        f->originV[i] = O[i] + f->axisV[i];
        f->originN[i] = O[i] + f->axisN[i];
    }
    f->mapType = map->mapType;
    f->scaleU = map->scaleU, f->scaleV = map->scaleV;
    f->translateU = map->translateU, f->translateV = map->translateV;
    f->u = f->v = 0;
    f->uUndefined = 0;
    return e;
}

// Leaves its result in f->u, f->v and f->uUndefined, so each call overwrites the previous one and
// callers copy the values out at once.
void tvGetUV(const float* position, UVFRAME* f) {
    const double P[3] = {position[0], position[1], position[2]};
    double Q[3], d[3];
    switch (f->mapType) {
        case 1: {
            if (proj(P, f->origin, f->originU, Q)) {
                subV(Q, f->origin, d);
                // Signed distance along the axis in units of lengthU. A point 3 along, with
                // lengthU 2, scaleU 1 and translateU 0.5, gives 1.5 - 0.25 = 1.25.
                f->u = sgnV(d, f->axisU) * double(float(lenV(d))) / (f->lengthU * f->scaleU) - f->translateU / f->lengthU;
            } else {
                subV(P, f->origin, d);
                f->u = double(float(lenV(d))) / (f->lengthU * f->scaleU) - f->translateU / f->lengthU;
            }
            if (proj(P, f->origin, f->originV, Q)) {
                subV(Q, f->origin, d);
                f->v = sgnV(d, f->axisV) * double(float(lenV(d))) / (f->scaleV * f->lengthV) - f->translateV / f->lengthU;
            } else {
                // Three snap nodes on one line leave axisV zero, so there is nothing to project on
                // and the plain distance from the origin is used.
                subV(P, f->origin, d);
                f->v = double(float(lenV(d))) / (f->scaleV * f->lengthV) - f->translateV / f->lengthU;
            }
            break;
        }
        // Cylinder around axisN: u is the turn about the axis, v the signed height measured in
        // circumferences of a circle of radius lengthU. With lengthU 1, scaleV 1 and no
        // translation, a height of pi gives v = 0.5.
        case 2: {
            f->u = 0, f->v = 1;
            if (!proj(P, f->origin, f->originN, Q)) break;
            double R[3], h[3];
            subV(P, Q, R);
            curvedU(f, R, lenV(R));
            subV(Q, f->origin, h);
            f->v = f->translateV / (kTwoPi * f->lengthU) + sgnV(h, f->axisN) * lenV(h) / (kTwoPi * f->lengthU) / f->scaleV;
            break;
        }
        // Sphere about the origin: u is the turn about axisN, v the angle from the -axisN pole
        // divided by pi, so 0 at that pole, 0.5 at the equator and 1 at the opposite pole.
        case 3: {
            f->u = 0, f->v = 1;
            double D[3];
            subV(P, f->origin, D);
            const double rho = lenV(D);
            if (rho > 0) D[0] /= rho, D[1] /= rho, D[2] /= rho;
            // Moving the point to the unit sphere makes the 0.001 test below relative: it means
            // nearness to a pole in direction, whatever the size of the object.
            const double X[3] = {f->origin[0] + D[0], f->origin[1] + D[1], f->origin[2] + D[2]};
            if (proj(X, f->origin, f->originN, Q)) {
                double R[3];
                subV(X, Q, R);
                const double t = angleV(R, f->axisU);
                if (lenV(R) < double(0.001f) || std::isnan(t)) {
                    f->uUndefined = 1;
                } else {
                    double theta = angleV(R, f->axisV) > kHalfPi ? kTwoPi - t : t;
                    f->u = (theta - f->translateU / rho) / kTwoPi / f->scaleU;
                    f->uUndefined = 0;
                }
            }
            const double down[3] = {-f->axisN[0], -f->axisN[1], -f->axisN[2]};
            const float phi = float(angleV(D, down));
            // At the centre rho is 0 and D has no direction, so phi is NaN. The test keeps v at 1
            // and avoids the division by rho.
            if (!std::isnan(phi)) f->v = (phi - f->translateV / rho) / kPi / f->scaleV;
            break;
        }
        default: break;
    }
}

void tvCreateTexturedPolyVRK(const FACET* f, const TEXVERTEX* vx, const LAYER* layer, const TvScene* s) {
    // In an x-ray scene a facet escapes the x-ray look only when its layer has flag 0x1000 and the
    // facet lacks attribute 0x80.
    const bool xray = (s->displayFlags & TVF_XRAY) && !((layer->wFlags & 0x1000) && !(f->bAttr & 0x80));
    float alpha;
    bool withAlpha;
    if (xray) {
        alpha = s->xrayAlphaPercent * 0.01f;
        withAlpha = true;
    } else {
        alpha = (f->wFlags & FACET_WIREFRAME) ? 0.0f : s->transparentAlphaPercent * 0.01f;
        withAlpha = f->wFlags & FACET_TRANSPARENT;
    }
    const uint32_t* nodes = FACET_NodeWords(f);
    int n = nodes ? FACET_NodeCount(f) : 0;
    // At most 1024 corners are sent; the rest of a larger facet is dropped.
    n = std::min(n, 1024);
    tvBeginPoly();
    for (int i = 0; i < n; ++i) {
        const uint32_t k = nodes[i] & kNodeMask;
        const TEXVERTEX& t = vx[k];
        // The shifted u applies only to the facet repairSeam has just handled; the flag chooses
        // between it and the node's own value.
        const float u = t.seamShifted ? t.seamU : t.u, v = t.seamShifted ? t.seamV : t.v;
        if (withAlpha) tvVertexICAT(k, 1, 1, 1, alpha, u, v);
        else tvVertexICT(k, 1, 1, 1, u, v);
    }
    tvEndPoly();
}

namespace {

void repairSeam(const FACET* f, TEXVERTEX* vx, UVFRAME* frame, const LAYER* layer) {
    const uint32_t* nodes = FACET_NodeWords(f);
    const int n = nodes ? FACET_NodeCount(f) : 0;
    if (n <= 0) return;
    float centre[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i) {
        const NODE& p = layer->pNode[nodes[i] & kNodeMask];
        centre[0] += p.x / n, centre[1] += p.y / n, centre[2] += p.z / n;
    }
    tvGetUV(centre, frame);
    // u was divided by scaleU, so a full turn spans 1 / scaleU: at scale 0.5 the period is 2.
    const double c = frame->u, period = 1.0 / frame->scaleU;
    float firstDefined = 0;
    for (int i = 0; i < n; ++i)
        if (!vx[nodes[i] & kNodeMask].uUndefined) {
            firstDefined = vx[nodes[i] & kNodeMask].u;
            break;
        }
    for (int i = 0; i < n; ++i) {
        TEXVERTEX& t = vx[nodes[i] & kNodeMask];
        // uUndefined stays set, so a pole node shared by several facets takes a fresh u from each
        // of them in turn.
        if (t.uUndefined) t.u = firstDefined;
        const double e = t.u;
        if (std::fabs(e + period - c) < std::fabs(e - c)) t.seamU = float(e + period), t.seamShifted = 1;
        else if (std::fabs(e - period - c) < std::fabs(e - c)) t.seamU = float(e - period), t.seamShifted = 1;
        else t.seamShifted = 0;
    }
}

// The facets all of whose nodes are in `member`.
bool allIn(const FACET* f, const std::vector<uint8_t>& member) {
    const uint32_t* nodes = FACET_NodeWords(f);
    const int n = nodes ? FACET_NodeCount(f) : 0;
    // Facets with fewer than three nodes never belong to an object.
    if (n < 3) return false;
    for (int i = 0; i < n; ++i)
        if (!member[nodes[i] & kNodeMask]) return false;
    return true;
}

// One byte per layer node, which makes the test in allIn a direct lookup. Numbers outside the
// layer are ignored.
std::vector<uint8_t> membership(const LAYER* layer, const OBJECT* o) {
    std::vector<uint8_t> m(size_t(std::max(0, layer->iNbNode)), 0);
    for (int k = 0; k < o->iNbNode; ++k)
        if (o->pNodeList[k] >= 0 && o->pNodeList[k] < layer->iNbNode) m[size_t(o->pNodeList[k])] = 1;
    return m;
}

}  // namespace

int Tavrel_AddTexturedObject(LAYER* layer, OBJECT* o, const TEXTUREMAP* map, float precision, float crease,
                             TvScene* s, TvEdgeSet* edges, const int32_t* vectorTable, const int16_t* vectorColours) {
    UVFRAME frame{};
    TEXTUREPOOLENTRY* entry = Tavrel_PrepareTexture(layer, o, map, &frame);
    if (!entry) return 0;
    const int texture = entry->textureId;
    // Sized by the layer, not the object, because facets and the engine address vertices by layer
    // node number. It cannot be empty here: Tavrel_PrepareTexture succeeds only when the snap's
    // nodes exist in the layer.
    std::vector<TEXVERTEX> vx(size_t(layer->iNbNode));
    std::memset(vx.data(), 0, vx.size() * sizeof(TEXVERTEX));
    for (int k = 0; k < o->iNbNode; ++k) {
        const int n = o->pNodeList[k];
        if (n < 0 || n >= layer->iNbNode) continue;
        const NODE& p = layer->pNode[n];
        TEXVERTEX& t = vx[size_t(n)];
        // Passes the address of x and reads three floats from it, so x, y and z must stay adjacent
        // in NODE.
        tvGetUV(&p.x, &frame);
        ++t.useCount;
        t.x = p.x, t.y = p.y, t.z = p.z;
        t.u = t.seamU = float(frame.u);
        t.v = t.seamV = float(frame.v);
        t.uUndefined = frame.uUndefined;
    }
    const std::vector<uint8_t> member = membership(layer, o);
    long corners = 0;
    std::vector<int> facets;
    for (int i = 0; i < layer->iNbFacet; ++i) {
        FACET* f = &layer->pFacet[i];
        if (allIn(f, member)) {
            f->wFlags |= FACET_OBJECTMARK;
            facets.push_back(i);
            corners += FACET_NodeCount(f);
        } else {
            // Clearing matters as much as setting: afterwards the mark describes this object
            // alone, not one added earlier.
            f->wFlags &= uint16_t(~FACET_OBJECTMARK);
        }
    }
    TVOBJECTID id = -1;
    tvBeginObject(&id, unsigned(std::max(3L, corners)), 0, nullptr, nullptr, precision, 1, crease, texture);
    tvVertexArray(&vx[0].x, layer->iNbNode, int(sizeof(TEXVERTEX)));
    for (int i : facets) {
        // Repair and drawing must alternate facet by facet, since the shared vertices hold the
        // seam values of one facet at a time. The flat map has no seam and skips the repair.
        if (frame.mapType != 1) repairSeam(&layer->pFacet[i], vx.data(), &frame, layer);
        tvCreateTexturedPolyVRK(&layer->pFacet[i], vx.data(), layer, s);
    }
    tvEndObject();
    if (!tvIsObject(id))
        std::printf("The textured object %s of the layer %i (%s) was refused by the engine\n", o->szName,
                    int(layer->iNum), LAY_NameUtf8(layer).c_str());
    if ((s->displayFlags & TVF_TEXTUREDEDGES) && !(s->displayFlags & TVF_NOEDGEOBJECTS)) {
        TVOBJECTID e = -1;
        // The edges form a second object over the same vertices, with -1 in place of the texture.
        tvBeginObject(&e, unsigned(std::max(3L, corners)), 0, nullptr, nullptr, precision, 1, crease, -1);
        tvVertexArray(&vx[0].x, layer->iNbNode, int(sizeof(TEXVERTEX)));
        for (int i : facets) tvFramPolyVRK(&layer->pFacet[i], edges, s, layer, vectorTable, vectorColours);
        tvEndObject();
    }
    return 1;
}

// Old marks are cleared before the early return, so a skipped layer ends with none. The result
// counts facets, and one shared by two objects counts once.
int Tavrel_MarkFacetOfTexturableObjects(LAYER* layer, int skip, int mode) {
    for (int i = 0; i < layer->iNbFacet; ++i) layer->pFacet[i].wFlags &= uint16_t(~FACET_MARK);
    if (skip || layer->iNbObject <= 0 || !(mode & 1)) return 0;
    int marked = 0;
    for (int k = 0; k < layer->iNbObject; ++k) {
        TEXTUREMAP map;
        // An object whose image cannot be found is drawn with the others, without its image.
        if (!Tavrel_IsObjectElligibleForTexturing(&layer->pObject[k], &map) || Tavrel_FindTextureImage(&map).empty())
            continue;
        const std::vector<uint8_t> member = membership(layer, &layer->pObject[k]);
        for (int i = 0; i < layer->iNbFacet; ++i) {
            FACET* f = &layer->pFacet[i];
            if (!(f->wFlags & FACET_MARK) && allIn(f, member)) f->wFlags |= FACET_MARK, ++marked;
        }
    }
    return marked;
}
