#include "xml/xml_markup.h"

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

void SetIncorrect(std::string& label, const char* what, int32_t offset) {
  label.assign("Incorrect ");
  label += what;
  label += " at offset ";
  label += std::to_string(offset);
}

void SetUnterminated(std::string& label, const char* what, int32_t offset) {
  label.assign(what);
  label += " at offset ";
  label += std::to_string(offset);
  label += " unterminated";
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

bool MayPrecedeEmptySlash(char c) {
  return Is(c, XmlChar::SPACE) || c == '\'' || c == '"';
}

}  // namespace

// The unit is read as a small state machine over its bytes. Runs of bytes that
// cannot change the state (inside a name, text, quoted values, the body of a
// comment, ...) are skipped with one table lookup each, so only the bytes that
// matter go through the state logic below.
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
  int32_t nameStart = 0;    // 0: no name being collected
  int32_t nameEnd = begin;  // bytes remembered for "/>" are those from here on
  int32_t endOffset = begin;
  bool afterLt = false, afterBang = false, afterDash = false, afterBracket = false;
  bool inSpace = false, inDoctype = false, inDouble = false, inSingle = false;

  int32_t i = begin;
  for (;; ++i) {
    // Skip to the next byte that can change anything.
    if (nameStart != 0) {
      i = SkipUntil(s, i, XmlChar::TAG_NAME_END);
    } else if (term != TERM_NONE) {
      uint16_t stop = 0;
      if (!inDouble && !inSingle) stop |= XmlChar::STOP_GT;
      if (kind == MK_TEXT || kind == MK_ERROR) stop |= XmlChar::STOP_LT;
      if (kind == MK_ELEMENT || kind == MK_DECLARATION || kind == MK_ERROR) {
        if (!inSingle) stop |= XmlChar::STOP_DQ;
        if (!inDouble) stop |= XmlChar::STOP_SQ;
      }
      i = SkipUntil(s, i, stop);
    } else if (inSpace) {
      while (Is(s[i], XmlChar::SPACE)) ++i;
    } else if (inDoctype && !afterLt && !afterBang && !afterDash && !afterBracket) {
      i = SkipUntil(s, i, XmlChar::STOP_LT | XmlChar::STOP_GT);
    }
    const char ch = s[i];
    if (ch == '\0') break;

    if (nameStart != 0) {
      if (kind == MK_END_TAG) {
        token.Start = nameStart;
        token.End = i - 1;
      } else {
        markup.Label.assign(s + nameStart, size_t(i - nameStart));
      }
      nameStart = 0;
      nameEnd = i;
    }

    if (term != TERM_NONE) {
      if (ch == '>' && !inDouble && !inSingle) {
        endOffset = i;
        bool met;
        if (term == TERM_LT || term == TERM_GT) {
          met = true;
          if (kind == MK_ELEMENT && i - 1 >= nameEnd && s[i - 1] == '/' &&
              (i - 2 < nameEnd || MayPrecedeEmptySlash(s[i - 2])))
            markup.MarkupFlags |= MK_EMPTY_TAG;
        } else {
          const char* t = TERMINATOR_TEXT[term];
          const int32_t n = int32_t(std::strlen(t));
          met = i > n && std::memcmp(s + i - (n - 1), t, size_t(n - 1)) == 0;
        }
        if (!met) continue;
        term = TERM_NONE;
        if (inDoctype) continue;
        break;
      }
      if (ch == '<' && (kind == MK_TEXT || kind == MK_ERROR)) {
        endOffset = i - 1;
        break;
      }
      if (kind == MK_ELEMENT || kind == MK_DECLARATION || kind == MK_ERROR) {
        if (ch == '"' && !inSingle) inDouble = !inDouble;
        if (ch == '\'' && !inDouble) inSingle = !inSingle;
      }
      continue;
    }

    if (!afterLt && !afterBang && !afterDash && !afterBracket && !inSpace && !inDoctype) {
      if (ch == '<') {
        afterLt = true;
      } else if (Is(ch, XmlChar::SPACE)) {
        kind = MK_WHITESPACE;
        inSpace = true;
      } else {
        kind = MK_TEXT;
        term = TERM_LT;
      }
    } else if (inSpace) {
      if (ch == '<') {
        kind = MK_WHITESPACE;
        endOffset = i - 1;
        break;
      }
      inSpace = false;  // white space was skipped above, so this byte is other text
      kind = MK_TEXT;
      term = TERM_LT;
    } else if (afterLt) {
      afterLt = false;
      if (Is(ch, XmlChar::NAME_START)) {
        nameStart = i;
        kind = MK_ELEMENT;
        term = TERM_GT;
      } else if (ch == '/') {
        nameStart = i + 1;
        kind = MK_END_TAG;
        term = TERM_GT;
      } else if (ch == '!') {
        afterBang = true;
      } else if (ch == '?') {
        nameStart = i + 1;
        kind = MK_PI;
        term = TERM_PI;
      } else {
        SetIncorrect(markup.Label, "tag name character", endOffset);
        kind = MK_ERROR;
        term = TERM_GT;
      }
    } else if (afterBang) {
      afterBang = false;
      if (ch == '-') {
        afterDash = true;
      } else if (ch == '[' && !inDoctype) {
        afterBracket = true;
      } else if (ch == 'D' && !inDoctype) {
        inDoctype = true;
      } else {
        term = TERM_GT;
        if (ch == 'E' || ch == 'A' || ch == 'N') {
          kind = MK_DECLARATION;
        } else {
          SetIncorrect(markup.Label, "! tag", endOffset);
          kind = MK_ERROR;
        }
      }
    } else if (afterDash) {
      afterDash = false;
      if (ch == '-') {
        kind = MK_COMMENT;
        term = TERM_COMMENT;
      } else {
        SetIncorrect(markup.Label, "comment tag", endOffset);
        kind = MK_ERROR;
        term = TERM_GT;
      }
    } else if (afterBracket) {
      afterBracket = false;
      if (ch == 'C') {
        kind = MK_CDATA;
        term = TERM_CDATA;
      } else {
        SetIncorrect(markup.Label, "tag", endOffset);
        kind = MK_ERROR;
        term = TERM_GT;
      }
    } else {  // in the document type, outside any inner unit
      if (ch == '<') {
        afterLt = true;
      } else {  // '>': the skip above stops only on '<' and '>'
        kind = MK_DECLARATION;
        endOffset = i;
        break;
      }
    }
  }

  if (s[i] == '\0') {
    endOffset = i - 1;
    if (kind != MK_WHITESPACE && kind != MK_TEXT) {
      SetUnterminated(markup.Label, UnitName(kind, inDoctype), begin);
      kind = MK_ERROR;
    }
  }
  token.Next = endOffset + 1;
  markup.Kind = kind;
  markup.Length = endOffset + 1 - begin;
  return kind;
}
