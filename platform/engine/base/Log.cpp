/*
 * Keeps one process-wide threshold and sink behind a mutex and turns printf-style calls into
 * finished strings. logMessage checks the level under the lock, formats without holding it, then
 * locks again to deliver, so messages from several threads reach the sink one at a time.
 */
#include "platform/engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    // Read once, when state() first runs; a variable that is set but empty still selects Debug.
    LogLevel level = std::getenv("HC_LOG_DEBUG") ? LogLevel::Debug : LogLevel::Info;
    LogSink sink;
};

LogState& state() {
    static LogState* s = new LogState();  // never destroyed: logging may run during static destruction
    return *s;
}

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "D";
        case LogLevel::Info:
            return "I";
        case LogLevel::Warn:
            return "W";
        case LogLevel::Error:
            return "E";
        case LogLevel::Off:
            break;
    }
    return "?";
}

}  // namespace

void setLogLevel(LogLevel level) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().level = level;
}

LogLevel logLevel() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().level;
}

void setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().sink = std::move(sink);
}

void logMessage(LogLevel level, const char* format, ...) {
    LogState& s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (level < s.level || level == LogLevel::Off) return;
    }
    va_list args;
    va_start(args, format);
    // vsnprintf consumes its va_list, so the measuring pass works on a copy and args stays fresh
    // for the second pass.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        text.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);

    // The sink runs with this non-recursive mutex held, so it must not log or change the level or
    // sink; writeLogLineToStderr takes no lock and may be called.
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.sink) {
        s.sink(level, text);
    } else {
        writeLogLineToStderr(level, text);
    }
}

void writeLogLineToStderr(LogLevel level, const std::string& text) {
    std::fprintf(stderr, "[%s] %s\n", levelName(level), text.c_str());
}

}  // namespace engine
