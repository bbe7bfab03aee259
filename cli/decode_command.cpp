#include <utility>

#include "cli/commands.h"
#include "cli/error_text.h"
#include "cli/options.h"
#include "cli/reply_file.h"
#include "cli/reply_format.h"

namespace {

const char kDecodeHelp[] =
    "Usage: kirumsg decode [--json] [--raw] FILE...\n"
    "\n"
    "Reads captured reply messages (the 20-byte little-endian header, then the\n"
    "body) and prints what a client reads after writing each one's address to\n"
    "Result: Error with its meaning, RetScreenCount, RetFullScreenNo, one row per\n"
    "window (RetScreenBookmark 0 to RetScreenCount - 1: camera naming, status code\n"
    "and text, video state) and the system figures.\n"
    "\n"
    "  --json  print a JSON array with one object per file\n"
    "  --raw   leave the texts in code page 936, as the message holds them;\n"
    "          without it they are converted to UTF-8\n"
    "  --help  print this help\n"
    "\n"
    "Exit status: 0 every file decoded and its reply accepted; 1 a file could not\n"
    "be read, does not agree with its header, or was refused by the message\n"
    "(what a client reads is still printed); 2 bad usage.\n";

}  // namespace

int RunDecode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const TParsedArgs parsed = ParseArgs(args, {{"json", false}, {"raw", false}, {"help", false}});
  if (parsed.Has("help") && parsed.Error.empty()) {
    out << kDecodeHelp;
    return kExitOk;
  }
  std::string problem = parsed.Error;
  if (problem.empty() && parsed.Operands.empty()) problem = "no reply file given";
  if (!problem.empty()) {
    err << "kirumsg decode: " << problem << "\nTry 'kirumsg decode --help'.\n";
    return kExitUsage;
  }
  const bool json = parsed.Has("json");
  const bool raw = parsed.Has("raw");

  int status = kExitOk;
  std::vector<TDecodedFile> decoded;
  bool first = true;
  for (const std::string& path : parsed.Operands) {
    const TReplyFile file = ReadReplyFile(path);
    if (!file.Problem.empty()) {
      err << "kirumsg decode: " << path << ": " << file.Problem << '\n';
      status = kExitFailure;
      continue;
    }
    TDecodedFile one{path, DecodeReply(file.Bytes)};
    const TErrorText error = DescribeError(one.Reply.Error);
    if (error.Refused) {
      err << "kirumsg decode: " << path << ": " << error.Meaning << '\n';
      status = kExitFailure;
    }
    if (!raw) one.Reply = ReplyToUtf8(std::move(one.Reply));
    if (json) {
      decoded.push_back(std::move(one));
    } else {
      if (!first) out << '\n';
      first = false;
      WriteReplyText(out, one, raw);
    }
  }
  if (json) WriteReplyJson(out, decoded);
  return status;
}
