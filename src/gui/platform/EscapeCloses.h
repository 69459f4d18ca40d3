#pragma once

class QWidget;

// Escape closes the window, as it does a dialog.
void CloseOnEscape(QWidget* window);
