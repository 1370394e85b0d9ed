// The two function definitions of a movie and the wrapper of a plain action
// block. A definition names its record by image and offset; its body
// follows the record in the image, and it runs with the dictionary that was
// current where it was defined. A definition holds its movie image from
// its making to its destruction, so the record stays readable however long
// a script keeps the function. One made outside any entered image has no
// record: no name, no parameters, and a call gives undefined. The
// definition with registers opens a register frame per call and preloads
// the values its flags ask for.
#pragma once

#include "common/base/core/LoadedBlock.h"
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelObject/KelScriptFunctionBase.h"

#include <cstdint>

class KelItemTable;

// The part the two definitions share: where the record lies and the dictionary.
class KelScriptFunctionDefinition : public KelScriptFunctionBase {
public:
    const char* GetName() const override;
    int GetNumArguments() const override;
    const unsigned char* GetByteCodeBase() const override;
    int GetByteCodeSize() const override;
    KelConstantPoolRef GetConstantPool() const override
    {
        return Record() != nullptr ? mConstantPool : KelConstantPoolRef();
    }
    bool GetHeldImage(ELoadedBlock* pImage, const KelItemTable** ppItems) const override;

protected:
    // record: the definition's record in image; items: the image's item table.
    KelScriptFunctionDefinition(KelVirtualFunctionTable_Indices kind, KelScriptFunctionBase* creator,
                                const ELoadedBlock& image, uint32_t record, const KelConstantPoolRef& pool,
                                KelValue* clip);
    KelScriptFunctionDefinition(const KelScriptFunctionDefinition& original, KelValue* clip);
    ~KelScriptFunctionDefinition() override;

    bool IsSecond() const { return getVtblIndex() == KelVFT_ScriptFunction2; }
    // The record, or null when the image could not be held.
    const uint8_t* Record() const { return mbHoldsImage ? mImage.pBytes + mnRecord : nullptr; }
    uint32_t RecordSize() const;
    // The parameter's name; the empty text where the record gives none.
    const char* ParamName(int index) const;
    // The register of a parameter of the second form; 0 for a named local.
    uint32_t ParamRegister(int index) const;
    void SetNamedLocal(KelValue* value, int index);

    ELoadedBlock mImage;
    uint32_t mnRecord;
    KelConstantPoolRef mConstantPool;
    bool mbHoldsImage;
    const KelItemTable* mpItems = nullptr;
    // What every call reads of the record, read once by both constructors:
    // the held image never changes, and a record not held reads as none.
    int mnArguments = 0;
    int mnByteCodeSize = 0;
    const unsigned char* mpByteCodeBase = nullptr;
    uint16_t mnFlags = 0;                // the second form's preload flags
    const uint8_t* mpParams = nullptr;   // the second form's parameter table, null outside the image

private:
    void ReadRecord();
};

class KelScriptFunction1 final : public KelScriptFunctionDefinition {
public:
    KelScriptFunction1(KelScriptFunctionBase* creator, const ELoadedBlock& image, uint32_t record,
                       const KelConstantPoolRef& pool, KelValue* clip);
    KelScriptFunction1(const KelScriptFunction1& original, KelValue* clip);

    KelScriptFunctionBase* Duplicate(KelValue* clip) const override;
    void SetArgument(KelTaggedValue value, int index) override;
};

class KelScriptFunction2 final : public KelScriptFunctionDefinition {
public:
    KelScriptFunction2(KelScriptFunctionBase* creator, const ELoadedBlock& image, uint32_t record,
                       const KelConstantPoolRef& pool, KelValue* clip);
    KelScriptFunction2(const KelScriptFunction2& original, KelValue* clip);

    KelScriptFunctionBase* Duplicate(KelValue* clip) const override;
    void SetupBeforeExecution(_KelScriptFunctionState* state, KelValue* thisValue) override;
    void SetArgument(KelTaggedValue value, int index) override;
    void SetArguments(const KelOperandStack& stack, int given) override;
    void CleanupAfterExecution(_KelScriptFunctionState* state) override;

    // The preload flags, by bit number.
    bool getDF2Flag(int bit) const;
};

// Any action block run as a function: no parameters, no prototype, no copy.
class KelScriptFunctionByteCodeBlock final : public KelScriptFunctionBase {
public:
    // blockSize -1: a whole block ending with End.
    KelScriptFunctionByteCodeBlock(const unsigned char* pBytecodeBase, int blockSize, const KelConstantPoolRef& pool,
                                   const char* pName, KelValue* clip, KelScriptFunctionBase* creator);

    KelScriptFunctionBase* Duplicate(KelValue*) const override { return nullptr; }
    const char* GetName() const override { return mpName != nullptr ? mpName : ""; }
    int GetNumArguments() const override { return 0; }
    const unsigned char* GetByteCodeBase() const override { return mpByteCodeBase; }
    int GetByteCodeSize() const override { return mnByteCodeSize; }
    KelConstantPoolRef GetConstantPool() const override { return mConstantPool; }
    void SetArgument(KelTaggedValue, int) override {}

private:
    const unsigned char* mpByteCodeBase;
    int mnByteCodeSize;
    const char* mpName;
    KelConstantPoolRef mConstantPool;
};
