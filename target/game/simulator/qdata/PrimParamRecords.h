// The operand records of primitive nodes: each primitive reads its node's 8
// operand bytes (big-endian, as in the tree record) as its own record. Every
// record is declared once here, for the views the handlers read and for the
// tree assembler that writes them. A record shorter than 8 bytes uses the
// first bytes. XPrimParam is a read-only view of one node's operand bytes
// with one accessor per record; handlers never see a raw word pointer.
#pragma once

#include "common/base/core/StoredView.h"
#include "common/engine/core/EControllerCommands.h"

#include <array>
#include <cstdint>

// Upper bound for the records below, and the length that the bytes behind a non-null view must
// have: no accessor here checks how much memory follows the pointer. It equals kOperandSize in
// BehaviorNodeLayout, the size of the area that BehaviorNode::GetOperandBytes points at.
constexpr uint32_t kPrimParamSize = 8;

// Bit n of a field, counted from its least significant bit.
constexpr bool Bit(int32_t value, int32_t n) { return ((value >> n) & 1) != 0; }

// A listen-for-input record's index: 1..6 name the select, cancel and four
// navigation commands; any other index names none.
constexpr ECTRL_CMD CommandOfInput(uint8_t inputIndex)
{
    // Case 0 is not a command, so a zeroed operand byte or a null view ends in the default and
    // gives ECTRL_CMD_NONE, as does anything from 7 to 255. The stored numbers are part of the
    // tree data and are mapped one by one, so the values of the ECTRL_CMD enumerators can change
    // without touching the trees.
    switch (inputIndex) {
    case 1: return ECTRL_CMD_SELECT;
    case 2: return ECTRL_CMD_CANCEL;
    case 3: return ECTRL_CMD_NAVIGATE_UP;
    case 4: return ECTRL_CMD_NAVIGATE_DOWN;
    case 5: return ECTRL_CMD_NAVIGATE_LEFT;
    case 6: return ECTRL_CMD_NAVIGATE_RIGHT;
    default: return ECTRL_CMD_NONE;
    }
}

// A record over the 8 operand bytes; a null view reads every field as 0.
template <class L>
class TPrimParamView : public TStoredView<L> {
    // Stops the build when a layout is longer than the operand area. Without it an accessor could
    // read past the last operand byte into the next node, since nodes follow each other every 12
    // bytes with the operands in bytes 4 to 11.
    static_assert(L::kStoredSize <= kPrimParamSize, "an operand record fits the node's 8 bytes");

public:
    // The null view is a legal value. Accessors that work on raw fields see zeros, so a test for a
    // clear bit, such as RelationshipParam::GetCreate, answers true for it, and a fallback pair
    // such as the one in DistanceToParam gives 3 and 11.
    TPrimParamView() = default;
    // Explicit, so that a plain byte pointer can't turn into one particular record by accident.
    // The record classes inherit it through their using line and add no state of their own, so
    // making one costs little more than passing the pointer.
    explicit TPrimParamView(const uint8_t* pBytes) : TStoredView<L>(pBytes) {}

protected:
    // Hides the base class's Get, which the record classes would otherwise call, and puts the null
    // test in front of it. The return type follows the type declared in the field table, so an
    // int8_t field comes back signed and a uint8_t field unsigned, which matters once the value is
    // shifted or widened.
    template <auto F>
    StoredValue<L, F> Get() const
    {
        // this-> is needed because the base depends on L, and the template keyword because the
        // base's Get is looked up in that dependent class; without it the angle bracket would
        // parse as a comparison.
        return this->IsNull() ? StoredValue<L, F>(0) : TStoredView<L>::template Get<F>();
    }
    // The array form: F picks the field and i the element. The null test comes first, so that no
    // element is addressed from a null pointer, whatever i is.
    template <auto F>
    StoredValue<L, F> GetAt(uint32_t i) const
    {
        return this->IsNull() ? StoredValue<L, F>(0) : TStoredView<L>::template GetAt<F>(i);
    }
};

// The untyped reading of the 8 bytes: four signed words at offsets 0, 2, 4 and 6. It has the shape
// of the params array in BehaviorNodeLayout, and XPrimParam::GetParam goes through it. Bytes 01 02
// at offset 2 give params(1) = 258.
struct BehaviorNodeParamLayout {
    // The records repeat this pattern: Field numbers the fields, kFields ties each number to a
    // type, a name and an offset, and the class after it turns the fields into accessors. A new
    // field needs all three, and its table row has to use the enumerator that the accessor asks
    // for.
    enum Field : uint32_t { params };
    // Operand bytes stay in stored order in memory, so this has to match what the tree assembler
    // writes; with it set to little-endian, the bytes 01 00 would read as 1 instead of 256.
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalarArray<int16_t>(params, "params", 0, 4),
    };
};
// Checked at compile time beside each layout, so a table that fails is reported with the name of
// its record.
static_assert(StoredRecordIsSound<BehaviorNodeParamLayout>());
class BehaviorNodeParam : public TPrimParamView<BehaviorNodeParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t params(uint32_t i) const { return GetAt<Layout::params>(i); }
};

// Two operands, each given as a data word plus an owner byte, and an operator code. The words come
// first and the bytes last, so the two parts of a side are not adjacent: the left side is bytes 0,
// 1 and 6, the right side bytes 2, 3 and 7.
struct ExpressionParamLayout {
    enum Field : uint32_t { lhsData, rhsData, isSigned, opType, lhsOwner, rhsOwner };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(lhsData, "lhsData", 0),
        StoredScalar<int16_t>(rhsData, "rhsData", 2),
        StoredScalar<int8_t>(isSigned, "isSigned", 4),
        StoredScalar<int8_t>(opType, "opType", 5),
        StoredScalar<int8_t>(lhsOwner, "lhsOwner", 6),
        StoredScalar<int8_t>(rhsOwner, "rhsOwner", 7),
    };
};
static_assert(StoredRecordIsSound<ExpressionParamLayout>());
class ExpressionParam : public TPrimParamView<ExpressionParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t lhsData() const { return Get<Layout::lhsData>(); }
    int16_t rhsData() const { return Get<Layout::rhsData>(); }
    int8_t isSigned() const { return Get<Layout::isSigned>(); }
    int8_t opType() const { return Get<Layout::opType>(); }
    // Signed byte: FF reads as -1, where the uint8_t owners of other records, such as fromOwner in
    // DistanceToParam, would give 255. Code that takes an owner from several records has to allow
    // for both.
    int8_t lhsOwner() const { return Get<Layout::lhsOwner>(); }
    int8_t rhsOwner() const { return Get<Layout::rhsOwner>(); }
};

struct IdleParamLayout {
    enum Field : uint32_t { decStackVar };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 2;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(decStackVar, "decStackVar", 0),
    };
};
static_assert(StoredRecordIsSound<IdleParamLayout>());
class IdleParam : public TPrimParamView<IdleParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t decStackVar() const { return Get<Layout::decStackVar>(); }
};

// Starts like IdleParam with a word at offset 0 and adds a second one. interruptable is a whole
// word and not a bit in a flags field, so it comes back as stored, with any non-zero number
// possible.
struct IdleForInputParamLayout {
    enum Field : uint32_t { decParam, interruptable };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 4;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(decParam, "decParam", 0),
        StoredScalar<int16_t>(interruptable, "interruptable", 2),
    };
};
static_assert(StoredRecordIsSound<IdleForInputParamLayout>());
class IdleForInputParam : public TPrimParamView<IdleForInputParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t decParam() const { return Get<Layout::decParam>(); }
    int16_t interruptable() const { return Get<Layout::interruptable>(); }
};

struct UpdateParamLayout {
    enum Field : uint32_t { who, what };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 4;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(who, "who", 0),
        StoredScalar<int16_t>(what, "what", 2),
    };
};
static_assert(StoredRecordIsSound<UpdateParamLayout>());
class UpdateParam : public TPrimParamView<UpdateParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t who() const { return Get<Layout::who>(); }
    int16_t what() const { return Get<Layout::what>(); }
};

// Data and owner alternate as full words, destination first and range second. Here the owners are
// 16 bits wide, unlike the single-byte owners of ExpressionParam, so the two records can't share
// offsets even though both hold two pairs of data and owner.
struct RandomParamLayout {
    enum Field : uint32_t { destData, destOwner, rangeData, rangeOwner };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(destData, "destData", 0),
        StoredScalar<int16_t>(destOwner, "destOwner", 2),
        StoredScalar<int16_t>(rangeData, "rangeData", 4),
        StoredScalar<int16_t>(rangeOwner, "rangeOwner", 6),
    };
};
static_assert(StoredRecordIsSound<RandomParamLayout>());
class RandomParam : public TPrimParamView<RandomParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t destData() const { return Get<Layout::destData>(); }
    int16_t destOwner() const { return Get<Layout::destOwner>(); }
    int16_t rangeData() const { return Get<Layout::rangeData>(); }
    int16_t rangeOwner() const { return Get<Layout::rangeOwner>(); }
};

// fromOwner and fromData are optional: they count only when bit 0 of flags is set. Read them
// through GetFromOwner and GetFromData, which apply that rule, since the raw accessors return the
// stored values even when the flag says to pass over them.
struct DistanceToParamLayout {
    enum Field : uint32_t { destTemp, flags, fromOwner, fromData };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 6;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(destTemp, "destTemp", 0),
        StoredScalar<uint8_t>(flags, "flags", 2),
        StoredScalar<uint8_t>(fromOwner, "fromOwner", 3),
        StoredScalar<int16_t>(fromData, "fromData", 4),
    };
};
static_assert(StoredRecordIsSound<DistanceToParamLayout>());
class DistanceToParam : public TPrimParamView<DistanceToParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t destTemp() const { return Get<Layout::destTemp>(); }
    uint8_t flags() const { return Get<Layout::flags>(); }
    uint8_t fromOwner() const { return Get<Layout::fromOwner>(); }
    int16_t fromData() const { return Get<Layout::fromData>(); }
    bool ReturnIn16thsOfTiles() const { return Bit(flags(), 1); }
    // With bit 0 clear, the owner is the fixed value 3 and goes together with 11 from GetFromData.
    // Both test the same bit, so a caller gets either the stored pair or the fixed pair, not a
    // mix. For flags = 02, fromOwner = 5 and fromData = 7 the pair is 3 and 11; for flags = 03 it
    // is 5 and 7.
    int32_t GetFromOwner() const { return Bit(flags(),0)?int32_t(fromOwner()):3; }
    int32_t GetFromData() const { return Bit(flags(),0)?int32_t(fromData()):11; }
};

// Same optional source as DistanceToParam, moved two bytes on because the destination here is a
// data word and an owner word instead of the single destTemp word. All 8 bytes are taken.
struct DirectionToParamLayout {
    enum Field : uint32_t { destData, destOwner, flags, fromOwner, fromData };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(destData, "destData", 0),
        StoredScalar<int16_t>(destOwner, "destOwner", 2),
        StoredScalar<uint8_t>(flags, "flags", 4),
        StoredScalar<uint8_t>(fromOwner, "fromOwner", 5),
        StoredScalar<int16_t>(fromData, "fromData", 6),
    };
};
static_assert(StoredRecordIsSound<DirectionToParamLayout>());
class DirectionToParam : public TPrimParamView<DirectionToParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t destData() const { return Get<Layout::destData>(); }
    int16_t destOwner() const { return Get<Layout::destOwner>(); }
    uint8_t flags() const { return Get<Layout::flags>(); }
    uint8_t fromOwner() const { return Get<Layout::fromOwner>(); }
    int16_t fromData() const { return Get<Layout::fromData>(); }
    // Bit 0 of flags switches between the stored source and the fixed 3 and 11, as in
    // DistanceToParam. A change to the fixed pair has to be made in both classes, and in both
    // getters of each, to stay consistent.
    int32_t GetFromOwner() const { return Bit(flags(),0)?int32_t(fromOwner()):3; }
    int32_t GetFromData() const { return Bit(flags(),0)?int32_t(fromData()):11; }
};

// flags is a word here, so its low bits sit in the second of its two bytes: GetLogOnly looks at
// the last bit of byte 5, not of byte 4. Bytes 4 and 5 of 00 02 mean break all without log only.
struct TreeBreakParamLayout {
    enum Field : uint32_t { checkData, checkOwner, flags };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 6;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(checkData, "checkData", 0),
        StoredScalar<int16_t>(checkOwner, "checkOwner", 2),
        StoredScalar<int16_t>(flags, "flags", 4),
    };
};
static_assert(StoredRecordIsSound<TreeBreakParamLayout>());
class TreeBreakParam : public TPrimParamView<TreeBreakParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t checkData() const { return Get<Layout::checkData>(); }
    int16_t checkOwner() const { return Get<Layout::checkOwner>(); }
    int16_t flags() const { return Get<Layout::flags>(); }
    bool GetLogOnly() const { return Bit(flags(), 0); }
    bool GetBreakAll() const { return Bit(flags(), 1); }
};

