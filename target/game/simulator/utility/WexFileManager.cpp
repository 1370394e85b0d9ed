#include "target/game/simulator/utility/WexFileManager.h"

#include "common/base/ngc/EFileCalls.h"
#include "target/game/simulator/utility/WexFileImpl.h"

WexFileManager WexFileManager::sTheMgr;

WexFileManager* GetWexFileManager() { return &WexFileManager::sTheMgr; }

WexFile* WexFileManager::OpenFile(const char* path, bool writable)
{
    EFile* file = efopen(path, writable ? "r+b" : "rb");
    if (file == nullptr) return nullptr;
    return new WexFileImpl(file, path);
}

void WexFileManager::ReleaseFile(WexFile* file) { delete file; }

bool WexFileManager::FileExists(const char* path)
{
    EFile* file = efopen(path, "rb");
    if (file == nullptr) return false;
    efclose(file);
    return true;
}

bool WexFileManager::CreateFile(const char*) { return true; }

bool WexFileManager::DeleteFile(const char*) { return true; }
