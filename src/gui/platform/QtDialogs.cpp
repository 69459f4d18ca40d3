/*
 * Implements the dialog interface with modal Qt windows parented to the active window. Message
 * boxes go between the program's button flags and Qt's standard buttons through one shared table,
 * which is used to build the offered buttons, to relabel them and to map the clicked one back. The
 * file pickers ask for URLs rather than paths and pass them through LocalFilePath, so names that
 * are not UTF-8 keep their bytes. The save dialog returns a string converted from Qt text.
 */
#include "QtDialogs.h"

#include "LocalFilePath.h"
#include "QtText.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <array>
#include <utility>

namespace {

// The order matters, because FromQtButton's fallback returns the first offered button in this
// order; with mbOK and mbCancel offered, it answers mbOK.
constexpr std::array<std::pair<TMsgButton, QMessageBox::StandardButton>, 4> ButtonMap{{
    {mbOK, QMessageBox::Ok},
    {mbCancel, QMessageBox::Cancel},
    {mbYes, QMessageBox::Yes},
    {mbNo, QMessageBox::No},
}};

QMessageBox::Icon ToQtIcon(TMsgIcon icon) {
    switch (icon) {
    case TMsgIcon::miInformation:
        return QMessageBox::Information;
    case TMsgIcon::miWarning:
        return QMessageBox::Warning;
    case TMsgIcon::miError:
        return QMessageBox::Critical;
    case TMsgIcon::miQuestion:
        return QMessageBox::Question;
    case TMsgIcon::miNone:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQtButtons(TMsgButtons buttons) {
    QMessageBox::StandardButtons result;
    for (const auto& [ours, theirs] : ButtonMap)
        if (buttons & ours)
            result |= theirs;
    // With no known flag set, for example an empty set, the box still gets an OK button, so it can
    // always be closed.
    return result ? result : QMessageBox::Ok;
}

// A box closed through its caption's close button answers with its escape button; the first
// offered button stands in when Qt reports none.
TMsgButton FromQtButton(int clicked, TMsgButtons offered) {
    for (const auto& [ours, theirs] : ButtonMap)
        if (clicked == theirs)
            return ours;
    for (const auto& [ours, theirs] : ButtonMap)
        if (offered & ours)
            return ours;
    return mbOK;
}

} // namespace

TMsgButton TQtDialogs::ShowMessageBox(const TMessage& message) {
    QMessageBox box(ToQtIcon(message.Icon), ToQt(message.Caption), ToQt(message.Text),
                    ToQtButtons(message.Buttons), QApplication::activeWindow());
    if (!message.Detail.empty())
        box.setDetailedText(ToQt(message.Detail));
    // A custom label applies only to a button the box actually has; a text for a button that was
    // not offered is ignored.
    for (const auto& [button, text] : message.ButtonTexts)
        for (const auto& [ours, theirs] : ButtonMap)
            if (ours == button && box.button(theirs))
                box.button(theirs)->setText(ToQt(text));
    return FromQtButton(box.exec(), message.Buttons);
}

std::vector<std::string> TQtDialogs::GetOpenFileNames(const std::string& startFolder,
                                                      const std::string& filter) {
    std::vector<std::string> paths;
    // As addresses, which keep a name that is not UTF-8 byte for byte.
    for (const QUrl& url : QFileDialog::getOpenFileUrls(
             QApplication::activeWindow(), {}, QUrl::fromLocalFile(ToQt(startFolder)), ToQt(filter),
             nullptr, QFileDialog::ReadOnly | QFileDialog::DontResolveSymlinks,
             {QStringLiteral("file")}))
        paths.push_back(LocalFilePath(url));
    return paths;
}

std::optional<std::string> TQtDialogs::GetExistingDirectory(const std::string& startFolder) {
    const QUrl folder = QFileDialog::getExistingDirectoryUrl(
        QApplication::activeWindow(), {}, QUrl::fromLocalFile(ToQt(startFolder)),
        QFileDialog::ShowDirsOnly, {QStringLiteral("file")});
    // A cancelled dialog gives an empty URL, which is reported as no folder.
    if (folder.isEmpty())
        return std::nullopt;
    return LocalFilePath(folder);
}

std::optional<std::string> TQtDialogs::GetSaveFileName(const std::string& startPath,
                                                       const std::string& filter) {
    const QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), {},
                                                      ToQt(startPath), ToQt(filter));
    if (path.isEmpty())
        return std::nullopt;
    return ToStd(path);
}
