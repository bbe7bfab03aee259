/*
 * Turns command-line options into a request body and writes it raw or as a readable summary.
 * Options are parsed and checked first, and usage errors end the command before a message exists.
 * The values are then put into one message object, from which the body, its size and its validity
 * are read back. Out-of-range numbers only cause warnings, whereas a refused naming still yields
 * output but ends in a failure status.
 */
#include "cli/commands.h"
#include "cli/gb_text.h"
#include "cli/options.h"
#include "message/address.h"
#include "message/kiru_message.h"

namespace {

// The split counts, window range and naming forms given here are repeated in the warnings and the
// refusal text further down, so a change to them has to be made in both places.
const char kComposeHelp[] =
    "Usage: kirumsg compose --naming NAMING [--src-id ID] [--screen-count N]\n"
    "                       [--full-screen N] [--summary]\n"
    "\n"
    "Writes the request body that a client reads through Body for these request\n"
    "values, as raw bytes (GB2312 XML) on standard output.\n"
    "\n"
    "  --naming NAMING   the monitor's device naming (MonitorNaming): DEVID,\n"
    "                    DEVID:IP:PLATID or DEVID:DEVID2:IP:PLATID\n"
    "  --src-id ID       the client identifier (SrcID); empty when left out\n"
    "  --screen-count N  the split layout (ScreenCount): 1, 4, 6, 7, 8, 9, 10, 13\n"
    "                    or 16; without it the request sets no layout\n"
    "  --full-screen N   the full-screen window (FullScreenNo): 0 to 15, or -1 for\n"
    "                    none; without it the request has no full-screen command\n"
    "  --summary         print BodySize, DestID, MsgValid and the body in UTF-8\n"
    "                    in place of the raw body\n"
    "  -h, --help        print this help\n"
    "\n"
    "Texts are taken as UTF-8 and converted to code page 936, as the automation\n"
    "interface converts them.\n"
    "Exit status: 0 body written; 1 naming refused (MsgValid 0), or the output\n"
    "could not be written; 2 bad usage.\n";

// An integer option, left as it is when the option is not given.
bool ReadNumber(const TParsedArgs& parsed, const char* name, int32_t* value, std::ostream& err) {
  // An absent option counts as success and leaves the caller's default in place. The test for
  // presence must come first, because at() throws for a missing name.
  if (!parsed.Has(name) || ParseInt32(parsed.Options.at(name), value)) return true;
  err << "kirumsg compose: --" << name << " needs an integer, not \"" << parsed.Options.at(name) << "\"\n";
  return false;
}

}  // namespace

int RunCompose(const std::vector<std::string>& args, std::istream&, std::ostream& out, std::ostream& err) {
  const TParsedArgs parsed = ParseArgs(args, {{"naming", 0, true},
                                              {"src-id", 0, true},
                                              {"screen-count", 0, true},
                                              {"full-screen", 0, true},
                                              {"summary", 0, false},
                                              {"help", 'h', false}});
  // Help is answered before the check for a naming, so "compose -h" works alone; a parse error
  // still takes precedence over it.
  if (parsed.Has("help") && parsed.Error.empty()) {
    out << kComposeHelp;
    return kExitOk;
  }
  // Each test runs only while no problem is known, so the first one found is the one reported.
  // Past this block a naming is sure to be there, which the lookup with at() below relies on.
  std::string problem = parsed.Error;
  if (problem.empty() && !parsed.Operands.empty()) problem = "unexpected argument \"" + parsed.Operands[0] + "\"";
  if (problem.empty() && !parsed.Has("naming")) problem = "--naming is required";
  if (!problem.empty()) {
    err << "kirumsg compose: " << problem << "\nTry 'kirumsg compose --help'.\n";
    return kExitUsage;
  }

  TKiruMessage message;
  const std::string naming = parsed.Options.at("naming");
  message.PutMonitorNaming(Utf8ToGb(naming).c_str());
  if (parsed.Has("src-id")) message.PutSrcID(Utf8ToGb(parsed.Options.at("src-id")).c_str());
  // Starting from the "ignore" values makes a left-out option the same as one given with that
  // value: neither sets off a warning.
  int32_t screenCount = TKiruMessage::IGNORE_SCREENCOUNT;
  int32_t fullScreenNo = TKiruMessage::IGNORE_FULLSCREEN;
  // The first bad number ends the command, so a second one is not reported in the same run.
  if (!ReadNumber(parsed, "screen-count", &screenCount, err) || !ReadNumber(parsed, "full-screen", &fullScreenNo, err))
    return kExitUsage;
  // The message replaces such values by the ones that leave the command out.
  if (screenCount != TKiruMessage::IGNORE_SCREENCOUNT && !TKiruMessage::IsValidSplitCount(screenCount))
    err << "kirumsg compose: warning: --screen-count " << screenCount
        << " is no split count (1, 4, 6, 7, 8, 9, 10, 13, 16); the request sets no layout\n";
  // This is a warning only: "--full-screen 16" is reported on the error stream, and the command
  // goes on without changing its exit status.
  if (fullScreenNo != TKiruMessage::IGNORE_FULLSCREEN && !TKiruMessage::IsValidFullScreenNo(fullScreenNo))
    err << "kirumsg compose: warning: --full-screen " << fullScreenNo
        << " is no window (0 to 15, or -1 for none); the request has no full-screen command\n";
  message.PutScreenCount(screenCount);
  message.PutFullScreenNo(fullScreenNo);

  const bool valid = message.GetMsgValid() != 0;
  const char* body = reinterpret_cast<const char*>(Int64ToAddress(message.GetBody()));
  // The length comes from BodySize and not from a search for a NUL. The copy also keeps the text
  // independent of the getters called after it.
  const std::string bodyText(body, message.GetBodySize());
  if (parsed.Has("summary")) {
    // BodySize counts the code page 936 bytes and so can differ from the text printed below it: a
    // Chinese character usually takes 2 bytes there and 3 in UTF-8.
    out << "BodySize  " << bodyText.size() << "\nDestID    " << GbToUtf8(message.GetDestID())
        << "\nMsgValid  " << message.GetMsgValid() << "\n\n"
        << GbToUtf8(bodyText);
  } else {
    // No newline is added, so that the output holds just the body.
    out.write(bodyText.data(), static_cast<std::streamsize>(bodyText.size()));
  }
  // The refusal is reported after the body has been written, so a script has to look at the exit
  // status and not at whether there was output.
  if (!valid) {
    err << "kirumsg compose: the naming \"" << naming
        << "\" is refused (MsgValid 0): use DEVID, DEVID:IP:PLATID or DEVID:DEVID2:IP:PLATID, "
           "with identifiers of 1 to 31 bytes and an IPv4 address in dotted decimal\n";
    return kExitFailure;
  }
  return kExitOk;
}
