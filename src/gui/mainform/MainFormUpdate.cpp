// The main window's update check: started shortly after the window is shown, answered with a
// question when the home page's version file announces a newer release.
#include "UnitMain.h"
#include "core/branding/globals.h"
#include "core/platform/Dialogs.h"
#include "core/platform/Launcher.h"
#include "core/update/VersionFile.h"
#include "gui/platform/ErrorBox.h"
#include "gui/update/UpdateChecker.h"

#include <QTimer>

namespace {

// Long enough for the first picture of the window, short enough to go unnoticed.
constexpr int UpdateCheckDelay = 300;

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

// The check waits until the window has been painted: setting up the network costs more than
// the whole first picture. settings.ini's CheckUpdates=0 turns the check off.
void TMainForm::FormShow() {
    if (FCheckUpdates)
        QTimer::singleShot(UpdateCheckDelay, this, &TMainForm::UpdateThreadExecute);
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
