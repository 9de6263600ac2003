#include <QCryptographicHash>
#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

#include "catalogue/Catalogue.h"

namespace {

using Table = const std::vector<CatalogueRow>& (*)();

struct TableFigures {
    const char* page;
    Table rows;
    size_t rowCount;
    qsizetype nameEntries;
    qsizetype distinctNames;
    // SHA-256 of the page's text, taken from an independent reading of the tables' source.
    const char* digest;
};

const TableFigures kTables[] = {
    {"Security", &Catalogue::SecurityRows, 34, 38, 38,
     "44a2a9b1d3827061beb02c28f4b03ccc192f09a28b06993743b53bcce05ccc31"},
    {"Zen", &Catalogue::ZenRows, 23, 31, 31, "db333d9fc97735dba3f1e06816d73eaa0c53b2d86a3b4d24f3970031d16915ca"},
    {"Privacy", &Catalogue::PrivacyRows, 60, 87, 86,
     "54a55382f5168a935ae9466c950fdf0f2edd2bb9eff6ab4697288553bd0657b7"},
    {"Network", &Catalogue::NetworkRows, 8, 9, 9, "595dbd92475e88d10bd1ca2120eece7a9d44553062bf42d536e7aabd25a2390c"},
    {"System", &Catalogue::SystemRows, 22, 22, 22, "e7795e29c443573664b2235d1af802a7e9c460609f1a9e18c369470b6dd01221"},
    {"Performance", &Catalogue::PerformanceRows, 10, 11, 11,
     "a9a2007b76a36cb033c7099bef5d6230941083e587f342103bf4c4d27bdc97c8"},
};

QString ConditionText(const VersionCondition& c) {
    switch (c.kind) {
    case VersionCondition::Kind::None: return QString();
    case VersionCondition::Kind::AtLeast: return QStringLiteral(">=%1").arg(c.threshold);
    case VersionCondition::Kind::Below: return QStringLiteral("<%1").arg(c.threshold);
    }
    return QStringLiteral("?");
}

// Every label, name, default and condition, with separators that no text of the tables holds.
QByteArray Digest(const std::vector<CatalogueRow>& rows) {
    const QString field(QChar(0x1f)), item(QChar(0x1e));
    QString blob;
    for (const CatalogueRow& row : rows)
        blob += row.label + field + row.names.join(item) + field + row.defaults.join(item) + field +
                ConditionText(row.condition) + u'\n';
    return QCryptographicHash::hash(blob.toUtf8(), QCryptographicHash::Sha256).toHex();
}

QSet<QString> FoldedNames(const std::vector<CatalogueRow>& rows, qsizetype* entries = nullptr) {
    QSet<QString> names;
    for (const CatalogueRow& row : rows) {
        for (const QString& name : row.names) names.insert(name.toCaseFolded());
        if (entries) *entries += row.names.size();
    }
    return names;
}

}  // namespace

TEST(CatalogueTables, FiguresAndTextOfEachPage) {
    for (const TableFigures& t : kTables) {
        SCOPED_TRACE(t.page);
        const auto& rows = t.rows();
        qsizetype entries = 0;
        const QSet<QString> distinct = FoldedNames(rows, &entries);
        EXPECT_EQ(rows.size(), t.rowCount);
        EXPECT_EQ(entries, t.nameEntries);
        EXPECT_EQ(distinct.size(), t.distinctNames);
        EXPECT_EQ(Digest(rows).toStdString(), t.digest);
    }
}

TEST(CatalogueTables, RowsAreWellFormed) {
    for (const TableFigures& t : kTables) {
        int number = 0;
        for (const CatalogueRow& row : t.rows()) {
            ++number;
            SCOPED_TRACE(testing::Message() << t.page << " row " << number);
            EXPECT_FALSE(row.label.isEmpty());
            EXPECT_GE(row.names.size(), 1);
            EXPECT_LE(row.names.size(), 8);
            EXPECT_GE(row.defaults.size(), row.names.size());
            for (const QString& name : row.names) {
                EXPECT_FALSE(name.isEmpty());
                for (QChar c : name) EXPECT_TRUE(c.unicode() > 0x20 && c.unicode() < 0x7f) << name.toStdString();
            }
            if (row.condition.kind != VersionCondition::Kind::None) {
                EXPECT_TRUE(row.condition.threshold == 125 || row.condition.threshold == 128 ||
                            row.condition.threshold == 136 || row.condition.threshold == 137);
            }
        }
    }
}

