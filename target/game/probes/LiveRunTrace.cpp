/*
 * Writes the state of live play to the debug trace as text lines, reading it afresh from the
 * game's globals at each call. The start call stores the simulator's tick, and the end call
 * subtracts it to give the length of play, so the start must come first. The end report is put
 * together from the smaller trace functions, each of which takes a lead text that marks its lines.
 * Missing objects are either reported in words, shown as zero or passed over, so a partly loaded
 * game can still be traced.
 */
#include "target/game/probes/LiveRunTrace.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/EApp.h"
#include "common/engine/core/FrameGlobals.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/app/ELiveMode.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/GameData.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIObjectMan.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/GameTime.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/utility/BString2.h"

#include <cstdint>
#include <string>

namespace {

// The tick live play started at: the end line counts from it.
int32_t s_startTick = 0;

// Read once: the argument list does not change while the program runs.
enum class ActionTrace { kUnread, kOff, kOn };
// Three states, so that "not asked yet" differs from "asked and off".
ActionTrace s_actionTrace = ActionTrace::kUnread;

bool ActionTraceIsOn()
{
    // The argument is looked up on the first call only; without an application object the answer
    // is off and stays off.
    if (s_actionTrace == ActionTrace::kUnread)
        s_actionTrace = _pApp && _pApp->GetArg("--trace-actions") ? ActionTrace::kOn : ActionTrace::kOff;
    return s_actionTrace == ActionTrace::kOn;
}

// A null simulator is allowed and prints tick 0; the clock itself comes from GameTime.
void TraceClock(const char* lead, const cSimulator* sim)
{
    const GameTime now = GameTime::Now();
    int16_t year, month, day, hour, minute, second;
    now.GetTimeParts(year, month, day, hour, minute, second);
    ULMDbgTrace("%s at frame %u: game clock %04d-%02d-%02d %02d:%02d:%02d (second %d), tick %d\n", lead, _framecount,
                int(year), int(month), int(day), int(hour), int(minute), int(second),
                int(now.GetSecondsSinceEpoch()), int(sim ? sim->GetTicks() : 0));
}

// Without a drawn body the head is the person's place on the lot.
EVec3 HeadOf(cXPerson* person)
{
    // Starts at zero and is filled by one of the two branches. The person must not be null.
    EVec3 head(0.0f);
    if (const SAnimator2* const animator = person->GetSAnimator())
        animator->GetBonePos(SAnimator2::kHeadBoneID, head);
    else
        head = person->GetLocation().ToWorldSpace3();
    return head;
}

}  // namespace

void TraceLiveModeInitialised()
{
    const cSimulator* const sim = GetSimulator();
    // Kept for TraceLivePlayAtEnd. The same simulator is passed to TraceClock below, so the tick
    // printed there is the base of the later count.
    s_startTick = sim ? sim->GetTicks() : 0;
    TraceClock("live mode initialised", sim);
    TraceFunds("live mode initialised");
}

void TraceFunds(const char* lead)
{
    const GameTime now = GameTime::Now();
    ULMDbgTrace("%s with funds %d at second %d\n", lead, int(GetSimulatorFunds()), int(now.GetSecondsSinceEpoch()));
}

void TraceLot(const char* lead)
{
    // The person and the drawables are independent: a lot with nobody selected still gets its
    // drawables counted.
    if (cXPerson* const person = EGlobal::GetSelectedPerson()) {
        const EVec3 head = HeadOf(person);
        ULMDbgTrace("%s: selected person %d (neighbour %d), head (%.3f, %.3f, %.3f)\n", lead, int(person->GetID()),
                    int(person->GetNeighborID()), head.x, head.y, head.z);
    } else {
        ULMDbgTrace("%s: no selected person\n", lead);
    }
    // Without a house or its object manager the count line is left out, not printed as zeros.
    if (const EHouse* const house = EGlobal::GetHouse(); house && house->m_pObjectMan) {
        TNodeList<IVokInstance*> drawables(false);
        house->m_pObjectMan->GetObjects(drawables);
        int objects = 0, persons = 0;
        // The conditional picks which of the two counters the increment applies to, so each
        // drawable is counted exactly once.
        for (auto d = drawables.Head(); d; d = drawables.Next(d)) ++(drawables.GetData(d)->GetIsPerson() ? persons : objects);
        ULMDbgTrace("%s: %d object drawables, %d person drawables\n", lead, objects, persons);
    }
}

// The selected family's tokens, in the inventory's order, as "id xcount".
void TraceFamilyTokens(const char* lead)
{
    const InventoryItems* const inventory = InventoryItems::GetTribeInventory();
    if (!inventory) return;
    std::string line;
    for (int32_t i = 0; i < inventory->CountItems(); ++i) {
        const InventoryItem* const item = inventory->GetItem(i);
        // Empty entries and other categories are skipped, leaving the tokens in their inventory
        // order.
        if (!item || item->GetCategory() != InventoryItem::kToken) continue;
        // Each entry brings its own leading space, so ids 12 and 15 with counts 3 and 1 give " 12
        // x3 15 x1" and the format needs no space after "tokens". With no tokens the line ends at
        // that word.
        line += " " + std::to_string(item->GetID()) + " x" + std::to_string(item->GetCount());
    }
    ULMDbgTrace("%s: family tokens%s\n", lead, line.c_str());
}

