#include <nlohmann/json.hpp>

#include "cli/error_text.h"
#include "cli/reply_format.h"

namespace {

using TJson = nlohmann::ordered_json;

TJson ErrorJson(const TDecodedReply& reply) {
  const TErrorText error = DescribeError(reply.Error);
  TJson json{{"value", ErrorHex(reply.Error)}, {"code", error.Code}, {"detail", error.Detail},
             {"meaning", error.Meaning}};
  if (!reply.Why.empty()) json["why"] = reply.Why;
  return json;
}

TJson FileJson(const TDecodedFile& file) {
  // A file that the message never saw has no Error value, only what was wrong with it.
  if (!file.Problem.empty()) return {{"file", file.Path}, {"error", {{"meaning", file.Problem}}}};
  const TDecodedReply& r = file.Reply;
  TJson windows = TJson::array();
  for (const TWindowRow& w : r.Windows)
    windows.push_back({{"window", w.Bookmark},
                       {"cameraNaming", w.CameraNaming},
                       {"status", w.Status},
                       {"statusText", w.StatusText},
                       {"videoState", w.VideoState},
                       {"reported", w.Reported}});
  return {{"file", file.Path},
          {"error", ErrorJson(r)},
          {"statusWord", r.StatusWord},
          {"screenCount", r.ScreenCount},
          {"fullScreenNo", r.FullScreenNo},
          {"windows", windows},
          {"cpuUtilization", r.CPUUtilization},
          {"memUtilization", r.MemUtilization},
          {"totalMem", r.TotalMem}};
}

}  // namespace

void WriteReplyJson(std::ostream& out, const std::vector<TDecodedFile>& files) {
  TJson json = TJson::array();
  for (const TDecodedFile& file : files) json.push_back(FileJson(file));
  // A file name need not be UTF-8; its stray bytes become U+FFFD rather than break the output.
  out << json.dump(2, ' ', false, TJson::error_handler_t::replace) << '\n';
}
