#pragma once
// One socket descriptor, closed with the object. The calls pass straight to the socket API, except
// that send never raises SIGPIPE and interrupted calls are retried.

#include <sys/socket.h>
#include <sys/types.h>

struct addrinfo;
struct pollfd;

class MCSocket {
public:
    // A TCP socket of the address family (AF_INET, AF_INET6) in non-blocking mode (close-on-exec);
    // null when it cannot be made.
    static MCSocket* createWithNoBlockTcp(int family = AF_INET);
    // A blocking IPv4 TCP socket; null when it cannot be made.
    static MCSocket* createWithTcp();
    ~MCSocket();
    MCSocket(const MCSocket&) = delete;
    MCSocket& operator=(const MCSocket&) = delete;

    int fd() const { return fd_; }
    int family() const { return family_; }

    ssize_t send(const void* data, size_t n);
    ssize_t recv(void* data, size_t n);
    int connect(const struct sockaddr* addr, socklen_t len);
    // SO_SNDBUF; 0 when set.
    int setSendBuffer(int bytes);
    // TCP keep-alive probes after idleSeconds without traffic, every intervalSeconds, count of them
    // unanswered closing the connection; 0 when set.
    int setKeepAlive(int idleSeconds, int intervalSeconds, int count);
    // TCP_USER_TIMEOUT: sent data unacknowledged for ms closes the connection; 0 when set.
    int setUserTimeout(int ms);
    // The socket's pending error (SO_ERROR) into error; -1 when the query fails.
    int pendingError(int& error) const;
    void close();

    static int poll(struct pollfd* fds, unsigned long n, int timeoutMs);
    static int getaddrinfo(const char* host, const char* service, const struct addrinfo* hints,
                           struct addrinfo** result);
    static void freeaddrinfo(struct addrinfo* list);
    // errno of the last failed call on this thread.
    static int getError();

    // Replaces socket(2) for the sockets made afterwards (tests of a failing socket call); nullptr
    // restores it.
    using SocketFunction = int (*)(int domain, int type, int protocol);
    static void setSocketFunction(SocketFunction fn);

    // Hooks of platforms whose socket library needs set-up; nothing to do here.
    static void startUp() {}
    static void cleanUp() {}

private:
    MCSocket(int fd, int family) : fd_(fd), family_(family) {}
    static MCSocket* createTcp(bool nonBlocking, int family);
    int fd_;
    int family_;
};
