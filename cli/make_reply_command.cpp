/*
 * Turns a JSON description into the bytes of a reply message. The arguments are checked first,
 * then the input is read whole, parsed, built into a message and written. One problem string links
 * the stages: the first stage to fill it ends the run with a message on err. Bad usage and later
 * failures give different exit statuses.
 */
#include "cli/commands.h"
#include "cli/description_json.h"
#include "cli/input_file.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/reply_message.h"

namespace {

const char kMakeReplyHelp[] =
    "Usage: kirumsg make-reply [-o FILE] DESCRIPTION\n"
    "\n"
    "Writes the reply message that a monitor would send, the 20-byte header and\n"
    "the GB2312 body, from a JSON description (\"-\" reads standard input). The\n"
    "output of decode --json for one file is such a description.\n"
    "\n"
    "  -o, --output FILE  write the reply to FILE instead of standard output\n"
    "  -h, --help         print this help\n"
    "\n"
    "The description is an object (or an array holding one) with the fields\n"
    "  statusWord      the header's status word (0)\n"
    "  screenCount     \"SplitCount\" (0)      fullScreenNo  \"FullScreenNo\" (-1)\n"
    "  windows         one \"Job\" per entry: window (required), cameraNaming,\n"
    "                  cameraID, status (0), videoState; an entry with\n"
    "                  \"reported\": false writes none\n"
    "  cpuUtilization  \"CPUUsage\" (\"37%\" or \"37\")\n"
    "  memUtilization  \"MemUsage\"            totalMem  \"TotalMem\"\n"
    "  body            the body as it is, in place of the fields above but\n"
    "                  statusWord, for replies that no monitor should send\n"
    "and the fields that decode --json adds (file, error, statusText), which are\n"
    "not used. Texts are UTF-8 and converted to GB2312 (code page 936).\n"
    "\n"
    "Exit status: 0 reply written; 1 the description could not be read or is\n"
    "wrong (the message names the field), or the reply could not be written;\n"
    "2 bad usage.\n";

// A description is text; this is far above any reply it can describe.
constexpr size_t kDescriptionLimit = 64u << 20;

}  // namespace

int RunMakeReply(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  const TParsedArgs parsed = ParseArgs(args, {{"output", 'o', true}, {"help", 'h', false}});
  // Help is given only when the arguments parsed without error, but before the operands are
  // counted, so --help alone succeeds.
  if (parsed.Has("help") && parsed.Error.empty()) {
    out << kMakeReplyHelp;
    return kExitOk;
  }
  std::string problem = parsed.Error;
  // An error from the parser is kept, as it says more than a wrong operand count would.
  if (problem.empty() && parsed.Operands.size() != 1)
    problem = parsed.Operands.empty() ? "no description given" : "one description at a time";
  if (!problem.empty()) {
    err << "kirumsg make-reply: " << problem << "\nTry 'kirumsg make-reply --help'.\n";
    return kExitUsage;
  }

  // Exactly one operand is left here; other counts have returned above.
  const std::string& path = parsed.Operands[0];
  const TInputFile input = ReadInputFile(path, in, kDescriptionLimit);
  // Input over the limit (67108864 bytes) is refused, not parsed from its first part. This reason
  // comes before a read problem.
  problem = input.TooLarge ? "larger than " + std::to_string(kDescriptionLimit) + " bytes" : input.Problem;
  TDescriptionRead read;
  if (problem.empty()) {
    // Parsed only after a complete read, so a read failure is not reported as bad JSON.
    read = ReadDescriptionJson(std::string(input.Bytes.begin(), input.Bytes.end()));
    problem = read.Problem;
  }
  if (!problem.empty()) {
    err << "kirumsg make-reply: " << path << ": " << problem << '\n';
    return kExitFailure;
  }

  // The output is not opened until the description is accepted, so a refused one leaves an
  // existing output file as it was.
  const std::vector<uint8_t> message = BuildReplyMessage(read.Description);
  // Find gives null without --output, which selects out. The string is built from a range, so 0
  // bytes in the message are kept.
  problem = WriteToOutput(parsed.Find("output"), out,
                          std::string(message.begin(), message.end()));
  if (!problem.empty()) {
    // No input path here: WriteToOutput already names the output file in its problem.
    err << "kirumsg make-reply: " << problem << '\n';
    return kExitFailure;
  }
  return kExitOk;
}
