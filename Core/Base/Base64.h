#pragma once

// Base64 with the standard alphabet and '=' padding (RFC 4648).

#include <string>
#include <vector>

namespace base
{
std::string Base64Encode(const std::vector<unsigned char>& bytes);

// Stops at the first '=' or at the first character outside the alphabet.
std::vector<unsigned char> Base64Decode(const std::string& text);
}
