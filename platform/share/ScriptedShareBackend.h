#pragma once
// A share backend without an SDK (tests, the desktop host): records what it is asked to share and
// answers as told.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/share/ShareKit.h"

namespace engine {
namespace share {

class ScriptedShareBackend : public ShareBackend {
public:
    struct Shared {
        int platform;
        ShareContent content;
        std::string appKey;
    };

    bool open(const std::string& appKey, bool useAppTrusteeship) override;
    void share(int platform, const ShareContent& content, uint64_t ticket, ShareKit& kit) override;

    // Later shares are answered with this state (default: Fail, "sharing is not available").
    void answerWith(ShareState state, const std::string& error = std::string());
    // A platform answered differently from the rest.
    void answerPlatformWith(int platform, ShareState state, const std::string& error = std::string());
    // Later shares stay open until answerNext().
    void holdAnswers() { hold_ = true; }
    // Answers the oldest open share; false when none is open.
    bool answerNext(ShareState state, const std::string& error = std::string());
    void refuseOpen(bool refuse) { refuseOpen_ = refuse; }

    const std::vector<Shared>& shared() const { return shared_; }
    size_t openShares() const { return open_.size(); }

private:
    struct Answer {
        ShareState state;
        std::string error;
    };
    Answer answer_{ShareState::Fail, "sharing is not available"};
    std::map<int, Answer> perPlatform_;
    bool hold_ = false;
    bool refuseOpen_ = false;
    std::string appKey_;
    std::vector<Shared> shared_;
    std::deque<std::pair<uint64_t, ShareKit*>> open_;
};

}  // namespace share
}  // namespace engine
