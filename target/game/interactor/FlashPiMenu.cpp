// The pie menu's builder. Interaction names carry up to two menu levels
// before the entry's own text, split by "/" (never at the first character);
// the builder nests them under coloured headers in the order their first
// interactions stand, and hands the display one call per header and item.
#include "target/game/interactor/FlashPiMenu.h"

#include "common/base/core/Numeric.h"
#include "common/base/stdio/Sprintf.h"
#include "common/engine/resource/ERShader.h"
#include "target/game/hub/CollectInteractions.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/GameData.h"
#include "target/game/interactor/DirectInteractor.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/interactor/InteractorStandIns.h"
#include "target/game/interactor/RayInteractor.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/menu/InteractionList.h"
#include "target/game/simulator/menu/ObjTestZad.h"
#include "target/game/simulator/object/FindGoodLocationParams.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/ui/core/ShaderForObject.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/targets/ActionMenu.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/HUDTarget.h"

#include <cmath>

using InteractorModule::DirectInteractor;
using InteractorModule::Interactor;
using InteractorModule::InteractorManager;
using InteractorModule::RayInteractor;

namespace {

constexpr uint32_t kGoHereIconID = 0xFE47C11A;
constexpr uint32_t kSelectSound = 0x374BDCEA;
constexpr uint32_t kErrorSound = 0x6E2778B7;
constexpr uint32_t npos = BString2::npos;

Interactor* ActiveTool()
{
    return InteractorManager::GetSingleton()->GetPlayerInteractor(0, -1);
}

// Nulls the caller's pointer as well, so a second call on the same variable does nothing. A null
// shader is the usual case, since GetShaderForObject fills one in for persons alone.
void ReleaseShader(ERShader*& shader)
{
    if (shader) shader->DelRef();
    shader = nullptr;
}

// Looks the address up among the module's people without following it, so the pointer may belong
// to a person who no longer exists.
bool IsLivePerson(const ObjectModule& module, const cXPerson* person)
{
    for (int32_t i = 0; i < module.GetNumPeople(); ++i)
        if (module.GetPeople(i) == person) return true;
    return false;
}

// The first "/" of a name; the first character never separates.
uint32_t FirstSeparator(const BString2& name)
{
    return name.find(u'/', 1);
}

// ColorStringForFlash edits its text in place, so it is given a copy and the name it came from
// keeps its spaces.
BString2 ColouredText(const BString2& text, int32_t color)
{
    BString2 out(text);
    FlashPiMenu::ColorStringForFlash(out, Interaction::tColor(color));
    return out;
}

// The text comes with its category prefixes already cut off by CreateInteractionMenu. The icon is
// that of the interaction's own icon object, which need not be the object the menu is for.
void AddItem(cXObject* obj, Interaction* ia, const BString2& text)
{
    HUDTarget* const hud = GetGameData()->m_pHUDTarget;
    if (!hud) return;
    ERShader* shader = nullptr;
    const uint32_t iconID = GetShaderForObject(ia->GetIconObject(), &shader);
    hud->AddMenuItem(obj, ia, ColouredText(text, ia->GetTextColor()), iconID, shader, 0, ia->GetDisabled());
    ReleaseShader(shader);
}

// How many entries the menu's top level would show, counted up to 3: an
// entry alone counts 1, a category 1 the first time it is met.
int32_t CountTopLevelEntries(InteractionList& list)
{
    // The caller asks only whether there are more than two, so a list of one or two needs no look
    // at its names, even if both share a category.
    const int32_t size = list.size();
    if (size <= 2) return size;
    int32_t count = 0;
    BString2 remembered[2];
    int32_t rememberedCount = 0;
    for (InteractionList::iterator it = list.begin(); it != list.end() && count < 3; ++it) {
        const BString2& name = it->GetName();
        const uint32_t p = FirstSeparator(name);
        if (p == npos) {
            ++count;
            continue;
        }
        const BString2 category = name.substr(0, p);
        bool known = false;
        for (int32_t i = 0; i < rememberedCount; ++i) known = known || remembered[i] == category;
        if (known) continue;
        // Two slots are enough: with both filled the count is at least 2, so the next unknown
        // category makes it 3 and ends the loop. For example, "A/x", "A/y", "B" gives 2, as the
        // second A is known.
        if (rememberedCount < 2) remembered[rememberedCount++] = category;
        ++count;
    }
    return count;
}

}  // namespace

