// The allocation-failure counter of the tests and the hook the LU back end's
// allocator asks (see fault_injection.h).
#include "fault_injection.h"

int clu_test_fail_alloc = 0;

extern "C" int vqi_test_alloc_fails() { return clu_test_fail_alloc > 0 && --clu_test_fail_alloc == 0; }
