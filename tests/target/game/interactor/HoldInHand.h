// The object in a grab tool's hand as a pick-up leaves it: the player may
// lift and delete it. For the tests of the screens that take objects from
// the grab tool.
#pragma once

#include "target/game/interactor/GrabManipulator.h"
#include "target/game/interactor/InteractorPlacement.h"
#include "target/game/simulator/object/cXObject.h"

#include <gtest/gtest.h>

inline cXObject* Hold(InteractorModule::GrabManipulator& grab, cXObject* object)
{
    object->SetData(InteractorModule::kObjDataUserFlags, 0x2 | InteractorModule::kUserFlagDeletable);
    EXPECT_TRUE(grab.GetPlacementObject().GrabExistingObjectInstanceFromId(object->GetID()));
    return object;
}
