/*
 * Checks that a movie image can be read in place and that the bytes written at run time are not
 * bytes that are read. Run starts at the main character and follows exports, imports and character
 * slots down to controls and action streams. On the way Mark counts the bytes read, while
 * RunTimeSlot and Stream collect the ranges to be written; WrittenBytesStandAlone compares the two
 * at the end. Characters refer to each other by slot index and each slot is walked once, so
 * references in a circle do not loop.
 */
#include "target/external/kel/source/Kel/KelMovieCheck.h"

#include "target/external/kel/source/Kel/KelActionDecode.h"
#include "target/external/kel/source/Kel/KelActionRecords.h"
#include "target/external/kel/source/Kel/KelConstFile.h"
#include "target/external/kel/source/Kel/KelMovieRecords.h"
#include "target/external/kel/source/Kel/KelStreamCheck.h"

#include <algorithm>
#include <cstring>

namespace {

// One object serves one Run, since read counts and written ranges build up as the walks go. It
// keeps references to the image, the constant file and the range list, which must outlive it.
class MovieCheck {
public:
    MovieCheck(const ELoadedBlock& image, const KelConstFile& constFile, std::vector<KelWrittenRange>& written)
        : m_image(image), m_constFile(constFile), m_written(written), m_reads(image.nSize, 0)
    {
    }

    bool Run()
    {
        if (!m_constFile.IsSound()) return false;
        const uint32_t main = m_constFile.GetMainCharacter();
        // Marked as character 0 below.
        const uint8_t* const mainBytes = m_image.Resolve(main, KelCharacterLayout::kStoredSize);
        if (mainBytes == nullptr || Type(mainBytes) != KelCharacterType_Animation) return false;

        using A = KelCharacterAnimationLayout;
        m_nCharacters = StoredGet<A, A::nCharacters>(mainBytes);
        const uint8_t* const slots = Array(StoredGet<A, A::apCharacters>(mainBytes), m_nCharacters, 4);
        // For a count of 0, Array returns a one-byte placeholder, so the count is tested before
        // four bytes are loaded from slots. The main character must itself be slot 0.
        if (slots == nullptr || m_nCharacters < 1 || LoadBE32(slots) != main) return false;
        // Set before the calls below, since Imports and UniqueSlots read the slots through it.
        m_slots = slots;
        if (!Exports(mainBytes) || !Imports(mainBytes) || !UniqueSlots()) return false;
        for (int32_t i = 0; i < m_nCharacters; ++i) {
            const uint32_t at = LoadBE32(slots + 4 * uint32_t(i));
            // An empty slot is accepted, as it may be one that an import fills.
            if (at != 0 && !Character(at)) return false;
        }
        // Comes after the loop has walked slot 0: a mark made later would count these bytes as
        // read again and fail the last test.
        RunTimeSlot(mainBytes, kStoredFieldOf<A, A::nCurrentConstantIndex>.offset);
        return WrittenBytesStandAlone();
    }

private:
    static uint32_t Type(const uint8_t* character)
    {
        return StoredGet<KelCharacterLayout, KelCharacterLayout::eType>(character);
    }

