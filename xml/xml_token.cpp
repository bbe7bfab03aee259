#include "xml/xml_token.h"

#include <cstring>

#include "xml/xml_char_class.h"
#include "xml/xml_markup.h"
#include "xml/xml_plain_tag.h"

using XmlChar::Is;
using XmlChar::SkipUntil;

bool SkipSpace(const char* text, int32_t& offset) {
  offset = SkipUntil(text, offset, XmlChar::NOT_SPACE);
  return text[offset] != '\0';
}

// Reads one token from p: the run of bytes up to a delimiter of class `delims`,
// or the single byte at p when it is a delimiter itself.
static void ReadRun(TXmlToken& token, int32_t p, uint16_t delims) {
  const int32_t i = SkipUntil(token.Source, p, delims);
  token.Start = p;
  if (i == p) {
    token.End = p;
    token.Next = p + 1;
  } else {
    token.End = i - 1;
    token.Next = i;
  }
}

bool NextName(TXmlToken& token) {
  int32_t p = token.Next;
  if (!SkipSpace(token.Source, p)) {
    token.Start = p;
    token.Next = p;
    token.End = p - 1;
    return false;
  }
  ReadRun(token, p, XmlChar::NAME_DELIM);
  return true;
}

std::string TokenText(const TXmlToken& token) {
  if (token.End < token.Start) return std::string();
  return std::string(token.Source + token.Start, size_t(token.End - token.Start + 1));
}

// Token bytes are never NUL, so a NUL in `name` ends the comparison as a
// difference, and equal first n bytes mean `name` is at least that long.
static bool NameMatches(const char* bytes, int32_t n, const char* name) {
  for (int32_t k = 0; k < n; ++k)
    if (name[k] != bytes[k]) return false;
  return EndsForm(name[n]);
}

bool TokenMatches(const TXmlToken& token, const char* name) {
  return NameMatches(token.Source + token.Start, token.End - token.Start + 1, name);
}

bool TokenMatches(const TXmlToken& token, std::string_view name) {
  return IsFormOf(token.Source + token.Start, size_t(token.End - token.Start + 1), name);
}

// Reads the quoted value whose opening quote is at `p`: it runs to the next
// byte equal to that quote, or to the NUL, but not past the '>' at `limit`.
static void ReadQuoted(TXmlToken& token, int32_t p, int32_t limit) {
  const char* text = token.Source;
  token.Flags |= TOK_QUOTED;
  token.Start = p + 1;
  // A '>' stops the skip only to be checked against the limit.
  const uint16_t stop = (text[p] == '"' ? XmlChar::STOP_DQ : XmlChar::STOP_SQ) | XmlChar::STOP_GT;
  int32_t q = SkipUntil(text, p + 1, stop);
  while (text[q] == '>' && q < limit) q = SkipUntil(text, q + 1, stop);
  token.End = q - 1;
  token.Next = text[q] == '\0' || text[q] == '>' ? q : q + 1;
}

// One token of the attribute walk at `p`: a quoted value, or a run to the next
// delimiter, which after an '=' is only white space or '>'.
static void ReadAttrToken(TXmlToken& token, int32_t p, int32_t limit, bool afterEquals) {
  const char c = token.Source[p];
  if (c == '"' || c == '\'') {
    ReadQuoted(token, p, limit);
  } else {
    token.Flags &= ~TOK_QUOTED;
    ReadRun(token, p, afterEquals ? XmlChar::VALUE_DELIM : XmlChar::ATTR_DELIM);
  }
}

