#include <gtest/gtest.h>

#include "profiles/TextMap.h"

namespace {
QString str(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

TEST(TextMap, KeysMatchAsUnicodeCaseFoldingHasThem) {
    // Among them the long s and the Kelvin sign, which fold into ASCII letters, and final sigma.
    const QStringList keys = {str("a.B"), str("\xC3\x89T\xC3\x89"), str("a.\xC5\xBF"), str("\xE2\x84\xAA.x"), str("K.X"),
                              str("MiXeD.Case_1"), str("\xCE\xA3\xCE\xB9\xCF\x82")};
    for (const QString& stored : keys) {
        TextMap map;
        map.insert(stored, QStringLiteral("v"));
        for (const QString& asked : keys + QStringList{stored.toUpper(), stored.toLower()}) {
            const bool same = stored.toCaseFolded() == asked.toCaseFolded();
            EXPECT_EQ(map.contains(asked), same) << stored.toStdString() << " / " << asked.toStdString();
            EXPECT_EQ(map.value(asked, QStringLiteral("none")), same ? QStringLiteral("v") : QStringLiteral("none"));
        }
    }
}

TEST(TextMap, ALaterInsertInAnyCaseReplacesTheValue) {
    TextMap map;
    map.insert(QStringLiteral("Browser.Startup"), QStringLiteral("1"));
    map.insert(QStringLiteral("browser.startup"), QStringLiteral("2"));
    map.insert(QStringLiteral("other"), QString());
    EXPECT_EQ(map.size(), 2);
    EXPECT_EQ(map.value(QStringLiteral("BROWSER.STARTUP")), QStringLiteral("2"));
    EXPECT_TRUE(map.contains(QStringLiteral("OTHER")));
    map.clear();
    EXPECT_TRUE(map.isEmpty());
}
