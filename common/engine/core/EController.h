// EController: one controller port as the game queries it. Until the
// controllers land with their input back ends this is its least stand-in:
// the stack of up to 32 prioritised filters, holding commands where the
// controller will hold their buttons (there is no command map yet), and the
// commands a test pressed in this frame. A filter hides its commands from
// every reader whose own filter lies below it; its owner still sees them.
#pragma once

#include "common/engine/core/EControllerCommands.h"

#include <bitset>
#include <cstdint>

class EController {
public:
    static constexpr int32_t kMaxFilters = 32;
    static constexpr uint32_t kNoFilter = 0xFFFFFFFFu;

    // The new filter's id, 0 when the stack is full; the name is not kept.
    uint32_t AddFilter(uint32_t, const char*, uint32_t priority)
    {
        if (m_numFilters == kMaxFilters) return 0;
        const uint32_t id = ++m_lastFilterId;
        int32_t slot = m_numFilters;
        for (; slot > 0 && m_filters[slot - 1].priority > priority; --slot) m_filters[slot] = m_filters[slot - 1];
        m_filters[slot] = Filter{id, priority, {}};
        ++m_numFilters;
        return id;
    }
    void RemoveFilter(uint32_t filterId)
    {
        const int32_t at = GetFilterIndex(filterId);
        if (at < 0) return;
        for (int32_t i = at; i + 1 < m_numFilters; ++i) m_filters[i] = m_filters[i + 1];
        m_filters[--m_numFilters] = Filter{};
    }
    void AddCmdToFilter(uint32_t filterId, ECTRL_CMD command)
    {
        if (Filter* const f = Find(filterId); f && IsCommand(command)) f->commands.set(size_t(command));
    }
    void RemoveCmdFromFilter(uint32_t filterId, ECTRL_CMD command)
    {
        if (Filter* const f = Find(filterId); f && IsCommand(command)) f->commands.reset(size_t(command));
    }
    // The stack index, -1 for 0 and for an id not on the stack.
    int32_t GetFilterIndex(uint32_t filterId) const
    {
        if (filterId == 0) return -1;
        for (int32_t i = m_numFilters - 1; i >= 0; --i)
            if (m_filters[i].id == filterId) return i;
        return -1;
    }
    int32_t GetNumFilters() const { return m_numFilters; }
    bool FilterHasCmd(uint32_t filterId, ECTRL_CMD command) const
    {
        const int32_t at = GetFilterIndex(filterId);
        return at >= 0 && IsCommand(command) && m_filters[at].commands.test(size_t(command));
    }

    // Pressed in this frame and not hidden by a filter above the reader's.
    bool GetCmdPressed(ECTRL_CMD command, uint32_t filterId) const
    {
        if (!IsCommand(command) || command == ECTRL_CMD_NONE || !m_pressed.test(size_t(command))) return false;
        if (filterId == kNoFilter) return true;
        for (int32_t i = GetFilterIndex(filterId) + 1; i < m_numFilters; ++i)
            if (m_filters[i].commands.test(size_t(command))) return false;
        return true;
    }

    // Test hooks: this frame's presses.
    void PressCmdForTest(ECTRL_CMD command)
    {
        if (IsCommand(command)) m_pressed.set(size_t(command));
    }
    void ClearPressedForTest() { m_pressed.reset(); }

private:
    struct Filter {
        uint32_t id = 0;
        uint32_t priority = 0;
        std::bitset<ECTRL_CMD_LAST> commands;
    };

    static bool IsCommand(ECTRL_CMD command) { return command >= 0 && command < ECTRL_CMD_LAST; }
    Filter* Find(uint32_t filterId)
    {
        const int32_t at = GetFilterIndex(filterId);
        return at < 0 ? nullptr : &m_filters[at];
    }

    Filter m_filters[kMaxFilters];
    int32_t m_numFilters = 0;
    // The first id handed out is 2.
    uint32_t m_lastFilterId = 1;
    std::bitset<ECTRL_CMD_LAST> m_pressed;
};
