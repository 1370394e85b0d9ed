// The String object that new String makes: a collected object wrapping one
// string value, on which it holds a reference until it is deleted (a string
// value holds nothing, so keeping it through the collector's tear-down
// cannot keep a cycle alive). It answers the string value's members first,
// then the plain object's; its text and its conversions are the wrapped
// string's.
#pragma once

#include "target/external/kel/source/Kel/KelObject/KelObject.h"

class KelString;

class KelStringObject final : public KelObject {
public:
    // Takes a reference on string, which must not be null.
    explicit KelStringObject(KelString* string);
    ~KelStringObject() override;

    KelString* GetString() const { return mpStringObject; }

    KelValue* objectMemberLookup(KelValue* target, const OvStringC* name) const override;
    void RegisterReferences() const override;

private:
    KelString* mpStringObject;
};