    // The bytes that the walks read are counted; the walks write none of them.
    void Mark(const uint8_t* p, uint64_t n)
    {
        for (size_t i = size_t(p - m_image.pBytes), end = i + n; i < end; ++i) {
            // Counting stops at 65535 instead of wrapping to 0, which would make a heavily shared
            // byte look unread.
            if (m_reads[i] != kSaturated) ++m_reads[i];
        }
    }
    // A run-time slot of a record just marked: resolving keeps it in the
    // side table and unresolving writes its stored form there.
    void RunTimeSlot(const uint8_t* record, uint32_t offset, uint32_t size = 4)
    {
        const size_t at = size_t(record - m_image.pBytes) + offset;
        for (size_t i = at; i < at + size; ++i) {
            // Takes back one read, the mark of the record that holds the slot. If a second record
            // overlaps the slot, the count goes from 2 to 1 and the final test refuses the image;
            // a flag in place of a count would lose that second read. A saturated count stays as
            // it is, since the true number is unknown, and the byte still counts as read.
            if (m_reads[i] != 0 && m_reads[i] != kSaturated) --m_reads[i];
        }
        m_written.push_back({uint32_t(at), size});
    }
    const uint8_t* Bytes(uint32_t offset, uint64_t n)
    {
        const uint8_t* const p = m_image.Resolve(offset, n);
        if (p != nullptr) Mark(p, n);
        return p;
    }
    template <class L>
    const uint8_t* Record(uint32_t offset)
    {
        return Bytes(offset, L::kStoredSize);
    }
    // count elements of size bytes at offset: a negative count fails, an
    // empty array may have no offset, a non-zero offset lies in the image.
    const uint8_t* Array(uint32_t offset, int32_t count, uint32_t size)
    {
        static constexpr uint8_t kEmpty = 0;
        if (count < 0) return nullptr;
        // Null means refusal, so an empty array needs some other pointer: the placeholder, which
        // callers must not read as an element. An offset equal to the image size is accepted,
        // because an empty array may sit at the very end.
        if (count == 0) return offset == 0 || offset <= m_image.nSize ? &kEmpty : nullptr;
        // The product is taken in 64 bits: 0x40000000 elements of 4 bytes would wrap to 0 in 32
        // bits.
        return Bytes(offset, uint64_t(count) * size);
    }
    // A non-zero text must be terminated inside the image.
    bool Text(uint32_t offset, bool required = false)
    {
        if (offset == 0) return !required;
        const char* const text = m_image.ResolveString(offset);
        if (text == nullptr) return false;
        // The terminator counts as read too, so no written range may cover it.
        Bytes(offset, std::strlen(text) + 1);
        return true;
    }
    // The wide parameter keeps a raw 32-bit word positive: 0xFFFFFFFF arrives as 4294967295 and
    // fails the upper limit, while a signed -1 fails the lower one.
    bool Index(int64_t index) const { return index >= 0 && index < m_nCharacters; }
    bool Stream(uint32_t offset)
    {
        if (offset == 0) return true;
        // One byte is enough here, because KelCheckStream finds out how far the stream goes.
        const uint8_t* const stream = m_image.Resolve(offset, 1);
        uint32_t items = 0;
        if (stream == nullptr || !KelCheckStream(m_image, stream, &m_constFile, &items)) return false;
        // The check passed: every instruction decodes up to the End byte.
        KelInstruction instruction;
        for (uint32_t at = offset; KelDecodeInstruction(m_image.pBytes, m_image.nSize, at, &instruction);
             at = instruction.nNext) {
            // Marks the whole instruction with its inline operands, End included; the walk stops
            // there, so bytes after End are not counted for this stream.
            Mark(m_image.pBytes + instruction.nOffset, instruction.nNext - instruction.nOffset);
            if (instruction.opcode == KelActionEnd) break;
            const uint32_t operand = instruction.nOperand;
            switch (instruction.eOperand) {
                case KelOperand::Pool: {
                    const uint8_t* const pool = m_image.pBytes + operand;
                    const int32_t count = StoredGet<KelConstantPool, KelConstantPool::nItems>(pool);
                    if (count > 0) {
                        // The item array is listed as written and not marked as read. A second
                        // reference to the same stream lists it again and is refused as an
                        // overlap, so a stream with a non-empty pool cannot be shared, while one
                        // with neither pool nor function can.
                        m_written.push_back({StoredGet<KelConstantPool, KelConstantPool::apItems>(pool),
                                             uint32_t(count) * KelConstantPool::kItemSize});
                    }
                    break;
                }
                // A function's dictionary slot lies inside its instruction,
                // which was just marked as read: no walk reads the slot, and
                // unpreparing writes its markers there.
                case KelOperand::DefineFunction:
                    RunTimeSlot(m_image.pBytes + operand, KelAction_DefineFunction::kConstantPoolOffset,
                                KelConstantPool::kStoredSize);
                    break;
                case KelOperand::DefineFunction2:
                    RunTimeSlot(m_image.pBytes + operand, KelAction_DefineFunction2::kConstantPoolOffset,
                                KelConstantPool::kStoredSize);
                    break;
                default:
                    break;
            }
        }
        return true;
    }

