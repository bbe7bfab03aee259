#pragma once

#include <cstdint>
#include <cstring>

// An element name FindElement looks for, prepared once (a caller's constant)
// or for one call. A name of 1 to 16 bytes holding no name delimiter and no
// byte a form may end before has one form, itself: a tag name is that form
// exactly when its first bytes are the name's and a delimiter follows, which
// two words and one class test decide. Every other name is read byte by
// byte as it stands.
class TXmlElementName {
public:
  static constexpr int32_t WORDS_MAX = 16;

  // The name stays the caller's and must outlive this; null or empty names
  // nothing.
  explicit TXmlElementName(const char* name);

  const char* Name() const { return Name_; }
  bool Empty() const { return Empty_; }

  // Whether the name is its one form and the start tag of `headLen` bytes
  // holds both words behind its '<', so that WordsMatch and the byte behind
  // the name decide; otherwise the caller reads the tag name.
  bool Decides(int32_t headLen) const { return Length_ != 0 && headLen >= MinHeadLen_; }
  int32_t Length() const { return Length_; }
  // Whether the bytes at `tag`, a tag name's first, are the name's, where
  // Decides holds: the loads lie within the start tag.
  bool WordsMatch(const char* tag) const {
    uint64_t head, tail;
    std::memcpy(&head, tag, 8);
    std::memcpy(&tail, tag + TailAt_, 8);
    return (((head & Mask_) ^ Head_) | ((tail & Mask_) ^ Tail_)) == 0;
  }

private:
  const char* Name_;
  bool Empty_;
  int32_t Length_ = 0;     // 0: read byte by byte
  int32_t TailAt_ = 0;     // where the second word starts; 0 for a name of one word
  int32_t MinHeadLen_ = 0; // the shortest start tag that holds both words
  uint64_t Head_ = 0, Tail_ = 0, Mask_ = 0;
};
