#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Command-line options as getopt_long takes them: --name, --name VALUE,
// --name=VALUE, a unique prefix of a name, and -x, -x VALUE, -xVALUE for the
// rules with a short letter. Options and operands may be mixed; "--" ends the
// options, and "-" is an operand (standard input).
struct TOptionRule {
  const char* Name;  // without the leading "--"
  char Short;        // 0 when the option has no short form
  bool TakesValue;
};

struct TParsedArgs {
  std::map<std::string, std::string> Options;  // by long name; a flag maps to ""; a repeated option keeps its last value
  std::vector<std::string> Operands;
  std::string Error;  // why the arguments were refused; empty when they were not

  bool Has(const std::string& name) const { return Options.count(name) != 0; }
  // The option's value, or null when it was not given.
  const std::string* Find(const std::string& name) const {
    const auto it = Options.find(name);
    return it == Options.end() ? nullptr : &it->second;
  }
};

TParsedArgs ParseArgs(const std::vector<std::string>& args, const std::vector<TOptionRule>& rules);

// A whole decimal text with an optional sign, in the range of int32_t.
bool ParseInt32(const std::string& text, int32_t* value);
