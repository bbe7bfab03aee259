#include "xml/xml_doc.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "xml/xml_markup.h"
#include "xml/xml_open_tags.h"
#include "xml/xml_token.h"

namespace {

const char MSG_EMPTY_DOCUMENT[] = "Empty document";
const char MSG_NO_ROOT[] = "No root element";
const char MSG_ROOT_SIBLING[] = "Root element has sibling";
const char MSG_OUT_OF_MEMORY[] = "Out of memory";

std::string Quoted(std::string_view name) { return "'" + std::string(name) + "'"; }
std::string AtOffset(int32_t offset) { return " at offset " + std::to_string(offset); }

// The element pass over one document text: one record per start tag, linked
// as the tags nest, closing elements implicitly where end tags are missing or
// do not match.
//
// Children moved up by an implicit close would have their Parent rewritten at
// every further implicit close on the way up. Instead each moved chain is
// remembered with the element it now belongs to, and its Parent links are
// written once, when that element is closed by its own end tag (or the pass
// ends). Only open elements are read through Parent meanwhile, and theirs is
// never stale.
class TElementPass {
public:
  TElementPass(TXmlDoc& doc, TXmlToken& token)
      : Doc(doc), Token(token), Open(token.Source), Length(int32_t(doc.Text().size())) {}

  int32_t Run() {
    for (;;) {
      // Character data and white space leave nothing in the table, and every
      // unit that does begins with '<': the scan resumes right at the next one.
      if (Token.Source[Token.Next] != '<') Token.Next = NextTagOpener(Token.Next);
      TXmlMarkup& unit = Open.ScanSlot();
      switch (ScanMarkup(Token, unit, Length)) {
        case MK_ELEMENT: StartTag(unit); break;
        case MK_END_TAG: EndTag(unit); break;
        case MK_ERROR:
          if (MarkBadContent()) Doc.ParseMessage = MarkupMessage(unit);
          SkipRejectedTags(Token);
          break;
        case MK_END_OF_TEXT: return Finish();
        default: break;
      }
    }
  }

private:
  struct TChain {
    int32_t First;
    int32_t Last;
  };

  TXmlElemPos& Root() { return Doc.RecordAt(0); }

