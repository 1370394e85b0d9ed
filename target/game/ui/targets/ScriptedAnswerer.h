// ScriptedAnswerer: stands in for the screens that answer the trees' dialogs
// and custom screens, replying from a script in order. A reply stores its
// return code where the waiting node finds it, as a screen does; a reply
// with a button (0 and up) is first chosen in the dialog object, which
// records it as the modal result.
#pragma once

#include "target/game/simulator/object/primitives/OrvelDialogPrimitive.h"
#include "target/game/simulator/object/cXObject.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class ScriptedAnswerer {
public:
    static constexpr int32_t kNoButton = -2;
    struct Reply {
        TreeReturnCode code = kTrueComplete;
        int32_t button = kNoButton;
    };

    explicit ScriptedAnswerer(OrvelDialogPrimitive* dialogs) : m_pDialogs(dialogs) {}

    void Script(std::vector<Reply> replies)
    {
        m_replies = std::move(replies);
        m_next = 0;
    }
    // Stores the next reply; false when the script has none left.
    bool ReplyNext()
    {
        if (m_next >= m_replies.size()) return false;
        const Reply r = m_replies[m_next++];
        if (r.button != kNoButton && m_pDialogs) m_pDialogs->SelectionCallback(r.button);
        cXObject::SetOverrideDialogReturnCode(r.code);
        return true;
    }
    size_t CountLeft() const { return m_replies.size() - m_next; }

private:
    OrvelDialogPrimitive* m_pDialogs;
    std::vector<Reply> m_replies;
    size_t m_next = 0;
};
