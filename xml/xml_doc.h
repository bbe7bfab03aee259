#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xml/xml_attr_span.h"
#include "xml/xml_elem_pos.h"
#include "xml/xml_escape.h"
#include "xml/xml_name.h"
#include "xml/xml_text.h"
#include "xml/xml_wanted_names.h"

class TXmlOpenTags;
struct TXmlToken;
class TXmlElementName;

// Flags of TXmlDoc::AddElement. XmlEscKeepEntities and XmlEscQuotes (from
// xml_escape.h) belong to the same word and are passed on to EscapeText.
inline constexpr int XmlAddCData = 0x0001;        // text as CDATA instead of escaped
inline constexpr int XmlAddNoBreak = 0x0002;      // no CR LF after the element or when opening its parent
inline constexpr int XmlAddSpacedEmpty = 0x0004;  // "<a />" instead of "<a/>"
inline constexpr int XmlAddUnended = 0x0010;      // bare start tag "<a>", no end tag, no text
inline constexpr int XmlAddBefore = 0x2000;       // before the reference element, not after it
inline constexpr int XmlAddAsChild = 0x4000;      // among the current element's children

// One XML document: its text and a table of element records pointing into
// it, plus a three-level cursor (parent, current element, remembered child).
// Names and values are never copied into the table; they are read out of
// the text on demand. The text is DocText, or one the document reads in place
// (SetTextInPlace) and takes a copy of before its first edit.
//
// The members are open for reading; only the operations change them. The
// element table is segmented: index i is record i & 0xFFFF of segment i >> 16,
// so full segments never move while the table grows.
class TXmlDoc {
public:
  static constexpr int32_t SEGMENT_RECORDS = 65536;

  TXmlDoc();
  ~TXmlDoc();
  TXmlDoc(const TXmlDoc&) = delete;
  TXmlDoc& operator=(const TXmlDoc&) = delete;

  // Model (xml_doc.cpp).
  TXmlElemPos& RecordAt(int32_t index) {
    return Segments[index >> 16][index & 0xFFFF];
  }
  const TXmlElemPos& RecordAt(int32_t index) const {
    return Segments[index >> 16][index & 0xFFFF];
  }
  // Makes Capacity at least `count` (0: UsedCount * 1.5), adding at most one
  // new segment per call. Always true; a failed allocation throws and leaves
  // the table as it was.
  bool ReserveRecords(int32_t count);
  int32_t TakeRecord();
  bool EnterElement();
  bool LeaveElement();
  // The text every read and the parser scan; followed by a NUL, its only one.
  // No scan reads behind that NUL (the parser's blocks end before it), so a
  // text read in place needs no bytes after it.
  std::string_view Text() const { return InPlace.data() ? InPlace : DocText.View(); }
  // The document's own text: one reading in place takes its copy first.
  std::string_view GetText() {
    OwnText();
    return DocText.View();
  }
  const std::string& GetParseMessage() const { return ParseMessage; }
  // The heap the document holds: its text, its table and its working storage.
  size_t HeldBytes() const;
  std::string TagNameOf(int32_t index) const;
  // The same as a view into DocText, valid until the text changes.
  std::string_view TagNameViewOf(int32_t index) const;

  // Loading (xml_parser.cpp): replaces the text, rebuilds the table and puts
  // the cursor at the top level. True only for a well-formed document with
  // one root element; otherwise ParseMessage tells the first problem.
  bool SetText(const char* text);
  // The same, reading `text` where it stands instead of copying it: the
  // caller keeps it unchanged, and readable up to its NUL, until the next
  // SetText or SetTextInPlace or an edit; none of them reads it afterwards.
  bool SetTextInPlace(const char* text);

  // Navigation and reading (xml_reader.cpp).
  // The next sibling of the current element, or the parent's first child,
  // whose tag name is a form of `name` (any element for a null or empty one).
  bool FindElement(const char* name);
  // Inline, in xml_element_name.h: a reader's loop over its elements.
  inline bool FindElement(const TXmlElementName& name);
  // Whether the tag name of the element at `index` is a form of `name`.
  bool HasTagName(int32_t index, const TXmlElementName& name) const;
  std::string GetTagName() const;
  std::string GetAttribute(const char* name) const;
  std::string GetAttributeAt(int32_t index, const char* name) const;
  // Several attributes of the element at `index` from one reading of its
  // start tag: values[k] is the text that GetAttributeAt(index, names[k])
  // gives before its references are replaced, as a view into DocText valid
  // until the text changes, or a null view (data() null) when it gives none.
  void GetAttributeViews(int32_t index, const std::string_view* names, int32_t count,
                         std::string_view* values) const;
  // The same for names prepared once; values has a slot for each.
  void GetAttributeViews(int32_t index, const TXmlWantedNames& names, std::string_view* values) const;

  // Building (xml_builder.cpp). A name measured beforehand (TXmlName) spares
  // the call its measuring.
  bool AddElement(const TXmlName& name, const char* text, int flags);
  bool AddElement(const char* name, const char* text, int flags) {
    return AddElement(TXmlName(name), text, flags);
  }
  bool SetAttribute(int32_t index, const TXmlName& name, const char* value);
  bool SetAttribute(int32_t index, const char* name, const char* value) {
    return SetAttribute(index, TXmlName(name), value);
  }
  bool SetAttribute(int32_t index, const TXmlName& name, int value);
  bool SetAttribute(int32_t index, const char* name, int value) { return SetAttribute(index, TXmlName(name), value); }
  // Forgets where the builder would write next, so that the next operations
  // read the text as any edit does: the path every builder state is held
  // equal to.
  void DropBuildState() { Built = 0; }

