#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#include "xml/xml_char_class.h"
#include "xml/xml_doc.h"
#include "xml/xml_escape.h"
#include "xml/xml_inline.h"
#include "xml/xml_markup.h"
#include "xml/xml_token.h"

namespace {

constexpr char kLineBreak[] = "\r\n";
constexpr int64_t kTextMax = INT32_MAX;  // offsets into the text are 32-bit

// "<p/>", "<p />" or a bare "<p>": nothing but the start tag.
bool IsOneTag(const TXmlElemPos& e) { return e.HeadLen() == e.TotalLen; }
// "<p></p>": an end tag and nothing between the tags.
bool IsOpenEmpty(const TXmlElemPos& e) { return e.TotalLen - e.HeadLen() - e.TailLen() == 0; }

void PutLineBreak(char* at) {
  at[0] = kLineBreak[0];
  at[1] = kLineBreak[1];
}

// Bytes of a plain name: none that ends a name, an attribute name or a tag
// name for any reader, and no quote, so that the builder knows how every
// reader reads the name back without reading it.
constexpr uint16_t kNotPlain = XmlChar::NAME_DELIM | XmlChar::ATTR_DELIM | XmlChar::STOP_DQ | XmlChar::STOP_SQ;

// The length of the plain name `name` begins with (the NUL is not plain).
size_t PlainLength(const char* name) {
  return XmlChar::CountUntil(XmlChar::Table.Class, reinterpret_cast<const unsigned char*>(name), kNotPlain);
}

}  // namespace

TXmlName::TXmlName(const char* text) : Text(text) {
  const size_t plainEnd = PlainLength(text);
  Plain = plainEnd > 0 && text[plainEnd] == '\0';
  Length = Plain ? plainEnd : plainEnd + std::strlen(text + plainEnd);
}

// Whether replacing `count` bytes at `at` by `v` leaves the start tag of `e`
// reading as the table has it: the same name, the same '>' (moved by the
// change in length) and the same self-closing form. The attribute walk reads
// some odd tags differently from the scanner ("<a b=x'y>'>", "<a=b/>"); an
// edit there is declined rather than made to corrupt the table. `v` is a
// quoted, escaped value, perhaps behind a blank, a name and "=", or behind "=".
bool TXmlDoc::KeepsStartTag(const TXmlElemPos& e, int32_t at, int32_t count, const std::string& v) const {
  const char* text = DocText.c_str();
  const int32_t gt = e.Offset + e.HeadLen() - 1;
  const int32_t nameEnd = StartTagNameEnd(text, e.Offset + 1);
  if (at < nameEnd || (at == nameEnd && v[0] != ' ') || at + count > gt) return false;
  // `v` holds no '>' and no quotes but its value's own pair, so the rest of
  // the tag reads as before if the edit begins and ends outside quotes.
  // From a place outside quotes the pairing may start over.
  if (!OutsideQuotes(text, nameEnd, at) || !OutsideQuotes(text, at, at + count)) return false;
  // The bytes before the '>' change only when the edit reaches them.
  const bool closed = ClosesItself(text, nameEnd, gt);
  if (at + count == gt) return !closed;
  if (at + count == gt - 1) return closed == (text[gt - 1] == '/');
  return true;
}

