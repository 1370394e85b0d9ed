// The path helpers of the simulator's file names: a path splits at its last
// '\' or '/' into a directory (kept with its separator) and a file name, and
// the file name at its last '.' into a name and an extension (kept with its
// dot). A dot before the last separator starts no extension.
#pragma once

class StringBuffer;

void SplitPath(const char* path, StringBuffer& dir, StringBuffer& name, StringBuffer& ext);
// The name and extension.
void ExtractFileName(const char* path, StringBuffer& out);
// base: the path without its extension; ext: the extension.
void ExtractExtension(const char* path, StringBuffer& base, StringBuffer& ext);
