#include "UnitAbout.h"

#include "ui_UnitAbout.h"

TAboutForm::TAboutForm(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TAboutForm>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(size());
}

TAboutForm::~TAboutForm() = default;
