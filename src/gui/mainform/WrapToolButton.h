#pragma once

#include <QToolButton>

// A tool button whose caption under the picture wraps onto a second line instead of being cut
// short, so that long captions fit narrow buttons. The button with the focus is framed in the
// highlight colour.
class TWrapToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit TWrapToolButton(QWidget* parent = nullptr);

    // Draws the style's menu arrow, for a button whose click opens a menu of its own.
    void SetMenuIndicator(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool FMenuIndicator = false;
};
