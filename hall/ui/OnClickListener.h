#pragma once
// The listener objects of a dialog's two buttons: small reference-counted objects, one per button,
// retained by the dialog. The default click does nothing, so a plain create() makes a button that
// only closes the dialog.

#include "platform/engine/base/Ref.h"

class OnPositiveClickListener : public engine::Ref {
public:
    static OnPositiveClickListener* create();
    virtual void onPositiveClick() {}
    ~OnPositiveClickListener() override = default;

protected:
    OnPositiveClickListener() = default;
};

class OnNegativeClickListener : public engine::Ref {
public:
    static OnNegativeClickListener* create();
    virtual void onNegativeClick() {}
    ~OnNegativeClickListener() override = default;

protected:
    OnNegativeClickListener() = default;
};

// Bases of the hall's concrete listeners.
class BasePositiveListener : public OnPositiveClickListener {
public:
    void onPositiveClick() override {}

protected:
    BasePositiveListener() = default;
};

class BaseNegativeListener : public OnNegativeClickListener {
public:
    void onNegativeClick() override {}

protected:
    BaseNegativeListener() = default;
};
