#pragma once

#include <QString>

// The title read from the branding: the caption of error boxes, the About window's name and the
// start of saved log names. Kept here rather than as Qt's application display name, which Qt
// appends to the caption of every window and box.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();
