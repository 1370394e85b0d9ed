// Builds tree-set archive entries ('ORVT'): a container of 76-byte-header
// blocks, one "BHAV" block per behaviour tree (other block types may sit
// between them), behind the data header or in the older preamble form. Used
// by the tree-set tests and the demo data set; the tree records themselves
// are taken as stored bytes.
#pragma once

#include "common/engine/resource/OrvelTreeSetLayout.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <string>
#include <vector>

struct TreeSetBlock {
    uint16_t id = 0;
    std::string name;              // at most 63 bytes, no NUL
    std::vector<uint8_t> data;     // for a tree, its stored record
    uint32_t type = kBehaviorTreeBlockType;
    uint16_t flags = 0;
};

// The container: the 64-byte file header (version 2.5 unless the minor
// digit says otherwise, no map), then the blocks in order. The simulator's
// resource files take the same container.
WriteStatus BuildTreeSetContainer(const std::vector<TreeSetBlock>& blocks, std::vector<uint8_t>& container,
                                  char minorDigit = '5');

// The data header ('ORVT', version 3, the entry's name), then the container.
WriteStatus BuildTreeSetEntry(const std::string& name, const std::vector<TreeSetBlock>& blocks,
                              std::vector<uint8_t>& entry);

// The older form: a 20-byte preamble whose fifth word counts the rest, the
// zero-terminated name, then the container.
WriteStatus BuildOlderTreeSetEntry(const std::string& name, const std::vector<TreeSetBlock>& blocks,
                                   std::vector<uint8_t>& entry);
