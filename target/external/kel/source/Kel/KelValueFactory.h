// The host's way to make script values.
#pragma once

class KelString;

class KelValueFactory {
public:
    // A new string value holding a copy of text (count 0, queued for release).
    static KelString* CreateString(const char* text);
};
