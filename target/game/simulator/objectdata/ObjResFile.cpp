/*
 * Adds object-folder notices to the standard resource file: one after an Open that returns 0, one
 * from the destructor, whether or not an Open succeeded.
 */
#include "target/game/simulator/objectdata/ObjResFile.h"

#include "target/game/simulator/objectdata/ObjectFolder.h"

ObjResFile::~ObjResFile()
{
    ObjectFolder::DeletingResFile(this);
}

iResFile* ObjResFile::_dyncastimpl(int32_t id)
{
    return id == kClassID ? this : StdResFile::_dyncastimpl(id);
}

int32_t ObjResFile::Open(const char* name)
{
    const int32_t result = StdResFile::Open(name);
    if (result == 0) ObjectFolder::CreatingResFile(this);
    return result;
}
