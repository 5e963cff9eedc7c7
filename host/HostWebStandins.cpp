/*
 * Brings up two local web servers and writes their addresses into the settings the client reads.
 * The start makes the certificate first, then the https activity pages that use it, then the
 * static host with the splash and help pages. The help addresses live in the string table instead
 * of the settings, so they are set in a second step, from the same table of pages that the static
 * host was filled from.
 */
#include "host/HostWebStandins.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "hall/core/GameConfig.h"
#include "hall/core/StringUtils.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/services/FileUtils.h"
#include "testing/http/HttpTestServer.h"
#include "testing/http/TlsIdentity.h"
#include "testing/services/ActivityPagesStandin.h"
#include "testing/services/StaticContentStandin.h"

namespace {

// Each row holds the string-table key, the path on the static host and the content given for that
// path. Serving and linking both take the path from here, so they cannot drift apart.
const char* const kHelpPages[][3] = {
    {"HLS_HELP_GAMERULES_LINK", "/help/gamerules.html", "Game rules (local)"},
    {"HLS_HELP_FAQ_LINK", "/help/faq.html", "Questions (local)"},
    {"HLS_HELP_ABOUT_LINK", "/help/about.html", "About (local)"}};

std::string packageBytes(const std::string& name) {
    std::string bytes;
    engine::FileUtils::getInstance()->getFileData(engine::FileUtils::getInstance()->fullPathForFilename(name),
                                                  bytes);
    return bytes;
}

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares the types
// its unique_ptr members delete.
HostWebStandins::HostWebStandins() = default;
HostWebStandins::~HostWebStandins() = default;

bool HostWebStandins::start(GameConfig& config, Forward otherActivityPaths) {
    engine::Settings& settings = engine::Settings::instance();
    const std::string writable = engine::FileUtils::getInstance()->getWritablePath();
    // The pages server is handed a plain pointer to this identity. The member is declared before
    // the server, so it is destroyed after it.
    tls_.reset(new testing_support::TlsIdentity(writable + "standin_activity_ca.pem"));
    // A failure here returns before any setting has been changed.
    if (!tls_->ok()) {
        std::fprintf(stderr, "mjhall-host: cannot make the activity stand-in's certificate\n");
        return false;
    }
    pages_.reset(new testing_support::ActivityPagesStandin(settings.getString("activity_sign_key"),
                                                           tls_.get(), otherActivityPaths));
    testing_support::ActivityPagesStandin::Expected expected;
    expected.appName = config.getAppName();
    expected.appClientId = config.getAppClientId();
    expected.webSign = "standin-web-sign";
    pages_->expect(expected);
    settings.set("http_ca_file", tls_->certFile());
    settings.set("pay_activity_base_url", pages_->baseUrl());

    static_.reset(new testing_support::StaticContentStandin());
    testing_support::StaticContentStandin::SplashOffer splash;
    splash.appName = config.getAppName();
    splash.name = "splash_local.png";
    splash.picture = packageBytes("mhall/sharelogo.png");
    const long long now = static_cast<long long>(std::time(nullptr));
    // The splash is valid from an hour ago until 30 days ahead: for now = 1000000, from 996400 to
    // 3592000.
    splash.startTime = now - 3600;
    splash.endTime = now + 30LL * 24 * 3600;
    static_->offerSplash(splash);
    for (const auto& page : kHelpPages) static_->setPage(page[1], page[2]);
    settings.set("splash_base_url", static_->baseUrl());
    std::printf("mjhall-host: activity pages on %s, static content on %s\n", pages_->baseUrl().c_str(),
                static_->baseUrl().c_str());
    return true;
}

void HostWebStandins::pointHelpLinks() {
    // Null until the start has got past the certificate; the address texts then stay as they are.
    if (!static_) return;
    for (const auto& page : kHelpPages) StringUtils::setString(page[0], static_->url(page[1]).c_str());
}
