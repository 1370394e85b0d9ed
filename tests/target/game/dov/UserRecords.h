// A stored 'User' person, as the save writes one, for the tests that read
// persons out of a save image.
#pragma once

#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/ReconLoadSave.h"
#include "target/game/simulator/objectdata/Commander.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"

#include <gtest/gtest.h>

#include <cstdint>

inline void AddUserRecord(NghResFile& image, int16_t id, int32_t guid, const char16_t* first, const char16_t* last)
{
    UserDataSaveLoad record;
    record.fGUID = guid;
    record.fDescription.SetFirstName(first);
    record.fDescription.SetLastName(last);
    ASSERT_EQ(ReconSaveObject(&record, &image, ObjectFolder::kUserResType, id, GetSaveFileVersion()), 0);
}
