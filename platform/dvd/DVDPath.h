// Disc path keys: the one spelling under which the disc index files a path,
// shared by the mount (host file names) and the lookups (program paths), so
// both sides fold and separate alike.
#pragma once

#include <string>
#include <string_view>

// ASCII upper case to lower case; every other byte stays as it is, whatever
// the host's locale says.
constexpr char DVDFoldChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The key of a path: '\' becomes '/', leading separators are dropped and the
// letters folded. False, with no key, for a path with a ".." component.
bool DVDMakePathKey(std::string_view path, std::string& key);
