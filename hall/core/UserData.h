#pragma once
// Saved accounts: at most 8 per file, in the private file "vrkt_an.usl" of the writable folder and in
// a common file (with a backup copy) that every hall application of the maker on the device shares.
// Names, passwords and per-save unique ids are stored enciphered under keys built at run time from
// the device's identifiers, so a file copied to another device does not read there.
//
// Nothing is lost: a file whose stamp does not match today's answers of the Java side (IMEI, system
// id) is neither deleted nor written over, since those answers can change and come back; a common
// file cut short is mended from its backup, and the backup is written only from a whole file. Every
// writer of the common file holds an advisory lock (flock) on it.
//
// File: a 128-byte header (64 zero bytes, the device stamp, the last saved name), then whole 192-byte
// records. The key constants are the settings "saved_account_table" (256 bytes), "saved_account_fill"
// and "saved_account_md5_state" (four little-endian words); the launcher's key is
// "launcher_credentials_key". Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct _tagUSERLIST_USER20 {
    int32_t userId;
    int32_t remember;    // 1: the password is kept
    int32_t weight;      // private file: the run count at saving; common file: times saved there
    int32_t loginCount;  // times saved again after the first save in that file
    uint8_t zero16[16];
    uint8_t uniqueId[32];  // enciphered with the name key; zero without remember
    uint8_t name[32];      // UTF-8, enciphered with the name key (plain in getUserList20's output)
    uint8_t password[32];  // enciphered with the file's password key (plain in the output)
    char verify[32];       // lower-case hex MD5 of unique id, IMEI and password
    uint8_t zero160[32];
};
#pragma pack(pop)
static_assert(sizeof(_tagUSERLIST_USER20) == 192, "_tagUSERLIST_USER20 size");
static_assert(offsetof(_tagUSERLIST_USER20, uniqueId) == 32, "_tagUSERLIST_USER20.uniqueId");
static_assert(offsetof(_tagUSERLIST_USER20, name) == 64, "_tagUSERLIST_USER20.name");
static_assert(offsetof(_tagUSERLIST_USER20, password) == 96, "_tagUSERLIST_USER20.password");
static_assert(offsetof(_tagUSERLIST_USER20, verify) == 128, "_tagUSERLIST_USER20.verify");

class UserData {
public:
    static const char* const kPrivateFile;  // "vrkt_an.usl"
    static constexpr int kMaxUsers = 8;
    static constexpr size_t kHeaderSize = 128;

    // Fills out (room for 8) with the saved accounts, common file first, then those of the private
    // file not already listed; passwords only where remember is 1 and the verify code matches.
    static void getUserList20(int& count, int& lastUserId, _tagUSERLIST_USER20* out);
    // Saves to the private file and the common file (then copies it to the backup). Returns the
    // common save's result.
    static bool saveUserList20(const char* name, int userId, bool remember, const char* password);
    // Removes the account from the common file (updating the backup) and from the private file.
    static void deleteUser(const char* name);

    // One 32-byte field each; text of at most 31 bytes. False without the key constants.
    static bool encryptName(const char* text, unsigned char* out);
    static bool decryptName(char* out, const unsigned char* in);
    static bool encryptLatestName(const char* text, unsigned char* out) { return encryptName(text, out); }
    static bool decryptLatestName(char* out, const unsigned char* in) { return decryptName(out, in); }
    static bool encryptPWD(const char* password, const char* uniqueId, unsigned char* out);
    static bool decryptPWD(char* out, const char* uniqueId, const unsigned char* in);
    static bool encryptCommonPWD(const char* password, const char* uniqueId, unsigned char* out);
    static bool decryptCommonPWD(char* out, const char* uniqueId, const unsigned char* in);
    // The launcher's 32-byte credential block.
    static bool decryptInfoFromQmr(char* out, const unsigned char* in);

    // Readable, at least 128 bytes and stamped with today's device answers.
    static bool checkUSLHeader(const char* path);
    static std::string getMD5VerifyCode(const char* password, const char* uniqueId);
    static std::string getPwdCode();

    static void sortUserByWeight(int n, _tagUSERLIST_USER20* records);
    // Removes the record of lowest weight (then lower loginCount, then the first).
    static void deleteLowestWeightUser(std::vector<_tagUSERLIST_USER20>& records);
    // Creates one folder (mode 0777 under the process's file-creation mask); true when it exists.
    static bool createDirectory(const char* path);
    // Replaces to with the whole of from; false (nothing written) when from is empty or unreadable.
    static bool copyFile(const char* from, const char* to);

    // Operations no screen calls yet, kept with the file format.
    // The last saved name from the common file's header, else the private file's; false when neither
    // passes the header check.
    static bool getLastUserName(char* out);
    static bool getLastUserNameInCommonFile(char* out);
    // True when the private file holds a record with that name.
    static bool findUserInFile(const char* name);
    // Replaces record by the private file's record with the same (enciphered) name field.
    static bool readUserFromList(_tagUSERLIST_USER20* record);
    // Appends record to the private file (stamping a new file).
    static bool saveOneUserList20(const _tagUSERLIST_USER20* record);
    // Replaces the private file by a header alone with this device's stamp and name as the last name.
    static bool saveUserListHeader20(const char* name);

    static std::string privatePath();
    // Start-up: removes the temporaries that a write killed midway left beside the private file, the
    // common file and its backup (the shared ones under the common file's lock).
    static void removeInterruptedWrites();
};
