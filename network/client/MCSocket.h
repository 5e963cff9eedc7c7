#pragma once
// One socket descriptor, closed with the object. The calls pass straight to the socket API, except
// that send never raises SIGPIPE and interrupted calls are retried.

#include <sys/socket.h>
#include <sys/types.h>

struct addrinfo;
struct pollfd;

class MCSocket {
public:
    // An IPv4 TCP socket in non-blocking mode (close-on-exec); null when it cannot be made.
    static MCSocket* createWithNoBlockTcp();
    // A blocking IPv4 TCP socket; null when it cannot be made.
    static MCSocket* createWithTcp();
    ~MCSocket();
    MCSocket(const MCSocket&) = delete;
    MCSocket& operator=(const MCSocket&) = delete;

    int fd() const { return fd_; }

    ssize_t send(const void* data, size_t n);
    ssize_t recv(void* data, size_t n);
    int connect(const struct sockaddr* addr, socklen_t len);
    // SO_SNDBUF; 0 when set.
    int setSendBuffer(int bytes);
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
    explicit MCSocket(int fd) : fd_(fd) {}
    static MCSocket* createTcp(bool nonBlocking);
    int fd_;
};
