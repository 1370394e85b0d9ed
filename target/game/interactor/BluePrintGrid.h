// BluePrintGrid: the build view's overlay, made at each entry into the view
// from the lot's size, one segment per 64 x 64 tiles. While an object is in
// hand it tints in red every tile where that object may not go (the
// buildable rule for a multi-tile object or a type-16 definition, the
// placeable rule otherwise); with nothing in hand it draws nothing. The
// textures are rebuilt at the next draw after the object in hand changes.
// The grid's x runs along world x, which is the lot's tile y.
#pragma once

#include "target/game/interactor/GridSegment.h"

#include <cstdint>

class ERC;
class ERShader;
class cXObject;

namespace InteractorModule {

class BluePrintGrid {
public:
    static constexpr int32_t kSegmentTiles = 64;
    static constexpr int32_t kColorCount = 7;
    // The palette entries the tiles take.
    static constexpr int32_t kClear = 0;
    static constexpr int32_t kRed = 1;

    // Sized from the current lot; a grid without a lot has no segments.
    BluePrintGrid();
    ~BluePrintGrid();
    BluePrintGrid(const BluePrintGrid&) = delete;
    BluePrintGrid& operator=(const BluePrintGrid&) = delete;

    // The object being placed, or null; either way the textures are due.
    static void SetObjectInHand(cXObject* object);
    static cXObject* GetObjectInHand() { return m_pObjectInHand; }

    // Nothing without an object in hand.
    void Draw(ERC* rc);

    int32_t GetSegmentCount() const { return m_segmentCount; }
    // Index = column + row x m_xCount; null outside the grid.
    const GridSegment* GetSegment(int32_t index) const;

    // The object in hand forgotten and the textures due, as at start.
    static void ResetForTest();

    int32_t m_xSize = 0;
    int32_t m_ySize = 0;
    int32_t m_xCount = 0;
    int32_t m_yCount = 0;
    int32_t m_segmentCount = 0;

    static const uint8_t m_Colors[kColorCount][4];
    // m_Colors in the texture's pixel words, alpha scaled to the format.
    static inline uint32_t m_Palette[kColorCount] = {};

private:
    void BuildTextures();
    static void InitializeShader(ERShader* shader, const char* name);

    GridSegment* m_gridSegments = nullptr;

    static inline cXObject* m_pObjectInHand = nullptr;
    static inline bool m_bGridModeHasChanged = true;
};

}  // namespace InteractorModule
