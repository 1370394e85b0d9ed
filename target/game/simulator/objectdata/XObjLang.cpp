/*
 * Decodes a packed behaviour-constant operand into a table id and a value index.
 */
#include "target/game/simulator/objectdata/XObjLang.h"

#include <iterator>

bool XObjLang::GetConstantsID(int16_t code, int16_t& resID, int16_t& index)
{
    static constexpr int16_t kScopeBase[] = {4096, 8192, 256};
    const uint16_t bits = uint16_t(code);
    const uint32_t scope = bits >> 13;
    if (scope >= std::size(kScopeBase)) return false;
    // 0x2085 has scope 1, table bits 1 and index 5, giving 8193 and 5.
    resID = int16_t(kScopeBase[scope] + ((bits >> 7) & 0x3F));
    index = int16_t(bits & 0x7F);
    return true;
}
