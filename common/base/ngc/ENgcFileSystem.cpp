#include "common/base/ngc/ENgcFileSystem.h"

#include "common/base/ngc/ENgcFile.h"
#include "common/base/ngc/ESkarrowFile.h"
#include "platform/dvd/DVD.h"

#include <algorithm>
#include <new>

bool ENgcFileSystem::Init(DeviceType defaultDevice)
{
    DVDInit();
    const bool first = EFileSystem::Init(defaultDevice == EFile::DT_UNSPECIFIED ? EFile::DT_DVD : defaultDevice);
    if (first) {
        RegisterFileCreator(EFile::DT_UNSPECIFIED, EFile::IOM_UNSPECIFIED, EFile::AM_UNSPECIFIED, nullptr,
                            ENgcFile::Creator);
    }
    RegisterFileCreator(EFile::DT_UNSPECIFIED, EFile::IOM_WRITE, EFile::AM_UNSPECIFIED, nullptr, ESkarrowFile::Creator);
    RegisterFileCreator(EFile::DT_HOST, EFile::IOM_READ, EFile::AM_UNSPECIFIED, nullptr, ENgcFile::Creator);
    InitResetFileList();
    return first;
}

void ENgcFileSystem::InitResetFileList()
{
    if (m_pFilesToCloseOnReset) m_pFilesToCloseOnReset->clear();
    else m_pFilesToCloseOnReset.emplace();
}

void ENgcFileSystem::AddFileToResetList(EFile* file)
{
    if (!m_pFilesToCloseOnReset) return;
    std::vector<EFile*>& list = *m_pFilesToCloseOnReset;
    if (std::find(list.begin(), list.end(), file) == list.end()) list.push_back(file);
}

void ENgcFileSystem::DeleteFileFromResetList(EFile* file)
{
    if (!m_pFilesToCloseOnReset) return;
    std::vector<EFile*>& list = *m_pFilesToCloseOnReset;
    const auto it = std::find(list.begin(), list.end(), file);
    if (it != list.end()) list.erase(it);
}

void ENgcFileSystem::ShutdownResetList()
{
    if (!m_pFilesToCloseOnReset) return;
    for (EFile* file : *m_pFilesToCloseOnReset) Destroy(file);
    m_pFilesToCloseOnReset.reset();
}

void ENgcFileSystem::ResetForTest()
{
    ResetBaseForTest();
    m_pFilesToCloseOnReset.reset();
}

ENgcFileSystem& UlmFileSys()
{
    // Never destroyed, so a file closed from an exit path still finds it.
    alignas(ENgcFileSystem) static unsigned char storage[sizeof(ENgcFileSystem)];
    static ENgcFileSystem* const fileSystem = new (storage) ENgcFileSystem();
    return *fileSystem;
}
