#pragma once
// The pay side of the main command: the pay proxy and static-content host on 127.0.0.1 (the desktop's
// products, the VIP privileges, trades, card charges and the signed pay-result records, judged by
// testing/pay's stand-in), payment plug-ins that answer every payment as paid, and the money: a
// paid record that the stand-in accepts makes the hall stand-in push the purse's new total, as the
// hall server does once the pay proxy has been paid.

#include <memory>

class GameConfig;

namespace testing_support {
class HallStandin;
class PayProxyStandin;
}  // namespace testing_support

class HostPayStandins {
public:
    HostPayStandins();
    ~HostPayStandins();

    // Before the application starts: the stand-in, and the pay settings pointed at it.
    bool start(GameConfig& config, testing_support::HallStandin& hall);
    // Before the pay module starts (at the first logon): the desktop's payment plug-ins.
    static void registerDesktopPlugins();

private:
    std::unique_ptr<testing_support::PayProxyStandin> proxy_;
};
