/*
 * Puts an ampersand before the key letter in a widget's text property, leaving alone any caption
 * that already holds an ampersand; the label overload also sets the buddy.
 */
#include "Mnemonics.h"

#include <QLabel>
#include <QVariant>
#include <QWidget>

void MarkMnemonic(QWidget* control, QChar key) {
    QString caption = control->property("text").toString();
    if (caption.contains(QLatin1Char('&')))
        return;
    const qsizetype at = caption.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0)
        return;
    caption.insert(at, QLatin1Char('&'));
    control->setProperty("text", caption);
}

void MarkMnemonic(QLabel* label, QChar key, QWidget* buddy) {
    MarkMnemonic(static_cast<QWidget*>(label), key);
    label->setBuddy(buddy);
}
