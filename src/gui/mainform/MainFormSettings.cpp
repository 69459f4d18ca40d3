// The main window's settings: restored at creation, kept at closing.
#include "UnitMain.h"
#include "core/platform/Dialogs.h"
#include "core/profiles/SettingsStore.h"
#include "core/util/Paths.h"
#include "core/util/ScopeGuard.h"
#include "core/util/TextFile.h"
#include "gui/platform/ErrorBox.h"
#include "gui/platform/LineEditPath.h"
#include "gui/platform/QtText.h"
#include "ui_UnitMain.h"

#include <QDir>
#include <QStandardPaths>
#include <filesystem>
#include <thread>

namespace {

std::string DocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return ToStd(documents.isEmpty() ? QDir::homePath() : documents);
}

// A restored index outside the entries leaves the list without a selection.
void SelectIndex(QComboBox* list, int index) {
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

// Makes the output folder named in the field when it is missing, by the bytes of its name; an
// empty field makes nothing. A failure is not reported here: Start reports a folder it cannot
// make, nor a relative path, which Start refuses.
void TryMakeOutputFolder(const std::string& folder) {
    std::error_code ec;
    if (IsAbsolutePath(folder) && !IsExistingFolder(folder))
        std::filesystem::create_directories(folder, ec);
}

} // namespace

void TMainForm::LoadSettings() {
    const TSettingsDefaults defaults{DocumentsFolder(), FTitle,
                                     std::thread::hardware_concurrency()};
    const std::string fileName = SettingsFileName(FAppData);
    // A file that cannot be read gives the defaults; the user learns why.
    if (const auto problem = TextFileProblem(fileName))
        Dialogs().ShowMessageBox({*problem, FTitle, TMsgIcon::miError, {}, mbOK});
    const TSettings settings = LoadSettingsFile(fileName, defaults);
    FOutFolder->Set(settings.OutputFolder);
    RestoreSelections(settings);
    FLastDir = settings.LastDir;
    ui->CreateFolderBtn->setChecked(settings.CreateParentFolder);
    ui->DontIfSameBtn->setChecked(settings.SkipSameFormat);
    ui->SkipExistingBtn->setChecked(settings.SkipExisting);
    FRunPanel->SetWarm(settings.Warm);
    ui->DeviceProfileBtn->setChecked(settings.DeviceProfile);
    TryMakeOutputFolder(OutputFolder());
    RestorePlace();
}

// Each index points into entries that the step before has just rebuilt. A brand whose presets
// cannot be read is reported and the later values are still restored.
void TMainForm::RestoreSelections(const TSettings& settings) {
    SelectIndex(ui->BrandsList, settings.Brand);
    BrandsListChange();
    SelectIndex(ui->DeviceList, settings.Device);
    // The brand's first device has its formats already (and any note on them is written once).
    if (ui->DeviceList->currentIndex() > 0)
        DeviceListChange();
    SelectIndex(ui->FormatList, settings.Format);
    SelectIndex(ui->ProcessList, settings.Process);
}

void TMainForm::SaveSettings() {
    const TSettings settings{OutputFolder(),
                             ui->BrandsList->currentIndex(),
                             ui->DeviceList->currentIndex(),
                             ui->FormatList->currentIndex(),
                             ui->ProcessList->currentIndex(),
                             FLastDir,
                             ui->CreateFolderBtn->isChecked(),
                             ui->DontIfSameBtn->isChecked(),
                             ui->SkipExistingBtn->isChecked(),
                             FRunPanel->Warm(),
                             ui->DeviceProfileBtn->isChecked()};
    const TScopeGuard makeFolder(
        [&folder = settings.OutputFolder] { TryMakeOutputFolder(folder); });
    SaveSettingsFile(SettingsFileName(FAppData), settings);
    KeepPlace();
}
