// Where the tools put the cursor for a person: the head bone once the
// animator has posed it (flat under the 2-D flag, raised to a higher pelvis
// under the highest-point flag), else the centre of the person's tile in
// world axes.
#include "tests/target/game/CameraWorld.h"

#include "target/game/animation/SAnimator2.h"
#include "target/game/interactor/InteractorUtils.h"

#include <gtest/gtest.h>

namespace {

using PersonPositionTest = CameraWorld;

TEST_F(PersonPositionTest, TheHeadBoneOnceItIsPosedElseTheTileCentre)
{
    const struct {
        const char* what;
        EVec3 head, pelvis;
        bool in2d, useMaxZ;
        EVec3 want;
    } cases[] = {
        {"head", EVec3(3.0f, 4.0f, 2.0f), EVec3(3.0f, 4.0f, 1.0f), false, false, EVec3(3.0f, 4.0f, 2.0f)},
        {"flat", EVec3(3.0f, 4.0f, 2.0f), EVec3(3.0f, 4.0f, 1.0f), true, true, EVec3(3.0f, 4.0f, 0.0f)},
        {"pelvis lower", EVec3(3.0f, 4.0f, 2.0f), EVec3(3.0f, 4.0f, 1.0f), false, true, EVec3(3.0f, 4.0f, 2.0f)},
        {"pelvis higher", EVec3(3.0f, 4.0f, 0.5f), EVec3(3.0f, 4.0f, 1.5f), false, true, EVec3(3.0f, 4.0f, 1.5f)},
        {"pelvis ignored", EVec3(3.0f, 4.0f, 0.5f), EVec3(3.0f, 4.0f, 1.5f), false, false, EVec3(3.0f, 4.0f, 0.5f)},
        // Not posed yet: tile x (2) is world y, tile y (6) world x.
        {"unposed", EVec3(0.1f, 0.1f, 0.3f), EVec3(0.0f), false, false, EVec3(6.5f, 2.5f, 0.3f)},
        {"unposed flat", EVec3(0.1f, 0.1f, 0.3f), EVec3(0.0f), true, false, EVec3(6.5f, 2.5f, 0.0f)},
    };
    cXPerson* const person = SelectPerson(EVec3(0.0f));
    ASSERT_NE(person, nullptr);
    ASSERT_NE(person->GetSAnimator(), nullptr);
    person->SetLocation(FTilePt(2, 6), 1);
    for (const auto& c : cases) {
        person->GetSAnimator()->m_HeadPos = c.head;
        person->GetSAnimator()->m_PelvisPos = c.pelvis;
        EVec3 at(-1.0f);
        InteractorModule::GetPersonPosition(&at, person, c.in2d, c.useMaxZ);
        ExpectVecNear(at, c.want, kCamNear, c.what);
    }
    EVec3 untouched(-1.0f);
    InteractorModule::GetPersonPosition(&untouched, nullptr, false, false);
    ExpectVecNear(untouched, EVec3(-1.0f), kCamNear, "no person");
}

}  // namespace
