// The character views and the three walks of a file's main character. The
// walks run over an image that passed the checking walk, so every record
// and array they reach lies in the image; the views still answer null for
// anything that does not.
#include "target/external/kel/source/Kel/KelCharacter.h"

#include "common/base/core/ByteOrder.h"
#include "target/external/kel/include/kel/KelUserFunctions.h"
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelFile.h"
#include "target/external/kel/source/Kel/KelLoader.h"
#include "target/external/kel/source/Kel/KelMovie.h"

#include <algorithm>
#include <cstring>

namespace {

ELoadedBlock ImageOf(const KelFile* file)
{
    // A null file gives an empty block, which lets the lookups below work without a test of their
    // own.
    return file != nullptr ? ELoadedBlock{file->GetImage(), file->GetImageSize(), 0} : ELoadedBlock{};
}

uint32_t OffsetIn(const KelFile* file, const uint8_t* bytes)
{
    // Turns a pointer held by a view back into an offset, so that Unresolve can write through the
    // file's writable image. The bytes must lie in this file's own image; a view of an imported
    // character would give a meaningless number.
    return uint32_t(bytes - file->GetImage());
}

// Element i of the array of count words at offset; 0 outside.
uint32_t WordAt(const KelFile* file, uint32_t offset, int32_t count, int32_t i)
{
    if (i < 0 || i >= count) return 0;
    // The product is taken in 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32 bits
    // and let a far too large array pass the range check.
    const uint8_t* const array = ImageOf(file).Resolve(offset, uint64_t(count) * 4);
    return array != nullptr ? LoadBE32(array + 4 * uint32_t(i)) : 0;
}

// Element i of an array of records of layout L; null outside.
template <class L>
const uint8_t* RecordAt(const KelFile* file, uint32_t offset, int32_t count, int32_t i)
{
    // The index test also rules out a zero or negative count before it is widened to an unsigned
    // size.
    if (i < 0 || i >= count) return nullptr;
    const uint8_t* const array = ImageOf(file).Resolve(offset, uint64_t(count) * L::kStoredSize);
    return array != nullptr ? array + uint32_t(i) * L::kStoredSize : nullptr;
}

}  // namespace

KelCharacterType KelCharacter::GetType() const
{
    return m_pBytes != nullptr ? KelCharacterType(Get<KelCharacterLayout, KelCharacterLayout::eType>())
                               : KelCharacterType_None;
}

KelCharacter KelCharacter::GetParentAnim() const
{
    // The parent is taken from the file and not from the stored pParentAnim field, and it exists
    // only while the file is resolved.
    return m_pFile != nullptr && m_pFile->IsResolved() ? m_pFile->GetMainCharacter() : KelCharacter();
}

uintptr_t KelCharacter::GetHostID() const
{
    // The ids live beside the image in a table of the view's own file, so an imported character
    // finds the id its exporter was given. A negative index marks a view that has no place in that
    // table.
    if (m_pFile == nullptr || m_nIndex < 0) return 0;
    const auto& ids = m_pFile->GetSide().hostIDs;
    return size_t(m_nIndex) < ids.size() ? ids[size_t(m_nIndex)] : 0;
}

KelMovie KelCharacter::GetMovie() const
{
    const KelCharacterType type = GetType();
    // Only these two kinds hold a movie record inside their own bytes; for others the offset below
    // would land in unrelated fields.
    if (type != KelCharacterType_Sprite && type != KelCharacterType_Animation) return KelMovie();
    return KelMovie(m_pBytes + kKelCharacterMovieOffset, m_pFile);
}

KelCharacterAnimation KelCharacter::GetAnimation() const
{
    return GetType() == KelCharacterType_Animation ? KelCharacterAnimation(*this) : KelCharacterAnimation();
}

using KA = KelCharacterAnimationLayout;

int32_t KelCharacterAnimation::GetCharacterCount() const
{
    // A negative stored count reads as none, so loops over it do not run and index tests against
    // it fail.
    return std::max(m_character.Get<KA, KA::nCharacters>(), 0);
}

KelCharacter KelCharacterAnimation::GetCharacter(int32_t index) const
{
    KelFile* const file = m_character.File();
    if (file == nullptr || index < 0 || index >= GetCharacterCount()) return KelCharacter();
    const auto& imported = file->GetSide().imported;
    // A linked import hides whatever the image stores in that slot. This is how Link takes effect
    // without rewriting any index.
    if (size_t(index) < imported.size() && !imported[size_t(index)].IsNull()) return imported[size_t(index)];
    const uint32_t at = WordAt(file, m_character.Get<KA, KA::apCharacters>(), GetCharacterCount(), index);
    const uint8_t* const bytes = ImageOf(file).Resolve(at, KelCharacterLayout::kStoredSize);
    // The view remembers its index, which GetHostID needs to find the host's id.
    return bytes != nullptr ? KelCharacter(bytes, file, index) : KelCharacter();
}

