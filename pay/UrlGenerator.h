#pragma once
// Request-building tools of the pay module: the parameter-text builder, the two percent-encoders,
// the digest text, the nonce and the locally computed trade signature. Main thread only.

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "network/util/MD5.h"  // md5Hex, which the signatures below are made of

// Case-insensitive ascending key order (bytes lowered with C tolower); keys that differ only in case
// are one key.
struct cmp_key {
    bool operator()(const std::string& a, const std::string& b) const;
};

using SignMap = std::map<std::string, std::string, cmp_key>;
using ParamMap = std::map<std::string, std::string>;

class UrlGenerator {
public:
    // base + "?" + "&key=value" for every entry in map order, keys and values escaped with the
    // platform's URL escaping; no "?" for an empty base. Every pair, the first included, is led by "&".
    std::string generatorUrlPara(const ParamMap& params, const std::string& base);
    // "&name=value" for each name of the '&'-separated list, in list order; a name missing from the
    // map is added to it with an empty value.
    std::string generatorUrlParaByParaList(ParamMap& params, const std::string& keyList);

private:
    std::ostringstream stream_;
};

// Keeps ASCII letters and digits; every other byte becomes "%" and two lower-case hex digits.
std::string UrlEncode(const std::string& text);
// The 16 bytes of a digest as 32 lower-case hex characters.
std::string digestToHex(const unsigned char digest[16]);
// Lower-case hex MD5 of a + b.
std::string encriptyNonceStr(const std::string& a, const std::string& b);
// The local trade signature: "key=value" of every non-empty entry in key order joined by "&", then
// the pay signature key; MD5 applied twice, as lower-case hex.
std::string encriptyUrl(const SignMap& params);
// The same with the key given (the setting's value is passed by encriptyUrl).
std::string encriptyUrlWithKey(const SignMap& params, const std::string& key);
// The pieces between separators, empty ones kept; an empty text gives one empty piece.
std::vector<std::string> split(const std::string& text, const std::string& separator);
