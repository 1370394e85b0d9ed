/*
 * Lays out a whole movie image in one growing byte vector. The action listings of the movie are
 * joined and assembled first, then come the character records, the data they point to, and last
 * the main character's table with imports and exports. Records refer to each other by offset from
 * the start of the image, and 0 stands for nothing there. Streams are matched to their owners
 * purely by position, so ForEachStream and the record writers must visit them in the same order.
 */
#include "tools/KelMovieWriter/KelMovieWriter.h"

#include "common/base/core/ByteOrder.h"
#include "target/external/kel/source/Kel/KelConstFile.h"

#include <algorithm>
#include <bit>
#include <iterator>

namespace {

constexpr uint32_t kHeaderSize = 16;
constexpr uint32_t kTagSize = 8;

// Calls fn(listing) for every stream of the movie in the resolving walk's
// order: characters by index, a button's conditions, a timeline's frames,
// their controls and a placement's event actions.
template <class Fn>
void ForEachStream(const KelWriterMovie& movie, Fn fn)
{
    // Any change to this walk needs the same change in Button(), Timeline(), Control() and
    // Placement(), which take stream offsets in the same sequence. If one side visits an extra
    // stream, each later owner gets its neighbour's code.
    for (const KelWriterCharacter& character : movie.characters) {
        if (character.eType == KelCharacterType_Button) {
            for (const KelWriterCondition& condition : character.conditions) fn(condition.actions);
        }
        // Only these two types have their frames written by Character(), so frames filled in on
        // another type must not add streams here.
        if (character.eType != KelCharacterType_Sprite && character.eType != KelCharacterType_Animation) continue;
        for (const KelWriterFrame& frame : character.frames) {
            for (const KelWriterControl& control : frame) {
                const bool hasStream =
                    control.eType == KelControlType_DoAction || control.eType == KelControlType_DoInitAction;
                // An unset listing adds no stream, and Control() then takes none. A listing that
                // is set but empty still counts, and becomes a stream with just the End.
                if (hasStream && control.actions) fn(*control.actions);
                if (control.eType != KelControlType_PlaceObject2 || !control.eventActions) continue;
                for (const KelWriterEventAction& action : *control.eventActions) fn(action.actions);
            }
        }
    }
}

// Serves a single Run(): the stream position is not reset and the image is moved out at the end.
// Both the movie and the result are held by reference and must outlive it.
class MovieLayout {
public:
    MovieLayout(const KelWriterMovie& movie, KelWrittenMovie& written) : m_movie(movie), m_written(written) {}

