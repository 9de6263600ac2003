#include <QFile>
#include <gtest/gtest.h>

#include "ExpectedUserJsHeader.h"
#include "profiles/Maker.h"
#include "profiles/UserJsContent.h"
#include "profiles/UserJsFormat.h"

// profiles/Maker.h as tests/CMakeLists.txt renders it for this program alone, with a maker's name
// that is not plain ASCII: the program's own name would read right under any decoding.
TEST(MakerTexts, AnAccentedNameReadsTheSameInTheNameAndTheCopyright) {
    const QString name = QString::fromUtf16(u"Hélène Œuvray-Ñúñez");
    EXPECT_EQ(Maker::Name().toStdString(), name.toStdString());
    EXPECT_EQ(Maker::Copyright().toStdString(),
              (QString::fromUtf16(u"© 2024-2026 ") + name + QString::fromUtf16(u".\nTous droits réservés.")).toStdString());
}

// The same rendering names version 2.3.4: the user.js this version writes begins as 1.1.0's did,
// and the one 1.1.0 wrote still counts as the program's own, to be rewritten with no copy kept.
TEST(UserJsUnderAnotherVersion, KeepsTheHeaderAndOwnsWhatVersion110Wrote) {
    ASSERT_STREQ(Maker::ShortVersion, "2.3");
    EXPECT_EQ(UserJs::Header().toStdString(), expectedHeader().toStdString());

    QFile written(QStringLiteral(VANTIREL_FIXTURES "/e2e-user.js"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(UserJs::Read(written.readAll()).onlyOwn);
}
