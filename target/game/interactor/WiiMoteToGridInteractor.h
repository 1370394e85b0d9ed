// WiiMoteToGridInteractor: maps the pointer onto the keys of a grid that a
// user-interface movie laid out, and tells the movie which key is selected
// (or, without a select function, a response handler). The screen fills it
// with one key text per key ("x:y:row:column:width:height", missing numbers
// 0) and queries it every frame; a full grid ignores further keys. Keys
// without their own size use the grid's default size, when it has one, and
// otherwise reach right and down without limit. Application thread only.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>
#include <memory>
#include <string>

namespace InteractorModule {

struct MenuItemPosition {
    enum { kX, kY, kRow, kColumn, kWidth, kHeight, kCount };
    int32_t keyData[kCount] = {};
    bool bValid = false;

    int32_t x() const { return keyData[kX]; }
    int32_t y() const { return keyData[kY]; }
    int32_t row() const { return keyData[kRow]; }
    int32_t column() const { return keyData[kColumn]; }
    int32_t width() const { return keyData[kWidth]; }
    int32_t height() const { return keyData[kHeight]; }
};

class GridInteractorResponseHandler {
public:
    virtual ~GridInteractorResponseHandler() = default;
    virtual void HandleResponse() = 0;
};

class WiiMoteToGridInteractor {
public:
    // Either function name may be null: none is called.
    WiiMoteToGridInteractor(int32_t maxItems, const char* selectFunction, GridInteractorResponseHandler* handler,
                            const char* deselectAllFunction);

    // Drops every key.
    void SetMaxItems(int32_t maxItems);
    void AddKey(const char* text);
    void ValidateRow(int32_t row, bool valid);
    void FindKeyByCursorIntersection(const EVec2& cursor);

    void SetSizeX(int32_t size) { m_SizeX = size; }
    void SetSizeY(int32_t size) { m_SizeY = size; }
    void SetXOffset(int32_t offset) { m_xOffset = offset; }
    void SetYOffset(int32_t offset) { m_yOffset = offset; }
    void SetSelectFunction(const char* name) { m_KelFunctionName_Select = name ? name : ""; }
    void ResetSelectedRowCol() { m_selectedRow = m_selectedColumn = 0; }

    int32_t GetMaxItems() const { return m_MAX_NUM_ITEMS; }
    const MenuItemPosition& GetKey(int32_t index) const { return m_KeyPositions[index]; }
    int32_t GetSelectedRow() const { return m_selectedRow; }
    int32_t GetSelectedColumn() const { return m_selectedColumn; }

private:
    bool Matches(const MenuItemPosition& key, const EVec2& cursor) const;

    std::unique_ptr<MenuItemPosition[]> m_KeyPositions;
    int32_t m_keyAddIndex = 0;
    int32_t m_selectedRow = 0;
    int32_t m_selectedColumn = 0;
    int32_t m_xOffset = 0;
    int32_t m_yOffset = 0;
    int32_t m_SizeX = 0;
    int32_t m_SizeY = 0;
    int32_t m_MAX_NUM_ITEMS = 0;
    std::string m_KelFunctionName_Select;
    GridInteractorResponseHandler* m_ResponseHandler = nullptr;
    std::string m_KelFunctionName_DeSelectAll;
};

}  // namespace InteractorModule