    WriteStatus Run()
    {
        std::string listing;
        uint32_t count = 0;
        ForEachStream(m_movie, [&](const std::string& lines) {
            // The names only have to be unique, as the writers go by position. Two streams give
            // ".stream s0", its lines and End, then ".stream s1", its lines and End. The End is
            // added here, so the listings come without it.
            listing += ".stream s" + std::to_string(count++) + "\n" + lines + "\n End\n";
        });
        KelAssembly assembly;
        // Header() later writes over the start of this image, which is why kHeaderSize is passed
        // along. On failure the function leaves before anything is stored in the result.
        if (WriteStatus status = KelAssemble(listing, assembly, kHeaderSize); !status.Ok()) return status;
        m_image = std::move(assembly.image);
        // A movie without streams may assemble to less than a header. Growing to 16 bytes gives
        // Header() its room and keeps later records away from offset 0, which means "none".
        m_image.resize(std::max<size_t>(m_image.size(), kHeaderSize), 0);
        m_written.streams = assembly.streams;
        Header();

        const size_t n = m_movie.characters.size();
        // Entries start at 0, and a character with eType 0 stays that way: it gets no record but
        // keeps its number, so the indexes of the others hold.
        m_written.characters.assign(n, 0);
        for (size_t i = 0; i < n; ++i) {
            // The records are all reserved before the first is filled, so they lie together in
            // index order and the data they point to follows them.
            if (m_movie.characters[i].eType != 0) m_written.characters[i] = Reserve(KelCharacterLayout::kStoredSize);
        }
        for (size_t i = 0; i < n; ++i) {
            if (m_written.characters[i] != 0) Character(uint32_t(i), m_movie.characters[i], m_written.characters[i]);
        }
        Table();

        std::vector<uint8_t> constFile = std::move(assembly.constFile);
        // The constant file names the main character by its offset in the image, known only now
        // that the layout is done. Reading entry 0 relies on KelWriteMovie having refused an empty
        // movie.
        StoredSet<KelConstFileHeader, KelConstFileHeader::pMainCharacter>(constFile.data(), m_written.characters[0]);
        m_written.image = std::move(m_image);
        m_written.constFile = std::move(constFile);
        return WriteStatus::Success();
    }

private:
    // Offsets are 32 bits wide, as stored in the image.
    uint32_t Here() const { return uint32_t(m_image.size()); }
    // Pads to a word boundary, then appends zeroed bytes, so fields that are not set read as 0.
    // With 18 bytes in the image, Reserve(12) pads to 20, returns 20 and leaves the size at 32.
    // Growth can move the vector's memory, so callers keep the offset and not a pointer.
    uint32_t Reserve(size_t size)
    {
        while (m_image.size() % 4 != 0) m_image.push_back(0);
        const uint32_t at = Here();
        m_image.resize(m_image.size() + size, 0);
        return at;
    }
    // The pointer holds only until the image next grows; take it anew for each write.
    uint8_t* At(uint32_t offset) { return m_image.data() + offset; }
    // Appends a zero-terminated copy without aligning it: "ab" takes three bytes. The padding is
    // left to the next Reserve().
    uint32_t Text(const std::string& text)
    {
        const uint32_t at = Here();
        m_image.insert(m_image.end(), text.begin(), text.end());
        m_image.push_back(0);
        return at;
    }
    // Unset and empty differ: an unset text is stored as 0, an empty one as the offset of a single
    // zero byte.
    uint32_t Text(const std::optional<std::string>& text) { return text ? Text(*text) : 0; }
    uint32_t Words(const std::vector<uint32_t>& words)
    {
        // An empty list is stored as 0 and takes no room, so the count beside it is what tells a
        // reader how many entries there are.
        if (words.empty()) return 0;
        const uint32_t at = Reserve(words.size() * 4);
        for (size_t i = 0; i < words.size(); ++i) StoreBE32(At(at + uint32_t(i) * 4), words[i]);
        return at;
    }
    // The next stream in walk order.
    uint32_t NextStream() { return m_written.streams[m_nextStream++].offset; }

    void Header()
    {
        // A tag longer than eight bytes is cut; a shorter one leaves the remaining bytes as they
        // were.
        std::copy_n(m_movie.tag.begin(), std::min<size_t>(m_movie.tag.size(), kTagSize), m_image.begin());
        if (m_movie.version) {
            // The version follows the tag at bytes 8 and 9, as a colon and the digit character:
            // version '7' gives ":7". Without a version both bytes are left alone.
            m_image[kTagSize] = ':';
            m_image[kTagSize + 1] = uint8_t(*m_movie.version);
        }
    }

    // Takes the record's offset instead of a pointer because the value is often a call to Text()
    // or Words(), which grows the image. Arguments are evaluated before the body calls At(), so
    // the address is looked up after any move.
    template <class L, auto F>
    void Set(uint32_t record, StoredValue<L, F> value)
    {
        StoredSet<L, F>(At(record), value);
    }
    // The number of elements comes from the source array, so the stored field must have at least
    // that many.
    template <class L, auto F, class T>
    void SetArray(uint32_t record, const T& values)
    {
        for (uint32_t i = 0; i < std::size(values); ++i) StoredSetAt<L, F>(At(record), i, values[i]);
    }
    void Matrix(uint32_t at, const KelMatrix& m)
    {
        using L = KelMatrixLayout;
        Set<L, L::a>(at, m.a);
        Set<L, L::b>(at, m.b);
        Set<L, L::c>(at, m.c);
        Set<L, L::d>(at, m.d);
        Set<L, L::tx>(at, m.tx);
        Set<L, L::ty>(at, m.ty);
    }
    void CXForm(uint32_t at, const KelCXForm& form)
    {
        SetArray<KelCXFormLayout, KelCXFormLayout::scale>(at, form.scale);
        SetArray<KelCXFormLayout, KelCXFormLayout::translate>(at, form.translate);
    }

