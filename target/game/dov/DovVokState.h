// DovVokState: the edited person of one family slot, as a listener of the
// mediator. It owns the description being edited and a stored copy that a
// reset returns to; init events for its character id replace both, store
// events keep the edit, change events apply one aspect (re-posting a step
// as the SET of the index it resolved to) and morph events write a slider's
// value. The screens create, register and delete it. Application thread.
#pragma once

#include "target/game/dov/DovListener.h"

#include <cstdint>

class DovVokDescription;

class DovVokState : public DovListener {
public:
    // Two fresh descriptions, character id 0.
    DovVokState();
    // Two copies of the description.
    DovVokState(const DovVokDescription& description, int32_t charId);
    ~DovVokState() override;

    DovVokDescription* GetVokDescription() const { return m_pDescription; }
    DovVokDescription* GetStoredVokDescription() const { return m_pStoredDescription; }
    int32_t GetCharId() const { return m_CharId; }

    void HandleEventInitCharacter(const DovEventInitCharacter& event) override;
    void HandleEventStoreCharacter(const DovEventStoreCharacter& event) override;
    void HandleEventResetCharacter(const DovEventResetCharacter& event) override;
    void HandleEventChangeCharacter(const DovEventChangeCharacter& event) override;
    void HandleEventMorphCharacter(const DovEventMorphCharacter& event) override;

private:
    // The clothing worn in the discarded edit goes back to the shared pool;
    // the restored outfit's is marked as this neighbour's.
    void HandBackClothingOfEdit();

    DovVokDescription* m_pDescription;
    DovVokDescription* m_pStoredDescription;
    int32_t m_CharId = 0;
};
