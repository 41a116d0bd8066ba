// Blocks and their instances: the placement snap and frame of an object, instance counting and naming, the
// repetition of an edit made on one instance on every other instance of its block, and the stored model payload
// of a block (palette, line types, pens, then the bloc).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"
#include "model/object.h"
#include "windowing/window.h"

namespace plat {
struct Menu;
}

// The placement frame of an object, from its "*i_snap".
struct INSTANCEFRAME {
    int32_t iUnused;
    SNAP snap;
    XYZ O, X, P;
    XYZ axis;      // X - O
    XYZ plane;     // P - O
    XYZ normal;    // axis x plane, filled only while re-parenting
};

int INSTANCE_isObjectAnInstance(const OBJECT* object);
// Cuts the name at its first '#'; the position of the cut, or null when there is none.
char* INSTANCE_GetInstancePureName(char* name);
void INSTANCE_AddInstancePrefixName();
int INSTANCE_CountInstancesWithSel(const LAYER* layer);
int INSTANCE_CountInstancesWithName(const char* blockName);
// Gives every instance of the block named oldName, in every layer, the block's new name, its "#" number kept (the
// whole name cut to 39 characters). How many were renamed.
int INSTANCE_RenameInstancesOfBlock(const char* oldName, const char* newName);
// The instances of the layer that hold the name a block had before it was renamed (brought back by undo) take the
// block's present name, when the desk holds that block and no longer one of the old name. How many were renamed.
int INSTANCE_FollowRenamedBlocks(LAYER* layer);
// The renames are forgotten: no step of the undo journal holds an older name.
void INSTANCE_ForgetRenamedBlocks();
int INSTANCE_MakeInstanceSnap(OBJECT* object, const LAYER* layer, SNAP* out, const char* name);
int INSTANCE_GetInstanceSnap(OBJECT* object, const LAYER* layer, SNAP* out);
// The frame of an object's placement snap; 0 when it has none and none can be made.
int INSTANCE_GetInstanceFrame(OBJECT* object, const LAYER* layer, INSTANCEFRAME* frame);
void INSTANCE_RecursiveMarkAllChildren(const OBJECT* object, LAYER* layer);
int INSTANCE_ModifyInstancesAfterTransform(LAYER* layer, OBJECT* edited);
void INSTANCE_UnIntanceObjectsInSelection(uint8_t recordUndo);
// Every instance of the current layer of the block of the object chosen in the object manager's tree becomes a
// plain object (its name kept).
void INSTANCE_UnIntanceObjectsSelectedInTreeView();

struct DeskObject;

// Gives the instances of the block of the object chosen in the object manager's tree another block, the one of
// that number among the blocks: all of them, or with bySelection only those the node selection touches (a beep
// and nothing more when one of those belongs to another block). When the chosen object's block is not on the
// desk the user is asked to make it from the object first. One undo step. Nothing without a chosen object.
void INSTANCE_NewFather(int blockNumber, uint8_t bySelection);
// Replaces the instance at `index` of the layer by an instance of the new block placed on its frame, scaled as
// the old block (held alone in the working layer, its frame in `oldFrame`, which follows it) compares with the
// instance. The old instance is renamed "*toDelete*" and marked visited; the fathers of the old instance take the
// new one. 0 when the new block could not be inserted.
int INSTANCE_ChangeFatherforObject(int index, LAYER* layer, const DeskObject* newBlock, const char* newName,
                                   INSTANCEFRAME* oldFrame);

// ---- Making blocks. The blocks of a document are the block objects of the layer window's desk.

// A block's name as its record stores it (40 bytes): as written, cut between letters; an older one is read as Mac
// Roman. The name as the user reads it (UTF-8).
std::string BLOCKS_NameUtf8(const char* stored);
// 1 when the desk object is a block.
int BLOCKS_isDeskObjectABlock(const DeskObject* object);
// 1 when the desk object may go: anything but a block, a block without instances in the model, or a block whose
// instances the user agrees to see go with it (asked over `owner`).
int BLOCKS_MayDelete(const DeskObject* object, HWND owner);
// The names of the blocks, in desk order.
std::vector<std::string> BLOCKS_Names();
// The block of that number (its place among the blocks), or null.
const DeskObject* BLOCKS_GetBlockByIndex(int blockNumber);
// Empties the menu and gives it one item per block, in desk order, with the command. With 'BLOK' an item is
// disabled when no object is chosen in the object manager or when it is the block of that object.
void BLOCKS_AddBlockstoMenu(plat::Menu* menu, uint32_t command);
// 1 when no block has that name; else 0 with the block's number (its place among the blocks) in *blockNumber.
int BLOCKS_CheckUniqueName(const char* name, int* blockNumber);
// The block name dialog over the blocks of the document: the proposal in `name` (40 bytes), the name accepted out
// (as written, cut to 39 bytes between letters, without blanks at either end, not a block's name already, without
// '#'). 1 on OK.
int BLOCKS_GetName(char* name);
// Inserts the library object of the desk object into the layer (the insertion settings applied, its nodes
// selected) and gives the frame of the one object of the whole part, one named "SuperObject" being made of all
// nodes when there is none. 0 when nothing could be inserted or the part has fewer than 3 nodes.
int BLOCKS_ExtractBIBOToLayerAndGetSnap(const DeskObject* object, LAYER* layer, INSTANCEFRAME* frame, OBJECT** out,
                                        int* outIndex);
// Makes a block of the selected part under the name the dialog asks for, proposed from the one object the
// selection designates ("Model Block" else): the part as it is, one object of the whole part carrying the name,
// its picture made from the screen or taken from the icon source. The block goes on the layer window's desk
// (copied to `out` when given). 0 when the dialog was cancelled or nothing is selected.
int BLOCKS_CreateBlockFromSelection(DeskObject* out, int makePicture, const DeskObject* iconSource);
// Makes a block of a library object of the desk, through the instance working layer, with the library object's
// picture; tells the user when it cannot be inserted. The drawing state is as before. 1.
int BLOCKS_CreateABlockFromDeskObject(const DeskObject* object);
// Makes a block of one object of the layer (with a picture), the selection being as it was after; 0 when the name
// dialog was cancelled or the object has no node.
int BLOCKS_CreateABlockFromObject(const OBJECT* object, LAYER* layer);

// The blocks a document stores: the desk blob of each block of the desk that has an instance in the model, in
// desk order.
std::vector<std::vector<uint8_t>> BLOCKS_DocumentBlocks();
// The blocks of a document read (desk blobs) put on the desk, each replacing the desk's block of its name, lined up
// from the desk's top-left corner and shown; a blob that holds no block is passed over. How many were put there.
int BLOCKS_TakeDocumentBlocks(const std::vector<std::vector<uint8_t>>& blobs);