    // Fills a record that Run() has already reserved. Whatever the type needs beyond its fixed
    // fields is appended to the end of the image.
    void Character(uint32_t index, const KelWriterCharacter& c, uint32_t at)
    {
        // Index 0 is the main character, and its record is written as an animation because Table()
        // later fills the animation fields in it.
        const uint32_t type = index == 0 ? uint32_t(KelCharacterType_Animation) : c.eType;
        Set<KelCharacterLayout, KelCharacterLayout::eType>(at, type);
        Set<KelCharacterLayout, KelCharacterLayout::pParentAnim>(at, kKelStoredParentAnim);
        switch (type) {
            case KelCharacterType_Shape:
                SetArray<KelCharacterShapeLayout, KelCharacterShapeLayout::rBounds>(at, c.rBounds);
                Set<KelCharacterShapeLayout, KelCharacterShapeLayout::zID>(at, index);
                break;
            case KelCharacterType_Sound:
            case KelCharacterType_Bitmap:
                // Bitmaps go through the sound layout as well, which holds only while both types
                // keep zID in the same place.
                Set<KelCharacterSoundLayout, KelCharacterSoundLayout::zID>(at, index);
                break;
            case KelCharacterType_Text:
                TextField(c, at);
                break;
            case KelCharacterType_Font: {
                using F = KelCharacterFontLayout;
                Set<F, F::szName>(at, Text(c.name));
                Set<F, F::nGlyphs>(at, int32_t(c.glyphs.size()));
                // The glyph values are stored as the caller gave them; they are not turned into
                // offsets.
                Set<F, F::apGlyphs>(at, Words(std::vector<uint32_t>(c.glyphs.begin(), c.glyphs.end())));
                break;
            }
            case KelCharacterType_Button:
                Button(c, at);
                break;
            case KelCharacterType_Sprite:
            case KelCharacterType_Animation:
                // The timeline sits inside the character record, so Timeline() gets the offset of
                // that part and can serve sprites and animations alike.
                Timeline(c, at + kKelCharacterMovieOffset);
                break;
            case KelCharacterType_Morph:
                // Both fields receive the character numbers as given, not image offsets, although
                // the layout names them as pointers.
                Set<KelCharacterMorphLayout, KelCharacterMorphLayout::pStartCharacter>(at, uint32_t(c.nStart));
                Set<KelCharacterMorphLayout, KelCharacterMorphLayout::pEndCharacter>(at, uint32_t(c.nEnd));
                break;
            case KelCharacterType_StaticText:
                StaticText(c, at);
                break;
            // Other types keep just the two common fields; the rest of the record stays zero.
            default:
                break;
        }
    }

    void TextField(const KelWriterCharacter& c, uint32_t at)
    {
        using T = KelCharacterTextLayout;
        SetArray<T, T::rBounds>(at, c.rBounds);
        Set<T, T::nFontID>(at, c.nFontID);
        Set<T, T::eAlignment>(at, c.eAlignment);
        Set<T, T::nColour>(at, c.nColour);
        Set<T, T::fFontHeight>(at, c.fFontHeight);
        Set<T, T::bReadOnly>(at, c.bReadOnly);
        Set<T, T::bMultiLine>(at, c.bMultiLine);
        Set<T, T::bWordWrap>(at, c.bWordWrap);
        Set<T, T::szInitialText>(at, Text(c.initialText));
        Set<T, T::szVariable>(at, Text(c.variable));
    }

