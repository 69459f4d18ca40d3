#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TLogForm;
}

// The log window. Created once at start and hidden; closing it only hides it again.
class TLogForm : public QWidget {
    Q_OBJECT
public:
    explicit TLogForm(QWidget* parent = nullptr);
    ~TLogForm() override;

private:
    std::unique_ptr<Ui::TLogForm> ui;
};
