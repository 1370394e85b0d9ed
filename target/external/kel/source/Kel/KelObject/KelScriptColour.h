// The script Color (kind KelVFT_ScriptColour): reads and changes the colour
// transform of the one movie clip or text field it was made for, holding a
// reference on it. Made for anything else it has no target, and its
// methods then change nothing and answer the undefined value. Its four
// method names match without regard to case.
#pragma once

#include "target/external/kel/source/Kel/KelObject/KelObject.h"

class KelCIH;

class KelScriptColour : public KelObject {
public:
    // target: a clip or text-field handle, or a string value naming one as
    // a path from context; anything else (null included) leaves no target.
    KelScriptColour(KelValue* target, KelValue* context, KelValue* with);

    // A method object for setRGB, getRGB, getTransform and setTransform; null otherwise.
    KelValue* objectMemberLookup(KelValue* target, const OvStringC* name) const override;
    void RegisterReferences() const override;
    // Releases the target first.
    void DestroyGCPointers() override;

    static void CleanNativeFunctions();

    KelCIH* pSprite;
};
