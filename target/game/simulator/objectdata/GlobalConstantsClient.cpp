#include "target/game/simulator/objectdata/GlobalConstantsClient.h"

#include "target/game/simulator/objectdata/ObjectFolder.h"

uint32_t GlobalConstantsClient::GetFileID() const { return ObjectFolder::GetGlobNamespaceID(); }
