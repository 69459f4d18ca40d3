#pragma once

#include "QtDialogs.h"
#include "QtLauncher.h"

#include <QApplication>

// The application object. An exception that escapes an event handler is shown in an error box
// captioned with the application title, and the program goes on. Until other dialogs are
// installed, message boxes are real Qt windows; likewise links, folders and the viewer go to the
// desktop until another launcher is installed. The desktop's own look is noted before any skin
// changes it.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

private:
    TQtDialogs FQtDialogs;
    TQtLauncher FQtLauncher;
};
