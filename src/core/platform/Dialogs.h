#pragma once

#include <optional>
#include <string>
#include <vector>

enum class TMsgIcon { miNone, miInformation, miWarning, miError, miQuestion };

// Buttons of a message box; a box offers a combination of them, and its answer is one of them.
enum TMsgButton : unsigned { mbOK = 1, mbCancel = 2, mbYes = 4, mbNo = 8 };
using TMsgButtons = unsigned;

struct TMessage {
    std::string Text;
    std::string Caption;
    TMsgIcon Icon = TMsgIcon::miNone;
    // Shown on request below the text; empty for none.
    std::string Detail;
    TMsgButtons Buttons = mbOK;
    // Buttons that say what they do instead of their usual word ("Replace" for mbYes); the
    // answer is still the button.
    struct TButtonText {
        TMsgButton Button;
        std::string Text;
    };
    std::vector<TButtonText> ButtonTexts = {};
};

// Everything the program asks of the user or tells the user in a modal window goes through
// here, so that a test can read the question and give the answer without a real window.
class TDialogs {
public:
    virtual ~TDialogs() = default;
    // Shows the box modally and returns the button that closed it.
    virtual TMsgButton ShowMessageBox(const TMessage& message) = 0;
    // An open dialog for several existing files, starting in startFolder when that is not
    // empty; filter is one entry such as "Supported (*.epub *.txt)". Empty when cancelled.
    virtual std::vector<std::string> GetOpenFileNames(const std::string& startFolder,
                                                      const std::string& filter) = 0;
    // A folder picker; nullopt when cancelled.
    virtual std::optional<std::string> GetExistingDirectory(const std::string& startFolder) = 0;
    // A save dialog that asks before replacing a file; nullopt when cancelled.
    virtual std::optional<std::string> GetSaveFileName(const std::string& startPath,
                                                       const std::string& filter) = 0;
};

// The dialogs in use. Throws std::logic_error when none are installed.
TDialogs& Dialogs();
// Installs dialogs (nullptr for none) and returns the ones installed before.
TDialogs* SetDialogs(TDialogs* dialogs);
// Whether dialogs are installed.
bool HasDialogs();

// Installs dialogs for its lifetime and then puts the previous ones back.
class TDialogsOverride {
public:
    explicit TDialogsOverride(TDialogs& dialogs) : FPrevious(SetDialogs(&dialogs)) {}
    ~TDialogsOverride() { SetDialogs(FPrevious); }
    TDialogsOverride(const TDialogsOverride&) = delete;
    TDialogsOverride& operator=(const TDialogsOverride&) = delete;

private:
    TDialogs* FPrevious;
};
