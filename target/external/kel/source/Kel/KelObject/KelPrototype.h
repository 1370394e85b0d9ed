// The prototype object of a class: a collected value with a member
// dictionary and the class's super constructor (a counted reference), which
// scripts read and write as "__constructor__". Its creator keeps it from
// birth, and a release to zero deletes it at once.
#pragma once

#include "target/external/kel/source/Kel/KelValue/KelValueWithHash.h"

class KelPrototype : public KelValueWithHash {
public:
    // A dictionary of 8 slots and no super constructor.
    KelPrototype();

    KelValue* objectMemberLookup(KelValue* target, const OvStringC* name) const override;
    // Consumes "__constructor__" only.
    int objectMemberSet(KelValue* target, const OvStringC* name, KelValue* value) override;

    // The new reference is taken before the old one is released.
    void SetSuperConstructor(KelValue* constructor);
    KelValue* GetSuperConstructor() const { return mp__constructor__; }

    // The super constructor, then the dictionary.
    void DestroyGCPointers() override;
    // The dictionary, then the super constructor as "SuperConstructor".
    void RegisterReferences() const override;

private:
    KelValue* mp__constructor__;
};

// Object's prototype (both names) and MovieClip's, made at start-up.
extern KelPrototype* gpObjectPrototype;
extern KelPrototype* gpGlobalObjectPrototype;
extern KelPrototype* gpGlobalMovieclipPrototype;
