#pragma once
// --buy: once the player is signed in in the lobby, the host closes a fresh device's sign-up result
// (as its change-later button does), opens the shop with the lobby's shop button, opens the first product and
// presses its pay button (its first pay mode), a second apart, so that the purchase can be watched; the
// desktop's plug-in pays and the pay stand-in's record makes the hall stand-in pay the silver in. Main
// thread, one step a frame.

class HostPurchase {
public:
    // Called every frame.
    static void frame();
};
