#include "xml/xml_markup.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Whether the '>' at `g` ends the terminator `t` of `n` bytes: the bytes
// before it are the terminator's first n - 1 (one or two).
bool EndsTerminator(const char* s, int32_t g, const char* t, int32_t n) {
  return g > n && s[g - 1] == t[n - 2] && (n == 2 || s[g - 2] == t[0]);
}

// The block loops are written out where they are used, so that the
// constant masks stay in registers.
#if defined(__GNUC__)
#define XML_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define XML_ALWAYS_INLINE inline
#endif

#if defined(__SSE2__)
// A block of N bytes of the text (16 or 64) as one bit per byte for each
// byte that matters to a tag or to the end of a comment, bit k for the byte
// k bytes on. Blocks end before the NUL, so none holds it.
struct TBlock {
  uint64_t Gt;
  uint64_t Dq;
  uint64_t Sq;
};

// Bit k set where byte k of the N / 16 lanes `v` equals c.
template <int32_t N>
XML_ALWAYS_INLINE uint64_t Equal(const __m128i* v, char c) {
  const __m128i cv = _mm_set1_epi8(c);
  const auto lane = [v, cv](int k) { return uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v[k], cv)))); };
  if constexpr (N == 16) return lane(0);
  else return lane(0) | lane(1) << 16 | lane(2) << 32 | lane(3) << 48;
}

template <int32_t N>
XML_ALWAYS_INLINE TBlock ReadBlock(const char* p) {
  static_assert(N == 16 || N == 64, "blocks of one or four lanes");
  __m128i v[N / 16];
  for (int k = 0; k < N / 16; ++k) v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p) + k);
  return TBlock{Equal<N>(v, '>'), Equal<N>(v, '"'), Equal<N>(v, '\'')};
}

// Bit k of the result is the parity of bits 0 to k of the N bits of m.
template <int32_t N>
XML_ALWAYS_INLINE uint64_t PrefixParity(uint64_t m) {
  m ^= m << 1;
  m ^= m << 2;
  m ^= m << 4;
  m ^= m << 8;
  if constexpr (N == 64) {
    m ^= m << 16;
    m ^= m << 32;
  }
  return m;
}

// Whether the N bytes at `i` lie within the text, before its NUL.
template <int32_t N>
bool BlockFits(int32_t i, int32_t length) { return i <= length - N; }

int32_t FirstBit(uint64_t m) { return __builtin_ctzll(m); }

// One block of SkipTerminated: true with `i` on the '>' that ends the body,
// when the block holds it.
template <int32_t N>
XML_ALWAYS_INLINE bool TerminatedBlock(const char* s, int32_t& i, const char* t, int32_t n) {
  const TBlock b = ReadBlock<N>(s + i);
  for (uint64_t m = b.Gt; m != 0; m &= m - 1) {
    const int32_t g = i + FirstBit(m);
    if (EndsTerminator(s, g, t, n)) {
      i = g;
      return true;
    }
  }
  return false;
}

// One block of SkipTagBody: true with `i` on the '>' that ends the tag,
// when the block holds it; otherwise `quote` is left as the block
// leaves it. A block whose quotes that count are of one kind is read by the
// parity of those before each byte; one holding both kinds goes from quote
// to quote by its masks.
template <int32_t N>
XML_ALWAYS_INLINE bool TagBlock(const char* s, int32_t& i, char& quote) {
  const TBlock b = ReadBlock<N>(s + i);
  const bool onlyDq = quote != '\'' && b.Sq == 0;
  if (onlyDq || (quote != '"' && b.Dq == 0)) {
    uint64_t inside = PrefixParity<N>(onlyDq ? b.Dq : b.Sq);
    if (quote != 0) inside = ~inside;
    if (const uint64_t stop = b.Gt & ~inside) {
      i += FirstBit(stop);
      return true;
    }
    quote = inside >> (N - 1) & 1 ? (onlyDq ? '"' : '\'') : 0;
    return false;
  }
  for (int32_t from = 0; from < N;) {
    uint64_t m = quote == 0 ? b.Dq | b.Sq | b.Gt : quote == '"' ? b.Dq : b.Sq;
    m &= ~uint64_t(0) << from;
    if (m == 0) break;
    const int32_t k = FirstBit(m);
    const char c = s[i + k];
    if (quote == 0 && c == '>') {
      i += k;
      return true;
    }
    quote = quote == 0 ? c : 0;
    from = k + 1;
  }
  return false;
}
#endif

// The first '>' from `i` on that the terminator `t` (of `n` bytes) ends
// with, or the NUL. Sixteen bytes first, since most bodies are short, then
// 64 a round while they lie within the text.
XML_ALWAYS_INLINE int32_t SkipTerminated(const char* s, int32_t i, int32_t length, const char* t, int32_t n) {
#if defined(__SSE2__)
  if (BlockFits<16>(i, length)) {
    if (TerminatedBlock<16>(s, i, t, n)) return i;
    i += 16;
    for (; BlockFits<64>(i, length); i += 64)
      if (TerminatedBlock<64>(s, i, t, n)) return i;
  }
#else
  (void)length;
#endif
  for (;; ++i) {
    i = SkipUntil(s, i, XmlChar::STOP_GT);
    if (s[i] == '\0' || EndsTerminator(s, i, t, n)) return i;
  }
}

