// Sanitizer builds hold freed heap and pool blocks back, poisoned, before they
// are really freed, so that a use after free finds poison rather than a block
// already handed out again. A small ring of the most recent frees.
#pragma once

namespace Ov::Allocator {

// Takes p into quarantine and returns the block that leaves it to be freed
// now (null while the ring is filling).
void* QuarantineBlock(void* p);
// One quarantined block to free now, or null when none is left.
void* ReleaseQuarantinedBlock();
// Drops every quarantined block unfreed, after the window was laid out afresh.
void ForgetQuarantineForTest();

}  // namespace Ov::Allocator
