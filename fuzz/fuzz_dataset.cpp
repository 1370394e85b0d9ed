// Loads arbitrary bytes as a dataset archive entry ('DTST') through a memory
// file, with the loader running and managers for some of the kinds (the
// binary, social-animation-set, character, sound kinds and a "models" kind
// that keeps its entry's bytes), so members are read by their own readers.
// The input's first byte cuts the entry short (low seven bits) and turns on
// a filter that refuses members of odd ids (high bit).
//
// Nothing may be read past the entry; a refused dataset must be empty, and
// every member listed must be held, through one of the managers. Released,
// taken again when loaded, released again and evicted, the dataset must
// leave no resource in any manager's map: it keeps no reference it did not
// list.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (entries made by
// the dataset writer, with members made by their kinds' writers) into <dir>
// and stop; fuzz/corpus/ holds it.
#include "common/engine/resource/Dataset.h"
#include "common/engine/resource/ResourceLoader.h"
#include "platform/os/OSTestSupport.h"
#include "tools/BinaryWriter.h"
#include "tools/CharacterWriter.h"
#include "tools/DatasetWriter.h"
#include "tools/SocialAnimationSetWriter.h"
#include "tools/SoundEventWriter.h"
#include "fuzz/FuzzDisc.h"
#include "fuzz/FuzzEntry.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int32_t kApplicationPriority = 24;
constexpr uint8_t kCutMask = 0x7F;
constexpr uint8_t kFilterBit = 0x80;

// The members of the "models" kind: the bytes of their entries.
class FuzzModel : public EResource {
public:
    std::vector<uint8_t> m_bytes;
};

class FuzzModelManager : public EResourceManager {
public:
    bool CanCache() const override { return true; }
    EResource* AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id) override
    {
        auto* const model = new FuzzModel;
        model->SetResId(id);
        model->m_bytes.resize(length);
        model->m_bytes.resize(file->Read(model->m_bytes.data(), length));
        return model;
    }
};

FuzzModelManager s_models;

struct Kind {
    const char* name;
    EResourceManager& manager;
};
const Kind kKinds[] = {
    {"binaries", _binaryman},
    {"socialanimationsets", g_socialanimationsetman},
    {"characters", _characterman},
    {"soundtrackdatas", g_soundtrackdataman},
    {"soundevents", g_soundeventman},
    {"models", s_models},
};

bool IsServed(const EResourceManager* manager)
{
    for (const Kind& k : kKinds) {
        if (&k.manager == manager) return true;
    }
    return false;
}

bool RefuseOddIds(uint32_t, uint32_t id, void*, int32_t) { return (id & 1) == 0; }

void CheckMembersHeld(const ERDataset& dataset)
{
    const TArray<ERDataset::ResourceInfo>& list = dataset.GetResourceList();
    for (int32_t i = 0; i < list.GetSize(); ++i) {
        FuzzCheck(IsServed(list[i].m_manager), "a member names no manager of ours");
        FuzzCheck(list[i].m_resource && list[i].m_resource->GetResId() == list[i].m_id, "a member is not held");
    }
}

void CheckNoneHeld(const ERDataset& dataset)
{
    const TArray<ERDataset::ResourceInfo>& list = dataset.GetResourceList();
    for (int32_t i = 0; i < list.GetSize(); ++i) {
        FuzzCheck(list[i].m_resource == nullptr, "a failed revival held a member");
    }
}

void CheckNothingLeft()
{
    for (const Kind& k : kKinds) {
        k.manager.FreeUnreferencedResources();
        FuzzCheck(k.manager.GetResourceMap().GetNumEntries() == 0, "a member's reference outlived the dataset");
    }
}

void WriteSeeds(const std::string& dir)
{
    std::vector<uint8_t> binary;
    std::vector<uint8_t> pairs;
    std::vector<uint8_t> character;
    std::vector<uint8_t> event;
    CharacterFields skeleton;
    skeleton.nodes.resize(2);
    skeleton.nodes[1].parent = 0;
    SoundEventFields cue;
    cue.hitLists = {{{1, 2}}};
    if (!BuildBinaryEntry("recipe", {1, 2, 3, 4, 5}, binary).Ok() ||
        !BuildSocialAnimationSetEntry("greet", {{1, 2}}, pairs).Ok() ||
        !BuildCharacterEntry("vok", skeleton, character).Ok() || !BuildSoundEventEntry("cue", cue, event).Ok()) {
        FuzzFail("a kind's writer refused");
    }
    const std::vector<DatasetMember> members = {
        {"binaries", "recipe", binary, {}},
        {"nomanager", "skipped", {1, 2, 3}, {4, 5}},
        {"SocialAnimationSets", "greet", pairs, {}},
        {"characters", "vok", character, {7}},
        {"soundevents", "cue", event, {}},
        {"models", "hut", {9, 8, 7, 6}, {}},
        {"binaries", "recipe", binary, {}},
    };
    std::vector<uint8_t> entry;
    if (!BuildDatasetEntry("pack", members, entry).Ok()) FuzzFail("the dataset writer refused");
    WriteFuzzSeed(dir, "pack", 0, entry);
    WriteFuzzSeed(dir, "pack-filtered", kFilterBit, entry);
    WriteFuzzSeed(dir, "pack-cut", 30, entry);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    WriteFuzzSeedsIfAsked(WriteSeeds);
    static OSTestWorld world(kApplicationPriority, 0, 86400);
    EResourceManager::SetArchiveOpenTries(1);
    if (!TheFuzzDisc().Mount({})) FuzzFail("the empty disc did not mount");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 20) return 0;
    const uint8_t mode = size ? data[0] : 0;
    std::vector<uint8_t> input(data, data + size);
    if (size) input[0] = mode & kCutMask;
    FuzzEntryFile file(input.data(), input.size());

    FuzzCheck(_pResLoader->Init(), "the loader did not start");
    for (const Kind& k : kKinds) k.manager.Init(k.name);
    {
        ERDataset dataset;
        _datasetman.SetLoadProgress(5.0f);
        const bool loaded =
            dataset.Load(file, file.Length(), (mode & kFilterBit) ? RefuseOddIds : nullptr, nullptr, 0);
        FuzzCheck(file.StayedInside(), "a read went past the entry");
        const float progress = _datasetman.GetLoadProgress();
        FuzzCheck(progress == 5.0f || progress == -1.0f, "the progress did not end at -1");
        FuzzCheck(loaded || dataset.GetResourceList().GetSize() == 0, "a refused dataset kept members");
        CheckMembersHeld(dataset);
        dataset.DelRefSubResources();
        if (dataset.TryIncrementSubResources()) CheckMembersHeld(dataset);
        else CheckNoneHeld(dataset);
        dataset.AddRefSubResources();
        dataset.Deallocate();
        CheckNothingLeft();
    }
    for (const Kind& k : kKinds) k.manager.Shutdown();
    _pResLoader->Shutdown();
    return 0;
}
