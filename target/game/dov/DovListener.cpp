// The category picks the handler. The class is checked as well: a category
// set by hand on an event of another class would otherwise hand a handler
// fields the event does not have.
#include "target/game/dov/DovListener.h"

namespace {

template <class E, class Listener>
void DeliverAs(const DovEvent& event, Listener&& handler)
{
    if (const auto* const typed = dynamic_cast<const E*>(&event)) handler(*typed);
}

}  // namespace

void DovListener::HandleEvent(const DovEvent& event)
{
    switch (event.GetCategory()) {
    case DovEvent::CATEGORY_INIT_CHAR:
        return DeliverAs<DovEventInitCharacter>(event, [this](const auto& e) { HandleEventInitCharacter(e); });
    case DovEvent::CATEGORY_RESET_CHAR:
        return DeliverAs<DovEventResetCharacter>(event, [this](const auto& e) { HandleEventResetCharacter(e); });
    case DovEvent::CATEGORY_CHANGE_FOCUS:
        return DeliverAs<DovEventChangeFocus>(event, [this](const auto& e) { HandleEventChangeFocus(e); });
    case DovEvent::CATEGORY_STORE_CHAR:
        return DeliverAs<DovEventStoreCharacter>(event, [this](const auto& e) { HandleEventStoreCharacter(e); });
    case DovEvent::CATEGORY_CHANGE_CHAR:
        return DeliverAs<DovEventChangeCharacter>(event, [this](const auto& e) { HandleEventChangeCharacter(e); });
    case DovEvent::CATEGORY_MORPH_CHAR:
        return DeliverAs<DovEventMorphCharacter>(event, [this](const auto& e) { HandleEventMorphCharacter(e); });
    case DovEvent::CATEGORY_RESET_CHAR_DRAW:
        return DeliverAs<DovEventResetCharacterDraw>(event,
                                                     [this](const auto& e) { HandleEventResetCharacterDraw(e); });
    case DovEvent::CATEGORY_SET_MORPH_REGION:
        return DeliverAs<DovEventSetMorphRegion>(event, [this](const auto& e) { HandleEventSetMorphRegion(e); });
    default: return;
    }
}