bool TXmlDoc::AddElement(const TXmlName& name, const char* text, int flags) {
  OwnText();
  const bool asChild = (flags & XmlAddAsChild) != 0;
  if (asChild && CurIdx == 0) return false;
  const int32_t parent = asChild ? CurIdx : ParentIdx;
  const int32_t after = asChild ? ChildIdx : CurIdx;
  const bool hasText = text != nullptr && *text != '\0';
  const bool unended = (flags & XmlAddUnended) != 0;
  if (unended && hasText) return false;
  // Everything that could overflow a record field is checked before the text
  // or the table changes.
  if (name.Length > size_t(EP_HEAD_LEN_MAX)) return false;
  if (parent != 0 && RecordAt(parent).Level() == EP_LEVEL_MAX) return false;
  // A text with nothing to escape is written as it stands.
  const size_t textLen = hasText ? UnescapedLength(text, flags) : 0;
  const bool plainText = !hasText || ((flags & XmlAddCData) == 0 && text[textLen] == '\0');
  const TBuiltPlace place = plainText && (flags & XmlAddBefore) == 0 ? BuiltPlaceOf(parent, after) : TBuiltPlace::None;
  if (place == TBuiltPlace::None) return AddByMarkup(name, text, flags, parent, after);

  // Written straight into the text: Built's place is known, and the text
  // needs no escaping. Into Built, which is one tag, an end tag with its
  // name follows, and the text takes at most that end tag, the element and
  // two line breaks.
  const int64_t n = int64_t(name.Length);
  if (place == TBuiltPlace::Into && int64_t(BuiltNameLen) + 3 > EP_TAIL_LEN_MAX) return false;
  const int64_t parentEndTag = parent != 0 ? RecordAt(parent).HeadLen() + 3 : 0;
  const int64_t headLen = n + (hasText || unended ? 2 : (flags & XmlAddSpacedEmpty) ? 4 : 3);
  const int64_t tailLen = hasText ? n + 3 : 0;
  const int64_t totalLen = hasText ? int64_t(textLen) + 2 * n + 5 : headLen;
  if (headLen > EP_HEAD_LEN_MAX || tailLen > EP_TAIL_LEN_MAX ||
      int64_t(DocText.size()) + totalLen + parentEndTag + 4 > kTextMax)
    return false;

  // The record is reserved before the text changes and taken after it has,
  // so running out of memory in either leaves the document as it was.
  if (UsedCount == Capacity) ReserveRecords(0);
  int32_t offset, delta;
  char* w = PlaceBuilt(place, (flags & XmlAddNoBreak) != 0, size_t(totalLen), offset, delta);
  *w++ = '<';
  MoveBytes(w, name.Text, size_t(n));
  w += n;
  if (hasText) {
    *w++ = '>';
    MoveBytes(w, text, textLen);
    w += textLen;
    *w++ = '<';
    *w++ = '/';
    MoveBytes(w, name.Text, size_t(n));
    w[n] = '>';
  } else {
    // ">", " />" or "/>", byte by byte: a call costs more than these few stores.
    if (!unended) {
      if (flags & XmlAddSpacedEmpty) *w++ = ' ';
      *w++ = '/';
    }
    *w = '>';
  }
  const int32_t added = TakeAdded(parent, after, offset, headLen, tailLen, totalLen, unended);
  GrowAncestors(added, delta);
  NoteAdded(added, name, asChild, name.Plain, offset);
  return true;
}

