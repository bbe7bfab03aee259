#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// A property every input must keep. A violation stops the run with a message,
// and libFuzzer saves the input that caused it.
inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "property violated: %s\n", what);
  std::abort();
}

// The XML table checker's verdict must be empty.
inline void RequireSound(const std::string& problem, const char* after) {
  if (problem.empty()) return;
  std::fprintf(stderr, "element table unsound after %s: %s\n", after, problem.c_str());
  std::abort();
}