  // The offset of the first '<' from `from` on, or the end of the text. Most
  // character data between tags is a line break and some indent, which the
  // first sixteen bytes hold without a call.
  int32_t NextTagOpener(int32_t from) const {
#if defined(__SSE2__)
    if (from <= Length - 16) {
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Token.Source + from));
      if (const int lt = _mm_movemask_epi8(_mm_cmpeq_epi8(b, _mm_set1_epi8('<')))) return from + __builtin_ctz(unsigned(lt));
    }
#endif
    const void* lt = std::memchr(Token.Source + from, '<', size_t(Length - from));
    return lt ? int32_t(static_cast<const char*>(lt) - Token.Source) : Length;
  }

  // Flags an error met inside the innermost open element; true when it is the
  // first problem of the pass, so its message is the one to keep.
  bool MarkBadContent() {
    Root().SetFlag(EP_DOC_ILL_FORMED);
    Doc.RecordAt(Open.InnermostIndex()).SetFlag(EP_BAD_CONTENT);
    return Doc.ParseMessage.empty();
  }

  void StartTag(const TXmlMarkup& unit) {
    // Lengths and levels beyond the record's fields make the tag an error.
    if (unit.Length > EP_HEAD_LEN_MAX) {
      if (MarkBadContent()) Doc.ParseMessage = "Element tag" + AtOffset(unit.Begin) + " too long";
      return;
    }
    const int32_t depth = Open.Depth();
    if (depth > EP_LEVEL_MAX) {
      if (MarkBadContent())
        Doc.ParseMessage = "Element tag" + AtOffset(unit.Begin) + " nested too deep";
      return;
    }
    if (Doc.UsedCount == Doc.Capacity) GrowTable(unit.Begin);
    const int32_t d = Doc.TakeRecord();
    if (First == 0) First = d;
    const int32_t open = Open.InnermostIndex();
    TXmlElemPos& parent = Doc.RecordAt(open);
    TXmlElemPos& e = Doc.RecordAt(d);
    e.Parent = open;
    e.FirstChild = 0;
    e.NextSib = 0;
    if (parent.FirstChild != 0) {
      TXmlElemPos& first = Doc.RecordAt(parent.FirstChild);
      Doc.RecordAt(first.PrevSib).NextSib = d;
      e.PrevSib = first.PrevSib;
      first.PrevSib = d;
      e.FlagsLevel = uint32_t(depth);
    } else {
      parent.FirstChild = d;
      e.PrevSib = d;
      e.FlagsLevel = EP_FIRST_SIBLING | uint32_t(depth);
    }
    e.Offset = unit.Begin;
    e.TagLens = TXmlElemPos::PackTagLens(unit.Length, 0);
    e.TotalLen = unit.Length;  // the end tag, if one comes, extends it
    if (!(unit.MarkupFlags & MK_EMPTY_TAG)) Open.Push(d, int32_t(Moved.size()));
  }

  // Room for the rest of the text at the rate of records met so far, 2 %
  // over, so that the table ends close to what the text needs; an eighth
  // more at least, so that a text whose elements crowd at its end still
  // grows the table geometrically.
  void GrowTable(int32_t at) {
    const int64_t used = Doc.UsedCount;
    const int64_t rest = int64_t(Length - at) * used / std::max(at, 1);
    const int64_t count = used + std::max(rest + rest / 50 + 64, used / 8);
    Doc.ReserveRecords(int32_t(std::min<int64_t>(count, INT32_MAX)));
  }

  void EndTag(const TXmlMarkup& unit) {
    if (unit.Length > EP_TAIL_LEN_MAX) {
      if (MarkBadContent())
        Doc.ParseMessage = "Element end tag" + AtOffset(unit.Begin) + " too long";
      return;
    }
    const int32_t pos = Open.FindMatch(Token);
    if (pos < 0) {
      if (MarkBadContent())
        Doc.ParseMessage =
            "No start tag for end tag " + Quoted(TokenText(Token)) + AtOffset(unit.Begin);
      return;
    }
    const int32_t m = Open.IndexAt(pos);
    TXmlElemPos& e = Doc.RecordAt(m);
    e.TotalLen = unit.Begin - e.Offset + unit.Length;
    e.SetTailLen(unit.Length);
    if (Open.Depth() - 1 > pos) {
      Root().SetFlag(EP_DOC_ILL_FORMED);
      if (Doc.ParseMessage.empty()) {
        const int32_t inner = Open.Depth() - 1;
        Doc.ParseMessage = "End tag " + Quoted(TokenText(Token)) + AtOffset(Token.Start - 1) +
                           " does not match start tag " + Quoted(Open.NameAt(inner)) +
                           AtOffset(Open.TagAt(inner).Begin);
      }
      while (Open.Depth() - 1 > pos) CloseImplicitly();
    }
    SetMovedParents(Open.MarkAt(pos), m);
    Open.Pop();
  }

  int32_t Finish() {
    if (Open.Depth() > 0) {
      Root().SetFlag(EP_DOC_ILL_FORMED);
      if (Doc.ParseMessage.empty()) {
        const int32_t inner = Open.Depth() - 1;
        Doc.ParseMessage =
            "Element " + Quoted(Open.NameAt(inner)) + AtOffset(Open.TagAt(inner).Begin) + " not ended";
      }
      while (Open.Depth() > 0) CloseImplicitly();
    }
    SetMovedParents(0, 0);
    return First;
  }

  // The innermost open element ends at its start tag; its children follow it
  // as siblings (it is its parent's last child, being still open).
  void CloseImplicitly() {
    const int32_t pos = Open.Depth() - 1;
    const int32_t x = Open.IndexAt(pos);
    const int32_t p = pos > 0 ? Open.IndexAt(pos - 1) : 0;
    TXmlElemPos& e = Doc.RecordAt(x);
    TXmlElemPos& parent = Doc.RecordAt(p);
    e.SetTailLen(0);
    e.SetFlag(EP_NO_END_TAG);
    e.TotalLen = e.HeadLen();
    if (e.HasFlag(EP_BAD_CONTENT)) {
      e.ClearFlag(EP_BAD_CONTENT);
      parent.SetFlag(EP_BAD_CONTENT);
    }
    // Chains moved into e are part of e's children and move on with them.
    Moved.resize(size_t(Open.MarkAt(pos)));
    if (e.FirstChild != 0) {
      TXmlElemPos& first = Doc.RecordAt(e.FirstChild);
      const int32_t last = first.PrevSib;
      e.NextSib = e.FirstChild;
      first.PrevSib = x;
      first.ClearFlag(EP_FIRST_SIBLING);
      Doc.RecordAt(parent.FirstChild).PrevSib = last;
      Moved.push_back(TChain{e.FirstChild, last});
      e.FirstChild = 0;
    }
    Open.Pop();
  }

  // Writes `parent` into every chain moved into it since `mark`.
  void SetMovedParents(int32_t mark, int32_t parent) {
    for (size_t c = size_t(mark); c < Moved.size(); ++c) {
      for (int32_t i = Moved[c].First;; i = Doc.RecordAt(i).NextSib) {
        Doc.RecordAt(i).Parent = parent;
        if (i == Moved[c].Last) break;
      }
    }
    Moved.resize(size_t(mark));
  }

  TXmlDoc& Doc;
  TXmlToken& Token;
  TXmlOpenTags Open;
  const int32_t Length;  // of the text; it holds no NUL before its end
  std::vector<TChain> Moved;
  int32_t First = 0;
};

}  // namespace

