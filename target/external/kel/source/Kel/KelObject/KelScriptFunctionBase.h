// The register block that all script code shares: one array of value slots
// with a sliding frame. A host entry into the interpreter and every script
// call open a frame right above the registers the interrupted frame uses,
// and closing it releases its registers. Register i of the running code is
// slot i of the current frame; each slot holds one reference.
#pragma once

#include <cstdint>

class KelCIH;
class KelValue;
class OvStringC;

class KelScriptFunctionBase {
public:
    // Allocates the block (size from the start-up parameters), every slot
    // the undefined value, the frame at its start with no registers used.
    static void InitializeStaticData(int32_t blockSize);
    // Frees the block; values still held are not released.
    static void ShutdownStaticData();

    // Register i of the current frame. A register outside the block ends the
    // execution as an uncaught throw does and reads as undefined.
    static KelValue* GetRegisterValue(int i);
    // Stores value in register i, holding a reference, and raises the
    // frame's count to i + 1 if it is lower. A register outside the block
    // ends the execution as an uncaught throw does and stores nothing.
    static void SetRegisterValue(int i, KelValue* value);
    // Opens a frame after the current frame's registers; returns the old
    // frame's base, for PopStaticData.
    static void* PushStaticData();
    // Releases the current frame's registers (they become undefined) and
    // returns to the frame that PushStaticData returned.
    static void PopStaticData(void* oldBase);

    // The scope chain of a running function, as the variable lookup uses it.
    // Frame stacks join with the function objects; until then no function
    // runs (the interpreter's mpCurrentFunction stays null) and a function
    // has nothing in scope.
    KelValue* GetInScopeChain(const OvStringC* name) const;
    bool SetWhereExistsInScopeChain(const OvStringC* name, KelValue* value);
    void SetInLocalScope(const OvStringC* name, KelValue* value);
    bool ExistsInLocalScope(const OvStringC* name) const;

    // The root animation of the clip the function was defined in; its
    // members are the movie's own variables.
    KelCIH* mpParentAnim = nullptr;

    static int32_t snRegisterBlockSize;
    static KelValue** spRegBlockBase;
    static KelValue** spRegBlockCurrentFrameBase;
    // One above the highest register stored since the frame began.
    static int32_t snRegBlockCurrentFrameCount;

private:
    static bool IsInBlock(int i);
};
