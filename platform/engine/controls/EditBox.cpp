/*
 * Implements a text field that leaves typing to a host keyboard and shows the result with two
 * labels, one for the text and one for the placeholder. An edit starts in openKeyboard, takes text
 * through hostTextChanged and finishes in hostEditingEnded, whether the host or the box ends it.
 * editing_ guards that path: host calls outside an edit are ignored, and the delegate hears one
 * end for each begin. Delegate calls may change or remove the box, so state is updated before they
 * are made.
 */
#include "platform/engine/controls/EditBox.h"

#include "platform/engine/input/Touch.h"
#include "platform/engine/nodes/LabelTTF.h"

namespace engine {

namespace {
// Shared by all boxes and not owned; it may be null, so each use checks it.
EditBoxHost* g_host = nullptr;
}

// Empty defaults, so a delegate has to implement only editBoxReturn.
void EditBoxDelegate::editBoxEditingDidBegin(EditBox*) {}
void EditBoxDelegate::editBoxEditingDidEnd(EditBox*) {}
void EditBoxDelegate::editBoxTextChanged(EditBox*, const std::string&) {}

EditBox* EditBox::create(const Size& size, Node* normalBackground, Node* pressedBackground,
                         Node* disabledBackground) {
    EditBox* box = new (std::nothrow) EditBox();
    if (!finishCreate(box, box != nullptr && box->initWithSizeAndBackground(size, normalBackground)))
        return nullptr;
    // setBackground does no layout, so the call to needsLayout after these two sizes them and
    // hides the ones not in use.
    box->setBackground(box->pressedBackground_, pressedBackground);
    box->setBackground(box->disabledBackground_, disabledBackground);
    box->needsLayout();
    return box;
}

EditBox::~EditBox() {
    // Only the host is told. Going through hostEditingEnded would retain and release an object
    // already being destroyed.
    if (editing_ && g_host) g_host->closeKeyboard(this);
}

void EditBox::setHost(EditBoxHost* host) {
    g_host = host;
}

EditBoxHost* EditBox::getHost() {
    return g_host;
}

bool EditBox::initWithSizeAndBackground(const Size& size, Node* normalBackground) {
    if (!normalBackground || !Control::init()) return false;
    textLabel_ = LabelTTF::create("", fontName_, fontSize_);
    placeholderLabel_ = LabelTTF::create("", placeholderFontName_, placeholderFontSize_);
    if (!textLabel_ || !placeholderLabel_) return false;
    textLabel_->setAnchorPoint(Point(0.0f, 0.5f));
    placeholderLabel_->setAnchorPoint(Point(0.0f, 0.5f));
    textLabel_->setColor(fontColor_);
    placeholderLabel_->setColor(placeholderColor_);
    addChild(textLabel_, 1);
    addChild(placeholderLabel_, 1);
    // Placed before setContentSize, whose layout then stretches and centres the background.
    setBackground(background_, normalBackground);
    setContentSize(size);
    updateLabels();
    return true;
}

// The slot is a reference to one of the background members, so the same code replaces any of them.
// Null empties the slot.
void EditBox::setBackground(Node*& slot, Node* background) {
    if (slot == background) return;
    if (slot) removeChild(slot, true);
    slot = background;
    if (slot) {
        if (slot->getParent()) slot->removeFromParentAndCleanup(false);
        slot->setAnchorPoint(Point(0.5f, 0.5f));
        addChild(slot, 0);
    }
}

void EditBox::setContentSize(const Size& size) {
    Control::setContentSize(size);
    needsLayout();
}

void EditBox::needsLayout() {
    const Size& size = getContentSize();
    Point centre(size.width / 2.0f, size.height / 2.0f);
    // Disabled wins over pressed, and a state without its own background keeps the normal one.
    Node* shown = background_;
    if (!enabled_ && disabledBackground_)
        shown = disabledBackground_;
    else if (highlighted_ && pressedBackground_)
        shown = pressedBackground_;
    for (Node* bg : {background_, pressedBackground_, disabledBackground_}) {
        if (!bg) continue;
        bg->setContentSize(size);
        bg->setPosition(centre);
        bg->setVisible(bg == shown);
    }
    // The labels can still be null when a layout runs before they have been created.
    if (textLabel_) textLabel_->setPosition(Point(marginLeft_, centre.y));
    if (placeholderLabel_) placeholderLabel_->setPosition(Point(marginLeft_, centre.y));
}

std::string EditBox::getDisplayedText() const {
    if (text_.empty()) return placeholder_;
    if (inputFlag_ != EditBoxInputFlag::Password) return text_;
    size_t characters = 0;
    for (unsigned char c : text_)
        if ((c & 0xC0) != 0x80) ++characters;
    return std::string(characters, '*');
}

// Shows exactly one of the two labels and refreshes only that one; the other gets its string when
// it is next shown.
void EditBox::updateLabels() {
    if (!textLabel_ || !placeholderLabel_) return;
    bool empty = text_.empty();
    textLabel_->setVisible(!empty);
    placeholderLabel_->setVisible(empty);
    if (empty) {
        placeholderLabel_->setString(placeholder_);
    } else {
        textLabel_->setString(getDisplayedText());
    }
}

// Does not call the delegate, so text set by the program raises no change notice.
void EditBox::setText(const std::string& text) {
    text_ = text;
    updateLabels();
}

void EditBox::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    updateLabels();
}

