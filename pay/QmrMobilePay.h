#pragma once
// Interim shop entry point: the singleton and the plug-in release; no shop layer is built yet.

class MobilePayListener;

namespace engine {
class Layer;
}

class QmrMobilePay {
public:
    static QmrMobilePay* sharedQmrMobilePay();

    // The shop layer for the user, not yet added anywhere; null until the shop exists.
    engine::Layer* payLayer(int userId, int gameBouts, const char* clientId, MobilePayListener* listener,
                            int tabMask, int initialTab);
    // Releases the in-app-payment plug-in object (created again on next use).
    void payRelease();

private:
    QmrMobilePay() = default;
};