// The selected family's members in its order, "first last" each, the
// names their types give them.
void TraceFamilyMembers(const char* lead)
{
    const Neighborhood* const hood = GetNeighborhood();
    const Family* const family = hood ? hood->GetFamily(GameData::GetSelectedFamily()) : nullptr;
    if (!family) {
        ULMDbgTrace("%s: no selected family\n", lead);
        return;
    }
    std::string line;
    for (int32_t i = 0; i < family->CountMembers(); ++i) {
        const FamilyMember* const member = family->GetIndexedMember(i);
        const Neighbor* const n = member ? hood->FindNeighborByGUID(member->fGUID) : nullptr;
        const ObjSelector* const type = n ? n->GetSelector() : nullptr;
        if (!type) {
            // The place is kept with a "?", so the names printed always match the member count in
            // the final line.
            line += i == 0 ? " ?" : ", ?";
            continue;
        }
        char first[64], last[64];
        PrintableText(type->GetUserName(), first);
        PrintableText(type->GetUserLastName(), last);
        // Only the first member goes without a comma, giving " ANN REED, BEN REED" after the
        // colon.
        line += std::string(i == 0 ? " " : ", ") + first + " " + last;
    }
    ULMDbgTrace("%s: family %d of %d:%s\n", lead, int(family->GetNumber()), int(family->CountMembers()), line.c_str());
}

void TraceFamilyHoldings(const char* lead)
{
    ULMDbgTrace("%s: funds %d, pet points %d\n", lead, int(GetSimulatorFunds()), int(GetVokPetPoints()));
    // Entries and the units they hold, by category: objects, ownables,
    // tokens, clothing.
    int32_t entries[4] = {}, units[4] = {};
    // With no inventory the arrays stay zero and the line is still printed, so the report keeps
    // the same number of lines.
    if (const InventoryItems* const inventory = InventoryItems::GetTribeInventory()) {
        for (int32_t i = 0; i < inventory->CountItems(); ++i) {
            const InventoryItem* const item = inventory->GetItem(i);
            const int32_t category = item ? item->GetCategory() : -1;
            // Guards the array index: a null item was given -1 above, and categories past clothing
            // have no slot.
            if (category < 0 || category > InventoryItem::kClothing) continue;
            ++entries[category];
            // Two token items holding 3 and 5 make 2 entries and 8 units, printed as "tokens 2
            // (8)".
            units[category] += item->GetCount();
        }
    }
    ULMDbgTrace("%s: inventory objects %d (%d), ownables %d (%d), tokens %d (%d), clothing %d (%d)\n", lead,
                int(entries[0]), int(units[0]), int(entries[1]), int(units[1]), int(entries[2]), int(units[2]),
                int(entries[3]), int(units[3]));
    ULMDbgTrace("%s: save of %u bytes\n", lead, unsigned(GetULMGlobals()->m_lastSaveSize));
}

void TraceLivePlayAtEnd()
{
    const ELiveMode* const live = GetGameData()->m_pLiveMode;
    // A run that never reached live play has no start tick to count from, so it prints nothing at
    // all.
    if (!live || !live->IsInitialized()) return;
    const cSimulator* const sim = GetSimulator();
    TraceClock("live play ends", sim);
    // Ticks are the simulator's, not frames: a start at tick 200 and an end at 1700 print 1500.
    ULMDbgTrace("live play: %d ticks since the lot started\n", int((sim ? sim->GetTicks() : 0) - s_startTick));
    TraceLot("live play");
    TraceFamilyTokens("live play");
    TraceFamilyMembers("live play");
    TraceFamilyHoldings("live play");
    if (const EVoksCam* const camera = GameData::GetPlayerCamera()) {
        const EVec3& eye = camera->GetEye();
        const EVec3& at = camera->GetTarget().m_vLookAt;
        ULMDbgTrace("live play: camera eye (%.3f, %.3f, %.3f), look-at (%.3f, %.3f, %.3f)\n", eye.x, eye.y, eye.z,
                    at.x, at.y, at.z);
    } else {
        ULMDbgTrace("live play: no player camera\n");
    }
}

void TraceActionStart(int32_t personId, int32_t objectId, int16_t treeId)
{
    // Tested first, so an untraced run does no lookup or formatting here.
    if (!ActionTraceIsOn()) return;
    const cSimulator* const sim = GetSimulator();
    ULMDbgTrace("action: frame %u tick %d person %d starts tree %d on object %d\n", _framecount,
                int(sim ? sim->GetTicks() : 0), int(personId), int(treeId), int(objectId));
}

void TracePickQueued(int32_t personId, int32_t objectId, int32_t entryIndex, const BString2& name, bool taken)
{
    if (!ActionTraceIsOn()) return;
    char text[64];
    PrintableText(name, text);
    // The flag changes only the verb, so accepted and refused picks share one line format.
    ULMDbgTrace("pick: frame %u person %d %s \"%s\" (entry %d) on object %d\n", _framecount, int(personId),
                taken ? "queues" : "refuses", text, int(entryIndex), int(objectId));
}

// Taking the array by reference fixes its size at 64, so sizeof gives the real capacity and a
// buffer of another size does not compile.
void PrintableText(const BString2& text, char (&out)[64])
{
    uint32_t n = 0;
    // The n + 1 test keeps the last byte for the zero: a text of 100 characters is cut to 63. Each
    // unprintable character becomes one '?', so positions in the text are kept.
    for (; n < text.size() && n + 1 < sizeof(out); ++n) out[n] = text[n] >= 0x20 && text[n] <= 0x7E ? char(text[n]) : '?';
    // Runs for an empty text as well, which gives an empty string.
    out[n] = 0;
}
