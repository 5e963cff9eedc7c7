#pragma once
// What the hall protocol client reads of the configuration: custom addresses (never configured: the
// servers come from the server lists and the room records), versions, game id, application name and
// client id.

#include <string>

class BaseGameConfig {
public:
    virtual ~BaseGameConfig() = default;

    virtual bool getCustomRoomIp(std::string& ip) = 0;
    virtual bool getCustomRoomPort(std::string& port) = 0;
    virtual bool getCustomGameIp(std::string& ip) = 0;
    virtual bool getCustomGamePort(std::string& port) = 0;
    virtual bool getCustomAreaId(int& areaId) = 0;
    virtual bool getCustomHallIp(std::string& ip) = 0;
    virtual bool getCustomHallPort(std::string& port) = 0;
    virtual bool getCustomAgentGroup(int& group) = 0;
    virtual bool getGameVersion(int& major, int& minor, int& build) = 0;
    virtual bool getHallVersion(int& major, int& minor, int& build) = 0;
    virtual int getGameId() = 0;
    virtual const char* getAppName() = 0;
    virtual const char* getAppClientId() = 0;
};
