#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Command-line options of the form --name, --name VALUE and --name=VALUE;
// "--" ends the options, and everything else is an operand.
struct TOptionRule {
  const char* Name;  // without the leading "--"
  bool TakesValue;
};

struct TParsedArgs {
  std::map<std::string, std::string> Options;  // a flag maps to ""; a repeated option keeps its last value
  std::vector<std::string> Operands;
  std::string Error;  // why the arguments were refused; empty when they were not

  bool Has(const std::string& name) const { return Options.count(name) != 0; }
};

TParsedArgs ParseArgs(const std::vector<std::string>& args, const std::vector<TOptionRule>& rules);

// A whole decimal text with an optional sign, in the range of int32_t.
bool ParseInt32(const std::string& text, int32_t* value);
