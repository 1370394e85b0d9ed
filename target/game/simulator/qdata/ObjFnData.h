// ObjFnData: the baked function table of an object type, one row per object
// definition in the OBJf VECTOR of the file's ResFile row, sorted ascending
// by resID: for each entry point the tree to run and its check tree (0 for
// none). Declared once for the function tables and the image writer in
// tools/; a table built at run time is a host-made record of it.
#pragma once

#include "common/base/core/StoredView.h"

#include <cstdint>

constexpr uint32_t kObjFnEntryPoints = 35;

struct ObjFnDataLayout {
    enum Field : uint32_t { resID, fTreeID, fCheckTreeID };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 144;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(resID, "resID", 0),
        StoredScalarArray<int16_t>(fTreeID, "fTreeID", 4, kObjFnEntryPoints),
        StoredScalarArray<int16_t>(fCheckTreeID, "fCheckTreeID", 74, kObjFnEntryPoints),
    };
};
static_assert(StoredRecordIsSound<ObjFnDataLayout>());

class ObjFnData : public TStoredView<ObjFnDataLayout> {
public:
    using TStoredView::TStoredView;
    static constexpr auto kKey = Layout::resID;

    int32_t resID() const { return Get<Layout::resID>(); }
    // 0 outside the entry points.
    int16_t fTreeID(uint32_t ep) const { return GetAt<Layout::fTreeID>(ep); }
    int16_t fCheckTreeID(uint32_t ep) const { return GetAt<Layout::fCheckTreeID>(ep); }
};
