#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "message/address.h"
#include "message/kiru_message.h"

// A reply message as a monitor sends it: the 20-byte little-endian header,
// then the body. The uninterpreted header words carry markers, so a copy of
// the whole header can be told apart from a copy of the body alone.
inline std::vector<uint8_t> BuildReply(const std::string& body, uint32_t status = 0) {
  std::vector<uint8_t> reply(20 + body.size());
  const auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) reply[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(0, 0x11223344);
  put32(4, static_cast<uint32_t>(body.size()));
  put32(8, 0x55667788);
  put32(12, 0x99AABBCC);
  put32(16, status);
  std::copy(body.begin(), body.end(), reply.begin() + 20);
  return reply;
}

// The reply with its length field overwritten to claim any value.
inline std::vector<uint8_t> WithLengthField(std::vector<uint8_t> reply, uint32_t length) {
  for (int i = 0; i < 4; ++i) reply[4 + i] = static_cast<uint8_t>(length >> (8 * i));
  return reply;
}

// A header alone whose length field may claim any value; nothing follows it.
inline std::vector<uint8_t> BuildHeader(uint32_t bodyLength, uint32_t status = 0) {
  return WithLengthField(BuildReply("", status), bodyLength);
}

inline void Take(TKiruMessage& m, const std::vector<uint8_t>& reply) { m.PutResult(AddressToInt64(reply.data())); }

inline void Take(TKiruMessage& m, const std::string& body, uint32_t status = 0) {
  Take(m, BuildReply(body, status));
}

// The body text of a composed request.
inline std::string BodyText(TKiruMessage& m) {
  const uint32_t size = m.GetBodySize();
  return std::string(reinterpret_cast<const char*>(static_cast<uintptr_t>(m.GetBody())), size);
}
