// Language and XObjLang: an object type's tree language. Its editor services
// (names of tree types and primitives, node texts) answer with nothing here;
// the one working service is the decoder of the behaviour-constant operands
// that name a constants table and a value in it.
#pragma once

#include "target/game/simulator/qdata/iResFile.h"

#include <cstdint>

class Behavior;
class BehaviorNode;
class ObjSelector;
class StringBuffer;

class Language {
public:
    virtual ~Language() = default;
    virtual void GetTreeTypeName(int32_t type, StringBuffer& out) = 0;
    virtual void GetNodeText(Behavior* behavior, int16_t treeID, const BehaviorNode* node, StringBuffer& out) = 0;
    virtual void GetPrimName(int16_t prim, StringBuffer& out) = 0;
    virtual int32_t CountPrimitives() = 0;
    virtual bool IsSingleExit(const BehaviorNode*) { return false; }
    virtual iResFile::Swizzler GetSwizzler() { return nullptr; }
};

class XObjLang : public Language {
public:
    explicit XObjLang(ObjSelector* selector) : fLangSelector(selector) {}

    void GetTreeTypeName(int32_t, StringBuffer&) override {}
    void GetNodeText(Behavior*, int16_t, const BehaviorNode*, StringBuffer&) override {}
    void GetPrimName(int16_t, StringBuffer&) override {}
    int32_t CountPrimitives() override { return 0; }

    ObjSelector* GetSelector() const { return fLangSelector; }

    // Decodes a behaviour-constant operand: bits 0..6 the value's index,
    // 7..12 the table within its scope, 13..15 the scope (0 private tables
    // from 4096, 1 semi-global from 8192, 2 global from 256). False for the
    // scopes 3..7, every negative code among them.
    static bool GetConstantsID(int16_t code, int16_t& resID, int16_t& index);

private:
    ObjSelector* fLangSelector;
};
