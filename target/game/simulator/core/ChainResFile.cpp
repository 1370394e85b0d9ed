/*
 * Makes several resource files answer as one. Members sit packed at the front of fFiles, and their
 * order is the search order: look-ups take the first hit, and calls on a handle go from member to
 * member until one reports no error. New resources go to the first writable member whose type
 * filter accepts them; the filters play no part in reading. A plain chain only refers to its
 * members, while SeqResFile creates them from a table of file kinds and extensions and deletes
 * them on Close or destruction. Results travel both as return values and through the stored error,
 * which most calls reset first.
 */
#include "target/game/simulator/core/ChainResFile.h"

#include "target/game/simulator/core/IFFBehResFile.h"
#include "target/game/simulator/core/IFFResFile2.h"
#include "target/game/simulator/qdata/SplitPath.h"
#include "target/game/simulator/utility/StringBuffer.h"

#include "common/base/core/CharClass.h"

#include <cstring>
#include <new>

namespace {

// SeqResFile::Open bars these from every plain member it adds, so AddWithLanguage passes over that
// member for them.
constexpr int32_t kBehaviorTypes[] = {
    int32_t(MakeFourCC('B', 'H', 'A', 'V')), int32_t(MakeFourCC('P', 'O', 'S', 'I')),
    int32_t(MakeFourCC('T', 'R', 'E', 'E')), int32_t(MakeFourCC('T', 'P', 'R', 'P')),
};
// StdResFile::Open bars these from the .xml member when an .spf member is open beside it.
constexpr int32_t kGraphicsTypes[] = {
    int32_t(MakeFourCC('S', 'P', 'R', '#')), int32_t(MakeFourCC('D', 'G', 'R', 'P')),
    int32_t(MakeFourCC('P', 'A', 'L', 'T')), int32_t(MakeFourCC('B', 'M', 'P', '_')),
    int32_t(MakeFourCC('S', 'P', 'R', '2')),
};

bool Contains(const std::vector<int32_t>& types, int32_t type)
{
    for (const int32_t t : types) {
        if (t == type) return true;
    }
    return false;
}

// The lengths are compared first, so a longer extension that merely begins with the wanted one
// does not match.
bool ExtensionIs(const StringBuffer& ext, const char* wanted)
{
    const int length = int(std::strlen(wanted));
    return ext.length() == length && ext.compareNoCase(wanted, length) == 0;
}

}  // namespace

// One list serves two meanings. As a prohibited list, an empty one accepts every type, which is
// how a new member starts; as an exclusive list, it accepts only what it names.
bool ChainMemberFile::Accepts(int32_t type) const
{
    return prohibited ? !Contains(types, type) : Contains(types, type);
}

// ---- the chain ----

iResFile* ChainResFile::_dyncastimpl(int32_t id)
{
    // Each class checks its own id and passes others to its base, so a sequence can also be found
    // as a chain.
    return id == kClassID ? this : iResFile::_dyncastimpl(id);
}

// The first empty slot ends the search, which is valid because RemoveFile leaves no gaps. It also
// makes a null argument return nullptr.
ChainMemberFile* ChainResFile::FindMember(iResFile* file)
{
    for (ChainMemberFile& member : fFiles) {
        if (!member.file) break;
        if (member.file == file) return &member;
    }
    return nullptr;
}

// Takes the first free slot, so the order of calls becomes the search order. The type filter is
// reset to accept everything, and false means that the chain is full and the file stays outside
// it.
bool ChainResFile::AddFile(iResFile* file)
{
    SetError(0);
    for (ChainMemberFile& member : fFiles) {
        if (member.file) continue;
        member.file = file;
        member.types.clear();
        member.prohibited = true;
        return true;
    }
    return false;
}

// Shifts the later members down with their filters, so A, B, C without A becomes B, C. The last
// slot is then cleared, since in a full chain the shift leaves a second copy of the last member
// there. The file itself is neither closed nor deleted.
void ChainResFile::RemoveFile(iResFile* file)
{
    SetError(0);
    for (int i = 0; i < kMaxFiles && fFiles[i].file; ++i) {
        if (fFiles[i].file != file) continue;
        for (int j = i; j + 1 < kMaxFiles; ++j) fFiles[j] = fFiles[j + 1];
        fFiles[kMaxFiles - 1] = ChainMemberFile{};
        return;
    }
}

int ChainResFile::CountFiles() const
{
    int n = 0;
    while (n < kMaxFiles && fFiles[n].file) ++n;
    return n;
}

