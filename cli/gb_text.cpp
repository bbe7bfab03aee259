#include "cli/gb_text.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace {

class TIconv {
public:
  TIconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("no iconv conversion from ") + from + " to " + to);
  }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;
  ~TIconv() { iconv_close(cd_); }

  // Converts all of the input; calls skip(in, left, out) at every sequence that
  // cannot be converted, which steps over it and appends its stand-in.
  template <typename Skip>
  std::string Convert(const std::string& input, Skip skip) const {
    std::string out;
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char buffer[256];
    while (inLeft > 0) {
      char* to = buffer;
      size_t toLeft = sizeof buffer;
      const size_t r = iconv(cd_, &in, &inLeft, &to, &toLeft);
      out.append(buffer, static_cast<size_t>(to - buffer));
      if (r == static_cast<size_t>(-1) && errno != E2BIG) skip(in, inLeft, out);
    }
    return out;
  }

private:
  iconv_t cd_;
};

// The byte length of the UTF-8 sequence that starts at `in`: its lead byte and
// the continuation bytes that follow it, at most as many as the lead announces.
size_t Utf8SequenceLength(const char* in, size_t left) {
  const auto lead = static_cast<unsigned char>(in[0]);
  const size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  size_t n = 1;
  while (n < expected && n < left && (static_cast<unsigned char>(in[n]) & 0xC0) == 0x80) ++n;
  return n;
}

}  // namespace

std::string GbToUtf8(const std::string& gb) {
  static const TIconv convert("UTF-8", "CP936");
  return convert.Convert(gb, [](char*& in, size_t& left, std::string& out) {
    ++in;
    --left;
    out += "\xEF\xBF\xBD";  // U+FFFD
  });
}

std::string Utf8ToGb(const std::string& utf8) {
  static const TIconv convert("CP936", "UTF-8");
  return convert.Convert(utf8, [](char*& in, size_t& left, std::string& out) {
    const size_t n = Utf8SequenceLength(in, left);
    in += n;
    left -= n;
    out += '?';
  });
}

std::optional<std::string> Utf8ToGbExact(const std::string& utf8, std::string* refused) {
  static const TIconv convert("CP936", "UTF-8");
  bool converted = true;
  std::string gb = convert.Convert(utf8, [&](char*& in, size_t& left, std::string&) {
    const size_t n = Utf8SequenceLength(in, left);
    if (converted) *refused = std::string(in, n);
    converted = false;
    in += n;
    left -= n;
  });
  if (!converted) return std::nullopt;
  return gb;
}
