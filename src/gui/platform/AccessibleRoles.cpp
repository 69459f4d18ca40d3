/*
 * Marks widgets with dynamic properties and answers for the marked ones from an accessibility
 * factory installed once per process. AnnounceAsFrame and QuietWhileEmpty install the factory
 * before setting their property, and RoleFactory reads the property each time it is asked for an
 * interface.
 */
#include "AccessibleRoles.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace {

constexpr const char* FrameProperty = "accessibleFrame";
constexpr const char* QuietProperty = "accessibleQuietWhileEmpty";

class TQuietLabel : public QAccessibleWidget {
public:
    explicit TQuietLabel(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        // A label with no accessible name of its own is read as its visible text.
        if (kind == QAccessible::Name && Label()->accessibleName().isEmpty())
            return Label()->text();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // An empty label reports itself invisible, so a screen reader passes over it; this is
        // worked out afresh on each query, so it follows the text.
        if (Label()->text().isEmpty())
            state.invisible = true;
        return state;
    }

private:
    QLabel* Label() const { return static_cast<QLabel*>(widget()); }
};

QAccessibleInterface* RoleFactory(const QString& /*className*/, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (widget->isWindow() && widget->property(FrameProperty).toBool())
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (auto* label = qobject_cast<QLabel*>(widget);
        label && label->property(QuietProperty).toBool())
        return new TQuietLabel(label);
    // Null leaves the object to Qt's own interfaces.
    return nullptr;
}

// Asked before Qt's own interfaces; it answers only for the widgets marked here.
void InstallRoleFactory() {
    // The static's initialiser runs once, so marking many widgets never installs the factory
    // twice.
    static const bool installed = [] {
        QAccessible::installFactory(&RoleFactory);
        return true;
    }();
    (void)installed;
}

} // namespace

void AnnounceAsFrame(QWidget* window) {
    InstallRoleFactory();
    window->setProperty(FrameProperty, true);
}

void QuietWhileEmpty(QLabel* label) {
    InstallRoleFactory();
    label->setProperty(QuietProperty, true);
}
