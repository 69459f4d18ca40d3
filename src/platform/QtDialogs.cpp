#include "QtDialogs.h"

#include "QtText.h"

#include <QApplication>
#include <QMessageBox>
#include <array>
#include <utility>

namespace {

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
    return FromQtButton(box.exec(), message.Buttons);
}
