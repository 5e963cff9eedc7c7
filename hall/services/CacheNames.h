#pragma once
// File names for pictures that come from the network. A name the server sends is used only when it
// is a plain base name (letters, digits, '.', '_', '-'; not starting with '.'); anything else
// (folders, "..", control bytes, an empty name) is replaced by the lower-case hex MD5 of the
// picture's address, so no server text ever steers where a file lands.

#include <string>

#include "network/util/MD5.h"

namespace hallservices {

// True for a name that is safe as a single file name in a cache folder.
bool isSafeBaseName(const std::string& name);
// The lower-case hex MD5 of the bytes.
using ::md5Hex;
// name when isSafeBaseName(name), else md5Hex(url).
std::string cacheFileName(const std::string& name, const std::string& url);

}  // namespace hallservices
