// Point-of-view files: saved points of view with their layer lists, their display-engine scene records and the
// folders that group them, carried from one document to another ("VRPF", big-endian; older "VRPV" without
// folders).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "viewpoints/povarray.h"
#include "viewpoints/povfolder.h"


struct POVFILECONTENT {
    std::vector<POVENTRY> povs;
    std::vector<STOREDSCENE> scenes;  // none in files of versions below 12
    std::vector<POVF> folders;
};

// Writes the file (replacing it only once it is whole) with type 'PovL' and creator 'Mzlt'. 1 on success; 0 after
// a file error was reported.
int Pov_Save(const std::string& path, const std::vector<POVENTRY>& povs, const std::vector<STOREDSCENE>& scenes,
             const std::vector<POVF>& folders);
// Reads a whole file; 0 (the content empty, nothing reported) when it is not such a file or is cut anywhere.
int Pov_Load(const std::string& path, POVFILECONTENT& out);