    void Button(const KelWriterCharacter& c, uint32_t at)
    {
        using B = KelCharacterButtonLayout;
        using R = KelCharacterButtonRecordLayout;
        using C = KelActionConditionBlockLayout;
        Set<B, B::bIsMenu>(at, c.bIsMenu);
        SetArray<B, B::mHitTestBoundingRect>(at, c.rBounds);
        Set<B, B::mHitTestTriangles>(at, c.nHitTestTriangles);
        // The list is flat with two floats to a vertex: six floats make three vertices, while the
        // table below still holds all six words.
        Set<B, B::mHitTestVertexCount>(at, int32_t(c.hitTestVertices.size() / 2));
        std::vector<uint32_t> vertexWords;
        // Takes the bits of the float, not its rounded value: 1.0f becomes 0x3F800000.
        for (const float v : c.hitTestVertices) vertexWords.push_back(std::bit_cast<uint32_t>(v));
        Set<B, B::mHitTestVertexTable>(at, Words(vertexWords));
        if (!c.hitTestIndices.empty()) {
            // Indices take two bytes each, so three of them fill six bytes and the next Reserve()
            // pads by two. Values are cut to 16 bits. The triangle count above is the caller's own
            // and is not derived from this list.
            const uint32_t indices = Reserve(c.hitTestIndices.size() * 2);
            for (size_t i = 0; i < c.hitTestIndices.size(); ++i) {
                StoreBE16(At(indices + uint32_t(i) * 2), uint16_t(c.hitTestIndices[i]));
            }
            Set<B, B::mHitTestIndexTable>(at, indices);
        }
        Set<B, B::nButtonRecords>(at, int32_t(c.buttonRecords.size()));
        if (!c.buttonRecords.empty()) {
            // The whole array is reserved in one block, since a reader steps through it by
            // kStoredSize from a single offset.
            const uint32_t records = Reserve(c.buttonRecords.size() * R::kStoredSize);
            for (size_t i = 0; i < c.buttonRecords.size(); ++i) {
                const KelWriterButtonRecord& record = c.buttonRecords[i];
                const uint32_t r = records + uint32_t(i) * R::kStoredSize;
                Set<R, R::eStates>(r, record.eStates);
                // A character number as given, not the offset of that character's record.
                Set<R, R::pCharacter>(r, uint32_t(record.nCharacter));
                Set<R, R::nLayer>(r, record.nLayer);
                // The matrix and colour transform are embedded in the record, so they are written
                // at the field's own offset within it.
                Matrix(r + kStoredFieldOf<R, R::matrix>.offset, record.matrix);
                CXForm(r + kStoredFieldOf<R, R::cxform>.offset, record.cxform);
            }
            Set<B, B::aButtonRecords>(at, records);
        }
        Set<B, B::nActionConditions>(at, int32_t(c.conditions.size()));
        if (!c.conditions.empty()) {
            const uint32_t conditions = Reserve(c.conditions.size() * C::kStoredSize);
            for (size_t i = 0; i < c.conditions.size(); ++i) {
                const uint32_t r = conditions + uint32_t(i) * C::kStoredSize;
                Set<C, C::nConditions>(r, c.conditions[i].nConditions);
                // Conditions are taken in the order ForEachStream listed them; reordering this
                // loop would swap their code.
                Set<C, C::aActionStream>(r, NextStream());
            }
            Set<B, B::aActionConditions>(at, conditions);
        }
        if (c.buttonSounds) {
            // Four words, written only when the caller supplied sounds; otherwise the pointer
            // stays 0.
            const uint32_t sounds = Reserve(KelCharacterButtonSoundLayout::kStoredSize);
            for (uint32_t i = 0; i < 4; ++i) StoreBE32(At(sounds + 4 * i), uint32_t((*c.buttonSounds)[i]));
            Set<B, B::pButtonSound>(at, sounds);
        }
    }

    void StaticText(const KelWriterCharacter& c, uint32_t at)
    {
        using T = KelCharacterStaticTextLayout;
        using R = KelCharacterStaticTextRecordsLayout;
        SetArray<T, T::rBounds>(at, c.rBounds);
        Matrix(at + kStoredFieldOf<T, T::matrix>.offset, c.matrix);
        Set<T, T::nFontRecords>(at, int32_t(c.staticRecords.size()));
        if (c.staticRecords.empty()) return;
        // The records form one block, and the glyph arrays of the individual records follow it.
        const uint32_t records = Reserve(c.staticRecords.size() * R::kStoredSize);
        Set<T, T::aRecords>(at, records);
        for (size_t i = 0; i < c.staticRecords.size(); ++i) {
            const KelWriterStaticTextRecord& record = c.staticRecords[i];
            const uint32_t r = records + uint32_t(i) * R::kStoredSize;
            Set<R, R::nFontID>(r, record.nFontID);
            CXForm(r + kStoredFieldOf<R, R::cxform>.offset, record.cxform);
            Set<R, R::fXOffset>(r, record.fXOffset);
            Set<R, R::fYOffset>(r, record.fYOffset);
            Set<R, R::fScale>(r, record.fScale);
            Set<R, R::nGlyphs>(r, int32_t(record.glyphs.size()));
            // The glyph pointer stays 0 next to a count of 0.
            if (record.glyphs.empty()) continue;
            const uint32_t glyphs = Reserve(record.glyphs.size() * KelCharacterGlyphEntryLayout::kStoredSize);
            for (size_t g = 0; g < record.glyphs.size(); ++g) {
                const uint32_t e = glyphs + uint32_t(g) * KelCharacterGlyphEntryLayout::kStoredSize;
                // Each glyph is a pair: element 0 is the index, element 1 the advance.
                Set<KelCharacterGlyphEntryLayout, KelCharacterGlyphEntryLayout::nIndex>(e, record.glyphs[g][0]);
                Set<KelCharacterGlyphEntryLayout, KelCharacterGlyphEntryLayout::nAdvance>(e, record.glyphs[g][1]);
            }
            Set<R, R::aGlyphs>(r, glyphs);
        }
    }

