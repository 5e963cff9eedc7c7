#pragma once
// Interim network-error dialog: the plain message box with the given text and listeners.

class InfoDialog;
class OnNegativeClickListener;
class OnPositiveClickListener;

class NetworkErrorDialog {
public:
    static InfoDialog* create(const char* text, OnPositiveClickListener* positive,
                              OnNegativeClickListener* negative);
};
