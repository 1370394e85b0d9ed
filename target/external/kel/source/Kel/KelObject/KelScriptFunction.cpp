/*
 * Turns a function record stored in a movie image into a callable object and binds a call's
 * arguments. Both definition constructors hold the image first and then read the record once into
 * fields, so calls work from those fields. A call of the second form saves the caller's locals and
 * opens a register frame, preloads registers from 1 up, takes its arguments, and at the end undoes
 * both steps. Arguments must come after the setup, because they are stored in whatever register
 * frame and local frame are current. A parameter goes to a register when the record names one,
 * otherwise to a named local.
 */
#include "target/external/kel/source/Kel/KelObject/KelScriptFunction.h"

#include "target/external/kel/source/Kel/KelActionRecords.h"
#include "target/external/kel/source/Kel/KelMovieImage.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/KelValue/KelValueSystem.h"
#include "target/external/kel/source/Kel/KelObject/KelGlobal.h"
#include "target/external/kel/source/Kel/ov/string/OvStringC.h"

#include <algorithm>

namespace {

using R1 = KelAction_DefineFunction;
using R2 = KelAction_DefineFunction2;

// A stored count read as a non-negative int.
int ClampCount(int32_t count)
{
    // A negative count would turn into a huge table size once it is widened to 64 bits, so -1
    // becomes 0 here.
    return count > 0 ? count : 0;
}

}  // namespace

// The image is held in the initializer list because ReadRecord goes through Record(), which gives
// null unless mbHoldsImage is set.
KelScriptFunctionDefinition::KelScriptFunctionDefinition(KelVirtualFunctionTable_Indices kind,
                                                         KelScriptFunctionBase* creator, const ELoadedBlock& image,
                                                         uint32_t record, const KelConstantPoolRef& pool,
                                                         KelValue* clip)
    : KelScriptFunctionBase(kind, creator, clip, true),
      mImage(image),
      mnRecord(record),
      mConstantPool(pool),
      mbHoldsImage(KelHoldMovieImage(image.pBytes))
{
    KelMovieImage held;
    // If no entry is found, mpItems stays null and GetHeldImage answers false, although the record
    // itself can still be read.
    if (mbHoldsImage && KelFindMovieImage(image.pBytes, &held)) mpItems = held.pItems;
    ReadRecord();
}

// The copy takes a hold of its own, since each destructor releases one. If that hold fails, the
// copy has no record even where the original has one.
KelScriptFunctionDefinition::KelScriptFunctionDefinition(const KelScriptFunctionDefinition& original, KelValue* clip)
    : KelScriptFunctionBase(original, clip),
      mImage(original.mImage),
      mnRecord(original.mnRecord),
      mConstantPool(original.mConstantPool),
      mbHoldsImage(original.mbHoldsImage && KelHoldMovieImage(original.mImage.pBytes)),
      mpItems(original.mpItems)
{
    // The cached fields are not in the initializer list and start at their defaults, so they have
    // to be read again here.
    ReadRecord();
}

void KelScriptFunctionDefinition::ReadRecord()
{
    const uint8_t* const record = Record();
    // Without a record the defaults stand: no arguments, a body size of 0, and null for the body
    // and the parameter table.
    if (record == nullptr) return;
    mnArguments = ClampCount(IsSecond() ? StoredGet<R2, R2::nParams>(record) : StoredGet<R1, R1::nParams>(record));
    const uint64_t size = IsSecond() ? StoredGet<R2, R2::nCodeSize>(record) : StoredGet<R1, R1::nCodeSize>(record);
    // A body that would run past the image runs nothing.
    const uint64_t start = uint64_t(mnRecord) + RecordSize();
    // The sum is done in 64 bits, so a large stored size cannot wrap a 32-bit offset. In an image
    // of 1000 bytes with the body starting at 900, a size of 100 is kept and 101 becomes 0. The
    // INT32_MAX test keeps the cast to int from turning negative.
    mnByteCodeSize = start + size <= mImage.nSize && size <= INT32_MAX ? int(size) : 0;
    mpByteCodeBase = record + RecordSize();
    // The first form leaves mnFlags at 0 and mpParams null. ParamName looks up its parameter table
    // on each call instead.
    if (!IsSecond()) return;
    mnFlags = uint16_t(StoredGet<R2, R2::nFlags>(record));
    // The whole table is checked against the image at once, so later reads need only an index
    // below mnArguments.
    mpParams = mImage.Resolve(StoredGet<R2, R2::aszParams>(record),
                              uint64_t(mnArguments) * KelRegisterParam::kStoredSize);
}

