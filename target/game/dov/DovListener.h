// DovListener: what the mediator hands every event to: the stage's scene,
// the screens, the developer editor, the edited person's state and the
// stage's renderers. HandleEvent calls the one typed handler of the event's
// category; the typed handlers do nothing here, so a listener overrides only
// the categories it answers. Application thread.
#pragma once

#include "target/game/dov/DovEvents.h"

class DovMediator;

class DovListener {
public:
    DovListener() = default;
    DovListener(const DovListener&) = delete;
    DovListener& operator=(const DovListener&) = delete;
    virtual ~DovListener() = default;

    // A category above 7, or an event that is not of its category's class,
    // reaches no handler.
    virtual void HandleEvent(const DovEvent& event);
    virtual void SetMediator(DovMediator* mediator) { m_pMediator = mediator; }
    virtual void HandleEventChangeFocus(const DovEventChangeFocus&) {}
    virtual void HandleEventChangeCharacter(const DovEventChangeCharacter&) {}
    virtual void HandleEventInitCharacter(const DovEventInitCharacter&) {}
    virtual void HandleEventResetCharacter(const DovEventResetCharacter&) {}
    virtual void HandleEventStoreCharacter(const DovEventStoreCharacter&) {}
    virtual void HandleEventMorphCharacter(const DovEventMorphCharacter&) {}
    virtual void HandleEventResetCharacterDraw(const DovEventResetCharacterDraw&) {}
    virtual void HandleEventSetMorphRegion(const DovEventSetMorphRegion&) {}

    DovMediator* GetMediator() const { return m_pMediator; }

protected:
    DovMediator* m_pMediator = nullptr;
};
