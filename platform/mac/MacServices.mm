#include "platform/mac/MacServices.h"

#import <AppKit/AppKit.h>
#include <CoreFoundation/CoreFoundation.h>
#include <CoreServices/CoreServices.h>

#include <QMenu>
#include <QWidget>

namespace platform {

bool MacAppleEvents::sendQuit(const QString& bundleIdentifier) {
    @autoreleasepool {
        NSAppleEventDescriptor* target =
            [NSAppleEventDescriptor descriptorWithBundleIdentifier:bundleIdentifier.toNSString()];
        NSAppleEventDescriptor* event = [NSAppleEventDescriptor appleEventWithEventClass:kCoreEventClass
                                                                                 eventID:kAEQuitApplication
                                                                        targetDescriptor:target
                                                                                returnID:kAutoGenerateReturnID
                                                                           transactionID:kAnyTransactionID];
        // No reply is awaited: the caller watches the process list instead.
        const OSStatus status = AESendMessage([event aeDesc], nullptr, kAENoReply, kAEDefaultTimeout);
        return status == noErr;
    }
}

void MacDesktop::setDockBadge(const QString& label) {
    @autoreleasepool {
        [[NSApp dockTile] setBadgeLabel:label.toNSString()];
    }
}

void MacDesktop::setWindowsMenu(QMenu* menu) {
    if (!menu) return;
    @autoreleasepool {
        if (NSMenu* native = menu->toNSMenu()) [NSApp setWindowsMenu:native];
    }
}

void MacDesktop::centerWindow(QWidget* window) {
    if (!window) return;
    @autoreleasepool {
        NSView* view = reinterpret_cast<NSView*>(window->winId());
        if (NSWindow* native = [view window]) [native center];
    }
}

QString MacDesktop::mainBundleIdentifier() {
    CFBundleRef bundle = CFBundleGetMainBundle();
    if (!bundle) return {};
    CFStringRef identifier = CFBundleGetIdentifier(bundle);
    return identifier ? QString::fromCFString(identifier) : QString();
}

}  // namespace platform
