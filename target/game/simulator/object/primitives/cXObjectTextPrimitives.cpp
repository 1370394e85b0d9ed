// The token expander that fills a tree's texts with names, numbers, money,
// places and gender words, and the two primitives that show texts and
// pictures over objects: a pie-menu entry or a person's current action
// (50) and a balloon in the first sprite slot (41). Tokens that cannot be
// filled stay in the text; the expander never fails.
#include "target/game/simulator/object/TextExpansion.h"

#include "common/base/core/ConsoleAutoRefCount.h"
#include "common/engine/resource/Quickdata.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/hub/HouseData.h"
#include "target/game/hub/HubTables.h"
#include "target/game/simulator/core/IngredientManager.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/menu/ObjTestZad.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Behavior.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/IconGroup.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/SmartDataFactory.h"
#include "target/game/simulator/objectdata/StringSet.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/ui/core/UIStrings.h"

namespace {

enum : int16_t {
    kErrTextNoStackObject = 21,
    kErrTextBadLocal = 52,
    kErrBadString = 98,
};

// Players type names, and a name may hold the very token it replaces: the
// search resumes inside the replacement, so a pass stops here.
constexpr int32_t kMaxReplacementsPerPass = 256;
constexpr int16_t kMenuColorField = 50;
constexpr int32_t kDefaultBlinkMs = 500;
constexpr int32_t kPreviewNumber = 999999;
constexpr char16_t kPreviewShort[] = u"ABCDEFGHI";
constexpr char16_t kPreviewLong[] = u"ABCDEFGHIJKLMNOPQRST";
constexpr char16_t kPreviewToken[] = u"ABCDEFGHIJ_TOKENNAME";

// Only the ten ASCII digits pass; digits of other scripts are refused, because ReadNumber gets
// each value by subtracting u'0'.
bool IsDecimalDigit(char16_t c)
{
    return c < 256 && c >= u'0' && c <= u'9';
}

// The digits at p, advancing p; -1 when there are none.
int ReadNumber(const BString2& text, uint32_t& p)
{
    // The sum is unsigned, so a very long run of digits wraps round instead of overflowing a
    // signed int. A wrapped value can come out negative, so callers have to test the range of what
    // they get.
    uint32_t value = 0;
    bool any = false;
    while (p < text.size() && IsDecimalDigit(text[p])) {
        value = value * 10u + uint32_t(text[p] - u'0');
        any = true;
        ++p;
    }
    return any ? int(int32_t(value)) : -1;
}

BString2 FromLoc(const ELocString& s)
{
    const char16_t* const text = s.c_str();
    return BString2(text ? text : u"");
}

BString2 FromBuffer(const StringBuffer2& b)
{
    return BString2(b.c_str());
}

// One pass of the expander over the whole text. replace(first, second, out)
// fills out and answers whether the hit is replaced.
template <class Replace>
void RunPass(BString2& text, const char16_t* tokenText, bool plain, Replace&& replace)
{
    const BString2 token(tokenText);
    int start = 0;
    int32_t made = 0;
    while (made < kMaxReplacementsPerPass) {
        int length = 0, first = -1, second = -1;
        const int hit = ParseOneString(text, token, start, &length, &first, &second);
        if (hit < 0) return;
        // Plain tokens take no number, so only the token itself is cut out. In "$Me: hello" the
        // parser counts the colon too and answers length 4; going back to 3 keeps the colon in the
        // text.
        if (plain) length = int(token.size());
        BString2 with;
        // A refused hit keeps its token and does not count towards the limit. The loop still ends,
        // since start moves forward on every round.
        if (replace(first, second, with)) {
            text.replace(uint32_t(hit), uint32_t(length), with, 0, with.size());
            ++made;
        }
        // With the text "$Me" and the name "A$Me", the hit at 0 gives "A$Me", the search from 1
        // hits again and gives "AA$Me", and so on until the limit. A name that begins with the
        // token is not hit twice, as the search starts one past it.
        start = hit + 1;
    }
}

// A person's user-given first name, else the type's catalogue name.
BString2 SelectorName(ObjSelector* sel)
{
    if (sel->GetIsPerson()) return sel->GetUserName();
    return FromLoc(sel->GetSelectorCatalogName());
}

BString2 ObjectName(cXObject* obj)
{
    if (obj->IsPerson()) return obj->GetSelector()->GetUserName();
    return FromLoc(obj->GetObjectCatalogName());
}

// The localised name of "HouseData" row n; false outside the table.
bool HouseName(int n, BString2& out)
{
    const ERQuickdata* const image = EGlobal::GetUIQuickdata();
    ERQTable<HouseDataRow> table;
    if (!FindHubTable(image, "HouseData", &table)) return false;
    // ReadNumber answers -1 for a token without digits, and that ends here as a row that does not
    // exist.
    if (n < 0 || uint32_t(n) >= table.GetNumRows()) return false;
    const HouseDataRow row = table.GetRow(uint32_t(n));
    if (!row) return false;
    out = FromLoc(row.dialogHouseName());
    return true;
}

// A higher number wins in TrySetBalloon, and equal numbers replace each other. While a group 4
// balloon (2) shows, an ordinary group (1) is turned away, but group 9 (3) or another group 4
// takes the slot.
int32_t BalloonPriority(int32_t group)
{
    switch (group) {
        case 4:
            return 2;
        case 9:
            return 3;
        case 10:
            return 0;
        default:
            return 1;
    }
}

}  // namespace

