/*
 * Reads a light's stored record in one go, then takes each field from it through the layout, which
 * alone knows the offsets and the byte order.
 */
#include "common/engine/resource/ModelRecords.h"

#include "common/base/core/EFile.h"

void VoksLightInfo::Read(EFile* file)
{
    TStoredRecord<VoksLightInfoLayout> record;
    file->Read(record.Bytes(), record.Size());
    using L = VoksLightInfoLayout;
    m_type = record.Get<L::m_type>();
    m_flags = record.Get<L::m_flags>();
    m_nodeIndex = record.Get<L::m_nodeIndex>();
    m_color = EVec3(record.GetAt<L::m_color>(0), record.GetAt<L::m_color>(1), record.GetAt<L::m_color>(2));
    m_intensity = record.Get<L::m_intensity>();
    m_attenuationStart = record.Get<L::m_attenuationStart>();
}
