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
#include <QDateTime>
#include <QHideEvent>
#include <QLocale>
#include <QShowEvent>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>
#include <functional>

namespace {

constexpr int KeyColumnWidth = 150;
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

// The text of HTML, each line without the blanks that only the markup's layout left at its ends.
QString PlainText(const QString& html) {
    QStringList lines =
        QTextDocumentFragment::fromHtml(html).toPlainText().split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.trimmed();
    return lines.join(QLatin1Char('\n')).trimmed();
}

// A value as the reader wants it: comments as text, not HTML; a time stamp as the desktop's
// locale writes one, in local time.
QString ShownValue(const TInfoRow& row) {
    const QString value = ToQt(row.Value);
    switch (row.Kind) {
    case ikComments:
        return Qt::mightBeRichText(value) ? PlainText(value) : value;
    case ikTime: {
        const QDateTime time = QDateTime::fromString(value, Qt::ISODateWithMs);
        return time.isValid() ? QLocale().toString(time.toLocalTime(), QLocale::ShortFormat)
                              : value;
    }
    case ikText:
        break;
    }
    return value;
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
    // The table keeps the desktop's font and colours.
    QTreeWidget* list = ui->InfoList;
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
        FillTable(ReadFileInfoReport(info.InfoList(), info.ExitCode()));
}

void TFileInfoForm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A window minimised by the desktop goes on reading.
    if (!event->spontaneous())
        ++FClosings;
}

// A failure spans both columns: the window's words, then the tool's reason.
void TFileInfoForm::FillTable(const TFileInfoReport& report) {
    if (report.Failure) {
        for (const QString& text : {ToQt(CannotReadMetadata), ToQt(*report.Failure)}) {
            auto* item = new QTreeWidgetItem(ui->InfoList, {text});
            item->setFirstColumnSpanned(true);
            item->setToolTip(0, text);
        }
        return;
    }
    for (const TInfoRow& row : report.Rows) {
        const QString value = ShownValue(row);
        auto* item = new QTreeWidgetItem(ui->InfoList, {ToQt(row.Key), value});
        item->setToolTip(1, value);
    }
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
