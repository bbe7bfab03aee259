#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"

// One run of the tool with its standard output and error captured; `input`
// is its standard input.
struct TToolRun {
  int Status;
  std::string Out;
  std::string Err;
};

inline TToolRun RunTool(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = RunKirumsg(args, in, out, err);
  return {status, out.str(), err.str()};
}