TEST(CatalogueTables, WholeCatalogueAndSharedPreferences) {
    size_t rowCount = 0;
    qsizetype entries = 0;
    QSet<QString> distinct;
    for (const TableFigures& t : kTables) {
        rowCount += t.rows().size();
        distinct.unite(FoldedNames(t.rows(), &entries));
    }
    EXPECT_EQ(rowCount, 157u);
    EXPECT_EQ(entries, 198);
    EXPECT_EQ(distinct.size(), 195);

    // The preferences named in two rows, and the rows that name them.
    const auto& zen = Catalogue::ZenRows();
    const auto& privacy = Catalogue::PrivacyRows();
    const QStringList suggestions{QStringLiteral("browser.search.suggest.enabled"),
                                  QStringLiteral("browser.urlbar.suggest.searches")};
    EXPECT_EQ(zen[16].names, suggestions);
    EXPECT_EQ(privacy[9].names, suggestions);
    EXPECT_EQ(zen[16].defaults, privacy[9].defaults);
    EXPECT_NE(zen[16].label, privacy[9].label);
    EXPECT_EQ(privacy[39].names, QStringList{QStringLiteral("privacy.clearOnShutdown.offlineApps")});
    EXPECT_EQ(privacy[39].defaults, QStringList{QStringLiteral("false")});
    EXPECT_TRUE(privacy[41].names.contains(QStringLiteral("privacy.clearOnShutdown.offlineApps")));
    EXPECT_EQ(privacy[41].defaults, QStringList(3, QStringLiteral("true")));
}

TEST(CatalogueTables, LabelsKeepTheirExactCharacters) {
    struct Case {
        Table rows;
        size_t row;  // 1-based
        const char16_t* label;
    } cases[] = {
        // U+2019 apostrophe
        {&Catalogue::SecurityRows, 3, u"Activer la recherche depuis la barre d\u2019adresse"},
        // no blank before the gear
        {&Catalogue::SecurityRows, 15,
         u"Bloquer les logiciels potentiellement indésirables dans les téléchargements\u2699\uFE0F"},
        // warning sign with two variation selectors
        {&Catalogue::SecurityRows, 33, u"Masquer les adresses IP locales dans WebRTC \u26A0\uFE0F\uFE0F"},
        // fire without variation selector
        {&Catalogue::SecurityRows, 14,
         u"Activer la vérification en ligne des téléchargements (via Google Safe Browsing) \U0001F525"},
        // trailing blank
        {&Catalogue::PrivacyRows, 1, u"Toujours démarrer Firefox en mode navigation privée \u2699\uFE0F "},
        // lone variation selector inside the text
        {&Catalogue::PrivacyRows, 28, u"Envoyer automatiquement les rapports de plantage des onglets\uFE0F sans demander"},
        // bare eye, then a gear
        {&Catalogue::PrivacyRows, 31,
         u"Choisir le niveau de protection contre le pistage en ligne (ETP) \U0001F441 \u2699\uFE0F"},
        // two blanks before the marker
        {&Catalogue::PrivacyRows, 60,
         u"Activer WebRTC (Web Real-Time Communication) pour les appels vidéo et le partage de fichiers P2P  "
         u"\u26A0\uFE0F"},
        {&Catalogue::ZenRows, 19,
         u"Activer l\u2019affichage d\u2019informations et suggestions diverses (extensions, météo, avis, etc.) "
         u"dans la barre d\u2019adresse."},
        {&Catalogue::SystemRows, 4, u"Permettre l'exécution de scripts dans la visionneuse PDF intégrée\uFE0F"},
        {&Catalogue::SystemRows, 16,
         u"Utiliser les couleurs du système d'exploitation pour l'affichage des pages \u2699\uFE0F\u26A0\uFE0F"},
        {&Catalogue::PerformanceRows, 7,
         u"Envoyer des données TLS anticipées pour accélérer les connexions répétées \U0001F525"},
    };
    for (const Case& c : cases) {
        const auto& rows = c.rows();
        ASSERT_LE(c.row, rows.size());
        EXPECT_EQ(rows[c.row - 1].label.toStdString(), QString::fromUtf16(c.label).toStdString()) << c.row;
    }
}

TEST(CatalogueTables, OddDefaultsAreKept) {
    const auto& security = Catalogue::SecurityRows();
    EXPECT_EQ(security[13].names.size(), 1);
    EXPECT_EQ(security[13].defaults, (QStringList{QStringLiteral("true"), QString()}));
    EXPECT_EQ(security[7].defaults, QStringList{QString()});
    EXPECT_EQ(Catalogue::ZenRows()[22].defaults, QStringList{QStringLiteral("click dblclick mousedown pointerdown")});
    const auto& privacy = Catalogue::PrivacyRows();
    EXPECT_EQ(privacy[25].defaults, QStringList{QStringLiteral("https://normandy.cdn.mozilla.net/api/v1")});
    EXPECT_EQ(privacy[28].defaults, QStringList{QStringLiteral("http://detectportal.firefox.com/canonical.html")});
}

TEST(CatalogueTables, EachPreferenceHasOneKindFromItsDefault) {
    QMap<PrefKind, int> entries;
    for (const TableFigures& t : kTables) {
        for (const CatalogueRow& row : t.rows()) {
            for (qsizetype i = 0; i < row.names.size(); ++i) {
                const PrefKind kind = PrefKinds::OfDefault(row.defaults[i]);
                ++entries[kind];
                // A name that two rows carry gets the same kind from both.
                EXPECT_EQ(Catalogue::KindOf(row.names[i]), kind) << row.names[i].toStdString();
            }
        }
    }
    EXPECT_EQ(entries.value(PrefKind::Boolean), 176);
    EXPECT_EQ(entries.value(PrefKind::Integer), 17);
    EXPECT_EQ(entries.value(PrefKind::Text), 5);
}
