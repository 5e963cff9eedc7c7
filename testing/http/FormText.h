#pragma once
// The HTTP stand-ins' own reading of what the client sends: MD5 signatures by OpenSSL and
// percent-decoded query and form values. Independent of the client's escaping and signing code.

#include <map>
#include <string>
#include <vector>

namespace testing_support {

// Lower-case hex MD5 of the bytes (OpenSSL), the oracle of every request signature.
std::string md5Hex(const std::string& text);
// "%XY" back to its byte; "+" stays "+" (the client escapes a space as "%20"); a broken escape is kept
// as it stands.
std::string percentDecode(const std::string& text);

// A request target split into its path and its query's values (percent-decoded, by name) and the
// names in the order sent. A name without "=" has the empty value.
struct TargetQuery {
    std::string path;
    std::map<std::string, std::string> params;
    std::vector<std::string> order;
};
TargetQuery splitTarget(const std::string& target);

}  // namespace testing_support
