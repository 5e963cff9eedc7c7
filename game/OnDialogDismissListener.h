#pragma once

// What the result dialog calls when it has removed itself (0: closed by the player).
class OnDialogDismissListener {
public:
    virtual ~OnDialogDismissListener() = default;
    virtual void onDialogDissmiss(int reason) = 0;
};
