#include "cli/options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>

TParsedArgs ParseArgs(const std::vector<std::string>& args, const std::vector<TOptionRule>& rules) {
  TParsedArgs parsed;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      parsed.Operands.insert(parsed.Operands.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    }
    if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
      parsed.Operands.push_back(arg);
      continue;
    }
    const size_t eq = arg.find('=');
    const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    const TOptionRule* rule = nullptr;
    for (const TOptionRule& s : rules)
      if (name == s.Name) rule = &s;
    if (rule == nullptr) {
      parsed.Error = "unknown option --" + name;
      return parsed;
    }
    if (!rule->TakesValue) {
      if (eq != std::string::npos) {
        parsed.Error = "option --" + name + " takes no value";
        return parsed;
      }
      parsed.Options[name];
    } else if (eq != std::string::npos) {
      parsed.Options[name] = arg.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      parsed.Options[name] = args[++i];
    } else {
      parsed.Error = "option --" + name + " needs a value";
      return parsed;
    }
  }
  return parsed;
}

bool ParseInt32(const std::string& text, int32_t* value) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < std::numeric_limits<int32_t>::min() ||
      v > std::numeric_limits<int32_t>::max())
    return false;
  *value = static_cast<int32_t>(v);
  return true;
}
