/*
 * Turns a flat list of resources into archives and index files in memory, and on request writes
 * them to a host folder. Entries are grouped by kind as pointers into the caller's list; each
 * group has its ids checked and is packed by an ArchiveWriter, whose records become that kind's
 * index block. The blocks are gathered in one list per index file and serialised after the last
 * archive is done. Everything is built in a local set that replaces the caller's only on success.
 */
#include "tools/ResourceTreeWriter.h"

#include "common/base/core/ResourceId.h"
#include "common/base/core/ResourceIndexLayout.h"

#include <algorithm>
#include <map>

namespace {

using KindEntries = std::vector<const ResourceEntry*>;

// Names an entry in messages: by its id when it has a fixed id and no name, otherwise by its
// quoted name, even if a fixed id is set.
std::string EntryLabel(const ResourceEntry& entry)
{
    const std::string name =
        entry.fixedId != 0 && entry.name.empty() ? ResourceIdText(entry.fixedId) : QuotedText(entry.name);
    return name + " of kind " + QuotedText(entry.kind);
}

WriteStatus CheckKindName(const std::string& kind)
{
    if (kind.empty()) return WriteStatus::Failure("a resource has an empty kind name");
    // The explicit length 3 is needed because the literal starts with a NUL; without it the search
    // set would be empty. The check has to come before ArchivePath, which passes the kind on as a
    // C string and would lose what follows a NUL.
    if (kind.find_first_of(std::string("\0/\\", 3)) != std::string::npos) {
        return WriteStatus::Failure("kind name " + QuotedText(kind.c_str()) + " holds a NUL, '/' or '\\'");
    }
    return WriteStatus::Success();
}

std::string ArchivePath(const std::string& kind)
{
    char path[kResourceArchivePathSize];
    CalcResourceArchivePath(kind.c_str(), path);
    return path;
}

std::string IndexPath(int index)
{
    char path[kResourceIndexPathSize];
    CalcResourceIndexPath(index, path);
    return path;
}

// Kinds by name, each with its entries in id order (equal ids in input order).
std::map<std::string, KindEntries> GroupByKind(const std::vector<ResourceEntry>& entries)
{
    // The lists point into entries, which must outlive the map. Keys compare bytewise, so two
    // spellings of a kind that differ only in case form two groups here and are refused later, by
    // their shared path or by CheckKinds.
    std::map<std::string, KindEntries> kinds;
    for (const ResourceEntry& entry : entries) kinds[entry.kind].push_back(&entry);
    for (auto& [kind, list] : kinds) {
        std::stable_sort(list.begin(), list.end(), [](const ResourceEntry* a, const ResourceEntry* b) {
            return ResourceEntryId(*a) < ResourceEntryId(*b);
        });
    }
    return kinds;
}

// Relies on the order GroupByKind gives: equal ids are neighbours, so comparing with the previous
// entry is enough, and the stable sort makes the earlier one in a message the earlier one in the
// input.
WriteStatus CheckIds(const KindEntries& list)
{
    for (size_t i = 0; i < list.size(); ++i) {
        const ResourceEntry& entry = *list[i];
        const uint32_t id = ResourceEntryId(entry);
        if (id == 0) return WriteStatus::Failure("resource " + EntryLabel(entry) + " has id 0, no resource");
        if (i == 0 || ResourceEntryId(*list[i - 1]) != id) continue;
        const ResourceEntry& earlier = *list[i - 1];
        // The names only choose the message. Two unnamed entries with the same fixed id count as
        // listed twice, while two different names with one id are reported as sharing it.
        if (earlier.name == entry.name) {
            return WriteStatus::Failure("resource " + EntryLabel(entry) + " is listed twice");
        }
        return WriteStatus::Failure("resources " + QuotedText(earlier.name) + " and " + EntryLabel(entry) +
                                    " share id " + ResourceIdText(id));
    }
    return WriteStatus::Success();
}

// Packs one kind, adding entries in list order so that the archive and its records both ascend by
// id. The first refusal ends the work, with block and archive not yet assigned.
WriteStatus BuildKind(const std::string& kind, const KindEntries& list, const ResourceTreeOptions& options,
                      IndexKindBlock& block, std::vector<uint8_t>& archive)
{
    WriteStatus status = CheckIds(list);
    if (!status.Ok()) return status;
    ArchiveWriter writer({options.entryAlignment, options.maxArchiveSize});
    for (const ResourceEntry* entry : list) {
        status = writer.Add(ResourceEntryId(*entry), entry->payload, EntryLabel(*entry));
        if (!status.Ok()) return status;
    }
    block = {kind, writer.Records(), options.blockForm};
    archive = writer.TakeBytes();
    return WriteStatus::Success();
}

bool InSecondIndex(const std::string& kind, const ResourceTreeOptions& options)
{
    // A name in secondIndexKinds that matches no kind has no effect.
    return std::any_of(options.secondIndexKinds.begin(), options.secondIndexKinds.end(),
                       [&](const std::string& named) { return SameResourceKind(named, kind); });
}

WriteStatus AddArchives(const std::map<std::string, KindEntries>& kinds, const ResourceTreeOptions& options,
                        DiscFiles& files, std::vector<IndexKindBlock> (&indexes)[ResourceIndexLayout::kIndexFileCount])
{
    std::map<std::string, std::string> kindOfPath;
    for (const auto& [kind, list] : kinds) {
        WriteStatus status = CheckKindName(kind);
        if (!status.Ok()) return status;
        const std::string path = ArchivePath(kind);
        // If the path is taken, emplace keeps the earlier kind and returns its position, which
        // lets the message name both kinds.
        const auto [other, added] = kindOfPath.emplace(path, kind);
        if (!added) {
            return WriteStatus::Failure("kinds " + QuotedText(other->second) + " and " + QuotedText(kind) +
                                        " share the archive " + path);
        }
        IndexKindBlock block;
        // files[path] creates the archive's place before it is filled, so a failure leaves an
        // empty one behind; BuildResourceTree then drops the whole set.
        status = BuildKind(kind, list, options, block, files[path]);
        if (!status.Ok()) return status;
        indexes[InSecondIndex(kind, options) ? 1 : 0].push_back(std::move(block));
    }
    return WriteStatus::Success();
}

}  // namespace

