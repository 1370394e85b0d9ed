// cArray<T>: a two-dimensional array of T addressed by tile point (x picks
// the row, y the entry in it), with the whole-array operations of the tile
// maps: cloning, shifting the contents, and masking. cArrayRow<T> is one row.
// Access is not bounds-checked: callers keep points inside the extents.
#pragma once

#include "target/game/simulator/core/TileWallStorage.h"
#include "target/game/simulator/core/c2DArray.h"
#include "target/game/simulator/utility/CTilePt.h"

#include <cstdint>
#include <new>
#include <type_traits>

template <class T>
class cArrayRow {
public:
    explicit cArrayRow(T* first) : fFirst(first) {}
    T& operator[](int32_t y) const { return fFirst[y]; }

private:
    T* fFirst;
};

template <class T>
class cArray : public c2DArray<T> {
public:
    // Named with the registry's counter alone.
    cArray(int32_t xSize, int32_t ySize) : c2DArray<T>(xSize, ySize, "") {}

    T& operator()(const CTilePt& p) { return (*this)[p.mX][p.mY]; }
    const T& operator()(const CTilePt& p) const { return (*this)[p.mX][p.mY]; }
    cArrayRow<T> operator[](int32_t x) { return cArrayRow<T>(reinterpret_cast<T*>(this->RowBytes(x))); }
    cArrayRow<const T> operator[](int32_t x) const
    {
        return cArrayRow<const T>(reinterpret_cast<const T*>(this->RowBytes(x)));
    }

    // A new array of the same extents and entries; null when it or its
    // storage cannot be had.
    cArray* Clone() const
    {
        cArray* const copy = new (std::nothrow) cArray(this->GetXSize(), this->GetYSize());
        if (!copy) return nullptr;
        if (copy->EntryBytes() != this->EntryBytes()) {
            delete copy;
            return nullptr;
        }
        copy->CopyFrom(*this);
        return copy;
    }

    // Moves every entry by offset. A moved entry that lands on the outermost
    // ring, and every entry whose source lies outside, becomes fill. Nothing
    // changes when the clone it works from cannot be had.
    void DoOffset(const CTilePt& offset, const T& fill)
    {
        const cArray* const source = Clone();
        if (!source) return;
        const int32_t xs = this->GetXSize();
        const int32_t ys = this->GetYSize();
        for (int32_t x = 0; x < xs; ++x) {
            for (int32_t y = 0; y < ys; ++y) {
                const int32_t tx = x + offset.mX;
                const int32_t ty = y + offset.mY;
                if (tx < 0 || tx >= xs || ty < 0 || ty >= ys) continue;
                const bool ring = tx == 0 || tx == xs - 1 || ty == 0 || ty == ys - 1;
                (*this)[tx][ty] = ring ? fill : (*source)[x][y];
            }
        }
        for (int32_t x = 0; x < xs; ++x) {
            for (int32_t y = 0; y < ys; ++y) {
                const int32_t sx = x - offset.mX;
                const int32_t sy = y - offset.mY;
                if (sx < 0 || sx >= xs || sy < 0 || sy >= ys) (*this)[x][y] = fill;
            }
        }
        delete source;
    }

    // A member template, so that instantiating the whole class for a record
    // entry does not reach it.
    template <class U = T>
        requires std::is_integral_v<U>
    void AndAll(const std::type_identity_t<U>& mask)
    {
        T* const entries = reinterpret_cast<T*>(this->Entries());
        const int64_t n = this->EntryBytes() / int64_t(sizeof(T));
        for (int64_t i = 0; i < n; ++i) entries[i] = T(entries[i] & mask);
    }
};

extern template class c2DArray<uint8_t>;
extern template class c2DArray<uint16_t>;
extern template class c2DArray<TileWallStorage>;
extern template class cArray<uint8_t>;
extern template class cArray<uint16_t>;
extern template class cArray<TileWallStorage>;
