#include "target/game/kelauxpculmgl/KelAuxText.h"

#include "target/external/kel/include/kel/Kel.h"
#include "target/external/kel/source/Kel/KelValueFactory.h"
#include "target/external/kel/source/Kel/string/KelString.h"
#include "target/game/kelauxpculmgl/KelAuxHost.h"

#include <cstring>

namespace {

constexpr char kReadySuffix[] = "_ready";

bool IsReadySignal(const char* name, const char* awaited)
{
    const size_t length = std::strlen(awaited);
    return std::strncmp(name, awaited, length) == 0 && std::strcmp(name + length, kReadySuffix) == 0;
}

}  // namespace

void setExternVariable(char* name, char* /*value*/)
{
    if (!name || !gszFlashInitFile) return;
    if (!IsReadySignal(name, gszFlashInitFile)) return;
    gbFinishedFlashInit = true;
    gszFlashInitFile = nullptr;
    KelFlushInputQueue();
}

KelValue* getExternVariable(char* name)
{
    return KelValueFactory::CreateString(name ? name : "");
}

void* allocateString(KelAllocateStringParameters*)
{
    return nullptr;
}
void deallocateString(void*, unsigned int) {}
void drawStringUlm(void*, KelMaskRenderOperation) {}
void customControlRender(char*, char*, void*, char*) {}
