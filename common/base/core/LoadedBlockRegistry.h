// Every loaded block of every resource, entered while it lives: its address
// range, the default load address its pointer slots were laid out for, its
// kind and its owner. A view of a record inside a block resolves its pointer
// fields by asking which block holds the field; nothing resolves across
// blocks, and a record copied out of its block finds none. Each block also
// owns the cache of host-order copies of its localised texts, freed with it.
//
// Resource readers register a block once it is loaded and checked, report a
// rewrite in place (a reload) and release it before freeing the memory.
#pragma once

#include "common/base/core/LoadedBlock.h"

#include <cstdint>

class ELocTextBlock;

struct ELoadedBlockInfo {
    ELoadedBlock block;
    uint32_t kind = 0;            // the resource manager's kind number
    const void* pOwner = nullptr; // the resource that holds the block
};

// Enters the block; false (and nothing entered) for a block with no bytes or
// one overlapping a block already entered.
bool RegisterLoadedBlock(const ELoadedBlock& block, uint32_t kind, const void* pOwner);

// The block's bytes were rewritten in place (another language): texts read
// from now on come from the new bytes, copies already handed out stay valid
// until the block is released.
void ReloadedLoadedBlock(const uint8_t* pBytes);

// Removes the block that starts at pBytes and frees its text copies; an
// address that starts no entered block is ignored.
void ReleaseLoadedBlock(const uint8_t* pBytes);

// The block holding all nBytes at address, or false when none does.
bool FindLoadedBlock(const void* address, uint32_t nBytes, ELoadedBlockInfo* pInfo);

// The text cache of the block holding the 4-byte slot at address, made on
// first use; null when no entered block holds the slot.
ELocTextBlock* LoadedBlockTexts(const void* address);

uint32_t LoadedBlockCount();

// Forgets every block. Test fixtures only, with no console thread running.
void ResetLoadedBlocks();
