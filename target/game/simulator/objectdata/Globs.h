// Globs: the simulator's long-lived objects, reached through free accessor
// functions. Only the object folder and the neighbourhood save file live
// here yet; whoever makes one sets its pointer and clears it before deleting
// it.
#pragma once

class ObjectFolder;
class iResFile;

struct Globs {
    static ObjectFolder* pObjectFolder;
    static iResFile* pNghResFile;
};

// The neighbourhood save file, null while none is open.
iResFile* GetNghResFile();