bool TXmlDoc::SetText(const char* text) { return LoadText(text, false); }

bool TXmlDoc::SetTextInPlace(const char* text) { return LoadText(text, true); }

bool TXmlDoc::LoadText(const char* text, bool inPlace) {
  if (text == nullptr) text = "";
  const size_t length = std::strlen(text);
  Built = 0;  // the builder knows nothing of the new text
  try {
    if (length > size_t(INT32_MAX)) throw std::bad_alloc();  // offsets are 32-bit
    if (inPlace) {
      DocText.clear();
      InPlace = std::string_view(text, length);
    } else {
      DocText.assign(text, length);
      InPlace = {};
    }
    ParseMessage.clear();
    return ParseDocument();
  } catch (const std::bad_alloc&) {
    // A pass cut short leaves links into a table it never finished; the
    // document is left empty instead, as a text without elements leaves it.
    DocText.clear();
    InPlace = {};
    AttributesOf = 0;
    ParentIdx = CurIdx = ChildIdx = 0;
    CurKind = 0;
    UsedCount = 1;
    if (Capacity > 0) RecordAt(0) = TXmlElemPos{};
    ParseMessage.assign(MSG_OUT_OF_MEMORY);  // short enough for the string's own buffer
    throw;
  }
}

bool TXmlDoc::ParseDocument() {
  AttributesOf = 0;
  ParentIdx = CurIdx = ChildIdx = 0;
  CurKind = 0;
  UsedCount = 1;
  const std::string_view text = Text();
  ReserveRecords(int32_t(text.size() / 64 + 8));
  TXmlElemPos& root = RecordAt(0);
  root = TXmlElemPos{};
  if (text.empty()) {
    ParseMessage = MSG_EMPTY_DOCUMENT;
  } else {
    TXmlToken token(text.data());
    const int32_t first = BuildElementTree(token);
    TXmlElemPos& top = RecordAt(0);
    top.TotalLen = int32_t(text.size());
    if (first == 0) {
      ParseMessage = MSG_NO_ROOT;
    } else {
      top.FirstChild = first;
      if (RecordAt(first).NextSib != 0) ParseMessage = MSG_ROOT_SIBLING;
    }
  }
  ParentIdx = CurIdx = ChildIdx = 0;
  CurKind = 0;
  const TXmlElemPos& top = RecordAt(0);
  return !top.HasFlag(EP_DOC_ILL_FORMED) && top.FirstChild != 0 &&
         RecordAt(top.FirstChild).NextSib == 0;
}

int32_t TXmlDoc::BuildElementTree(TXmlToken& token) {
  ParseMessage.clear();
  token.Next = 0;
  return TElementPass(*this, token).Run();
}
