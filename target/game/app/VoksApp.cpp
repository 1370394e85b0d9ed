/*
 * Takes the starting lot and neighbourhood file from the command line and keeps the pointer to the
 * current application object. parseCommandLine splits each argument into words, pairs a known
 * option with its value and hands both to ApplyOption, which stores them through SetStartLot or
 * SetNghName. The results are static, so they can be read without an object, and the last valid
 * option wins.
 */
#include "target/game/app/VoksApp.h"

#include "common/base/core/CharClass.h"
#include "common/base/stdio/NumberRead.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/NghResFile.h"

#include <cstring>

namespace {

// Only this many letters are compared, and case is ignored, so "-LOT" and "-lots" both count as
// "-lot".
constexpr uint32_t kOptionLetters = 3;

// The blank-separated words of one argument; a double blank gives an empty
// word, as the console's split did.
class Words {
public:
    explicit Words(const char* argument) : m_pNext(argument) {}
    // The next word into buffer (cut to its size); false at the end.
    bool Next(char* buffer, size_t size)
    {
        if (!m_pNext) return false;
        const char* const end = std::strchr(m_pNext, ' ');
        const size_t length = end ? size_t(end - m_pNext) : std::strlen(m_pNext);
        const size_t kept = length < size - 1 ? length : size - 1;
        std::memcpy(buffer, m_pNext, kept);
        buffer[kept] = 0;
        // A trailing blank leaves one more, empty word: "-lot " gives "-lot", then "", then the
        // end.
        m_pNext = end ? end + 1 : nullptr;
        return true;
    }
    bool HasNext() const { return m_pNext != nullptr; }

private:
    const char* m_pNext;
};

bool ContainsNghExtension(const char* name)
{
    return std::strstr(name, ".ngh") || std::strstr(name, ".NGH");
}

void ApplyOption(const char* option, const char* value)
{
    if (AsciiCompareNoCaseN(option, "lot", kOptionLetters) == 0) {
        if (!value || !*value) return;
        const int32_t lot = AtoI(value);
        if (lot >= 1 && lot <= int32_t(NghResFile::GetNumHouses())) EVoksApp::SetStartLot(lot);
    } else if (value && *value) {
        EVoksApp::SetNghName(value);
    }
}

bool IsKnownOption(const char* option)
{
    return AsciiCompareNoCaseN(option, "lot", kOptionLetters) == 0 ||
           AsciiCompareNoCaseN(option, "ngh", kOptionLetters) == 0;
}

}  // namespace

EVoksApp::EVoksApp()
{
    s_pApp = this;
}

EVoksApp::~EVoksApp()
{
    if (s_pApp == this) s_pApp = nullptr;
}

void EVoksApp::SetNghName(const char* name)
{
    if (!name || std::strlen(name) <= 4 || !ContainsNghExtension(name)) return;
    std::strncpy(m_nameOfNgh, name, kNghNameSize - 1);
    // strncpy writes no terminator when the name has 15 characters or more, hence this one.
    m_nameOfNgh[kNghNameSize - 1] = 0;
    EGlobal* const hub = GetULMGlobals();
    // Cleared first, so an island named earlier leaves no offset behind; DEFAULT.NGH ends with 0.
    hub->ngh_offset = 0;
    if (AsciiCompareNoCase(name, "Island02.ngh") == 0) hub->ngh_offset = 10;
    if (AsciiCompareNoCase(name, "Island03.ngh") == 0) hub->ngh_offset = 20;
}

void EVoksApp::parseCommandLine()
{
    if (!m_ppszArgv || m_nArgc <= 0 || !m_ppszArgv[0]) return;
    // A word is at most as long as the boot arguments' joined string.
    char word[kArgumentStringSize];
    char value[kArgumentStringSize];
    for (int arg = 0; arg < m_nArgc; ++arg) {
        if (!m_ppszArgv[arg]) continue;
        Words words(m_ppszArgv[arg]);
        while (words.Next(word, sizeof word)) {
            if (word[0] != '-' || !IsKnownOption(word + 1)) continue;
            const char* found = nullptr;
            // The rest of the same argument supplies the value first; otherwise the next argument
            // does, and the ++arg below keeps it from being parsed as an option of its own.
            if (words.HasNext()) {
                if (words.Next(value, sizeof value)) found = value;
            } else if (arg + 1 < m_nArgc && m_ppszArgv[arg + 1]) {
                found = m_ppszArgv[++arg];
            }
            ApplyOption(word + 1, found);
        }
    }
}

void EVoksApp::ResetStartForTest()
{
    s_startLot = 1;
    m_nameOfNgh[0] = 0;
    s_gRebootTimer = 0.0f;
    s_hbmTime = 0.0f;
    s_bEnabledHBM = false;
}
