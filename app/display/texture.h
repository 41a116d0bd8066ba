// Texture mapping of objects in the 3D view and the pool of engine textures made from image files.
//
// An object is textured when it has a snap frame named "UV_snap" (origin, u node, plane node) and the key
// "TAVREL/Texture" (the image file) in its data base; the keys "TAVREL/U_scale", "V_scale", "U_translate",
// "V_translate" (floats), "U_wrap", "V_wrap" (1 clamp to edge, 2 repeat, other clamp to border), "MapType"
// (1 planar, 2 cylindrical, 3 spherical) and "ImageRotation" (0, 90, 180, 270) say how the image is laid on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/tavrel.h"

struct LAYER;
struct OBJECT;
struct FACET;
struct TvScene;
class TvEdgeSet;

struct TEXTUREMAP {
    char imageName[256];
    uint8_t fileRef[80];
    int32_t wrapU, wrapV;
    int32_t mapType;
    float scaleU, scaleV;
    float translateU, translateV;
    int32_t rotation;
    int32_t snapIndex;
};

struct UVFRAME {
    int32_t mapType;
    double axisU[3], axisV[3], axisN[3];
    double origin[3], originU[3], originV[3], originN[3];
    double scaleU, scaleV, translateU, translateV;
    double lengthU, lengthV;
    double u, v;
    uint8_t uUndefined;
};

struct TEXVERTEX {
    float x, y, z;
    float u, v;
    float seamU, seamV;
    int32_t useCount;
    uint8_t seamShifted;
    uint8_t uUndefined;
    uint8_t pad[2];
};
static_assert(sizeof(TEXVERTEX) == 36, "a textured vertex is 36 bytes");

struct TEXTUREPOOLENTRY {
    char name[256];
    uint8_t fileRef[80];
    int32_t width, height;
    int32_t textureId;
    int32_t wrapU, wrapV;
    int32_t rotation;
    std::string path;   // the image file the entry was made from (its key with the wraps and the rotation)
};

// The engine textures of one scene build, shared by (file, wraps, rotation).
class Tavrel_TexturePool {
public:
    ~Tavrel_TexturePool();
    TEXTUREPOOLENTRY* Tavrel_TextureExist(const std::string& path, int wrapU, int wrapV, int rotation);
    TEXTUREPOOLENTRY* Tavrel_MakeTexture(const std::string& path, int wrapU, int wrapV, int rotation);
    TEXTUREPOOLENTRY* Tavrel_AddTexture(int textureId);
    void Tavrel_DeleteAll();  // forgets the entries; the engine deletes the textures at its next scene reset
    int Tavrel_GetTextureCount() const { return int(entries_.size()); }
    TEXTUREPOOLENTRY* Tavrel_GetTexturePtr(int i) { return &entries_[size_t(i)]; }
private:
    std::vector<TEXTUREPOOLENTRY> entries_;
};
extern Tavrel_TexturePool* pTexturesPool;
void Texture_CreatePool();
TEXTUREPOOLENTRY* Texture_AddToPool(const std::string& path, int wrapU, int wrapV, int rotation);
void Texture_DeleteAll();
// The texels of an image file for the engine: the size made powers of two (each side doubled from 1 until it
// reaches 70 % of the image's), turned by the rotation, blue-green-red-alpha premultiplied, bottom row first, in
// a block from malloc (null when unreadable or for another rotation). Gives the logarithms and the sizes.
uint8_t* Tavrel_GetPixMapForTexture(const std::string& path, int rotation, int* log2W, int* log2H, int* w, int* h);
// The base-two logarithm of the texture side for an image side.
int Tavrel_TextureSideLog2(int side);

bool Tavrel_IsObjectElligibleForTexturing(OBJECT* object, TEXTUREMAP* map);
// Gives the object a texture image: "TAVREL/Texture" its name (at most 255 characters), "TAVREL/TextureFileRef"
// its file (the path, zero-terminated; left out without a file), "TAVREL" made when absent. The mapping keys stay
// as they are. False when the store cannot take it.
bool Tavrel_SetObjectTexture(OBJECT* object, const std::string& name, const std::string& filePath);
// Takes the texture away: the image, its file, the scales, offsets, wraps and map type (the rotation and the
// smoothing stay); "TAVREL" goes when nothing of it is left, the store when it is left empty.
void Tavrel_RemoveObjectTexture(OBJECT* object);
// The file that the object's "TAVREL/TextureFileRef" names, empty when none or when it is not there any more.
std::string Tavrel_TextureFileOfObject(OBJECT* object);
// The image file of the map (its name as a path; relative names are looked for in the capture and image
// folders, then through the image pool, the document's folder and the application's folder); empty when it cannot
// be found.
std::string Tavrel_FindTextureImage(const TEXTUREMAP* map);
// The placement frame of the object's "UV_snap" and the pool entry of its image (null when there is none).
TEXTUREPOOLENTRY* Tavrel_PrepareTexture(LAYER* layer, OBJECT* object, const TEXTUREMAP* map, UVFRAME* frame);
void tvGetUV(const float* position, UVFRAME* frame);
void tvCreateTexturedPolyVRK(const FACET* f, const TEXVERTEX* vertices, const LAYER* layer, const TvScene* s);
// The object as its own textured engine object (and its edges when asked); 1 when it was handed to the engine.
int Tavrel_AddTexturedObject(LAYER* layer, OBJECT* object, const TEXTUREMAP* map, float precision, float crease,
                             TvScene* s, TvEdgeSet* edges, const int32_t* vectorTable, const int16_t* vectorColours);
// Marks (facet flag 0x10) the facets all of whose nodes belong to an object that is drawn on its own: textured
// objects (mode bit 0). Answers the number marked.
int Tavrel_MarkFacetOfTexturableObjects(LAYER* layer, int skip, int mode);
