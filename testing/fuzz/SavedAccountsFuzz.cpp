// Saved-account files as UserData reads, saves into and deletes from them, with the package's
// development key constants. Input: a byte of flags, then the file. Flags: bit 0 puts this device's
// stamp into the header (so that the records are read), bits 1-3 write the file as the private
// file, the common file and its backup.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "hall/core/CoreImpl.h"
#include "hall/core/GameConfig.h"
#include "hall/core/UserData.h"
#include "platform/engine/services/UserDefault.h"
#include "testing/fuzz/FuzzSupport.h"
#include "testing/standins/RecordingCoreDelegate.h"

namespace {

struct Device {
    testing_support::RecordingCoreDelegate delegate;
    GameConfig config;
};

Device* device() {
    static Device* d = [] {
        fuzz_support::setUp();
        Device* n = new Device();
        const std::string& f = fuzz_support::folder();
        n->delegate.commonFilePath = f + "common";
        n->delegate.commonUslPath = f + "common/mhall.usl";
        n->delegate.backupCommonFilePath = f + "backup";
        n->delegate.backupCommonUslPath = f + "backup/mhall.usl";
        CoreImpl::sharedCoreImpl()->init(&n->delegate, &n->config);
        UserData::createDirectory(n->delegate.commonFilePath.c_str());
        UserData::createDirectory(n->delegate.backupCommonFilePath.c_str());
        return n;
    }();
    return d;
}

void list() {
    _tagUSERLIST_USER20 out[UserData::kMaxUsers];
    int count = 0, last = -1;
    UserData::getUserList20(count, last, out);
    if (count < 0 || count > UserData::kMaxUsers) __builtin_trap();
    for (int i = 0; i < count; ++i)
        if (std::memchr(out[i].name, 0, sizeof(out[i].name)) == nullptr) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Device* d = device();
    if (size == 0) return 0;
    const uint8_t flags = data[0];
    std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((flags & 1) && file.size() >= 96) {
        unsigned char stamp[32];
        if (UserData::encryptName(d->delegate.systemId.c_str(), stamp)) std::memcpy(&file[64], stamp, 32);
    }
    const std::string paths[] = {UserData::privatePath(), d->delegate.commonUslPath,
                                 d->delegate.backupCommonUslPath};
    for (int i = 0; i < 3; ++i) {
        std::remove(paths[i].c_str());
        if (flags & (2 << i)) {
            FILE* f = std::fopen(paths[i].c_str(), "wb");
            if (!f) continue;
            std::fwrite(file.data(), 1, file.size(), f);
            std::fclose(f);
        }
    }
    list();
    UserData::saveUserList20("fuzz", 77, (flags & 16) != 0, "pw123456");
    list();
    UserData::deleteUser("fuzz");
    list();
    char last[32];
    UserData::getLastUserName(last);
    return 0;
}
