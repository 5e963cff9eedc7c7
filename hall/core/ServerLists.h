#pragma once
// The server-list files "GameHall.hsl" (hall servers) and "Download.hsl" (update servers): a 292-byte
// header and whole 392-byte entries whose text fields are enciphered (AES, the "serverlist_key"
// setting). A list written into the writable folder replaces the package copy for later reads.

#include <cstdint>
#include <ctime>
#include <string>

struct _tagSERVER;

class ServerLists {
public:
    // group := 6; then, when "GameHall.hsl" yields at least one entry, host (room for 32 bytes), port
    // and group from an entry picked at random. Otherwise host and port stay as the caller had them.
    static void getHallSvr(char* host, int& port, int& group);
    static void getDownloadSvr(char* host, int& port);

    // Write the list into the writable folder (atomically). An empty list (count <= 0) writes nothing,
    // so a server's empty push never replaces a saved list. False when nothing was written.
    static bool saveHallSvr(int count, const _tagSERVER* servers);
    static bool saveDownloadSvr(int count, const _tagSERVER* servers);

    // AES over length bytes (a multiple of 16) with the list key; false without a usable key.
    static bool encryptData(int length, const char* in, unsigned char* out);
    static bool decryptData(int length, char* out, const unsigned char* in);

    // Nothing in the client calls these; they do nothing.
    static void removeHallSvr() {}
    static void removeDownloadSvr() {}

    // The pick seeds srand48 with this clock's seconds (the system's time by default); tests set their
    // own. Null restores the default.
    typedef time_t (*Clock)();
    static void setClock(Clock clock);

    static const char* const kHallFile;      // "GameHall.hsl"
    static const char* const kDownloadFile;  // "Download.hsl"
};
