#include <exception>

#include "cli/commands.h"

namespace {

const char kUsage[] =
    "Usage: kirumsg compose --naming NAMING [options]   write a request body\n"
    "       kirumsg decode [--json] [--raw] FILE...     show what a client reads from replies\n"
    "       kirumsg COMMAND --help                      help for one command\n";

}  // namespace

int RunKirumsg(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << kUsage;
    return kExitUsage;
  }
  const std::string& command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  try {
    if (command == "compose") return RunCompose(rest, out, err);
    if (command == "decode") return RunDecode(rest, out, err);
  } catch (const std::exception& e) {
    err << "kirumsg " << command << ": " << e.what() << '\n';
    return kExitFailure;
  }
  if (command == "--help" || command == "help") {
    out << kUsage;
    return kExitOk;
  }
  err << "kirumsg: unknown command \"" << command << "\"\n" << kUsage;
  return kExitUsage;
}
