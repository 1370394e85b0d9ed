/*
 * Links each live file into one list, newest first, and supplies the shared operations on top of
 * the virtual ones that each kind of file implements.
 */
#include "target/game/simulator/qdata/iResFile.h"

iResFile* iResFile::sFileList = nullptr;

iResFile::iResFile() : fNextFile(sFileList)
{
    sFileList = this;
}

iResFile::~iResFile()
{
    // Walks the links themselves rather than the files, so the head and a later file are unlinked
    // by the same assignment.
    for (iResFile** link = &sFileList; *link; link = &(*link)->fNextFile) {
        if (*link == this) {
            *link = fNextFile;
            break;
        }
    }
}

iResFile* iResFile::_dyncastimpl(int32_t id)
{
    return id == kClassID ? this : nullptr;
}

Memory::HandleNode* iResFile::GetByIDAndLanguage(int32_t type, int16_t id, uint8_t language, Swizzler swizzle)
{
    if (language != 0) {
        Fail(kResErrNoLanguages);
        return nullptr;
    }
    return GetByID(type, id, swizzle);
}

uint8_t iResFile::GetLanguage(Memory::HandleNode* h)
{
    int16_t id = 0;
    GetID(h, id);
    return 0;
}

int32_t iResFile::AddWithLanguage(Memory::HandleNode* h, int32_t type, int16_t id, const StringBuffer& name, uint8_t,
                                  bool littleEndian)
{
    return Add(h, type, id, name, littleEndian);
}

int32_t iResFile::Release(Memory::HandleNode* h)
{
    // Detaching comes first so that the file no longer holds the handle when it is freed; on an
    // error the handle is left alive.
    const int32_t error = Detach(h);
    if (error != 0) return error;
    Memory::HFree(h);
    return 0;
}

int32_t iResFile::Open(const char* name, OpenFlags flags)
{
    if (flags & kOverwrite) {
        const int32_t deleted = Delete(name);
        if (deleted != 0 && deleted != kResErrNoFileToDelete) return deleted;
        if (const int32_t created = Create(name); created != 0) return created;
    }
    const int32_t opened = Open(name);
    if (opened == 0 || !(flags & kCreate)) return opened;
    // If creating fails too, the caller gets the first open's error, not the creation's.
    if (Create(name) != 0) return opened;
    return Open(name);
}
