// Reads arbitrary bytes as the streams the object folder loads from a saved
// lot or neighbourhood: the first byte picks the save-type table 'objt' (with
// its table version, then a few compact and long type references resolved
// through it), the type attributes 'TATT', or a player-made person 'User'.
// Reading may fail but never reads past the stream, never leaves a block
// outside the attribute limit, and every reference resolves to a type the
// folder has or to none.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (streams the
// folder itself writes) into <dir> and stop; fuzz/corpus/ holds it.
#include "common/base/core/EMemoryFile.h"
#include "common/engine/resource/Quickdata.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzSeeds.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "tools/ObjectDataImageWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

enum Mode : uint8_t { kSaveTypes = 0, kTypeAttributes = 1, kUser = 2, kModes = 3 };

void Check(bool ok)
{
    if (!ok) std::abort();
}

ObjDefinitionRecord Row(int16_t resID, int32_t guid, int16_t kind, int16_t attributes)
{
    ObjDefinitionRecord def;
    def.Set<ObjDefinitionLayout::resID>(resID);
    def.Set<ObjDefinitionLayout::guid>(guid);
    def.Set<ObjDefinitionLayout::type>(kind);
    def.Set<ObjDefinitionLayout::numTypeAttributes>(attributes);
    return def;
}

// A chair with attributes, a person, and the two types missing ones become.
ERQuickdata* MakeImage()
{
    ObjectDataImage image;
    image.files.emplace_back().name = "a";
    image.files[0].definitions = {Row(128, 0x11, 1, 3), Row(129, 0x22, 2, 0),
                                  Row(130, ObjectFolder::kPlaceholderGUID, 2, 0),
                                  Row(131, ObjectFolder::kKilledTypeGUID, 1, 2)};
    std::vector<uint8_t> entry;
    Check(BuildObjectDataImage(image, entry).Ok());
    auto* const quickdata = new ERQuickdata;
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    Check(quickdata && quickdata->Load(file, 0, uint32_t(entry.size())));
    return quickdata;
}

ObjectFolder& Folder()
{
    static ERQuickdata* const image = MakeImage();
    static ObjectFolder* const folder = new ObjectFolder;
    Check(folder->LoadDatabase(image));
    Globs::pObjectFolder = folder;
    return *folder;
}

// The bytes a writing pass of stream gives.
template <class Stream>
std::vector<uint8_t> Written(Stream stream)
{
    std::vector<uint8_t> bytes(4096);
    ReconBuffer w(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
    stream(&w);
    Check(!w.Failed());
    bytes.resize(size_t(w.GetPosition()));
    return bytes;
}

void WriteSeeds(const std::string& dir)
{
    ObjectFolder& folder = Folder();
    folder.GetSelectorByGUID(0x11)->SetSaveType(1);
    folder.GetSelectorByGUID(0x22)->SetSaveType(2);
    for (int16_t version = 0; version <= 2; ++version) {
        std::vector<uint8_t> seed{uint8_t(version)};
        const std::vector<uint8_t> table = Written([&](ReconBuffer* r) { folder.StreamSaveTypes(r, version); });
        seed.insert(seed.end(), table.begin(), table.end());
        for (int16_t n : {1, 2, 7}) {
            seed.push_back(uint8_t(n));
            seed.push_back(0);
        }
        WriteFuzzSeed(dir, "objt-v" + std::to_string(version), kSaveTypes, seed);
    }
    folder.GetTypeAttrBlock(0x11)->GetAttr()[2] = -300;
    // The byte after the mode is the table version, which these two ignore.
    std::vector<uint8_t> attributes{0};
    const std::vector<uint8_t> blocks = Written([&](ReconBuffer* r) { folder.DoStream(r, 0); });
    attributes.insert(attributes.end(), blocks.begin(), blocks.end());
    WriteFuzzSeed(dir, "tatt", kTypeAttributes, attributes);
    UserDataSaveLoad user;
    user.fGUID = 0x4444;
    user.fDescription.SetFirstName(u"Ann");
    user.fDescription.m_nThumbnailIndex = 2;
    std::vector<uint8_t> person{0};
    const std::vector<uint8_t> record = Written([&](ReconBuffer* r) { user.DoStream(r, 130); });
    person.insert(person.end(), record.begin(), record.end());
    WriteFuzzSeed(dir, "user", kUser, person);
}

bool IsFolderType(ObjectFolder& folder, const ObjSelector* sel)
{
    return !sel || folder.GetSelectorByGUID(sel->GetGUID()) == sel;
}

void ReadSaveTypes(ObjectFolder& folder, ReconBuffer& r, int32_t version)
{
    folder.StreamSaveTypes(&r, version);
    for (int i = 0; i < 4 && !r.Failed(); ++i) {
        ObjSelector* sel = nullptr;
        folder.ReconSelector(&sel, &r, (i & 1) == 0, 47);
        Check(IsFolderType(folder, sel));
        Behavior* behavior = nullptr;
        folder.ReconBehavior(&behavior, &r, i < 2 ? 46 : 47);
    }
}

void ReadTypeAttributes(ObjectFolder& folder, ReconBuffer& r)
{
    folder.DoStream(&r, 0);
    for (const int32_t guid : {0x11, int32_t(ObjectFolder::kKilledTypeGUID)}) {
        const ObjectTypeAttrBlock* const block = folder.GetTypeAttrBlock(guid);
        Check(block && block->GetNumAttr() >= 0 && block->GetNumAttr() <= ObjectTypeAttrBlock::kMaxAttributes);
        Check(block->GetNumAttr() == 0 || block->GetAttr() != nullptr);
    }
}

void ReadUser(ReconBuffer& r)
{
    UserDataSaveLoad user;
    user.DoStream(&r, 130);
    Check(user.fDescription.GetFirstName().length() < uint32_t(DovVokDescription::kNameLength));
    Check(user.fDescription.GetLastName().length() < uint32_t(DovVokDescription::kNameLength));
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
    FuzzSetUpHeaps();
    if (size < 2 || size > 1 << 20) return 0;
    ObjectFolder& folder = Folder();
    const uint8_t mode = data[0] % kModes;
    // The stream is read in place, as the blob's bytes are.
    std::vector<uint8_t> bytes(data + 2, data + size);
    ReconBuffer r(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
    switch (mode) {
    case kSaveTypes: ReadSaveTypes(folder, r, data[1] % 3); break;
    case kTypeAttributes: ReadTypeAttributes(folder, r); break;
    default: ReadUser(r); break;
    }
    // A failed read still counts the bytes it asked for; a good one stays inside.
    Check(r.Failed() || r.GetPosition() <= int32_t(bytes.size()));
    return 0;
}
