#include "xml/xml_markup.h"

#include <cstddef>
#include <cstring>

#include "xml/xml_char_class.h"
#include "xml/xml_token.h"

namespace {

using XmlChar::Is;
using XmlChar::SkipUntil;

// What ends the unit being scanned. The one-byte terminators are also met by
// any '>' outside quotes; the longer ones need their leading bytes before it.
enum TTerminator { TERM_NONE, TERM_LT, TERM_GT, TERM_PI, TERM_COMMENT, TERM_CDATA };

const char* const TERMINATOR_TEXT[] = {"", "<", ">", "?>", "-->", "]]>"};
const int32_t TERMINATOR_LENGTH[] = {0, 1, 1, 2, 3, 3};

// Where the scan stands while no terminator is set: at the start of the unit,
// just after "<", "<!", "<!-" or "<![", in a run of white space, or inside a
// document type declaration between its inner units.
enum TState { ST_START, ST_AFTER_LT, ST_AFTER_BANG, ST_AFTER_DASH, ST_AFTER_BRACKET, ST_SPACE,
              ST_DOCTYPE, ST_BODY };

void SetIncorrect(TXmlMarkup& markup, const char* what, int32_t offset) {
  markup.Problem = what;
  markup.ProblemOffset = offset;
  markup.Unterminated = false;
}

void SetUnterminated(TXmlMarkup& markup, const char* what, int32_t offset) {
  markup.Problem = what;
  markup.ProblemOffset = offset;
  markup.Unterminated = true;
}

const char* UnitName(int32_t kind, bool inDoctype) {
  if (inDoctype || kind == MK_DECLARATION) return "Doctype";
  switch (kind) {
    case MK_ELEMENT: return "Element tag";
    case MK_END_TAG: return "Element end tag";
    case MK_CDATA: return "CDATA Section";
    case MK_PI: return "Processing instruction";
    case MK_COMMENT: return "Comment";
    default: return "tag";
  }
}

// The offset of the closing quote that matches the one at `i`, or of the NUL
// (or, with `alsoLt`, of a '<') that comes first.
int32_t SkipQuoted(const char* s, int32_t i, bool alsoLt) {
  uint16_t stop = s[i] == '"' ? XmlChar::STOP_DQ : XmlChar::STOP_SQ;
  if (alsoLt) stop |= XmlChar::STOP_LT;
  return SkipUntil(s, i + 1, stop);
}

// Whether the bytes [from, to) hold quotation marks only, an even number of
// them, so that a '>' at `to` stands outside quotes. Sixteen bytes a round,
// then eight, in loops of fixed length that compilers turn into vector
// compares; each byte position keeps its own parity and its own "apostrophe
// seen" until the end, so no branch depends on where a quote stands.
bool QuotesPaired(const char* s, int32_t from, int32_t to) {
  constexpr int32_t kBlock = 16;
  unsigned char odd[kBlock] = {};
  unsigned char apostrophe[kBlock] = {};
  int32_t i = from;
  for (; i + kBlock <= to; i += kBlock) {
    for (int32_t k = 0; k < kBlock; ++k) {
      odd[k] ^= s[i + k] == '"';
      apostrophe[k] |= s[i + k] == '\'';
    }
  }
  if (i + kBlock / 2 <= to) {
    for (int32_t k = 0; k < kBlock / 2; ++k) {
      odd[k] ^= s[i + k] == '"';
      apostrophe[k] |= s[i + k] == '\'';
    }
    i += kBlock / 2;
  }
  for (int32_t k = 0; i < to; ++i, ++k) {
    odd[k] ^= s[i] == '"';
    apostrophe[k] |= s[i] == '\'';
  }
  // Each byte of `parity` is 0 or 1; the top byte of the product is their sum.
  uint64_t words[4];
  std::memcpy(words, odd, sizeof odd);
  std::memcpy(words + 2, apostrophe, sizeof apostrophe);
  const uint64_t parity = words[0] ^ words[1];
  return (words[2] | words[3]) == 0 && ((parity * 0x0101010101010101u) >> 56 & 1) == 0;
}

// The body of rejected markup, which also ends before a '<', even in quotes.
int32_t SkipRejected(const char* s, int32_t i) {
  for (;;) {
    i = SkipUntil(s, i, XmlChar::STOP_GT | XmlChar::STOP_LT | XmlChar::STOP_DQ | XmlChar::STOP_SQ);
    const char quote = s[i];
    if (quote != '"' && quote != '\'') return i;
    i = SkipQuoted(s, i, true);
    if (s[i] != quote) return i;
    ++i;
  }
}

// The body of a unit whose kind and terminator are set, read from `i` on in
// one tight loop per kind. Stops on a '>' that meets the terminator, on a
// '<' that ends the unit (character data and rejected markup only), or on the
// NUL. Quotes are tracked where the kind has them: a '>' between quotes ends
// nothing, and each kind of quote is ordinary inside the other.
int32_t SkipBody(const char* s, int32_t i, int32_t kind, TTerminator term) {
  switch (kind) {
    case MK_ELEMENT:
      // Attributes in quotation marks, the usual form: once two values in a
      // row are in such marks, the first '>' mostly ends the tag, and it does
      // when only such marks, paired, precede it. Short tags are walked.
      for (int32_t value = 0; value < 2; ++value) {
        i = SkipUntil(s, i, XmlChar::STOP_GT | XmlChar::STOP_DQ | XmlChar::STOP_SQ);
        if (s[i] != '"') break;
        if (value == 1) {
          if (const char* gt = std::strchr(s + i, '>')) {
            const int32_t g = int32_t(gt - s);
            if (QuotesPaired(s, i, g)) return g;
          }
          break;
        }
        i = SkipQuoted(s, i, false);
        if (s[i] == '\0') return i;
        ++i;
      }
      [[fallthrough]];
    case MK_DECLARATION:
      for (;;) {
        i = SkipUntil(s, i, XmlChar::STOP_GT | XmlChar::STOP_DQ | XmlChar::STOP_SQ);
        if (s[i] != '"' && s[i] != '\'') return i;
        i = SkipQuoted(s, i, false);
        if (s[i] == '\0') return i;
        ++i;
      }
    case MK_ERROR:
      return SkipRejected(s, i);
    case MK_END_TAG:
      return SkipUntil(s, i, XmlChar::STOP_GT);
    case MK_TEXT:
      return SkipUntil(s, i, XmlChar::STOP_GT | XmlChar::STOP_LT);
    default: {  // processing instruction, comment, CDATA: "?>", "-->", "]]>"
      const char* t = TERMINATOR_TEXT[term];
      const int32_t n = TERMINATOR_LENGTH[term];
      for (;; ++i) {
        i = SkipUntil(s, i, XmlChar::STOP_GT);
        if (s[i] == '\0') return i;
        // The bytes before the '>' are the terminator's first n - 1 (one or two).
        if (i > n && s[i - 1] == t[n - 2] && (n == 2 || s[i - 2] == t[0])) return i;
      }
    }
  }
}

}  // namespace