// Puts a colour tag in front of the text and turns its spaces into underscores. With the table's
// second row, "Go Here" becomes COLOR_FF1AAF2B in angle brackets followed by Go_Here. Normal and
// out-of-range colours leave the text as it is, spaces included.
void FlashPiMenu::ColorStringForFlash(BString2& text, Interaction::tColor color)
{
    struct Rgb {
        uint8_t r, g, b;
    };
    // Indexed directly by the enum's value, so the rows must keep the enum's order, and a new
    // colour needs both its row here and the range test below widened.
    static constexpr Rgb kColors[] = {{0, 0, 0}, {0x1A, 0xAF, 0x2B}, {0xF5, 0xF5, 0x00}, {0x91, 0x1A, 0x12}, {0x80, 0x80, 0x80}};
    if (color <= Interaction::kColorNormal || color > Interaction::kColorGray) return;
    for (uint32_t i = 0; i < text.length(); ++i)
        if (text[i] == u' ') text[i] = u'_';
    const Rgb& c = kColors[color];
    char markup[32];
    Snprintf(markup, sizeof markup, "<COLOR_FF%02X%02X%02X>", c.r, c.g, c.b);
    char16_t wide[32] = {};
    // The tag is plain ASCII of 16 characters, so widening each one is enough. The array starts
    // zeroed and the copy stops at 31, which leaves a terminator in place.
    for (int32_t i = 0; markup[i] && i < 31; ++i) wide[i] = char16_t(uint8_t(markup[i]));
    text.replace(0, 0, wide);
}

// Uses ranks of its own because the enum's order is not the order of importance: green beats
// yellow, then red, then normal, with gray last. Equal colours answer false, so the one found
// first stays.
bool FlashPiMenu::ColorIsHigherPriority(Interaction::tColor current, Interaction::tColor candidate)
{
    auto rank = [](Interaction::tColor c) {
        switch (c) {
        case Interaction::kColorGreen: return 4;
        case Interaction::kColorYellow: return 3;
        case Interaction::kColorRed: return 2;
        case Interaction::kColorNormal: return 1;
        default: return 0;
        }
    };
    return rank(candidate) > rank(current);
}

