#pragma once
// A server identity for loopback https in tests and in the desktop host's stand-ins: a fresh key and a
// self-signed certificate for 127.0.0.1 (subject alternative name IP:127.0.0.1), made with OpenSSL when
// constructed. Clients trust it by its certificate file (the setting "http_ca_file"); nothing else
// trusts it.

#include <string>

typedef struct ssl_ctx_st SSL_CTX;

namespace testing_support {

class TlsIdentity {
public:
    // certFile: where the certificate is written as PEM.
    explicit TlsIdentity(const std::string& certFile);
    ~TlsIdentity();
    TlsIdentity(const TlsIdentity&) = delete;
    TlsIdentity& operator=(const TlsIdentity&) = delete;

    bool ok() const { return ctx_ != nullptr; }
    const std::string& certFile() const { return certFile_; }
    SSL_CTX* context() const { return ctx_; }

private:
    std::string certFile_;
    SSL_CTX* ctx_ = nullptr;
};

}  // namespace testing_support
