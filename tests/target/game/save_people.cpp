// save-people NAND [X,Y ...]: reads the save file "SaveGame" of the
// internal-memory folder NAND with the game's own readers (the storage, the
// save cache and the neighbourhood image, the person and family records)
// and prints what a run test checks of the people a save holds:
//   save: BYTES bytes, marker valid
//   User ID: guid G, marker M, layout L, SEX "FIRST" "LAST", portrait slot S, skin K
//   User ID wear: hair set H, torso set T texture X, arm tattoo A, torso shape S, nose N
//                 (the two sliders in thousandths)
//   thmb ID: BYTES bytes, slot S of guid G, 32 x 32 read whole
//   thmb ID at X,Y: R G B A      (each point given, rows as the texture holds them)
//   family N [(player's)] "NAME": M members G, G, ...
// Exits 1 when the save cannot be read (marker missing, a section that
// fails its checks, a record that does not read), 2 for bad arguments.
#include "common/base/core/Numeric.h"
#include "common/base/core/WideString.h"
#include "common/engine/ngc/ENgcEngine.h"
#include "common/engine/wii/EWiiMemoryCard.h"
#include "platform/nand/NANDHost.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/MemoryCardCache.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/NghSectionHeader.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/core/ReconLoadSave.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/objectdata/ThumbnailLoader.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const MemoryDevicePort_t kSavePort(DEVICE_HDD, SAVENUM_1);
constexpr int32_t kFamilyResType = FamilyImpl::kResType;

// The head of a stored person as the save wrote it: reading the whole
// record makes every layout 7, so the stored layout byte is read apart.
struct StoredPersonHead {
    int32_t guid = 0;
    int16_t marker = 0;
    int8_t layout = 0;

    void DoStream(ReconBuffer* r, int32_t version)
    {
        r->Recon32(&guid, 1);
        marker = DovVokDescription::StreamReadUniqueIdentifier(r, version);
        r->Recon8(&layout, 1);
    }
};

struct Point {
    uint32_t x;
    uint32_t y;
};

bool ParsePoint(const char* text, Point* out)
{
    uint32_t value[2] = {0, 0};
    int field = 0;
    bool digit = false;
    for (const char* c = text; *c; ++c) {
        if (*c == ',' && field == 0 && digit) {
            field = 1;
            digit = false;
        } else if (*c >= '0' && *c <= '9' && value[field] < 1000) {
            value[field] = value[field] * 10 + uint32_t(*c - '0');
            digit = true;
        } else {
            return false;
        }
    }
    if (field != 1 || !digit) return false;
    *out = {value[0], value[1]};
    return out->x < ThumbNailImageFormat::kImageSide && out->y < ThumbNailImageFormat::kImageSide;
}

// A slider's value in thousandths, rounded, through the console's conversion.
int Thousandths(float value)
{
    return int(ConsoleFloatToS32(double(value) * 1000.0 + (value < 0 ? -0.5 : 0.5)));
}

std::string Narrow(const BString2& text)
{
    char out[DovVokDescription::kNameLength * 2];
    CopyWStringToCharStr(text.c_str(), out, int(sizeof out));
    return out;
}

bool PrintPeople(NghResFile& image)
{
    const int16_t count = image.Count(ObjectFolder::kUserResType);
    for (int16_t index = 1; index <= count; ++index) {
        Memory::HandleNode* const blob = image.GetByIndex(ObjectFolder::kUserResType, index, &ReconBuilder::Swizzle);
        int16_t id = 0;
        image.GetID(blob, id);
        StoredPersonHead head;
        UserDataSaveLoad person;
        if (!blob || ReconLoadObject(&head, blob, ObjectFolder::kUserResType) != 0 ||
            ReconLoadObject(&person, blob, ObjectFolder::kUserResType) != 0 || !person.fValid) {
            std::printf("User %d: does not read\n", int(id));
            return false;
        }
        const DovVokDescription& d = person.fDescription;
        std::printf("User %d: guid 0x%08X, marker 0x%04X, layout %d, %s \"%s\" \"%s\", portrait slot %d, skin %d\n",
                    int(id), unsigned(head.guid), unsigned(uint16_t(head.marker)), int(head.layout),
                    d.GetFlag(DovVokDescription::kFlagMale) ? "male" : "female", Narrow(d.GetFirstName()).c_str(),
                    Narrow(d.GetLastName()).c_str(), int(d.m_nThumbnailIndex), int(d.GetSkinColor()));
        std::printf("User %d wear: hair set %d, torso set %d texture %d, arm tattoo %d, torso shape %d, nose %d\n",
                    int(id), int(d.GetClothingSetIndex(Character::kVOK_HAIR_MORVO)),
                    int(d.GetClothingSetIndex(Character::kVOK_TORSO_MORVO)),
                    int(d.GetTextureIndex(Character::kVOK_TORSO_MORVO)), int(d.GetTattooIndex(kTATTOO_ARM)),
                    Thousandths(d.GetLatticeMorphValue(kLATTICE_MORPH_REGION_VOK_TORSO)),
                    Thousandths(d.GetMorphTargetValue(kMORPH_TARGET_REGION_VOK_NOSE)));
    }
    return true;
}

