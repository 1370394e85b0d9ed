/*
 * Sends each request to the attached store if it has the path, and otherwise to the disc through
 * the engine's file calls.
 */
#include "target/game/simulator/utility/WexFileManager.h"

#include "common/base/ngc/EFileCalls.h"
#include "target/game/simulator/utility/WexFileImpl.h"
#include "target/game/simulator/utility/WexFileStore.h"

WexFileManager WexFileManager::sTheMgr;

WexFileManager* GetWexFileManager() { return &WexFileManager::sTheMgr; }

WexFile* WexFileManager::OpenFile(const char* path, bool writable)
{
    // Once the store has the name its answer is final: a null from Open does not fall back to the
    // disc.
    if (m_pStore && m_pStore->Exists(path)) return m_pStore->Open(path, writable);
    EFile* file = efopen(path, writable ? "r+b" : "rb");
    if (file == nullptr) return nullptr;
    return new WexFileImpl(file, path);
}

// The virtual destructor does the closing, so files from the store and from the disc are released
// alike.
void WexFileManager::ReleaseFile(WexFile* file) { delete file; }

bool WexFileManager::FileExists(const char* path)
{
    if (m_pStore && m_pStore->Exists(path)) return true;
    // Existence on the disc is tested by opening the file and closing it again.
    EFile* file = efopen(path, "rb");
    if (file == nullptr) return false;
    efclose(file);
    return true;
}

bool WexFileManager::CreateFile(const char* path) { return m_pStore ? m_pStore->Create(path) : true; }

bool WexFileManager::DeleteFile(const char* path)
{
    if (m_pStore && m_pStore->Exists(path)) return m_pStore->Remove(path);
    // A path the store lacks also counts as deleted, whether or not the disc has it.
    return true;
}
