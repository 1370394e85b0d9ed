// UIDBTarget: the interface database seen by the movies. It answers the
// variables "uidb:", a type letter ("i", "f" or "s"), ":" and a record name,
// both ways. The hub makes one after UIDBInit and keeps it.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

class UIDBTarget : public UIObjectBase {
public:
    UIDBTarget();
    ~UIDBTarget() override;

    // The value as text from the runtime's heap: an integer or float record
    // always answers (0 when missing), a string record only when it exists.
    // A type field or record name of 128 characters or more names no record.
    char* GetVariable(const char* name) override;
    // Ignored unless the name has exactly two colons and neither field is
    // empty (nor 128 characters or more); an "i" value is read as a decimal,
    // an "f" value as a float, an "s" value converted from UTF-8.
    void SetVariable(const char* name, const char* value) override;
};
