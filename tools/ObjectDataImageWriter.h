// Builds the object-data quick-data image that the object folder and the
// object-data providers read: a "ResFile" row per data file (its index is the
// file's namespace) with the tables of that file, the "GlobalResFile" row
// "global" naming the global file, and the definitions as rows of an
// "ObjDefinition" table that each file's objDefinition VECTOR points into.
// Every table is laid out in the order given; the readers search them by
// resID and expect them sorted ascending. Files must be given in ascending
// name order, the order the image keeps its named rows in. Used by the
// simulator's tests and the demo data set.
#pragma once

#include "target/game/simulator/qdata/ObjDefinition.h"
#include "target/game/simulator/qdata/ObjectTables.h"
#include "target/game/simulator/qdata/ResData.h"
#include "target/game/simulator/qdata/SlotDescList.h"
#include "target/game/simulator/qdata/VokNPC.h"
#include "tools/AppearanceTablesWriter.h"
#include "tools/InventoryTablesWriter.h"
#include "tools/WriteStatus.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QuickdataImageBuilder;

struct ObjectDataStringSet {
    int16_t resID = 0;
    std::vector<std::string> strings;
    int32_t resType = 0x53545223;  // 'STR#'
};

// Localised texts, in the image's one language.
struct ObjectDataLocStringSet {
    int16_t resID = 0;
    std::vector<std::u16string> texts;
};

struct ObjectDataConstantValue {
    int16_t value = 0;
    std::string name;
};

struct ObjectDataConstants {
    int32_t resID = 0;
    std::vector<ObjectDataConstantValue> values;
    std::string setName;
    bool isTunable = false;
};

struct ObjectDataFloatItem {
    float value = 0;
    std::string name;
};

struct ObjectDataFloatConstants {
    int32_t resID = 0;
    std::vector<ObjectDataFloatItem> items;  // in the order given
};

struct ObjectDataFunctionTable {
    int32_t resID = 0;
    std::array<int16_t, 35> fTreeID{};
    std::array<int16_t, 35> fCheckTreeID{};
};

struct ObjectDataSound {
    int32_t resID = 0;
    uint32_t sndEventID = 0;
};

// An advertisement: the motive number it tags and its three values.
struct ObjectDataTreeTableAd {
    int16_t personalityAd = 0;
    int16_t min = 0;
    int16_t range = 0;
    int16_t adID = 0;
};

struct ObjectDataTreeTableEntry {
    int16_t checkTreeID = 0;
    int16_t actionTreeID = 0;
    std::vector<ObjectDataTreeTableAd> ads;  // in the order given
    float attenuationValue = 0;
    int32_t attenuation = 0;
    uint32_t flags = 0;
    int16_t resID = 0;
    int16_t minAutonomy = 0;
    int16_t joinIndex = 0;
    int16_t orderIndex = 0;
    std::u16string name;  // in the image's one language; empty for none
    uint32_t activationInfo = 0;
};

// An interaction table, its entries in the order given.
struct ObjectDataTreeTable {
    int16_t resID = 0;
    int16_t numAds = 0;
    int16_t prefixCheckTreeID = 0;
    std::vector<ObjectDataTreeTableEntry> entries;
};

// A property table: its props in the order given.
struct ObjectDataPropTable {
    int16_t resID = 0;
    std::vector<PropRefRecord> props;
};

// An animation table: the animation id of each entry; 0 makes a null entry.
struct ObjectDataAnimTable {
    int16_t resID = 0;
    std::vector<uint32_t> animIDs;
};

// Catalogue texts, in the image's one language.
struct ObjectDataCatalog {
    int32_t resID = 0;
    std::u16string name;
    std::u16string description;
    std::u16string shortName;
};

// A slot list: its descriptors in the order given.
struct ObjectDataSlotList {
    int32_t resID = 0;
    std::vector<TStoredRecord<SlotDescriptorLayout>> slots;
};

// The drawable data of one of the file's definitions (its index), with its
// object states in the order given.
struct ObjectDataResData {
    size_t definition = 0;
    ResDataRecord record;
    std::vector<ObjAnimDefRecord> states;
    std::vector<ObjLightDefRecord> light;  // none or one
};

struct ObjectDataFile {
    std::string name;
    uint32_t treeSetId = 0;
    std::vector<ObjDefinitionRecord> definitions;
    std::vector<ObjectDataStringSet> stringSets;
    std::vector<ObjectDataLocStringSet> locStringSets;
    std::vector<ObjectDataConstants> constants;
    std::vector<ObjectDataFloatConstants> floatConstants;
    std::vector<ObjectDataFunctionTable> functionTables;
    std::vector<ObjectDataSound> sounds;
    std::vector<ObjectDataTreeTable> treeTables;
    std::vector<ObjectDataPropTable> propTables;
    std::vector<ObjectDataAnimTable> animTables;
    std::vector<ObjectDataCatalog> catalog;
    std::vector<ObjectDataResData> resData;
    int32_t semiGlobalFile = -1;  // index of the file's semi-global file
    std::string npcBodyType;      // empty for none
    std::vector<ObjectDataSlotList> slotLists;
};

struct ObjectDataImage {
    std::vector<ObjectDataFile> files;
    int32_t globalFile = -1;  // index of the "global" file, -1 for none
    // Indexes of the files whose first definitions player-made people and
    // pets copy ("templateperson", "templatepet"), -1 for none.
    int32_t templatePersonFile = -1;
    int32_t templatePetFile = -1;
    // Writers of further tables of the database (game-data tables that no
    // file owns), run in order after the files.
    std::vector<std::function<void(QuickdataImageBuilder&)>> tableWriters;
    // "InventoryTokens" and "ClothingItems"; the image holds neither when both are empty.
    InventoryTablesData inventory;
};

WriteStatus BuildObjectDataImage(const ObjectDataImage& image, std::vector<uint8_t>& entry);

// A non-player character of the character-creation image, under its row
// name (the name a file's npcBodyType gives).
struct CreateVokNPC {
    std::string rowName;
    int32_t sex = 0;
    int32_t age = 0;
    int32_t body = 0;
    uint32_t thumbnail = 0;
    std::u16string name;
};

// The character-creation image with its "Vok::NPC" table and the appearance
// tables given; rows must be given in ascending row-name order.
WriteStatus BuildCreateVokDataImage(const std::vector<CreateVokNPC>& npcs, const AppearanceTablesData& appearance,
                                    std::vector<uint8_t>& entry);
WriteStatus BuildCreateVokDataImage(const std::vector<CreateVokNPC>& npcs, std::vector<uint8_t>& entry);
