#pragma once
// The web stand-ins of the desktop host besides the hall's: the activity service's pages over https
// (a certificate made at start and trusted only by this client through "http_ca_file", kept in the
// writable folder), and a static-content host with the splash (one of the package's pictures) and the
// help scene's pages, whose address texts point there. Paths of the activity host that are not its
// pages go to the handler given (the lobby's services behind the same address).

#include <functional>
#include <memory>
#include <string>

class GameConfig;

namespace testing_support {
class ActivityPagesStandin;
class StaticContentStandin;
class TlsIdentity;
struct HttpTestRequest;
struct HttpTestReply;
}  // namespace testing_support

class HostWebStandins {
public:
    using Forward = std::function<testing_support::HttpTestReply(const testing_support::HttpTestRequest&)>;

    HostWebStandins();
    ~HostWebStandins();

    // Before the application starts: the servers, and the settings that point the client at them.
    bool start(GameConfig& config, Forward otherActivityPaths);
    // Once the string table is loaded: the help pages' address texts.
    void pointHelpLinks();

private:
    std::unique_ptr<testing_support::TlsIdentity> tls_;
    std::unique_ptr<testing_support::ActivityPagesStandin> pages_;
    std::unique_ptr<testing_support::StaticContentStandin> static_;
};