iResFile* ChainResFile::GetFile(int n) const
{
    return n >= 0 && n < CountFiles() ? fFiles[n].file : nullptr;
}

// A member holds either prohibited or exclusive types, not a mixture. The first type added settles
// which; afterwards calls of the other kind return without effect, as do calls for a file that is
// not in the chain.
void ChainResFile::AddProhibitedType(iResFile* file, int32_t type)
{
    SetError(0);
    ChainMemberFile* const member = FindMember(file);
    if (!member || (!member->types.empty() && !member->prohibited)) return;
    member->prohibited = true;
    member->types.push_back(type);
}

void ChainResFile::AddExclusiveType(iResFile* file, int32_t type)
{
    SetError(0);
    ChainMemberFile* const member = FindMember(file);
    if (!member || (!member->types.empty() && member->prohibited)) return;
    member->prohibited = false;
    member->types.push_back(type);
}

// One member must both accept the type and be writable, the same test by which AddWithLanguage
// picks its taker.
bool ChainResFile::TypeWritable(int32_t type)
{
    SetError(0);
    for (int i = 0; i < CountFiles(); ++i) {
        if (fFiles[i].Accepts(type) && fFiles[i].file->Writable()) return true;
    }
    return false;
}

// A bare chain has no path of its own, as its members arrive through AddFile. SeqResFile overrides
// these three.
int32_t ChainResFile::Create(const char*) { return Fail(kResErrNotSupported); }
int32_t ChainResFile::Delete(const char*) { return Fail(kResErrNotSupported); }
int32_t ChainResFile::Open(const char*) { return Fail(kResErrNotSupported); }

// Every member is called even after one fails, so one bad file does not leave the rest unclosed.
// The last failure is the one returned; Reopen and Close work the same way.
int32_t ChainResFile::CloseForReopen()
{
    int32_t result = 0;
    for (int i = 0; i < CountFiles(); ++i) {
        if (const int32_t r = fFiles[i].file->CloseForReopen(); r != 0) result = r;
    }
    return Fail(result);
}

int32_t ChainResFile::Reopen()
{
    int32_t result = 0;
    for (int i = 0; i < CountFiles(); ++i) {
        if (const int32_t r = fFiles[i].file->Reopen(); r != 0) result = r;
    }
    return Fail(result);
}

int32_t ChainResFile::Close()
{
    int32_t result = 0;
    for (int i = 0; i < CountFiles(); ++i) {
        if (const int32_t r = fFiles[i].file->Close(); r != 0) result = r;
    }
    return Fail(result);
}

// Read-only members are skipped and a failure does not stop the rest. Unlike Close, this returns
// the first failure.
int32_t ChainResFile::Update()
{
    int32_t first = 0;
    for (int i = 0; i < CountFiles(); ++i) {
        if (!fFiles[i].file->Writable()) continue;
        if (const int32_t r = fFiles[i].file->Update(); r != 0 && first == 0) first = r;
    }
    return Fail(first);
}

bool ChainResFile::Writable()
{
    SetError(0);
    for (int i = 0; i < CountFiles(); ++i) {
        if (fFiles[i].file->Writable()) return true;
    }
    return false;
}

bool ChainResFile::ValidFile()
{
    SetError(0);
    for (int i = 0; i < CountFiles(); ++i) {
        if (fFiles[i].file->ValidFile()) return true;
    }
    return false;
}

// The first member's name stands for the whole chain; an empty chain gives an empty string.
void ChainResFile::GetFileName(StringBuffer& out)
{
    SetError(0);
    out.erase();
    if (CountFiles() > 0) fFiles[0].file->GetFileName(out);
}

// Rebuilds fTypes on each call as the distinct types of all members, reading each member from its
// last type to its first. Members with A, B and B, C give B, A, C. A failing member leaves its
// error set, but the types of the others are still gathered.
int16_t ChainResFile::CountTypes()
{
    SetError(0);
    fTypes.clear();
    for (int i = 0; i < CountFiles(); ++i) {
        iResFile* const file = fFiles[i].file;
        const int16_t n = file->CountTypes();
        if (file->GetError() != 0) {
            SetError(file->GetError());
            continue;
        }
        for (int16_t t = n; t >= 1; --t) {
            const int32_t type = file->GetIndType(t);
            if (file->GetError() != 0) {
                SetError(file->GetError());
                break;
            }
            if (!Contains(fTypes, type)) fTypes.push_back(type);
        }
    }
    return int16_t(fTypes.size());
}

