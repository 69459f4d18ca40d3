#pragma once

#include "Dialogs.h"

// The dialogs as real modal Qt windows.
class TQtDialogs : public TDialogs {
public:
    TMsgButton ShowMessageBox(const TMessage& message) override;
};