// Finds the token at or after start and reads up to two numbers behind it. "$Local:2,5" at
// position 0 gives first 2, second 5 and length 10. On a miss it answers -1 and leaves the three
// outputs as they were; a number that is not there is -1.
int ParseOneString(const BString2& text, const BString2& token, int start, int* length, int* first, int* second)
{
    if (start < 0) start = 0;
    const uint32_t hit = text.find(token, uint32_t(start));
    if (hit == BString2::npos) return -1;
    int a = -1, b = -1;
    uint32_t p = hit + token.size();
    // The colon belongs to the token even when no digits follow: "$Local: x" has length 7 and
    // first -1. It is then up to the caller to refuse the hit, which keeps the colon in the text.
    if (p < text.size() && text[p] == u':') {
        ++p;
        a = ReadNumber(text, p);
        if (p < text.size() && (text[p] == u':' || text[p] == u',')) {
            ++p;
            b = ReadNumber(text, p);
        }
    }
    if (first) *first = a;
    if (second) *second = b;
    if (length) *length = int(p - hit);
    return int(hit);
}

void MakeMoneyString(StringBuffer2& out, int amount)
{
    StackString2<256> text;
    GetMoneyString(amount, text, kMoneyNoSymbol);
    out.copy(text);
}

// Leaves out untouched when the food has no row or an empty name, so the caller must set it
// beforehand.
void get_food_replacement_string(int16_t food, int16_t, BString2& out)
{
    const IngredientManager* const manager = GetIngredientManager();
    if (!manager) return;
    const FoodResult row = manager->FindFoodResult(food);
    if (!row) return;
    const char16_t* const name = row.m_UnpreppedName().c_str();
    if (name && name[0] != 0) out = name;
}