// Location and direction are signed bytes, so negative codes can be stored: FE reads as -2. The
// fields end at byte 6; byte 7 belongs to the record's size but has no name.
struct GotoRelativeParamLayout {
    enum Field : uint32_t { oldTrapCount, relLocation, relDirection, routeCountUNUSED, flags };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(oldTrapCount, "oldTrapCount", 0),
        StoredScalar<int8_t>(relLocation, "relLocation", 2),
        StoredScalar<int8_t>(relDirection, "relDirection", 3),
        StoredScalar<int16_t>(routeCountUNUSED, "routeCountUNUSED", 4),
        StoredScalar<uint8_t>(flags, "flags", 6),
    };
};
static_assert(StoredRecordIsSound<GotoRelativeParamLayout>());
class GotoRelativeParam : public TPrimParamView<GotoRelativeParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t oldTrapCount() const { return Get<Layout::oldTrapCount>(); }
    int8_t relLocation() const { return Get<Layout::relLocation>(); }
    int8_t relDirection() const { return Get<Layout::relDirection>(); }
    int16_t routeCountUNUSED() const { return Get<Layout::routeCountUNUSED>(); }
    uint8_t flags() const { return Get<Layout::flags>(); }
    // Inverted: the bit forbids, so a record with flags 0 allows failure trees. Flags 04 allows
    // both failure trees and different alts, and 06 just the latter. The same question is answered
    // by bit 0, not bit 1, in GotoRoutingSlotParam and FollowVoksParam.
    bool GetAllowFailureTrees() const { return !Bit(flags(), 1); }
    bool GetAllowDifferentAlts() const { return Bit(flags(), 2); }
};

// Five single bytes, so byte order plays no part here. All are unsigned; a priority of 200 stays
// 200 and doesn't turn negative.
struct PushActionParamLayout {
    enum Field : uint32_t { interactionIndex, dataForInteractingObject, priority, flags, stackLocalForIconObject };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 5;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint8_t>(interactionIndex, "interactionIndex", 0),
        StoredScalar<uint8_t>(dataForInteractingObject, "dataForInteractingObject", 1),
        StoredScalar<uint8_t>(priority, "priority", 2),
        StoredScalar<uint8_t>(flags, "flags", 3),
        StoredScalar<uint8_t>(stackLocalForIconObject, "stackLocalForIconObject", 4),
    };
};
static_assert(StoredRecordIsSound<PushActionParamLayout>());
class PushActionParam : public TPrimParamView<PushActionParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    uint8_t interactionIndex() const { return Get<Layout::interactionIndex>(); }
    uint8_t dataForInteractingObject() const { return Get<Layout::dataForInteractingObject>(); }
    uint8_t priority() const { return Get<Layout::priority>(); }
    uint8_t flags() const { return Get<Layout::flags>(); }
    uint8_t stackLocalForIconObject() const { return Get<Layout::stackLocalForIconObject>(); }
    // Seven independent switches share one byte, bit 0 to bit 6 in the order of the getters here.
    // Flags 12 hex sets bits 1 and 4, so GetUseLocal and GetPushToHead are true and the rest
    // false. Bit 7 has no getter.
    bool GetUseSpecialIcon() const { return Bit(flags(), 0); }
    bool GetUseLocal() const { return Bit(flags(), 1); }
    bool GetContinue() const { return Bit(flags(), 2); }
    bool GetCarryNameOver() const { return Bit(flags(), 3); }
    bool GetPushToHead() const { return Bit(flags(), 4); }
    bool GetRunAsSub() const { return Bit(flags(), 5); }
    bool GetUseTemp() const { return Bit(flags(), 6); }
};

// All four words are unsigned, unlike the int16_t words of the records above, so FFFF reads as
// 65535; comparing whoToSearch with an int16_t that holds -1 would not match.
struct Find5WorstMotivesParamLayout {
    enum Field : uint32_t { unused0, unused1, whoToSearch, typeOfSearch };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint16_t>(unused0, "unused0", 0),
        StoredScalar<uint16_t>(unused1, "unused1", 2),
        StoredScalar<uint16_t>(whoToSearch, "whoToSearch", 4),
        StoredScalar<uint16_t>(typeOfSearch, "typeOfSearch", 6),
    };
};
static_assert(StoredRecordIsSound<Find5WorstMotivesParamLayout>());
class Find5WorstMotivesParam : public TPrimParamView<Find5WorstMotivesParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    uint16_t unused0() const { return Get<Layout::unused0>(); }
    uint16_t unused1() const { return Get<Layout::unused1>(); }
    uint16_t whoToSearch() const { return Get<Layout::whoToSearch>(); }
    uint16_t typeOfSearch() const { return Get<Layout::typeOfSearch>(); }
};

// Packs more than its field names show: additionalBehaviors holds a 7-bit number and the mirror
// bit, and flags holds two bits of the behaviour besides its switches. Use GetBehavior and
// GetMirrored and not the raw byte, or a mirrored animation looks like a behaviour of 128 and up.
struct AnimateNewParamLayout {
    enum Field : uint32_t { animID, localNumForEvent, additionalBehaviors, source, flags, animTableIndex, syncObj };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(animID, "animID", 0),
        StoredScalar<uint8_t>(localNumForEvent, "localNumForEvent", 2),
        StoredScalar<uint8_t>(additionalBehaviors, "additionalBehaviors", 3),
        StoredScalar<int8_t>(source, "source", 4),
        StoredScalar<int8_t>(flags, "flags", 5),
        StoredScalar<int8_t>(animTableIndex, "animTableIndex", 6),
        StoredScalar<uint8_t>(syncObj, "syncObj", 7),
    };
};
static_assert(StoredRecordIsSound<AnimateNewParamLayout>());
class AnimateNewParam : public TPrimParamView<AnimateNewParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t animID() const { return Get<Layout::animID>(); }
    uint8_t localNumForEvent() const { return Get<Layout::localNumForEvent>(); }
    uint8_t additionalBehaviors() const { return Get<Layout::additionalBehaviors>(); }
    int8_t source() const { return Get<Layout::source>(); }
    // Signed, but Bit still finds bit 7: 80 hex widens to -128, whose right shift by 7 gives -1,
    // and the last bit of that is 1.
    int8_t flags() const { return Get<Layout::flags>(); }
    int8_t animTableIndex() const { return Get<Layout::animTableIndex>(); }
    uint8_t syncObj() const { return Get<Layout::syncObj>(); }
    // Two encodings in one result. When the low 7 bits of additionalBehaviors are non-zero, the
    // behaviour is that number plus 3, from 4 to 130; otherwise bits 0 and 4 of flags form a
    // number from 0 to 3. The offset keeps the ranges apart. additionalBehaviors 82 hex gives 2 +
    // 3 = 5; 80 hex with flags 11 hex gives 1 | 2 = 3. The mask drops bit 7, which GetMirrored
    // reads.
    int32_t GetBehavior() const { return (additionalBehaviors() & 0x7F) != 0 ? int32_t(additionalBehaviors() & 0x7F) + 3 : int32_t((Bit(flags(),0) ? 1 : 0) | (Bit(flags(),4) ? 2 : 0)); }
    bool GetMirrored() const { return Bit(additionalBehaviors(), 7); }
    bool GetBackwards() const { return Bit(flags(), 1); }
    bool GetUsesStackVar() const { return Bit(flags(), 2); }
    bool GetUseLocalForEvents() const { return Bit(flags(), 5); }
    bool GetPreloadOnly() const { return Bit(flags(), 7); }
};

// The guid fills bytes 0 to 3 and signed bytes follow; byte 7 has no field. guid() returns its
// number whether or not GetUseGUID is true: the two are not tied together here, so the caller has
// to look at both.
struct CreateObjectParamLayout {
    enum Field : uint32_t { guid, where, flags, local };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(guid, "guid", 0),
        StoredScalar<int8_t>(where, "where", 4),
        StoredScalar<int8_t>(flags, "flags", 5),
        StoredScalar<int8_t>(local, "local", 6),
    };
};
static_assert(StoredRecordIsSound<CreateObjectParamLayout>());
class CreateObjectParam : public TPrimParamView<CreateObjectParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int32_t guid() const { return Get<Layout::guid>(); }
    int8_t where() const { return Get<Layout::where>(); }
    int8_t flags() const { return Get<Layout::flags>(); }
    int8_t local() const { return Get<Layout::local>(); }
    // Bits 0 to 6, one getter each in order. Flags 41 hex sets bits 0 and 6: no duplicate and use
    // the guid. The switches aren't checked against each other, so a record can ask for several at
    // once.
    bool GetNoDuplicate() const { return Bit(flags(), 0); }
    bool GetPassMyIDAndStackObjID() const { return Bit(flags(), 1); }
    bool GetCreateNeighborInStackObj() const { return Bit(flags(), 2); }
    bool GetEmptyTilesOnly() const { return Bit(flags(), 3); }
    bool GetPassTemp0() const { return Bit(flags(), 4); }
    bool GetUseDirectionOfStackObj() const { return Bit(flags(), 5); }
    bool GetUseGUID() const { return Bit(flags(), 6); }
};

// Declares 8 bytes though its fields end with byte 5; the last two have no name. It shares the
// guid at offset 0 with CreateObjectParam, but its flags are a word at 4, where that record has
// where and flags as two bytes, so neither view can stand in for the other.
struct PreloadObjectParamLayout {
    enum Field : uint32_t { guid, flags };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(guid, "guid", 0),
        StoredScalar<int16_t>(flags, "flags", 4),
    };
};
static_assert(StoredRecordIsSound<PreloadObjectParamLayout>());
class PreloadObjectParam : public TPrimParamView<PreloadObjectParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int32_t guid() const { return Get<Layout::guid>(); }
    int16_t flags() const { return Get<Layout::flags>(); }
    // Bit 0 of a big-endian word, so it is the last bit of byte 5: bytes 00 01 mean unload, 01 00
    // do not.
    bool GetUnload() const { return Bit(flags(), 0); }
};

// Five signed bytes, with a sibling in Relationship2Param that holds more and orders its bytes
// differently. The create and neighbour bits have the same positions and sense in both, but they
// sit in byte 4 here and in byte 2 there.
struct RelationshipParamLayout {
    enum Field : uint32_t { doSet, index, stackVar, whoseRelationship, flags };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 5;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int8_t>(doSet, "doSet", 0),
        StoredScalar<int8_t>(index, "index", 1),
        StoredScalar<int8_t>(stackVar, "stackVar", 2),
        StoredScalar<int8_t>(whoseRelationship, "whoseRelationship", 3),
        StoredScalar<int8_t>(flags, "flags", 4),
    };
};
static_assert(StoredRecordIsSound<RelationshipParamLayout>());
class RelationshipParam : public TPrimParamView<RelationshipParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int8_t doSet() const { return Get<Layout::doSet>(); }
    int8_t index() const { return Get<Layout::index>(); }
    int8_t stackVar() const { return Get<Layout::stackVar>(); }
    int8_t whoseRelationship() const { return Get<Layout::whoseRelationship>(); }
    int8_t flags() const { return Get<Layout::flags>(); }
    // A set bit means do not create, so an all-zero flags byte, and a null view, answer true. A
    // record has to set bit 0 to turn creation off.
    bool GetCreate() const { return !Bit(flags(), 0); }
    bool GetUseNeighbors() const { return Bit(flags(), 1); }
};

struct FindFunctionalObjectParamLayout {
    enum Field : uint32_t { whichFunction };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 2;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(whichFunction, "whichFunction", 0),
    };
};
static_assert(StoredRecordIsSound<FindFunctionalObjectParamLayout>());
class FindFunctionalObjectParam : public TPrimParamView<FindFunctionalObjectParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t whichFunction() const { return Get<Layout::whichFunction>(); }
};

struct CallFunctionalTreeParamLayout {
    enum Field : uint32_t { whichFunction, flags };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 4;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(whichFunction, "whichFunction", 0),
        StoredScalar<int16_t>(flags, "flags", 2),
    };
};
static_assert(StoredRecordIsSound<CallFunctionalTreeParamLayout>());
class CallFunctionalTreeParam : public TPrimParamView<CallFunctionalTreeParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t whichFunction() const { return Get<Layout::whichFunction>(); }
    int16_t flags() const { return Get<Layout::flags>(); }
    bool GetChangeIcon() const { return Bit(flags(), 0); }
};

// The fields end at byte 4 while the record spans 6. FollowVoksParam begins with the same three
// fields at the same offsets and then uses the bytes from 5 on for a callback.
struct GotoRoutingSlotParamLayout {
    enum Field : uint32_t { paramValue, paramType, flags };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 6;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(paramValue, "paramValue", 0),
        StoredScalar<int16_t>(paramType, "paramType", 2),
        StoredScalar<uint8_t>(flags, "flags", 4),
    };
};
static_assert(StoredRecordIsSound<GotoRoutingSlotParamLayout>());
class GotoRoutingSlotParam : public TPrimParamView<GotoRoutingSlotParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t paramValue() const { return Get<Layout::paramValue>(); }
    int16_t paramType() const { return Get<Layout::paramType>(); }
    uint8_t flags() const { return Get<Layout::flags>(); }
    bool GetAllowFailureTrees() const { return !Bit(flags(), 0); }
};

