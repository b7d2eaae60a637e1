// A block a test allocates only to be counted or measured, which nothing
// reads: an optimising build may remove an allocation whose pointer never
// escapes, and with it the fault or the memory the test stands on.
#pragma once

// Tells the compiler that P, and the memory it points to, are used.
inline void KeepAllocation(const void* P) { asm volatile("" : : "r"(P) : "memory"); }
