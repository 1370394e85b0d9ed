/*
 * Creates the pie menu and camera on demand and keeps them until destruction, and finds the
 * neighbour for the selected family or person by asking the neighbourhood afresh on each call.
 */
#include "target/game/app/Player.h"

#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/interactor/FlashPiMenu.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/object/cXPerson.h"

#include <new>

Player::~Player()
{
    delete m_pPiMenu;
    delete m_pCamera;
}

void Player::Reset(int)
{
    // A failed allocation leaves null, so the getters can return null and the next Reset tries
    // again.
    if (!m_pPiMenu) m_pPiMenu = new (std::nothrow) FlashPiMenu;
    if (!m_pCamera) m_pCamera = new (std::nothrow) EVoksCam;
    if (m_pCamera) m_pCamera->Init();
}

Neighbor* Player::GetPrimaryNeighbor()
{
    // Cleared first so that an early return cannot leave an outdated neighbour cached.
    m_neighbor = nullptr;
    const Neighborhood* const hood = GetNeighborhood();
    Family* const family = hood ? hood->GetFamily(GameData::GetSelectedFamily()) : nullptr;
    if (!family) return nullptr;
    const int32_t slots = int32_t(NghResFile::GetNumVoksPerFamily());
    for (int32_t i = 0; i < slots; ++i) {
        const FamilyMember* const member = family->GetIndexedMember(i);
        if (!member) continue;
        m_neighbor = hood->FindNeighborByGUID(member->fGUID);
        // A member whose GUID matches no neighbour is passed over, and the search goes on to the
        // next slot.
        if (m_neighbor) break;
    }
    return m_neighbor;
}

Neighbor* Player::GetSelectedNeighbor() const
{
    const cXPerson* const person = EGlobal::GetSelectedPerson();
    const Neighborhood* const hood = GetNeighborhood();
    return person && hood ? hood->FindNeighborByID(person->GetNeighborID()) : nullptr;
}
