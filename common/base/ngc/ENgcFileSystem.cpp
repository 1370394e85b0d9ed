/*
 * Builds the single file system object, registers its file creators and keeps the list of files to
 * close on a reset. Init must come before AddFileToResetList, which does nothing until
 * InitResetFileList has made the list. Entries are plain pointers: taking one off the list leaves
 * its file open, and only ShutdownResetList destroys the files listed.
 */
#include "common/base/ngc/ENgcFileSystem.h"

#include "common/base/ngc/ENgcFile.h"
#include "common/base/ngc/ENgcHostFile.h"
#include "common/base/ngc/ESkarrowFile.h"
#include "platform/dvd/DVD.h"

#include <new>

bool ENgcFileSystem::Init(DeviceType defaultDevice)
{
    DVDInit();
    const bool first = EFileSystem::Init(defaultDevice == EFile::DT_UNSPECIFIED ? EFile::DT_DVD : defaultDevice);
    // The catch-all disc row is added on the first call only; the three rows below are registered
    // on every call.
    if (first) {
        RegisterFileCreator(EFile::DT_UNSPECIFIED, EFile::IOM_UNSPECIFIED, EFile::AM_UNSPECIFIED, nullptr,
                            ENgcFile::Creator);
    }
    RegisterFileCreator(EFile::DT_UNSPECIFIED, EFile::IOM_WRITE, EFile::AM_UNSPECIFIED, nullptr, ESkarrowFile::Creator);
    RegisterFileCreator(EFile::DT_HOST, EFile::IOM_READ, EFile::AM_UNSPECIFIED, nullptr, ENgcFile::Creator);
    RegisterFileCreator(EFile::DT_HOST, EFile::IOM_WRITE, EFile::AM_UNSPECIFIED, nullptr, ENgcHostFile::Creator);
    InitResetFileList();
    return first;
}

void ENgcFileSystem::InitResetFileList()
{
    // A repeated call reuses the array but forgets its files without closing them. If the
    // allocation fails the pointer stays null and the other list methods return early.
    if (m_pFilesToCloseOnReset == nullptr) m_pFilesToCloseOnReset = new (std::nothrow) TArray<EFile*>();
    if (m_pFilesToCloseOnReset != nullptr) m_pFilesToCloseOnReset->RemoveAll();
}

void ENgcFileSystem::AddFileToResetList(EFile* file)
{
    // One entry per file matters because ShutdownResetList destroys each entry, and a duplicate
    // would be destroyed twice.
    if (m_pFilesToCloseOnReset == nullptr || m_pFilesToCloseOnReset->Search(file) >= 0) return;
    m_pFilesToCloseOnReset->Add(file);
}

void ENgcFileSystem::DeleteFileFromResetList(EFile* file)
{
    if (m_pFilesToCloseOnReset == nullptr) return;
    TArray<EFile*>& list = *m_pFilesToCloseOnReset;
    const int32_t found = list.Search(file);
    if (found < 0) return;
    // Closes the gap by shifting: removing B from A, B, C, D gives A, C, D, D, and the smaller
    // size then drops the last D.
    for (int32_t i = found; i + 1 < list.GetSize(); ++i) list[i] = list[i + 1];
    list.SetSize(list.GetSize() - 1, list.GetAllocSize());
}

void ENgcFileSystem::ShutdownResetList()
{
    if (m_pFilesToCloseOnReset == nullptr) return;
    for (int32_t i = 0; i < m_pFilesToCloseOnReset->GetSize(); ++i) {
        EFile* file = (*m_pFilesToCloseOnReset)[i];
        Destroy(file);
    }
    delete m_pFilesToCloseOnReset;
    m_pFilesToCloseOnReset = nullptr;
}

void ENgcFileSystem::ResetForTest()
{
    ResetBaseForTest();
    delete m_pFilesToCloseOnReset;
    m_pFilesToCloseOnReset = nullptr;
}

// Built during static initialisation, as the console's global was, so it is
// registered with the global managers before they start.
namespace {
[[maybe_unused]] const bool g_bUlmFileSysBuilt = (UlmFileSys(), true);
}  // namespace

ENgcFileSystem& UlmFileSys()
{
    // Never destroyed, so a file closed from an exit path still finds it.
    alignas(ENgcFileSystem) static unsigned char storage[sizeof(ENgcFileSystem)];
    // Built on the first call, so other static initialisers may call this at any time. Placement
    // new into static storage registers no destructor to run at exit.
    static ENgcFileSystem* const fileSystem = new (storage) ENgcFileSystem();
    return *fileSystem;
}
