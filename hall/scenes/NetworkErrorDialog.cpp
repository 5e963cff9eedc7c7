#include "hall/scenes/NetworkErrorDialog.h"

#include "hall/ui/InfoDialog.h"

InfoDialog* NetworkErrorDialog::create(const char* text, OnPositiveClickListener* positive,
                                       OnNegativeClickListener* negative) {
    return InfoDialog::create(text, positive, negative);
}