// Succeeds only when both the hold and the item table are there; on false the two outputs are left
// untouched.
bool KelScriptFunctionDefinition::GetHeldImage(ELoadedBlock* pImage, const KelItemTable** ppItems) const
{
    if (!mbHoldsImage || mpItems == nullptr) return false;
    *pImage = mImage;
    *ppItems = mpItems;
    return true;
}

KelScriptFunctionDefinition::~KelScriptFunctionDefinition()
{
    // Gives back the one hold this object took; a hold that failed must not be released.
    if (mbHoldsImage) KelReleaseMovieImage(mImage.pBytes);
}

uint32_t KelScriptFunctionDefinition::RecordSize() const
{
    return IsSecond() ? R2::kStoredSize : R1::kStoredSize;
}

// The record stores the name as an image offset, where 0 means unnamed. An unnamed function, an
// unresolved offset and a missing record all give the empty text, so callers need no null test.
const char* KelScriptFunctionDefinition::GetName() const
{
    const uint8_t* const record = Record();
    if (record == nullptr) return "";
    const uint32_t name = IsSecond() ? StoredGet<R2, R2::szName>(record) : StoredGet<R1, R1::szName>(record);
    const char* const text = name != 0 ? mImage.ResolveString(name) : nullptr;
    return text != nullptr ? text : "";
}

int KelScriptFunctionDefinition::GetNumArguments() const
{
    return mnArguments;
}

int KelScriptFunctionDefinition::GetByteCodeSize() const
{
    return mnByteCodeSize;
}

const unsigned char* KelScriptFunctionDefinition::GetByteCodeBase() const
{
    return mpByteCodeBase;
}

// Both forms end with an image offset for the name: the second form takes it from the cached table
// of name and register pairs, the first from a plain list of offsets.
const char* KelScriptFunctionDefinition::ParamName(int index) const
{
    const uint8_t* const record = Record();
    const int count = GetNumArguments();
    if (record == nullptr || index < 0 || index >= count) return "";
    uint32_t name = 0;
    if (IsSecond()) {
        if (mpParams == nullptr) return "";
        name = StoredGet<KelRegisterParam, KelRegisterParam::szParamName>(mpParams +
                                                                          index * KelRegisterParam::kStoredSize);
    } else {
        // The list is checked for its full length, so three parameters need 12 readable bytes,
        // whichever index was asked for.
        const uint8_t* const params = mImage.Resolve(StoredGet<R1, R1::aszParams>(record), uint64_t(count) * 4u);
        if (params == nullptr) return "";
        name = LoadBE32(params + index * R1::kParamSize);
    }
    const char* const text = name != 0 ? mImage.ResolveString(name) : nullptr;
    return text != nullptr ? text : "";
}

// An index out of range or a missing table gives 0, which callers take as a named local. Register
// 0 can therefore not be a parameter's target.
uint32_t KelScriptFunctionDefinition::ParamRegister(int index) const
{
    if (mpParams == nullptr || index < 0 || index >= mnArguments) return 0;
    return StoredGet<KelRegisterParam, KelRegisterParam::nRegister>(mpParams + index * KelRegisterParam::kStoredSize);
}

void KelScriptFunctionDefinition::SetNamedLocal(KelValue* value, int index)
{
    // The frame is made on the first named local, so a call whose parameters all go to registers
    // needs none for them. SetupBeforeExecution must have cleared spFrameStack, or the value would
    // land in the caller's locals.
    if (spFrameStack == nullptr) CreateFrameStack();
    const OvStringC name(ParamName(index));
    spFrameStack->Members().Set(&name, value);
}

KelScriptFunction1::KelScriptFunction1(KelScriptFunctionBase* creator, const ELoadedBlock& image, uint32_t record,
                                       const KelConstantPoolRef& pool, KelValue* clip)
    : KelScriptFunctionDefinition(KelVFT_ScriptFunction1, creator, image, record, pool, clip)
{
}

KelScriptFunction1::KelScriptFunction1(const KelScriptFunction1& original, KelValue* clip)
    : KelScriptFunctionDefinition(original, clip)
{
}

// The copy shares the closure and the prototype with the original; only the clip binding differs.
KelScriptFunctionBase* KelScriptFunction1::Duplicate(KelValue* clip) const
{
    return new KelScriptFunction1(*this, clip);
}

void KelScriptFunction1::SetArgument(KelTaggedValue value, int index)
{
    SetNamedLocal(value.Box(), index);
}

KelScriptFunction2::KelScriptFunction2(KelScriptFunctionBase* creator, const ELoadedBlock& image, uint32_t record,
                                       const KelConstantPoolRef& pool, KelValue* clip)
    : KelScriptFunctionDefinition(KelVFT_ScriptFunction2, creator, image, record, pool, clip)
{
}

