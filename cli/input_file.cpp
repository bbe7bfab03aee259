/*
 * Reads a named file or the given stream into memory through one chunk loop that stops just past a
 * size limit; each source supplies only its own read function and its own test for a failure.
 */
#include "cli/input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct TFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Reads chunks through `read(buffer, size)` until it gives 0 or one byte more
// than the limit is in, which tells an input that is too large.
template <typename Read>
void ReadChunks(TInputFile& file, size_t limit, Read read) {
  uint8_t chunk[65536];
  while (file.Bytes.size() <= limit) {
    // The loop condition keeps this from wrapping. With a limit of 10 and 8 bytes held it asks for
    // at most 3; getting all 3 makes 11, which ends the loop.
    const size_t n = read(chunk, std::min(sizeof chunk, limit + 1 - file.Bytes.size()));
    if (n == 0) break;
    file.Bytes.insert(file.Bytes.end(), chunk, chunk + n);
  }
  if (file.Bytes.size() > limit) {
    file.TooLarge = true;
    file.Bytes.resize(limit);
  }
}

}  // namespace

TInputFile ReadInputFile(const std::string& path, std::istream& in, size_t limit) {
  TInputFile file;
  if (path == "-") {
    ReadChunks(file, limit, [&in](uint8_t* buffer, size_t size) {
      in.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(size));
      return static_cast<size_t>(in.gcount());
    });
    // A short last read sets failbit too, so only badbit counts as a failure.
    if (in.bad()) file.Problem = "cannot read standard input";
    return file;
  }
  std::unique_ptr<std::FILE, TFileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    file.Problem = std::string("cannot open: ") + std::strerror(errno);
    return file;
  }
  ReadChunks(file, limit, [&f](uint8_t* buffer, size_t size) { return std::fread(buffer, 1, size, f.get()); });
  // fread also returns 0 on an error, so the loop alone cannot tell one from the end.
  if (std::ferror(f.get())) file.Problem = std::string("cannot read: ") + std::strerror(errno);
  return file;
}
