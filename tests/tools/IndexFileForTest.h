// A reader of resource index files for the tests, written from the format's
// description and not from the writer, so that a layout fault in the writer
// shows up as a file this reader refuses or reads wrongly. It refuses what the
// resource loader refuses: a directory over 72 words or odd, a total size
// below the header or past the file, names without a terminator, blocks
// running past the total size.
#pragma once

#include "common/base/core/ByteOrder.h"
#include "common/base/core/CharClass.h"
#include "tools/ResourceIndexWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class IndexFileForTest {
public:
    struct Kind {
        std::string name;
        size_t nameAt;  // offset of the kind's name
        size_t block;   // offset of the kind's block
    };

    // Reads the header and checks every name and block; false on a bad file.
    bool Parse(const std::vector<uint8_t>& file)
    {
        m_file = file;
        m_kinds.clear();
        if (m_file.size() < 4) return false;
        const uint32_t n = Word(0);
        if (n > 72 || n % 2 != 0 || m_file.size() < 8 + 4 * size_t{n}) return false;
        m_total = Word(4 + 4 * size_t{n});
        if (m_total < 8 + 4 * size_t{n} || m_total > m_file.size()) return false;
        for (size_t pair = 0; pair < n / 2; ++pair) {
            const size_t nameAt = Word(4 + 8 * pair);
            const size_t blockAt = Word(8 + 8 * pair);
            std::optional<std::string> name = Text(nameAt);
            if (!name || !BlockFits(blockAt)) return false;
            m_kinds.push_back({*name, nameAt, blockAt});
        }
        return true;
    }

    uint32_t TotalSize() const { return m_total; }
    const std::vector<Kind>& Kinds() const { return m_kinds; }

    // The block of a kind, names compared in any case; the first match wins.
    std::optional<size_t> FindBlock(const std::string& kind) const
    {
        for (const Kind& k : m_kinds) {
            if (SameText(k.name, kind)) return k.block;
        }
        return std::nullopt;
    }

    bool IsLongForm(size_t block) const { return Word(block) == 0; }
    uint32_t Count(size_t block) const { return IsLongForm(block) ? Word(block + 4) : Word(block); }
    uint32_t IdAt(size_t block, uint32_t i) const { return Word(IdsAt(block) + 4 * size_t{i}); }

    // Bisection for the first id not below the wanted one, then an exact match.
    bool LookupId(size_t block, uint32_t id, uint32_t& pos, uint32_t& len) const
    {
        const uint32_t count = Count(block);
        if (count == 0) return false;
        uint32_t low = 0;
        uint32_t high = count - 1;
        while (low < high) {
            const uint32_t middle = (low + high) / 2;
            if (IdAt(block, middle) < id) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        if (IdAt(block, low) != id) return false;
        const size_t record = IdsAt(block) + 4 * size_t{count} + 8 * size_t{low};
        pos = Word(record);
        len = Word(record + 4);
        return true;
    }

private:
    uint32_t Word(size_t at) const { return LoadBE32(m_file.data() + at); }
    size_t IdsAt(size_t block) const { return block + (IsLongForm(block) ? 20 : 4); }

    std::optional<std::string> Text(size_t at) const
    {
        std::string text;
        for (size_t i = at; i < m_total; ++i) {
            if (m_file[i] == 0) return text;
            text.push_back(static_cast<char>(m_file[i]));
        }
        return std::nullopt;
    }

    bool BlockFits(size_t block) const
    {
        if (block > m_total || m_total - block < 4) return false;
        if (IsLongForm(block) && m_total - block < 20) return false;
        return (m_total - IdsAt(block)) / 12 >= Count(block);
    }

    static bool SameText(const std::string& a, const std::string& b)
    {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (AsciiToLower(a[i]) != AsciiToLower(b[i])) return false;
        }
        return true;
    }

    std::vector<uint8_t> m_file;
    uint32_t m_total = 0;
    std::vector<Kind> m_kinds;
};

// Names the block-form parameter of the tests that run in both forms.
inline std::string BlockFormName(const testing::TestParamInfo<IndexBlockForm>& info)
{
    return info.param == IndexBlockForm::Long ? "Long" : "Short";
}
