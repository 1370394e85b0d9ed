// Builds one resource index file ("DATA/INDEX.IND" or "DATA/INDEX1.IND") from
// kind blocks: each kind's ids with the position and length of their entries
// in the kind's archive. The resource-tree writer calls it; tests call it to
// make index files the tree writer would not (kinds in a chosen order).
//
// Layout choices: kinds appear in the directory in the order given; behind the
// header each kind's name follows with its NUL and zero padding to a word
// boundary, then its block, so every block starts on a word. Ids are written
// ascending (compared unsigned) whatever order they come in. The long form's
// three unread words are 0. A block with no ids is written in the long form,
// the only one that can say 0.
#pragma once

#include "tools/WriteStatus.h"

#include <cstdint>
#include <string>
#include <vector>

enum class IndexBlockForm { Short, Long };

// One listed resource: its id and where its entry lies in the archive.
struct IndexedEntry {
    uint32_t id = 0;
    uint32_t pos = 0;
    uint32_t len = 0;

    friend bool operator==(const IndexedEntry&, const IndexedEntry&) = default;
};

struct IndexKindBlock {
    std::string kind;
    std::vector<IndexedEntry> entries;
    IndexBlockForm form = IndexBlockForm::Short;
};

// Refuses, leaving file untouched: more kinds than the directory holds, an
// empty kind name or one holding a NUL, one kind twice (names match in any
// case), and in a block id 0 or one id twice.
WriteStatus BuildResourceIndex(const std::vector<IndexKindBlock>& blocks, std::vector<uint8_t>& file);
