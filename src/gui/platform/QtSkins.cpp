#include "QtSkins.h"

#include "core/branding/Skins.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace {

struct TSkinColours {
    QColor Window;
    QColor Base;
    QColor Text;
    QColor Button;
    QColor Highlight;
};

TSkinColours ColoursOf(TSkin skin) {
    switch (skin) {
    case TSkin::skAluminium:
        return {"#d6d9de", "#f4f5f7", "#1c1e21", "#e2e5e9", "#5b7ea8"};
    case TSkin::skCanvasDark:
        return {"#2d3035", "#222428", "#e4e6ea", "#3a3e44", "#4a8fd8"};
    case TSkin::skGPlus:
        return {"#f5f5f5", "#ffffff", "#212121", "#ececec", "#dd4b39"};
    case TSkin::skMetroDw:
        return {"#ffffff", "#ffffff", "#1e1e1e", "#e8e8e8", "#1ba1e2"};
    case TSkin::skWeb:
        return {"#eef3f8", "#ffffff", "#1a2633", "#dde7f1", "#2a6ebb"};
    case TSkin::skZest:
        break;
    }
    return {"#f3f0e8", "#ffffff", "#2b2620", "#e9e3d6", "#e07b24"};
}

QPalette PaletteOf(const TSkinColours& c) {
    QPalette palette(c.Button, c.Window);
    palette.setColor(QPalette::Base, c.Base);
    palette.setColor(QPalette::AlternateBase, c.Window);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, c.Text);
    palette.setColor(QPalette::ToolTipBase, c.Base);
    palette.setColor(QPalette::ToolTipText, c.Text);
    palette.setColor(QPalette::Highlight, c.Highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    const QColor disabledText = c.Text.lightness() > 128 ? c.Text.darker(170) : c.Text.lighter(300);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

} // namespace

void ApplySkin(const std::string& name) {
    const auto skin = FindSkin(name);
    if (!skin)
        return;
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(PaletteOf(ColoursOf(*skin)));
}