// AddElement where the builder does not know the place or the text needs
// escaping: the markup put together, the place found in the text, and every
// element behind it moved.
bool TXmlDoc::AddByMarkup(const TXmlName& elementName, const char* text, int flags, int32_t parent, int32_t after) {
  const char* const name = elementName.Text;
  const int64_t n = int64_t(elementName.Length);
  const bool hasText = text != nullptr && *text != '\0';
  const bool unended = (flags & XmlAddUnended) != 0;
  const bool noBreak = (flags & XmlAddNoBreak) != 0;
  size_t opened = 0;  // what InsertMarkup adds around the element when it opens up the parent
  if (parent != 0) {
    const TXmlElemPos& p = RecordAt(parent);
    if (IsOneTag(p)) {
      const size_t parentName = TagNameOf(parent).size();
      if (int64_t(parentName) + 3 > EP_TAIL_LEN_MAX) return false;
      // The end tag written for the parent must name it as the scanner reads
      // the name ("<a!b/>" is an "a!b", which "</a>" would not end).
      if (int32_t(parentName) != StartTagNameEnd(DocText.c_str(), p.Offset + 1) - p.Offset - 1) return false;
      opened = (noBreak ? 1 : 3) + 2 + parentName;  // ">" (CR LF) and "</" with the name
    } else if (IsOpenEmpty(p) && !noBreak) {
      opened = 2;
    }
  }
  // The text also takes two line breaks and, at most, an end tag for the
  // parent, whose name is shorter than its start tag.
  const int64_t parentEndTag = parent != 0 ? RecordAt(parent).HeadLen() + 3 : 0;
  int64_t headLen, tailLen = 0, totalLen;
  // The markup is put together once, with room for all that InsertMarkup
  // adds to it when nothing needs escaping, and written into the text in
  // one splice.
  const size_t tail = hasText ? size_t(n) + std::strlen(text) + 4  // ">", the text, "</", the name, ">"
                      : unended ? 1 : (flags & XmlAddSpacedEmpty) ? 3 : 2;
  std::string& markup = Scratch;
  markup.clear();
  markup.reserve(1 + size_t(n) + tail + (noBreak ? 0 : 2) + opened);
  markup += '<';
  markup.append(name, size_t(n));
  if (hasText) {
    markup += '>';
    const size_t textStart = markup.size();
    if (flags & XmlAddCData)
      markup += WrapCData(text);
    else
      AppendEscaped(markup, text, flags);
    const int64_t written = int64_t(markup.size() - textStart);
    markup += "</";
    markup.append(name, size_t(n));
    markup += '>';
    headLen = n + 2;
    tailLen = n + 3;
    totalLen = written + 2 * n + 5;
  } else {
    markup += unended ? ">" : (flags & XmlAddSpacedEmpty) ? " />" : "/>";
    headLen = totalLen = int64_t(markup.size());
  }
  if (headLen > EP_HEAD_LEN_MAX || tailLen > EP_TAIL_LEN_MAX ||
      int64_t(DocText.size()) + totalLen + parentEndTag + 4 > kTextMax)
    return false;

  // As in AddElement, the record is reserved before the text changes.
  if (UsedCount == Capacity) ReserveRecords(0);
  int32_t offset = 0;
  const int32_t replaced = InsertMarkup(parent, after, flags, Scratch, offset);
  if (replaced < 0) return false;
  const int32_t delta = int32_t(Scratch.size()) - replaced;
  const int32_t added = TakeAdded(parent, after, offset, headLen, tailLen, totalLen, unended);
  ShiftFollowing(added, delta);
  NoteAdded(added, elementName, (flags & XmlAddAsChild) != 0, elementName.Plain && FollowedByAncestorsOnly(added),
            offset);
  return true;
}

// Takes the record reserved for a new element, fills it in and links it
// under `parent` behind `after`.
XML_ALWAYS_INLINE int32_t TXmlDoc::TakeAdded(int32_t parent, int32_t after, int32_t offset, int64_t headLen,
                                             int64_t tailLen, int64_t totalLen, bool unended) {
  const int32_t added = UsedCount++;
  TXmlElemPos& e = RecordAt(added);
  e.Offset = offset;
  e.TotalLen = int32_t(totalLen);
  e.TagLens = TXmlElemPos::PackTagLens(int32_t(headLen), int32_t(tailLen));
  e.FirstChild = 0;
  e.FlagsLevel = unended ? EP_NO_END_TAG : 0;
  LinkElement(parent, after, added);
  return added;
}

// The cursor on the new element, and the builder's state: the element is
// Built when `built`, the place of its first attribute behind its name.
XML_ALWAYS_INLINE void TXmlDoc::NoteAdded(int32_t added, const TXmlName& name, bool asChild, bool built,
                                          int32_t offset) {
  Built = built ? added : 0;
  BuiltNameLen = int32_t(name.Length);
  BuiltAttrAt = offset + 1 + int32_t(name.Length);
  BuiltAttrCount = 0;
  if (asChild) {
    ChildIdx = added;
  } else {
    ParentIdx = RecordAt(added).Parent;
    CurIdx = added;
    ChildIdx = 0;
    CurKind = 1;
  }
}

