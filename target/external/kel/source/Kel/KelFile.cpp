/*
 * Owns one loaded movie: a private copy of its image and constants, the item table, and the side
 * data that playing it needs. TakeData copies and registers the image, Resolve checks and prepares
 * it, Link follows once, and Unresolve undoes both. The image and item table sit in a separate
 * body that the image registry frees, so they can outlive the file. Side data such as imports,
 * labels and finished actions belongs to the file and is cleared when it is unresolved.
 */
#include "target/external/kel/source/Kel/KelFile.h"

#include "common/base/core/ByteOrder.h"
#include "target/external/kel/include/kel/KelUserFunctions.h"
#include "target/external/kel/source/Kel/KelItemTable.h"
#include "target/external/kel/source/Kel/KelLoader.h"
#include "target/external/kel/source/Kel/KelMovieCheck.h"
#include "target/external/kel/source/Kel/KelMovieImage.h"
#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The console's disc buffers were 32-byte aligned; images keep that alignment.
constexpr std::align_val_t kKelFileImageAlignment{32};

constexpr uint8_t kVersionMark = ':';
constexpr int kDefaultSwfVersion = 6;

}  // namespace

// Takes the version from the image's text tag: ':' at byte 8 followed by '7' gives 7. Fewer than
// 10 bytes, or another byte in place of the colon, gives the default of 6.
int KelSwfVersionOfImage(const uint8_t* pImage, uint32_t nSize)
{
    if (pImage == nullptr || nSize < 10 || pImage[8] != kVersionMark) return kDefaultSwfVersion;
    // The text takes the digit as it stands; a byte that is none reads as the default.
    const uint8_t digit = pImage[9];
    return digit >= '0' && digit <= '9' ? digit - '0' : kDefaultSwfVersion;
}

// What outlives the file while script functions hold its image.
struct KelFile::Body {
    unsigned char* pBytes = nullptr;
    uint32_t nSize = 0;
    KelItemTable* pItems = nullptr;
    // Decides who frees the body: the registry when set, otherwise DropBody itself.
    bool bRegistered = false;

    ~Body()
    {
        // The item table goes while the image bytes still exist. The bytes need the aligned form
        // of delete, as they came from the aligned new.
        delete pItems;
        ::operator delete[](pBytes, kKelFileImageAlignment);
    }
};

// The registry calls this with the untyped pointer TakeData gave it.
void KelFile::FreeBody(void* body)
{
    delete static_cast<Body*>(body);
}

KelFile::KelFile(const uint8_t* pImage, uint32_t nImageSize, const uint8_t* pConstFile, uint32_t nConstSize,
                 void* pUserData)
    : m_constFile(nullptr, 0)
{
    TakeData(pImage, nImageSize, pConstFile, nConstSize, pUserData);
}

// A file known only by name still gets an empty body, because the accessors read m_pBody without a
// null test.
KelFile::KelFile(const OvStringC& name) : mName(name), mState(Queued), m_constFile(nullptr, 0), m_pUserData(nullptr)
{
    TakeData(nullptr, 0, nullptr, 0, nullptr);
}

// Copies both inputs, so the caller may free its buffers afterwards. Returns whether the image was
// registered; Resolve refuses a file whose image was not.
bool KelFile::TakeData(const uint8_t* pImage, uint32_t nImageSize, const uint8_t* pConstFile, uint32_t nConstSize,
                       void* pUserData)
{
    // The old body goes before the constants are replaced, since unresolving it finds the main
    // character through the old constant file.
    if (m_pBody != nullptr) DropBody();
    m_constBytes.assign(pConstFile, pConstFile + (pConstFile != nullptr ? nConstSize : 0));
    // The view points into m_constBytes, so it must be made again after the assign.
    m_constFile = KelConstFile(m_constBytes.data(), uint32_t(m_constBytes.size()));
    m_pUserData = pUserData;
    m_pBody = new Body;
    Body& body = *m_pBody;
    body.nSize = pImage != nullptr ? nImageSize : 0;
    body.pItems = new KelItemTable;
    // At least one byte is allocated, which gives even an empty image an address of its own to
    // register.
    body.pBytes = new (kKelFileImageAlignment) unsigned char[std::max<uint32_t>(body.nSize, 1)]();
    if (body.nSize != 0) std::memcpy(body.pBytes, pImage, body.nSize);
    body.bRegistered = KelRegisterMovieImage(body.pBytes, body.nSize, body.pItems, FreeBody, m_pBody);
    return body.bRegistered;
}