int32_t KelCharacterAnimation::GetImportCount() const
{
    return std::max(m_character.Get<KA, KA::nImports>(), 0);
}

int32_t KelCharacterAnimation::GetExportCount() const
{
    return std::max(m_character.Get<KA, KA::nExports>(), 0);
}

const char* KelCharacterAnimation::GetExportName(int32_t n) const
{
    const uint8_t* const entry =
        RecordAt<KelExportLayout>(m_character.File(), m_character.Get<KA, KA::aExports>(), GetExportCount(), n);
    if (entry == nullptr) return nullptr;
    return ImageOf(m_character.File()).ResolveString(StoredGet<KelExportLayout, KelExportLayout::szName>(entry));
}

int32_t KelCharacterAnimation::GetExportID(int32_t n) const
{
    const uint8_t* const entry =
        RecordAt<KelExportLayout>(m_character.File(), m_character.Get<KA, KA::aExports>(), GetExportCount(), n);
    return entry != nullptr ? StoredGet<KelExportLayout, KelExportLayout::nID>(entry) : -1;
}

namespace {

using KB = KelCharacterButtonLayout;
using KC = KelActionConditionBlockLayout;
using KI = KelImportLayout;

// The streams of a button's conditions, in order, with the running counter.
bool ResolveButton(KelFile* file, const KelCharacter& button, int* counter, bool resolving)
{
    const int32_t count = button.Get<KB, KB::nActionConditions>();
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* const condition =
            RecordAt<KelActionConditionBlockLayout>(file, button.Get<KB, KB::aActionConditions>(), count, i);
        const uint32_t stream = condition != nullptr ? StoredGet<KC, KC::aActionStream>(condition) : 0;
        // A condition without actions has no stream and leaves the counter alone, in both
        // directions.
        if (stream == 0) continue;
        unsigned char* const image = file->GetImage();
        // Both directions visit the conditions in the same order and pass the same running
        // counter, which has to start from the same value for the streams to match up. Only
        // resolving can fail, and it stops at the first refused stream with the earlier ones
        // already converted.
        if (resolving) {
            if (!KelActionInterpreter::resolveStream(image + stream, image, &file->GetConstFile(), counter))
                return false;
        } else {
            KelActionInterpreter::unresolveStream(image + stream, image, counter);
        }
    }
    return true;
}

// The name of the last export of character index, null when none.
char* SoundExportName(const KelCharacterAnimation& animation, int32_t index)
{
    const char* name = nullptr;
    for (int32_t n = 0; n < animation.GetExportCount(); ++n) {
        if (animation.GetExportID(n) == index) name = animation.GetExportName(n);
    }
    // The slot's signature takes a writable name; the host only reads it.
    return const_cast<char*>(name);
}

const uint8_t* ImportAt(const KelCharacterAnimation& animation, int32_t n)
{
    const KelCharacter& main = animation.Character();
    return RecordAt<KelImportLayout>(main.File(), main.Get<KA, KA::aImports>(), animation.GetImportCount(), n);
}

}  // namespace

const char* KelCharacterAnimation::GetImportFile(int32_t n) const
{
    const uint8_t* const entry = ImportAt(*this, n);
    return entry != nullptr ? ImageOf(m_character.File()).ResolveString(StoredGet<KI, KI::szFile>(entry)) : nullptr;
}

const char* KelCharacterAnimation::GetImportName(int32_t n) const
{
    const uint8_t* const entry = ImportAt(*this, n);
    return entry != nullptr ? ImageOf(m_character.File()).ResolveString(StoredGet<KI, KI::szName>(entry)) : nullptr;
}

int32_t KelCharacterAnimation::GetImportID(int32_t n) const
{
    const uint8_t* const entry = ImportAt(*this, n);
    return entry != nullptr ? StoredGet<KI, KI::nID>(entry) : -1;
}

// The first of three steps: this one prepares the file's own streams, host ids and exporters, Link
// then fills the imported slots from those exporters, and Unresolve takes both back. False means
// that a stream was refused or that there is no file.
bool KelCharacterAnimation::Resolve()
{
    KelFile* const file = m_character.File();
    if (file == nullptr) return false;
    file->GetSide().nCurrentConstantIndex = 0;
    return Fixup();
}