bool FindAttribute(TXmlToken& token, const char* name, int32_t limit) {
  const char* text = token.Source;
  int32_t foundEnd = -1;  // last byte of the first matching attribute name
  bool tagNamePassed = false;
  bool equals = false;
  int32_t mark = token.Next;  // where the white space in front of the token begins
  int32_t p = mark;
  if (!SkipSpace(text, p)) return false;
  for (;;) {
    const int32_t gap = p - mark;
    const char c = text[p];
    // The common form name="value" (or 'value'), read in one step: the same
    // three tokens, and the same state after them, as the walk below gives.
    if (tagNamePassed && !equals && foundEnd < 0 && !Is(c, XmlChar::ATTR_DELIM) && c != '"' &&
        c != '\'') {
      const int32_t e = SkipUntil(text, p, XmlChar::ATTR_DELIM);
      const char quote = text[e] == '=' ? text[e + 1] : '\0';
      if (quote == '"' || quote == '\'') {
        ReadQuoted(token, e + 1, limit);
        if (NameMatches(text + p, e - p, name)) {
          token.GapStart = mark;
          token.GapLen = gap;
          return true;
        }
        mark = token.Next;
        p = mark;
        if (!SkipSpace(text, p)) return false;
        continue;
      }
    }
    ReadAttrToken(token, p, limit, equals);

    bool finishWithName = false;
    if (equals || (token.Flags & TOK_QUOTED)) {
      if (foundEnd >= 0 && equals) return true;
      if (foundEnd >= 0) {
        finishWithName = true;
      } else {
        equals = false;
      }
    } else if (c == '=') {
      equals = true;
    } else if (c == '>' || c == '/' || c == '?') {
      token.Next = mark;
      if (foundEnd < 0) return false;
      finishWithName = true;
    } else if (foundEnd >= 0) {
      finishWithName = true;  // the attribute found had no value
    } else {
      if (!tagNamePassed) {
        tagNamePassed = true;
      } else if (TokenMatches(token, name)) {
        foundEnd = token.End;
        token.GapStart = mark;
        token.GapLen = gap;
      }
      equals = false;
    }

    if (!finishWithName) {
      mark = token.Next;
      p = mark;
      if (SkipSpace(text, p)) continue;
      if (foundEnd < 0) return false;
      if (equals) return true;  // the token is the '='
    }
    token.Start = token.GapStart + token.GapLen;
    token.End = foundEnd;
    token.Next = foundEnd + 1;
    return true;
  }
}

// The usual attributes, name="value" or name='value' without a '>' in the
// value, from `p` (where a name begins) on for as long as they follow one
// another: each gives the entry that the walk below makes of it. Returns
// where the walk goes on, `p` itself when no such attribute stands there.
static int32_t ListPlainAttributes(const char* text, int32_t p, std::vector<TXmlAttrSpan>& out) {
  for (;;) {
    const int32_t e = SkipUntil(text, p, XmlChar::ATTR_DELIM);
    const char quote = text[e] == '=' ? text[e + 1] : '\0';
    if (quote != '"' && quote != '\'') return p;
    const int32_t q = SkipUntil(text, e + 2, (quote == '"' ? XmlChar::STOP_DQ : XmlChar::STOP_SQ) | XmlChar::STOP_GT);
    if (text[q] != quote) return p;
    out.push_back({p, e - 1, e + 2, q - 1});
    p = SkipUntil(text, q + 1, XmlChar::NOT_SPACE);
    const char c = text[p];
    if (Is(c, XmlChar::ATTR_DELIM) || c == '"' || c == '\'') return p;
  }
}

