// Several resource files presented as one. ChainResFile consults up to eight
// member files in order; each member carries a list of types it may hold
// (exclusive) or may not hold (prohibited; an empty list prohibits nothing).
// Lookups answer from the first member that knows the resource; an addition
// goes to the first writable member that accepts its type, and the old copy
// of the resource is removed only once such a taker exists. The chain never
// deletes its members.
//
// SeqResFile opens its members from one path by trying a table of file kinds
// and extensions, and owns them from Open until Close or destruction.
// StdResFile pairs an ".spf" member, which alone takes the graphics types,
// with an ".xml" member; OrvelResFile is a single behaviour member.
#pragma once

#include "target/game/simulator/qdata/iResFile.h"

#include <cstdint>
#include <vector>

// Codes of chained files, beside iResFile's.
enum : int32_t {
    kResErrTypeNotAllowed = -92,  // the type may not go into a member
    kResErrNoTaker = -94,         // no member took the resource
    kResErrNoFile = -250,         // no member kind, or the path does not suit its extension
};

struct ChainMemberFile {
    iResFile* file = nullptr;
    std::vector<int32_t> types;
    bool prohibited = true;

    bool Accepts(int32_t type) const;
};

class ChainResFile : public iResFile {
public:
    static constexpr int32_t kClassID = 15;
    static constexpr int kMaxFiles = 8;

    ChainResFile() = default;

    iResFile* _dyncastimpl(int32_t id) override;

    // False (and nothing changes) when all eight records are in use.
    bool AddFile(iResFile* file);
    void RemoveFile(iResFile* file);
    int CountFiles() const;
    iResFile* GetFile(int n) const;
    void AddProhibitedType(iResFile* file, int32_t type);
    void AddExclusiveType(iResFile* file, int32_t type);
    bool TypeWritable(int32_t type);

    // A bare chain is made of files opened elsewhere.
    int32_t Create(const char* name) override;
    int32_t Delete(const char* name) override;
    int32_t Open(const char* name) override;
    using iResFile::Open;
    int32_t CloseForReopen() override;
    int32_t Reopen() override;
    int32_t Close() override;
    int32_t Update() override;
    bool Writable() override;
    void GetFileName(StringBuffer& out) override;
    bool ValidFile() override;
    int16_t CountTypes() override;
    int32_t GetIndType(int16_t index) override;
    int16_t Count(int32_t type) override;
    Memory::HandleNode* GetByID(int32_t type, int16_t id, Swizzler swizzle) override;
    Memory::HandleNode* GetByName(int32_t type, const StringBuffer& name, Swizzler swizzle) override;
    Memory::HandleNode* GetByIndex(int32_t type, int16_t index, Swizzler swizzle) override;
    Memory::HandleNode* GetByIDAndLanguage(int32_t type, int16_t id, uint8_t language, Swizzler swizzle) override;
    void GetName(Memory::HandleNode* h, StringBuffer& out) override;
    int32_t GetResType(Memory::HandleNode* h) override;
    void GetID(Memory::HandleNode* h, int16_t& id) override;
    void GetIndex(Memory::HandleNode* h, int16_t& index) override;
    uint8_t GetLanguage(Memory::HandleNode* h) override;
    void FindUniqueName(int32_t type, StringBuffer& name) override;
    int16_t FindUniqueID(int32_t type) override;
    int32_t Detach(Memory::HandleNode* h) override;
    int32_t Load(Memory::HandleNode* h) override;
    bool IsLittleEndian(Memory::HandleNode* h) override;
    int32_t SetID(Memory::HandleNode* h, int16_t id) override;
    int32_t Add(Memory::HandleNode* h, int32_t type, int16_t id, const StringBuffer& name,
                bool littleEndian) override;
    int32_t AddWithLanguage(Memory::HandleNode* h, int32_t type, int16_t id, const StringBuffer& name,
                            uint8_t language, bool littleEndian) override;
    int32_t Write(Memory::HandleNode* h) override;
    int32_t Remove(Memory::HandleNode* h) override;
    int32_t SetInfo(Memory::HandleNode* h, int16_t id, const StringBuffer& name, uint8_t language) override;

protected:
    ChainMemberFile* FindMember(iResFile* file);
    // Asks each member in turn (writable ones only when asked) until one
    // reports no error; that 0 or the last member's error is stored and
    // given.
    template <typename Ask>
    int32_t AskOwner(int32_t initialError, bool writableOnly, Ask ask);
    // Has the member that knows a handle fill what the caller passed in.
    template <typename Fill>
    void OwnerFills(Fill fill);
    // The answer of the member that knows a handle; T{} when none does.
    template <typename T, typename Read>
    T OwnerAnswer(Read read);

    ChainMemberFile fFiles[kMaxFiles];
    std::vector<int32_t> fTypes;
};

class SeqResFile : public ChainResFile {
public:
    static constexpr int32_t kClassID = 14;

    struct OpenKind {
        int32_t fileType;  // 0 ends the table; 2 a plain container; 3 and 4 a behaviour file
        char extension[12];
    };
    enum : int32_t { kPlainIFF = 2, kBehaviorIFF = 3, kBehaviorIFFAlt = 4 };

    // kinds is a table ended by a record of file type 0; it must outlive the file.
    explicit SeqResFile(const OpenKind* kinds) : fOpenKinds(kinds) {}
    ~SeqResFile() override;

    iResFile* _dyncastimpl(int32_t id) override;

    // The path made to suit the member kind: true when the kind applies, with out
    // the path (given an extension when it had none).
    static bool TryCatExtension(const char* path, const OpenKind& kind, StringBuffer& out);
    // A new, unopened member of the kind; null for a kind that makes none.
    static iResFile* MakeMember(int32_t fileType);

    int32_t Open(const char* name) override;
    using iResFile::Open;
    int32_t Create(const char* name) override;
    int32_t Delete(const char* name) override;
    int32_t Close() override;
    void GetFileName(StringBuffer& out) override;

private:
    void DeleteMembers();

    const OpenKind* fOpenKinds;
};

class StdResFile : public SeqResFile {
public:
    static constexpr int32_t kClassID = 13;
    static const OpenKind kOpenKinds[];

    StdResFile() : SeqResFile(kOpenKinds) {}

    iResFile* _dyncastimpl(int32_t id) override;
    int32_t Open(const char* name) override;
    using iResFile::Open;
};

class OrvelResFile : public SeqResFile {
public:
    static const OpenKind kOpenKinds[];

    OrvelResFile() : SeqResFile(kOpenKinds) {}
};
