/*
 * Records tables, rows, blobs, texts and pointers as they are added, and turns them into the bytes
 * of one archive entry in Build. The adding calls hand out symbolic places only; no offset exists
 * until Build creates a Layout and runs its Plan, which orders the tables and rows and places
 * everything. The images are then made from that plan, the recorded pointers are written into the
 * main image, and the slots noted along the way become fix-up words. A bad argument caught while
 * adding is remembered and reported by Build, which is const and can be called again.
 */
#include "tools/QuickdataImageBuilder.h"

#include "common/base/core/ByteStream.h"

#include <algorithm>
#include <numeric>

namespace {

// Low bits 01 mark a run word, the one pattern that the single-word forms (00, 10, 11) leave free.
constexpr uint32_t kRunTag = 1;
// A run word keeps its count in the 30 bits above the tag.
constexpr uint32_t kLongestRun = 0x3FFFFFFF;

// Rounds up to a multiple of 4: 13 gives 16, and 16 stays 16.
uint32_t Align4(uint64_t n)
{
    return uint32_t((n + 3) & ~uint64_t(3));
}

// Texts are stored NUL-terminated, so a NUL inside one would cut it short for a reader.
bool HoldsNul(const std::string& text)
{
    return text.find('\0') != std::string::npos;
}

// One image's bytes and the offsets of its non-null pointer slots.
struct ImageBytes {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> slots;

    // Slots are noted in the order written, and one offset can be noted twice. Build drops those
    // that end up null and EncodeFixupWords merges the repeats, so callers need not care about
    // either.
    void PutSlot(uint32_t offset, uint32_t value)
    {
        StoreBE32(bytes.data() + offset, value);
        if (value != 0) slots.push_back(offset);
    }
};

}  // namespace

// Sorting and removing repeats first is what lets the loop find runs by comparing neighbours.
// Slots 8, 12 and 16 become the single word 11 (8 plus tag 3). Slots 8, 12, 16 and 20 become 17 (4
// << 2 | 1) followed by 8. A lone slot at 6 is unaligned, so its low bits cannot carry a tag, and
// it becomes 5 followed by 6.
std::vector<uint32_t> EncodeFixupWords(std::vector<uint32_t> slots)
{
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    std::vector<uint32_t> words;
    for (size_t i = 0; i < slots.size();) {
        size_t n = 1;
        while (i + n < slots.size() && n < kLongestRun && slots[i + n] == slots[i] + 4 * n) ++n;
        const uint32_t first = slots[i];
        if (first % 4 == 0 && n <= 3) {
            // The tag bits 00, 10 and 11 name 1, 2 and 3 slots from first.
            words.push_back(n == 1 ? first : first + uint32_t(n));
        } else {
            words.push_back(uint32_t(n) << 2 | kRunTag);
            words.push_back(first);
        }
        i += n;
    }
    return words;
}

// Where everything of the entry lies, computed once from the builder's input.
class QuickdataImageBuilder::Layout {
public:
    // Keeps a reference to the builder, which must outlive the layout and stay unchanged between
    // Plan and the calls that produce bytes.
    explicit Layout(const QuickdataImageBuilder& b) : m_b(b) {}

    // Must succeed, and run only once, before the other public methods are used: they read the
    // offsets set here, and the chunk and string offsets are appended without clearing.
    WriteStatus Plan()
    {
        m_tableOrder.resize(m_b.m_tables.size());
        std::iota(m_tableOrder.begin(), m_tableOrder.end(), 0u);
        std::sort(m_tableOrder.begin(), m_tableOrder.end(),
                  [this](uint32_t a, uint32_t c) { return m_b.m_tables[a].name < m_b.m_tables[c].name; });
        // After sorting, equal names are neighbours, so comparing each table with the one before
        // it finds every duplicate.
        for (size_t i = 1; i < m_tableOrder.size(); ++i) {
            const std::string& name = m_b.m_tables[m_tableOrder[i]].name;
            if (name == m_b.m_tables[m_tableOrder[i - 1]].name) return WriteStatus::Failure("two tables named " + QuotedText(name));
        }
        // Indexed by table number as AddTable returned it, not by sorted position; the same holds
        // for the per-table offset lists.
        m_rowOrder.resize(m_b.m_tables.size());
        for (uint32_t t : m_tableOrder) {
            if (WriteStatus status = OrderRows(t); !status.Ok()) return status;
        }
        PlaceMain();
        // Language images are addressed as if they followed the main image in memory, at the next
        // multiple of 4. Each language uses this same start, so a localised-text pointer in the
        // main image holds one value whichever language is meant.
        m_languageAt = Align4(m_mainSize);
        return WriteStatus::Success();
    }