// Three words, flags being the last of them, so its three switches all come from byte 5. Flags
// 0005 means origin only and use footprint, without asking the person to move.
struct SnapParamLayout {
    enum Field : uint32_t { stackVarOfRoutingSlot, howToSnap, flags };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 6;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(stackVarOfRoutingSlot, "stackVarOfRoutingSlot", 0),
        StoredScalar<int16_t>(howToSnap, "howToSnap", 2),
        StoredScalar<int16_t>(flags, "flags", 4),
    };
};
static_assert(StoredRecordIsSound<SnapParamLayout>());
class SnapParam : public TPrimParamView<SnapParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t stackVarOfRoutingSlot() const { return Get<Layout::stackVarOfRoutingSlot>(); }
    int16_t howToSnap() const { return Get<Layout::howToSnap>(); }
    int16_t flags() const { return Get<Layout::flags>(); }
    bool GetOriginOnly() const { return Bit(flags(), 0); }
    bool GetAskPersonToMove() const { return Bit(flags(), 1); }
    bool GetUseFootprint() const { return Bit(flags(), 2); }
};

// Four words, some of them packed with several values: indexAndGroup splits into two bytes, and
// flagsAndType carries a type in its low byte with switches above it. The raw accessors hand out
// the mixed words; the Get methods take them apart.
struct SetBalloonParamLayout {
    enum Field : uint32_t { flags2, indexAndGroup, duration, flagsAndType };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(flags2, "flags2", 0),
        StoredScalar<int16_t>(indexAndGroup, "indexAndGroup", 2),
        StoredScalar<int16_t>(duration, "duration", 4),
        StoredScalar<int16_t>(flagsAndType, "flagsAndType", 6),
    };
};
static_assert(StoredRecordIsSound<SetBalloonParamLayout>());
class SetBalloonParam : public TPrimParamView<SetBalloonParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t flags2() const { return Get<Layout::flags2>(); }
    int16_t indexAndGroup() const { return Get<Layout::indexAndGroup>(); }
    int16_t duration() const { return Get<Layout::duration>(); }
    int16_t flagsAndType() const { return Get<Layout::flagsAndType>(); }
    bool GetOverStackObject() const { return Bit(flags2(), 0); }
    int32_t GetLocalNum() const { return (int32_t(flags2()) >> 1) & 0x3F0; }
    // The low byte of the word and, in GetGroup, the high byte, each 0 to 255: 0312 hex gives
    // index 18 and group 3. The cast to uint16_t and the mask together keep the sign of the stored
    // word out of the result, so F012 hex gives group 240.
    int32_t GetIndex() const { return uint16_t(indexAndGroup()) & 0xFF; }
    int32_t GetGroup() const { return (uint16_t(indexAndGroup()) >> 8) & 0xFF; }
    // Type and switches share this word. 0A05 hex gives type 5, and its high byte 0A sets bits 9
    // and 11, so GetShowNotSign and GetDurationIsInLoops are true. Bits 14 and 15 have no getter.
    int32_t GetType() const { return uint16_t(flagsAndType()) & 0xFF; }
    bool GetShowWhenInactive() const { return Bit(flagsAndType(), 8); }
    bool GetShowNotSign() const { return Bit(flagsAndType(), 9); }
    bool GetReverse() const { return Bit(flagsAndType(), 10); }
    // Decides how duration() is to be taken; that accessor returns the bare number in either case,
    // so read the two together.
    bool GetDurationIsInLoops() const { return Bit(flagsAndType(), 11); }
    bool GetOffsetByTemp0() const { return Bit(flagsAndType(), 12); }
    bool GetBlinkOption() const { return Bit(flagsAndType(), 13); }
};

// sampleRate has to be unsigned to hold rates above 32767: 44100 is stored as AC44 hex, which an
// int16_t would read as -21436. volume, in contrast, is a signed byte and runs from -128 to 127.
struct PlaySoundParamLayout {
    enum Field : uint32_t { soundID, sampleRate, flags, volume };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 6;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(soundID, "soundID", 0),
        StoredScalar<uint16_t>(sampleRate, "sampleRate", 2),
        StoredScalar<uint8_t>(flags, "flags", 4),
        StoredScalar<int8_t>(volume, "volume", 5),
    };
};
static_assert(StoredRecordIsSound<PlaySoundParamLayout>());
class PlaySoundParam : public TPrimParamView<PlaySoundParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t soundID() const { return Get<Layout::soundID>(); }
    uint16_t sampleRate() const { return Get<Layout::sampleRate>(); }
    uint8_t flags() const { return Get<Layout::flags>(); }
    int8_t volume() const { return Get<Layout::volume>(); }
    bool GetLooped() const { return Bit(flags(), 0); }
    bool GetUseStackObjAsSource() const { return Bit(flags(), 1); }
    // With this true, soundID() still returns its stored number; choosing between that and the
    // temp is up to the caller. Bits 2 to 6, between this one and GetUseStackObjAsSource, have no
    // getter.
    bool GetUseSoundInTemp0() const { return Bit(flags(), 7); }
};

// A yes or no kept in a full word instead of a flag bit, so the accessor returns the number and
// not a bool. PlaySoundParam asks a similar question with bit 1 of its flags byte.
struct KillSoundsParamLayout {
    enum Field : uint32_t { useStackObject };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 2;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(useStackObject, "useStackObject", 0),
    };
};
static_assert(StoredRecordIsSound<KillSoundsParamLayout>());
class KillSoundsParam : public TPrimParamView<KillSoundsParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t useStackObject() const { return Get<Layout::useStackObject>(); }
};

struct LookTowardsParamLayout {
    enum Field : uint32_t { typeOfLook };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 2;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(typeOfLook, "typeOfLook", 0),
    };
};
static_assert(StoredRecordIsSound<LookTowardsParamLayout>());
class LookTowardsParam : public TPrimParamView<LookTowardsParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t typeOfLook() const { return Get<Layout::typeOfLook>(); }
};

// Eight unsigned bytes, two of them subdivided: typeAndPlayerIDType into two 4-bit numbers, and
// flags into two 3-bit numbers and a switch. The string fields are single bytes, so no string
// number can pass 255, and the cancel string comes first, apart from yes and no.
struct DialogParamLayout {
    enum Field : uint32_t { cancelStr, iconIndex, messageStr, yesStr, noStr, typeAndPlayerIDType, titleStr, flags };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint8_t>(cancelStr, "cancelStr", 0),
        StoredScalar<uint8_t>(iconIndex, "iconIndex", 1),
        StoredScalar<uint8_t>(messageStr, "messageStr", 2),
        StoredScalar<uint8_t>(yesStr, "yesStr", 3),
        StoredScalar<uint8_t>(noStr, "noStr", 4),
        StoredScalar<uint8_t>(typeAndPlayerIDType, "typeAndPlayerIDType", 5),
        StoredScalar<uint8_t>(titleStr, "titleStr", 6),
        StoredScalar<uint8_t>(flags, "flags", 7),
    };
};
static_assert(StoredRecordIsSound<DialogParamLayout>());
class DialogParam : public TPrimParamView<DialogParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    uint8_t cancelStr() const { return Get<Layout::cancelStr>(); }
    uint8_t iconIndex() const { return Get<Layout::iconIndex>(); }
    uint8_t messageStr() const { return Get<Layout::messageStr>(); }
    uint8_t yesStr() const { return Get<Layout::yesStr>(); }
    uint8_t noStr() const { return Get<Layout::noStr>(); }
    uint8_t typeAndPlayerIDType() const { return Get<Layout::typeAndPlayerIDType>(); }
    uint8_t titleStr() const { return Get<Layout::titleStr>(); }
    uint8_t flags() const { return Get<Layout::flags>(); }
    // High four bits, with GetPlayerIDType taking the low four, each 0 to 15. 23 hex gives type 2
    // and player ID type 3.
    int32_t GetType() const { return (typeAndPlayerIDType() >> 4) & 0xF; }
    int32_t GetPlayerIDType() const { return typeAndPlayerIDType() & 0xF; }
    int32_t GetIconIndex() const { return iconIndex(); }
    // Bits 1 to 3 of flags, so 0 to 7; GetResultTemp takes bits 4 to 6 in the same way. B4 hex is
    // 1011 0100: icon type 2, result temp 3, and bit 7 set for the semi-global strings. Bit 0 has
    // no getter.
    int32_t GetIconType() const { return (int32_t(flags()) >> 1) & 0x7; }
    int32_t GetResultTemp() const { return (int32_t(flags()) >> 4) & 0x7; }
    bool IsUsingSemiGlobalStrings() const { return Bit(flags(), 7); }
};

struct GenericVokCallParamLayout {
    enum Field : uint32_t { call };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 2;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(call, "call", 0),
    };
};
static_assert(StoredRecordIsSound<GenericVokCallParamLayout>());
class GenericVokCallParam : public TPrimParamView<GenericVokCallParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t call() const { return Get<Layout::call>(); }
};

// The guid shares the record with a packed flags byte and an optional target. targData is one byte
// here, so a stored target data number tops out at 255, less than the data words of other records
// allow. targOwner and targData sit on either side of local, at 5 and 7.
struct SetToNextParamLayout {
    enum Field : uint32_t { guid, flags, targOwner, local, targData };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(guid, "guid", 0),
        StoredScalar<uint8_t>(flags, "flags", 4),
        StoredScalar<uint8_t>(targOwner, "targOwner", 5),
        StoredScalar<uint8_t>(local, "local", 6),
        StoredScalar<uint8_t>(targData, "targData", 7),
    };
};
static_assert(StoredRecordIsSound<SetToNextParamLayout>());
class SetToNextParam : public TPrimParamView<SetToNextParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int32_t guid() const { return Get<Layout::guid>(); }
    uint8_t flags() const { return Get<Layout::flags>(); }
    uint8_t targOwner() const { return Get<Layout::targOwner>(); }
    uint8_t local() const { return Get<Layout::local>(); }
    uint8_t targData() const { return Get<Layout::targData>(); }
    // Low four bits, 0 to 15; the shift by 0 changes nothing. Flags A3 hex gives search type 3,
    // with bits 5 and 7 set: guid from temps and a stored target. Bit 4 has no getter.
    int32_t GetSearchType() const { return (int32_t(flags()) >> 0) & 0xF; }
    bool GetGuidFromTemps() const { return Bit(flags(), 5); }
    bool GetSkipNonLeads() const { return Bit(flags(), 6); }
    // When bit 7 is clear the target is the fixed owner 10 with data 0, and what targOwner and
    // targData hold is passed over. Both getters test the same bit, so take owner and data from
    // this pair and not from the raw accessors. The fixed pair applies to a null view too, which
    // gives owner 10, not 0.
    int32_t GetTargetOwner() const { return Bit(flags(),7)?int32_t(targOwner()):10; }
    int32_t GetTargetData() const { return Bit(flags(),7)?int32_t(targData()):0; }
};

// idOwner is a byte and idData a word, with stringIndex between them and the flags word.
// GetUseOwnerCombo reads bit 0 of that word, the last bit of byte 3; the id fields are returned
// whether or not it is set.
struct MakeActionStringParamLayout {
    enum Field : uint32_t { stringsID, flags, stringIndex, idOwner, idData };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(stringsID, "stringsID", 0),
        StoredScalar<int16_t>(flags, "flags", 2),
        StoredScalar<uint8_t>(stringIndex, "stringIndex", 4),
        StoredScalar<uint8_t>(idOwner, "idOwner", 5),
        StoredScalar<int16_t>(idData, "idData", 6),
    };
};
static_assert(StoredRecordIsSound<MakeActionStringParamLayout>());
class MakeActionStringParam : public TPrimParamView<MakeActionStringParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t stringsID() const { return Get<Layout::stringsID>(); }
    int16_t flags() const { return Get<Layout::flags>(); }
    uint8_t stringIndex() const { return Get<Layout::stringIndex>(); }
    uint8_t idOwner() const { return Get<Layout::idOwner>(); }
    int16_t idData() const { return Get<Layout::idData>(); }
    bool GetUseOwnerCombo() const { return Bit(flags(), 0); }
};

