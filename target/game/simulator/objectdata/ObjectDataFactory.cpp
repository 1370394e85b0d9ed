/*
 * Gives the abstract object-data factories their quick-data form: each specialized call operator
 * forwards to CreateInstance of the matching quick-data class, so callers work with the general
 * table type alone.
 */
#include "target/game/simulator/objectdata/ObjectDataFactory.h"

#include "target/game/simulator/objectdata/FloatConstantsQuickData.h"
#include "target/game/simulator/objectdata/ObjFnTableQuickData.h"
#include "target/game/simulator/objectdata/QuickStringSet.h"

template <>
StringSet* ObjectDataFactoryQuickData<StringSet>::operator()()
{
    return QuickStringSet::CreateInstance();
}

template <>
ObjFnTable* ObjectDataFactoryQuickData<ObjFnTable>::operator()()
{
    return ObjFnTableQuickData::CreateInstance();
}

template <>
FloatConstants* ObjectDataFactoryQuickData<FloatConstants>::operator()()
{
    return FloatConstantsQuickData::CreateInstance();
}
