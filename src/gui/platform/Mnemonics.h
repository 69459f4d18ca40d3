#pragma once

#include <QChar>

class QWidget;
class QLabel;

// Underlines the first occurrence of key (either case) in the caption of a button or a label,
// so that Alt and that key reach it; a caption without the letter stays as it is.
void MarkMnemonic(QWidget* control, QChar key);
// The same for a label, which then hands the focus to buddy.
void MarkMnemonic(QLabel* label, QChar key, QWidget* buddy);
