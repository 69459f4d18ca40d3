// The main window's outward-facing actions: the Help menu's links and the About window, the
// selected e-book in Calibre's viewer, and the output folder in the file browser.
#include "UnitMain.h"
#include "core/branding/globals.h"
#include "core/platform/Launcher.h"
#include "core/util/Paths.h"
#include "gui/branding/UnitAbout.h"
#include "gui/platform/ShellOpen.h"
#include "ui_UnitMain.h"

#include <filesystem>

namespace {

constexpr const char* CalibreHomePage = "https://calibre-ebook.com";

} // namespace

TAboutForm& TMainForm::AboutForm() {
    if (!FAboutForm)
        FAboutForm = std::make_unique<TAboutForm>();
    return *FAboutForm;
}

void TMainForm::HomepageClick() {
    ShellOpen(GlobalVars.HelpHomePageLink);
}

void TMainForm::MoreSoftwareClick() {
    ShellOpen(GlobalVars.HelpMoreFreeToolsLink);
}

void TMainForm::CalibreLinkClick() {
    Launcher().OpenUrl(CalibreHomePage);
}

void TMainForm::AboutClick() {
    AboutForm().ShowModal(this);
}

// The viewer runs on its own; every press starts another one.
void TMainForm::ReaderBtnClick() {
    const int row = FirstSelectedRow();
    if (row < 0)
        return;
    Launcher().StartDetached(FReaderPath, {FilePath(row)});
}

// A folder that does not exist yet is neither made nor reported.
void TMainForm::OpenOutBtnClick() {
    const std::string folder = OutputFolder();
    if (!IsExistingFolder(folder))
        return;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    if (!ec)
        Launcher().OpenUrl(absolute.string());
}
