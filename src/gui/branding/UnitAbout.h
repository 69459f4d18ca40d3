#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TAboutForm;
}

// The About window: icon, title, version, rights line and warranty notice, in a small
// fixed-size window without minimise or maximise buttons. Created once at start, after the
// branding has been read, and hidden; its texts are formed then. Closing it only hides it.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);
    ~TAboutForm() override;

    // Shows the window modally, centred over owner, until it is closed.
    void ShowModal(QWidget* owner);

private slots:
    void sButton2Click();

private:
    void FormCreate();

    std::unique_ptr<Ui::TAboutForm> ui;
};
