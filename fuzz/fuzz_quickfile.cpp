// The quick-data resource read through a file: an entry (arbitrary bytes, or
// a good entry from the image builder with bytes overwritten) placed inside
// a memory file at a position the input gives, loaded by the resource for a
// language with the input's length, reloaded for another language, and made
// by the quick-data manager as the loader would. Read through the archive's
// file, the entry must give exactly what the image reader gives over the
// same bytes in a file of their own (the same answer, the same block), the
// manager must leave the file just behind the entry, and a failed reload
// must leave the image as it was.
#include "common/base/core/EMemoryFile.h"
#include "common/base/core/LoadedBlockRegistry.h"
#include "common/engine/resource/Quickdata.h"
#include "common/engine/resource/QuickdataManager.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzQuickdata.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool SameImage(const ERQuickdataImage& a, const ERQuickdataImage& b)
{
    if (a.GetImageSize() != b.GetImageSize() || a.Block().uDefLoadAddr != b.Block().uDefLoadAddr) return false;
    return a.GetImageSize() == 0 || std::memcmp(a.Block().pBytes, b.Block().pBytes, a.GetImageSize()) == 0;
}

std::vector<uint8_t> Snapshot(const ERQuickdataImage& image)
{
    return std::vector<uint8_t>(image.Block().pBytes, image.Block().pBytes + image.GetImageSize());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6 || size > 1u << 20) return 0;
    const int32_t language = int32_t(data[0] % 5) - 1;
    const int32_t reloadLanguage = int32_t(data[1] % 5) - 1;
    const uint32_t before = data[2];                    // bytes in the file before the entry
    const int32_t slack = int32_t(data[3] % 16) - 8;    // the length asked, around the entry's
    const bool raw = data[4] & 1;
    const uint32_t id = data[5] + 1u;
    data += 6;
    size -= 6;

    std::vector<uint8_t> entry;
    if (raw) {
        entry.assign(data, data + size);
    } else {
        static const std::vector<uint8_t> good = GoodQuickdataEntry();
        entry = good;
        for (size_t i = 0; i + 2 < size; i += 3) entry[(data[i] | data[i + 1] << 8) % entry.size()] = data[i + 2];
    }
    std::vector<uint8_t> bytes(before, 0xA5);
    bytes.insert(bytes.end(), entry.begin(), entry.end());
    bytes.insert(bytes.end(), 3, 0x5A);
    const int64_t asked = int64_t(entry.size()) + slack;
    const uint32_t length = asked < 0 ? 0 : uint32_t(asked);
    const uint32_t available = uint32_t(bytes.size() - before);

    EMemoryFile file(bytes.data(), uint32_t(bytes.size()));
    file.Seek(int32_t(before), EFile::ST_SET);
    ERQuickdata* res = new ERQuickdata;
    FuzzCheck(res != nullptr, "no room for the resource");
    // The resource reads what it needs; placing the file behind the entry
    // is the manager's work, checked below.
    const bool loaded = res->Load(file, language, length);

    // The same bytes read straight into an image, with no resource around them.
    ERQuickdataImage direct;
    EMemoryFile entryFile(bytes.data() + before, available);
    const bool directLoaded = direct.Load(entryFile, length, language);
    FuzzCheck(loaded == directLoaded && SameImage(res->Image(), direct), "the file and memory readers disagree");
    if (loaded) FuzzCheck(res->GetResSize() == res->GetImageSize(), "the resource's size is not its block's");

    // Again for another language: the same answer as in memory, and a failed
    // reload keeps the image.
    _quickdataman.SetCurrentLanguage(reloadLanguage);
    const std::vector<uint8_t> old = Snapshot(res->Image());
    file.Seek(int32_t(before), EFile::ST_SET);
    const bool reloaded = res->Reload(file, length);
    entryFile.Seek(0, EFile::ST_SET);
    const bool directReloaded = direct.Reload(entryFile, length, reloadLanguage);
    FuzzCheck(reloaded == directReloaded && SameImage(res->Image(), direct), "the file and memory reloads disagree");
    if (!reloaded) FuzzCheck(Snapshot(res->Image()) == old, "a failed reload changed the image");
    delete res;
    direct.reset();

    // The manager's reader: a resource whatever the entry, the file just behind it.
    file.Seek(int32_t(before), EFile::ST_SET);
    _quickdataman.SetCurrentLanguage(language);
    EResource* made = _quickdataman.AllocateAndLoadResource(&file, length, id);
    FuzzCheck(made != nullptr && made->GetResId() == id, "the manager made no resource");
    // An entry running past the file's end leaves the file where a seek can
    // give it: inside the file.
    const uint64_t end = uint64_t(before) + length;
    const uint64_t at = uint64_t(file.Tell());
    FuzzCheck(end <= bytes.size() ? at == end : at <= bytes.size(), "the manager left the file elsewhere");
    FuzzCheck((static_cast<ERQuickdata*>(made)->GetImageSize() != 0) == loaded, "the manager's read disagrees");
    delete made;
    FuzzCheck(LoadedBlockCount() == 0, "a block outlived its image");
    return 0;
}