KelScriptFunction2::KelScriptFunction2(const KelScriptFunction2& original, KelValue* clip)
    : KelScriptFunctionDefinition(original, clip)
{
}

KelScriptFunctionBase* KelScriptFunction2::Duplicate(KelValue* clip) const
{
    return new KelScriptFunction2(*this, clip);
}

// The range test comes before the shift, because shifting by a negative or too large amount is
// undefined in C++. With mnFlags 0x05, bits 0 and 2 answer true.
bool KelScriptFunction2::getDF2Flag(int bit) const
{
    return bit >= 0 && bit < 16 && (mnFlags & (1u << bit)) != 0;
}

void KelScriptFunction2::SetupBeforeExecution(_KelScriptFunctionState* state, KelValue* thisValue)
{
    KelScriptFunctionBase::SetupBeforeExecution(state, thisValue);
    // The frame must be opened before the stores below, which would otherwise overwrite the
    // caller's registers. The returned base goes into state, where CleanupAfterExecution needs it.
    state->mpRegBlockPreviousFrameBase = PushStaticData();

    const auto child = [](KelValue* owner, const char* name) -> KelValue* {
        const OvStringC text(name);
        return owner != nullptr ? owner->findChild(&text, nullptr) : nullptr;
    };
    // Preloads fill registers in the fixed order of the tests below, without gaps. With bits 0, 4
    // and 6 set, this goes to register 1, super to 2 and _root to 3.
    int r = 1;
    // A value that was not found still uses up its register as undefined, so the ones after it
    // keep their numbers.
    const auto store = [&r](KelValue* value) { SetRegisterValue(r++, value != nullptr ? value : gpUndefinedValue); };
    if (getDF2Flag(0)) store(child(mpCIH, "this"));
    if (getDF2Flag(2)) store(gpUndefinedValue);
    if (getDF2Flag(4)) {
        KelValue* super = child(thisValue, "super");
        // The clip's super is used when the this value is null, has no such member, or has one
        // that is not defined.
        if (super == nullptr || !super->getIsDefined()) super = child(mpCIH, "super");
        store(super);
    }
    if (getDF2Flag(6)) store(child(mpCIH, "_root"));
    if (getDF2Flag(7)) store(child(mpCIH, "_parent"));
    if (getDF2Flag(8)) store(gpGlobalGlobalObject);
}

void KelScriptFunction2::SetArgument(KelTaggedValue value, int index)
{
    const uint32_t reg = ParamRegister(index);
    if (reg != 0) {
        SetRegisterTagged(int(reg), value);
    } else {
        SetNamedLocal(value.Box(), index);
    }
}

// Does the work of SetArgument for the whole list in one loop. It runs after the preloads, so a
// parameter that names a preloaded register replaces its value.
void KelScriptFunction2::SetArguments(const KelOperandStack& stack, int given)
{
    // A parameter table outside the image makes every parameter a named
    // local, as ParamRegister's 0 does.
    const int count = mnArguments;
    const uint8_t* const params = mpParams;
    // Surplus arguments are ignored and missing ones become undefined: with 3 parameters and 1
    // argument, only parameter 0 reads the stack.
    const int bound = std::min(given, count);
    for (int i = 0; i < count; ++i) {
        const KelTaggedValue value = i < bound ? stack.at(i) : KelTaggedValue::Undefined();
        const uint32_t reg =
            params != nullptr
                ? StoredGet<KelRegisterParam, KelRegisterParam::nRegister>(params + i * KelRegisterParam::kStoredSize)
                : 0;
        if (reg != 0) {
            // SetRegisterTagged checks the number against the block. A stored value above
            // INT32_MAX turns negative in the cast and fails that check too.
            SetRegisterTagged(int(reg), value);
        } else {
            SetNamedLocal(value.Box(), i);
        }
    }
}

void KelScriptFunction2::CleanupAfterExecution(_KelScriptFunctionState* state)
{
    KelScriptFunctionBase::CleanupAfterExecution(state);
    // Must get the base saved by the matching setup, since the caller's register count is worked
    // out from it.
    PopStaticData(state->mpRegBlockPreviousFrameBase);
}

// The code and the name are kept as bare pointers and no image is held, so both must outlive this
// object.
KelScriptFunctionByteCodeBlock::KelScriptFunctionByteCodeBlock(const unsigned char* pBytecodeBase, int blockSize,
                                                               const KelConstantPoolRef& pool, const char* pName,
                                                               KelValue* clip, KelScriptFunctionBase* creator)
    : KelScriptFunctionBase(KelVFT_ScriptFunctionByteCodeBlock, creator, clip, false),
      mpByteCodeBase(pBytecodeBase),
      mnByteCodeSize(blockSize),
      mpName(pName),
      mConstantPool(pool)
{
}
