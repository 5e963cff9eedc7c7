#pragma once
// The receiver of the chat panel's text: the table scene, which sends it to the game server.

class ChatDelegate {
public:
    // text: zero-terminated GBK.
    virtual void chatToTable(const char* text) = 0;

protected:
    ~ChatDelegate() = default;
};