    void Timeline(const KelWriterCharacter& c, uint32_t movie)
    {
        using M = KelMovieLayout;
        using F = KelFrameLayout;
        Set<M, M::nFrames>(movie, int32_t(c.frames.size()));
        if (c.frames.empty()) return;
        // The frame array is reserved before the first control is written, because controls append
        // to the image and would otherwise fall between the frames.
        const uint32_t frames = Reserve(c.frames.size() * F::kStoredSize);
        Set<M, M::aFrames>(movie, frames);
        for (size_t f = 0; f < c.frames.size(); ++f) {
            const KelWriterFrame& frame = c.frames[f];
            const uint32_t frameAt = frames + uint32_t(f) * F::kStoredSize;
            Set<F, F::nControls>(frameAt, int32_t(frame.size()));
            std::vector<uint32_t> controls;
            // Control() appends each record and returns its offset. The offsets are gathered first
            // and written as one table after the controls, so a frame with two controls gets a
            // table of two words.
            for (const KelWriterControl& control : frame) controls.push_back(Control(control));
            Set<F, F::apControls>(frameAt, Words(controls));
        }
    }

    uint32_t Control(const KelWriterControl& c)
    {
        // One stored size serves all control types, so the type need not be known to reserve the
        // record.
        const uint32_t at = Reserve(KelControlLayout::kStoredSize);
        Set<KelControlLayout, KelControlLayout::eType>(at, c.eType);
        switch (c.eType) {
            case KelControlType_DoAction:
                // The test must match the one in ForEachStream: an unset listing has no stream, so
                // taking one here would shift all that follow. The stored offset then stays 0.
                if (c.actions) {
                    Set<KelControlDoActionLayout, KelControlDoActionLayout::aActionStream>(at, NextStream());
                }
                break;
            case KelControlType_DoInitAction:
                Set<KelControlInitActionLayout, KelControlInitActionLayout::nSpriteID>(at, c.nValue);
                if (c.actions) {
                    Set<KelControlInitActionLayout, KelControlInitActionLayout::aActionStream>(at, NextStream());
                }
                break;
            case KelControlType_FrameLabel:
                Set<KelControlFrameLabelLayout, KelControlFrameLabelLayout::szLabel>(at, Text(c.text));
                break;
            case KelControlType_PlaceObject2:
                Placement(c, at);
                break;
            // Types without a case of their own are stored as the type and one value word.
            default:
                Set<KelControlWordLayout, KelControlWordLayout::nValue>(at, c.nValue);
                break;
        }
        return at;
    }

    void Placement(const KelWriterControl& c, uint32_t at)
    {
        using P = KelControlPlaceObject2Layout;
        using S = KelEventActionSetLayout;
        using E = KelEventActionBlockLayout;
        // The fields below are written whatever eFlags says; the flags are stored as the caller
        // set them and are not derived from the contents.
        Set<P, P::eFlags>(at, c.eFlags);
        Set<P, P::nDepth>(at, c.nDepth);
        Set<P, P::nCharacterID>(at, c.nCharacterID);
        Matrix(at + kStoredFieldOf<P, P::matrix>.offset, c.matrix);
        SetArray<P, P::ncxform>(at, c.ncxform);
        Set<P, P::fRatio>(at, c.fRatio);
        Set<P, P::szName>(at, Text(c.text));
        Set<P, P::nClipDepth>(at, c.nClipDepth);
        // Three cases differ in the image: no event actions leave pActions at 0, an empty list
        // gives a set with count 0 and no array, and a filled list gives both.
        if (!c.eventActions) return;
        const uint32_t set = Reserve(S::kStoredSize);
        Set<P, P::pActions>(at, set);
        Set<S, S::nEventActions>(set, int32_t(c.eventActions->size()));
        if (c.eventActions->empty()) return;
        const uint32_t actions = Reserve(c.eventActions->size() * E::kStoredSize);
        Set<S, S::aEventActions>(set, actions);
        for (size_t i = 0; i < c.eventActions->size(); ++i) {
            const uint32_t e = actions + uint32_t(i) * E::kStoredSize;
            Set<E, E::nTriggers>(e, (*c.eventActions)[i].nTriggers);
            Set<E, E::nKeyCode>(e, (*c.eventActions)[i].nKeyCode);
            // One stream for each event action, in list order as in ForEachStream.
            Set<E, E::aActionStream>(e, NextStream());
        }
    }

