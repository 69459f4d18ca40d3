// The main window's brand, device and format chain.
#include "UnitMain.h"
#include "core/branding/globals.h"
#include "core/diagnostics/LogKind.h"
#include "core/profiles/DeviceProfiles.h"
#include "core/profiles/PresetLimits.h"
#include "core/profiles/Presets.h"
#include "core/util/Paths.h"
#include "core/util/ScopeGuard.h"
#include "gui/platform/ErrorBox.h"
#include "gui/platform/QtText.h"
#include "ui_UnitMain.h"

void TMainForm::BrandsListChange() {
    ReportingErrors([this] { LoadPresets(); });
}

void TMainForm::DeviceListChange() {
    const int device = ui->DeviceList->currentIndex();
    if (device < 0)
        return;
    FillFormatList(device);
}

// Refills the devices for the chosen brand and selects its first device and that device's first
// format. A brand file that exists but cannot be read leaves both lists empty and throws.
void TMainForm::LoadPresets() {
    const int brand = ui->BrandsList->currentIndex();
    if (brand < 0)
        return;
    ui->DeviceList->clear();
    ui->FormatList->clear();
    FFormatsList.clear();
    FDeviceProfiles.clear();
    // Shown also when a brand file cannot be read (no device: no profile).
    const TScopeGuard showProfile([this] { ShowDeviceProfile(); });
    const std::string presetsFolder = AddTrailingSlash(ProgramFolder()) + "Presets";
    const std::string brandText = ToStd(ui->BrandsList->currentText());
    const TBoundedList<TDevicePreset> devices =
        BoundDevices(ReadPresets(presetsFolder, brand, brandText), brandText);
    if (devices.Note)
        AddToLog(lkProgram, *devices.Note);
    for (const TDevicePreset& device : devices.Entries) {
        FFormatsList.push_back(device.Formats);
        ui->DeviceList->addItem(ToQt(device.Name));
    }
    if (ui->DeviceList->count() > 0) {
        ui->DeviceList->setCurrentIndex(0);
        FillFormatList(0);
    }
    FDeviceProfiles = ReadDeviceProfiles(presetsFolder);
}

std::string TMainForm::OutputProfile() const {
    return OutputProfileFor(FDeviceProfiles, ToStd(ui->BrandsList->currentText()),
                            ToStd(ui->DeviceList->currentText()),
                            ui->DeviceProfileBtn->isChecked());
}

// The profile the next run gives the converter; "default" when it gives none.
void TMainForm::ShowDeviceProfile() {
    const std::string profile = OutputProfile();
    ui->DeviceProfileLabel->setText(
        ui->DeviceList->currentIndex() < 0
            ? QString()
            : QStringLiteral("Profile: %1")
                  .arg(profile.empty() ? QStringLiteral("default") : ToQt(profile)));
}

void TMainForm::FillFormatList(int device) {
    ui->FormatList->clear();
    const TBoundedList<std::string> formats = BoundFormats(
        FFormatsList[static_cast<std::size_t>(device)], ToStd(ui->DeviceList->itemText(device)));
    if (formats.Note)
        AddToLog(lkProgram, *formats.Note);
    for (const std::string& format : formats.Entries)
        ui->FormatList->addItem(ToQt(format));
    if (ui->FormatList->count() > 0)
        ui->FormatList->setCurrentIndex(0);
}
