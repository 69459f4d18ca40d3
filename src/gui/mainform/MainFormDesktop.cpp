// The main window as a desktop citizen: its keys, what screen readers hear of it, and files
// handed to it by the file manager or a later start.
#include "UnitMain.h"
#include "gui/platform/AccessibleRoles.h"
#include "gui/platform/Mnemonics.h"
#include "ui_UnitMain.h"

#include <QApplication>
#include <QComboBox>
#include <QShortcut>
#include <QTimer>
#include <tuple>

namespace {

constexpr int ModalRetryInterval = 250;

} // namespace

void TMainForm::SetUpKeys() {
    // Add Files as its menu offers it: only while the Add button takes input, never in the
    // middle of an intake, a command generation or a run.
    auto* openKey = new QShortcut(QKeySequence::Open, this);
    openKey->setObjectName("AddFilesKey");
    connect(openKey, &QShortcut::activated, this, [this] {
        if (ui->AddBtn->isEnabled())
            ui->A1->trigger();
    });
    // A button's own shortcut is its mnemonic; these keys come on top.
    const std::tuple<QKeySequence, QAbstractButton*, const char*> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Return), ui->StartBtn, "StartReturnKey"},
        {QKeySequence(Qt::CTRL | Qt::Key_Enter), ui->StartBtn, "StartEnterKey"},
        {QKeySequence(Qt::Key_F1), ui->HelpBtn, "HelpKey"},
    };
    for (const auto& [sequence, button, name] : keys) {
        auto* key = new QShortcut(sequence, this);
        key->setObjectName(name);
        connect(key, &QShortcut::activated, button, &QAbstractButton::animateClick);
    }
    auto* deleteKey = new QShortcut(QKeySequence::Delete, ui->FileList);
    deleteKey->setObjectName("FileListDeleteKey");
    deleteKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(deleteKey, &QShortcut::activated, this, &TMainForm::RemoveBtnClick);

    // One letter each among the controls shown together.
    const std::pair<QWidget*, char> buttons[] = {
        {ui->AddBtn, 'A'},          {ui->RemoveBtn, 'R'},       {ui->ClearBtn, 'M'},
        {ui->ReaderBtn, 'E'},       {ui->InfoBtn, 'I'},         {ui->LogBtn, 'L'},
        {ui->StartBtn, 'S'},        {ui->HelpBtn, 'H'},         {ui->OpenOutBtn, 'O'},
        {ui->CreateFolderBtn, 'C'}, {ui->DontIfSameBtn, 'N'},   {ui->OpenOutBtn2, 'O'},
        {ui->LogBtn2, 'L'},         {ui->StopBtn, 'S'},         {ui->AbortAddBtn, 'A'},
        {ui->RetryBtn, 'T'},        {ui->SkipExistingBtn, 'K'}, {ui->DeviceProfileBtn, 'U'},
    };
    for (const auto& [button, key] : buttons)
        MarkMnemonic(button, QLatin1Char(key));
    MarkMnemonic(ui->OutLabel, QLatin1Char('D'), ui->OutEdit);
    MarkMnemonic(ui->BrandLabel, QLatin1Char('B'), ui->BrandsList);
    MarkMnemonic(ui->DeviceLabel, QLatin1Char('V'), ui->DeviceList);
    MarkMnemonic(ui->FormatLabel, QLatin1Char('F'), ui->FormatList);
    MarkMnemonic(ui->ProcessLabel, QLatin1Char('P'), ui->ProcessList);
}

void TMainForm::SetUpAccessibility() {
    AnnounceAsFrame(this);
    ui->FileList->setAccessibleName(QStringLiteral("Files to convert"));
    ui->ProgressList->setAccessibleName(QStringLiteral("Conversion progress"));
    ui->ProgressBar->setAccessibleName(QStringLiteral("Converted so far"));
    ui->CreateCMDBar->setAccessibleName(QStringLiteral("Commands made so far"));
    ui->OutBrowseBtn->setAccessibleName(QStringLiteral("Browse for the output folder"));
    ui->sImage1->setAccessibleName(QStringLiteral("Adding files"));
    const std::pair<QWidget*, QLabel*> labelled[] = {
        {ui->OutEdit, ui->OutLabel},         {ui->BrandsList, ui->BrandLabel},
        {ui->DeviceList, ui->DeviceLabel},   {ui->FormatList, ui->FormatLabel},
        {ui->ProcessList, ui->ProcessLabel},
    };
    for (const auto& [control, label] : labelled)
        control->setAccessibleName(
            label->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed());
    for (QLabel* panel : {ui->sStatusBar1Panel0, ui->sStatusBar1Panel1, ui->sStatusBar1Panel2})
        QuietWhileEmpty(panel);
}

// Files that arrive while a box waits for an answer wait for it too: the answer must be to what
// the user saw ("Remove all files from the list?" must not take the new ones along).
void TMainForm::OpenPaths(const std::vector<std::string>& paths) {
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(ModalRetryInterval, this, [this, paths] { OpenPaths(paths); });
        return;
    }
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
    if (!paths.empty())
        DragDropDrop(paths);
}
