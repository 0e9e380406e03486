// Allocation failures on demand: the test program replaces the nothrow array new, which the
// viewer allocates its buffers with.
#pragma once

// The n-th nothrow array allocation from now on (1 = the next one) returns null; 0 = none.
void fail_nothrow_array_new(int n);
