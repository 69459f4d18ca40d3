/*
 * Lays a centred, word-wrapped label over the viewport and keeps its size and visibility in step:
 * row insertions and removals, model resets, layout changes and the viewport's resize and show
 * events all call Update.
 */
#include "EmptyListHint.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLabel>

TEmptyListHint::TEmptyListHint(QAbstractItemView& view, const QString& text,
                               const QString& objectName)
    : QObject(&view), FView(view), FLabel(new QLabel(text, view.viewport())) {
    FLabel->setObjectName(objectName);
    FLabel->setAlignment(Qt::AlignCenter);
    FLabel->setWordWrap(true);
    FLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    view.viewport()->installEventFilter(this);
    QAbstractItemModel* model = view.model();
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, this, &TEmptyListHint::Update);
    connect(model, &QAbstractItemModel::modelReset, this, &TEmptyListHint::Update);
    connect(model, &QAbstractItemModel::layoutChanged, this, &TEmptyListHint::Update);
    Update();
}

void TEmptyListHint::Update() {
    FLabel->setGeometry(FView.viewport()->rect());
    // Only the root's row count is checked, so the hint shows exactly while the top level is
    // empty.
    FLabel->setVisible(FView.model()->rowCount() == 0);
}

bool TEmptyListHint::eventFilter(QObject* watched, QEvent* event) {
    // The header takes its room while the view is first shown, without a resize of its own.
    if (watched == FView.viewport() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        Update();
    return QObject::eventFilter(watched, event);
}
