#pragma once
// Analytics plug-in: a usage-statistics session and named events.

#include <string>

#include "platform/plugin/Plugin.h"

namespace engine {
namespace plugin {

class AnalyticsPlugin : public Plugin {
public:
    PluginKind kind() const override { return PluginKind::Analytics; }

    virtual void startSession(const std::string& appKey) = 0;
    virtual void stopSession() = 0;
    virtual void setCaptureUncaughtException(bool capture) = 0;
    // params may be null (an event without parameters).
    virtual void logEvent(const std::string& eventId, const StringMap* params) = 0;
    virtual void logError(const std::string& errorId, const std::string& message) = 0;
    virtual void logTimedEventBegin(const std::string& eventId) = 0;
    virtual void logTimedEventEnd(const std::string& eventId) = 0;
};

}  // namespace plugin
}  // namespace engine
