/*
 * Turns decoded files into one JSON array, an object per file in the order given. A file with a
 * problem of its own gets only its path and an error; the others get the error details, the
 * figures and every window row, reported or not. Keys keep the order in which they are put in,
 * because the JSON type is the ordered one.
 */
#include <nlohmann/json.hpp>

#include "cli/description_keys.h"
#include "cli/error_text.h"
#include "cli/reply_format.h"

namespace {

namespace K = DescriptionKey;

using TJson = nlohmann::ordered_json;

TJson ErrorJson(const TDecodedReply& reply) {
  const TErrorText error = DescribeError(reply.Error);
  TJson json{{K::kErrorValue, ErrorHex(reply.Error)}, {"code", error.Code}, {"detail", error.Detail},
             {K::kErrorMeaning, error.Meaning}};
  if (!reply.Why.empty()) json["why"] = reply.Why;
  return json;
}

TJson FileJson(const TDecodedFile& file) {
  // A file that the message never saw has no Error value, only what was wrong with it.
  if (!file.Problem.empty()) return {{K::kFile, file.Path}, {K::kError, {{K::kErrorMeaning, file.Problem}}}};
  const TDecodedReply& r = file.Reply;
  // Created as an array so that a reply without windows gives [] and not null.
  TJson windows = TJson::array();
  for (const TWindowRow& w : r.Windows)
    windows.push_back({{K::kWindow, w.Bookmark},
                       {K::kCameraNaming, w.CameraNaming},
                       {K::kStatus, w.Status},
                       {K::kStatusText, w.StatusText},
                       {K::kVideoState, w.VideoState},
                       {K::kReported, w.Reported}});
  TJson json{{K::kFile, file.Path},
             {K::kError, ErrorJson(r)},
             {K::kStatusWord, r.StatusWord},
             {K::kScreenCount, r.ScreenCount},
             {K::kFullScreenNo, r.FullScreenNo},
             {K::kWindows, windows},
             {K::kCPUUtilization, r.CPUUtilization},
             {K::kMemUtilization, r.MemUtilization},
             {K::kTotalMem, r.TotalMem}};
  // The key is absent, not null, when the file carries no body.
  if (file.Body) json[K::kBody] = *file.Body;
  return json;
}

}  // namespace

void WriteReplyJson(std::ostream& out, const std::vector<TDecodedFile>& files) {
  TJson json = TJson::array();
  for (const TDecodedFile& file : files) json.push_back(FileJson(file));
  // A file name need not be UTF-8; its stray bytes become U+FFFD rather than break the output.
  out << json.dump(2, ' ', false, TJson::error_handler_t::replace) << '\n';
}