bool PrintPortraits(NghResFile& image, const std::vector<Point>& points)
{
    using Format = ThumbNailImageFormat;
    const int16_t count = image.Count(ThumbnailLoader::kResType);
    for (int16_t index = 1; index <= count; ++index) {
        Memory::HandleNode* const blob = image.GetByIndex(ThumbnailLoader::kResType, index, &ReconBuilder::Swizzle);
        int16_t id = 0;
        image.GetID(blob, id);
        // The portrait's own reader takes it whole; no selector keeps it.
        ThumbnailLoader loader(nullptr);
        if (!blob || ReconLoadObject(&loader, blob, ThumbnailLoader::kResType) != 0) {
            std::printf("thmb %d: does not read\n", int(id));
            return false;
        }
        const uint32_t size = Memory::HGetSize(blob);
        const uint32_t slot = uint32_t(id - NghResFile::GetResIDFromThumbID(0));
        std::printf("thmb %d: %u bytes, slot %u of guid 0x%08X, %u x %u read whole\n", int(id), unsigned(size),
                    unsigned(slot), unsigned(image.GetThumbGUID(slot)), unsigned(ThumbnailLoader::kSize),
                    unsigned(ThumbnailLoader::kSize));
        if (size != Format::kStoredSize) continue;
        const auto* const bytes = static_cast<const uint8_t*>(Memory::HLock(blob));
        for (const Point& p : points) {
            const uint8_t texel = bytes[Format::kImageOffset + p.y * Format::kImageSide + p.x];
            const uint8_t* const entry = bytes + Format::kPaletteOffset + texel * Format::kEntrySize;
            std::printf("thmb %d at %u,%u: %u %u %u %u\n", int(id), unsigned(p.x), unsigned(p.y), unsigned(entry[0]),
                        unsigned(entry[1]), unsigned(entry[2]), unsigned(entry[3]));
        }
        Memory::HUnlock(blob);
    }
    return true;
}

bool PrintFamilies(NghResFile& image)
{
    const int16_t count = image.Count(kFamilyResType);
    for (int16_t index = 1; index <= count; ++index) {
        Memory::HandleNode* const blob = image.GetByIndex(kFamilyResType, index, &ReconBuilder::Swizzle);
        int16_t id = 0;
        image.GetID(blob, id);
        // A player's family is stored under its number with a flag bit, and
        // streams its statistics behind the plain family's record.
        const bool player = (id & PlayerFamilyImpl::kPlayerResIDBit) != 0;
        const int32_t number = id & ~PlayerFamilyImpl::kPlayerResIDBit;
        PlayerFamilyImpl playerFamily(number);
        FamilyImpl plainFamily(number);
        FamilyImpl& family = player ? playerFamily : plainFamily;
        if (!blob || !family.LoadFamily(&image, number)) {
            std::printf("family %d: does not read\n", int(number));
            return false;
        }
        BString2 name;
        family.GetName(name);
        std::string members;
        char guid[16];
        for (int32_t i = 0; i < family.CountMembers(); ++i) {
            std::snprintf(guid, sizeof guid, "0x%08X", unsigned(family.GetIndexedMember(i)->fGUID));
            members += (i == 0 ? " " : ", ") + std::string(guid);
        }
        std::printf("family %d%s \"%s\": %d members%s\n", int(number), player ? " (player's)" : "",
                    Narrow(name).c_str(), int(family.CountMembers()), members.c_str());
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<Point> points;
    for (int i = 2; i < argc; ++i) {
        Point p{};
        if (!ParsePoint(argv[i], &p)) argc = 0;
        points.push_back(p);
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: save-people NAND [X,Y ...] (X and Y below 32)\n");
        return 2;
    }
    if (!ENgcEngine::InitMemoryManager()) {
        std::fprintf(stderr, "save-people: the memory window could not be carved into the heaps\n");
        return 1;
    }
    NANDSetRootForHost(argv[1]);
    EWiiMemoryCard card;
    _pMemoryCard = &card;
    bool valid = false;
    if (NghResFile::IsSaveGameValid(NghResFile::s_saveFileName, kSavePort, valid) != EMC_SUCCESS || !valid) {
        std::printf("save: no valid save in %s\n", argv[1]);
        return 1;
    }
    NghResFile image;
    SetNghResFile(&image);
    if (image.GetMemoryCardCache()->LoadCacheFromMemoryCard(kSavePort, image) != EMC_SUCCESS ||
        image.LoadFromMemoryCardCache() != EMC_SUCCESS) {
        std::printf("save: a section of %s fails its checks\n", argv[1]);
        return 1;
    }
    std::printf("save: %u bytes, marker valid\n", unsigned(MemoryCardCache::GetTotalSaveGameSize()));
    const bool read = PrintPeople(image) && PrintPortraits(image, points) && PrintFamilies(image);
    SetNghResFile(nullptr);
    return read ? 0 : 1;
}
