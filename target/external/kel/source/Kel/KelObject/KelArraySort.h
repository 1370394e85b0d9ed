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
    ~KelArraySortScope();
    KelArraySortScope(const KelArraySortScope&) = delete;
    KelArraySortScope& operator=(const KelArraySortScope&) = delete;

private:
    const OvStringC* mpSavedField;
};

// The two texts compared byte by byte, so numbers sort as text ("10" before "9").
int defaultSortCompareFunc(KelValue* a, KelValue* b);
// Two plain objects by their own members of the field's name (equal when
// either lacks one); two arrays by their elements at the field's atoi;
// any other pair, or no field, compares equal.
int defaultSortOnCompareFunc(KelValue* a, KelValue* b);
