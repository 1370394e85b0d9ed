/*
 * Plays a small text as if someone were working the creation screens. SetText cuts the text into
 * lines, each Step takes the next line that has words, and Run turns it into a posted event, a
 * direct change to the edited description or a number of steps to wait. Progress lives in m_next,
 * m_waitSteps and m_result between calls, and SetText resets all three, so a newly loaded script
 * starts from its first line. Each line that runs needs a mediator with an edited person.
 */
#include "target/game/dov/DovFamilyScript.h"

#include "common/base/core/CharClass.h"
#include "common/base/core/EFile.h"
#include "common/base/core/EFileSystem.h"
#include "common/base/core/WideString.h"
#include "common/base/ngc/ENgcFileSystem.h"
#include "common/base/stdio/NumberRead.h"
#include "target/game/dov/DovMediator.h"
#include "target/game/dov/DovVokDescription.h"

#include <cstring>
#include <iterator>

namespace {

using Change = DovEventChangeCharacter;
using Morph = DovEventMorphCharacter;

// In the order of CharacterPart.
constexpr const char* kPartNames[Change::INVALID_CHARACTER_PART] = {
    "inner_layer_torso", "inner_layer_torso_torso_style", "inner_layer_torso_texture",
    "inner_layer_torso_degradation", "inner_layer_torso_sleeve_style", "inner_layer_torso_sleeve_degradation",
    "lowerbody", "lowerbody_leg_style", "lowerbody_texture", "lowerbody_degradation", "shoes", "shoes_texture",
    "shoes_degradation", "hair", "hair_model_code", "hair_style", "hair_texture", "hair_degradation", "head",
    "facial_feature", "facial_feature_style", "facial_feature_texture", "facial_feature_degradation", "tattoo_arm",
    "tattoo_torso", "tattoo_lower_body", "tattoo_face", "hat", "hat_style", "hat_texture", "glasses",
    "glasses_texture", "arm_accessory", "arm_accessory_style", "arm_accessory_texture", "necklace_earring",
    "necklace_earring_texture", "belt", "belt_texture", "body_type", "gender_male", "name_first", "name_last",
    "skin_color",
};
static_assert(std::size(kPartNames) == Change::INVALID_CHARACTER_PART);

// The person's sliders, in the order of eMorphRegion.
constexpr const char* kRegionNames[Morph::VOK_NONE] = {"torso", "arms", "head", "legs",
                                                        "eyes",  "nose", "lips", "chin"};

// The lengths are compared first because the second test covers only word.size() characters: "hat"
// would otherwise match the start of "hat_style". The name must not be null.
bool SameName(const std::string& word, const char* name)
{
    return word.size() == std::strlen(name) && AsciiCompareNoCaseN(word.c_str(), name, unsigned(word.size())) == 0;
}

// A whole decimal number of at most six digits.
bool ReadIndex(const std::string& word, uint32_t& out)
{
    // Six digits give at most 999999, which fits an int, so AtoI cannot overflow. A sign is
    // refused, and out is left alone on failure.
    if (word.empty() || word.size() > 6) return false;
    for (const char c : word)
        if (c < '0' || c > '9') return false;
    out = uint32_t(AtoI(word.c_str()));
    return true;
}

// A slider value: digits with at most one point and a leading minus.
bool ReadValue(const std::string& word, float& out)
{
    size_t digits = 0, points = 0;
    for (size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else if (!(c == '-' && i == 0))
            return false;
    }
    // Digits on both sides of the point are counted together, so "-.5" passes with one, while "-"
    // and "." fail with none. "+1" and "1e3" were already refused by the loop.
    if (digits == 0 || digits > 9 || points > 1) return false;
    out = AtoF(word.c_str());
    return true;
}

// A '#' cuts the line even inside a word: "hat#1" yields "hat". Counting '\r' as a blank lets text
// with CRLF line ends read the same.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : line) {
        if (c == '#') break;
        if (c == ' ' || c == '\t' || c == '\r') {
            if (!word.empty()) words.push_back(std::move(word));
            // A moved-from string has no specified content, so it is cleared before the next word
            // is built.
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

void SetName(DovVokDescription& desc, const std::string& first, const std::string& last)
{
    char16_t wide[DovVokDescription::kNameLength];
    CopyCharStrToWString(first.c_str(), wide, DovVokDescription::kNameLength);
    desc.SetFirstName(wide);
    CopyCharStrToWString(last.c_str(), wide, DovVokDescription::kNameLength);
    desc.SetLastName(wide);
}

}  // namespace

DovFamilyScript::DovFamilyScript(const char* text, uint32_t size) { SetText(text, size); }

void DovFamilyScript::SetText(const char* text, uint32_t size)
{
    // Null text or a size of 0 leaves no lines, and the first Step then fails with line number 1.
    m_lines.clear();
    std::string line;
    for (uint32_t i = 0; text && i < size && text[i] != '\0'; ++i) {
        if (text[i] == '\n') {
            m_lines.push_back(std::move(line));
            line.clear();
        } else {
            line += text[i];
        }
    }
    // Keeps a last line that has no newline. Blank lines within the text are stored too, so the
    // reported numbers match the text.
    if (!line.empty()) m_lines.push_back(std::move(line));
    m_next = 0;
    m_lineNumber = 0;
    m_waitSteps = 0;
    m_result = kGoOn;
}

bool DovFamilyScript::LoadFromFile(const char* name)
{
    EFile* file = nullptr;
    if (!name || !UlmFileSys().Create(file, name, "rb", EFile::DT_UNSPECIFIED, EFile::AM_UNSPECIFIED, 0) || !file)
        return false;
    const uint32_t length = file->GetLength();
    // A script is a few lines: anything near a megabyte is not one.
    constexpr uint32_t kMaxScriptBytes = 1u << 20;
    // The length is checked before the buffer is sized, so an oversized file allocates nothing for
    // its content and skips the read.
    std::string text(length <= kMaxScriptBytes ? length : 0, '\0');
    const bool read = length <= kMaxScriptBytes && file->Read(text.data(), length) == length;
    EFileSystem::Destroy(file);
    // Reached with a complete read only; after a failed load the script held before stays as it
    // was, progress included.
    if (read) SetText(text.data(), uint32_t(text.size()));
    return read;
}

DovEventChangeCharacter::CharacterPart DovFamilyScript::PartByName(const char* name)
{
    const std::string word = name ? name : "";
    for (int32_t p = 0; p < Change::INVALID_CHARACTER_PART; ++p)
        if (SameName(word, kPartNames[p])) return Change::CharacterPart(p);
    return Change::INVALID_CHARACTER_PART;
}

DovEventMorphCharacter::eMorphRegion DovFamilyScript::RegionByName(const char* name)
{
    const std::string word = name ? name : "";
    for (int32_t r = 0; r < Morph::VOK_NONE; ++r)
        if (SameName(word, kRegionNames[r])) return Morph::eMorphRegion(r);
    return Morph::VOK_NONE;
}

DovFamilyScript::Result DovFamilyScript::Step(DovMediator& mediator)
{
    if (m_result != kGoOn) return m_result;
    // The wait line takes a step of its own. After "wait 2" the next two calls only count down,
    // and the following line runs on the third.
    if (m_waitSteps > 0) {
        --m_waitSteps;
        return kGoOn;
    }
    // Blank and comment lines are passed over within one call, so they cost no step. m_next has
    // already moved on when the number is taken, which makes it 1-based.
    while (m_next < m_lines.size()) {
        const std::vector<std::string> words = Words(m_lines[m_next++]);
        m_lineNumber = int32_t(m_next);
        if (words.empty()) continue;
        m_result = Run(mediator, words);
        return m_result;
    }
    // The script ended before its person was done.
    m_lineNumber = int32_t(m_lines.size() + 1);
    m_result = kFailed;
    return m_result;
}

DovFamilyScript::Result DovFamilyScript::Run(DovMediator& mediator, const std::vector<std::string>& words)
{
    const std::string& verb = words[0];
    const size_t count = words.size();
    DovVokDescription* const desc = mediator.GetEditVokDescription();
    // Checked before any verb, so even "wait" and "done" fail while no person is being edited.
    if (!desc) return kFailed;
    // The word count is part of each match, so a known verb with too few or too many words falls
    // through to the failure below.
    if (SameName(verb, "done") && count == 1) return kDone;
    if (SameName(verb, "wait") && count == 2) {
        uint32_t steps = 0;
        if (!ReadIndex(words[1], steps)) return kFailed;
        m_waitSteps = int32_t(steps);
        return kGoOn;
    }
    if (SameName(verb, "name") && count == 3) {
        // Written straight into the description; no event is posted, so listeners are not told of
        // the new names.
        SetName(*desc, words[1], words[2]);
        return kGoOn;
    }
    if (SameName(verb, "morph") && count == 3) {
        const Morph::eMorphRegion region = RegionByName(words[1].c_str());
        float value = 0.0f;
        if (region == Morph::VOK_NONE || !ReadValue(words[2], value)) return kFailed;
        // The face's sliders act on the region chosen before them.
        if (region >= Morph::VOK_EYES) mediator.PostEvent(DovEventSetMorphRegion(region));
        // Posting is synchronous, so a face region has been delivered before its value. "morph
        // nose 0.5" posts region 5 and then the value; "morph arms 0.5" posts the value alone.
        mediator.PostEvent(Morph(region, value));
        return kGoOn;
    }
    const bool set = SameName(verb, "set") && count == 3;
    const bool next = SameName(verb, "next") && count == 2;
    const bool previous = SameName(verb, "prev") && count == 2;
    if (!set && !next && !previous) return kFailed;
    const Change::CharacterPart part = PartByName(words[1].c_str());
    if (part == Change::INVALID_CHARACTER_PART) return kFailed;
    uint32_t index = 0;
    // The index is checked for form only; whether the part has such a choice is not tested here.
    if (set && !ReadIndex(words[2], index)) return kFailed;
    const Change::ChangeType type = set ? Change::SET : next ? Change::NEXT : Change::PREVIOUS;
    mediator.PostEvent(Change(part, type, index, 0, false));
    return kGoOn;
}
