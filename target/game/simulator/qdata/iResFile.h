// iResFile: the interface through which the simulator reads its data files.
// A file holds resources, each named by a four-character type, a signed
// 16-bit id and optionally a language, handed out as memory handles that
// stay the file's until detached or released. Each kind of file (the quick
// resource file here, the IFF container family elsewhere) supplies the
// operations; failures are negative codes, also kept as the last error.
// Every live file is linked into one list from construction to destruction.
#pragma once

#include "target/game/simulator/qdata/Memory.h"
#include "target/game/simulator/qdata/ResFile.h"

#include <cstdint>

class StringBuffer;

// The codes the files answer (0 is success).
enum : int32_t {
    kResErrBadBlock = -1,         // a stored block of the wrong type or size
    kResErrCannotDelete = -39,
    kResErrNoFileToDelete = -40,
    kResErrCannotCreate = -42,
    kResErrFileExists = -43,
    kResErrNotWritable = -45,
    kResErrShortWrite = -46,      // the buffer could not grow
    kResErrAlreadyOpen = -47,     // also a bad IFF resource map
    kResErrEndOfFile = -48,
    kResErrNotOpen = -49,
    kResErrBadArgument = -50,
    kResErrNoLanguages = -91,
    kResErrUnknownVersion = -93,
    kResErrNotSupported = -95,
    kResErrNoSuchResource = -98,
    kResErrNoSuchName = -99,      // also a handle that is not the file's
    kResErrBadTypeIndex = -100,
    kResErrNoCompactionMemory = -200,
};

class iResFile {
public:
    enum OpenFlags : int32_t { kJustOpen = 0, kCreate = 1, kOverwrite = 2, kReset = 3 };

    // Converts a resource's data, of size bytes, from little-endian storage
    // to the machine's order.
    using Swizzler = void (*)(void* data, uint32_t size);

    // The class ids _dyncastimpl answers.
    static constexpr int32_t kClassID = 16;

    iResFile();
    iResFile(const iResFile&) = delete;
    iResFile& operator=(const iResFile&) = delete;
    virtual ~iResFile();

    // This file when id is its class's or a base's, else null.
    virtual iResFile* _dyncastimpl(int32_t id);
    virtual int32_t Create(const char* name) = 0;
    virtual int32_t Delete(const char* name) = 0;
    virtual int32_t Open(const char* name) = 0;
    virtual int32_t CloseForReopen() = 0;
    virtual int32_t Reopen() = 0;
    virtual int32_t Close() = 0;
    virtual int32_t Update() = 0;
    virtual bool Writable() = 0;
    virtual void GetFileName(StringBuffer& out) = 0;
    virtual bool ValidFile() = 0;
    virtual int16_t CountTypes() = 0;
    // 1-based.
    virtual int32_t GetIndType(int16_t index) = 0;
    virtual int16_t Count(int32_t type) = 0;
    virtual Memory::HandleNode* GetByID(int32_t type, int16_t id, Swizzler swizzle) = 0;
    virtual Memory::HandleNode* GetByName(int32_t type, const StringBuffer& name, Swizzler swizzle) = 0;
    // 1-based within the type.
    virtual Memory::HandleNode* GetByIndex(int32_t type, int16_t index, Swizzler swizzle) = 0;
    // A file without languages: language 0 is GetByID, any other -91 and null.
    virtual Memory::HandleNode* GetByIDAndLanguage(int32_t type, int16_t id, uint8_t language, Swizzler swizzle);
    virtual void GetName(Memory::HandleNode* h, StringBuffer& out) = 0;
    virtual int32_t GetResType(Memory::HandleNode* h) = 0;
    virtual void GetID(Memory::HandleNode* h, int16_t& id) = 0;
    virtual void GetIndex(Memory::HandleNode* h, int16_t& index) = 0;
    // A file without languages: 0, after GetID has set the error of an
    // unknown handle.
    virtual uint8_t GetLanguage(Memory::HandleNode* h);
    virtual void FindUniqueName(int32_t type, StringBuffer& name) = 0;
    virtual int16_t FindUniqueID(int32_t type) = 0;
    // The file forgets the handle; the caller owns it.
    virtual int32_t Detach(Memory::HandleNode* h) = 0;
    virtual int32_t Load(Memory::HandleNode* h) = 0;
    virtual bool IsLittleEndian(Memory::HandleNode* h) = 0;
    virtual int32_t SetID(Memory::HandleNode* h, int16_t id) = 0;
    virtual int32_t Add(Memory::HandleNode* h, int32_t type, int16_t id, const StringBuffer& name,
                        bool littleEndian) = 0;
    // A file without languages: Add, the language ignored.
    virtual int32_t AddWithLanguage(Memory::HandleNode* h, int32_t type, int16_t id, const StringBuffer& name,
                                    uint8_t language, bool littleEndian);
    virtual int32_t Write(Memory::HandleNode* h) = 0;
    virtual int32_t Remove(Memory::HandleNode* h) = 0;
    virtual int32_t SetInfo(Memory::HandleNode* h, int16_t id, const StringBuffer& name, uint8_t language) = 0;

    int32_t GetError() const { return fLastError; }
    void SetError(int32_t code) { fLastError = code; }
    ResFile GetResFileData() const { return mpResFileData; }
    void SetResFileData(ResFile record) { mpResFileData = record; }

    // Detaches the handle and frees it; the detach's error, else 0.
    int32_t Release(Memory::HandleNode* h);
    // With kOverwrite the file is deleted (a missing one is fine) and made
    // anew; then opened, and with kCreate made and opened when opening fails.
    int32_t Open(const char* name, OpenFlags flags);

    iResFile* GetNextFile() const { return fNextFile; }
    // The newest live file, null when none.
    static iResFile* GetFileList() { return sFileList; }

protected:
    // Stores the code as the last error and answers it.
    int32_t Fail(int32_t code)
    {
        fLastError = code;
        return code;
    }

private:
    iResFile* fNextFile = nullptr;
    int32_t fLastError = 0;
    ResFile mpResFileData;

    static iResFile* sFileList;
};
