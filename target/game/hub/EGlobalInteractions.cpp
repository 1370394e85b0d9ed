// The hub's collection of interactions for a menu. A multi-tile object
// whose parts share one drawable offers the interactions of every part that
// follows another (negative interaction group); one drawn part by part
// offers those of the parts in its own group; any other offers its own.
#include "target/game/hub/CollectInteractions.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/menu/InteractionList.h"
#include "target/game/simulator/menu/ObjTestZad.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/qdata/ResData.h"

#include <cstdlib>

namespace {

// Two object types whose parts are never collected one by one.
constexpr int32_t kWholeObjectGUIDs[] = {1079, 1081};

int32_t InteractionGroupOf(const cXObject* obj)
{
    const ObjDefinition def = obj->GetDef();
    return def ? def.Get<ObjDefinitionLayout::interactionGroup>() : 0;
}

bool IsDrawnPartByPart(const cXObject* obj)
{
    const ResData resData = obj->GetSelector() ? obj->GetSelector()->GetResData() : ResData();
    return resData && resData.Get<ResDataLayout::bIsMtModelMtObj>() != 0;
}

bool SharesOneDrawable(cXMTObject* mt, const cXObject* obj)
{
    const ObjDefinition def = obj->GetDef();
    const int32_t guid = def ? def.guid() : 0;
    for (const int32_t whole : kWholeObjectGUIDs)
        if (guid == whole) return false;
    return !mt->IsDynamic() && !IsDrawnPartByPart(obj);
}

}  // namespace

void CollectInteractionsForObject(cXObject* obj, InteractionList& list, int32_t maxToAdd)
{
    cXPerson* const selected = EGlobal::GetSelectedPerson();
    if (!obj || !selected) return;
    CollectInteractionsForObject(obj, list, selected, maxToAdd, false);
}

void CollectInteractionsForObject(cXObject* pXObj, InteractionList& mInteractions, cXPerson* pPerson,
                                  int32_t maxToAdd, bool bSameTileOnlyInDC)
{
    if (!pXObj || !pPerson) return;
    const int32_t sizeAtEntry = mInteractions.size();
    auto contribute = [&](cXObject* obj) {
        ObjTestZad(pPerson, obj).AppendInteractionsForMenu(mInteractions, maxToAdd, bSameTileOnlyInDC);
    };
    auto full = [&] { return mInteractions.size() - sizeAtEntry >= maxToAdd; };

    cXMTObject* const mt = pXObj->IsMultiTile() ? pXObj->GetMTObject() : nullptr;
    const int32_t group = InteractionGroupOf(pXObj);
    const bool sharesOne = mt && SharesOneDrawable(mt, pXObj);
    if (!mt || (!sharesOne && group >= 0)) {
        contribute(pXObj);
        return;
    }
    // Part chains come from saves: no walk is longer than the objects there
    // are.
    const ObjectModule* const module = GetObjectModule();
    const int32_t limit = module ? module->GetNumObjects() + 1 : 0;
    cXMTObject* part = mt->GetFirstMultiTileObject();
    for (int32_t step = 0; part && step < limit && !full(); ++step, part = part->GetNextMultiTileObject()) {
        const int32_t partGroup = InteractionGroupOf(part);
        if (partGroup >= 0) continue;
        if (sharesOne || std::abs(partGroup) == std::abs(group)) contribute(part);
    }
}
