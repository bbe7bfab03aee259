/*
 * Writes a decoded reply as one SVG document, from back to front: page, title and error line,
 * black wall, windows or a message, then system figures and legend. EmptyWallReason decides
 * between windows and message, and its checks are what let WriteWall index without bounds checks
 * of its own. Text from the reply passes through SvgText, which makes control characters visible
 * and escapes markup. Clip paths keep long texts inside the window, wall or footer line they
 * belong to.
 */
#include "cli/wall_svg.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "cli/error_text.h"
#include "cli/printable_text.h"
#include "cli/wall_palette.h"
#include "xml/xml_escape.h"

namespace {

constexpr char kPageColour[] = "#15181C";
constexpr char kWallColour[] = "#000000";
constexpr char kTextColour[] = "#FFFFFF";
constexpr char kQuietTextColour[] = "#AAB2BD";
// Behind a full-screen window the others stay faintly visible, without their texts.
constexpr char kDimmedOpacity[] = "0.35";
// Below 1, so the dimmed windows show through the full-screen one.
constexpr char kFullScreenOpacity[] = "0.88";
constexpr int kFooterTop = kWallArea.Y + kWallArea.Height;

// Text for character data: control characters, which XML 1.0 cannot carry
// even as references, shown as in the table; markup characters as references.
std::string SvgText(const std::string& utf8) { return EscapeText(Printable(utf8).c_str(), XmlEscQuotes); }

std::string Colour(uint32_t rgb) {
  // Room for "#", six digits and the terminating zero; the mask keeps the number to six digits.
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", rgb & 0xFFFFFF);
  return text;
}

std::string Box(const TWallRect& r) {
  return "x=\"" + std::to_string(r.X) + "\" y=\"" + std::to_string(r.Y) + "\" width=\"" + std::to_string(r.Width) +
         "\" height=\"" + std::to_string(r.Height) + "\"";
}

// The attributes are written as they stand and must start with a space. The text is escaped here,
// so callers pass it raw, or it would be escaped twice. The y given is the text's baseline, not
// its top.
void WriteText(std::ostream& out, int x, int y, int size, const std::string& attributes, const std::string& text) {
  out << "<text x=\"" << x << "\" y=\"" << y << "\" font-size=\"" << size << "\"" << attributes << ">"
      << SvgText(text) << "</text>\n";
}

// One window with its texts, clipped to its rectangle so that a text of the
// monitor's, however long, never reaches past it. The texts keep to the top
// and the bottom of the window and leave its middle to the status colour.
void WriteWindow(std::ostream& out, const TWindowRow& window, const TWallRect& r, bool fullScreen) {
  const TWallStatusStyle& style = WallStatusStyle(WallStatusOf(window));
  // The clip path is looked up by this id, so it must be unique in the document, also against
  // "wall" and "figures".
  const std::string id = "window-" + std::to_string(window.Bookmark);
  const std::string status = std::to_string(window.Status) + " " + window.StatusText;
  // Text scales with the window within limits. A 168-pixel window gives base 18 and pad 12, with
  // baselines 36 and 63 below its top and 34 and 12 above its bottom; the 672-pixel wall would
  // give 74 and is held to 28.
  const int base = std::clamp(r.Height / 9, 12, 28);
  const int pad = base * 2 / 3;
  const int numberLine = r.Y + pad + base * 4 / 3;

  // A stroke is centred on its outline, so insetting the rectangle by 1 keeps the 2-pixel border
  // within r. The title element carries the full camera name even where the drawn one is clipped.
  // The inner group sets the fill that the texts inherit.
  out << "<g>\n<title>"
      << SvgText("Window " + std::to_string(window.Bookmark) + ": " +
                 (window.CameraNaming.empty() ? "no camera" : window.CameraNaming) + ", " + status + ", " +
                 (window.VideoState.empty() ? "no video state" : window.VideoState))
      << "</title>\n"
      << "<clipPath id=\"" << id << "\"><rect " << Box(r) << "/></clipPath>\n"
      << "<rect " << Box({r.X + 1, r.Y + 1, r.Width - 2, r.Height - 2}) << " fill=\"" << Colour(style.Fill) << "\""
      << (fullScreen ? std::string(" fill-opacity=\"") + kFullScreenOpacity + "\" stroke=\"" + kTextColour + "\""
                     : std::string(" stroke=\"") + kWallColour + "\"")
      << " stroke-width=\"2\"/>\n"
      << "<g clip-path=\"url(#" << id << ")\" fill=\"" << kTextColour << "\">\n";
  WriteText(out, r.X + pad, numberLine, base * 4 / 3, " font-weight=\"bold\"", std::to_string(window.Bookmark));
  WriteText(out, r.X + pad, numberLine + base * 3 / 2, base, "", window.CameraNaming);
  WriteText(out, r.X + pad, r.Y + r.Height - pad - base * 5 / 4, base, "", status);
  WriteText(out, r.X + pad, r.Y + r.Height - pad, base, "", window.VideoState);
  if (fullScreen)
    WriteText(out, r.X + r.Width - pad, numberLine, base, " font-weight=\"bold\" text-anchor=\"end\"",
              "FULL SCREEN");
  out << "</g>\n</g>\n";
}

// Why the windows cannot be drawn, or an empty text when they can.
std::string EmptyWallReason(const TDecodedReply& reply, const TWallLayout* layout) {
  // A refusal comes first, as its cause says more than the missing windows would. The later checks
  // guarantee a layout, one window record per cell, and a full-screen number that is negative or
  // below the screen count. With 4 screens, number 7 is turned down, while -2 passes and is left
  // to the title.
  const TErrorText error = DescribeError(reply.Error);
  if (error.Refused) return reply.Why.empty() ? error.Meaning : error.Meaning + ": " + reply.Why;
  const std::string count = std::to_string(reply.ScreenCount);
  if (layout == nullptr)
    return reply.ScreenCount == 0 ? "the reply gives no valid split count (RetScreenCount 0)"
                                  : "no layout is known for " + count + " windows";
  if (reply.Windows.size() != layout->Cells.size())
    return std::to_string(reply.Windows.size()) + " window records for a layout of " + count;
  if (reply.FullScreenNo >= reply.ScreenCount)
    return "the full-screen window " + std::to_string(reply.FullScreenNo) + " is not one of the layout's " + count +
           " windows";
  return "";
}

std::string Title(const TDecodedReply& reply, bool drawn) {
  if (!drawn) return "Monitor wall: no windows drawn";
  std::string title = "Monitor wall: " + std::to_string(reply.ScreenCount) + " windows, ";
  if (reply.FullScreenNo >= 0) return title + "window " + std::to_string(reply.FullScreenNo) + " full-screen";
  if (reply.FullScreenNo == -1) return title + "no full-screen window";
  return title + "no valid full-screen window in the reply (RetFullScreenNo " + std::to_string(reply.FullScreenNo) +
         ")";
}

void WriteWall(std::ostream& out, const TDecodedReply& reply, const TWallLayout& layout) {
  // Any negative number, not just -1, means that no window covers the others.
  if (reply.FullScreenNo < 0) {
    for (size_t i = 0; i < reply.Windows.size(); ++i)
      WriteWindow(out, reply.Windows[i], WindowRect(layout, i, kWallArea), false);
    return;
  }
  const auto full = static_cast<size_t>(reply.FullScreenNo);
  // Opacity on the group fades the windows, borders included, against the black wall. The
  // full-screen window is left out, so only black lies behind its own place.
  out << "<g opacity=\"" << kDimmedOpacity << "\" stroke=\"" << kWallColour << "\" stroke-width=\"2\">\n";
  for (size_t i = 0; i < reply.Windows.size(); ++i) {
    if (i == full) continue;
    const TWallRect r = WindowRect(layout, i, kWallArea);
    out << "<rect " << Box({r.X + 1, r.Y + 1, r.Width - 2, r.Height - 2}) << " fill=\""
        << Colour(WallStatusStyle(WallStatusOf(reply.Windows[i])).Fill) << "\"/>\n";
  }
  out << "</g>\n";
  // SVG paints in document order, so the covering window has to come last. It takes the whole wall
  // as its rectangle in place of its cell.
  WriteWindow(out, reply.Windows[full], kWallArea, true);
}

void WriteEmptyWall(std::ostream& out, const std::string& reason) {
  const int centre = kWallArea.X + kWallArea.Width / 2;
  const int middle = kWallArea.Y + kWallArea.Height / 2;
  const std::string attributes = std::string(" text-anchor=\"middle\" fill=\"") + kTextColour + "\"";
  // A reason can end in detail of unknown length from the decoder; the clip cuts it at the wall's
  // edges.
  out << "<clipPath id=\"wall\"><rect " << Box(kWallArea) << "/></clipPath>\n<g clip-path=\"url(#wall)\">\n";
  WriteText(out, centre, middle - 16, 28, attributes + " font-weight=\"bold\"", "No windows to draw");
  WriteText(out, centre, middle + 24, 20, attributes, reason);
  out << "</g>\n";
}

// The system figures on one line, clipped to the page's margins, and the legend.
void WriteFooter(std::ostream& out, const TDecodedReply& reply) {
  // The footer starts at y 756, so this band runs from 770 to 806 with the text's baseline at 796.
  const TWallRect figures{kWallArea.X, kFooterTop + 14, kWallArea.Width, 36};
  out << "<clipPath id=\"figures\"><rect " << Box(figures) << "/></clipPath>\n";
  WriteText(out, figures.X, figures.Y + 26, 20,
            std::string(" clip-path=\"url(#figures)\" fill=\"") + kTextColour + "\"",
            "Processor " + reply.CPUUtilization + " \xC2\xB7 Memory " + reply.MemUtilization +  // U+00B7 middle dot
                " \xC2\xB7 Total memory " + reply.TotalMem);
  const std::vector<TWallStatusStyle>& styles = WallStatusStyles();
  // Five styles share 1200 pixels, giving 240 each, with swatches at x 40, 280, 520, 760 and 1000.
  // Labels are not clipped, so a longer one or more styles could make neighbours run together.
  const int step = kWallArea.Width / static_cast<int>(styles.size());
  const int top = kFooterTop + 62;
  for (size_t i = 0; i < styles.size(); ++i) {
    const int x = kWallArea.X + static_cast<int>(i) * step;
    out << "<rect " << Box({x, top, 18, 18}) << " fill=\"" << Colour(styles[i].Fill) << "\" stroke=\""
        << kQuietTextColour << "\"/>\n";
    WriteText(out, x + 26, top + 15, 16, std::string(" fill=\"") + kQuietTextColour + "\"", styles[i].Label);
  }
}

}  // namespace

