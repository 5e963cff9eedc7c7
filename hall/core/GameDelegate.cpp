/*
 * Gives games that do not override it a default event record, whose wording comes from the string
 * table.
 */
#include "hall/core/GameDelegate.h"

#include <cstdio>

#include "hall/core/HallInterface.h"
#include "hall/core/StringUtils.h"
#include "platform/engine/base/Log.h"

void GameDelegate::recordHallEvent(int event) {
    char key[48];
    std::snprintf(key, sizeof key, "HALL_RECORD_EVENT_%d", event);
    HC_LOGI("%s", StringUtils::getStringById(key));
    HallInterface::logEvent(StringUtils::getStringById(key), nullptr);
}
