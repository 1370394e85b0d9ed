// DovFamilyScript: a text that edits one new person on the family stage, a
// line a step, for runs without the family screen. Lines (words apart by
// blanks, '#' starts a comment, blank lines are skipped):
//   set PART INDEX | next PART | prev PART   a change of an aspect (PART is a
//                                            CharacterPart name, any case)
//   morph REGION VALUE                       a slider (torso, arms, head,
//                                            legs, eyes, nose, lips, chin)
//   name FIRST LAST                          the person's names
//   wait N                                   N steps doing nothing
//   done                                     the person is finished
// A line it cannot read fails the script, naming its number. Main thread.
#pragma once

#include "target/game/dov/DovEvents.h"

#include <cstdint>
#include <string>
#include <vector>

class DovMediator;

class DovFamilyScript {
public:
    enum Result : int32_t { kGoOn, kDone, kFailed };

    DovFamilyScript() = default;
    // The script's lines out of text (size bytes, a zero ends it early).
    DovFamilyScript(const char* text, uint32_t size);
    // The text of the disc file name; false when it cannot be read.
    bool LoadFromFile(const char* name);

    // The next line, posted through the mediator to the edited person (the
    // mediator's state). kDone after "done", kFailed for a line it cannot
    // read or an end without "done"; both stay.
    Result Step(DovMediator& mediator);
    // The 1-based number of the line last run, 0 before the first.
    int32_t GetLineNumber() const { return m_lineNumber; }
    bool IsFinished() const { return m_result != kGoOn; }

    // INVALID_CHARACTER_PART, VOK_NONE for a name that is not one.
    static DovEventChangeCharacter::CharacterPart PartByName(const char* name);
    static DovEventMorphCharacter::eMorphRegion RegionByName(const char* name);

private:
    void SetText(const char* text, uint32_t size);
    Result Run(DovMediator& mediator, const std::vector<std::string>& words);

    std::vector<std::string> m_lines;
    size_t m_next = 0;
    int32_t m_lineNumber = 0;
    int32_t m_waitSteps = 0;
    Result m_result = kGoOn;
};
