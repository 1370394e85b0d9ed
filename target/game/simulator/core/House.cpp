#include "target/game/simulator/core/House.h"

#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/utility/StandInLog.h"

House::House()
{
    StandInLog("House");
}
House::~House()
{
    StandInLog("~House");
}
void House::Initialize()
{
    StandInLog("House::Initialize");
}
void House::RefreshHouse()
{
    StandInLog("House::RefreshHouse");
}
void House::ComputeAndStoreLotData()
{
    StandInLog("House::ComputeAndStoreLotData");
}
void House::PrepareForBudgetWindow()
{
    StandInLog("House::PrepareForBudgetWindow");
}

bool House::IsResident(const cXPerson* person)
{
    const House* const house = GetHouse();
    const Family* const family = house ? house->fFamily : nullptr;
    return person && family && family->TestMember(person);
}