// The passes run one after another over the same text, so a name put in by an early pass can hold
// a token that a later pass expands. outId is written by $Neighbor alone, outSelector by the last
// name token replaced. Both stay as they were when nothing matches or in a preview, so callers
// must initialise them.
void cXObject::ParseUIString(BString2& text, StackElem* frame, int16_t* outId, ObjSelector** outSelector, bool preview)
{
    const int16_t stackID = frame ? frame->fObjectID : int16_t(0);
    const int16_t* const locals = frame ? frame->GetLocals() : nullptr;
    // Guards every read of locals: it fails without a frame, for the -1 of a missing number and
    // past the end. With four locals, 0 to 3 pass.
    const auto usable = [frame](int n) { return frame && n >= 0 && n < int(frame->fNumLocalVars); };

    // Here the frame's object id is taken as a neighbour id, while $Object below looks the same
    // number up among the objects.
    RunPass(text, u"$Neighbor", true, [&](int, int, BString2& with) {
        if (preview) {
            with = kPreviewShort;
            return true;
        }
        Neighborhood* const hood = GetNeighborhood();
        ObjSelector* const sel = hood ? hood->GetNeighborSelector(stackID) : nullptr;
        if (!sel) return false;
        with = SelectorName(sel);
        if (outSelector) *outSelector = sel;
        if (outId) *outId = stackID;
        return true;
    });
    // Has no preview text: the object's own name is used in a preview too.
    RunPass(text, u"$Me", true, [&](int, int, BString2& with) {
        if (!GetSelector()) return false;
        with = ObjectName(this);
        return true;
    });
    RunPass(text, u"$Object", true, [&](int, int, BString2& with) {
        if (preview) {
            with = kPreviewLong;
            return true;
        }
        cXObject* const obj = GetObjectFromID(stackID);
        if (!obj || !obj->GetSelector()) return false;
        with = ObjectName(obj);
        if (outSelector) *outSelector = obj->GetSelector();
        return true;
    });
    RunPass(text, u"$NameLocal", false, [&](int n, int, BString2& with) {
        // The index is tested before the preview, so a preview also leaves a token with a bad
        // local number standing, as the real text would.
        if (!usable(n)) return false;
        if (preview) {
            with = kPreviewLong;
            return true;
        }
        cXObject* const obj = GetObjectFromID(locals[n]);
        if (!obj || !obj->GetSelector()) return false;
        with = ObjectName(obj);
        if (outSelector) *outSelector = obj->GetSelector();
        return true;
    });
    RunPass(text, u"$LastNameLocal", false, [&](int n, int, BString2& with) {
        if (!usable(n)) return false;
        if (preview) {
            with = kPreviewLong;
            return true;
        }
        cXObject* const obj = GetObjectFromID(locals[n]);
        if (!obj || !obj->GetSelector() || !obj->IsPerson()) return false;
        with = obj->GetSelector()->GetUserLastName();
        if (outSelector) *outSelector = obj->GetSelector();
        return true;
    });
    RunPass(text, u"$TokenNameLocal", false, [&](int n, int, BString2& with) {
        if (!usable(n)) return false;
        if (preview) {
            with = kPreviewToken;
            return true;
        }
        const InventoryTokens token = InventoryItems::GetTokenFromID(locals[n]);
        ELocString name;
        if (!token || !token.GetName(name)) return false;
        const char16_t* const s = name.c_str();
        // An empty name counts as not found, so the token stays visible instead of vanishing.
        if (!s || s[0] == 0) return false;
        with = s;
        return true;
    });
    RunPass(text, u"$Local", false, [&](int n, int, BString2& with) {
        if (!usable(n)) return false;
        StackString2<32> number;
        // A local has 16 bits, so the preview number has more digits than any real value and shows
        // the text at its widest.
        number.appendNum(preview ? kPreviewNumber : locals[n]);
        with = FromBuffer(number);
        return true;
    });
    RunPass(text, u"$MoneyLocal", false, [&](int n, int, BString2& with) {
        if (!usable(n)) return false;
        StackString2<256> money;
        MakeMoneyString(money, preview ? kPreviewNumber : locals[n]);
        with = FromBuffer(money);
        return true;
    });
    RunPass(text, u"$PlayerFunds", false, [&](int, int, BString2& with) {
        const cSimulator* const sim = GetSimulator();
        StackString2<256> money;
        MakeMoneyString(money, sim ? sim->GetFunds() : 0);
        with = FromBuffer(money);
        return true;
    });
    // This token is also the start of $LocationNameLocal. There the next character is "L" and not
    // a colon, so n is -1, HouseName refuses it and the longer token is left whole for the next
    // pass.
    RunPass(text, u"$LocationName", false, [&](int n, int, BString2& with) { return frame && HouseName(n, with); });
    RunPass(text, u"$LocationNameLocal", false, [&](int n, int, BString2& with) {
        // Zero in a local means no house here, so row 0 can be named only by writing
        // $LocationName:0.
        if (!usable(n) || locals[n] <= 0) return false;
        return HouseName(locals[n], with);
    });
    RunPass(text, u"$PlayerName", false, [&](int n, int, BString2& with) {
        if (n != 1) return false;
        const Player* const player = GameData::GetPlayer();
        const Neighbor* const who = player ? player->GetSelectedNeighbor() : nullptr;
        ObjSelector* const sel = who ? who->GetSelector() : nullptr;
        if (!sel) return false;
        with = sel->GetUserName();
        return true;
    });
    // The food is looked up at the first hit and reused for later ones, so a text without the
    // token costs no lookup. The pass accepts each hit even when no name was found, and the token
    // is then replaced by nothing.
    bool foodFetched = false;
    BString2 food;
    RunPass(text, u"$FoodName", false, [&](int, int, BString2& with) {
        if (!foodFetched) {
            get_food_replacement_string(GetTemp(0), 0, food);
            foodFetched = true;
        }
        with = food;
        return true;
    });
    RunPass(text, u"$JobName", false, [&](int a, int b, BString2& with) {
        if (!usable(a) || !usable(b)) return false;
        with = u"Temp name for Job.  Add code support. ";
        return true;
    });
    RunPass(text, u"$JobDesc", false, [&](int a, int b, BString2& with) {
        if (!usable(a) || !usable(b)) return false;
        with = u"Temp description for Job.  Add code support. ";
        return true;
    });
    RunPass(text, u"$JobTrackName", false, [](int, int, BString2&) { return false; });
    RunPass(text, u"$TimeLocal", false, [&](int n, int, BString2& with) {
        if (!usable(n)) return false;
        StackString2<256> time;
        GetTimeString(locals[n], 0, nullptr, time);
        with = FromBuffer(time);
        return true;
    });
    // The two digits sit right behind the token, so the token's own hit
    // position tells where they are.
    const BString2 gsToken(u"$GS");
    int start = 0;
    for (int32_t made = 0; made < kMaxReplacementsPerPass;) {
        const uint32_t hit = text.find(gsToken, uint32_t(start));
        if (hit == BString2::npos) break;
        const char16_t d1 = text[hit + 3], d2 = text[hit + 4];
        cXPerson* const selected = EGlobal::GetSelectedPerson();
        const bool digits = d1 >= u'0' && d1 <= u'9' && d2 >= u'0' && d2 <= u'9';
        if (digits && selected) {
            // For "$GS07" the key is "GS07", and the five characters of the token are replaced by
            // the word for the selected person's gender. The digit test above makes the narrowing
            // to char lossless. With nobody selected the token stays.
            const char key[] = {'G', 'S', char(d1), char(d2), 0};
            text.replace(hit, 5, EGlobal::GetGenderString(key, selected->IsMale()), 0, BString2::npos);
            ++made;
        }
        start = int(hit) + 1;
    }
}

