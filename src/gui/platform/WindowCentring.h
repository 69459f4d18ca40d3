#pragma once

class QWidget;

// Moves a window so that its frame sits in the middle of the owner's frame.
void CentreOverWindow(QWidget& window, const QWidget& owner);
