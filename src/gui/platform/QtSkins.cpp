/*
 * Switches the application between built-in skins and the desktop's own look. The desktop's style
 * name and palette are captured once into a function-local static, and any name without colours
 * restores them. A skin with colours gets the Fusion style and a palette built from five base
 * colours, with the disabled text colour derived from the text colour.
 */
#include "QtSkins.h"

#include "core/branding/Skins.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <optional>

namespace {

struct TSkinColours {
    QColor Window;
    QColor Base;
    QColor Text;
    QColor Button;
    QColor Highlight;
};

// Nothing for the skin our branding names: it stands for the desktop's own look.
std::optional<TSkinColours> ColoursOf(TSkin skin) {
    switch (skin) {
    case TSkin::skAluminium:
        return TSkinColours{"#d6d9de", "#f4f5f7", "#1c1e21", "#e2e5e9", "#5b7ea8"};
    case TSkin::skCanvasDark:
        return TSkinColours{"#2d3035", "#222428", "#e4e6ea", "#3a3e44", "#4a8fd8"};
    case TSkin::skGPlus:
        return TSkinColours{"#f5f5f5", "#ffffff", "#212121", "#ececec", "#dd4b39"};
    case TSkin::skMetroDw:
        return TSkinColours{"#ffffff", "#ffffff", "#1e1e1e", "#e8e8e8", "#1ba1e2"};
    case TSkin::skWeb:
        return TSkinColours{"#eef3f8", "#ffffff", "#1a2633", "#dde7f1", "#2a6ebb"};
    case TSkin::skZest:
        break;
    }
    return std::nullopt;
}

struct TDesktopLook {
    QString StyleName;
    QPalette Palette;
};

// The remembered look lasts for the whole run; until RememberDesktopLook fills it,
// ApplyDesktopLook does nothing.
std::optional<TDesktopLook>& DesktopLook() {
    static std::optional<TDesktopLook> look;
    return look;
}

void SetStyle(const QString& name) {
    // The style is switched only when the current style's name differs, compared without regard to
    // case, so a needless restyle of every widget is skipped.
    if (QApplication::style()->name().compare(name, Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(name));
}

void ApplyDesktopLook() {
    const auto& look = DesktopLook();
    if (!look)
        return;
    SetStyle(look->StyleName);
    QApplication::setPalette(look->Palette);
}

QPalette PaletteOf(const TSkinColours& c) {
    // The button colour fills the button role and the window colour the window role, and Qt
    // derives the remaining shades from these two.
    QPalette palette(c.Button, c.Window);
    palette.setColor(QPalette::Base, c.Base);
    palette.setColor(QPalette::AlternateBase, c.Window);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, c.Text);
    palette.setColor(QPalette::ToolTipBase, c.Base);
    palette.setColor(QPalette::ToolTipText, c.Text);
    palette.setColor(QPalette::Highlight, c.Highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    // Light text is darkened for disabled items and dark text is lightened. For example,
    // skCanvasDark's text #e4e6ea has a lightness above 128, so it is darkened.
    const QColor disabledText = c.Text.lightness() > 128 ? c.Text.darker(170) : c.Text.lighter(300);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

} // namespace

void RememberDesktopLook() {
    if (!DesktopLook())
        DesktopLook() = TDesktopLook{QApplication::style()->name(), QApplication::palette()};
}

void ApplySkin(const std::string& name) {
    const auto skin = FindSkin(name);
    const auto colours = skin ? ColoursOf(*skin) : std::nullopt;
    if (!colours) {
        ApplyDesktopLook();
        return;
    }
    SetStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(PaletteOf(*colours));
}
