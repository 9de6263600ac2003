#pragma once
#include "platform/Platform.h"
#include "platform/gui/HostGuiServices.h"

namespace platform {

// The facilities that only the macOS frameworks give; everything else is the host's.
class MacAppleEvents : public AppleEvents {
public:
    bool sendQuit(const QString& bundleIdentifier) override;
};

class MacDesktop : public HostDesktop {
public:
    void setDockBadge(const QString& label) override;
    void setWindowsMenu(QMenu* menu) override;
    void centerWindow(QWidget* window) override;
    QString mainBundleIdentifier() override;
};

}  // namespace platform
