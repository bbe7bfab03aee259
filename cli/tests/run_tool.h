#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"

// One run of the tool with its standard output and error captured.
struct TToolRun {
  int Status;
  std::string Out;
  std::string Err;
};

inline TToolRun RunTool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunKirumsg(args, out, err);
  return {status, out.str(), err.str()};
}
