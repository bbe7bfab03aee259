/*
 * Runs the command named by the first argument and turns its outcome into an exit status. Help and
 * version requests are answered before the command table is searched. The chosen command gets the
 * remaining arguments and the caller's streams, so nothing here touches the global ones.
 */
#include <exception>

#include "cli/commands.h"
#include "tarnik_version.h"

namespace {

const char kUsage[] =
    "Usage: kirumsg compose --naming NAMING [options]   write a request body\n"
    "       kirumsg decode [--json | --raw] FILE...     show what a client reads from replies\n"
    "       kirumsg decode --svg [-o FILE] FILE         draw the wall of one reply as SVG\n"
    "       kirumsg make-reply [-o FILE] DESCRIPTION    write a reply from a JSON description\n"
    "       kirumsg simulate --state FILE REQUEST       answer a request as a monitor would\n"
    "       kirumsg COMMAND --help                      help for one command\n"
    "       kirumsg --version                           print the version\n";

using TCommand = int (*)(const std::vector<std::string>&, std::istream&, std::ostream&, std::ostream&);

// The dispatch loop finds commands only here; the usage text above is separate and needs its own
// line for a new one.
const struct {
  const char* Name;
  TCommand Run;
} kCommands[] = {
    {"compose", RunCompose},
    {"decode", RunDecode},
    {"make-reply", RunMakeReply},
    {"simulate", RunSimulate},
};

}  // namespace

int RunKirumsg(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  // Usage that was not asked for goes to err with a usage status; asked for, it goes to out as a
  // success.
  if (args.empty()) {
    err << kUsage;
    return kExitUsage;
  }
  const std::string& command = args[0];
  if (command == "-h" || command == "--help" || command == "help") {
    out << kUsage;
    return kExitOk;
  }
  if (command == "--version") {
    out << "kirumsg (tarnik) " << kTarnikVersion << '\n';
    return kExitOk;
  }
  for (const auto& c : kCommands) {
    if (command != c.Name) continue;
    try {
      return c.Run(std::vector<std::string>(args.begin() + 1, args.end()), in, out, err);
    } catch (const std::exception& e) {
      // Exceptions derived from std::exception end here, such as the one for a missing iconv
      // conversion.
      err << "kirumsg " << command << ": " << e.what() << '\n';
      return kExitFailure;
    }
  }
  // An empty command is fine here: command[0] is then the terminating 0, and it is reported as
  // unknown.
  err << "kirumsg: " << (command[0] == '-' ? "unknown option " : "unknown command ") << '"' << command << "\"\n"
      << kUsage;
  return kExitUsage;
}
