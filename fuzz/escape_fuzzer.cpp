// Entity escaping and CDATA on any bytes. Escaped text unescapes to itself,
// with every flag but XmlEscKeepEntities; a CDATA section parses as one
// element's content whose sections hold the text; unescaping reads nothing
// beyond the length it is given and never grows the text.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/fuzz_check.h"
#include "xml/xml_doc.h"
#include "xml/xml_escape.h"
#include "xml/xml_markup.h"
#include "xml/xml_token.h"

namespace {

void CheckEscaping(const std::string& text) {
  for (int flags : {0, XmlEscQuotes}) {
    const std::string escaped = EscapeText(text.c_str(), flags);
    Require(UnescapeText(escaped.c_str(), -1) == text, "escaped text unescapes to itself");
    Require(UnescapeText(escaped.data(), int(escaped.size())) == text, "the counted form reads alike");
    Require(escaped.find_first_of("<>") == std::string::npos, "no '<' or '>' stays unescaped");
    if (flags & XmlEscQuotes)
      Require(escaped.find_first_of("'\"") == std::string::npos, "no quote stays unescaped");
  }
  // Kept references come through as they are; nothing else can start one.
  const std::string kept = EscapeText(text.c_str(), XmlEscKeepEntities | XmlEscQuotes);
  Require(kept.find_first_of("<>'\"") == std::string::npos, "keeping entities escapes the rest");
  Require(EscapeText(kept.c_str(), XmlEscKeepEntities | XmlEscQuotes) == kept,
          "escaping with kept entities is idempotent");
}

// The content of <a> made of the CDATA sections alone, each read back.
void CheckCData(const std::string& text) {
  const std::string wrapped = WrapCData(text.c_str());
  const std::string document = "<a>" + wrapped + "</a>";
  TXmlDoc doc;
  Require(doc.SetText(document.c_str()), "an element holding a CDATA section is well-formed");
  Require(doc.UsedCount == 2, "CDATA sections hold no elements");

  TXmlToken token(document.c_str());
  token.Next = 3;
  std::string read;
  const int32_t end = 3 + int32_t(wrapped.size());
  while (token.Next < end) {
    TXmlMarkup unit;
    Require(ScanMarkup(token, unit, int32_t(document.size())) == MK_CDATA, "the wrapped text scans as CDATA sections");
    Require(unit.Length >= 12, "a CDATA section has its delimiters");
    read.append(document, size_t(unit.Begin) + 9, size_t(unit.Length) - 12);
  }
  Require(token.Next == end && read == text, "the sections hold the text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string plain = text.c_str();  // the NUL-terminated functions stop at a NUL
  CheckEscaping(plain);
  CheckCData(plain);

  // Exactly `size` bytes and no terminator, so a read past the length shows.
  std::unique_ptr<char[]> counted(new char[size == 0 ? 1 : size]);
  if (size > 0) std::memcpy(counted.get(), data, size);
  const std::string unescaped = UnescapeText(counted.get(), int(size));
  Require(unescaped.size() <= size, "unescaping never makes a text longer");
  Require(UnescapeText(plain.c_str(), -1) == UnescapeText(plain.data(), int(plain.size())),
          "length -1 reads up to the NUL");
  return 0;
}
