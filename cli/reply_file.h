#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

// A captured reply message file, read whole ("-": from `in`). When Problem is
// empty the file can be handed to a message by address: either its header's
// body length is one that the message refuses without reading on, or exactly
// that many body bytes follow the header.
struct TReplyFile {
  std::vector<uint8_t> Bytes;
  std::string Problem;  // what is wrong with the file, for a message after its name
};

TReplyFile ReadReplyFile(const std::string& path, std::istream& in);
