#pragma once
// One connection to one server: numbers the requests, frames them with the codec, queues them to the
// network thread, turns the channel's reports into calls on the notify, and retries a lost
// connection on request (0, 2, 5 s after each failure; limits above 3 keep the last delay).
// The frames queued for sending are capped by the setting "send_queue_max_bytes" (a request above it
// is refused with -1), and a received frame still incomplete after "frame_stall_timeout_ms" of the
// engine's clock with nothing left to deliver closes the connection as a socket error.
// Main thread only.

#include <memory>
#include <string>

#include "network/client/MCChannelDelegate.h"
#include "network/client/MCClient.h"
#include "network/client/protobuf_codec.h"
#include "platform/engine/base/Ref.h"

class MCAsyncNobDataSource;
class MCAsyncNobTask;
class MCNetworkTask;

class MCClientImpl : public engine::Ref,
                     public mc::MCClient,
                     public zv::mobile_proxy::protobuf_codec_delegate,
                     public MCChannelDelegate {
public:
    // Autoreleased; null when the network thread or the client's queues cannot be made.
    static MCClientImpl* create(const char* host, const char* port, mc::MCClientNotify* notify);
    ~MCClientImpl() override;

    void onProtobufDecodeSuccess(int msgType, CBuffer* data, int requestId, int session,
                                 bool needWait) override;
    void onProtobufEncodeSuccess(CBuffer* frame) override;

    void onDataRecived(const char* data, int len, int channelId) override;
    void onDataSent(int channelId) override;
    void onException(int channelId, int code) override;
    void onConnected(int channelId) override;
    void onChannelRemoved(int channelId) override;
    void onDeliveryIdle(float dt) override;

    int sendRequest(int nRequest, char* data, int len, bool needWait) override;
    int reconnection(int maxTimes) override;
    int disconnect() override;
    int destroy() override;
    void onResume() override {}
    void onPause() override {}
    bool isPaused() override { return false; }
    int resume() override;
    int pause() override;
    virtual bool init(const char* host, const char* port, mc::MCClientNotify* notify);

    // State, for tests and logs.
    int channelId() const { return channelId_; }
    bool isConnected() const { return connected_; }
    bool isReconnectPending() const { return reconnectPending_; }
    int retryCount() const { return retryCount_; }
    // The reconnection timer is set (between a failed attempt and the next).
    bool isRetryScheduled() const;

    // Clients not yet deleted (they outlive destroy() until the network thread lets them go).
    static int liveInstances();
    // Bytes of frames waiting to be sent, of received bytes waiting for delivery, and of a received
    // frame not yet complete.
    int64_t queuedSendBytes() const;
    int64_t pendingReceivedBytes() const;
    uint32_t partialFrameBytes() const { return codec_.bufferedBytes(); }

    // Seconds before attempt n + 1 of a reconnection run.
    static float retryDelay(int retryCount);

private:
    MCClientImpl();
    void _reconnection();
    // The current channel failed (or could not be made): retry within the run, or report and drop it.
    void failed(int code, bool withoutChannel);
    void deliverEvent(int event);
    void cancelReconnection();
    void addChannel();

    std::unique_ptr<MCAsyncNobDataSource> source_;
    MCNetworkTask* task_ = nullptr;
    int channelId_ = -1;
    zv::mobile_proxy::protobuf_codec codec_;
    mc::MCClientNotify* notify_ = nullptr;
    int sessions_ = 0;
    int retryCount_ = 0;
    int retryLimit_ = 3;
    bool reconnectPending_ = false;
    bool connected_ = false;
    std::string host_;
    std::string port_;

    MCAsyncNobTask* network_ = nullptr;
    bool destroyed_ = false;
    // The current channel broke the framing and was removed; its late reports are ignored.
    bool channelDead_ = false;
    // Channel whose bytes are being decoded; frames of a chunk stop reaching the notify once the
    // client has left that channel.
    int decodingChannel_ = -1;
    int64_t sendCap_ = 0;
    int64_t stallMs_ = 0;
    // Engine seconds the partial frame in the codec has waited for its next bytes.
    float partialAge_ = 0.0f;
    bool frameDecoded_ = false;
    bool sendRefused_ = false;
    // The stream stopped making progress or broke its framing: drop the channel as a socket error.
    void abandonChannel();
};
