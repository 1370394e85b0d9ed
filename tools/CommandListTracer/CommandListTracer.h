// The command-list tracer: walks a list as an executor does (jumps followed,
// called lists entered on a return stack of ten, the walk ended by the
// outermost end or an opcode past the last) and writes one line per command
// with its payload decoded. No address is written, so traces of equal lists
// compare equal; commands of a called list are indented by its depth.
#pragma once

#include <string>
#include <vector>

class EDL;

std::vector<std::string> TraceCommandLines(const EDL* list);
// The lines, each ended by a newline.
std::string TraceCommandList(const EDL* list);