uint32_t ResourceEntryId(const ResourceEntry& entry)
{
    // A fixed id wins over the name: fixedId 5 with any name gives 5, and only fixedId 0 has the
    // id computed from the name.
    return entry.fixedId != 0 ? entry.fixedId : CalcResourceId(entry.name.c_str());
}

WriteStatus BuildResourceTree(const std::vector<ResourceEntry>& entries, const ResourceTreeOptions& options,
                              DiscFiles& files)
{
    DiscFiles built;
    std::vector<IndexKindBlock> indexes[ResourceIndexLayout::kIndexFileCount];
    // The grouped map is a temporary that lives until AddArchives returns. The archives and index
    // blocks hold their own copies, so nothing refers to it afterwards.
    WriteStatus status = AddArchives(GroupByKind(entries), options, built, indexes);
    if (!status.Ok()) return status;

    for (int index = 0; index < ResourceIndexLayout::kIndexFileCount; ++index) {
        // With no entries both lists are empty, so the build succeeds with no files and clears
        // what the caller's set held.
        if (indexes[index].empty()) continue;
        const std::string path = IndexPath(index);
        status = BuildResourceIndex(indexes[index], built[path]);
        // The index builder's messages name kinds but not the file, so the path is put in front.
        if (!status.Ok()) return WriteStatus::Failure(path + ": " + status.Message());
    }
    files = std::move(built);
    return WriteStatus::Success();
}

WriteStatus WriteResourceTree(const std::vector<ResourceEntry>& entries, const ResourceTreeOptions& options,
                              const std::filesystem::path& root)
{
    DiscFiles files;
    // The build is completed in memory first, so refused input leaves the host folder untouched.
    WriteStatus status = BuildResourceTree(entries, options, files);
    if (!status.Ok()) return status;
    return WriteDiscFilesToHost(files, root);
}
