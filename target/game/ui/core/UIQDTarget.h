// UIQDTarget: the localised texts of the quick-data string tables and the
// live values put into any text a movie shows. A quick-data name is "qd:",
// a table, a field (not read) and a key, colon-separated; the tables are
// "NewUIStrings", "PDAStrings", "HouseData" and, for text fields only,
// "HUDStrings". Tokens in angle brackets ("<hour>", "<first_name>", ...)
// are replaced by values of the interface database and the screens. The
// hub makes one target, which answers the movies' "qd:" reads; the host
// and the screens call the two static operations. Application thread.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class UIQDTarget : public UIObjectBase {
public:
    // The host's and the screens' text buffers: 8,192 bytes.
    static constexpr int32_t kUIQDTextUnits = 4096;

    UIQDTarget();
    ~UIQDTarget() override;

    // The table's text with its tokens replaced, as UTF-8 from the runtime's
    // heap; empty for a table it does not read, null for a name shorter
    // than 7 characters.
    char* GetVariable(const char* name) override;

    // The text the name refers to, valid until the next call (the caller
    // copies it); null for another table, or a table name or key of 128
    // characters or more. No token is replaced.
    static const char16_t* GetQuickdataText(const char* name);
    // Replaces the tokens of text in place, the result cut to capacity
    // units with its terminator and to 2,047 characters; true when at least
    // one token was replaced. A token whose value is missing still goes.
    static bool UIQDSubstitutionStrings(char16_t* text, int32_t capacity);
};
