/*
 * Supplies the global namespace to constants clients and opens a client's table for reading. A
 * reader holds its table from construction to destruction, and every read goes through Get, which
 * covers the case of no table.
 */
#include "target/game/simulator/objectdata/GlobalConstantsClient.h"

#include "target/game/simulator/objectdata/FloatConstants.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/objectdata/SmartDataFactory.h"

uint32_t GlobalConstantsClient::GetFileID() const { return ObjectFolder::GetGlobNamespaceID(); }

ConstantsReader::ConstantsReader(const ConstantsClient& client)
{
    const ObjectDataID id(client.GetFileID(), uint16_t(client.GetID()));
    if (GetSmartDataFactory()->CreateObject(IID_FloatConstants, id, reinterpret_cast<void**>(&m_table)) && m_table &&
        !m_table->LoadFromDataID(id)) {
        // A table that was created but failed to load is dropped at once, so Get sees null and
        // answers with the fallback.
        m_table->Release();
        m_table = nullptr;
    }
}

ConstantsReader::~ConstantsReader()
{
    if (m_table) m_table->Release();
}

float ConstantsReader::Get(const char* key, float fallback) const
{
    return m_table ? m_table->Get(key, fallback, false) : fallback;
}
