// Simulated allocation failures of the built-in LU back end: when positive,
// the n-th following allocation fails (1 = the next one). The counter lives
// in the test program only; the library asks it through a hook that exists
// in test builds alone.
#pragma once

extern int clu_test_fail_alloc;
