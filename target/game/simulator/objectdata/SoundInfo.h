// SoundInfo: the object-data kind that maps a sound resource id of an object
// namespace to the sound event it plays; the play-sound primitive asks it for
// the event. It keeps the event's name, its id and where it was loaded from.
#pragma once

#include "target/game/simulator/objectdata/IObjectDataResource.h"
#include "target/game/simulator/utility/StringBuffer.h"

#include <cstdint>

class SoundInfo : public IObjectDataResource {
public:
    ~SoundInfo() override = default;

    ObjectDataID GetDataID() const override { return m_objDataID; }
    // Copies the event's name; true.
    bool GetResourceName(StringBuffer& name) override;
    bool SetResourceName(const StringBuffer& name) override;

    // 0 when none is loaded.
    uint32_t GetSoundEventID() const { return soundEventID; }

protected:
    StackString<64> soundEventName;
    uint32_t soundEventID = 0;
    ObjectDataID m_objDataID;
};
