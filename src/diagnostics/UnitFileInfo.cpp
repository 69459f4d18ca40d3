#include "UnitFileInfo.h"

#include "ui_UnitFileInfo.h"

TFileInfoForm::TFileInfoForm(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TFileInfoForm>()) {
    ui->setupUi(this);
}

TFileInfoForm::~TFileInfoForm() = default;
