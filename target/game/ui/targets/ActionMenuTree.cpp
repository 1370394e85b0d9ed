// The interaction menu's tree: its entries, the level stack the builder and
// the player walk, and the entry the selection stands on.
#include "target/game/ui/targets/ActionMenu.h"

#include "common/engine/resource/ERShader.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXPerson.h"

#include <new>

// Runs ClearMenu, so deleting an entry also deletes its submenu and every sibling after it. To
// remove one entry alone, unlink it and set its m_pNext to null first.
ActionMenu::MenuItem::~MenuItem()
{
    ClearMenu();
}

// Fills the entry, and may be called again on one already filled. A null action leaves m_action as
// it was. The UTF-8 text keeps the whole label, while m_strLabel keeps only what follows the first
// slash: "A/B" becomes "B", but "A/" stays whole because nothing follows its slash.
void ActionMenu::MenuItem::Setup(cXObject* obj, const Interaction* action, const BString2& label, uint32_t shaderId,
                                 ERShader* shader, bool disabled)
{
    m_pObj = obj;
    if (action) m_action = *action;
    m_strLabel = label;
    VoksKelFreeFunc(m_strLabelUTF8);
    // Up to three bytes a unit, and the terminator: the block always holds
    // the whole label.
    const uint32_t capacity = 4 * label.length() + 4;
    m_strLabelUTF8 = static_cast<char*>(VoksKelMalloc(capacity));
    // If the allocation failed, the entry is still set up and m_strLabelUTF8 stays null. The
    // length passed counts the terminator, so it is converted too.
    if (m_strLabelUTF8)
        UIObjectBase::UCS2ToUTF8(label.c_str(), int32_t(label.length() + 1), m_strLabelUTF8, int32_t(capacity));
    const uint32_t slash = label.find(u'/');
    if (slash != BString2::npos && slash + 1 < label.length())
        m_strLabel = label.substr(slash + 1, BString2::npos);
    m_shaderID = shaderId;
    // The new reference is taken before the old one is dropped, so setting the same shader again
    // cannot release it in between.
    if (shader) shader->AddRef();
    if (m_pShader) m_pShader->DelRef();
    m_pShader = shader;
    m_bDisabled = disabled;
}

// Links p directly behind this entry, so repeated calls on X come out reversed: adding A and then
// B gives X, B, A. Whatever p linked to before is overwritten, so p should be a single entry.
void ActionMenu::MenuItem::AddItem(MenuItem* p)
{
    if (!p) return;
    p->m_pNext = m_pNext;
    m_pNext = p;
}

// Appends p at the end of the children, which keeps the order of the calls. From then on this
// entry owns p and deletes it in ClearMenu.
void ActionMenu::MenuItem::AddSubItem(MenuItem* p)
{
    if (!p) return;
    if (!m_pSubmenu) {
        m_pSubmenu = p;
        return;
    }
    MenuItem* last = m_pSubmenu;
    while (last->m_pNext) last = last->m_pNext;
    last->m_pNext = p;
}

// Counts from this entry as 0, along the siblings. Null when n lies past the end.
ActionMenu::MenuItem* ActionMenu::MenuItem::GetNthItem(uint32_t n)
{
    MenuItem* item = this;
    for (uint32_t i = 0; item && i < n; ++i) item = item->m_pNext;
    return item;
}

// Counts this entry and the siblings after it, without submenus. It gives the size of a level only
// when called on the level's first entry.
uint32_t ActionMenu::MenuItem::GetMenuItemCount() const
{
    uint32_t count = 0;
    for (const MenuItem* item = this; item; item = item->m_pNext) ++count;
    return count;
}

// Searches depth first through this entry, its later siblings and all their submenus.
bool ActionMenu::MenuItem::IsObjectInMenu(const cXObject* obj) const
{
    for (const MenuItem* item = this; item; item = item->m_pNext) {
        if (item->m_pObj == obj) return true;
        if (item->m_pSubmenu && item->m_pSubmenu->IsObjectInMenu(obj)) return true;
    }
    return false;
}