// Indexes start at 1 and refer to the list that CountTypes has just rebuilt, so they hold only
// while the members stay unchanged. Out of range gives 0.
int32_t ChainResFile::GetIndType(int16_t index)
{
    const int16_t n = CountTypes();
    return index >= 1 && index <= n ? fTypes[size_t(index - 1)] : 0;
}

// Adds up the members without removing duplicates, which matches the numbering in GetByIndex. One
// member's error turns the whole count into 0 rather than a partial sum.
int16_t ChainResFile::Count(int32_t type)
{
    SetError(0);
    int32_t total = 0;
    for (int i = 0; i < CountFiles(); ++i) {
        total += fFiles[i].file->Count(type);
        if (const int32_t error = fFiles[i].file->GetError(); error != 0) {
            SetError(error);
            return 0;
        }
    }
    return int16_t(total);
}

// The first member with the resource wins and hides copies in later ones, and its success clears
// errors met on the way. When nobody has it, the last member's error is reported, or
// kResErrNoSuchResource for an empty chain. GetByID and GetByName search the same way.
Memory::HandleNode* ChainResFile::GetByIDAndLanguage(int32_t type, int16_t id, uint8_t language, Swizzler swizzle)
{
    int32_t error = kResErrNoSuchResource;
    for (int i = 0; i < CountFiles(); ++i) {
        if (Memory::HandleNode* const h = fFiles[i].file->GetByIDAndLanguage(type, id, language, swizzle)) {
            SetError(0);
            return h;
        }
        error = fFiles[i].file->GetError();
    }
    Fail(error);
    return nullptr;
}

Memory::HandleNode* ChainResFile::GetByID(int32_t type, int16_t id, Swizzler swizzle)
{
    int32_t error = kResErrNoSuchResource;
    for (int i = 0; i < CountFiles(); ++i) {
        if (Memory::HandleNode* const h = fFiles[i].file->GetByID(type, id, swizzle)) {
            SetError(0);
            return h;
        }
        error = fFiles[i].file->GetError();
    }
    Fail(error);
    return nullptr;
}

Memory::HandleNode* ChainResFile::GetByName(int32_t type, const StringBuffer& name, Swizzler swizzle)
{
    int32_t error = kResErrNoSuchResource;
    for (int i = 0; i < CountFiles(); ++i) {
        if (Memory::HandleNode* const h = fFiles[i].file->GetByName(type, name, swizzle)) {
            SetError(0);
            return h;
        }
        error = fFiles[i].file->GetError();
    }
    Fail(error);
    return nullptr;
}

// Treats the members' resources of one type as a single run. With counts of 3 and 5, index 4
// passes the first member and becomes index 1 in the second. The member so chosen gives the final
// answer, even if that is null.
Memory::HandleNode* ChainResFile::GetByIndex(int32_t type, int16_t index, Swizzler swizzle)
{
    SetError(0);
    int32_t remaining = index;
    for (int i = 0; i < CountFiles(); ++i) {
        iResFile* const file = fFiles[i].file;
        const int16_t count = file->Count(type);
        if (remaining > count) {
            remaining -= count;
            continue;
        }
        Memory::HandleNode* const h = file->GetByIndex(type, int16_t(remaining), swizzle);
        SetError(file->GetError());
        return h;
    }
    Fail(kResErrNoSuchResource);
    return nullptr;
}

// Serves the calls that take a handle. The chain keeps no record of which member a handle came
// from, so it asks each in turn and stops at the first that returns 0; members must therefore
// report an error for handles that are not theirs. initialError is the result when nobody was
// asked, for example when writableOnly skipped every member.
template <typename Ask>
int32_t ChainResFile::AskOwner(int32_t initialError, bool writableOnly, Ask ask)
{
    int32_t error = initialError;
    for (int i = 0; i < CountFiles(); ++i) {
        iResFile* const file = fFiles[i].file;
        if (writableOnly && !file->Writable()) continue;
        error = ask(*file);
        if (error == 0) break;
    }
    SetError(error);
    return GetError();
}

// Adapts calls that return nothing: the member's stored error decides whether the search goes on.
// The same output argument is passed to each member asked.
template <typename Fill>
void ChainResFile::OwnerFills(Fill fill)
{
    AskOwner(0, false, [&](iResFile& f) {
        fill(f);
        return f.GetError();
    });
}