// Each pass of the outer loop takes the first entry's label and drains what belongs to it, so the
// list shrinks until it is empty. "A/x", "B", "A/S/y" gives header A, item x, sub-header S with
// item y, both closed again, and then item B in a second pass. Without a display the list is
// drained all the same.
bool FlashPiMenu::CreateInteractionMenu(cXObject* obj, InteractionList& list)
{
    HUDTarget* const hud = GetGameData()->m_pHUDTarget;
    ERShader* objShader = nullptr;
    const uint32_t objIcon = GetShaderForObject(obj, &objShader);
    while (!list.empty()) {
        Interaction* const first = list.begin();
        const BString2 firstName = first->GetName();
        const uint32_t p = FirstSeparator(firstName);
        const bool hasCategory = p != npos;
        const BString2 label = hasCategory ? firstName.substr(0, p) : firstName;

        Interaction::tColor color = Interaction::tColor(first->GetTextColor());
        // The header is sent before its items, so its colour has to be found first, by a scan of
        // the whole list for the highest ranked colour under the same label.
        if (hasCategory)
            for (InteractionList::iterator it = list.begin(); it != list.end(); ++it) {
                const BString2& name = it->GetName();
                if (FirstSeparator(name) != p || name.substr(0, p) != label) continue;
                const Interaction::tColor c = Interaction::tColor(it->GetTextColor());
                if (ColorIsHigherPriority(color, c)) color = c;
            }
        if (hasCategory && hud) hud->AddMenu(obj, ColouredText(label, color), objIcon, objShader);

        InteractionList::iterator it = list.begin();
        while (it != list.end()) {
            Interaction* const ia = it;
            const BString2 name = ia->GetName();
            const uint32_t q1 = FirstSeparator(name);
            const uint32_t q2 = q1 == npos ? npos : name.find(u'/', q1 + 1);
            // An entry with two levels opens its sub-menu here and pulls in the other members of
            // that sub-menu, wherever they stand in the list, so that no sub-header comes twice
            // under one category.
            if (q2 != npos && name.substr(0, q1) == label) {
                const BString2 sub = name.substr(q1 + 1, q2 - q1 - 1);
                if (hud) {
                    ERShader* shader = nullptr;
                    const uint32_t icon = GetShaderForObject(ia->GetIconObject(), &shader);
                    hud->AddMenu(ia->GetIconObject(), sub, icon, shader);
                    ReleaseShader(shader);
                }
                for (InteractionList::iterator m = list.begin(); m != list.end();) {
                    // The iterator moves on before the member is removed; otherwise it would be
                    // left standing on an unlinked entry. The outer walk steps ahead of its
                    // removal for the same reason.
                    Interaction* const member = m++;
                    const BString2& mName = member->GetName();
                    const uint32_t m1 = FirstSeparator(mName);
                    const uint32_t m2 = m1 == npos ? npos : mName.find(u'/', m1 + 1);
                    if (m2 == npos || mName.substr(0, m1) != label || mName.substr(m1 + 1, m2 - m1 - 1) != sub)
                        continue;
                    // Only two levels are split off, so a further "/" stays in the text: "A/S/y/z"
                    // is shown as "y/z" under S.
                    AddItem(obj, member, mName.substr(m2 + 1, npos));
                    list.remove(member);
                }
                if (hud) hud->CompleteMenu();
                // The removals may have taken out the entry the walk stood on and its neighbours,
                // so it starts again from the front. This ends, because the entry that opened the
                // sub-menu is itself among those removed.
                it = list.begin();
                continue;
            }
            ++it;
            // Entries without a category are all taken in one pass: "B", "A/x", "C" comes out as
            // B, C and then A's menu. In a category pass the label has to match too, since another
            // category can have its separator at the same position.
            if (q1 == p && (!hasCategory || name.substr(0, q1) == label)) {
                AddItem(obj, ia, hasCategory ? name.substr(q1 + 1, npos) : name);
                list.remove(ia);
            }
        }
        if (hasCategory && hud) hud->CompleteMenu();
    }
    // One reference serves each category header made above, so it can go back only after the last
    // pass.
    ReleaseShader(objShader);
    return true;
}

// A short menu first collects the full list just to count its top level. With more than two
// entries it collects again with a limit of 1 and turns the display's "more" line on. Otherwise
// the full list is shown, and the short flag is dropped because nothing was left out.
void FlashPiMenu::AddObjectInteractionsToMenu(cXObject* obj, bool singleObject, bool shortMenu)
{
    InteractionList list;
    CollectInteractionsForObject(obj, list, MAX_INTERACTIONS);
    H2DTarget* const h2d = GetGameData()->m_pH2DTarget;
    ActionMenu* const actionMenu = h2d ? h2d->m_pActionMenu : nullptr;
    if (shortMenu && CountTopLevelEntries(list) > 2) {
        list.clear();
        CollectInteractionsForObject(obj, list, 1);
        if (actionMenu) actionMenu->Set2LineMoreEnable(true);
    } else {
        if (actionMenu) actionMenu->Set2LineMoreEnable(false);
        m_dcData.bShortMenuEnable = false;
    }
    if (list.empty()) return;

    HUDTarget* const hud = GetGameData()->m_pHUDTarget;
    ERShader* shader = nullptr;
    const uint32_t icon = GetShaderForObject(obj, &shader);
    // The object's name is needed as a header only where several objects share the menu. For a
    // single object, or in direct control, the entries stand at the top level.
    const bool header = !singleObject && !m_dcData.bInDirectControl && hud;
    if (header) hud->AddMenu(obj, GetObjectMenuName(obj), icon, shader);
    ReleaseShader(shader);
    CreateInteractionMenu(obj, list);
    if (header) hud->CompleteMenu();
}

