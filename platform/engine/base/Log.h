#pragma once
// printf-style logging with levels. Messages name the class and operation; secrets (keys, passwords,
// decrypted payloads, device identifiers) are never passed to it.

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3, Off = 4 };

// Messages below the threshold are dropped. Default: Info (Debug when HC_LOG_DEBUG is set in the
// environment).
void setLogLevel(LogLevel level);
LogLevel logLevel();

// Replaces the sink (default: stderr). Tests install a recorder; pass nullptr to restore stderr.
using LogSink = std::function<void(LogLevel, const std::string&)>;
void setLogSink(LogSink sink);
// The default sink's line ("[I] text" on stderr), for a sink that watches the log and still prints it.
void writeLogLineToStderr(LogLevel level, const std::string& text);

void logMessage(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace engine

#define HC_LOGD(...) ::engine::logMessage(::engine::LogLevel::Debug, __VA_ARGS__)
#define HC_LOGI(...) ::engine::logMessage(::engine::LogLevel::Info, __VA_ARGS__)
#define HC_LOGW(...) ::engine::logMessage(::engine::LogLevel::Warn, __VA_ARGS__)
#define HC_LOGE(...) ::engine::logMessage(::engine::LogLevel::Error, __VA_ARGS__)
