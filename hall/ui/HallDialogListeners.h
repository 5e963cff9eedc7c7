/*
 * Splits the listeners by the button they answer: those derived from BasePositiveListener override
 * the positive click, those from BaseNegativeListener the negative one. Objects come from the
 * static create methods, as the constructors are protected. Their state is set once at
 * construction and has no setters, so a dialog about another scene, value or address needs a new
 * listener.
 */
#pragma once
// The hall's concrete dialog listeners: each reports its button to one hook of the scene it was made
// for (not retained: the scene outlives its dialogs), with the value given at creation where there
// is one. A listener whose scene is null does nothing.

#include <string>

#include "hall/ui/OnClickListener.h"

// A forward declaration is enough because only pointers are held here; code that calls the scene's
// hooks needs the full BaseScene header.
class BaseScene;

// Has no state besides the scene, so it can be triggered repeatedly and makes the same call each
// time.
class ConnectErrorListener : public BasePositiveListener {
public:
    static ConnectErrorListener* create(BaseScene* scene);
    void onPositiveClick() override;

protected:
    // The scene pointer is stored as it is, null included, since the click handler does the check.
    explicit ConnectErrorListener(BaseScene* scene) : scene_(scene) {}
    BaseScene* scene_;
};

// Separate from the logon variant below because the hook is fixed by the class, not chosen by a
// parameter.
class HardidMismatchListener : public BasePositiveListener {
public:
    static HardidMismatchListener* create(BaseScene* scene);
    void onPositiveClick() override;

protected:
    explicit HardidMismatchListener(BaseScene* scene) : scene_(scene) {}
    BaseScene* scene_;
};

// Same shape as HardidMismatchListener but tied to the logon hook, so mixing the two up would
// compile and call the wrong scene method.
class LogonHardidMismatchListener : public BasePositiveListener {
public:
    static LogonHardidMismatchListener* create(BaseScene* scene);
    void onPositiveClick() override;

protected:
    explicit LogonHardidMismatchListener(BaseScene* scene) : scene_(scene) {}
    BaseScene* scene_;
};

class UpdateListener : public BasePositiveListener {
public:
    static UpdateListener* create(BaseScene* scene);
    void onPositiveClick() override;

protected:
    explicit UpdateListener(BaseScene* scene) : scene_(scene) {}
    BaseScene* scene_;
};

// Remembers a value between showing the dialog and the press, so the scene need not keep it
// meanwhile.
class MoveSafeBoxDeposit : public BasePositiveListener {
public:
    static MoveSafeBoxDeposit* create(BaseScene* scene, int value);
    void onPositiveClick() override;

protected:
    MoveSafeBoxDeposit(BaseScene* scene, int value) : scene_(scene), value_(value) {}
    BaseScene* scene_;
    // Handed back to the scene exactly as given to create.
    int value_;
};

// Derives from the negative base, so it must be given as a dialog's negative listener; pressing
// the positive button does not reach it.
class StartupSkyPay : public BaseNegativeListener {
public:
    static StartupSkyPay* create(BaseScene* scene, int value);
    void onNegativeClick() override;

protected:
    StartupSkyPay(BaseScene* scene, int value) : scene_(scene), value_(value) {}
    BaseScene* scene_;
    int value_;
};

// Reports through the transfer-deposit hook, so its name does not match the scene method to look
// for.
class DepositOverFlow : public BasePositiveListener {
public:
    static DepositOverFlow* create(BaseScene* scene, int value);
    void onPositiveClick() override;

protected:
    DepositOverFlow(BaseScene* scene, int value) : scene_(scene), value_(value) {}
    BaseScene* scene_;
    int value_;
};

// Holds no account data: the scene learns only that the button was pressed.
class SignupOk : public BasePositiveListener {
public:
    static SignupOk* create(BaseScene* scene);
    void onPositiveClick() override;

protected:
    explicit SignupOk(BaseScene* scene) : scene_(scene) {}
    BaseScene* scene_;
};

class QuickSignupOk : public BasePositiveListener {
public:
    static QuickSignupOk* create(BaseScene* scene);
    void onPositiveClick() override;

protected:
    explicit QuickSignupOk(BaseScene* scene) : scene_(scene) {}
    BaseScene* scene_;
};

// The value is a plain int whose meaning is left to the creator and the scene's hook; both must
// agree on it.
class RoomNeedDXXW : public BasePositiveListener {
public:
    static RoomNeedDXXW* create(BaseScene* scene, int value);
    void onPositiveClick() override;

protected:
    RoomNeedDXXW(BaseScene* scene, int value) : scene_(scene), value_(value) {}
    BaseScene* scene_;
    int value_;
};

// Does nothing by itself beyond the scene call; any change of screen after the press is up to the
// hook.
class KickedOff : public BasePositiveListener {
public:
    static KickedOff* create(BaseScene* scene);
    void onPositiveClick() override;

protected:
    explicit KickedOff(BaseScene* scene) : scene_(scene) {}
    BaseScene* scene_;
};

class DepositLimitDaily : public BasePositiveListener {
public:
    static DepositLimitDaily* create(BaseScene* scene, int value);
    void onPositiveClick() override;

protected:
    DepositLimitDaily(BaseScene* scene, int value) : scene_(scene), value_(value) {}
    BaseScene* scene_;
    int value_;
};

// Differs from DepositLimitDaily only in the hook it calls, so the creator's choice of class
// decides what happens to the value.
class KeepDeposit : public BasePositiveListener {
public:
    static KeepDeposit* create(BaseScene* scene, int value);
    void onPositiveClick() override;

protected:
    KeepDeposit(BaseScene* scene, int value) : scene_(scene), value_(value) {}
    BaseScene* scene_;
    int value_;
};

// Counterpart of GameContinueListener: this one answers the positive button, the other the
// negative one.
class GameExitListener : public BasePositiveListener {
public:
    static GameExitListener* create(BaseScene* scene);
    void onPositiveClick() override;

protected:
    explicit GameExitListener(BaseScene* scene) : scene_(scene) {}
    BaseScene* scene_;
};

// A negative-side listener. InfoDialog shows a negative button only if it also has a positive
// listener, so this one alone would get no button there.
class GameContinueListener : public BaseNegativeListener {
public:
    static GameContinueListener* create(BaseScene* scene);
    void onNegativeClick() override;

protected:
    explicit GameContinueListener(BaseScene* scene) : scene_(scene) {}
    BaseScene* scene_;
};

// Gives the scene a chance to act when the box is confirmed; closing the dialog itself is the
// dialog's work.
class CloseLoginErrBoxListener : public BasePositiveListener {
public:
    static CloseLoginErrBoxListener* create(BaseScene* scene);
    void onPositiveClick() override;

protected:
    explicit CloseLoginErrBoxListener(BaseScene* scene) : scene_(scene) {}
    BaseScene* scene_;
};

// Opens its address in the system browser; only http and https addresses are opened.
class ActiveListener : public BasePositiveListener {
public:
    // Keeps its own copy of the text, so the caller's buffer may go away after the call.
    static ActiveListener* create(const char* url);
    void onPositiveClick() override;
    const std::string& getUrl() const { return url_; }
    // Whether the address starts with "http://" or "https://" (any case).
    static bool isWebAddress(const std::string& url);

protected:
    // A null address becomes an empty string, since building a std::string from null is undefined.
    // isWebAddress then refuses the empty text.
    explicit ActiveListener(const char* url) : url_(url ? url : "") {}
    std::string url_;
};
