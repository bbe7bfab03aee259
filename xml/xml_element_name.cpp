#include "xml/xml_element_name.h"

#include "xml/xml_char_class.h"

TXmlElementName::TXmlElementName(const char* name) : Name_(name), Empty_(name == nullptr || *name == '\0') {
  if (Empty_) return;
  int32_t length = 0;
  while (length <= WORDS_MAX && !XmlChar::Is(name[length], XmlChar::NAME_DELIM | XmlChar::MATCH_TERM)) ++length;
  if (length > WORDS_MAX || name[length] != '\0') return;
  Length_ = length;
  // The words as an 8-byte load of a tag name reads them, whatever the byte
  // order: zeros and a mask behind a name shorter than a word.
  char bytes[WORDS_MAX] = {};
  char mask[8] = {};
  std::memcpy(bytes, name, size_t(length));
  std::memset(mask, 0xFF, size_t(length < 8 ? length : 8));
  TailAt_ = length > 8 ? length - 8 : 0;
  std::memcpy(&Head_, bytes, 8);
  std::memcpy(&Tail_, bytes + TailAt_, 8);
  std::memcpy(&Mask_, mask, 8);
  MinHeadLen_ = length + 1 > 9 ? length + 1 : 9;
}
