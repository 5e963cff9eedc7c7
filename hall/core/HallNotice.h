#pragma once
// A message box that the hall controller asks the scene on stage to show: the text and what each
// button does. The scene turns each button into its listener object (the kinds name the listener
// classes of the hall's dialogs), bound to itself and to the value.

#include <string>

enum class NoticeButton {
    None,   // no listener
    Plain,  // a bare listener: a button that only closes the box
    ConnectError,
    HardidMismatch,
    LogonHardidMismatch,
    Active,  // opens url in the browser
    MoveSafeBoxDeposit,
    StartupSkyPay,
    DepositOverFlow,
    RoomNeedDXXW,
    KickedOff,
    DepositLimitDaily,
    KeepDeposit,
};

struct HallNotice {
    std::string text;  // UTF-8
    NoticeButton positive = NoticeButton::None;
    int positiveValue = 0;
    NoticeButton negative = NoticeButton::None;
    int negativeValue = 0;
    std::string url;  // for NoticeButton::Active
    // Shown with the scene's deposit-not-enough box instead of the plain message box.
    bool depositNotEnough = false;
};
