/*
 * Builds the key in a local string, so a refused path leaves the caller's key untouched.
 */
#include "platform/dvd/DVDPath.h"

#include "platform/os/OSHostFolder.h"

#include <utility>

bool DVDMakePathKey(std::string_view path, std::string& key)
{
    std::string made;
    if (!OSHostNormalizePath(path, made)) return false;
    for (char& c : made) c = DVDFoldChar(c);
    key = std::move(made);
    return true;
}