// Where an element added under `parent` behind `after` goes, if the builder
// knows the place: behind Built, as the first child of Built when it is one
// tag, or at the end of a document that holds no element yet.
XML_ALWAYS_INLINE TXmlDoc::TBuiltPlace TXmlDoc::BuiltPlaceOf(int32_t parent, int32_t after) const {
  if (parent == 0 && after == 0 && RecordAt(0).FirstChild == 0) return TBuiltPlace::AtEnd;
  if (Built == 0) return TBuiltPlace::None;
  if (after == Built && RecordAt(Built).Parent == parent) return TBuiltPlace::Behind;
  if (after == 0 && parent == Built && IsOneTag(RecordAt(Built))) return TBuiltPlace::Into;
  return TBuiltPlace::None;
}

// Nothing follows the new element, which has no children, but its
// ancestors' end tags: each of them, and it, is the last among its siblings.
bool TXmlDoc::FollowedByAncestorsOnly(int32_t index) const {
  for (int32_t i = index; i != 0; i = RecordAt(i).Parent)
    if (RecordAt(i).NextSib != 0) return false;
  return true;
}

// Go past the line break that follows the preceding element, but stay in
// front of any other text.
XML_ALWAYS_INLINE int32_t TXmlDoc::PastLineBreak(int32_t offset) const {
  const char* const text = DocText.c_str();
  // Mostly the line break the builder wrote, then a tag or the end.
  if (text[offset] == '\r' && text[offset + 1] == '\n' && (text[offset + 2] == '<' || text[offset + 2] == '\0'))
    return offset + 2;
  int32_t past = offset;
  return !SkipSpace(text, past) || text[past] == '<' ? past : offset;
}

// Opens the text for an element of `length` bytes where InsertMarkup would
// put it and writes what it writes around it; gives where the element's
// bytes go, with its offset and what the text grew.
//
// Behind Built, or at the end of a text without elements: behind the line
// break that follows, with one of its own. As the first child of Built,
// which is one tag: Built's '/' (or, for a bare start tag, the place before
// its '>') becomes ">", the element and the "</" of an end tag that the old
// '>' closes.
XML_ALWAYS_INLINE char* TXmlDoc::PlaceBuilt(TBuiltPlace place, bool noBreak, size_t length, int32_t& offset, int32_t& delta) {
  const size_t breakLen = noBreak ? 0 : 2;
  if (place != TBuiltPlace::Into) {
    if (place == TBuiltPlace::AtEnd) {
      offset = int32_t(DocText.size());
    } else {
      const TXmlElemPos& b = RecordAt(Built);
      offset = b.Offset + b.TotalLen;
      if (!noBreak) offset = PastLineBreak(offset);
    }
    char* const w = OpenGap(offset, 0, length + breakLen);
    if (!noBreak) PutLineBreak(w + length);
    delta = int32_t(length + breakLen);
    return w;
  }
  TXmlElemPos& p = RecordAt(Built);
  const bool bare = p.HasFlag(EP_NO_END_TAG);
  const int32_t at = p.Offset + p.TotalLen - (bare ? 1 : 2);
  const int32_t count = bare ? 0 : 1;
  const size_t open = 1 + breakLen;  // ">" (CR LF)
  const size_t total = open + length + breakLen + 2 + size_t(BuiltNameLen);
  char* const w = OpenGap(at, count, total);
  w[0] = '>';
  if (!noBreak) PutLineBreak(w + 1);
  char* end = w + open + length;
  if (!noBreak) PutLineBreak(end);
  end += breakLen;
  end[0] = '<';
  end[1] = '/';
  MoveBytes(end + 2, DocText.data() + p.Offset + 1, size_t(BuiltNameLen));
  if (bare)
    p.ClearFlag(EP_NO_END_TAG);
  else
    p.SetHeadLen(p.HeadLen() - 1);
  p.SetTailLen(BuiltNameLen + 3);
  offset = at + int32_t(open);
  delta = int32_t(total) - count;
  return w + open;
}

