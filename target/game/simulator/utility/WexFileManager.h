// WexFileManager: opens, tests and releases the simulator's data files on
// the disc. It holds no state; GetWexFileManager() gives the one instance.
// Creating and deleting files do nothing: the disc is read-only.
#pragma once

#include "target/game/simulator/utility/WexFile.h"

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

    static WexFileManager sTheMgr;
};

WexFileManager* GetWexFileManager();