// Begins like MakeActionStringParam, with strings id, flags and string index at 0, 2 and 4, but
// its flags word is a number and not a set of bits. Byte 5 holds how as a plain code.
struct CallNamedTreeParamLayout {
    enum Field : uint32_t { stringsID, flags, stringIndex, how };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 6;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(stringsID, "stringsID", 0),
        StoredScalar<int16_t>(flags, "flags", 2),
        StoredScalar<uint8_t>(stringIndex, "stringIndex", 4),
        StoredScalar<uint8_t>(how, "how", 5),
    };
};
static_assert(StoredRecordIsSound<CallNamedTreeParamLayout>());
class CallNamedTreeParam : public TPrimParamView<CallNamedTreeParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t stringsID() const { return Get<Layout::stringsID>(); }
    int16_t flags() const { return Get<Layout::flags>(); }
    uint8_t stringIndex() const { return Get<Layout::stringIndex>(); }
    uint8_t how() const { return Get<Layout::how>(); }
    // Compares the whole word, so at most one of the three is true. Testing bits would go wrong: 3
    // means private, yet it has the bits of 1 and 2 both set. Any other number, 0 included, makes
    // all three false, and a caller needs a path for that.
    bool GetNameGlobal() const { return flags() == 1; }
    bool GetNameSemiGlobal() const { return flags() == 2; }
    bool GetNamePrivate() const { return flags() == 3; }
};

struct KillObjectParamLayout {
    enum Field : uint32_t { who, flags };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 4;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(who, "who", 0),
        StoredScalar<uint8_t>(flags, "flags", 2),
    };
};
static_assert(StoredRecordIsSound<KillObjectParamLayout>());
class KillObjectParam : public TPrimParamView<KillObjectParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t who() const { return Get<Layout::who>(); }
    uint8_t flags() const { return Get<Layout::flags>(); }
    bool GetReturnImmediately() const { return Bit(flags(), 0); }
    // Inverted, unlike GetReturnImmediately beside it: flags 0 gives cleanup of all and no
    // immediate return, and flags 03 turns both answers round.
    bool GetCleanupAll() const { return !Bit(flags(), 1); }
};

// amountOwner sits in front of amountData here, the reverse of the records that put data first, so
// the offsets can't be copied from those. flags is a word at 4 whose tested bits come from byte 5,
// and byte 7 has no field.
struct BudgetParamLayout {
    enum Field : uint32_t { budgetType, amountOwner, amountData, flags, unused8_2 };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint8_t>(budgetType, "budgetType", 0),
        StoredScalar<uint8_t>(amountOwner, "amountOwner", 1),
        StoredScalar<int16_t>(amountData, "amountData", 2),
        StoredScalar<int16_t>(flags, "flags", 4),
        StoredScalar<uint8_t>(unused8_2, "unused8_2", 6),
    };
};
static_assert(StoredRecordIsSound<BudgetParamLayout>());
class BudgetParam : public TPrimParamView<BudgetParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    uint8_t budgetType() const { return Get<Layout::budgetType>(); }
    uint8_t amountOwner() const { return Get<Layout::amountOwner>(); }
    int16_t amountData() const { return Get<Layout::amountData>(); }
    int16_t flags() const { return Get<Layout::flags>(); }
    uint8_t unused8_2() const { return Get<Layout::unused8_2>(); }
    bool GetJustTest() const { return Bit(flags(), 0); }
    // Subtracting is the default: bit 1 has to be set to get false. Flags 0 means subtract for
    // real, 1 means just test a subtraction, and 2 means neither test nor subtract.
    bool GetSubtract() const { return !Bit(flags(), 1); }
};

// Source in bytes 0 to 3, destination in 4 to 7, each a pair of words. srcInStackVar and
// destInStackVar are separate words, so the two ends can be marked differently; both come back as
// numbers and not as bools.
struct DropOntoParamLayout {
    enum Field : uint32_t { srcInStackVar, src, destInStackVar, dest };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(srcInStackVar, "srcInStackVar", 0),
        StoredScalar<int16_t>(src, "src", 2),
        StoredScalar<int16_t>(destInStackVar, "destInStackVar", 4),
        StoredScalar<int16_t>(dest, "dest", 6),
    };
};
static_assert(StoredRecordIsSound<DropOntoParamLayout>());
class DropOntoParam : public TPrimParamView<DropOntoParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t srcInStackVar() const { return Get<Layout::srcInStackVar>(); }
    int16_t src() const { return Get<Layout::src>(); }
    int16_t destInStackVar() const { return Get<Layout::destInStackVar>(); }
    int16_t dest() const { return Get<Layout::dest>(); }
};

// A primitive without operands still gets a record, so it can be handled like the others. There is
// no Field enum because there is nothing to name, and the stored size is 1, not 0, with no field
// covering that byte.
struct NotifyStackObjectParamLayout {
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 1;
    // A C++ array can't have zero elements, so the empty table is a std::array of size 0, which
    // still offers a size and iteration to code that walks kFields. DropParam,
    // GosubFoundActionParam and TestInteractingWithParam do the same.
    static constexpr std::array<EStoredField, 0> kFields{};
};
static_assert(StoredRecordIsSound<NotifyStackObjectParamLayout>());
class NotifyStackObjectParam : public TPrimParamView<NotifyStackObjectParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
};

struct FindBestActionParamLayout {
    enum Field : uint32_t { roomLoc, searchRoom };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 2;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint8_t>(roomLoc, "roomLoc", 0),
        StoredScalar<uint8_t>(searchRoom, "searchRoom", 1),
    };
};
static_assert(StoredRecordIsSound<FindBestActionParamLayout>());
class FindBestActionParam : public TPrimParamView<FindBestActionParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    uint8_t roomLoc() const { return Get<Layout::roomLoc>(); }
    uint8_t searchRoom() const { return Get<Layout::searchRoom>(); }
};

// One byte answers two questions: its lowest bit is an option, and the value of the whole byte
// decides IsInitialized. Check IsInitialized before relying on the option.
struct GrabParamLayout {
    enum Field : uint32_t { flags };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 1;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint8_t>(flags, "flags", 0),
    };
};
static_assert(StoredRecordIsSound<GrabParamLayout>());
class GrabParam : public TPrimParamView<GrabParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    uint8_t flags() const { return Get<Layout::flags>(); }
    bool GetParentingPropBone() const { return Bit(flags(), 0); }
    // True for 0 and 1 alone, the values that use just bit 0. FF hex gives false here while
    // GetParentingPropBone still says true, so that answer needs this test beside it. A null view
    // counts as initialized, because its flags read as 0.
    bool IsInitialized() const { return flags() < 2; }
};

// Empty record: the operand bytes of such a node have no effect through this class, whatever they
// hold. Adding a first operand means adding the Field enum, a plain EStoredField array in place of
// the std::array, and a size that covers it.
struct DropParamLayout {
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 1;
    static constexpr std::array<EStoredField, 0> kFields{};
};
static_assert(StoredRecordIsSound<DropParamLayout>());
class DropParam : public TPrimParamView<DropParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
};

// Also without fields. It is a type of its own and not an alias of DropParam, so one primitive can
// gain an operand without the other changing.
struct GosubFoundActionParamLayout {
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 1;
    static constexpr std::array<EStoredField, 0> kFields{};
};
static_assert(StoredRecordIsSound<GosubFoundActionParamLayout>());
class GosubFoundActionParam : public TPrimParamView<GosubFoundActionParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
};

// Bytes for index and location, then a flags word whose tested bits are in byte 3. Bytes 02 01 00
// 02 give index 2, location 1, no undress and preload only.
struct ChangeSuitParamLayout {
    enum Field : uint32_t { suitIndex, suitLocation, flags };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 4;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint8_t>(suitIndex, "suitIndex", 0),
        StoredScalar<uint8_t>(suitLocation, "suitLocation", 1),
        StoredScalar<int16_t>(flags, "flags", 2),
    };
};
static_assert(StoredRecordIsSound<ChangeSuitParamLayout>());
class ChangeSuitParam : public TPrimParamView<ChangeSuitParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    uint8_t suitIndex() const { return Get<Layout::suitIndex>(); }
    uint8_t suitLocation() const { return Get<Layout::suitLocation>(); }
    int16_t flags() const { return Get<Layout::flags>(); }
    bool GetUndress() const { return Bit(flags(), 0); }
    bool GetPreloadOnly() const { return Bit(flags(), 1); }
};

// Two bytes side by side: what is a code from 0 to 255 and flags has one named bit. A zero flags
// byte is the strict case, with busy objects not allowed.
struct BurnParamLayout {
    enum Field : uint32_t { what, flags };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 2;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint8_t>(what, "what", 0),
        StoredScalar<uint8_t>(flags, "flags", 1),
    };
};
static_assert(StoredRecordIsSound<BurnParamLayout>());
class BurnParam : public TPrimParamView<BurnParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    uint8_t what() const { return Get<Layout::what>(); }
    uint8_t flags() const { return Get<Layout::flags>(); }
    bool GetAllowBusyObjects() const { return Bit(flags(), 0); }
};

struct TutorialParamLayout {
    enum Field : uint32_t { action };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 1;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint8_t>(action, "action", 0),
    };
};
static_assert(StoredRecordIsSound<TutorialParamLayout>());
class TutorialParam : public TPrimParamView<TutorialParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    uint8_t action() const { return Get<Layout::action>(); }
};

// Compared with RelationshipParam this one adds an owner and data pair, an assign switch and a pet
// switch. Its switches are named flags2 and lie in byte 2. _pad at 5 fills the gap before the data
// word at 6 and is declared, so that each of the 8 bytes has a name.
struct Relationship2ParamLayout {
    enum Field : uint32_t { whichVar, whichRel, flags2, localForObject, owner, _pad, data };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint8_t>(whichVar, "whichVar", 0),
        StoredScalar<uint8_t>(whichRel, "whichRel", 1),
        StoredScalar<uint8_t>(flags2, "flags2", 2),
        StoredScalar<uint8_t>(localForObject, "localForObject", 3),
        StoredScalar<uint8_t>(owner, "owner", 4),
        StoredScalar<uint8_t>(_pad, "_pad", 5),
        StoredScalar<int16_t>(data, "data", 6),
    };
};
static_assert(StoredRecordIsSound<Relationship2ParamLayout>());
class Relationship2Param : public TPrimParamView<Relationship2ParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    uint8_t whichVar() const { return Get<Layout::whichVar>(); }
    uint8_t whichRel() const { return Get<Layout::whichRel>(); }
    uint8_t flags2() const { return Get<Layout::flags2>(); }
    uint8_t localForObject() const { return Get<Layout::localForObject>(); }
    uint8_t owner() const { return Get<Layout::owner>(); }
    uint8_t _pad() const { return Get<Layout::_pad>(); }
    int16_t data() const { return Get<Layout::data>(); }
    // Bit 0 is inverted and the three switches after it aren't. Flags 00 therefore creates and
    // does not assign, and 05 assigns without creating, since 05 sets bits 0 and 2.
    bool GetCreate() const { return !Bit(flags2(), 0); }
    bool GetUseNeighbors() const { return Bit(flags2(), 1); }
    bool GetAssign() const { return Bit(flags2(), 2); }
    bool GetPetOwnership() const { return Bit(flags2(), 3); }
};

// Three unsigned bytes in total. relObjLocal is returned even when GetStartAtRelObj is false, so
// whether it counts is for the caller to decide.
struct FindGoodLocationParamLayout {
    enum Field : uint32_t { specialCondition, relObjLocal, flags };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 3;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint8_t>(specialCondition, "specialCondition", 0),
        StoredScalar<uint8_t>(relObjLocal, "relObjLocal", 1),
        StoredScalar<uint8_t>(flags, "flags", 2),
    };
};
static_assert(StoredRecordIsSound<FindGoodLocationParamLayout>());
class FindGoodLocationParam : public TPrimParamView<FindGoodLocationParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    uint8_t specialCondition() const { return Get<Layout::specialCondition>(); }
    uint8_t relObjLocal() const { return Get<Layout::relObjLocal>(); }
    uint8_t flags() const { return Get<Layout::flags>(); }
    bool GetStartAtRelObj() const { return Bit(flags(), 0); }
    // Inverted among plain bits: preferring empty tiles is the default and bit 1 turns it off.
    // Flags 0A hex sets bits 1 and 3, so empty tiles are not preferred and the orientation is in
    // temp 0, while the other three getters are false.
    bool GetPreferEmptyTiles() const { return !Bit(flags(), 1); }
    bool GetEditableTilesOnly() const { return Bit(flags(), 2); }
    bool GetOrientationInTemp0() const { return Bit(flags(), 3); }
    bool GetPreferUnderRoof() const { return Bit(flags(), 4); }
};

// targetOwner is signed and targetType next to it isn't: the byte FF reads as -1 in one and 255 in
// the other. Keep the declared types in mind when storing them in wider variables.
struct IsPersonInAreaParamLayout {
    enum Field : uint32_t { targetData, targetOwner, targetType };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 4;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(targetData, "targetData", 0),
        StoredScalar<int8_t>(targetOwner, "targetOwner", 2),
        StoredScalar<uint8_t>(targetType, "targetType", 3),
    };
};
static_assert(StoredRecordIsSound<IsPersonInAreaParamLayout>());
class IsPersonInAreaParam : public TPrimParamView<IsPersonInAreaParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t targetData() const { return Get<Layout::targetData>(); }
    int8_t targetOwner() const { return Get<Layout::targetOwner>(); }
    uint8_t targetType() const { return Get<Layout::targetType>(); }
};

