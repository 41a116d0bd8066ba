// View robots: the recipe from which a layout view's PDF is made and made again. A robot is an object data base
// (directory "POVROBOT") holding its name, the hyper point of view of the model view it was made from, the model's
// extents when its PDF was last made, the drafting data and paper of the print, the flattened page format and
// print settings, and the alias of its PDF. In memory it is the view's robot block, in host order; on disk it is
// a ".robt" file in the companion folder's "ROBOTS" sub-folder, the same block in big-endian order, its PDF in
// "PDF" beside it.
//
// Robot files come from outside: reading one checks every count and size against the file and refuses a damaged
// file whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "windowing/files.h"

struct LAYOUT;
struct VIEW;

constexpr const char* kRobotFileExtension = "robt";
constexpr uint32_t kRobotDraftingDataSize = 20;

// A new robot block (host order) of the current model view and printing state, named `name`; null when it
// cannot be made.
uint8_t* POVROBOT_CreateWithCurPovAndDraftingData(const char* name);
// Writes the robot's ".robt" file (asking before a file of that name is replaced unless `replaceSilently`); with
// `withPdf` also makes or finds its PDF, gives its reference and records its alias in the block (which may move).
// 1 when the file was written.
int POVROBOT_SaveAs(uint8_t** robot, const char* name, uint8_t withPdf, FSRef* pdf, uint8_t replaceSilently);
// A robot file read into a new block in host order; null when it cannot be read or is damaged.
uint8_t* POVROBOT_GetRobotFromFile(const FSRef* file);
// The bytes of a robot file as a new block in host order, after checking them; null for a damaged file.
uint8_t* POVROBOT_FromFileBytes(const uint8_t* bytes, size_t size);
// The bytes a robot file holds for the block: the block in big-endian order. Empty for a damaged block.
std::vector<uint8_t> POVROBOT_ToFileBytes(const uint8_t* robot);
// Whether a host-order block is a whole robot: the directory, its fields with their exact sizes, nothing after.
bool POVROBOT_IsSound(const uint8_t* robot, size_t size);
// Cuts the extension off `name` in place, then looks for "name.robt" in the folder's tree.
int POVROBOT_CheckRobotWithName(char* name, const FSRef* folder, FSRef* found);
// 0 when the view has no robot or its robot no PDF alias; else 1, the PDF's reference in `pdf` and
// `notResolved` set when the alias did not resolve.
int POVROBOT_IsRobotValidInView(const VIEW* view, FSRef* pdf, uint8_t* notResolved);
void POVROBOT_ShowInModelSpace(void* unused, LAYOUT* layout, int index);
void POVROBOT_UpdateWithCurrentPOV(LAYOUT* layout, int index);
// Makes the robot's PDF again: 1 done (the PDF's reference in `pdf`), 0 failed, -1 the preview was cancelled.
// `force` shows the print preview even when the model's extents did not change.
int POVROBOT_UpdatePDFFromRobot(uint8_t** robot, uint8_t force, FSRef* pdf);

// The robot's name ("POVROBOT/Name"); empty without one.
std::string POVROBOT_Name(const uint8_t* robot);
// A raw field of the robot; false when it is not there.
bool POVROBOT_Field(const uint8_t* robot, const char* key, std::vector<uint8_t>* out);

// ---- Names.
extern int32_t Robot_LastIndex;  // the number of the next suggested name, from 1 in each run
// The naming dialog: 1 and the cleaned name in `name` (at least 40 bytes), 0 when cancelled. `modelSpace`: the
// caller is not editing a layout.
int POVROBOT_GetName(char* name, uint8_t modelSpace);
// The suggestion "%s-%s#%i" (the view's kind, the prefix, the running number) and the scale of flat views.
void POVROBOT_BuildName(const char* prefix, char out[80]);
// The base names of the robot files in the folder's tree, depth first.
void POVROBOT_ScanDirectoryForName(const FSRef* folder, std::vector<std::string>* list);
// ':' made '-' in place.
void POVROBOT_StripName(char* name);
// A typed name as the robot takes it (as written, UTF-8): at most 39 bytes cut between letters, trailing then leading
// blanks removed, ':' made '-' and, since it names files, '/' made '-', ".." made '-' and leading dots removed.
std::string POVROBOT_CleanName(const char* text);
// The rows of the naming dialog's list: the project's robots (layouts in order, the edit layout's when one is
// edited), then the robot files of the companion folder, each section under its header row.
std::vector<std::string> POVROBOT_NameListRows(uint8_t modelSpace);
