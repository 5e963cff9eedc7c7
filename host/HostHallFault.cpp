#include "host/HostHallFault.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "testing/standins/HallStandin.h"

namespace {

// A port on 127.0.0.1 that nothing listens on right now.
uint16_t freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    uint16_t port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

const char* nameOf(HostHallFault::Kind kind) {
    switch (kind) {
        case HostHallFault::Kind::NoHall:
            return "no hall server";
        case HostHallFault::Kind::SilentHall:
            return "a hall that never answers";
        case HostHallFault::Kind::WrongKey:
            return "a hall with another transport key";
        case HostHallFault::Kind::GameDrop:
            return "the game server lost mid-hand";
        default:
            return "the hall lost in the lobby";
    }
}

}  // namespace

bool HostHallFault::parse(const std::string& text, Kind& kind, double& seconds) {
    const size_t colon = text.find(':');
    // Without a colon the position is npos, and substr then takes the whole text as the name.
    const std::string name = text.substr(0, colon);
    seconds = 10.0;
    if (colon != std::string::npos) {
        char* end = nullptr;
        seconds = std::strtod(text.c_str() + colon + 1, &end);
        // "no-hall:" fails because nothing follows the colon, and "no-hall:5x" because strtod
        // stops at the x. The range is written as a negated condition so that NaN, for which both
        // comparisons are false, is refused too. "no-hall:2.5" gives 2.5.
        if (colon + 1 == text.size() || *end != '\0' || !(seconds >= 0.0 && seconds <= 3600.0)) return false;
    }
    if (name == "no-hall")
        kind = Kind::NoHall;
    else if (name == "silent-hall")
        kind = Kind::SilentHall;
    else if (name == "wrong-key")
        kind = Kind::WrongKey;
    else if (name == "hall-drop")
        kind = Kind::HallDrop;
    else if (name == "game-drop")
        kind = Kind::GameDrop;
    else
        return false;
    return true;
}

HostHallFault::HostHallFault(Kind kind, testing_support::HallStandin& hall, std::string key,
                             double healSeconds)
    : kind_(kind), hall_(hall), key_(std::move(key)), healSeconds_(healSeconds) {}

// The flag is set under the mutex so that a thread about to wait cannot miss it. The impostor is
// stopped only after the join, because run() uses it as well.
HostHallFault::~HostHallFault() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (impostor_) impostor_->stop();
}

bool HostHallFault::begin() {
    port_ = freePort();
    if (port_ == 0) return false;
    switch (kind_) {
        case Kind::NoHall:
            // Nothing is started, so connections to the port are refused until run() starts the
            // hall there.
            break;
        case Kind::SilentHall:
            // Silence is set before the listener opens, so even the first connection gets no
            // answer.
            hall_.setSilent(true);
            if (!hall_.start(port_)) return false;
            break;
        case Kind::WrongKey: {
            std::string other = key_;
            // XOR with a non-zero constant changes every byte and keeps the length, so the key is
            // well formed but does not match.
            for (char& c : other) c = static_cast<char>(c ^ 0x5a);
            impostor_.reset(new testing_support::HallStandin(other));
            if (!impostor_->start(port_)) return false;
            break;
        }
        case Kind::HallDrop:
            if (!hall_.start(port_)) return false;
            break;
        case Kind::GameDrop:
            if (!game_ || !hall_.start(port_)) return false;
            break;
    }
    std::printf("mjhall-host: fault: %s (heals after %.0f s)\n", nameOf(kind_), healSeconds_);
    std::fflush(stdout);
    // Started last: run() reads port_, impostor_ and game_ without a lock, which relies on their
    // being set before the thread exists.
    thread_ = std::thread([this] { run(); });
    return true;
}

void HostHallFault::noteClientLine(const std::string& line) {
    // The variant's throw request as the request layer logs it.
    const char* trigger = kind_ == Kind::HallDrop   ? "lobby entry reached"
                          : kind_ == Kind::GameDrop ? "ProcessRequest , ThrowCardKai "
                                                    : nullptr;
    // Kinds without a trigger leave at once, and after the first match later lines are ignored, so
    // the fault strikes once.
    if (!trigger || lobbySeen_.load() || line.find(trigger) == std::string::npos) return;
    lobbySeen_.store(true);
    wake_.notify_all();
}

bool HostHallFault::waitFor(double seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    // wait_for returns the predicate's value, which is true only when stopping; the negation
    // therefore gives true when the full time has passed.
    return !wake_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping_; });
}

void HostHallFault::run() {
    if (kind_ == Kind::HallDrop) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || lobbySeen_.load(); });
            if (stopping_) return;
        }
        std::printf("mjhall-host: fault: the hall goes away\n");
        std::fflush(stdout);
        hall_.stop();
    }
    uint16_t gamePort = 0;
    if (kind_ == Kind::GameDrop) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || lobbySeen_.load(); });
            if (stopping_) return;
        }
        // The throw's reply first, so that the hand is under way on both sides.
        if (!waitFor(1.0)) return;
        std::printf("mjhall-host: fault: the game server goes away\n");
        std::fflush(stdout);
        // Read before the stop, because the restart must use the port the client already knows.
        gamePort = game_->wire().port();
        // A reset, as a lost server or network shows it (a graceful close would be the server's goodbye).
        for (int conn = 1; conn <= game_->wire().acceptedCount(); ++conn) game_->wire().resetConnection(conn);
        game_->wire().stop();
    }
    // For the drop kinds the time counts from the loss of the server, for the others from the
    // start of the thread.
    if (!waitFor(healSeconds_)) return;
    // The hall was never touched in this case, so the thread ends here without reaching the hall's
    // repair below.
    if (kind_ == Kind::GameDrop) {
        if (!game_->wire().start(gamePort)) {
            std::fprintf(stderr, "mjhall-host: the game stand-in cannot start again on %u\n", gamePort);
            return;
        }
        std::printf("mjhall-host: fault healed: the game server answers on %u\n", gamePort);
        std::fflush(stdout);
        return;
    }
    switch (kind_) {
        case Kind::SilentHall:
            // This hall has been listening all along; only its answers were held back.
            hall_.setSilent(false);
            break;
        case Kind::WrongKey:
            // The impostor has to give up the port before the real hall can listen on it.
            impostor_->stop();
            if (!hall_.start(port_))
                std::fprintf(stderr, "mjhall-host: the hall stand-in cannot start again\n");
            break;
        default:
            // Covers no-hall, where this is the hall's first start, and hall-drop, where it is a
            // restart.
            if (!hall_.start(port_))
                std::fprintf(stderr, "mjhall-host: the hall stand-in cannot start again\n");
            break;
    }
    std::printf("mjhall-host: fault healed: the hall answers on %u\n", port_);
    std::fflush(stdout);
}