// Two pairs of owner and data, delta and max, with the owners gathered at 0 and 1 and the data
// words at 4 and 6. The flags byte at 3 mixes three switches with a 4-bit number.
struct SetMotiveDeltaParamLayout {
    enum Field : uint32_t { deltaOwner, maxOwner, motiveNum, flags, deltaData, maxData };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint8_t>(deltaOwner, "deltaOwner", 0),
        StoredScalar<uint8_t>(maxOwner, "maxOwner", 1),
        StoredScalar<uint8_t>(motiveNum, "motiveNum", 2),
        StoredScalar<uint8_t>(flags, "flags", 3),
        StoredScalar<int16_t>(deltaData, "deltaData", 4),
        StoredScalar<int16_t>(maxData, "maxData", 6),
    };
};
static_assert(StoredRecordIsSound<SetMotiveDeltaParamLayout>());
class SetMotiveDeltaParam : public TPrimParamView<SetMotiveDeltaParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    uint8_t deltaOwner() const { return Get<Layout::deltaOwner>(); }
    uint8_t maxOwner() const { return Get<Layout::maxOwner>(); }
    uint8_t motiveNum() const { return Get<Layout::motiveNum>(); }
    uint8_t flags() const { return Get<Layout::flags>(); }
    int16_t deltaData() const { return Get<Layout::deltaData>(); }
    int16_t maxData() const { return Get<Layout::maxData>(); }
    bool GetClearAll() const { return Bit(flags(), 0); }
    // Two targets with a bit each; both may be set, and IsInfluence is true when at least one is.
    // With neither set, the record is not an influence at all.
    bool IsInfluenceOnMe() const { return Bit(flags(), 1); }
    bool IsInfluenceOnStackObject() const { return Bit(flags(), 2); }
    bool IsInfluence() const { return Bit(flags(),1) || Bit(flags(),2); }
    // Bits 3 to 6 moved down to 0 to 3, a number from 0 to 15; the mask drops bit 7. Flags 2C hex
    // is 0010 1100: bit 2 makes it an influence on the stack object, and 2C hex shifted right by 3
    // is 5, the result here.
    int32_t GetFlagsInTypedMotiveIncFormat() const { return (int32_t(flags()) >> 3) & 0xF; }
};

struct TestObjectTypeParamLayout {
    enum Field : uint32_t { guid, idData, idOwner, flags };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(guid, "guid", 0),
        StoredScalar<int16_t>(idData, "idData", 4),
        StoredScalar<uint8_t>(idOwner, "idOwner", 6),
        StoredScalar<uint8_t>(flags, "flags", 7),
    };
};
static_assert(StoredRecordIsSound<TestObjectTypeParamLayout>());
class TestObjectTypeParam : public TPrimParamView<TestObjectTypeParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int32_t guid() const { return Get<Layout::guid>(); }
    int16_t idData() const { return Get<Layout::idData>(); }
    uint8_t idOwner() const { return Get<Layout::idOwner>(); }
    uint8_t flags() const { return Get<Layout::flags>(); }
};

// Owner in byte 1 and data word at 2, as in BudgetParam. flags is the last field, at byte 4 of the
// record's 6, and is handed out undivided.
struct UIEffectParamLayout {
    enum Field : uint32_t { type, whichOwner, whichData, flags };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 6;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint8_t>(type, "type", 0),
        StoredScalar<uint8_t>(whichOwner, "whichOwner", 1),
        StoredScalar<int16_t>(whichData, "whichData", 2),
        StoredScalar<uint8_t>(flags, "flags", 4),
    };
};
static_assert(StoredRecordIsSound<UIEffectParamLayout>());
class UIEffectParam : public TPrimParamView<UIEffectParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    uint8_t type() const { return Get<Layout::type>(); }
    uint8_t whichOwner() const { return Get<Layout::whichOwner>(); }
    int16_t whichData() const { return Get<Layout::whichData>(); }
    uint8_t flags() const { return Get<Layout::flags>(); }
};

// timeout is unsigned, so it runs to 65535. It is returned the same way whether GetTimoutUsesLocal
// is true or not, and the caller has to decide between a plain number and a local.
struct UserEventParamLayout {
    enum Field : uint32_t { timeout, size, zoom, flags, strIndex };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 6;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint16_t>(timeout, "timeout", 0),
        StoredScalar<uint8_t>(size, "size", 2),
        StoredScalar<uint8_t>(zoom, "zoom", 3),
        StoredScalar<uint8_t>(flags, "flags", 4),
        StoredScalar<uint8_t>(strIndex, "strIndex", 5),
    };
};
static_assert(StoredRecordIsSound<UserEventParamLayout>());
class UserEventParam : public TPrimParamView<UserEventParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    uint16_t timeout() const { return Get<Layout::timeout>(); }
    uint8_t size() const { return Get<Layout::size>(); }
    uint8_t zoom() const { return Get<Layout::zoom>(); }
    uint8_t flags() const { return Get<Layout::flags>(); }
    uint8_t strIndex() const { return Get<Layout::strIndex>(); }
    // Bits 0 to 3 and then 5; bit 4 is skipped and has no getter. Flags 21 hex means turn on, with
    // the timeout using a local. A clear bit 0, and so a null view, means not turning on.
    bool GetTurnOn() const { return Bit(flags(), 0); }
    bool GetLiveAction() const { return Bit(flags(), 1); }
    bool GetShowIfObjectVisible() const { return Bit(flags(), 2); }
    bool GetJustCenter() const { return Bit(flags(), 3); }
    bool GetTimoutUsesLocal() const { return Bit(flags(), 5); }
};

struct TestInteractingWithParamLayout {
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 1;
    static constexpr std::array<EStoredField, 0> kFields{};
};
static_assert(StoredRecordIsSound<TestInteractingWithParamLayout>());
class TestInteractingWithParam : public TPrimParamView<TestInteractingWithParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
};

// An array of bytes where BehaviorNodeParam is an array of words, so the 8 operands differ in
// their position alone. Byte order has no effect on single bytes.
struct SnapToParamLayout {
    enum Field : uint32_t { holdTile };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalarArray<uint8_t>(holdTile, "holdTile", 0, 8),
    };
};
static_assert(StoredRecordIsSound<SnapToParamLayout>());
class SnapToParam : public TPrimParamView<SnapToParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    // i runs from 0 to 7; beyond that the result is 0, which can't be told from a stored 0, so
    // keep the index in range when the difference matters.
    uint8_t holdTile(uint32_t i) const { return GetAt<Layout::holdTile>(i); }
};

// Has data and owner words at 0 and 2 like TreeBreakParam, but the third word is a choice code
// here and a flags word there; the right view depends on the primitive.
struct CheckObjectParamLayout {
    enum Field : uint32_t { checkData, checkOwner, checkChoice };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 6;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(checkData, "checkData", 0),
        StoredScalar<int16_t>(checkOwner, "checkOwner", 2),
        StoredScalar<int16_t>(checkChoice, "checkChoice", 4),
    };
};
static_assert(StoredRecordIsSound<CheckObjectParamLayout>());
class CheckObjectParam : public TPrimParamView<CheckObjectParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t checkData() const { return Get<Layout::checkData>(); }
    int16_t checkOwner() const { return Get<Layout::checkOwner>(); }
    int16_t checkChoice() const { return Get<Layout::checkChoice>(); }
};

// Two parameters, each split into a signed owner byte and a data word: owners at 2 and 3, data at
// 4 and 6. Parameter 0 is thus bytes 2, 4 and 5, and parameter 1 bytes 3, 6 and 7.
struct RoomEffectParamLayout {
    enum Field : uint32_t { m_roomEffect, m_flags, m_parm0Owner, m_parm1Owner, m_parm0Data, m_parm1Data };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint8_t>(m_roomEffect, "m_roomEffect", 0),
        StoredScalar<uint8_t>(m_flags, "m_flags", 1),
        StoredScalar<int8_t>(m_parm0Owner, "m_parm0Owner", 2),
        StoredScalar<int8_t>(m_parm1Owner, "m_parm1Owner", 3),
        StoredScalar<int16_t>(m_parm0Data, "m_parm0Data", 4),
        StoredScalar<int16_t>(m_parm1Data, "m_parm1Data", 6),
    };
};
static_assert(StoredRecordIsSound<RoomEffectParamLayout>());
class RoomEffectParam : public TPrimParamView<RoomEffectParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    uint8_t m_roomEffect() const { return Get<Layout::m_roomEffect>(); }
    uint8_t m_flags() const { return Get<Layout::m_flags>(); }
    int8_t m_parm0Owner() const { return Get<Layout::m_parm0Owner>(); }
    int8_t m_parm1Owner() const { return Get<Layout::m_parm1Owner>(); }
    int16_t m_parm0Data() const { return Get<Layout::m_parm0Data>(); }
    int16_t m_parm1Data() const { return Get<Layout::m_parm1Data>(); }
    bool GetFlagNotRoom() const { return Bit(m_flags(), 0); }
    bool GetFlagUseTargetRoom() const { return Bit(m_flags(), 1); }
};

// graphicStateData has two readings, a signed word through its own accessor and an unsigned index
// through GetAnimationIndex. Its owner is a full word at 2, before the data, while syncObjectLoc
// is a byte whose use is announced by a flag.
struct AnimateObjectParamLayout {
    enum Field : uint32_t { flags, animTagTarget, graphicStateOwner, graphicStateData, syncObjectLoc, unused };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint8_t>(flags, "flags", 0),
        StoredScalar<uint8_t>(animTagTarget, "animTagTarget", 1),
        StoredScalar<int16_t>(graphicStateOwner, "graphicStateOwner", 2),
        StoredScalar<int16_t>(graphicStateData, "graphicStateData", 4),
        StoredScalar<uint8_t>(syncObjectLoc, "syncObjectLoc", 6),
        StoredScalar<uint8_t>(unused, "unused", 7),
    };
};
static_assert(StoredRecordIsSound<AnimateObjectParamLayout>());
class AnimateObjectParam : public TPrimParamView<AnimateObjectParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    uint8_t flags() const { return Get<Layout::flags>(); }
    uint8_t animTagTarget() const { return Get<Layout::animTagTarget>(); }
    int16_t graphicStateOwner() const { return Get<Layout::graphicStateOwner>(); }
    int16_t graphicStateData() const { return Get<Layout::graphicStateData>(); }
    uint8_t syncObjectLoc() const { return Get<Layout::syncObjectLoc>(); }
    uint8_t unused() const { return Get<Layout::unused>(); }
    // Turns the signed word back into 0..65535: FFFE hex is -2 from graphicStateData() and 65534
    // here.
    uint16_t GetAnimationIndex() const { return uint16_t(graphicStateData()); }
    // Six switches in bits 0 to 5. Flags 09 hex sets bits 0 and 3: use the stack object, and
    // syncObjectLoc counts. The preload switch is bit 2 here but bit 7 in AnimateNewParam.
    bool GetUseStackObject() const { return Bit(flags(), 0); }
    bool GetIgnoreAnimTags() const { return Bit(flags(), 1); }
    bool GetPreloadOnly() const { return Bit(flags(), 2); }
    bool GetSyncObjectLocUsed() const { return Bit(flags(), 3); }
    bool GetObjAnimTableUsed() const { return Bit(flags(), 4); }
    bool GetRunImmediate() const { return Bit(flags(), 5); }
};

// The low two bits of flags mark one form of the record and the bits above them are separate
// switches. The fields are returned alike for both forms; test IsOldPrim first where the forms are
// treated differently.
struct CompleteGoalParamLayout {
    enum Field : uint32_t { operation, goalData, unused, goalOwner, flags, type };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(operation, "operation", 0),
        StoredScalar<int16_t>(goalData, "goalData", 2),
        StoredScalar<uint8_t>(unused, "unused", 4),
        StoredScalar<uint8_t>(goalOwner, "goalOwner", 5),
        StoredScalar<uint8_t>(flags, "flags", 6),
        StoredScalar<uint8_t>(type, "type", 7),
    };
};
static_assert(StoredRecordIsSound<CompleteGoalParamLayout>());
class CompleteGoalParam : public TPrimParamView<CompleteGoalParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t operation() const { return Get<Layout::operation>(); }
    int16_t goalData() const { return Get<Layout::goalData>(); }
    uint8_t unused() const { return Get<Layout::unused>(); }
    uint8_t goalOwner() const { return Get<Layout::goalOwner>(); }
    uint8_t flags() const { return Get<Layout::flags>(); }
    uint8_t type() const { return Get<Layout::type>(); }
    // Either of bits 0 and 1 is enough: a masked value of 1, 2 or 3 counts and just 0 does not.
    bool IsOldPrim() const { return (flags() & 3) != 0; }
    bool GetPutStatusInTemp0() const { return Bit(flags(), 2); }
    // Bits 3 to 6 each add one goal state for which the answer is true, and they can be combined:
    // 60 hex accepts satisfied and completed, not locked or open.
    bool GetReturnTrueIfLocked() const { return Bit(flags(), 3); }
    bool GetReturnTrueIfOpen() const { return Bit(flags(), 4); }
    bool GetReturnTrueIfSatisfied() const { return Bit(flags(), 5); }
    bool GetReturnTrueIfCompleted() const { return Bit(flags(), 6); }
};

