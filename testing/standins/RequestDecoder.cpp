/*
 * Turns the raw bytes of a request into named text values by way of a fixed table of layouts.
 * decodeRequest looks up the entry for the id and connection kind, compares the record's size,
 * then reads each field with the reader its kind calls for and stores it as a string. The integer
 * and text methods later fetch those strings by field name. A wrong size or unknown id is reported
 * in the result's problem text and not thrown, and fields beyond the end of a short record come
 * out as zero or empty. The table is the only shared data and is constant once built.
 */
#include "testing/standins/RequestDecoder.h"

#include <cstring>
#include <vector>

namespace testing_support {

namespace {

// The kind selects the branch in decodeRequest. Text is the final else there, so a new kind needs
// its own branch or it will be read as text.
enum Kind { I, T, D };  // 32-bit integer, text, 8-byte double

// Offsets count bytes from the start of the record. Only text uses width; integers read 4 bytes
// and doubles 8 whatever it says.
struct Field {
    const char* name;
    size_t offset;
    Kind kind;
    size_t width;
};

// An entry is identified by id and room together, because one id can mean different records on the
// two connections. The fields need not cover the whole record: bytes between them are skipped
// without a report, as with bytes 8 to 11 of request 30010.
struct Table {
    int32_t id;
    bool room;
    size_t size;  // 0: variable
    std::vector<Field> fields;
};

// The table is built on the first call, and the language guarantees that this happens once even
// when several threads arrive together. Each field's offset plus width should lie within the
// entry's size, or its value is cut short or lost. The url of 30200 is the exception: its width of
// 1 << 20 is only an upper limit, and recordText stops at the record's real end.
const std::vector<Table>& tables() {
    static const std::vector<Table> t = {
        {30001, false, 0, {}},
        {30002,
         false,
         64,
         {{"major", 0, I, 4},
          {"minor", 4, I, 4},
          {"build", 8, I, 4},
          {"gameId", 12, I, 4},
          {"platform", 16, T, 48}}},
        {30010,
         false,
         32,
         {{"gameId", 0, I, 4}, {"kind", 4, I, 4}, {"agentGroup", 12, I, 4}, {"flags", 16, I, 4}}},
        {30011,
         false,
         36,
         {{"gameId", 0, I, 4}, {"agentGroup", 12, I, 4}, {"flags", 16, I, 4}, {"appVersion", 20, I, 4}}},
        {30012,
         false,
         32,
         {{"areaId", 0, I, 4}, {"gameId", 4, I, 4}, {"agentGroup", 8, I, 4}, {"flags", 12, I, 4}}},
        {30013, false, 64, {{"agentGroup", 0, I, 4}, {"value", 4, I, 4}, {"gameId", 8, I, 4}}},
        {30014, false, 0, {{"agentGroup", 0, I, 4}, {"count", 20, I, 4}}},
        {30015, false, 20, {{"gameId", 0, I, 4}}},
        {30016, false, 52, {{"gameId", 0, I, 4}, {"agentGroup", 12, I, 4}}},
        {30100,
         false,
         288,
         {{"agentGroup", 12, I, 4},
          {"kind", 16, I, 4},
          {"flags", 28, I, 4},
          {"name", 40, T, 32},
          {"password", 72, T, 32},
          {"hardId", 104, T, 32},
          {"systemId", 136, T, 32},
          {"imei", 168, T, 32},
          {"sysVer", 252, I, 4},
          {"hallBuild", 260, I, 4},
          {"latency", 264, I, 4},
          {"runCount", 268, I, 4},
          {"gameId", 272, I, 4},
          {"hallVersion", 276, I, 4},
          {"recommenderId", 280, I, 4}}},
        {30101,
         false,
         128,
         {{"userId", 0, I, 4},
          {"agentGroup", 8, I, 4},
          {"hardId", 24, T, 32},
          {"systemId", 56, T, 32},
          {"imei", 88, T, 32}}},
        {30120,
         false,
         100,
         {{"kind", 0, I, 4},
          {"userId", 4, I, 4},
          {"name", 8, T, 32},
          {"hardId", 40, T, 32},
          {"flags", 76, I, 4}}},
        {30121, false, 352, {{"word0", 0, I, 4}, {"token", 4, T, 32}, {"hardId", 36, T, 32}}},
        {30122, false, 352, {{"userId", 0, I, 4}, {"password", 4, T, 32}, {"hardId", 36, T, 32}}},
        {30140,
         false,
         352,
         {{"agentGroup", 0, I, 4},
          {"nickSex", 16, I, 4},
          {"regType", 28, I, 4},
          {"sysVer", 44, I, 4},
          {"name", 52, T, 48},
          {"password", 100, T, 48},
          {"hardId", 148, T, 32},
          {"systemId", 180, T, 32},
          {"imei", 212, T, 32},
          {"imsi", 244, T, 32},
          {"simSerial", 276, T, 32},
          {"recommenderId", 316, I, 4},
          {"gameId", 320, I, 4}}},
        {30141,
         false,
         316,
         {{"agentGroup", 0, I, 4},
          {"name", 28, T, 48},
          {"password", 76, T, 48},
          {"hardId", 124, T, 32},
          {"systemId", 156, T, 32},
          {"imei", 188, T, 32},
          {"imsi", 220, T, 32},
          {"simSerial", 252, T, 32},
          {"gameId", 284, I, 4}}},
        {30142,
         false,
         216,
         {{"agentGroup", 0, I, 4},
          {"gameId", 4, I, 4},
          {"recommenderId", 8, I, 4},
          {"flags", 16, I, 4},
          {"hardId", 84, T, 32},
          {"systemId", 116, T, 32},
          {"imei", 148, T, 32}}},
        {30143,
         false,
         72,
         {{"userId", 0, I, 4}, {"nickName", 4, T, 16}, {"sex", 20, I, 4}, {"hardId", 24, T, 32}}},
        {30144,
         false,
         148,
         {{"agentGroup", 0, I, 4},
          {"gameId", 4, I, 4},
          {"userId", 8, I, 4},
          {"name", 44, T, 32},
          {"hardId", 76, T, 32}}},
        {30160, false, 88, {{"agentGroup", 0, I, 4}, {"name", 8, T, 32}, {"hardId", 40, T, 32}}},
        {30161, false, 52, {{"userId", 0, I, 4}, {"hardId", 4, T, 32}}},
        {30162,
         false,
         64,
         {{"userId", 0, I, 4}, {"gameId", 4, I, 4}, {"flags", 8, I, 4}, {"hardId", 16, T, 32}}},
        {30163, false, 52, {{"userId", 0, I, 4}, {"hardId", 4, T, 32}, {"gameId", 40, I, 4}}},
        {30164, false, 52, {{"userId", 0, I, 4}, {"hardId", 4, T, 32}, {"gameId", 40, I, 4}}},
        {30165, false, 56, {{"userId", 0, I, 4}, {"hardId", 4, T, 32}}},
        {30180,
         false,
         104,
         {{"userId", 0, I, 4},
          {"gameId", 4, I, 4},
          {"amount", 12, I, 4},
          {"keyResult", 16, I, 4},
          {"hardId", 24, T, 32}}},
        {30181,
         false,
         112,
         {{"userId", 0, I, 4},
          {"gameId", 4, I, 4},
          {"amount", 20, I, 4},
          {"hardId", 32, T, 32},
          {"one", 80, I, 4}}},
        {30182,
         false,
         76,
         {{"userId", 0, I, 4}, {"gameId", 4, I, 4}, {"amount", 12, I, 4}, {"hardId", 16, T, 32}}},
        {30184,
         false,
         104,
         {{"userId", 0, I, 4},
          {"gameId", 4, I, 4},
          {"amount", 12, I, 4},
          {"keyResult", 16, I, 4},
          {"hardId", 24, T, 32}}},
        {30185,
         false,
         112,
         {{"userId", 0, I, 4},
          {"gameId", 4, I, 4},
          {"gameId2", 8, I, 4},
          {"amount", 20, I, 4},
          {"hardId", 32, T, 32},
          {"one", 80, I, 4}}},
        {30190, false, 88, {{"userId", 0, I, 4}, {"hardId", 4, T, 32}}},
        {30191, false, 88, {{"userId", 0, I, 4}, {"hardId", 4, T, 32}, {"amount", 40, D, 8}}},
        {30200,
         false,
         0,
         {{"kind", 0, I, 4}, {"hardId", 8, T, 32}, {"urlSize", 40, I, 4}, {"url", 76, T, 1 << 20}}},
        {30210, false, 76, {{"userId", 0, I, 4}, {"hardId", 4, T, 32}, {"kind", 40, I, 4}}},
        {30001, true, 8, {{"userId", 0, I, 4}, {"roomId", 4, I, 4}}},
        {30500,
         true,
         256,
         {{"userId", 0, I, 4},
          {"areaId", 4, I, 4},
          {"gameId", 8, I, 4},
          {"gameVid", 12, I, 4},
          {"roomId", 16, I, 4},
          {"appMajor", 24, I, 4},
          {"appMinor", 28, I, 4},
          {"flags", 40, I, 4},
          {"hardId", 44, T, 32},
          {"systemId", 76, T, 32},
          {"imei", 108, T, 32},
          {"uniqueId", 140, T, 32},
          {"physAddr", 172, T, 16},
          {"screen", 188, I, 4},
          {"appBuild", 240, I, 4}}},
        {30501,
         true,
         64,
         {{"userId", 0, I, 4},
          {"areaId", 4, I, 4},
          {"gameId", 8, I, 4},
          {"roomId", 12, I, 4},
          {"hardId", 16, T, 32}}},
        {30520,
         true,
         72,
         {{"userId", 0, I, 4},
          {"roomId", 4, I, 4},
          {"areaId", 8, I, 4},
          {"gameId", 12, I, 4},
          {"tableNo", 16, I, 4},
          {"value", 20, I, 4},
          {"minDeposit", 36, I, 4}}},
        {30521,
         true,
         64,
         {{"userId", 0, I, 4}, {"roomId", 4, I, 4}, {"gameId", 8, I, 4}, {"latency", 20, I, 4}}},
        {30522,
         true,
         60,
         {{"userId", 0, I, 4}, {"roomId", 4, I, 4}, {"flags", 8, I, 4}, {"hardId", 12, T, 32}}},
        {30523,
         true,
         80,
         {{"userId", 0, I, 4}, {"gameId", 4, I, 4}, {"roomId", 8, I, 4}, {"kind", 12, I, 4}}},
        {30530,
         true,
         72,
         {{"userId", 0, I, 4},
          {"roomId", 4, I, 4},
          {"areaId", 8, I, 4},
          {"gameId", 12, I, 4},
          {"tableNo", 16, I, 4},
          {"chairNo", 20, I, 4},
          {"hardId", 24, T, 32}}},
    };
    // A reference avoids copying the whole table for each decoded request; the static vector lives
    // until the program exits.
    return t;
}

// Exists because text returns a reference: a temporary empty string would be destroyed before the
// caller could read it.
const std::string kEmpty;

}  // namespace

// Assembles the number byte by byte, so the result does not depend on the host's byte order or on
// the offset being aligned.
int32_t recordWord(const std::string& record, size_t offset) {
    // All four bytes must be present. With 6 bytes and offset 4 the test is 8 > 6, so the result
    // is 0 and not a value made from two bytes. A 0 can therefore also mean a short record.
    if (offset + 4 > record.size()) return 0;
    uint32_t v = 0;
    // Runs from the highest byte down. For bytes 2C 01 00 00, v goes 0, 0, 1, 0x12C, which is 300.
    // The cast to uint8_t matters where char is signed: without it a byte such as 0x80 would be
    // sign-extended and set all the higher bits.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(record[offset + i]);
    // Reading the same bits as signed keeps negative values, so FF FF FF FF gives -1.
    return static_cast<int32_t>(v);
}

std::string recordText(const std::string& record, size_t offset, size_t width) {
    // Needed before substr, which throws when the offset lies past the end of the string.
    if (offset >= record.size()) return std::string();
    std::string field = record.substr(offset, width);
    // Without a zero in the field, find returns npos and the whole field is kept, so a text that
    // fills its width needs no terminator. Bytes after the first zero are dropped: "ab", a zero,
    // then "xy" gives "ab".
    return field.substr(0, field.find('\0'));
}

// A name missing from the request gives INT64_MIN, which no decoded 32-bit integer can equal. Ask
// only for numeric fields: stoll throws on text that does not start with a number, and on a double
// it stops at the decimal point.
int64_t DecodedRequest::integer(const std::string& name) const {
    auto it = fields.find(name);
    return it == fields.end() ? INT64_MIN : std::stoll(it->second);
}

// The reference points into this object's map, so it must not outlive the DecodedRequest. A
// missing name and an empty field look the same here.
const std::string& DecodedRequest::text(const std::string& name) const {
    auto it = fields.find(name);
    return it == fields.end() ? kEmpty : it->second;
}

DecodedRequest decodeRequest(int32_t id, const std::string& record, bool room) {
    DecodedRequest d;
    d.id = id;
    d.size = record.size();
    for (const Table& t : tables()) {
        // Both parts must match: 30001 with room set finds the 8-byte entry, without it the one
        // that has no fields.
        if (t.id != id || t.room != room) continue;
        d.known = true;
        d.expectedSize = t.size;
        // A size of 0 switches the check off. A mismatch does not end the decoding: 60 bytes for
        // 30002 yields "request 30002 has 60 bytes, not 64", and the fields are still filled in as
        // far as the bytes reach.
        if (t.size && record.size() != t.size)
            d.problem = "request " + std::to_string(id) + " has " + std::to_string(record.size()) +
                        " bytes, not " + std::to_string(t.size);
        for (const Field& f : t.fields) {
            if (f.kind == I) {
                d.fields[f.name] = std::to_string(recordWord(record, f.offset));
            } else if (f.kind == D) {
                double v = 0;
                // Copying the bytes avoids reading a double through a pointer that may not be
                // aligned for it. If fewer than 8 bytes remain, v stays 0.
                if (f.offset + 8 <= record.size()) memcpy(&v, record.data() + f.offset, 8);
                // to_string writes six decimals, so 2.5 is stored as "2.500000"; compare with that
                // form when reading it through text.
                d.fields[f.name] = std::to_string(v);
            } else {
                d.fields[f.name] = recordText(record, f.offset, f.width);
            }
        }
        break;
    }
    // Cannot overwrite a size message, because known is set before the size is compared. For an
    // unknown id the fields stay empty.
    if (!d.known) d.problem = "request " + std::to_string(id) + " is not one of the protocol";
    return d;
}

}  // namespace testing_support