int32_t StartTagNameEnd(const char* text, int32_t from) { return SkipUntil(text, from, XmlChar::TAG_NAME_END); }

bool OutsideQuotes(const char* text, int32_t from, int32_t p) {
  for (int32_t i = from;;) {
    i = SkipUntil(text, i, XmlChar::STOP_GT | XmlChar::STOP_DQ | XmlChar::STOP_SQ);
    if (i >= p || (text[i] != '"' && text[i] != '\'')) return true;
    i = SkipQuoted(text, i, false);
    if (i >= p) return false;
    ++i;
  }
}

// The '/' must follow the name at once or stand after white space or a quote.
bool ClosesItself(const char* text, int32_t nameEnd, int32_t gt) {
  if (gt - 1 < nameEnd || text[gt - 1] != '/') return false;
  if (gt - 2 < nameEnd) return true;
  const char before = text[gt - 2];
  return Is(before, XmlChar::SPACE) || before == '\'' || before == '"';
}

std::string MarkupMessage(const TXmlMarkup& markup) {
  const std::string at = " at offset " + std::to_string(markup.ProblemOffset);
  if (markup.Unterminated) return markup.Problem + at + " unterminated";
  return "Incorrect " + std::string(markup.Problem) + at;
}

// A rejected tag is its '<', the byte after it, and what follows up to a '>'
// (which it takes) or a '<' (which it leaves), as ScanMarkup reads it.
void SkipRejectedTags(TXmlToken& token) {
  const char* s = token.Source;
  int32_t p = token.Next;
  while (s[p] == '<' && s[p + 1] != '\0' && !Is(s[p + 1], XmlChar::STARTS_UNIT)) {
    if (s[p + 2] == '<') {  // the next '<' ends it at once, as in a run of them
      p += 2;
      continue;
    }
    const int32_t i = SkipRejected(s, p + 2);
    p = s[i] == '>' ? i + 1 : i;
  }
  token.Next = p;
}

