// Building the engine scene from the model: by layer (one facet object and one edge object per layer), by
// objects (one pair per model object, children before parents, with the object's own smoothing) or by the
// selected facets; and the facets and edges handed to the engine as polygons and once-only edges.
#pragma once

#include <cstdint>
#include <cstddef>
#include <unordered_set>

struct TvScene;
struct LAYER;
struct FACET;

// Each answers 1 when the scene was built (built set), 0 when the engine scene could not be made or the model
// has no nodes.
int Tavrel_BuildSceneByLayer(TvScene* s);
int Tavrel_BuildSceneByObjects(TvScene* s);
int Tavrel_BuildSceneBySelection(TvScene* s);
// Builds by the record's buildMode (3 selection, 2 objects, 1 layers); -1 for any other mode (nothing built).
int Tavrel_BuildScene(TvScene* s);
// The weld distance of the record's exponent for the current model unit.
float Tavrel_WeldPrecision(const TvScene* s);

// One facet as an engine polygon in its palette colour, or with the altitude colours of its vertices.
void tvCreatePolyVRK(const FACET* f, const TvScene* s, const LAYER* layer);
void tvCreatePolyVRKAltiColor(const FACET* f, const LAYER* layer, const TvScene* s);
// The edges already handed to the engine for one layer: every node pair once, however many edges meet at a node.
class TvEdgeSet {
public:
    // True when the edge between a and b was not in the set (it is now).
    bool Insert(uint32_t a, uint32_t b);
    bool Contains(uint32_t a, uint32_t b) const;
    void Clear() { keys_.clear(); }
    size_t Size() const { return keys_.size(); }
private:
    std::unordered_set<uint64_t> keys_;
};
// The facet's edges not handed yet. In edge colour mode 2 the colour of an edge is its vector's, from the layer's
// vector colour table (vectorTable, vectorColours; null: the layer colour).
void tvFramPolyVRK(const FACET* f, TvEdgeSet* edges, const TvScene* s, const LAYER* layer,
                   const int32_t* vectorTable, const int16_t* vectorColours);
// The lightness rule of edges drawn in facet or vector colours; rgb are 16-bit channels, changed in place.
void Tavrel_AdjustEdgeLightness(uint16_t rgb[3], uint32_t edgeLightness);