    // Address indexes its lists without a check, so this has to be asked first. Only the index is
    // tested, not the offset; Null and Absolute refer to no item and pass.
    bool Names(const QuickdataRef& ref) const
    {
        switch (ref.kind) {
        case QuickdataRef::Kind::Row: return ref.index < m_rowAt.size();
        case QuickdataRef::Kind::Chunk: return ref.index < m_chunkAt.size();
        case QuickdataRef::Kind::String: return ref.index < m_stringAt.size();
        case QuickdataRef::Kind::LocSlot: return ref.index < m_b.m_nLocTexts;
        default: return true;
        }
    }

    // With load address 0x80400000, a row placed at 0x60 and an offset of 8 give 0x80400068. An
    // Absolute value gets no base added, yet PutSlot still lists its slot for fix-up when the
    // value is not 0.
    uint32_t Address(const QuickdataRef& ref) const
    {
        const uint32_t a = m_b.m_uDefLoadAddr;
        switch (ref.kind) {
        case QuickdataRef::Kind::Null: return 0;
        case QuickdataRef::Kind::Absolute: return ref.offset;
        case QuickdataRef::Kind::Row: return a + m_rowAt[ref.index] + ref.offset;
        case QuickdataRef::Kind::Chunk: return a + m_chunkAt[ref.index] + ref.offset;
        case QuickdataRef::Kind::String: return a + m_stringAt[ref.index] + ref.offset;
        case QuickdataRef::Kind::LocSlot: return a + m_languageAt + 4 * ref.index + ref.offset;
        }
        return 0;
    }

    // The main-image offset of a place inside a row or a blob, when a 4-byte
    // slot fits there.
    bool SlotOffset(const QuickdataRef& place, uint32_t* pOffset) const
    {
        uint64_t size = 0;
        uint32_t at = 0;
        if (place.kind == QuickdataRef::Kind::Row && place.index < m_rowAt.size()) {
            size = m_b.m_rows[place.index].bytes.size();
            at = m_rowAt[place.index];
        } else if (place.kind == QuickdataRef::Kind::Chunk && place.index < m_chunkAt.size()) {
            size = m_b.m_chunks[place.index].size();
            at = m_chunkAt[place.index];
        } else {
            return false;
        }
        // Added in 64 bits so that an offset near the 32-bit limit cannot wrap and pass. In a
        // 12-byte blob the last offset accepted is 8.
        if (uint64_t(place.offset) + 4 > size) return false;
        *pOffset = at + place.offset;
        return true;
    }

    ImageBytes Main() const
    {
        ImageBytes image;
        // Zero filling settles the padding between parts and the pointer fields nobody sets, which
        // therefore read as null.
        image.bytes.assign(m_mainSize, 0);
        PutHeader(image);
        for (size_t i = 0; i < m_tableOrder.size(); ++i) PutTable(image, uint32_t(i));
        for (size_t r = 0; r < m_b.m_rows.size(); ++r) {
            std::copy(m_b.m_rows[r].bytes.begin(), m_b.m_rows[r].bytes.end(), image.bytes.begin() + m_rowAt[r]);
        }
        for (size_t c = 0; c < m_b.m_chunks.size(); ++c) {
            std::copy(m_b.m_chunks[c].begin(), m_b.m_chunks[c].end(), image.bytes.begin() + m_chunkAt[c]);
        }
        for (const auto& [offset, text] : m_texts) {
            std::copy(text.begin(), text.end(), image.bytes.begin() + offset);
        }
        return image;
    }

