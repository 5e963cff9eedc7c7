#pragma once
// Standard base64 (RFC 4648: "+/" alphabet, "=" padding, no line breaks).

#include <string>
#include <vector>

std::string base64Encode(const char* data, unsigned length);
// The bytes of a Base64 text into out (line breaks and blanks skipped, padding optional); the
// decoded length, or -1 (out empty) when the text holds a character outside the alphabet.
int base64Decode(const char* text, unsigned length, std::vector<unsigned char>& out);
