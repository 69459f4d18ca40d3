#include "LineEditPath.h"

#include "QtText.h"

#include <QLineEdit>
#include <algorithm>

TLineEditPath::TLineEditPath(QLineEdit* edit) : FEdit(edit), FTypingLimit(edit->maxLength()) {}

// setText cuts at the maximum length, so the limit is raised first (Qt caps it at 32767
// characters, far beyond any path Linux takes).
void TLineEditPath::Set(std::string path) {
    const QString text = ToQt(path);
    FEdit->setMaxLength(std::max(FTypingLimit, static_cast<int>(text.size())));
    FEdit->setText(text);
    FPath = std::move(path);
}

std::string TLineEditPath::Get() const {
    const QString shown = FEdit->text();
    return shown == ToQt(FPath) ? FPath : ToStd(shown);
}