// Offers the objects' interactions and, unless there is exactly one object, the floor's as well.
// With no object at all the floor's first interaction is chosen at once and no menu opens.
bool FlashPiMenu::CreateObjectMenuFromObjList(const TNodeList<IVokInstance*>& objects)
{
    if (!EGlobal::GetSelectedPerson()) return false;
    const bool single = objects.GetCount() == 1;
    for (ENodeList::Iterator it = objects.Head(); it; it = ENodeList::Next(it)) {
        const IVokInstance* const drawable = TNodeList<IVokInstance*>::GetData(it);
        if (cXObject* const obj = drawable ? drawable->GetXOb() : nullptr)
            AddObjectInteractionsToMenu(obj, single, false);
    }
    // False means there is nothing to show: the floor's interaction was chosen outright, or no
    // go-here object could be put down.
    if (!single && !CreateMenuForGoHere(objects.IsEmpty())) return false;
    HUDTarget* const hud = GetGameData()->m_pHUDTarget;
    return hud && hud->ShowMenu(false);
}

// Builds the menu for the first object of the list alone. While an expanded menu is locked on its
// focus object and several objects are in reach, nothing is rebuilt and the display is only asked
// to show what it has. A list of one object rebuilds even under the lock.
bool FlashPiMenu::DirectControlCreateObjectMenuFromObjList(const TNodeList<IVokInstance*>& objects, bool shortMenu,
                                                           bool stayUnlocked, bool show)
{
    if (!EGlobal::GetSelectedPerson() || objects.IsEmpty()) return false;
    // Set before the entries are built, because AddObjectInteractionsToMenu reads it to leave out
    // the object header.
    m_dcData.bInDirectControl = true;
    const bool single = objects.GetCount() == 1;
    if (single || !m_dcData.pFocusObject || !m_dcData.bExpandedMenuLock) {
        const IVokInstance* const drawable = TNodeList<IVokInstance*>::GetData(objects.Head());
        cXObject* const obj = drawable ? drawable->GetXOb() : nullptr;
        m_dcData.bExpandedMenuLock = !shortMenu && !stayUnlocked;
        m_dcData.pFocusObject = obj;
        // Must come before the call below, which clears the flag again when the short menu turns
        // out to hold everything.
        m_dcData.bShortMenuEnable = shortMenu;
        if (obj) AddObjectInteractionsToMenu(obj, single, shortMenu);
    }
    HUDTarget* const hud = GetGameData()->m_pHUDTarget;
    return hud && hud->ShowMenu(show);
}

namespace {

DirectInteractor* DirectTool()
{
    return InteractorModule::GetPlayerDirectInteractor(0);
}

}  // namespace

// Only tells the direct tool which object to step from, as do the two methods after it. The focus
// kept here changes when the tool asks for a new menu.
void FlashPiMenu::SwitchToNextObject()
{
    if (DirectInteractor* const tool = DirectTool()) tool->SetAdvanceRightIVok(m_dcData.pFocusObject);
}

void FlashPiMenu::SwitchToPreviousObject()
{
    if (DirectInteractor* const tool = DirectTool()) tool->SetAdvanceLeftIVok(m_dcData.pFocusObject);
}

void FlashPiMenu::SwitchToExpandedMenu()
{
    if (DirectInteractor* const tool = DirectTool()) tool->SetExpandedMenuIVok(m_dcData.pFocusObject);
}

