/*
 * Reads a captured reply, up to a size limit, and checks that its header and its size agree before
 * the bytes are handed on. A failure to read is reported ahead of a wrong length.
 */
#include "cli/reply_file.h"

#include "cli/input_file.h"
#include "message/reply_header.h"

namespace {

// What keeps the bytes read from being handed to a message; empty when nothing does.
std::string LengthProblem(const TInputFile& input, size_t limit) {
  if (input.TooLarge) return "larger than any reply (" + std::to_string(limit) + " bytes at most)";
  const std::vector<uint8_t>& bytes = input.Bytes;
  // The size is checked first because the length field is read from inside the header.
  if (bytes.size() < kReplyHeaderSize)
    return std::to_string(bytes.size()) + " bytes, too short for the " + std::to_string(kReplyHeaderSize) +
           "-byte reply header";
  const int32_t length = static_cast<int32_t>(ReadReplyField(bytes.data(), kReplyBodyLengthOffset));
  const size_t following = bytes.size() - kReplyHeaderSize;
  // A negative length, or one above the maximum, passes here; a length of 10 followed by 9 bytes
  // does not. The sign test has to come before the unsigned cast.
  if (length >= 0 && length <= kReplyMaxBodyLength && static_cast<size_t>(length) != following)
    return "the header gives a body length of " + std::to_string(length) + " bytes, but " +
           std::to_string(following) + " bytes follow the header";
  return "";
}

}  // namespace

TReplyFile ReadReplyFile(const std::string& path, std::istream& in) {
  const size_t limit = kReplyHeaderSize + kReplyMaxBodyLength;
  TInputFile input = ReadInputFile(path, in, limit);
  TReplyFile file{{}, input.Problem.empty() ? LengthProblem(input, limit) : input.Problem};
  // With a problem, Bytes stays empty.
  if (file.Problem.empty()) file.Bytes = std::move(input.Bytes);
  return file;
}
