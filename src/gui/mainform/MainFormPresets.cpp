// The main window's brand, device and format chain.
#include "UnitMain.h"
#include "core/branding/globals.h"
#include "core/diagnostics/LogKind.h"
#include "core/profiles/PresetLimits.h"
#include "core/profiles/Presets.h"
#include "core/util/Paths.h"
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
    const std::string brandText = ToStd(ui->BrandsList->currentText());
    const TBoundedList<TDevicePreset> devices = BoundDevices(
        ReadPresets(AddTrailingSlash(ProgramFolder()) + "Presets", brand, brandText), brandText);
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
