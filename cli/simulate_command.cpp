/*
 * Plays a monitor for one request: it loads the monitor's state, lets the request change it, saves
 * it and writes out the reply. The command line is checked in full before a file is touched, and
 * state and request are both read before either is acted on. The state is saved ahead of the
 * reply, so when saving fails no reply is written.
 */
#include <sys/stat.h>

#include <cerrno>
#include <sstream>

#include "cli/commands.h"
#include "cli/description_json.h"
#include "cli/gb_text.h"
#include "cli/input_file.h"
#include "cli/monitor_simulator.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/reply_message.h"

namespace {

const char kSimulateHelp[] =
    "Usage: kirumsg simulate --state FILE [--display-id ID] [-o FILE] REQUEST\n"
    "\n"
    "Answers a request body, as a client reads it through Body (\"-\" reads\n"
    "standard input), as a monitor would, and writes the reply message (the\n"
    "20-byte header and the GB2312 body) to standard output.\n"
    "\n"
    "The monitor applies the request's SetSplit and FullScreen to its state, then\n"
    "answers QueryScreen with its windows and System with its figures; commands\n"
    "for another DisplayID are passed over, with a note on standard error. A\n"
    "request that is no well-formed \"Message\" document is answered with status\n"
    "word 1 and an empty \"Message\", and standard error says why.\n"
    "\n"
    "  --state FILE       the monitor's state, a reply description in JSON (see\n"
    "                     make-reply --help) holding all 16 windows; made with\n"
    "                     defaults when missing, and written back after each request\n"
    "  --display-id ID    the monitor's identifier (default 1001)\n"
    "  -o, --output FILE  write the reply to FILE instead of standard output\n"
    "  -h, --help         print this help\n"
    "\n"
    "Exit status: 0 request answered; 1 the request was no \"Message\" document\n"
    "(it is still answered), the state file is not a valid description, or a\n"
    "file could not be read or written; 2 bad usage.\n";

constexpr size_t kRequestLimit = 16u << 20;
constexpr size_t kStateLimit = 64u << 20;

// Only ENOENT counts as missing. After any other failure, such as a directory that may not be
// searched, the file is taken to exist, so that reading it reports the trouble instead of a
// default state taking its place.
bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 || errno != ENOENT;
}

// The state in the file, the default one when there is no file; or why it cannot be read.
std::string LoadState(const std::string& path, TReplyDescription* state) {
  // A missing state file is no error; it comes into being when the state is saved after the
  // request.
  if (!Exists(path)) {
    *state = DefaultMonitorState();
    return "";
  }
  std::istringstream unused;  // the caller has made sure that `path` is no "-"
  const TInputFile input = ReadInputFile(path, unused, kStateLimit);
  if (input.TooLarge) return "larger than " + std::to_string(kStateLimit) + " bytes";
  if (!input.Problem.empty()) return input.Problem;
  TDescriptionRead read = ReadDescriptionJson(std::string(input.Bytes.begin(), input.Bytes.end()));
  // A fixed body would replace the windows and figures that requests are meant to change, so it is
  // refused. An earlier problem is kept.
  if (read.Problem.empty() && read.Description.Body) read.Problem = "a monitor's state holds no \"body\"";
  *state = std::move(read.Description);
  // When a problem is returned here, *state has already been overwritten, so the caller must not
  // go on with it.
  return read.Problem;
}

}  // namespace

int RunSimulate(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  const TParsedArgs parsed = ParseArgs(
      args, {{"state", 0, true}, {"display-id", 0, true}, {"output", 'o', true}, {"help", 'h', false}});
  // Help is given only when the whole line parses; a wrong option beside it still ends in a usage
  // error.
  if (parsed.Has("help") && parsed.Error.empty()) {
    out << kSimulateHelp;
    return kExitOk;
  }
  // The first problem found is the one reported. Each check runs only while there is none, so
  // at("state") below is reached only when the option was given.
  std::string problem = parsed.Error;
  if (problem.empty() && !parsed.Has("state")) problem = "--state is required";
  if (problem.empty() && parsed.Options.at("state") == "-") problem = "--state needs a file, which is written back";
  if (problem.empty() && parsed.Operands.size() != 1)
    problem = parsed.Operands.empty() ? "no request given" : "one request at a time";
  std::string displayId = "1001";
  std::string refused;
  if (problem.empty() && parsed.Has("display-id")) {
    // The conversion has to be exact: an identifier with a character replaced by '?' would be a
    // different one. `refused` receives what could not be converted, for the message.
    const std::optional<std::string> gb = Utf8ToGbExact(parsed.Options.at("display-id"), &refused);
    if (gb) {
      displayId = *gb;
    } else {
      problem = "--display-id: \"" + refused + "\" has no code in code page 936 (GB2312)";
    }
  }
  if (!problem.empty()) {
    err << "kirumsg simulate: " << problem << "\nTry 'kirumsg simulate --help'.\n";
    return kExitUsage;
  }

  const std::string& statePath = parsed.Options.at("state");
  TReplyDescription state;
  problem = LoadState(statePath, &state);
  if (!problem.empty()) {
    err << "kirumsg simulate: state " << statePath << ": " << problem << '\n';
    return kExitFailure;
  }
  const std::string& requestPath = parsed.Operands[0];
  const TInputFile request = ReadInputFile(requestPath, in, kRequestLimit);
  problem = request.TooLarge ? "larger than " + std::to_string(kRequestLimit) + " bytes" : request.Problem;
  if (!problem.empty()) {
    err << "kirumsg simulate: " << requestPath << ": " << problem << '\n';
    return kExitFailure;
  }

  // The request's changes land in `state`, which is why it is saved after this call.
  const TMonitorAnswer answer =
      AnswerRequest(std::string(request.Bytes.begin(), request.Bytes.end()), displayId, state);
  int status = kExitOk;
  for (const std::string& note : answer.Notes) err << "kirumsg simulate: " << requestPath << ": " << GbToUtf8(note) << '\n';
  // A malformed request is still answered below, but the state file is left as it was and the
  // command ends with a failure status.
  if (!answer.Problem.empty()) {
    err << "kirumsg simulate: " << requestPath << ": not a well-formed \"Message\" document: "
        << GbToUtf8(answer.Problem) << "; answered with status word " << kStatusBadRequest << '\n';
    status = kExitFailure;
  } else if (const std::string stateProblem =
                 ReplaceFile(statePath, DescriptionToJson(state).dump(2) + "\n");
             !stateProblem.empty()) {
    err << "kirumsg simulate: state " << statePath << ": " << stateProblem << '\n';
    return kExitFailure;
  }

  // After a well-formed request the new state is on disk by now, and a failure to write the reply
  // does not undo it.
  const std::vector<uint8_t> reply = BuildReplyMessage(answer.Reply);
  problem = WriteToOutput(parsed.Find("output"), out,
                          std::string(reply.begin(), reply.end()));
  if (!problem.empty()) {
    err << "kirumsg simulate: " << problem << '\n';
    return kExitFailure;
  }
  return status;
}
