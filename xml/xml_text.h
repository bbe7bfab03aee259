#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "xml/xml_inline.h"

// Moves n bytes, sizeof(TWord) <= n <= 2 * sizeof(TWord), as two words that
// may overlap, both read before either is written.
template <typename TWord>
XML_ALWAYS_INLINE void MoveTwoWords(char* to, const char* from, size_t n) {
  TWord head, tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
}

// Moves the few bytes of a name, a value or a text's tail: up to 32 by
// fixed-size copies that may overlap and compile to moves, everything read
// before anything is written, so that `to` and `from` may overlap.
XML_ALWAYS_INLINE void MoveBytes(char* to, const char* from, size_t n) {
  struct TSixteen {
    uint64_t Words[2];
  };
  if (n > 32) {
    std::memmove(to, from, n);
  } else if (n >= 16) {
    MoveTwoWords<TSixteen>(to, from, n);
  } else if (n >= 8) {
    MoveTwoWords<uint64_t>(to, from, n);
  } else if (n >= 4) {
    MoveTwoWords<uint32_t>(to, from, n);
  } else if (n > 0) {
    const char first = from[0], middle = from[n / 2], last = from[n - 1];
    to[0] = first;
    to[n / 2] = middle;
    to[n - 1] = last;
  }
}

// A document's own text: bytes followed by a NUL, in storage of its own, so
// that an edit changes its size in a few stores instead of a library call.
// Growth keeps what std::string's would (exactly the size asked for, or
// twice the old room where that is more), so that a parse holds no more
// than the text; the builder asks for more room itself.
class TXmlText {
public:
  static constexpr size_t MAX_ROOM = size_t(PTRDIFF_MAX) - 1;

  TXmlText() = default;
  TXmlText(const TXmlText&) = delete;
  TXmlText& operator=(const TXmlText&) = delete;
  ~TXmlText() {
    if (Room != 0) delete[] Bytes;
  }

  const char* data() const { return Bytes; }
  char* data() { return Bytes; }
  const char* c_str() const { return Bytes; }
  size_t size() const { return Size; }
  size_t capacity() const { return Room; }
  bool empty() const { return Size == 0; }
  std::string_view View() const { return std::string_view(Bytes, Size); }

  void clear() { SetSize(0); }
  // Replaces the text by `length` bytes, which may be a part of it (a
  // longer text than the room cannot be).
  void assign(const char* text, size_t length) {
    if (length > Room) Regrow(length < 2 * Room && Room <= MAX_ROOM / 2 ? 2 * Room : length, false);
    if (length > 0) std::memmove(Bytes, text, length);
    SetSize(length);
  }
  void assign(std::string_view text) { assign(text.data(), text.size()); }
  // Room for `length` bytes and the NUL, `grown` bytes of it if it must
  // move and that many can be asked for; a failed allocation throws and
  // leaves the text as it was.
  void reserve(size_t length, size_t grown) {
    if (length > Room) Regrow(grown < length || grown > MAX_ROOM ? length : grown, true);
  }

  // Replaces the `count` bytes at `offset` by a gap of `length` bytes, for
  // the caller to fill, moving the tail and its NUL behind it. The room is
  // there already (reserve).
  XML_ALWAYS_INLINE char* OpenGap(size_t offset, size_t count, size_t length) {
    char* const at = Bytes + offset;
    MoveBytes(at + length, at + count, Size - offset - count + 1);
    Size += length - count;
    return at;
  }

private:
  // What an empty text without storage points at; never written.
  static char Empty[1];
  char* Bytes = Empty;
  size_t Size = 0;
  size_t Room = 0;  // bytes the storage holds before its NUL; 0: none of its own

  void SetSize(size_t length) {
    Size = length;
    if (Room != 0) Bytes[length] = '\0';
  }
  // New storage of `room` bytes and the NUL, holding the text when `keep`.
  void Regrow(size_t room, bool keep);
};
