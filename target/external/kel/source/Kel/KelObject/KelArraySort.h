// How arrays order their elements: the comparison state of the running
// sort (sortOn's field name), and the comparisons sort and sortOn use. A
// sort opens a scope for its state; the scope puts back the state of any
// sort it interrupted, so a sort started inside a comparison leaves the
// outer sort's state as it was.
#pragma once

#include "target/external/kel/source/Kel/ov/string/OvStringC.h"

class KelValue;

class KelArraySortScope {
public:
    // field: the name sortOn compares by, kept for the scope's life (null: none).
    explicit KelArraySortScope(const OvStringC* field);
    // function: the script function sort compares with, called with clip as
    // this; both kept for the scope's life.
    KelArraySortScope(KelValue* function, KelValue* clip);
    ~KelArraySortScope();
    KelArraySortScope(const KelArraySortScope&) = delete;
    KelArraySortScope& operator=(const KelArraySortScope&) = delete;

private:
    const OvStringC* mpSavedField;
    KelValue* mpSavedFunction;
    KelValue* mpSavedClip;
};

// The two texts compared byte by byte, so numbers sort as text ("10" before "9").
int defaultSortCompareFunc(KelValue* a, KelValue* b);
// Two plain objects by their own members of the field's name (equal when
// either lacks one); two arrays by their elements at the field's atoi;
// any other pair, or no field, compares equal.
int defaultSortOnCompareFunc(KelValue* a, KelValue* b);
// The scope's script function called on (a, b) in a nested execution; its
// answer as an integer (so -0.5 is equal). 0 without a function.
int scriptFunctionSortFunc(KelValue* a, KelValue* b);
