#include <gtest/gtest.h>

#include "ExpectedUserJsHeader.h"
#include "profiles/Maker.h"
#include "profiles/UserJsFormat.h"

namespace {
QString str(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

TEST(UserJsHeader, SixteenFixedLinesAndAStarBox) {
    const QByteArray header = UserJs::Header().toUtf8();
    EXPECT_EQ(header, expectedHeader());
    EXPECT_FALSE(header.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(header.contains('\r'));

    QList<QByteArray> lines = header.split('\n');
    ASSERT_EQ(lines.size(), 17);
    EXPECT_TRUE(lines.takeLast().isEmpty());  // the text ends with a line feed
    EXPECT_EQ(lines[3], lines[5]);
    EXPECT_TRUE(lines[10].isEmpty());
    const int widths[] = {77, 77, 77, 77, 78};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[11 + i].size(), widths[i]) << "line " << 12 + i;
    for (int i = 12; i <= 14; ++i) EXPECT_EQ(lines[i].at(76), '*') << "line " << i + 1;
    EXPECT_TRUE(lines[14].contains(Maker::WebSite));
    EXPECT_EQ(lines[15].at(76), '*');
    EXPECT_EQ(lines[15].at(77), '/');
}

TEST(UserJsFormat, DiagnosticMarkersAndSectionLines) {
    EXPECT_EQ(UserJs::D1, str("/* START: Préférence interne personnalisée pour tester les erreurs de syntaxe"));
    EXPECT_EQ(UserJs::D2, str(" * [NOTE] Toutes les erreurs de syntaxe ne provoquent pas l'interruption de l'analyse, "
                              "c'est-à-dire que le fait"));
    EXPECT_EQ(UserJs::D3, str(" * d'atteindre la dernière préférence de déboggage ne signifie pas nécessairement que "
                              "toutes les préférences ont été appliquées. ***/"));
    EXPECT_EQ(UserJs::D4,
              str(R"(user_pref("vantirel_user.js.parrot", "START: Voyons si quelque chose ne vas pas...");)"));
    EXPECT_EQ(UserJs::E1, str("/* END: Préférence interne personnalisée pour tester les erreurs de syntaxe ***/"));
    EXPECT_EQ(UserJs::E2, str(R"(user_pref("vantirel_user.js.parrot", "SUCCÈS: Tout fonctionne correctement !");)"));
    EXPECT_EQ(UserJs::SectionMarker(str("Zen")),
              str(R"(user_pref("vantirel_user.js.parrot", "Une erreur de syntaxe a été détectée dans la section Zen!");)"));
    EXPECT_EQ(UserJs::SectionHeading(str("Zen")), str("/*** [SECTION Zen] ***/"));
    EXPECT_EQ(UserJs::SectionHeading(str("Security & Protection")), str("/*** [SECTION Security & Protection] ***/"));
    EXPECT_EQ(UserJs::SectionNames(),
              QStringList({str("Security & Protection"), str("Privacy & Anonymity"), str("Zen"),
                           str("Network & Connectivity"), str("System & customization"),
                           str("Optimization & Performance")}));
}