void WriteWallSvg(std::ostream& out, const TDecodedReply& reply) {
  // The result may be null; EmptyWallReason then returns a text, so the pointer is dereferenced
  // below only when a layout exists.
  const TWallLayout* layout = FindWallLayout(reply.ScreenCount);
  const std::string reason = EmptyWallReason(reply, layout);
  const std::string title = Title(reply, reason.empty());
  const TErrorText error = DescribeError(reply.Error);

  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWallPictureWidth << "\" height=\""
      << kWallPictureHeight << "\" viewBox=\"0 0 " << kWallPictureWidth << " " << kWallPictureHeight
      << "\" font-family=\"sans-serif\">\n"
      << "<title>" << SvgText(title) << "</title>\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"" << kPageColour << "\"/>\n";
  WriteText(out, kWallArea.X, 38, 24, std::string(" font-weight=\"bold\" fill=\"") + kTextColour + "\"", title);
  WriteText(out, kWallArea.X, 66, 16, std::string(" fill=\"") + kQuietTextColour + "\"",
            "Error " + ErrorHex(reply.Error) + ": " + error.Meaning);
  // Drawn before the windows, this is the black that the dimmed ones blend with and that an empty
  // wall shows.
  out << "<rect " << Box(kWallArea) << " fill=\"" << kWallColour << "\"/>\n";
  if (reason.empty())
    WriteWall(out, reply, *layout);
  else
    WriteEmptyWall(out, reason);
  WriteFooter(out, reply);
  out << "</svg>\n";
}
