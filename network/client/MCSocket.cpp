/*
 * Makes and tunes TCP sockets and passes their I/O to the system. Both factories go through
 * createTcp, which gets a descriptor from socket(2) or its process-wide replacement and hands it
 * to an MCSocket to own. The I/O and option calls report failure by their result and leave the
 * cause in errno, so getError has to be read before another call on that thread changes it.
 */
#include "network/client/MCSocket.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <new>

namespace {
// Atomic, so that it can be replaced while another thread makes a socket.
std::atomic<MCSocket::SocketFunction> gSocketFunction{nullptr};
}

void MCSocket::setSocketFunction(SocketFunction fn) {
    gSocketFunction.store(fn);
}

MCSocket* MCSocket::createTcp(bool nonBlocking, int family) {
    SocketFunction make = gSocketFunction.load();
    int fd = make ? make(family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP)
                  : ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) return nullptr;
    if (nonBlocking) {
        // F_SETFL sets all the status flags together, so the present ones are read first and kept.
        int flags = ::fcntl(fd, F_GETFL, 0);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
            ::close(fd);
            return nullptr;
        }
    }
    MCSocket* s = new (std::nothrow) MCSocket(fd, family);
    // No object took over the descriptor, so it would leak without this close.
    if (!s) ::close(fd);
    return s;
}

MCSocket* MCSocket::createWithNoBlockTcp(int family) {
    return createTcp(true, family);
}

MCSocket* MCSocket::createWithTcp() {
    return createTcp(false, AF_INET);
}

MCSocket::~MCSocket() {
    close();
}

void MCSocket::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        // Makes a second close do nothing, such as the destructor's after an explicit one; the old
        // number may by then belong to another descriptor.
        fd_ = -1;
    }
}

ssize_t MCSocket::send(const void* data, size_t n) {
    ssize_t r;
    do {
        // Without MSG_NOSIGNAL, writing to a broken connection would raise a signal that ends the
        // process by default; this way it fails with EPIPE.
        r = ::send(fd_, data, n, MSG_NOSIGNAL);
    } while (r < 0 && errno == EINTR);
    return r;
}

ssize_t MCSocket::recv(void* data, size_t n) {
    ssize_t r;
    do {
        r = ::recv(fd_, data, n, 0);
    } while (r < 0 && errno == EINTR);
    return r;
}

int MCSocket::connect(const struct sockaddr* addr, socklen_t len) {
    // An interrupted non-blocking connect goes on in the background: the caller sees EINTR and treats
    // it as in progress, so it is not retried here.
    return ::connect(fd_, addr, len);
}

int MCSocket::setSendBuffer(int bytes) {
    return ::setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
}

// Stops at the first option refused; those set before it stay in force.
int MCSocket::setKeepAlive(int idleSeconds, int intervalSeconds, int count) {
    int on = 1;
    if (::setsockopt(fd_, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) != 0) return -1;
    if (::setsockopt(fd_, IPPROTO_TCP, TCP_KEEPIDLE, &idleSeconds, sizeof idleSeconds) != 0) return -1;
    if (::setsockopt(fd_, IPPROTO_TCP, TCP_KEEPINTVL, &intervalSeconds, sizeof intervalSeconds) != 0)
        return -1;
    return ::setsockopt(fd_, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
}

int MCSocket::setUserTimeout(int ms) {
    unsigned int value = static_cast<unsigned int>(ms);
    return ::setsockopt(fd_, IPPROTO_TCP, TCP_USER_TIMEOUT, &value, sizeof value);
}

int MCSocket::pendingError(int& error) const {
    socklen_t len = sizeof error;
    error = 0;
    // Reading SO_ERROR also clears it, so the result has to be used from this one query.
    return ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &len);
}

int MCSocket::poll(struct pollfd* fds, unsigned long n, int timeoutMs) {
    return ::poll(fds, static_cast<nfds_t>(n), timeoutMs);
}

int MCSocket::getaddrinfo(const char* host, const char* service, const struct addrinfo* hints,
                          struct addrinfo** result) {
    return ::getaddrinfo(host, service, hints, result);
}

void MCSocket::freeaddrinfo(struct addrinfo* list) {
    // The channel passes null here after a failed lookup.
    if (list) ::freeaddrinfo(list);
}

int MCSocket::getError() {
    return errno;
}
