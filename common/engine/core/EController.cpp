/*
 * Collects button, stick, cursor and tilt samples in a thread-side record and answers queries from
 * an application-side copy that Update refreshes. Each button query takes a mask from that copy,
 * strips the bits hidden by filters above the reader, and tests what remains directly or through
 * the sorted command map. The auto-repeat state is derived during Update and kept outside both
 * records. Back ends begin each sample window with ResetControllerData, since Update copies the
 * thread-side record without restarting it.
 */
#include "common/engine/core/EController.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Goes up with each construction and never down, so the id of a deleted controller is not given
// out again.
int32_t EController::_nCtrlPads = 0;

namespace {

bool ByCommand(const EBtnToCmdAssoc& a, const EBtnToCmdAssoc& b)
{
    return a.nCommandId < b.nCommandId;
}

// The first row of the command in the sorted map, or end.
const EBtnToCmdAssoc* FirstRow(const EBtnToCmdAssoc* begin, const EBtnToCmdAssoc* end, uint32_t nCommandId)
{
    // The search is only valid on rows sorted by ByCommand. The key's zero bitfield plays no part,
    // as the comparison looks at the command id alone.
    return std::lower_bound(begin, end, EBtnToCmdAssoc{nCommandId, 0}, ByCommand);
}

bool IsStickIndex(int32_t stick, int32_t axis)
{
    return stick >= 0 && stick < 2 && axis >= 0 && axis < 2;
}

}  // namespace

EController::EController()
    : m_id(_nCtrlPads++),
      m_pControllerThreadData(std::make_unique<EControllerData>()),
      m_pControllerAppData(std::make_unique<EControllerData>())
{
    // The member initialisers have already run here, so the delay holds its default of 10. The
    // counters are single bytes, which lets memset give each one that value.
    std::memset(m_autoRepeat, m_autoRepeatDelay, sizeof m_autoRepeat);
}

EController::~EController() = default;

// ---- Filters ----

int32_t EController::GetFilterIndex(uint32_t filterId) const
{
    // Empty slots carry id 0, so it must not be searched for as if it were a filter.
    if (filterId == 0) return -1;
    for (int32_t i = m_filterStackTop; i >= 0; --i)
        if (m_filterStack[i].m_filterId == filterId) return i;
    return -1;
}

uint32_t EController::GetFilterMask(uint32_t filterId) const
{
    if (filterId == kNoFilter) return 0;
    uint32_t hidden = 0;
    // Only entries above the reader hide bits: with masks 1, 2 and 4 from the bottom up, the
    // lowest filter's reader loses 6. An id that is not on the stack gives index -1, so the walk
    // starts at 0 and every filter applies.
    for (int32_t i = GetFilterIndex(filterId) + 1; i <= m_filterStackTop; ++i) hidden |= m_filterStack[i].m_filterMask;
    return hidden;
}

uint32_t EController::AddFilter(uint32_t buttonMask, const char*, uint32_t priority)
{
    // Clearing comes before the capacity test, so a failed add also empties the published record.
    // The thread-side record is untouched, and the next Update publishes it again.
    m_pControllerAppData->Clear(IsStable());
    if (m_filterStackTop == kMaxFilters - 1) return 0;
    const uint32_t id = ++m_lastFilterId;
    int32_t i = m_filterStackTop;
    // Moves up only entries of strictly higher priority, so a new filter lands above older ones of
    // equal priority. Adding priority 5 to 1, 5, 9 moves 9 to index 3 and puts the new entry at
    // index 2.
    for (; i >= 0 && m_filterStack[i].m_filterPriority > priority; --i) m_filterStack[i + 1] = m_filterStack[i];
    m_filterStack[i + 1] = EButtonFilter{id, priority, buttonMask};
    ++m_filterStackTop;
    return id;
}

void EController::RemoveFilter(uint32_t filterId)
{
    m_pControllerAppData->Clear(IsStable());
    const int32_t at = GetFilterIndex(filterId);
    // An unknown id leaves the stack alone, but the published input has been cleared by then.
    if (at < 0) return;
    for (int32_t i = at; i < m_filterStackTop; ++i) m_filterStack[i] = m_filterStack[i + 1];
    // After the shift the old top slot is a leftover duplicate, or the removed entry itself when
    // that was on top. It is emptied before the top index drops.
    m_filterStack[m_filterStackTop--] = EButtonFilter{};
}

