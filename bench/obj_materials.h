// The OBJ file of many material names the OBJ benches read.
#pragma once

#include <cstdio>
#include <string>

namespace bench {

// A file of n faces on one triangle, each after a material of its own, in the folder; its path (empty when it
// cannot be written).
inline std::string MaterialsFile(const std::string& folder, int n)
{
    const std::string path = folder + "/materials-" + std::to_string(n) + ".obj";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return {};
    std::fputs("v 0 0 0\nv 1 0 0\nv 0 1 0\n", f);
    for (int i = 0; i < n; ++i)
        std::fprintf(f, "usemtl material-%d\nf 1 2 3\n", i);
    std::fclose(f);
    return path;
}

}  // namespace bench
