#pragma once
// What the hall and room stand-ins share: a WireServer on 127.0.0.1, every request decoded with the
// stand-ins' own field tables, the field problems they found, and little-endian record builders.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "testing/standins/RequestDecoder.h"
#include "testing/wire/WireServer.h"

namespace testing_support {

// A record under construction: zero-filled, fields written at their offsets.
class RecordBuilder {
public:
    explicit RecordBuilder(size_t size) : bytes_(size, '\0') {}
    RecordBuilder& word(size_t offset, int32_t v);
    RecordBuilder& text(size_t offset, size_t width, const std::string& s);
    RecordBuilder& raw(size_t offset, const std::string& s);
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

class Standin {
public:
    using Decoder = std::function<DecodedRequest(int32_t id, const std::string& record)>;
    // room: the hall or the room connection's ids (decodeRequest); or a decoder of another protocol.
    Standin(std::string key, bool room);
    Standin(std::string key, Decoder decoder);
    virtual ~Standin();
    Standin(const Standin&) = delete;
    Standin& operator=(const Standin&) = delete;

    bool start(uint16_t port = 0);
    void stop();
    uint16_t port() const { return wire_.port(); }
    WireServer& wire() { return wire_; }

    // Every request received so far, decoded, in arrival order.
    std::vector<DecodedRequest> requests();
    // The decoded requests with this id.
    std::vector<DecodedRequest> requestsWith(int32_t id);
    int count(int32_t id);
    // The connection each request came on, in the order of requests().
    std::vector<int> requestConnections();
    // Field checks that failed (sizes, names, ids); empty when every request was as the protocol says.
    std::vector<std::string> problems();
    // The connection of the latest request (0 before any).
    int lastConnection();
    // Changes the configuration of a running stand-in: f runs while no request is being handled.
    void configure(const std::function<void()>& f) {
        std::lock_guard<std::mutex> lock(handling_);
        f();
    }
    // Records requests but answers none (tests that feed the replies themselves).
    void setSilent(bool on) { silent_ = on; }
    // A notice to the latest connection.
    void push(int32_t code, const std::string& record);

protected:
    virtual void handle(WireServer& s, const WireRequest& r, const DecodedRequest& d) = 0;
    void problem(const std::string& text);
    void expect(bool ok, const DecodedRequest& d, const std::string& what);

private:
    WireServer wire_;
    Decoder decode_;
    std::atomic<bool> silent_{false};
    std::mutex mutex_;
    std::mutex handling_;  // held while a request is handled (configuration reads)
    std::vector<DecodedRequest> requests_;
    std::vector<int> requestConns_;
    std::vector<std::string> problems_;
    int lastConn_ = 0;
};

}  // namespace testing_support
