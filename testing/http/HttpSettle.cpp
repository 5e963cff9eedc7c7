/*
 * Drives the engine's frames while real time passes, so that replies produced on another thread
 * reach the code that waits for them.
 */
#include "testing/http/HttpSettle.h"

#include <chrono>
#include <thread>

#include "platform/engine/director/Director.h"
#include "platform/engine/services/HttpClient.h"

namespace testing_support {

bool settleHttp(int maxMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    bool settled = true;
    while (engine::HttpClient::getInstance()->pendingCount() != 0) {
        if (std::chrono::steady_clock::now() > end) {
            settled = false;
            break;
        }
        engine::Director::getInstance()->mainLoop(0.0f);
        // Gives the worker and server threads time to run instead of spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    engine::Director::getInstance()->mainLoop(0.0f);
    return settled;
}

}  // namespace testing_support
