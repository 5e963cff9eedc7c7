#pragma once
// Interim daily check-in state: the defaults the hall controller is constructed with.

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
