#include "UnitLogs.h"

#include "LogFileWriter.h"
#include "LogMemo.h"
#include "core/diagnostics/LogFileName.h"
#include "core/platform/Dialogs.h"
#include "gui/platform/AccessibleRoles.h"
#include "gui/platform/ApplicationTitle.h"
#include "gui/platform/ErrorBox.h"
#include "gui/platform/EscapeCloses.h"
#include "gui/platform/Mnemonics.h"
#include "gui/platform/QtText.h"
#include "gui/platform/WindowCentring.h"
#include "ui_UnitLogs.h"

#include <QGuiApplication>
#include <QShowEvent>
#include <optional>

namespace {

constexpr const char* SaveFilter = "TEXT Files (*.txt)";

} // namespace

TLogForm::TLogForm(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TLogForm>()) {
    ui->setupUi(this);
    // The program ends with the main window alone.
    setAttribute(Qt::WA_QuitOnClose, false);
    connect(ui->SaveBtn, &QPushButton::clicked, this, &TLogForm::SaveBtnClick);
    connect(ui->ClearBtn, &QPushButton::clicked, this, &TLogForm::ClearBtnClick);
    connect(ui->sBitBtn3, &QPushButton::clicked, this, &TLogForm::sBitBtn3Click);
    SetUpDesktopAccess();
}

// Keys and what screen readers hear: each log view is named by its tab.
void TLogForm::SetUpDesktopAccess() {
    CloseOnEscape(this);
    AnnounceAsFrame(this);
    MarkMnemonic(ui->SaveBtn, QLatin1Char('S'));
    MarkMnemonic(ui->ClearBtn, QLatin1Char('L'));
    MarkMnemonic(ui->sBitBtn3, QLatin1Char('C'));
    QTabWidget* tabs = ui->sPageControl1;
    for (int tab = 0; tab < tabs->count(); ++tab)
        Memo(static_cast<TLogKind>(tab))->setAccessibleName(tabs->tabText(tab));
}

TLogForm::~TLogForm() = default;

void TLogForm::SetOwnerWindow(QWidget* owner) {
    FOwner = owner;
}

void TLogForm::AddLine(TLogKind kind, const std::string& line) {
    Memo(kind)->AddLine(line);
}

void TLogForm::AddLines(TLogKind kind, const std::vector<std::string>& lines) {
    Memo(kind)->AddLines(lines);
}

std::size_t TLogForm::LineCount(TLogKind kind) const {
    return Memo(kind)->LineCount();
}

void TLogForm::ClearLog(TLogKind kind) {
    Memo(kind)->Clear();
}

std::vector<std::string> TLogForm::Lines(TLogKind kind) const {
    return Memo(kind)->Lines();
}

TLogKind TLogForm::ActiveLog() const {
    // The tabs stand in the order of the log kinds.
    return static_cast<TLogKind>(ui->sPageControl1->currentIndex());
}

void TLogForm::ShowErrorBlock(const std::string& fileName) {
    // The tabs stand in the order of the log kinds.
    ui->sPageControl1->setCurrentIndex(lkError);
    show();
    raise();
    activateWindow();
    TLogMemo* memo = Memo(lkError);
    if (const auto line = LastErrorBlockOf(Lines(lkError), fileName))
        memo->ShowLine(*line);
    else
        memo->moveCursor(QTextCursor::End);
}

void TLogForm::showEvent(QShowEvent* event) {
    // A window restored by the desktop stays where it was; one shown by the program is centred.
    if (!event->spontaneous() && FOwner)
        CentreOverWindow(*this, *FOwner);
    QWidget::showEvent(event);
}

void TLogForm::SaveBtnClick() {
    const TLogKind kind = ActiveLog();
    const std::optional<std::string> path =
        Dialogs().GetSaveFileName(LogFileName(ToStd(ApplicationTitle()), kind), SaveFilter);
    if (!path)
        return;
    ReportingErrors([&] { WriteLogFile(*path, Lines(kind)); });
}

void TLogForm::ClearBtnClick() {
    ClearLog(ActiveLog());
}

void TLogForm::sBitBtn3Click() {
    close();
}

TLogMemo* TLogForm::Memo(TLogKind kind) const {
    switch (kind) {
    case lkProgram:
        return ui->MainList;
    case lkFileAdd:
        return ui->FileAddList;
    case lkCommand:
        return ui->CMDList;
    case lkError:
        break;
    }
    return ui->CalibreList;
}
