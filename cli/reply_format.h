#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/decoded_reply.h"

struct TDecodedFile {
  std::string Path;
  TDecodedReply Reply;
};

// A block of property lines and a table of the windows. `raw` says that the
// texts are still in code page 936, where a character's width is its byte count.
void WriteReplyText(std::ostream& out, const TDecodedFile& file, bool raw);

// A JSON array with one object per file; texts are written as they are held.
void WriteReplyJson(std::ostream& out, const std::vector<TDecodedFile>& files);
