// Decodes a captured reply natively with the installed core and prints what a
// client reads, in the lines of examples/c_client.c (texts left in GB2312).
// Usage: decode_reply REPLY_FILE
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "message/address.h"
#include "message/kiru_message.h"

// Exits with 2 for wrong usage, 1 for a file without a usable reply and 0 after printing.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: decode_reply REPLY_FILE\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  // The extra parentheses keep this from being read as a function declaration. A file that cannot
  // be opened gives an empty vector and ends in the size check below.
  const std::vector<uint8_t> reply((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (reply.size() < 20) {
    std::fprintf(stderr, "%s: no reply\n", argv[1]);
    return 1;
  }

  TKiruMessage msg;
  // Only the address is passed, not the size, so the length is checked first and the buffer lives
  // until main ends.
  msg.PutResult(AddressToInt64(reply.data()));
  std::printf("Reply: Error 0x%016" PRIX64 ", %" PRId32 " windows, full-screen window %" PRId32 "\n",
              static_cast<uint64_t>(msg.GetError()), msg.GetRetScreenCount(), msg.GetRetFullScreenNo());
  for (int32_t i = 0; i < msg.GetRetScreenCount(); ++i) {
    // The window getters below take no index; they read the record at the bookmark, so it is set
    // first.
    msg.PutRetScreenBookmark(i);
    std::printf("window %" PRId32 ": status %" PRId32 " %s, camera %s, video %s\n", i, msg.GetRetScreenStatus(),
                msg.GetRetScreenStatusDesp().c_str(), msg.GetRetScreenCameraNaming().c_str(),
                msg.GetRetScreenVideoStatusDesp().c_str());
  }
  std::printf("CPU %s, memory %s, total memory %s\n", msg.GetRetCPUUtilization().c_str(),
              msg.GetRetMemUtilization().c_str(), msg.GetRetTotalMem().c_str());
  return 0;
}
