#include "target/game/simulator/objectdata/ObjectDataBehaviorConstants.h"

#include "target/game/simulator/utility/StringBuffer.h"

ObjectDataBehaviorConstants::~ObjectDataBehaviorConstants()
{
    delete[] valueNames;
    delete[] values;
}

bool ObjectDataBehaviorConstants::GetResourceName(StringBuffer& name)
{
    name.erase();
    return true;
}

void ObjectDataBehaviorConstants::SetValueCount(int32_t count)
{
    delete[] valueNames;
    delete[] values;
    valueNames = nullptr;
    values = nullptr;
    // A count the flags word cannot hold would leave the arrays and the count
    // apart, and GetValue reading past the values.
    if (count < 0) count = 0;
    if (count > kCountMask) count = kCountMask;
    flags = int16_t((flags & kTuningBit) | count);
    if (count == 0) return;
    values = new int16_t[count]();
    valueNames = new BString[count];
}

int16_t ObjectDataBehaviorConstants::GetValue(int32_t index) const
{
    if (!values || index < 0 || index >= CountValues()) return 0;
    return values[index];
}
