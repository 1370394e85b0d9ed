// IFFBehResFile: the resource container specialised for behaviour data. It
// keeps the tree types ("BHAV", "TREE", "POSI", "TPRP") that the plain
// container drops, and when its own path is missing it falls back to the
// ".xml" companion beside it. A writable companion is then packed into a
// behaviour file of its own: only the tree blocks, back to back after the
// header, with no free space and no map, written under the path asked for,
// which is what stays open. The companion itself is never written.
#pragma once

#include "target/game/simulator/core/IFFResFile2.h"

class IFFBehResFile : public IFFResFile2 {
public:
    int32_t Open(const char* name) override;
    using iResFile::Open;

private:
    // Replaces the open file's bytes with its tree blocks alone, written under
    // path, and opens path.
    int32_t RefreshBufferWithBehavior(const char* path);
};
