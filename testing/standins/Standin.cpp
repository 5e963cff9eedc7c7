/*
 * Builds little-endian records and runs a test server on a WireServer. The default handler decodes
 * each request it gets, logs it under mutex_ and, unless silent_ is set, passes it to handle. The
 * query methods return copies taken under the same lock, so a test may call them while requests
 * arrive.
 */
#include "testing/standins/Standin.h"

#include <cstring>

namespace testing_support {

RecordBuilder& RecordBuilder::word(size_t offset, int32_t v) {
    // Grows with zeros and never shrinks: word(8, v) on an empty builder gives 12 bytes.
    if (offset + 4 > bytes_.size()) bytes_.resize(offset + 4, '\0');
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return *this;
}

RecordBuilder& RecordBuilder::text(size_t offset, size_t width, const std::string& s) {
    if (offset + width > bytes_.size()) bytes_.resize(offset + width, '\0');
    // Cuts s to the width, so it cannot spill into the next field.
    memcpy(&bytes_[offset], s.data(), std::min(width, s.size()));
    return *this;
}

RecordBuilder& RecordBuilder::raw(size_t offset, const std::string& s) {
    if (offset + s.size() > bytes_.size()) bytes_.resize(offset + s.size(), '\0');
    memcpy(&bytes_[offset], s.data(), s.size());
    return *this;
}

Standin::Standin(std::string key, bool room)
    : Standin(std::move(key),
              [room](int32_t id, const std::string& record) { return decodeRequest(id, record, room); }) {}

Standin::Standin(std::string key, Decoder decoder) : wire_(std::move(key)), decode_(std::move(decoder)) {
    wire_.setDefaultHandler([this](WireServer& s, const WireRequest& r) {
        DecodedRequest d = decode_(r.requestId(), r.record);
        {
            // Logging comes before the silent_ check, so unanswered requests count too. The lock
            // ends with this block because handle may call problem, which takes mutex_ again.
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(d);
            requestConns_.push_back(r.conn);
            lastConn_ = r.conn;
            if (!d.problem.empty()) problems_.push_back(d.problem);
        }
        if (silent_) return;
        // Runs one handle at a time.
        std::lock_guard<std::mutex> lock(handling_);
        handle(s, r, d);
    });
}

Standin::~Standin() {
    stop();
}

bool Standin::start(uint16_t port) {
    return wire_.start(port);
}

void Standin::stop() {
    if (wire_.running()) wire_.stop();
}

std::vector<DecodedRequest> Standin::requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::vector<DecodedRequest> Standin::requestsWith(int32_t id) {
    std::vector<DecodedRequest> out;
    // requests() takes the lock itself, so do not hold mutex_ here.
    for (const DecodedRequest& d : requests())
        if (d.id == id) out.push_back(d);
    return out;
}

std::vector<int> Standin::requestConnections() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requestConns_;
}

int Standin::count(int32_t id) {
    return static_cast<int>(requestsWith(id).size());
}

std::vector<std::string> Standin::problems() {
    std::lock_guard<std::mutex> lock(mutex_);
    return problems_;
}

int Standin::lastConnection() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastConn_;
}

void Standin::push(int32_t code, const std::string& record) {
    int conn = lastConnection();
    // Connection 0 means none, and nothing is sent.
    if (conn) wire_.push(conn, code, record);
}

void Standin::problem(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    problems_.push_back(text);
}

void Standin::expect(bool ok, const DecodedRequest& d, const std::string& what) {
    if (!ok) problem("request " + std::to_string(d.id) + ": " + what);
}

}  // namespace testing_support