// The walk of FindAttribute for a name that matches nothing. Each name it
// passes is one FindAttribute could stop on; what that one would read after
// it (an "=" and a value, or anything else, which makes the name its own
// value) is read here as the walk goes on, since it reads the same tokens.
void ListAttributes(const char* text, int32_t next, int32_t limit, std::vector<TXmlAttrSpan>& out) {
#if defined(XML_PLAIN_TAG_MASKS)
  if (XmlWideLanes() ? ListPlainTagWide(text, next, limit, out) : ListPlainTagNarrow(text, next, limit, out)) return;
#endif
  out.clear();
  TXmlToken token(text);
  bool tagNamePassed = false;
  bool equals = false;
  bool pending = false;        // the last name's value is not known yet
  bool pendingEquals = false;  // ... and an '=' followed it
  const auto ownName = [&] {
    out.back().ValueStart = out.back().NameStart;
    out.back().ValueEnd = out.back().NameEnd;
    pending = false;
  };
  int32_t p = next;
  if (!SkipSpace(text, p)) return;
  // The tag's own name, as the walk below reads it when it stands first.
  if (const char c = text[p]; !Is(c, XmlChar::ATTR_DELIM) && c != '"' && c != '\'') {
    p = SkipUntil(text, p, XmlChar::ATTR_DELIM);
    tagNamePassed = true;
    if (!SkipSpace(text, p)) return;
  }
  for (;;) {
    const char c = text[p];
    // The end of the tag, read as the walk below reads it while no '=' is
    // open: a name still waiting for its value is its own.
    if (!equals && (c == '>' || c == '/' || c == '?')) {
      if (pending) ownName();
      return;
    }
    // name="value" (or 'value', or value) in one step, as FindAttribute reads it.
    if (tagNamePassed && !equals && !Is(c, XmlChar::ATTR_DELIM) && c != '"' && c != '\'') {
      if (!pending) {
        const int32_t after = ListPlainAttributes(text, p, out);
        if (after != p) {
          p = after;
          if (text[p] == '\0') return;
          continue;
        }
      }
      const int32_t e = SkipUntil(text, p, XmlChar::ATTR_DELIM);
      const char quote = text[e] == '=' ? text[e + 1] : '\0';
      if (quote == '"' || quote == '\'') {
        if (pending) ownName();
        // A value with no '>' in it ends at its quote; any other goes the
        // whole way of ReadQuoted.
        int32_t q = SkipUntil(text, e + 2, (quote == '"' ? XmlChar::STOP_DQ : XmlChar::STOP_SQ) | XmlChar::STOP_GT);
        if (text[q] == quote) {
          out.push_back({p, e - 1, e + 2, q - 1});
          ++q;
        } else {
          ReadQuoted(token, e + 1, limit);
          out.push_back({p, e - 1, token.Start, token.End});
          q = token.Next;
        }
        p = SkipUntil(text, q, XmlChar::NOT_SPACE);
        if (text[p] == '\0') return;
        continue;
      }
      // name=value without quotes, the value right behind the '='.
      if (text[e] == '=' && !Is(text[e + 1], XmlChar::VALUE_DELIM)) {
        if (pending) ownName();
        const int32_t v = SkipUntil(text, e + 1, XmlChar::VALUE_DELIM);
        out.push_back({p, e - 1, e + 1, v - 1});
        p = SkipUntil(text, v, XmlChar::NOT_SPACE);
        if (text[p] == '\0') return;
        continue;
      }
    }
    ReadAttrToken(token, p, limit, equals);
    const bool quoted = (token.Flags & TOK_QUOTED) != 0;
    if (pending) {
      if (pendingEquals) {
        out.back().ValueStart = token.Start;
        out.back().ValueEnd = token.End;
        pending = false;
      } else if (!quoted && c == '=') {
        pendingEquals = true;
      } else {
        ownName();
      }
    }
    if (equals || quoted) {
      equals = false;
    } else if (c == '=') {
      equals = true;
    } else if (c == '>' || c == '/' || c == '?') {
      return;
    } else {
      if (tagNamePassed) {
        out.push_back({token.Start, token.End, 0, -1});
        pending = true;
        pendingEquals = false;
      }
      tagNamePassed = true;
      equals = false;
    }
    p = token.Next;
    if (!SkipSpace(text, p)) {
      if (pending && pendingEquals) {
        // FindAttribute ends on the '=' itself.
        out.back().ValueStart = token.Start;
        out.back().ValueEnd = token.End;
        pending = false;
      }
      if (pending) ownName();
      return;
    }
  }
}