int32_t TXmlDoc::InsertMarkup(int32_t parent, int32_t& after, int flags, std::string& markup,
                              int32_t& offset) {
  const bool before = (flags & XmlAddBefore) != 0;
  const bool noBreak = (flags & XmlAddNoBreak) != 0;
  TXmlElemPos& p = RecordAt(parent);
  // The root record is neither shape: at the top level the text is appended.
  const bool oneTag = parent != 0 && IsOneTag(p);
  const bool openEmpty = parent != 0 && IsOpenEmpty(p);

  if (after != 0) {
    const TXmlElemPos& a = RecordAt(after);
    offset = before ? a.Offset : a.Offset + a.TotalLen;
  } else if (oneTag) {
    offset = p.Offset + p.HeadLen() - (p.HasFlag(EP_NO_END_TAG) ? 0 : 1);
  } else if (before) {
    offset = p.Offset + p.HeadLen();
  } else {
    offset = p.Offset + p.TotalLen - p.TailLen();
  }
  if (!noBreak && !oneTag) offset = PastLineBreak(offset);
  // Declined (-1, nothing changed) where the text behind would read otherwise.
  if (offset == 0 && StartReadsOtherwiseMoved(DocText.c_str())) return -1;

  if (before && after != 0) {
    const TXmlElemPos& a = RecordAt(after);
    after = a.HasFlag(EP_FIRST_SIBLING) ? 0 : a.PrevSib;
  } else if (!before && after == 0 && p.FirstChild != 0) {
    after = RecordAt(p.FirstChild).PrevSib;
  }

  if (!noBreak) {
    markup += kLineBreak;
    if (oneTag || openEmpty) offset += 2;
  }

  int32_t at = offset;
  int32_t count = 0;
  if (oneTag) {
    // The parent's own '>' closes the end tag written here.
    const std::string tagName = TagNameOf(parent);
    markup.insert(0, noBreak ? ">" : ">\r\n");
    markup += "</";
    markup += tagName;
    const bool bare = p.HasFlag(EP_NO_END_TAG);
    at = p.Offset + p.TotalLen - (bare ? 1 : 2);  // before the '>', or over the '/'
    count = bare ? 0 : 1;
    // The text changes first: it is the one step that can run out of memory.
    SpliceText(at, count, markup);
    if (bare)
      p.ClearFlag(EP_NO_END_TAG);
    else
      p.SetHeadLen(p.HeadLen() - 1);
    p.SetTailLen(int32_t(tagName.size()) + 3);
    return count;
  }
  if (openEmpty) {
    if (!noBreak) markup.insert(0, kLineBreak);
    at = p.Offset + p.HeadLen();
  }
  SpliceText(at, count, markup);
  return count;
}

XML_ALWAYS_INLINE void TXmlDoc::LinkElement(int32_t parent, int32_t after, int32_t added) {
  TXmlElemPos& r = RecordAt(added);
  TXmlElemPos& p = RecordAt(parent);
  r.Parent = parent;
  if (after != 0) {
    TXmlElemPos& a = RecordAt(after);
    r.ClearFlag(EP_FIRST_SIBLING);
    r.NextSib = a.NextSib;
    if (r.NextSib != 0)
      RecordAt(r.NextSib).PrevSib = added;
    else
      RecordAt(p.FirstChild).PrevSib = added;
    a.NextSib = added;
    r.PrevSib = after;
  } else {
    r.SetFlag(EP_FIRST_SIBLING);
    if (p.FirstChild != 0) {
      TXmlElemPos& f = RecordAt(p.FirstChild);
      r.NextSib = p.FirstChild;
      r.PrevSib = f.PrevSib;
      f.PrevSib = added;
      f.ClearFlag(EP_FIRST_SIBLING);
    } else {
      r.NextSib = 0;
      r.PrevSib = added;
    }
    p.FirstChild = added;
  }
  if (parent != 0)
    r.FlagsLevel = (r.FlagsLevel & ~uint32_t(EP_LEVEL_MAX)) | uint32_t(p.Level() + 1);
}