// The siblings are let go one by one rather than through each other's
// destructors: an object may offer thousands of entries in one level.
void ActionMenu::MenuItem::ClearMenu()
{
    VoksKelFreeFunc(m_strLabelUTF8);
    m_strLabelUTF8 = nullptr;
    MenuItem* next = m_pNext;
    m_pNext = nullptr;
    while (next) {
        MenuItem* const after = next->m_pNext;
        // The link is cut before the delete. Otherwise the destructor would free the following
        // siblings as well, and the loop would go on into freed entries.
        next->m_pNext = nullptr;
        delete next;
        next = after;
    }
    // Submenus do go through the destructor, so the recursion is as deep as the menu is nested,
    // however many entries a level has.
    delete m_pSubmenu;
    m_pSubmenu = nullptr;
    if (m_pShader) m_pShader->DelRef();
    m_pShader = nullptr;
}

// Opens a submenu below the current level and makes it the level that later calls add to, until
// CompleteMenu closes it. An existing child with the same object and name is reused, so entries
// added at different times meet in one submenu.
void ActionMenu::AddMenu(cXObject* obj, const BString2& name, uint32_t shaderId, ERShader* shader)
{
    MenuItem* const level = m_pMenuStack[m_nMenuDepth];
    if (!level) return;
    MenuItem* found = nullptr;
    for (MenuItem* item = level->GetSubMenu(); item && !found; item = item->GetNext())
        if (item->m_pObj == obj && item->IsNamed(name)) found = item;
    if (!found) {
        found = new (std::nothrow) MenuItem;
        if (!found) return;
        found->Setup(obj, nullptr, name, shaderId, shader, false);
        level->AddSubItem(found);
    }
    // The stack is full, so the depth stays and further entries land in the current level. The
    // refusal is counted so that the matching CompleteMenu does not close a level that was really
    // opened.
    if (m_nMenuDepth + 1 >= kMenuStackSize) {
        ++m_nRefusedLevels;
        return;
    }
    ++m_nMenuDepth;
    m_pMenuStack[m_nMenuDepth] = found;
}

// Adds a leaf to the current level. Unlike AddMenu it does not look for an equal entry, so
// duplicates stay.
void ActionMenu::AddMenuItem(cXObject* obj, const Interaction* action, const BString2& label, uint32_t shaderId,
                             ERShader* shader, bool disabled)
{
    MenuItem* const level = m_pMenuStack[m_nMenuDepth];
    if (!level) return;
    MenuItem* const item = new (std::nothrow) MenuItem;
    if (!item) return;
    item->Setup(obj, action, label, shaderId, shader, disabled);
    level->AddSubItem(item);
}

void ActionMenu::CompleteMenu()
{
    // Refused levels are the innermost ones, so they are closed before any level on the stack.
    if (m_nRefusedLevels > 0) {
        --m_nRefusedLevels;
        return;
    }
    // The root level stays open however many calls come.
    if (m_nMenuDepth == 0) return;
    m_pMenuStack[m_nMenuDepth] = nullptr;
    --m_nMenuDepth;
}

// Puts the root entry at the bottom of the stack and resets selection and scrolling. It must run
// before the first AddMenu or AddMenuItem, which read the stack at the current depth. Entries
// already below m_menu are not freed here.
void ActionMenu::InitMenuStack()
{
    m_pMenuStack[0] = &m_menu;
    for (uint32_t i = 1; i < kMenuStackSize; ++i) m_pMenuStack[i] = nullptr;
    for (uint32_t& selection : m_nMenuSelectStack) selection = 0;
    m_nMenuDepth = 0;
    m_nRefusedLevels = 0;
    m_nMenuItemCount = 0;
    m_nMenuSelect = 0;
    m_WiiMoteToMenuInteractor.SetSelectedItem(0);
    m_WiiMoteToMenuInteractor.ResetBoundingBox();
    m_iScrollOffset = 0;
}

