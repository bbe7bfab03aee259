#pragma once

// Forced inlining, named for GCC and Clang only, for the helpers of the hot
// loops and edits whose calls cost more than their work.
// Its opposite keeps a rarely taken path out of a hot loop's frame.
#if defined(__GNUC__)
#define XML_ALWAYS_INLINE inline __attribute__((always_inline))
#define XML_NEVER_INLINE __attribute__((noinline))
#else
#define XML_ALWAYS_INLINE inline
#define XML_NEVER_INLINE
#endif