void EController::AddBtnToFilter(uint32_t filterId, uint32_t buttons)
{
    if (const int32_t at = GetFilterIndex(filterId); at >= 0) m_filterStack[at].m_filterMask |= buttons;
}

void EController::RemoveBtnFromFilter(uint32_t filterId, uint32_t buttons)
{
    if (const int32_t at = GetFilterIndex(filterId); at >= 0) m_filterStack[at].m_filterMask &= ~buttons;
}

void EController::AddCmdToFilter(uint32_t filterId, uint32_t nCommandId)
{
    // The command is turned into bits now, through the current map. Setting another map later does
    // not change what the filter hides.
    AddBtnToFilter(filterId, GetCmdButtonMask(nCommandId));
}

void EController::RemoveCmdFromFilter(uint32_t filterId, uint32_t nCommandId)
{
    // Takes out every bit the command uses, including bits that were added for another command or
    // by AddBtnToFilter.
    RemoveBtnFromFilter(filterId, GetCmdButtonMask(nCommandId));
}

// ---- Commands ----

void EController::SetCommandMap(EBtnToCmdAssoc* commands, int32_t count)
{
    // The array is kept by pointer and reordered in place, so it must outlive its use here. A null
    // array or a count of zero or less leaves no commands, and command queries then answer false.
    m_pButtonToCommand = commands;
    m_numCommands = commands && count > 0 ? count : 0;
    // Stable, so that rows of one command keep their order on every host.
    if (m_numCommands > 0) std::stable_sort(commands, commands + m_numCommands, ByCommand);
}

uint32_t EController::GetCmdButtonMask(uint32_t nCommandId) const
{
    if (nCommandId == 0 || m_numCommands == 0) return 0;
    const EBtnToCmdAssoc* const end = m_pButtonToCommand + m_numCommands;
    uint32_t bits = 0;
    // Rows of one command lie side by side after the sort, so the walk can end at the first
    // different id.
    for (const EBtnToCmdAssoc* row = FirstRow(m_pButtonToCommand, end, nCommandId);
         row != end && row->nCommandId == nCommandId; ++row) {
        bits |= row->nBitfield;
    }
    return bits;
}

bool EController::GetCmdResult(uint32_t nCommandId, uint32_t state1, uint32_t state2, bool excl) const
{
    // The claim is one flag for the whole controller, not one per command: after any exclusive
    // success, other exclusive queries fail until the application-side record is reset or cleared.
    if (excl && m_pControllerAppData->bClearExclusive) return false;
    if (nCommandId == 0 || m_numCommands == 0) return false;
    // The walk stops at the map's end as well as at the next command: a map
    // without its terminator row must not be read past.
    const EBtnToCmdAssoc* const end = m_pButtonToCommand + m_numCommands;
    for (const EBtnToCmdAssoc* row = FirstRow(m_pButtonToCommand, end, nCommandId);
         row != end && row->nCommandId == nCommandId; ++row) {
        // A row of bits 3 with state1 2 and state2 3 matches: one button has the event and both
        // satisfy the state. A row with no bits never matches, because the first test fails.
        if ((state1 & row->nBitfield) != 0 && (state2 & row->nBitfield) == row->nBitfield) {
            if (excl) m_pControllerAppData->bClearExclusive = 1;
            return true;
        }
    }
    return false;
}

bool EController::GetCmdDown(uint32_t nCommandId, uint32_t filterId) const
{
    const uint32_t down = GetBtnDownMask(filterId);
    return GetCmdResult(nCommandId, down, down, false);
}

bool EController::GetCmdPressed(uint32_t nCommandId, uint32_t filterId) const
{
    // A chord fires when its last button goes down while the others are held, since one new press
    // is enough but every bit must be down.
    return GetCmdResult(nCommandId, GetBtnPressedMask(filterId), GetBtnDownMask(filterId), false);
}

bool EController::GetCmdRepeat(uint32_t nCommandId, uint32_t filterId) const
{
    return GetCmdResult(nCommandId, GetBtnRepeatMask(filterId), GetBtnDownMask(filterId), false);
}

bool EController::GetCmdReleased(uint32_t nCommandId, uint32_t filterId) const
{
    // One button's release is enough for the event, but every button of the row must have been up
    // at some point in the window.
    return GetCmdResult(nCommandId, GetBtnReleasedMask(filterId), GetBtnUpMask(filterId), false);
}

