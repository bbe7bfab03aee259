#pragma once

#include <ostream>
#include <string>

// Writes the bytes to the named file, replacing what it held; what went wrong,
// for a message after the file's name, or empty when all of it was written.
std::string WriteOutputFile(const std::string& path, const std::string& bytes);

// The same for a file that must never be left half written: the bytes go to
// PATH.part, which then replaces the file.
std::string ReplaceFile(const std::string& path, const std::string& bytes);

// The output of a command: the file given with -o, or `out` when `path` is
// null. What went wrong, with the file's name, or empty.
std::string WriteToOutput(const std::string* path, std::ostream& out, const std::string& bytes);
