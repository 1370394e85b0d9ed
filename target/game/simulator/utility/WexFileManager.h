// WexFileManager: opens, tests and releases the simulator's data files on
// the disc. GetWexFileManager() gives the one instance. Creating and deleting
// files do nothing on the disc, which is read-only; with a store of files in
// memory attached (tests, tools, fuzzing), the store's files come first and
// are created, written and deleted for real.
#pragma once

#include "target/game/simulator/utility/WexFile.h"

class WexFileStore;

class WexFileManager {
public:
    // Null when the path cannot be opened. A writable file is asked for
    // read and update, which the disc opens for reading.
    WexFile* OpenFile(const char* path, bool writable);
    // Deletes the file object, closing it; null is ignored.
    void ReleaseFile(WexFile* file);
    bool FileExists(const char* path);
    bool CreateFile(const char* path);
    bool DeleteFile(const char* path);

    // The store stays the caller's; null detaches it (a test's reset).
    void SetStore(WexFileStore* store) { m_pStore = store; }
    WexFileStore* GetStore() const { return m_pStore; }

    static WexFileManager sTheMgr;

private:
    WexFileStore* m_pStore = nullptr;
};

WexFileManager* GetWexFileManager();