// The first '>' outside quoted values from `i` on, or the NUL, where each
// kind of quote is ordinary inside the other. In blocks as SkipTerminated.
XML_ALWAYS_INLINE int32_t SkipTagBody(const char* s, int32_t i, int32_t length) {
  // Tags without attributes end within two bytes ("<a>", "<a/>").
  if (s[i] == '>') return i;
  if (s[i] == '/' && s[i + 1] == '>') return i + 1;
#if defined(__SSE2__)
  char quote = 0;  // of the value the scan stands in
  if (BlockFits<16>(i, length)) {
    if (TagBlock<16>(s, i, quote)) return i;
    i += 16;
    for (; BlockFits<64>(i, length); i += 64)
      if (TagBlock<64>(s, i, quote)) return i;
  }
  if (quote != 0) {
    i = SkipUntil(s, i, quote == '"' ? XmlChar::STOP_DQ : XmlChar::STOP_SQ);
    if (s[i] == '\0') return i;
    ++i;
  }
#else
  (void)length;
#endif
  for (;;) {
    i = SkipUntil(s, i, XmlChar::STOP_GT | XmlChar::STOP_DQ | XmlChar::STOP_SQ);
    if (s[i] != '"' && s[i] != '\'') return i;
    i = SkipQuoted(s, i, false);
    if (s[i] == '\0') return i;
    ++i;
  }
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

#if !defined(__SSE2__)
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
#endif

// The body of a unit whose kind and terminator are set, read from `i` on in
// one tight loop per kind. Stops on a '>' that meets the terminator, on a
// '<' that ends the unit (character data and rejected markup only), or on the
// NUL. Quotes are tracked where the kind has them: a '>' between quotes ends
// nothing, and each kind of quote is ordinary inside the other.
XML_ALWAYS_INLINE int32_t SkipBody(const char* s, int32_t i, int32_t length, int32_t kind, TTerminator term) {
  switch (kind) {
    case MK_ELEMENT:
#if !defined(__SSE2__)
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
#endif
      [[fallthrough]];
    case MK_DECLARATION:
      return SkipTagBody(s, i, length);
    case MK_ERROR:
      return SkipRejected(s, i);
    case MK_END_TAG:
      return SkipUntil(s, i, XmlChar::STOP_GT);
    case MK_TEXT:
      return SkipUntil(s, i, XmlChar::STOP_GT | XmlChar::STOP_LT);
    default:  // processing instruction, comment, CDATA: "?>", "-->", "]]>"
      return SkipTerminated(s, i, length, TERMINATOR_TEXT[term], TERMINATOR_LENGTH[term]);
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
int32_t ScanMarkup(TXmlToken& token, TXmlMarkup& markup, int32_t length) {
  const char* s = token.Source;
  const int32_t begin = token.Next;
  markup.Begin = begin;
  markup.MarkupFlags = 0;
  if (s[begin] == '\0') {
    markup.Length = 0;
    markup.Kind = MK_END_OF_TEXT;
    return MK_END_OF_TEXT;
  }
  // Start and end tags, comments and CDATA sections that end before the NUL,
  // by far the most units, are read straight through; any other unit, and
  // one that the NUL cuts short, by the loop below.
  if (s[begin] == '<' && (Is(s[begin + 1], XmlChar::NAME_START) || s[begin + 1] == '/')) {
    const bool start = s[begin + 1] != '/';
    const int32_t nameEnd = SkipUntil(s, begin + 2, XmlChar::TAG_NAME_END);
    if (s[nameEnd] != '\0') {
      const int32_t gt = SkipBody(s, nameEnd, length, start ? MK_ELEMENT : MK_END_TAG, TERM_GT);
      if (s[gt] != '\0') {
        int32_t kind = MK_END_TAG;
        if (start) {
          kind = MK_ELEMENT;
          markup.NameLength = nameEnd - (begin + 1);
          if (ClosesItself(s, nameEnd, gt)) markup.MarkupFlags |= MK_EMPTY_TAG;
        } else {
          token.Start = begin + 2;
          token.End = nameEnd - 1;
        }
        token.Next = gt + 1;
        markup.Kind = kind;
        markup.Length = gt + 1 - begin;
        return kind;
      }
    }
  }
  if (s[begin] == '<' && s[begin + 1] == '!' &&
      ((s[begin + 2] == '-' && s[begin + 3] == '-') || (s[begin + 2] == '[' && s[begin + 3] == 'C'))) {
    const bool comment = s[begin + 2] == '-';
    const int32_t gt = SkipBody(s, begin + 4, length, comment ? MK_COMMENT : MK_CDATA,
                                comment ? TERM_COMMENT : TERM_CDATA);
    if (s[gt] != '\0') {
      token.Next = gt + 1;
      markup.Kind = comment ? MK_COMMENT : MK_CDATA;
      markup.Length = gt + 1 - begin;
      return markup.Kind;
    }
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
      // The units inside a document type declaration are short and close
      // together, where blocks cost more than they save: no length, no blocks.
      i = SkipBody(s, i, inDoctype ? -1 : length, kind, term);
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
