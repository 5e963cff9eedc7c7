#pragma once
// A one-line text field. The text itself is entered by the host's keyboard: a tap (touch up inside)
// on an enabled box starts editing and asks the host to show its keyboard; the host hands the typed
// text back through hostTextChanged and ends with hostEditingEnded. Headless there is no host: the
// program or a test sets the text (setText) or plays the host's part with the same calls.
//
// Host input is cut to the maximum length, counted in UTF-8 characters (a multi-byte character is
// never split); setText keeps what the program gives. With the password flag the box shows one '*'
// per character. The text is never logged.
//
// The delegate hears editing begin, each host text change, editing end and, when the host's return
// key ended the edit, editBoxReturn.

#include <string>

#include "platform/engine/controls/Control.h"

namespace engine {

class EditBox;
class LabelTTF;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* box);
    virtual void editBoxEditingDidEnd(EditBox* box);
    virtual void editBoxTextChanged(EditBox* box, const std::string& text);
    virtual void editBoxReturn(EditBox* box) = 0;
};

// The host side of text entry (the Android shell's keyboard); one for the process.
class EditBoxHost {
public:
    virtual ~EditBoxHost() = default;
    virtual void openKeyboard(EditBox* box) = 0;
    virtual void closeKeyboard(EditBox* box) = 0;
};

enum class EditBoxInputMode { Any, EmailAddress, Numeric, PhoneNumber, Url, Decimal, SingleLine };
enum class EditBoxInputFlag {
    Password,
    Sensitive,
    InitialCapsWord,
    InitialCapsSentence,
    InitialCapsAllCharacters
};
enum class KeyboardReturnType { Default, Done, Send, Search, Go };

class EditBox : public Control {
public:
    // Null without a background. The box takes the size; the background is stretched to it.
    static EditBox* create(const Size& size, Node* normalBackground, Node* pressedBackground = nullptr,
                           Node* disabledBackground = nullptr);
    ~EditBox() override;

    virtual bool initWithSizeAndBackground(const Size& size, Node* normalBackground);

    static void setHost(EditBoxHost* host);
    static EditBoxHost* getHost();

    // --- text
    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    // What the box shows: the placeholder when empty, stars for a password, else the text.
    std::string getDisplayedText() const;
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }

    // --- look
    void setFont(const std::string& name, float size);
    void setFontName(const std::string& name);
    void setFontSize(float size);
    void setFontColor(const Color3B& color);
    void setPlaceholderFont(const std::string& name, float size);
    void setPlaceholderFontColor(const Color3B& color);
    // Inner margins (points) between the box's edges and the text.
    void setMargins(float left, float right);
    LabelTTF* getTextLabel() const { return textLabel_; }
    LabelTTF* getPlaceholderLabel() const { return placeholderLabel_; }

    // --- input
    // 0 or negative: no limit.
    void setMaxLength(int length) { maxLength_ = length; }
    int getMaxLength() const { return maxLength_; }
    void setInputMode(EditBoxInputMode mode) { inputMode_ = mode; }
    EditBoxInputMode getInputMode() const { return inputMode_; }
    void setInputFlag(EditBoxInputFlag flag);
    EditBoxInputFlag getInputFlag() const { return inputFlag_; }
    void setReturnType(KeyboardReturnType type) { returnType_ = type; }
    KeyboardReturnType getReturnType() const { return returnType_; }
    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }

    // --- editing
    bool isEditing() const { return editing_; }
    // Starts editing (what a tap does); nothing when disabled or already editing.
    void openKeyboard();
    // Ends editing without the return key.
    void closeKeyboard();
    // The host's keyboard: the whole text so far, and the end of the edit.
    void hostTextChanged(const std::string& text);
    void hostEditingEnded(bool returnKey);

    // The UTF-8 text cut to at most maxCharacters characters.
    static std::string truncateUtf8(const std::string& text, int maxCharacters);

    void setEnabled(bool enabled) override;
    void setContentSize(const Size& size) override;
    void needsLayout() override;

    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;
    void onExit() override;

protected:
    EditBox() = default;
    void setBackground(Node*& slot, Node* background);
    void updateLabels();

    std::string text_;
    std::string placeholder_;
    std::string fontName_ = "Arial";
    float fontSize_ = 20.0f;
    Color3B fontColor_ = Color3B::WHITE;
    std::string placeholderFontName_ = "Arial";
    float placeholderFontSize_ = 20.0f;
    Color3B placeholderColor_ = Color3B::GRAY;
    float marginLeft_ = 5.0f;
    float marginRight_ = 5.0f;
    int maxLength_ = -1;
    EditBoxInputMode inputMode_ = EditBoxInputMode::SingleLine;
    EditBoxInputFlag inputFlag_ = EditBoxInputFlag::InitialCapsAllCharacters;
    KeyboardReturnType returnType_ = KeyboardReturnType::Default;
    EditBoxDelegate* delegate_ = nullptr;
    bool editing_ = false;
    Node* background_ = nullptr;  // children
    Node* pressedBackground_ = nullptr;
    Node* disabledBackground_ = nullptr;
    LabelTTF* textLabel_ = nullptr;
    LabelTTF* placeholderLabel_ = nullptr;
};

}  // namespace engine