// Walks the records behind `index` in document order through the links:
// each following element moves by delta, each ancestor grows by it.
void TXmlDoc::ShiftFollowing(int32_t index, int32_t delta) {
  int32_t ancestor = RecordAt(index).Parent;  // the nearest one not yet grown
  int32_t visited = index;
  for (;;) {
    const TXmlElemPos& v = RecordAt(visited);
    int32_t next;
    if (visited != ancestor && v.FirstChild != 0) {
      next = v.FirstChild;
    } else {
      if (visited == ancestor) ancestor = v.Parent;
      if (v.NextSib != 0) {
        next = v.NextSib;
      } else {
        next = v.Parent;
        while (next != ancestor && RecordAt(next).NextSib == 0) next = RecordAt(next).Parent;
        if (next != ancestor) next = RecordAt(next).NextSib;
      }
    }
    TXmlElemPos& r = RecordAt(next);
    if (next == ancestor)
      r.TotalLen += delta;
    else
      r.Offset += delta;
    if (r.HeadLen() == 0) return;  // the root record
    visited = next;
  }
}

bool TXmlDoc::SetAttribute(int32_t index, const TXmlName& attrName, const char* value) {
  OwnText();
  if (index <= 0 || index >= UsedCount || CurKind != 1) return false;
  if (index == Built && BuiltTakes(attrName)) {
    // A value with nothing to escape is written as it stands.
    size_t valueLen = UnescapedLength(value, XmlEscQuotes);
    if (value[valueLen] != '\0') {
      Scratch.clear();
      AppendEscaped(Scratch, value, XmlEscQuotes);
      value = Scratch.data();
      valueLen = Scratch.size();
    }
    return SetBuiltAttribute(attrName, value, valueLen);
  }
  const char* const name = attrName.Text;
  TXmlElemPos& e = RecordAt(index);
  const int32_t tagEnd = e.Offset + e.HeadLen() - 1;  // the start tag's '>'
  TXmlToken token(DocText.c_str());
  token.Next = e.Offset + 1;
  const bool found = FindAttribute(token, name, e.Offset + e.TotalLen - 1);
  // What is written: the quoted value, with a blank, the name and "=" in
  // front for a new attribute, or "=" for a bare name.
  std::string& v = Scratch;
  v.clear();
  v.reserve(std::strlen(value) + 3 + (found ? 0 : attrName.Length + 1));
  int32_t at;
  int32_t count = 0;
  if (!found) {
    // A name holding a quote or a '>' would change where the tag ends.
    if (std::strpbrk(name, "\"'>") != nullptr) return false;
    at = token.Next;
    v += ' ';
    v += name;
    v += '=';
  } else if (token.Start == token.GapStart + token.GapLen) {
    // A bare name with no "=" and value: it gets them behind it.
    at = token.End + 1;
    v += '=';
  } else if (token.Flags & TOK_QUOTED) {
    at = token.Start - 1;
    count = token.End - token.Start + 3;
  } else {
    at = token.Start;
    // In "<e k=>" the value read is the tag's own '>', which must stay.
    count = at == tagEnd ? 0 : token.End - token.Start + 1;
  }
  v += '"';
  AppendEscaped(v, value, XmlEscQuotes);
  v += '"';
  if (!KeepsStartTag(e, at, count, v)) return false;
  const int64_t delta = int64_t(v.size()) - count;
  if (e.HeadLen() + delta > EP_HEAD_LEN_MAX || int64_t(DocText.size()) + delta > kTextMax)
    return false;

  SpliceText(at, count, v);
  e.SetHeadLen(e.HeadLen() + int32_t(delta));
  e.TotalLen += int32_t(delta);
  ShiftFollowing(index, int32_t(delta));
  return true;
}

// Whether attribute `name` is one for the builder to add to Built without
// the attribute walk: a plain name, which no name already written there
// matches as the walk matches names (so the walk would find none), and room
// to remember it.
XML_ALWAYS_INLINE bool TXmlDoc::BuiltTakes(const TXmlName& name) const {
  if (!name.Plain || BuiltAttrCount == BUILT_ATTRS_MAX) return false;
  for (int32_t k = 0; k < BuiltAttrCount; ++k) {
    const size_t len = size_t(BuiltAttrNames[k][1]);
    if (len <= name.Length && std::memcmp(name.Text, DocText.data() + BuiltAttrNames[k][0], len) == 0 &&
        EndsForm(name.Text[len]))
      return false;
  }
  return true;
}

