#pragma once
// A scriptable server for tests on 127.0.0.1, speaking the transport frame through the independent
// codec of WireCodec.h. One thread owns every socket; the test thread scripts it (handlers per request
// id, replies, pushes, raw bytes, faults) and waits for what it saw with bounded waits. Handlers run on
// the server thread and may call every operation of the server.
//
// Fault injection: raw bytes in chosen write pieces (splits at any byte, several frames in one
// write, bad lengths and CRCs via WireCodec's FrameOptions), closing after a partial frame, reset,
// accept-and-close, stopping reading (or reading only so many bytes), a small receive buffer, stop()
// to refuse and start(port) to come back on the same port.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "testing/wire/WireCodec.h"

namespace testing_support {

struct WireRequest {
    int conn = 0;         // connection id, from 1
    wire::Frame frame;    // as received
    bool parsed = false;  // the envelope decoded
    wire::Envelope envelope;
    bool opened = false;  // the payload was undone
    std::string openError;
    std::string record;  // the record after decryption and inflate
    int32_t requestId() const { return envelope.requestId.value_or(0); }
    int32_t session() const { return envelope.session.value_or(0); }
};

class WireServer {
public:
    using Handler = std::function<void(WireServer&, const WireRequest&)>;

    explicit WireServer(std::string key);
    ~WireServer();
    WireServer(const WireServer&) = delete;
    WireServer& operator=(const WireServer&) = delete;

    // Listens on 127.0.0.1 (port 0: any free port). False when the port cannot be bound.
    bool start(uint16_t port = 0);
    // Closes the listener and every connection and joins the thread; the port then refuses.
    void stop();
    bool running() const { return thread_.joinable(); }
    uint16_t port() const { return port_; }
    std::string portText() const { return std::to_string(port_); }
    const std::string& key() const { return key_; }

    // Options for connections accepted afterwards (set before the client connects).
    void setAcceptAndClose(bool on);
    // SO_RCVBUF of the listener (inherited by accepted sockets); 0 keeps the system's. Before start().
    void setReceiveBuffer(int bytes) { receiveBuffer_ = bytes; }
    // Listens on the IPv6 loopback ::1 instead. Before start().
    void setIPv6(bool on) { ipv6_ = on; }
    // Reads at most this many bytes per connection in total, then stops reading (-1: no limit).
    void setReadLimit(long long bytes);

    // Handler for frames with this request id (others go to the default handler, if any). Every
    // frame is also queued for waitRequest.
    void onRequest(int32_t requestId, Handler handler);
    void setDefaultHandler(Handler handler);

    // Bounded waits of the test thread; false on time-out.
    bool waitConnection(int& conn, int timeoutMs = 5000);
    bool waitRequest(WireRequest& out, int timeoutMs = 5000);
    bool waitClosed(int conn, int timeoutMs = 5000);
    bool waitReceived(int conn, size_t bytes, int timeoutMs = 5000);
    // Total connections accepted since construction.
    int acceptedCount();
    // True once the connection's stream held a length word below 8 or above 64 MiB.
    bool streamBroken(int conn);

    // Writes, in order, each piece with its own send call.
    void sendRaw(int conn, const std::string& bytes);
    void sendPieces(int conn, const std::vector<std::string>& pieces);
    // One sealed record frame.
    void sendRecord(int conn, int32_t msgType, int32_t requestId, int32_t session, const std::string& record);
    // Reply to a request: message type 2, the request's session, result code as request id.
    void reply(const WireRequest& request, int32_t resultCode, const std::string& record);
    // A notification: message type 1 by default.
    void push(int conn, int32_t requestId, const std::string& record, int32_t session = 0,
              int32_t msgType = 1);
    // Any envelope (fields left out, unknown methods, a corrupt payload), framed with the options.
    void sendEnvelope(int conn, const wire::Envelope& envelope, wire::FrameOptions options = {});
    // Closes after the writes queued before it.
    void closeConnection(int conn);
    // Closes at once with a reset (pending writes are dropped).
    void resetConnection(int conn);

    std::string sealFrame(int32_t msgType, int32_t requestId, int32_t session,
                          const std::string& record) const;

private:
    struct Conn;
    void run();
    void post(std::function<void()> fn);
    void acceptAll();
    void readFrom(Conn& c);
    void writeTo(Conn& c);
    void dispatch(WireRequest& request);
    void dropConn(int id, bool reset);

    std::string key_;
    uint16_t port_ = 0;
    int listenFd_ = -1;
    int wakeFd_ = -1;
    int receiveBuffer_ = 0;
    bool ipv6_ = false;
    std::thread thread_;
    std::atomic<bool> running_{false};
    bool stopping_ = false;  // server thread only

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::function<void()>> commands_;
    std::deque<WireRequest> requests_;
    std::deque<int> newConns_;
    std::map<int, bool> closed_;
    std::map<int, size_t> received_;
    std::map<int, bool> broken_;
    int accepted_ = 0;
    bool acceptAndClose_ = false;
    long long readLimit_ = -1;
    std::map<int32_t, Handler> handlers_;
    Handler defaultHandler_;

    std::map<int, std::unique_ptr<Conn>> conns_;  // server thread only
    int nextConn_ = 0;
};

}  // namespace testing_support
