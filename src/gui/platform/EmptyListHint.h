#pragma once

#include <QObject>
#include <QString>

class QAbstractItemView;
class QLabel;

// A line of text in the middle of a list while the list has no rows: what to do to fill it.
// It lets mouse clicks and drops through to the list, and screen readers read it as a label.
class TEmptyListHint : public QObject {
    Q_OBJECT
public:
    // The hint is a child of the view's viewport named objectName; it follows the view's model,
    // which must be set before.
    TEmptyListHint(QAbstractItemView& view, const QString& text, const QString& objectName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Update();

    QAbstractItemView& FView;
    QLabel* FLabel;
};
