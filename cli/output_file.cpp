/*
 * Writes bytes to a file or a stream and returns the problem as text, empty on success.
 */
#include "cli/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

std::string WriteOutputFile(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return std::string("cannot open for writing: ") + std::strerror(errno);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Saved because fclose may change errno; the close's own error counts only when the write
  // succeeded.
  int error = errno;
  // Buffered bytes reach the file only here, so a full disk shows at the close.
  const bool closed = std::fclose(f) == 0;
  if (written && !closed) error = errno;
  if (written && closed) return "";
  return std::string("cannot write: ") + std::strerror(error);
}

std::string ReplaceFile(const std::string& path, const std::string& bytes) {
  // The new contents go beside the target and are renamed over it only once complete, so a failed
  // write leaves the old file in place.
  const std::string part = path + ".part";
  std::string problem = WriteOutputFile(part, bytes);
  if (problem.empty() && std::rename(part.c_str(), path.c_str()) != 0)
    problem = std::string("cannot replace it with ") + part + ": " + std::strerror(errno);
  if (!problem.empty()) std::remove(part.c_str());
  return problem;
}

std::string WriteToOutput(const std::string* path, std::ostream& out, const std::string& bytes) {
  if (path == nullptr) {
    // A failure here stays in the stream's state, for the caller to check.
    out << bytes;
    return "";
  }
  const std::string problem = WriteOutputFile(*path, bytes);
  return problem.empty() ? "" : *path + ": " + problem;
}
