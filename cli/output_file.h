#pragma once

#include <string>

// Writes the bytes to the named file, replacing what it held; what went wrong,
// for a message after the file's name, or empty when all of it was written.
std::string WriteOutputFile(const std::string& path, const std::string& bytes);
