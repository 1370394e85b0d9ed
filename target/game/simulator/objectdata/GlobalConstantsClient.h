// The tunables clients: each names the constant set a FloatConstants table is
// opened for (a tree namespace and a set id) and reads its values when asked.
// GlobalConstantsClient binds a set of the global namespace, which it asks
// the folder for at each call, so a client made before the object database
// loads still finds it; the motive, autonomy, neighbourhood and room-score
// constants derive from it.
#pragma once

#include <cstdint>

class ConstantsClient {
public:
    virtual ~ConstantsClient() = default;
    virtual uint32_t GetFileID() const = 0;
    virtual int16_t GetID() const = 0;
    virtual void UpdateConstants() {}
};

class GlobalConstantsClient : public ConstantsClient {
public:
    explicit GlobalConstantsClient(int16_t id) : fID(id) {}

    uint32_t GetFileID() const override;
    int16_t GetID() const override { return fID; }

protected:
    int16_t fID;
};
