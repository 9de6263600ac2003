#pragma once
// What the user sees: the dark appearance as a palette, the contrast of two colours, and
// screenshots kept in the build folder for a look.

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QWidget>
#include <cmath>

namespace appearance {

// The contrast ratio of two colours by their relative luminance, from 1 (none) to 21.
inline double ContrastRatio(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The system's dark appearance for as long as it lives: dark window and base, light text.
class DarkAppearance {
public:
    DarkAppearance() : light_(QApplication::palette()) {
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x32, 0x32, 0x32));
        dark.setColor(QPalette::WindowText, QColor(0xE6, 0xE6, 0xE6));
        dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
        dark.setColor(QPalette::AlternateBase, QColor(0x2A, 0x2A, 0x2A));
        dark.setColor(QPalette::Text, QColor(0xE6, 0xE6, 0xE6));
        dark.setColor(QPalette::Button, QColor(0x46, 0x46, 0x46));
        dark.setColor(QPalette::ButtonText, QColor(0xE6, 0xE6, 0xE6));
        dark.setColor(QPalette::Highlight, QColor(0x0A, 0x5F, 0xC2));
        dark.setColor(QPalette::HighlightedText, Qt::white);
        QApplication::setPalette(dark);
    }
    ~DarkAppearance() { QApplication::setPalette(light_); }
    DarkAppearance(const DarkAppearance&) = delete;
    DarkAppearance& operator=(const DarkAppearance&) = delete;

private:
    QPalette light_;
};

// Saves what the widget shows as screenshots/after/NAME.png in the build folder; the same
// pictures from before a change sit beside it in screenshots/before/.
inline void SaveScreenshot(QWidget* widget, const QString& name) {
    const QString folder = QStringLiteral(VANTIREL_SCREENSHOT_DIR "/after");
    QDir().mkpath(folder);
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace appearance