// Picks a string from the tree's own namespace, expands it with ParseUIString and hands it to the
// menu being built or, outside a menu, to the person as the current action. Outside both
// situations it answers true at once, without checking its operands.
TreeReturnCode cXObject::TryMakeActionString(StackElem* elem, XPrimParam param)
{
    if (!ObjTestZad::IsMenuInProgress() && !TreeZad::IsExecutingInMainZad()) return kTrueComplete;
    const MakeActionStringParam p = param.makeActionString();
    int32_t number = p.stringIndex();
    if (p.GetUseOwnerCombo()) {
        int16_t value = 0;
        if (InterpValue(p.idOwner(), p.idData(), nullptr, nullptr, &value, nullptr) == kError) return kError;
        // The variable counts from 0 and the strings from 1, so a value of 0 picks string 1. The
        // fixed index from the operand is used as it is.
        number = int32_t(value) + 1;
    }

    const Behavior* const beh = elem ? elem->GetBehavior() : nullptr;
    const uint32_t ns = beh ? beh->GetNamespaceID() : Behavior::kNoNamespace;
    ConsoleAutoRefCount<StringSet> set;
    if (GetSmartDataFactory()->CreateObject(IID_StringSet, ns, set.AsPPVoidParam()) && set)
        set->LoadLocRes(ns, p.stringsID());
    const int32_t count = set ? set->Count(0) : 0;
    // Number 0 is allowed and means an empty text. With five strings, 5 is the last good number
    // and 6 raises the error. A set that failed to load counts 0, so set is never used below when
    // it is null.
    if (number < 0 || number > count) return RaiseError(kErrBadString);

    BString2 text;
    if (number > 0) text = FromLoc(set->GetLocString(number));
    int16_t id = 0;
    ObjSelector* named = nullptr;
    ParseUIString(text, elem, &id, &named, false);

    if (ObjTestZad::IsMenuInProgress()) {
        // id is still 0 unless a $Neighbor token was replaced; the menu item then carries the
        // stack object instead.
        if (id == 0) id = elem ? elem->fObjectID : int16_t(0);
        const int16_t params[4] = {id, 0, 0, 0};
        ObjTestZad::MakeNewMenuItem(text, params, elem, GetData(kMenuColorField));
    } else if (IsPerson()) {
        static_cast<cXPerson*>(this)->SetCurrentActionText(text);
    }
    return kTrueComplete;
}

