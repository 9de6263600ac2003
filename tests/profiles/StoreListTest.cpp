#include <gtest/gtest.h>

#include "profiles/StoreList.h"
#include "support/Fakes.h"

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

TEST(StoreList, TakesStoreIdsFromProfileSectionsOnly) {
    const QString ini = S("StoreID=before-any-header\r\n"
                          "[General]\r\n"
                          "StoreID=general\r\n"
                          "[Profile0]\r\n"
                          "Name=default\r\n"
                          "  StoreID= abc123  \r\n"
                          "[profile1]\n"
                          "storeid=abc123\n"
                          "StoreID=\n"
                          "[ProfileGroups]\r"
                          "StoreID=grp\r"
                          "[Install4F96D1932A9F858E]\n"
                          "StoreID=install\n"
                          "[Profile2] trailing\n"  // not a header: the section is still the [Install…] one
                          "StoreID=kept\n");
    EXPECT_EQ(StoreList::FromProfilesIni(ini), QStringList({S("abc123"), S("abc123"), S(""), S("grp")}));
}

TEST(StoreList, TextWithAnUnpairedSurrogateIsOneLine) {
    // Cut as a regular expression would: not at all when the text is not valid UTF-16.
    const QString valid = QString::fromUtf16(u"[Profile0]\nStoreID=a\U0001F98A");
    EXPECT_EQ(StoreList::FromProfilesIni(valid), QStringList({QString::fromUtf16(u"a\U0001F98A")}));
    for (const char16_t* text : {u"[Profile0]\nStoreID=a\xD800", u"[Profile0]\xDC00\nStoreID=a",
                                 u"\xD800[Profile0]\r\nStoreID=a\r\n"})
        EXPECT_TRUE(StoreList::FromProfilesIni(QString::fromUtf16(text)).isEmpty());
}

TEST(StoreList, StoreFileStaysInsideProfileGroups) {
    fakes::Sandbox sandbox;
    const QString groups = sandbox.firefoxData() + S("/Profile Groups/");
    EXPECT_EQ(StoreList::StoreFile(S("abc123")).nativePath(), groups + S("abc123.sqlite"));
    EXPECT_EQ(StoreList::StoreFile(S("")).nativePath(), groups + S(".sqlite"));
    for (const char* id : {"../../../../etc/passwd", "a/b", "/abs"}) EXPECT_TRUE(StoreList::StoreFile(S(id)).isNull()) << id;
}