bool EController::GetCmdUp(uint32_t nCommandId, uint32_t filterId) const
{
    const uint32_t up = GetBtnUpMask(filterId);
    return GetCmdResult(nCommandId, up, up, false);
}

// ---- Buttons ----

bool EController::GetBtnResult(uint32_t state, bool excl, uint32_t bits) const
{
    if (excl && m_pControllerAppData->bClearExclusive) return false;
    const bool all = (state & bits) == bits;
    if (all && excl) m_pControllerAppData->bClearExclusive = 1;
    return all;
}

bool EController::GetBtnResultAny(uint32_t state, bool excl, uint32_t bits) const
{
    if (excl && m_pControllerAppData->bClearExclusive) return false;
    const bool any = (state & bits) != 0;
    if (any && excl) m_pControllerAppData->bClearExclusive = 1;
    return any;
}

bool EController::GetBtnDown(uint32_t mask, uint32_t filterId) const
{
    return GetBtnResult(GetBtnDownMask(filterId), false, mask);
}

bool EController::GetBtnPressed(uint32_t mask, uint32_t filterId) const
{
    return GetBtnResult(GetBtnPressedMask(filterId), false, mask);
}

bool EController::GetBtnDownAny(uint32_t mask, uint32_t filterId) const
{
    return GetBtnResultAny(GetBtnDownMask(filterId), false, mask);
}

uint32_t EController::GetBtnDownMask(uint32_t filterId) const
{
    // wasDown gathers every sample of the window, so a button tapped and let go between two
    // updates still reads as down. The same button can then be in wasUp too.
    return m_pControllerAppData->wasDown & ~GetFilterMask(filterId);
}

uint32_t EController::GetBtnUpMask(uint32_t filterId) const
{
    return m_pControllerAppData->wasUp & ~GetFilterMask(filterId);
}

uint32_t EController::GetBtnPressedMask(uint32_t filterId) const
{
    return m_pControllerAppData->pressed & ~GetFilterMask(filterId);
}

uint32_t EController::GetBtnReleasedMask(uint32_t filterId) const
{
    return m_pControllerAppData->released & ~GetFilterMask(filterId);
}

uint32_t EController::GetBtnRepeatMask(uint32_t filterId) const
{
    return m_autoRepeatState & ~GetFilterMask(filterId);
}

// ---- Sticks, cursor, tilt ----

float EController::ReadStick(const float (&values)[2][2], int32_t stickIndex, int32_t axisIndexIn,
                             uint32_t filterId) const
{
    if (!IsStickIndex(stickIndex, axisIndexIn)) return 0.0f;
    const uint32_t hidden = GetFilterMask(filterId);
    // Hiding any one of a stick's four bits silences both of its axes.
    if (hidden & (stickIndex == 0 ? kStick0Bits : kStick1Bits)) return 0.0f;
    // The swap comes first, so the direction factor belongs to the stored axis. With axes swapped,
    // a request for axis 0 reads value 1 times direction 1.
    const int32_t axis = m_bAxesSwapped[stickIndex] ? 1 - axisIndexIn : axisIndexIn;
    return float(m_axisDirection[stickIndex][axis]) * values[stickIndex][axis];
}

float EController::GetStick(int32_t stickIndex, int32_t axisIndexIn, uint32_t filterId) const
{
    return ReadStick(m_pControllerAppData->stick, stickIndex, axisIndexIn, filterId);
}

float EController::GetLastStick(int32_t stickIndex, int32_t axisIndexIn, uint32_t filterId) const
{
    return ReadStick(m_pControllerAppData->lastStick, stickIndex, axisIndexIn, filterId);
}

bool EController::StickMoved(int32_t index, float minDelta, uint32_t filterId) const
{
    for (int32_t axis = 0; axis < 2; ++axis) {
        // Both readings pass through the same filter, swap and direction. A hidden stick or a bad
        // index reads 0 twice, so it counts as moved only when minDelta is 0 or less.
        if (std::fabs(GetStick(index, axis, filterId) - GetLastStick(index, axis, filterId)) >= minDelta) return true;
    }
    return false;
}

bool EController::GetControllerCursorPosition(EVec2* out) const
{
    *out = m_pControllerAppData->cursorData;
    return true;
}

bool EController::GetNunchukTilt(float* out) const
{
    *out = m_pControllerAppData->tilt;
    return true;
}

