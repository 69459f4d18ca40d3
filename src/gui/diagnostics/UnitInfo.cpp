#include "UnitInfo.h"

#include "core/branding/globals.h"
#include "core/diagnostics/FileInfo.h"
#include "core/diagnostics/FileInfoRows.h"
#include "core/engine/CalibreTools.h"
#include "core/util/Paths.h"
#include "gui/platform/ErrorBox.h"
#include "gui/platform/EscapeCloses.h"
#include "gui/platform/Mnemonics.h"
#include "gui/platform/QtText.h"
#include "gui/platform/WindowCentring.h"
#include "ui_UnitInfo.h"

#include <QCoreApplication>
#include <QHideEvent>
#include <QShowEvent>
#include <QTimer>
#include <functional>

namespace {

constexpr int KeyColumnWidth = 150;
constexpr int FontPixelSize = 11;
constexpr int BackgroundGrey = 235;
// The longest the wait sleeps before it looks at the request again.
constexpr int PollInterval = 50;

// Keeps the window answering until the request has read the tool's output, or until the window
// has been closed (the program's end closes it too): a tool that never ends cannot hold the
// program. The tool's end arrives as an event, so no time limit is needed.
void WaitWhileReading(const TFileInfo& info, const std::function<bool()>& closed) {
    QTimer poll;
    poll.start(PollInterval);
    while (info.Status() == fsReading && !closed())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace

TFileInfoForm::TFileInfoForm(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TFileInfoForm>()) {
    ui->setupUi(this);
    FormCreate();
}

TFileInfoForm::~TFileInfoForm() = default;

void TFileInfoForm::FormCreate() {
    // The program ends with the main window alone.
    setAttribute(Qt::WA_QuitOnClose, false);
    FMetaPath = MetaToolPath(ProgramFolder());
    QTreeWidget* list = ui->InfoList;
    QFont font = list->font();
    font.setPixelSize(FontPixelSize);
    list->setFont(font);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, QColor(BackgroundGrey, BackgroundGrey, BackgroundGrey));
    palette.setColor(QPalette::Text, Qt::black);
    list->setPalette(palette);
    list->header()->setStretchLastSection(false);
    list->viewport()->installEventFilter(this);
    list->setAccessibleName(QStringLiteral("File information"));
    MarkMnemonic(ui->CloseBtn, QLatin1Char('C'));
    connect(ui->CloseBtn, &QPushButton::clicked, this, &TFileInfoForm::CloseBtnClick);
    CloseOnEscape(this);
}

void TFileInfoForm::CloseBtnClick() {
    close();
}

void TFileInfoForm::SetOwnerWindow(QWidget* owner) {
    FOwner = owner;
}

void TFileInfoForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window restored by the desktop keeps its place and its rows.
    if (event->spontaneous())
        return;
    if (FOwner)
        CentreOverWindow(*this, *FOwner);
    // Read once the window is on screen, so that it opens at once rather than after the tool.
    QMetaObject::invokeMethod(this, &TFileInfoForm::FormShow, Qt::QueuedConnection);
}

void TFileInfoForm::FormShow() {
    ReportingErrors([this] { Gather(); });
    emit Gathered();
}

void TFileInfoForm::Gather() {
    // A file gone from the disk leaves the rows of the last one on display.
    if (!IsExistingFile(FFileName))
        return;
    const int opening = ++FOpenings;
    TFileInfo info(FFileName, FMetaPath, FDispatcher);
    ui->InfoList->clear();
    info.Start();
    const int closings = FClosings;
    WaitWhileReading(info, [&] { return FClosings != closings; });
    // A request given up ends its tool as it goes.
    if (opening == FOpenings && info.Status() == fsDone)
        FillTable(info.InfoList());
}

void TFileInfoForm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A window minimised by the desktop goes on reading.
    if (!event->spontaneous())
        ++FClosings;
}

void TFileInfoForm::FillTable(const std::vector<std::string>& lines) {
    for (const TInfoRow& row : InfoRows(lines))
        new QTreeWidgetItem(ui->InfoList, {ToQt(row.Key), ToQt(row.Value)});
}

// The key column keeps its width; the value column takes the rest of the visible width.
void TFileInfoForm::FormResize() {
    QHeaderView* header = ui->InfoList->header();
    header->resizeSection(0, KeyColumnWidth);
    header->resizeSection(1, ui->InfoList->viewport()->width() - header->sectionSize(0));
}

bool TFileInfoForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == ui->InfoList->viewport())
        FormResize();
    return QWidget::eventFilter(watched, event);
}
