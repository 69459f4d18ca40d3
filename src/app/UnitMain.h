#pragma once

#include "Branding.h"
#include "PanelStates.h"

#include <QWidget>
#include <memory>
#include <string>

class QMenu;
class QTimer;
class TLogForm;

namespace Ui {
class TMainForm;
}

// The working window: the source list, the output choices, the conversion progress and the
// overlay panels of the long operations. Its controls are reached by their object names.
class TMainForm : public QWidget {
    Q_OBJECT
public:
    // Creates the window from the branding read at start-up. A missing Calibre tool is
    // reported and ends the program once the message loop runs; creation goes on regardless.
    explicit TMainForm(const TBranding& branding, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The log window shown by both Logs buttons; it is created after this window.
    void SetLogForm(TLogForm* form);

    // Switches the panels: every state starts from the normal one, so entering normal ends
    // whichever state was on.
    void SetPanelState(TPanelState state);
    TPanelState PanelState() const { return FPanelState; }
    // Places an overlay panel in the middle of the window, shows it and brings it to the front.
    void CentreOverlay(QWidget* panel);

    const std::string& CalibrePath() const { return FCalibrePath; }
    const std::string& ReaderPath() const { return FReaderPath; }
    const std::string& AppDataFolder() const { return FAppData; }

signals:
    // The window has closed; the program ends with it.
    void Closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void AddBtnClick();
    void HelpBtnClick();
    void LogBtnClick();

private:
    void SetUpWindow();
    void SetUpToolButtons();
    void SetUpLists();
    void SetUpComponents();
    void SetUpStatusBar();
    void ConnectHandlers();

    void FormCreate(const TBranding& branding);
    void LoadBranding(const TBranding& branding);
    void SetBottomBarSkinSection(const std::string& section);
    void CreateAppDataFolder(const std::string& title);
    void CheckCalibreTools();
    void FormResize();
    void ArrangeStatusPanels();
    void UpdateMinimumSize();

    std::unique_ptr<Ui::TMainForm> ui;
    QMenu* FAddMenu = nullptr;
    QMenu* FHelpMenu = nullptr;
    QTimer* FPosTimer = nullptr;
    TLogForm* FLogForm = nullptr;
    TPanelState FPanelState = TPanelState::psNormal;

    std::string FCalibrePath;
    std::string FReaderPath;
    std::string FAppData;
};