    // Writes the texts behind a reserved slot array first, then fills the slots once the text
    // offsets are known. With two keys the array takes 8 bytes, so "Hi" for key 0 lies at 8 and
    // takes 6 bytes with its terminator, and the text of key 1 starts at 14.
    ImageBytes Language(uint32_t language) const
    {
        EByteWriter w;
        w.PutZeros(4 * size_t(m_b.m_nLocTexts));
        std::vector<uint32_t> textAt(m_b.m_nLocTexts, 0);
        for (uint32_t key = 0; key < m_b.m_nLocTexts; ++key) {
            const auto found = m_b.m_locTexts.find({language, key});
            // A key set to an empty text is found here and gets a slot pointing at a lone
            // terminator; only a key never set in this language stays null.
            if (found == m_b.m_locTexts.end()) continue;
            textAt[key] = uint32_t(w.Tell());
            for (char16_t unit : found->second) w.PutBE16(unit);
            w.PutBE16(0);
        }
        ImageBytes image{w.Take(), {}};
        for (uint32_t key = 0; key < m_b.m_nLocTexts; ++key) {
            const uint32_t at = textAt[key];
            // Offset 0 can stand for "no text" because the slot array occupies the start of the
            // image whenever there is a key.
            image.PutSlot(4 * key, at == 0 ? 0 : m_b.m_uDefLoadAddr + m_languageAt + at);
        }
        return image;
    }

    uint32_t MainSize() const { return m_mainSize; }
    uint32_t LanguageAt() const { return m_languageAt; }

private:
    // Unnamed rows keep the order in which they were added. Named rows are sorted by name, and two
    // equal names fail, including two empty ones.
    WriteStatus OrderRows(uint32_t t)
    {
        const Table& table = m_b.m_tables[t];
        std::vector<uint32_t>& rows = m_rowOrder[t];
        rows = table.rows;
        if (!table.bNamedRows) return WriteStatus::Success();
        std::stable_sort(rows.begin(), rows.end(),
                         [this](uint32_t a, uint32_t c) { return m_b.m_rows[a].name < m_b.m_rows[c].name; });
        for (size_t i = 1; i < rows.size(); ++i) {
            if (m_b.m_rows[rows[i]].name == m_b.m_rows[rows[i - 1]].name) {
                return WriteStatus::Failure("table " + QuotedText(table.name) + " has two rows named " +
                                            QuotedText(m_b.m_rows[rows[i]].name));
            }
        }
        return WriteStatus::Success();
    }

    // Walks one running offset through the image in its stored order. The sizes come from the same
    // ordered lists that PutTable uses later, so both must follow the same rules about which
    // tables have rows and names.
    void PlaceMain()
    {
        // The record offset one past the last table is where the free space after the table
        // records begins.
        uint64_t at = QuickdataLayout::TableRecordOffset(m_tableOrder.size());
        m_rowAt.assign(m_b.m_rows.size(), 0);
        m_dataAt.assign(m_b.m_tables.size(), 0);
        m_namesAt.assign(m_b.m_tables.size(), 0);
        for (uint32_t t : m_tableOrder) {
            // A table without rows takes no space; its data offset stays 0 and PutTable writes a
            // null pointer for it.
            if (m_rowOrder[t].empty()) continue;
            // Only the start of the table's rows is aligned here; the rows then follow each other
            // at the stride.
            at = m_dataAt[t] = Align4(at);
            const uint32_t stride = QuickdataLayout::RowStride(m_b.m_tables[t].rowSize);
            for (uint32_t r : m_rowOrder[t]) {
                m_rowAt[r] = uint32_t(at);
                at += stride;
            }
        }
        for (uint32_t t : m_tableOrder) {
            if (m_rowOrder[t].empty() || !m_b.m_tables[t].bNamedRows) continue;
            at = m_namesAt[t] = Align4(at);
            at += 4 * uint64_t(m_rowOrder[t].size());
        }
        for (const std::vector<uint8_t>& chunk : m_b.m_chunks) {
            at = Align4(at);
            m_chunkAt.push_back(uint32_t(at));
            at += chunk.size();
        }
        // Appends a text and its terminator at the running offset without alignment and returns
        // where it went. The order of the calls below is therefore the order of the texts in the
        // image.
        const auto putText = [&](const std::string& text) {
            const uint32_t offset = uint32_t(at);
            m_texts.emplace_back(offset, std::vector<uint8_t>(text.begin(), text.end()));
            m_texts.back().second.push_back(0);
            at += text.size() + 1;
            return offset;
        };
        // 0 means no image name; it cannot be a real text offset, as the header lies there.
        m_imageNameAt = m_b.m_imageName.empty() ? 0 : putText(m_b.m_imageName);
        m_tableNameAt.assign(m_b.m_tables.size(), 0);
        for (uint32_t t : m_tableOrder) m_tableNameAt[t] = putText(m_b.m_tables[t].name);
        m_rowNameAt.assign(m_b.m_rows.size(), 0);
        for (uint32_t t : m_tableOrder) {
            if (!m_b.m_tables[t].bNamedRows) continue;
            for (uint32_t r : m_rowOrder[t]) m_rowNameAt[r] = putText(m_b.m_rows[r].name);
        }
        for (const std::string& text : m_b.m_strings) m_stringAt.push_back(putText(text));
        m_mainSize = uint32_t(at);
    }

