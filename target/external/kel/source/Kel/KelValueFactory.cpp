/*
 * Lets the host create script strings without seeing the KelString class.
 */
#include "target/external/kel/source/Kel/KelValueFactory.h"

#include "target/external/kel/source/Kel/string/KelString.h"

KelString* KelValueFactory::CreateString(const char* text)
{
    return KelString::Create(text);
}
