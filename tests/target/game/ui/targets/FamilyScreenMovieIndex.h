// The movies' index of a disc that holds the family screen's movie ("CAF"),
// which the main menu looks for before a new game: the movie kind answers
// from it while the object lives, and from its own index again after.
#pragma once

#include "common/base/core/ByteOrder.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/ResourceIndex.h"

#include <cstdint>

class FamilyScreenMovieIndex {
public:
    FamilyScreenMovieIndex() : m_saved(_flashman.GetIndex())
    {
        // One id, then its position and length: a length of 1 lists it.
        StoreBE32(m_bytes, EResourceManager::CalcId("CAF", true));
        StoreBE32(m_bytes + 8, 1);
        _flashman.SetIndex(&m_block);
    }
    ~FamilyScreenMovieIndex() { _flashman.SetIndex(m_saved); }
    FamilyScreenMovieIndex(const FamilyScreenMovieIndex&) = delete;
    FamilyScreenMovieIndex& operator=(const FamilyScreenMovieIndex&) = delete;

private:
    const EResourceIndexBlock* const m_saved;
    uint8_t m_bytes[12] = {};
    const EResourceIndexBlock m_block{m_bytes, 1};
};