void KelFile::DropBody()
{
    // Unresolving reads the image and the items, so it must come before the body is let go.
    Unresolve();
    if (m_pBody->bRegistered) {
        KelReleaseMovieImage(m_pBody->pBytes);
    } else {
        delete m_pBody;
    }
    m_pBody = nullptr;
}

KelFile::~KelFile()
{
    if (gpLoader != nullptr) gpLoader->Invalidate(this);
    // The state tells whether the host's user data was handed over; a file that was still queued
    // does not trigger the callback.
    const bool hadData = mState == WaitingForImports || mState == Resolved || mState == Zombie;
    DropBody();
    if (hadData && gKelFuncs.pfnFreeAnimation != nullptr) gKelFuncs.pfnFreeAnimation(m_pUserData);
}

// Compares import names with the other file's name, so it can answer true before that import has
// been linked. An unresolved file reports no imports.
bool KelFile::isFileImported(const KelFile& file) const
{
    if (!m_bResolved) return false;
    const KelCharacterAnimation animation = GetMainCharacter().GetAnimation();
    for (int32_t n = 0; n < animation.GetImportCount(); ++n) {
        const char* const name = animation.GetImportFile(n);
        if (name != nullptr && std::strcmp(name, file.GetName().c_str()) == 0) return true;
    }
    return false;
}

bool KelFile::IsRegistered() const
{
    return m_pBody->bRegistered;
}

unsigned char* KelFile::GetImage() const
{
    return m_pBody->pBytes;
}

uint32_t KelFile::GetImageSize() const
{
    return m_pBody->nSize;
}

KelItemTable& KelFile::GetItems() const
{
    return *m_pBody->pItems;
}

// Finds the movie's root through the offset in the constant file, and answers a null character
// when the record there is not an animation.
KelCharacter KelFile::GetMainCharacter() const
{
    const ELoadedBlock block{GetImage(), GetImageSize(), 0};
    const uint8_t* const bytes = block.Resolve(m_constFile.GetMainCharacter(), KelCharacterLayout::kStoredSize);
    const KelCharacter main(bytes, const_cast<KelFile*>(this), 0);
    return main.GetType() == KelCharacterType_Animation ? main : KelCharacter();
}

// Prepares the image for playing, all or nothing. The check must pass before anything is written;
// it also lists the ranges that resolving will write, so that their words can be saved and put
// back on failure.
bool KelFile::Resolve()
{
    if (m_bResolved || !IsRegistered()) return false;
    std::vector<KelWrittenRange> written;
    if (!KelCheckMovieImage(ELoadedBlock{GetImage(), GetImageSize(), 0}, m_constFile, &written)) return false;

    std::vector<std::pair<uint32_t, uint32_t>> saved;
    for (const KelWrittenRange& range : written) {
        // Words are saved one by one: a range at 100 of 8 bytes saves those at 100 and 104.
        for (uint32_t at = range.nOffset; at < range.nOffset + range.nSize; at += 4) {
            saved.emplace_back(at, LoadBE32(GetImage() + at));
        }
    }
    KelCharacterAnimation animation = GetMainCharacter().GetAnimation();
    m_side.hostIDs.assign(size_t(animation.GetCharacterCount()), 0);
    m_side.imported.assign(size_t(animation.GetCharacterCount()), KelCharacter());
    m_side.importFiles.assign(size_t(animation.GetImportCount()), nullptr);
    // Imports start out held, which is what WaitsForImport reports until their link state changes.
    m_side.importLinks.assign(size_t(animation.GetImportCount()), KelImportLink::Held);
    m_bResolved = true;
    if (!animation.Resolve()) {
        RollBack(saved);
        return false;
    }
    return true;
}

// Puts the file back as it was before Resolve, so that it can be tried again. Labels go first: the
// side data holds them as plain pointers, and resetting it would lose the tables.
void KelFile::RollBack(const std::vector<std::pair<uint32_t, uint32_t>>& savedWords)
{
    while (!m_side.labels.empty()) DropLabels(m_side.labels.back().first);
    GetItems().ReleaseAll();
    for (const auto& [at, word] : savedWords) StoreBE32(GetImage() + at, word);
    m_side = Side();
    m_bResolved = false;
}

