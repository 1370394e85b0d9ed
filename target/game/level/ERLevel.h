// ERLevel: the level scene of the shown lot. Until the level lands this is
// its least stand-in: it counts the objects whose wall posts it was asked to
// update.
#pragma once

#include <cstdint>

class cXObject;

class ERLevel {
public:
    void UpdateWallPosts(cXObject*) { ++m_WallPostUpdates; }
    int32_t CountWallPostUpdates() const { return m_WallPostUpdates; }

private:
    int32_t m_WallPostUpdates = 0;
};