bool EController::IsInUse() const
{
    // Reads the record directly, so filtered buttons count as use, and so does any stick value
    // other than exactly zero.
    const EControllerData& d = *m_pControllerAppData;
    if ((d.wasDown | d.pressed | d.released) != 0) return true;
    for (const auto& axes : d.stick)
        for (const float v : axes)
            if (v != 0.0f) return true;
    return false;
}

// ---- Feeding ----

void EController::ResetControllerData(bool up)
{
    m_pControllerThreadData->Reset(up);
}

void EController::ClearAllData()
{
    // Queries keep answering from the published record until the next Update.
    m_pControllerThreadData->Clear(IsStable());
}

void EController::UpdateButtonData(uint32_t bits)
{
    EControllerData& d = *m_pControllerThreadData;
    d.lastButtons = d.buttons;
    d.buttons = bits;
    // Edges are taken against the previous sample, not the previous frame. Going from 3 to 6
    // presses 4 and releases 1, while 2 stays held.
    const uint32_t newlyPressed = bits & ~d.lastButtons;
    const uint32_t newlyReleased = d.lastButtons & ~bits;
    // Only a button's first edge in the window settles bPressedFirst. A press followed by a
    // release leaves its bit set; a release followed by a press leaves it clear.
    const uint32_t firstEvents = ~d.bGotEvent;
    const uint32_t pressOnly = newlyPressed & ~newlyReleased & firstEvents;
    const uint32_t releaseOnly = newlyReleased & ~newlyPressed & firstEvents;
    d.bPressedFirst = (d.bPressedFirst | pressOnly) & ~releaseOnly;
    d.bGotEvent |= pressOnly | releaseOnly;
    d.wasDown |= d.buttons;
    d.wasUp |= ~d.buttons;
    d.released |= newlyReleased;
    d.pressed |= newlyPressed;
}

void EController::UpdateStickData(int32_t stick, int32_t axis, float value)
{
    if (!IsStickIndex(stick, axis)) return;
    EControllerData& d = *m_pControllerThreadData;
    // Reset makes stick and lastStick equal, so the first different sample is taken. From 0.2,
    // samples 0.5, 0.9 and 0.6 keep 0.9 with a delta of 0.7.
    const float last = d.lastStick[stick][axis];
    // The window keeps the sample farthest from the last window's value.
    if (std::fabs(value - last) > std::fabs(d.stick[stick][axis] - last)) {
        d.stick[stick][axis] = value;
        d.stickDelta[stick][axis] = value - last;
    }
    // A zero on either side also makes the product zero, so leaving or reaching the centre counts,
    // as does resting there.
    if (value * last <= 0.0f) d.bThroughZero[stick][axis] = 1;
}

void EController::UpdateCursorData(float x, float y)
{
    m_pControllerThreadData->cursorData = EVec2(x, y);
}

void EController::UpdateNunchukTiltData(float value)
{
    m_pControllerThreadData->tilt = value;
}

// ---- Frame ----

void EController::Flush()
{
    // Clearing only the published record would let the next Update bring the same events back.
    // Held buttons are not affected.
    for (EControllerData* d : {m_pControllerThreadData.get(), m_pControllerAppData.get()}) {
        d->pressed = 0;
        d->released = 0;
    }
}

void EController::Update()
{
    // The copy that follows overwrites every field except bClearExclusive, so the lasting effect
    // of this reset is to allow exclusive answers again.
    m_pControllerAppData->Reset(false);
    *m_pControllerAppData = *m_pControllerThreadData;
    const EControllerData& d = *m_pControllerAppData;
    m_autoRepeatState = d.pressed;
    for (uint32_t bit = 0; bit < 32; ++bit) {
        const uint32_t mask = 1u << bit;
        uint8_t& counter = m_autoRepeat[bit];
        if (d.pressed & mask) {
            counter = m_autoRepeatDelay;
        } else if (d.wasDown & mask) {
            // With delay 10 and rate 3, a button pressed in frame 0 and held repeats in frames 10,
            // 13 and 16. Both settings must be at least 1, because a counter of 0 wraps to 255
            // here.
            if (--counter == 0) {
                m_autoRepeatState |= mask;
                counter = m_autoRepeatRate;
            }
        } else {
            counter = m_autoRepeatDelay;
        }
    }
}
