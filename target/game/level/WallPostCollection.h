// The lot's wall posts: one upright post model per corner point of the tile
// grid at the corners of every multi-tile roof and the ends of every wall-type
// multi-tile object (structures, windows, doors, gates), chosen by height
// (fence, wall, roof) and style. The level owns the collection, updates its
// posts every frame and rebuilds them when an object goes or the rooms are
// recomputed; the simulator's room-style pass uses the bound functions too.
#pragma once

#include "common/base/core/EBound.h"
#include "common/base/core/EVec.h"
#include "target/game/level/MidLotInstance.h"

#include <cstdint>

class E3DWindow;
class ERLevel;
class WallPostInstance;
class cXObject;

// The corner points of a rectangle of the lot, one post pointer each,
// addressed by byte coordinates.
class WallPostStorage {
public:
    WallPostStorage() = default;
    virtual ~WallPostStorage() { WallPostStorage::Deallocate(); }
    WallPostStorage(const WallPostStorage&) = delete;
    WallPostStorage& operator=(const WallPostStorage&) = delete;

    // A grid of corners has a row and a column more than its tiles.
    void Allocate();
    virtual void Deallocate();
    uint8_t GetXSize() const { return uint8_t(m_xOffset + m_xSize); }
    uint8_t GetYSize() const { return uint8_t(m_yOffset + m_ySize); }
    WallPostInstance* Get(uint8_t x, uint8_t y) const;
    void Set(uint8_t x, uint8_t y, WallPostInstance* post);
    int32_t Index(uint8_t x, uint8_t y) const
    {
        return uint8_t(y - m_yOffset) * m_xSize + uint8_t(x - m_xOffset);
    }

    uint8_t m_xOffset = 0;
    uint8_t m_yOffset = 0;
    uint8_t m_xSize = 0;
    uint8_t m_ySize = 0;
    uint16_t m_DataSize = 0;
    WallPostInstance** m_Data = nullptr;

private:
    bool Inside(uint8_t x, uint8_t y) const
    {
        return m_Data && m_xOffset <= x && x < GetXSize() && m_yOffset <= y && y < GetYSize();
    }
};

class WallPostCollection : public WallPostStorage {
public:
    enum PostHeight : int32_t { kPostFence = 0, kPostWall = 1, kPostRoof = 2, kPostHeightCount = 3 };
    enum PostStyle : int32_t {
        kPostMakeshift = 0,
        kPostSurvival = 1,
        kPostDurable = 2,
        kPostStylish = 3,
        kPostStyleCount = 4
    };
    // The names of the twelve post models, by height and style; a model's
    // resource id is its name's.
    static constexpr const char* kPostModelNames[kPostHeightCount][kPostStyleCount] = {
        {"post-fence-makeshift", "post-fence-survival", "post-fence-durable", "post-fence-stylish"},
        {"post-wall-makeshift", "post-wall-survival", "post-wall-durable", "post-wall-stylish"},
        {"post-roof-makeshift", "post-roof-survival", "post-roof-durable", "post-roof-stylish"},
    };

    WallPostCollection() = default;
    ~WallPostCollection() override { WallPostCollection::Deallocate(); }

    void Initialize();
    void Update();
    // Every post deleted; the grid stays.
    void Deallocate() override;
    void SetPost(const EVec3& pos, PostHeight height, PostStyle style, cXObject* obj);
    void UpdateWallPosts(cXObject* except);
    void FindRoofBounds(cXObject* roof, EBound3& bounds) const;
    // False, with only the z values set, for a facing that is not one of the
    // four sides.
    bool FindWallBounds(cXObject* obj, EBound3& bounds) const;
    static PostStyle StyleOf(const cXObject* obj);

    ERLevel* m_pLevel = nullptr;
    uint32_t m_WallPostResId[kPostHeightCount][kPostStyleCount] = {};
    bool m_Initialized = false;

private:
    void SetUpPost(WallPostInstance* post, const EVec3& pos, cXObject* obj) const;
};

class WallPostInstance : public EMidLotInstance {
public:
    using PostHeight = WallPostCollection::PostHeight;
    using PostStyle = WallPostCollection::PostStyle;

    WallPostInstance(PostHeight height, PostStyle style, ERLevel* level);

    // Raised by the current lot's grid draw offset; a hidden post is culled.
    uint32_t VisibilityTest(E3DWindow& window) override;
    PostHeight GetHeight() const { return m_Height; }
    PostStyle GetStyle() const { return m_Style; }
    void SetStyle(PostStyle style) { m_Style = style; }

    MidLotObject m_MidLotData;
    cXObject* m_pObject = nullptr;
    PostHeight m_Height;
    PostStyle m_Style;
};