bool KelCharacterAnimation::Fixup()
{
    KelFile* const file = m_character.File();
    int* const counter = &file->GetSide().nCurrentConstantIndex;
    const int32_t count = GetCharacterCount();
    // Streams and label tables first: nothing the host sees happens before
    // every stream was accepted.
    for (int32_t i = 0; i < count; ++i) {
        // Characters are taken in index order, and Unresolve walks them in the same order with its
        // counter also started at 0.
        const KelCharacter character = GetCharacter(i);
        switch (character.GetType()) {
            case KelCharacterType_Button:
                if (!ResolveButton(file, character, counter, true)) return false;
                break;
            case KelCharacterType_Sprite:
            case KelCharacterType_Animation:
                if (!character.GetMovie().resolve(counter)) return false;
                break;
            default:
                break;
        }
    }
    auto& ids = file->GetSide().hostIDs;
    void* const userData = file->GetUserData();
    for (int32_t i = 0; i < count; ++i) {
        void* id = nullptr;
        switch (GetCharacter(i).GetType()) {
            case KelCharacterType_Shape:
                // The host gets only its user data and the character's index, and has to find the
                // picture data by these. Without a callback the id stays null.
                if (gKelFuncs.pfnLoadRenderingUnit != nullptr) id = gKelFuncs.pfnLoadRenderingUnit(userData, i);
                break;
            case KelCharacterType_Sound:
                if (gKelFuncs.pfnLoadSound != nullptr)
                    id = gKelFuncs.pfnLoadSound(userData, i, SoundExportName(*this, i));
                break;
            case KelCharacterType_Bitmap:
                if (gKelFuncs.pfnLoadTexture != nullptr) id = gKelFuncs.pfnLoadTexture(userData, i);
                break;
            default:
                break;
        }
        // Written for each index, so kinds without a host resource hold 0. The access is not range
        // checked: hostIDs must already have room for GetCharacterCount entries.
        ids[size_t(i)] = reinterpret_cast<uintptr_t>(id);
    }
    KelFile::Side& side = file->GetSide();
    for (int32_t n = 0; n < GetImportCount(); ++n) {
        const char* const name = GetImportFile(n);
        // An import that cannot be loaded this way keeps an empty file entry, and the remaining
        // ones are still tried.
        if (gpLoader == nullptr || name == nullptr) continue;
        KelSharedPtr<KelFile> exporter = gpLoader->Load(OvStringC(name));
        // A file that imports from itself would hold a shared pointer to itself and its count
        // could never reach 0, so only the kind of link is noted.
        if (exporter.get() == file) {
            side.importLinks[size_t(n)] = KelImportLink::Self;
        } else if (exporter->HoldsImport(file)) {
            side.importLinks[size_t(n)] = KelImportLink::Cut;
        } else {
            // The only case that keeps the exporter alive from this side; Unresolve drops it
            // again.
            side.importFiles[size_t(n)] = std::move(exporter);
        }
    }
    return true;
}

// Runs after Fixup, which set up the imports, and needs the exporters to be resolved as well. The
// entry and its slot number are used without a range test, relying on the check the image has
// already passed.
void KelCharacterAnimation::Link()
{
    KelFile* const file = m_character.File();
    auto& imported = file->GetSide().imported;
    for (int32_t n = 0; n < GetImportCount(); ++n) {
        const uint8_t* const entry = ImportAt(*this, n);
        const KelFile* const exporter = file->ImportedFile(n);
        const char* const name = ImageOf(file).ResolveString(StoredGet<KI, KI::szName>(entry));
        const int32_t slot = StoredGet<KI, KI::nID>(entry);
        // With an exporter that is absent or not yet resolved the slot is left as it was, and
        // GetCharacter goes on answering with the file's own stored character.
        if (exporter != nullptr && exporter->IsResolved()) imported[size_t(slot)] = exporter->FindExport(name);
    }
    // Character-index fields need no turning into pointers here: the views
    // read them through GetCharacter, which now sees the imported slots.
    if (gKelFuncs.pfnBindTexture == nullptr) return;
    for (int32_t i = 0; i < GetCharacterCount(); ++i) {
        const KelCharacter character = GetCharacter(i);
        if (character.GetType() != KelCharacterType_Bitmap) continue;
        // Comes after the slots are filled, so imported bitmaps are bound too: the host gets this
        // file's user data and slot number together with the id the exporter's load produced.
        gKelFuncs.pfnBindTexture(file->GetUserData(), i, reinterpret_cast<void*>(character.GetHostID()));
    }
}