// Eight signed bytes in a row, so each field runs from -128 to 127 and FF reads as -1. animID is
// at byte 3 and animID2Player at byte 1, so the two don't adjoin; flag and flag01 are returned
// whole, with no bits named.
struct CameraControlParamLayout {
    enum Field : uint32_t { transType, animID2Player, dummyType, animID, flag, interpSpeed, flag01, noiseType };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int8_t>(transType, "transType", 0),
        StoredScalar<int8_t>(animID2Player, "animID2Player", 1),
        StoredScalar<int8_t>(dummyType, "dummyType", 2),
        StoredScalar<int8_t>(animID, "animID", 3),
        StoredScalar<int8_t>(flag, "flag", 4),
        StoredScalar<int8_t>(interpSpeed, "interpSpeed", 5),
        StoredScalar<int8_t>(flag01, "flag01", 6),
        StoredScalar<int8_t>(noiseType, "noiseType", 7),
    };
};
static_assert(StoredRecordIsSound<CameraControlParamLayout>());
class CameraControlParam : public TPrimParamView<CameraControlParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int8_t transType() const { return Get<Layout::transType>(); }
    int8_t animID2Player() const { return Get<Layout::animID2Player>(); }
    int8_t dummyType() const { return Get<Layout::dummyType>(); }
    int8_t animID() const { return Get<Layout::animID>(); }
    int8_t flag() const { return Get<Layout::flag>(); }
    int8_t interpSpeed() const { return Get<Layout::interpSpeed>(); }
    int8_t flag01() const { return Get<Layout::flag01>(); }
    int8_t noiseType() const { return Get<Layout::noiseType>(); }
};

struct TwitchOMaticParamLayout {
    enum Field : uint32_t { flags, targetSize, initialSpeed, decaySpeed, scale, targetObject };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint8_t>(flags, "flags", 0),
        StoredScalar<uint8_t>(targetSize, "targetSize", 1),
        StoredScalar<uint8_t>(initialSpeed, "initialSpeed", 2),
        StoredScalar<uint8_t>(decaySpeed, "decaySpeed", 3),
        StoredScalar<uint16_t>(scale, "scale", 4),
        StoredScalar<uint16_t>(targetObject, "targetObject", 6),
    };
};
static_assert(StoredRecordIsSound<TwitchOMaticParamLayout>());
class TwitchOMaticParam : public TPrimParamView<TwitchOMaticParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    uint8_t flags() const { return Get<Layout::flags>(); }
    uint8_t targetSize() const { return Get<Layout::targetSize>(); }
    uint8_t initialSpeed() const { return Get<Layout::initialSpeed>(); }
    uint8_t decaySpeed() const { return Get<Layout::decaySpeed>(); }
    uint16_t scale() const { return Get<Layout::scale>(); }
    uint16_t targetObject() const { return Get<Layout::targetObject>(); }
};

// The two owner bytes are in the opposite order to the two data words: listenerData is at 0 and
// vokData at 2, yet vokOwner is at 4 and listenerOwner at 5. Check the offsets before pairing them
// by hand.
struct ListenForInputParamLayout {
    enum Field : uint32_t { listenerData, vokData, vokOwner, listenerOwner, flags, inputIndex };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(listenerData, "listenerData", 0),
        StoredScalar<int16_t>(vokData, "vokData", 2),
        StoredScalar<uint8_t>(vokOwner, "vokOwner", 4),
        StoredScalar<uint8_t>(listenerOwner, "listenerOwner", 5),
        StoredScalar<uint8_t>(flags, "flags", 6),
        StoredScalar<uint8_t>(inputIndex, "inputIndex", 7),
    };
};
static_assert(StoredRecordIsSound<ListenForInputParamLayout>());
class ListenForInputParam : public TPrimParamView<ListenForInputParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t listenerData() const { return Get<Layout::listenerData>(); }
    int16_t vokData() const { return Get<Layout::vokData>(); }
    uint8_t vokOwner() const { return Get<Layout::vokOwner>(); }
    uint8_t listenerOwner() const { return Get<Layout::listenerOwner>(); }
    uint8_t flags() const { return Get<Layout::flags>(); }
    uint8_t inputIndex() const { return Get<Layout::inputIndex>(); }
    // Turning off can mean one event or all; with both bits set both getters are true. With both
    // clear the record asks for neither.
    bool GetFlagTurnOffThisEvent() const { return Bit(flags(), 0); }
    bool GetFlagTurnOffAllEvents() const { return Bit(flags(), 1); }
    int32_t GetInputIndex() const { return inputIndex(); }
    // Goes from the stored number to the engine's command: 3 gives ECTRL_CMD_NAVIGATE_UP, and 0, 9
    // or a null view give ECTRL_CMD_NONE. GetInputIndex keeps the number, which still tells 0 from
    // 9.
    ECTRL_CMD GetCommand() const { return CommandOfInput(inputIndex()); }
};

// hudInstanceData and hudInstanceOwner take bytes 0 to 2 here, in HUDAddRemoveItemParam and in
// HUDManageParam, so the three records name the instance in the same place. Byte 7 has no field.
struct HUDCreateParamLayout {
    enum Field : uint32_t { hudInstanceData, hudInstanceOwner, hudType, hudJobLevel, hudJobLevelOwner };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(hudInstanceData, "hudInstanceData", 0),
        StoredScalar<uint8_t>(hudInstanceOwner, "hudInstanceOwner", 2),
        StoredScalar<uint8_t>(hudType, "hudType", 3),
        StoredScalar<int16_t>(hudJobLevel, "hudJobLevel", 4),
        StoredScalar<uint8_t>(hudJobLevelOwner, "hudJobLevelOwner", 6),
    };
};
static_assert(StoredRecordIsSound<HUDCreateParamLayout>());
class HUDCreateParam : public TPrimParamView<HUDCreateParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t hudInstanceData() const { return Get<Layout::hudInstanceData>(); }
    uint8_t hudInstanceOwner() const { return Get<Layout::hudInstanceOwner>(); }
    uint8_t hudType() const { return Get<Layout::hudType>(); }
    int16_t hudJobLevel() const { return Get<Layout::hudJobLevel>(); }
    uint8_t hudJobLevelOwner() const { return Get<Layout::hudJobLevelOwner>(); }
};

// Two pairs of data and owner in the same shape, at 0 and 4, each a word and a byte. The byte left
// over after each pair holds a code: controlType at 3 and action at 7.
struct HUDAddRemoveItemParamLayout {
    enum Field : uint32_t { hudInstanceData, hudInstanceOwner, controlType, controlInstanceData, controlInstanceOwner, action };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(hudInstanceData, "hudInstanceData", 0),
        StoredScalar<uint8_t>(hudInstanceOwner, "hudInstanceOwner", 2),
        StoredScalar<uint8_t>(controlType, "controlType", 3),
        StoredScalar<int16_t>(controlInstanceData, "controlInstanceData", 4),
        StoredScalar<uint8_t>(controlInstanceOwner, "controlInstanceOwner", 6),
        StoredScalar<uint8_t>(action, "action", 7),
    };
};
static_assert(StoredRecordIsSound<HUDAddRemoveItemParamLayout>());
class HUDAddRemoveItemParam : public TPrimParamView<HUDAddRemoveItemParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t hudInstanceData() const { return Get<Layout::hudInstanceData>(); }
    uint8_t hudInstanceOwner() const { return Get<Layout::hudInstanceOwner>(); }
    uint8_t controlType() const { return Get<Layout::controlType>(); }
    int16_t controlInstanceData() const { return Get<Layout::controlInstanceData>(); }
    uint8_t controlInstanceOwner() const { return Get<Layout::controlInstanceOwner>(); }
    uint8_t action() const { return Get<Layout::action>(); }
};

// Like the add and remove record in its offsets up to byte 6, but byte 3 is an operation and the
// second pair is a player. Reading one as the other gives plausible numbers and no error, so the
// accessor taken from XPrimParam has to fit the primitive.
struct HUDManageParamLayout {
    enum Field : uint32_t { hudInstanceData, hudInstanceOwner, operation, playerData, playerOwner };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(hudInstanceData, "hudInstanceData", 0),
        StoredScalar<uint8_t>(hudInstanceOwner, "hudInstanceOwner", 2),
        StoredScalar<uint8_t>(operation, "operation", 3),
        StoredScalar<int16_t>(playerData, "playerData", 4),
        StoredScalar<uint8_t>(playerOwner, "playerOwner", 6),
    };
};
static_assert(StoredRecordIsSound<HUDManageParamLayout>());
class HUDManageParam : public TPrimParamView<HUDManageParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t hudInstanceData() const { return Get<Layout::hudInstanceData>(); }
    uint8_t hudInstanceOwner() const { return Get<Layout::hudInstanceOwner>(); }
    uint8_t operation() const { return Get<Layout::operation>(); }
    int16_t playerData() const { return Get<Layout::playerData>(); }
    uint8_t playerOwner() const { return Get<Layout::playerOwner>(); }
};

// The first pair is a control here, not a HUD instance, though it has the same offsets as in the
// other HUD records. get_set_flag is a whole byte returned as stored; which number stands for
// which direction isn't fixed here.
struct HUDDataParamLayout {
    enum Field : uint32_t { controlData, controlOwner, get_set_flag, variableData, variableOwner };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(controlData, "controlData", 0),
        StoredScalar<uint8_t>(controlOwner, "controlOwner", 2),
        StoredScalar<uint8_t>(get_set_flag, "get_set_flag", 3),
        StoredScalar<int16_t>(variableData, "variableData", 4),
        StoredScalar<uint8_t>(variableOwner, "variableOwner", 6),
    };
};
static_assert(StoredRecordIsSound<HUDDataParamLayout>());
class HUDDataParam : public TPrimParamView<HUDDataParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t controlData() const { return Get<Layout::controlData>(); }
    uint8_t controlOwner() const { return Get<Layout::controlOwner>(); }
    uint8_t get_set_flag() const { return Get<Layout::get_set_flag>(); }
    int16_t variableData() const { return Get<Layout::variableData>(); }
    uint8_t variableOwner() const { return Get<Layout::variableOwner>(); }
};

// Two unsigned 32-bit numbers fill the record. guid is uint32_t here and int32_t in records such
// as CreateObjectParam, so settle on one type before widening: FFFFFFFF reads as 4294967295 here
// and -1 there.
struct ParticleEffectParamLayout {
    enum Field : uint32_t { guid, duration };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(guid, "guid", 0),
        StoredScalar<uint32_t>(duration, "duration", 4),
    };
};
static_assert(StoredRecordIsSound<ParticleEffectParamLayout>());
class ParticleEffectParam : public TPrimParamView<ParticleEffectParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    uint32_t guid() const { return Get<Layout::guid>(); }
    uint32_t duration() const { return Get<Layout::duration>(); }
};

struct SocialModeParamLayout {
    enum Field : uint32_t { unused_param3, timeOutIndex, localID, command, flags };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint16_t>(unused_param3, "unused_param3", 0),
        StoredScalar<uint16_t>(timeOutIndex, "timeOutIndex", 2),
        StoredScalar<uint16_t>(localID, "localID", 4),
        StoredScalar<uint8_t>(command, "command", 6),
        StoredScalar<uint8_t>(flags, "flags", 7),
    };
};
static_assert(StoredRecordIsSound<SocialModeParamLayout>());
class SocialModeParam : public TPrimParamView<SocialModeParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    uint16_t unused_param3() const { return Get<Layout::unused_param3>(); }
    uint16_t timeOutIndex() const { return Get<Layout::timeOutIndex>(); }
    uint16_t localID() const { return Get<Layout::localID>(); }
    uint8_t command() const { return Get<Layout::command>(); }
    uint8_t flags() const { return Get<Layout::flags>(); }
};

