#pragma once

#include "FakeDialogs.h"
#include "FakeLauncher.h"
#include "TestFailure.h"
#include "TestProgramFolder.h"

#include <QByteArray>
#include <QIcon>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <initializer_list>
#include <memory>
#include <source_location>
#include <string>
#include <type_traits>
#include <vector>

class QWidget;
class TAboutForm;
class TFileInfoForm;
class TLogForm;
class TMainForm;

// What a GUI test stands on, for its lifetime:
// - a test program folder (TTestProgramFolder: branding, icon, stand-in Calibre tools, and the
//   configuration and home folders below it), made at once, so that nothing reaches the user's;
// - fake dialogs and a fake launcher, installed at once and the previous ones put back at the
//   end, so that no box, dialog, browser or viewer appears;
// - the program's windows, each made on its first use the way start-up makes them: the
//   application title and icon from the branding, then the main window, then, as asked for,
//   the log window, wired into the main window (made first if need be); until it exists the
//   main window's log lines go nowhere, so ask for it before the main window does what it should
//   show. The About and file information windows are the main window's own, made by it when
//   first asked for;
// - a folder for source files (Make, At), empty at the start;
// - Control: a control looked up by its object name that fails the test, naming it, when it
//   is missing or of another type, instead of handing back a null pointer.
//
// A test keeps one for a test function, for each test (init and cleanup) or for the whole test
// case (initTestCase and cleanupTestCase). At the end the windows go first (the main window before
// the others, while the fakes are still installed) and the application title and icon are put back;
// then the source folder, the fakes and the program folder go.
class TGuiFixture {
public:
    static constexpr const char* Title = TTestProgramFolder::DefaultTitle;

    explicit TGuiFixture(const std::string& title = TTestProgramFolder::DefaultTitle,
                         const std::string& skin = "Zest (internal)");
    ~TGuiFixture();
    TGuiFixture(const TGuiFixture&) = delete;
    TGuiFixture& operator=(const TGuiFixture&) = delete;

    TTestProgramFolder& Folder() { return FFolder; }
    const TTestProgramFolder& Folder() const { return FFolder; }
    TFakeDialogs& Dialogs() { return FDialogs; }
    TFakeLauncher& Launcher() { return FLauncher; }

    // The windows, made on first use (see above); the branding is read when the main window is
    // made.
    TMainForm& Main();
    TLogForm& Logs();
    TAboutForm& About();
    TFileInfoForm& FileInfo();
    // Shows the main window, making it first if need be.
    TMainForm& ShowMain();
    // Deletes the windows without closing them (closing keeps the settings); the next use makes
    // them anew, as the next start of the program would.
    void DeleteWindows();

    // A file below the source folder, its parent folders made; returns its path.
    std::string Make(const std::string& relative, const QByteArray& contents = "book");
    // A path below the source folder, and the folder itself.
    std::string At(const std::string& relative) const;
    std::string SourceFolder() const;
    // Adds files through Add Files (A1), the open dialog answering with paths, as the user does.
    void AddThroughDialog(const std::vector<std::string>& paths);
    // Adds files and folders as a drop from a file manager does.
    void Drop(const std::vector<std::string>& paths);
    // Drags the addresses onto the main window and drops them, as a file manager does; true
    // when the window took the drag.
    bool DropUrls(const QList<QUrl>& urls);
    // Selects exactly the given rows of the source list, in the order given.
    void Select(std::initializer_list<int> rows);

    // The object named name below parent (at any depth), of type T. Fails the running test
    // function with a message naming the object (see TestFailure.h) when there is none of that
    // name, or when it is of another type; never returns null. The failure points at where,
    // the caller by default.
    template <typename T = QWidget>
    static T* Control(const QObject& parent, const QString& name,
                      std::source_location where = std::source_location::current());
    // The same below the main window, made first if need be.
    template <typename T = QWidget>
    T* Control(const QString& name, std::source_location where = std::source_location::current());

private:
    const QObject& MainObject();
    static std::string MissingControl(const QObject& parent, const QString& name,
                                      const QMetaObject& wanted);

    TTestProgramFolder FFolder;
    TFakeDialogs FDialogs;
    TFakeLauncher FLauncher;
    TDialogsOverride FUseDialogs;
    TLauncherOverride FUseLauncher;
    QTemporaryDir FSources;
    QString FPreviousTitle;
    QIcon FPreviousWindowIcon;
    // Declared in the order start-up makes them; DeleteWindows ends the main window first.
    std::unique_ptr<TMainForm> FMain;
    std::unique_ptr<TLogForm> FLogs;
};

template <typename T>
T* TGuiFixture::Control(const QObject& parent, const QString& name, std::source_location where) {
    static_assert(std::is_base_of_v<QObject, T>, "controls are Qt objects");
    if (T* control = parent.findChild<T*>(name))
        return control;
    FailTest(MissingControl(parent, name, T::staticMetaObject), where);
}

template <typename T> T* TGuiFixture::Control(const QString& name, std::source_location where) {
    return Control<T>(MainObject(), name, where);
}
