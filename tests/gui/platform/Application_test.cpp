// An exception that escapes an event handler: shown in an error box, and the program goes on.
#include "GuiFixture.h"
#include "GuiTestMain.h"
#include "gui/platform/ApplicationTitle.h"

#include <QPushButton>
#include <QTimer>
#include <functional>
#include <stdexcept>

Q_DECLARE_METATYPE(std::function<void()>)

class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void init() { SetApplicationTitle("Shelfshift Test"); }

    void escapedException_data() {
        QTest::addColumn<std::function<void()>>("fail");
        QTest::addColumn<QString>("text");
        QTest::newRow("runtime_error")
            << std::function<void()>([] { throw std::runtime_error("Cannot read the file."); })
            << "Cannot read the file.";
        QTest::newRow("invalid_argument")
            << std::function<void()>([] { throw std::invalid_argument("'Zq' is not valid"); })
            << "'Zq' is not valid";
        QTest::newRow("not a std::exception")
            << std::function<void()>([] { throw 42; }) << "Unknown error.";
    }

    // A click whose handler fails: one error box with the application title as caption.
    void escapedException() {
        QFETCH(std::function<void()>, fail);
        QFETCH(QString, text);
        TGuiFixture F;
        const TFakeDialogs& dialogs = F.Dialogs();
        QPushButton button("Fail");
        connect(&button, &QPushButton::clicked, &button, fail);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));

        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(dialogs.Messages().size(), std::size_t(1));
        const TMessage& box = dialogs.Messages().front();
        QCOMPARE(QString::fromStdString(box.Text), text);
        QCOMPARE(box.Caption, std::string("Shelfshift Test"));
        QCOMPARE(box.Icon, TMsgIcon::miError);
        QCOMPARE(box.Buttons, TMsgButtons(mbOK));
    }

    // Failures inside the running message loop do not end it: later events are still handled
    // and the loop ends only when asked, with its own exit code.
    void theProgramGoesOn() {
        TGuiFixture F;
        const TFakeDialogs& dialogs = F.Dialogs();
        int handledAfter = 0;
        QTimer::singleShot(0, [] { throw std::runtime_error("first"); });
        QTimer::singleShot(5, [] { throw std::runtime_error("second"); });
        QTimer::singleShot(20, [&] {
            ++handledAfter;
            QCoreApplication::exit(7);
        });
        QCOMPARE(QApplication::exec(), 7);
        QCOMPARE(handledAfter, 1);
        QCOMPARE(dialogs.Messages().size(), std::size_t(2));
        QCOMPARE(dialogs.Messages()[0].Text, std::string("first"));
        QCOMPARE(dialogs.Messages()[1].Text, std::string("second"));
    }
};

SHELFSHIFT_GUI_TEST_MAIN(ApplicationTest)
#include "Application_test.moc"
