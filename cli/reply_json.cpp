#include <cstdio>

#include "cli/error_text.h"
#include "cli/reply_format.h"

namespace {

// A JSON string; bytes from 0x80 up are written as they are.
std::string Quoted(const std::string& text) {
  std::string q = "\"";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      q += '\\';
      q += c;
    } else if (b < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", b);
      q += escape;
    } else {
      q += c;
    }
  }
  return q + '"';
}

void WriteFile(std::ostream& out, const TDecodedFile& file) {
  const TDecodedReply& r = file.Reply;
  const TErrorText error = DescribeError(r.Error);
  out << "  {\n"
      << "    \"file\": " << Quoted(file.Path) << ",\n"
      << "    \"error\": {\"value\": \"" << ErrorHex(r.Error) << "\", \"code\": " << error.Code
      << ", \"detail\": " << error.Detail << ", \"meaning\": " << Quoted(error.Meaning) << "},\n"
      << "    \"screenCount\": " << r.ScreenCount << ",\n"
      << "    \"fullScreenNo\": " << r.FullScreenNo << ",\n"
      << "    \"windows\": [";
  for (size_t i = 0; i < r.Windows.size(); ++i) {
    const TWindowRow& w = r.Windows[i];
    out << (i ? ",\n" : "\n") << "      {\"window\": " << w.Bookmark << ", \"cameraNaming\": " << Quoted(w.CameraNaming)
        << ", \"status\": " << w.Status << ", \"statusText\": " << Quoted(w.StatusText)
        << ", \"videoState\": " << Quoted(w.VideoState) << "}";
  }
  out << (r.Windows.empty() ? "],\n" : "\n    ],\n")
      << "    \"cpuUtilization\": " << Quoted(r.CPUUtilization) << ",\n"
      << "    \"memUtilization\": " << Quoted(r.MemUtilization) << ",\n"
      << "    \"totalMem\": " << Quoted(r.TotalMem) << "\n"
      << "  }";
}

}  // namespace

void WriteReplyJson(std::ostream& out, const std::vector<TDecodedFile>& files) {
  out << '[';
  for (size_t i = 0; i < files.size(); ++i) {
    out << (i ? ",\n" : "\n");
    WriteFile(out, files[i]);
  }
  out << (files.empty() ? "]\n" : "\n]\n");
}
