#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TAboutForm;
}

// The About window: a small fixed-size window without minimise or maximise buttons. Created
// once at start and hidden; closing it only hides it.
class TAboutForm : public QWidget {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);
    ~TAboutForm() override;

private:
    std::unique_ptr<Ui::TAboutForm> ui;
};
