// Fingerprints of byte blocks (model_hash_eval.cpp): lookup3 hashes read in
// little-endian order and the library's seeded 32- and 64-bit wrappers.
#pragma once

#include <cstddef>
#include <cstdint>

uint32_t hashlittle(const void *key, size_t length, uint32_t initval);
// Updates *pc (primary) and *pb (secondary) in place.
void hashlittle2(const void *key, size_t length, uint32_t *pc, uint32_t *pb);

// hashlittle with seed 1031.
uint32_t vqi_hash32(const void *key, size_t length);
// hashlittle2 with seeds 1031 and 19: secondary in the high 32 bits.
uint64_t vqi_hash64(const void *key, size_t length);
// Chains blocks: updates the two values in place (a null block leaves them)
// and forms the 64-bit value from them.
uint64_t vqi_hash64_u(const void *key, size_t length, uint32_t *pc, uint32_t *pb);