void KelCharacterAnimation::Unresolve()
{
    KelFile* const file = m_character.File();
    KelFile::Side& side = file->GetSide();
    // Both walks number from 0, so the count has to start over before the first stream is turned
    // back.
    int* const counter = &side.nCurrentConstantIndex;
    *counter = 0;
    // Imported slots are cleared first, so the walk below meets only the file's own characters.
    for (KelCharacter& slot : side.imported) slot = KelCharacter();
    unsigned char* const image = file->GetImage();
    for (int32_t i = 0; i < GetCharacterCount(); ++i) {
        const KelCharacter character = GetCharacter(i);
        // The null case belongs to a character of type None, which ends in the default branch and
        // never touches the pointer.
        uint8_t* const bytes = character.IsNull() ? nullptr : image + OffsetIn(file, character.Bytes());
        void* const id = reinterpret_cast<void*>(character.GetHostID());
        switch (character.GetType()) {
            case KelCharacterType_Shape:
                // The free callbacks run for each shape, sound and bitmap, so a host whose load
                // returned null gets that null back here.
                if (gKelFuncs.pfnFreeRenderingUnit != nullptr) gKelFuncs.pfnFreeRenderingUnit(id);
                // The stored id field is set to the character's own index, so the image no longer
                // depends on anything the host handed out.
                StoredSet<KelCharacterShapeLayout, KelCharacterShapeLayout::zID>(bytes, uint32_t(i));
                break;
            case KelCharacterType_Sound:
            case KelCharacterType_Bitmap:
                if (character.GetType() == KelCharacterType_Sound) {
                    if (gKelFuncs.pfnFreeSound != nullptr) gKelFuncs.pfnFreeSound(id);
                } else if (gKelFuncs.pfnFreeTexture != nullptr) {
                    gKelFuncs.pfnFreeTexture(id);
                }
                // Bitmaps are written through the sound layout as well, which rests on both kinds
                // keeping zID at the same offset.
                StoredSet<KelCharacterSoundLayout, KelCharacterSoundLayout::zID>(bytes, uint32_t(i));
                break;
            case KelCharacterType_Button:
                // The result can be ignored because this direction has no way to fail.
                ResolveButton(file, character, counter, false);
                break;
            case KelCharacterType_Sprite:
            case KelCharacterType_Animation:
                character.GetMovie().unresolve(counter);
                break;
            default:
                break;
        }
        // Cleared only after the id was read and handed to the host, so a later GetHostID answers
        // 0 instead of a freed id.
        side.hostIDs[size_t(i)] = 0;
    }
    for (int32_t i = 0; i < GetCharacterCount(); ++i) {
        const KelCharacter character = GetCharacter(i);
        if (character.IsNull()) continue;
        // Each character's parent field gets the same stored constant, whatever its kind.
        StoredSet<KelCharacterLayout, KelCharacterLayout::pParentAnim>(image + OffsetIn(file, character.Bytes()),
                                                                       kKelStoredParentAnim);
    }
    for (int32_t n = 0; n < GetImportCount(); ++n) {
        StoredSet<KI, KI::file>(image + OffsetIn(file, ImportAt(*this, n)), 0);
    }
    StoredSet<KA, KA::nCurrentConstantIndex>(image + OffsetIn(file, m_character.Bytes()), 0);
    // Releases the exporters held by this file, which may destroy them if nobody else holds them.
    // The lists are refilled at their old size, not emptied, because Fixup indexes them by import
    // number without growing them.
    side.importFiles.assign(side.importFiles.size(), nullptr);
    side.importLinks.assign(side.importLinks.size(), KelImportLink::Held);
    // These records of finished work go too, so that a later Resolve starts afresh.
    side.initActionsDone.clear();
    side.classExportsDone.clear();
    *counter = 0;
}

// The inverse of GetCharacter, by a linear search. It looks through the imported slots as well, so
// an imported character maps to its slot in this file and not to its index in the exporter. If
// several slots match, the lowest wins.
int KelCharacterAnimation::UnmapCharacter(const KelCharacter& character) const
{
    if (character.IsNull()) return -1;
    for (int32_t i = 0; i < GetCharacterCount(); ++i) {
        if (GetCharacter(i) == character) return i;
    }
    return -1;
}

// Answers with the position in the import table, not with a truth value: the first import gives 0,
// so callers have to compare with -1.
int KelCharacterAnimation::IsImport(int id) const
{
    for (int32_t n = 0; n < GetImportCount(); ++n) {
        if (StoredGet<KI, KI::nID>(ImportAt(*this, n)) == id) return n;
    }
    return -1;
}

// Takes a position in the import table, as IsImport returns it, and gives the character's index in
// the exporting file's numbering, which is not the slot it fills here.
int KelCharacterAnimation::GetIDFromImportFile(int import) const
{
    const KelFile* const file = m_character.File();
    const uint8_t* const entry = ImportAt(*this, import);
    const KelFile* const exporter = file->ImportedFile(import);
    if (entry == nullptr || exporter == nullptr) return -1;
    const char* const name = ImageOf(file).ResolveString(StoredGet<KI, KI::szName>(entry));
    if (name == nullptr) return -1;
    const KelCharacterAnimation exports = exporter->GetMainCharacter().GetAnimation();
    for (int32_t n = 0; n < exports.GetExportCount(); ++n) {
        const char* const exportName = exports.GetExportName(n);
        // The first export with this exact name is taken, and exports without a readable name are
        // passed over.
        if (exportName != nullptr && std::strcmp(exportName, name) == 0) return exports.GetExportID(n);
    }
    return -1;
}
