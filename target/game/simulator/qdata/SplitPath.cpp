/*
 * Cuts a path into directory, name and extension with one shared scan, Parts, whose offsets the
 * three public functions use to append slices to the caller's buffers. Each function empties its
 * outputs before it tests the path, so a null path leaves them empty.
 */
#include "target/game/simulator/qdata/SplitPath.h"

#include "target/game/simulator/utility/StringBuffer.h"

#include <cstring>

namespace {

struct PathParts {
    int nameAt;  // just past the last separator, 0 without one
    int extAt;   // the extension's dot, the path's length without one
    int length;
};

PathParts Parts(const char* path)
{
    PathParts parts{0, 0, path ? static_cast<int>(std::strlen(path)) : 0};
    for (int i = 0; i < parts.length; ++i) {
        if (path[i] == '\\' || path[i] == '/') parts.nameAt = i + 1;
    }
    parts.extAt = parts.length;
    // Scans back only as far as nameAt, so a directory's dot is not taken: in a.b/c nameAt is 4,
    // no dot is found and extAt stays 5, the length.
    for (int i = parts.length - 1; i >= parts.nameAt; --i) {
        if (path[i] == '.') {
            parts.extAt = i;
            break;
        }
    }
    return parts;
}

}  // namespace

void SplitPath(const char* path, StringBuffer& dir, StringBuffer& name, StringBuffer& ext)
{
    const PathParts parts = Parts(path);
    dir.erase();
    name.erase();
    ext.erase();
    if (!path) return;
    dir.append(path, parts.nameAt);
    name.append(path + parts.nameAt, parts.extAt - parts.nameAt);
    ext.append(path + parts.extAt);
}

void ExtractFileName(const char* path, StringBuffer& out)
{
    out.erase();
    if (path) out.append(path + Parts(path).nameAt);
}

void ExtractExtension(const char* path, StringBuffer& base, StringBuffer& ext)
{
    const PathParts parts = Parts(path);
    base.erase();
    ext.erase();
    if (!path) return;
    base.append(path, parts.extAt);
    ext.append(path + parts.extAt);
}