// answer also receives what failing members return, so it is handed on only if the search ended
// without error; otherwise the caller gets T{}, such as 0 or false.
template <typename T, typename Read>
T ChainResFile::OwnerAnswer(Read read)
{
    T answer{};
    AskOwner(kResErrNoSuchName, false, [&](iResFile& f) {
        answer = read(f);
        return f.GetError();
    });
    return GetError() == 0 ? answer : T{};
}

void ChainResFile::GetName(Memory::HandleNode* h, StringBuffer& out)
{
    OwnerFills([&](iResFile& f) { f.GetName(h, out); });
}

int32_t ChainResFile::GetResType(Memory::HandleNode* h)
{
    return OwnerAnswer<int32_t>([&](iResFile& f) { return f.GetResType(h); });
}

void ChainResFile::GetID(Memory::HandleNode* h, int16_t& id)
{
    OwnerFills([&](iResFile& f) { f.GetID(h, id); });
}

void ChainResFile::GetIndex(Memory::HandleNode* h, int16_t& index)
{
    OwnerFills([&](iResFile& f) { f.GetIndex(h, index); });
}

uint8_t ChainResFile::GetLanguage(Memory::HandleNode* h)
{
    return OwnerAnswer<uint8_t>([&](iResFile& f) { return f.GetLanguage(h); });
}

bool ChainResFile::IsLittleEndian(Memory::HandleNode* h)
{
    return OwnerAnswer<bool>([&](iResFile& f) { return f.IsLittleEndian(h); });
}

int32_t ChainResFile::Detach(Memory::HandleNode* h)
{
    return AskOwner(0, false, [&](iResFile& f) { return f.Detach(h); });
}

int32_t ChainResFile::SetID(Memory::HandleNode* h, int16_t id)
{
    return AskOwner(0, false, [&](iResFile& f) { return f.SetID(h, id); });
}

// Write, Remove and SetInfo ask writable members only, whereas Detach and SetID ask them all.
int32_t ChainResFile::Write(Memory::HandleNode* h)
{
    return AskOwner(0, true, [&](iResFile& f) { return f.Write(h); });
}

int32_t ChainResFile::Remove(Memory::HandleNode* h)
{
    return AskOwner(0, true, [&](iResFile& f) { return f.Remove(h); });
}

int32_t ChainResFile::SetInfo(Memory::HandleNode* h, int16_t id, const StringBuffer& name, uint8_t language)
{
    return AskOwner(kResErrNoSuchName, true, [&](iResFile& f) { return f.SetInfo(h, id, name, language); });
}

int32_t ChainResFile::Load(Memory::HandleNode*) { return Fail(kResErrNotSupported); }

// Only the first member is consulted, and an empty chain gives 0.
int16_t ChainResFile::FindUniqueID(int32_t type)
{
    SetError(0);
    return CountFiles() > 0 ? fFiles[0].file->FindUniqueID(type) : int16_t(0);
}

// One name buffer passes through all members in turn, so each starts from what the one before it
// left. An empty name is given a starting value first.
void ChainResFile::FindUniqueName(int32_t type, StringBuffer& name)
{
    SetError(0);
    if (name.length() == 0) name.copy("anonymous 0");
    for (int i = 0; i < CountFiles(); ++i) fFiles[i].file->FindUniqueName(type, name);
}

int32_t ChainResFile::Add(Memory::HandleNode* h, int32_t type, int16_t id, const StringBuffer& name, bool littleEndian)
{
    return AddWithLanguage(h, type, id, name, 0, littleEndian);
}

// Replaces a resource in three steps: find the taker, remove any old resource with the same type,
// id and language, then add. The old one may sit in a different member from the taker.
int32_t ChainResFile::AddWithLanguage(Memory::HandleNode* h, int32_t type, int16_t id, const StringBuffer& name,
                                      uint8_t language, bool littleEndian)
{
    // The taker is found before anything is removed, so that a resource no
    // member can take leaves the old one where it was.
    int32_t error = kResErrNoTaker;
    iResFile* taker = nullptr;
    // A refusal by type is remembered past later members that accept the type but cannot be
    // written. If the first refuses and the second is read-only, the result is
    // kResErrTypeNotAllowed; kResErrNoTaker means that no filter refused.
    for (int i = 0; i < CountFiles() && !taker; ++i) {
        if (!fFiles[i].Accepts(type)) {
            error = kResErrTypeNotAllowed;
        } else if (fFiles[i].file->Writable()) {
            taker = fFiles[i].file;
        }
    }
    if (!taker) return Fail(error);

    Memory::HandleNode* old = GetByIDAndLanguage(type, id, language, nullptr);
    if (old == h && old) {
        // The caller's handle becomes the caller's again; a fresh copy of the
        // stored one is what gets removed.
        Detach(h);
        old = GetByIDAndLanguage(type, id, language, nullptr);
    }
    // Remove reaches writable members only. If it fails, its error is returned and nothing is
    // added, so the chain does not end up with both resources.
    if (old) {
        if (const int32_t removed = Remove(old); removed != 0) return Fail(removed);
    }
    return Fail(taker->AddWithLanguage(h, type, id, name, language, littleEndian));
}

