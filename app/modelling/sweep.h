// What the extrusion and the revolution share: the profile of a layer (its selected nodes and the vectors between
// them), the room check of a sweep, the copies read back from one bloc, the link vectors and the band facets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/model.h"

struct LAYER;
struct BLOCPARAM;

struct SWEEPPROFILE {
    std::vector<int32_t> nodes;              // the node selection as it was, in selection order (sorted when asked)
    std::vector<int32_t> position;           // per node of the layer before the sweep: its place in nodes, or INT_MAX
    std::vector<std::array<int32_t, 2>> edges;  // the vectors between selected nodes, each turned to run along its chain
    std::vector<uint8_t> loopsOnly;          // one byte: 1 when every profile node ends exactly two profile edges
};

// The profile of the layer's node selection over its first vectorCount vectors. sort: the selection is sorted by
// node index first (it is then the layer's selection too). The edges are turned so that each chain of edges runs
// one way; the seeds (pairs of nodes) are turned first, as given, and the chains through them follow them.
void Sweep_Profile(LAYER* layer, int vectorCount, bool sort, const std::vector<std::array<int32_t, 2>>& seeds,
                   SWEEPPROFILE* out);

// 1 when a sweep of `copies` copies of n nodes, with that many new vectors and facets per copy, keeps every array
// of the layer within the largest block the heap gives; else a message and 0, nothing changed.
int Sweep_Fits(const LAYER* layer, int64_t copies, int64_t n, int64_t vectorsPerCopy, int64_t facetsPerCopy);

// The selected part of this layer alone as a bloc (the caller frees it with AllocPtr2_); null when it is empty.
int32_t* Sweep_WriteSelection(LAYER* layer);
// A zeroed read parameter for that bloc: no selection of the result, objects skipped on request, no unit change.
void Sweep_ReadParam(BLOCPARAM* param, int32_t* bloc, bool skipObjects);
// Reads the bloc into its layer with the layer's node, facet and dimension selections cleared first; 1 on success.
int Sweep_ReadCopy(LAYER* layer, BLOCPARAM* param);

// Node i of copy k (copy 0 is the profile itself).
inline int32_t Sweep_Node(const SWEEPPROFILE& p, int32_t n0, int k, int32_t node)
{
    return k == 0 ? node : n0 + (k - 1) * int32_t(p.nodes.size()) + p.position[std::size_t(node)];
}

// Joins every profile node to its first copy and each copy to the next, for copies 1 to count.
void Sweep_Links(LAYER* layer, const SWEEPPROFILE& p, int32_t n0, int count);
// One facet (kind 4) or two triangles (kind 3) between each profile edge a -> b in copy k - 1 and in copy k, for k
// 1 to count, in the order a(k-1), b(k-1), b(k), a(k), in the front colour. The first new facet's index.
int Sweep_Bands(LAYER* layer, const SWEEPPROFILE& p, int32_t n0, int count, int kind);
// The node selection becomes the nodes n0 to n0 + total - 1; the facet and dimension selections are cleared.
void Sweep_SelectNew(LAYER* layer, int32_t n0, int64_t total);
// The volume that the facets from `first` on enclose with the origin (positive when they face outward).
double Sweep_SignedVolume(const LAYER* layer, int first);
// Newell's normal of a facet, in double precision.
XYZD Sweep_Normal(const LAYER* layer, const FACET* f);