// A new attribute of Built, where the walk would put it: behind Built's name
// or last value. Built's tag holds only plain names and quoted, escaped
// values, which the scanner reads as the walk does.
// `value` is escaped already.
XML_ALWAYS_INLINE bool TXmlDoc::SetBuiltAttribute(const TXmlName& name, const char* value, size_t valueLen) {
  TXmlElemPos& e = RecordAt(Built);
  const size_t length = name.Length + valueLen + 4;  // ' ', the name, '=', the value in '"'
  const int64_t delta = int64_t(length);
  if (e.HeadLen() + delta > EP_HEAD_LEN_MAX || int64_t(DocText.size()) + delta > kTextMax) return false;
  const int32_t nameLen = int32_t(name.Length);

  char* const w = OpenGap(BuiltAttrAt, 0, length);
  w[0] = ' ';
  MoveBytes(w + 1, name.Text, size_t(nameLen));
  w[nameLen + 1] = '=';
  w[nameLen + 2] = '"';
  MoveBytes(w + nameLen + 3, value, valueLen);
  w[length - 1] = '"';
  e.SetHeadLen(e.HeadLen() + int32_t(delta));
  e.TotalLen += int32_t(delta);
  GrowAncestors(Built, int32_t(delta));
  BuiltAttrNames[BuiltAttrCount][0] = BuiltAttrAt + 1;
  BuiltAttrNames[BuiltAttrCount][1] = nameLen;
  ++BuiltAttrCount;
  BuiltAttrAt += int32_t(delta);
  return true;
}

bool TXmlDoc::SetAttribute(int32_t index, const TXmlName& name, int value) {
  // "-2147483648" and the NUL; sized so that the compiler sees MoveBytes's
  // path for more than 32 bytes stay inside it too.
  char digits[48];
  const size_t length = size_t(std::to_chars(digits, digits + sizeof digits - 1, value).ptr - digits);
  digits[length] = '\0';
  // A sign and digits need no escaping.
  if (index == Built && Built != 0 && CurKind == 1 && BuiltTakes(name))
    return SetBuiltAttribute(name, digits, length);
  return SetAttribute(index, name, digits);
}

// What ShiftFollowing does when nothing follows the element at `index` but
// its ancestors' end tags: each ancestor grows, the root record included.
XML_ALWAYS_INLINE void TXmlDoc::GrowAncestors(int32_t index, int32_t delta) {
  int32_t a = index;
  do {
    a = RecordAt(a).Parent;
    RecordAt(a).TotalLen += delta;
  } while (a != 0);
}

// Room for a text of `length` bytes, grown by half as much again and 128
// bytes, so that a long run of additions reallocates rarely.
XML_ALWAYS_INLINE void TXmlDoc::ReserveText(size_t length) {
  if (length > DocText.capacity()) DocText.reserve(length, length + length / 2 + 128);
}

void TXmlDoc::SpliceText(int32_t offset, int32_t count, const std::string& text) {
  AttributesOf = 0;
  Built = 0;
  ReserveText(DocText.size() + text.size() - size_t(count));
  std::memcpy(DocText.OpenGap(size_t(offset), size_t(count), text.size()), text.data(), text.size());
}

// Replaces the `count` bytes at `offset` by a gap of `length` bytes, no
// fewer, for the caller to fill: the builder's own edits write their markup
// straight into the text. Only the growth can fail, before anything changes.
XML_ALWAYS_INLINE char* TXmlDoc::OpenGap(int32_t offset, int32_t count, size_t length) {
  ReserveText(DocText.size() + length - size_t(count));
  AttributesOf = 0;
  return DocText.OpenGap(size_t(offset), size_t(count), length);
}