// ---- files opened from one path ----

iResFile* SeqResFile::_dyncastimpl(int32_t id)
{
    return id == kClassID ? this : ChainResFile::_dyncastimpl(id);
}

SeqResFile::~SeqResFile()
{
    DeleteMembers();
}

// Goes from the back, so each removal leaves the remaining indexes valid. The file is taken out of
// the chain before it is deleted, so no slot points at a dead object.
void SeqResFile::DeleteMembers()
{
    for (int n = CountFiles(); n-- > 0;) {
        iResFile* const file = GetFile(n);
        RemoveFile(file);
        delete file;
    }
}

namespace {

// The table's extension field need not end in a zero byte.
int ExtensionLength(const SeqResFile::OpenKind& kind)
{
    return int(strnlen(kind.extension, sizeof kind.extension));
}

bool SameExtension(const SeqResFile::OpenKind& kind, const char* ext, int length)
{
    return length == ExtensionLength(kind) && AsciiCompareNoCaseN(kind.extension, ext, unsigned(length)) == 0;
}

}  // namespace

// Decides whether a path fits a file kind and builds the full path; out is written only on
// success. For the kind ".xml", "house" becomes "house.xml", "house.XML" is kept as it is and
// "house.spf" is refused. A path without a file name is refused too, as is a table extension that
// is not a dot followed by something.
bool SeqResFile::TryCatExtension(const char* path, const OpenKind& kind, StringBuffer& out)
{
    const int length = ExtensionLength(kind);
    if (kind.fileType == 0 || length <= 1 || kind.extension[0] != '.') return false;
    StackString<1024> dir;
    StackString<1024> name;
    StackString<1024> ext;
    SplitPath(path, dir, name, ext);
    if (ext.length() > 0) {
        if (!SameExtension(kind, ext.c_str(), ext.length())) return false;
        out.copy(path);
        return true;
    }
    if (name.length() == 0) return false;
    out.copy(path);
    out.append(kind.extension, length);
    return true;
}

// The caller owns the result. An unknown type and a failed allocation both give nullptr, which the
// callers treat as a missing file before going on to the next kind.
iResFile* SeqResFile::MakeMember(int32_t fileType)
{
    switch (fileType) {
    case kPlainIFF:
        return new (std::nothrow) IFFResFile2;
    case kBehaviorIFF:
    case kBehaviorIFFAlt:
        return new (std::nothrow) IFFBehResFile;
    default:
        return nullptr;
    }
}

// Tries each row until the one whose fileType is 0 and succeeds if at least one file opened, so a
// missing sibling is not an error. If none opened, the last failure is returned. Members join in
// table order, which makes the table the search priority as well.
int32_t SeqResFile::Open(const char* name)
{
    int32_t error = kResErrNoFile;
    bool opened = false;
    for (const OpenKind* kind = fOpenKinds; kind->fileType != 0; ++kind) {
        iResFile* const member = MakeMember(kind->fileType);
        if (!member) {
            error = kResErrNoFile;
            continue;
        }
        StackString<1024> path;
        const int32_t result = TryCatExtension(name, *kind, path) ? member->Open(path.c_str()) : kResErrNoFile;
        if (result != 0) {
            error = result;
            delete member;
            continue;
        }
        if (!AddFile(member)) {
            // A ninth member could never be reached through the chain.
            member->Close();
            delete member;
            error = kResErrBadArgument;
            continue;
        }
        opened = true;
        if (kind->fileType == kPlainIFF) {
            for (const int32_t type : kBehaviorTypes) AddProhibitedType(member, type);
        }
    }
    return Fail(opened ? 0 : error);
}

