#pragma once
// Block cipher interface: one 16-byte block at a time, FIPS-197 byte order.

class CAes {
public:
    // key length in bits; false when the length is not supported (no key is then set).
    virtual bool set_key(const unsigned char* key, int bits) = 0;
    // in and out may be the same block. Without a key they leave out untouched.
    virtual void encrypt(const unsigned char* in, unsigned char* out) = 0;
    virtual void decrypt(const unsigned char* in, unsigned char* out) = 0;
    virtual ~CAes() = default;
};
