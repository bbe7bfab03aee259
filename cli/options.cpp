#include "cli/options.h"

#include <getopt.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace {

// getopt_long reports a long option by its rule's index plus this, so that
// it never collides with a short letter.
constexpr int kLongBase = 256;

std::string Spelled(const TOptionRule& rule, int reported) {
  return reported >= kLongBase ? std::string("--") + rule.Name : std::string("-") + rule.Short;
}

// Why getopt_long stopped at `arg`, an option it did not take.
std::string Refusal(const std::string& arg, int optopt, const std::vector<TOptionRule>& rules) {
  if (optopt >= kLongBase) return "option " + Spelled(rules[optopt - kLongBase], optopt) + " takes no value";
  if (optopt != 0) return std::string("unknown option -") + static_cast<char>(optopt);
  const std::string name = arg.substr(2, arg.find('=') - 2);
  size_t matches = 0;
  for (const TOptionRule& rule : rules) matches += std::string(rule.Name).compare(0, name.size(), name) == 0;
  return (matches > 1 ? "ambiguous option --" : "unknown option --") + name;
}

}  // namespace

TParsedArgs ParseArgs(const std::vector<std::string>& args, const std::vector<TOptionRule>& rules) {
  std::string shorts = ":";  // leading ':' tells a missing value from an unknown option
  std::vector<option> longs;
  for (size_t i = 0; i < rules.size(); ++i) {
    const int hasArg = rules[i].TakesValue ? required_argument : no_argument;
    longs.push_back({rules[i].Name, hasArg, nullptr, kLongBase + static_cast<int>(i)});
    if (rules[i].Short != 0) shorts += std::string(1, rules[i].Short) + (rules[i].TakesValue ? ":" : "");
  }
  longs.push_back({nullptr, 0, nullptr, 0});

  // getopt_long permutes argv in place, so it works on copies of the texts.
  std::vector<std::string> texts{"kirumsg"};
  texts.insert(texts.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& t : texts) argv.push_back(t.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(texts.size());

  TParsedArgs parsed;
  optind = 0;  // 0, not 1: glibc starts a whole new scan
  opterr = 0;
  for (int c; (c = getopt_long(argc, argv.data(), shorts.c_str(), longs.data(), nullptr)) != -1;) {
    const TOptionRule* rule = nullptr;
    for (size_t i = 0; i < rules.size(); ++i)
      if (c == kLongBase + static_cast<int>(i) || (c == rules[i].Short && c != 0)) rule = &rules[i];
    if (c == '?') {
      parsed.Error = Refusal(argv[optind - 1], optopt, rules);
      return parsed;
    }
    if (c == ':') {
      for (size_t i = 0; i < rules.size(); ++i)
        if (optopt == kLongBase + static_cast<int>(i) || optopt == rules[i].Short)
          parsed.Error = "option " + Spelled(rules[i], optopt) + " needs a value";
      return parsed;
    }
    parsed.Options[rule->Name] = optarg != nullptr ? optarg : "";
  }
  parsed.Operands.assign(argv.begin() + optind, argv.end() - 1);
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
