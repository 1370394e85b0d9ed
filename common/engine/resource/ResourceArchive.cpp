/*
 * Opens a manager's archive on first request and keeps it in m_pArchiveFile for later calls, with
 * m_dataMutex guarding that pointer. The seek helpers move the file position past an entry.
 */
#include "common/base/core/EAutoMutex.h"
#include "common/base/core/EFileSystem.h"
#include "common/base/ngc/ENgcFileSystem.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/engine/resource/ResourceManager.h"

uint32_t EResourceManager::s_archiveOpenTries = EResourceManager::kDefaultArchiveOpenTries;

EFile* EResourceManager::GetArchiveFile()
{
    const EFile::AccessMode access = m_bSeqAccess ? EFile::AM_SEQUENTIAL_SCAN : EFile::AM_RANDOM_ACCESS;
    for (uint32_t tries = 0; tries < s_archiveOpenTries; ++tries) {
        // Taken anew for each try, so other threads can get in between tries, and a file one of
        // them opened is found by the next test.
        EAutoMutex lock(m_dataMutex);
        if (m_pArchiveFile) return m_pArchiveFile;
        if (UlmFileSys().Create(m_pArchiveFile, m_path.c_str(), "rb", EFile::DT_UNSPECIFIED, access, 0)) {
            return m_pArchiveFile;
        }
    }
    ULMDbgTrace("resource archive \"%s\" of kind \"%s\" did not open in %u tries\n", m_path.c_str(),
                m_dataType ? m_dataType : "", unsigned(s_archiveOpenTries));
    return nullptr;
}

void EResourceManager::CloseArchiveFile()
{
    EFile* file = nullptr;
    {
        EAutoMutex lock(m_dataMutex);
        file = m_pArchiveFile;
        // Cleared under the lock so that only one caller gets the file to destroy.
        m_pArchiveFile = nullptr;
    }
    if (file) EFileSystem::Destroy(file);
}

void EResourceManager::SkipEntry(EFile* file, int32_t length) { file->Seek(length, EFile::ST_CURRENT); }

void EResourceManager::SeekToEntryEnd(EFile& file, int64_t end)
{
    // Seek takes a 32-bit offset, so an end outside its range leaves the position alone.
    if (end >= 0 && end <= INT32_MAX && file.Tell() != end) file.Seek(int32_t(end), EFile::ST_SET);
}