  TXmlText DocText;          // the own text, unused while InPlace is set; always followed by a NUL
  std::string ParseMessage;  // first problem of the last SetText; empty when well-formed
  int32_t ParentIdx = 0;     // cursor: whose children are visited (0: top level)
  int32_t CurIdx = 0;        // cursor: current element, a child of ParentIdx (0: none)
  int32_t ChildIdx = 0;      // cursor: remembered child of CurIdx (0: none)
  int32_t UsedCount = 0;     // records handed out, the root record included
  uint32_t CurKind = 0;      // 1 exactly when CurIdx is not 0
  std::unique_ptr<std::unique_ptr<TXmlElemPos[]>[]> Segments;  // segment directory
  int32_t Capacity = 0;      // records allocated over all segments
  int32_t SegmentSlots = 0;  // slots allocated in Segments

private:
  // The text SetTextInPlace reads (null data: none). Every edit first makes
  // it DocText, so only reads and the parse ever see it.
  std::string_view InPlace;
  void OwnText() {
    if (InPlace.data()) CopyInPlaceText();
  }
  void CopyInPlaceText();
  bool LoadText(const char* text, bool inPlace);

  // The attribute names and values of one element's start tag, read once
  // for all of GetAttributeAt's reads on it; every change of the text or the
  // table forgets them.
  mutable int32_t AttributesOf = 0;  // the element they belong to, 0: none
  mutable std::vector<TXmlAttrSpan> Attributes;
  // What the last readings of a few name sets matched, for the next tags'.
  static constexpr int32_t MATCH_MEMOS = 4;
  mutable TXmlMatchMemo Matched[MATCH_MEMOS];
  mutable int32_t MatchedNext = 0;  // the slot a new name set takes
  mutable TXmlMatchMemo* MatchedLast = Matched;  // the one read last, looked at first
  int32_t MemoSlotOf(const TXmlWantedNames& names) const;
  void ReadAttributeViews(int32_t index, const TXmlWantedNames& names, std::string_view* values, int32_t from,
                          int32_t at) const;
  bool MatchAsLastTag(int32_t index, const TXmlWantedNames& names, std::string_view* values, int32_t from,
                      int32_t at) const;
  uint32_t MatchAttributes(const TXmlWantedNames& names, std::string_view* values) const;
  uint32_t MatchFrom(TXmlMatchMemo& memo, int32_t j, const TXmlWantedNames& names, std::string_view* values,
                     uint32_t open) const;
  // The markup an edit writes, put together here so that its storage serves
  // the next edit as well.
  std::string Scratch;

  // The element the builder wrote last, while nothing follows it in document
  // order but its ancestors' end tags and its name and attribute names are
  // plain: its next attribute and its first child or next sibling then go
  // where the builder knows without reading the tag again, and an edit there
  // grows the ancestors alone. Every other change of the text drops it.
  static constexpr int32_t BUILT_ATTRS_MAX = 4;
  int32_t Built = 0;         // 0: none, every edit takes the general path
  int32_t BuiltNameLen = 0;
  int32_t BuiltAttrAt = 0;   // where its next attribute goes: behind its name or last value
  int32_t BuiltAttrCount = 0;
  int32_t BuiltAttrNames[BUILT_ATTRS_MAX][2];  // offset and length of each attribute name written

  // The parser's table of open tags, whose storage serves every parse; held
  // by pointer so that this header needs none of the parser's.
  std::unique_ptr<TXmlOpenTags> OpenTags;
  // The last short text parsed that holds no element, with the root record
  // its pass left: the same text again (a request's declaration, which the
  // builder starts from) takes that record without a pass. Empty: none.
  static constexpr size_t ELEMENTLESS_MAX = 256;
  std::string ElementlessText;
  TXmlElemPos ElementlessRoot;
  bool ParseDocument();
  int32_t BuildElementTree(TXmlToken& token);

  bool Names(const TXmlElemPos& e, const TXmlElementName& name) const;
  bool NamesAsRead(int32_t at, const char* name) const;

  bool KeepsStartTag(const TXmlElemPos& e, int32_t at, int32_t count, const std::string& v) const;
  bool AddByMarkup(const TXmlName& name, const char* text, int flags, int32_t parent, int32_t after);
  int32_t TakeAdded(int32_t parent, int32_t after, int32_t offset, int64_t headLen, int64_t tailLen, int64_t totalLen,
                    bool unended);
  void NoteAdded(int32_t added, const TXmlName& name, bool asChild, bool built, int32_t offset);
  int32_t InsertMarkup(int32_t parent, int32_t& after, int flags, std::string& markup, int32_t& offset);
  void LinkElement(int32_t parent, int32_t after, int32_t added);
  void ShiftFollowing(int32_t index, int32_t delta);
  bool FollowedByAncestorsOnly(int32_t index) const;
  void GrowAncestors(int32_t index, int32_t delta);
  void ReserveText(size_t length);
  void SpliceText(int32_t offset, int32_t count, const std::string& text);
  char* OpenGap(int32_t offset, int32_t count, size_t length);
  int32_t PastLineBreak(int32_t offset) const;
  enum class TBuiltPlace { None, Behind, Into, AtEnd };
  TBuiltPlace BuiltPlaceOf(int32_t parent, int32_t after) const;
  char* PlaceBuilt(TBuiltPlace place, bool noBreak, size_t length, int32_t& offset, int32_t& delta);
  bool BuiltTakes(const TXmlName& name) const;
  bool SetBuiltAttribute(const TXmlName& name, const char* value, size_t valueLen);
};
