// Backbone files: the stages of the pipe tool with the turn of its start frame, its two end tensions and its
// open and closed switches, stored as one object data block (".bkbone") in the folder "BACKBONES" of the support
// folder. The block is kept in the processor's little-endian order, unlike the documents.
//
// A backbone file comes from outside (users share them): everything in it is checked before anything of it is
// taken, and a file is taken whole or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "meshlib/nusko.h"

struct BACKBONE {
    std::vector<NkExtrusionSegment> stages;
    float baseTheta = 0, basePhi = 0;         // degrees: the turn of the start frame
    float startTension = 0, endTension = 0;
    uint8_t openEnd = 0, openStart = 0, closeLoop = 0;
    int32_t unitCode = 3;                      // the model unit the lengths were written in
};

// The most stages a file may hold.
constexpr uint32_t kBackboneMaxStages = 100000;

// The stored file name of a typed name: everything from the first '.' on replaced by ".bkbone", else ".bkbone"
// appended. Empty, with the reason for the user in *why, for a name that would not stay a plain file of the
// folder (a "/" or a control character, nothing before the extension) or that does not fit 199 bytes.
std::string BACKBONE_FileName(const std::string& typed, std::string* why);

// The block of a backbone under its stored file name: the directory "BACKBONE" and its twelve entries, in the
// order a reader expects them.
std::vector<uint8_t> BACKBONE_Build(const BACKBONE& backbone, const std::string& fileName);

// Reads a block. False, with the reason for the user in *why, for a block whose entries run past its end or do not
// fit their directory, a newer revision, a missing or wrongly typed entry, a stage count of 0 or above the most,
// stage data that is not exactly that many records, a value that is not a finite number, or an unknown model
// unit. *out is written only on success.
bool BACKBONE_Parse(const uint8_t* data, size_t size, BACKBONE* out, std::string* why);

// The text of a backbone for the notebook (Mac Roman, as the notebook takes it), lines ending with a line feed.
std::string BACKBONE_Text(const BACKBONE& backbone);

// ---- The folder.
// The folder "BACKBONES" of the support folder, made when missing; empty when there is no support folder.
std::string BACKBONE_Folder();
// The backbones listed in a folder: plain visible files (no alias, no program) with ".bkbone" in their name, by
// name; each with the name shown (cut at ".bkbone") and its path.
struct BACKBONEITEM {
    std::string title;
    std::string path;
};
std::vector<BACKBONEITEM> BACKBONE_ListFolder(const std::string& folder);
// Whether a file of exactly that name lies in the folder or in any folder below it.
bool BACKBONE_NameIsTaken(const std::string& folder, const std::string& fileName);
// Writes the block into the folder under the name, whole or not at all (through a temporary file). False with the
// reason for the user in *why.
bool BACKBONE_Write(const std::string& folder, const std::string& fileName, const std::vector<uint8_t>& block,
                    std::string* why);
// Reads and checks a file (BACKBONE_Parse); false with the reason for the user in *why.
bool BACKBONE_Read(const std::string& path, BACKBONE* out, std::string* why);
// Copies the demo backbones of the application's resources into the folder, leaving alone those already there
// (a demo the user has changed stays as changed).
void BACKBONE_CopyDemoBackbones();
