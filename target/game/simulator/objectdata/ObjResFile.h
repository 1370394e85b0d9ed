// ObjResFile: the standard ".spf"/".xml" pair opened as an object file; the
// object folder hears of each one opened and of each one going away.
#pragma once

#include "target/game/simulator/core/ChainResFile.h"

class ObjResFile : public StdResFile {
public:
    static constexpr int32_t kClassID = 12;

    ObjResFile() = default;
    ~ObjResFile() override;

    iResFile* _dyncastimpl(int32_t id) override;
    int32_t Open(const char* name) override;
    using iResFile::Open;
};
