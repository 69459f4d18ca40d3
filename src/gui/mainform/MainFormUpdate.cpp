// The main window's update check: started when the window is shown, answered with a question
// when the home page's version file announces a newer release.
#include "UnitMain.h"
#include "core/branding/globals.h"
#include "core/platform/Dialogs.h"
#include "core/platform/Launcher.h"
#include "core/update/VersionFile.h"
#include "gui/platform/ErrorBox.h"
#include "gui/update/UpdateChecker.h"

namespace {

constexpr const char* NewVersionQuestion =
    "There is a new version. Would you like to go homepage and download it?";
constexpr const char* QuestionCaption = "Question";

} // namespace

void TMainForm::SetUpUpdateChecker() {
    FUpdateChecker = new TUpdateChecker(this);
    FUpdateChecker->setObjectName("UpdateChecker");
    FUpdateChecker->OnDoneStream = [this](const std::string& body) {
        UpdateCheckerDoneStream(body);
    };
}

// settings.ini's CheckUpdates=0 turns the check off.
void TMainForm::FormShow() {
    if (FCheckUpdates)
        UpdateThreadExecute();
}

// Starts the fetch and returns at once; the answer comes back through UpdateCheckerDoneStream.
// Without a home page there is nothing to ask.
void TMainForm::UpdateThreadExecute() {
    ReportingErrors([this] {
        const std::optional<std::string> address = VersionFileAddress(GlobalVars.HelpHomePageLink);
        if (!address)
            return;
        FUpdateChecker->SetUrl(*address);
        FUpdateChecker->Start();
    });
}

void TMainForm::UpdateCheckerDoneStream(const std::string& body) {
    if (!AnnouncesNewRelease(body))
        return;
    const TMessage question{
        NewVersionQuestion, QuestionCaption, TMsgIcon::miQuestion, {}, mbYes | mbNo};
    if (Dialogs().ShowMessageBox(question) == mbYes)
        Launcher().OpenUrl(GlobalVars.HelpHomePageLink);
}