// Creates one file per distinct extension and leaves the chain as it was, since each member is
// deleted straight after use; Open must follow to use the files.
int32_t SeqResFile::Create(const char* name)
{
    int32_t error = kResErrNoFile;
    bool created = false;
    // Extensions already created in this call, case ignored.
    std::vector<const OpenKind*> made;
    for (const OpenKind* kind = fOpenKinds; kind->fileType != 0; ++kind) {
        bool already = false;
        // Two kinds may share an extension and hence a path, so a later row must not create the
        // same file again. Only successes are recorded, which lets a later row retry an extension
        // that failed.
        for (const OpenKind* m : made) already = already || SameExtension(*kind, m->extension, ExtensionLength(*m));
        if (already) continue;
        iResFile* const member = MakeMember(kind->fileType);
        if (!member) {
            error = kResErrNoFile;
            continue;
        }
        StackString<1024> path;
        const int32_t result = TryCatExtension(name, *kind, path) ? member->Create(path.c_str()) : kResErrNoFile;
        delete member;
        if (result == 0) {
            made.push_back(kind);
            created = true;
        } else {
            error = result;
        }
    }
    return Fail(created ? 0 : error);
}

// Rows that share an extension are not skipped here. The second try may fail because the file is
// already gone, but one success is enough for a result of 0.
int32_t SeqResFile::Delete(const char* name)
{
    int32_t error = kResErrNoFile;
    bool deleted = false;
    for (const OpenKind* kind = fOpenKinds; kind->fileType != 0; ++kind) {
        iResFile* const member = MakeMember(kind->fileType);
        if (!member) {
            error = kResErrNoFile;
            continue;
        }
        StackString<1024> path;
        const int32_t result = TryCatExtension(name, *kind, path) ? member->Delete(path.c_str()) : kResErrNoFile;
        delete member;
        if (result == 0) {
            deleted = true;
        } else {
            error = result;
        }
    }
    return Fail(deleted ? 0 : error);
}

int32_t SeqResFile::Close()
{
    // The result is saved because DeleteMembers goes through RemoveFile, which resets the stored
    // error to 0; the last line puts it back.
    const int32_t result = ChainResFile::Close();
    DeleteMembers();
    return Fail(result);
}

// Gives the first member's path without its extension, the form from which Open can try every row
// of the table again. ValidFile being true also guarantees that GetFile(0) is not null.
void SeqResFile::GetFileName(StringBuffer& out)
{
    SetError(0);
    out.erase();
    if (!ValidFile()) return;
    StackString<1024> path;
    GetFile(0)->GetFileName(path);
    StackString<16> ext;
    ExtractExtension(path.c_str(), out, ext);
}

// ---- the concrete sequences ----

const SeqResFile::OpenKind StdResFile::kOpenKinds[] = {
    {kPlainIFF, ".spf"},
    {kPlainIFF, ".xml"},
    {0, ""},
};

// The single member is an IFFBehResFile, so Open does not bar the behavior types from it.
const SeqResFile::OpenKind OrvelResFile::kOpenKinds[] = {
    {kBehaviorIFF, ".xml"},
    {0, ""},
};

iResFile* StdResFile::_dyncastimpl(int32_t id)
{
    return id == kClassID ? this : SeqResFile::_dyncastimpl(id);
}

// Once the files are open, works out which member is which from their file names, because the
// chain does not keep the table row that a member came from.
int32_t StdResFile::Open(const char* name)
{
    const int32_t result = SeqResFile::Open(name);
    if (result != 0) return result;
    iResFile* spf = nullptr;
    iResFile* xml = nullptr;
    // Runs backwards so that, if an extension occurs twice, the member nearest the front is the
    // one kept.
    for (int n = CountFiles(); n-- > 0;) {
        iResFile* const file = GetFile(n);
        StackString<1024> path;
        file->GetFileName(path);
        StackString<1024> base;
        StackString<16> ext;
        ExtractExtension(path.c_str(), base, ext);
        if (ExtensionIs(ext, ".spf")) spf = file;
        if (ExtensionIs(ext, ".xml")) xml = file;
    }
    // Both files must be present. An .xml file opened alone keeps accepting graphics types, since
    // there is no .spf member to take them.
    if (spf && xml) {
        for (const int32_t type : kGraphicsTypes) {
            AddProhibitedType(xml, type);
            AddExclusiveType(spf, type);
        }
    }
    return Fail(0);
}