// The bytes that open a unit ("<", "<!", "<!-", ...) decide its kind one at a
// time; from then on the unit's body is read by SkipBody, which passes over
// every byte that cannot end it (a name, character data, quoted values, the
// inside of a comment) with one table lookup each.
int32_t ScanMarkup(TXmlToken& token, TXmlMarkup& markup) {
  const char* s = token.Source;
  const int32_t begin = token.Next;
  markup.Begin = begin;
  markup.MarkupFlags = 0;
  if (s[begin] == '\0') {
    markup.Length = 0;
    markup.Kind = MK_END_OF_TEXT;
    return MK_END_OF_TEXT;
  }

  int32_t kind = MK_ERROR;  // still undecided until a byte sets it
  TTerminator term = TERM_NONE;
  TState state = ST_START;
  int32_t nameStart = 0;    // 0: no name being collected
  int32_t nameEnd = begin;  // bytes remembered for "/>" are those from here on
  int32_t endOffset = begin;
  bool inDoctype = false;
  bool ended = false;  // the unit ended on a byte read below, outside SkipBody

  int32_t i = begin;
  // Start and end tags, comments and CDATA sections, by far the most units,
  // are known by their first two or four bytes: the loop starts where it
  // would stand after reading them.
  if (s[begin] == '<') {
    const char c = s[begin + 1];
    if (Is(c, XmlChar::NAME_START) || c == '/') {
      kind = c == '/' ? MK_END_TAG : MK_ELEMENT;
      term = TERM_GT;
      nameStart = c == '/' ? begin + 2 : begin + 1;
      state = ST_BODY;
      i = begin + 2;
    } else if (c == '!' && s[begin + 2] == '-' && s[begin + 3] == '-') {
      kind = MK_COMMENT;
      term = TERM_COMMENT;
      state = ST_BODY;
      i = begin + 4;
    } else if (c == '!' && s[begin + 2] == '[' && s[begin + 3] == 'C') {
      kind = MK_CDATA;
      term = TERM_CDATA;
      state = ST_BODY;
      i = begin + 4;
    }
  }
  for (;; ++i) {
    if (state == ST_BODY) {
      if (nameStart != 0) {
        i = SkipUntil(s, i, XmlChar::TAG_NAME_END);
        if (s[i] == '\0') break;
        if (kind == MK_END_TAG) {
          token.Start = nameStart;
          token.End = i - 1;
        } else {
          markup.NameLength = i - nameStart;
        }
        nameStart = 0;
        nameEnd = i;
      }
      i = SkipBody(s, i, kind, term);
      if (s[i] == '\0') break;
      if (s[i] == '<') {  // character data or a rejected unit ends before it
        endOffset = i - 1;
        break;
      }
      endOffset = i;  // a '>' that meets the terminator
      if (kind == MK_ELEMENT && ClosesItself(s, nameEnd, i)) markup.MarkupFlags |= MK_EMPTY_TAG;
      term = TERM_NONE;
      if (!inDoctype) break;
      state = ST_DOCTYPE;
      continue;
    }

    if (state == ST_SPACE) {
      i = SkipUntil(s, i, XmlChar::NOT_SPACE);
    } else if (state == ST_DOCTYPE) {
      i = SkipUntil(s, i, XmlChar::STOP_LT | XmlChar::STOP_GT);
    }
    const char ch = s[i];
    if (ch == '\0') break;

    switch (state) {
      case ST_START:
        if (ch == '<') {
          state = ST_AFTER_LT;
        } else if (Is(ch, XmlChar::SPACE)) {
          kind = MK_WHITESPACE;
          state = ST_SPACE;
        } else {
          kind = MK_TEXT;
          term = TERM_LT;
          state = ST_BODY;
        }
        break;
      case ST_SPACE:
        if (ch == '<') {
          endOffset = i - 1;
          ended = true;
          break;
        }
        kind = MK_TEXT;  // white space was skipped above, so this byte is other text
        term = TERM_LT;
        state = ST_BODY;
        break;
      case ST_AFTER_LT:
        state = ST_BODY;
        term = TERM_GT;
        if (!Is(ch, XmlChar::STARTS_UNIT)) {
          SetIncorrect(markup, "tag name character", endOffset);
          kind = MK_ERROR;
        } else if (Is(ch, XmlChar::NAME_START)) {
          nameStart = i;
          kind = MK_ELEMENT;
        } else if (ch == '/') {
          nameStart = i + 1;
          kind = MK_END_TAG;
        } else if (ch == '!') {
          state = ST_AFTER_BANG;
          term = TERM_NONE;
        } else {  // '?'
          nameStart = i + 1;
          kind = MK_PI;
          term = TERM_PI;
        }
        break;
      case ST_AFTER_BANG:
        if (ch == '-') {
          state = ST_AFTER_DASH;
        } else if (ch == '[' && !inDoctype) {
          state = ST_AFTER_BRACKET;
        } else if (ch == 'D' && !inDoctype) {
          inDoctype = true;
          state = ST_DOCTYPE;
        } else {
          state = ST_BODY;
          term = TERM_GT;
          if (ch == 'E' || ch == 'A' || ch == 'N') {
            kind = MK_DECLARATION;
          } else {
            SetIncorrect(markup, "! tag", endOffset);
            kind = MK_ERROR;
          }
        }
        break;
      case ST_AFTER_DASH:
        state = ST_BODY;
        if (ch == '-') {
          kind = MK_COMMENT;
          term = TERM_COMMENT;
        } else {
          SetIncorrect(markup, "comment tag", endOffset);
          kind = MK_ERROR;
          term = TERM_GT;
        }
        break;
      case ST_AFTER_BRACKET:
        state = ST_BODY;
        if (ch == 'C') {
          kind = MK_CDATA;
          term = TERM_CDATA;
        } else {
          SetIncorrect(markup, "tag", endOffset);
          kind = MK_ERROR;
          term = TERM_GT;
        }
        break;
      case ST_DOCTYPE:
        if (ch == '<') {
          state = ST_AFTER_LT;
        } else {  // '>': the skip above stops only on '<' and '>'
          kind = MK_DECLARATION;
          endOffset = i;
          ended = true;
        }
        break;
      case ST_BODY:
        break;
    }
    if (ended) break;
  }

  if (s[i] == '\0') {
    endOffset = i - 1;
    if (kind != MK_WHITESPACE && kind != MK_TEXT) {
      SetUnterminated(markup, UnitName(kind, inDoctype), begin);
      kind = MK_ERROR;
    }
  }
  token.Next = endOffset + 1;
  markup.Kind = kind;
  markup.Length = endOffset + 1 - begin;
  return kind;
}
