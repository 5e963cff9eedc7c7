/*
 * Looks through the running scene on each frame for the front dialog and counts the frames during
 * which both the dialog and its text stay the same. At 60 it logs the text and taps the positive
 * button; any change starts the count again.
 */
#include "host/HostDialogPress.h"

#include <cstdio>

#include "hall/ui/InfoDialog.h"
#include "host/HostTap.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scene.h"

namespace {

constexpr int kFramesShown = 60;  // a second at 60 frames per second

// The front-most visible dialog with a visible positive button, or null.
InfoDialog* frontDialog(engine::Node* node) {
    // A hidden node hides its whole subtree, so the search stops here. This also covers a null
    // running scene.
    if (!node || !node->isVisible()) return nullptr;
    InfoDialog* found = nullptr;
    if (auto* dialog = dynamic_cast<InfoDialog*>(node)) {
        engine::ControlButton* ok = dialog->getPositiveButton();
        if (ok && ok->isVisible()) found = dialog;
    }
    // Later children draw above earlier ones.
    for (engine::Node* child : node->getChildren())
        if (InfoDialog* inner = frontDialog(child)) found = inner;
    return found;
}

}  // namespace

void HostDialogPress::frame() {
    engine::Director* director = engine::Director::getInstance();
    InfoDialog* dialog = frontDialog(director->getRunningScene());
    const std::string text =
        dialog && dialog->getTextLabel() ? dialog->getTextLabel()->getString() : std::string();
    // The text is compared as well as the pointer, because one dialog can be refilled, or a new
    // one can get the address of an old one.
    if (dialog != shown_ || text != text_) {
        shown_ = dialog;
        text_ = text;
        frames_ = 0;
        return;
    }
    // Testing for equality presses once: the count runs on past 60 while the same dialog stays, so
    // it is not tapped again.
    if (!dialog || ++frames_ != kFramesShown) return;
    std::printf("mjhall-host: dialog \"%s\": OK pressed\n", text.c_str());
    std::fflush(stdout);
    tap(dialog->getPositiveButton());
}

void HostDialogPress::tap(engine::Node* node) {
    const engine::Size size = node->getContentSize();
    host_tap::tap(node->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2)));
}
