// The open-tag index against a plain walk of the stack: after any sequence of
// start tags opened and closed, an end tag finds the innermost open tag it
// names (TokenMatches), or none, exactly as the walk does.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "xml/xml_markup.h"
#include "xml/xml_open_tags.h"
#include "xml/xml_token.h"

namespace {

// Names from few bytes, the ones that end a form among them, so that names
// share forms and differ right after them.
std::string Name(TFuzzInput& in) {
  static const char kBytes[] = "ab=[]\\0\xB0";
  std::string name(1, "ab"[in.Byte() & 1]);
  for (int n = in.Byte() % 8; n > 0; --n) name += kBytes[in.Byte() % (sizeof kBytes - 1)];
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The text first: the index keeps views of it.
  TFuzzInput in(data, size);
  std::string text;
  std::vector<int32_t> units;  // offsets of the tags, in order
  std::vector<uint8_t> ops;
  while (!in.Done() && ops.size() < 400) {
    const uint8_t op = in.Byte() % 4;
    ops.push_back(op);
    units.push_back(int32_t(text.size()));
    if (op == 3) continue;  // close the innermost tag
    text += op == 0 ? "</" : "<";
    text += Name(in);
    text += '>';
  }

  TXmlOpenTags open;
  open.Start(text.c_str());
  for (size_t k = 0; k < ops.size(); ++k) {
    if (ops[k] == 3) {
      if (open.Depth() > 0) open.Pop();
      continue;
    }
    TXmlToken token(text.c_str());
    token.Next = units[k];
    if (ops[k] == 0) {
      TXmlMarkup end;
      Require(ScanMarkup(token, end, int32_t(text.size())) == MK_END_TAG, "an end tag scans as one");
      int32_t expected = -1;
      for (int32_t pos = open.Depth() - 1; pos >= 0 && expected < 0; --pos)
        if (TokenMatches(token, open.NameAt(pos))) expected = pos;
      Require(open.FindMatch(token) == expected, "the index finds what the walk finds");
    } else if (open.Depth() < 200) {
      Require(ScanMarkup(token, open.ScanSlot(), int32_t(text.size())) == MK_ELEMENT, "a start tag scans as one");
      open.Push(int32_t(k + 1), 0);
    }
  }
  return 0;
}