    bool Exports(const uint8_t* main)
    {
        using A = KelCharacterAnimationLayout;
        using E = KelExportLayout;
        const int32_t count = StoredGet<A, A::nExports>(main);
        const uint8_t* const exports = Array(StoredGet<A, A::aExports>(main), count, E::kStoredSize);
        if (exports == nullptr) return false;
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t* const entry = exports + uint32_t(i) * E::kStoredSize;
            // Only the range of the index is tested, so an export may point to an empty slot, such
            // as one that an import fills. Its name may be missing, unlike the two texts of an
            // import.
            if (!Text(StoredGet<E, E::szName>(entry)) || !Index(StoredGet<E, E::nID>(entry))) return false;
        }
        return true;
    }

    bool Imports(const uint8_t* main)
    {
        using A = KelCharacterAnimationLayout;
        using I = KelImportLayout;
        const int32_t count = StoredGet<A, A::nImports>(main);
        const uint8_t* const imports = Array(StoredGet<A, A::aImports>(main), count, I::kStoredSize);
        if (imports == nullptr) return false;
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t* const entry = imports + uint32_t(i) * I::kStoredSize;
            // The entry was marked together with the whole array, so its run-time word is taken
            // out again here.
            RunTimeSlot(entry, kStoredFieldOf<I, I::file>.offset);
            const int32_t slot = StoredGet<I, I::nID>(entry);
            // The slot an import fills is empty in the stored form.
            if (!Text(StoredGet<I, I::szFile>(entry), true) || !Text(StoredGet<I, I::szName>(entry), true) ||
                !Index(slot) || LoadBE32(m_slots + 4 * uint32_t(slot)) != 0) {
                return false;
            }
        }
        return true;
    }

    bool UniqueSlots() const
    {
        std::vector<uint32_t> offsets;
        for (int32_t i = 0; i < m_nCharacters; ++i) {
            const uint32_t at = LoadBE32(m_slots + 4 * uint32_t(i));
            // Empty slots are left out, since several may be 0. Slots 0x40, 0, 0x80, 0x40 sort to
            // 0x40, 0x40, 0x80 and fail: a record held twice would be walked twice and list its
            // run-time slots twice.
            if (at != 0) offsets.push_back(at);
        }
        std::sort(offsets.begin(), offsets.end());
        return std::adjacent_find(offsets.begin(), offsets.end()) == offsets.end();
    }

    bool Character(uint32_t offset)
    {
        const uint8_t* const character = Record<KelCharacterLayout>(offset);
        if (character == nullptr) return false;
        RunTimeSlot(character, kStoredFieldOf<KelCharacterLayout, KelCharacterLayout::pParentAnim>.offset);
        switch (Type(character)) {
            case KelCharacterType_Shape:
                RunTimeSlot(character, kStoredFieldOf<KelCharacterShapeLayout, KelCharacterShapeLayout::zID>.offset);
                return true;
            case KelCharacterType_Sound:
            case KelCharacterType_Bitmap:
                // Bitmaps are handled through the sound layout, so both types need zID at the same
                // offset.
                RunTimeSlot(character, kStoredFieldOf<KelCharacterSoundLayout, KelCharacterSoundLayout::zID>.offset);
                return true;
            case KelCharacterType_Text: {
                using T = KelCharacterTextLayout;
                return Text(StoredGet<T, T::szInitialText>(character)) && Text(StoredGet<T, T::szVariable>(character));
            }
            case KelCharacterType_Font:
                return Font(character);
            case KelCharacterType_Button:
                return Button(character);
            case KelCharacterType_Sprite:
            case KelCharacterType_Animation:
                // The timeline is part of the character record, which is already marked, so only
                // what it points to is still to be walked.
                return Timeline(character + kKelCharacterMovieOffset);
            case KelCharacterType_Morph: {
                using M = KelCharacterMorphLayout;
                // These two fields hold slot indices, not offsets, despite their prefix.
                return Index(StoredGet<M, M::pStartCharacter>(character)) &&
                       Index(StoredGet<M, M::pEndCharacter>(character));
            }
            case KelCharacterType_StaticText:
                return StaticText(character);
            default:
                return true;
        }
    }

    bool Font(const uint8_t* character)
    {
        using F = KelCharacterFontLayout;
        const int32_t count = StoredGet<F, F::nGlyphs>(character);
        const uint8_t* const glyphs = Array(StoredGet<F, F::apGlyphs>(character), count, 4);
        if (glyphs == nullptr || !Text(StoredGet<F, F::szName>(character))) return false;
        for (int32_t i = 0; i < count; ++i) {
            // Each 4-byte word is the slot index of a glyph's character, not an offset.
            if (!Index(LoadBE32(glyphs + 4 * uint32_t(i)))) return false;
        }
        return true;
    }

    bool Button(const uint8_t* character)
    {
        using B = KelCharacterButtonLayout;
        using R = KelCharacterButtonRecordLayout;
        using C = KelActionConditionBlockLayout;
        using S = KelCharacterButtonSoundLayout;
        // The hit-test tables are only carried along: their offsets must lie in the image.
        for (const uint32_t table :
             {StoredGet<B, B::mHitTestVertexTable>(character), StoredGet<B, B::mHitTestIndexTable>(character)}) {
            if (table != 0 && m_image.Resolve(table, 1) == nullptr) return false;
        }
        const int32_t nRecords = StoredGet<B, B::nButtonRecords>(character);
        const uint8_t* const records = Array(StoredGet<B, B::aButtonRecords>(character), nRecords, R::kStoredSize);
        if (records == nullptr) return false;
        for (int32_t i = 0; i < nRecords; ++i) {
            if (!Index(StoredGet<R, R::pCharacter>(records + uint32_t(i) * R::kStoredSize))) return false;
        }
        const int32_t nConditions = StoredGet<B, B::nActionConditions>(character);
        const uint8_t* const conditions =
            Array(StoredGet<B, B::aActionConditions>(character), nConditions, C::kStoredSize);
        if (conditions == nullptr) return false;
        for (int32_t i = 0; i < nConditions; ++i) {
            if (!Stream(StoredGet<C, C::aActionStream>(conditions + uint32_t(i) * C::kStoredSize))) return false;
        }
        const uint32_t soundAt = StoredGet<B, B::pButtonSound>(character);
        if (soundAt == 0) return true;
        const uint8_t* const sound = Record<S>(soundAt);
        if (sound == nullptr) return false;
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t id = LoadBE32(sound + 4 * i);
            // An id of 0 is accepted as no sound; slot 0 holds the main character, so it cannot
            // name one.
            if (id != 0 && !Index(id)) return false;
        }
        return true;
    }

    bool StaticText(const uint8_t* character)
    {
        using T = KelCharacterStaticTextLayout;
        using R = KelCharacterStaticTextRecordsLayout;
        const int32_t count = StoredGet<T, T::nFontRecords>(character);
        const uint8_t* const records = Array(StoredGet<T, T::aRecords>(character), count, R::kStoredSize);
        if (records == nullptr) return false;
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t* const record = records + uint32_t(i) * R::kStoredSize;
            // A record without glyphs passes, as Array then returns its placeholder. Glyph entries
            // are only marked; their contents are not tested.
            if (Array(StoredGet<R, R::aGlyphs>(record), StoredGet<R, R::nGlyphs>(record),
                      KelCharacterGlyphEntryLayout::kStoredSize) == nullptr) {
                return false;
            }
        }
        return true;
    }

    bool Timeline(const uint8_t* movie)
    {
        using M = KelMovieLayout;
        using F = KelFrameLayout;
        // KelMovie::unresolve writes this word back as 0, so nothing that is read may overlap it.
        RunTimeSlot(movie, kStoredFieldOf<M, M::phLabels>.offset);
        const int32_t nFrames = StoredGet<M, M::nFrames>(movie);
        const uint8_t* const frames = Array(StoredGet<M, M::aFrames>(movie), nFrames, F::kStoredSize);
        if (frames == nullptr) return false;
        for (int32_t f = 0; f < nFrames; ++f) {
            const uint8_t* const frame = frames + uint32_t(f) * F::kStoredSize;
            const int32_t nControls = StoredGet<F, F::nControls>(frame);
            const uint8_t* const controls = Array(StoredGet<F, F::apControls>(frame), nControls, 4);
            if (controls == nullptr) return false;
            for (int32_t c = 0; c < nControls; ++c) {
                const uint32_t at = LoadBE32(controls + 4 * uint32_t(c));
                // A control that several frames point to is walked once for each pointer; that
                // only raises its read counts, unless its streams list written ranges.
                if (at != 0 && !Control(at)) return false;
            }
        }
        return true;
    }

    bool Control(uint32_t offset)
    {
        const uint8_t* const control = Record<KelControlLayout>(offset);
        if (control == nullptr) return false;
        switch (StoredGet<KelControlLayout, KelControlLayout::eType>(control)) {
            case KelControlType_DoAction:
                return Stream(StoredGet<KelControlDoActionLayout, KelControlDoActionLayout::aActionStream>(control));
            case KelControlType_DoInitAction: {
                using I = KelControlInitActionLayout;
                return Index(StoredGet<I, I::nSpriteID>(control)) && Stream(StoredGet<I, I::aActionStream>(control));
            }
            case KelControlType_FrameLabel:
                return Text(StoredGet<KelControlFrameLabelLayout, KelControlFrameLabelLayout::szLabel>(control));
            case KelControlType_StartSound:
            case KelControlType_StartSoundStream:
                return Index(StoredGet<KelControlWordLayout, KelControlWordLayout::nValue>(control));
            case KelControlType_PlaceObject2:
                return Placement(control);
            default:
                // Types without a case have no field followed here and pass once their record lies
                // in the image.
                return true;
        }
    }

    bool Placement(const uint8_t* control)
    {
        using P = KelControlPlaceObject2Layout;
        using S = KelEventActionSetLayout;
        using E = KelEventActionBlockLayout;
        const int32_t id = StoredGet<P, P::nCharacterID>(control);
        // An id of -1 stands for a placement that names no character; any other value must be a
        // slot index.
        if ((id != -1 && !Index(id)) || !Text(StoredGet<P, P::szName>(control))) return false;
        const uint32_t setAt = StoredGet<P, P::pActions>(control);
        if (setAt == 0) return true;
        const uint8_t* const set = Record<S>(setAt);
        if (set == nullptr) return false;
        const int32_t count = StoredGet<S, S::nEventActions>(set);
        const uint8_t* const actions = Array(StoredGet<S, S::aEventActions>(set), count, E::kStoredSize);
        if (actions == nullptr) return false;
        for (int32_t i = 0; i < count; ++i) {
            if (!Stream(StoredGet<E, E::aActionStream>(actions + uint32_t(i) * E::kStoredSize))) return false;
        }
        return true;
    }

    // Every written range lies in the image, touches no byte a walk reads and no other written range.
    bool WrittenBytesStandAlone()
    {
        std::vector<uint8_t> written(m_image.nSize, 0);
        for (const KelWrittenRange& range : m_written) {
            // Testing the range against the image first keeps the indexes below within m_reads and
            // written, and the sum in the loop from wrapping.
            if (m_image.Resolve(range.nOffset, range.nSize) == nullptr) return false;
            for (uint32_t i = range.nOffset; i < range.nOffset + range.nSize; ++i) {
                // Ranges of 4 bytes at 0x20 and 0x22 meet at 0x22, where the second finds the byte
                // taken.
                if (m_reads[i] != 0 || written[i] != 0) return false;
                written[i] = 1;
            }
        }
        return true;
    }

    const ELoadedBlock& m_image;
    const KelConstFile& m_constFile;
    std::vector<KelWrittenRange>& m_written;
    // Per image byte, how many records the walks read it in (to kSaturated).
    static constexpr uint16_t kSaturated = UINT16_MAX;
    std::vector<uint16_t> m_reads;
    // Points into the image at the big-endian slot table; null until Run has tested it.
    const uint8_t* m_slots = nullptr;
    int32_t m_nCharacters = 0;
};

}  // namespace

bool KelCheckMovieImage(const ELoadedBlock& image, const KelConstFile& constFile,
                        std::vector<KelWrittenRange>* pWritten)
{
    pWritten->clear();
    // A load address of 0 is required because the walks use stored pointers directly as offsets
    // from the image start, as Stream and Array do.
    if (image.pBytes == nullptr || image.uDefLoadAddr != 0) return false;
    const bool passed = MovieCheck(image, constFile, *pWritten).Run();
    // Ranges gathered before a failure are dropped, so a refused image leaves the list empty.
    if (!passed) pWritten->clear();
    return passed;
}