// Returns whether the tool took the interaction, or true when a null object reports that the menu
// closed without a pick. The direct-control focus is reset on each path, before anything can fail.
bool FlashPiMenu::ChooseAction(cXObject* obj, Interaction* ia, bool close)
{
    m_dcData.Init();
    if (!obj) {
        m_bExit = true;
        Die();
        return true;
    }
    const ObjectModule* const module = GetObjectModule();
    if (!ia || !module) return false;

    Interactor* const tool = ActiveTool();
    // The person may have left the lot while the menu was open: the
    // pointers are only compared, never followed (nor converted), until
    // both are known to be alive.
    const bool valid = module->IsValidObject(ia->GetStackObject()) && IsLivePerson(*module, ia->GetPerson()) && tool;
    const bool chosen = valid && tool->ChooseAction(ia);
    UIAUDIO::Instance()->PlaySound(chosen ? kSelectSound : kErrorSound);
    // The queued action owns the go-here object now.
    if (chosen && obj == m_pGoHereOb) m_pGoHereOb = nullptr;
    // Comes after the go-here pointer is settled, because Die kills a go-here object that is still
    // held. One whose interaction was refused goes that way; one that was accepted is no longer
    // held.
    if (close) {
        m_bExit = true;
        Die();
    }
    return chosen;
}

// Passes the tool a null interaction to say that nothing was picked. The exit flag is not set
// here, so the camera state and the go-here object are left to Die.
void FlashPiMenu::BackedOutOfMenu()
{
    m_dcData.Init();
    if (Interactor* const tool = ActiveTool()) tool->ChooseAction(nullptr);
}

// Does nothing until ChooseAction has set the exit flag, and clears it at the end, so a repeated
// call has no effect.
void FlashPiMenu::Die()
{
    if (!m_bExit) return;
    CleanupGoHereObject();
    if (EVoksCam* const cam = GameData::GetPlayerCamera()) cam->SetState(Panelstateman::LIVE_DEFAULT_STATE);
    m_bExit = false;
}

void FlashPiMenu::CleanupGoHereObject()
{
    ObjectModule* const module = GetObjectModule();
    if (!m_pGoHereOb || !module || !module->IsValidObject(m_pGoHereOb)) return;
    cXObject* const goHere = m_pGoHereOb;
    // Cleared before the kill, so the member does not point at an object being destroyed. The ID
    // is read through the local copy.
    m_pGoHereOb = nullptr;
    module->KillObject(goHere->GetID());
}

// True lets the caller go on to show its menu, even when the floor offers nothing. False means no
// person, no go-here object, or a choice already made through autoChoose.
bool FlashPiMenu::CreateMenuForGoHere(bool autoChoose)
{
    cXPerson* const person = EGlobal::GetSelectedPerson();
    if (!person) return false;
    CreateGoHereObjectForMenu();
    if (!m_pGoHereOb) return false;
    InteractionList list;
    ObjTestZad(person, m_pGoHereOb).AppendInteractionsForMenu(list, MAX_INTERACTIONS, true);
    if (list.empty()) return true;
    if (autoChoose) {
        // The menu is not closed here, so Die does not run and the cleanup has to be called by
        // hand. It finds nothing to do if the tool accepted, since ChooseAction has then let go of
        // the object.
        ChooseAction(m_pGoHereOb, list.begin(), false);
        CleanupGoHereObject();
        return false;
    }
    return CreateInteractionMenu(m_pGoHereOb, list);
}

