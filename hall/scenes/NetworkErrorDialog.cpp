/*
 * Builds the message box by passing the text and both listeners straight to InfoDialog::init; a
 * failed allocation skips init and reaches engine::finishCreate as a failed creation.
 */
#include "hall/scenes/NetworkErrorDialog.h"

#include <new>

NetworkErrorDialog* NetworkErrorDialog::create(const char* text, OnPositiveClickListener* positive,
                                               OnNegativeClickListener* negative) {
    NetworkErrorDialog* dialog = new (std::nothrow) NetworkErrorDialog();
    return engine::finishCreate(dialog, dialog != nullptr && dialog->init(text, positive, negative));
}

bool NetworkErrorDialog::init(const char* text, OnPositiveClickListener* positive,
                              OnNegativeClickListener* negative) {
    return InfoDialog::init(text, positive, negative);
}
