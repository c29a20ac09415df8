// UTF-8 text for the desktop: file names, which may hold any bytes, made fit for a title bar.
#pragma once
#include <string>
#include <string_view>

// The text with every byte that is not part of a well-formed UTF-8 sequence (a stray
// continuation, a cut sequence, an overlong form, a surrogate, beyond U+10FFFF) replaced
// by U+FFFD, the replacement character.
std::string valid_utf8(std::string_view text);

// The Latin-1 bytes of valid UTF-8 text, for X's STRING properties; false when the text
// holds a character beyond U+00FF.
bool utf8_to_latin1(std::string_view text, std::string& latin1);
