#pragma once
// Interim daily check-in state: the defaults the hall controller is constructed with. Plain data that
// the controller embeds and the lobby and the check-in layer read and fill, so it sits with the hall's
// data rather than with the check-in service.

#include <string>
#include <vector>

class CheckIn {
public:
    int checkInStatus = -1;
    int todayStatus = -1;
    int checkedCount = 0;
    int totalCount = 0;
    std::string title;
    std::string description;
    std::vector<int> rewards;
    int firstCheckedIndex = -1;
};
