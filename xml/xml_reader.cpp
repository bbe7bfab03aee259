#include <string>

#include "xml/xml_doc.h"
#include "xml/xml_escape.h"
#include "xml/xml_token.h"

int32_t TXmlDoc::FindNextElement(int32_t parent, int32_t after, const char* name) const {
  int32_t candidate = after != 0 ? RecordAt(after).NextSib : RecordAt(parent).FirstChild;
  if (name == nullptr || *name == '\0') return candidate;
  for (; candidate != 0; candidate = RecordAt(candidate).NextSib) {
    TXmlToken token(Text().data());
    token.Next = RecordAt(candidate).Offset + 1;
    NextName(token);
    if (TokenMatches(token, name)) return candidate;
  }
  return 0;
}

bool TXmlDoc::FindElement(const char* name) {
  if (Capacity == 0) return false;
  const int32_t found = FindNextElement(ParentIdx, CurIdx, name);
  if (found == 0) return false;
  CurIdx = found;
  ParentIdx = RecordAt(found).Parent;
  ChildIdx = 0;
  CurKind = 1;
  return true;
}

std::string TXmlDoc::GetTagName() const {
  return CurIdx != 0 ? TagNameOf(CurIdx) : std::string();
}

std::string TXmlDoc::GetAttribute(const char* name) const { return GetAttributeAt(CurIdx, name); }

std::string TXmlDoc::GetAttributeAt(int32_t index, const char* name) const {
  if (index <= 0 || index >= UsedCount || CurKind != 1 || name == nullptr) return std::string();
  // One walk over the start tag serves every read of the element's
  // attributes until the element changes or the text does.
  if (AttributesOf != index) {
    const TXmlElemPos& e = RecordAt(index);
    AttributesOf = 0;
    ListAttributes(Text().data(), e.Offset + 1, e.Offset + e.TotalLen - 1, Attributes);
    AttributesOf = index;
  }
  TXmlToken token(Text().data());
  for (const TXmlAttrSpan& a : Attributes) {
    // Names are never empty, so one that differs in its first byte cannot match.
    if (token.Source[a.NameStart] != name[0]) continue;
    token.Start = a.NameStart;
    token.End = a.NameEnd;
    if (TokenMatches(token, name))
      return UnescapeText(token.Source + a.ValueStart, a.ValueEnd - a.ValueStart + 1);
  }
  return std::string();
}
