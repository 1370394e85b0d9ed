// Writes the appearance tables of the character-creation image from host
// records laid out by their declarations (target/game/dov/DovTables.h):
// "Vok::VokPartsMorvo" with the rows "female" and "male" (a sex given no
// lists gets no row), "Vok::BodyPartTypeInfoTableMorvo" with its one row
// (none when not given), and "Vok::CostumesMorvo" with a row per costume,
// under the costume's name. Every list is written in the order given; an
// empty list is a null slot, which reads as an empty list. Used by the
// character-creation image's builder for the tests and the demo data set.
#pragma once

#include "target/game/dov/DovTables.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QuickdataImageBuilder;

struct AppearanceStyle {
    std::string styleCode;
    uint8_t numDegradationStates = 1;
    uint8_t nextStyleIndexDegrade = 0;
    uint8_t nextStyleIndexRepair = 0;
};

struct AppearanceModel {
    std::string modelCode;
    std::vector<AppearanceStyle> styles;
};

struct AppearanceBodyPartType {
    std::string name;
    std::string modelDir;
    std::vector<AppearanceModel> models;
    uint32_t flags = 0;
    std::vector<uint8_t> defaultClothingSetIndex;  // [0] male, [1] female
    std::vector<uint8_t> nudeClothingSetIndex;
};

struct AppearanceClothingSet {
    std::string setName;
    std::vector<uint32_t> models;
    std::vector<std::string> textureVariations;
    uint32_t flags = 0;
    uint32_t hitPoints = 0;
    std::vector<uint8_t> armor;
};

struct AppearanceTattoo {
    std::string setName;
    uint32_t texture = 0;
    uint32_t textureIcon = 0;
    uint32_t flags = 0;
};

struct AppearanceSkin {
    std::string setName;
    std::vector<uint32_t> textures;
    uint32_t hitPoints = 0;
};

struct AppearanceLatticeMorph {
    int32_t numKeyframes = 0;
    int32_t keyframeIndexStart = 0;
    int32_t keyframeIndexEnd = 0;
    std::vector<int32_t> keyframeForBodyType;
    float morphRangeBegin = 0;
    float morphRangeEnd = 0;
    std::vector<float> morphValueForBodyType;
};

// One sex's lists.
struct AppearanceParts {
    std::array<std::vector<AppearanceClothingSet>, VokPartsMorvoLayout::kNumClothingLists> bodyparts;
    std::array<std::vector<AppearanceTattoo>, VokPartsMorvoLayout::kNumTattooLists> tattoos;
    std::vector<AppearanceSkin> skin;
};

struct AppearanceTypeInfoTable {
    std::vector<AppearanceBodyPartType> bodyPartTypeInfo;
    std::vector<std::string> typeCode;
    std::string reflectionMaskCode;
    std::string lowResCode;
    std::string iconCode;
    std::vector<uint32_t> bodyTypes;
    std::vector<AppearanceLatticeMorph> latticeMorph;
    std::vector<float> morphTargetValues;
    float morphTargetValueNormal = 0;
    std::vector<std::string> skinColors;
    std::vector<std::string> skinStyleCodes;
    int16_t skinHitPoints = 0;
    float skinDamageReductionClothingHitPointThreshold = 0;
    uint8_t skinNumDegradationStates = 0;
};

struct AppearanceCostume {
    std::string name;
    std::vector<std::string> maleClothingSets;  // by body-part index; "" leaves a part alone
    std::vector<std::string> femaleClothingSets;
    uint32_t flags = 0;
};

struct AppearanceTablesData {
    std::optional<AppearanceParts> male;
    std::optional<AppearanceParts> female;
    std::optional<AppearanceTypeInfoTable> typeInfo;
    std::vector<AppearanceCostume> costumes;

    bool empty() const { return !male && !female && !typeInfo && costumes.empty(); }
};

void AddAppearanceTables(QuickdataImageBuilder& b, const AppearanceTablesData& tables);
