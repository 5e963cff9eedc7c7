#include "hall/services/CUpdateLayer.h"

#include <cstdio>
#include <string>

#include "platform/engine/services/FileUtils.h"

void CUpdateLayer::cleanupDownloadPath(bool withOldPackage) {
    const std::string folder = engine::FileUtils::getInstance()->getWritablePath() + "download/";
    std::remove((folder + "download.apk").c_str());
    std::remove((folder + "download.patch").c_str());
    if (withOldPackage) std::remove((folder + "oldpackage.apk").c_str());
}
