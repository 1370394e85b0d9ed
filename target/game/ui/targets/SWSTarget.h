// SWSTarget: the person switcher, the panel from which the player picks
// which member of the household to control. Until the panel lands this is
// its least stand-in: shown or not, counting its showings, with the person
// picked on it, which only a test sets (null: nobody picked).
#pragma once

#include <cstdint>

class cXPerson;

class SWSTarget {
public:
    void Activate()
    {
        m_bActive = true;
        ++m_Activations;
    }
    void Deactivate() { m_bActive = false; }
    bool IsActive() const { return m_bActive; }
    cXPerson* GetPickedPerson() const { return m_pPicked; }
    void SetPickedPersonForTest(cXPerson* person) { m_pPicked = person; }

    int32_t m_Activations = 0;

private:
    bool m_bActive = false;
    cXPerson* m_pPicked = nullptr;
};
