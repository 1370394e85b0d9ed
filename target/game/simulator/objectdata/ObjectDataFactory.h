// The factories of the object-data table kinds: for each kind T one factory
// per data source, a function object that makes an empty data object of that
// source (count 0) and tells which source it is. Only the quick-data
// factories make anything; the IFF and database ones answer null. Each kind
// that exists has its quick-data factory declared below.
#pragma once

#include "target/game/simulator/objectdata/IObjectDataResource.h"

template <class T>
class ObjectDataFactory {
public:
    virtual ~ObjectDataFactory() = default;
    virtual T* operator()() = 0;
    virtual tObjectDataType GetDataSourceType() = 0;
};

template <class T>
class ObjectDataFactoryQuickData : public ObjectDataFactory<T> {
public:
    T* operator()() override;
    tObjectDataType GetDataSourceType() override { return kObjectDataTypeQuickData; }
};

class FloatConstants;
class ObjFnTable;
class StringSet;

template <>
StringSet* ObjectDataFactoryQuickData<StringSet>::operator()();
template <>
ObjFnTable* ObjectDataFactoryQuickData<ObjFnTable>::operator()();
template <>
FloatConstants* ObjectDataFactoryQuickData<FloatConstants>::operator()();

template <class T>
class ObjectDataFactoryIFF : public ObjectDataFactory<T> {
public:
    T* operator()() override { return nullptr; }
    tObjectDataType GetDataSourceType() override { return kObjectDataTypeIFF; }
};

template <class T>
class ObjectDataFactoryDatabase : public ObjectDataFactory<T> {
public:
    T* operator()() override { return nullptr; }
    tObjectDataType GetDataSourceType() override { return kObjectDataTypeDatabase; }
};
