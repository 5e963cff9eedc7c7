#pragma once
// Interim self-update version checker: counts the version questions asked and answers "no update";
// the version service is not asked yet.

#include <string>

class CVersionChecker {
public:
    static CVersionChecker* GetInstance();

    // Clears the version information held so far and asks the version service.
    void CheckVersion();
    bool NeedInsideUpdate() const { return needInsideUpdate_; }
    const char* GetVersionNumber() const { return versionNumber_.c_str(); }
    int checkCount() const { return checks_; }

private:
    CVersionChecker() = default;
    bool needInsideUpdate_ = false;
    std::string versionNumber_;
    int checks_ = 0;
};
