// Builds the whole "DATA/" tree of the resource system from a list of
// resources (kind, name, entry bytes): one archive per kind at the path the
// resource managers compute, and the index files that locate every entry.
// Used by the tests of the resource system and by the demo data set.
//
// Output is a function of the set of resources, not of their order: kinds are
// listed in the index by name (bytewise ascending), and within a kind entries
// lie in the archive, and are listed, by id ascending (unsigned). Entries are
// 32-byte aligned unless the options say otherwise (ArchiveWriter.h); the
// index layout is the one of ResourceIndexWriter.h. Every kind goes into
// "DATA/INDEX.IND" unless named for "DATA/INDEX1.IND"; an index file that
// would list no kind is not written.
#pragma once

#include "tools/ArchiveWriter.h"
#include "tools/DiscFiles.h"
#include "tools/ResourceIndexWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// One resource. Listed under CalcResourceId(name), or under fixedId when that
// is not 0 (for ids no known name gives; name then only labels messages).
// payload is the whole archive entry, data header included where the kind
// has one (DataHeaderWriter.h).
struct ResourceEntry {
    std::string kind;
    std::string name;
    std::vector<uint8_t> payload;
    uint32_t fixedId = 0;
};

uint32_t ResourceEntryId(const ResourceEntry& entry);

struct ResourceTreeOptions {
    IndexBlockForm blockForm = IndexBlockForm::Short;
    uint32_t entryAlignment = 32;
    uint32_t maxArchiveSize = kLongestDiscFile;
    // Kinds listed in "DATA/INDEX1.IND" (names match in any case).
    std::vector<std::string> secondIndexKinds;
};

// Builds the tree into files (replacing what they held), or leaves files
// untouched and says why the
// resource system could not read it: a kind name that is empty or holds a
// NUL, '/' or '\'; two kinds sharing one archive path; a resource whose id is
// 0 (no name, an empty name, "undefined"); two resources of one kind with one
// id (the same name twice, or two names meeting in one id); an empty entry;
// an archive past the size limit; an index file with too many kinds.
WriteStatus BuildResourceTree(const std::vector<ResourceEntry>& entries, const ResourceTreeOptions& options,
                              DiscFiles& files);

// The same tree written under the host folder root ("root/DATA/...").
WriteStatus WriteResourceTree(const std::vector<ResourceEntry>& entries, const ResourceTreeOptions& options,
                              const std::filesystem::path& root);
