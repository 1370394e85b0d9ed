// A program that links the resource system and names none of its classes
// still has their stored types registered: the library is linked whole.
#include "common/base/core/ETypeInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// Finds a type by walking the registered list and comparing names as text; null means it was not
// registered. Looking up by string is essential: naming a class's type record here would make the
// linker bring in its code, and the test would no longer show that registration happens by itself.
const ETypeInfo* Registered(const char* name)
{
    for (const ETypeInfo* t = ETypeInfo::GetListHead(); t; t = t->GetListNext()) {
        if (std::strcmp(t->GetName(), name) == 0) return t;
    }
    return nullptr;
}

TEST(ResourceRegistrationTest, TheResourceTypesAreRegisteredWithoutBeingNamed)
{
    const ETypeInfo* const resource = Registered("EResource");
    ASSERT_NE(resource, nullptr);
    // The list and the lookup by key must lead to the same record, not to two of the same name.
    EXPECT_EQ(ETypeInfo::Find(resource->GetKey()), resource);
    const struct {
        const char* name;
        uint16_t version;
    } kinds[] = {
        {"EROrvelTreeSet", 0}, {"ERTexture", 0},       {"ERShader", 2},        {"ERDataset", 0},
        {"ERCharacter", 0},    {"ERBinary", 0},        {"ERSocialAnimationSet", 0}, {"ERAmbientScore", 0},
        {"ERSoundEvent", 1},   {"ERSoundTrackData", 1}, {"ERFlash", 0},         {"ERModel", 4},
        {"ERFont", 0},
        {"REffectsAttachment", 1}, {"REffectsEmitter", 1}, {"REffectsSequencer", 1}, {"RParticle", 0},
    };
    for (const auto& kind : kinds) {
        const ETypeInfo* const type = Registered(kind.name);
        ASSERT_NE(type, nullptr) << kind.name;
        // This accepts any depth of derivation, so a kind may have classes between itself and the
        // resource type.
        EXPECT_TRUE(type->IsDerivedFrom(*resource)) << kind.name;
        EXPECT_EQ(type->GetVersion(), kind.version) << kind.name;
    }
}

TEST(ResourceRegistrationTest, TheFontDataTypesAreRegisteredWithoutBeingNamed)
{
    const ETypeInfo* const storable = Registered("EStorable");
    ASSERT_NE(storable, nullptr);
    for (const char* name : {"EFontCharacter", "EFontPage", "EFontSize", "EFontData"}) {
        const ETypeInfo* const type = Registered(name);
        ASSERT_NE(type, nullptr) << name;
        // Stricter than the check on the resource kinds: the storable type must be the direct
        // base.
        EXPECT_EQ(type->GetBaseClass(), storable) << name;
        EXPECT_EQ(type->GetVersion(), 0) << name;
    }
}

}  // namespace
