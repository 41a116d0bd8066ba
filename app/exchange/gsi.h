// Leica GSI-16 survey point files: every node in scope written as a point line in millimetres, and surveyed
// batches read into layers of their own, with the instrument stations drawn as tripods.
#pragma once

#include "windowing/files.h"

int GSI_Write(const FSSPEC* spec);
bool GSI_Accept(const FSRef* ref);
// Asks whether the points of a batch are joined by lines, then reads. 1 on success.
int GSI_Read(const FSRef* ref);
// The reading itself, with the answer already given.
int GSI_ReadFile(const FSRef* ref, bool joinPoints);
