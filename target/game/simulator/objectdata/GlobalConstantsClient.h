// The tunables clients: each names the constant set a FloatConstants table is
// opened for (a tree namespace and a set id) and reads its values when asked.
// GlobalConstantsClient binds a set of the global namespace, which it asks
// the folder for at each call, so a client made before the object database
// loads still finds it; the motive, autonomy, neighbourhood and room-score
// constants derive from it. ConstantsReader opens a client's table through
// the object-data factory for one round of reads.
#pragma once

#include <cstdint>

class FloatConstants;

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

// A missing table, or a key the table lacks, reads as its fallback.
class ConstantsReader {
public:
    explicit ConstantsReader(const ConstantsClient& client);
    ~ConstantsReader();
    ConstantsReader(const ConstantsReader&) = delete;
    ConstantsReader& operator=(const ConstantsReader&) = delete;

    float Get(const char* key, float fallback) const;

private:
    FloatConstants* m_table = nullptr;
};
