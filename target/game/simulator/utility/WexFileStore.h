// WexFileStore: named files held in memory, which the file manager opens
// before it looks at the disc once a store is attached to it. Tests, tools
// and fuzz targets use one where the simulator's files must also be written:
// the disc is read-only. The store owns its files' bytes (main heap); names
// match exactly. A file that is open cannot be removed.
#pragma once

#include "common/base/core/Array.h"
#include "target/game/simulator/utility/StringBuffer.h"
#include "target/game/simulator/utility/WexFile.h"

#include <cstdint>

class WexFileStore {
public:
    WexFileStore() = default;
    // Every file must be closed by then.
    ~WexFileStore();
    WexFileStore(const WexFileStore&) = delete;
    WexFileStore& operator=(const WexFileStore&) = delete;

    // The named file, made or replaced, holds a copy of size bytes. False
    // when memory is refused or the file is open.
    bool Put(const char* name, const void* data, uint32_t size);
    // The file's bytes and size; null when there is no such file.
    const uint8_t* Find(const char* name, uint32_t& size) const;
    bool Exists(const char* name) const { return FindEntry(name) != nullptr; }
    // An empty file; false when it exists or memory is refused.
    bool Create(const char* name);
    // False when there is no such file or it is open.
    bool Remove(const char* name);
    // A file positioned at 0, released through the file manager; null when
    // there is no such file or memory is refused.
    WexFile* Open(const char* name, bool writable);

    struct Entry;

private:
    Entry* FindEntry(const char* name) const;
    Entry* NewEntry(const char* name);

    Entry* m_pFirst = nullptr;
};

struct WexFileStore::Entry {
    StackString<1024> name;
    TArray<uint8_t> bytes;
    int32_t openCount = 0;
    Entry* next = nullptr;

    // The size, growing with zeros; false when memory is refused.
    bool Resize(int32_t size);
};
