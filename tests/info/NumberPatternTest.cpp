/*
 * Checks FormatNumber, which renders a double by a pattern of #, 0, comma and period. It takes
 * separators from the default locale unless one is passed. expected() turns a shape into locale
 * text, so one table of cases is checked under both French and English settings.
 */
#include <gtest/gtest.h>

#include "LocaleGuard.h"
#include "info/NumberPattern.h"

using info::FormatNumber;

namespace {
// Writes a result with "G" for the grouping separator and "D" for the decimal one.
QString expected(const char* shape, const QLocale& locale) {
    // M stands for the locale's negative sign; every other character is copied as is.
    QString out;
    for (const char* c = shape; *c; ++c) {
        if (*c == 'G')
            out += locale.groupSeparator();
        else if (*c == 'D')
            out += locale.decimalPoint();
        else if (*c == 'M')
            out += locale.negativeSign();
        else
            out += QLatin1Char(*c);
    }
    return out;
}
}  // namespace

// The table pins down several rules. A # integer part prints nothing for a value that rounds to 0,
// so #,### gives empty text for 0.4 and #.00 gives D25. 0 digits pad, turning 7 into 007 under
// 000. Optional # decimals drop trailing zeros and then the decimal point, so 1.0 under #.## is 1.
// A negative value that rounds to zero loses its sign.
TEST(FormatNumber, PatternsUnderFrenchAndEnglishSettings) {
    struct Case {
        double value;
        const char* pattern;
        const char* shape;
    } cases[] = {
        {52429.0 / 1024.0, "-#,##0.0", "51D2"},
        {1536000.0 / 1024.0, "-#,##0.0", "1G500D0"},
        {0.0, "-#,##0.0", "0D0"},
        {0.04, "-#,##0.0", "0D0"},
        {1234567.891, "-#,##0.0", "1G234G567D9"},
        {-1536.0, "-#,##0.0", "M1G536D0"},
        {-0.04, "-#,##0.0", "0D0"},  // rounds to zero: no sign
        {1234567890.0 / 1e6, "#0.0", "1234D6"},
        {0.0, "#0.0", "0D0"},
        {9.96, "#0.0", "10D0"},  // rounding carries into the integer part
        {1234567.0 / 1024.0, "#,###", "1G206"},
        {999.4, "#,###", "999"},
        {999.6, "#,###", "1G000"},
        {0.0, "#,###", ""},
        {0.4, "#,###", ""},
        {0.6, "#,###", "1"},
        {1e12, "#,###", "1G000G000G000G000"},
        {7.0, "000", "007"},
        {1.5, "#.##", "1D5"},
        {1.0, "#.##", "1"},
        {0.25, "#.00", "D25"},
        {3.14159, "0.000", "3D142"},
    };
    const QLocale::Language languages[] = {QLocale::French, QLocale::English};
    const QLocale::Territory territories[] = {QLocale::France, QLocale::UnitedStates};
    // Index i pairs each language with its own territory: French with France, then English with
    // the United States.
    for (int i = 0; i < 2; ++i) {
        LocaleGuard guard(languages[i], territories[i]);
        const QLocale locale;
        for (const Case& c : cases) {
            EXPECT_EQ(FormatNumber(c.value, QString::fromLatin1(c.pattern)), expected(c.shape, locale))
                << locale.name().toStdString() << " " << c.value << " " << c.pattern;
        }
    }
}

TEST(FormatNumber, UsesTheSettingsSeparatorsLiterally) {
    {
        LocaleGuard guard(QLocale::English, QLocale::UnitedStates);
        EXPECT_EQ(FormatNumber(1500.0, QStringLiteral("-#,##0.0")), QStringLiteral("1,500.0"));
        // 1205.63 is the cache figure, 1234567 bytes / 1024, rounded and grouped.
        EXPECT_EQ(FormatNumber(1205.63, QStringLiteral("#,###")), QStringLiteral("1,206"));
    }
    {
        LocaleGuard guard(QLocale::French, QLocale::France);
        const QString gap = QLocale().groupSeparator();
        ASSERT_FALSE(gap.isEmpty());
        // Proves the French result below differs from the English one rather than matching by
        // coincidence.
        EXPECT_NE(gap, QStringLiteral(","));
        EXPECT_EQ(FormatNumber(1500.0, QStringLiteral("-#,##0.0")), QStringLiteral("1") + gap + QStringLiteral("500,0"));
        EXPECT_EQ(FormatNumber(1234.56789, QStringLiteral("#0.0")), QStringLiteral("1234,6"));
    }
    // An explicit locale overrides the default one.
    EXPECT_EQ(FormatNumber(1500.0, QStringLiteral("-#,##0.0"), QLocale(QLocale::German, QLocale::Germany)),
              QStringLiteral("1.500,0"));
}
