#include "UnitLogs.h"

#include "ui_UnitLogs.h"

TLogForm::TLogForm(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TLogForm>()) {
    ui->setupUi(this);
}

TLogForm::~TLogForm() = default;
