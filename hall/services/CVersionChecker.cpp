#include "hall/services/CVersionChecker.h"

#include "platform/engine/base/Log.h"

CVersionChecker* CVersionChecker::GetInstance() {
    static CVersionChecker instance;
    return &instance;
}

void CVersionChecker::CheckVersion() {
    needInsideUpdate_ = false;
    versionNumber_.clear();
    ++checks_;
    HC_LOGI("CVersionChecker::CheckVersion");
}
