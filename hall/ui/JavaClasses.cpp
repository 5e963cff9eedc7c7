/*
 * Asks GameConfig for both class names on each call and keeps no copy here.
 */
#include "hall/ui/JavaClasses.h"

#include "hall/core/GameConfig.h"

namespace hallui {

const char* mainClassName() {
    return GameConfig::getMainClassName();
}
const char* versionInfoClassName() {
    return GameConfig::getVersionInfoClassName();
}

}  // namespace hallui
