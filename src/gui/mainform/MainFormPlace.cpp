// The main window's size and place: lists that let it shrink, and its place on the desktop and
// the update switch, kept in settings.ini beside its choices.
#include "UnitMain.h"
#include "core/platform/ScreenFit.h"
#include "core/profiles/SettingsStore.h"
#include "core/profiles/WindowSettings.h"
#include "ui_UnitMain.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QToolButton>
#include <algorithm>

namespace {

constexpr int MinimumListCharacters = 3;
// Under a tool button's picture: the gap, then up to two lines of caption and the frame.
constexpr int ToolCaptionGap = 10;
constexpr int TwoCaptionLines = 2;

std::vector<TRect> ScreenAreas() {
    std::vector<TRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        areas.push_back({{area.x(), area.y()}, {area.width(), area.height()}});
    }
    return areas;
}

} // namespace

// The designed sizes hold the designed small font. A larger desktop font makes the bars tall
// enough for two lines of caption under a picture and for the settings rows; long device names
// or a large font must not widen the window beyond a small screen, so the lists of the settings
// row are as wide as their room, not as their longest entry.
void TMainForm::FitSizesToFont() {
    for (QComboBox* list : {ui->BrandsList, ui->DeviceList, ui->FormatList, ui->ProcessList}) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(MinimumListCharacters);
    }
    const int toolHeight =
        std::max(ui->TopBar->minimumHeight(), ui->AddBtn->iconSize().height() + ToolCaptionGap +
                                                  TwoCaptionLines * fontMetrics().lineSpacing());
    ui->TopBar->setFixedHeight(toolHeight);
    for (auto* button : ui->TopBar->findChildren<QToolButton*>())
        button->setFixedHeight(toolHeight);
    QFrame* bottom = ui->BottomBar;
    bottom->setFixedHeight(
        std::max(bottom->minimumHeight(), bottom->layout()->minimumSize().height()));
}

// A place on a screen that has gone since, or out of its reach, is left for the centred one.
void TMainForm::RestorePlace() {
    const TWindowSettings settings = LoadWindowSettings(SettingsFileName(FAppData));
    FCheckUpdates = settings.CheckUpdates;
    const std::optional<TWindowPlace>& place = settings.Place;
    if (!place || !IsReachableOnScreens({place->Origin, place->Size}, ScreenAreas()))
        return;
    resize(place->Size.Width, place->Size.Height);
    move(place->Origin.X, place->Origin.Y);
    if (place->Maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

// A maximized window keeps the place it goes back to.
void TMainForm::KeepPlace() {
    const bool maximized = isMaximized();
    const QRect normal = maximized ? normalGeometry() : QRect(pos(), size());
    const TWindowPlace place{
        {normal.x(), normal.y()}, {normal.width(), normal.height()}, maximized};
    SaveWindowSettings(SettingsFileName(FAppData), {place, FCheckUpdates});
}
