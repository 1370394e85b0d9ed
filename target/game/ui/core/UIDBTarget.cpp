/*
 * Translates between the movies' text variables and the typed records of UIDB. Both directions
 * split the name into a type letter and a record name, then switch on the letter: reads format the
 * value into a new heap block, writes parse the text and store it.
 */
#include "target/game/ui/core/UIDBTarget.h"

#include "common/base/stdio/NumberRead.h"
#include "common/base/stdio/Sprintf.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UIMovieProtocol.h"
#include "target/game/ui/core/UINameFields.h"

#include <cstring>

namespace {

// Ample for an integer, which needs at most 12 bytes with sign and terminator; a very large float
// is cut to fit.
constexpr uint32_t kUIDBNumberAnswerSize = 32;
constexpr uint32_t kUIDBTextAnswerSize = 8192;

}  // namespace

UIDBTarget::UIDBTarget()
{
    BindUIObjectFunctors(*this);
    m_className = "UIDBTarget";
    UIObjectBaseInit();
    InstallGetVariableCommand(kUIDBPrefix);
    InstallSetVariableCommand(kUIDBPrefix);
}

UIDBTarget::~UIDBTarget()
{
    UIObjectBaseClean();
}

char* UIDBTarget::GetVariable(const char* name)
{
    if (!name || !name[0]) return nullptr;
    auto* const answer = static_cast<char*>(VoksKelMalloc(kUIDBNumberAnswerSize));
    if (!answer) return nullptr;
    answer[0] = 0;
    char type[kUINameFieldSize];
    char record[kUINameFieldSize];
    // A field too long to collect names no record: a number reads as 0, a
    // text as missing.
    const bool fits = UISplitNameFields(name, 1, type, 2, record).fits;
    // UIDB finds nothing under a null key, so the switch below needs no separate path for an
    // oversized field.
    const char* const key = fits ? record : nullptr;
    switch (type[0]) {
        case UIDBData::eUIDBInt:
            Snprintf(answer, int(kUIDBNumberAnswerSize), "%d", UIDB::UIDBGetInt(key));
            return answer;
        case UIDBData::eUIDBFloat:
            Snprintf(answer, int(kUIDBNumberAnswerSize), "%f", double(UIDB::UIDBGetFloat(key)));
            return answer;
        case UIDBData::eUIDBString: {
            const char16_t* const text = UIDB::UIDBGetString(key);
            // Text gets a larger block of its own, so the small number block is released on this
            // path whether or not the text exists.
            char* const utf8 = text ? static_cast<char*>(VoksKelMalloc(kUIDBTextAnswerSize)) : nullptr;
            if (utf8) UCS2ToUTF8(text, -1, utf8, int32_t(kUIDBTextAnswerSize));
            VoksKelFreeFunc(answer);
            return utf8;
        }
        default:
            VoksKelFreeFunc(answer);
            return nullptr;
    }
}

void UIDBTarget::SetVariable(const char* name, const char* value)
{
    if (!name || !name[0] || !value) return;
    char type[kUINameFieldSize];
    char record[kUINameFieldSize];
    const UINameFields fields = UISplitNameFields(name, 1, type, 2, record);
    // Stricter than reading: "uidb:i:hours:x" can be read, its last field being skipped, but not
    // written.
    if (fields.colons != 2 || !fields.fits || !type[0] || !record[0]) return;
    switch (type[0]) {
        case UIDBData::eUIDBInt:
            UIDB::UIDBSetInt(record, AtoI(value));
            break;
        case UIDBData::eUIDBFloat:
            UIDB::UIDBSetFloat(record, AtoF(value));
            break;
        case UIDBData::eUIDBString: {
            char16_t text[UIDBData::kStringUnits];
            // The length counts the terminator so that it is converted along with the text.
            UTF8ToUCS2(value, int32_t(std::strlen(value)) + 1, text, UIDBData::kStringUnits);
            UIDB::UIDBSetString(record, text);
            break;
        }
        default:
            break;
    }
}
