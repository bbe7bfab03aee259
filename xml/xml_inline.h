#pragma once

// Forced inlining, named for GCC and Clang only, for the helpers of the hot
// loops and edits whose calls cost more than their work.
#if defined(__GNUC__)
#define XML_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define XML_ALWAYS_INLINE inline
#endif
