// Loads arbitrary bytes as an effects attachment entry ('EATC', version 2 or
// the older version 1) through a memory file. Nothing may be read past the
// entry, and the nodes are whole records of the payload or none.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (entries made by
// the effects writer) into <dir> and stop; fuzz/corpus/ holds it.
#include "common/engine/resource/Effects.h"
#include "tools/EffectsWriter.h"
#include "fuzz/FuzzEntry.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void WriteSeeds(const std::string& dir)
{
    std::vector<uint8_t> v2, v1;
    AttachmentNodeV1Record old;
    old.Set<AttachmentNodeV1Layout::effectAttachmentType>(1);
    old.Set<AttachmentNodeV1Layout::effectId>(0x1234);
    if (!BuildEffectsAttachmentEntry("points", {MakeAttachmentNode(0xC1, 3, -2, 0x10), MakeAttachmentNode(1, -1, 0, 7)}, v2)
             .Ok() ||
        !BuildEffectsAttachmentV1Entry("old", {old, old}, v1).Ok()) {
        FuzzFail("the effects writer refused");
    }
    WriteFuzzSeed(dir, "version2", 0, v2);
    WriteFuzzSeed(dir, "version1", 0, v1);
    WriteFuzzSeed(dir, "version1-cut", 5, v1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    WriteFuzzSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 20) return 0;
    FuzzEntryFile file(data, size);
    REffectsAttachment attachment;
    attachment.Load(&file, file.Length());
    FuzzCheck(file.StayedInside(), "a read went past the entry");
    FuzzCheck(uint64_t(attachment.GetNodes().GetSize()) * AttachmentNodeLayout::kStoredSize <= file.Length(),
              "more nodes than the entry holds");
    return 0;
}
