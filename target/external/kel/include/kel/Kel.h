// The movie runtime's interface to its host. The SWF version that script
// semantics follow is set when a movie is linked and read by every rule
// that differs between versions (conversions, operators).
#pragma once

#include <cstdint>

class IKelXmlImpl;
class KelValue;

// 0 until the first movie sets it.
void KelSetSwfVersion(int32_t version);
int32_t KelGetSwfVersion();

// The handle of display level `level` (0..24); null when there is none.
// Until the player's display list joins the runtime, the levels are a
// table that tests fill with KelSetAnimationAtLevelForTest.
KelValue* _KelGetAnimationAtLevel(int level);
void KelSetAnimationAtLevelForTest(int level, KelValue* handle);

// Marks for the collector every value the runtime holds outside the value
// graph: the class registration table and the player's interval timers and
// key listeners (the player's other references join with the player).
void KelRegisterGlobalReferences();

// Whether the background colour went to the host since the last movie
// load, which clears it.
extern uint8_t gbBackgroundColorSet;

// Requests a collection at the end of the next update.
void KelPartialGarbageCollection();

// The XML implementor installed by the host (KelXmlInterfaces.h); null
// until then. A null impl keeps the implementor already installed.
extern IKelXmlImpl* gpKelXmlImpl;
void KelSetXMLImplementor(IKelXmlImpl* impl);
