#pragma once

#include <string>

// A text from the reply, safe to show: control characters (C0 and DEL) are
// written as \xNN, so that a camera naming can neither move a terminal's
// cursor, break a row of the table, nor put into a picture's XML a character
// that XML cannot carry. Code page 936 has no C1 controls, and neither has its
// conversion to UTF-8.
std::string Printable(const std::string& text);
