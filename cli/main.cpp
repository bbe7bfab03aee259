#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "cli/commands.h"

int main(int argc, char** argv) {
  int status = RunKirumsg(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout, std::cerr);
  // The output is only written when it reaches the file: a full disk or a
  // closed pipe shows at the flush, and is a failure like any other.
  errno = 0;
  std::cout.flush();
  if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::cerr << "kirumsg: cannot write standard output" << (errno != 0 ? ": " : "")
              << (errno != 0 ? std::strerror(errno) : "") << '\n';
    if (status == kExitOk) status = kExitFailure;
  }
  return status;
}
