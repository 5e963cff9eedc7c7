#pragma once
// --press-ok: the host plays the user who reads a dialog and presses its OK. A dialog of the hall
// (InfoDialog) that has been shown on the running scene for a second has its positive button tapped
// through the Director's touch input, as a finger would, and the host logs the dialog's text.

#include <string>

class InfoDialog;
namespace engine {
class Node;
}

class HostDialogPress {
public:
    // Once per frame, after the Director's frame.
    void frame();
    // A finger's tap (down, then up) at the centre of a node on the running scene, through the
    // Director's touch input.
    static void tap(engine::Node* node);

private:
    const InfoDialog* shown_ = nullptr;  // compared only, never dereferenced once gone
    std::string text_;
    int frames_ = 0;
};
