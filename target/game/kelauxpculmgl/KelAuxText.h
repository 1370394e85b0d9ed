// The movie host's host-variable and text slots in their least form: a
// movie's "<name>_ready" ends the host's wait for it and every other
// variable set is dropped; a read answers the variable's own name. Text
// fields get no text record, so they draw nothing.
#pragma once

#include "target/external/kel/include/kel/KelUserFunctions.h"

class KelValue;
struct KelAllocateStringParameters;

void setExternVariable(char* name, char* value);
KelValue* getExternVariable(char* name);
void* allocateString(KelAllocateStringParameters* parameters);
void deallocateString(void* text, unsigned int flags);
void drawStringUlm(void* text, KelMaskRenderOperation mask);
void customControlRender(char*, char*, void*, char*);
