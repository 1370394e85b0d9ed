// Builds one quick-data archive entry: the main image (header, table
// records, rows, row names, data and texts), zero to three language images
// of localised texts, and each image's fix-up list, for a default load
// address that is never 0 (so a stored 0 always means null). Row types come
// from their stored-record declarations, which the views read with, and
// pointer fields are set to symbolic places that the layout resolves.
//
// Layout of the main image: the header and the table records sorted by name;
// each table's rows (sorted by row name when the rows are named) in table
// order; each named table's row-name array; blobs and VECTORs in the order
// added; then every 8-bit text, NUL-terminated: the image name, the table
// names, the row names, the added strings. Rows, arrays, blobs and VECTORs
// start on a multiple of 4. A language image holds one 4-byte slot per
// localised text, in key order, then that language's texts (big-endian
// 16-bit, NUL-terminated); a key without text in a language has a null slot.
// The entry holds the directories, then each image followed by its fix-up
// words, each starting on a multiple of 4. Fix-up words name runs of
// consecutive slots: 1, 2 or 3 aligned slots by one tagged word, longer runs
// and unaligned slots by a run word and its offset.
#pragma once

#include "common/base/core/StoredRecord.h"
#include "common/engine/resource/QuickdataLayout.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A place in the entry that a pointer slot can address, or where one lies.
struct QuickdataRef {
    enum class Kind : uint8_t { Null, Row, Chunk, String, LocSlot, Absolute };
    Kind kind = Kind::Null;
    uint32_t index = 0;   // row, chunk, string or text key number
    uint32_t offset = 0;  // bytes into it; the stored value itself for Absolute

    QuickdataRef At(uint32_t bytes) const { return {kind, index, offset + bytes}; }
};

class QuickdataImageBuilder {
public:
    static constexpr uint32_t kDefaultLoadAddress = 0x80400000;
    static constexpr uint32_t kMaxLanguages = 3;

    explicit QuickdataImageBuilder(uint32_t uDefLoadAddr = kDefaultLoadAddress) : m_uDefLoadAddr(uDefLoadAddr) {}

    void SetImageName(const std::string& name) { m_imageName = name; }
    void SetLanguageCount(uint32_t count) { m_nLanguages = count; }

    // A table of rows of rowSize bytes, named rows or not; its number.
    uint32_t AddTable(const std::string& name, uint32_t rowSize, bool bNamedRows = true);
    template <class Layout>
    uint32_t AddTable(const std::string& name, bool bNamedRows = true)
    {
        return AddTable(name, Layout::kStoredSize, bNamedRows);
    }

    // A row of the table from its stored bytes (the table's row size of
    // them); the name is ignored for a table without row names.
    QuickdataRef AddRow(uint32_t table, const std::string& name, const uint8_t* pBytes);
    // A row filled through its declaration. Its pointer fields must still be
    // 0: they are set with SetField, so the layout places and lists them.
    template <class Layout>
    QuickdataRef AddRow(uint32_t table, const std::string& name, const TStoredRecord<Layout>& record)
    {
        for (const EStoredField& field : Layout::kFields) {
            if (IsPointerSlot(field.kind) && LoadBE32(record.Bytes() + field.offset) != 0) {
                Fail("row " + name + ": pointer field " + field.name + " holds a raw value");
            }
        }
        if (!CheckRowSize(table, Layout::kStoredSize)) return {};
        return AddRow(table, name, record.Bytes());
    }

    QuickdataRef AddString(const std::string& text);
    // Bytes starting on a multiple of 4.
    QuickdataRef AddBlob(const std::vector<uint8_t>& bytes);
    // A VECTOR's array: its count word, then the elements; the place is the
    // first element, as a VECTOR slot addresses it.
    QuickdataRef AddVector(uint32_t count, const std::vector<uint8_t>& elements);

    // A localised text: its key, and its text in one language.
    uint32_t AddLocText();
    void SetLocText(uint32_t language, uint32_t key, const std::u16string& text);
    // The key's slot in the language image, the place a localised-text field
    // addresses.
    static QuickdataRef LocSlot(uint32_t key) { return {QuickdataRef::Kind::LocSlot, key, 0}; }
    // A stored value as it stands, whatever it addresses.
    static QuickdataRef Absolute(uint32_t value) { return {QuickdataRef::Kind::Absolute, 0, value}; }

    // The 4-byte slot at place (in a row or a blob) addresses target.
    void SetPointer(QuickdataRef place, QuickdataRef target);
    template <class Layout, auto F>
    void SetField(QuickdataRef record, QuickdataRef target)
    {
        static_assert(IsPointerSlot(kStoredFieldOf<Layout, F>.kind), "only pointer fields are laid out");
        SetPointer(record.At(kStoredFieldOf<Layout, F>.offset), target);
    }

    // Words appended to an image's fix-up list after the ones the layout
    // makes (image -1 is the main image, k language k), for entries a test
    // wants wrong.
    void AppendFixupWords(int32_t image, const std::vector<uint32_t>& words);

    WriteStatus Build(std::vector<uint8_t>& entry) const;

private:
    struct Table {
        std::string name;
        uint32_t rowSize = 0;
        bool bNamedRows = true;
        std::vector<uint32_t> rows;
    };
    struct Row {
        uint32_t table = 0;
        std::string name;
        std::vector<uint8_t> bytes;
    };
    struct Pointer {
        QuickdataRef place;
        QuickdataRef target;
    };
    class Layout;

    void Fail(const std::string& message);
    bool CheckRowSize(uint32_t table, uint32_t rowSize);

    uint32_t m_uDefLoadAddr;
    uint32_t m_nLanguages = 0;
    std::string m_imageName;
    std::vector<Table> m_tables;
    std::vector<Row> m_rows;
    std::vector<std::vector<uint8_t>> m_chunks;
    std::vector<std::string> m_strings;
    uint32_t m_nLocTexts = 0;
    std::map<std::pair<uint32_t, uint32_t>, std::u16string> m_locTexts;  // (language, key)
    std::vector<Pointer> m_pointers;
    std::map<int32_t, std::vector<uint32_t>> m_extraFixupWords;
    std::string m_error;
};

// The fix-up words naming the given slot offsets (in any order; repeats
// count once).
std::vector<uint32_t> EncodeFixupWords(std::vector<uint32_t> slots);
