#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TFileInfoForm;
}

// The file information window. Created once at start and hidden; closing it only hides it.
class TFileInfoForm : public QWidget {
    Q_OBJECT
public:
    explicit TFileInfoForm(QWidget* parent = nullptr);
    ~TFileInfoForm() override;

private:
    std::unique_ptr<Ui::TFileInfoForm> ui;
};
