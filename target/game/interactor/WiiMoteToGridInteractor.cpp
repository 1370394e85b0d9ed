/*
 * Keeps a fixed-size array of grid keys, filled from text by AddKey, and tests the cursor against
 * it in FindKeyByCursorIntersection. A hit that changes the stored row and column is passed on; a
 * miss clears the selection if a deselect function is named. SetMaxItems has to run before keys,
 * offsets and default sizes are set, because it resets them all.
 */
#include "target/game/interactor/WiiMoteToGridInteractor.h"

#include "common/base/stdio/NumberRead.h"
#include "common/base/stdio/Sprintf.h"
#include "target/game/app/KelViewer.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/objectdata/Globs.h"

namespace InteractorModule {

namespace {

void CallMovie(const std::string& name, int32_t count, const char* const* args)
{
    // Without globals or a viewer the call is dropped. The caller stores its selection either way,
    // so a dropped call is not repeated while the cursor stays put.
    EGlobal* const g = GetULMGlobals();
    if (g && g->_pKelViewer) g->_pKelViewer->NewCallFunction2(name.c_str(), nullptr, 0, nullptr, count, args);
}

}  // namespace

WiiMoteToGridInteractor::WiiMoteToGridInteractor(int32_t maxItems, const char* selectFunction,
                                                 GridInteractorResponseHandler* handler,
                                                 const char* deselectAllFunction)
    : m_KelFunctionName_Select(selectFunction ? selectFunction : ""),
      m_ResponseHandler(handler),
      m_KelFunctionName_DeSelectAll(deselectAllFunction ? deselectAllFunction : "")
{
    SetMaxItems(maxItems);
}

void WiiMoteToGridInteractor::SetMaxItems(int32_t maxItems)
{
    const int32_t count = maxItems > 0 ? maxItems : 0;
    m_KeyPositions = std::make_unique<MenuItemPosition[]>(size_t(count));
    m_keyAddIndex = m_selectedRow = m_selectedColumn = 0;
    m_xOffset = m_yOffset = m_SizeX = m_SizeY = 0;
    m_MAX_NUM_ITEMS = count;
}

void WiiMoteToGridInteractor::AddKey(const char* text)
{
    if (m_keyAddIndex < 0 || m_keyAddIndex >= m_MAX_NUM_ITEMS) return;
    MenuItemPosition& key = m_KeyPositions[m_keyAddIndex];
    const char* at = text ? text : "";
    // "10:20:1:2" gives x 10, y 20, row 1 and column 2; the text is then used up, so width and
    // height become 0.
    for (int32_t& value : key.keyData) {
        const char* end = at;
        value = local_atoi(at, &end);
        if (end == at) {
            value = 0;
            continue;
        }
        at = *end == ':' ? end + 1 : end;
    }
    key.bValid = true;
    ++m_keyAddIndex;
}

void WiiMoteToGridInteractor::ValidateRow(int32_t row, bool valid)
{
    // AddKey marks its key valid, so a row can be disabled only after its keys are added.
    for (int32_t i = 0; i < m_MAX_NUM_ITEMS; ++i)
        if (m_KeyPositions[i].row() == row) m_KeyPositions[i].bValid = valid;
}

bool WiiMoteToGridInteractor::Matches(const MenuItemPosition& key, const EVec2& cursor) const
{
    // The left and top edges are exclusive, the right and bottom ones inclusive: x 100 with offset
    // 20 and width 50 matches cursor x above 120 and up to 170.
    const int32_t left = key.x() + m_xOffset;
    const int32_t top = key.y() + m_yOffset;
    if (!(cursor.x > float(left) && cursor.y > float(top))) return false;
    int32_t width = key.width();
    int32_t height = key.height();
    if (width <= 0 && height <= 0) {
        if (m_SizeX <= 0 || m_SizeY <= 0) return true;
        width = m_SizeX;
        height = m_SizeY;
    }
    return cursor.x <= float(left + width) && cursor.y <= float(top + height);
}

void WiiMoteToGridInteractor::FindKeyByCursorIntersection(const EVec2& cursor)
{
    const MenuItemPosition* pick = nullptr;
    for (int32_t i = 0; i < m_MAX_NUM_ITEMS; ++i) {
        const MenuItemPosition& key = m_KeyPositions[i];
        if (!key.bValid || !Matches(key, cursor)) continue;
        // Keys without any size overlap, so the one further along the grid has to win: with
        // columns starting at x 0 and 100, a cursor at 150 matches both and column 1 replaces
        // column 0.
        if (!pick || key.row() > pick->row() || key.column() > pick->column()) pick = &key;
    }
    if (pick) {
        if (pick->row() == m_selectedRow && pick->column() == m_selectedColumn) return;
        m_selectedRow = pick->row();
        m_selectedColumn = pick->column();
        if (!m_KelFunctionName_Select.empty()) {
            char column[16];
            char row[16];
            Snprintf(column, sizeof column, "%d", m_selectedColumn);
            Snprintf(row, sizeof row, "%d", m_selectedRow);
            const char* const args[] = {column, row};
            CallMovie(m_KelFunctionName_Select, 2, args);
        } else if (m_ResponseHandler) {
            m_ResponseHandler->HandleResponse();
        }
        return;
    }
    // The maximum item count stands for "nothing selected". Storing it makes this test fail on the
    // next miss, so the deselect function runs once per loss of selection.
    if (m_selectedColumn < m_MAX_NUM_ITEMS && !m_KelFunctionName_DeSelectAll.empty()) {
        CallMovie(m_KelFunctionName_DeSelectAll, 0, nullptr);
        m_selectedRow = m_selectedColumn = m_MAX_NUM_ITEMS;
    }
}

}  // namespace InteractorModule
