#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

#include "catalogue/Catalogue.h"

namespace {

using Kind = VersionCondition::Kind;

// 1-based row numbers of the admitted rows, checked to point into the table.
std::vector<int> AdmittedNumbers(const std::vector<CatalogueRow>& rows, const QString& version) {
    std::vector<int> numbers;
    for (const CatalogueRow* row : Catalogue::AdmittedRows(rows, version)) {
        const auto index = row - rows.data();
        EXPECT_TRUE(index >= 0 && static_cast<size_t>(index) < rows.size());
        numbers.push_back(static_cast<int>(index) + 1);
    }
    return numbers;
}

std::vector<int> Spans(std::initializer_list<std::pair<int, int>> spans) {
    std::vector<int> numbers;
    for (const auto& [first, last] : spans)
        for (int n = first; n <= last; ++n) numbers.push_back(n);
    return numbers;
}

}  // namespace

TEST(LeadingVersionNumber, ReadsTheDecimalNumberAtTheStart) {
    struct Case {
        const char16_t* text;
        double number;
    } cases[] = {
        {u"137.0.1", 137.0},  {u"136.9", 136.9},     {u"128", 128},         {u"128.5.0esr", 128.5},
        {u"135.0.2", 135},    {u"137.", 137},        {u"137abc", 137},      {u"0.5", 0.5},
        {u"007.10", 7.1},     {u"", 0},              {u"abc", 0},           {u".5", 0},
        {u"-137", 0},         {u" 137", 0},          {u"+137", 0},          {u"1e5", 1},
        {u"128,5", 128},      {u"\u0661\u0662\u0668", 0},  // Arabic-Indic digits are not read
        {u"\uFF11\uFF13\uFF17", 0},                          // nor full-width ones
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_DOUBLE_EQ(Catalogue::LeadingVersionNumber(text), c.number) << text.toStdString();
    }
    EXPECT_DOUBLE_EQ(Catalogue::LeadingVersionNumber(QString()), 0);
}

TEST(LeadingVersionNumber, TooManyDigitsDoNotBreakIt) {
    const double huge = Catalogue::LeadingVersionNumber(QString(400, u'9') + QStringLiteral(".1"));
    EXPECT_FALSE(std::isnan(huge));
    EXPECT_GT(huge, 1e300);
    EXPECT_TRUE(Catalogue::Admits({Kind::AtLeast, 137}, huge));
    EXPECT_DOUBLE_EQ(Catalogue::LeadingVersionNumber(QStringLiteral("138.") + QString(5000, u'0')), 138);
}

TEST(VersionCondition, AdmitsByKindAndThreshold) {
    struct Case {
        VersionCondition condition;
        double number;
        bool admitted;
    } cases[] = {
        {{Kind::None, 0}, 0, true},          {{Kind::None, 0}, 200, true},
        {{Kind::AtLeast, 136}, 136, true},   {{Kind::AtLeast, 136}, 135.9, false},
        {{Kind::AtLeast, 136}, 137.0, true}, {{Kind::AtLeast, 125}, 0, false},
        {{Kind::Below, 128}, 127.9, true},   {{Kind::Below, 128}, 128, false},
        {{Kind::Below, 128}, 0, true},       {{Kind::Below, 128}, 140, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Catalogue::Admits(c.condition, c.number), c.admitted)
            << static_cast<int>(c.condition.kind) << " " << c.condition.threshold << " " << c.number;
}

TEST(AdmittedRows, EachPageByFirefoxVersion) {
    struct Case {
        const char* page;
        const std::vector<CatalogueRow>& rows;
        const char16_t* version;
        std::vector<int> numbers;
    } cases[] = {
        {"Security", Catalogue::SecurityRows(), u"136.0", Spans({{1, 34}})},
        {"Security", Catalogue::SecurityRows(), u"135.0.1", Spans({{1, 25}, {27, 34}})},
        {"Security", Catalogue::SecurityRows(), u"", Spans({{1, 25}, {27, 34}})},
        {"Zen", Catalogue::ZenRows(), u"", Spans({{1, 23}})},
        {"Zen", Catalogue::ZenRows(), u"140.0", Spans({{1, 23}})},
        {"Privacy", Catalogue::PrivacyRows(), u"127.0", Spans({{1, 32}, {37, 37}, {41, 42}, {48, 60}})},
        {"Privacy", Catalogue::PrivacyRows(), u"", Spans({{1, 32}, {37, 37}, {41, 42}, {48, 60}})},
        {"Privacy", Catalogue::PrivacyRows(), u"nightly", Spans({{1, 32}, {37, 37}, {41, 42}, {48, 60}})},
        {"Privacy", Catalogue::PrivacyRows(), u"128.0", Spans({{1, 34}, {37, 40}, {45, 46}, {48, 60}})},
        {"Privacy", Catalogue::PrivacyRows(), u"135.0.1", Spans({{1, 34}, {37, 40}, {45, 46}, {48, 60}})},
        {"Privacy", Catalogue::PrivacyRows(), u"136.0", Spans({{1, 40}, {43, 60}})},
        {"Network", Catalogue::NetworkRows(), u"", Spans({{1, 8}})},
        {"System", Catalogue::SystemRows(), u"137.0", Spans({{1, 22}})},
        {"System", Catalogue::SystemRows(), u"136.9", Spans({{1, 4}, {10, 22}})},
        {"System", Catalogue::SystemRows(), u"125.0", Spans({{1, 4}, {10, 22}})},
        {"System", Catalogue::SystemRows(), u"124.0.2", Spans({{1, 4}, {11, 22}})},
        {"System", Catalogue::SystemRows(), u"", Spans({{1, 4}, {11, 22}})},
        {"Performance", Catalogue::PerformanceRows(), u"136.0", Spans({{1, 10}})},
        {"Performance", Catalogue::PerformanceRows(), u"135.9", Spans({{1, 8}})},
        {"Performance", Catalogue::PerformanceRows(), u"", Spans({{1, 8}})},
    };
    for (const Case& c : cases) {
        const QString version = QString::fromUtf16(c.version);
        EXPECT_EQ(AdmittedNumbers(c.rows, version), c.numbers) << c.page << " at \"" << version.toStdString() << '"';
    }
}

TEST(AdmittedRows, PrivacyShowsTheOfflineStoragePreferenceOnceAtAnyVersion) {
    const auto& rows = Catalogue::PrivacyRows();
    for (const char* version : {"", "127.0", "128", "136.0", "150.1"}) {
        int shown = 0;
        for (const CatalogueRow* row : Catalogue::AdmittedRows(rows, QString::fromLatin1(version)))
            shown += row->names.contains(QStringLiteral("privacy.clearonshutdown.offlineapps"), Qt::CaseInsensitive);
        EXPECT_EQ(shown, 1) << version;
    }
}