ActionMenu::MenuItem* ActionMenu::GetCurrentSubMenu() const
{
    const MenuItem* const level = m_nMenuDepth < kMenuStackSize ? m_pMenuStack[m_nMenuDepth] : nullptr;
    return level ? level->GetSubMenu() : nullptr;
}

ActionMenu::MenuItem* ActionMenu::GetSelectedItem() const
{
    MenuItem* const level = GetCurrentSubMenu();
    return level ? level->GetNthItem(m_nMenuSelect) : nullptr;
}

// Moves the first entry standing for the selected person to the end of its list: A, P, B, C
// becomes A, B, C, P. If that entry headed the list, the caller's list pointer no longer points at
// the head.
void ActionMenu::SortSelectedVokToBottom(MenuItem* list, MenuItem* parent)
{
    const cXObject* const person = EGlobal::GetSelectedPerson();
    if (!person || !list) return;
    // Descends only into the submenu of the first entry.
    if (list->GetSubMenu()) SortSelectedVokToBottom(list->GetSubMenu(), list);
    MenuItem* previous = nullptr;
    MenuItem* found = nullptr;
    // The loop stops before the last entry: a match there is already at the bottom. A found entry
    // therefore has a successor, which the relinking below relies on.
    for (MenuItem* item = list; item->GetNext(); previous = item, item = item->GetNext()) {
        if (item->m_pObj == person) {
            found = item;
            break;
        }
    }
    if (!found) return;
    // Unlinked from whatever pointed at it: its predecessor, or the parent
    // whose children (or whose following siblings) it headed.
    if (previous)
        previous->m_pNext = found->m_pNext;
    else if (parent && parent->m_pSubmenu == found)
        parent->m_pSubmenu = found->m_pNext;
    else if (parent && parent->m_pNext == found)
        parent->m_pNext = found->m_pNext;
    else
        return;
    MenuItem* last = found->m_pNext;
    while (last->m_pNext) last = last->m_pNext;
    found->m_pNext = nullptr;
    last->m_pNext = found;
}

// Refreshes the item count and the icon of the current level. False means there is nothing to
// show; an empty level is merely reported, while a selected entry without a valid object also ends
// the menu.
bool ActionMenu::FillInMenu()
{
    MenuItem* const level = GetCurrentSubMenu();
    m_nMenuItemCount = level ? level->GetMenuItemCount() : 0;
    if (!level || m_nMenuItemCount == 0) return false;
    const MenuItem* const selected = level->GetNthItem(m_nMenuSelect);
    const ObjectModule* const objects = GetObjectModule();
    // The object may have gone while the menu was open, so its pointer is checked with the object
    // module before the icon is updated.
    if (selected && selected->m_pObj && objects && objects->IsValidObject(selected->m_pObj)) {
        UpdateIcon();
        return true;
    }
    TerminateMenu(false);
    return false;
}

// A shader id takes precedence over a shader pointer. With neither, the blank picture is installed
// once, and m_bShaderInstalled keeps later calls from repeating it.
void ActionMenu::UpdateIcon()
{
    const MenuItem* const selected = GetSelectedItem();
    m_pSelectedObject = selected ? selected->m_pObj : nullptr;
    if (selected && selected->m_shaderID) {
        Install2DObject("IMU_icon", selected->m_shaderID, 0);
        m_bShaderInstalled = true;
    } else if (selected && selected->m_pShader) {
        Install2DObject("IMU_icon", selected->m_pShader, 0);
        m_bShaderInstalled = true;
    } else if (m_bShaderInstalled) {
        InstallBlankIcon();
    }
}

void ActionMenu::InstallBlankIcon()
{
    Install2DObject("IMU_icon", get_blank_shader_id(), 0);
    m_bShaderInstalled = false;
}

// A count outside 1 to kMaxHarvestCount is ignored and the previous one stays.
void ActionMenu::SetupHarvestCount(int32_t n)
{
    if (n > 0 && n <= kMaxHarvestCount) m_harvestCount = n;
}
