#pragma once

#include <cstdint>
#include <cstring>

#include "xml/xml_doc.h"
#include "xml/xml_inline.h"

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
  // Whether the tag name at `tag`, in a start tag of `headLen` bytes, is
  // the name followed by one of the delimiters that usually end it; false
  // leaves the question to the whole rule (TXmlDoc::Names).
  bool UsuallyNames(const char* tag, int32_t headLen) const {
    if (!Decides(headLen) || !WordsMatch(tag)) return false;
    const char next = tag[Length_];
    return next == ' ' || next == '>' || next == '/';
  }

private:
  const char* Name_;
  bool Empty_;
  int32_t Length_ = 0;     // 0: read byte by byte
  int32_t TailAt_ = 0;     // where the second word starts; 0 for a name of one word
  int32_t MinHeadLen_ = 0; // the shortest start tag that holds both words
  uint64_t Head_ = 0, Tail_ = 0, Mask_ = 0;
};

// The usual find, a sibling named as the last one was, needs no call.
XML_ALWAYS_INLINE bool TXmlDoc::FindElement(const TXmlElementName& name) {
  if (Capacity == 0) return false;
  const char* const text = Text().data();
  for (int32_t found = CurIdx != 0 ? RecordAt(CurIdx).NextSib : RecordAt(ParentIdx).FirstChild; found != 0;
       found = RecordAt(found).NextSib) {
    const TXmlElemPos& e = RecordAt(found);
    if (name.Empty() || name.UsuallyNames(text + e.Offset + 1, e.HeadLen()) || Names(e, name)) {
      CurIdx = found;
      ParentIdx = e.Parent;
      ChildIdx = 0;
      CurKind = 1;
      return true;
    }
  }
  return false;
}
