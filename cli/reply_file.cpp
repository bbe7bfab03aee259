#include "cli/reply_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "message/reply_header.h"

namespace {

struct TFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

TReplyFile ReadReplyFile(const std::string& path) {
  TReplyFile file;
  std::unique_ptr<std::FILE, TFileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    file.Problem = std::string("cannot open: ") + std::strerror(errno);
    return file;
  }
  // One byte more than the largest reply tells a file that is too large.
  const size_t limit = kReplyHeaderSize + kReplyMaxBodyLength + 1;
  uint8_t chunk[65536];
  while (file.Bytes.size() < limit) {
    const size_t n = std::fread(chunk, 1, std::min(sizeof chunk, limit - file.Bytes.size()), f.get());
    if (n == 0) break;
    file.Bytes.insert(file.Bytes.end(), chunk, chunk + n);
  }
  if (std::ferror(f.get())) {
    file.Problem = std::string("cannot read: ") + std::strerror(errno);
  } else if (file.Bytes.size() == limit) {
    file.Problem = "larger than any reply (" + std::to_string(limit - 1) + " bytes at most)";
  } else if (file.Bytes.size() < kReplyHeaderSize) {
    file.Problem = std::to_string(file.Bytes.size()) + " bytes, too short for the " +
                   std::to_string(kReplyHeaderSize) + "-byte reply header";
  } else {
    const int32_t length = static_cast<int32_t>(ReadReplyField(file.Bytes.data(), kReplyBodyLengthOffset));
    const size_t following = file.Bytes.size() - kReplyHeaderSize;
    if (length >= 0 && length <= kReplyMaxBodyLength && static_cast<size_t>(length) != following)
      file.Problem = "the header gives a body length of " + std::to_string(length) + " bytes, but " +
                     std::to_string(following) + " bytes follow the header";
  }
  if (!file.Problem.empty()) file.Bytes.clear();
  return file;
}
