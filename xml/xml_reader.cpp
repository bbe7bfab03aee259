#include <string>

#include "xml/xml_char_class.h"
#include "xml/xml_doc.h"
#include "xml/xml_escape.h"
#include "xml/xml_token.h"

int32_t TXmlDoc::FindNextElement(int32_t parent, int32_t after, const char* name) const {
  int32_t candidate = after != 0 ? RecordAt(after).NextSib : RecordAt(parent).FirstChild;
  if (name == nullptr || *name == '\0') return candidate;
  const char* const text = Text().data();
  for (; candidate != 0; candidate = RecordAt(candidate).NextSib) {
    const int32_t at = RecordAt(candidate).Offset + 1;
    // A name right behind the '<', the usual tag, compared while it is read:
    // the same as NextName and TokenMatches, which read all other forms.
    if (!XmlChar::Is(text[at], XmlChar::NAME_DELIM)) {
      int32_t k = 0;
      while (name[k] == text[at + k] && !XmlChar::Is(text[at + k], XmlChar::NAME_DELIM)) ++k;
      if (XmlChar::Is(text[at + k], XmlChar::NAME_DELIM) && EndsForm(name[k])) return candidate;
      continue;
    }
    TXmlToken token(text);
    token.Next = at;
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

std::string TXmlDoc::GetTagName() const { return TagNameOf(CurIdx); }

std::string TXmlDoc::GetAttribute(const char* name) const { return GetAttributeAt(CurIdx, name); }

std::string TXmlDoc::GetAttributeAt(int32_t index, const char* name) const {
  if (name == nullptr) return std::string();
  const std::string_view wanted(name);
  std::string_view value;
  GetAttributeViews(index, &wanted, 1, &value);
  return value.data() ? UnescapeText(value.data(), int(value.size())) : std::string();
}

void TXmlDoc::GetAttributeViews(int32_t index, const std::string_view* names, int32_t count,
                                std::string_view* values) const {
  if (index <= 0 || index >= UsedCount || CurKind != 1) {
    for (int32_t k = 0; k < count; ++k) values[k] = std::string_view();
    return;
  }
  // One walk over the start tag serves every read of the element's
  // attributes until the element changes or the text does.
  if (AttributesOf != index) {
    const TXmlElemPos& e = RecordAt(index);
    AttributesOf = 0;
    ListAttributes(Text().data(), e.Offset + 1, e.Offset + e.TotalLen - 1, Attributes);
    AttributesOf = index;
  }
  const char* const text = Text().data();
  for (int32_t k = 0; k < count; ++k) {
    const std::string_view name = names[k];
    values[k] = std::string_view();
    if (name.empty()) continue;  // entry names never are
    // The first entry that matches gives the value; one that differs in its
    // first byte is passed without comparing more.
    for (const TXmlAttrSpan& a : Attributes) {
      if (text[a.NameStart] != name[0] ||
          !IsFormOf(text + a.NameStart, size_t(a.NameEnd - a.NameStart + 1), name))
        continue;
      values[k] = std::string_view(text + a.ValueStart, size_t(a.ValueEnd - a.ValueStart + 1));
      break;
    }
  }
}
