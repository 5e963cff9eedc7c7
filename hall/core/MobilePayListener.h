#pragma once
// The receiver of the shop's results: the lobby, the table scene and the other openers of the shop
// implement it.

class MobilePayListener {
public:
    virtual void onSuccess(const char* text) = 0;
    virtual void onError(int code, const char* text) = 0;
    virtual void onCancel() = 0;
    virtual void onLayerRemoved() = 0;
    virtual void onRequestStart(int request) = 0;
    virtual void onRequestFinish(int request) = 0;

protected:
    ~MobilePayListener() = default;
};