void EditBox::setFont(const std::string& name, float size) {
    fontName_ = name;
    fontSize_ = size;
    // The values stored above are also what initWithSizeAndBackground uses to create the label, so
    // setting them earlier still works.
    if (textLabel_) {
        textLabel_->setFontName(name);
        textLabel_->setFontSize(size);
    }
}

void EditBox::setFontName(const std::string& name) {
    setFont(name, fontSize_);
}

void EditBox::setFontSize(float size) {
    setFont(fontName_, size);
}

void EditBox::setFontColor(const Color3B& color) {
    fontColor_ = color;
    if (textLabel_) textLabel_->setColor(color);
}

void EditBox::setPlaceholderFont(const std::string& name, float size) {
    placeholderFontName_ = name;
    placeholderFontSize_ = size;
    if (placeholderLabel_) {
        placeholderLabel_->setFontName(name);
        placeholderLabel_->setFontSize(size);
    }
}

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    placeholderColor_ = color;
    if (placeholderLabel_) placeholderLabel_->setColor(color);
}

void EditBox::setMargins(float left, float right) {
    marginLeft_ = left;
    marginRight_ = right;
    needsLayout();
}

void EditBox::setInputFlag(EditBoxInputFlag flag) {
    inputFlag_ = flag;
    updateLabels();
}

std::string EditBox::truncateUtf8(const std::string& text, int maxCharacters) {
    if (maxCharacters <= 0) return text;
    int characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // continuation byte
        // Tested at the first byte of a character, so the cut falls between characters. For "aéb"
        // and a limit of 2, the loop stops at byte 3 and returns "aé" whole.
        if (characters == maxCharacters) return text.substr(0, i);
        ++characters;
    }
    return text;
}

void EditBox::openKeyboard() {
    if (!enabled_ || editing_) return;
    // Set before the delegate is called, so an openKeyboard call from inside it returns at once.
    editing_ = true;
    // Keeps the box alive if the delegate removes it during the call.
    retain();
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
    // Checked again because the delegate may have ended the edit, in which case the keyboard is
    // not asked for.
    if (editing_ && g_host) g_host->openKeyboard(this);
    release();
}

void EditBox::closeKeyboard() {
    if (!editing_) return;
    // The host may answer by calling hostEditingEnded itself; the call below then finds editing_
    // false and does nothing, so the delegate is not told twice.
    if (g_host) g_host->closeKeyboard(this);
    hostEditingEnded(false);
}

void EditBox::hostTextChanged(const std::string& text) {
    if (!editing_) return;
    std::string cut = truncateUtf8(text, maxLength_);
    // Typing past the limit is no change: with a limit of 3 and text "abc", a host text of "abcd"
    // is cut back to "abc" and the delegate hears nothing.
    if (cut == text_) return;
    setText(cut);
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::hostEditingEnded(bool returnKey) {
    if (!editing_) return;
    // Cleared first, so a repeated end is ignored and the delegate can start a new edit from its
    // callback.
    editing_ = false;
    retain();  // a delegate may remove the box
    if (delegate_) delegate_->editBoxEditingDidEnd(this);
    // The delegate is tested again because the end callback may have replaced or cleared it.
    if (returnKey && delegate_) delegate_->editBoxReturn(this);
    release();
}

void EditBox::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    // Comes after the base call, so a delegate that tries to reopen the keyboard on editing end is
    // refused by the enabled check.
    if (!enabled) closeKeyboard();
}

bool EditBox::ccTouchBegan(Touch* touch, Event*) {
    if (!isTouchInside(touch) || !isEnabled() || !hasVisibleParents()) return false;
    setHighlighted(true);
    sendActionsForControlEvents(kControlEventTouchDown);
    return true;
}

void EditBox::ccTouchEnded(Touch* touch, Event*) {
    setHighlighted(false);
    if (isTouchInside(touch)) {
        // Sent before the keyboard opens, so a handler that disables the box here prevents the
        // edit.
        sendActionsForControlEvents(kControlEventTouchUpInside);
        openKeyboard();
    } else {
        sendActionsForControlEvents(kControlEventTouchUpOutside);
    }
}

void EditBox::ccTouchCancelled(Touch*, Event*) {
    setHighlighted(false);
    sendActionsForControlEvents(kControlEventTouchCancel);
}

void EditBox::onExit() {
    // A box leaving the stage ends its edit, so the host's keyboard does not stay tied to it.
    closeKeyboard();
    Control::onExit();
}

}  // namespace engine