// Shows, replaces or removes the balloon in sprite slot 0 of me or of the stack object. The
// priority decides first whether the slot may be touched, then options and sprites are set, and
// the slot is activated last. A target without the slot answers true and shows nothing.
TreeReturnCode cXObject::TrySetBalloon(StackElem* elem, XPrimParam param)
{
    const SetBalloonParam p = param.setBalloon();
    const int16_t stackID = elem ? elem->fObjectID : int16_t(0);
    cXObject* target = this;
    if (p.GetOverStackObject()) {
        target = stackID != 0 ? GetObjectFromID(stackID) : nullptr;
        if (!target) return RaiseError(kErrTextNoStackObject);
    }
    SpriteSlot* const slot = target->GetSpriteSlot(0u);
    if (!slot) return kTrueComplete;

    const int32_t group = p.GetGroup();
    const int32_t priority = BalloonPriority(group);
    if (slot->IsActive() && slot->GetPriority() > priority) {
        // A duration of 0 asks for removal. A balloon of higher priority is not cut off but told
        // to fade out and then deactivate, its other options kept; one of equal or lower priority
        // is deactivated at once further down.
        if (p.duration() == 0)
            slot->SetOptions(slot->GetOptions() | SpriteSlot::kFadeOut | SpriteSlot::kDeactivateAfterFade);
        return kTrueComplete;
    }
    slot->SetPriority(priority);
    if (p.duration() == 0) {
        slot->Deactivate();
        return kTrueComplete;
    }

    const int32_t rawIndex = p.GetIndex();
    // Temp 0 shifts only index. Group 7 goes by rawIndex, which there names a source and not a
    // picture.
    const int32_t index = p.GetOffsetByTemp0() ? rawIndex + GetTemp(0) : rawIndex;
    // From here on, a return for want of a picture or for a bad local leaves the slot reset and
    // not activated.
    slot->Reset();
    int32_t options = SpriteSlot::kPop;
    float popSize = 1.2f;
    switch (group) {
        case 2:
            // The test sees the shifted index: a raw index of 68 with 2 in temp 0 is 70 and gets
            // 13.
            options = index == 70 || index == 71 ? 13 : 4;
            popSize = 1.5f;
            break;
        case 6:
            options = index >= 15 && index <= 18 ? 13 : 4;
            popSize = 1.5f;
            break;
        case 9:
            options = index < 20 ? 16 : 13;
            break;
        case 10:
        case 11:
            options = 0;
            break;
        case 13:
            options = 13;
            popSize = 1.5f;
            break;
        default:
            break;
    }
    slot->SetOptions(options);
    slot->SetPopSize(popSize);

    // Group 7 shows the picture of a thing instead of an icon: 0 takes the stack object, 1 the
    // neighbour with that id, 2 the object in a local. Objects go through their master selector,
    // neighbours use their own.
    if (group == 7) {
        ObjSelector* shown = nullptr;
        if (rawIndex == 0) {
            cXObject* const obj = GetObjectFromID(stackID);
            shown = obj && obj->GetSelector() ? obj->GetSelector()->GetMasterSelector() : nullptr;
        } else if (rawIndex == 1) {
            Neighborhood* const hood = GetNeighborhood();
            const Neighbor* const n = hood ? hood->FindNeighborByID(stackID) : nullptr;
            shown = n ? n->GetSelector() : nullptr;
        } else if (rawIndex == 2) {
            const int32_t local = p.GetLocalNum();
            if (!elem || local >= int32_t(elem->fNumLocalVars)) return RaiseError(kErrTextBadLocal);
            cXObject* const obj = GetObjectFromID(elem->GetLocals()[local]);
            shown = obj && obj->GetSelector() ? obj->GetSelector()->GetMasterSelector() : nullptr;
        } else {
            return kTrueComplete;
        }
        if (!shown) return kTrueComplete;
        slot->SetSprite(shown);
    } else {
        // Group 9 below 20 uses the index itself as the sprite id, so 12 is sprite 12, while 25 is
        // looked up in the icon group. An id of 0 means there is nothing to show.
        const int32_t sprite = group == 9 && index < 20 ? index : IconGroup(group).GetSpriteID(index);
        if (sprite == 0) return kTrueComplete;
        slot->SetSprite(sprite, 1, p.GetReverse());
    }

    // The blink time comes from the same temp 0 that may also have shifted the index; zero or less
    // falls back to 500.
    if (p.GetBlinkOption()) slot->AlternateWithSprite(0, GetTemp(0) > 0 ? GetTemp(0) : kDefaultBlinkMs);
    slot->UseBalloonSprite(IconGroup::GetBalloonSpriteID(BalloonType(p.GetType())));
    slot->UseOverlaySprite(p.GetShowNotSign() ? IconGroup(1).GetSpriteID(3) : 0);
    slot->SetShowOverInactivePeople(p.GetShowWhenInactive());

    // -1 is tested before the loop flag, so it means forever whichever unit is chosen. A duration
    // of 0 has already returned above.
    if (p.duration() == -1)
        slot->ActivateForever();
    else if (p.GetDurationIsInLoops())
        slot->ActivateForLoops(p.duration());
    else
        slot->ActivateForTicks(p.duration());
    // Done on the object that carries the balloon, which need not be me, and only once a balloon
    // has been activated.
    target->ClearIdleStatus();
    return kTrueComplete;
}