    void PutHeader(ImageBytes& image) const
    {
        // The record is copied in before its pointer slot is written; the other way round the copy
        // would overwrite the slot.
        TStoredRecord<QD_IMAGE> header;
        header.Set<QD_IMAGE::uNumTables>(uint32_t(m_tableOrder.size()));
        std::copy_n(header.Bytes(), QD_IMAGE::kStoredSize, image.bytes.begin());
        const uint32_t a = m_b.m_uDefLoadAddr;
        image.PutSlot(kStoredFieldOf<QD_IMAGE, QD_IMAGE::pName>.offset, m_imageNameAt ? a + m_imageNameAt : 0);
    }

    // Takes the position in sorted order, which fixes where the record goes, and looks up the
    // table number from it for everything else.
    void PutTable(ImageBytes& image, uint32_t position) const
    {
        using T = ERQTableLayout;
        const uint32_t t = m_tableOrder[position];
        const Table& table = m_b.m_tables[t];
        const std::vector<uint32_t>& rows = m_rowOrder[t];
        const uint32_t record = uint32_t(QuickdataLayout::TableRecordOffset(position));
        const uint32_t a = m_b.m_uDefLoadAddr;
        TStoredRecord<T> stored;
        stored.Set<T::uNumRows>(uint32_t(rows.size()));
        stored.Set<T::uRowSize>(table.rowSize);
        std::copy_n(stored.Bytes(), T::kStoredSize, image.bytes.begin() + record);
        const bool bNames = table.bNamedRows && !rows.empty();
        image.PutSlot(record + kStoredFieldOf<T, T::pName>.offset, a + m_tableNameAt[t]);
        image.PutSlot(record + kStoredFieldOf<T, T::pData>.offset, rows.empty() ? 0 : a + m_dataAt[t]);
        image.PutSlot(record + kStoredFieldOf<T, T::ppRowNames>.offset, bNames ? a + m_namesAt[t] : 0);
        if (!bNames) return;
        // Entry i names row i of the stored data, because both follow the same m_rowOrder list.
        for (size_t i = 0; i < rows.size(); ++i) {
            image.PutSlot(m_namesAt[t] + 4 * uint32_t(i), a + m_rowNameAt[rows[i]]);
        }
    }

    const QuickdataImageBuilder& m_b;
    std::vector<uint32_t> m_tableOrder;
    std::vector<std::vector<uint32_t>> m_rowOrder;  // by table number
    std::vector<uint32_t> m_rowAt;
    std::vector<uint32_t> m_dataAt;
    std::vector<uint32_t> m_namesAt;
    std::vector<uint32_t> m_chunkAt;
    std::vector<uint32_t> m_stringAt;
    std::vector<uint32_t> m_tableNameAt;
    std::vector<uint32_t> m_rowNameAt;
    uint32_t m_imageNameAt = 0;
    // Offset and bytes of each text, terminator included, kept by PlaceMain for Main to copy.
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> m_texts;
    uint32_t m_mainSize = 0;
    uint32_t m_languageAt = 0;
};

// Keeps the first message only, since later ones may just follow from it. The adding calls carry
// on, and Build refuses to produce an entry.
void QuickdataImageBuilder::Fail(const std::string& message)
{
    if (m_error.empty()) m_error = message;
}

