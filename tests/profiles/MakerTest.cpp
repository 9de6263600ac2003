#include <gtest/gtest.h>

#include "profiles/Maker.h"

// profiles/Maker.h as tests/CMakeLists.txt renders it for this program alone, with a maker's name
// that is not plain ASCII: the program's own name would read right under any decoding.
TEST(MakerTexts, AnAccentedNameReadsTheSameInTheNameAndTheCopyright) {
    const QString name = QString::fromUtf16(u"Hélène Œuvray-Ñúñez");
    EXPECT_EQ(Maker::Name().toStdString(), name.toStdString());
    EXPECT_EQ(Maker::Copyright().toStdString(),
              (QString::fromUtf16(u"© 2024-2026 ") + name + QString::fromUtf16(u".\nTous droits réservés.")).toStdString());
}
