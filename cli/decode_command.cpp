/*
 * Decodes reply files one after another and prints each as text, as a picture or as an entry of
 * one JSON array. Each file is read, decoded, optionally converted to UTF-8 and then handed to the
 * writer for the chosen form. A file that fails marks the exit status but does not stop the
 * others. JSON entries are collected until the loop ends, while the other forms are written at
 * once.
 */
#include <sstream>
#include <utility>

#include "cli/commands.h"
#include "cli/error_text.h"
#include "cli/gb_text.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/reply_file.h"
#include "cli/reply_format.h"
#include "cli/reply_message.h"
#include "cli/wall_svg.h"

namespace {

const char kDecodeHelp[] =
    "Usage: kirumsg decode [--json | --raw] FILE...\n"
    "       kirumsg decode --svg [-o FILE] FILE\n"
    "\n"
    "Reads captured reply messages (the 20-byte little-endian header, then the\n"
    "body; \"-\" reads standard input) and prints what a client reads after\n"
    "writing each one's address to Result: Error with its meaning, RetScreenCount,\n"
    "RetFullScreenNo, one row per window (RetScreenBookmark 0 to RetScreenCount - 1:\n"
    "camera naming, status code and text, video state) and the system figures.\n"
    "\n"
    "  --json      print a JSON array with one object per file, also for the files\n"
    "              that could not be decoded; the object of a decoded reply is a\n"
    "              description from which make-reply writes the same reply\n"
    "  --raw       leave the texts in code page 936, as the message holds them;\n"
    "              without it they are converted to UTF-8 (not with --json)\n"
    "  --svg       draw the wall of one reply instead: a standalone SVG picture\n"
    "              (UTF-8) of its windows in their layout and status colours,\n"
    "              or an empty wall that says why there are none\n"
    "  -o, --output FILE\n"
    "              with --svg: write the picture to FILE, not standard output\n"
    "  -h, --help  print this help\n"
    "\n"
    "Exit status: 0 every file decoded and its reply accepted; 1 a file could not\n"
    "be read, does not agree with its header, or was refused by the message\n"
    "(what a client reads is still printed), or the output could not be written;\n"
    "2 bad usage.\n";

// The wall of a reply to standard output or to the --output file; false
// when the file could not be written, which has been said.
bool WritePicture(const TParsedArgs& parsed, const TDecodedReply& reply, std::ostream& out, std::ostream& err) {
  // The picture is completed in memory before the output is touched, so writing begins only once
  // the drawing is done.
  std::ostringstream picture;
  WriteWallSvg(picture, reply);
  const std::string problem =
      WriteToOutput(parsed.Find("output"), out, picture.str());
  // An empty problem text stands for success, here and in the return value.
  if (!problem.empty()) err << "kirumsg decode: " << problem << '\n';
  return problem.empty();
}

}  // namespace

int RunDecode(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  const TParsedArgs parsed = ParseArgs(
      args, {{"json", 0, false}, {"raw", 0, false}, {"svg", 0, false}, {"output", 'o', true}, {"help", 'h', false}});
  if (parsed.Has("help") && parsed.Error.empty()) {
    out << kDecodeHelp;
    return kExitOk;
  }
  const bool json = parsed.Has("json");
  const bool raw = parsed.Has("raw");
  const bool svg = parsed.Has("svg");
  // The tests run in this order and stop at the first problem: "--json --raw --svg" with a file is
  // answered with the clash of --raw and --json, not with the one about --svg.
  std::string problem = parsed.Error;
  if (problem.empty() && parsed.Operands.empty()) problem = "no reply file given";
  if (problem.empty() && json && raw) problem = "--raw cannot be combined with --json, whose texts are UTF-8";
  if (problem.empty() && svg && (json || raw)) problem = "--svg draws one reply, without --json or --raw";
  if (problem.empty() && svg && parsed.Operands.size() != 1) problem = "--svg draws one reply file at a time";
  if (problem.empty() && !svg && parsed.Has("output")) problem = "--output goes with --svg";
  if (!problem.empty()) {
    err << "kirumsg decode: " << problem << "\nTry 'kirumsg decode --help'.\n";
    return kExitUsage;
  }

  // The status only ever moves from success to failure, so a good file after a bad one cannot hide
  // the failure.
  int status = kExitOk;
  std::vector<TDecodedFile> decoded;
  bool printed = false;
  for (const std::string& path : parsed.Operands) {
    TReplyFile file = ReadReplyFile(path, in);
    // The problem text is moved out of the file record here, so the code below must test
    // one.Problem and not file.Problem. The bytes stay where they are and are decoded from there.
    TDecodedFile one{path, std::move(file.Problem), {}, {}};
    if (!one.Problem.empty()) {
      // The loop goes on after an unreadable file; with --json its entry, holding the problem, is
      // still added to the array.
      err << "kirumsg decode: " << path << ": " << one.Problem << '\n';
      status = kExitFailure;
    } else {
      one.Reply = DecodeReply(file.Bytes);
      // The JSON entry is a description of the reply: where its values would
      // make another body, the body itself goes with them.
      if (json) {
        // This has to come before the conversion below, because it sets the reply's values against
        // the original bytes while its texts are still in code page 936.
        one.Body = BodyNotRebuilt(file.Bytes, one.Reply);
        // No body is stored when the values suffice to rebuild it; an absent one must stay absent
        // here.
        if (one.Body) one.Body = GbToUtf8(*one.Body);
      }
      // The usage check has ruled out --raw together with --json, so the texts of JSON entries are
      // always converted.
      if (!raw) one.Reply = ReplyToUtf8(std::move(one.Reply));
      const TErrorText error = DescribeError(one.Reply.Error);
      // A refusal sets the status and explains itself on the error stream, but does not skip the
      // output below: the values a client would read are still printed or drawn.
      if (error.Refused) {
        err << "kirumsg decode: " << path << ": " << error.Meaning;
        if (!one.Reply.Why.empty()) err << ": " << one.Reply.Why;
        err << '\n';
        status = kExitFailure;
      }
    }
    if (json) {
      decoded.push_back(std::move(one));
    } else if (svg && one.Problem.empty()) {
      if (!WritePicture(parsed, one.Reply, out, err)) status = kExitFailure;
    } else if (one.Problem.empty()) {
      // The blank line goes between replies only. An unreadable file prints nothing here and so
      // leaves no gap: with the first of three files unreadable, there is one blank line, between
      // the second and the third.
      if (printed) out << '\n';
      printed = true;
      WriteReplyText(out, one, raw);
    }
  }
  // Writing after the loop gives a single array for all files, in the order of the arguments.
  if (json) WriteReplyJson(out, decoded);
  return status;
}
