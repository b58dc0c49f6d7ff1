// A formula file's bytes, read whole: they are small.
#pragma once

#include <string>

namespace chicago {

// Reads the file at path (UTF-8, on Windows too) into text. False, with the
// I/O error's message in problem ("File not found", ...), when it cannot.
bool ReadWholeFile(const std::string& path, std::string& text, std::string& problem);

}  // namespace chicago
