#pragma once
#include <QLocale>

// Switches the default locale (the user's number settings) for one test and restores it.
class LocaleGuard {
public:
    explicit LocaleGuard(QLocale::Language language, QLocale::Territory territory) : saved_(QLocale()) {
        QLocale::setDefault(QLocale(language, territory));
    }
    ~LocaleGuard() { QLocale::setDefault(saved_); }
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

private:
    QLocale saved_;
};
