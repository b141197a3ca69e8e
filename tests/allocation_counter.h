// Counts the test program's heap allocations through operator new, so a test can check that a
// stretch of code allocates nothing. Counting only; it does not track sizes or frees.
#pragma once

namespace test {

// Allocations made through operator new (all forms) since the program started.
long AllocationCount();

}  // namespace test
