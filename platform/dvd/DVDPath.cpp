#include "platform/dvd/DVDPath.h"

#include <utility>

namespace {

constexpr bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Every component is checked, not just a leading one: the index never holds
// "..", and a path that climbs out and back in must not reach a file by a
// spelling the disc does not have.
bool HasParentComponent(std::string_view key)
{
    size_t start = 0;
    while (start <= key.size()) {
        size_t end = key.find('/', start);
        if (end == std::string_view::npos) end = key.size();
        if (key.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

bool DVDMakePathKey(std::string_view path, std::string& key)
{
    size_t first = 0;
    while (first < path.size() && IsSeparator(path[first])) ++first;

    std::string made;
    made.reserve(path.size() - first);
    for (size_t i = first; i < path.size(); ++i) made.push_back(IsSeparator(path[i]) ? '/' : DVDFoldChar(path[i]));
    if (HasParentComponent(made)) return false;
    key = std::move(made);
    return true;
}