// Creates the object out of the world, picks a tile for it and places it there. The member is set
// only after the placement, and an object that cannot be used is killed before returning.
void FlashPiMenu::CreateGoHereObjectForMenu()
{
    ObjectModule* const module = GetObjectModule();
    Interactor* const tool = ActiveTool();
    cXPerson* const person = EGlobal::GetSelectedPerson();
    ObjectFolder* const folder = GetObjectFolder();
    if (!module || !tool || !person || !folder) return;
    const int16_t id = module->MakeNewOutOfWorldObject(folder->GetSelectorByGUID(kGoHereGUID));
    cXObject* const goHere = module->GetObjectFromID(id);
    if (!goHere) return;

    EVec3 point = tool->GetPos();
    const InteractorManager* const manager = InteractorManager::GetSingleton();
    // The ray's hit point is preferred; the active tool's position serves when player 0 has no ray
    // tool. A z of exactly -1 means there is no point to go to.
    if (const auto* const ray = dynamic_cast<const RayInteractor*>(
            manager->GetPlayerInteractor(0, InteractorModule::RAY_INTERACTOR))) {
        point = ray->GetCurrentIntersectPos();
        if (point.z == -1.0f) {
            module->KillObject(id);
            return;
        }
    }
    const EGlobal* const globs = GetULMGlobals();
    // Rounds halves upwards on both sides of zero: 2.5 gives 3 and -2.5 gives -2. World y feeds
    // the tile's first coordinate and world x its second, each after the house offset is taken
    // off.
    auto roundHalfUp = [](float v) { return ConsoleFloatToS32(std::floor(double(v) + 0.5)); };
    FTilePt tile(roundHalfUp(point.y - globs->_global_house_offy), roundHalfUp(point.x - globs->_global_house_offx));
    FindGoodLocationParams params;
    params.SetStartLocation(tile, 1);
    params.SetStayInRoom(true);
    params.SetPreferEmptyTiles(false);
    FTilePt found;
    // The person's own search comes first and is kept to the room. If it finds nothing, the centre
    // of the tile that was hit is tried, and CanPlace below judges either choice.
    if (person->FindGoodLocation(params, &found))
        tile = found;
    else
        tile.CenterOnTile();
    if (!goHere->CanPlace(tile, 1, nullptr, 0)) {
        module->KillObject(id);
        m_pGoHereOb = nullptr;
        return;
    }
    goHere->Place(tile, 1, nullptr, 0);
    m_pGoHereOb = goHere;
}

// Returns the icon's resource ID, or 0 for none. A shader comes back through out for persons only,
// with a reference the caller must release. Since out is nulled first, callers can release it
// whatever the result.
uint32_t GetShaderForObject(cXObject* object, ERShader** out)
{
    if (out) *out = nullptr;
    if (!object) return 0;
    ObjSelector* const selector = object->GetSelector();
    if (object->GetGUID() == FlashPiMenu::kGoHereGUID) return kGoHereIconID;
    if (object->IsPerson()) {
        // A person's ID is read from the thumbnail itself, so a caller that passes no out gets 0.
        if (!out || !selector || !selector->GetThumbnail(out) || !*out) return 0;
        return (*out)->GetResId();
    }
    if (object->IsMultiTile()) {
        cXMTObject* const mt = static_cast<cXMTObject*>(object);
        const ObjectModule* const module = GetObjectModule();
        // Part chains come from saves: no walk is longer than the objects.
        const int32_t limit = module ? module->GetNumObjects() + 1 : 0;
        // Starts from the object's first part rather than the one passed in, so whichever part was
        // pointed at gives the same icon. The first part with resource data decides. Without a
        // module the limit is 0 and so is the answer.
        cXMTObject* part = mt->GetFirstMultiTileObject();
        for (int32_t step = 0; part && step < limit; ++step, part = part->GetNextMultiTileObject()) {
            const ObjSelector* const s = part->GetSelector();
            if (s && s->GetResData()) return s->GetResData().ulmQueueShaderID();
        }
        return 0;
    }
    return selector && selector->GetResData() ? selector->GetResData().ulmQueueShaderID() : 0;
}

BString2 GetObjectMenuName(cXObject* object)
{
    if (!object) return BString2();
    // Persons go by their user name; one without a selector falls through to the catalogue name
    // like other objects.
    if (object->IsPerson() && object->GetSelector()) return object->GetSelector()->GetUserName();
    const char16_t* const shortName = object->GetObjectCatalogShortName().c_str();
    return BString2(shortName ? shortName : u"");
}