// Guards the typed AddRow: the raw one copies the table's row size from the pointer, so a smaller
// record would be read past its end.
bool QuickdataImageBuilder::CheckRowSize(uint32_t table, uint32_t rowSize)
{
    if (table >= m_tables.size()) {
        Fail("no table number " + std::to_string(table));
        return false;
    }
    if (m_tables[table].rowSize != rowSize) {
        Fail("table " + QuotedText(m_tables[table].name) + " holds rows of another size");
        return false;
    }
    return true;
}

// The returned number is the index in order of adding and stays valid, as tables are only
// appended. Duplicate names are found later, in Plan.
uint32_t QuickdataImageBuilder::AddTable(const std::string& name, uint32_t rowSize, bool bNamedRows)
{
    if (HoldsNul(name)) Fail("a table name holds a NUL");
    m_tables.push_back(Table{name, rowSize, bNamedRows, {}});
    return uint32_t(m_tables.size() - 1);
}

// The returned index counts rows across all tables: after two rows in table 0, the first row of
// table 1 has index 2. An unknown table gives a Null place.
QuickdataRef QuickdataImageBuilder::AddRow(uint32_t table, const std::string& name, const uint8_t* pBytes)
{
    if (table >= m_tables.size()) {
        Fail("no table number " + std::to_string(table));
        return {};
    }
    Table& t = m_tables[table];
    if (t.bNamedRows && HoldsNul(name)) Fail("a row name of table " + QuotedText(t.name) + " holds a NUL");
    Row row{table, t.bNamedRows ? name : std::string(), {}};
    // A row size of 0 still steps one byte, which stays zero.
    row.bytes.assign(QuickdataLayout::RowStride(t.rowSize), 0);
    // A null pBytes leaves the row all zero.
    if (pBytes) std::copy_n(pBytes, t.rowSize, row.bytes.begin());
    m_rows.push_back(std::move(row));
    t.rows.push_back(uint32_t(m_rows.size() - 1));
    return {QuickdataRef::Kind::Row, uint32_t(m_rows.size() - 1), 0};
}

// Equal texts are not merged; each call gets its own copy and its own place.
QuickdataRef QuickdataImageBuilder::AddString(const std::string& text)
{
    if (HoldsNul(text)) Fail("a string holds a NUL");
    m_strings.push_back(text);
    return {QuickdataRef::Kind::String, uint32_t(m_strings.size() - 1), 0};
}

QuickdataRef QuickdataImageBuilder::AddBlob(const std::vector<uint8_t>& bytes)
{
    m_chunks.push_back(bytes);
    return {QuickdataRef::Kind::Chunk, uint32_t(m_chunks.size() - 1), 0};
}

// The place skips the count word: in a blob laid at 0x100 the count is at 0x100 and the place
// resolves to 0x104. The count is stored as given, without comparing it with the size of the
// elements.
QuickdataRef QuickdataImageBuilder::AddVector(uint32_t count, const std::vector<uint8_t>& elements)
{
    EByteWriter w;
    w.PutBE32(count);
    w.PutBytes(elements.data(), elements.size());
    return AddBlob(w.Take()).At(4);
}

// One key serves all languages and reserves a slot in each language image, even where no text is
// set.
uint32_t QuickdataImageBuilder::AddLocText()
{
    return m_nLocTexts++;
}

// Setting the same language and key again replaces the text. The language number is checked in
// Build, so the language count may be set afterwards.
void QuickdataImageBuilder::SetLocText(uint32_t language, uint32_t key, const std::u16string& text)
{
    if (key >= m_nLocTexts) Fail("no localised text number " + std::to_string(key));
    if (text.find(u'\0') != std::u16string::npos) Fail("a localised text holds a NUL");
    m_locTexts[{language, key}] = text;
}

// Only recorded here; both places are checked and resolved in Build. When one slot is set twice,
// the later call wins because Build applies them in order.
void QuickdataImageBuilder::SetPointer(QuickdataRef place, QuickdataRef target)
{
    m_pointers.push_back(Pointer{place, target});
}

// Repeated calls for one image add to its list in call order.
void QuickdataImageBuilder::AppendFixupWords(int32_t image, const std::vector<uint32_t>& words)
{
    std::vector<uint32_t>& list = m_extraFixupWords[image];
    list.insert(list.end(), words.begin(), words.end());
}

