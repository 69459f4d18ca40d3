#include "UnitAbout.h"

#include "core/branding/LabelFormat.h"
#include "core/branding/globals.h"
#include "gui/platform/ApplicationTitle.h"
#include "gui/platform/QtText.h"
#include "gui/platform/WindowCentring.h"
#include "ui_UnitAbout.h"

#include <QApplication>
#include <QDate>

namespace {

constexpr int AppNamePixelSize = 12;

QString Formatted(const QLabel* label, const std::vector<std::string>& values) {
    return ToQt(FormatLabel(ToStd(label->text()), values));
}

} // namespace

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TAboutForm>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(size());
    // The program ends with the main window alone.
    setAttribute(Qt::WA_QuitOnClose, false);
    connect(ui->sButton2, &QPushButton::clicked, this, &TAboutForm::sButton2Click);
    FormCreate();
}

TAboutForm::~TAboutForm() = default;

// The texts are formed once: a program running past new year keeps the year it started in.
void TAboutForm::FormCreate() {
    ui->ImageIcon->setPixmap(QApplication::windowIcon().pixmap(ui->ImageIcon->size()));
    const int year = QDate::currentDate().year();
    QFont bold = ui->LabelAppName->font();
    bold.setBold(true);
    bold.setPixelSize(AppNamePixelSize);
    ui->LabelAppName->setFont(bold);
    ui->LabelAppName->setText(ApplicationTitle());
    ui->LabelVersion->setText(Formatted(ui->LabelVersion, {GlobalVars.Version}));
    ui->LabelCopyRight->setText(
        Formatted(ui->LabelCopyRight, {std::to_string(year), GlobalVars.CopyRight}));
}

void TAboutForm::ShowModal(QWidget* owner) {
    if (owner)
        CentreOverWindow(*this, *owner);
    exec();
}

void TAboutForm::sButton2Click() {
    close();
}