// Close to Relationship2Param but shifted: whichRel is at 1 in both, while flags, localForObject
// and owner are each one byte later here, because whichMem takes byte 2. data is at 6 in both.
struct MemoryParamLayout {
    enum Field : uint32_t { command, whichRel, whichMem, flags, localForObject, owner, data };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint8_t>(command, "command", 0),
        StoredScalar<uint8_t>(whichRel, "whichRel", 1),
        StoredScalar<uint8_t>(whichMem, "whichMem", 2),
        StoredScalar<uint8_t>(flags, "flags", 3),
        StoredScalar<uint8_t>(localForObject, "localForObject", 4),
        StoredScalar<uint8_t>(owner, "owner", 5),
        StoredScalar<int16_t>(data, "data", 6),
    };
};
static_assert(StoredRecordIsSound<MemoryParamLayout>());
class MemoryParam : public TPrimParamView<MemoryParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    uint8_t command() const { return Get<Layout::command>(); }
    uint8_t whichRel() const { return Get<Layout::whichRel>(); }
    uint8_t whichMem() const { return Get<Layout::whichMem>(); }
    uint8_t flags() const { return Get<Layout::flags>(); }
    uint8_t localForObject() const { return Get<Layout::localForObject>(); }
    uint8_t owner() const { return Get<Layout::owner>(); }
    int16_t data() const { return Get<Layout::data>(); }
    // With bit 0 set the memory id is to come from a temp; whichMem() still returns its stored
    // byte. Bit 1 means neighbours as in both relationship records, but bit 0 there is the
    // inverted create switch.
    bool GetUseTempForMemID() const { return Bit(flags(), 0); }
    bool GetUseNeighbors() const { return Bit(flags(), 1); }
};

// Not the layout of AnimateNewParam, though animID, source and flags have the same offsets. The
// flag bits differ, so backwards is bit 0 here and bit 1 there, and the behaviour is a byte of its
// own with no packing.
struct IdleAnimateParamLayout {
    enum Field : uint32_t { animID, decAndSyncParam, source, flags, behavior, loops };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(animID, "animID", 0),
        StoredScalar<int16_t>(decAndSyncParam, "decAndSyncParam", 2),
        StoredScalar<int8_t>(source, "source", 4),
        StoredScalar<int8_t>(flags, "flags", 5),
        StoredScalar<int8_t>(behavior, "behavior", 6),
        StoredScalar<uint8_t>(loops, "loops", 7),
    };
};
static_assert(StoredRecordIsSound<IdleAnimateParamLayout>());
class IdleAnimateParam : public TPrimParamView<IdleAnimateParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t animID() const { return Get<Layout::animID>(); }
    int16_t decAndSyncParam() const { return Get<Layout::decAndSyncParam>(); }
    int8_t source() const { return Get<Layout::source>(); }
    int8_t flags() const { return Get<Layout::flags>(); }
    int8_t behavior() const { return Get<Layout::behavior>(); }
    uint8_t loops() const { return Get<Layout::loops>(); }
    bool GetBackwards() const { return Bit(flags(), 0); }
    bool GetUsesStackVarForAnimID() const { return Bit(flags(), 1); }
    bool GetUseAlgorithmicSelection() const { return Bit(flags(), 2); }
    bool GetUseIdleOverlays() const { return Bit(flags(), 3); }
    // Goes with GetLiteralLoopCount, which returns the loops byte, 0 to 255, whether this bit is
    // set or not.
    bool GetLoopsStoredInLiteralField() const { return Bit(flags(), 4); }
    // The top three bits as 0 to 7. flags is signed, so E0 hex arrives as -32, and shifting that
    // right by 5 gives -1; the mask brings it back to 7.
    int32_t GetAnimTableIndex() const { return (int32_t(flags()) >> 5) & 0x7; }
    int32_t GetBehavior() const { return behavior(); }
    // Low byte of the shared word, read as signed, while GetSyncObject does the same with the high
    // byte. FF02 hex gives 2 here and -1 there. The cast to int8_t is what lets a byte stand for a
    // negative number; the step through uint16_t keeps the word's sign out of the split.
    int32_t GetDecParam() const { return int8_t(uint16_t(decAndSyncParam()) & 0xFF); }
    int32_t GetSyncObject() const { return int8_t(uint16_t(decAndSyncParam()) >> 8); }
    int32_t GetLiteralLoopCount() const { return loops(); }
};

struct PassiveInfluenceParamLayout {
    enum Field : uint32_t { targetData, targetOwner, animType, targetArea, targetSizeLoc, flags };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(targetData, "targetData", 0),
        StoredScalar<int8_t>(targetOwner, "targetOwner", 2),
        StoredScalar<uint8_t>(animType, "animType", 3),
        StoredScalar<uint8_t>(targetArea, "targetArea", 4),
        StoredScalar<uint8_t>(targetSizeLoc, "targetSizeLoc", 5),
        StoredScalar<uint8_t>(flags, "flags", 6),
    };
};
static_assert(StoredRecordIsSound<PassiveInfluenceParamLayout>());
class PassiveInfluenceParam : public TPrimParamView<PassiveInfluenceParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t targetData() const { return Get<Layout::targetData>(); }
    int8_t targetOwner() const { return Get<Layout::targetOwner>(); }
    uint8_t animType() const { return Get<Layout::animType>(); }
    uint8_t targetArea() const { return Get<Layout::targetArea>(); }
    uint8_t targetSizeLoc() const { return Get<Layout::targetSizeLoc>(); }
    uint8_t flags() const { return Get<Layout::flags>(); }
    uint8_t GetCategory() const { return animType(); }
    // The two named switches are bits 5 and 6: flags 20 hex triggers the tree, 40 locks out the
    // object and 60 does both. The lower five bits and bit 7 have no getter, so use flags() to see
    // them.
    bool GetTriggerTreeFlag() const { return Bit(flags(), 5); }
    bool GetLockoutObjectFlag() const { return Bit(flags(), 6); }
};

// eventGUID is 16 bits wide, not 32 like the guid of CreateObjectParam, so the two kinds of number
// don't mix. The padding is declared as fields, so the table accounts for all 8 bytes.
struct WantsAndFearsParamLayout {
    enum Field : uint32_t { eventGUID, firstLoc, secondLoc, flags, padding1, padding2 };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint16_t>(eventGUID, "eventGUID", 0),
        StoredScalar<uint8_t>(firstLoc, "firstLoc", 2),
        StoredScalar<uint8_t>(secondLoc, "secondLoc", 3),
        StoredScalar<uint8_t>(flags, "flags", 4),
        StoredScalar<uint8_t>(padding1, "padding1", 5),
        StoredScalar<uint16_t>(padding2, "padding2", 6),
    };
};
static_assert(StoredRecordIsSound<WantsAndFearsParamLayout>());
class WantsAndFearsParam : public TPrimParamView<WantsAndFearsParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    uint16_t eventGUID() const { return Get<Layout::eventGUID>(); }
    uint8_t firstLoc() const { return Get<Layout::firstLoc>(); }
    uint8_t secondLoc() const { return Get<Layout::secondLoc>(); }
    uint8_t flags() const { return Get<Layout::flags>(); }
    uint8_t padding1() const { return Get<Layout::padding1>(); }
    uint16_t padding2() const { return Get<Layout::padding2>(); }
};

// treeGUID is again a 16-bit number. neighborData is a signed word and neighborOwner an unsigned
// byte after it. padding1 is a word at 6 here, but a byte at 5 in WantsAndFearsParam, so the
// shared name doesn't mean a shared place.
struct ChangeWantFearTreeParamLayout {
    enum Field : uint32_t { treeGUID, neighborData, neighborOwner, flags, padding1 };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint16_t>(treeGUID, "treeGUID", 0),
        StoredScalar<int16_t>(neighborData, "neighborData", 2),
        StoredScalar<uint8_t>(neighborOwner, "neighborOwner", 4),
        StoredScalar<uint8_t>(flags, "flags", 5),
        StoredScalar<uint16_t>(padding1, "padding1", 6),
    };
};
static_assert(StoredRecordIsSound<ChangeWantFearTreeParamLayout>());
class ChangeWantFearTreeParam : public TPrimParamView<ChangeWantFearTreeParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    uint16_t treeGUID() const { return Get<Layout::treeGUID>(); }
    int16_t neighborData() const { return Get<Layout::neighborData>(); }
    uint8_t neighborOwner() const { return Get<Layout::neighborOwner>(); }
    uint8_t flags() const { return Get<Layout::flags>(); }
    uint16_t padding1() const { return Get<Layout::padding1>(); }
};

struct CustomUIParamLayout {
    enum Field : uint32_t { uiToDisplay };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 2;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(uiToDisplay, "uiToDisplay", 0),
    };
};
static_assert(StoredRecordIsSound<CustomUIParamLayout>());
class CustomUIParam : public TPrimParamView<CustomUIParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t uiToDisplay() const { return Get<Layout::uiToDisplay>(); }
};

// getTransitioners is a byte with no bits named, so the class returns its number and leaves the
// reading of it to the handler; the five bytes after it are outside the record.
struct LotTransitionParamLayout {
    enum Field : uint32_t { houseLoc, modeLoc, getTransitioners };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 3;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint8_t>(houseLoc, "houseLoc", 0),
        StoredScalar<uint8_t>(modeLoc, "modeLoc", 1),
        StoredScalar<uint8_t>(getTransitioners, "getTransitioners", 2),
    };
};
static_assert(StoredRecordIsSound<LotTransitionParamLayout>());
class LotTransitionParam : public TPrimParamView<LotTransitionParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    uint8_t houseLoc() const { return Get<Layout::houseLoc>(); }
    uint8_t modeLoc() const { return Get<Layout::modeLoc>(); }
    uint8_t getTransitioners() const { return Get<Layout::getTransitioners>(); }
};

// The guid is at offset 4 here, after the bytes, while the other records with a guid field have it
// at 0. The single bytes are signed, so an index or value location above 127 comes out negative.
struct FamilyInventoryParamLayout {
    enum Field : uint32_t { actionSelection, flags, indexLocation, valueLocation, guid };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int8_t>(actionSelection, "actionSelection", 0),
        StoredScalar<int8_t>(flags, "flags", 1),
        StoredScalar<int8_t>(indexLocation, "indexLocation", 2),
        StoredScalar<int8_t>(valueLocation, "valueLocation", 3),
        StoredScalar<int32_t>(guid, "guid", 4),
    };
};
static_assert(StoredRecordIsSound<FamilyInventoryParamLayout>());
class FamilyInventoryParam : public TPrimParamView<FamilyInventoryParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int8_t actionSelection() const { return Get<Layout::actionSelection>(); }
    int8_t flags() const { return Get<Layout::flags>(); }
    int8_t indexLocation() const { return Get<Layout::indexLocation>(); }
    int8_t valueLocation() const { return Get<Layout::valueLocation>(); }
    int32_t guid() const { return Get<Layout::guid>(); }
    // The low three bits, 0 to 7; bits 3 and 4 have no getter. Flags 82 hex gives category 2 and
    // GetFromInstanceID true. The byte is signed, but the mask removes the copies of its sign bit.
    int32_t GetItemCategory() const { return (int32_t(flags()) >> 0) & 0x7; }
    bool GetFromObjectID() const { return Bit(flags(), 5); }
    bool GetUseNeigborIDsInventory() const { return Bit(flags(), 6); }
    bool GetFromInstanceID() const { return Bit(flags(), 7); }
};

// GotoRoutingSlotParam with a callback added: the first three fields match it in offset, type and
// the inverted sense of bit 0. The callback's type is a byte at 5 and its value a word at 6, so
// the record fills all 8 bytes.
struct FollowVoksParamLayout {
    enum Field : uint32_t { paramValue, paramType, flags, callback_type, callbackValue };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(paramValue, "paramValue", 0),
        StoredScalar<int16_t>(paramType, "paramType", 2),
        StoredScalar<uint8_t>(flags, "flags", 4),
        StoredScalar<uint8_t>(callback_type, "callback_type", 5),
        StoredScalar<int16_t>(callbackValue, "callbackValue", 6),
    };
};
static_assert(StoredRecordIsSound<FollowVoksParamLayout>());
class FollowVoksParam : public TPrimParamView<FollowVoksParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t paramValue() const { return Get<Layout::paramValue>(); }
    int16_t paramType() const { return Get<Layout::paramType>(); }
    uint8_t flags() const { return Get<Layout::flags>(); }
    uint8_t callback_type() const { return Get<Layout::callback_type>(); }
    int16_t callbackValue() const { return Get<Layout::callbackValue>(); }
    bool GetAllowFailureTrees() const { return !Bit(flags(), 0); }
};

// Both objects are a data word and an owner byte, but after the first pair byte 3 is left out, so
// the second word starts at the even offset 4; slotLoc follows the second pair at 7.
struct SnapObjectParamLayout {
    enum Field : uint32_t { sourceObjectData, sourceObjectOwner, destObjectData, destObjectOwner, slotLoc };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(sourceObjectData, "sourceObjectData", 0),
        StoredScalar<uint8_t>(sourceObjectOwner, "sourceObjectOwner", 2),
        StoredScalar<int16_t>(destObjectData, "destObjectData", 4),
        StoredScalar<uint8_t>(destObjectOwner, "destObjectOwner", 6),
        StoredScalar<uint8_t>(slotLoc, "slotLoc", 7),
    };
};
static_assert(StoredRecordIsSound<SnapObjectParamLayout>());
class SnapObjectParam : public TPrimParamView<SnapObjectParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t sourceObjectData() const { return Get<Layout::sourceObjectData>(); }
    uint8_t sourceObjectOwner() const { return Get<Layout::sourceObjectOwner>(); }
    int16_t destObjectData() const { return Get<Layout::destObjectData>(); }
    uint8_t destObjectOwner() const { return Get<Layout::destObjectOwner>(); }
    uint8_t slotLoc() const { return Get<Layout::slotLoc>(); }
};

