// House: the one loaded lot. It makes the lot's run-time parts when the
// simulator starts (the world grid, the simulator, the object module, the
// room manager) and destroys them at shut-down; loads and saves a lot as the
// resources 'SIMI', 'HOUS', the grid's and the objects' of a resource file;
// keeps the lot's family (not owned) and description; recomputes the lot's
// object and architecture values; and relays world events to the room
// manager and the family as a commander. The neighbourhood decides which lot
// is loaded. Application thread only.
#pragma once

#include "common/base/core/ByteOrder.h"
#include "target/game/simulator/objectdata/Commander.h"
#include "target/game/simulator/utility/BString.h"

#include <cstdint>

class Family;
class ReconBuffer;
class cXPerson;
class iResFile;

class House : public Commander {
public:
    static constexpr int32_t kSimiResType = int32_t(MakeFourCC('S', 'I', 'M', 'I'));
    static constexpr int32_t kHousResType = int32_t(MakeFourCC('H', 'O', 'U', 'S'));
    static constexpr int16_t kSimulatorResourceID = 1;
    static constexpr int16_t kHouseResourceID = 1;
    // House records before this version carry twelve values no one reads.
    static constexpr int32_t kFirstVersionWithoutObsoleteValues = 90;
    static constexpr int32_t kNumObsoleteValues = 12;

    House();
    ~House() override;
    House(const House&) = delete;
    House& operator=(const House&) = delete;

    void Initialize();
    void Destroy();

    // Both answer 0: a lot that is partly unreadable still loads. *versionOut
    // gets the simulator record's version (0 for the fallback id 0).
    int32_t LoadFile(iResFile* file, int32_t* versionOut);
    // 0, or the first failing save's error (the rest are still attempted).
    int32_t SaveFile(iResFile* file);
    // The 'HOUS' record.
    void DoStream(ReconBuffer* rb, int32_t version);

    // The lot's values from its objects and walls, into the simulator, and
    // the phone and baby flags into the current house's family. Static, as
    // the world grid and the day's events reach it without a house at hand.
    static void ComputeAndStoreLotData();
    // Rooms and routes made ready for live play, then the lot's values.
    void EnterLiveMode();
    // The lot's values, except while the simulator runs in live mode.
    static void PrepareForBudgetWindow();
    // The drawn house after the world moved: nothing to redraw headless.
    static void RefreshHouse();

    bool DoCommand(int16_t command, int32_t argument) override;

    // Whether the person lives on the current lot (GetHouse): the lot has a
    // family and it holds the person's type. Natives are the residents.
    static bool IsResident(const cXPerson* person);
    static bool IsNative(const cXPerson* person) { return IsResident(person); }

    Family* GetFamily() const { return fFamily; }
    // The neighbourhood's house load names the lot's family.
    void SetFamily(Family* family) { fFamily = family; }
    void SetFamilyToNull() { fFamily = nullptr; }
    const BString& GetHouseDesc() const { return fHouseDesc; }
    void SetHouseDesc(const char* text) { fHouseDesc = text; }

private:
    Family* fFamily = nullptr;
    BString fHouseDesc;
    bool fInitialized = false;
};
