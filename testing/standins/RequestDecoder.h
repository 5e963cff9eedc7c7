#pragma once
// The stand-in servers' own reading of the client's hall and room request records: a table of the
// named fields of each request id (offset, width, kind), written from the protocol's field lists and
// independent of the client's record structures.

#include <cstdint>
#include <map>
#include <string>

namespace testing_support {

struct DecodedRequest {
    int32_t id = 0;
    size_t size = 0;
    bool known = false;                         // the id has a table
    size_t expectedSize = 0;                    // 0 where the size depends on the content
    std::map<std::string, std::string> fields;  // ints as decimal, texts up to their first zero
    std::string problem;                        // empty when the record fits its table
    int64_t integer(const std::string& name) const;
    const std::string& text(const std::string& name) const;
};

// room: the room connection's ids (30001 differs between the two servers).
DecodedRequest decodeRequest(int32_t id, const std::string& record, bool room);

// Little-endian readers within a record (0 / empty outside it).
int32_t recordWord(const std::string& record, size_t offset);
std::string recordText(const std::string& record, size_t offset, size_t width);

}  // namespace testing_support
