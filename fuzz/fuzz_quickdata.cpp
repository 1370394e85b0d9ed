// Reads arbitrary bytes as a quick-data archive entry through a memory
// file, or a good entry made by the image builder with bytes overwritten
// where the input says, then
// looks up every table and row of whatever loads, finds the table of every
// address in the block, reads the rows' first words as pointer fields and
// reloads in another language. Nothing may be read outside the entry or the
// block, and what a lookup finds must be what it was asked for.
#include "common/base/core/EMemoryFile.h"
#include "common/base/core/LoadedBlockRegistry.h"
#include "common/base/core/StoredView.h"
#include "common/engine/resource/QuickdataImage.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzQuickdata.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Check(bool ok)
{
    if (!ok) std::abort();
}

void ReadRow(const ERQTableBase& table, uint32_t i)
{
    const uint8_t* bytes = table.GetRowBytes(i);
    Check(bytes != nullptr);
    if (table.GetRowStride() < ProbeLayout::kStoredSize) return;
    const ProbeRow row(bytes);
    const char* text = row.String<ProbeLayout::pText>();
    if (text) Check(std::strlen(text) < table.Block().nSize);
    for (int16_t v : row.Vector<int16_t, ProbeLayout::values>()) (void)v;
    const char16_t* loc = row.LocText<ProbeLayout::text>().c_str();
    while (loc && *loc) ++loc;
}

void Explore(const ERQuickdataImage& image)
{
    const uint32_t nTables = image.GetImage().Get<QD_IMAGE::uNumTables>();
    const uint8_t* block = image.Block().pBytes;
    for (uint32_t t = 0; t < nTables && t < 64; ++t) {
        const ERQTableBase record(image.Block(), block + QuickdataLayout::TableRecordOffset(t));
        // Fuzzed names need not be sorted: a lookup may miss, never stray.
        const ERQTableBase found = image.getTable(record.GetName());
        if (!found.IsNull()) Check(std::strcmp(found.GetName(), record.GetName()) == 0);
        for (uint32_t i = 0; i < record.GetNumRows() && i < 64; ++i) {
            ReadRow(record, i);
            const char* name = record.GetRowName(i);
            const uint8_t* named = name ? ERQuickdataImage::getRow(record, name) : nullptr;
            if (named) Check(std::strcmp(record.GetRowName(uint32_t((named - record.GetRowBytes(0)) / record.GetRowStride())), name) == 0);
            uint32_t index = 0;
            const ERQTableBase owner = image.findRow(record.GetRowBytes(i), &index);
            if (!owner.IsNull()) Check(owner.GetRowBytes(index) == record.GetRowBytes(i));
        }
    }
    const uint32_t step = image.GetImageSize() / 256 + 1;
    for (uint32_t at = 0; at < image.GetImageSize(); at += step) {
        uint32_t index = 0xFFFFFFFF;
        const ERQTableBase owner = image.findRow(block + at, &index);
        if (!owner.IsNull()) Check(owner.GetRowBytes(index) == block + at);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUpHeaps();
    if (size < 1) return 0;
    const int32_t language = int32_t(data[0] % 5) - 1;
    std::vector<uint8_t> entry;
    if (data[0] & 0x80) {
        entry.assign(data + 1, data + size);
    } else {
        static const std::vector<uint8_t> good = GoodQuickdataEntry();
        entry = good;
        for (size_t i = 1; i + 2 < size; i += 3) entry[(data[i] | data[i + 1] << 8) % entry.size()] = data[i + 2];
    }
    if (entry.size() > UINT32_MAX) return 0;
    ERQuickdataImage image;
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    if (image.Load(file, uint32_t(entry.size()), language)) {
        Explore(image);
        file.Seek(0, EFile::ST_SET);
        if (image.Reload(file, uint32_t(entry.size()), language == 0 ? 1 : 0)) Explore(image);
        image.reset();
    }
    Check(LoadedBlockCount() == 0);
    return 0;
}