void KelFile::Link()
{
    if (!m_bResolved || m_bLinked) return;
    // Set before the call, so a nested Link returns at once.
    m_bLinked = true;
    GetMainCharacter().GetAnimation().Link();
}

void KelFile::Unresolve()
{
    if (!m_bResolved) return;
    GetMainCharacter().GetAnimation().Unresolve();
    GetItems().ReleaseAll();
    m_side = Side();
    m_bResolved = false;
    m_bLinked = false;
}

KelFile* KelFile::ImportedFile(int32_t n) const
{
    if (n < 0 || size_t(n) >= m_side.importFiles.size()) return nullptr;
    // A file importing itself is answered from the link state, so no shared pointer to itself is
    // needed.
    if (m_side.importLinks[size_t(n)] == KelImportLink::Self) return const_cast<KelFile*>(this);
    return m_side.importFiles[size_t(n)].get();
}

bool KelFile::WaitsForImport(int32_t n) const
{
    return n >= 0 && size_t(n) < m_side.importLinks.size() && m_side.importLinks[size_t(n)] == KelImportLink::Held;
}

// Held imports never form a cycle, so the walk ends; the visited list
// keeps a file imported along many paths from being walked again.
bool KelFile::HoldsImport(const KelFile* file) const
{
    // Walks the imports depth first, both direct and indirect. The file itself is only a starting
    // point and does not count as its own import.
    std::vector<const KelFile*> pending{this};
    std::vector<const KelFile*> visited;
    while (!pending.empty()) {
        const KelFile* const at = pending.back();
        pending.pop_back();
        for (const KelSharedPtr<KelFile>& imported : at->m_side.importFiles) {
            if (!imported) continue;
            if (imported.get() == file) return true;
            if (std::find(visited.begin(), visited.end(), imported.get()) != visited.end()) continue;
            visited.push_back(imported.get());
            pending.push_back(imported.get());
        }
    }
    return false;
}

KelCharacter KelFile::FindExport(const char* name) const
{
    const KelCharacterAnimation animation = GetMainCharacter().GetAnimation();
    if (name == nullptr) return KelCharacter();
    // Names are compared in table order, so the first of two equal names wins.
    for (int32_t i = 0; i < animation.GetExportCount(); ++i) {
        const char* const exportName = animation.GetExportName(i);
        if (exportName != nullptr && std::strcmp(exportName, name) == 0) {
            return animation.GetCharacter(animation.GetExportID(i));
        }
    }
    return KelCharacter();
}

KelNativeHash* KelFile::FindLabels(uint32_t movieOffset) const
{
    for (const auto& [offset, labels] : m_side.labels) {
        if (offset == movieOffset) return labels;
    }
    return nullptr;
}

// Takes ownership of labels and frees the table held for the same offset, so passing that same
// table again would leave a dangling pointer.
void KelFile::SetLabels(uint32_t movieOffset, KelNativeHash* labels)
{
    DropLabels(movieOffset);
    m_side.labels.emplace_back(movieOffset, labels);
}

void KelFile::DropLabels(uint32_t movieOffset)
{
    auto& tables = m_side.labels;
    const auto it =
        std::find_if(tables.begin(), tables.end(), [&](const auto& entry) { return entry.first == movieOffset; });
    if (it == tables.end()) return;
    // The table's collected pointers are released before the table itself is deleted.
    it->second->DestroyGCPointers();
    delete it->second;
    tables.erase(it);
}

void KelFile::MarkInitActionDone(uint32_t controlOffset)
{
    // Marking twice keeps a single entry, so the list does not grow when an action is met again.
    if (!IsInitActionDone(controlOffset)) m_side.initActionsDone.push_back(controlOffset);
}

bool KelFile::IsInitActionDone(uint32_t controlOffset) const
{
    const auto& done = m_side.initActionsDone;
    return std::find(done.begin(), done.end(), controlOffset) != done.end();
}

void KelFile::MarkClassExportDone(int32_t exportIndex)
{
    // Same rule as for init actions, but keyed by the export's index rather than an offset.
    if (!IsClassExportDone(exportIndex)) m_side.classExportsDone.push_back(exportIndex);
}

bool KelFile::IsClassExportDone(int32_t exportIndex) const
{
    const auto& done = m_side.classExportsDone;
    return std::find(done.begin(), done.end(), exportIndex) != done.end();
}
