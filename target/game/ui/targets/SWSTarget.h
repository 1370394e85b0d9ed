// SWSTarget: the person switcher, the panel from which the player picks
// which member of the household to control and sees each one's queued
// actions. Until the panel lands this is its least stand-in, made and
// deleted by the heads-up display's manager: wanted or not, counting its
// openings, keeping a copy of each queued action it was sent in order, and
// the person picked on it, which only a test sets (null: nobody picked).
#pragma once

#include "target/game/simulator/object/Interaction.h"
#include "target/game/simulator/utility/BString2.h"

#include <cstdint>
#include <vector>

class ERShader;
class cXPerson;

class SWSTarget {
public:
    // One action row as it was sent.
    struct ActionRow {
        int32_t id = 0;
        BString2 name;
        uint32_t shaderId = 0;
        ERShader* shader = nullptr;
        int32_t insertBefore = 0;
    };

    void ActivateVokSwitcher()
    {
        m_bWanted = true;
        ++m_Activations;
    }
    void DeactivateVokSwitcher() { m_bWanted = false; }
    bool IsVokSwitcherActive() const { return m_bWanted; }
    cXPerson* GetVokSwitcherPlayer() const { return m_pPicked; }
    // Only an interaction with an id takes a row.
    void AddAction(const Interaction* ia, const BString2& name, uint32_t shaderId, ERShader* shader,
                   int32_t insertBefore)
    {
        if (ia && ia->HasID()) m_Actions.push_back({ia->GetID(), name, shaderId, shader, insertBefore});
    }

    void SetPickedPersonForTest(cXPerson* person) { m_pPicked = person; }
    int32_t m_Activations = 0;
    std::vector<ActionRow> m_Actions;

private:
    bool m_bWanted = false;
    cXPerson* m_pPicked = nullptr;
};
