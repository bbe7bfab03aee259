/*
 * Prints one decoded reply as text: a block of labelled properties, a blank line, then a table of
 * the windows or a line saying there are none. Both blocks go through the same table writer, which
 * measures all rows before it prints the first. Texts from the reply are made printable before
 * they are measured, so an escape such as \x09 counts with its four columns.
 */
#include <algorithm>
#include <cstdio>

#include "cli/error_text.h"
#include "cli/printable_text.h"
#include "cli/reply_format.h"

namespace {

bool IsWide(uint32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Terminal columns of a text. In code page 936 every double-byte character
// takes two columns, one per byte; in UTF-8 East Asian wide characters take two.
size_t Columns(const std::string& text, bool raw) {
  if (raw) return text.size();
  size_t columns = 0;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length, three for 0xE7. A stray continuation byte counts as a
    // character of its own, so the loop still moves on.
    const size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // The mask strips the length bits from the lead byte. For 监 (E7 9B 91) it leaves 7, and the
    // next two bytes add six bits each, giving 0x76D1, which is wide.
    uint32_t c = n == 1 ? lead : lead & (0x3F >> (n - 1));
    // The bound keeps a character cut off at the end of the text from being read past it.
    for (size_t k = 1; k < n && i + k < text.size(); ++k) c = c << 6 | (text[i + k] & 0x3F);
    columns += IsWide(c) ? 2 : 1;
    i += n;
  }
  return columns;
}

using TRow = std::vector<std::string>;

// The first row sets the number of columns, so there must be one, and no later row may be longer.
void WriteTable(std::ostream& out, const std::vector<TRow>& rows, bool raw) {
  std::vector<size_t> widths(rows[0].size(), 0);
  for (const TRow& row : rows)
    for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], Columns(row[i], raw));
  for (const TRow& row : rows) {
    std::string line;
    for (size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      if (i + 1 < row.size()) line.append(widths[i] - Columns(row[i], raw) + 2, ' ');
    }
    // Drops the padding left before an empty last cell. On a line of nothing but spaces the search
    // gives npos, and adding 1 wraps to 0, so the whole line goes.
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
  }
}

}  // namespace

void WriteReplyText(std::ostream& out, const TDecodedFile& file, bool raw) {
  const TDecodedReply& reply = file.Reply;
  const TErrorText error = DescribeError(reply.Error);
  char parts[64];
  std::snprintf(parts, sizeof parts, "code 0x%08X, detail %u: ", error.Code, error.Detail);
  std::vector<TRow> lines{{"File", Printable(file.Path)},
                          {"Error", ErrorHex(reply.Error) + "  " + parts + error.Meaning}};
  if (!reply.Why.empty()) lines.push_back({"", Printable(reply.Why)});
  lines.insert(lines.end(), {{"RetScreenCount", std::to_string(reply.ScreenCount)},
                             {"RetFullScreenNo", std::to_string(reply.FullScreenNo)},
                             {"RetCPUUtilization", Printable(reply.CPUUtilization)},
                             {"RetMemUtilization", Printable(reply.MemUtilization)},
                             {"RetTotalMem", Printable(reply.TotalMem)}});
  WriteTable(out, lines, raw);
  out << '\n';
  if (reply.Windows.empty()) {
    out << "No windows.\n";
    return;
  }
  std::vector<TRow> rows{{"Window", "Camera naming", "Status", "Video state"}};
  for (const TWindowRow& w : reply.Windows)
    rows.push_back({std::to_string(w.Bookmark), Printable(w.CameraNaming),
                    std::to_string(w.Status) + " " + w.StatusText, Printable(w.VideoState)});
  WriteTable(out, rows, raw);
}