// The output vector is assigned only after the last check, so a failure leaves the caller's vector
// as it was.
WriteStatus QuickdataImageBuilder::Build(std::vector<uint8_t>& entry) const
{
    if (!m_error.empty()) return WriteStatus::Failure(m_error);
    // A load address of 0 would make a pointer to the image's first byte
    // read as null.
    if (m_uDefLoadAddr == 0) return WriteStatus::Failure("the default load address is 0");
    if (m_nLanguages > kMaxLanguages) return WriteStatus::Failure("more than three language images");
    for (const auto& [key, text] : m_locTexts) {
        if (key.first >= m_nLanguages) return WriteStatus::Failure("a text for a language the entry does not hold");
    }
    Layout layout(*this);
    if (WriteStatus status = layout.Plan(); !status.Ok()) return status;

    std::vector<ImageBytes> images{layout.Main()};
    // Pointers go in after Main has copied the row and blob bytes, which would otherwise overwrite
    // them.
    for (const Pointer& p : m_pointers) {
        uint32_t offset = 0;
        if (!layout.SlotOffset(p.place, &offset)) return WriteStatus::Failure("a pointer slot outside its row or blob");
        if (!layout.Names(p.target)) return WriteStatus::Failure("a pointer to something never added");
        images[0].PutSlot(offset, layout.Address(p.target));
    }
    for (uint32_t k = 0; k < m_nLanguages; ++k) images.push_back(layout.Language(k));

    EByteWriter out;
    const uint32_t nImages = uint32_t(images.size());
    // The directories come first in the entry, but their offsets are known only as the images are
    // written, so zeros hold the space until each one is patched.
    out.PutZeros(QuickdataLayout::kDirectorySize * size_t(nImages));
    for (uint32_t i = 0; i < nImages; ++i) {
        // A slot set again to null is no pointer any more.
        std::vector<uint32_t>& slots = images[i].slots;
        const uint8_t* bytes = images[i].bytes.data();
        std::erase_if(slots, [bytes](uint32_t slot) { return LoadBE32(bytes + slot) == 0; });
        std::vector<uint32_t> words = EncodeFixupWords(slots);
        // The extra words are keyed by -1 for the main image and k for language k, while images[0]
        // is the main one, hence the shift by 1. They are added after encoding, so they are
        // neither sorted nor merged.
        const auto extra = m_extraFixupWords.find(int32_t(i) - 1);
        if (extra != m_extraFixupWords.end()) words.insert(words.end(), extra->second.begin(), extra->second.end());

        TStoredRecord<EXPORT_DIRECTORY> dir;
        dir.Set<EXPORT_DIRECTORY::uDirSize>(QuickdataLayout::kDirectorySize);
        // Alignment has to come before Tell, or the directory would point at the padding. The
        // image size recorded below leaves out the padding that follows the image.
        out.AlignTo(4);
        dir.Set<EXPORT_DIRECTORY::uOffsImage>(uint32_t(out.Tell()));
        dir.Set<EXPORT_DIRECTORY::uImageSize>(uint32_t(images[i].bytes.size()));
        out.PutBytes(images[i].bytes.data(), images[i].bytes.size());
        out.AlignTo(4);
        dir.Set<EXPORT_DIRECTORY::uOffsFixup>(uint32_t(out.Tell()));
        dir.Set<EXPORT_DIRECTORY::uFixupSize>(uint32_t(4 * words.size()));
        for (uint32_t w : words) out.PutBE32(w);
        // A main image of 0x1236 bytes puts LanguageAt at 0x1238, so with the default base every
        // language image gets 0x80401238, matching the addresses Language wrote.
        dir.Set<EXPORT_DIRECTORY::uDefLoadAddr>(m_uDefLoadAddr + (i == 0 ? 0 : layout.LanguageAt()));
        const size_t at = QuickdataLayout::kDirectorySize * size_t(i);
        for (uint32_t word = 0; word < EXPORT_DIRECTORY::kStoredSize / 4; ++word) {
            (void)out.PatchBE32(at + 4 * word, LoadBE32(dir.Bytes() + 4 * word));
        }
    }
    if (out.Tell() > UINT32_MAX) return WriteStatus::Failure("the entry is larger than 4 GiB");
    entry = out.Take();
    return WriteStatus::Success();
}
