#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/decoded_reply.h"

// One file given to decode: either a problem that kept it from the message,
// or the reply that the message read from it.
struct TDecodedFile {
  std::string Path;
  std::string Problem;
  TDecodedReply Reply;
  std::optional<std::string> Body;  // for JSON: the body, where the values read would not give it back
};

// A block of property lines and a table of the windows. `raw` says that the
// texts are still in code page 936, where a character's width is its byte count.
void WriteReplyText(std::ostream& out, const TDecodedFile& file, bool raw);

// A JSON array with one object per file; the texts are UTF-8.
void WriteReplyJson(std::ostream& out, const std::vector<TDecodedFile>& files);
