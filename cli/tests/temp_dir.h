/*
 * Creates a uniquely named directory under the system's temporary path, hands out paths inside it,
 * and deletes the whole tree on destruction.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A directory of its own for the files of one test, removed with it.
class TTempDir {
public:
  TTempDir() {
    // mkdtemp overwrites the six X's in place, so it needs this writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "kirumsg-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  // A copy's destructor would delete the directory that the other object still uses.
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  ~TTempDir() { std::filesystem::remove_all(path_); }

  std::string Path(const std::string& name) const { return (path_ / name).string(); }

  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return Path(name);
  }

private:
  std::filesystem::path path_;
};
