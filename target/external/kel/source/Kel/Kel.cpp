#include "target/external/kel/include/kel/Kel.h"

namespace {

int32_t nSwfVersion = 0;

}  // namespace

void KelSetSwfVersion(int32_t version)
{
    nSwfVersion = version;
}

int32_t KelGetSwfVersion()
{
    return nSwfVersion;
}