    // The main character's table, imports and exports.
    void Table()
    {
        using A = KelCharacterAnimationLayout;
        const uint32_t main = m_written.characters[0];
        Set<A, A::nCharacters>(main, int32_t(m_written.characters.size()));
        // The position in this table is the character's number and the word is its record's
        // offset, with 0 for a number that has no character.
        Set<A, A::apCharacters>(main, Words(m_written.characters));
        Set<A, A::nWidth>(main, m_movie.nWidth);
        Set<A, A::nHeight>(main, m_movie.nHeight);
        Set<A, A::nMillisecondsPerFrame>(main, m_movie.nMillisecondsPerFrame);
        Set<A, A::nImports>(main, int32_t(m_movie.imports.size()));
        if (!m_movie.imports.empty()) {
            // The import records are reserved as a block before the loop, since Text() appends the
            // file and name strings behind them.
            const uint32_t imports = Reserve(m_movie.imports.size() * KelImportLayout::kStoredSize);
            Set<A, A::aImports>(main, imports);
            for (size_t i = 0; i < m_movie.imports.size(); ++i) {
                const uint32_t r = imports + uint32_t(i) * KelImportLayout::kStoredSize;
                const KelWriterImport& entry = m_movie.imports[i];
                Set<KelImportLayout, KelImportLayout::szFile>(r, Text(entry.file));
                Set<KelImportLayout, KelImportLayout::szName>(r, Text(entry.name));
                Set<KelImportLayout, KelImportLayout::nID>(r, entry.nID);
            }
        }
        Set<A, A::nExports>(main, int32_t(m_movie.exports.size()));
        if (!m_movie.exports.empty()) {
            const uint32_t exports = Reserve(m_movie.exports.size() * KelExportLayout::kStoredSize);
            Set<A, A::aExports>(main, exports);
            for (size_t i = 0; i < m_movie.exports.size(); ++i) {
                const uint32_t r = exports + uint32_t(i) * KelExportLayout::kStoredSize;
                Set<KelExportLayout, KelExportLayout::szName>(r, Text(m_movie.exports[i].name));
                Set<KelExportLayout, KelExportLayout::nID>(r, m_movie.exports[i].nID);
            }
        }
        // The image ends on a word boundary.
        Reserve(0);
    }

    const KelWriterMovie& m_movie;
    KelWrittenMovie& m_written;
    std::vector<uint8_t> m_image;
    // Index of the next stream to hand out. By the end of Run() it should equal the number of
    // streams ForEachStream visited.
    size_t m_nextStream = 0;
};

}  // namespace

// The listing holds the stream's lines without the closing End, which Run() adds.
KelWriterControl KelWriterControl::DoAction(std::string listing)
{
    KelWriterControl control;
    control.eType = KelControlType_DoAction;
    control.actions = std::move(listing);
    return control;
}

KelWriterControl KelWriterControl::Label(std::string label)
{
    KelWriterControl control;
    control.eType = KelControlType_FrameLabel;
    control.text = std::move(label);
    return control;
}

KelWriterControl KelWriterControl::InitAction(int32_t sprite, std::string listing)
{
    KelWriterControl control;
    control.eType = KelControlType_DoInitAction;
    // The sprite's number travels in the general value field; Control() stores it as nSpriteID for
    // this type.
    control.nValue = sprite;
    control.actions = std::move(listing);
    return control;
}

KelWriterControl KelWriterControl::Place(int32_t depth, int32_t character)
{
    KelWriterControl control;
    control.eType = KelControlType_PlaceObject2;
    // Only the character and matrix flags are set. A name, ratio or clip depth filled in
    // afterwards is written by Placement() but does not change eFlags.
    control.eFlags = KelPlaceObjectFlag_Character | KelPlaceObjectFlag_Matrix;
    control.nDepth = depth;
    control.nCharacterID = character;
    return control;
}

KelWriterCharacter KelWriterCharacter::Of(KelCharacterType type)
{
    KelWriterCharacter character;
    character.eType = type;
    return character;
}

WriteStatus KelWriteMovie(const KelWriterMovie& movie, KelWrittenMovie& written)
{
    // Run() and Table() read entry 0 without a check of their own.
    if (movie.characters.empty()) return WriteStatus::Failure("a movie needs its main character");
    // The version is a digit character, so '7' passes and the number 7 does not.
    if (movie.version && (*movie.version < '0' || *movie.version > '9')) {
        return WriteStatus::Failure("the version is one digit");
    }
    // Clears what an earlier call left. This comes after the checks, so a refused movie leaves the
    // result untouched, while a listing that fails to assemble leaves it empty.
    written = KelWrittenMovie();
    return MovieLayout(movie, written).Run();
}
