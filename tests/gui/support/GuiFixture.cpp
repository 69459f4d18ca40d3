#include "GuiFixture.h"

#include "gui/branding/AppIcon.h"
#include "gui/branding/UnitAbout.h"
#include "gui/diagnostics/UnitInfo.h"
#include "gui/diagnostics/UnitLogs.h"
#include "gui/mainform/UnitMain.h"
#include "gui/platform/ApplicationTitle.h"
#include "gui/platform/QtText.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QTreeView>

TGuiFixture::TGuiFixture(const std::string& title, const std::string& skin)
    : FFolder(title, skin), FUseDialogs(FDialogs), FUseLauncher(FLauncher) {
    if (!FSources.isValid())
        FailTest("cannot create a folder for source files");
}

TGuiFixture::~TGuiFixture() {
    DeleteWindows();
}

TMainForm& TGuiFixture::Main() {
    if (!FMain) {
        // As start-up does once it has read the branding.
        const TBranding branding = FFolder.Branding();
        FPreviousTitle = ApplicationTitle();
        FPreviousWindowIcon = QApplication::windowIcon();
        SetApplicationTitle(ToQt(branding.Title));
        QApplication::setWindowIcon(LoadApplicationIcon(FFolder.Path()));
        FMain = std::make_unique<TMainForm>(branding);
    }
    return *FMain;
}

TLogForm& TGuiFixture::Logs() {
    TMainForm& main = Main();
    if (!FLogs) {
        FLogs = std::make_unique<TLogForm>();
        main.SetLogForm(FLogs.get());
    }
    return *FLogs;
}

TAboutForm& TGuiFixture::About() {
    return Main().AboutForm();
}

TFileInfoForm& TGuiFixture::FileInfo() {
    return Main().FileInfoForm();
}

TMainForm& TGuiFixture::ShowMain() {
    TMainForm& main = Main();
    main.show();
    return main;
}

void TGuiFixture::DeleteWindows() {
    if (!FMain)
        return;
    FMain.reset();
    FLogs.reset();
    SetApplicationTitle(FPreviousTitle);
    QApplication::setWindowIcon(FPreviousWindowIcon);
}

std::string TGuiFixture::Make(const std::string& relative, const QByteArray& contents) {
    const QString path = ToQt(At(relative));
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(contents) != contents.size())
        FailTest("cannot write " + path.toStdString());
    return path.toStdString();
}

std::string TGuiFixture::At(const std::string& relative) const {
    return SourceFolder() + "/" + relative;
}

std::string TGuiFixture::SourceFolder() const {
    return FSources.path().toStdString();
}

void TGuiFixture::AddThroughDialog(const std::vector<std::string>& paths) {
    FDialogs.QueueOpenFiles(paths);
    Control<QAction>("A1")->trigger();
}

void TGuiFixture::Drop(const std::vector<std::string>& paths) {
    Main().DragDropDrop(paths);
}

bool TGuiFixture::DropUrls(const QList<QUrl>& urls) {
    QMimeData mime;
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&Main(), &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&Main(), &drop);
    return true;
}

void TGuiFixture::Select(std::initializer_list<int> rows) {
    auto* list = Control<QTreeView>("FileList");
    list->clearSelection();
    for (int row : rows)
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

const QObject& TGuiFixture::MainObject() {
    return Main();
}

std::string TGuiFixture::MissingControl(const QObject& parent, const QString& name,
                                        const QMetaObject& wanted) {
    const QString where = parent.objectName().isEmpty() ? QString(parent.metaObject()->className())
                                                        : parent.objectName();
    const QObject* named = parent.findChild<QObject*>(name);
    const QString text =
        named ? QString("Control \"%1\" in %2 is a %3, not a %4")
                    .arg(name, where, named->metaObject()->className(), wanted.className())
              : QString("No control \"%1\" (%2) in %3").arg(name, wanted.className(), where);
    return text.toStdString();
}
