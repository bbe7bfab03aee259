#pragma once

#include <cstdint>

// Flag bits of TXmlElemPos::FlagsLevel, above the 16-bit level.
inline constexpr uint32_t EP_FIRST_SIBLING = 0x80000;    // PrevSib names the last sibling
inline constexpr uint32_t EP_NO_END_TAG = 0x100000;      // closed implicitly or written as a bare start tag
inline constexpr uint32_t EP_BAD_CONTENT = 0x200000;     // an error was met while this element was innermost
inline constexpr uint32_t EP_DOC_ILL_FORMED = 0x800000;  // root record only: the last parse failed

// Widths of the packed fields; nothing larger is ever stored.
inline constexpr int32_t EP_HEAD_LEN_MAX = 0x3FFFFF;  // 22 bits of TagLens
inline constexpr int32_t EP_TAIL_LEN_MAX = 0x3FF;     // 10 bits of TagLens
inline constexpr int32_t EP_LEVEL_MAX = 0xFFFF;       // 16 bits of FlagsLevel

// One element of a TXmlDoc: where it lies in the document text and how it is
// linked into the tree. Links are indexes into the element table, 0 meaning
// the root record (or "none" where the root cannot be meant).
struct TXmlElemPos {
  int32_t Offset;      // the '<' of the start tag
  int32_t TotalLen;    // start tag through end tag; the start tag alone without one
  uint32_t TagLens;    // HeadLen in the low 22 bits, TailLen in the high 10
  uint32_t FlagsLevel; // Level in the low 16 bits, EP_* flags above
  int32_t Parent;
  int32_t FirstChild;  // 0: no children
  int32_t NextSib;     // 0: last child
  int32_t PrevSib;     // preceding sibling; for the first child, the last one

  static constexpr uint32_t PackTagLens(int32_t headLen, int32_t tailLen) {
    return uint32_t(headLen) | uint32_t(tailLen) << 22;
  }

  int32_t HeadLen() const { return int32_t(TagLens & uint32_t(EP_HEAD_LEN_MAX)); }
  int32_t TailLen() const { return int32_t(TagLens >> 22); }
  void SetHeadLen(int32_t len) { TagLens = PackTagLens(len, TailLen()); }
  void SetTailLen(int32_t len) { TagLens = PackTagLens(HeadLen(), len); }

  int32_t Level() const { return int32_t(FlagsLevel & uint32_t(EP_LEVEL_MAX)); }
  bool HasFlag(uint32_t flag) const { return (FlagsLevel & flag) != 0; }
  void SetFlag(uint32_t flag) { FlagsLevel |= flag; }
  void ClearFlag(uint32_t flag) { FlagsLevel &= ~flag; }
};

static_assert(sizeof(TXmlElemPos) == 32, "element records are 32 bytes");