struct SyncAudioParamLayout {
    enum Field : uint32_t { sampleID, command, channel, object, flags };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(sampleID, "sampleID", 0),
        StoredScalar<int8_t>(command, "command", 4),
        StoredScalar<int8_t>(channel, "channel", 5),
        StoredScalar<int8_t>(object, "object", 6),
        StoredScalar<int8_t>(flags, "flags", 7),
    };
};
static_assert(StoredRecordIsSound<SyncAudioParamLayout>());
class SyncAudioParam : public TPrimParamView<SyncAudioParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int32_t sampleID() const { return Get<Layout::sampleID>(); }
    int8_t command() const { return Get<Layout::command>(); }
    int8_t channel() const { return Get<Layout::channel>(); }
    int8_t object() const { return Get<Layout::object>(); }
    int8_t flags() const { return Get<Layout::flags>(); }
    // Bit 0 set means the sample comes from temps; sampleID() goes on returning the stored number,
    // so test this first.
    bool GetUseSampleFromTemps() const { return Bit(flags(), 0); }
};

// The owner at 1 comes before the data word at 2, and both are named rhs in storage.
// GetLocationOwner and GetLocationData return the same two fields widened to int32_t with the sign
// kept, so FF as owner is -1 through either name.
struct NotifyPlansParamLayout {
    enum Field : uint32_t { notification, rhsOwner, rhsData, flags };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 6;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int8_t>(notification, "notification", 0),
        StoredScalar<int8_t>(rhsOwner, "rhsOwner", 1),
        StoredScalar<int16_t>(rhsData, "rhsData", 2),
        StoredScalar<int8_t>(flags, "flags", 4),
    };
};
static_assert(StoredRecordIsSound<NotifyPlansParamLayout>());
class NotifyPlansParam : public TPrimParamView<NotifyPlansParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int8_t notification() const { return Get<Layout::notification>(); }
    int8_t rhsOwner() const { return Get<Layout::rhsOwner>(); }
    int16_t rhsData() const { return Get<Layout::rhsData>(); }
    int8_t flags() const { return Get<Layout::flags>(); }
    int32_t GetLocationOwner() const { return rhsOwner(); }
    int32_t GetLocationData() const { return rhsData(); }
    bool GetUseVokFromTemp() const { return Bit(flags(), 0); }
};

// Location and value each have a data word and an owner byte: words first at 0 and 2, owners at 4
// and 5 in the same order, unlike ListenForInputParam. The table covers all 8 bytes.
struct ManageClothingParamLayout {
    enum Field : uint32_t { locationData, valueData, locationOwner, valueOwner, operation, unused };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(locationData, "locationData", 0),
        StoredScalar<int16_t>(valueData, "valueData", 2),
        StoredScalar<uint8_t>(locationOwner, "locationOwner", 4),
        StoredScalar<uint8_t>(valueOwner, "valueOwner", 5),
        StoredScalar<uint8_t>(operation, "operation", 6),
        StoredScalar<uint8_t>(unused, "unused", 7),
    };
};
static_assert(StoredRecordIsSound<ManageClothingParamLayout>());
class ManageClothingParam : public TPrimParamView<ManageClothingParamLayout> {
public:
    using TPrimParamView::TPrimParamView;
    int16_t locationData() const { return Get<Layout::locationData>(); }
    int16_t valueData() const { return Get<Layout::valueData>(); }
    uint8_t locationOwner() const { return Get<Layout::locationOwner>(); }
    uint8_t valueOwner() const { return Get<Layout::valueOwner>(); }
    uint8_t operation() const { return Get<Layout::operation>(); }
    uint8_t unused() const { return Get<Layout::unused>(); }
};
// One node's operand bytes, read through the record of the primitive that
// runs it.
class XPrimParam {
public:
    // A default object is null, and so is each record taken from it; a handler can read a field
    // without a null test of its own.
    XPrimParam() = default;
    // Keeps the pointer and copies nothing, so the tree that holds the node has to outlive this
    // object and the record views made from it. pBytes must be null or the start of 8 readable
    // operand bytes, as BehaviorNode::GetOperandBytes gives them; the length isn't checked.
    explicit XPrimParam(const uint8_t* pBytes) : m_pBytes(pBytes) {}

    // Stored bytes, still big-endian. Reading a word through a cast pointer would give swapped
    // values on a little-endian host; the record accessors do the conversion.
    const uint8_t* Bytes() const { return m_pBytes; }
    // Tells absent operands from operands that are all zero, which the fields themselves can't,
    // since both read as 0.
    bool IsNull() const { return m_pBytes == nullptr; }
    // The bytes as four signed 16-bit words; 0 outside 0..3 or for a null view.
    int16_t GetParam(uint32_t i) const { return params().params(i); }

    // Nothing ties a record to the node's opcode: each accessor here lays its layout over the same
    // 8 bytes and succeeds. A handler has to call the one for its own primitive, or it gets
    // numbers from the wrong offsets. distanceTo() on a direction node would take the destination
    // owner word for flags and fromOwner.
    BehaviorNodeParam params() const { return BehaviorNodeParam(m_pBytes); }
    BehaviorNodeParam bparam() const { return BehaviorNodeParam(m_pBytes); }
    ExpressionParam expression() const { return ExpressionParam(m_pBytes); }
    IdleParam idle() const { return IdleParam(m_pBytes); }
    IdleForInputParam idleForInput() const { return IdleForInputParam(m_pBytes); }
    UpdateParam update() const { return UpdateParam(m_pBytes); }
    RandomParam random() const { return RandomParam(m_pBytes); }
    DistanceToParam distanceTo() const { return DistanceToParam(m_pBytes); }
    DirectionToParam directionTo() const { return DirectionToParam(m_pBytes); }
    // treebreak() and treeBreak() further down return the same TreeBreakParam from the same bytes;
    // a change to one must be made in the other.
    TreeBreakParam treebreak() const { return TreeBreakParam(m_pBytes); }
    GotoRelativeParam gotoRelative() const { return GotoRelativeParam(m_pBytes); }
    PushActionParam pushAction() const { return PushActionParam(m_pBytes); }
    Find5WorstMotivesParam find5WorstMotives() const { return Find5WorstMotivesParam(m_pBytes); }
    AnimateNewParam animateNew() const { return AnimateNewParam(m_pBytes); }
    CreateObjectParam createObject() const { return CreateObjectParam(m_pBytes); }
    PreloadObjectParam preloadObject() const { return PreloadObjectParam(m_pBytes); }
    // Not to be mixed up with relationship2(): byte 2 is stackVar here and the flags there, so the
    // wrong one misreads without a sign of it.
    RelationshipParam relationship() const { return RelationshipParam(m_pBytes); }
    FindFunctionalObjectParam findFunctionalObject() const { return FindFunctionalObjectParam(m_pBytes); }
    CallFunctionalTreeParam callFunctionalTree() const { return CallFunctionalTreeParam(m_pBytes); }
    GotoRoutingSlotParam gotoRoutingSlot() const { return GotoRoutingSlotParam(m_pBytes); }
    SnapParam snap() const { return SnapParam(m_pBytes); }
    SetBalloonParam setBalloon() const { return SetBalloonParam(m_pBytes); }
    PlaySoundParam playSound() const { return PlaySoundParam(m_pBytes); }
    KillSoundsParam killSounds() const { return KillSoundsParam(m_pBytes); }
    LookTowardsParam lookTowards() const { return LookTowardsParam(m_pBytes); }
    DialogParam dialog() const { return DialogParam(m_pBytes); }
    GenericVokCallParam genericVokCall() const { return GenericVokCallParam(m_pBytes); }
    SetToNextParam setToNext() const { return SetToNextParam(m_pBytes); }
    MakeActionStringParam makeActionString() const { return MakeActionStringParam(m_pBytes); }
    CallNamedTreeParam callNamedTree() const { return CallNamedTreeParam(m_pBytes); }
    KillObjectParam killObject() const { return KillObjectParam(m_pBytes); }
    BudgetParam budget() const { return BudgetParam(m_pBytes); }
    DropOntoParam dropOnto() const { return DropOntoParam(m_pBytes); }
    NotifyStackObjectParam notifyStackObject() const { return NotifyStackObjectParam(m_pBytes); }
    FindBestActionParam findBestAction() const { return FindBestActionParam(m_pBytes); }
    GrabParam grab() const { return GrabParam(m_pBytes); }
    DropParam drop() const { return DropParam(m_pBytes); }
    TreeBreakParam treeBreak() const { return TreeBreakParam(m_pBytes); }
    GosubFoundActionParam gosubFoundAction() const { return GosubFoundActionParam(m_pBytes); }
    ChangeSuitParam changeSuit() const { return ChangeSuitParam(m_pBytes); }
    BurnParam burn() const { return BurnParam(m_pBytes); }
    TutorialParam tutorial() const { return TutorialParam(m_pBytes); }
    Relationship2Param relationship2() const { return Relationship2Param(m_pBytes); }
    FindGoodLocationParam findGoodLocation() const { return FindGoodLocationParam(m_pBytes); }
    IsPersonInAreaParam isPersonInArea() const { return IsPersonInAreaParam(m_pBytes); }
    SetMotiveDeltaParam setMotiveDelta() const { return SetMotiveDeltaParam(m_pBytes); }
    TestObjectTypeParam testObjectType() const { return TestObjectTypeParam(m_pBytes); }
    UIEffectParam uiEffect() const { return UIEffectParam(m_pBytes); }
    UserEventParam userEvent() const { return UserEventParam(m_pBytes); }
    TestInteractingWithParam testInteractingWith() const { return TestInteractingWithParam(m_pBytes); }
    SnapToParam snapTo() const { return SnapToParam(m_pBytes); }
    CheckObjectParam checkObject() const { return CheckObjectParam(m_pBytes); }
    RoomEffectParam roomEffect() const { return RoomEffectParam(m_pBytes); }
    AnimateObjectParam animateObject() const { return AnimateObjectParam(m_pBytes); }
    CompleteGoalParam completeGoal() const { return CompleteGoalParam(m_pBytes); }
    CameraControlParam cameraControl() const { return CameraControlParam(m_pBytes); }
    TwitchOMaticParam twitchOMaticParam() const { return TwitchOMaticParam(m_pBytes); }
    ListenForInputParam listenForInputParam() const { return ListenForInputParam(m_pBytes); }
    HUDCreateParam hudCreateParam() const { return HUDCreateParam(m_pBytes); }
    HUDAddRemoveItemParam hudAddRemoveItemParam() const { return HUDAddRemoveItemParam(m_pBytes); }
    HUDManageParam hudManageParam() const { return HUDManageParam(m_pBytes); }
    HUDDataParam hudDataParam() const { return HUDDataParam(m_pBytes); }
    ParticleEffectParam particleEffectParam() const { return ParticleEffectParam(m_pBytes); }
    SocialModeParam socialModeParam() const { return SocialModeParam(m_pBytes); }
    MemoryParam memoryParam() const { return MemoryParam(m_pBytes); }
    // A separate record from animateNew(), with other flag positions; a node of one primitive
    // can't be read with the other's accessor.
    IdleAnimateParam idleAnimateParam() const { return IdleAnimateParam(m_pBytes); }
    PassiveInfluenceParam passiveInfluence() const { return PassiveInfluenceParam(m_pBytes); }
    WantsAndFearsParam wantsAndFears() const { return WantsAndFearsParam(m_pBytes); }
    ChangeWantFearTreeParam changeWFTreeParam() const { return ChangeWantFearTreeParam(m_pBytes); }
    CustomUIParam customUIParam() const { return CustomUIParam(m_pBytes); }
    LotTransitionParam lotTransitionParam() const { return LotTransitionParam(m_pBytes); }
    FamilyInventoryParam familyInventoryParam() const { return FamilyInventoryParam(m_pBytes); }
    FollowVoksParam followVoks() const { return FollowVoksParam(m_pBytes); }
    SnapObjectParam snapObjectParam() const { return SnapObjectParam(m_pBytes); }
    SyncAudioParam syncAudioParam() const { return SyncAudioParam(m_pBytes); }
    NotifyPlansParam notifyPlansParam() const { return NotifyPlansParam(m_pBytes); }
    // Adding a primitive means a layout, its check and its view class above, and one accessor here
    // that passes m_pBytes on unchanged.
    ManageClothingParam manageClothingParam() const { return ManageClothingParam(m_pBytes); }
private:
    // Borrowed, not freed here. Null stands for no operands, and the record views take it over as
    // their own null.
    const uint8_t* m_pBytes = nullptr;
};
