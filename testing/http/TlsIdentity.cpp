/*
 * Builds a P-256 key and a self-signed certificate in memory, writes the certificate to the file
 * and puts both into a server context. Each stage runs only if the one before succeeded, and ctx_
 * is set only at the end, so ok() vouches for the file as well. The private key is never written
 * to disk.
 */
#include "testing/http/TlsIdentity.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>

namespace testing_support {

namespace {

bool addExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    const bool added = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return added;
}

}  // namespace

TlsIdentity::TlsIdentity(const std::string& certFile) : certFile_(certFile) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    bool good = key && cert;
    if (good) {
        // The field counts from 0: 2 means X.509 version 3, which extensions require.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from an hour ago, which tolerates small clock differences.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 7L * 24 * 3600);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(cert, name);
        X509_set_pubkey(cert, key);
        // The signature covers the extensions, so they must be added before signing.
        good = addExtension(cert, NID_subject_alt_name, "IP:127.0.0.1") &&
               addExtension(cert, NID_basic_constraints, "critical,CA:TRUE") &&
               X509_sign(cert, key, EVP_sha256()) > 0;
    }
    if (good) {
        FILE* out = std::fopen(certFile_.c_str(), "wb");
        good = out && PEM_write_X509(out, cert) == 1;
        if (out) std::fclose(out);
    }
    if (good) {
        ctx_ = SSL_CTX_new(TLS_server_method());
        if (!ctx_ || SSL_CTX_use_certificate(ctx_, cert) != 1 || SSL_CTX_use_PrivateKey(ctx_, key) != 1) {
            if (ctx_) SSL_CTX_free(ctx_);
            ctx_ = nullptr;
        }
    }
    // The context holds its own references to both.
    X509_free(cert);
    EVP_PKEY_free(key);
}

TlsIdentity::~TlsIdentity() {
    if (ctx_) SSL_CTX_free(ctx_);
}

}  // namespace testing_support
